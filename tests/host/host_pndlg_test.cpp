// The first-note entry dialog by name in the test host, on a new copy of the model, with no
// transaction open: OK closes it over a stored entry with the lines the entry already had; over a
// new entry the number fields say their numbers are given at saving; nothing is written.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostPNDlg, OpensOnAnEntryOfTheHostAndOkClosesIt)
{
    ASSERT_TRUE(hosttest::SeedNewModel(
        {L"INSERT INTO Conti (IDConto, IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo) "
         L"VALUES (9001, 1, '99', 'Cassa di prova', 'Cassa di prova', 0, 0, 1)",
         L"INSERT INTO PrimaNota (IDPrimaNota, IDDitta, Data, Numero, Numerazione) "
         L"VALUES (9001, 1, '2026-05-01 00:00:00', '41', 0)",
         L"INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo) VALUES (9001, 9001, 1, "
         L"0, 12.5)"}));
    const HostRun run = RunHost({"--engine", "sqlite", "--dal", "01/01/2026", "--al", "31/12/2026", "movimento",
                                 "--set", "IDPrimaNota=9001", "--set", "ok=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out;
    EXPECT_TRUE(run.Has("titolo Movimento di Prima Nota")) << run.out;
    EXPECT_TRUE(run.Has("numero 41 protocollo ")) << run.out;
    EXPECT_TRUE(run.Has("riga | [99] Cassa di prova | 12,50 |  |  | ")) << run.out;
    EXPECT_TRUE(run.Has("dare 12,50 avere 0,00")) << run.out;
    EXPECT_TRUE(run.Has("quadratura NON QUADRATO!")) << run.out;
    EXPECT_TRUE(run.Has("suggerimenti  | ")) << run.out;
    EXPECT_TRUE(run.Has("righe scritte 0")) << run.out;
    EXPECT_TRUE(run.Has("transazione nessuna")) << run.out;
}

TEST(HostPNDlg, ANewEntrysNumbersAreGivenAtSaving)
{
    ASSERT_TRUE(hosttest::SeedNewModel({L"INSERT INTO PrimaNota (IDPrimaNota, IDDitta, Data, Numero, Numerazione) "
                                        L"VALUES (9001, 1, '2026-05-01 00:00:00', '41', 0)"}));
    const HostRun run =
        RunHost({"--engine", "sqlite", "--dal", "01/01/2026", "--al", "31/12/2026", "movimento", "--set", "ok=1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("result OK")) << run.out;
    EXPECT_TRUE(run.Has("numero  protocollo ")) << run.out;
    EXPECT_TRUE(run.Has("suggerimenti al salvataggio | al salvataggio")) << run.out;
    EXPECT_TRUE(run.Has("righe scritte 0")) << run.out;
    EXPECT_TRUE(run.Has("transazione nessuna")) << run.out;
}

} // namespace
