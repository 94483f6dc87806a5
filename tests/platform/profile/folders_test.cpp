/*
 * Sets XDG variables, calls the folder functions and compares the paths they return; for the
 * private temporary folder it also reads the permissions back from disk. ScopedEnv changes the
 * environment of the whole process, so each value holds only to the end of its scope. The program
 * folder is overridden through a setter instead, and its test has to clear that itself.
 */
#include "win/folders.h"

#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(Folders, UserDataFolderFollowsXdgDataHome)
{
    const std::string home = testenv::Home().string();
    {
        ScopedEnv data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(GetAppDataFolder(), "/srv/data");
        EXPECT_EQ(GetUserDataFolder("Velmora", "Brivolta"), "/srv/data/Velmora/Brivolta");
        EXPECT_EQ(GetUserDataFolder("Velmora", "Dravena2"), "/srv/data/Velmora/Dravena2");
    }
    // Unset, empty and relative values all fall back to the home folder. The cast gives the list
    // one element type, which a bare nullptr beside literals would not.
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(GetUserDataFolder("Velmora", "Dravena"), home + "/.local/share/Velmora/Dravena");
    }
}

TEST(Folders, ConfigFoldersFollowTheXdgVariables)
{
    const std::string home = testenv::Home().string();
    {
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(GetUserConfigFolder(), home + "/.config");
    }
    {
        // Of the four entries the empty and the relative one drop out; the other two keep their
        // order.
        ScopedEnv dirs("XDG_CONFIG_DIRS", "/etc/site::relative:/etc/xdg");
        EXPECT_EQ(GetSystemConfigFolders(), (std::vector<wxString>{"/etc/site", "/etc/xdg"}));
    }
    ScopedEnv dirs("XDG_CONFIG_DIRS", nullptr);
    EXPECT_EQ(GetSystemConfigFolders(), std::vector<wxString>{"/etc/xdg"});
}

TEST(Folders, ProgramFolderIsTheInstallPrefixsDataFolder)
{
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    // An executable /x/bin/prog gives /x/share/prog.
    const fs::path expected = exe.parent_path().parent_path() / "share" / exe.filename();
    EXPECT_EQ(GetProgramFolder(), expected.string());

    SetProgramFolder("/opt/brivolta/share/brivolta");
    EXPECT_EQ(GetProgramFolder(), "/opt/brivolta/share/brivolta");
    // An empty string drops the override, which would otherwise last into later tests.
    SetProgramFolder(wxString());
    EXPECT_EQ(GetProgramFolder(), expected.string());
}

TEST(Folders, PrivateTempFolderIsTheUsersAlone)
{
    testenv::TempDir cache("cache");
    ScopedEnv env("XDG_CACHE_HOME", cache.path().c_str());
    const fs::path expected = cache / "Velmora/Brivolta/tmp";

    EXPECT_EQ(GetPrivateTempFolder("Velmora", "Brivolta"), expected.string());
    struct stat st;
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    // The mask also takes in the setuid, setgid and sticky bits, so those must be clear too.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A folder left open to others is closed again.
    chmod(expected.c_str(), 0755);
    EXPECT_EQ(GetPrivateTempFolder("Velmora", "Brivolta"), expected.string());
    ASSERT_EQ(stat(expected.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    // A link in its place could lead the files anywhere: refused.
    testenv::TempDir elsewhere("elsewhere");
    fs::create_directories(cache / "Velmora/Dravena");
    fs::create_directory_symlink(elsewhere.path(), cache / "Velmora/Dravena/tmp");
    EXPECT_EQ(GetPrivateTempFolder("Velmora", "Dravena"), wxString());

    // A ".." would climb out of the cache folder, so the result is empty.
    EXPECT_EQ(GetPrivateTempFolder("..", "x"), wxString());
}
