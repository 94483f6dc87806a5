// The employees list opened by name in the test host, on a new copy of the model.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    // The list restores the selection a run before stored in the profile (an empty one selects
    // nothing): this run starts without one, so that its first row is selected.
    std::filesystem::remove(hosttest::ProfileFile("Zorbenta"));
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

// Another window asks the frame for an employee's card (VIEW_KIND 4): the employees list shown
// answers it, or an invisible one when none is, which leaves the stored selection alone.
TEST(HostDipendenti, AnEmployeeCardRequestReachesTheShownOrAnInvisibleList)
{
    struct Case {
        bool shown;
        const char* id;
        const char* card; // the button pressed on the card, none when no card opens
        const char* answer;
    };
    for (const Case& c : {Case{false, "9001", "ok", "9001"}, Case{false, "9001", "annulla", "0"},
                          Case{false, "9999", "", "0"}, Case{true, "9001", "ok", "9001"},
                          Case{true, "9999", "", "0"}}) {
        SCOPED_TRACE(std::string(c.shown ? "shown " : "invisible ") + c.id + " " + c.card);
        ASSERT_TRUE(hosttest::SeedNewModel({L"INSERT INTO Dipendenti (IDDipendente, IDDitta, Codice, Cognome, Nome, "
                                            L"Tipo) VALUES (9001, 1, 'DIP900', 'Verdi', 'Anna', 1)"}));
        std::filesystem::remove(hosttest::ProfileFile("Zorbenta"));
        std::vector<std::string> args =
            c.shown ? std::vector<std::string>{"dipendenti", "--engine", "sqlite", "--set", "quit=1", "--set",
                                               std::string("chiedi=") + c.id}
                    : std::vector<std::string>{"VistaProva", "--engine", "sqlite", "--quit", "--set", "kind=4",
                                               "--set",      "open=1",   "--set",  std::string("context=") + c.id};
        if (*c.card)
            args.insert(args.end(), {"--set", std::string("carta-dipendente=") + c.card});
        const HostRun run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has(std::string("frame WM_RECORDOPEN 4 ") + c.id + " -> " + c.answer)) << run.out;
        EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 4 0 -> 0")) << run.out;
        EXPECT_EQ(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0"), std::string(c.card) == "annulla") << run.out;
        if (!c.shown) {
            EXPECT_EQ(hosttest::ReadAll(hosttest::ProfileFile("Zorbenta")).find("LastDip"), std::string::npos);
        }
    }
}

} // namespace
