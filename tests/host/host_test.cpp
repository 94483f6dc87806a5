// The test host run as a program, as a developer runs it: under the test's empty HOME, on a new
// copy of the model or on the test cluster, with the test view opened by name.
#include "HostRun.h"
#include "PgTest.h"
#include "TestEnv.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using hosttest::HostRun;
using hosttest::ReadAll;
using hosttest::ProfileFile;
using hosttest::RunHost;

TEST(HostStart, NewCopyOfTheModelGetsThePlainCompanyAndTheProfileValues)
{
    const HostRun first = RunHost({"--engine", "sqlite", "--quit"});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(first.Has("database sqlite")) << first.out;
    EXPECT_TRUE(first.Has("ditta 1 Ditta di Prova")) << first.out;
    const char* data = std::getenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "Velmora" / "Zorbenta" / "shvw_host.mdb"));

    CProfile profile(ProfileFile("Zorbenta").string(), true);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Ditta", 0), 1);
    EXPECT_EQ(profile.GetProfileInt("Application", "DBMSType", -1), 0);
    EXPECT_EQ(profile.GetProfileString("Application", "AzActive"), "Ditta di Prova");
    EXPECT_EQ(profile.GetProfileString("Application", "Application"), "Zorbenta");
    EXPECT_EQ(profile.GetProfileString("Application", "AppName"), "shvw_host");
    EXPECT_TRUE(profile.GetProfileString("Settings", "Connection").Contains("shvw_host.mdb"));

    // The copy is kept: a second start finds the company and makes no other.
    const HostRun second = RunHost({"--engine", "sqlite", "--quit", "--ditta", "2"});
    EXPECT_EQ(second.code, 1);
    EXPECT_NE(second.err.find("La ditta 2 non esiste."), std::string::npos) << second.err;
    EXPECT_EQ(RunHost({"--engine", "sqlite", "--quit", "--new"}).code, 0);
}

TEST(HostStart, AnotherApplicationNameHasItsOwnProfileAndModel)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--quit", "--app-name", "Caspilo"});
    ASSERT_EQ(run.code, 0) << run.err;
    CProfile profile(ProfileFile("Caspilo").string(), true);
    EXPECT_EQ(profile.GetProfileString("Application", "Application"), "Caspilo");
    EXPECT_EQ(profile.GetProfileInt("Settings", "Ditta", 0), 1);
    const char* data = std::getenv("XDG_DATA_HOME");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(data) / "Velmora" / "Caspilo" / "shvw_host.mdb"));
}

TEST(HostStart, OnTheTestClusterWritesTheServerKindAndNoPassword)
{
    REQUIRE_PG();
    const HostRun run = RunHost({"--quit"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("database pg")) << run.out;
    EXPECT_TRUE(run.Has("ditta 1 Ditta di Prova")) << run.out;
    CProfile profile(ProfileFile("Zorbenta").string(), true);
    EXPECT_EQ(profile.GetProfileInt("Application", "DBMSType", -1), 3);
    const wxString connection = profile.GetProfileString("Settings", "Connection");
    EXPECT_TRUE(connection.Lower().Contains("initial catalog")) << connection;
    EXPECT_FALSE(connection.Lower().Contains("password")) << connection;
    const std::string password = testenv::PgServerInfo().password;
    if (!password.empty()) {
        EXPECT_EQ(ReadAll(ProfileFile("Zorbenta")).find(password), std::string::npos);
    }
}

TEST(HostByName, TheTestViewGetsTheScriptedAnswerAndItsNotificationsAreRecorded)
{
    struct Case {
        const char* kind;
        const char* answer;
    };
    // Sites (6): a kind whose cards no frame of the host opens (orders now open their wizard).
    for (const Case& c : {Case{"1", "42"}, Case{"6", "0"}}) {
        const HostRun run = RunHost({"VistaProva", "--engine", "sqlite", "--quit", "--answer-new", "1=42", "--set",
                                 std::string("kind=") + c.kind, "--set", "regkey=5"});
        ASSERT_EQ(run.code, 0) << run.err;
        const std::string answered = std::string(" -> ") + c.answer;
        EXPECT_TRUE(run.Has(std::string("WM_RECORDNEW ") + c.kind + answered)) << run.out;
        EXPECT_TRUE(run.Has(std::string("frame WM_RECORDNEW ") + c.kind + " 0" + answered)) << run.out;
        EXPECT_TRUE(run.Has(std::string("frame WM_UPDATENUMBER ") + c.kind + " 0 -> 0")) << run.out;
        // WM_UPDATEREG (7, key) went through the frame to the view registered for the accounts.
        EXPECT_TRUE(run.Has("view WM_UPDATEREG 7 5")) << run.out;
        EXPECT_TRUE(run.Has("frame WM_UPDATEREG 7 5 -> 1")) << run.out;
    }
}

// The company sheet on the host's company: OK writes the record back.
TEST(HostSchedaDitta, OkWritesTheCompanyBack)
{
    const HostRun run = RunHost({"scheda-ditta", "--engine", "sqlite", "--set", "ok=1"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out;
    EXPECT_TRUE(run.Has("write OK")) << run.out;
}

TEST(HostByName, ListsTheNamesAndRefusesAnUnknownOne)
{
    const HostRun list = RunHost({"--list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(list.Has("VistaProva")) << list.out;
    const HostRun unknown = RunHost({"NessunaVista", "--engine", "sqlite"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("Nome sconosciuto: NessunaVista"), std::string::npos) << unknown.err;
}

} // namespace
