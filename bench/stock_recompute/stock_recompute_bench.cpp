// The stock recomputation over 100,000 articles, 500,000 load rows and 300,000 unloads
// (bench/gen_articoli), against one hand-written set-based UPDATE of the same four columns.
// Each runs in a transaction that is rolled back, so every round starts from the same rows.
// Target: the recomputation within 1.5 times the raw figure, on SQLite and, with
// BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "GenArticoli.h"
#include "warehouse/ArticoliList.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

namespace {

bool Fill(bench::SharedDb& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection) || !benchgen::GenerateArticoli(d.session, benchgen::ArticoliOptions{}, d.error))
        return false;
    return !pg || bench::SettlePg(d.session);
}

bench::SharedDb* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<bench::SharedDb>(state, "stock", Fill);
}

void BM_UpdateGiacenze(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    for (auto _ : state) {
        d->session.StartTransaction();
        benchmark::DoNotOptimize(warehouse::UpdateGiacenze(d->session));
        state.PauseTiming();
        d->session.Abort();
        state.ResumeTiming();
    }
}
// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(BM_UpdateGiacenze)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RawSetBasedUpdate(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    const wchar_t* sql =
        L"UPDATE Articoli SET "
        L"Carichi = COALESCE((SELECT SUM(Qt) FROM SottoCarichi WHERE SottoCarichi.IDArticolo = Articoli.IDArticolo), 0), "
        L"Scarichi = COALESCE((SELECT SUM(Qt) FROM Scarichi WHERE Scarichi.IDArticolo = Articoli.IDArticolo), 0), "
        L"Giacenza = COALESCE((SELECT SUM(Qt) FROM SottoCarichi WHERE SottoCarichi.IDArticolo = Articoli.IDArticolo), 0)"
        L" - COALESCE((SELECT SUM(Qt) FROM Scarichi WHERE Scarichi.IDArticolo = Articoli.IDArticolo), 0), "
        L"Riordino = COALESCE((SELECT SUM(Qt) FROM SottoCarichi WHERE SottoCarichi.IDArticolo = Articoli.IDArticolo), 0)"
        L" - COALESCE((SELECT SUM(Qt) FROM Scarichi WHERE Scarichi.IDArticolo = Articoli.IDArticolo), 0)"
        L" - COALESCE(ScortaMin, 0)";
    for (auto _ : state) {
        d->session.StartTransaction();
        benchmark::DoNotOptimize(d->session.Execute(sql));
        state.PauseTiming();
        d->session.Abort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSetBasedUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
