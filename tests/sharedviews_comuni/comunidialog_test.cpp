// "Gestione Comuni e Stati" run modally under Xvfb on both engines: the count, insert, save
// and delete inside the dialog's transaction (Annulla undoes, OK keeps), the messages, the
// filters, sort and find-as-you-type, and the picker's choice and usage checks.
#include "SharedSchema.h"

#include "CommitFailure.h"
#include "ComuniDialog.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "OwnServer.h"
#include "data/ComuniSet.h"
#include "ui/ListCtrl.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <functional>
#include <memory>

namespace {

using shvwtest::SharedDbTest;

// Binds no parameters, so the text passed to OpenRowset has to be a complete statement, as the one
// in Rows is.
struct AllComuni : ANAGRAFICHE::_CComuniSetAccessor {
    void BindParameters(db::ParamMap&) {}
};
using CAllComuniSet = db::CCommand<db::CAccessor<AllComuni>>;

// Every test starts from the same four towns and talks to the dialog only from inside a script
// handed to Run. Queries made in a script go through the session that the dialog uses, so they see
// its changes before any commit.
class ComuniDialogTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        // The dialog under test gets wxID_NONE so that it really runs and its script can drive it.
        // Any other modal dialog is answered with wxID_CANCEL, so an unexpected one cannot hold up
        // the test.
        hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<CComuniDialog*>(dialog) ? wxID_NONE : wxID_CANCEL; };
        milano = Comune(L"'Milano', '20100', 'MI', 'Lombardia'");
        sermide = Comune(L"'Sermide', '46028', 'MN', 'Lombardia'");
        sabbioneta = Comune(L"'Sabbioneta', '46018', 'MN', 'Lombardia'");
        // Roma has the lowest CAP of the four (00100, then 20100, 46018, 46028), which the sort
        // test relies on, and a NULL Regione.
        roma = Comune(L"'Roma', '00100', 'RM', NULL");
        // The dialog stores its four header filters in the profile on OK and reads them back when
        // it opens. A "Mil" left by an earlier test would hide three of the four towns and upset
        // the counts.
        for (int i = 0; i < 4; ++i)
            GetAppProfile().WriteProfileString("Settings", wxString::Format("ComHead%d", i), wxString());
    }

    // The values are pasted into the statement as SQL, in the order name, CAP, province, region,
    // so the caller supplies the quotes and may pass NULL.
    long Comune(const std::wstring& values)
    {
        return Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", values);
    }

    // Every row of Comuni, in key order, as text.
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> rows;
        CAllComuniSet set;
        if (set.OpenRowset(m_session,
                           L"SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni ORDER BY IDComune") != S_OK)
            return {L"query failed"};
        // In OLE DB the end of a rowset is reported with a success code, so the loop compares with
        // S_OK exactly instead of testing for success.
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
            std::wstring row = std::to_wstring(set.m_IDComune);
            // NULL gets a text of its own, so a NULL that comes back as an empty string shows up
            // as a difference. The row of Roma ends with "|00100|RM|<null>".
            auto add = [&](const wchar_t* text, DBSTATUS status) {
                row += L"|";
                row += status == DBSTATUS_S_OK ? text : L"<null>";
            };
            add(set.m_Comune, set.m_ComuneStatus);
            add(set.m_CF, set.m_CFStatus);
            add(set.m_CAP, set.m_CAPStatus);
            add(set.m_Provincia, set.m_ProvinciaStatus);
            add(set.m_Regione, set.m_RegioneStatus);
            rows.push_back(row);
        }
        return rows;
    }

    // Runs the dialog modally; the script drives it once it is up and must end it.
    int Run(CComuniDialog& dialog, const std::function<void(CComuniDialog&)>& script)
    {
        // The script is queued before ShowModal and runs from the modal loop, when the dialog is
        // already up. The reference to the dialog stays valid because ShowModal does not return
        // until the dialog ends.
        dialog.CallAfter([&dialog, script] {
            script(dialog);
            // A failed ASSERT leaves only the script, not the test, and the dialog would then wait
            // for ever. It is closed here with wxID_ABORT, a result that differs from both the OK
            // and the Annulla the tests expect.
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        return dialog.ShowModal();
    }
    static void Tool(CComuniDialog& dialog, int id)
    {
        // The event starts at the toolbar and, being a command event, propagates to the dialog as
        // a real click does. It arrives even when the tool is disabled, so the enabled state has
        // to be checked separately with GetToolEnabled.
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(dialog.GetToolBar());
        dialog.GetToolBar()->ProcessWindowEvent(event);
    }
    static void SetEdit(CComuniDialog& dialog, int id, const wxString& text)
    {
        // ChangeValue sends no text event, so the dialog is not told of the new text and has to
        // read the field when a command runs. The id must belong to a text control, since the cast
        // is unchecked.
        static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(text);
    }
    static wxString Edit(CComuniDialog& dialog, int id)
    {
        return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
    }
    static wxString CountText(CComuniDialog& dialog)
    {
        return static_cast<wxStaticText*>(dialog.FindWindow(CComuniDialog::IDC_COUNT))->GetLabel();
    }
    // Gives -1 when no row is selected.
    static int Selected(CComuniDialog& dialog) { return dialog.GetList()->GetNextItem(-1, LVNI_SELECTED); }
    // A row of -1 stands for no selection. The refresh is flushed because the tests change fields
    // or check tools straight afterwards, and one still pending could replace the text they have
    // just set.
    static void Select(CComuniDialog& dialog, int row)
    {
        dialog.GetList()->SelectItem(row);
        dialog.FlushRefresh();
    }

    testenv::MessageBoxHook hook;
    long milano = 0, sermide = 0, sabbioneta = 0, roma = 0;
};

TEST_P(ComuniDialogTest, EditorInsertsSavesDeletesAndAnnullaUndoesEverything)
{
    // A client refers to Roma, so the deletion below concerns a town in use.
    Insert(L"Clienti", L"IDCliente", L"IDComune", std::to_wstring(roma));
    const auto before = Rows();
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_bEditor = 1;
    const int result = Run(dialog, [&](CComuniDialog& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Comuni e Stati");
        EXPECT_EQ(CountText(d), L"4 Comuni");
        EXPECT_EQ(Selected(d), 0); // by name: Milano first
        EXPECT_EQ(Edit(d, CComuniDialog::IDC_COMUNE), L"Milano");
        EXPECT_TRUE(d.GetToolBar()->GetToolEnabled(CComuniDialog::ID_SALVA));

        SetEdit(d, CComuniDialog::IDC_COMUNE, L"Sant'Angelo");
        SetEdit(d, CComuniDialog::IDC_CAP, L"26866");
        SetEdit(d, CComuniDialog::IDC_PROVINCIA, L"LO");
        SetEdit(d, CComuniDialog::IDC_REGIONE, L"");
        Tool(d, CComuniDialog::ID_INSERISCI);
        EXPECT_EQ(CountText(d), L"5 Comuni");
        ASSERT_GE(Selected(d), 0);
        EXPECT_EQ(d.GetList()->GetItemText(Selected(d), 0), L"Sant'Angelo");
        // The apostrophe typed in the field is stored as text; it is doubled here only for the SQL
        // literal. The emptied region must go in as NULL, not as an empty string.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni WHERE Comune = 'Sant''Angelo' AND Regione IS NULL"), 1);

        // The row is looked up by key because the inserted town may have moved the others.
        Select(d, d.GetDataRow(milano));
        SetEdit(d, CComuniDialog::IDC_CF, L"F205");
        Tool(d, CComuniDialog::ID_SALVA);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni WHERE CF = 'F205'"), 1);

        // Editor mode: a town in use is deleted after the one question.
        Select(d, d.GetDataRow(roma));
        // The answer has to be ready before the command, since the question is asked and answered
        // while Tool is still running.
        hook.Answer(wxID_YES);
        Tool(d, CComuniDialog::ID_ELIMINA);
        // One message in all means that the insert and the save before it raised none.
        ASSERT_EQ(hook.messages().size(), 1u);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente il comune: Roma? Attenzione i comuni sono utilizzati da "
                               L"tutte le ditte! Continuare?");
        // Four towns, one inserted and one deleted: 4 + 1 - 1 = 4.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 4);
        EXPECT_EQ(CountText(d), L"4 Comuni");
        EXPECT_GE(Selected(d), 0);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_nIDComune, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The table held four rows before Annulla as well, so a count could not tell undone changes
    // from kept ones. Comparing whole rows also covers the CF saved for Milano and the return of
    // Roma under its old key.
    EXPECT_EQ(Rows(), before);
}

TEST_P(ComuniDialogTest, OkKeepsTheChangesAndMessagesGuardTheFields)
{
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_bEditor = 1;
    const int result = Run(dialog, [&](CComuniDialog& d) {
        SetEdit(d, CComuniDialog::IDC_COMUNE, L"");
        Tool(d, CComuniDialog::ID_INSERISCI);
        Tool(d, CComuniDialog::ID_SALVA);
        // Insert and save each refuse the empty name, hence the same message twice.
        EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Il campo non può avere valore nullo!",
                                                          L"Il campo non può avere valore nullo!"}));
        // With no town selected a save has no record to write to and fails with its own message,
        // while the insert that follows needs no selection and takes the name still in the field.
        Select(d, -1);
        SetEdit(d, CComuniDialog::IDC_COMUNE, L"Nuovo; \"x\"");
        Tool(d, CComuniDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Impossibile salvare i dati del comune!");
        Tool(d, CComuniDialog::ID_INSERISCI);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    // Only the last insert counts, 4 + 1 = 5; the refused commands added no row.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 5);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni WHERE Comune = 'Nuovo; \"x\"'"), 1);
}

TEST_P(ComuniDialogTest, FiltersSortAndFindAsYouType)
{
    // Written before the dialog runs, because the column widths come from the profile.
    GetAppProfile().WriteProfileInt("Lists", "ColCom1", 30); // below the minimum of 50
    CComuniDialog dialog;
    dialog.m_session = m_session;
    Run(dialog, [&](CComuniDialog& d) {
        EXPECT_EQ(d.GetList()->GetColumnWidth(1), 50);
        CHeaderCtrl* header = d.GetList()->GetHeaderCtrl();

        // "S*m": names beginning with S with an m after it.
        header->SetFilterText(0, L"S*m");
        // One event object serves for the whole script. Each time the filter texts change it is
        // sent again, ahead of the row count that checks them.
        CHeaderEvent filter(wxEVT_HDN_FILTERBTNCLICK, header->GetId());
        d.ProcessWindowEvent(filter);
        EXPECT_EQ(d.GetRowCount(), 1);
        EXPECT_EQ(d.GetRowData(0), sermide);
        EXPECT_EQ(CountText(d), L"1 Comuni");
        header->SetFilterText(0, L"");
        // MN is the province of Sermide and Sabbioneta, so two rows remain.
        header->SetFilterText(2, L"MN");
        d.ProcessWindowEvent(filter);
        EXPECT_EQ(d.GetRowCount(), 2);
        header->SetFilterText(2, L"");
        d.ProcessWindowEvent(filter);
        EXPECT_EQ(d.GetRowCount(), 4);

        // Sort: the name column toggles; another column sorts ascending and unsorts it.
        CHeaderEvent click(wxEVT_HDN_ITEMCLICK, header->GetId());
        click.SetItem(0);
        d.ProcessWindowEvent(click);
        EXPECT_TRUE(d.GetHeader().IsDescending(0));
        // The list opens in ascending order of name, so the first click turns it round: Sermide,
        // Sabbioneta, Roma, Milano.
        EXPECT_EQ(d.GetRowData(0), sermide);
        click.SetItem(1);
        d.ProcessWindowEvent(click);
        EXPECT_TRUE(d.GetHeader().IsNothing(0));
        EXPECT_TRUE(d.GetHeader().IsAscending(1));
        EXPECT_EQ(d.GetRowData(0), roma); // CAP 00100

        // Find as you type selects, the list stays whole.
        header->SetFilterText(0, L"Sab");
        // This event only moves the selection, unlike the filter button's event above, which cuts
        // the list down.
        CHeaderEvent change(wxEVT_HDN_FILTERCHANGE, header->GetId());
        d.ProcessWindowEvent(change);
        EXPECT_EQ(d.GetRowCount(), 4);
        ASSERT_GE(Selected(d), 0);
        EXPECT_EQ(d.GetRowData(Selected(d)), sabbioneta);
        // Text that matches no name clears the selection. The quote and the semicolon stay part of
        // the text searched for; the count of four at the end shows that the table is still there.
        header->SetFilterText(0, L"x'; DROP TABLE Comuni; --");
        d.ProcessWindowEvent(change);
        EXPECT_EQ(Selected(d), -1);

        // Both filters must hold together. Milano satisfies "Mil" and "Lomb*" and is the only row
        // left, so row 0 below is Milano.
        header->SetFilterText(0, L"Mil");
        header->SetFilterText(3, L"Lomb*");
        d.ProcessWindowEvent(filter);
        Select(d, 0);
        // A width of 10 is below what is kept for this column: the profile holds 20 after OK.
        d.GetList()->SetColumnWidth(0, 10);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(dialog.m_nIDComune, milano);
    CProfile& profile = GetAppProfile();
    EXPECT_EQ(profile.GetProfileString("Settings", "ComHead0"), L"Mil");
    EXPECT_EQ(profile.GetProfileString("Settings", "ComHead3"), L"Lomb*");
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColCom0", 0), 20);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 4);

    // The filters come back with the next picker.
    CComuniDialog again;
    again.m_session = m_session;
    again.m_nIDComune = milano;
    Run(again, [&](CComuniDialog& d) {
        EXPECT_EQ(d.GetRowCount(), 1);
        EXPECT_EQ(d.GetList()->GetHeaderCtrl()->GetFilterText(0), L"Mil");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(ComuniDialogTest, PickerChoosesAndRefusesToDeleteATownInUse)
{
    // The client refers to Sermide through IDComFatt, not IDComune, so this column has to count as
    // use too.
    Insert(L"Clienti", L"IDCliente", L"IDComFatt", std::to_wstring(sermide));
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDComune = sermide;
    int result = Run(dialog, [&](CComuniDialog& d) {
        ASSERT_GE(Selected(d), 0);
        EXPECT_EQ(d.GetRowData(Selected(d)), sermide);
        Tool(d, CComuniDialog::ID_ELIMINA);
        // Without m_bEditor a town in use is refused outright: one message, no question, and the
        // row stays. The editor test deletes such a town after a confirmation.
        EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Sermide utilizzata nei clienti, impossibile continuare!"}));
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 4);

        Select(d, -1);
        EXPECT_FALSE(d.GetToolBar()->GetToolEnabled(CComuniDialog::ID_ELIMINA));
        // The click itself succeeds, but OK without a choice only shows the message, and the
        // dialog stays open for the next attempt.
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.last(), L"Selezionare un comune!");

        Select(d, d.GetDataRow(roma));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_nIDComune, roma);

    CComuniDialog cancelled;
    cancelled.m_session = m_session;
    cancelled.m_nIDComune = roma;
    result = Run(cancelled, [&](CComuniDialog& d) { EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL)); });
    EXPECT_EQ(result, wxID_CANCEL);
    // Annulla sets the id to 0 even though the caller passed one in, so a caller that wants to
    // keep its former town must hold its own copy.
    EXPECT_EQ(cancelled.m_nIDComune, 0);
}

// A transaction the caller runs is the caller's: the dialog works inside it and ends nothing.
TEST_P(ComuniDialogTest, ACallersTransactionIsUsedAndLeftRunning)
{
    const auto before = Rows();
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_bEditor = 1;
    const int result = Run(dialog, [&](CComuniDialog& d) {
        SetEdit(d, CComuniDialog::IDC_COMUNE, L"Dentro");
        Tool(d, CComuniDialog::ID_INSERISCI);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    // OK must neither commit nor end the transaction. The Abort below then takes the inserted town
    // away, which it could not do after a commit by the dialog.
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni WHERE Comune = 'Dentro'"), 1);
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Rows(), before);
}

// A commit that fails closes with Annulla and leaves no transaction behind.
TEST_P(ComuniDialogTest, AFailedCommitLeavesNoTransaction)
{
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    CComuniDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDComune = roma;
    const int result = Run(dialog, [&](CComuniDialog& d) {
        // A draft writes back only what changed: a row saved.
        d.FlushRefresh();
        Tool(d, CComuniDialog::ID_SALVA);
        // The failure is set up after the save and just before OK, so that it is the final commit
        // that fails and not an earlier command.
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"Comuni", d.HasDraft()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    // The user pressed OK, yet the caller gets wxID_CANCEL and an id of 0, the same outcome as
    // Annulla.
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(dialog.m_nIDComune, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Probe"), 0);
    // A failed ASSERT in the script does not skip this line, because it returns from the script
    // alone.
    tablestest::DisarmCommitFailure(m_session);
}

TEST_P(ComuniDialogTest, HelpOpensTheVideoPage)
{
    std::vector<wxString> opened;
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    CComuniDialog dialog;
    dialog.m_session = m_session;
    Run(dialog, [&](CComuniDialog& d) {
        EXPECT_TRUE(testenv::ClickButton(&d, CComuniDialog::IDC_AIUTO));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    // The launcher holds a reference to the local vector, so it is replaced before the test can
    // return. The first ASSERT comes after it for that reason.
    SetAddressLauncher({});
    ASSERT_EQ(opened.size(), 1u);
    // Only the scheme and the end of the address are checked, so the host may change without
    // breaking the test.
    EXPECT_TRUE(opened[0].EndsWith(L"/video/viewmovie.php?idmovie=1")) << opened[0];
    EXPECT_TRUE(opened[0].StartsWith(L"https://")) << opened[0];
}

SHVW_ENGINES(ComuniDialogTest);

// On a server of the test's own, restarted while the editor is open with nothing written: a town
// inserted, saved or deleted goes in on the connection opened again with no message but the
// delete's question, and OK keeps it.
class ComuniRestartTest : public ComuniDialogTest {
protected:
    std::wstring OwnDatabase() override
    {
        // The server has to exist before its database can be named, so it is started here.
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("comuni") : std::wstring();
    }
    void TearDown() override
    {
        // The base class finishes with its session first, while the server behind it still exists.
        ComuniDialogTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(ComuniRestartTest, ATownInsertedSavedOrDeletedAfterTheServerRestartsGoesInAndOkKeepsIt)
{
    ASSERT_TRUE(server && server->IsRunning());
    // One row for each command. The check query gives 1 on success in all three; for the deletion
    // it is 1 - COUNT(*), which is 1 - 0 once Roma is gone.
    struct Case {
        int tool;
        const long* town; // the town selected first
        const wchar_t* name;
        std::size_t questions;
        const wchar_t* check; // 1 once the command went in
    } cases[] = {
        {CComuniDialog::ID_INSERISCI, &milano, L"Lodi", 0, L"SELECT COUNT(*) FROM Comuni WHERE Comune = 'Lodi'"},
        {CComuniDialog::ID_SALVA, &sermide, L"Sermide e Felonica", 0,
         L"SELECT COUNT(*) FROM Comuni WHERE Comune = 'Sermide e Felonica'"},
        {CComuniDialog::ID_ELIMINA, &roma, L"Roma", 1,
         L"SELECT 1 - COUNT(*) FROM Comuni WHERE Comune = 'Roma'"},
    };
    for (const Case& c : cases) {
        CComuniDialog dialog;
        dialog.m_session = m_session;
        dialog.m_bEditor = 1;
        // The hook keeps the messages of earlier rounds, so each round counts from here.
        const std::size_t before = hook.messages().size();
        const int result = Run(dialog, [&](CComuniDialog& d) {
            Select(d, d.GetDataRow(*c.town));
            // The restart falls between the selection and the command, so the command is the first
            // to write after the old connection is lost.
            ASSERT_TRUE(server->Restart());
            SetEdit(d, CComuniDialog::IDC_COMUNE, c.name);
            hook.Answer(wxID_YES);
            Tool(d, c.tool);
            EXPECT_EQ(hook.messages().size(), before + c.questions) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(Scalar(c.check), 1) << c.name;
    }
    // Lodi came in, Roma went out and Sermide was only renamed: 4 + 1 - 1 = 4.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Comuni"), 4);
}

SHVW_SERVERS(ComuniRestartTest);

} // namespace
