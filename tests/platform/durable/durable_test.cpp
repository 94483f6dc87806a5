#include "win/durable.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

wxString Path(const fs::path& p)
{
    return wxString::FromUTF8(p.c_str());
}

mode_t ModeOf(const fs::path& p)
{
    struct stat st {};
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Only the target (and no temporary file) is left in the folder.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every line logged while it lives.
class CaptureLog : public wxLog {
public:
    CaptureLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~CaptureLog() override { wxLog::SetActiveTarget(m_previous); }
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text += msg.utf8_string() + "\n"; }

private:
    wxLog* m_previous;
};

// Runs `work` in a child process working in `folder`, as an ordinary user (the superuser
// would pass every permission check): as "nobody", owning the folder, when the tests run as
// root (the folder is then reached by relative names, as nobody may not enter the test's
// private folders above it). The child's exit code, or -1 when it did not end normally.
int AsOrdinaryUserIn(const fs::path& folder, const std::function<int()>& work)
{
    const uid_t nobody = 65534;
    if (geteuid() == 0 && chown(folder.c_str(), nobody, nobody) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(89);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(90);
        _exit(work());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(Durable, ReplacesWholeAndKeepsModeAndGroup)
{
    testenv::TempDir dir("durable");
    const fs::path target = dir / "shared.db";
    testenv::WriteFile(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0660), 0);
    // A group the user belongs to other than the primary one, when there is one.
    gid_t groups[64];
    const int n = getgroups(64, groups);
    gid_t group = getegid();
    for (int i = 0; i < n; ++i)
        if (groups[i] != getegid())
            group = groups[i];
    ASSERT_EQ(chown(target.c_str(), static_cast<uid_t>(-1), group), 0);

    CDurableFile file(Path(target));
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Write("new content", 11));
    // Until the commit the old file is whole.
    EXPECT_EQ(testenv::ReadFile(target), "old");
    ASSERT_TRUE(file.Commit()) << file.GetError();

    EXPECT_EQ(testenv::ReadFile(target), "new content");
    EXPECT_EQ(ModeOf(target), 0660u);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"shared.db"});
}

TEST(Durable, AbandonedOrFailedWritesLeaveTheTarget)
{
    testenv::TempDir dir("durable");
    const fs::path target = dir / "profile.conf";
    testenv::WriteFile(target, "kept");
    {
        CDurableFile file(Path(target));
        ASSERT_TRUE(file.Write("half", 4));
    } // destroyed without Commit
    EXPECT_EQ(testenv::ReadFile(target), "kept");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"profile.conf"});

    // A folder that does not exist: no file can be made, and the error says so.
    wxString error;
    EXPECT_FALSE(DurableWriteFile(Path(dir / "missing" / "x"), "a", 1, &error));
    EXPECT_FALSE(error.empty());

    // A temporary file that cannot be renamed over a folder is removed.
    fs::create_directory(dir / "folder");
    const wxString temp = MakeTempFileBeside(Path(dir / "folder"));
    ASSERT_FALSE(temp.empty());
    EXPECT_FALSE(DurableReplaceFile(temp, Path(dir / "folder"), &error));
    EXPECT_FALSE(fs::exists(fs::path(temp.utf8_string())));
}

TEST(Durable, NewFilesCopiesAndLinks)
{
    testenv::TempDir dir("durable");
    const mode_t mask = umask(027);
    ASSERT_TRUE(DurableWriteFile(Path(dir / "new"), "x", 1));
    EXPECT_EQ(ModeOf(dir / "new"), 0640u);
    umask(mask);

    // A copy over an existing file keeps the file's mode; a new copy takes the source's.
    testenv::WriteFile(dir / "source", std::string(200000, 'b'));
    ASSERT_EQ(chmod((dir / "source").c_str(), 0600), 0);
    testenv::WriteFile(dir / "old", "a");
    ASSERT_EQ(chmod((dir / "old").c_str(), 0664), 0);
    ASSERT_TRUE(DurableCopyFile(Path(dir / "source"), Path(dir / "old")));
    EXPECT_EQ(testenv::ReadFile(dir / "old"), std::string(200000, 'b'));
    EXPECT_EQ(ModeOf(dir / "old"), 0664u);
    ASSERT_TRUE(DurableCopyFile(Path(dir / "source"), Path(dir / "copy")));
    EXPECT_EQ(ModeOf(dir / "copy"), 0600u);

    // A target reached through a link is replaced where the link points; the link stays.
    fs::create_symlink(dir / "old", dir / "link");
    ASSERT_TRUE(DurableWriteFile(Path(dir / "link"), "via link", 8));
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(testenv::ReadFile(dir / "old"), "via link");
}

// A link to a file not made yet is written through, as a link to an existing file is: the
// link stays and the file it names is created. Relative links and chains of links included.
TEST(Durable, ADanglingLinkIsWrittenThrough)
{
    testenv::TempDir dir("durable");
    fs::create_directory(dir / "dati");
    struct Case {
        const char* link;
        fs::path pointsTo; // relative to the link's folder unless absolute
        fs::path created;
    };
    const Case cases[] = {
        {"assoluto", dir / "dati" / "a.conf", dir / "dati" / "a.conf"},
        {"relativo", "dati/b.conf", dir / "dati" / "b.conf"},
        {"catena", "relativo-c", dir / "dati" / "c.conf"},
    };
    fs::create_symlink("dati/c.conf", dir / "relativo-c");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.pointsTo, dir / c.link);
        wxString error;
        ASSERT_TRUE(DurableWriteFile(Path(dir / c.link), "scritto", 7, &error)) << error;
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        EXPECT_EQ(testenv::ReadFile(c.created), "scritto");
    }
    EXPECT_EQ(Names(dir / "dati"), (std::vector<std::string>{"a.conf", "b.conf", "c.conf"}));
}

// A folder the user may write in but not list cannot be opened to flush it after the
// rename: the file is in place all the same, so the save succeeds, and the log says why
// the folder was not flushed.
TEST(Durable, AFolderThatCannotBeListedStillGetsItsFile)
{
    testenv::TempDir dir("durable");
    const fs::path folder = dir / "cassetta";
    fs::create_directory(folder);
    testenv::WriteFile(folder / "impostazioni.conf", "vecchio");
    ASSERT_EQ(chmod((folder / "impostazioni.conf").c_str(), 0666), 0);
    const int code = AsOrdinaryUserIn(folder, [&] {
        if (chmod(".", 0300) != 0)
            return 10;
        CaptureLog log;
        wxString error;
        if (!DurableWriteFile("impostazioni.conf", "nuovo", 5, &error)) {
            std::fprintf(stderr, "%s\n", error.utf8_str().data());
            return 11;
        }
        return log.text.find("impostazioni.conf") != std::string::npos ? 0 : 12;
    });
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    EXPECT_EQ(code, 0) << "10: chmod, 11: the save failed, 12: nothing logged";
    EXPECT_EQ(testenv::ReadFile(folder / "impostazioni.conf"), "nuovo");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"impostazioni.conf"});
}

// What writers killed in an earlier run left: the temporary names of one target (or of a
// whole folder of the program's own), and folders of temporary copies. Only names older than
// the start that no process holds go; everything else stays.
TEST(Durable, LeftoversOfKilledWritesAreRemoved)
{
    testenv::TempDir dir("durable");
    const auto start = std::chrono::system_clock::now();
    // Written before the start, or since (the file system's clock is coarser than the start's).
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    const auto fresh = fs::file_time_type::clock::now() + std::chrono::minutes(1);
    auto plant = [&](const fs::path& path, bool aged = true) {
        testenv::WriteFile(path, "resto");
        fs::last_write_time(path, aged ? old : fresh);
    };
    const std::vector<std::string> gone{"dati.db.Ab12Cd.tmp", "dati.db.Ab12Cd.tmp-journal", "dati.db.Ab12Cd.tmp.lck",
                                        "dati.db.Ab12Cd.tmp.Ef34Gh.tmp", "dati.db.x9Y8z7.tmp-wal"};
    const std::vector<std::string> kept{"dati.db", "dati.db-journal", "dati.db.lck", "dati.db.Ab1-Cd.tmp",
                                        "dati.db.Ab12C.tmp", "dati.db.Ab12Cd.tmp~", "altro.db.Ab12Cd.tmp",
                                        "dati.db.Fresco.tmp", "dati.db.Aperto.tmp"};
    for (const auto& name : gone)
        plant(dir / name);
    for (const auto& name : kept)
        plant(dir / name, name != "dati.db.Fresco.tmp");
    const int held = open((dir / "dati.db.Aperto.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);

    auto sorted = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> removed;
    for (const wxString& path : RemoveLeftoverTemps(Path(dir / "dati.db"), start))
        removed.push_back(fs::path(path.utf8_string()).filename().string());
    EXPECT_EQ(sorted(removed), sorted(gone));
    EXPECT_EQ(Names(dir.path()), sorted(kept));

    // In a folder of the program's own every temporary name goes, not only one target's.
    EXPECT_EQ(RemoveLeftoverTempsIn(Path(dir.path()), start).size(), 1u); // altro.db.Ab12Cd.tmp
    close(held);
    EXPECT_EQ(RemoveLeftoverTempsIn(Path(dir.path()), start).size(), 1u); // no longer held
    EXPECT_TRUE(fs::exists(dir / "dati.db.Fresco.tmp"));

    // Folders of temporary copies: one left whole, one with a file written since the start,
    // one with a file still open, and names that are not such folders.
    const fs::path copies = dir / "copie";
    plant(copies / "backup-Ab12Cd" / "Brivolta.mdb");
    plant(copies / "backup-Fr35co" / "Brivolta.mdb");
    plant(copies / "backup-Fr35co" / "Manutentore.dat", false);
    plant(copies / "backup-Ap3rt0" / "logo.jpg");
    plant(copies / "backup-Ab12" / "x");
    plant(copies / "backup-Fi1e00");
    plant(copies / "update" / "BrivoltaSetup.pkg");
    for (const char* folder : {"backup-Ab12Cd", "backup-Fr35co", "backup-Ap3rt0", "backup-Ab12", "update"})
        fs::last_write_time(copies / folder, old);
    const int inside = open((copies / "backup-Ap3rt0" / "logo.jpg").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(inside, 0);
    const auto folders = RemoveLeftoverTempFolders(Path(copies), "backup-", start);
    close(inside);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0], Path(copies / "backup-Ab12Cd"));
    EXPECT_EQ(Names(copies),
              (std::vector<std::string>{"backup-Ab12", "backup-Ap3rt0", "backup-Fi1e00", "backup-Fr35co", "update"}));
}
