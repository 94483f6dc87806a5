// The maintainers' time report over 100,000 plants and 1,000,000 intervention rows
// (bench/gen_plants): the report's fill for 31 days (its query through the record class, the
// maintainers' names and the rows with their totals) against one hand-written query run with the
// sqlite3 API that returns the same visit rows with their maintainers. Target: the report within
// 1.5 times the raw figure.
#include "GenPlants.h"
#include "interventions/PrintManQuery.h"
#include "interventions/PrintManRows.h"
#include "win/oledate.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

struct Data {
    static Data& Get()
    {
        static Data d;
        return d;
    }
    bench::ScratchDatabase scratch{"printman", "Brivolta.mdb"};
    db::CDataSource source;
    db::CSession session;
    sqlite3* raw = nullptr;

private:
    Data()
    {
        benchgen::PlantsOptions options; // 100,000 plants, 1,000,000 interventions
        benchgen::PlantsSummary summary;
        std::string error;
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        if (!benchgen::GeneratePlants(session, options, summary, error))
            std::fprintf(stderr, "gen_plants: %s\n", error.c_str());
        sqlite3_open_v2(scratch.path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    }
};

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
    Data& data = Data::Get();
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
    Data& data = Data::Get();
    const char* sql =
        "SELECT i.IDIntervento, i.IDGruppo, i.DataIntervento, i.Pulizia, i.Controllo, i.OraArrivo, i.OraPartenza, "
        "p.IDImpianto, p.CognomeOcc, p.NomeOcc, p.RagSocOcc, m.Cognome, m.Nome, m.RagSoc, m.Telefono "
        "FROM Impianti p JOIN Interventi i ON p.IDImpianto = i.IDImpianto "
        "LEFT JOIN Manutentori m ON m.IDManutentore = i.IDManutentore "
        "WHERE i.DataIntervento >= ? AND i.DataIntervento < ? ORDER BY p.IDImpianto, i.DataIntervento DESC";
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(data.raw, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "2025-10-01 00:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2025-11-01 00:00:00", -1, SQLITE_STATIC);
        std::set<long long> groups;
        std::vector<std::string> texts;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const long long group = sqlite3_column_int64(st, 1);
            if (group > 0 && !groups.insert(group).second)
                continue;
            for (int c = 2; c < 15; ++c)
                if (const auto* t = sqlite3_column_text(st, c))
                    texts.emplace_back(reinterpret_cast<const char*>(t));
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(texts);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The query alone, through the record class.
void ReadOnly(benchmark::State& state)
{
    Data& data = Data::Get();
    for (auto _ : state) {
        std::vector<printman::SourceRow> source;
        printman::ReadVisits(data.session, Ole(kFirst[0], kFirst[1], kFirst[2]), Ole(kLast[0], kLast[1], kLast[2]) + 1,
                             source);
        benchmark::DoNotOptimize(source);
    }
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(Report)->Unit(benchmark::kMillisecond);
BENCHMARK(HandWrittenQuery)->Unit(benchmark::kMillisecond);

} // namespace
