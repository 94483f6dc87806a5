// Starts of the program in a real window, on a temporary profile and per-user folder, with
// the installer's machine-wide file pointing at the program folder of the build.
#include "ComuniDialog.h"
#include "ModelliDoc.h"
#include "core/DittaDlg.h"
#include "core/FirmData.h"
#include "core/MainApp.h"
#include "core/RestoreWaitWnd.h"
#include "core/SplashWnd.h"
#include "core/Startup.h"
#include "plants/ColumnLayouts.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "plants/Restore.h"
#include "core/server/SQLConnDlg.h"

#include "BuildPaths.h"
#include "Fixtures.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DynamicAccessor.h"
#include "db/PresenceLock.h"
#include "db/SqliteFile.h"
#include "utl/ListObject.h"
#include "win/folders.h"

#include <map>
#include "win/msgbox.h"
#include "win/profile.h"
#include "res/resource.h"
#include "ui/ListCtrl.h"

#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <optional>
#include <sys/inotify.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const char* const kCannotOpen = "Impossibile aprire il database!";

class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        // The installer's machine-wide values: the program folder of the build tree.
        testenv::WriteMachineProfile();
        programFolder = (testenv::BinaryDir() / "share" / "brivolta").string() + "/";
        userFolder = fs::path(GetUserDataFolder("Velmora", "Brivolta").ToStdString());
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    }

    void TearDown() override
    {
        run.Stop();
    }

    // A new application object, as the program's process makes it, with the given command
    // line arguments; wxTheApp stays the test's.
    bool Start(const std::vector<std::string>& arguments = {})
    {
        return run.Start(arguments);
    }

    // Ends the run the way the program does: the main window is closed, then the
    // application ends.
    void Exit()
    {
        run.App()->GetMainFrame()->Close(true);
        testenv::PumpEvents();
        EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
        run.App()->ExitInstance();
    }

    CMainFrame* Frame() { return run.Frame(); }

    CProfile& Profile()
    {
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        return GetAppProfile();
    }

    long Count(const wchar_t* sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        LONG n = -1;
        if (q.Open(run.App()->m_session, sql) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, n);
        return n;
    }

    // A server database of the current schema, stored in the profile with its login.
    void UseServerDatabase(const testenv::ScratchPgDatabase& scratch)
    {
        const testenv::PgServer server = testenv::PgServerInfo();
        const std::wstring connection =
            db::ServerConnectionString(wxString(scratch.name()).ToStdWstring(),
                                       wxString(server.host + "," + server.port).ToStdWstring(),
                                       wxString(server.user).ToStdWstring(), wxString(server.password).ToStdWstring());
        {
            db::CDataSource source;
            db::CSession session;
            ASSERT_EQ(fixtures::Open(source, session, connection), "");
            fixtures::FillDatabase(session, 23);
        }
        Profile().WriteProfileInt("Settings", "TypeConnection", 1);
        Profile().WriteProfileString("Settings", "Connection", connection);
    }

    testenv::MessageBoxHook hook;
    std::string programFolder;
    fs::path userFolder;
    testenv::ProgramRun run;
};

TEST_F(Startup, FirstStartMakesThePerUserDatabaseAndShowsTheMainWindow)
{
    ASSERT_TRUE(Start()) << hook.last();
    const fs::path database = userFolder / "Brivolta.mdb";
    EXPECT_TRUE(fs::exists(database));
    EXPECT_EQ(Profile().GetProfileString("Settings", "Connection"), wxString(db::JetConnectionString(database.wstring())));
    EXPECT_EQ(Profile().GetProfileString("Settings", "Directory"), programFolder);
    EXPECT_EQ(Profile().GetProfileString("Application", "Application"), "Brivolta");
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ImpDvnData", 0), 2350);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ImpDvn2Data", 0), 2350);

    wxFrame* frame = run.App()->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    // The splash shows over the new window until its time is up.
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_TRUE(CSplashWnd::Current()->IsShown());
    EXPECT_TRUE(testenv::PumpUntil([] { return CSplashWnd::Current() == nullptr; }));
    // The plants view, shown first, titles the window.
    EXPECT_EQ(frame->GetTitle(), "Gestione Gruppi Termici - Brivolta");
    EXPECT_EQ(frame->GetRect(), wxRect(wxPoint(100, 100), wxPoint(999, 779)));
    EXPECT_EQ(run.App()->m_nActiveView, MAIN_VIEW_PLANTS);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    // The notification pop-up waits hidden, a child of the main window.
    ASSERT_NE(run.App()->m_pInfoDlg.get(), nullptr);
    EXPECT_EQ(run.App()->m_pInfoDlg->GetId(), 310);
    EXPECT_EQ(run.App()->m_pInfoDlg->GetParent(), frame);
    EXPECT_FALSE(run.App()->m_pInfoDlg->IsShown());

    // The firm's own maintainer is the first row.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 1);
}

// Settings that cannot be read: the user is told, the damaged file is kept aside before the
// start writes anything, and the program starts on the defaults.
TEST_F(Startup, UnreadableSettingsAreKeptAsideAndTheUserIsTold)
{
    const fs::path file = CProfile::UserFile("Velmora", "Brivolta").ToStdString();
    const char raw[] = "[Settings]\nConnection=Data Source=/dati/mio.mdb\n\0\0\0\xff";
    const std::string damaged(raw, sizeof raw - 1);
    testenv::WriteFile(file, damaged);

    ASSERT_TRUE(Start()) << hook.last();
    ASSERT_FALSE(hook.messages().empty());
    EXPECT_TRUE(hook.messages().front().StartsWith("Impossibile leggere le impostazioni di Brivolta"))
        << hook.messages().front();
    EXPECT_NE(hook.messages().front().Find(file.string() + ".damaged"), wxNOT_FOUND);
    EXPECT_EQ(testenv::ReadFile(file.string() + ".damaged"), damaged);
    EXPECT_EQ(Profile().GetLoadState(), CProfile::LoadState::Ok);
    EXPECT_EQ(Profile().GetProfileString("Settings", "Connection"),
              wxString(db::JetConnectionString((userFolder / "Brivolta.mdb").wstring())));
}

// Answers the firm's data dialog of the first run: records what it proposes, then presses
// "Chiudi" (or Escape) inside its modal loop.
struct FirmDialogAnswer {
    bool close = true;
    int shown = 0;
    wxString nome, cognome, ragSoc;

    void Install(testenv::MessageBoxHook& hook)
    {
        hook.onDialog = [this](wxDialog* dialog) {
            auto* ditta = dynamic_cast<CDittaDlg*>(dialog);
            if (!ditta)
                return static_cast<int>(wxID_CANCEL);
            ++shown;
            nome = ditta->m_strNome;
            cognome = ditta->m_strCognome;
            ragSoc = ditta->m_strRagSoc;
            const bool ok = close;
            dialog->CallAfter([dialog, ok] {
                if (!ok) {
                    dialog->EndModal(wxID_CANCEL);
                    return;
                }
                wxCommandEvent click(wxEVT_BUTTON, CDittaDlg::IDC_CHIUDI);
                click.SetEventObject(dialog->FindWindow(CDittaDlg::IDC_CHIUDI));
                dialog->FindWindow(CDittaDlg::IDC_CHIUDI)->GetEventHandler()->ProcessEvent(click);
            });
            return static_cast<int>(wxID_NONE);
        };
    }
};

TEST(FirmData, UserNameSplitsAtTheLastBlank)
{
    const struct {
        const char *user, *nome, *cognome;
    } cases[] = {{"Mario Rossi", "Mario", "Rossi"},
                 {"Mario De Rossi", "Mario De", "Rossi"},
                 {"Mario", "Mario", ""},
                 {" Mario", " Mario", ""}, // a blank at the start is not a separator
                 {"Anna  Bianchi ", "Anna  Bianchi", ""}}; // the last blank ends the text
    for (const auto& c : cases) {
        wxString nome, cognome;
        SplitUserName(c.user, nome, cognome);
        EXPECT_EQ(nome, c.nome) << c.user;
        EXPECT_EQ(cognome, c.cognome) << c.user;
    }
}

TEST_F(Startup, FirstRunAsksTheFirmsDataWithTheInstallersNames)
{
    CProfile machine((testenv::Home() / "xdg" / "Velmora" / "Brivolta.conf").string());
    machine.WriteProfileString("Application", "Utente", "Mario De Rossi");
    machine.WriteProfileString("Application", "Azienda", "Calore Sud");
    FirmDialogAnswer answer;
    answer.Install(hook);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.nome, "Mario De");
    EXPECT_EQ(answer.cognome, "Rossi");
    EXPECT_EQ(answer.ragSoc, "Calore Sud");
    EXPECT_EQ(Profile().GetProfileString("Settings", "RagSoc"), "Calore Sud");
    EXPECT_EQ(Profile().GetProfileString("Settings", "Via"), "Borgo");
    EXPECT_EQ(Profile().GetProfileString("Application", "Utente"), "Mario De Rossi");
    // The first maintainer is built from what the dialog stored.
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(run.App()->m_session, L"SELECT Nome, Cognome, RagSoc FROM Manutentori"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    std::wstring nome, ragSoc;
    q.GetValue(1, nome);
    q.GetValue(3, ragSoc);
    EXPECT_EQ(nome, L"Mario De");
    EXPECT_EQ(ragSoc, L"Calore Sud");
}

TEST_F(Startup, CancelledFirstRunDialogWritesNothingAndComesBack)
{
    FirmDialogAnswer answer;
    answer.close = false;
    answer.Install(hook);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.nome, "");
    EXPECT_EQ(answer.cognome, "");
    EXPECT_EQ(answer.ragSoc, "");
    EXPECT_FALSE(Profile().HasEntry("Settings", "Nome"));
    EXPECT_FALSE(Profile().HasEntry("Application", "Utente"));
    // The maintainers table holds its one row all the same, its firm's values null.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori WHERE RagSoc IS NULL AND Nome IS NULL AND Cognome IS NULL"), 1);

    run.App()->GetMainFrame()->Destroy();
    testenv::PumpEvents();
    run.App()->m_session.Close();
    run.App()->m_dataSource.Close();
    ASSERT_TRUE(Start());
    EXPECT_EQ(answer.shown, 2);
    // A later start finds the row and adds none.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 1);
}

TEST_F(Startup, FirstMaintainerComesFromTheFirmsValues)
{
    CProfile& profile = Profile();
    profile.WriteProfileString("Settings", "Nome", "Anna");
    profile.WriteProfileString("Settings", "Cognome", "D'Amico");
    profile.WriteProfileString("Settings", "RagSoc", "Termo D'Amico S.r.l.");
    profile.WriteProfileString("Settings", "Via", "Piazza");
    ASSERT_TRUE(Start()) << hook.last();
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(run.App()->m_session, L"SELECT Cognome, TipoInd, Documento FROM Manutentori"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    std::wstring cognome, via, documento;
    EXPECT_EQ(q.GetValue(1, cognome), DBSTATUS_S_OK);
    EXPECT_EQ(cognome, L"D'Amico");
    EXPECT_EQ(q.GetValue(2, via), DBSTATUS_S_OK);
    EXPECT_EQ(via, L"Piazza");
    EXPECT_EQ(q.GetValue(3, documento), DBSTATUS_S_ISNULL); // an empty value stays null

    // A table with any row gets no second one.
    run.App()->m_session.Close();
    run.App()->m_dataSource.Close();
    run.App()->GetMainFrame()->Destroy();
    testenv::PumpEvents();
    ASSERT_TRUE(Start());
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 1);
}

TEST_F(Startup, StoredConnectionsAreRepairedOrMoved)
{
    // "provider" in lower case is not ours: replaced by the default file's string.
    Profile().WriteProfileString("Settings", "Connection", "provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nowhere.mdb;");
    ASSERT_TRUE(Start()) << hook.last();
    const fs::path database = userFolder / "Brivolta.mdb";
    EXPECT_EQ(Profile().GetProfileString("Settings", "Connection"), wxString(db::JetConnectionString(database.wstring())));
}

TEST_F(Startup, AConnectionNamingTheTemplateMovesToTheUsersCopy)
{
    const std::string templateFile = programFolder + "Database/Brivolta.mdb";
    Profile().WriteProfileString("Settings", "Connection", db::JetConnectionString(fs::path(templateFile).wstring()));
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(Profile().GetProfileString("Settings", "Connection"),
              wxString(db::JetConnectionString((userFolder / "Brivolta.mdb").wstring())));
}

TEST_F(Startup, ServerKindWithoutConnectionEndsTheStart)
{
    Profile().WriteProfileInt("Settings", "TypeConnection", 1);
    EXPECT_FALSE(Start());
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kCannotOpen});
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
}

TEST_F(Startup, UnknownDatabaseKindEndsTheStart)
{
    Profile().WriteProfileInt("Settings", "TypeConnection", 2);
    EXPECT_FALSE(Start());
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kCannotOpen});
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
}

TEST_F(Startup, RefusedServerLoginEndsTheStart)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    const testenv::PgServer server = testenv::PgServerInfo();
    Profile().WriteProfileInt("Settings", "TypeConnection", 1);
    Profile().WriteProfileString("Settings", "Connection",
                                 db::ServerConnectionString(wxString(scratch.name()).ToStdWstring(),
                                                            wxString(server.host + "," + server.port).ToStdWstring(),
                                                            wxString(server.user).ToStdWstring(), L"wrong password"));
    EXPECT_FALSE(Start());
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kCannotOpen});
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
}

// A file someone else wrote, declaring a text longer than any real one, is refused as any
// database that cannot be opened, and leaves no lock file beside it.
TEST_F(Startup, AFileDeclaringAnOversizedTextIsRefusedWithTheUsualMessage)
{
    const fs::path crafted = testenv::Home() / "crafted.mdb";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(crafted.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE Clienti (IDCliente INTEGER PRIMARY KEY, Nome TEXT(3000000000))", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    Profile().WriteProfileString("Settings", "Connection", db::JetConnectionString(crafted.wstring()));
    EXPECT_FALSE(Start());
    EXPECT_EQ(hook.messages(), std::vector<wxString>{kCannotOpen});
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
    EXPECT_FALSE(fs::exists(db::PresenceLock::LockFilePath(crafted.string())));
}

TEST_F(Startup, SavedPlacementIsUsed)
{
    CProfile& profile = Profile();
    profile.WriteProfileInt("Settings", "Left", 50);
    profile.WriteProfileInt("Settings", "Top", 60);
    profile.WriteProfileInt("Settings", "Right", 850);
    profile.WriteProfileInt("Settings", "Bottom", 660);
    profile.WriteProfileInt("Settings", "Style", 3);
    ASSERT_TRUE(Start()) << hook.last();
    wxFrame* frame = run.App()->GetMainFrame();
    EXPECT_TRUE(testenv::PumpUntil([&] { return frame->IsMaximized(); }));
}

TEST(MainFramePlacement, ShowCommands)
{
    using State = CMainFrame::ShowState;
    const struct {
        int command;
        State state;
    } cases[] = {{0, State::Normal}, {1, State::Normal},    {2, State::Minimized}, {3, State::Maximized},
                 {5, State::Normal}, {6, State::Minimized}, {7, State::Minimized}, {9, State::Normal},
                 {11, State::Minimized}, {42, State::Normal}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainFrame::StateOfShowCommand(c.command), c.state) << c.command;
}

TEST_F(Startup, SavedPlacementKeepsTheSizeTheUserGaveBeforeMaximising)
{
    ASSERT_TRUE(Start()) << hook.last();
    CMainFrame* frame = Frame();
    const wxRect resized(200, 150, 700, 500);
    frame->SetSize(resized);
    ASSERT_TRUE(testenv::PumpUntil([&] { return frame->GetNormalRect() == resized; }));
    frame->Hide(); // without a window manager only a hidden window maximises
    frame->Maximize(true);
    ASSERT_TRUE(testenv::PumpUntil([&] { return frame->IsMaximized(); }));
    frame->SavePlacement();
    CProfile& profile = Profile();
    EXPECT_EQ(profile.GetProfileInt("Settings", "Left", 0), 200);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Top", 0), 150);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Right", 0), 900);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Bottom", 0), 650);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Style", 0), 3);
}

TEST(CommandLine, FileAndSplashSwitches)
{
    const struct {
        std::vector<const char*> arguments;
        CCommandLineInfo::ShellCommand command;
        const char* file;
        bool splash;
    } cases[] = {
        {{}, CCommandLineInfo::FileNew, "", true},
        {{"/home/anna/caldaia.tpl"}, CCommandLineInfo::FileOpen, "/home/anna/caldaia.tpl", true},
        {{"uno.tpl", "due.tpl"}, CCommandLineInfo::FileOpen, "uno.tpl", true},
        {{"-Embedding"}, CCommandLineInfo::FileNew, "", false},
        {{"--automation", "uno.tpl"}, CCommandLineInfo::FileOpen, "uno.tpl", false},
        {{"-p", "uno.tpl"}, CCommandLineInfo::FileOpen, "uno.tpl", true}, // an unknown switch is passed over
    };
    for (const auto& c : cases) {
        wxArrayString arguments;
        for (const char* a : c.arguments)
            arguments.push_back(a);
        const CCommandLineInfo info = ParseCommandLine(arguments);
        const wxString line = wxJoin(arguments, ' ');
        EXPECT_EQ(info.m_nShellCommand, c.command) << line;
        EXPECT_EQ(info.m_strFileName, c.file) << line;
        EXPECT_EQ(info.m_bShowSplash, c.splash) << line;
    }
}

TEST_F(Startup, CommandLineFileOpensWithoutSplashAndJoinsTheRecentFiles)
{
    const fs::path file = testenv::Home() / "modello.tpl";
    {
        // An empty template, as the designer saves it.
        CModelliDoc empty;
        std::vector<BYTE> bytes;
        CArchive ar(bytes, CArchive::store);
        ar.m_pDocument = &empty;
        empty.Serialize(ar);
        ar.Close();
        testenv::WriteFile(file, std::string(bytes.begin(), bytes.end()));
    }
    CProfile& profile = Profile();
    profile.WriteProfileString("Recent File List", "File1", "/archivio/a.tpl");
    profile.WriteProfileString("Recent File List", "File2", "/archivio/b.tpl");
    ASSERT_TRUE(Start({"-Embedding", file.string()})) << hook.last();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);

    wxDocManager* manager = Frame()->GetDocumentManager();
    ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
    EXPECT_EQ(manager->GetDocumentsVector()[0]->GetFilename(), wxString(file.string()));
    EXPECT_EQ(Frame()->GetTitle(), "Gestione Gruppi Termici - Brivolta");
    wxFileHistory* history = manager->GetFileHistory();
    EXPECT_EQ(history->GetMaxFiles(), 4u);
    ASSERT_EQ(history->GetCount(), 3u);
    EXPECT_EQ(history->GetHistoryFile(0), wxString(file.string()));
    EXPECT_EQ(history->GetHistoryFile(1), "/archivio/a.tpl");
    EXPECT_EQ(history->GetHistoryFile(2), "/archivio/b.tpl");

    Exit();
    EXPECT_EQ(run.App()->m_pInfoDlg.get(), nullptr); // gone with the main window
    EXPECT_EQ(Profile().GetProfileInt("Settings", "Right", 0), 1000);
    EXPECT_EQ(Profile().GetProfileString("Recent File List", "File1"), wxString(file.string()));
    EXPECT_EQ(Profile().GetProfileString("Recent File List", "File2"), "/archivio/a.tpl");
    EXPECT_EQ(Profile().GetProfileString("Recent File List", "File3"), "/archivio/b.tpl");
    EXPECT_EQ(Profile().GetProfileString("Recent File List", "File4"), "");
}

TEST_F(Startup, AMissingFileArgumentIsSaidInItalianAndTheStartGoesOnWithTheStoredDatabase)
{
    const fs::path missing = testenv::Home() / "missing.brv";
    const fs::path folder = testenv::Home() / "cartella.brv"; // not a file
    fs::create_directories(folder);
    for (const fs::path& named : {missing, folder}) {
        SCOPED_TRACE(named.string());
        const size_t before = hook.messages().size();
        ASSERT_TRUE(Start({named.string()})) << hook.last();
        ASSERT_EQ(hook.messages().size(), before + 1) << "one message, the toolkit shows none of its own";
        EXPECT_EQ(hook.last(), wxString::Format("Impossibile aprire il file \"%s\": il file non esiste o non può essere "
                                                "letto.",
                                                named.string()));
        ASSERT_NE(Frame(), nullptr);
        EXPECT_TRUE(Frame()->IsShown());
        EXPECT_EQ(Count(L"SELECT Versione FROM Informazioni"), 23);
        wxDocManager* manager = Frame()->GetDocumentManager();
        ASSERT_EQ(manager->GetDocumentsVector().size(), 1u);
        EXPECT_EQ(manager->GetDocumentsVector()[0]->GetFilename(), "");
        Exit();
        run.App()->m_session.Close();
        run.App()->m_dataSource.Close();
    }
}

// A database of every earlier release, as the per-user file: the start raises it and opens
// the main window on its data.
class StartOnOldDatabase : public Startup, public testing::WithParamInterface<int> {};

TEST_P(StartOnOldDatabase, OpensTheMainWindowOnTheUpgradedData)
{
    fs::create_directories(userFolder);
    fixtures::MakeDatabaseFile(userFolder / "Brivolta.mdb", GetParam());
    ASSERT_TRUE(Start()) << hook.last();
    ASSERT_NE(run.App()->GetMainFrame(), nullptr);
    EXPECT_TRUE(run.App()->GetMainFrame()->IsShown());
    EXPECT_EQ(Count(L"SELECT Versione FROM Informazioni"), 23);
    EXPECT_GT(Count(L"SELECT COUNT(*) FROM Impianti"), 0);
    EXPECT_GT(Count(L"SELECT COUNT(*) FROM Interventi"), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, StartOnOldDatabase, testing::ValuesIn(fixtures::StartVersions()));

// A database of the version before, holding a visit's documentation twice as that version
// stored it when two sheets saved at once: the start that raises it keeps the row the sheet
// read and edited (the first), writes the other to a file in the user's folder before removing
// it, and says so once, naming the visit and the file; the next start says nothing.
TEST_F(Startup, AnUpgradedDatabaseKeepsTheDocumentationTheSheetShowsAndSaysWhereTheRestIs)
{
    fs::create_directories(userFolder);
    const fs::path file = userFolder / "Brivolta.mdb";
    fixtures::MakeDatabaseFile(file, 22);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        for (const char* sql : {"DELETE FROM InterventiF WHERE IDIntervento = (SELECT MIN(IDIntervento) FROM Interventi)",
                                "INSERT INTO InterventiF (IDIntervento, NoteLibCentrale) SELECT MIN(IDIntervento), "
                                "'vista dalla scheda' FROM Interventi",
                                "INSERT INTO InterventiF (IDIntervento, NoteLibCentrale) SELECT MIN(IDIntervento), "
                                "'seconda copia' FROM Interventi"})
            ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(Count(L"SELECT Versione FROM Informazioni"), 23);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM InterventiF WHERE IDIntervento = (SELECT MIN(IDIntervento) FROM "
                    L"Interventi)"),
              1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM InterventiF WHERE NoteLibCentrale = 'vista dalla scheda'"), 1);
    const fs::path kept = userFolder / "Documentazione tecnica tolta.txt";
    std::vector<wxString> told;
    for (const wxString& message : hook.messages())
        if (message.Contains("documentazione tecnica"))
            told.push_back(message);
    ASSERT_EQ(told.size(), 1u) << testing::PrintToString(hook.messages());
    EXPECT_TRUE(told[0].EndsWith("\n" + kept.string())) << told[0];
    EXPECT_TRUE(told[0].Contains(", intervento del ")) << told[0];
    const std::string record = testenv::ReadFile(kept);
    EXPECT_NE(record.find("[NoteLibCentrale]: seconda copia\n"), std::string::npos) << record;
    EXPECT_NE(record.find("Archivio dati: " + file.string() + "\n"), std::string::npos) << record;
    EXPECT_EQ(record.find("vista dalla scheda"), std::string::npos) << record;

    run.Stop();
    const std::size_t before = hook.messages().size();
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(hook.messages().size(), before) << hook.last();
    EXPECT_EQ(testenv::ReadFile(kept), record);
}

TEST_F(Startup, ServerDatabaseStartsWithTheStoredLogin)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    UseServerDatabase(scratch);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(run.App()->m_session.GetEngine(), db::Engine::PostgreSQL);
    EXPECT_GT(Count(L"SELECT COUNT(*) FROM Impianti"), 0);
    EXPECT_NE(run.App()->GetMainFrame(), nullptr);
}

// A database made on the server by the connection dialog, from the program's template: the
// program then starts on it.
TEST_F(Startup, StartsOnADatabaseTheConnectionDialogCreated)
{
    REQUIRE_PG();
    const testenv::PgServer server = testenv::PgServerInfo();
    const std::string name = "brivolta_start_" + std::to_string(getpid());
    struct Drop {
        std::string name;
        ~Drop()
        {
            PGconn* conn = PQconnectdb(testenv::PgConnInfo().c_str());
            PQclear(PQexec(conn, ("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()));
            PQfinish(conn);
        }
    } drop{name};
    Profile().WriteProfileString("Settings", "Directory", programFolder);
    {
        // "Connetti" pressed inside the dialog's own loop; the question to install is answered yes.
        hook.onDialog = [](wxDialog* dialog) {
            if (!dynamic_cast<CSQLConnDlg*>(dialog))
                return static_cast<int>(wxID_CANCEL);
            dialog->CallAfter([dialog] {
                wxWindow* button = dialog->FindWindow(wxID_OK);
                wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                click.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(click);
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
            return static_cast<int>(wxID_NONE);
        };
        CSQLConnDlg dlg(nullptr);
        dlg.m_strServer = server.host + "," + server.port;
        dlg.m_strUser = server.user;
        dlg.m_strPassword = server.password;
        dlg.m_strDatabase = name;
        ASSERT_EQ(dlg.DoModal(), IDOK) << hook.last();
    }
    Profile().WriteProfileInt("Settings", "TypeConnection", 1);
    Profile().WriteProfileString("Settings", "Connection",
                                 db::ServerConnectionString(wxString(name).ToStdWstring(),
                                                            wxString(server.host + "," + server.port).ToStdWstring(),
                                                            wxString(server.user).ToStdWstring(),
                                                            wxString(server.password).ToStdWstring()));
    FirmDialogAnswer answer;
    answer.Install(hook);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(Count(L"SELECT Versione FROM Informazioni"), 23);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Comuni"), 7904);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Manutentori"), 1);
    EXPECT_NE(run.App()->GetMainFrame(), nullptr);
}

class Restore : public Startup {
protected:
    // A database in use and a restored copy waiting beside it, told apart by their bytes.
    void Prepare()
    {
        ASSERT_TRUE(Start()) << hook.last();
        database = userFolder / "Brivolta.mdb";
        run.App()->GetMainFrame()->Destroy();
        testenv::PumpEvents();
        run.App()->m_session.Close();
        run.App()->m_dataSource.Close();
        fixtures::MakeTaggedFile(userFolder / "vmrbck11.mdb", "ripristinato ");
        restored = testenv::ReadFile(userFolder / "vmrbck11.mdb");
        original = testenv::ReadFile(database);
        RecordBase();
    }

    // The database as it is now is the one the staged restore replaces, as the restore
    // command records it.
    void RecordBase() { ASSERT_TRUE(RecordStagedBase(userFolder.string(), database.string())); }

    static std::vector<std::string> Tagged(const std::string& tag)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= 32; ++i)
            names.push_back(tag + std::to_string(i));
        return names;
    }

    // Only the database and what the program keeps beside it: no journal, no temporary name.
    void ExpectNothingBesideTheDatabase()
    {
        for (const auto& entry : fs::directory_iterator(database.parent_path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".tmp") == std::string::npos && name.find("-journal") == std::string::npos)
                << entry.path();
        }
    }

    fs::path database;
    std::string original;
    std::string restored;
};

TEST_F(Restore, AWaitingBackupReplacesTheDatabase)
{
    Prepare();
    CompletePendingRestore(200);
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.base"));
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(Restore, ADatabaseHeldOpenElsewhereIsKeptWithTheBackup)
{
    Prepare();
    db::PresenceLock other;
    ASSERT_TRUE(other.Acquire(database.string(), db::PresenceLock::Mode::Shared));
    CompletePendingRestore(200);
    EXPECT_EQ(hook.last(), "Impossibile ripristinare l'archivio dati in uso, chiudere tutti i client di Brivolta che ne "
                           "fanno uso e riavviare l'applicazione!");
    EXPECT_EQ(CRestoreWaitWnd::Current(), nullptr);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(testenv::ReadFile(database), original);
    EXPECT_EQ(testenv::ReadFile(userFolder / "vmrbck11.mdb"), restored);
}

// What the database became after the restore was staged, and the user's answer: when what was
// saved since would be lost, the start asks first, with the date the restore was staged; Yes
// restores, No drops the restore and keeps the database as it is. A restore staged without a
// record of the database (by an earlier version) is asked about too; a database that is the
// restored one already (a start cut short after the swap) is not.
struct PendingCase {
    const char* name;
    enum Since { Saved, NoBase, AlreadyRestored } since;
    int answer; // wxID_YES, wxID_NO, or 0 when nothing must be asked
};

class PendingRestore : public Restore, public testing::WithParamInterface<PendingCase> {};

TEST_P(PendingRestore, AsksOnlyWhenWorkSavedSinceWouldBeLost)
{
    const PendingCase& c = GetParam();
    Prepare();
    if (c.since == PendingCase::Saved) {
        // Another workstation's visit, saved after the restore was staged.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "INSERT INTO Interventi (IDImpianto) VALUES (7)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else if (c.since == PendingCase::NoBase) {
        fs::remove(userFolder / "vmrbck11.base");
    } else if (c.since == PendingCase::AlreadyRestored) {
        testenv::WriteFile(database, restored);
    }
    const std::string before = testenv::ReadFile(database);
    wxDateTime staged(14, wxDateTime::Dec, 2026, 9, 30);
    ASSERT_TRUE(wxFileName((userFolder / "vmrbck11.mdb").string()).SetTimes(nullptr, &staged, nullptr));
    if (c.answer)
        hook.Answer(c.answer);

    CompletePendingRestore(200);
    if (c.answer) {
        ASSERT_EQ(hook.messages().size(), 1u) << hook.last();
        EXPECT_EQ(hook.last(), wxString::FromUTF8("È in attesa dal 14/12/2026 alle 09:30 un ripristino dei dati: ciò "
                                                  "che è stato salvato dopo quella data andrà perso. Eseguire il "
                                                  "ripristino?"));
    } else {
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
    }
    EXPECT_EQ(testenv::ReadFile(database), c.answer == wxID_NO ? before : restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.base"));
    ExpectNothingBesideTheDatabase();
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingRestore,
                         testing::Values(PendingCase{"SavedSinceYes", PendingCase::Saved, wxID_YES},
                                         PendingCase{"SavedSinceNo", PendingCase::Saved, wxID_NO},
                                         PendingCase{"NoBaseYes", PendingCase::NoBase, wxID_YES},
                                         PendingCase{"NoBaseNo", PendingCase::NoBase, wxID_NO},
                                         PendingCase{"AlreadyRestored", PendingCase::AlreadyRestored, 0}),
                         [](const testing::TestParamInfo<PendingCase>& info) { return std::string(info.param.name); });

// While another workstation has the database open, the start shows at once, with the wait
// cursor, that it waits for it; once the other workstation closes, the restore goes on.
TEST_F(Restore, TheWaitForTheOtherWorkstationsIsShownAtOnce)
{
    Prepare();
    db::PresenceLock other;
    ASSERT_TRUE(other.Acquire(database.string(), db::PresenceLock::Mode::Shared));
    const auto started = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::duration> shownAfter;
    wxString text;
    bool busy = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const CRestoreWaitWnd* window = CRestoreWaitWnd::Current();
        if (shownAfter || !window || !window->IsShown())
            return;
        shownAfter = std::chrono::steady_clock::now() - started;
        text = window->GetText();
        busy = wxIsBusy();
        other.Release();
    });
    poll.Start(10);
    CompletePendingRestore(60000);
    poll.Stop();
    ASSERT_TRUE(shownAfter.has_value());
    EXPECT_LT(*shownAfter, std::chrono::seconds(1));
    EXPECT_EQ(text, "Ripristino dell'archivio dati in attesa: chiudere tutti i client di Brivolta che ne fanno "
                    "uso.\nAttendere prego...");
    EXPECT_TRUE(busy);
    EXPECT_EQ(CRestoreWaitWnd::Current(), nullptr);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
}

TEST_F(Restore, ABackupAnotherStartRestoredWhileThisOneWaitedIsNotReportedAsFailed)
{
    Prepare();
    // Another workstation's start holds the database and, once this start shows that it waits,
    // restores the same backup and lets go: the waiting start finds nothing left to restore.
    db::PresenceLock other;
    ASSERT_TRUE(other.Acquire(database.string(), db::PresenceLock::Mode::Exclusive));
    bool restoredElsewhere = false;
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const CRestoreWaitWnd* window = CRestoreWaitWnd::Current();
        if (restoredElsewhere || !window || !window->IsShown())
            return;
        restoredElsewhere = true;
        fs::copy_file(userFolder / "vmrbck11.mdb", database, fs::copy_options::overwrite_existing);
        fs::remove(userFolder / "vmrbck11.mdb");
        other.Release();
    });
    poll.Start(10);
    CompletePendingRestore(60000);
    poll.Stop();
    EXPECT_TRUE(restoredElsewhere);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
}

// Another workstation of the office: the program started as a process of its own, with a
// profile and per-user folder of its own, on the same database file. It ends by itself once its
// main window has painted. Its exit status; -1 when it did not end within the limit (it waits
// on a message, say), and it is then ended.
int StartElsewhere(const fs::path& home, const fs::path& database, std::chrono::seconds limit)
{
    fs::create_directories(home / "config" / "Velmora");
    fs::create_directories(home / "data");
    {
        std::ofstream conf(home / "config" / "Velmora" / "Brivolta.conf");
        conf << "[Settings]\nRagSoc=Prova\nTypeConnection=0\nConnection=Provider=Microsoft.Jet.OLEDB.4.0;User "
                "ID=Admin;Data Source="
             << database.string() << ";Mode=Share Deny None;\n";
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
            entry.rfind("XDG_DATA_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    env.push_back("BRIVOLTA_EXIT_AFTER_FIRST_PAINT=1");
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = buildpaths::Program();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Another workstation's visit, saved to the database.
void SaveElsewhere(const fs::path& database, int plant)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, ("INSERT INTO Interventi (IDImpianto) VALUES (" + std::to_string(plant) + ")").c_str(),
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// While the start that carries out a restore asks whether to throw away what was saved since,
// the other workstations are not kept out: one starts, works and closes meanwhile. Once the
// user says Yes, the restore is made as soon as the database is free.
TEST_F(Restore, OtherWorkstationsStartWhileTheQuestionWaits)
{
    Prepare();
    SaveElsewhere(database, 7);
    testenv::TempDir elsewhere("postazione");
    std::optional<int> started;
    hook.onMessage = [&](const wxString&) {
        if (!started)
            started = StartElsewhere(elsewhere.path(), database, std::chrono::seconds(60));
    };
    hook.Answer(wxID_YES);
    CompletePendingRestore(20000);
    ASSERT_TRUE(started.has_value());
    EXPECT_EQ(*started, 0) << "the other workstation's start did not open the database";
    ASSERT_EQ(hook.messages().size(), 1u) << hook.last();
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
}

// The user's Yes is for what had been saved when the question was asked: another workstation's
// save before the database is taken is asked about again, and No then keeps both.
TEST_F(Restore, AYesHoldsOnlyForWhatWasSavedWhenItWasAsked)
{
    Prepare();
    SaveElsewhere(database, 7);
    hook.onMessage = [&](const wxString&) {
        if (hook.messages().size() == 1)
            SaveElsewhere(database, 8);
    };
    hook.Answer(wxID_YES);
    hook.Answer(wxID_NO);
    CompletePendingRestore(20000);
    ASSERT_EQ(hook.messages().size(), 2u) << hook.last();
    EXPECT_EQ(hook.messages()[1], hook.messages()[0]);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Interventi WHERE IDImpianto IN (7, 8)", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 2);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
}

// Two starts of the same user, each with the question about the same staged restore: the first
// answers while the second's question waits, and then runs the program with the database open.
// The second finds the restore no longer pending: answered Yes, it is told what the first did
// and goes on with the database as it is, without the refusal that says to close the other
// clients; answered No, it is told only when the first restored. What an earlier restore left word of is not taken for this one's end, and a
// workstation that truly holds the database still refuses the restore.
struct SecondStartCase {
    const char* name;
    // LeavesNoWord: the backup goes without word of how (an earlier version's start).
    enum First { Restores, Declines, LeavesNoWord, None } first;
    bool earlierOutcome; // an earlier restore, ended before this one was staged
    int answer;          // the second start's
    const char* told;    // after the question; null when nothing
    bool databaseRestored;
};

const char* const kRestoredElsewhere = "Il ripristino dei dati in attesa è già stato eseguito da un'altra esecuzione di "
                                       "Brivolta: il programma continua con i dati ripristinati.";
const char* const kDeclinedElsewhere = "Il ripristino dei dati in attesa non è stato eseguito: è stato rifiutato in "
                                       "un'altra esecuzione di Brivolta. Il programma continua con i dati attuali.";
const char* const kRefused = "Impossibile ripristinare l'archivio dati in uso, chiudere tutti i client di Brivolta che "
                             "ne fanno uso e riavviare l'applicazione!";

class SecondStart : public Restore, public testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStart, FindsTheRestoreEndedByTheFirstAndSaysHow)
{
    const SecondStartCase& c = GetParam();
    Prepare();
    if (c.earlierOutcome) {
        // The earlier restore brought back what the database holds now, and left word of it.
        fs::rename(userFolder / "vmrbck11.mdb", userFolder / "attesa.mdb");
        testenv::WriteFile(userFolder / "vmrbck11.mdb", original);
        CompletePendingRestore(200);
        ASSERT_TRUE(hook.messages().empty()) << hook.last();
        ASSERT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
        ASSERT_EQ(testenv::ReadFile(database), original);
        fs::rename(userFolder / "attesa.mdb", userFolder / "vmrbck11.mdb");
        // Staged after the earlier one ended.
        wxDateTime staged = wxDateTime::Now() + wxTimeSpan::Days(2);
        ASSERT_TRUE(wxFileName((userFolder / "vmrbck11.mdb").string()).SetTimes(nullptr, &staged, nullptr));
        RecordBase();
    }
    SaveElsewhere(database, 7);
    const std::string before = testenv::ReadFile(database);

    // The first start runs while the second's question waits, then holds the database open as
    // the program does; with no first start, another workstation has the database open.
    db::PresenceLock held;
    hook.onMessage = [&](const wxString&) {
        if (hook.messages().size() != 1)
            return;
        if (c.first == SecondStartCase::Restores || c.first == SecondStartCase::Declines)
            CompletePendingRestore(200);
        else if (c.first == SecondStartCase::LeavesNoWord)
            fs::remove(userFolder / "vmrbck11.mdb");
        EXPECT_TRUE(held.Acquire(database.string(), db::PresenceLock::Mode::Shared));
    };
    if (c.first == SecondStartCase::Restores || c.first == SecondStartCase::Declines)
        hook.Answer(c.first == SecondStartCase::Restores ? wxID_YES : wxID_NO);
    hook.Answer(c.answer);

    CompletePendingRestore(200);
    const std::size_t questions =
        c.first == SecondStartCase::Restores || c.first == SecondStartCase::Declines ? 2 : 1;
    ASSERT_EQ(hook.messages().size(), questions + (c.told ? 1 : 0)) << hook.last();
    EXPECT_EQ(hook.messages()[questions - 1], hook.messages()[0]);
    if (c.told) {
        EXPECT_EQ(hook.last().utf8_string(), c.told);
    }
    EXPECT_EQ(CRestoreWaitWnd::Current(), nullptr);
    EXPECT_EQ(testenv::ReadFile(database), c.databaseRestored ? restored : before);
    EXPECT_EQ(fs::exists(userFolder / "vmrbck11.mdb"), c.first == SecondStartCase::None);
    held.Release();
    ExpectNothingBesideTheDatabase();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SecondStart,
    testing::Values(
        SecondStartCase{"FirstRestored", SecondStartCase::Restores, false, wxID_YES, kRestoredElsewhere, true},
        SecondStartCase{"FirstDeclined", SecondStartCase::Declines, false, wxID_YES, kDeclinedElsewhere, false},
        SecondStartCase{"FirstDeclinedAfterAnEarlierRestore", SecondStartCase::Declines, true, wxID_YES,
                        kDeclinedElsewhere, false},
        SecondStartCase{"FirstRestoredSecondDeclines", SecondStartCase::Restores, false, wxID_NO, kRestoredElsewhere,
                        true},
        SecondStartCase{"BothDecline", SecondStartCase::Declines, false, wxID_NO, nullptr, false},
        SecondStartCase{"GoneWithoutWordAfterAnEarlierRestore", SecondStartCase::LeavesNoWord, true, wxID_YES, nullptr,
                        false},
        SecondStartCase{"HeldByAnotherWorkstation", SecondStartCase::None, false, wxID_YES, kRefused, false},
        SecondStartCase{"HeldByAnotherWorkstationAfterAnEarlierRestore", SecondStartCase::None, true, wxID_YES,
                        kRefused, false}),
    [](const testing::TestParamInfo<SecondStartCase>& info) { return std::string(info.param.name); });

// The program started a second time by the same user, as a process of its own: its start swaps
// the staged backup in and goes on running with the database open. The process is ended with
// the object.
class SecondRun {
public:
    SecondRun()
    {
        std::string program = buildpaths::Program();
        char* argv[] = {program.data(), nullptr};
        if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~SecondRun()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    SecondRun(const SecondRun&) = delete;
    SecondRun& operator=(const SecondRun&) = delete;

    // Waits, up to `limit`, until the program has the database open (its shared presence lock,
    // looked at without taking it) with the backup gone; false when it ended or never did.
    bool WaitForTheDatabaseOpen(const fs::path& database, const fs::path& backup, std::chrono::seconds limit)
    {
        const std::string lockFile = db::PresenceLock::LockFilePath(database.string());
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            const int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                struct flock probe {};
                probe.l_type = F_WRLCK;
                probe.l_whence = SEEK_SET;
                probe.l_start = 0;
                probe.l_len = 1;
                const bool shared = fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_RDLCK;
                close(fd);
                if (shared && !fs::exists(backup))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

// The same, with the program's own start as the first one: it restores while the second start's
// question waits, and runs on the restored database; the second, answered Yes, is told so.
TEST_F(Restore, AnotherRunOfTheProgramRestoresWhileTheQuestionWaits)
{
    Prepare();
    Profile().WriteProfileString("Settings", "RagSoc", "Prova");
    // A backup of the program's own database, so that the first start runs on it as on any.
    fs::copy_file(database, userFolder / "vmrbck11.mdb", fs::copy_options::overwrite_existing);
    SaveElsewhere(userFolder / "vmrbck11.mdb", 99);
    SaveElsewhere(database, 7);
    auto visits = [&](int plant) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Interventi WHERE IDImpianto = ?", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_bind_int(st, 1, plant) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    };
    std::optional<SecondRun> first;
    bool opened = false;
    hook.onMessage = [&](const wxString&) {
        if (first)
            return;
        // Its user had answered Yes: the first start finds the database as the restore replaces it.
        RecordBase();
        first.emplace();
        opened = first->WaitForTheDatabaseOpen(database, userFolder / "vmrbck11.mdb", std::chrono::seconds(60));
    };
    hook.Answer(wxID_YES);
    CompletePendingRestore(200);
    ASSERT_TRUE(opened) << "the first start did not restore and open the database";
    ASSERT_EQ(hook.messages().size(), 2u) << hook.last();
    EXPECT_EQ(hook.last().utf8_string(), kRestoredElsewhere);
    EXPECT_EQ(CRestoreWaitWnd::Current(), nullptr);
    first.reset();
    EXPECT_EQ(visits(99), 1);
    EXPECT_EQ(visits(7), 0);
}

TEST_F(Restore, TheRestoredDatabaseKeepsTheModeAndGroupOfTheOneItReplaces)
{
    Prepare();
    fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                  fs::perms::group_write);
    CompletePendingRestore(200);
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_EQ(fs::status(database).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write);
    ExpectNothingBesideTheDatabase();
}

// A workstation died in the middle of a write to the database in use, leaving changed pages
// in the file and the old ones in its journal; the restore must not let that journal reach
// the restored file, whose rows must all read back.
TEST_F(Restore, AWriteCutShortOnTheOldDatabaseDoesNotReachTheRestoredOne)
{
    Prepare();
    fixtures::MakeTaggedFile(database, "in uso ");
    RecordBase();
    ASSERT_TRUE(fixtures::CutWriteShort(database));
    CompletePendingRestore(200);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(db::CheckSqliteFile(database.string()), "ok");
    EXPECT_EQ(fixtures::TaggedNames(database), Tagged("ripristinato "));
    EXPECT_EQ(testenv::ReadFile(database), restored);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
    ExpectNothingBesideTheDatabase();
}

// A restored file that is not sound is not reported as a success: the user is told, and the
// database in use before (whole: the write cut short on it played back) is kept under a name
// of its own, a second one beside the first.
TEST_F(Restore, ADamagedRestoredFileKeepsThePreviousDatabaseAndSaysWhere)
{
    Prepare();
    fixtures::MakeTaggedFile(database, "in uso ");
    RecordBase();
    ASSERT_TRUE(fixtures::CutWriteShort(database));
    const std::string damaged = restored.substr(0, restored.size() / 2);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        testenv::WriteFile(userFolder / "vmrbck11.mdb", damaged);
        if (attempt == 2)
            RecordBase();
        // The message waits for its answer with the database free for the other workstations.
        bool free = false;
        hook.onMessage = [&](const wxString&) {
            db::PresenceLock other;
            free = other.Acquire(database.string(), db::PresenceLock::Mode::Shared);
        };
        CompletePendingRestore(200);
        EXPECT_TRUE(free);
        const fs::path kept = fs::canonical(userFolder) / (attempt == 1 ? "Brivolta prima del ripristino.mdb"
                                                                         : "Brivolta prima del ripristino (2).mdb");
        ASSERT_EQ(hook.messages().size(), static_cast<size_t>(attempt));
        EXPECT_EQ(hook.last(), "Il database ripristinato risulta danneggiato: la verifica di integrità non è stata "
                               "superata e i dati potrebbero essere incompleti.\nIl database in uso prima del "
                               "ripristino è stato conservato in:\n" + kept.string());
        EXPECT_EQ(testenv::ReadFile(database), damaged);
        if (attempt == 1)
            EXPECT_EQ(fixtures::TaggedNames(kept), Tagged("in uso "));
        else
            EXPECT_EQ(testenv::ReadFile(kept), damaged);
        EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
        ExpectNothingBesideTheDatabase();
    }
}

// A leftover temporary file, untouched for two hours.
fs::path PlantLeftover(const fs::path& path)
{
    testenv::WriteFile(path, "resto");
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
    return path;
}

fs::path ProfileFolder()
{
    return fs::path(CProfile::UserFile("Velmora", "Brivolta").utf8_string()).parent_path();
}

// A backup's temporary folder left over, with its database copy.
fs::path PlantBackupFolder()
{
    const fs::path folder = fs::path(GetPrivateTempFolder("Velmora", "Brivolta").utf8_string()) / "backup-Op90As";
    PlantLeftover(folder / "Brivolta.mdb");
    fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::hours(2));
    return folder;
}

// The changes made in a folder, in the order the kernel reports them: "+name" for a name
// given by a rename, "-name" for a name removed.
class FolderChanges {
public:
    explicit FolderChanges(const fs::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_DELETE), 0);
    }
    ~FolderChanges() { close(m_fd); }

    std::vector<std::string> Read() const
    {
        std::vector<std::string> changes;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    changes.push_back(((event->mask & IN_MOVED_TO) ? "+" : "-") + std::string(event->name));
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        return changes;
    }

private:
    int m_fd;
};

// A restored file that is not sound: the previous database has its own name before the
// restored file takes its place, and the backup goes last. A kill in between therefore never
// leaves the previous database under a temporary name with no backup waiting (the next
// start would sweep it away).
TEST_F(Restore, ADamagedRestoreNamesThePreviousDatabaseBeforeTheBackupGoes)
{
    Prepare();
    testenv::WriteFile(userFolder / "vmrbck11.mdb", restored.substr(0, restored.size() / 2));
    const FolderChanges changes(userFolder);
    CompletePendingRestore(200);
    const std::vector<std::string> seen = changes.Read();
    auto at = [&](const std::string& change) {
        return std::find(seen.begin(), seen.end(), change) - seen.begin();
    };
    const auto kept = at("+Brivolta prima del ripristino.mdb");
    const auto swapped = at("+Brivolta.mdb");
    const auto backupGone = at("-vmrbck11.mdb");
    ASSERT_LT(backupGone, static_cast<std::ptrdiff_t>(seen.size())) << testing::PrintToString(seen);
    EXPECT_LT(kept, swapped) << testing::PrintToString(seen);
    EXPECT_LT(swapped, backupGone) << testing::PrintToString(seen);
    EXPECT_EQ(testenv::ReadFile(userFolder / "Brivolta prima del ripristino.mdb"), original);

    // What the next start sweeps leaves the previous database where the user was told it is.
    RemoveLeftoverTemporaries(std::chrono::system_clock::now() + std::chrono::hours(1));
    EXPECT_EQ(testenv::ReadFile(userFolder / "Brivolta prima del ripristino.mdb"), original);
}

// What writers killed in an earlier run left beside the files the program keeps is swept at
// the next start. Beside the profile and the column layouts, and the backup's temporary
// folders, at every start; the rest of the per-user data folder and what is beside a database
// in a folder of the user's only at a start that finds the database to itself. Other
// programs' files and what a running writer holds stay.
TEST_F(Startup, WhatKilledWritesLeftIsSweptAtTheNextStart)
{
    ASSERT_TRUE(Start()) << hook.last();
    run.Stop();
    const fs::path documents = testenv::Home() / "Documenti";
    const fs::path database = documents / "Ufficio.mdb";
    fs::create_directories(documents);
    fs::copy_file(userFolder / "Brivolta.mdb", database);
    Profile().WriteProfileString("Settings", "Connection", db::JetConnectionString(database.wstring()));

    const std::vector<fs::path> always{
        PlantLeftover(ProfileFolder() / "Brivolta.conf.Ab12Cd.tmp"),
        PlantLeftover(userFolder / "Settings.dat.Xy34Zw.tmp"),
        PlantLeftover(userFolder / "MagSettings.dat.Xy34Zw.tmp"),
        PlantBackupFolder(),
    };
    const std::vector<fs::path> alone{
        PlantLeftover(userFolder / "backup3.zip.Qw56Er.tmp"),
        PlantLeftover(userFolder / "vmrbck11.mdb.Ty78Ui.tmp"),
        PlantLeftover(database.string() + ".Rt78Yu.tmp"),
        PlantLeftover(database.string() + ".Rt78Yu.tmp-journal"),
    };
    const std::vector<fs::path> kept{
        PlantLeftover(ProfileFolder() / "Dravena.conf.Ab12Cd.tmp"),
        PlantLeftover(documents / "lettera.odt.Gh12Jk.tmp"),
        PlantLeftover(documents / "Ufficio.mdb.bak"),
        PlantLeftover(userFolder / "Settings.dat.Tenuto.tmp"),
    };
    // A writer still at work on its temporary file (held open).
    const int held = open((userFolder / "Settings.dat.Tenuto.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);

    // Another workstation has the database open: only what is this user's alone is swept.
    {
        db::PresenceLock other;
        ASSERT_TRUE(other.Acquire(database.string(), db::PresenceLock::Mode::Shared));
        ASSERT_TRUE(Start()) << hook.last();
        run.Stop();
        for (const auto& path : always)
            EXPECT_FALSE(fs::exists(path)) << path;
        for (const auto& path : alone)
            EXPECT_TRUE(fs::exists(path)) << path;
    }

    ASSERT_TRUE(Start()) << hook.last();
    close(held);
    for (const auto& path : alone)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(Count(L"SELECT Versione FROM Informazioni"), 23);
}

// A server workstation keeps no database in its per-user folder: every start sweeps it, with
// the profile's and the backup's leftovers.
TEST_F(Startup, AServerWorkstationSweepsWhatKilledWritesLeftAtEveryStart)
{
    REQUIRE_PG();
    testenv::ScratchPgDatabase scratch;
    UseServerDatabase(scratch);
    const std::vector<fs::path> gone{
        PlantLeftover(ProfileFolder() / "Brivolta.conf.Ab12Cd.tmp"),
        PlantLeftover(userFolder / "Settings.dat.Xy34Zw.tmp"),
        PlantLeftover(userFolder / "logo.jpg.Qw56Er.tmp"),
        PlantBackupFolder(),
    };
    const fs::path other = PlantLeftover(ProfileFolder() / "Dravena.conf.Ab12Cd.tmp");
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(run.App()->m_session.GetEngine(), db::Engine::PostgreSQL);
    for (const auto& path : gone)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(other));
}

class Import : public Startup {
protected:
    // A real plants layout, told apart by the width of its first column; its bytes.
    static std::string WriteLayout(const fs::path& file, size_t width)
    {
        CObArray layout;
        layouts::FillDefaults(layouts::Impianti, layout);
        static_cast<CListObject*>(layout[0])->m_nWidth = static_cast<int>(width);
        EXPECT_TRUE(layouts::Save(file.wstring(), layout));
        layouts::Free(layout);
        return testenv::ReadFile(file);
    }

    std::map<std::string, std::string> layoutOf;

    // The earlier product's profile and folder: a database file, its firm values, its layout.
    void MakeEarlierProduct(const char* product, int typeConnection = 0)
    {
        const fs::path folder = fs::path(GetUserDataFolder("Velmora", product).ToStdString());
        const fs::path database = testenv::Home() / (std::string(product) + "-data.mdb");
        fs::create_directories(folder);
        fs::copy_file(programFolder + "Database/Brivolta.mdb", database, fs::copy_options::overwrite_existing);
        layoutOf[product] = WriteLayout(folder / "Settings.dat", std::string(product).size() * 10);
        CProfile earlier(CProfile::UserFile("Velmora", product));
        earlier.WriteProfileInt("Settings", "TypeConnection", typeConnection);
        earlier.WriteProfileString("Settings", "Connection", db::JetConnectionString(database.wstring()));
        earlier.WriteProfileString("Settings", "Nome", wxString("Nome ") + product);
        earlier.WriteProfileString("Settings", "indirizzo", "Via Roma");
        earlier.WriteProfileInt("Settings", "TypePrintG", 2);
        earlier.WriteProfileInt("Settings", "DoppioMatricola", 1);
    }
};

TEST_F(Import, BothStagesCopyDataAndSettingsOnceAndAskOnce)
{
    MakeEarlierProduct("Dravena");
    MakeEarlierProduct("Dravena2");
    hook.Answer(wxID_YES);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Si desidera importare i dati da Dravena?"});
    // The first stage fills the folder of Dravena2 (its layout over the one there), the
    // second Brivolta's own from it.
    EXPECT_TRUE(fs::exists(fs::path(GetUserDataFolder("Velmora", "Dravena2").ToStdString()) / "Dravena.mdb"));
    EXPECT_EQ(testenv::ReadFile(userFolder / "Settings.dat"), layoutOf["Dravena"]);
    EXPECT_EQ(Profile().GetProfileString("Settings", "Nome"), "Nome Dravena2");
    EXPECT_EQ(Profile().GetProfileString("Settings", "Indirizzo"), "Via Roma");
    EXPECT_EQ(Profile().GetProfileInt("Settings", "TypePrint", 0), 2);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "DoppioMatricola", 0), 1);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "DoppiaMatricola", 0), 1);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ImpDvnData", 0), 2350);
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ImpDvn2Data", 0), 2350);
    EXPECT_TRUE(fs::exists(userFolder / "Brivolta.mdb"));

    // The next start asks nothing.
    run.App()->GetMainFrame()->Destroy();
    testenv::PumpEvents();
    run.App()->m_session.Close();
    run.App()->m_dataSource.Close();
    ASSERT_TRUE(Start());
    EXPECT_EQ(hook.messages().size(), 1u);
}

TEST_F(Import, RefusedFirstStageIsAskedAgainBySecond)
{
    MakeEarlierProduct("Dravena");
    MakeEarlierProduct("Dravena2");
    hook.Answer(wxID_NO);
    hook.Answer(wxID_NO);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_EQ(hook.messages().size(), 2u);
    EXPECT_EQ(Profile().GetProfileString("Settings", "Nome"), "");
}

TEST_F(Import, AServerConnectionIsNotImported)
{
    MakeEarlierProduct("Dravena", 1);
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(Profile().GetProfileInt("Settings", "ImpDvnData", 0), 2350);
}

TEST_F(Import, ADatabaseThatCannotBeCopiedKeepsTheFileThereAndSaysSo)
{
    fs::create_directories(userFolder);
    testenv::WriteFile(userFolder / "Brivolta.mdb", "database already there");
    const std::wstring connections[] = {
        db::JetConnectionString((testenv::Home() / "gone.mdb").wstring()), // the file is missing
        L"Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;",               // no file named
    };
    CProfile earlier(CProfile::UserFile("Velmora", "Dravena2"));
    earlier.WriteProfileInt("Settings", "TypeConnection", 0);
    earlier.WriteProfileString("Settings", "Nome", "Lucia");
    for (const std::wstring& connection : connections) {
        earlier.WriteProfileString("Settings", "Connection", connection);
        CProfile& profile = Profile();
        profile.WriteProfileInt("Settings", "ImpDvn2Data", 0);
        profile.WriteProfileString("Settings", "Nome", "");
        const std::size_t before = hook.messages().size();
        ASSERT_TRUE(ImportFromEarlierProduct());
        ASSERT_EQ(hook.messages().size(), before + 2);
        EXPECT_EQ(hook.messages()[before], "Si desidera importare i dati da Dravena?");
        EXPECT_EQ(hook.messages()[before + 1], "Impossibile copiare il database!");
        EXPECT_EQ(testenv::ReadFile(userFolder / "Brivolta.mdb"), "database already there");
        // The rest of the import goes on.
        EXPECT_EQ(profile.GetProfileString("Settings", "Nome"), "Lucia");
        EXPECT_EQ(profile.GetProfileInt("Settings", "ImpDvn2Data", 0), 2350);
    }
}

TEST_F(Import, ANewAccountWithoutDataFolderGetsTheDatabase)
{
    const std::string saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const fs::path fresh = testenv::Home() / "new-account" / "data";
    setenv("XDG_DATA_HOME", fresh.c_str(), 1);
    const fs::path database = testenv::Home() / "dravena2-data.mdb";
    testenv::WriteFile(database, "earlier database");
    CProfile earlier(CProfile::UserFile("Velmora", "Dravena2"));
    earlier.WriteProfileInt("Settings", "TypeConnection", 0);
    earlier.WriteProfileString("Settings", "Connection", db::JetConnectionString(database.wstring()));
    Profile();
    hook.Answer(wxID_YES);
    const bool done = ImportFromEarlierProduct();
    const std::string copied = testenv::ReadFile(fresh / "Velmora" / "Brivolta" / "Brivolta.mdb");
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(copied, "earlier database");
    EXPECT_EQ(hook.messages().size(), 1u) << hook.last();
}

// The program's "Tabella comuni" command edits the municipalities of its own database: the
// dialog comes up as an editor over the base rows, and Annulla leaves the table as it was.
TEST_F(Startup, TabellaComuniOpensTheEditorOnTheProgramsDatabase)
{
    ASSERT_TRUE(Start()) << hook.last();
    EXPECT_TRUE(testenv::PumpUntil([] { return CSplashWnd::Current() == nullptr; }));
    const long rows = Count(L"SELECT COUNT(IDComune) FROM Comuni");
    ASSERT_GT(rows, 0);
    bool seen = false;
    hook.onDialog = [&](wxDialog* dialog) -> int {
        auto* comuni = dynamic_cast<CComuniDialog*>(dialog);
        if (!comuni)
            return wxID_CANCEL;
        seen = true;
        comuni->CallAfter([comuni, rows] {
            EXPECT_EQ(comuni->GetTitle(), L"Gestione Comuni e Stati");
            EXPECT_EQ(comuni->m_bEditor, 1);
            EXPECT_EQ(comuni->GetRowCount(), rows);
            auto* count = static_cast<wxStaticText*>(comuni->FindWindow(CComuniDialog::IDC_COUNT));
            EXPECT_EQ(count->GetLabel(), wxString::Format(L"%ld Comuni", rows));
            comuni->GetList()->SelectItem(0);
            comuni->FlushRefresh();
            wxCommandEvent insert(wxEVT_TOOL, CComuniDialog::ID_INSERISCI);
            static_cast<wxTextCtrl*>(comuni->FindWindow(CComuniDialog::IDC_COMUNE))->ChangeValue(L"Prova");
            comuni->GetToolBar()->ProcessWindowEvent(insert);
            EXPECT_EQ(comuni->GetRowCount(), rows + 1);
            EXPECT_TRUE(testenv::ClickButton(comuni, wxID_CANCEL));
        });
        return wxID_NONE;
    };
    wxCommandEvent command(wxEVT_MENU, ID_TABELLA_COMUNI);
    run.App()->ProcessEvent(command);
    hook.onDialog = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Count(L"SELECT COUNT(IDComune) FROM Comuni"), rows);
    EXPECT_FALSE(run.App()->m_session.IsTransactionActive());
    Exit();
}

} // namespace
