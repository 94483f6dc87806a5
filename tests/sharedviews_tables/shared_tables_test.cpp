// The table dialogs with another workstation on the same database, on both engines: a code deleted
// in the dialog lands only at OK, where it is checked again with its row locked and refused when
// the other workstation used it meanwhile (the code kept, the other deletes left for the next
// OK); and on SQLite an open dialog leaves the file free for the other workstation's saves.
#include "ElsewhereFixture.h"

#include "Gui.h"
#include "SharedSchema.h"
#include "db/DraftTables.h"
#include "docviews/DocSheet.h"
#include "docviews/OrderCommands.h"
#include "tables/CausaleProtocol.h"
#include "tables/BancheDialog.h"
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

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr long kDitta = 1;

using SharedTablesTest = tablestest::ElsewhereTest;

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

// The banks are deleted at once in the dialog's work (a draft on SQLite, the dialog's transaction
// on the server): at OK a bank another workstation used meanwhile comes back, named, and the next
// OK stores the other delete.
TEST_P(SharedTablesTest, ABankDeletedAndUsedMeanwhileComesBackAtOk)
{
    const long used = Insert(L"Banche", L"IDBanca", L"Banca", L"'Banca Alfa'");
    Insert(L"Banche", L"IDBanca", L"Banca", L"'Banca Beta'");
    Insert(L"Banche", L"IDBanca", L"Banca", L"'Banca Gamma'");
    CBancheDialog dialog;
    dialog.m_session = m_session;
    const int result = Run<CTableDialog>(dialog, [&](CTableDialog& d) {
        d.FlushRefresh();
        Delete(d, 0, L"Banca Alfa");
        Delete(d, 0, L"Banca Beta");
        EXPECT_FALSE(Listed(d, 0, L"Banca Alfa"));
        ASSERT_EQ(Elsewhere(L"INSERT INTO Clienti (IDDitta, Codice, IDBanca) VALUES (" + std::to_wstring(kDitta) +
                            L", 'C1', " + std::to_wstring(used) + L")"),
                  S_OK);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        ASSERT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), L"Banca Alfa utilizzata nei clienti, impossibile continuare!\n\nLe altre modifiche "
                               L"non sono ancora state salvate: premere OK per salvarle.");
        EXPECT_TRUE(Listed(d, 0, L"Banca Alfa"));
        EXPECT_FALSE(Listed(d, 0, L"Banca Beta"));
        EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Banche"), 3);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Banche"), 2);
    EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Banche WHERE Banca = 'Banca Alfa'"), 1);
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

// Opened inside another window's draft (the causals' list, from the refuelling causal's editor),
// the warehouses dialog's deletes reach the file only when that draft lands, and another
// workstation may use the rows until then: the landing checks them again, the department with
// the shelves under it and the warehouse with its departments, though they are gone from the
// table by then. A use stored meanwhile refuses the landing with the dialog's message, nothing
// written, and the delete is withdrawn, so that the next landing stores the rest; unused, the
// delete lands.
TEST_P(SharedTablesTest, AWarehouseDeleteInsideAnotherDraftIsCheckedAgainWhenThatDraftLands)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the deleted rows locked until the caller's commit";
    const std::wstring ditta = std::to_wstring(kDitta);
    const long rifornimento = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                                     ditta + L", 'RIF', 'Rifornimento', 3, 0");
    const long vendita = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                                ditta + L", 'V', 'Vendita', 1, 0");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", std::to_wstring(vendita) + L", 3, 0");
    // The rows of one case.
    struct Keys {
        long centrale, furgone, repartoA, scaffale, cassone;
    };
    const auto causal = [&](long reparto, const Keys& k) {
        return L"INSERT INTO CauAuto (IDCausale, MagFor, IDMagFor, IDReparto, Fatturare) VALUES (" +
               std::to_wstring(rifornimento) + L", 1, " + std::to_wstring(k.centrale) + L", " +
               std::to_wstring(reparto) + L", 0)";
    };
    const auto note = [&](long reparto) {
        return L"INSERT INTO Bolle (IDDitta, IDCausale, IDDaOther) VALUES (" + ditta + L", " +
               std::to_wstring(vendita) + L", " + std::to_wstring(reparto) + L")";
    };
    struct Case {
        const char* what;
        bool department; // "Reparto A" deleted in the dialog, else the warehouse "Furgone"
        std::function<std::wstring(const Keys&)> use; // the other workstation's save; none
        const wchar_t* message;
    };
    const wchar_t* const kUsato = L"Reparto A: Reparto o scaffale utilizzato, eliminare tutti i movimenti e riprovare!";
    const Case cases[] = {
        {"the department, used", true, [&](const Keys& k) { return causal(k.repartoA, k); }, kUsato},
        {"the department, a shelf under it used", true, [&](const Keys& k) { return note(k.scaffale); }, kUsato},
        {"the department, unused", true, nullptr, nullptr},
        {"the warehouse, a department used", false, [&](const Keys& k) { return note(k.cassone); },
         L"Furgone ha dei reparti utilizzati, impossibile continuare!"},
        {"the warehouse, planned", false,
         [](const Keys& k) {
             return L"INSERT INTO SottoPiani (IDCantiere, TipoCant) VALUES (" + std::to_wstring(k.furgone) + L", 2)";
         },
         L"Furgone è utilizzato nelle pianificazioni, impossibile continuare!"},
        {"the warehouse, unused", false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keys k{};
        k.centrale = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M1', 'Centrale'");
        k.furgone = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M2', 'Furgone'");
        const auto reparto = [&](long magazzino, long parent, const wchar_t* name) {
            return Insert(L"Reparti", L"IDReparto", L"IDMagazzino, IDParent, Descrizione",
                          std::to_wstring(magazzino) + L", " + std::to_wstring(parent) + L", '" + name + L"'");
        };
        k.repartoA = reparto(k.centrale, 0, L"Reparto A");
        k.scaffale = reparto(k.centrale, k.repartoA, L"Scaffale A1");
        reparto(k.centrale, 0, L"Reparto B");
        k.cassone = reparto(k.furgone, 0, L"Cassone");
        // The rows the delete takes: the department with its shelf, or the warehouse with its
        // department.
        const std::wstring goneCount =
            c.department ? L"SELECT COUNT(*) FROM Reparti WHERE IDReparto IN (" + std::to_wstring(k.repartoA) + L", " +
                               std::to_wstring(k.scaffale) + L")"
                         : L"SELECT (SELECT COUNT(*) FROM Magazzini WHERE IDMagazzino = " + std::to_wstring(k.furgone) +
                               L") + (SELECT COUNT(*) FROM Reparti WHERE IDReparto = " + std::to_wstring(k.cassone) +
                               L")";
        ASSERT_EQ(Scalar(goneCount.c_str()), 2);

        // The outer window's draft, with a change of its own.
        db::CDraftTables outer(m_session);
        db::DraftSetup setup;
        setup.tables = {"Causali", "CauAuto"};
        setup.references = {{"CauAuto", "IDCausale", "Causali", "", 0}};
        ASSERT_EQ(outer.Open(setup), S_OK);
        ASSERT_EQ(m_session.Execute((L"UPDATE Causali SET Descrizione = 'Cambiata' WHERE IDCausale = " +
                                     std::to_wstring(rifornimento))
                                        .c_str()),
                  S_OK);
        CMagazziniDlg dialog;
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDMagazzino = k.centrale;
        EXPECT_EQ(Run<CTableDialog>(dialog,
                                    [&](CTableDialog&) {
                                        CMagazziniDlg& d = dialog;
                                        d.FlushLoad();
                                        if (c.department) {
                                            d.GetTree()->SelectItem(FindItem(d.GetTree(), L"Reparto A"));
                                            hook.Answer(wxID_YES);
                                            d.OnTool(CMagazziniDlg::ID_DEL_REP);
                                            EXPECT_FALSE(FindItem(d.GetTree(), L"Reparto A").IsOk());
                                        } else {
                                            Delete(d, 1, L"Furgone");
                                            EXPECT_FALSE(Listed(d, 1, L"Furgone"));
                                        }
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                    }),
                  wxID_OK)
            << hook.last();
        // Nothing of it reached the file yet: the other workstation saves without waiting.
        EXPECT_EQ(CountElsewhere(goneCount), 2);
        if (c.use) {
            ASSERT_EQ(Elsewhere(c.use(k)), S_OK);
        }
        const auto land = [&](db::DraftOutcome& outcome) {
            HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
            if (hr == S_OK)
                hr = outer.WriteBack(outcome);
            if (hr == S_OK)
                return m_session.Commit();
            m_session.Abort();
            return hr;
        };
        const std::wstring changed = L"SELECT COUNT(*) FROM Causali WHERE Descrizione = 'Cambiata'";
        db::DraftOutcome outcome;
        if (c.message) {
            ASSERT_EQ(land(outcome), S_FALSE);
            EXPECT_EQ(wxString::FromUTF8(outcome.refusal), c.message);
            EXPECT_TRUE(outcome.withdrawn);
            EXPECT_EQ(CountElsewhere(changed), 0);
            EXPECT_EQ(CountElsewhere(goneCount), 2);
            // The refused delete is out of the draft: the rows show there again.
            ASSERT_EQ(db::CDraftTables::Withdraw(m_session), S_OK);
            EXPECT_EQ(Scalar(goneCount.c_str()), 2);
            outcome = {};
        }
        ASSERT_EQ(land(outcome), S_OK) << outcome.refusal;
        EXPECT_EQ(Scalar(changed.c_str()), 1);
        EXPECT_EQ(Scalar(goneCount.c_str()), c.message ? 2 : 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Reparti WHERE Descrizione = 'Reparto B'"), 1);
        for (const wchar_t* table : {L"Magazzini", L"Reparti", L"CauAuto", L"Bolle", L"SottoPiani"})
            ASSERT_EQ(Elsewhere(std::wstring(L"DELETE FROM ") + table), S_OK);
        ASSERT_EQ(Elsewhere(L"UPDATE Causali SET Descrizione = 'Rifornimento' WHERE IDCausale = " +
                            std::to_wstring(rifornimento)),
                  S_OK);
    }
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

// The drafts' tables on the shared file: a table without a counter gives the key of a row deleted
// elsewhere to the next row stored, and a landing tells its rows apart only by its unique indexes
// and the columns its draft names as a reference. Such a table (the links, placements and stock
// rows) without either would have a write-over land on a row another workstation stored.
TEST(DraftedTablesTest, EveryDraftedTableWithoutACounterHasWhatTellsItsRowsApart)
{
    struct Drafted {
        const char* name;
        db::DraftSetup setup;
    };
    const Drafted drafts[] = {
        {"invoice", docviews::DocumentDraftSetup(true, 1)},
        {"delivery note", docviews::DocumentDraftSetup(false, 1)},
        {"order", docviews::OrderDraftSetup(1)},
        {"causal", CausaleDraftSetup()},
        {"VAT rates", CIvaDialog::Drafted()},
        {"units", CUniMisDialog::Drafted()},
    };
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(shvwtest::EmptySqliteSchema().string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto found = [db](const char* sql, const std::string& table) {
        sqlite3_stmt* st = nullptr;
        bool row = false;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK)
            row = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return row;
    };
    std::set<std::string> withoutCounter;
    for (const Drafted& draft : drafts)
        for (const std::string& table : draft.setup.tables) {
            SCOPED_TRACE(std::string(draft.name) + ": " + table);
            ASSERT_TRUE(found("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", table));
            if (found("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? AND upper(sql) LIKE "
                      "'%AUTOINCREMENT%'",
                      table))
                continue;
            withoutCounter.insert(table);
            const bool unique = found("SELECT 1 FROM pragma_index_list(?) WHERE \"unique\" = 1", table);
            const bool referring =
                std::any_of(draft.setup.references.begin(), draft.setup.references.end(),
                            [&](const db::DraftReference& reference) { return reference.table == table; });
            EXPECT_TRUE(unique || referring) << table << " has no counter and nothing tells its rows apart";
        }
    sqlite3_close(db);
    // The tables the drafts keep without a counter, as the schema has them today.
    EXPECT_EQ(withoutCounter, (std::set<std::string>{"AssMov", "Giacenze", "ReordMag"}));
}

} // namespace
