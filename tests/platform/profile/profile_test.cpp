/*
 * Writes settings through one CProfile object and reads them back through another on the same
 * path, so that a value has to pass through the file to be found. The fixture points the XDG
 * variables at fresh temporary folders, where OpenUser, OpenMachine and the tests' own paths meet.
 * Other tests put damaged bytes, a folder or a second process in the way and check the load state,
 * the copy kept aside and what a write may replace. The last test installs a profile for the whole
 * process and must take it out again.
 */
#include "win/profile.h"
#include "win/settings.h"

#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own per-user and machine-wide configuration folders.
class ProfileTest : public testing::Test {
protected:
    // The order of these members matters. The folders come first because the variables below take
    // their paths, and destruction in reverse puts the environment back before the folders go.
    testenv::TempDir m_config{"config"};
    testenv::TempDir m_machine{"machine"};
    ScopedEnv m_configHome{"XDG_CONFIG_HOME", m_config.path().c_str()};
    ScopedEnv m_configDirs{"XDG_CONFIG_DIRS", m_machine.path().c_str()};

    // The file OpenUser("Velmora", "Brivolta") works on, so a test may open it by name or by path
    // and reach the same values.
    fs::path UserFile() const { return m_config / "Velmora/Brivolta.conf"; }
};

std::vector<BYTE> Bytes(std::initializer_list<int> values)
{
    std::vector<BYTE> bytes;
    for (int v : values)
        bytes.push_back(static_cast<BYTE>(v));
    return bytes;
}

} // namespace

TEST_F(ProfileTest, ValuesSurviveARestart)
{
    // The zero bytes after 0x2A would cut the value to one byte if it were handled as a C string.
    const std::vector<BYTE> ids = Bytes({0x2A, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F});
    {
        auto profile = CProfile::OpenUser("Velmora", "Brivolta");
        ASSERT_TRUE(profile);
        EXPECT_TRUE(profile->WriteProfileString("Application", "Application", "Brivolta"));
        EXPECT_TRUE(profile->WriteProfileInt("Settings", "Left", -120));
        EXPECT_TRUE(profile->WriteProfileInt("Lists", "ColBan0", 250));
        EXPECT_TRUE(profile->WriteProfileString("Hardware\\LetCodBarre", "Port", "/dev/ttyUSB0"));
        EXPECT_TRUE(profile->WriteProfileBinary("Settings", "LastCli", ids.data(), static_cast<UINT>(ids.size())));
    } // the object goes as the process would, without any closing call

    ASSERT_TRUE(fs::exists(UserFile()));
    struct stat st;
    ASSERT_EQ(stat(UserFile().c_str(), &st), 0);
    // Reading and writing for the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Written through a temporary file that is renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserFile().parent_path()), fs::directory_iterator()), 1);

    auto profile = CProfile::OpenUser("Velmora", "Brivolta");
    EXPECT_EQ(profile->GetProfileString("Application", "Application"), "Brivolta");
    EXPECT_EQ(profile->GetProfileInt("Settings", "Left", 100), -120);
    EXPECT_EQ(profile->GetProfileInt("Lists", "ColBan0", 0), 250);
    EXPECT_EQ(profile->GetProfileString("Hardware\\LetCodBarre", "Port"), "/dev/ttyUSB0");
    std::vector<BYTE> read;
    EXPECT_TRUE(profile->GetProfileBinary("Settings", "LastCli", read));
    EXPECT_EQ(read, ids);
    // Nothing was written directly under "Hardware"; it counts as a section because a section
    // below it holds a value.
    EXPECT_TRUE(profile->HasSection("Hardware"));
    EXPECT_TRUE(profile->HasSection("Hardware\\LetCodBarre"));
    EXPECT_FALSE(profile->HasSection("Modelli"));
}

// Saving what the file holds already leaves the file alone (each write replaces it through a
// new file); a changed value is written and read back by another copy.
TEST_F(ProfileTest, AValueTheFileHoldsIsNotWrittenAgain)
{
    const std::vector<BYTE> order = Bytes({3, 0, 1, 2});
    auto profile = CProfile::OpenUser("Velmora", "Brivolta");
    ASSERT_TRUE(profile);
    // Only the width varies between calls, so a repeated width repeats all three values, text and
    // binary included.
    auto save = [&](int width) {
        EXPECT_TRUE(profile->WriteProfileInt("Lists", "ColMovRow1", width));
        EXPECT_TRUE(profile->WriteProfileString("Lists", "Nome", "Mario"));
        EXPECT_TRUE(profile->WriteProfileBinary("Lists", "NormFABolle", order.data(), static_cast<UINT>(order.size())));
    };
    // A second name of the file as first written: a rewrite gives the profile another file.
    const fs::path written = m_config / "written.conf";
    save(120);
    fs::create_hard_link(UserFile(), written);
    save(120);
    // fs::equivalent is true while both names lead to the same file on disk. The second save(120)
    // changed nothing, so the link made after the first one still matches.
    EXPECT_TRUE(fs::equivalent(UserFile(), written));
    // One changed value out of three is enough to replace the file; the link keeps the old one.
    save(140);
    EXPECT_FALSE(fs::equivalent(UserFile(), written));
    // Opened while the first object is still alive: the values must be on disk already, not
    // waiting for its destructor.
    auto other = CProfile::OpenUser("Velmora", "Brivolta");
    EXPECT_EQ(other->GetProfileInt("Lists", "ColMovRow1", 0), 140);
    EXPECT_EQ(other->GetProfileString("Lists", "Nome"), "Mario");
    std::vector<BYTE> read;
    EXPECT_TRUE(other->GetProfileBinary("Lists", "NormFABolle", read));
    EXPECT_EQ(read, order);
}

TEST_F(ProfileTest, NamesAndValuesKeepEveryCharacter)
{
    // Characters with a meaning in the file's syntax or in a path. There are 16 names and 10
    // values, and the index wraps: "#hash", at index 9, gets "# not a comment", while ";semi", at
    // index 10, starts over with the empty string.
    const std::vector<wxString> names = {
        "Nome", " leading", "trailing ", "two words", "back\\slash", "a/b", "!bang", "a=b", "[x]",
        "#hash", ";semi", "50%", wxString::FromUTF8("Città"), "tab\there", "dot.", "t1n2"};
    const std::vector<wxString> values = {
        "", " padded ", "$HOME/${USER}", "line1\nline2", "quote \" and \\ back", "Provider=SQLOLEDB.1;Data Source=x",
        wxString::FromUTF8("è€"), "=", "[Section]", "# not a comment"};
    {
        // The section name is awkward too, with a space, a backslash and a slash in it.
        CProfile profile(UserFile().string());
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_TRUE(profile.WriteProfileString("Sec \\Tion/2", names[i], values[i % values.size()])) << names[i].utf8_string();
    }
    CProfile profile(UserFile().string());
    EXPECT_EQ(profile.GetLoadState(), CProfile::LoadState::Ok); // whatever it holds, the file it wrote is sound
    // The default "missing" tells an absent entry from one that is stored empty, as the entry
    // "Nome" is.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(profile.GetProfileString("Sec \\Tion/2", names[i], "missing"), values[i % values.size()]) << names[i].utf8_string();
    EXPECT_EQ(profile.GetProfileString("Sec \\Tion/2", "a", "missing"), "missing"); // "a/b" is no path
}

TEST_F(ProfileTest, ALargeProfileKeepsEveryCharacter)
{
    // Long enough that no reading in pieces could keep a character split between two.
    wxString value;
    // Three rounds add "a€", "è", "è", which is 4 + 2 + 2 = 8 bytes in UTF-8. The 700 rounds make
    // 934 characters in 1868 bytes, so byte and character positions drift apart.
    for (int i = 0; i < 700; ++i)
        value += wxString::FromUTF8(i % 3 ? "è" : "a€");
    {
        CProfile profile(UserFile().string());
        // Mid(i) drops the first i characters, which shifts the multi-byte ones against any fixed
        // block size: i = 1 removes one byte, i = 2 removes four.
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(profile.WriteProfileString("Settings", wxString::Format("Nota%d", i), value.Mid(i)));
    }
    CProfile profile(UserFile().string());
    EXPECT_EQ(profile.GetLoadState(), CProfile::LoadState::Ok);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(profile.GetProfileString("Settings", wxString::Format("Nota%d", i)), value.Mid(i)) << i;
}

TEST_F(ProfileTest, NamesIgnoreCaseAsRegistryNamesDo)
{
    CProfile profile(UserFile().string());
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Indirizzo", "Via Roma"));
    EXPECT_EQ(profile.GetProfileString("settings", "indirizzo"), "Via Roma");
    // Finds the entry despite the other spelling and replaces its value; the new spelling is not
    // taken over into the file.
    EXPECT_TRUE(profile.WriteProfileString("SETTINGS", "INDIRIZZO", "Via Po"));

    CProfile again(UserFile().string());
    EXPECT_EQ(again.GetProfileString("Settings", "Indirizzo"), "Via Po");
    EXPECT_EQ(testenv::ReadFile(UserFile()).find("INDIRIZZO"), std::string::npos); // one value, not two
}

TEST_F(ProfileTest, IntegersFallBackToTheDefault)
{
    CProfile profile(UserFile().string());
    profile.WriteProfileString("Settings", "Text", "12abc");
    profile.WriteProfileString("Settings", "Blank", "");
    profile.WriteProfileString("Settings", "Unsigned", "4294967295");
    profile.WriteProfileString("Settings", "Huge", "99999999999");
    profile.WriteProfileString("Settings", "Spaced", " 42 ");
    profile.WriteProfileInt("Settings", "Min", INT_MIN);

    EXPECT_EQ(profile.GetProfileInt("Settings", "Missing", 780), 780);
    // The whole text has to be a number: "12abc" gives the default, not the 12 that atoi would
    // return.
    EXPECT_EQ(profile.GetProfileInt("Settings", "Text", 7), 7);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Blank", 7), 7);
    // Fits 32 bits unsigned, so it is taken as the same bits signed: 4294967295 becomes -1.
    EXPECT_EQ(profile.GetProfileInt("Settings", "Unsigned", 7), -1);
    // Too large for 32 bits, so the default is returned; cutting it to the low 32 bits would have
    // given 1215752191.
    EXPECT_EQ(profile.GetProfileInt("Settings", "Huge", 7), 7);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Spaced", 7), 42);
    // The digits alone, 2147483648, are one more than INT_MAX, so a parser that reads them into an
    // int before applying the sign would overflow.
    EXPECT_EQ(profile.GetProfileInt("Settings", "Min", 7), INT_MIN);
    // Integers are stored as decimal text and can be read as strings.
    EXPECT_EQ(profile.GetProfileString("Settings", "Min"), "-2147483648");
}

TEST_F(ProfileTest, BinaryValues)
{
    CProfile profile(UserFile().string());
    std::vector<BYTE> all;
    // The cast wraps after 255: all 256 byte values occur, then 0 to 43 once more.
    for (int i = 0; i < 300; ++i)
        all.push_back(static_cast<BYTE>(i));
    EXPECT_TRUE(profile.WriteProfileBinary("Settings", "PrintSelOrder", all.data(), static_cast<UINT>(all.size())));
    // A null pointer with size 0 is a valid, empty value. Reading it succeeds, whereas a missing
    // entry returns false.
    EXPECT_TRUE(profile.WriteProfileBinary("Settings", "Empty", nullptr, 0));
    profile.WriteProfileString("Settings", "NotBinary", "not base64 !");

    CProfile again(UserFile().string());
    // Starts with a byte in it so that leftovers would show.
    std::vector<BYTE> read = {1};
    EXPECT_TRUE(again.GetProfileBinary("Settings", "PrintSelOrder", read));
    EXPECT_EQ(read, all);
    EXPECT_TRUE(again.GetProfileBinary("Settings", "Empty", read));
    EXPECT_TRUE(read.empty());
    // Filled again because a failed read must empty the vector, not leave the caller with old
    // bytes.
    read = {1};
    EXPECT_FALSE(again.GetProfileBinary("Settings", "NotBinary", read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(again.GetProfileBinary("Settings", "Missing", read));
}

TEST_F(ProfileTest, TwoCopiesOfTheProgramKeepEachOthersValues)
{
    // Both objects are opened before the file exists, so neither has loaded anything the other
    // writes.
    CProfile first(UserFile().string());
    CProfile second(UserFile().string());
    EXPECT_TRUE(first.WriteProfileInt("Lists", "A", 1));
    // The second object has to take in A from the file before it replaces it, or A would be gone.
    // The same holds for B when the first object writes C.
    EXPECT_TRUE(second.WriteProfileInt("Lists", "B", 2));
    EXPECT_TRUE(first.WriteProfileInt("Lists", "C", 3));
    // The first object sees B without being opened again.
    EXPECT_EQ(first.GetProfileInt("Lists", "B", 0), 2);

    CProfile after(UserFile().string());
    EXPECT_EQ(after.GetProfileInt("Lists", "A", 0), 1);
    EXPECT_EQ(after.GetProfileInt("Lists", "B", 0), 2);
    EXPECT_EQ(after.GetProfileInt("Lists", "C", 0), 3);
}

TEST_F(ProfileTest, DamagedLinesDoNotHideTheOthers)
{
    testenv::WriteFile(UserFile(), "[Settings]\nStyle=3\nthis line is no value\n[broken\nTypeConnection=1\n");
    CProfile profile(UserFile().string());
    EXPECT_EQ(profile.GetProfileInt("Settings", "Style", 1), 3);
    // Damaged lines do not block writing, and the readable Style goes over into the new file.
    EXPECT_TRUE(profile.WriteProfileInt("Settings", "Left", 5));
    CProfile again(UserFile().string());
    EXPECT_EQ(again.GetProfileInt("Settings", "Style", 1), 3);
    EXPECT_EQ(again.GetProfileInt("Settings", "Left", 0), 5);
}

TEST_F(ProfileTest, MachineWideValuesAreFoundAndReadOnly)
{
    testenv::TempDir other("other");
    // Hides the fixture's value of the same variable until the test ends. The file will be in the
    // last entry, so the search has to get past a folder without the file and a relative entry.
    // The joined string is a temporary, which is enough because setenv copies it.
    ScopedEnv dirs("XDG_CONFIG_DIRS", (other.path().string() + ":relative:" + m_machine.path().string()).c_str());
    EXPECT_FALSE(CProfile::OpenMachine("Velmora", "Brivolta")); // no file yet

    const fs::path file = m_machine / "Velmora/Brivolta.conf";
    const std::string text = "[Settings]\nDirectory=/opt/brivolta/share\n[Application]\nVersione=100\nUtente=Mario Rossi\n";
    testenv::WriteFile(file, text);
    auto machine = CProfile::OpenMachine("Velmora", "Brivolta");
    ASSERT_TRUE(machine);
    EXPECT_TRUE(machine->IsReadOnly());
    EXPECT_EQ(machine->GetProfileString("Settings", "Directory"), "/opt/brivolta/share");
    EXPECT_EQ(machine->GetProfileInt("Application", "Versione", 0), 100);
    EXPECT_FALSE(machine->WriteProfileString("Settings", "Directory", "/tmp"));
    EXPECT_FALSE(machine->WriteProfileInt("Application", "Versione", 200));
    // A refused write leaves the file byte for byte as it was, and the value in memory too, as the
    // next line checks.
    EXPECT_EQ(testenv::ReadFile(file), text);
    EXPECT_EQ(machine->GetProfileString("Settings", "Directory"), "/opt/brivolta/share");

    // The earlier folder in the list wins.
    testenv::WriteFile(other / "Velmora/Brivolta.conf", "[Settings]\nDirectory=/first\n");
    // Both folders now hold the file. The profile is opened afresh, since the choice between them
    // is made in OpenMachine.
    EXPECT_EQ(CProfile::OpenMachine("Velmora", "Brivolta")->GetProfileString("Settings", "Directory"), "/first");
}

TEST_F(ProfileTest, AReadOnlyProfileNeverCreatesItsFile)
{
    const fs::path file = m_config / "Velmora/Dravena.conf";
    // The second argument makes the profile read-only.
    CProfile profile(file.string(), true);
    EXPECT_FALSE(profile.FileExists());
    EXPECT_FALSE(profile.WriteProfileString("Settings", "Connection", "x"));
    EXPECT_FALSE(profile.WriteProfileBinary("Settings", "Bin", Bytes({1}).data(), 1));
    EXPECT_FALSE(fs::exists(file));
    // Not even the folder for the file may be made.
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

TEST_F(ProfileTest, MemoryProfileWritesNoFile)
{
    // Without a path the values live in the object alone, yet writes succeed and read back as
    // usual.
    CProfile profile;
    EXPECT_TRUE(profile.WriteProfileInt("Settings", "Style", 3));
    EXPECT_EQ(profile.GetProfileInt("Settings", "Style", 1), 3);
    EXPECT_TRUE(fs::is_empty(m_config.path()));
}
// Two processes on one profile: one rewrites it again and again, the other reads it meanwhile.
TEST_F(ProfileTest, AReaderNeverSeesDefaultsWhileAnotherProcessWrites)
{
    const std::string file = UserFile().string();
    {
        // Puts both values in place before the fork, so the reader has no moment at which an empty
        // string or a 0 would be right.
        CProfile setup(file);
        ASSERT_TRUE(setup.WriteProfileString("Settings", "Connection", "Data Source=/dati/Brivolta.sqlite"));
        ASSERT_TRUE(setup.WriteProfileInt("Settings", "TypeConnection", 1));
    }
    // Lets the reader wait until the writer has opened the profile, so that the two really
    // overlap.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child reports through its exit status, because a failed expectation in it would not
    // reach the parent's test result.
    if (writer == 0) {
        close(ready[0]);
        CProfile profile(file);
        bool ok = write(ready[1], "x", 1) == 1;
        close(ready[1]);
        for (int i = 0; i < 400 && ok; ++i) {
            ok = profile.WriteProfileString("Settings", "Connection",
                                            wxString::Format("Data Source=/dati/Brivolta%d.sqlite", i));
            // Alternates between 1 and 2 and is never 0, the value the reader counts as a default.
            ok = ok && profile.WriteProfileInt("Settings", "TypeConnection", 1 + i % 2);
        }
        // Ends the child at once. Returning would run the fixture's teardown and the remaining
        // tests in a second process.
        _exit(ok ? 0 : 1);
    }
    // With the parent's writing end closed, a child that dies early makes the read below return 0
    // and the assertion fail, instead of blocking for good.
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1); // the writer is about to begin
    close(ready[0]);

    int reads = 0, defaults = 0, status = 0;
    for (;;) {
        // Asked before the read, not after it: once the writer has ended, one more complete read
        // follows, so the final file is checked too. WNOHANG makes waitpid return 0 while the
        // child still runs.
        const bool writerDone = waitpid(writer, &status, WNOHANG) == writer;
        // A fresh object each time reads the file from scratch, as a starting program does.
        CProfile reader(file, true);
        ++reads;
        if (reader.GetProfileString("Settings", "Connection").empty()
            || reader.GetProfileInt("Settings", "TypeConnection", 0) == 0)
            ++defaults;
        if (writerDone)
            break;
    }
    // The exit status means something only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer could not write";
    EXPECT_EQ(defaults, 0) << "of " << reads << " reads";
    // The last round has i = 399.
    EXPECT_EQ(CProfile(file).GetProfileString("Settings", "Connection"), "Data Source=/dati/Brivolta399.sqlite");
}

// Whatever a damaged file held is copied aside, byte for byte and the user's alone, before the
// first write replaces it; what could be read stays, the rest takes its defaults.
TEST_F(ProfileTest, ADamagedFileIsKeptAsideBeforeAnythingIsWritten)
{
    const char raw[] = "\x00\x13\xff\xfe[Settings]\x00Nome=\x80\x81\n\x00\x00";
    // The length is given because the first byte is a zero: built from the pointer alone the
    // string would be empty. The subtraction leaves out the literal's own terminator.
    const std::string garbage(raw, sizeof raw - 1);
    const struct {
        const char* what;
        std::string bytes;
        bool nameKept; // the readable values stay
    } cases[] = {
        {"binary", garbage, false},
        {"not UTF-8", "[Settings]\nNome=Mario\nCognome=Ros\xe0\n", false},
        {"NUL bytes after a crash", std::string("[Settings]\nNome=Mario\n") + std::string(64, '\0'), false},
        {"lines that are no value", "[Settings]\nNome=Mario\nthis line is no value\n[broken\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous round's copy as well; otherwise the next one would get a numbered
        // name and the check for ".damaged" would fail.
        fs::remove_all(UserFile().parent_path());
        testenv::WriteFile(UserFile(), c.bytes);

        CProfile profile(UserFile().string());
        EXPECT_EQ(profile.GetLoadState(), CProfile::LoadState::Damaged);
        // The copy exists as soon as the profile is opened, before any write.
        const wxString copy = profile.GetDamagedCopy();
        ASSERT_EQ(copy, UserFile().string() + ".damaged");
        EXPECT_EQ(testenv::ReadFile(copy.utf8_string()), c.bytes);
        struct stat st;
        ASSERT_EQ(stat(copy.utf8_str().data(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Bad UTF-8 or a NUL byte costs the whole file: in the third case "Nome=Mario" stands
        // before the zeros and still reads as the default. Lines that are no value cost only
        // themselves.
        EXPECT_EQ(profile.GetProfileString("Settings", "Nome", "default"), c.nameKept ? "Mario" : "default");

        EXPECT_TRUE(profile.WriteProfileString("Application", "Application", "Brivolta"));
        CProfile again(UserFile().string());
        // The write leaves a sound file behind, so the next start reports no damage, and the copy
        // keeps the old bytes.
        EXPECT_EQ(again.GetLoadState(), CProfile::LoadState::Ok);
        EXPECT_EQ(again.GetProfileString("Application", "Application"), "Brivolta");
        EXPECT_EQ(again.GetProfileString("Settings", "Nome", "default"), c.nameKept ? "Mario" : "default");
        EXPECT_EQ(testenv::ReadFile(copy.utf8_string()), c.bytes);
    }

    // A later damage never replaces an earlier copy.
    testenv::WriteFile(UserFile(), garbage);
    CProfile later(UserFile().string());
    EXPECT_EQ(later.GetDamagedCopy(), UserFile().string() + ".damaged-2");
    // Each round began with an empty folder, so ".damaged" is from the last case. A case added at
    // the end needs this index changed.
    EXPECT_EQ(testenv::ReadFile(UserFile().string() + ".damaged"), cases[3].bytes);
}

// A start that cannot read the profile must not write its defaults over the user's values.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // The profile's name taken by a folder: it opens, but reading it fails.
    fs::create_directories(UserFile() / "inside");
    CProfile profile(UserFile().string());
    // Unreadable differs from Damaged: there are no bytes to copy aside, so writes are refused.
    EXPECT_EQ(profile.GetLoadState(), CProfile::LoadState::Unreadable);
    EXPECT_EQ(profile.GetProfileString("Settings", "Connection", "default"), "default");
    EXPECT_FALSE(profile.WriteProfileString("Settings", "Connection", "Data Source=Brivolta.mdb"));
    EXPECT_FALSE(profile.WriteProfileInt("Settings", "TypeConnection", 0));
    EXPECT_TRUE(fs::is_directory(UserFile() / "inside"));
    // The folder itself is the one entry: no copy and no temporary file were left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(UserFile().parent_path()), fs::directory_iterator()), 1);

    // A file that stops being readable while the program runs: the values read last stay,
    // and nothing is written until it reads again.
    fs::remove_all(UserFile());
    // The same object recovers once the obstacle is gone. A missing file is no bar to writing;
    // only one that is there and cannot be read is.
    EXPECT_TRUE(profile.WriteProfileString("Settings", "Connection", "Data Source=mine.sqlite"));
    CProfile running(UserFile().string());
    fs::remove(UserFile());
    fs::create_directory(UserFile());
    // Comes from memory, as the file it was read from no longer exists.
    EXPECT_EQ(running.GetProfileString("Settings", "Connection"), "Data Source=mine.sqlite");
    EXPECT_EQ(running.GetLoadState(), CProfile::LoadState::Unreadable);
    EXPECT_FALSE(running.WriteProfileInt("Settings", "Style", 3));
    EXPECT_TRUE(fs::is_empty(UserFile()));
    fs::remove(UserFile());
    testenv::WriteFile(UserFile(), "[Settings]\nConnection=Data Source=other.sqlite\n");
    // The write first takes in the file as it is now. Connection therefore stays at other.sqlite,
    // and the older mine.sqlite held in memory is not written back.
    EXPECT_TRUE(running.WriteProfileInt("Settings", "Style", 3));
    EXPECT_EQ(running.GetLoadState(), CProfile::LoadState::Ok);
    CProfile after(UserFile().string());
    EXPECT_EQ(after.GetProfileString("Settings", "Connection"), "Data Source=other.sqlite");
    EXPECT_EQ(after.GetProfileInt("Settings", "Style", 1), 3);
}

// The values many places read through one accessor are the ones the profile file names.
TEST_F(ProfileTest, NamedValuesReadTheirEntriesOfTheFile)
{
    struct Case {
        const char* text;
        wxString directory;
        bool olderDesktop;
    };
    // A missing or non-numeric SysVer counts as older, as 7 does; 8 and 10 do not. The 10 shows
    // that numbers are compared, since as text "10" sorts before "8".
    const Case cases[] = {
        {"", "", true},
        {"[Settings]\nDirectory=/opt/brivolta/share\n[Application]\nSysVer=7\n", "/opt/brivolta/share", true},
        {"[Application]\nSysVer=8\n", "", false},
        {"[Application]\nSysVer=10\n", "", false},
        {"[Application]\nSysVer=otto\n", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testenv::WriteFile(UserFile(), c.text);
        // Replaces the profile of the previous round, so the accessors read the file just written.
        SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
        EXPECT_EQ(GetSettingsDirectory(), c.directory);
        EXPECT_EQ(IsOlderDesktop(), c.olderDesktop);
    }
    // Goes to the profile installed by the last round; the fresh object on the next line shows
    // that it reached the file.
    EXPECT_TRUE(WriteSettingsDirectory("/usr/share/brivolta"));
    EXPECT_EQ(CProfile::OpenUser("Velmora", "Brivolta")->GetProfileString("Settings", "Directory"), "/usr/share/brivolta");
    // The installed profile is shared by the whole process and would otherwise outlast this test's
    // folders.
    SetAppProfile(nullptr);
}
