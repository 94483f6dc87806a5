// The first-note journal opened by name in the test host, on a new copy of the model with a
// small journal: what it lists, how, and the layout it keeps in the profile.
#include "HostRun.h"

#include <gtest/gtest.h>

namespace {

using hosttest::HostRun;
using hosttest::RunHost;
using hosttest::SeedNewModel;

// Company 1 (the model's "Ditta di Prova"): two entries of 2024 with their summaries, one of
// 2024 without a summary, one of 2023; company 2 one entry of 2024.
::testing::AssertionResult SeedJournal()
{
    return SeedNewModel({
        L"INSERT INTO PrimaNota (IDPrimaNota, IDDitta, Numero, NumProt, Data, Descrizione, Numerazione) VALUES "
        L"(1, 1, '1', 7, '2024-01-05 00:00:00', 'Apertura conti', 1), "
        L"(2, 1, '2', NULL, '2024-03-10 00:00:00', 'Fattura d''acquisto', 2), "
        L"(3, 1, '3', NULL, '2024-04-01 00:00:00', 'Senza riepilogo', 1), "
        L"(4, 1, '9', NULL, '2023-12-31 00:00:00', 'Anno prima', 1), "
        L"(5, 2, '1', NULL, '2024-02-01 00:00:00', 'Altra ditta', 1)",
        L"INSERT INTO AppPN (IDPN, RifFatt, Dare, Avere, Saldo) VALUES "
        L"(1, 'F 12', 1234.5, 1234.5, 0), (2, NULL, NULL, 80, -80), (4, NULL, 1, 1, 0), (5, NULL, 1, 1, 0)",
    });
}

HostRun RunJournal(std::vector<std::string> more = {})
{
    std::vector<std::string> args{"--engine", "sqlite", "--dal", "01/01/2024", "--al", "31/12/2024",
                                  "primanota", "--set", "quit=1"};
    args.insert(args.end(), more.begin(), more.end());
    return RunHost(args);
}

TEST(HostPrimaNota, ListsThePeriodsSummarisedEntriesFormattedAndReports)
{
    ASSERT_TRUE(SeedJournal());
    const HostRun run = RunJournal();
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("voci 2")) << run.out;
    EXPECT_TRUE(run.Has("titolo Prima Nota - Ditta di Prova - Zorbenta ( shvw_host )")) << run.out;
    EXPECT_TRUE(run.Has("riga 1 05/01/2024 Apertura conti 1.234,50")) << run.out;
    EXPECT_TRUE(run.Has("riga 2 10/03/2024 Fattura d'acquisto  ")) << run.out; // a null debit is blank
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 15 0 -> 0")) << run.out;
}

TEST(HostPrimaNota, AConditionStoredInTheSavedLayoutIsNeverRun)
{
    ASSERT_TRUE(SeedJournal());
    // The first run saves the layout with an SQL condition in the description's descriptor,
    // marked active, as a hand-edited profile could hold it.
    HostRun run = RunJournal({"--set", "condizione=3:PrimaNota.IDPrimaNota = 2; DELETE FROM AppPN"});
    ASSERT_EQ(run.code, 0) << run.err;
    run = RunJournal();
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("voci 2")) << run.out;
    EXPECT_TRUE(run.Has("riga 1 05/01/2024 Apertura conti 1.234,50")) << run.out;
}

// A new entry from the host's journal: a period without today dates it at the period's end, at
// midnight once saved; the first of its year and series is number 1, the protocol follows.
TEST(HostPrimaNota, ANewEntryIsDatedNumberedAndListed)
{
    ASSERT_TRUE(SeedJournal());
    const HostRun run = RunJournal({"--set", "nuovo=ok"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.Has("nuovo 6")) << run.out;
    EXPECT_TRUE(run.Has("numero 1 protocollo 1 data 31/12/2024 00:00:00")) << run.out;
    EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 15 0 -> 0")) << run.out;
}

} // namespace

