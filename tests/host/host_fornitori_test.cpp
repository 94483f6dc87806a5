// The suppliers list opened by name in the test host, on a new copy of the model, and the supplier's
// card other windows ask the frame for.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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


// Another window asks the frame for a supplier's card while no suppliers list is shown: an
// invisible suppliers view answers it, the card opening in that view's own transaction, and
// its end leaves the selection the user's list keeps alone.
TEST(HostFornitori, ASupplierCardRequestIsAnsweredByAnInvisibleSuppliersView)
{
    ASSERT_TRUE(hosttest::SeedNewModel({L"INSERT INTO Fornitori (IDFornitore, IDDitta, Codice, RagSoc, PerSoc, Sesso, "
                                        L"Nazione, Vettore) VALUES (9001, 1, 'F900', 'Ricambi Termici', 0, 0, 'IT', 0)"}));
    struct Case {
        const char* context;
        const char* card; // the button pressed on the card, none when no card opens
        const char* answer;
    };
    for (const Case& c : {Case{"9001", "ok", "9001"}, Case{"9001", "annulla", "0"}, Case{"9999", "", "0"}}) {
        SCOPED_TRACE(std::string(c.context) + " " + c.card);
        std::filesystem::remove(hosttest::ProfileFile("Zorbenta"));
        std::vector<std::string> args{"VistaProva", "--engine", "sqlite", "--quit", "--set", "kind=2",
                                      "--set",      "open=1",   "--set",  std::string("context=") + c.context};
        if (*c.card)
            args.insert(args.end(), {"--set", std::string("carta-fornitore=") + c.card});
        const HostRun run = RunHost(args);
        ASSERT_EQ(run.code, 0) << run.err;
        EXPECT_TRUE(run.Has(std::string("frame WM_RECORDOPEN 2 ") + c.context + " -> " + c.answer)) << run.out;
        // The invisible list reported its fill; a cancelled card ended its own transaction.
        EXPECT_TRUE(run.Has("frame WM_UPDATENUMBER 2 0 -> 0")) << run.out;
        EXPECT_EQ(run.Has("frame WM_ENDTRANSACTION 0 0 -> 0"), std::string(c.card) == "annulla") << run.out;
        EXPECT_EQ(hosttest::ReadAll(hosttest::ProfileFile("Zorbenta")).find("LastFor"), std::string::npos);
    }
}

} // namespace
