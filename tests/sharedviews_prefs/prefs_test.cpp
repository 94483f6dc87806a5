// The preference pages in a "Preferenze" sheet under Xvfb: "Generale" on SQLite files made
// for each test (the host's database, a new one, one without InfoConn), "Menu" and
// "Scadenzario" with the host's members.
#include "SharedSchema.h"

#include "Gui.h"
#include "MariaTest.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"

#include "ConnDlg.h"
#include "CustDrawButton.h"
#include "PropSheetEx.h"
#include "company/DitteDialog.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"
#include "prefs/PrefGenDlg.h"
#include "prefs/PrefMenuDlg.h"
#include "prefs/PrefRules.h"
#include "prefs/PrefScadDlg.h"
#include "ui/ListCtrl.h"
#include "ui/LongDatePicker.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/combo.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A company of the test databases: its name, its Nome (null when empty).
struct Company {
    // A null gives a row whose RagSoc is NULL, which the page leaves out of its list.
    const wchar_t* ragSoc;
    const wchar_t* nome;
};

// Gives each test its own profile and its own host database in a temporary folder. A test sets up
// a page, and Run shows it in a sheet and hands it to the test's script. The helpers for controls
// work only inside that script, while the windows exist; the page's members can still be read
// after the sheet has closed.
class PrefGenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A new profile for each test, so that a company key written by one does not choose the
        // selection in the next.
        SetAppProfile(std::make_unique<CProfile>());
        m_dir = std::make_unique<testenv::TempDir>("prefs");
        // Inserted against the alphabet, so a list that merely kept the order of the table would
        // show. One company has a Nome and the other has none, which covers both ways of building
        // the text.
        m_hostConn = MakeDatabase("host.mdb", true, {{L"Zeta Impianti", nullptr}, {L"Alfa Calore", L"S.r.l."}});
        ASSERT_EQ(m_source.OpenFromInitializationString(m_hostConn.ToStdWstring().c_str()), S_OK);
        ASSERT_EQ(m_session.Open(m_source), S_OK);
    }
    void TearDown() override
    {
        // The session goes before the source it was opened on, and both before the temporary
        // folder that holds their file is removed with the fixture.
        m_session.Close();
        m_source.Close();
        SetAppProfile(nullptr);
    }

    // A database file with the shared tables (InfoConn dropped when `infoConn` is false) and
    // these companies; its connection string.
    wxString MakeDatabase(const std::string& name, bool infoConn, const std::vector<Company>& companies)
    {
        const std::string path = (*m_dir / name).string();
        // Works on a copy, so dropping a table or adding companies leaves the shared empty schema
        // as it was. The copy fails if the file exists, so each database of a test needs its own
        // name.
        std::filesystem::copy_file(shvwtest::EmptySqliteSchema(), path);
        const std::wstring conn = db::JetConnectionString(db::FromUtf8(path));
        db::CDataSource source;
        db::CSession session;
        EXPECT_EQ(source.OpenFromInitializationString(conn.c_str()), S_OK);
        EXPECT_EQ(session.Open(source), S_OK);
        // The page recognises a database it supports by this table; without it, it answers
        // "Database non supportato!".
        if (!infoConn) {
            EXPECT_EQ(session.Execute(L"DROP TABLE InfoConn"), S_OK);
        }
        for (const Company& c : companies) {
            // The names go between plain quotes, so they must not contain an apostrophe. A null
            // becomes the word NULL without quotes, which is different from an empty name.
            const std::wstring sql = std::wstring(L"INSERT INTO Ditte (RagSoc, Nome) VALUES (") +
                                     (c.ragSoc ? L"'" + std::wstring(c.ragSoc) + L"'" : L"NULL") + L", " +
                                     (c.nome ? L"'" + std::wstring(c.nome) + L"'" : L"NULL") + L")";
            EXPECT_EQ(session.Execute(sql.c_str()), S_OK);
        }
        return conn;
    }

    // The key of a company by its name in the host's database.
    LONG Id(db::CSession& session, const wchar_t* ragSoc)
    {
        // The session decides which database is searched; the test with a new database passes the
        // page's own new session.
        db::CCommand<db::CDynamicAccessor> q;
        const std::wstring sql = std::wstring(L"SELECT IDDitta FROM Ditte WHERE RagSoc = '") + ragSoc + L"'";
        // A failed query and a name that is not there both give -1, which no company's key equals,
        // so a comparison with it fails visibly.
        if (q.Open(session, sql.c_str()) != S_OK || q.MoveFirst() != S_OK)
            return -1;
        LONG id = 0;
        q.GetValue(1, id);
        return id;
    }

    // The page in a "Preferenze" sheet on the host's session and string; the script drives
    // it. The sheet's result.
    int Run(CPrefGenDlg& page, const std::function<void(CPropSheetEx&, CPrefGenDlg&)>& script)
    {
        CPropSheetEx sheet("Preferenze");
        // Leaves the sheet without its Help button, which these tests do not use.
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        page.m_session = m_session;
        // A string the test has set beforehand is kept, as the password test needs; the others get
        // the host's.
        if (page.m_strConn.empty())
            page.m_strConn = m_hostConn;
        sheet.AddPage(&page);
        // Has to be set up before DoModal, which returns only when the sheet is closed. If the
        // script leaves the sheet open, as after a refused OK, the tests get IDCANCEL.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, page); });
        return sheet.DoModal();
    }
    // A page with a period that saves.
    static void SetPeriod(CPrefGenDlg& page)
    {
        // The dates a page is constructed with are refused on OK, so a test that wants to save
        // calls this first. The "dates as constructed" case leaves it out on purpose.
        page.m_dtInizio = COleDateTime(2026, 1, 1, 0, 0, 0);
        page.m_dtFine = COleDateTime(2026, 12, 31, 0, 0, 0);
    }
    static wxTextCtrl* Edit(CPrefGenDlg& p) { return static_cast<wxTextCtrl*>(p.FindWindow(CPrefGenDlg::IDC_EDIT_CONN)); }
    // The texts in the order shown, so comparing them checks the sorting as well as the content.
    static std::vector<wxString> Entries(CPrefGenDlg& p)
    {
        std::vector<wxString> entries;
        for (unsigned i = 0; i < p.GetDitteCombo()->GetCount(); ++i)
            entries.push_back(p.GetDitteCombo()->GetString(i));
        return entries;
    }
    // The key itself is stored in the item's client data in place of a pointer, hence the cast
    // back to an integer. No selection gives 0, the page's own value for no company.
    static LONG SelectedId(CPrefGenDlg& p)
    {
        const int i = p.GetDitteCombo()->GetSelection();
        return i < 0 ? 0 : static_cast<LONG>(reinterpret_cast<wxIntPtr>(p.GetDitteCombo()->GetClientData(i)));
    }
    // The connection dialog ends with OK on `conn` (or Cancel when empty) without showing.
    void AnswerConnDlg(const wxString& conn)
    {
        // The string is captured by value because the dialog opens after this method has returned.
        // The answer stays in force until another handler replaces it.
        hook.onDialog = [conn](wxDialog* dialog) -> int {
            auto* dlg = dynamic_cast<CConnDlg*>(dialog);
            // A dialog of another kind is cancelled too, so one opened by mistake cannot pass as
            // an answer.
            if (!dlg || conn.empty())
                return wxID_CANCEL;
            dlg->m_strConn = conn;
            return wxID_OK;
        };
    }
    static void ClickConn(CPrefGenDlg& p) { testenv::ClickButton(&p, CPrefGenDlg::IDC_BUTTON_CONN); }
    // The command a key sends through the page's accelerators.
    static int KeyCommand(CPrefGenDlg& p, int key, bool ctrl)
    {
        // The event is only looked up in the table and never sent. A test that wants the effect of
        // the key has to send the command it gets back.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = ctrl;
        return p.GetAcceleratorTable()->GetCommand(event);
    }
    // Whether the focus is on the control or inside it.
    static bool Focused(wxWindow* control)
    {
        // A control made of several windows gives the focus to one of its children, so the search
        // climbs from the focused window through its parents.
        for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
            if (w == control)
                return true;
        return false;
    }

    // Answers the message boxes and dialogs that would otherwise wait for a user, and keeps the
    // messages so that tests can count and compare them.
    testenv::MessageBoxHook hook;
    std::unique_ptr<testenv::TempDir> m_dir;
    wxString m_hostConn;
    db::CDataSource m_source;
    db::CSession m_session;
};

TEST_F(PrefGenTest, OpensWithTheStringSplitIntoLinesItsPasswordMaskedAndSavesItWhole)
{
    CPrefGenDlg page;
    SetPeriod(page);
    // A server string the host keeps with its password; the page must show it masked.
    page.m_strConn = m_hostConn + "Password=segreta;";
    // Filled inside the script, because the edit control is gone once Run returns; the checks on
    // it follow outside.
    wxString shown;
    const int result = Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        shown = Edit(p)->GetValue();
        // Another line typed, the masked password left as shown.
        Edit(p)->SetValue(shown + "Persist Security Info=False");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    // The real password must appear nowhere in the control, not only be missing from its own line.
    EXPECT_FALSE(shown.Contains("segreta")) << shown;
    // The mask is followed by a line break, so the text the script appended started a line of its
    // own and did not become part of the password.
    EXPECT_TRUE(shown.Contains("Password=****\n")) << shown;
    EXPECT_TRUE(shown.StartsWith("Provider=Microsoft.Jet.OLEDB.4.0\n")) << shown;
    ASSERT_EQ(result, IDOK) << hook.last();
    // A mask left unchanged means the password is kept: what is saved holds the real one and not
    // the asterisks.
    EXPECT_TRUE(page.m_strConn.Contains("Password=segreta;")) << page.m_strConn;
    // The lines are joined again with semicolons, and the line typed at the end becomes the last
    // part of the string.
    EXPECT_TRUE(page.m_strConn.EndsWith(";Persist Security Info=False")) << page.m_strConn;
    EXPECT_FALSE(page.m_strConn.Contains("\n"));
}

TEST_F(PrefGenTest, TheCompanyListShowsNamesSortedWithTheirKeysAndFallsBackToTheFirst)
{
    // Two companies of the same name and no Nome, one without a name at all.
    ASSERT_EQ(m_session.Execute(L"INSERT INTO Ditte (RagSoc) VALUES ('Beta Termica')"), S_OK);
    // The second of two rows with the same text; only the key in the client data tells them apart.
    ASSERT_EQ(m_session.Execute(L"INSERT INTO Ditte (RagSoc) VALUES ('Beta Termica')"), S_OK);
    ASSERT_EQ(m_session.Execute(L"INSERT INTO Ditte (Nome) VALUES ('Senza Nome')"), S_OK);
    GetAppProfile().WriteProfileInt("Settings", "Ditta", 999); // no such company
    CPrefGenDlg page;
    SetPeriod(page);
    std::vector<wxString> entries;
    std::vector<LONG> ids;
    // The selection and the page's member are recorded separately, since the fallback has to set
    // both, and before OK is clicked.
    LONG shownId = 0, idAfterFill = 0;
    ASSERT_EQ(Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        entries = Entries(p);
        for (unsigned i = 0; i < p.GetDitteCombo()->GetCount(); ++i)
            ids.push_back(static_cast<LONG>(reinterpret_cast<wxIntPtr>(p.GetDitteCombo()->GetClientData(i))));
        shownId = SelectedId(p);
        idAfterFill = p.m_nIDDitta;
        EXPECT_EQ(p.GetToolBar()->GetToolShortHelp(CPrefGenDlg::ID_GEST_DITTE), "Visualizza ditte (Ctrl+M)");
        EXPECT_TRUE(p.GetToolBar()->GetToolEnabled(CPrefGenDlg::ID_GEST_DITTE));
        // The toolbar beside the list, 5 pixels on, level with it.
        EXPECT_EQ(p.GetToolBar()->GetPosition().x, p.GetDitteCombo()->GetRect().GetRight() + 1 + 5);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }),
              IDOK)
        << hook.last();
    // Five companies are in the table and four are shown: the one with only a Nome is missing. A
    // Nome is added after a space, as in "Alfa Calore S.r.l.", and without one the name stands
    // alone.
    const std::vector<wxString> expected = {"Alfa Calore S.r.l.", "Beta Termica", "Beta Termica", "Zeta Impianti"};
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[0], Id(m_session, L"Alfa Calore"));
    // Equal names must not share a key, or choosing the second would save the first.
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_TRUE(ids[1] > 0 && ids[2] > 0);
    // Key 999 matches no company, so the first entry in the sorted order, Alfa Calore, is
    // selected.
    EXPECT_EQ(shownId, ids[0]);
    EXPECT_EQ(idAfterFill, ids[0]);
    EXPECT_EQ(page.m_nIDDitta, ids[0]);
}

TEST_F(PrefGenTest, TheProfilesCompanyIsSelectedAndAnEqualNameKeepsItsOwnKey)
{
    ASSERT_EQ(m_session.Execute(L"INSERT INTO Ditte (RagSoc) VALUES ('Zeta Impianti')"), S_OK);
    const LONG second = Id(m_session, L"Zeta Impianti") + 1; // the copy inserted last
    // Written before the sheet opens, because the page takes its selection from the profile when
    // it fills the list.
    GetAppProfile().WriteProfileInt("Settings", "Ditta", second);
    CPrefGenDlg page;
    SetPeriod(page);
    ASSERT_EQ(Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        EXPECT_EQ(SelectedId(p), second);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }),
              IDOK);
    EXPECT_EQ(page.m_nIDDitta, second);
}

// Each case spoils one thing on a page and clicks OK. The page must then show one message, focus
// the control at fault, stay open and keep the old connection string.
TEST_F(PrefGenTest, EachRefusalShowsItsMessageAndFocusesItsControl)
{
    const wxString noInfoConn = MakeDatabase("vecchio.mdb", false, {{L"Vecchia", nullptr}});
    struct Case {
        const char* name;
        std::function<void(CPrefGenDlg&)> spoil;
        // Empty where the text is not compared; the case then checks only that one message was
        // shown.
        wxString message;
        int focus;
    } cases[] = {
        {"dates as constructed", [](CPrefGenDlg&) {}, "La data finale del filtro deve essere maggiore di quella iniziale!",
         CPrefGenDlg::IDC_DATA_FINE},
        {"end before start",
         [](CPrefGenDlg& p) {
             // The period set before starts on 1 January 2026, so this end date lies a year before
             // the start.
             static_cast<CLongDatePicker*>(p.FindWindow(CPrefGenDlg::IDC_DATA_FINE))->SetValue(wxDateTime(1, wxDateTime::Jan, 2025));
         },
         "La data finale del filtro deve essere maggiore di quella iniziale!", CPrefGenDlg::IDC_DATA_FINE},
        {"no company", [](CPrefGenDlg& p) { p.GetDitteCombo()->SetSelection(wxNOT_FOUND); },
         "Occorre specificare almeno una ditta!", CPrefGenDlg::IDC_COMBO_DITTA},
        {"database without InfoConn", [&](CPrefGenDlg& p) { Edit(p)->SetValue(prefs::ConnToLines(noInfoConn)); },
         "Database non supportato!", CPrefGenDlg::IDC_EDIT_CONN},
        {"string that does not open",
         [&](CPrefGenDlg& p) { Edit(p)->SetValue("Provider=Microsoft.Jet.OLEDB.4.0\nData Source=/nessuna/cartella/x.mdb"); },
         "", CPrefGenDlg::IDC_EDIT_CONN},
    };
    for (const Case& c : cases) {
        // A new page for each case, so that nothing typed or refused in one is carried into the
        // next.
        CPrefGenDlg page;
        // Compared as std::string because two const char pointers would compare addresses and not
        // text.
        if (c.name != std::string("dates as constructed"))
            SetPeriod(page);
        // The hook collects messages over the whole loop, so each case counts from where the
        // previous one ended.
        const size_t before = hook.messages().size();
        bool focused = false;
        wxString shownAfter;
        const int result = Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
            c.spoil(p);
            testenv::ClickButton(&s, wxID_OK);
            // Lets pending events run before the focus is read, since a focus change may reach the
            // window only through the event loop.
            testenv::PumpEvents();
            // Read inside the script, while the page's windows still exist.
            focused = Focused(p.FindWindow(c.focus));
        });
        // The refused OK does not close the sheet, so it ends with Cancel; IDOK here would mean
        // the spoiled page had been accepted.
        EXPECT_EQ(result, IDCANCEL) << c.name;
        ASSERT_EQ(hook.messages().size(), before + 1) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(hook.last(), c.message) << c.name;
        }
        EXPECT_TRUE(focused) << c.name;
        EXPECT_EQ(page.m_strConn, m_hostConn) << c.name; // the old string stays
        // With nothing selected, the page's company is 0 and no longer the one chosen when the
        // list was filled.
        if (c.focus == CPrefGenDlg::IDC_COMBO_DITTA) {
            EXPECT_EQ(page.m_nIDDitta, 0) << c.name;
        }
    }
}

TEST_F(PrefGenTest, ANewDatabaseFromTheConnectionDialogListsItsCompaniesAndCtrlMOpensThemThere)
{
    const wxString fresh = MakeDatabase("nuovo.mdb", true, {{L"Nuova Ditta", nullptr}, {L"Altra Nuova", nullptr}});
    CPrefGenDlg page;
    SetPeriod(page);
    // Set only inside the handler for the companies dialog. Without it the test could not tell an
    // ignored shortcut from a dialog that opened.
    bool ditteOpened = false;
    const int result = Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        AnswerConnDlg(fresh);
        ClickConn(p);
        // The new connection is in use as soon as the dialog closes: list, string and text change
        // at once, before OK is clicked on the sheet.
        EXPECT_TRUE(p.m_bNewConn);
        EXPECT_EQ(Entries(p), (std::vector<wxString>{"Altra Nuova", "Nuova Ditta"}));
        EXPECT_EQ(p.m_strConn, fresh);
        EXPECT_EQ(Edit(p)->GetValue(), prefs::ConnToLines(fresh));
        // Ctrl+M: the companies dialog on the new database; the company made active there
        // becomes the page's.
        const LONG nuova = Id(p.m_sessionNew, L"Nuova Ditta");
        // Takes the place of the handler that answered the connection dialog; from here on,
        // anything but the companies dialog is cancelled.
        hook.onDialog = [&](wxDialog* dialog) -> int {
            auto* d = dynamic_cast<CDitteDialog*>(dialog);
            if (!d)
                return wxID_CANCEL;
            ditteOpened = true;
            // The dialog must work on the new database. On the host's session it would list and
            // change the companies of the wrong one.
            EXPECT_EQ(d->m_session.GetConnection(), p.m_sessionNew.GetConnection());
            EXPECT_EQ(d->m_nIDDitta, p.m_nIDDitta);
            // Stands for the user making another company active; the page has to take the key over
            // when the dialog ends with OK.
            d->m_nIDDitta = nuova;
            return wxID_OK;
        };
        const int command = KeyCommand(p, 'M', true);
        EXPECT_EQ(command, CPrefGenDlg::ID_GEST_DITTE);
        // Sends the command as the accelerator would, so the path from the key's command to the
        // dialog is tested without real keyboard input.
        wxCommandEvent key(wxEVT_MENU, command);
        p.ProcessWindowEvent(key);
        EXPECT_EQ(SelectedId(p), nuova);
        // The list is read again after the dialog and must be refilled, not added to: two
        // companies, not four.
        EXPECT_EQ(Entries(p).size(), 2u);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    EXPECT_TRUE(ditteOpened);
    EXPECT_EQ(page.m_strConn, fresh);
    // Opens the saved string on a connection of its own, which shows that it is complete and gives
    // the key to compare with.
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(fresh.ToStdWstring().c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    EXPECT_EQ(page.m_nIDDitta, Id(session, L"Nuova Ditta"));
}

// A MySQL-kind string for a database on the test's MariaDB server, tested by the page and
// saved, its companies listed.
TEST_F(PrefGenTest, AMySqlKindStringIsTestedAndListsItsCompanies)
{
    REQUIRE_MARIADB();
    testenv::ScratchMariaDatabase shared;
    const std::string db = shared.name();
    // InfoConn has to be there even without rows, because the page checks for it before it accepts
    // the database.
    testenv::RunOnMaria("CREATE TABLE " + db + ".InfoConn (IDConn INT AUTO_INCREMENT PRIMARY KEY, IDDitta INT, "
                        "Computer VARCHAR(50), Utente VARCHAR(50), IP VARCHAR(50), DataAccesso DATETIME, "
                        "DataUscita DATETIME) ENGINE=InnoDB");
    testenv::RunOnMaria("CREATE TABLE " + db + ".Ditte (IDDitta INT AUTO_INCREMENT PRIMARY KEY, RagSoc VARCHAR(100), "
                        "Nome VARCHAR(100)) ENGINE=InnoDB");
    // Inserted against the alphabet once more, so finding Caldaie Sud first shows that the list is
    // sorted on this server too.
    testenv::RunOnMaria("INSERT INTO " + db + ".Ditte (RagSoc, Nome) VALUES ('Termo Nord', NULL), ('Caldaie Sud', 'S.p.A.')");
    const wxString conn(shared.connectionString());
    CPrefGenDlg page;
    SetPeriod(page);
    const int result = Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        AnswerConnDlg(conn);
        ClickConn(p);
        EXPECT_TRUE(p.m_bNewConn);
        const std::vector<wxString> entries = Entries(p);
        // Guards the two indexes below. In a lambda an ASSERT leaves only the lambda, so Run still
        // returns and the result is checked afterwards.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_NE(entries[0].Find("Caldaie Sud"), wxNOT_FOUND);
        EXPECT_NE(entries[1].Find("Termo Nord"), wxNOT_FOUND);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    EXPECT_EQ(page.m_strConn, conn);
}

TEST_F(PrefGenTest, TheConnectionDialogsRefusalsAndCancelChangeNothing)
{
    const wxString noInfoConn = MakeDatabase("vecchio.mdb", false, {{L"Vecchia", nullptr}});
    const wxString empty = MakeDatabase("vuoto.mdb", true, {});
    CPrefGenDlg page;
    SetPeriod(page);
    const int result = Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        const std::vector<wxString> before = Entries(p);
        const wxString edit = Edit(p)->GetValue();
        // The first answer is a database that gets refused, the second an empty string, which
        // cancels the dialog. Both have to leave the page exactly as it was.
        for (const wxString& answer : {noInfoConn, wxString()}) {
            const size_t messages = hook.messages().size();
            AnswerConnDlg(answer);
            ClickConn(p);
            // One message for the refused database and none for the cancel, which is the user's
            // own decision.
            EXPECT_EQ(hook.messages().size(), messages + (answer.empty() ? 0 : 1));
            if (!answer.empty()) {
                EXPECT_EQ(hook.last(), "Database non supportato!");
            }
            // The flag, the string, the text and the list are checked together, because changing
            // only some of them would pair one database's companies with another's string.
            EXPECT_FALSE(p.m_bNewConn);
            EXPECT_EQ(p.m_strConn, m_hostConn);
            EXPECT_EQ(Edit(p)->GetValue(), edit);
            EXPECT_EQ(Entries(p), before);
        }
        // A new database without companies: empty list, no company, saving refused.
        AnswerConnDlg(empty);
        ClickConn(p);
        // Having no companies does not make a database unsupported: it is accepted and shown, and
        // only saving is refused until there is a company to choose.
        EXPECT_TRUE(p.m_bNewConn);
        EXPECT_TRUE(Entries(p).empty());
        // The company selected from the host's database must not stay behind, as its key means
        // nothing in the new one.
        EXPECT_EQ(p.m_nIDDitta, 0);
        testenv::ClickButton(&s, wxID_OK);
        EXPECT_EQ(hook.last(), "Occorre specificare almeno una ditta!");
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PrefGenTest, KeysAndTheSharedButtonDrawing)
{
    CPrefGenDlg page;
    SetPeriod(page);
    int helpCommands = 0;
    // The script never clicks OK, so the sheet's result says nothing here and is not checked.
    Run(page, [&](CPropSheetEx& s, CPrefGenDlg& p) {
        EXPECT_EQ(KeyCommand(p, WXK_F1, false), ID_HELP);
        // The same key with Ctrl has a command of its own, so the table must take the modifier
        // into account.
        EXPECT_EQ(KeyCommand(p, WXK_F1, true), ID_CONTEXT_HELP);
        // F1's command reaches the sheet, which the host's help handles.
        s.Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++helpCommands; }, ID_HELP);
        wxCommandEvent help(wxEVT_MENU, KeyCommand(p, WXK_F1, false));
        p.ProcessWindowEvent(help);
        EXPECT_NE(dynamic_cast<CCustDrawButton*>(p.FindWindow(CPrefGenDlg::IDC_BUTTON_CONN)), nullptr);
        // The multi-line edit takes Enter as a new line.
        EXPECT_TRUE(Edit(p)->IsMultiLine());
    });
    // Exactly once: the command climbs from the page to the sheet, where the handler was bound,
    // and is not delivered twice.
    EXPECT_EQ(helpCommands, 1);
    // The page's function of the same name has to give the same colours as the shared one for the
    // same state, so the button looks alike wherever it is drawn.
    const BtnCustDrawColours shared = OnBtnCustDraw(true, false, false);
    const BtnCustDrawColours exported = CPrefGenDlg::OnBtnCustDraw(true, false, false);
    EXPECT_EQ(shared.fill, exported.fill);
    EXPECT_EQ(shared.border, exported.border);
}

// The company list read on either engine, from the host's session.
class PrefGenDbTest : public shvwtest::SharedDbTest {
protected:
    // The base class comes first, as it provides the database session; the profile is then
    // replaced with an empty one.
    void SetUp() override
    {
        shvwtest::SharedDbTest::SetUp();
        SetAppProfile(std::make_unique<CProfile>());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the profile goes first, then the database of the
        // base class.
        SetAppProfile(nullptr);
        shvwtest::SharedDbTest::TearDown();
    }
    testenv::MessageBoxHook hook;
};

TEST_P(PrefGenDbTest, TheCompanyListReadsNamedCompaniesOnly)
{
    const long zeta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Zeta Impianti'");
    const long alfa = Insert(L"Ditte", L"IDDitta", L"RagSoc, Nome", L"'Alfa Calore', 'S.r.l.'");
    // Has no RagSoc, so it must not appear in the list on either engine.
    Insert(L"Ditte", L"IDDitta", L"Nome", L"'Senza Ragione Sociale'");
    GetAppProfile().WriteProfileInt("Settings", "Ditta", static_cast<int>(zeta));
    CPrefGenDlg page;
    // Only the session is handed over and no connection string, so the list has to be read from
    // the session alone.
    page.m_session = m_session;
    CPropSheetEx sheet("Preferenze");
    sheet.AddPage(&page);
    std::vector<wxString> entries;
    std::vector<LONG> ids;
    // Reads the list and clicks nothing, so no valid period is needed and the sheet ends with
    // Cancel.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx&) {
        wxChoice* combo = page.GetDitteCombo();
        for (unsigned i = 0; i < combo->GetCount(); ++i) {
            entries.push_back(combo->GetString(i));
            ids.push_back(static_cast<LONG>(reinterpret_cast<wxIntPtr>(combo->GetClientData(i))));
        }
        // Zeta comes last in the list, so its selection comes from the key in the profile and not
        // from the fallback to the first entry.
        EXPECT_EQ(combo->GetStringSelection(), "Zeta Impianti");
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(entries, (std::vector<wxString>{"Alfa Calore S.r.l.", "Zeta Impianti"}));
    // The keys must stand in the same order as the names, which shows that sorting the texts did
    // not separate them from their keys.
    EXPECT_EQ(ids, (std::vector<LONG>{static_cast<LONG>(alfa), static_cast<LONG>(zeta)}));
    // The member is set when the list is filled, so it holds the profile's company although the
    // sheet was cancelled.
    EXPECT_EQ(page.m_nIDDitta, static_cast<LONG>(zeta));
}

SHVW_ENGINES(PrefGenDbTest);

// ---- "Menu" and "Scadenzario" ----

class PrefPagesTest : public testing::Test {
protected:
    // These pages work on members set by the test and need no database; an empty profile is all
    // they share.
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }
    void TearDown() override { SetAppProfile(nullptr); }

    // Callers name the page type themselves, because the compiler cannot deduce it from a lambda
    // passed as a std::function.
    template <class Page>
    int Run(Page& page, const std::function<void(CPropSheetEx&, Page&)>& script)
    {
        CPropSheetEx sheet("Preferenze");
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.AddPage(&page);
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, page); });
        return sheet.DoModal();
    }
    // Finds a row by its text, so the tests do not depend on its position. The result is -1 when
    // no row has that text.
    static int Row(CPrefMenuDlg& p, const wxString& text)
    {
        for (int i = 0; i < p.GetList()->GetItemCount(); ++i)
            if (p.GetList()->GetItemText(i, 0) == text)
                return i;
        return -1;
    }

    // A left click on the row's check box.
    static void Click(CListCtrl* list, int row)
    {
        // Goes through a click on the box and not through SetCheck, so the list's own mouse
        // handling is tested as well.
        ASSERT_TRUE(testenv::ClickListCheckBox(list, row)) << "no check box on row " << row;
    }

    testenv::MessageBoxHook hook;
};

TEST_F(PrefPagesTest, MenuTicksLoadFromTheHostsArrayAndSaveBackIntoIt)
{
    // The array has a slot for each value from 0 to 28, more than the list has rows, so a row's
    // position is not its slot.
    std::vector<LONG> menu(29, 0);
    menu[1] = 1;  // Clienti
    menu[8] = 1;  // Comuni
    menu[17] = 1; // no entry: stays
    CPrefMenuDlg page;
    // The page keeps a pointer to the test's array and writes back through it, so the array has to
    // outlive the sheet.
    page.m_pMenu = &menu;
    ASSERT_EQ(Run<CPrefMenuDlg>(page, [&](CPropSheetEx& s, CPrefMenuDlg& p) {
        CListCtrl* list = p.GetList();
        ASSERT_EQ(list->GetItemCount(), 20);
        EXPECT_EQ(list->GetItemText(8, 0), "Unità di Misura");
        // The item data holds the slot: the last row, 19, belongs to slot 28.
        EXPECT_EQ(list->GetItemData(19), 28);
        EXPECT_TRUE(list->GetCheck(Row(p, "Clienti")));
        EXPECT_TRUE(list->GetCheck(Row(p, "Comuni")));
        EXPECT_FALSE(list->GetCheck(Row(p, "Contatti")));
        EXPECT_NE(list->GetImageList(LVSIL_SMALL), nullptr);
        // One click on a box ticks or unticks it.
        Click(list, Row(p, "Clienti"));
        // One box is unticked and one ticked, so both changes have to reach the array.
        Click(list, Row(p, "Prima Nota"));
        EXPECT_FALSE(list->GetCheck(Row(p, "Clienti")));
        EXPECT_TRUE(list->GetCheck(Row(p, "Prima Nota")));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }),
              IDOK)
        << hook.last();
    // Slot 1 was cleared and 28 set by the clicks, and 8 was not touched. Slot 17 has no row and
    // must keep its 1, so saving may write only the slots it shows.
    std::vector<LONG> expected(29, 0);
    expected[8] = 1;
    expected[17] = 1;
    expected[28] = 1;
    EXPECT_EQ(menu, expected);
}

TEST_F(PrefPagesTest, MenuRefusesOnlyTablesAndAcceptsPrimaNotaAlone)
{
    // The refused choice comes first, then the accepted one, each with a new page and an empty
    // array.
    for (const bool primaNota : {false, true}) {
        std::vector<LONG> menu(29, 0);
        CPrefMenuDlg page;
        page.m_pMenu = &menu;
        const int result = Run<CPrefMenuDlg>(page, [&](CPropSheetEx& s, CPrefMenuDlg& p) {
            // Banche and Comuni together are not enough, although two boxes are ticked, while
            // Prima Nota is enough on its own. What counts is the kind of entry, not how many are
            // ticked.
            if (primaNota)
                p.GetList()->SetCheck(Row(p, "Prima Nota"), true);
            else
                for (const char* table : {"Banche", "Comuni"})
                    p.GetList()->SetCheck(Row(p, table), true);
            testenv::ClickButton(&s, wxID_OK);
        });
        if (primaNota) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(menu[28], 1);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(hook.last(), "Occorre selezionare almeno una lista valori!");
            EXPECT_EQ(menu, std::vector<LONG>(29, 0)); // nothing written by a refused page
        }
    }
}

TEST_F(PrefPagesTest, ScadenzarioIndexesRoundTrip)
{
    CPrefScadDlg page;
    // Both members are positions in their lists counted from 0, so 4 is the fifth period, "Una
    // Settimana", and 9 the tenth reminder, "5 Giorni".
    page.m_nPeriodo = 4;
    page.m_nPromemoria = 9;
    ASSERT_EQ(Run<CPrefScadDlg>(page, [&](CPropSheetEx& s, CPrefScadDlg& p) {
        auto* periodo = static_cast<wxChoice*>(p.FindWindow(CPrefScadDlg::IDC_COMBO_PERIODO));
        auto* promemoria = static_cast<wxChoice*>(p.FindWindow(CPrefScadDlg::IDC_COMBO_PROMEMORIA));
        EXPECT_EQ(periodo->GetStringSelection(), "Una Settimana");
        EXPECT_EQ(promemoria->GetStringSelection(), "5 Giorni");
        // Nine entries make 8 the last valid index, the one selected below.
        EXPECT_EQ(periodo->GetCount(), 9u);
        EXPECT_EQ(promemoria->GetString(1), "Mezz'ora");
        // Moves to the last period and the first reminder, both different from the starting
        // values, so a page that saved nothing would be noticed.
        periodo->SetSelection(8);
        promemoria->SetSelection(0);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }),
              IDOK);
    EXPECT_EQ(page.m_nPeriodo, 8);
    // The 0 is a real choice, the first entry, and must be saved like any other and not be taken
    // for no selection.
    EXPECT_EQ(page.m_nPromemoria, 0);
}

} // namespace
