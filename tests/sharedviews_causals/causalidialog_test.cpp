// The causals list: categories, views, new, open and delete inside its transaction, and the
// deletes of every kind, on both engines.
#include "CausaliFixture.h"

#include "Gui.h"
#include "tables/CauFattDlg.h"
#include "tables/CauMagDlg.h"
#include "tables/CausaleModel.h"
#include "tables/CausaliDialog.h"

#include <wx/checklst.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace causalitest {
namespace {

using B = CCausaliDialog;

// The items as their texts, the selected one marked with '*'.
wxString Items(B& b)
{
    // An item's label is the code, a line break and the description, so a selected M1 reads
    // "*M1\nCarico|". An empty list gives an empty text.
    wxListCtrl* list = b.GetCausali();
    wxString text;
    for (long i = 0; i < list->GetItemCount(); ++i)
        text += wxString::Format("%s%s|", list->GetItemState(i, wxLIST_STATE_SELECTED) ? "*" : "", list->GetItemText(i));
    return text;
}

// The tests either run the whole dialog through Browse or call DeleteCausale directly, and compare
// the tables before and after as one text from All.
class CausaliDialogTest : public CausaliTest {
protected:
    // Runs the list for company 1; `drive` must end it.
    int Browse(std::function<void(B&)> drive)
    {
        // Registered before ShowModal, which doesn't return until the dialog has ended: the driver
        // runs inside that call.
        testenv::DriveNextModal<B>(hook, std::move(drive));
        B browser;
        // The list works on the test's own session, so after ShowModal the test can ask whether
        // the transaction was closed and read what was kept.
        browser.m_session = m_session;
        browser.m_nIDDitta = 1;
        return browser.ShowModal();
    }
    // One causal of each kind with every detail row, and a neighbour that must stay.
    void AddFullCausali()
    {
        // The four ids go to members, so that the tests can delete the first three and look for
        // the fourth.
        mag = AddCausale(1, L"M1", CAUSALE_MAGAZZINO, 0, L"Carico");
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA, Fatturare, ContoLav",
               wxString::Format(L"%ld, 0, 2, 0, 0", mag).ToStdWstring());
        fatt = AddCausale(1, L"F1", CAUSALE_FATTURA, 0, L"Fattura");
        // The id of this row is needed because CauConti refers to the CauFatt row, not to the
        // causal. A delete has to find the accounts through it before that row is gone.
        const long cauFatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag",
                                    wxString::Format(L"%ld, 2, 1", fatt).ToStdWstring());
        Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve", wxString::Format(L"%ld, 1, 1", cauFatt).ToStdWstring());
        aut = AddCausale(1, L"A1", CAUSALE_AUTOMEZZI, 0, L"Gasolio");
        Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, Fatturare", wxString::Format(L"%ld, 0, 1", aut).ToStdWstring());
        // These two tables hang on the causal whatever its kind, so each of the three deletes has
        // to empty them.
        for (long id : {mag, fatt, aut}) {
            Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 0", id).ToStdWstring());
            Insert(L"CatInMov", L"IDCatInMov", L"IDCausale, IDFamArt", wxString::Format(L"%ld, 1", id).ToStdWstring());
        }
        // Shares the kind and two detail tables with M1, so a delete lacking its condition on the
        // causal would take these rows too.
        keep = AddCausale(1, L"K1", CAUSALE_MAGAZZINO, 0, L"Resta");
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA, Fatturare, ContoLav",
               wxString::Format(L"%ld, 0, 2, 0, 0", keep).ToStdWstring());
        Insert(L"TypeInMov", L"IDTypeInMov", L"IDCausale, Tipo", wxString::Format(L"%ld, 1", keep).ToStdWstring());
    }
    std::wstring All()
    {
        // Adds the two accounting tables to the fixture's text. Comparing the whole text catches a
        // lost or changed row in any table listed, not just in the one a test has in mind.
        return Everything() + L" | CauFatt " + Rows(L"SELECT IDCausale, TipoFatt FROM CauFatt") + L" | CauConti " +
               Rows(L"SELECT IDCauFatt, IDConto FROM CauConti");
    }
    // A trigger refusing every delete from `table`.
    ::testing::AssertionResult RefuseDeletes(const std::wstring& table)
    {
        std::wstring sql;
        // PostgreSQL triggers call a function, which must exist before the trigger is created; the
        // other engine takes the refusal in the trigger's own body.
        if (GetParam() == db::Engine::PostgreSQL) {
            if (m_session.Execute(L"CREATE OR REPLACE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN RAISE "
                                  L"EXCEPTION 'refused'; END $$ LANGUAGE plpgsql") != S_OK)
                return ::testing::AssertionFailure() << "function";
            sql = L"CREATE TRIGGER refuse_del BEFORE DELETE ON " + table + L" FOR EACH ROW EXECUTE FUNCTION refuse_delete()";
        } else {
            // ABORT undoes only the refused statement and leaves the transaction open, so deletes
            // done earlier in it come back only if the caller rolls back.
            sql = L"CREATE TRIGGER refuse_del BEFORE DELETE ON " + table + L" BEGIN SELECT RAISE(ABORT, 'refused'); END";
        }
        return m_session.Execute(sql.c_str()) == S_OK ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "trigger";
    }

    // Zero until AddFullCausali has run.
    long mag = 0, fatt = 0, aut = 0, keep = 0;
};

TEST_P(CausaliDialogTest, DeletesEmptyEveryDetailTableOfTheirKind)
{
    AddFullCausali();
    struct Case {
        long* id;
        short kind;
    };
    // Each causal is deleted with its own kind, which decides the detail tables to clear.
    for (const Case& c : {Case{&mag, CAUSALE_MAGAZZINO}, Case{&fatt, CAUSALE_FATTURA}, Case{&aut, CAUSALE_AUTOMEZZI}})
        ASSERT_EQ(B::DeleteCausale(m_session, *c.id, c.kind), S_OK) << c.kind;
    const std::wstring k = std::to_wstring(keep);
    // Only K1's rows are left. A table without rows still shows its name, so the text also proves
    // that CauAuto, CatInMov, CauFatt and CauConti are empty.
    EXPECT_EQ(All(), L"Causali " + k + L":K1:Resta:0:1 | CauMag " + k + L":0:2:0:-:-:-:- | CauAuto  | TypeInMov " + k +
                         L":1 | CatInMov  | CauFatt  | CauConti ");
}

TEST_P(CausaliDialogTest, ADeleteFailingPartWayLeavesEveryTableAsItWas)
{
    AddFullCausali();
    // An accounting causal without its CauFatt row is refused before anything goes.
    const long bare = AddCausale(1, L"F2", CAUSALE_FATTURA, 0, L"Senza dettagli");
    std::wstring before = All();
    // The missing detail row makes the delete fail, and the causal itself must still be there
    // afterwards.
    EXPECT_TRUE(FAILED(B::DeleteCausale(m_session, bare, CAUSALE_FATTURA)));
    EXPECT_EQ(All(), before);
    // The refusal sits on the main table, so any detail rows removed before that step have to come
    // back.
    ASSERT_TRUE(RefuseDeletes(L"Causali"));
    before = All();
    for (short kind : {CAUSALE_MAGAZZINO, CAUSALE_FATTURA, CAUSALE_AUTOMEZZI}) {
        const long id = kind == CAUSALE_MAGAZZINO ? mag : kind == CAUSALE_FATTURA ? fatt : aut;
        EXPECT_TRUE(FAILED(B::DeleteCausale(m_session, id, kind))) << kind;
        // The same snapshot serves all three kinds, so damage left by one would show again in the
        // next. On PostgreSQL a failed statement also blocks its transaction until a rollback, so
        // being able to read here shows that the rollback took place.
        EXPECT_EQ(All(), before) << kind;
    }
}

TEST_P(CausaliDialogTest, CategoriesAndViewsSwitchTheList)
{
    // Added before M1, so that the expected order M1, M2 comes from sorting and not from the order
    // of insertion.
    AddCausale(1, L"M2", CAUSALE_MAGAZZINO, 0, L"Scarico");
    AddCausale(1, L"M1", CAUSALE_MAGAZZINO, 0, L"Carico");
    AddCausale(1, L"F1", CAUSALE_FATTURA, 0, L"Fattura");
    // Must not appear, as the list runs for company 1.
    AddCausale(2, L"M3", CAUSALE_MAGAZZINO, 0, L"Altra ditta");
    const int result = Browse([&](B& b) {
        // The list opens on the warehouse kind with its first item selected, which is why the open
        // button is enabled without a click.
        EXPECT_EQ(Items(b), L"*M1\nCarico|M2\nScarico|");
        // The vehicles button is off here. The later switch to that kind calls OnCategory directly
        // and doesn't depend on the button.
        EXPECT_FALSE(b.GetCategoryBar()->GetToolEnabled(B::ID_CAUAUTO));
        EXPECT_TRUE(b.GetMainBar()->GetToolEnabled(B::ID_APRI));
        b.OnCategory(CAUSALE_FATTURA);
        EXPECT_EQ(Items(b), L"*F1\nFattura|");
        EXPECT_TRUE(b.GetCausali()->HasFlag(wxLC_ICON));
        // Ends with the large icons, the view it started from. Changing the view must keep both
        // the items and the selection.
        for (int view : {int(B::ID_ICONE_PICCOLE), int(B::ID_LISTA), int(B::ID_REPORT), int(B::ID_ICONE)}) {
            b.OnView(view);
            const long style = view == B::ID_ICONE_PICCOLE ? wxLC_SMALL_ICON
                               : view == B::ID_LISTA       ? wxLC_LIST
                               : view == B::ID_REPORT      ? wxLC_REPORT
                                                           : wxLC_ICON;
            EXPECT_TRUE(b.GetCausali()->HasFlag(style)) << view;
            EXPECT_EQ(Items(b), L"*F1\nFattura|");
        }
        b.OnCategory(CAUSALE_AUTOMEZZI);
        EXPECT_EQ(Items(b), L"");
        // Without items there is no selection, so open and delete are both off.
        EXPECT_FALSE(b.GetMainBar()->GetToolEnabled(B::ID_APRI));
        EXPECT_FALSE(b.GetMainBar()->GetToolEnabled(B::ID_ELIMINA_CAUSALE));
        b.OnOpen(); // nothing selected: nothing happens
        b.OnExit();
    });
    EXPECT_EQ(result, wxID_OK);
    // Closing the list must leave no transaction open on the shared session.
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(CausaliDialogTest, NewCausalsAreKeptByChiudiAndTakenBackByEsc)
{
    const std::wstring before = All();
    // The run with Esc comes first: it must leave the tables as they were, and the second run
    // relies on that when it expects an empty list and the `before` text again.
    for (bool keepThem : {false, true}) {
        const int result = Browse([&](B& b) {
            b.OnCategory(CAUSALE_FATTURA);
            // "Annulla" in the editor leaves the list and the tables as they were.
            testenv::DriveNextModal<CCauFattDlg>(hook, [](CCauFattDlg& d) { d.EndModal(wxID_CANCEL); });
            b.OnNew();
            EXPECT_EQ(Items(b), L"");
            EXPECT_EQ(All(), before);
            // Only code and description are filled in; the rest is what the editor proposes,
            // including the invoice type checked at the end.
            testenv::DriveNextModal<CCauFattDlg>(hook, [](CCauFattDlg& d) {
                d.GetCodice()->ChangeValue(L"FV");
                static_cast<wxTextCtrl*>(d.FindWindow(CCauFattDlg::IDC_DESCRIZIONE))->ChangeValue(L"Vendite");
                EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            });
            b.OnNew();
            // The new causal is listed and selected although the list's transaction is still open.
            EXPECT_EQ(Items(b), L"*FV\nVendite|");
            if (keepThem) {
                b.OnExit();
            } else {
                // A key event built by hand and processed at once, so the dialog has handled Esc
                // by the time the driver returns.
                wxKeyEvent esc(wxEVT_CHAR_HOOK);
                esc.m_keyCode = WXK_ESCAPE;
                b.ProcessWindowEvent(esc);
            }
        });
        EXPECT_EQ(result, keepThem ? wxID_OK : wxID_CANCEL);
        EXPECT_FALSE(m_session.IsTransactionActive());
        // The editor's OK was given, yet Esc in the list takes the new causal back: the editor's
        // save is part of the list's transaction.
        if (!keepThem) {
            EXPECT_EQ(All(), before);
        }
    }
    // One row, from the second run alone. The join shows that the detail row was stored with the
    // causal, and 2 is the type nobody typed.
    EXPECT_EQ(Rows(L"SELECT c.Codice, f.TipoFatt FROM Causali c INNER JOIN CauFatt f ON f.IDCausale = c.IDCausale"),
              L"FV:2");
}

TEST_P(CausaliDialogTest, UsedCausalsOpenReadOnlyAndCannotBeDeleted)
{
    const long used = AddCausale(1, L"F1", CAUSALE_FATTURA, 0, L"Usata");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag", wxString::Format(L"%ld, 2, 1", used).ToStdWstring());
    // An invoice referring to the causal is what makes it used.
    Insert(L"Fatture", L"IDFattura", L"IDCausale, IDDitta", wxString::Format(L"%ld, 1", used).ToStdWstring());
    // Differs from F1 only in having no invoice, so the different treatment below can come from
    // nothing else.
    const long free = AddCausale(1, L"F2", CAUSALE_FATTURA, 0, L"Libera");
    Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag", wxString::Format(L"%ld, 2, 1", free).ToStdWstring());
    Browse([&](B& b) {
        b.OnCategory(CAUSALE_FATTURA);
        wxString title;
        testenv::DriveNextModal<CCauFattDlg>(hook, [&](CCauFattDlg& d) {
            // Read while the editor is up, since the dialog is ended in the next step and the
            // check comes after it.
            title = d.GetTitle();
            d.EndModal(wxID_CANCEL);
        });
        b.OnOpen();
        EXPECT_EQ(title, L"Gestione Causale di Contabilità (Sola Lettura)");
        // F1 is still selected. It is refused with a message and stays in the list.
        b.OnDelete();
        EXPECT_EQ(hook.last(), L"Causale utilizzata, impossibile eliminarla!");
        // Position 1 is F2, the causal without an invoice.
        b.GetCausali()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The answer has to be set before OnDelete, because the question is put and answered
        // inside that call.
        hook.Answer(wxID_NO);
        b.OnDelete();
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente F2\nLibera?");
        EXPECT_EQ(b.GetCausali()->GetItemCount(), 2);
        hook.Answer(wxID_YES);
        b.OnDelete();
        // F1 is left and has no star: after a delete nothing is selected.
        EXPECT_EQ(Items(b), L"F1\nUsata|");
        b.OnExit();
    });
    // Read after the list has closed, so the delete was kept by OnExit and F2's detail row went
    // with it.
    EXPECT_EQ(Rows(L"SELECT Codice FROM Causali"), L"F1");
    EXPECT_EQ(Rows(L"SELECT IDCausale FROM CauFatt"), std::to_wstring(used));
}

SHVW_ENGINES(CausaliDialogTest);

} // namespace
} // namespace causalitest
