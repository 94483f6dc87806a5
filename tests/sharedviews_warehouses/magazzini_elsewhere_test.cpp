// The warehouses dialog while another workstation works on the same database (a process of its own
// on an SQLite file, a session of its own on a server): the warehouse and department OK hands back
// are never rows that workstation deleted.
#include "TreeDialogFixture.h"
#include "WarehouseFixture.h"

#include "Gui.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/treectrl.h>

namespace {

using namespace magtest;

class MagazziniElsewhereTest : public WarehouseRows<tablestest::TreeDialogTest> {};

// A opens the dialog on a warehouse and a department of it and presses OK without touching
// anything, after B deleted the department, or the warehouse with its departments: OK names the
// row deleted and stays; the list and tree show the rows as stored; the next OK hands back no key
// of a missing row.
TEST_P(MagazziniElsewhereTest, AWarehouseOrDepartmentChosenAndDeletedElsewhereIsNotHandedBack)
{
    Magazzino(L"MAG000", L"Deposito");
    enum Deleted { kDepartment, kWarehouse };
    for (const Deleted deleted : {kDepartment, kWarehouse}) {
        SCOPED_TRACE(deleted == kDepartment ? "the department" : "the warehouse");
        const std::wstring codice = deleted == kDepartment ? L"MAG001" : L"MAG002";
        const long centrale = Magazzino(codice, L"Centrale");
        const long reparto = Reparto(centrale, 0, L"Reparto A");
        const long scaffale = Reparto(centrale, reparto, L"Scaffale 1");
        Reparto(centrale, 0, L"Reparto B");
        const std::vector<std::wstring> elsewhere =
            deleted == kDepartment ? std::vector<std::wstring>{L"DELETE FROM Reparti WHERE IDReparto = " + N(scaffale)}
                                   : std::vector<std::wstring>{L"DELETE FROM Reparti WHERE IDMagazzino = " + N(centrale),
                                                               L"DELETE FROM Magazzini WHERE IDMagazzino = " + N(centrale)};
        const wxString named = deleted == kDepartment ? wxString(L"«Scaffale 1»") : L"«" + codice + L"»";
        CMagazziniDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDMagazzino = centrale;
        dialog.m_nIDReparto = scaffale;
        const int result = Run<CMagazziniDlg>(dialog, [&](CMagazziniDlg& d) {
            d.FlushLoad();
            const wxTreeItemId selected = d.GetTree()->GetSelection();
            ASSERT_TRUE(selected.IsOk());
            ASSERT_EQ(d.GetTree()->GetItemText(selected), L"Scaffale 1");
            for (const std::wstring& sql : elsewhere)
                ASSERT_TRUE(Elsewhere(sql));
            const std::size_t told = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            EXPECT_TRUE(d.IsModal());
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.last().Contains(named)) << hook.last();
            EXPECT_TRUE(hook.last().Contains(L"è stato eliminato in un'altra postazione")) << hook.last();
            d.FlushLoad();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_NE(dialog.m_nIDReparto, scaffale);
        if (deleted == kWarehouse) {
            EXPECT_NE(dialog.m_nIDMagazzino, centrale);
        }
        if (dialog.m_nIDMagazzino > 0) {
            EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + N(dialog.m_nIDMagazzino)).c_str()),
                      1);
        }
        if (dialog.m_nIDReparto > 0) {
            EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Reparti WHERE IDReparto = " + N(dialog.m_nIDReparto)).c_str()), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MagazziniElsewhereTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
