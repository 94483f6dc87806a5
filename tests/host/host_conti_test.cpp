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

} // namespace
