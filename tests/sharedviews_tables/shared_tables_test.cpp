// The table dialogs with another workstation on the same database, on both engines: a code deleted
// in the dialog lands only at OK, where it is checked again with its row locked and refused when
// the other workstation used it meanwhile (the code kept, the other deletes left for the next
// OK); and on SQLite an open dialog leaves the file free for the other workstation's saves.
#include "ElsewhereFixture.h"

#include "Gui.h"
#include "tables/CausaliDialog.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"
#include "ui/ListCtrl.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

constexpr long kDitta = 1;

class SharedTablesTest : public tablestest::ElsewhereTest {
protected:
    // Types a name into the label editor the warehouses' tree opened and ends it with Enter.
    static bool TypeLabel(CMagazziniDlg& dialog, const wxString& name)
    {
        wxTextCtrl* editor = dialog.GetTree()->GetEditControl();
        if (!editor)
            return false;
        editor->SetFocus();
        testenv::PumpUntil([&] { return wxWindow::FindFocus() == editor; }, std::chrono::seconds(3));
        editor->SetValue(name);
        wxUIActionSimulator sim;
        sim.Char(WXK_RETURN);
        const bool ended =
            testenv::PumpUntil([&] { return dialog.GetTree()->GetEditControl() == nullptr; }, std::chrono::seconds(3));
        testenv::PumpEvents();
        return ended;
    }
    static wxTreeItemId FindItem(wxTreeCtrl* tree, const wxString& text, wxTreeItemId parent = wxTreeItemId())
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(child) == text)
                return child;
            if (const wxTreeItemId below = FindItem(tree, text, child); below.IsOk())
                return below;
        }
        return wxTreeItemId();
    }
};

// Each dialog with the table it keeps, a row to delete that another workstation then uses, and
// the message its check gives.
struct DeleteCase {
    const char* name;
    std::function<std::unique_ptr<CTableDialog>(db::CSession&)> open;
    const wchar_t* table;
    int column; // the list column showing the name
    bool drafted; // on SQLite the dialog keeps its work in a draft, holding no lock
    const wchar_t* used; // the name of the row used meanwhile
    const wchar_t* free; // the name of a row nobody uses
    std::function<std::wstring(long)> use; // the other workstation's statement using the key
    const wchar_t* message;
};

TEST_P(SharedTablesTest, ADeleteLandsAtOkAndIsRefusedWhenAnotherWorkstationUsedTheRowMeanwhile)
{
    const std::wstring ditta = std::to_wstring(kDitta);
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta", ditta);
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta", ditta);
    Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", ditta + L", '22', 'Ordinaria', 0.22");
    Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", ditta + L", '10', 'Ridotta', 0.1");
    Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", 'PZ', 'Pezzi'");
    Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", 'KG', 'Chili'");
    // A row each that stays, for the selection OK saves.
    Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", ditta + L", '4', 'Minima', 0.04");
    Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", 'LT', 'Litri'");
    Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", ditta + L", 'CO', 'Contanti'");
    Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", ditta + L", 'RD', 'Rimessa'");
    Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", ditta + L", 'RB', 'Ricevuta'");
    const long vendita = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                                ditta + L", 'V', 'Vendita', 1, 0");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale", std::to_wstring(vendita));
    const long reso = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                             ditta + L", 'R', 'Reso', 1, 0");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale", std::to_wstring(reso));

    const DeleteCase cases[] = {
        {"VAT codes",
         [](db::CSession& s) {
             auto d = std::make_unique<CIvaDialog>();
             d->m_session = s;
             d->m_nIDDitta = kDitta;
             return d;
         },
         L"Iva", 1, true, L"Ordinaria", L"Ridotta",
         [&](long key) {
             return L"INSERT INTO SottoFatture (IDFattura, Prezzo, Qt, IDIva) VALUES (" + std::to_wstring(fattura) +
                    L", 100, 1, " + std::to_wstring(key) + L")";
         },
         L"Ordinaria utilizzata nelle fatture, impossibile continuare!"},
        {"units",
         [](db::CSession& s) {
             auto d = std::make_unique<CUniMisDialog>();
             d->m_session = s;
             d->m_nIDDitta = kDitta;
             return d;
         },
         L"UnMis", 1, true, L"Pezzi", L"Chili",
         [&](long key) {
             return L"INSERT INTO Articoli (IDDitta, Codice, IDUMBase, IDUMSecondo, PesoSpec) VALUES (" + ditta +
                    L", 'A1', " + std::to_wstring(key) + L", " + std::to_wstring(key) + L", 1)";
         },
         L"Pezzi utilizzata negli articoli, impossibile continuare!"},
        {"payment terms",
         [](db::CSession& s) {
             auto d = std::make_unique<CPagamentiDialog>();
             d->m_session = s;
             d->m_nIDDitta = kDitta;
             return d;
         },
         L"Pagamenti", 1, true, L"Rimessa", L"Ricevuta",
         [&](long key) {
             return L"INSERT INTO Clienti (IDDitta, Codice, IDPagamento) VALUES (" + ditta + L", 'C1', " +
                    std::to_wstring(key) + L")";
         },
         L"Rimessa utilizzato nei clienti, impossibile continuare!"},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (GetParam() == db::Engine::SQLite && !c.drafted)
            continue; // the dialog holds the file while open: nobody else uses the row meanwhile
        const std::wstring count = std::wstring(L"SELECT COUNT(*) FROM ") + c.table + L" WHERE IDDitta = " + ditta;
        std::unique_ptr<CTableDialog> dialog = c.open(m_session);
        const int result = Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            d.FlushRefresh();
            const long used = d.GetRowData(Row(d, c.column, c.used));
            Delete(d, c.column, c.used);
            Delete(d, c.column, c.free);
            EXPECT_FALSE(Listed(d, c.column, c.used));
            // Nothing reached the shared rows, and no lock keeps the other workstation waiting.
            ASSERT_EQ(Elsewhere(c.use(used)), S_OK);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            ASSERT_TRUE(d.IsModal());
            EXPECT_EQ(hook.last(), wxString(c.message) + L"\n\nLe altre modifiche non sono ancora state salvate: "
                                                          L"premere OK per salvarle.");
            EXPECT_TRUE(Listed(d, c.column, c.used));
            EXPECT_FALSE(Listed(d, c.column, c.free));
            EXPECT_EQ(Scalar(count.c_str()), 3);
            // The next OK lands the delete nobody objected to.
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK);
        EXPECT_FALSE(m_session.IsTransactionActive());
        EXPECT_EQ(Scalar(count.c_str()), 2);
        EXPECT_EQ(Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + c.table + L" WHERE Descrizione = '" + c.used + L"'")
                             .c_str()),
                  1);
    }

    // The causals: used by a delivery note meanwhile.
    CCausaliDialog causali;
    causali.m_session = m_session;
    causali.m_nIDDitta = kDitta;
    Run<CTableDialog>(causali, [&](CTableDialog&) {
        auto row = [&](const wxString& text) {
            for (int i = 0; i < causali.GetCausali()->GetItemCount(); ++i)
                if (causali.GetCausali()->GetItemText(i).Contains(text))
                    return i;
            return -1;
        };
        for (const wchar_t* name : {L"Vendita", L"Reso"}) {
            causali.GetCausali()->SetItemState(row(name), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            hook.Answer(wxID_YES);
            causali.OnDelete();
        }
        EXPECT_EQ(row(L"Vendita"), -1);
        ASSERT_EQ(Elsewhere(L"UPDATE Bolle SET IDCausale = " + std::to_wstring(vendita) + L" WHERE IDBolla = " +
                            std::to_wstring(bolla)),
                  S_OK);
        causali.OnExit();
        ASSERT_TRUE(causali.IsModal());
        EXPECT_TRUE(hook.last().StartsWith(causali.GetCausali()->GetItemText(row(L"Vendita")) +
                                           L": Causale utilizzata, impossibile eliminarla!"));
        EXPECT_EQ(row(L"Reso"), -1);
        causali.OnExit();
    });
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Causali WHERE IDCausale = " + std::to_wstring(vendita)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Causali WHERE IDCausale = " + std::to_wstring(reso)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM CauMag WHERE IDCausale = " + std::to_wstring(reso)).c_str()), 0);
}

// A warehouse's delete is checked again at OK: one that another workstation planned meanwhile
// stays (on SQLite the open dialog keeps its work in a draft, so the other workstation can save).
TEST_P(SharedTablesTest, AWarehouseUsedMeanwhileIsKeptAtOk)
{
    const std::wstring ditta = std::to_wstring(kDitta);
    const long centrale = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M1', 'Centrale'");
    Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M2', 'Furgone'");
    CMagazziniDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = kDitta;
    const int result = Run<CTableDialog>(dialog, [&](CTableDialog& d) {
        Delete(d, 1, L"Centrale");
        Delete(d, 1, L"Furgone");
        ASSERT_EQ(Elsewhere(L"INSERT INTO SottoPiani (IDCantiere, TipoCant) VALUES (" + std::to_wstring(centrale) +
                            L", 2)"),
                  S_OK);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        ASSERT_TRUE(d.IsModal());
        EXPECT_TRUE(hook.last().StartsWith(L"Centrale è utilizzato nelle pianificazioni, impossibile continuare!"));
        EXPECT_TRUE(Listed(d, 1, L"Centrale"));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + std::to_wstring(centrale)).c_str()), 1);
}

// A new warehouse with a department, a shelf in it and a compartment in the shelf, and a shelf
// added under a stored department of another warehouse, while another workstation saves: OK stores
// them all with their stored keys, each under its own parent, and returns the stored pair chosen.
TEST_P(SharedTablesTest, NewWarehousesAndNestedDepartmentsLandAtOkWithStoredKeys)
{
    const std::wstring ditta = std::to_wstring(kDitta);
    const long centrale = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M1', 'Centrale'");
    const long reparto = Insert(L"Reparti", L"IDReparto", L"IDMagazzino, IDParent, Descrizione",
                                std::to_wstring(centrale) + L", 0, 'Reparto A'");
    CMagazziniDlg dialog;
    dialog.m_session = m_session;
    dialog.m_nIDDitta = kDitta;
    dialog.m_nIDMagazzino = centrale;
    const int result = Run<CTableDialog>(dialog, [&](CTableDialog&) {
        CMagazziniDlg& d = dialog;
        d.FlushLoad();
        // Under the stored department.
        d.GetTree()->SelectItem(FindItem(d.GetTree(), L"Reparto A"));
        d.OnTool(CMagazziniDlg::ID_ADD_REP);
        ASSERT_TRUE(TypeLabel(d, L"Scaffale A1"));
        // A new warehouse with three levels, the first typed before the warehouse is saved.
        d.OnTool(CMagazziniDlg::ID_ADD_MAG);
        SetEdit(d, CMagazziniDlg::IDC_CODICE, L"M2");
        SetEdit(d, CMagazziniDlg::IDC_DESCRIZIONE, L"Furgone");
        d.OnTool(CMagazziniDlg::ID_ADD_ROOT);
        ASSERT_TRUE(TypeLabel(d, L"Cassone"));
        Tool(d, CMagazziniDlg::ID_SAVE_MAG);
        ASSERT_FALSE(d.IsInserting()) << hook.last();
        d.FlushLoad();
        d.GetTree()->SelectItem(FindItem(d.GetTree(), L"Cassone"));
        d.OnTool(CMagazziniDlg::ID_ADD_REP);
        ASSERT_TRUE(TypeLabel(d, L"Ripiano"));
        d.GetTree()->SelectItem(FindItem(d.GetTree(), L"Ripiano"));
        d.OnTool(CMagazziniDlg::ID_ADD_REP);
        ASSERT_TRUE(TypeLabel(d, L"Vano"));
        d.GetTree()->SelectItem(FindItem(d.GetTree(), L"Vano"));
        // Nothing of it keeps the other workstation waiting.
        ASSERT_EQ(Elsewhere(L"INSERT INTO Magazzini (IDDitta, Codice, Descrizione) VALUES (" + ditta +
                            L", 'M3', 'Altrove')"),
                  S_OK);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    const long furgone = static_cast<long>(Scalar(L"SELECT IDMagazzino FROM Magazzini WHERE Codice = 'M2'"));
    EXPECT_LT(furgone, 1000);
    EXPECT_EQ(dialog.m_nIDMagazzino, furgone);
    EXPECT_EQ(dialog.m_nIDReparto, Scalar(L"SELECT IDReparto FROM Reparti WHERE Descrizione = 'Vano'"));
    // A department's warehouse and parent.
    using Place = std::pair<long long, long long>;
    const auto row = [&](const wchar_t* name) {
        const std::wstring where = std::wstring(L" FROM Reparti WHERE Descrizione = '") + name + L"'";
        return Place(Scalar((L"SELECT IDMagazzino" + where).c_str()), Scalar((L"SELECT IDParent" + where).c_str()));
    };
    const auto key = [&](const wchar_t* name) {
        return Scalar((std::wstring(L"SELECT IDReparto FROM Reparti WHERE Descrizione = '") + name + L"'").c_str());
    };
    EXPECT_EQ(row(L"Scaffale A1"), (Place{centrale, reparto}));
    EXPECT_EQ(row(L"Cassone"), (Place{furgone, 0}));
    EXPECT_EQ(row(L"Ripiano"), (Place{furgone, key(L"Cassone")}));
    EXPECT_EQ(row(L"Vano"), (Place{furgone, key(L"Ripiano")}));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE IDReparto >= 1000 OR IDMagazzino >= 1000 OR IDParent >= 1000"),
              0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Magazzini WHERE Codice = 'M3'"), 1);
}

// On one SQLite file: while a table dialog is open, with work of its own not yet stored, another
// workstation saves within its lock wait; OK then stores the dialog's work.
TEST_P(SharedTablesTest, AnOpenDialogLeavesTheFileFreeForAnotherWorkstationsSave)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server locks rows, not the database";
    const std::wstring ditta = std::to_wstring(kDitta);
    CUniMisDialog units;
    units.m_session = m_session;
    units.m_nIDDitta = kDitta;
    EXPECT_EQ(Run<CTableDialog>(units,
                                [&](CTableDialog& d) {
                                    SetEdit(d, CUniMisDialog::IDC_SIGLA, L"LT");
                                    SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Litri");
                                    Tool(d, CTableDialog::ID_INSERISCI);
                                    EXPECT_TRUE(Listed(d, 1, L"Litri"));
                                    EXPECT_EQ(Elsewhere(L"INSERT INTO Clienti (IDDitta, Codice) VALUES (" + ditta +
                                                        L", 'C1')"),
                                              S_OK);
                                    EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                }),
              wxID_OK);
    EXPECT_EQ(units.m_nIDUM, Scalar(L"SELECT IDUM FROM UnMis WHERE Descrizione = 'Litri'"));
    CCausaliDialog causali;
    causali.m_session = m_session;
    causali.m_nIDDitta = kDitta;
    Run<CTableDialog>(causali, [&](CTableDialog&) {
        EXPECT_EQ(Elsewhere(L"INSERT INTO Clienti (IDDitta, Codice) VALUES (" + ditta + L", 'C2')"), S_OK);
        causali.OnExit();
    });
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 2);
}

SHVW_ENGINES(SharedTablesTest);

} // namespace
