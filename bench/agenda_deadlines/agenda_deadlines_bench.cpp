// The agenda's due plants of one day over 100,000 plants and about 1,000,000 visit rows
// (bench/gen_plants: one to three burner rows per visit, intervals 1, 2, 4 and 60, cleanings
// and checks; a tenth of the plants are then left without an interval), through the agenda's own scan of the counted visits against
// one hand-written query that yields the same plants, in the same run. Target: the agenda within
// 1.5 times the query on SQLite.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the same cases run on PostgreSQL as well.
#include "GenPlants.h"
#include "agenda/AgendaDeadline.h"
#include "db/Command.h"
#include "db/ConnectionString.h"

#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
// weekend move, every visit row.
const wchar_t* const kSqliteQuery =
    L"SELECT IDImpianto FROM (SELECT i.IDImpianto AS IDImpianto, julianday(date(i.DataIntervento)) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto WHERE i.DataIntervento IS NOT NULL) "
    L"WHERE due + CASE CAST(strftime('%w', due) AS INTEGER) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END = "
    L"julianday('2024-03-04')";
const wchar_t* const kPgQuery =
    L"SELECT IDImpianto FROM (SELECT i.IDImpianto AS IDImpianto, CAST(i.DataIntervento AS date) + "
    L"CASE WHEN a.AnniVer = 60 THEN 183 WHEN a.AnniVer IS NULL THEN 365 ELSE 365 * a.AnniVer END AS due "
    L"FROM Interventi i LEFT JOIN Impianti a ON a.IDImpianto = i.IDImpianto WHERE i.DataIntervento IS NOT NULL) d "
    L"WHERE due + CASE CAST(EXTRACT(DOW FROM due) AS integer) WHEN 6 THEN 2 WHEN 0 THEN 1 ELSE 0 END = "
    L"DATE '2024-03-04'";

struct Engine {
    db::CDataSource source;
    db::CSession session;
    agenda::VisitSettings settings;
    const wchar_t* query = kSqliteQuery;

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
    const char* conn = std::getenv("BRIVOLTA_BENCH_PG");
    if (!conn || !*conn)
        return nullptr;
    auto p = std::make_unique<Engine>();
    std::map<std::string, std::string> parts;
    std::istringstream words(conn);
    for (std::string word; words >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos)
            parts[word.substr(0, eq)] = word.substr(eq + 1);
    const std::wstring connection =
        db::ServerConnectionString(db::FromUtf8(parts["dbname"]), db::FromUtf8(parts["host"] + "," + parts["port"]),
                                   db::FromUtf8(parts["user"]), db::FromUtf8(parts["password"]));
    if (FAILED(p->source.OpenFromInitializationString(connection.c_str())) || FAILED(p->session.Open(p->source)))
        return nullptr;
    p->settings.typeConnection = 1;
    p->query = kPgQuery;
    return p->Fill("PostgreSQL") ? std::move(p) : nullptr;
}

Engine* PgData()
{
    static std::unique_ptr<Engine> d = OpenPg();
    return d.get();
}

std::vector<LONG> HandQuery(Engine& e)
{
    std::vector<LONG> plants;
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(e.session, e.query) != S_OK)
        return plants;
    while (q.MoveNext() == S_OK) {
        LONG id = 0;
        q.GetValue(1, id);
        plants.push_back(id);
    }
    return plants;
}

// The two give the same plants (as sorted lists, since the orders differ).
void Check(benchmark::State& state, Engine& e)
{
    std::vector<LONG> agenda = agenda::DuePlants(e.session, e.settings, kDay);
    std::vector<LONG> hand = HandQuery(e);
    std::sort(agenda.begin(), agenda.end());
    std::sort(hand.begin(), hand.end());
    if (agenda != hand || agenda.empty())
        state.SkipWithError("the agenda and the query disagree");
    state.counters["plants"] = static_cast<double>(agenda.size());
}

void RunAgenda(benchmark::State& state, Engine* e)
{
    if (!e) {
        state.SkipWithError("no database");
        return;
    }
    Check(state, *e);
    for (auto _ : state)
        benchmark::DoNotOptimize(agenda::DuePlants(e->session, e->settings, kDay));
}

void RunQuery(benchmark::State& state, Engine* e)
{
    if (!e) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(HandQuery(*e));
}

void BM_DuePlants_Agenda_SQLite(benchmark::State& state) { RunAgenda(state, &SqliteData::Get()); }
void BM_DuePlants_Query_SQLite(benchmark::State& state) { RunQuery(state, &SqliteData::Get()); }
void BM_DuePlants_Agenda_PostgreSQL(benchmark::State& state) { RunAgenda(state, PgData()); }
void BM_DuePlants_Query_PostgreSQL(benchmark::State& state) { RunQuery(state, PgData()); }

BENCHMARK(BM_DuePlants_Agenda_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePlants_Query_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePlants_Agenda_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuePlants_Query_PostgreSQL)->Unit(benchmark::kMillisecond);

} // namespace
