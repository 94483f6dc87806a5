// "Gestione Varianti" run modally under Xvfb on both engines: the tree's two levels and what it
// leaves out, the variant handed in, the four commands with their messages and keys, and the
// transaction (Annulla takes back every change, a caller's transaction is left alone, a delete
// refused half-way leaves table and tree as they were).
#include "TreeDialogFixture.h"

#include "Gui.h"
#include "OwnServer.h"
#include "TreeCtrlEx.h"
#include "tables/VariantiDlg.h"

#include <wx/textctrl.h>

#include <memory>

namespace {

using tablestest::TreeDialogTest;

// Table() spells this company out as a literal 1 in its SQL, so the two have to change together.
constexpr long kDitta = 1;

// Adds the table's rows and its printed form to the tree dialog fixture. A case normally calls
// Fill(), then Open() on a dialog, then Run(), and compares Table() with what the tree showed.
class VariantiDlgTest : public TreeDialogTest {
protected:
    // The description is spliced into the INSERT as SQL text, so callers bring their own quotes:
    // L"'Rosso'" stores Rosso, while L"NULL" stores a null. Parent 0 makes a principal variant;
    // the key returned can serve as the parent of another.
    long Variant(const std::wstring& descrizione, long parent = 0, long ditta = kDitta)
    {
        return Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione",
                      std::to_wstring(ditta) + L", " + std::to_wstring(parent) + L", " + descrizione);
    }

    // The company's variants as "parent:variant".
    std::wstring Table()
    {
        // The left join keeps variants with no parent row, which an inner join would drop. A null
        // on either side prints as "-", so a principal reads "-:Blu" and a secondary "Blu:Opaco".
        return Rows(L"SELECT p.Descrizione, v.Descrizione FROM Varianti v LEFT JOIN Varianti p ON "
                    L"p.IDVariante = v.IDParent WHERE v.IDDitta = 1");
    }

    // Has to come before Run(), since the dialog reads its session, company and starting variant
    // when it opens. An id of 0 hands in no variant.
    void Open(CVariantiDlg& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDVariante = id;
    }

    void Fill()
    {
        // Rosso goes in before Blu, and Scuro before Chiaro, so key order differs from
        // alphabetical order and a tree that merely followed the keys would fail the comparisons.
        rosso = Variant(L"'Rosso'");
        blu = Variant(L"'Blu'");
        scuro = Variant(L"'Scuro'", rosso);
        chiaro = Variant(L"'Chiaro'", rosso);
        Variant(L"'Opaco'", blu);
        // A principal without a name stays out of the tree and takes its secondary variant with
        // it. Both remain in the table, where Table() prints them as "-:-" and "-:Sotto nulla",
        // the second because its parent's name is null.
        const long hidden = Variant(L"NULL");
        Variant(L"'Sotto nulla'", hidden);
        // Belongs to company 2, so neither the tree nor Table() may show it.
        Variant(L"'Altra ditta'", 0, 2);
    }

    // Keys of the rows the cases refer to, 0 until Fill() has run.
    long rosso = 0, blu = 0, scuro = 0, chiaro = 0;
};

TEST_P(VariantiDlgTest, EmptyTableEnablesOnlyPrincipaleAndTheKeysAnswerInOrder)
{
    CVariantiDlg dialog;
    Open(dialog);
    Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Varianti");
        EXPECT_EQ(TreeText(d), L"");
        EXPECT_FALSE(ToolEnabled(d, CVariantiDlg::ID_SECONDARIA));
        EXPECT_TRUE(ToolEnabled(d, CVariantiDlg::ID_PRINCIPALE));
        EXPECT_FALSE(ToolEnabled(d, CVariantiDlg::ID_SALVA_NODO));
        EXPECT_FALSE(ToolEnabled(d, CVariantiDlg::ID_ELIMINA_NODO));
        // The condition counts the messages of the whole case, so every key in this sequence must
        // add exactly one before the next is sent.
        EXPECT_TRUE(TreeKey(d, WXK_DELETE, [&] { return hook.messages().size() == 1; }));
        // With nothing selected and nothing typed, the complaint is about the value: the text is
        // checked before the selection. Once "Verde" is typed, the same key gets as far as the
        // missing selection.
        EXPECT_TRUE(TreeKey(d, 'S', [&] { return hook.messages().size() == 2; }));
        d.GetDescrizione()->ChangeValue(L"Verde");
        EXPECT_TRUE(TreeKey(d, 'S', [&] { return hook.messages().size() == 3; }));
        EXPECT_TRUE(TreeKey(d, 'K', [&] { return hook.messages().size() == 4; }));
        d.EndModal(wxID_CANCEL);
    });
    // Comparing the complete list also proves that no further message slipped in between the keys.
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Selezionare una variante!", L"Inserire un valore valido!",
                                                      L"Selezionare una variante!",
                                                      L"Selezionare una variante principale!"}));
    EXPECT_EQ(Table(), L"");
}

TEST_P(VariantiDlgTest, TreeLeavesOutNullPrincipalsAndSelectsTheVariantHandedIn)
{
    Fill();
    // One way of opening the dialog and what it must show. The id is a pointer to a fixture key or
    // to one of the locals below; an empty `selected` means that no node is selected.
    struct Case {
        long* id;
        const wchar_t* selected;
        bool rossoExpanded;
        bool secondaria;
    };
    long none = 0, unknown = 9999;
    // A secondary variant opens its principal and disables the secondary command; a principal
    // stays closed and enables it. With no id the first principal, Blu, is selected, whereas an id
    // that matches no row selects nothing.
    for (const Case& c : {Case{&chiaro, L"Chiaro", true, false}, Case{&blu, L"Blu", false, true},
                          Case{&none, L"Blu", false, true}, Case{&unknown, L"", false, false}}) {
        CVariantiDlg dialog;
        Open(dialog, *c.id);
        Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
            EXPECT_EQ(TreeText(d), L"Blu[Opaco],Rosso[Chiaro,Scuro]");
            EXPECT_EQ(SelectedText(d), c.selected);
            EXPECT_EQ(d.GetDescrizione()->GetValue(), c.selected);
            EXPECT_EQ(d.GetTree()->IsExpanded(Item(d, L"Rosso")), c.rossoExpanded);
            EXPECT_EQ(ToolEnabled(d, CVariantiDlg::ID_SECONDARIA), c.secondaria);
            // Tests for a non-empty string: deleting is possible exactly when a node is selected.
            EXPECT_EQ(ToolEnabled(d, CVariantiDlg::ID_ELIMINA_NODO), *c.selected != 0);
            // Reads as: nothing selected gives 0, an id handed in gives that id, and no id gives
            // Blu's key. The unknown 9999 therefore becomes 0 and is not kept as a key without a
            // row.
            EXPECT_EQ(d.m_nIDVariante, *c.selected ? *c.id ? *c.id : blu : 0);
        });
    }
}

TEST_P(VariantiDlgTest, InsertsRenamesAndDeletesAndOkKeepsThem)
{
    Fill();
    CVariantiDlg dialog;
    Open(dialog, rosso);
    const int result = Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
        // A secondary variant only under a principal.
        SelectText(d, L"Scuro");
        // The tool is disabled here, yet the command is still sent below: the handler must refuse
        // by itself, with a message, and not rely on the button's state.
        EXPECT_FALSE(ToolEnabled(d, CVariantiDlg::ID_SECONDARIA));
        d.GetDescrizione()->ChangeValue(L"Lucido");
        Tool(d, CVariantiDlg::ID_SECONDARIA);
        EXPECT_EQ(hook.messages().back(), L"Selezionare una variante principale!");
        SelectText(d, L"Blu");
        // The apostrophe is typed as it stands, unlike the quoted text given to Variant(), so the
        // dialog's own write has to cope with it.
        d.GetDescrizione()->ChangeValue(L"L'azzurro");
        Tool(d, CVariantiDlg::ID_SECONDARIA);
        EXPECT_EQ(SelectedText(d), L"L'azzurro");
        EXPECT_TRUE(d.GetTree()->IsExpanded(Item(d, L"Blu")));
        d.GetDescrizione()->ChangeValue(L"Giallo");
        // The secondary variant just added is still selected, and the new principal must
        // nevertheless land at the top level.
        Tool(d, CVariantiDlg::ID_PRINCIPALE);
        // Appended at their level; the order comes back at the next opening.
        EXPECT_EQ(TreeText(d), L"Blu[Opaco,L'azzurro],Rosso[Chiaro,Scuro],Giallo");
        // The row inserted last has the highest key, so this shows that the dialog now holds the
        // new variant's key.
        EXPECT_EQ(d.m_nIDVariante, Scalar(L"SELECT MAX(IDVariante) FROM Varianti"));

        // Rename: No writes nothing, Yes writes.
        SelectText(d, L"Chiaro");
        d.GetDescrizione()->ChangeValue(L"Chiarissimo");
        // The answer is set before the command because the question is asked, and must be
        // answered, while Tool() is still running.
        hook.Answer(wxID_NO);
        Tool(d, CVariantiDlg::ID_SALVA_NODO);
        EXPECT_EQ(hook.messages().back(), L"Assegnare 'Chiarissimo' come nuovo nome di 'Chiaro'?");
        // The node is looked up by its text, so finding the old name proves that the refused
        // rename left the tree alone.
        EXPECT_TRUE(Item(d, L"Chiaro").IsOk());
        hook.Answer(wxID_YES);
        Tool(d, CVariantiDlg::ID_SALVA_NODO);
        EXPECT_TRUE(Item(d, L"Chiarissimo").IsOk());

        // A principal goes with its secondary variants.
        SelectText(d, L"Rosso");
        hook.Answer(wxID_YES);
        Tool(d, CVariantiDlg::ID_ELIMINA_NODO);
        EXPECT_EQ(hook.messages().back(), L"Eliminare definitivamente 'Rosso' e tutte le sue varianti secondarie?");
        EXPECT_EQ(TreeText(d), L"Blu[Opaco,L'azzurro],Giallo");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // Rosso is gone along with Chiarissimo and Scuro, while the two rows the tree never showed are
    // untouched. Sorted() puts the expected rows in the order Table() is compared in.
    EXPECT_EQ(Table(), Sorted({L"-:-", L"-:Blu", L"-:Giallo", L"-:Sotto nulla", L"Blu:L'azzurro", L"Blu:Opaco"}));

    CVariantiDlg again;
    Open(again);
    Run<CVariantiDlg>(again, [&](CVariantiDlg& d) { EXPECT_EQ(TreeText(d), L"Blu[L'azzurro,Opaco],Giallo"); });
}

TEST_P(VariantiDlgTest, AnnullaTakesBackEveryChangeAndACallersTransactionIsLeftRunning)
{
    Fill();
    const std::wstring before = Table();
    // The order matters little only because each pass restores the table: the second starts from
    // the same rows, by way of Annulla in the first.
    for (const bool callers : {false, true}) {
        if (callers) {
            // Started before the dialog opens, so that the dialog finds a transaction already
            // running and does not take ownership of it.
            ASSERT_EQ(m_session.StartTransaction(), S_OK);
        }
        CVariantiDlg dialog;
        Open(dialog);
        const int result = Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
            EXPECT_EQ(d.OwnsTransaction(), !callers);
            d.GetDescrizione()->ChangeValue(L"Nuova");
            Tool(d, CVariantiDlg::ID_PRINCIPALE);
            SelectText(d, L"Opaco");
            d.GetDescrizione()->ChangeValue(L"Lucido");
            hook.Answer(wxID_YES);
            Tool(d, CVariantiDlg::ID_SALVA_NODO);
            SelectText(d, L"Rosso");
            hook.Answer(wxID_YES);
            Tool(d, CVariantiDlg::ID_ELIMINA_NODO);
            EXPECT_EQ(TreeText(d), L"Blu[Lucido],Nuova");
            // In the caller's transaction the dialog is closed with OK, the stronger case: even
            // accepted changes must not be committed on the caller's behalf.
            EXPECT_TRUE(testenv::ClickButton(&d, callers ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(result, callers ? wxID_OK : wxID_CANCEL);
        if (!callers) {
            EXPECT_FALSE(m_session.IsTransactionActive());
            EXPECT_EQ(Table(), before);
            continue;
        }
        EXPECT_TRUE(m_session.IsTransactionActive());
        // Rolling back from outside removes what the dialog wrote, which proves that its changes
        // were still part of the caller's transaction.
        ASSERT_EQ(m_session.Abort(), S_OK);
        EXPECT_EQ(Table(), before);
    }
}

TEST_P(VariantiDlgTest, ADeleteRefusedHalfWayLeavesTableAndTreeAsTheyWere)
{
    Fill();
    // The secondary variant goes first, then the principal refuses.
    ASSERT_TRUE(RefuseDelete(L"Varianti", L"Rosso"));
    const std::wstring before = Table();
    CVariantiDlg dialog;
    Open(dialog, rosso);
    // Set inside the dialog's run and read after it, because the refusal arrives at a different
    // moment with a draft and the final checks differ accordingly.
    bool drafted = false;
    const int result = Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
        hook.Answer(wxID_YES);
        Tool(d, CVariantiDlg::ID_ELIMINA_NODO);
        drafted = d.HasDraft();
        if (drafted) {
            // The draft takes the whole delete; the file refuses it at OK, when the draft is
            // written back: the refusal is told and the dialog stays with the user's work, and
            // Annulla leaves the sub-tree in place.
            EXPECT_EQ(hook.messages().size(), 1u);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            EXPECT_TRUE(d.IsModal());
            EXPECT_EQ(hook.messages().size(), 2u);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
            return;
        }
        EXPECT_EQ(hook.messages().size(), 2u); // the question, then the error
        // Chiaro and Scuro must be back under Rosso although their deletion came before the
        // refused one.
        EXPECT_EQ(TreeText(d), L"Blu[Opaco],Rosso[Chiaro,Scuro]");
        EXPECT_EQ(Table(), before);
        // Closing with OK rather than Annulla is deliberate: the comparison after the run then
        // shows that no part of the failed delete was left to be committed.
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    if (drafted) {
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(hook.messages().size(), 2u); // the question, then the refusal at OK
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
    EXPECT_EQ(Table(), before);
}

SHVW_ENGINES(VariantiDlgTest);

// On a server of the test's own, restarted while the dialog is open with nothing written: each
// command of the tree goes in on the connection opened again with no message but its own question,
// and OK keeps it.
class VariantiRestartTest : public VariantiDlgTest {
protected:
    // Creates the server first and then a database on it. An empty name is returned if the server
    // did not start, and the test checks for that before using it.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("varianti") : std::wstring();
    }
    void TearDown() override
    {
        // The base fixture is torn down while the server still exists; only then is the server
        // released.
        VariantiDlgTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(VariantiRestartTest, EachCommandAfterTheServerRestartsGoesInAndOkKeepsIt)
{
    ASSERT_TRUE(server && server->IsRunning());
    Fill();
    struct Case {
        int tool;
        const wchar_t* selected; // the node selected first (none: nullptr)
        const wchar_t* typed;
        std::size_t questions; // the command's own question
        // The rows expected after this case and those before it, since all cases work on one
        // table: Giallo from the first is still listed in the other two.
        std::vector<std::wstring> table;
    } cases[] = {
        {CVariantiDlg::ID_PRINCIPALE, nullptr, L"Giallo", 0,
         {L"-:-", L"-:Blu", L"-:Giallo", L"-:Rosso", L"-:Sotto nulla", L"Blu:Opaco", L"Rosso:Chiaro",
          L"Rosso:Scuro"}},
        {CVariantiDlg::ID_SALVA_NODO, L"Chiaro", L"Chiarissimo", 1,
         {L"-:-", L"-:Blu", L"-:Giallo", L"-:Rosso", L"-:Sotto nulla", L"Blu:Opaco", L"Rosso:Chiarissimo",
          L"Rosso:Scuro"}},
        {CVariantiDlg::ID_ELIMINA_NODO, L"Rosso", L"Rosso", 1,
         {L"-:-", L"-:Blu", L"-:Giallo", L"-:Sotto nulla", L"Blu:Opaco"}},
    };
    for (const Case& c : cases) {
        CVariantiDlg dialog;
        Open(dialog, rosso);
        // Messages accumulate over the cases, so each one counts from where the previous one
        // stopped.
        const std::size_t before = hook.messages().size();
        const int result = Run<CVariantiDlg>(dialog, [&](CVariantiDlg& d) {
            if (c.selected)
                SelectText(d, c.selected);
            // Restarting after the selection and before the command makes the command itself meet
            // the lost connection.
            ASSERT_TRUE(server->Restart());
            d.GetDescrizione()->ChangeValue(c.typed);
            hook.Answer(wxID_YES);
            Tool(d, c.tool);
            EXPECT_EQ(hook.messages().size(), before + c.questions) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        // Read after OK, so a change that was shown in the tree but lost with the old connection
        // would be noticed here.
        EXPECT_EQ(Table(), Sorted(c.table)) << c.typed;
    }
}

SHVW_SERVERS(VariantiRestartTest);

} // namespace
