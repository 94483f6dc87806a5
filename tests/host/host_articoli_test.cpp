// The articles register opened by name in the test host, on a new copy of the model (and on a
// scratch server database when the test cluster is set), and the article card the kit dialog
// asks the frame for, answered by an invisible articles view.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostArticoli, ListsTheHostCompanyOnlyReportsToTheFrameAndTitlesIt)
{
    for (const char* engine : {"sqlite", "pg"}) {
        SCOPED_TRACE(engine);
        if (std::string(engine) == "pg" && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        const HostRun run = RunHost({"--engine", engine, "--new", "articoli", "--set", "esempio=1", "--set", "quit=1"});
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has("voci 3")) << run.out;
        EXPECT_TRUE(run.Has("riga A001 Caldaia murale 24 kW")) << run.out;
        EXPECT_TRUE(run.Has("riga K001 Kit fumi coassiale")) << run.out;
        EXPECT_EQ(run.out.find("X001"), std::string::npos) << run.out;
        EXPECT_TRUE(run.Has("titolo Articoli - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
        EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 3 0 -> 0")) << run.out;
    }
}

TEST(HostArticoli, TheKitDialogsArticleCardOpensInAnInvisibleArticlesView)
{
    std::filesystem::remove(hosttest::ProfileFile("Zorbenta"));
    ASSERT_TRUE(hosttest::SeedNewModel(
        {L"INSERT INTO UnMis (IDUM, IDDitta, Sigla) VALUES (9001, 1, 'PZ')",
         L"INSERT INTO Articoli (IDArticolo, IDDitta, Codice, Descrizione, Tipo, IDUMBase, PesoSpec, TrexDue) "
         L"VALUES (9001, 1, 'KIT1', 'Kit caldaia', 5, 9001, 1, 0)",
         L"INSERT INTO Articoli (IDArticolo, IDDitta, Codice, Descrizione, Tipo, IDUMBase, PesoSpec, TrexDue) "
         L"VALUES (9002, 1, 'BR01', 'Bruciatore', 0, 9001, 1, 0)",
         L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Descrizione) VALUES (9001, 1, 'KIT1', 'Kit caldaia')",
         L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Descrizione) VALUES (9002, 1, 'BR01', 'Bruciatore')",
         L"INSERT INTO ArtInKit (IDArticolo, IDKit, IDVariante, Qt, IDUM) VALUES (9002, 9001, 0, 2, 9001)"}));
    // The card opens in the view's own transaction; cancelled, it is rolled back and the frame told.
    const HostRun run = RunHost({"--engine", "sqlite", "Kit", "--set", "IDKit=9001", "--set", "view=1", "--set", "ok=1",
                                 "--set", "carta=annulla"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << run.out;
    // The invisible view leaves the selection the user's articles view keeps alone.
    EXPECT_EQ(hosttest::ReadAll(hosttest::ProfileFile("Zorbenta")).find("LastArt"), std::string::npos);
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 3 9002 -> 0")) << run.out;
}

} // namespace
