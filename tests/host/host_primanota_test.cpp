// The first-note journal opened by name in the test host, on a new copy of the model with a
// small journal: what it lists, how, and the layout it keeps in the profile; and two host
// processes on one database, one with a new entry's dialog open while the other saves.
#include "HostRun.h"
#include "HostWorkstations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// "numero N protocollo P ..." of a host's new entry: {N, P}, {-1, -1} without it.
std::pair<long, long> NewNumbers(const std::string& out)
{
    std::istringstream line(hosttest::After(out, "numero "));
    long numero = -1, protocollo = -1;
    std::string word;
    if (!(line >> numero >> word >> protocollo) || word != "protocollo")
        return {-1, -1};
    return {numero, protocollo};
}

// Two workstations on one database (one SQLite file, or the server): while the first has a new
// entry's dialog open with something typed, the second saves a new entry of the same year at once,
// without meeting a lock; the first, saved after, takes the next number and protocol.
TEST(HostPrimaNota, AnotherWorkstationSavesWhileAnEntrysDialogIsOpen)
{
    for (const bool server : {false, true}) {
        if (server && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        SCOPED_TRACE(server ? "pg" : "sqlite");
        hosttest::SharedDatabase base(server);
        ASSERT_TRUE(base.Build());
        testenv::TempDir dir("primanota");
        const std::string pause = (dir.path() / "aperto").string();
        std::vector<std::string> quick = base.Args(2025, {"--set", "nuovo=ok"});
        std::vector<std::string> open = quick;
        open.insert(open.end(), {"--set", "pausa=" + pause});
        quick.push_back("primanota");
        open.push_back("primanota");

        HostRun held, saved;
        std::thread first([&] { held = RunHost(open); });
        // The first's dialog is up: the hand-off it makes once it is.
        for (int i = 0; i < 1200 && !std::filesystem::exists(pause + ".pronto"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool ready = std::filesystem::exists(pause + ".pronto");
        if (ready)
            saved = RunHost(quick);
        std::ofstream(pause + ".via").close();
        first.join();
        ASSERT_TRUE(ready) << held.out << held.err;
        ASSERT_EQ(saved.code, 0) << saved.err;
        ASSERT_EQ(held.code, 0) << held.err;
        EXPECT_TRUE(hosttest::After(saved.out, "messaggio ").empty()) << saved.out;
        EXPECT_TRUE(hosttest::After(held.out, "messaggio ").empty()) << held.out;
        const auto [numero, protocollo] = NewNumbers(saved.out);
        ASSERT_GT(numero, 0) << saved.out;
        ASSERT_GT(protocollo, 0) << saved.out;
        EXPECT_EQ(NewNumbers(held.out), std::make_pair(numero + 1, protocollo + 1)) << held.out;
    }
}

} // namespace
