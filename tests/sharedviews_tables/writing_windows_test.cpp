// The two-workstation cases, run over every table dialog the list of writing windows names, on
// every engine: A works in the real dialog while B (a process of its own on the SQLite file, a
// session of its own on a server) changes, deletes or starts using A's rows. Whatever the dialog,
// a row changed elsewhere is asked about before it is written over, a row deleted elsewhere is
// told and its key never handed back, a delete lands only while nothing names the row (every use
// the list gives for the table, stored by B after A's click), and OK with nothing typed writes
// nothing.
#include "ElsewhereFixture.h"

#include "ComuniDialog.h"
#include "Gui.h"
#include "OtherWorkstation.h"
#include "StatementElsewhere.h"
#include "WritingWindows.h"
#include "data/schema/SharedSchema.h"
#include "tables/BancheDialog.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr long kDitta = 1;

// How the cases drive one dialog of the list: how it is made, how a row of its table is added as
// the list shows it (`name` in its column 0), the field the user types into and the column it
// writes, and the key OK hands back.
struct Driver {
    std::function<std::unique_ptr<CTableDialog>()> make;
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* nameColumn;
    std::function<std::wstring(const std::wstring& name)> columns; // "columns) VALUES (values" for a row
    int field;
    const wchar_t* fieldColumn;
    bool saveTool; // the typed row is saved with Salva before OK
    std::function<LONG(CTableDialog&)> chosen;
};

template <class D>
std::function<std::unique_ptr<CTableDialog>()> Make(bool company)
{
    return [company] {
        auto dialog = std::make_unique<D>();
        if constexpr (requires { dialog->m_nIDDitta; }) {
            if (company)
                dialog->m_nIDDitta = kDitta;
        }
        return dialog;
    };
}

std::wstring Quoted(const std::wstring& text)
{
    return L"'" + text + L"'";
}

// Every dialog of the table dialogs' family that the cases drive, by its class's name.
const std::map<std::string, Driver>& Drivers()
{
    static const std::map<std::string, Driver> drivers{
        {"CPagamentiDialog",
         {Make<CPagamentiDialog>(true), L"Pagamenti", L"IDPagamento", L"Codice",
          [](const std::wstring& n) { return L"IDDitta, Codice, Descrizione, Riba) VALUES (1, " + Quoted(n) + L", 'Termine', 0"; },
          CPagamentiDialog::IDC_DESCRIZIONE, L"Descrizione", true,
          [](CTableDialog& d) { return static_cast<CPagamentiDialog&>(d).m_nIDPagamento; }}},
        {"CIvaDialog",
         {Make<CIvaDialog>(true), L"Iva", L"IDIva", L"Codice",
          [](const std::wstring& n) {
              return L"IDDitta, Codice, Descrizione, Valore, Ventilazione) VALUES (1, " + Quoted(n) + L", 'Aliquota', 0.22, 0";
          },
          CIvaDialog::IDC_DESCRIZIONE, L"Descrizione", true,
          [](CTableDialog& d) { return static_cast<CIvaDialog&>(d).m_nIDIva; }}},
        {"CBancheDialog",
         {Make<CBancheDialog>(false), L"Banche", L"IDBanca", L"Banca",
          [](const std::wstring& n) { return L"Banca, Agenzia, Comune) VALUES (" + Quoted(n) + L", 'Sede', 'Roma'"; },
          CBancheDialog::IDC_AGENZIA, L"Agenzia", true,
          [](CTableDialog& d) { return static_cast<CBancheDialog&>(d).m_nIDBanca; }}},
        {"CUniMisDialog",
         {Make<CUniMisDialog>(true), L"UnMis", L"IDUM", L"Sigla",
          [](const std::wstring& n) { return L"IDDitta, Sigla, Descrizione) VALUES (1, " + Quoted(n) + L", 'Unità'"; },
          CUniMisDialog::IDC_DESCRIZIONE, L"Descrizione", false,
          [](CTableDialog& d) { return static_cast<CUniMisDialog&>(d).m_nIDUM; }}},
        {"CComuniDialog",
         {Make<CComuniDialog>(false), L"Comuni", L"IDComune", L"Comune",
          [](const std::wstring& n) {
              return L"Comune, CAP, Provincia, Regione) VALUES (" + Quoted(n) + L", '00100', 'XX', 'Regione'";
          },
          CComuniDialog::IDC_CAP, L"CAP", false,
          [](CTableDialog& d) { return static_cast<CComuniDialog&>(d).m_nIDComune; }}},
        {"CCambiDlg",
         {Make<CCambiDlg>(false), L"Cambi", L"IDCambio", L"Stato",
          [](const std::wstring& n) {
              return L"Stato, Simbolo, Valore, Aggiornabile, Descrizione) VALUES (" + Quoted(n) + L", " +
                     Quoted(L"S" + n.substr(0, 2)) + L", 1.5, 1, 'Valuta'";
          },
          CCambiDlg::IDC_DESCRIZIONE, L"Descrizione", true,
          [](CTableDialog& d) { return static_cast<CCambiDlg&>(d).m_nIDCambio; }}},
    };
    return drivers;
}

// Listed dialogs whose two-workstation cases run in a suite of their own, where their windows'
// ways (a tree, a second list, a sheet opened from the dialog) are driven.
const std::map<std::string, const char*> kDrivenElsewhere{
    {"CCategorieDlg", "tests/sharedviews_tables/trees_elsewhere_test.cpp"},
    {"CVariantiDlg", "tests/sharedviews_tables/trees_elsewhere_test.cpp"},
    {"CMagazziniDlg", "tests/sharedviews_warehouses"},
    {"CCausaliDialog", "tests/sharedviews_causals"},
    {"CKitDlg", "tests/sharedviews_articles"},
    {"CCentriDlg", "tests/sharedviews_accounting"},
    {"CDitteDialog", "tests/sharedviews_company"},
    // The company's pages are the companies dialog's route: its cases drive them.
    {"CFirstDitta", "tests/sharedviews_company"},
    {"CSecondDitta", "tests/sharedviews_company"},
    {"CThirdDitta", "tests/sharedviews_company"},
};

bool TableFamily(const shvw::WritingWindow& window)
{
    return window.family == shvw::WindowFamily::TableDialog || window.family == shvw::WindowFamily::TreeDialog ||
           window.family == shvw::WindowFamily::CompanyDialog;
}

class WritingWindowsTest : public tablestest::ElsewhereTest {
protected:
    // A row beside the ones the cases work on, so that a dialog always has a row to show.
    void SetUp() override
    {
        ElsewhereTest::SetUp();
        if (IsSkipped())
            return;
        for (const auto& [name, driver] : Drivers())
            AddRow(driver, L"ALTRO");
    }
    // B's statement: a process of its own on the SQLite file, a session of its own on a server.
    void Other(const std::wstring& sql)
    {
        ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource, sql));
    }
    long AddRow(const Driver& d, const std::wstring& name)
    {
        const std::wstring spec = d.columns(name);
        const auto values = spec.find(L") VALUES (");
        return Insert(d.table, d.key, spec.substr(0, values), spec.substr(values + 10));
    }
    long long Count(const Driver& d, const std::wstring& where)
    {
        return CountElsewhere(std::wstring(L"SELECT COUNT(*) FROM ") + d.table + L" WHERE " + where);
    }
    std::unique_ptr<CTableDialog> Open(const Driver& d)
    {
        std::unique_ptr<CTableDialog> dialog = d.make();
        dialog->m_session = m_session;
        return dialog;
    }
    // Each listed dialog the cases drive, with its driver.
    template <class Case>
    void ForEachDriven(Case&& run)
    {
        for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
            const auto driver = Drivers().find(window.Name());
            if (!TableFamily(window) || driver == Drivers().end())
                continue;
            SCOPED_TRACE(window.Name());
            run(window, driver->second);
        }
    }
    static bool SaysElsewhere(const wxString& message, const wchar_t* what)
    {
        return message.Contains(what) && message.Contains(L"in un'altra postazione");
    }
};

TEST(WritingWindowsList, EveryListedTableDialogIsDrivenByTheTwoWorkstationCases)
{
    for (const shvw::WritingWindow& window : shvw::WritingWindows()) {
        if (TableFamily(window)) {
            EXPECT_TRUE(Drivers().count(window.Name()) || kDrivenElsewhere.count(window.Name()))
                << window.Name() << " writes shared rows and no two-workstation case drives it";
        }
    }
}

// B changes the row A shows; A types into it and saves: A is asked, naming the row, before B's
// change is written over. No keeps B's; Yes writes A's.
TEST_P(WritingWindowsTest, ARowChangedElsewhereIsAskedAboutBeforeItIsWrittenOver)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::wstring name = L"CHG";
        const long key = AddRow(d, name);
        const std::unique_ptr<CTableDialog> dialog = Open(d);
        const std::wstring keyIs = std::wstring(d.key) + L" = " + std::to_wstring(key);
        Run<CTableDialog>(*dialog, [&](CTableDialog& dlg) {
            Select(dlg, Row(dlg, 0, name));
            Other(std::wstring(L"UPDATE ") + d.table + L" SET " + d.fieldColumn + L" = 'B1234' WHERE " + keyIs);
            SetEdit(dlg, d.field, L"A1234");
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_NO);
            if (d.saveTool)
                Tool(dlg, CTableDialog::ID_SALVA);
            if (dlg.IsModal() && hook.messages().size() == told) {
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            }
            ASSERT_EQ(hook.messages().size(), told + 1) << "written over unasked";
            EXPECT_TRUE(SaysElsewhere(hook.last(), L"modificato")) << hook.last();
            EXPECT_TRUE(hook.last().Contains(name)) << hook.last();
            EXPECT_EQ(Count(d, keyIs + L" AND " + d.fieldColumn + L" = 'B1234'"), 1);
            if (dlg.IsModal())
                testenv::ClickButton(&dlg, wxID_CANCEL);
        });
        Other(std::wstring(L"DELETE FROM ") + d.table + L" WHERE " + keyIs);
    });
}

// B deletes the row A has chosen; A's plain OK tells it and hands no key of a missing row back.
TEST_P(WritingWindowsTest, ARowDeletedElsewhereIsToldAndItsKeyNeverHandedBack)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::wstring name = L"DEL";
        const long key = AddRow(d, name);
        const std::unique_ptr<CTableDialog> dialog = Open(d);
        LONG handedBack = 0;
        const int result = Run<CTableDialog>(*dialog, [&](CTableDialog& dlg) {
            Select(dlg, Row(dlg, 0, name));
            Other(std::wstring(L"DELETE FROM ") + d.table + L" WHERE " + d.key + L" = " + std::to_wstring(key));
            const std::size_t told = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            if (!dlg.IsModal()) {
                handedBack = d.chosen(dlg);
                return;
            }
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(SaysElsewhere(hook.last(), L"eliminato")) << hook.last();
            EXPECT_EQ(Row(dlg, 0, name), -1);
            testenv::ClickButton(&dlg, wxID_CANCEL);
        });
        EXPECT_TRUE(result != wxID_OK || handedBack != key) << "the key of a deleted row handed back";
    });
}

// A deletes a row nothing uses; before A's OK, B stores a row that names it, for every use the list
// gives for the table: the delete is refused at OK, the row stays, the dialog stays open.
TEST_P(WritingWindowsTest, ADeleteLandsOnlyWhileNothingNamesTheRow)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        for (const shvw::UseOf& use : shvw::UsesAtLanding(wxString(d.table).utf8_string())) {
            SCOPED_TRACE(use.table + "." + use.column);
            const std::wstring name = L"USO";
            const long key = AddRow(d, name);
            const std::wstring table = wxString::FromUTF8(use.table).ToStdWstring();
            const std::wstring column = wxString::FromUTF8(use.column).ToStdWstring();
            const std::wstring used = column + L" = " + std::to_wstring(key);
            const std::unique_ptr<CTableDialog> dialog = Open(d);
            Run<CTableDialog>(*dialog, [&](CTableDialog& dlg) {
                Delete(dlg, 0, name);
                ASSERT_EQ(Row(dlg, 0, name), -1) << "the delete was not taken";
                // Within the row's company where the using table has companies: the uses count there.
                const db::TableDef* user = shschema::FindTable(use.table);
                const bool company = user && user->Column("IDDitta");
                Other(L"INSERT INTO " + table + L" (" + (company ? L"IDDitta, " : L"") + column + L") VALUES (" +
                      (company ? L"1, " : L"") + std::to_wstring(key) + L")");
                const std::size_t told = hook.messages().size();
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                EXPECT_TRUE(dlg.IsModal()) << "the delete landed though another row names it";
                EXPECT_GT(hook.messages().size(), told);
                if (dlg.IsModal())
                    testenv::ClickButton(&dlg, wxID_CANCEL);
            });
            EXPECT_EQ(Count(d, std::wstring(d.key) + L" = " + std::to_wstring(key)), 1);
            Other(L"DELETE FROM " + table + L" WHERE " + used);
            Other(std::wstring(L"DELETE FROM ") + d.table + L" WHERE " + d.key + L" = " + std::to_wstring(key));
        }
    });
}

// B changes the row A shows; A presses OK without typing: nothing asked, nothing written, B's change
// kept and the row handed back.
TEST_P(WritingWindowsTest, APlainOkAsksNothingAndWritesNothing)
{
    ForEachDriven([&](const shvw::WritingWindow&, const Driver& d) {
        const std::wstring name = L"OKK";
        const long key = AddRow(d, name);
        const std::wstring keyIs = std::wstring(d.key) + L" = " + std::to_wstring(key);
        const std::unique_ptr<CTableDialog> dialog = Open(d);
        const std::size_t told = hook.messages().size();
        LONG handedBack = 0;
        EXPECT_EQ(Run<CTableDialog>(*dialog,
                                    [&](CTableDialog& dlg) {
                                        Select(dlg, Row(dlg, 0, name));
                                        Other(std::wstring(L"UPDATE ") + d.table + L" SET " + d.fieldColumn +
                                              L" = 'B1234' WHERE " + keyIs);
                                        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                                        handedBack = d.chosen(dlg);
                                    }),
                  wxID_OK);
        EXPECT_EQ(hook.messages().size(), told) << hook.last();
        EXPECT_EQ(handedBack, key);
        EXPECT_EQ(Count(d, keyIs + L" AND " + d.fieldColumn + L" = 'B1234'"), 1);
        Other(std::wstring(L"DELETE FROM ") + d.table + L" WHERE " + keyIs);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, WritingWindowsTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);

} // namespace
