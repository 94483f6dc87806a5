// The employees list opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostDipendenti, FillsReportsToTheFrameAndTitlesIt)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "dipendenti", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("titolo Dipendenti - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 4 0 -> 0")) << run.out;
}

// The selected employee's site and vehicle come from the work plans; a double click asks the
// frame for the site's card (kind 6), which the script answers.
TEST(HostDipendenti, SideListsAskTheFrameForTheSite)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "dipendenti", "--set", "fixture=1", "--set", "dblclick=1",
                                 "--answer-open", "6=1", "--set", "quit=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("riga DIP001 Bianchi")) << run.out;
    EXPECT_TRUE(run.Has("lista 1 CA09 Caldaia condominio")) << run.out;
    EXPECT_TRUE(run.Has("lista 2 AUT009 Furgone Daily")) << run.out;
    const size_t at = run.out.find("cantiere ");
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string site = run.out.substr(at + 9, run.out.find(' ', at + 9) - at - 9);
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 6 " + site + " -> 1")) << run.out;
}

} // namespace
