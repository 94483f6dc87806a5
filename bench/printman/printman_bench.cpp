// The maintainers' time report over 100,000 plants and 1,000,000 intervention rows
// (bench/gen_plants): the report's fill for 31 days (its query through the record class, the
// maintainers' names and the rows with their totals) against the same statements by hand on
// sqlite3 or libpq (RawStatements.h: the record classes' texts, prepared once, on the program's
// own session on the server): the visits of the period, each maintainer's row read once.
// Target: the report within 1.5 times the raw figure, on SQLite and, with BRIVOLTA_BENCH_PG
// naming an empty database, on PostgreSQL.
#include "GenPlants.h"
#include "interventions/PrintManQuery.h"
#include "interventions/PrintManRows.h"
#include "core/records/ManutentoriSet.h"
#include "core/records/PrintManSet.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include "Interleave.h"
#include "RawStatements.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the query's own connection
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    benchgen::PlantsOptions options; // 100,000 plants, 1,000,000 interventions
    benchgen::PlantsSummary summary;
    if (!bench::OpenSharedDb(d, connection) || !benchgen::GeneratePlants(d.session, options, summary, d.error))
        return false;
    return !pg || bench::SettlePg(d.session);
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "printman", Fill);
}

// The last 31 days of a month the generator fills.
constexpr int kFirst[3] = {2025, 10, 1}, kLast[3] = {2025, 10, 31};

DATE Ole(int y, int m, int d)
{
    DATE out = 0;
    OleDateFromParts(y, m, d, 0, 0, 0, out);
    return out;
}

// The report's fill: its query through the record class, the maintainers' names, the rows with
// their totals. The number of its rows.
std::size_t Report(bench::SharedDb& data)
{
    printman::CMaintainerNames names(data.session);
    printman::CReportBuilder builder(printman::DayNumber(kFirst[0], kFirst[1], kFirst[2]),
                                     printman::DayNumber(kLast[0], kLast[1], kLast[2]), nullptr,
                                     [&names](long id) { return names.Get(id); });
    printman::ReadVisits(data.session, Ole(kFirst[0], kFirst[1], kFirst[2]), Ole(kLast[0], kLast[1], kLast[2]) + 1,
                         [&builder](const printman::SourceRow& row) { builder.Add(row); });
    const printman::Report report = builder.Finish();
    benchmark::DoNotOptimize(report);
    return report.rows.size();
}

// The report's own statements by hand on sqlite3 or libpq, each in the record class's text: the
// visits of the period with their plants, one row per visit group kept as the report does, each
// maintainer's row read once. The number of rows kept; -1 when it fails.
long long HandWrittenQuery(rawsql::Connection& c)
{
    static const std::string visitsSql = [] {
        const wchar_t* command = nullptr;
        _CPrintManPeriodSetAccessor::GetDefaultCommand(&command);
        return db::ToUtf8(command);
    }();
    static const std::string maintainerSql = [] {
        const wchar_t* command = nullptr;
        _CManutentoriSetAccessor::GetDefaultCommand(&command);
        return db::ToUtf8(command);
    }();
    // The columns of the visits' statement read here by place.
    enum { atIDManutentore = 7, atIDGruppo = 11 };
    rawsql::Statement* st = c.Prepare(visitsSql);
    DBTIMESTAMP from{}, to{};
    from.year = static_cast<std::int16_t>(kFirst[0]);
    from.month = static_cast<std::uint16_t>(kFirst[1]);
    from.day = static_cast<std::uint16_t>(kFirst[2]);
    to = from;
    to.month = static_cast<std::uint16_t>(kFirst[1] + 1);
    if (!st)
        return -1;
    st->BindDate(1, from);
    st->BindDate(2, to);
    if (!st->Execute())
        return -1;
    std::set<long long> groups;
    std::map<long long, std::vector<std::string>> maintainers;
    std::vector<std::string> texts;
    long long rows = 0;
    while (st->MoveNext()) {
        const long long group = st->IsNull(atIDGruppo) ? 0 : st->GetInt(atIDGruppo);
        if (group > 0 && !groups.insert(group).second)
            continue;
        for (int col = 0; col < st->ColumnCount(); ++col)
            if (!st->IsNull(col))
                texts.emplace_back(st->GetText(col));
        if (!st->IsNull(atIDManutentore)) {
            const long long id = st->GetInt(atIDManutentore);
            auto found = maintainers.find(id);
            if (found == maintainers.end()) {
                std::vector<std::string> row;
                rawsql::Statement* m = c.Prepare(maintainerSql);
                if (!m)
                    return -1;
                m->BindInt(1, id);
                if (m->Execute() && m->MoveNext())
                    for (int col = 0; col < m->ColumnCount(); ++col)
                        row.emplace_back(m->IsNull(col) ? std::string_view() : m->GetText(col));
                m->Close();
                found = maintainers.emplace(id, std::move(row)).first;
            }
            texts.insert(texts.end(), found->second.begin(), found->second.end());
        }
        ++rows;
    }
    st->Close();
    benchmark::DoNotOptimize(texts);
    return rows;
}

// The report against the hand-written statement, their repetitions interleaved.
void ReportAgainstQuery(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const std::unique_ptr<rawsql::Connection> raw = rawsql::Connection::Beside(d->session, d->path);
    if (!raw || HandWrittenQuery(*raw) < 0) {
        state.SkipWithError("the hand-written query failed");
        return;
    }
    std::size_t rows = 0;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return rows = Report(*d); },
        [&] { return HandWrittenQuery(*raw); });
    state.counters["rows"] = static_cast<double>(rows);
}

// The query alone, through the record class.
void ReadOnly(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    bench::SharedDb& data = *d;
    for (auto _ : state) {
        std::size_t rows = 0;
        printman::ReadVisits(data.session, Ole(kFirst[0], kFirst[1], kFirst[2]), Ole(kLast[0], kLast[1], kLast[2]) + 1,
                             [&rows](const printman::SourceRow& row) { rows += row.idIntervento.has_value(); });
        benchmark::DoNotOptimize(rows);
    }
}
// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(ReadOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportAgainstQuery)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
