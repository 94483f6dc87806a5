// The accounts view opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include "db/Command.h"
#include "db/DynamicAccessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

// A request for a new top-level account through the frame: the chart's card opens, the user
// fills it in, and the new account's key comes back, stored in the company's chart.
TEST(HostConti, ANewAccountRequestedThroughTheFrameIsStoredAndAnswered)
{
    const HostRun run = RunHost({"VistaProva", "--engine", "sqlite", "--new", "--quit", "--set", "kind=70", "--set",
                                 "context=0", "--set", "carta=CASSA DI RISERVA,9876"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string prefix = "WM_RECORDNEW 70 -> ";
    const auto at = run.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << run.out;
    const long id = std::stol(run.out.substr(at + prefix.size()));
    ASSERT_GT(id, 0) << run.out;

    const std::filesystem::path model =
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Velmora" / "Zorbenta" / "shvw_host.mdb";
    db::CDataSource source;
    db::CSession session;
    ASSERT_EQ(source.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(model.string())).c_str()), S_OK);
    ASSERT_EQ(session.Open(source), S_OK);
    db::CCommand<db::CDynamicAccessor> row;
    ASSERT_EQ(row.Open(session, (L"SELECT Nome, Codice, IDMastro, IDDitta, Type FROM Conti WHERE IDConto = " +
                                 std::to_wstring(id)).c_str()),
              S_OK);
    ASSERT_EQ(row.MoveFirst(), S_OK);
    std::wstring nome, codice;
    LONG mastro = -1, ditta = -1, type = -1;
    row.GetValue(1, nome);
    row.GetValue(2, codice);
    row.GetValue(3, mastro);
    row.GetValue(4, ditta);
    row.GetValue(5, type);
    EXPECT_EQ(nome, L"CASSA DI RISERVA");
    EXPECT_EQ(codice, L"9876");
    EXPECT_EQ(mastro, 0);
    EXPECT_EQ(ditta, 1);
    EXPECT_EQ(type, 0);
}

} // namespace
