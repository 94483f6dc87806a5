// The document sheet runner of the host: a company without causals and a cancelled sheet leave
// no document and tell the frame that the transaction ended, on both engines.
#include "HostRun.h"

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostDocSheet, ASheetThatEndsCancelledLeavesNoDocumentAndEndsTheTransaction)
{
    for (const char* engine : {"sqlite", "pg"}) {
        if (std::string(engine) == "pg" && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        // No causal: page 1 says so and ends the sheet.
        const HostRun empty = RunHost({"--sheet", "ddt", "--new", "--engine", engine, "--quit", "--set", "fixture=documenti",
                                       "--set", "ditta=vuota", "--set", "messaggi=ok"});
        ASSERT_EQ(empty.code, 0) << engine << empty.err;
        EXPECT_TRUE(empty.Has("messaggio Nessuna causale definita!")) << engine << empty.out;
        EXPECT_TRUE(empty.Has("pagine 1 2 3 4 5")) << empty.out;
        EXPECT_TRUE(empty.Has("risultato 2")) << empty.out;
        EXPECT_TRUE(empty.Has("non salvato")) << empty.out;
        EXPECT_TRUE(empty.Has("documenti della ditta 0")) << empty.out;
        EXPECT_TRUE(empty.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << empty.out;

        // Cancelled at once: the header inserted for the sheet is gone, the fixture's stays.
        const HostRun cancelled = RunHost({"--sheet", "fattura", "--new", "--engine", engine, "--quit", "--set",
                                           "fixture=documenti", "--set", "press=cancel", "--set", "messaggi=ok"});
        ASSERT_EQ(cancelled.code, 0) << engine << cancelled.err;
        EXPECT_TRUE(cancelled.Has("risultato 2")) << cancelled.out;
        EXPECT_TRUE(cancelled.Has("documenti della ditta 1")) << cancelled.out;
        EXPECT_TRUE(cancelled.Has("frame WM_ENDTRANSACTION 0 0 -> 0")) << cancelled.out;
    }
    EXPECT_EQ(RunHost({"--sheet", "bollettino", "--engine", "sqlite", "--quit"}).code, 2);
}

TEST(HostDocSheet, TheFixturesDocumentsOfEveryCausalOpenWithTheirPages)
{
    const struct {
        const char* causal;
        const char* pages;
    } cases[] = {{"completa", "pagine 2 3 4 5"}, {"semplice", "pagine 2 3 4"}, {"autoFornitore", "pagine 2 3 4 5"},
                 {"contoLavoro", "pagine 2 3 4"}, {"accompagnatoriaSemplice", "pagine 2 3"},
                 {"fatturaClienti", "pagine 2 3 4 5"}};
    for (const auto& c : cases) {
        const HostRun run = RunHost({"--sheet", "ddt", "--engine", "sqlite", "--quit", "--set", "fixture=documenti", "--set",
                                     std::string("righe=") + c.causal, "--set", "press=cancel", "--set", "messaggi=ok"});
        ASSERT_EQ(run.code, 0) << c.causal << run.err;
        EXPECT_TRUE(run.Has(c.pages)) << c.causal << run.out;
        EXPECT_TRUE(run.Has("risultato 2")) << c.causal << run.out;
    }
}
