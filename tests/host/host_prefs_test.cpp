// The host's preference sheet: after OK the profile holds what the pages hold and no password,
// and a start with --stored opens on the stored database, period and company.
#include "HostRun.h"
#include "BuildPaths.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using hosttest::HostRun;
using hosttest::ProfileFile;
using hosttest::ReadAll;
using hosttest::RunHost;

TEST(HostPreferenze, OkStoresThePagesAndARestartOpensOnThem)
{
    // Another database, with its first company made by a start on it.
    testenv::TempDir dir("prefs");
    const std::string other = (dir.path() / "altro.mdb").string();
    std::filesystem::copy_file(std::filesystem::path(buildpaths::ProgramDir()) / "ModZor.mdb", other);
    ASSERT_EQ(RunHost({"--db", other, "--quit"}).code, 0);

    const std::string conn = "conn=Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + other + ";Password=segreta;";
    std::vector<std::string> args = {"preferenze", "--engine", "sqlite", "--new", "--dal", "01/02/2026", "--al",
                                     "30/06/2026", "--set", "ok=1", "--set"};
    args.push_back(conn);
    const HostRun run = RunHost(args);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out << run.err;
    EXPECT_TRUE(run.Has("ditta 1 Ditta di Prova")) << run.out;
    EXPECT_TRUE(run.Has("periodo 01/02/2026 30/06/2026")) << run.out;
    EXPECT_TRUE(run.Has("menu 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1")) << run.out;
    EXPECT_TRUE(run.Has("scadenze 0 0")) << run.out;
    const std::string profileText = ReadAll(ProfileFile("Zorbenta"));
    EXPECT_EQ(profileText.find("segreta"), std::string::npos) << profileText;
    EXPECT_EQ(run.out.find("segreta"), std::string::npos) << run.out;
    {
        CProfile profile(ProfileFile("Zorbenta").string(), true);
        EXPECT_NE(profile.GetProfileString("Settings", "Connection").Find(wxString::FromUTF8(other)), wxNOT_FOUND);
        EXPECT_EQ(profile.GetProfileInt("Settings", "Ditta", 0), 1);
        EXPECT_EQ(profile.GetProfileString("Application", "AzActive"), "Ditta di Prova");
    }

    const HostRun restart = RunHost({"--stored", "--quit"});
    ASSERT_EQ(restart.code, 0) << restart.err;
    EXPECT_TRUE(restart.Has("ditta 1 Ditta di Prova")) << restart.out;
    EXPECT_NE(restart.out.find("connessione Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + other), std::string::npos)
        << restart.out;
    EXPECT_TRUE(restart.Has("periodo 01/02/2026 30/06/2026")) << restart.out;
}

TEST(HostPreferenze, NothingStoredRefusesToStart)
{
    // Run in one process with the suite, the test before this one has stored a profile.
    std::filesystem::remove(ProfileFile("Zorbenta"));
    const HostRun run = RunHost({"--stored", "--quit"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("Nessun database salvato dalle preferenze."), std::string::npos) << run.err;
}

} // namespace
