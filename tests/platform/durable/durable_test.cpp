#include "win/durable.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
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
