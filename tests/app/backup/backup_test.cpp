// The backup archive and the restore, without a window: what goes into an archive and in
// which order, what a restore accepts, and that a refused restore changes nothing.
#include "BackupTestKit.h"
#include "CrashRig.h"
#include "TestEnv.h"

#include "plants/Backup.h"
#include "plants/ExitBackup.h"
#include "plants/FirmDataFile.h"
#include "plants/Restore.h"
#include "win/folders.h"
#include "win/profile.h"
#include "zip/ZipArchive.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace backuptest;

namespace {

// Runs WriteBackup and RestoreBackup against folders and databases built afresh for each test. The
// Backup fixture lays out a data folder, a live database and the sources that name them; Restore
// derives from it and adds a profile filled with marker values, so that a stored value can be told
// from an untouched one. Results are judged from outside: by the kit's own byte forms, by text
// dumps of databases and by snapshots of whole folder trees. The last test runs the exit's writer
// over and over in the crash rig, putting the earlier archive back before each run.
wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// The twenty firm's values of the fixtures, with an accented town.
const std::vector<std::u16string> kFirm = {u"Mario",       u"Rossi",      u"Rossi Calore S.r.l.", u"Piazza",
                                           u"Garibaldi",   u"12/a",       u"0543 123456",         u"47121",
                                           u"Forlì",       u"FC",         u"Patentino 42",        u"333 1234567",
                                           u"Manutentore", u"Termico",    u"0543 654321",         u"info@rossi.it",
                                           u"01234567890", u"Forlì",      u"",                    u"77"};

// Each UTF-16 unit becomes one wide character. That holds for the fixtures because none of their
// characters needs a surrogate pair; where wide characters have 32 bits, such a pair would end up
// as two wrong characters.
CStringArray FirmArray(const std::vector<std::u16string>& values)
{
    CStringArray array;
    for (const std::u16string& v : values)
        array.Add(wxString(std::wstring(v.begin(), v.end())));
    return array;
}

// Built from the byte range, not from a C string, so zero bytes survive. The wide form of the
// firm's data is full of them, and the comparisons would otherwise stop at the first.
std::string Text(const std::vector<BYTE>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The private temporary folder holds nothing once a backup or restore has ended.
bool TempFolderEmpty()
{
    const fs::path temp = GetPrivateTempFolder("Velmora", "Brivolta").utf8_string();
    // is_empty throws when the folder does not exist, so a missing folder fails the test instead
    // of passing for an empty one.
    return fs::is_empty(temp);
}

TEST(BackupPath, WeekdayOfTheExitNumbersTheArchive)
{
    // 13 December 2026 is a Sunday.
    for (int day = 0; day < 7; ++day) {
        // The seven days run from Sunday the 13th to Saturday the 19th, so each weekday comes up
        // once: day 0 expects backup1.zip and day 6, the 19th, backup7.zip.
        const wxDateTime when(static_cast<wxDateTime::wxDateTime_t>(13 + day), wxDateTime::Dec, 2026, 18, 30);
        EXPECT_EQ(AutomaticBackupPath("/dati", when), wxString::Format("/dati/backup%d.zip", day + 1)) << day;
    }
    // A default-constructed wxDateTime is invalid. It still gives a path, numbered -1, which
    // cannot collide with the archive of a real weekday.
    EXPECT_EQ(AutomaticBackupPath("/dati", wxDateTime()), "/dati/backup-1.zip");

    SetBackupClock([] { return wxDateTime(14, wxDateTime::Dec, 2026); });
    EXPECT_EQ(AutomaticBackupPath("/dati", BackupNow()), "/dati/backup2.zip");
    // The clock is shared by the whole process, so it is put back here; left in place, it would
    // fix the date for whatever test runs next. Without a replacement BackupNow must still give a
    // valid date.
    SetBackupClock(nullptr);
    EXPECT_TRUE(BackupNow().IsValid());
}

TEST(FirmDataFile, WrittenAsTheClassLibraryWritesIt)
{
    testenv::TempDir dir;
    const CStringArray values = FirmArray(kFirm);
    // The expected bytes come from the kit's own builder, not from the code under test. The same
    // array is then checked on two more ways: through a file on disk, and through a profile and
    // back.
    EXPECT_EQ(Text(FirmDataFileBytes(values)), Text(StringArrayFile(kFirm)));
    ASSERT_TRUE(WriteFirmDataFile(Wx(dir / "Manutentore.dat"), values));
    EXPECT_EQ(testenv::ReadFile(dir / "Manutentore.dat"), Text(StringArrayFile(kFirm)));

    CProfile profile; // in memory
    // The position in kFirmValueKeys ties a key to its place in the array, so a changed key order
    // shows up as different bytes. The empty value at index 18 has to make the trip too, or the
    // values after it would shift.
    for (int i = 0; i < kFirmValueCount; ++i)
        profile.WriteProfileString("Settings", kFirmValueKeys[i], values[i]);
    EXPECT_EQ(Text(FirmDataFileBytes(ReadFirmValues(profile))), Text(StringArrayFile(kFirm)));
}

// Files of every release restore: twenty wide strings, eleven narrow ones of the earlier
// releases, and a count between (which no release writes) stores the keys it has.
TEST(FirmDataFile, EveryFormRestoresTheValuesItHolds)
{
    // The first fifteen values in their usual order, so the keys at index 15 to 19 have nothing to
    // receive.
    std::vector<std::u16string> fifteen(kFirm.begin(), kFirm.begin() + 15);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        int stored;
    } cases[] = {
        {"twenty wide", StringArrayFile(kFirm), 20},
        {"eleven narrow", NarrowStringArrayFile({"Mario", "Rossi", "Rossi Calore", "Via", "Roma", "3", "0543 1",
                                                 "47121", "Forl\xEC", "FC", "Patentino"}),
         11},
        {"fifteen wide", StringArrayFile(fifteen), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CStringArray values;
        ASSERT_TRUE(ParseFirmDataFile(c.bytes, values));
        ASSERT_EQ(values.GetSize(), c.stored);
        CProfile profile;
        // Each key starts with a marker, so a key the file does not reach can be seen to keep its
        // value. With eleven values, indexes 0 to 10 change and 11 to 19 still read \"prima\".
        for (const char* key : kFirmValueKeys)
            profile.WriteProfileString("Settings", key, "prima");
        StoreFirmValues(profile, values);
        for (int i = 0; i < kFirmValueCount; ++i)
            EXPECT_EQ(profile.GetProfileString("Settings", kFirmValueKeys[i]), i < c.stored ? values[i] : wxString("prima"))
                << kFirmValueKeys[i];
        // The town is the accented value in all three cases: a UTF-16 unit in the wide files, the
        // single Windows-1252 byte EC in the narrow one. Both must decode to the same text.
        EXPECT_EQ(profile.GetProfileString("Settings", "Comune"), wxString::FromUTF8("Forlì"));
    }

    CStringArray values;
    EXPECT_FALSE(ParseFirmDataFile({}, values));
    EXPECT_FALSE(ParseFirmDataFile({'n', 'o', 'n', 'e'}, values));
    // Half of a well-formed file begins correctly and then runs out. The parser has to report
    // failure here, not success with the strings it managed to read.
    std::vector<BYTE> cut = StringArrayFile(kFirm);
    cut.resize(cut.size() / 2);
    EXPECT_FALSE(ParseFirmDataFile(cut, values));
}

class Backup : public testing::Test {
protected:
    void SetUp() override
    {
        // Both folders must exist before the files are written into them. The database has a
        // folder of its own outside the data folder, so a snapshot of the data folder holds only
        // layouts, logo and archives.
        fs::create_directories(data);
        fs::create_directories(database.parent_path());
        MakeDatabase(database, 500, "Impianto ");
        testenv::WriteFile(data / "Settings.dat", "colonne impianti");
        testenv::WriteFile(data / "MagSettings.dat", "colonne magazzino");
        sources.database = Wx(database);
        sources.dataFolder = Wx(data);
        sources.firmValues = FirmArray(kFirm);
    }

    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order of their declaration.
    testenv::TempDir dir{"backup"};
    fs::path data = dir / "Velmora" / "Brivolta";
    fs::path database = dir / "archivio" / "Brivolta.mdb";
    BackupSources sources;

    // The database entry of an archive, extracted and checked against the live database.
    void ExpectDatabaseCopy(const fs::path& archive)
    {
        // SQLite opens files, not bytes in memory, so the entry is written out first. The dump
        // compares content and not bytes, since a sound copy of a database need not be identical
        // to it byte for byte.
        const fs::path copy = dir / "copia.mdb";
        testenv::WriteFile(copy, EntryBytes(archive, "Brivolta.mdb"));
        EXPECT_EQ(Integrity(copy), "ok");
        EXPECT_EQ(Dump(copy), Dump(database));
        fs::remove(copy);
    }
};

TEST_F(Backup, EachWayWritesItsEntriesInItsOrder)
{
    const fs::path automatic = data / "backup2.zip";
    ASSERT_EQ(WriteBackup(sources, Wx(automatic), BackupKind::Automatic), BackupResult::Ok);
    // Without a logo: four entries.
    EXPECT_EQ(Entries(automatic),
              (std::vector<std::string>{"Brivolta.mdb", "Settings.dat", "MagSettings.dat", "Manutentore.dat"}));
    EXPECT_TRUE(UnzipTestPasses(automatic));
    ExpectDatabaseCopy(automatic);
    EXPECT_EQ(EntryBytes(automatic, "Settings.dat"), "colonne impianti");
    EXPECT_EQ(EntryBytes(automatic, "Manutentore.dat"), Text(StringArrayFile(kFirm)));
    EXPECT_TRUE(TempFolderEmpty());

    testenv::WriteFile(data / "logo.jpg", "BM logo");
    // Written over the archive from the first half of the test, so this also shows that an
    // existing archive is replaced and does not keep its old list of entries.
    ASSERT_EQ(WriteBackup(sources, Wx(automatic), BackupKind::Automatic), BackupResult::Ok);
    EXPECT_EQ(Entries(automatic), (std::vector<std::string>{"Brivolta.mdb", "Settings.dat", "MagSettings.dat",
                                                            "logo.jpg", "Manutentore.dat"}));

    const fs::path chosen = dir / "scelto" / "Il mio backup.zip";
    fs::create_directories(chosen.parent_path());
    ASSERT_EQ(WriteBackup(sources, Wx(chosen), BackupKind::Command), BackupResult::Ok);
    // The two kinds differ only in where the logo goes: straight after the database for the
    // command, after both layouts for the automatic backup.
    EXPECT_EQ(Entries(chosen), (std::vector<std::string>{"Brivolta.mdb", "logo.jpg", "Settings.dat",
                                                         "MagSettings.dat", "Manutentore.dat"}));
    EXPECT_TRUE(UnzipTestPasses(chosen));
    ExpectDatabaseCopy(chosen);
    EXPECT_EQ(EntryBytes(chosen, "logo.jpg"), "BM logo");
    EXPECT_EQ(fs::directory_iterator(chosen.parent_path())->path(), chosen); // nothing else left there
    EXPECT_TRUE(TempFolderEmpty());
}

// A failure never costs the archive that was there, and leaves no file behind.
TEST_F(Backup, AFailureKeepsTheEarlierArchiveAndLeavesNothing)
{
    const fs::path archive = data / "backup3.zip";
    ASSERT_EQ(WriteBackup(sources, Wx(archive), BackupKind::Automatic), BackupResult::Ok);
    const std::string earlier = testenv::ReadFile(archive);

    // A copy of the sources in which only the database path changes, so the failures below can
    // come from nothing else.
    BackupSources missing = sources;
    missing.database = Wx(dir / "nessuno.mdb");
    EXPECT_EQ(WriteBackup(missing, Wx(archive), BackupKind::Automatic), BackupResult::CopyFailed);
    EXPECT_EQ(testenv::ReadFile(archive), earlier);

    // A file that is not a database.
    testenv::WriteFile(dir / "testo.mdb", std::string(8192, 'x'));
    // Unlike the path before, this file exists and can be read; the copy has to fail because of
    // its content. The same result is expected for both.
    missing.database = Wx(dir / "testo.mdb");
    EXPECT_EQ(WriteBackup(missing, Wx(archive), BackupKind::Command), BackupResult::CopyFailed);
    EXPECT_EQ(testenv::ReadFile(archive), earlier);

    // A folder that cannot take the archive.
    EXPECT_EQ(WriteBackup(sources, Wx(dir / "manca" / "x.zip"), BackupKind::Command), BackupResult::ArchiveFailed);
    // The missing parent folder is not created on the way to the failure.
    EXPECT_FALSE(fs::exists(dir / "manca"));
    EXPECT_EQ(Snapshot(data).size(), 3u); // the two layouts and the archive
    EXPECT_TRUE(TempFolderEmpty());
}

// ---- Restore -------------------------------------------------------------------------------

class Restore : public Backup {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because it makes the folders, the database and the sources
        // that the tests here back up.
        Backup::SetUp();
        profile = std::make_unique<CProfile>(Wx(dir / "Brivolta.conf"));
        for (const char* key : kFirmValueKeys)
            profile->WriteProfileString("Settings", key, "attuale");
    }

    // A data folder as a user has it before the restore.
    void CurrentData()
    {
        // Call this after the backup is written. It overwrites the layouts that the base fixture
        // made, and a backup taken afterwards would hold these values, leaving nothing to tell
        // restored files from current ones.
        testenv::WriteFile(data / "Settings.dat", "colonne attuali");
        testenv::WriteFile(data / "MagSettings.dat", "magazzino attuale");
        testenv::WriteFile(data / "logo.jpg", "logo attuale");
    }

    std::string ProfileBytes() { return testenv::ReadFile(dir / "Brivolta.conf"); }

    std::unique_ptr<CProfile> profile;
};

TEST_F(Restore, ABackupComesBackStagedForTheNextStart)
{
    testenv::WriteFile(data / "logo.jpg", "logo del backup");
    const fs::path archive = dir / "backup.zip";
    ASSERT_EQ(WriteBackup(sources, Wx(archive), BackupKind::Command), BackupResult::Ok);
    CurrentData();

    const RestoreOutcome outcome = RestoreBackup(Wx(archive), Wx(data), *profile);
    ASSERT_EQ(outcome.result, RestoreResult::Ok) << outcome.error;
    EXPECT_EQ(outcome.firmValues, 20);
    const CStringArray expected = FirmArray(kFirm);
    for (int i = 0; i < kFirmValueCount; ++i)
        EXPECT_EQ(profile->GetProfileString("Settings", kFirmValueKeys[i]), expected[i]);
    EXPECT_EQ(testenv::ReadFile(data / "logo.jpg"), "logo del backup");
    EXPECT_EQ(testenv::ReadFile(data / "Settings.dat"), "colonne impianti");
    EXPECT_EQ(testenv::ReadFile(data / "MagSettings.dat"), "colonne magazzino");
    // The restore is given the archive, the data folder and the profile, but no path of the live
    // database. It leaves the restored one under this name in the data folder for the next start
    // to pick up.
    EXPECT_EQ(Dump(data / "vmrbck11.mdb"), Dump(database));
    EXPECT_TRUE(TempFolderEmpty());
}

// Only what the archive holds is replaced: a file it lacks stays as the user had it.
TEST_F(Restore, FilesTheArchiveLacksStay)
{
    const fs::path archive = dir / "backup.zip";
    // Removed before the backup so that the archive lacks it; the backup still succeeds. The
    // fixture makes no logo either, so two files are missing from the archive, and CurrentData
    // then puts the user's own in place.
    fs::remove(data / "MagSettings.dat");
    ASSERT_EQ(WriteBackup(sources, Wx(archive), BackupKind::Automatic), BackupResult::Ok);
    CurrentData();
    ASSERT_EQ(RestoreBackup(Wx(archive), Wx(data), *profile).result, RestoreResult::Ok);
    EXPECT_EQ(testenv::ReadFile(data / "logo.jpg"), "logo attuale");
    EXPECT_EQ(testenv::ReadFile(data / "MagSettings.dat"), "magazzino attuale");
    EXPECT_EQ(testenv::ReadFile(data / "Settings.dat"), "colonne impianti");
}

// An archive of the earlier product: its own database name, eleven narrow values, and a
// spare-parts layout that is not ours to take.
TEST_F(Restore, TheEarlierProductsArchiveRestoresElevenValues)
{
    const fs::path earlierDb = dir / "Dravena.mdb";
    MakeDatabase(earlierDb, 30, "Vecchio ");
    const std::vector<std::string> eleven = {"Anna", "Bianchi", "Bianchi Caldaie", "Via", "Po", "1", "051 1",
                                             "40100", "Bologna", "BO", "Patentino 7"};
    const std::vector<BYTE> firm = NarrowStringArrayFile(eleven);
    const fs::path archive = dir / "dravena.zip";
    testenv::WriteFile(archive, CraftZip({{"Dravena.mdb", testenv::ReadFile(earlierDb)},
                                          {"Settings.dat", "colonne vecchie"},
                                          {"MagSettings.dat", "magazzino vecchio"},
                                          {"Manutentore.dat", Text(firm)}}));
    CurrentData();
    const RestoreOutcome outcome = RestoreBackup(Wx(archive), Wx(data), *profile);
    ASSERT_EQ(outcome.result, RestoreResult::Ok) << outcome.error;
    EXPECT_EQ(outcome.firmValues, 11);
    EXPECT_EQ(outcome.databaseEntry, "Dravena.mdb");
    // Eleven values fill indexes 0 to 10; from index 11 on, the marker set by the fixture must
    // still be there.
    for (int i = 0; i < kFirmValueCount; ++i)
        EXPECT_EQ(profile->GetProfileString("Settings", kFirmValueKeys[i]),
                  i < 11 ? wxString(eleven[static_cast<std::size_t>(i)]) : wxString("attuale"));
    // The archive does hold this file, yet the user's own stays, while Settings.dat from the same
    // archive is taken over.
    EXPECT_EQ(testenv::ReadFile(data / "MagSettings.dat"), "magazzino attuale");
    EXPECT_EQ(testenv::ReadFile(data / "Settings.dat"), "colonne vecchie");
    EXPECT_EQ(Dump(data / "vmrbck11.mdb"), Dump(earlierDb));
}

// Archives that cannot be restored: the user hears why, and the data folder, the profile and
// everything beside them stay exactly as they were.
TEST_F(Restore, RefusedArchivesChangeNothing)
{
    const fs::path good = dir / "buono.zip";
    ASSERT_EQ(WriteBackup(sources, Wx(good), BackupKind::Command), BackupResult::Ok);
    const std::string db = EntryBytes(good, "Brivolta.mdb");
    const std::string firm = EntryBytes(good, "Manutentore.dat");
    const fs::path foreign = dir / "estraneo.mdb";
    {
        // A sound SQLite database that lacks just one table, so the refusal must come from looking
        // at the tables and not from a damaged file.
        MakeDatabase(foreign, 3, "x");
        sqlite3* raw = nullptr;
        sqlite3_open(foreign.c_str(), &raw);
        sqlite3_exec(raw, "DROP TABLE Informazioni", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    std::string access(4096, '\0');
    // The length 19 is needed: the text starts with a zero byte, and a string made without a
    // length would be empty. Four bytes plus the fifteen of \"Standard Jet DB\" make 19; the rest
    // of the 4096 stays zero.
    access.replace(0, 19, std::string("\x00\x01\x00\x00Standard Jet DB", 19));
    std::string cut = testenv::ReadFile(good);
    // A ZIP archive keeps its central directory at the end, so dropping the last third takes the
    // directory away.
    cut.resize(cut.size() * 2 / 3);
    // Whole directory, damaged data in the database entry.
    std::string damaged = testenv::ReadFile(good);
    // XOR with a value other than zero changes each of the 64 bytes for certain, which writing a
    // fixed value would not. The size stays the same, so the offsets in the directory still fit.
    for (std::size_t i = damaged.size() / 3; i < damaged.size() / 3 + 64; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);

    // In the crafted archives the parts that are not being tested are good ones taken from a real
    // backup. Each refusal therefore has one cause, and the expected result names it.
    const struct {
        const char* what;
        std::string bytes;
        RestoreResult result;
    } cases[] = {
        {"no firm's data", CraftZip({{"Brivolta.mdb", db}, {"Settings.dat", "s"}}), RestoreResult::NoFirmData},
        {"firm's data not an array", CraftZip({{"Brivolta.mdb", db}, {"Manutentore.dat", "abc"}}),
         RestoreResult::NoFirmData},
        {"firm's data in a folder", CraftZip({{"Brivolta.mdb", db}, {"dati/Manutentore.dat", firm}}),
         RestoreResult::NoFirmData},
        {"no database", CraftZip({{"logo.jpg", "l"}, {"Manutentore.dat", firm}}), RestoreResult::NoDatabase},
        {"not our database", CraftZip({{"Brivolta.mdb", testenv::ReadFile(foreign)}, {"Manutentore.dat", firm}}),
         RestoreResult::ForeignDatabase},
        {"text as database", CraftZip({{"Brivolta.mdb", std::string(5000, 'a')}, {"Manutentore.dat", firm}}),
         RestoreResult::ForeignDatabase},
        {"Access database", CraftZip({{"Brivolta.mdb", access}, {"Manutentore.dat", firm}}),
         RestoreResult::AccessDatabase},
        {"parent entry", CraftZip({{"Brivolta.mdb", db}, {"Manutentore.dat", firm}, {"../logo.jpg", "x"}}),
         RestoreResult::UnsafeEntry},
        {"link entry", CraftZip({{"Brivolta.mdb", db}, {"Manutentore.dat", firm}, {"logo.jpg", "/etc/passwd"}}, true),
         RestoreResult::UnsafeEntry},
        {"cut short", cut, RestoreResult::NotAnArchive},
        {"damaged data", damaged, RestoreResult::NotAnArchive},
        {"not a zip", "PK no zip at all", RestoreResult::NotAnArchive},
    };
    CurrentData();
    const auto before = Snapshot(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = dir / "rifiutato.zip";
        testenv::WriteFile(archive, c.bytes);
        // Taken again with the refused archive in place, because it lies inside the same tree. The
        // comparison below then also shows that the archive itself was left alone.
        const auto withArchive = Snapshot(dir.path());
        const RestoreOutcome outcome = RestoreBackup(Wx(archive), Wx(data), *profile);
        EXPECT_EQ(outcome.result, c.result) << outcome.error;
        EXPECT_FALSE(outcome.error.empty());
        // The snapshot covers the whole tree, not just the data folder. An entry \"../logo.jpg\"
        // unpacked from the data folder would land one level up, in Velmora, and show here.
        EXPECT_EQ(Snapshot(dir.path()), withArchive);
        EXPECT_FALSE(fs::exists(dir / "logo.jpg"));
        EXPECT_TRUE(TempFolderEmpty());
        fs::remove(archive);
    }
    EXPECT_EQ(Snapshot(dir.path()), before);
    // The snapshot sees only files; this looks at the value the profile object itself holds.
    EXPECT_EQ(profile->GetProfileString("Settings", "Nome"), "attuale");
}

// ---- A kill while the automatic backup is written --------------------------------------------

// The exit's backup is killed at any point: that weekday's earlier archive is still there and
// whole, or the new one is, whole.
TEST_F(Backup, AKillWhileWritingKeepsTheEarlierArchive)
{
    const crash::Budget budget(40, 10s);
    // The fixture's 500 rows give way to 4000 under the same path, which the sources already name.
    // More rows make the writing last longer and leave more room for a kill to fall inside it.
    fs::remove(database);
    MakeDatabase(database, 4000, "Impianto con un nome lungo ");
    const fs::path archive = data / "backup5.zip";
    testenv::WriteFile(data / "logo.jpg", std::string(200000, 'L'));
    ASSERT_EQ(WriteBackup(sources, Wx(archive), BackupKind::Automatic), BackupResult::Ok);
    const std::string earlier = testenv::ReadFile(archive);
    testenv::WriteFile(data / "logo.jpg", std::string(300000, 'N')); // the next backup differs

    // As the exit writes it: on its worker thread, here without a window.
    const crash::Work write = [&](crash::Channel& channel) {
        channel.Ready();
        return WriteExitBackup(nullptr, sources, Wx(archive)) == BackupResult::Ok ? 0 : 1;
    };
    // A run without a delay has to end cleanly. It supplies two things for the loop: the time the
    // work takes, and proof that a finished run leaves an archive different from the earlier one.
    const crash::Outcome timing = crash::RunWriter(write, std::nullopt);
    ASSERT_TRUE(timing.Clean()) << timing.Describe();
    const std::string newer = testenv::ReadFile(archive);
    // If both archives were equal, the loop could not tell a kept archive from a replaced one.
    ASSERT_NE(newer, earlier);

    crash::Delays delays("AutomaticBackup");
    crash::Tally tally;
    while (budget.More(tally.runs)) {
        // The run before may have finished and left the new archive, so each round starts from the
        // earlier one again.
        testenv::WriteFile(archive, earlier);
        // The delay is drawn within the time measured above, so that the kills fall while the work
        // is going on and not long after it.
        const crash::Outcome o = crash::RunWriter(write, delays.Within(timing.work));
        // Read before this round's checks, so that the count at the end can tell whether this run
        // added a fault.
        const int before = tally.Faults();
        if (!o.killed && !o.Clean())
            tally.Fault(tally.writerFailures, "writer: " + o.Describe());
        // Being killed is no fault in itself; what counts is the file left behind. Bytes equal to
        // the earlier archive pass at once. Anything else must pass the unzip test and hold the
        // logo of 300000 N, which only the new backup has.
        const auto now = crash::Bytes(archive);
        if (!now)
            tally.Fault(tally.lostRows, "the archive is gone");
        else if (*now != earlier && (!UnzipTestPasses(archive) || EntryBytes(archive, "logo.jpg") != std::string(300000, 'N')))
            tally.Fault(tally.corrupt, "the archive is neither the earlier one nor a whole new one");
        tally.Count(o, before);
    }
    crash::Report("automatic backup", delays, tally);
    EXPECT_TRUE(UnzipTestPasses(archive));
}

} // namespace
