// The accounts view opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostConti, OpensTheChartReportsToTheFrameAndTitlesIt)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "conti", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("titolo Piano dei Conti - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 7 0 -> 0")) << run.out;

    const HostRun centres = RunHost({"--engine", "sqlite", "conti", "--set", "quit=1", "--set", "mode=2"});
    ASSERT_EQ(centres.code, 0) << centres.err;
    EXPECT_TRUE(centres.Has("titolo Centri di Costo - Ditta di Prova - Zorbenta ( shvw_host )")) << centres.out;
}

// Another window asks the frame for an account's card (VIEW_KIND 70): the chart of accounts
// answers it, through an invisible view since none is shown.
// An account the chart does not hold opens no card and answers 0; a user's card (new and open)
// is driven in the view's own suite.
TEST(HostConti, AnAccountCardRequestReachesTheChartOfAccounts)
{
    const HostRun run = RunHost({"VistaProva", "--engine", "sqlite", "--new", "--quit", "--set", "kind=70", "--set",
                                 "open=1", "--set", "context=999999"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("WM_RECORDOPEN 70 -> 0")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 70 999999 -> 0")) << run.out;
    // The invisible chart reported its fill.
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 7 0 -> 0")) << run.out;
}

} // namespace
