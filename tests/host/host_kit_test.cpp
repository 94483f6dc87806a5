// The kit dialog by name in the test host, on a new copy of the model with a kit added: its rows
// listed, and "Visualizza" asking the frame for the article card (kind 3).
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostKit, ListsTheKitAndVisualizzaAsksTheFrameForTheArticleCard)
{
    ASSERT_TRUE(hosttest::SeedNewModel(
        {L"INSERT INTO UnMis (IDUM, IDDitta, Sigla) VALUES (9001, 1, 'PZ')",
         L"INSERT INTO Articoli (IDArticolo, IDDitta, Codice, Descrizione, Tipo, IDUMBase) "
         L"VALUES (9001, 1, 'KIT1', 'Kit caldaia', 5, 9001)",
         L"INSERT INTO Articoli (IDArticolo, IDDitta, Codice, Descrizione, Tipo, IDUMBase) "
         L"VALUES (9002, 1, 'BR01', 'Bruciatore', 0, 9001)",
         L"INSERT INTO ArtInKit (IDArticolo, IDKit, IDVariante, Qt, IDUM) VALUES (9002, 9001, 0, 2, 9001)"}));
    const HostRun run = RunHost({"--engine", "sqlite", "Kit", "--set", "IDKit=9001", "--set", "view=1", "--set", "ok=1",
                                 "--answer-open", "3=9002"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out;
    EXPECT_TRUE(run.Has("titolo Gestione Kit")) << run.out;
    EXPECT_TRUE(run.Has("riga Bruciatore | PZ | 2")) << run.out;
    EXPECT_TRUE(run.Has("articolo 9002 0")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_RECORDOPEN 3 9002 -> 9002")) << run.out;
}

} // namespace
