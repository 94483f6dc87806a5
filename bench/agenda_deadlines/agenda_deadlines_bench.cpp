// The agenda's due plants of one day over 100,000 plants and about 1,000,000 visit rows
// (bench/gen_plants: one to three burner rows per visit, intervals 1, 2, 4 and 60, cleanings
// and checks; a tenth of the plants are then left without an interval), through the agenda's own scan of the counted visits against
// one hand-written query that yields the same plants, run straight on the engine (sqlite3 on the
// file, libpq on the server), the repetitions interleaved. Target: the agenda within 1.5 times
// the query (the ratio counter), on SQLite and on PostgreSQL.
//
// The calendar pane's marks of one page (February to April 2024, as March shows them) over the
// same data and 5,000 appointments: the pane's mask function against one hand-written query that
// yields the same marked days, straight on the engine and interleaved in the same way. Same
// target.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the same cases run on PostgreSQL as well.
#include "GenPlants.h"
#include "agenda/AgendaDeadline.h"
#include "agenda/CalendarMarks.h"
#include "db/ConnectionString.h"

#include "BenchPg.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kPlants = 100000;

// Monday 4 March 2024: deadlines of the Saturday and Sunday before move onto it.
const DATE kDay = COleDateTime(2024, 3, 4, 0, 0, 0).m_dt;

// The same plants as the agenda's rule, computed by the engine: the interval by AnniVer, the
// weekend move, every visit row. On SQLite the visits are read in plant order: without
// statistics the planner would take the date index and look the plants up in date order, some
// four times slower.
const wchar_t* const kSqliteQuery =
    L"SELECT IDImpianto FROM (SELECT i.IDImpianto AS IDImpianto, julianday(date(i.DataIntervento)) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i INDEXED BY Interventi_IDImpianto LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto "
    L"WHERE i.DataIntervento IS NOT NULL) WHERE due + CASE CAST(strftime('%w', due) AS INTEGER) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END = "
    L"julianday('2024-03-04')";
const wchar_t* const kPgQuery =
    L"SELECT IDImpianto FROM (SELECT i.IDImpianto AS IDImpianto, CAST(i.DataIntervento AS date) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto WHERE i.DataIntervento IS NOT NULL) d "
    L"WHERE due + CASE CAST(EXTRACT(DOW FROM due) AS integer) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END = "
    L"DATE '2024-03-04'";

// The marked days of the page of March 2024 (26 February to 7 April) as yyyymmdd: the start days
// of the page's appointments and the agenda deadlines of February to April.
const wchar_t* const kSqliteMarksQuery =
    L"SELECT CAST(strftime('%Y%m%d', DataInit) AS INTEGER) FROM Appuntamenti "
    L"WHERE DataInit >= '2024-02-26 00:00:00' AND DataEnd <= '2024-04-07 00:00:00' UNION "
    L"SELECT CAST(strftime('%Y%m%d', moved) AS INTEGER) FROM (SELECT due + CASE CAST(strftime('%w', due) AS INTEGER) "
    L"WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END AS moved FROM (SELECT julianday(date(i.DataIntervento)) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i INDEXED BY Interventi_IDImpianto LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto "
    L"WHERE i.DataIntervento IS NOT NULL)) WHERE moved BETWEEN julianday('2024-02-01') AND julianday('2024-04-30')";
const wchar_t* const kPgMarksQuery =
    L"SELECT CAST(to_char(DataInit, 'YYYYMMDD') AS integer) FROM Appuntamenti "
    L"WHERE DataInit >= TIMESTAMP '2024-02-26 00:00:00' AND DataEnd <= TIMESTAMP '2024-04-07 00:00:00' UNION "
    L"SELECT CAST(to_char(moved, 'YYYYMMDD') AS integer) FROM (SELECT due + CASE CAST(EXTRACT(DOW FROM due) AS "
    L"integer) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END AS moved FROM (SELECT CAST(i.DataIntervento AS date) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto WHERE i.DataIntervento IS NOT NULL) d) m "
    L"WHERE moved BETWEEN DATE '2024-02-01' AND DATE '2024-04-30'";

// 5,000 appointments over the days of 2024, at hours from 08:00 on.
const wchar_t* const kSqliteAppointments =
    L"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4999) "
    L"INSERT INTO Appuntamenti (DataInit, DataEnd, Oggetto, Chiuso, Tipo, IDCliente) "
    L"SELECT datetime('2024-01-01 08:00:00', '+' || (i * 7 % 366) || ' days', '+' || (i % 10) || ' hours'), "
    L"datetime('2024-01-01 09:00:00', '+' || (i * 7 % 366) || ' days', '+' || (i % 10) || ' hours'), "
    L"'Appuntamento', 0, i % 3, 0 FROM n";
// No string literal beside a "+": the server dialect would take it for a text concatenation.
const wchar_t* const kPgAppointments =
    L"INSERT INTO Appuntamenti (DataInit, DataEnd, Oggetto, Chiuso, Tipo, IDCliente) "
    L"SELECT CAST('2024-01-01 08:00:00' AS timestamp) + make_interval(0, 0, 0, i * 7 % 366, i % 10), "
    L"CAST('2024-01-01 09:00:00' AS timestamp) + make_interval(0, 0, 0, i * 7 % 366, i % 10), "
    L"'Appuntamento', 0, i % 3, 0 FROM generate_series(0, 4999) AS g(i)";

const agenda::CalendarPage kPage = agenda::PageOf(2024, 3);

struct Engine {
    db::CDataSource source;
    db::CSession session;
    agenda::VisitSettings settings;
    const wchar_t* query = kSqliteQuery;
    const wchar_t* marksQuery = kSqliteMarksQuery;
    const wchar_t* appointments = kSqliteAppointments;

    bool Fill(const char* name)
    {
        benchgen::PlantsOptions options;
        options.plants = kPlants;
        benchgen::PlantsSummary summary;
        std::string error;
        if (!benchgen::GeneratePlants(session, options, summary, error)) {
            std::fprintf(stderr, "gen_plants on %s: %s\n", name, error.c_str());
            return false;
        }
        // Plants without an interval take a year.
        if (FAILED(session.Execute(L"UPDATE Impianti SET AnniVer = NULL WHERE IDImpianto % 10 = 3"))) {
            std::fprintf(stderr, "no plants without an interval on %s\n", name);
            return false;
        }
        if (FAILED(session.Execute(appointments))) {
            std::fprintf(stderr, "no appointments on %s\n", name);
            return false;
        }
        return true;
    }
};

struct SqliteData : Engine {
    static SqliteData& Get()
    {
        static SqliteData d;
        return d;
    }
    bench::ScratchDatabase scratch{"agenda", "Brivolta.mdb"};

private:
    SqliteData()
    {
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        Fill("SQLite");
    }
};

std::unique_ptr<Engine> OpenPg()
{
    const std::wstring connection = bench::PgConnectionFromEnv();
    if (connection.empty())
        return nullptr;
    auto p = std::make_unique<Engine>();
    if (FAILED(p->source.OpenFromInitializationString(connection.c_str())) || FAILED(p->session.Open(p->source)))
        return nullptr;
    p->settings.typeConnection = 1;
    p->query = kPgQuery;
    p->marksQuery = kPgMarksQuery;
    p->appointments = kPgAppointments;
    return p->Fill("PostgreSQL") && bench::SettlePg(p->session) ? std::move(p) : nullptr;
}

Engine* PgData()
{
    static std::unique_ptr<Engine> d = OpenPg();
    return d.get();
}

// The engine by the benchmark's argument: 0 the SQLite file, 1 the server; null when it cannot
// be had.
Engine* EngineFor(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return nullptr;
    Engine* e = state.range(0) == 0 ? static_cast<Engine*>(&SqliteData::Get()) : PgData();
    if (!e)
        state.SkipWithError("no database");
    return e;
}

// The baseline's connection of the engine (sqlite3 on the file, libpq on the server, the program's
// own); null when it cannot be had.
std::unique_ptr<bench::RawDb> RawFor(benchmark::State& state, const Engine& e)
{
    return bench::OpenBaseline(state, state.range(0) == 0 ? SqliteData::Get().scratch.path : std::string(), e.session);
}

std::vector<LONG> HandQuery(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    std::vector<LONG> plants;
    raw.Run(st, {}, [&](const bench::RawRow& row) { plants.push_back(static_cast<LONG>(row.Int(0))); });
    return plants;
}

// The agenda against the query, interleaved, once both were seen to give the same plants (as
// sorted lists, since the orders differ). Argument 0: SQLite; 1: PostgreSQL.
void BM_DuePlants(benchmark::State& state)
{
    Engine* e = EngineFor(state);
    if (!e)
        return;
    const auto raw = RawFor(state, *e);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(e->query));
    std::vector<LONG> agenda = agenda::DuePlants(e->session, e->settings, kDay);
    std::vector<LONG> hand = HandQuery(*raw, st);
    std::sort(agenda.begin(), agenda.end());
    std::sort(hand.begin(), hand.end());
    if (bench::BaselineFailed(state, *raw))
        return;
    if (agenda != hand || agenda.empty()) {
        state.SkipWithError("the agenda and the query disagree");
        return;
    }
    state.counters["plants"] = static_cast<double>(agenda.size());
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return agenda::DuePlants(e->session, e->settings, kDay); },
        [&] { return HandQuery(*raw, st); });
}

std::vector<std::uint32_t> PaneMasks(Engine& e)
{
    return agenda::DayStateMasks(e.session, e.settings, kPage.firstYear, kPage.firstMonth, kPage.count, kPage.first,
                                 kPage.last);
}

std::vector<std::uint32_t> HandMasks(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    std::vector<std::uint32_t> masks(static_cast<std::size_t>(kPage.count), 0u);
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        if (row.IsNull(0))
            return;
        const long day = static_cast<long>(row.Int(0));
        agenda::MarkDay(masks, kPage.firstYear, kPage.firstMonth,
                        COleDateTime(static_cast<int>(day / 10000), static_cast<int>(day / 100 % 100),
                                     static_cast<int>(day % 100), 0, 0, 0));
    });
    return masks;
}

// The pane's marks against the query, interleaved, once both were seen to mark the same days.
// Argument 0: SQLite; 1: PostgreSQL.
void BM_PageMasks(benchmark::State& state)
{
    Engine* e = EngineFor(state);
    if (!e)
        return;
    const auto raw = RawFor(state, *e);
    if (!raw)
        return;
    bench::RawDb::Statement st = raw->Prepare(std::wstring_view(e->marksQuery));
    const std::vector<std::uint32_t> pane = PaneMasks(*e);
    int marked = 0;
    for (std::uint32_t mask : pane)
        marked += std::popcount(mask);
    if (pane != HandMasks(*raw, st) || marked == 0 || !raw->Failure().empty()) {
        state.SkipWithError(("the pane and the query disagree " + raw->Failure()).c_str());
        return;
    }
    state.counters["days"] = marked;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return PaneMasks(*e); }, [&] { return HandMasks(*raw, st); });
}

BENCHMARK(BM_DuePlants)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMasks)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
