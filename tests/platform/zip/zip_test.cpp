// The zip archive class: round trips, listing, atomic writing, and extraction that never
// leaves its destination folder.
#include "zip/ZipArchive.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// The same seed gives the same bytes on each run, so a failure can be repeated. Such data hardly
// compresses.
std::string RandomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = static_cast<char>(rng());
    return s;
}

// Folders are counted as well as files, and the numbers expected by the tests include them.
std::size_t CountFiles(const fs::path& dir)
{
    std::size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it)
        ++n;
    return n;
}

// One file of the round trip, written below src, stored and extracted under the same name.
struct Source {
    std::string name;    // inside the archive
    std::string content;
};

class ZipRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(ZipRoundTrip, FilesComeBackByteForByte)
{
    // Level 0 stores the data as it is and level 9 compresses hardest; each has its own check
    // further down.
    const int level = GetParam();
    testenv::TempDir dir;
    // Repetitive text gives level 9 something to shrink, and the CRLF endings would show any
    // newline translation on the way.
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "Manutenzione caldaia numero " + std::to_string(i) + "\r\n";
    // The order matters: later checks use index 2 for the text and 3 for the nested picture. The
    // empty file covers an entry with no data at all.
    const std::vector<Source> sources = {
        {"Brivolta.mdb", RandomBytes(1 << 20, 7)},
        {"empty.dat", ""},
        {"Settings.dat", text},
        {"Modelli/sub/logo.jpg", RandomBytes(3000, 9)},
    };
    for (const auto& s : sources)
        testenv::WriteFile(dir / "src" / s.name, s.content);

    const wxString zipPath = (dir / "backup1.zip").string();
    {
        // A writer of its own, gone before the archive is read back, so the checks below see only
        // what reached the disk.
        CZipArchive zip;
        ASSERT_TRUE(zip.Open(zipPath, CZipArchive::zipCreate, 0)) << zip.GetLastError();
        for (const auto& s : sources)
            ASSERT_TRUE(zip.AddFile((dir / "src" / s.name).string(), s.name, level)) << zip.GetLastError();
        // Nothing is at the target until the archive is complete.
        EXPECT_FALSE(fs::exists(zipPath.ToStdString()));
        // The argument says whether to abandon the work: false completes the archive and puts it
        // at the target.
        ASSERT_TRUE(zip.Close(false)) << zip.GetLastError();
    }
    // Only the archive is left beside the sources: no temporary file.
    EXPECT_EQ(CountFiles(dir.path()), CountFiles(dir / "src") + 2);

    CZipArchive zip;
    ASSERT_TRUE(zip.Open(zipPath, CZipArchive::zipOpenReadOnly)) << zip.GetLastError();
    // Stops the test on a wrong count, because the loop and the fixed indexes below need all four
    // entries.
    ASSERT_EQ(zip.GetNoEntries(), static_cast<int>(sources.size()));
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CZipEntryInfo info;
        ASSERT_TRUE(zip.GetFileInfo(info, static_cast<int>(i)));
        EXPECT_EQ(info.name, sources[i].name);
        EXPECT_EQ(info.size, static_cast<std::int64_t>(sources[i].content.size()));
        EXPECT_FALSE(info.isDir);
        const auto mtime = wxFileName((dir / "src" / sources[i].name).string()).GetModificationTime();
        // The classic zip time field counts in steps of two seconds, hence the tolerance.
        EXPECT_LE(std::abs((info.time - mtime).GetSeconds().ToLong()), 2) << info.name;
        if (level == 0) {
            EXPECT_EQ(info.compressedSize, info.size) << info.name;
        }
    }
    if (level == 9) {
        // Entry 2 is the repetitive text, which must shrink to less than a fifth. Method 8 is
        // deflate in the zip format.
        const CZipEntryInfo& settings = zip.GetEntries()[2];
        EXPECT_LT(settings.compressedSize * 5, settings.size);
        EXPECT_EQ(settings.method, 8);
    }
    // Backslashes in the search find a name stored with forward slashes; a name that is not there
    // gives -1.
    EXPECT_EQ(zip.FindFile("Modelli\\sub\\logo.jpg"), 3);
    EXPECT_EQ(zip.FindFile("missing"), -1);

    const fs::path out = dir / "out";
    fs::create_directories(out);
    ASSERT_TRUE(zip.ExtractAll(out.string())) << zip.GetLastError();
    for (const auto& s : sources)
        EXPECT_EQ(testenv::ReadFile(out / s.name), s.content) << s.name;
    EXPECT_EQ(CountFiles(out), sources.size() + 2); // + the folders Modelli and Modelli/sub

    // One entry, with and without its folders, and under a new name.
    const fs::path one = dir / "one";
    fs::create_directories(one);
    // With false the stored folders are dropped and logo.jpg lands directly in the destination.
    // With true Modelli/sub is created, and a new name replaces only the last part of the path.
    EXPECT_TRUE(zip.ExtractFile(3, one.string(), false)) << zip.GetLastError();
    EXPECT_EQ(testenv::ReadFile(one / "logo.jpg"), sources[3].content);
    EXPECT_TRUE(zip.ExtractFile(3, one.string(), true, "renamed.jpg")) << zip.GetLastError();
    EXPECT_EQ(testenv::ReadFile(one / "Modelli" / "sub" / "renamed.jpg"), sources[3].content);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(zip.ReadEntry(2, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    // The entries run from 0 to 3, so index 9 must be refused.
    EXPECT_FALSE(zip.ExtractFile(9, one.string()));
    EXPECT_TRUE(zip.Close());
}

INSTANTIATE_TEST_SUITE_P(Levels, ZipRoundTrip, ::testing::Values(0, 9));

TEST(Zip, LibraryStyleCallsAsTheBackupMakesThem)
{
    testenv::TempDir dir;
    testenv::WriteFile(dir / "tmp" / "Manutentore.dat", "firm");
    const wxString zipPath = (dir / "Brivolta.zip").string();
    CZipArchive zip;
    // The mode is a plain number here: 2 creates an archive, and 1 below opens one for reading.
    ASSERT_TRUE(zip.Open(zipPath, 2, 0));
    // No entry name is given. With false the folders of the source path are left out, so the entry
    // is listed below as plain Manutentore.dat.
    EXPECT_TRUE(zip.AddNewFile((dir / "tmp" / "Manutentore.dat").string(), 9, false, 65535));
    // This file was not created. The call fails with an error that names it, and the archive still
    // takes the next entry.
    EXPECT_FALSE(zip.AddNewFile((dir / "tmp" / "logo.jpg").string(), 9, false, 65535));
    EXPECT_NE(zip.GetLastError().find("logo.jpg"), wxString::npos);
    EXPECT_TRUE(zip.AddData("abc", 3, "mem.txt", 9));
    ASSERT_TRUE(zip.Close(false)) << zip.GetLastError();

    // One object serves for writing and then for reading, as Close leaves it ready for another
    // Open.
    ASSERT_TRUE(zip.Open(zipPath, 1, 0));
    ASSERT_EQ(zip.GetNoEntries(), 2);
    EXPECT_EQ(zip.GetEntries()[0].name, "Manutentore.dat");
    EXPECT_EQ(zip.GetEntries()[1].name, "mem.txt");
    zip.ExtractFile(0, (dir / "tmp2").string(), true); // destination missing: refused
    EXPECT_FALSE(fs::exists(dir / "tmp2"));
    zip.Close(false);
}

TEST(Zip, FailedOrAbandonedWritingLeavesTheOldArchive)
{
    testenv::TempDir dir;
    const fs::path target = dir / "backup3.zip";
    // Plain text and not a zip, so any write to the target would show in the comparison.
    testenv::WriteFile(target, "old archive");
    testenv::WriteFile(dir / "a.txt", "a");
    {
        // Opening for creation must leave the target alone. Only a Close that completes the
        // archive may replace it, so destroying the object has to drop the work.
        CZipArchive zip;
        ASSERT_TRUE(zip.Open(target.string(), CZipArchive::zipCreate));
        ASSERT_TRUE(zip.AddFile((dir / "a.txt").string(), "a.txt", 6));
        // Destroyed without Close.
    }
    EXPECT_EQ(testenv::ReadFile(target), "old archive");
    {
        CZipArchive zip;
        ASSERT_TRUE(zip.Open(target.string(), CZipArchive::zipCreate));
        ASSERT_TRUE(zip.AddFile((dir / "a.txt").string(), "a.txt", 6));
        // Giving up on request is not a failure, so the call returns true.
        EXPECT_TRUE(zip.Close(true));
    }
    EXPECT_EQ(testenv::ReadFile(target), "old archive");
    // backup3.zip and a.txt make two, so neither abandoned writer left a temporary file behind.
    EXPECT_EQ(CountFiles(dir.path()), 2u);
    {
        CZipArchive zip;
        ASSERT_TRUE(zip.Open(target.string(), CZipArchive::zipCreate));
        EXPECT_FALSE(zip.AddFile((dir / "a.txt").string(), "../a.txt", 6)); // refused before writing
        // Deflate levels end at 9, so 12 is refused. The two refusals do not spoil the archive:
        // the valid call after them gives its single entry.
        EXPECT_FALSE(zip.AddFile((dir / "a.txt").string(), "a.txt", 12));
        EXPECT_TRUE(zip.AddFile((dir / "a.txt").string(), "a.txt", 1));
        EXPECT_TRUE(zip.Close());
    }
    CZipArchive zip;
    ASSERT_TRUE(zip.Open(target.string()));
    EXPECT_EQ(zip.GetNoEntries(), 1);
    // A folder that cannot take the temporary file: creation fails, nothing changes.
    CZipArchive z2;
    EXPECT_FALSE(z2.Open((dir / "no" / "such" / "x.zip").string(), CZipArchive::zipCreate));
    EXPECT_FALSE(z2.GetLastError().empty());
}

// An archive whose entry names are written as given (wx keeps "../x" as it is; names that
// wx would normalise are written under a stand-in of the same length and patched).
std::string CraftZip(const std::vector<std::pair<std::string, std::string>>& entries, bool symlinkLast = false)
{
    wxMemoryOutputStream mem;
    std::vector<std::pair<std::string, std::string>> patches;
    {
        // The inner scope closes the zip stream before mem is copied, because closing writes the
        // central directory at the end of the data.
        wxZipOutputStream zip(mem, 6);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string name = entries[i].first;
            // "/tmp/x" is written as "Qtmp/x" and patched back at the end. The equal length keeps
            // the name lengths and offsets stored in the zip correct.
            if (!name.empty() && (name[0] == '/' || name[0] == '\\')) {
                std::string standIn = name;
                standIn[0] = 'Q';
                patches.emplace_back(standIn, name);
                name = standIn;
            }
            // PutNextEntry takes ownership of the entry, so it is not deleted here.
            auto* e = new wxZipEntry(wxString::FromUTF8(name), wxDateTime::Now());
            // In Unix format only the forward slash separates folders, so a backslash stays in the
            // name as an ordinary character.
            e->SetName(wxString::FromUTF8(name), wxPATH_UNIX);
            if (symlinkLast && i + 1 == entries.size()) {
                // The Unix file mode sits in the upper 16 bits of the external attributes and has
                // its meaning only for an entry marked as made on Unix. The content of a link
                // entry is the path it points to.
                e->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
                e->SetExternalAttributes(static_cast<wxUint32>(S_IFLNK | 0777) << 16);
            }
            zip.PutNextEntry(e);
            zip.Write(entries[i].second.data(), entries[i].second.size());
            zip.CloseEntry();
        }
        zip.Close();
    }
    std::string bytes(mem.GetSize(), '\0');
    mem.CopyTo(bytes.data(), bytes.size());
    for (const auto& [from, to] : patches) {
        // A zip holds each name in the local header and again in the central directory, so the
        // search goes on after the first match.
        for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
            bytes.replace(at, from.size(), to);
    }
    return bytes;
}

// The harmless entry comes first and the one to refuse second; the test relies on the indexes 0
// and 1.
struct EvilCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    bool symlink;
};

TEST(Zip, ExtractionNeverLeavesTheDestination)
{
    // Each name gets out in a different way. "a/../../x" goes one folder down and two up, so it
    // ends one level above the destination. "C:x" has a drive but no slash.
    const EvilCase cases[] = {
        {"parent", {{"ok.txt", "fine"}, {"../x", "evil"}}, false},
        {"nested parent", {{"ok.txt", "fine"}, {"a/../../x", "evil"}}, false},
        {"backslash parent", {{"ok.txt", "fine"}, {"..\\x", "evil"}}, false},
        {"absolute", {{"ok.txt", "fine"}, {"/tmp/brivolta-zip-evil-x", "evil"}}, false},
        {"absolute backslash", {{"ok.txt", "fine"}, {"\\x", "evil"}}, false},
        {"drive", {{"ok.txt", "fine"}, {"C:x", "evil"}}, false},
        {"symlink", {{"ok.txt", "fine"}, {"link", "/etc/passwd"}}, true},
    };
    for (const auto& c : cases) {
        testenv::TempDir dir;
        const fs::path zipPath = dir / "evil.zip";
        testenv::WriteFile(zipPath, CraftZip(c.entries, c.symlink));
        const fs::path out = dir / "out";
        fs::create_directories(out);

        CZipArchive zip;
        // Opening and listing must work even here: the refusal belongs to extraction.
        ASSERT_TRUE(zip.Open(zipPath.string())) << c.what << ": " << zip.GetLastError();
        ASSERT_EQ(zip.GetNoEntries(), 2) << c.what;
        EXPECT_TRUE(zip.GetEntries()[1].isSymlink == c.symlink) << c.what;
        // ok.txt stands before the refused entry, so checking names one by one while writing would
        // already have put it on disk.
        EXPECT_FALSE(zip.ExtractAll(out.string())) << c.what;
        EXPECT_FALSE(zip.GetLastError().empty());
        EXPECT_FALSE(zip.ExtractFile(1, out.string())) << c.what;
        // Dropping the folders would turn "../x" into a plain "x", yet the entry is still refused.
        EXPECT_FALSE(zip.ExtractFile(1, out.string(), false)) << c.what;
        // The whole archive was refused: not even the harmless entry was written.
        EXPECT_EQ(CountFiles(out), 0u) << c.what;
        // evil.zip and the out folder make two; "../x" would have landed beside them as a third.
        EXPECT_EQ(CountFiles(dir.path()), 2u) << c.what;
        EXPECT_FALSE(fs::exists("/tmp/brivolta-zip-evil-x"));
        // The harmless entry alone may still be taken.
        EXPECT_TRUE(zip.ExtractFile(0, out.string())) << c.what;
        EXPECT_EQ(testenv::ReadFile(out / "ok.txt"), "fine");
    }
}

TEST(Zip, ExistingSymlinksInTheDestinationAreNotFollowed)
{
    testenv::TempDir dir;
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    testenv::WriteFile(outside / "victim.txt", "untouched");
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // Both links lead to the outside folder: writing through either of them would change
    // victim.txt.
    fs::create_directory_symlink(outside, out / "sub");
    fs::create_symlink(outside / "victim.txt", out / "file.txt");

    const fs::path zipPath = dir / "a.zip";
    testenv::WriteFile(zipPath, CraftZip({{"sub/victim.txt", "evil"}, {"file.txt", "new"}}));
    CZipArchive zip;
    ASSERT_TRUE(zip.Open(zipPath.string()));
    EXPECT_FALSE(zip.ExtractFile(0, out.string())); // the folder is a link: refused
    EXPECT_TRUE(zip.ExtractFile(1, out.string()));  // the link itself is replaced
    // Both links end at this file, so one comparison covers both extractions.
    EXPECT_EQ(testenv::ReadFile(outside / "victim.txt"), "untouched");
    EXPECT_FALSE(fs::is_symlink(out / "file.txt"));
    EXPECT_EQ(testenv::ReadFile(out / "file.txt"), "new");
}

TEST(Zip, CorruptArchivesFailCleanly)
{
    testenv::TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directories(out);

    // Not a zip at all, and an empty file.
    testenv::WriteFile(dir / "garbage.zip", RandomBytes(5000, 3));
    testenv::WriteFile(dir / "empty.zip", "");
    testenv::WriteFile(dir / "text.zip", "this is not an archive");
    // A failed Open must leave a reason in GetLastError and the object closed, not half open.
    for (const char* name : {"garbage.zip", "text.zip"}) {
        CZipArchive zip;
        EXPECT_FALSE(zip.Open((dir / name).string())) << name;
        EXPECT_FALSE(zip.GetLastError().empty()) << name;
        EXPECT_FALSE(zip.IsOpen());
    }
    CZipArchive missing;
    EXPECT_FALSE(missing.Open((dir / "missing.zip").string()));

    // A valid archive with a damaged byte inside the compressed data: the entry fails its
    // check and no file is left under its name.
    const std::string content = RandomBytes(100000, 5);
    std::string good = CraftZip({{"data.bin", content}});
    std::string bad = good;
    // The random content makes up nearly the whole archive, so the middle byte belongs to it and
    // the headers stay intact. XOR with a non-zero value is sure to change the byte.
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x55);
    testenv::WriteFile(dir / "bad.zip", bad);
    {
        CZipArchive zip;
        // Failing already at Open is accepted too; what counts is that no file comes out.
        if (zip.Open((dir / "bad.zip").string())) {
            EXPECT_FALSE(zip.ExtractAll(out.string()));
            EXPECT_FALSE(zip.GetLastError().empty());
        }
        EXPECT_EQ(CountFiles(out), 0u);
    }

    // Cut short: every prefix either fails to open or fails to extract, never crashes and
    // never leaves a partial file.
    for (std::size_t cut : {std::size_t{10}, good.size() / 3, good.size() / 2, good.size() - 30, good.size() - 1}) {
        testenv::WriteFile(dir / "cut.zip", good.substr(0, cut));
        CZipArchive zip;
        if (zip.Open((dir / "cut.zip").string())) {
            if (zip.ExtractAll(out.string())) {
                // wx may still find the entry through its local header when the end is cut
                // off the directory only: then it must be whole.
                EXPECT_EQ(testenv::ReadFile(out / "data.bin"), content) << cut;
                // Taken away again, so that the count below and the next cut start from an empty
                // folder.
                fs::remove(out / "data.bin");
            }
        }
        EXPECT_EQ(CountFiles(out), 0u) << cut;
    }

    // An empty archive is valid and has no entries.
    {
        CZipArchive zip;
        ASSERT_TRUE(zip.Open((dir / "new.zip").string(), CZipArchive::zipCreate));
        ASSERT_TRUE(zip.Close());
        ASSERT_TRUE(zip.Open((dir / "new.zip").string()));
        EXPECT_EQ(zip.GetNoEntries(), 0);
        // Having nothing to extract counts as success.
        EXPECT_TRUE(zip.ExtractAll(out.string()));
    }
}

TEST(Zip, NoEntryBeyondTheLimitIsExtractedOrRead)
{
    testenv::TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // Zeros deflate to almost nothing: a small archive that would unpack to much more.
    const std::string big(200000, '\0');
    testenv::WriteFile(dir / "bomb.zip", CraftZip({{"small.txt", "fine"}, {"big.bin", big}}));

    CZipArchive zip;
    ASSERT_TRUE(zip.Open((dir / "bomb.zip").string()));
    // The size on disk says little about the result: 200004 bytes would come out of fewer than
    // 2000.
    EXPECT_LT(fs::file_size(dir / "bomb.zip"), 2000u);
    // The limit holds for a single entry: big.bin with 200000 bytes is over it, small.txt with 4
    // is not.
    zip.SetMaxEntrySize(100000);
    EXPECT_FALSE(zip.ExtractAll(out.string()));
    EXPECT_EQ(CountFiles(out), 0u) << "refused before anything is written";
    EXPECT_FALSE(zip.ExtractFile(1, out.string()));
    EXPECT_EQ(CountFiles(out), 0u);
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(zip.ReadEntry(1, bytes));
    // After a refusal the buffer stays empty, so a partial read cannot pass for the content.
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(zip.GetLastError().empty());

    // Within the limit both come whole.
    EXPECT_TRUE(zip.ExtractFile(0, out.string()));
    EXPECT_EQ(testenv::ReadFile(out / "small.txt"), "fine");
    // A limit equal to the entry's size still lets it through.
    zip.SetMaxEntrySize(200000);
    EXPECT_TRUE(zip.ExtractAll(out.string()));
    EXPECT_EQ(testenv::ReadFile(out / "big.bin"), big);
    ASSERT_TRUE(zip.ReadEntry(1, bytes));
    EXPECT_EQ(bytes.size(), big.size());
}

TEST(Zip, AnEntryGivingMoreThanItDeclaresIsCutOffAndLeavesNothing)
{
    testenv::TempDir dir;
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // The sizes the archive declares for a 70,000-byte entry (0x011170) patched to 7,000
    // (0x001B58), as a crafted archive would lie to pass a size check.
    std::string bytes = CraftZip({{"big.bin", std::string(70000, 'z')}});
    // Zip numbers are stored low byte first. The length 4 is passed because the text would
    // otherwise end at the first zero byte.
    const std::string declared("\x70\x11\x01\x00", 4), lie("\x58\x1B\x00\x00", 4);
    int patched = 0;
    for (std::size_t at = bytes.find(declared); at != std::string::npos; at = bytes.find(declared, at + 4)) {
        // Four bytes replace four, so all offsets in the archive stay valid, and the search steps
        // past the patched place.
        bytes.replace(at, 4, lie);
        ++patched;
    }
    // Without a patched size the archive would be honest and the checks below would prove nothing.
    ASSERT_GE(patched, 1);
    testenv::WriteFile(dir / "lie.zip", bytes);
    CZipArchive zip;
    ASSERT_TRUE(zip.Open((dir / "lie.zip").string())) << zip.GetLastError();
    ASSERT_EQ(zip.GetEntries()[0].size, 7000);
    // A check of the declared 7000 alone would pass, so the bytes that really come out must be
    // held against it while unpacking.
    EXPECT_FALSE(zip.ExtractAll(out.string()));
    EXPECT_EQ(CountFiles(out), 0u);
    std::vector<unsigned char> read;
    EXPECT_FALSE(zip.ReadEntry(0, read));
    EXPECT_TRUE(read.empty());
}

TEST(Zip, EntryNameRules)
{
    EXPECT_TRUE(CZipArchive::IsSafeEntryName("a.txt"));
    // The rule looks at whole path parts: two dots inside a longer name are no step to the parent.
    EXPECT_TRUE(CZipArchive::IsSafeEntryName("Modelli/a..b.tram"));
    // A "." part stays in the same folder and is accepted, but "./" alone names no file and is
    // refused below.
    EXPECT_TRUE(CZipArchive::IsSafeEntryName("./a/./b"));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName(""));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName(".."));
    // This path only returns to its start, yet a ".." part is refused wherever it stands.
    EXPECT_FALSE(CZipArchive::IsSafeEntryName("a/.."));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName("a\\..\\..\\b"));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName("/etc/passwd"));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName("C:\\Windows\\x"));
    EXPECT_FALSE(CZipArchive::IsSafeEntryName("./"));
}

} // namespace
