// The rows page's dialogs alone in the host: the stock placement of a new sale row closed at
// once places the whole quantity on the warehouse, and the rows import closed with OK hands back
// what was ticked, on both engines.
#include "HostRun.h"

using hosttest::HostRun;
using hosttest::RunHost;

TEST(HostPlacement, TheDialogsRunAloneAndPrintTheirResult)
{
    for (const char* engine : {"sqlite", "pg"}) {
        if (std::string(engine) == "pg" && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        const HostRun rmag =
            RunHost({"--dialog", "rmag", "--engine", engine, "--quit", "--set", "fixture=documenti", "--set", "press=ok"});
        ASSERT_EQ(rmag.code, 0) << engine << rmag.err;
        EXPECT_TRUE(rmag.Has("risultato OK")) << rmag.out;
        EXPECT_TRUE(rmag.Has("posto 0 uscita 10")) << rmag.out;

        const HostRun scarica = RunHost({"--dialog", "scarica", "--engine", engine, "--quit", "--set", "fixture=documenti",
                                         "--set", "press=ok", "--set", "spunta=1"});
        ASSERT_EQ(scarica.code, 0) << engine << scarica.err;
        EXPECT_TRUE(scarica.Has("risultato OK")) << scarica.out;
    }
    EXPECT_EQ(RunHost({"--dialog", "riordino", "--engine", "sqlite", "--quit"}).code, 2);
}
