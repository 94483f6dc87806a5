// The due-maintenance list over 100,000 plants and 1,000,000 intervention rows
// (bench/gen_plants), for a 7-day and a 31-day period: the list's own fill (the plants with their
// visits through the record class, the rule, the side columns of each listed plant) against one
// hand-written query that computes the same rows with the values of the same columns (the newest
// visit by a window, the due date and the flue-gas test day in SQL, the side columns as
// subqueries). Each case first checks that both give the same plants and the same side values.
// Target: the fill within 1.5 times the query, on SQLite and on PostgreSQL.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the same cases run on PostgreSQL as well.
#include "GenPlants.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "interventions/PrintSelect.h"
#include "utl/Format.h"

#include "BenchPg.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A Monday in the middle of the generated visits' years.
const COleDateTime kStart(2024, 3, 4, 10, 0, 0);

struct Engine {
    db::CDataSource source;
    db::CSession session;
    bool pg = false;

    bool Fill(const char* name)
    {
        benchgen::PlantsOptions options; // 100,000 plants, 1,000,000 interventions
        benchgen::PlantsSummary summary;
        std::string error;
        if (!benchgen::GeneratePlants(session, options, summary, error)) {
            std::fprintf(stderr, "gen_plants on %s: %s\n", name, error.c_str());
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
    bench::ScratchDatabase scratch{"due_list", "Brivolta.mdb"};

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
    p->pg = true;
    return p->Fill("PostgreSQL") && bench::SettlePg(p->session) ? std::move(p) : nullptr;
}

Engine* PgData()
{
    static std::unique_ptr<Engine> d = OpenPg();
    return d.get();
}

printsel::FillOptions Period(int days)
{
    printsel::FillOptions o;
    o.start = kStart;
    o.end = kStart + COleDateTimeSpan(static_cast<double>(days));
    return o;
}

std::string IsoDay(const COleDateTime& d) { return std::string(d.Format("%Y-%m-%d").utf8_str()); }

bool IsLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// The list's rule for both kinds of visit counting, in SQL: each plant's newest visit (of one
// day's visits the one entered last) decides
// (a flue-gas test day in the period lists it unless a counted maintenance due earlier in the
// period covers it; otherwise its due date in the period, or no interval or visit at all).
std::string HandQuery(const printsel::FillOptions& o, bool pg)
{
    const std::string s = IsoDay(o.start), e = IsoDay(o.end), year = std::to_string(o.end.GetYear());
    const std::string leap = IsLeap(o.end.GetYear()) ? "1" : "0";
    const std::string due = pg ? "CAST(v.DataIntervento AS date) + CASE WHEN i.AnniVer = 60 THEN 183 ELSE 365 * i.AnniVer END"
                               : "julianday(date(v.DataIntervento)) + CASE WHEN i.AnniVer = 60 THEN 183 ELSE 365 * i.AnniVer END";
    const std::string test =
        pg ? "make_date(" + year + ", CAST(EXTRACT(MONTH FROM i.DataFumi) AS integer), CASE WHEN EXTRACT(MONTH FROM "
                 "i.DataFumi) = 2 AND EXTRACT(DAY FROM i.DataFumi) = 29 AND " + leap +
                 " = 0 THEN 28 ELSE CAST(EXTRACT(DAY FROM i.DataFumi) AS integer) END)"
           : "julianday('" + year + "-' || CASE WHEN strftime('%m-%d', i.DataFumi) = '02-29' AND " + leap +
                 " = 0 THEN '02-28' ELSE strftime('%m-%d', i.DataFumi) END)";
    const std::string from = pg ? "DATE '" + s + "'" : "julianday('" + s + "')";
    const std::string to = pg ? "DATE '" + e + "'" : "julianday('" + e + "')";
    return "WITH v AS (SELECT IDImpianto, DataIntervento, Pulizia, Controllo, Pagato, ROW_NUMBER() OVER "
           "(PARTITION BY IDImpianto ORDER BY DataIntervento DESC, IDIntervento DESC) AS n FROM Interventi), "
           "p AS (SELECT i.IDImpianto, i.AnniVer, v.DataIntervento AS Visita, v.Pulizia AS VP, v.Controllo AS VC, "
           "CASE WHEN i.AnniVer IS NULL OR v.DataIntervento IS NULL THEN NULL ELSE " + due + " END AS due, "
           "CASE WHEN i.DataFumi IS NULL THEN NULL ELSE " + test + " END AS test, i.Matricola, "
           "i.DataRealizzo, i.DataInstallazione "
           "FROM Impianti i LEFT JOIN v ON v.IDImpianto = i.IDImpianto AND v.n = 1 WHERE i.TipoImp = 0) "
           "SELECT p.IDImpianto, CASE WHEN test BETWEEN " + from + " AND " + to + " AND NOT COALESCE(due BETWEEN " + from +
           " AND " + to + " AND (VP <> 0 OR VC <> 0) AND test > due, 1 = 0) THEN 1 ELSE 0 END AS prova, p.Visita, "
           "CASE WHEN p.Matricola IS NULL THEN NULL ELSE (SELECT b.Matricola FROM Bruciatori b WHERE b.IDImpianto = "
           "p.IDImpianto ORDER BY b.IDBruciatore LIMIT 1) END AS bruciatore, "
           "(SELECT MAX(t.DataIntervento) FROM Interventi t WHERE t.IDImpianto = p.IDImpianto AND t.RendComb <> 0) "
           "AS prova_fumi, m.RagSoc, m.Nome, m.Cognome, p.DataRealizzo, p.DataInstallazione "
           "FROM p LEFT JOIN Manutentori m ON m.IDManutentore = (SELECT x.IDManutentore FROM Interventi x WHERE "
           "x.IDImpianto = p.IDImpianto ORDER BY x.DataIntervento DESC, x.IDIntervento DESC LIMIT 1) "
           "WHERE test BETWEEN " + from + " AND " + to + " OR due IS NULL OR due BETWEEN " + from + " AND " + to +
           " ORDER BY p.IDImpianto";
}

// One listed plant as the query gives it: the values the list's columns are made of.
struct HandRow {
    long plant = 0;
    bool test = false;
    wxString visit, burner, lastTest, technician;
};

std::optional<wxString> Text(const bench::RawRow& row, int col)
{
    if (row.IsNull(col))
        return std::nullopt;
    return wxString::FromUTF8(row.Text(col), row.Length(col));
}

// A day as both engines give it ("YYYY-MM-DD ..."), formatted as the list shows it.
wxString Day(const bench::RawRow& row, int col)
{
    int y = 0, m = 0, d = 0;
    if (row.IsNull(col) || std::sscanf(row.Text(col), "%d-%d-%d", &y, &m, &d) != 3)
        return wxString();
    return FormatDate(COleDateTime(y, m, d, 0, 0, 0));
}

// The query straight on the engine (sqlite3 on the file, libpq on the server).
std::vector<HandRow> RunHandQuery(bench::RawDb& raw, bench::RawDb::Statement& st)
{
    std::vector<HandRow> rows;
    raw.Run(st, {}, [&](const bench::RawRow& row) {
        HandRow r;
        r.plant = static_cast<long>(row.Int(0));
        r.test = row.Int(1) != 0;
        r.visit = Day(row, 2);
        r.burner = Text(row, 3).value_or(wxString());
        r.lastTest = Day(row, 4);
        r.technician = printsel::TechnicianText(Text(row, 5), Text(row, 6), Text(row, 7));
        rows.push_back(r);
    });
    return rows;
}

std::vector<printsel::Row> RunFill(Engine& e, const printsel::FillOptions& o)
{
    printsel::FillResult result;
    printsel::Fill(e.session, o, result);
    return std::move(result.rows);
}

// The same plants, in the same order, with the same values in their columns.
bool Same(const std::vector<printsel::Row>& fill, const std::vector<HandRow>& hand, std::string& why)
{
    if (fill.size() != hand.size()) {
        why = "rows " + std::to_string(fill.size()) + " and " + std::to_string(hand.size());
        return false;
    }
    for (size_t i = 0; i < fill.size(); ++i) {
        const printsel::Row& f = fill[i];
        const HandRow& h = hand[i];
        const bool test = f.texts[printsel::kColTipo] == "Prova fumi mezza stagione di riscaldamento";
        const wxString visit = f.date5 ? f.texts[printsel::kColUltimaManutenzione] : wxString();
        const wxString lastTest = f.date6 ? f.texts[printsel::kColUltimaProvaFumi] : wxString();
        const bool burner = h.burner.empty() || f.texts[printsel::kColCaldaia].Contains(" (" + h.burner + ")");
        if (f.idImpianto != h.plant || test != h.test || visit != h.visit || lastTest != h.lastTest || !burner ||
            f.texts[printsel::kColManutentore] != h.technician) {
            why = "plant " + std::to_string(f.idImpianto) + " / " + std::to_string(h.plant);
            return false;
        }
    }
    return true;
}

// The list's fill against the query, interleaved, once both were seen to give the same rows.
// Arguments: the engine (0 SQLite, 1 PostgreSQL) and the period's days.
void BM_DueList(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    Engine* e = state.range(0) == 0 ? static_cast<Engine*>(&SqliteData::Get()) : PgData();
    if (!e) {
        state.SkipWithError("no database");
        return;
    }
    const auto raw =
        bench::OpenBaseline(state, state.range(0) == 0 ? SqliteData::Get().scratch.path : std::string(), e->session);
    if (!raw)
        return;
    const printsel::FillOptions o = Period(static_cast<int>(state.range(1)));
    bench::RawDb::Statement st = raw->Prepare(HandQuery(o, e->pg));
    std::string why;
    const auto fill = RunFill(*e, o);
    if (fill.empty() || !Same(fill, RunHandQuery(*raw, st), why) || !raw->Failure().empty()) {
        state.SkipWithError(("the list and the query disagree: " + why + raw->Failure()).c_str());
        return;
    }
    state.counters["rows"] = static_cast<double>(fill.size());
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return RunFill(*e, o); }, [&] { return RunHandQuery(*raw, st); });
}

BENCHMARK(BM_DueList)
    ->ArgsProduct({{0, 1}, {7, 31}})
    ->ArgNames({"engine", "days"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
