// The table dialogs on an SQLite file that another workstation writes meanwhile: a row the dialog
// changes after another workstation changed it since it was shown is named and asked about at OK,
// never written over unasked (No keeps the dialog as typed, Yes writes it); a row only looked at
// asks nothing. The units dialog owns only the symbols of the stock rows: movements stored
// meanwhile neither refuse its OK nor are set back by it.
#include "ElsewhereFixture.h"

#include "Gui.h"
#include "TreeCtrlEx.h"
#include "db/DraftTables.h"
#include "tables/CauMagDlg.h"
#include "tables/CategorieDlg.h"
#include "tables/CausaliDialog.h"
#include "tables/IvaDialog.h"
#include "tables/TreeTableDialog.h"
#include "tables/UniMisDialog.h"
#include "tables/VariantiDlg.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr long kDitta = 1;

// A dialog of the company on the session, as its window opens it.
template <class D>
std::unique_ptr<CTableDialog> OpenDialog(db::CSession& session)
{
    auto dialog = std::make_unique<D>();
    dialog->m_session = session;
    dialog->m_nIDDitta = kDitta;
    return dialog;
}

class ChangedElsewhereTest : public tablestest::ElsewhereTest {
protected:
    void SetUp() override
    {
        ElsewhereTest::SetUp();
        if (IsSkipped())
            return;
        const std::wstring ditta = std::to_wstring(kDitta);
        Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Ventilazione", ditta + L", '22', 'Ordinaria', 0.22, 0");
        Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Ventilazione", ditta + L", '10', 'Ridotta', 0.1, 0");
        pz = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", 'PZ', 'Pezzi'");
        Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", 'KG', 'Chilogrammi'");
        // Two articles counted in pieces, with their stock.
        for (const wchar_t* stock : {L"2", L"4"}) {
            const long id = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, IDUMBase",
                                   ditta + L", 'A" + stock + L"', " + std::to_wstring(pz));
            articles.push_back(id);
            Insert(L"Giacenze", L"IDArticolo", L"IDArticolo, IDDitta, UM1, Carico1, Scarico1, Giacenza1, ValGiacenza",
                   std::to_wstring(id) + L", " + ditta + L", 'PZ', " + stock + L", 0, " + stock + L", " + stock + L"0");
        }
    }

    // Another workstation's movement of both articles: their stock moved to `first` and `second`.
    void MoveStockElsewhere(int first, int second)
    {
        const int moved[] = {first, second};
        for (std::size_t i = 0; i < articles.size(); ++i)
            ASSERT_EQ(Elsewhere(L"UPDATE Giacenze SET Scarico1 = Scarico1 + 1, Giacenza1 = " + std::to_wstring(moved[i]) +
                                L", ValGiacenza = " + std::to_wstring(moved[i] * 10) + L" WHERE IDArticolo = " +
                                std::to_wstring(articles[i])),
                      S_OK);
    }
    // The stock as another workstation moved it, untouched, the symbols those of the units.
    void ExpectStock(int first, int second)
    {
        EXPECT_EQ(CountElsewhere(L"SELECT COUNT(*) FROM Giacenze WHERE UM1 = 'PZ' AND ((IDArticolo = " +
                                 std::to_wstring(articles[0]) + L" AND Giacenza1 = " + std::to_wstring(first) +
                                 L" AND ValGiacenza = " + std::to_wstring(first * 10) + L") OR (IDArticolo = " +
                                 std::to_wstring(articles[1]) + L" AND Giacenza1 = " + std::to_wstring(second) +
                                 L" AND ValGiacenza = " + std::to_wstring(second * 10) + L"))"),
                  2);
    }
    // The units dialog: the description of PZ typed and saved.
    void RenamePieces(CTableDialog& d, const wchar_t* description)
    {
        Select(d, Row(d, 0, L"PZ"));
        d.FlushRefresh();
        SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, description);
        Tool(d, CTableDialog::ID_SALVA);
    }

    long pz = 0;
    std::vector<long> articles;
};

// A's dialog shows rows besides the one its list selects: a causal's detail row in the causal's
// editor, a warehouse's departments in its tree, the nodes of a tree dialog; and the units dialog
// rewrites the stock symbols of the unit it shows. B changes one after
// A's window showed it and before A changes it: A's OK asks (No keeps the dialog and B's row, Yes
// writes A's), as for the listed row. So does a tick B adds or takes away among the article types
// the causal's editor showed, which A's OK would undo: the question names the causal.
TEST_P(ChangedElsewhereTest, ARowShownBesideTheListedOneAndChangedElsewhereIsAskedAtOk)
{
    const std::wstring ditta = std::to_wstring(kDitta);
    const long causale = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                L"'CV', 'Vendita', " + ditta + L", 0, 1");
    Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla, DescGen, ImmArt, Lettore, ContoLav",
           std::to_wstring(causale) + L", 2, 2, 0, 0, 0, 0, 0, 0");
    const long centrale =
        Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Codice, Descrizione", ditta + L", 'M1', 'Centrale'");
    Insert(L"Reparti", L"IDReparto", L"IDMagazzino, IDParent, Descrizione", std::to_wstring(centrale) + L", 0, 'Reparto'");
    const long tubi = Insert(L"FamArt", L"IDFamArt", L"Descrizione, IDDitta, IDParent", L"'Tubi', " + ditta + L", 0");
    Insert(L"CatInMov", L"IDFamArt", L"IDFamArt, IDCausale", std::to_wstring(tubi) + L", " + std::to_wstring(causale));
    Insert(L"Varianti", L"IDVariante", L"Descrizione, IDDitta, IDParent", L"'Colore', " + ditta + L", 0");

    const auto openCausali = [](db::CSession& session) -> std::unique_ptr<CTableDialog> {
        auto dialog = std::make_unique<CCausaliDialog>();
        dialog->m_session = session;
        dialog->m_nIDDitta = kDitta;
        return dialog;
    };
    // The causal's editor opened and filled; B stores `elsewhere`; A confirms the editor untouched.
    const auto editCausale = [this](CTableDialog& d, const std::wstring& elsewhere) {
        auto& causali = static_cast<CCausaliDialog&>(d);
        causali.GetCausali()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        const auto tables = hook.onDialog;
        testenv::DriveNextModal<CCauMagDlg>(hook, [&](CCauMagDlg& editor) {
            ASSERT_EQ(Elsewhere(elsewhere), S_OK);
            EXPECT_TRUE(testenv::ClickButton(&editor, wxID_OK));
        });
        causali.OnOpen();
        hook.onDialog = tables;
    };
    // A tree dialog's node renamed through its field and "Salva", the question answered Yes.
    const auto renameNode = [this](CTableDialog& d, const wchar_t* node, const wchar_t* name) {
        auto& tree = static_cast<CTreeTableDialog&>(d);
        tree.GetTree()->SelectItem(FindItem(tree.GetTree(), node));
        tree.GetDescrizione()->ChangeValue(name);
        hook.Answer(wxID_YES);
        Tool(d, CTreeTableDialog::ID_SALVA_NODO);
    };
    const struct {
        const char* name;
        std::function<std::unique_ptr<CTableDialog>(db::CSession&)> open;
        std::function<void(CTableDialog&)> show;   // A's window shows the row
        std::wstring elsewhere;                    // B's change of it
        std::function<void(CTableDialog&)> change; // A changes it
        std::function<void(CTableDialog&)> ok;
        std::wstring theirs; // B's row stands
        std::wstring mine;   // A's row as A made it
        const wchar_t* named = nullptr; // how the question names the changed row
    } cases[] = {
        {"causal's detail row",
         [](db::CSession& session) {
             auto dialog = std::make_unique<CCausaliDialog>();
             dialog->m_session = session;
             dialog->m_nIDDitta = kDitta;
             return dialog;
         },
         [this](CTableDialog& d) {
             auto& causali = static_cast<CCausaliDialog&>(d);
             causali.GetCausali()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
             // The editor is up, filled from the rows: B stores, then A ticks a box and confirms.
             const auto tables = hook.onDialog;
             testenv::DriveNextModal<CCauMagDlg>(hook, [&](CCauMagDlg& editor) {
                 ASSERT_EQ(Elsewhere(L"UPDATE CauMag SET DatiBolla = 1"), S_OK);
                 static_cast<wxCheckBox*>(editor.FindWindow(CCauMagDlg::IDC_DESCGEN))->SetValue(true);
                 EXPECT_TRUE(testenv::ClickButton(&editor, wxID_OK));
             });
             causali.OnOpen();
             hook.onDialog = tables;
         },
         L"", [](CTableDialog&) {}, [](CTableDialog& d) { static_cast<CCausaliDialog&>(d).OnExit(); },
         L"SELECT COUNT(*) FROM CauMag WHERE DatiBolla = 1 AND DescGen = 0",
         L"SELECT COUNT(*) FROM CauMag WHERE DatiBolla = 0 AND DescGen = 1", L"«CV»"},
        {"causal's article type ticked elsewhere", openCausali,
         [&](CTableDialog& d) {
             // A's editor shows the type unticked; B ticks it; A's OK unticks it again.
             editCausale(d, L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + std::to_wstring(causale) + L", 1)");
         },
         L"", [](CTableDialog&) {}, [](CTableDialog& d) { static_cast<CCausaliDialog&>(d).OnExit(); },
         L"SELECT COUNT(*) FROM TypeInMov WHERE Tipo = 1", L"SELECT COUNT(*) = 0 FROM TypeInMov WHERE Tipo = 1", L"«CV»"},
        {"causal's article type unticked elsewhere", openCausali,
         [&](CTableDialog& d) {
             // A's editor shows the type ticked; B unticks it; A's OK ticks it again.
             ASSERT_EQ(Elsewhere(L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + std::to_wstring(causale) + L", 1)"),
                       S_OK);
             editCausale(d, L"DELETE FROM TypeInMov WHERE Tipo = 1");
         },
         L"", [](CTableDialog&) {}, [](CTableDialog& d) { static_cast<CCausaliDialog&>(d).OnExit(); },
         L"SELECT COUNT(*) = 0 FROM TypeInMov WHERE Tipo = 1", L"SELECT COUNT(*) FROM TypeInMov WHERE Tipo = 1", L"«CV»"},
        {"warehouse's department",
         [centrale](db::CSession& session) {
             auto dialog = std::make_unique<CMagazziniDlg>();
             dialog->m_session = session;
             dialog->m_nIDDitta = kDitta;
             dialog->m_nIDMagazzino = centrale;
             return dialog;
         },
         [](CTableDialog& d) { static_cast<CMagazziniDlg&>(d).FlushLoad(); },
         L"UPDATE Reparti SET Descrizione = 'Reparto B'",
         [](CTableDialog& d) {
             auto& magazzini = static_cast<CMagazziniDlg&>(d);
             magazzini.GetTree()->SelectItem(FindItem(magazzini.GetTree(), L"Reparto"));
             magazzini.OnTool(CMagazziniDlg::ID_UPT_REP);
             ASSERT_TRUE(TypeLabel(magazzini, L"Reparto A"));
         },
         [](CTableDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); },
         L"SELECT COUNT(*) FROM Reparti WHERE Descrizione = 'Reparto B'",
         L"SELECT COUNT(*) FROM Reparti WHERE Descrizione = 'Reparto A'"},
        {"category node",
         OpenDialog<CCategorieDlg>, [](CTableDialog&) {}, L"UPDATE FamArt SET Descrizione = 'Tubi B'",
         [&](CTableDialog& d) { renameNode(d, L"Tubi", L"Tubi A"); },
         [](CTableDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); },
         L"SELECT COUNT(*) FROM FamArt WHERE Descrizione = 'Tubi B'",
         L"SELECT COUNT(*) FROM FamArt WHERE Descrizione = 'Tubi A'"},
        {"unit's stock symbol",
         OpenDialog<CUniMisDialog>,
         [this](CTableDialog& d) {
             Select(d, Row(d, 0, L"PZ"));
             d.FlushRefresh();
         },
         L"UPDATE Giacenze SET UM1 = 'NR' WHERE IDArticolo = " + std::to_wstring(articles[0]),
         [this](CTableDialog& d) {
             SetEdit(d, CUniMisDialog::IDC_SIGLA, L"PEZ");
             Tool(d, CTableDialog::ID_SALVA);
         },
         [](CTableDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); },
         L"SELECT COUNT(*) FROM Giacenze WHERE UM1 = 'NR'",
         L"SELECT COUNT(*) = 2 FROM Giacenze WHERE UM1 = 'PEZ'"},
        {"variant node",
         OpenDialog<CVariantiDlg>, [](CTableDialog&) {}, L"UPDATE Varianti SET Descrizione = 'Colore B'",
         [&](CTableDialog& d) { renameNode(d, L"Colore", L"Colore A"); },
         [](CTableDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK)); },
         L"SELECT COUNT(*) FROM Varianti WHERE Descrizione = 'Colore B'",
         L"SELECT COUNT(*) FROM Varianti WHERE Descrizione = 'Colore A'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTableDialog> dialog = c.open(m_session);
        bool stayed = false;
        Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            ASSERT_TRUE(d.HasDraft());
            c.show(d);
            if (!c.elsewhere.empty()) {
                ASSERT_EQ(Elsewhere(c.elsewhere), S_OK);
            }
            c.change(d);
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_NO);
            c.ok(d);
            stayed = d.IsModal();
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.last().Contains(L"è stato modificato in un'altra postazione")) << hook.last();
            if (c.named) {
                EXPECT_TRUE(hook.last().Contains(c.named)) << hook.last();
            }
            EXPECT_EQ(CountElsewhere(c.theirs), 1);
            EXPECT_EQ(CountElsewhere(c.mine), 0);
            hook.Answer(wxID_YES);
            c.ok(d);
            EXPECT_FALSE(d.IsModal());
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Scalar(c.theirs.c_str()), 0);
        EXPECT_EQ(Scalar(c.mine.c_str()), 1);
    }
}

// A looks at one row, then changes another; meanwhile B changes both. A's OK names the changed row
// and asks: No keeps the dialog and B's rows; Yes writes A's row and leaves B's other row as B made
// it.
TEST_P(ChangedElsewhereTest, ARowChangedElsewhereSinceItWasShownIsNamedAndAskedAtOk)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<CTableDialog>(db::CSession&)> open;
        const wchar_t* looked;  // the row only looked at (its first column)
        const wchar_t* changed; // the row A changes
        int field;
        const wchar_t* typed;
        std::vector<std::wstring> others; // B's statements
        std::wstring theirs;   // B's change of A's row stands
        std::wstring mine;     // A's row as A typed it
        std::wstring untouched; // B's change of the row A looked at stands
    } cases[] = {
        {"VAT",
         OpenDialog<CIvaDialog>,
         L"10", L"22", CIvaDialog::IDC_DESCRIZIONE, L"Ordinaria nuova",
         {L"UPDATE Iva SET Valore = 0.23 WHERE Codice = '22'", L"UPDATE Iva SET Descrizione = 'Ridotta B' WHERE Codice = '10'"},
         L"SELECT COUNT(*) FROM Iva WHERE Codice = '22' AND Descrizione = 'Ordinaria' AND abs(Valore - 0.23) < 0.001",
         L"SELECT COUNT(*) FROM Iva WHERE Codice = '22' AND Descrizione = 'Ordinaria nuova' AND abs(Valore - 0.22) < 0.001",
         L"SELECT COUNT(*) FROM Iva WHERE Codice = '10' AND Descrizione = 'Ridotta B'"},
        {"units",
         OpenDialog<CUniMisDialog>,
         L"KG", L"PZ", CUniMisDialog::IDC_DESCRIZIONE, L"Pezzi A",
         {L"UPDATE UnMis SET Descrizione = 'Pezzi B' WHERE Sigla = 'PZ'",
          L"UPDATE UnMis SET Descrizione = 'Chili B' WHERE Sigla = 'KG'"},
         L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'PZ' AND Descrizione = 'Pezzi B'",
         L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'PZ' AND Descrizione = 'Pezzi A'",
         L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'KG' AND Descrizione = 'Chili B'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTableDialog> dialog = c.open(m_session);
        bool stayed = false;
        EXPECT_EQ(Run<CTableDialog>(*dialog,
                                    [&](CTableDialog& d) {
                                        ASSERT_TRUE(d.HasDraft());
                                        Select(d, Row(d, 0, c.looked));
                                        d.FlushRefresh();
                                        Select(d, Row(d, 0, c.changed));
                                        d.FlushRefresh();
                                        SetEdit(d, c.field, c.typed);
                                        for (const std::wstring& sql : c.others)
                                            ASSERT_EQ(Elsewhere(sql), S_OK);
                                        Tool(d, CTableDialog::ID_SALVA);
                                        const std::size_t told = hook.messages().size();
                                        hook.Answer(wxID_NO);
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                        stayed = d.IsModal();
                                        ASSERT_EQ(hook.messages().size(), told + 1);
                                        EXPECT_TRUE(hook.last().Contains(L"«" + wxString(c.changed) + L"»"))
                                            << hook.last();
                                        EXPECT_TRUE(hook.last().Contains(L"è stato modificato in un'altra postazione"));
                                        EXPECT_FALSE(hook.last().Contains(L"«" + wxString(c.looked) + L"»"));
                                        EXPECT_EQ(CountElsewhere(c.theirs), 1);
                                        hook.Answer(wxID_YES);
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                    }),
                  wxID_OK);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Scalar(c.mine.c_str()), 1);
        EXPECT_EQ(Scalar(c.untouched.c_str()), 1);
    }
}

// A renames a unit while another workstation moves the stock of its articles: A reads the stock as
// moved meanwhile, and OK stores the unit without a word, the stock staying as moved.
TEST_P(ChangedElsewhereTest, TheUnitsDialogIsNotRefusedByStockMovedElsewhereNorSetsItBack)
{
    CUniMisDialog units;
    units.m_session = m_session;
    units.m_nIDDitta = kDitta;
    const std::size_t told = hook.messages().size();
    EXPECT_EQ(Run<CTableDialog>(units,
                                [&](CTableDialog& d) {
                                    ASSERT_TRUE(d.HasDraft());
                                    RenamePieces(d, L"Pezzi A");
                                    MoveStockElsewhere(6, 7);
                                    // Read here meanwhile: the stock as moved, the unit as typed.
                                    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE Giacenza1 = 6 AND "
                                                     L"ValGiacenza = 60 AND Scarico1 = 1 AND UM1 = 'PZ'"),
                                              1);
                                    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Descrizione = 'Pezzi A'"), 1);
                                    EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                }),
              wxID_OK);
    EXPECT_EQ(hook.messages().size(), told) << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'PZ' AND Descrizione = 'Pezzi A'"), 1);
    ExpectStock(6, 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangedElsewhereTest, ::testing::Values(db::Engine::SQLite), ::shvwtest::EngineName);

} // namespace
