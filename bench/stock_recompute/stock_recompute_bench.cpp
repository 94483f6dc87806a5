// The stock recomputation over 100,000 articles, 500,000 load rows and 300,000 unloads
// (bench/gen_articoli), against one hand-written set-based UPDATE of the same four columns.
// Each runs in a transaction that is rolled back, so every round starts from the same rows.
// Target: the recomputation within 1.5 times the raw figure.
#include "GenArticoli.h"
#include "warehouse/ArticoliList.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Data {
    static Data& Get()
    {
        static Data d;
        return d;
    }
    bench::ScratchDatabase scratch{"stock", "Brivolta.mdb"};
    db::CDataSource source;
    db::CSession session;

private:
    Data()
    {
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        std::string error;
        if (!benchgen::GenerateArticoli(session, benchgen::ArticoliOptions{}, error))
            std::fprintf(stderr, "gen_articoli: %s\n", error.c_str());
    }
};

void BM_UpdateGiacenze(benchmark::State& state)
{
    Data& d = Data::Get();
    for (auto _ : state) {
        d.session.StartTransaction();
        benchmark::DoNotOptimize(warehouse::UpdateGiacenze(d.session));
        state.PauseTiming();
        d.session.Abort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateGiacenze)->Unit(benchmark::kMillisecond);

void BM_RawSetBasedUpdate(benchmark::State& state)
{
    Data& d = Data::Get();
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
        d.session.StartTransaction();
        benchmark::DoNotOptimize(d.session.Execute(sql));
        state.PauseTiming();
        d.session.Abort();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RawSetBasedUpdate)->Unit(benchmark::kMillisecond);

} // namespace
