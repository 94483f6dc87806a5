// The vehicles list opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostAutomezzi, FillsReportsToTheFrameAndTitlesIt)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "automezzi", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("titolo Macchine - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 5 0 -> 0")) << run.out;
}

// The selected vehicle's sites come from its work plans; a double click asks the frame for the
// site's card (kind 6), which the script answers, and the list is read again.
TEST(HostAutomezzi, SideListsAskTheFrameForTheSite)
{
    // The list restores the selection a run before stored in the profile (an empty one selects
    // nothing): this run starts without one, so that its first row is selected.
    std::filesystem::remove(hosttest::ProfileFile("Zorbenta"));
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "automezzi", "--set", "fixture=1", "--set", "dblclick=1",
                                 "--answer-open", "6=1", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("riga AUT001 Furgone Ducato")) << run.out;
    EXPECT_TRUE(run.Has("lista 1 CA01 Centrale termica")) << run.out;
    const size_t at = run.out.find("cantiere ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string site = run.out.substr(at + 9, run.out.find('\n', at) - at - 9);
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 6 " + site + " -> 1")) << run.out;
}

} // namespace
