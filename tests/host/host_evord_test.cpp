// The fulfilment dialog alone in the host, on both engines: in each mode, the rows ticked (or a
// quantity typed) are written into the document with a link per row carrying the quantity, and
// an unknown mode is refused.
#include "HostRun.h"

#include <regex>

using hosttest::HostRun;
using hosttest::RunHost;

namespace {

struct EvOrdCase {
    const char* modo;
    std::vector<std::string> more; // how the dialog is driven
    const char* tipi;              // the links' kinds, source-document
    std::vector<std::string> qts;  // the quantities written, one per row
    bool full;
};

} // namespace

TEST(HostEvOrd, EachModeWritesTheRowsTakenWithTheirLinks)
{
    const std::vector<EvOrdCase> cases{
        {"ordine-bolla", {"--set", "spunta=1"}, "1-1", {"10", "4"}, true},
        {"ordine-fattura", {"--set", "spunta=1"}, "1-2", {"10", "4"}, true},
        {"bolla-fattura", {"--set", "spunta=1"}, "2-2", {"10", "4"}, true},
        {"ordine-bolla", {"--set", "parziale=3"}, "1-1", {"3"}, false},
    };
    for (const char* engine : {"sqlite", "pg"}) {
        if (std::string(engine) == "pg" && !std::getenv("BRIVOLTA_TEST_PG"))
            continue;
        for (const EvOrdCase& c : cases) {
            SCOPED_TRACE(std::string(engine) + " " + c.modo + " " + c.more.back());
            std::vector<std::string> args{"--dialog", "evord",          "--engine", engine, "--quit", "--set",
                                          "fixture=documenti", "--set", "press=ok", "--set", std::string("modo=") + c.modo};
            args.insert(args.end(), c.more.begin(), c.more.end());
            const HostRun run = RunHost(args);
            ASSERT_EQ(run.code, 0) << run.err << run.out;
            EXPECT_TRUE(run.Has("risultato OK")) << run.out;
            EXPECT_TRUE(run.Has(std::string("evaso-totale ") + (c.full ? "1" : "0"))) << run.out;
            // Every row written has exactly one link, from the source's rows in their order,
            // carrying the row's quantity.
            std::vector<std::string> sources;
            const std::regex source(R"(\norigine-riga (\d+) qt)");
            for (std::sregex_iterator m(run.out.begin(), run.out.end(), source), end; m != end; ++m)
                sources.push_back((*m)[1]);
            const std::regex row(R"(\nriga \d+ qt (\S+)\nlegame (\d+) -> \d+ tipo (\d-\d) qt (\S+))");
            std::vector<std::string> qts, from;
            for (std::sregex_iterator m(run.out.begin(), run.out.end(), row), end; m != end; ++m) {
                EXPECT_EQ((*m)[3], c.tipi) << run.out;
                EXPECT_EQ((*m)[1], (*m)[4]) << run.out;
                qts.push_back((*m)[1]);
                from.push_back((*m)[2]);
            }
            EXPECT_EQ(qts, c.qts) << run.out;
            ASSERT_GE(sources.size(), from.size()) << run.out;
            EXPECT_EQ(from, std::vector<std::string>(sources.begin(), sources.begin() + from.size())) << run.out;
            size_t rows = 0;
            for (size_t at = run.out.find("\nriga "); at != std::string::npos; at = run.out.find("\nriga ", at + 1))
                ++rows;
            EXPECT_EQ(rows, c.qts.size()) << run.out;
        }
    }
    EXPECT_EQ(RunHost({"--dialog", "evord", "--engine", "sqlite", "--quit", "--set", "modo=ordine-ordine"}).code, 2);
}
