// The suppliers list opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostFornitori, FillsReportsToTheFrameAndTitlesIt)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "fornitori", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("titolo Fornitori - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 2 0 -> 0")) << run.out;
}

} // namespace
