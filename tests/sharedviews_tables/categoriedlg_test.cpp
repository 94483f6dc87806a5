// "Gestione Categorie Articoli" run modally under Xvfb on both engines: the tree at any depth in
// alphabetical order, the causal choice after an insert, the use check before a delete, and the
// transaction (Annulla takes back every change, a caller's transaction is left alone, a delete
// refused half-way leaves table and tree as they were).
#include "TreeDialogFixture.h"

#include "Gui.h"
#include "OwnServer.h"
#include "TreeCtrlEx.h"
#include "tables/CategorieDlg.h"
#include "tables/SceltaCausali.h"

#include <wx/checklst.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using tablestest::TreeDialogTest;

// The dialogs under test are opened for this company, and rows of company 2 are added only to
// prove they stay out of it. Table() spells the same 1 inside its SQL, so the two must change
// together.
constexpr long kDitta = 1;

class CategorieDlgTest : public TreeDialogTest {
protected:
    // The description is pasted into the SQL as it stands, so the caller brings the quotes:
    // L"'Tubi'" for a name, L"NULL" for a category without one. A parent of 0 makes a main
    // category.
    long Category(const std::wstring& descrizione, long parent = 0, long ditta = kDitta)
    {
        return Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                      std::to_wstring(ditta) + L", " + std::to_wstring(parent) + L", " + descrizione);
    }
    // Unlike Category(), this adds the quotes itself. The tests rely on tipo 1 being offered in
    // the causal choice and tipo 2 not.
    long Causal(const std::wstring& codice, short tipo, long ditta = kDitta)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Tipo, Codice, Descrizione",
                      std::to_wstring(ditta) + L", " + std::to_wstring(tipo) + L", '" + codice + L"', 'Causale " +
                          codice + L"'");
    }
    // The article is stored under kDitta whichever company its category belongs to.
    void Article(long famart)
    {
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, IDFamArt",
               std::to_wstring(kDitta) + L", " + std::to_wstring(famart));
    }

    // The company's categories as "parent:category".
    std::wstring Table()
    {
        // The left join keeps categories without a parent row, whose missing name comes out as
        // "-". A child of a category with a NULL description reads the same way: "-:Sotto nulla"
        // has a parent, "-:Caldaie" has none.
        return Rows(L"SELECT p.Descrizione, f.Descrizione FROM FamArt f LEFT JOIN FamArt p ON p.IDFamArt = f.IDParent "
                    L"WHERE f.IDDitta = 1");
    }
    std::wstring Links()
    {
        // The inner joins list a link only while both its category and its causal exist. There is
        // no company filter here, unlike in Table().
        return Rows(L"SELECT f.Descrizione, c.Codice FROM CatInMov l JOIN FamArt f ON f.IDFamArt = l.IDFamArt JOIN "
                    L"Causali c ON c.IDCausale = l.IDCausale");
    }

    // Only hands the dialog its session, company and starting category; Run() shows it, so this
    // must come first. With id 0 no category is handed in.
    void Open(CCategorieDlg& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDFamArt = id;
    }

    // Parents are inserted before their children because each child needs the id just returned.
    // Raccordi goes in after Tubi, so a tree in insertion order would not pass for a sorted one.
    void Fill()
    {
        idraulica = Category(L"'idraulica'");
        caldaie = Category(L"'Caldaie'");
        tubi = Category(L"'Tubi'", idraulica);
        rame = Category(L"'Rame'", tubi);
        Category(L"'Raccordi'", idraulica);
        // The tree leaves out a category without a description together with what hangs below it,
        // so the expected trees never show these two rows while Table() still lists them.
        const long hidden = Category(L"NULL");
        Category(L"'Sotto nulla'", hidden);
        Category(L"'Altra ditta'", 0, 2);
    }

    // The next causal choice: its ticks as shown, then `untick` cleared and OK.
    void DriveChoice(std::vector<bool>& shown, std::vector<int> untick)
    {
        // Must be called before the tool that opens the choice, since that tool runs the choice
        // modally and returns only once it is closed. The handler therefore runs after this
        // function has returned: `untick` is copied into it, while `shown` refers to the caller's
        // vector, which has to outlive the choice.
        testenv::DriveNextModal<CSceltaCausali>(
            hook,
            [&shown, untick](CSceltaCausali& choice) {
                wxCheckListBox* list = choice.GetList();
                // All ticks are recorded before any is cleared, so `shown` holds the state the
                // user is first offered.
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    shown.push_back(list->IsChecked(i));
                for (int i : untick)
                    list->Check(static_cast<unsigned>(i), false);
                testenv::ClickButton(&choice, wxID_OK);
            },
            [](wxDialog* dialog) { return dynamic_cast<CTableDialog*>(dialog) ? wxID_NONE : wxID_CANCEL; });
    }

    // Set by Fill(); they stay 0 in a test that does not call it.
    long idraulica = 0, caldaie = 0, tubi = 0, rame = 0;
};

TEST_P(CategorieDlgTest, TreeIsSortedAtEveryDepthAndShowsTheCategoryHandedIn)
{
    Fill();
    CCategorieDlg dialog;
    Open(dialog, rame);
    Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Categorie Articoli");
        // Brackets hold the children of the name before them, so Rame is at the third level, under
        // Tubi, under idraulica.
        EXPECT_EQ(TreeText(d), L"Caldaie,idraulica[Raccordi,Tubi[Rame]]");
        EXPECT_EQ(SelectedText(d), L"Rame");
        // Rame starts two levels below a main category, so being visible proves that the branches
        // above it were opened as well.
        EXPECT_TRUE(d.GetTree()->IsVisible(Item(d, L"Rame")));
        EXPECT_EQ(d.GetTree()->GetItemImage(Item(d, L"Caldaie")), CCategorieDlg::kImageMain);
        EXPECT_EQ(d.GetTree()->GetItemImage(Item(d, L"Rame")), CCategorieDlg::kImageSecondary);
        EXPECT_TRUE(ToolEnabled(d, CCategorieDlg::ID_SECONDARIA));
        EXPECT_EQ(d.m_nIDFamArt, rame);
    });
}

TEST_P(CategorieDlgTest, NewCategoriesGoInAtAnyDepthSortedAndAreAcceptedInTheTickedCausals)
{
    // The causals go in as B, A, C and are listed by code, so index 1 is B. F has the other tipo
    // and X the other company, which leaves three entries in the choice.
    Fill();
    Causal(L"B", 1);
    Causal(L"A", 1);
    Causal(L"C", 1);
    Causal(L"F", 2);
    Causal(L"X", 1, 2);
    CCategorieDlg dialog;
    Open(dialog, rame);
    std::vector<bool> first, second, third;
    const int result = Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        // Under a third-level category: a fourth level, every causal ticked, two kept.
        d.GetDescrizione()->ChangeValue(L"Rame d'acciaio");
        DriveChoice(first, {1});
        Tool(d, CCategorieDlg::ID_SECONDARIA);
        EXPECT_EQ(first, (std::vector<bool>{true, true, true}));
        // The new category becomes the selected one, which decides where the next secondary
        // category goes.
        EXPECT_EQ(SelectedText(d), L"Rame d'acciaio");
        // At the root, in its alphabetical place; unticking all links it to none.
        d.GetDescrizione()->ChangeValue(L"bruciatori");
        DriveChoice(second, {0, 1, 2});
        Tool(d, CCategorieDlg::ID_PRINCIPALE);
        EXPECT_EQ(second.size(), 3u);
        // Case does not count in the order: by character code Caldaie would come before
        // bruciatori.
        EXPECT_EQ(TreeText(d), L"bruciatori,Caldaie,idraulica[Raccordi,Tubi[Rame[Rame d'acciaio]]]");
        EXPECT_EQ(d.GetTree()->GetItemImage(Item(d, L"bruciatori")), CCategorieDlg::kImageMain);
        // Under the new main category; Annulla in the choice links none either.
        d.GetDescrizione()->ChangeValue(L"Accessori");
        testenv::DriveNextModal<CSceltaCausali>(
            hook, [&](CSceltaCausali& choice) { third.push_back(choice.GetList()->GetCount() == 3); },
            [](wxDialog* dialog) { return dynamic_cast<CTableDialog*>(dialog) ? wxID_NONE : wxID_CANCEL; });
        // Nothing is selected by hand here: bruciatori is still selected from its own insert, so
        // Accessori lands under it.
        Tool(d, CCategorieDlg::ID_SECONDARIA);
        // A single true means the choice came up exactly once and offered the three causals.
        EXPECT_EQ(third, std::vector<bool>{true});
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    // B was unticked, so only A and C remain for the fourth-level category; bruciatori and
    // Accessori have no link at all.
    EXPECT_EQ(Links(), L"Rame d'acciaio:A Rame d'acciaio:C ");
    EXPECT_EQ(Table(), Sorted({L"-:Caldaie", L"-:bruciatori", L"-:idraulica", L"-:-", L"-:Sotto nulla",
                               L"bruciatori:Accessori", L"Rame:Rame d'acciaio", L"Tubi:Rame", L"idraulica:Raccordi",
                               L"idraulica:Tubi"}));

    // A second dialog reads the categories back from the database, proving that the sorted places
    // given while inserting are those a fresh load gives.
    CCategorieDlg again;
    Open(again);
    Run<CCategorieDlg>(again, [&](CCategorieDlg& d) {
        EXPECT_EQ(TreeText(d), L"bruciatori[Accessori],Caldaie,idraulica[Raccordi,Tubi[Rame[Rame d'acciaio]]]");
    });
}

TEST_P(CategorieDlgTest, WithoutWarehouseCausalsNoChoiceAppears)
{
    Causal(L"F", 2);
    CCategorieDlg dialog;
    Open(dialog);
    int choices = 0;
    // A plain counting handler is used instead of DriveChoice(), because the point is that no
    // choice comes up. Each choice would add 1 and be cancelled.
    hook.onDialog = [&](wxDialog* d) {
        choices += dynamic_cast<CSceltaCausali*>(d) != nullptr;
        return dynamic_cast<CTableDialog*>(d) ? wxID_NONE : wxID_CANCEL;
    };
    Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        // The table is empty, so there is no category to put a secondary one under.
        EXPECT_FALSE(ToolEnabled(d, CCategorieDlg::ID_SECONDARIA));
        d.GetDescrizione()->ChangeValue(L"Valvole");
        Tool(d, CCategorieDlg::ID_PRINCIPALE);
        EXPECT_EQ(TreeText(d), L"Valvole");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(Table(), L"-:Valvole ");
}

TEST_P(CategorieDlgTest, DeleteIsRefusedWhenAnArticleUsesTheSubTreeElseTakesItWhole)
{
    Fill();
    const long other = Category(L"'Altra'", 0, 2);
    Article(other); // another company's article does not count
    Article(rame);
    CCategorieDlg dialog;
    Open(dialog, idraulica);
    Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        // No article uses idraulica itself; it is refused because of Rame two levels below. Rame
        // is refused for its own article.
        for (const wchar_t* used : {L"idraulica", L"Rame"}) {
            SelectText(d, used);
            Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
            EXPECT_EQ(hook.last(), L"Impossibile eliminare la categoria in quanto usata negli articoli!");
        }
        EXPECT_EQ(TreeText(d), L"Caldaie,idraulica[Raccordi,Tubi[Rame]]");
        // Another workstation takes the category off the article.
        ASSERT_TRUE(Elsewhere(L"UPDATE Articoli SET IDFamArt = 0"));
        SelectText(d, L"idraulica");
        // The answer is queued before the tool runs, because the question is asked and answered
        // inside that call.
        hook.Answer(wxID_YES);
        Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente 'idraulica' e tutte le sue categorie secondarie?");
        EXPECT_EQ(TreeText(d), L"Caldaie");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // The four rows of the idraulica branch are gone. Caldaie and the two rows the tree does not
    // show are untouched.
    EXPECT_EQ(Table(), Sorted({L"-:Caldaie", L"-:-", L"-:Sotto nulla"}));
}

TEST_P(CategorieDlgTest, RenameAsksEvenForTheSameTextAndWritesOnlyOnYes)
{
    Fill();
    CCategorieDlg dialog;
    Open(dialog, tubi);
    Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        d.GetDescrizione()->ChangeValue(L"Tubazioni");
        hook.Answer(wxID_NO);
        Tool(d, CCategorieDlg::ID_SALVA_NODO);
        EXPECT_EQ(hook.last(), L"Assegnare 'Tubazioni' come nuovo nome di 'Tubi'?");
        // After No the node keeps its old name, although the field already holds the new one.
        EXPECT_TRUE(Item(d, L"Tubi").IsOk());
        hook.Answer(wxID_YES);
        Tool(d, CCategorieDlg::ID_SALVA_NODO);
        d.GetDescrizione()->ChangeValue(L"Tubazioni");
        hook.Answer(wxID_YES);
        Tool(d, CCategorieDlg::ID_SALVA_NODO);
        EXPECT_EQ(hook.last(), L"Assegnare 'Tubazioni' come nuovo nome di 'Tubazioni'?");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // Exactly one row carries the new name, so saving renamed the row and did not add another.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM FamArt WHERE Descrizione = 'Tubazioni'"), 1);
}

TEST_P(CategorieDlgTest, AnnullaTakesBackEveryChangeAndACallersTransactionIsLeftRunning)
{
    Fill();
    const std::wstring before = Table();
    // The first pass lets the dialog own the transaction and leaves with Annulla. The second
    // starts one beforehand and leaves with OK, so it is the caller's abort that has to undo the
    // work.
    for (const bool callers : {false, true}) {
        if (callers) {
            ASSERT_EQ(m_session.StartTransaction(), S_OK);
        }
        CCategorieDlg dialog;
        Open(dialog);
        const int result = Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
            EXPECT_EQ(d.OwnsTransaction(), !callers);
            d.GetDescrizione()->ChangeValue(L"Nuova");
            Tool(d, CCategorieDlg::ID_PRINCIPALE);
            SelectText(d, L"Raccordi");
            d.GetDescrizione()->ChangeValue(L"Giunti");
            hook.Answer(wxID_YES);
            Tool(d, CCategorieDlg::ID_SALVA_NODO);
            SelectText(d, L"Tubi");
            hook.Answer(wxID_YES);
            Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
            // Nuova was added, Raccordi became Giunti, and deleting Tubi took Rame with it:
            // insert, rename and delete are all pending when the dialog closes.
            EXPECT_EQ(TreeText(d), L"Caldaie,idraulica[Giunti],Nuova");
            EXPECT_TRUE(testenv::ClickButton(&d, callers ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(result, callers ? wxID_OK : wxID_CANCEL);
        // OK in the second pass must not commit what the caller began, so the transaction is still
        // active there; after the first pass none is.
        EXPECT_EQ(m_session.IsTransactionActive(), callers);
        if (callers) {
            ASSERT_EQ(m_session.Abort(), S_OK);
        }
        EXPECT_EQ(Table(), before);
    }
}

TEST_P(CategorieDlgTest, ADeleteRefusedHalfWayLeavesTableAndTreeAsTheyWere)
{
    Fill();
    // The sub-tree's rows go in one statement; the row of Rame refuses.
    ASSERT_TRUE(RefuseDelete(L"FamArt", L"Rame"));
    const std::wstring before = Table();
    CCategorieDlg dialog;
    Open(dialog, idraulica);
    const int result = Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
        hook.Answer(wxID_YES);
        Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
        // The delete waits for OK, where the database refuses it: the refusal is told and the
        // dialog stays with the user's work, and Annulla leaves the sub-tree in place.
        EXPECT_EQ(hook.messages().size(), 1u);
        EXPECT_EQ(Table(), before);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        // The refused OK must not close the dialog, otherwise the Annulla that follows would have
        // nothing to act on.
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.messages().size(), 2u);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(hook.messages().size(), 2u); // the question, then the refusal at OK
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Table(), before);
}

SHVW_ENGINES(CategorieDlgTest);

// On a server of the test's own, restarted while the dialog is open with nothing written: the use
// check of a delete runs again on the connection opened again (a category in use is refused with
// that message alone), and a free one goes after the question alone and stays gone at OK.
class CategorieRestartTest : public CategorieDlgTest {
protected:
    std::wstring OwnDatabase() override
    {
        // The server must be created here, since the database it returns is the one the fixture
        // then works on.
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("categorie") : std::wstring();
    }
    void TearDown() override
    {
        // The base class finishes first, while the server its session is connected to still
        // exists; only then is the server dropped.
        CategorieDlgTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(CategorieRestartTest, TheDeleteAfterTheServerRestartsIsCheckedAndWrittenOnTheConnectionOpenedAgain)
{
    ASSERT_TRUE(server && server->IsRunning());
    Fill();
    Article(rame);
    // The order of the cases matters, as both share one database: the refused delete of Tubi
    // leaves everything in place, then Caldaie is removed for good.
    const struct {
        const wchar_t* category;
        const wchar_t* message;
        const wchar_t* tree; // at OK
    } cases[] = {
        {L"Tubi", L"Impossibile eliminare la categoria in quanto usata negli articoli!",
         L"Caldaie,idraulica[Raccordi,Tubi[Rame]]"},
        {L"Caldaie", L"Eliminare definitivamente 'Caldaie' e tutte le sue categorie secondarie?",
         L"idraulica[Raccordi,Tubi[Rame]]"},
    };
    for (const auto& c : cases) {
        CCategorieDlg dialog;
        Open(dialog, idraulica);
        // Messages pile up over both cases, so each case counts from where it starts.
        const std::size_t before = hook.messages().size();
        const int result = Run<CCategorieDlg>(dialog, [&](CCategorieDlg& d) {
            SelectText(d, c.category);
            // The restart comes after the tree is loaded and the category selected, so the use
            // check is the first step to need the lost connection.
            ASSERT_TRUE(server->Restart());
            hook.Answer(wxID_YES);
            Tool(d, CCategorieDlg::ID_ELIMINA_NODO);
            ASSERT_EQ(hook.messages().size(), before + 1) << hook.last();
            EXPECT_EQ(hook.last(), c.message);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        CCategorieDlg again;
        Open(again);
        // Reads the outcome through a new dialog and cancels, so that checking changes nothing for
        // the next case.
        Run<CCategorieDlg>(again, [&](CCategorieDlg& d) {
            EXPECT_EQ(TreeText(d), c.tree);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
}

SHVW_SERVERS(CategorieRestartTest);

} // namespace
