// The stock recomputation over 100,000 articles, 500,000 load rows and 300,000 unloads
// (bench/gen_articoli), against one hand-written set-based UPDATE of the same four columns.
// Each runs in a transaction that is rolled back, so every round starts from the same rows.
// The UPDATE runs straight through sqlite3 on the file and libpq on the server, the repetitions
// interleaved. Target: the recomputation within 1.5 times the raw figure (the ratio counter), on
// SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "GenArticoli.h"
#include "db/Dialect.h"
#include "warehouse/ArticoliList.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection) || !benchgen::GenerateArticoli(d.session, benchgen::ArticoliOptions{}, d.error))
        return false;
    return !pg || bench::SettlePg(d.session);
}

// The quantities' sums in double precision, as the program takes them on each engine.
std::string SetBased(db::Engine engine)
{
    const std::string loads =
        "COALESCE((SELECT " + db::RealSumSql(engine, "Qt") +
        " FROM SottoCarichi WHERE SottoCarichi.IDArticolo = Articoli.IDArticolo), 0)";
    const std::string unloads =
        "COALESCE((SELECT " + db::RealSumSql(engine, "Qt") + " FROM Scarichi WHERE Scarichi.IDArticolo = Articoli.IDArticolo), 0)";
    return "UPDATE Articoli SET Carichi = " + loads + ", Scarichi = " + unloads + ", Giacenza = " + loads + " - " +
           unloads + ", Riordino = " + loads + " - " + unloads + " - COALESCE(ScortaMin, 0)";
}

// The recomputation against the set-based UPDATE straight on the engine (sqlite3 on the file,
// libpq on the server), interleaved; each side's transaction is rolled back, untimed, before the
// next turn. Argument 0: SQLite; 1: PostgreSQL.
void BM_UpdateGiacenze(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "stock", Fill);
    if (!raw)
        return;
    const std::string setBased = SetBased(state.range(0) == 0 ? db::Engine::SQLite : db::Engine::PostgreSQL);
    bool programOpen = false, rawOpen = false;
    const auto rollBack = [&] {
        if (programOpen)
            d->session.Abort();
        if (rawOpen)
            raw->Execute("ROLLBACK");
        programOpen = rawOpen = false;
    };
    bench::Interleave(
        state, bench::ClockFor(state.range(0)),
        [&] {
            d->session.StartTransaction();
            programOpen = true;
            return warehouse::UpdateGiacenze(d->session);
        },
        [&] {
            rawOpen = raw->Execute("BEGIN");
            return raw->Execute(setBased);
        },
        rollBack);
    rollBack();
    bench::BaselineFailed(state, *raw);
}
// Four turns a side, two in each order: a turn takes seconds, so the library would time one, and
// which side went first moved about a fifth of the pair's time from one side to the other
// (1.17 to 1.61 over three single turns whose sum stayed within 2 %).
BENCHMARK(BM_UpdateGiacenze)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
