// The main window's backup: the archive of each exit, "Backup Dati" and "Ripristino Dati" in
// the real window, on the program's own database, profile and per-user folder.
#include "BackupTestKit.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "ProgramRun.h"
#include "TestEnv.h"

#include "core/MainApp.h"
#include "core/SplashWnd.h"
#include "core/Startup.h"
#include "db/Command.h"
#include "db/DataSource.h"
#include "db/DynamicAccessor.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "plants/Backup.h"
#include "plants/ExitBackup.h"
#include "plants/FirmDataFile.h"
#include "plants/MainFrame.h"
#include "res/resource.h"
#include "win/folders.h"
#include "win/profile.h"

#include "ElabDlg.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace backuptest;

namespace {

class BackupWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The installer's machine-wide values: the program folder of the build tree.
        testenv::WriteMachineProfile();
        userFolder = fs::path(GetUserDataFolder("Velmora", "Brivolta").utf8_string());
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    }

    void TearDown() override
    {
        Stop();
        SetBackupClock(nullptr);
    }

    // A start of the program, as its process makes it; the frame with its backup commands.
    void Start()
    {
        ASSERT_TRUE(run.Start()) << hook.last();
        ASSERT_NE(Frame(), nullptr);
        Frame()->BindBackupCommands();
        database = userFolder / "Brivolta.mdb";
    }

    void Stop() { run.Stop(); }

    CMainFrame* Frame() { return run.Frame(); }
    CProfile& Profile() { return GetAppProfile(); }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(event);
    }

    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(Frame());
        Frame()->ProcessWindowEvent(event);
        EXPECT_TRUE(event.GetSetEnabled());
        return event.GetEnabled();
    }

    void Execute(const wchar_t* sql) { ASSERT_EQ(run.App()->m_session.Execute(sql), S_OK) << wxString(sql); }

    long Count(const wchar_t* sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        LONG n = -1;
        if (q.Open(run.App()->m_session, sql) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, n);
        return n;
    }

    // The next file dialog is answered with this path; its title and style are kept.
    void ChooseFile(const fs::path& path)
    {
        hook.onDialog = [this, path](wxDialog* dialog) {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            if (!files)
                return static_cast<int>(wxID_CANCEL);
            dialogTitle = files->GetMessage();
            dialogStyle = files->GetWindowStyle();
            dialogFilter = files->GetWildcard();
            dialogName = files->GetFilename();
            files->SetPath(path.string());
            EXPECT_TRUE(testenv::PumpUntil([&] { return files->GetPath() == wxString(path.string()); }));
            return static_cast<int>(wxID_OK);
        };
    }

    // The layouts the exit writes before the backup, in case this build's layouts write none.
    void LayoutFiles()
    {
        for (const char* name : {"Settings.dat", "MagSettings.dat"})
            if (!fs::exists(userFolder / name))
                testenv::WriteFile(userFolder / name, "colonne");
    }

    void Exit(int day)
    {
        SetBackupClock([day] { return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Dec, 2026, 19); });
        LayoutFiles();
        Frame()->SaveLayoutsAndBackup();
    }

    // The progress window is modal: let it show for real; other dialogs are still closed.
    void LetTheProgressWindowShow()
    {
        hook.onDialog = [](wxDialog* dialog) {
            return static_cast<int>(dynamic_cast<CElabDlg*>(dialog) ? wxID_NONE : wxID_CANCEL);
        };
    }

    std::vector<fs::path> Archives()
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(userFolder))
            if (entry.path().extension() == ".zip")
                found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

    testenv::MessageBoxHook hook;
    testenv::TempDir dir{"scelti"};
    fs::path userFolder;
    fs::path database;
    testenv::ProgramRun run;
    wxString dialogTitle, dialogFilter, dialogName;
    long dialogStyle = 0;
};

// 14 December 2026 is a Monday.
TEST_F(BackupWindow, EachExitWritesTheArchiveOfItsWeekday)
{
    Start();
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('kg')");
    Exit(14);
    const fs::path monday = userFolder / "backup2.zip";
    ASSERT_TRUE(fs::exists(monday));
    // No logo: four entries, in the exit's order.
    EXPECT_EQ(Entries(monday),
              (std::vector<std::string>{"Brivolta.mdb", "Settings.dat", "MagSettings.dat", "Manutentore.dat"}));
    EXPECT_TRUE(UnzipTestPasses(monday));
    const fs::path copy = dir / "copia.mdb";
    testenv::WriteFile(copy, EntryBytes(monday, "Brivolta.mdb"));
    EXPECT_EQ(Integrity(copy), "ok");
    EXPECT_EQ(Dump(copy), Dump(database));
    EXPECT_TRUE(hook.messages().empty()) << hook.last();

    // The next Monday replaces it; a Sunday writes the first.
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('lt')");
    Exit(21);
    testenv::WriteFile(copy, EntryBytes(monday, "Brivolta.mdb"));
    EXPECT_EQ(Dump(copy), Dump(database));
    Exit(20);
    EXPECT_EQ(Archives(), (std::vector<fs::path>{"backup1.zip", "backup2.zip"}));
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
}

// The exit's archive is written on a worker thread: the progress window stands modal over the
// main window, and the window thread answers while the work runs: the window paints and its
// bar follows the work.
TEST_F(BackupWindow, TheExitShowsTheProgressWindowWhileTheArchiveIsWritten)
{
    Start();
    LetTheProgressWindowShow();
    std::atomic<bool> release{false};
    int paints = 0, turns = 0;
    bool shown = true, modal = true, bound = false;
    wxString title;
    SetBackupWaitObserver([&](CElabDlg& dialog) {
        if (!bound) {
            bound = true;
            title = dialog.m_Title->GetLabel();
            dialog.Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
                ++paints;
                event.Skip();
            });
            dialog.Refresh();
        }
        shown = shown && dialog.IsShown();
        modal = modal && dialog.IsModal();
        // Let the work end once the bar shows it and the window has painted (or two seconds on).
        if (dialog.m_Progress->GetValue() == 400 && (paints > 0 || ++turns > 50))
            release = true;
    });
    const auto started = std::chrono::steady_clock::now();
    const BackupResult result = RunBackupWithProgress(Frame(), [&](BackupProgress& progress) {
        progress.Set(400);
        while (!release && std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return release ? BackupResult::Ok : BackupResult::CopyFailed;
    });
    SetBackupWaitObserver(nullptr);
    EXPECT_EQ(result, BackupResult::Ok);
    EXPECT_GT(paints, 0);
    EXPECT_TRUE(bound && shown && modal);
    EXPECT_EQ(title, "Backup automatico dei dati");
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(dynamic_cast<CElabDlg*>(window) && window->IsShown());
}

// Closing the program: the progress window stands modal over the main window from the start of
// the archive to its end, its bar moving as the database is compressed; then it goes, and
// the archive is whole. The database carries 32 MB that do not compress, so the writing lasts
// many turns of the window thread.
TEST_F(BackupWindow, ClosingTheProgramShowsTheProgressWindowUntilTheArchiveIsWritten)
{
    Start();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(database.string().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 10000);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE Zavorra (Dati BLOB); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                               "i + 1 FROM n WHERE i < 32) INSERT INTO Zavorra SELECT randomblob(1048576) FROM n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SetBackupClock([] { return wxDateTime(14, wxDateTime::Dec, 2026, 19); });
    LayoutFiles();
    LetTheProgressWindowShow();
    int turns = 0, lastPos = 0;
    bool shown = true, modal = true, ordered = true;
    wxString title, text;
    SetBackupWaitObserver([&](CElabDlg& dialog) {
        ++turns;
        title = dialog.m_Title->GetLabel();
        text = dialog.m_Text->GetLabel();
        shown = shown && dialog.IsShown();
        modal = modal && dialog.IsModal();
        ordered = ordered && dialog.m_Progress->GetValue() >= lastPos;
        lastPos = dialog.m_Progress->GetValue();
    });
    run.App()->GetMainFrame()->Close(true);
    testenv::PumpEvents();
    SetBackupWaitObserver(nullptr);
    EXPECT_EQ(run.App()->GetMainFrame(), nullptr);
    EXPECT_GT(turns, 2);
    EXPECT_TRUE(shown && modal && ordered);
    EXPECT_GT(lastPos, 150) << "the bar did not follow the compression";
    EXPECT_EQ(title, "Backup automatico dei dati");
    EXPECT_TRUE(text.StartsWith("Salvataggio dell'archivio settimanale in corso."));
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(dynamic_cast<CElabDlg*>(window)) << "the progress window is left";
    const fs::path monday = userFolder / "backup2.zip";
    ASSERT_TRUE(fs::exists(monday));
    EXPECT_TRUE(UnzipTestPasses(monday));
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
}

// Backups are for the file database: on the server, or without a stored connection, both
// commands are disabled and an exit writes nothing.
TEST_F(BackupWindow, OnlyTheFileDatabaseIsBackedUp)
{
    Start();
    EXPECT_TRUE(Enabled(ID_FILE_BACKUP));
    EXPECT_TRUE(Enabled(ID_FILE_RIPRISTINO));
    const wxString connection = Profile().GetProfileString("Settings", "Connection");

    Profile().WriteProfileInt("Settings", "TypeConnection", 1);
    EXPECT_FALSE(Enabled(ID_FILE_BACKUP));
    EXPECT_FALSE(Enabled(ID_FILE_RIPRISTINO));
    Exit(15);

    Profile().WriteProfileInt("Settings", "TypeConnection", 0);
    Profile().WriteProfileString("Settings", "Connection", "");
    EXPECT_FALSE(Enabled(ID_FILE_BACKUP));
    EXPECT_FALSE(Enabled(ID_FILE_RIPRISTINO));
    Exit(16);
    int dialogs = 0;
    hook.onDialog = [&](wxDialog*) {
        ++dialogs;
        return static_cast<int>(wxID_CANCEL);
    };
    Command(ID_FILE_BACKUP);
    Command(ID_FILE_RIPRISTINO);
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(Archives().empty());

    Profile().WriteProfileString("Settings", "Connection", connection);
    EXPECT_TRUE(Enabled(ID_FILE_BACKUP));
}

TEST_F(BackupWindow, BackupDatiWritesTheChosenArchive)
{
    Start();
    LayoutFiles();
    testenv::WriteFile(userFolder / "logo.jpg", "BM logo");
    // A name without its extension gets the dialog's.
    ChooseFile(dir / "Backup di prova");
    Command(ID_FILE_BACKUP);
    EXPECT_EQ(dialogTitle, "Salva Dati");
    EXPECT_EQ(dialogName, "Brivolta.zip");
    EXPECT_EQ(dialogFilter, "Backup Brivolta (*.zip) |*.zip");
    EXPECT_TRUE(dialogStyle & wxFD_SAVE);
    EXPECT_TRUE(dialogStyle & wxFD_OVERWRITE_PROMPT);
    EXPECT_FALSE(dialogStyle & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Backup effettuato con successo!"});
    const fs::path archive = dir / "Backup di prova.zip";
    EXPECT_EQ(Entries(archive), (std::vector<std::string>{"Brivolta.mdb", "logo.jpg", "Settings.dat",
                                                          "MagSettings.dat", "Manutentore.dat"}));
    EXPECT_TRUE(UnzipTestPasses(archive));
    EXPECT_EQ(EntryBytes(archive, "Manutentore.dat"),
              [] {
                  const std::vector<BYTE> b = FirmDataFileBytes(ReadFirmValues(GetAppProfile()));
                  return std::string(b.begin(), b.end());
              }());

    // A folder that cannot take it, whoever runs the test.
    ChooseFile("/proc/Brivolta.zip");
    Command(ID_FILE_BACKUP);
    EXPECT_EQ(hook.last(), "Impossibile salvare i dati!");
    EXPECT_FALSE(fs::exists("/proc/Brivolta.zip"));
    EXPECT_EQ(Snapshot(dir.path()).size(), 1u);
}

TEST_F(BackupWindow, RipristinoDatiStagesTheBackupAndTheNextStartOpensIt)
{
    Start();
    LayoutFiles();
    Profile().WriteProfileString("Settings", "RagSoc", "Caldaie del backup");
    testenv::WriteFile(userFolder / "logo.jpg", "logo del backup");
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('bak')");
    const fs::path archive = dir / "Brivolta.zip";
    ChooseFile(archive);
    Command(ID_FILE_BACKUP);
    ASSERT_EQ(hook.last(), "Backup effettuato con successo!");

    // Life goes on after the backup.
    Profile().WriteProfileString("Settings", "RagSoc", "Caldaie di oggi");
    testenv::WriteFile(userFolder / "logo.jpg", "logo di oggi");
    Execute(L"DELETE FROM UnMis WHERE Sigla = 'bak'");
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('oggi')");

    // "No" changes nothing.
    ChooseFile(archive);
    hook.Answer(wxID_NO);
    Command(ID_FILE_RIPRISTINO);
    EXPECT_EQ(dialogTitle, "Ripristina Dati");
    EXPECT_TRUE(dialogStyle & wxFD_OPEN);
    EXPECT_TRUE(dialogStyle & wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(dialogFilter, "Backup Brivolta (*.zip) |*.zip");
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Questa operazione sovrascriverà tutti i dati presenti in archivio, "
                                              "continuare?"));
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
    EXPECT_EQ(Profile().GetProfileString("Settings", "RagSoc"), "Caldaie di oggi");

    ChooseFile(archive);
    hook.Answer(wxID_YES);
    Command(ID_FILE_RIPRISTINO);
    EXPECT_EQ(hook.last(), "Ripristino dati avvenuto con successo! Riavviare il programma per visualizzare i nuovi dati.");
    EXPECT_EQ(Profile().GetProfileString("Settings", "RagSoc"), "Caldaie del backup");
    EXPECT_EQ(testenv::ReadFile(userFolder / "logo.jpg"), "logo del backup");
    EXPECT_TRUE(fs::exists(userFolder / "vmrbck11.mdb"));
    // The open database is untouched until the next start.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'oggi'"), 1);

    Stop();
    Start();
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'bak'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'oggi'"), 0);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
}

// A refused archive is said in Italian, and nothing changes.
TEST_F(BackupWindow, RipristinoDatiRefusesAnArchiveWithoutDatabase)
{
    Start();
    const fs::path archive = dir / "vuoto.zip";
    const std::vector<BYTE> firm = FirmDataFileBytes(ReadFirmValues(GetAppProfile()));
    testenv::WriteFile(archive, CraftZip({{"Manutentore.dat", std::string(firm.begin(), firm.end())}}));
    Profile().WriteProfileString("Settings", "Nome", "Giulia");
    const auto before = Snapshot(userFolder);
    ChooseFile(archive);
    Command(ID_FILE_RIPRISTINO);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Impossibile ripristinare i dati: l'archivio non contiene alcun "
                                              "database.\nNessun dato è stato modificato."));
    EXPECT_EQ(Snapshot(userFolder), before);
    EXPECT_EQ(Profile().GetProfileString("Settings", "Nome"), "Giulia");
}

// Another workstation: a process of its own that opens the database through the record layer,
// as the program does (so that it holds the database's presence lock), runs the statements it
// is sent, one a line, and closes the database and ends at an empty line. Made while this
// process has no database open.
class WorkstationProcess {
public:
    WorkstationProcess() = default;
    WorkstationProcess(const WorkstationProcess&) = delete;
    WorkstationProcess& operator=(const WorkstationProcess&) = delete;
    ~WorkstationProcess() { Close(); }

    // True once the other process has the database open.
    bool Open(const std::wstring& connection)
    {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0)
            return false;
        if (pipe2(fromChild, O_CLOEXEC) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return false;
        }
        std::fflush(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            _exit(Serve(connection, toChild[0], fromChild[1]));
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_to = toChild[1];
        m_from = fromChild[0];
        return m_pid > 0 && Answered();
    }

    bool Execute(const std::string& sql) { return Send(sql) && Answered(); }

    // Closes the database and waits for the process: true when it ended cleanly.
    bool Close()
    {
        if (m_pid <= 0)
            return true;
        Send("");
        close(m_to);
        close(m_from);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static bool ReadLine(int fd, std::string& line)
    {
        line.clear();
        for (char c; read(fd, &c, 1) == 1;) {
            if (c == '\n')
                return true;
            line += c;
        }
        return false;
    }

    static void Say(int fd, bool ok) { (void)!write(fd, ok ? "1" : "0", 1); }

    // The other process's whole life.
    static int Serve(const std::wstring& connection, int in, int out)
    {
        db::CDataSource source;
        db::CSession session;
        const bool open = source.OpenFromInitializationString(connection.c_str()) == S_OK && session.Open(source) == S_OK;
        Say(out, open);
        if (!open)
            return 1;
        for (std::string line; ReadLine(in, line) && !line.empty();)
            Say(out, session.Execute(db::FromUtf8(line).c_str()) == S_OK);
        session.Close();
        source.Close();
        return 0;
    }

    bool Send(const std::string& line)
    {
        const std::string text = line + "\n";
        return write(m_to, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The other process's answer to the last request (false when it ended instead).
    bool Answered()
    {
        char c = 0;
        return read(m_from, &c, 1) == 1 && c == '1';
    }

    pid_t m_pid = -1;
    int m_to = -1;
    int m_from = -1;
};

// A restore staged while another workstation works. This workstation's next start is refused
// while the other has the database open, and goes on; the other records a visit and renames the
// plant's owner, and both close. The start that then finds the database to itself asks before
// it throws that work away, with the day the restore was staged: Yes restores, No drops the
// restore and keeps every row. With nothing saved since, the restore goes through unasked.
struct OtherWork {
    const char* name;
    bool saves;
    int answer; // wxID_YES, wxID_NO, or 0 when nothing must be asked
};

class RestoreWhileAnotherWorks : public BackupWindow, public testing::WithParamInterface<OtherWork> {};

TEST_P(RestoreWhileAnotherWorks, TheStartAsksBeforeLosingWhatWasSavedSince)
{
    const OtherWork& c = GetParam();
    Start();
    LayoutFiles();
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('bak')");
    const fs::path archive = dir / "Brivolta.zip";
    ChooseFile(archive);
    Command(ID_FILE_BACKUP);
    ASSERT_EQ(hook.last(), "Backup effettuato con successo!");
    Execute(L"INSERT INTO UnMis (Sigla) VALUES ('prima')");
    ChooseFile(archive);
    hook.Answer(wxID_YES);
    Command(ID_FILE_RIPRISTINO);
    ASSERT_EQ(hook.last(), "Ripristino dati avvenuto con successo! Riavviare il programma per visualizzare i nuovi dati.");
    wxDateTime staged(14, wxDateTime::Dec, 2026, 9, 30);
    ASSERT_TRUE(wxFileName((userFolder / "vmrbck11.mdb").string()).SetTimes(nullptr, &staged, nullptr));
    const std::wstring connection = Profile().GetProfileString("Settings", "Connection").ToStdWstring();
    Exit(16);
    Stop();

    WorkstationProcess other;
    ASSERT_TRUE(other.Open(connection));
    CompletePendingRestore(200);
    EXPECT_EQ(hook.last(), "Impossibile ripristinare l'archivio dati in uso, chiudere tutti i client di Brivolta che ne "
                           "fanno uso e riavviare l'applicazione!");
    ASSERT_TRUE(fs::exists(userFolder / "vmrbck11.mdb"));
    if (c.saves) {
        ASSERT_TRUE(other.Execute("INSERT INTO Impianti (CognomeTit) VALUES ('Rossi')"));
        ASSERT_TRUE(other.Execute("INSERT INTO Interventi (IDImpianto, DataIntervento) SELECT MAX(IDImpianto), "
                                  "'2026-12-15 00:00:00' FROM Impianti"));
        ASSERT_TRUE(other.Execute("UPDATE Impianti SET CognomeTit = 'Rossi Bianchi' WHERE CognomeTit = 'Rossi'"));
    }
    ASSERT_TRUE(other.Close());

    const std::size_t before = hook.messages().size();
    if (c.answer)
        hook.Answer(c.answer);
    Start();
    const std::vector<wxString> said(hook.messages().begin() + static_cast<std::ptrdiff_t>(before),
                                     hook.messages().end());
    std::vector<wxString> expected;
    if (c.answer)
        expected.push_back(wxString::FromUTF8("È in attesa dal 14/12/2026 alle 09:30 un ripristino dei dati: ciò che "
                                              "è stato salvato dopo quella data andrà perso. Eseguire il ripristino?"));
    EXPECT_EQ(said, expected);
    const bool kept = c.answer == wxID_NO;
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'bak'"), 1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'prima'"), kept ? 1 : 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Interventi"), kept ? 1 : 0);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Impianti WHERE CognomeTit = 'Rossi Bianchi'"), kept ? 1 : 0);
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.mdb"));
    EXPECT_FALSE(fs::exists(userFolder / "vmrbck11.base"));

    // Either way the restore is over: the next start asks nothing.
    Stop();
    const std::size_t after = hook.messages().size();
    Start();
    EXPECT_EQ(hook.messages().size(), after) << hook.last();
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreWhileAnotherWorks,
                         testing::Values(OtherWork{"NothingSavedSince", false, 0},
                                         OtherWork{"SavedSinceYes", true, wxID_YES},
                                         OtherWork{"SavedSinceNo", true, wxID_NO}),
                         [](const testing::TestParamInfo<OtherWork>& info) { return std::string(info.param.name); });

} // namespace
