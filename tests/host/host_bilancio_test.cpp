// The balance print of the chart of accounts in the test host, on a new copy of the model.
#include "HostRun.h"
#include "PdfText.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

// The preview hides the frame's bars first and shows them again after, in this order, and the
// frame takes the chart's title back.
TEST(HostBilancio, ThePreviewHidesTheBarsAndTheFrameGetsItsTitleBack)
{
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "bilancio", "--set", "quit=1", "--set", "anteprima=1",
                                 "--set", "tipo=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("anteprima aperta")) << run.out;
    std::size_t at = 0;
    for (const char* line :
         {"frame WM_SHOWBAR 1 0", "frame WM_SHOWBAR 2 0", "frame WM_SHOWBAR 1 1", "frame WM_SHOWBAR 2 1"}) {
        const std::size_t found = run.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << run.out;
        at = found + 1;
    }
    // The title printed once the preview has closed.
    EXPECT_TRUE(run.Has("titolo Piano dei Conti - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
}

TEST(HostBilancio, TheSeededChartPrintsToPdf)
{
    testenv::TempDir dir("bilancio");
    const std::string pdf = (dir / "bilancio.pdf").string();
    const HostRun run = RunHost({"--engine", "sqlite", "--new", "bilancio", "--set", "quit=1", "--set", "pdf=" + pdf,
                                 "--set", "tipo=2", "--set", "saldo=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("pdf scritto")) << run.out;
    const std::vector<testenv::PdfPage> pages = testenv::ReadPdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages[0].Find("Bilancio"), nullptr);
    EXPECT_NE(pages[0].Find("Iniziale"), nullptr);
    EXPECT_NE(pages[0].Find("Documento:"), nullptr);
}

} // namespace
