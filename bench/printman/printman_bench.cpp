// The maintainers' time report over 100,000 plants and 1,000,000 intervention rows
// (bench/gen_plants): the report's fill for 31 days (its query through the record class, the
// maintainers' names and the rows with their totals) against one hand-written query, prepared
// and run through the provider's statement, that returns the same visit rows with their
// maintainers. Target: the report within 1.5 times the raw figure, on SQLite and, with
// BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "GenPlants.h"
#include "interventions/PrintManQuery.h"
#include "interventions/PrintManRows.h"
#include "win/oledate.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>

namespace {

bool Fill(bench::SharedDb& d, const std::wstring& connection, bool pg)
{
    benchgen::PlantsOptions options; // 100,000 plants, 1,000,000 interventions
    benchgen::PlantsSummary summary;
    if (!bench::OpenSharedDb(d, connection) || !benchgen::GeneratePlants(d.session, options, summary, d.error))
        return false;
    return !pg || bench::SettlePg(d.session);
}

bench::SharedDb* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<bench::SharedDb>(state, "printman", Fill);
}

// The last 31 days of a month the generator fills.
constexpr int kFirst[3] = {2025, 10, 1}, kLast[3] = {2025, 10, 31};

DATE Ole(int y, int m, int d)
{
    DATE out = 0;
    OleDateFromParts(y, m, d, 0, 0, 0, out);
    return out;
}

void Report(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    bench::SharedDb& data = *d;
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<printman::SourceRow> source;
        printman::ReadVisits(data.session, Ole(kFirst[0], kFirst[1], kFirst[2]), Ole(kLast[0], kLast[1], kLast[2]) + 1,
                             source);
        printman::CMaintainerNames names(data.session);
        const printman::Report report = printman::BuildReport(
            source, printman::DayNumber(kFirst[0], kFirst[1], kFirst[2]), printman::DayNumber(kLast[0], kLast[1], kLast[2]),
            nullptr, [&names](long id) { return names.Get(id); });
        rows = report.rows.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same visits in one statement: the maintainer joined, one row per visit group kept by the
// caller as the report does.
void HandWrittenQuery(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    const char* sql =
        "SELECT i.IDIntervento, i.IDGruppo, i.DataIntervento, i.Pulizia, i.Controllo, i.OraArrivo, i.OraPartenza, "
        "p.IDImpianto, p.CognomeOcc, p.NomeOcc, p.RagSocOcc, m.Cognome, m.Nome, m.RagSoc, m.Telefono "
        "FROM Impianti p JOIN Interventi i ON p.IDImpianto = i.IDImpianto "
        "LEFT JOIN Manutentori m ON m.IDManutentore = i.IDManutentore "
        "WHERE i.DataIntervento >= ? AND i.DataIntervento < ? ORDER BY p.IDImpianto, i.DataIntervento DESC";
    DBTIMESTAMP from{}, to{};
    from.year = static_cast<std::int16_t>(kFirst[0]);
    from.month = static_cast<std::uint16_t>(kFirst[1]);
    from.day = static_cast<std::uint16_t>(kFirst[2]);
    to = from;
    to.month = static_cast<std::uint16_t>(kFirst[1] + 1);
    size_t rows = 0;
    for (auto _ : state) {
        std::unique_ptr<db::Statement> st;
        if (FAILED(d->session.GetConnection()->Prepare(sql, st)) || FAILED(st->BindDate(1, from)) ||
            FAILED(st->BindDate(2, to)) || FAILED(st->Execute())) {
            state.SkipWithError("the hand-written query failed");
            return;
        }
        std::set<long long> groups;
        std::vector<std::string> texts;
        rows = 0;
        while (st->MoveNext() == S_OK) {
            const long long group = st->IsNull(1) ? 0 : st->GetInt(1);
            if (group > 0 && !groups.insert(group).second)
                continue;
            for (int c = 2; c < 15; ++c)
                if (!st->IsNull(c))
                    texts.emplace_back(st->GetText(c));
            ++rows;
        }
        benchmark::DoNotOptimize(texts);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The query alone, through the record class.
void ReadOnly(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    bench::SharedDb& data = *d;
    for (auto _ : state) {
        std::vector<printman::SourceRow> source;
        printman::ReadVisits(data.session, Ole(kFirst[0], kFirst[1], kFirst[2]), Ole(kLast[0], kLast[1], kLast[2]) + 1,
                             source);
        benchmark::DoNotOptimize(source);
    }
}
// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(ReadOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
