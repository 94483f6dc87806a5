// The plants register over 100,000 plants (bench/gen_plants), through the list's own rows
// (CPlantsList: COUNT, the ordered keys, pages of rows by key) against the same work written with
// the sqlite3 API (a load as the count through the narrowest index, the keys in order and the
// first screen by key; elsewhere the list's statements with LIMIT/OFFSET), interleaved: the first screenful
// after a load, a screenful at the middle and at the end, a sort click, a filter, type-to-find,
// and finding a plant near the end by its id. Target: the list within 1.5 times the raw figure
// in each case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (the same generator fills it once), against
// the same work written by hand straight through libpq, the list's own condition as the
// program's connection sends it and the order by the text lowered once (lower(col::text)): a load
// as the count, the keys in that order and the first screen by key.
#include "GenPlants.h"
#include "plants/ColumnLayouts.h"
#include "plants/PlantsList.h"
#include "utl/ListObject.h"
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "db/SqliteSession.h"

#include "BenchPg.h"
#include "Interleave.h"
#include "RawServerList.h"
#include "ScratchDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPlants = 100000;
constexpr int kScreen = 40;
// The default layout's shown columns.
constexpr int kShown[] = {0, 1, 2, 3, 4, 5, 6, 22, 25, 26};

struct Data {
    static Data& Get()
    {
        static Data d;
        return d;
    }
    bench::ScratchDatabase scratch{"plants", "Brivolta.mdb"};
    db::CDataSource source;
    db::CSession session;
    sqlite3* raw = nullptr;
    long nearEndId = 0;

private:
    Data()
    {
        benchgen::PlantsOptions options;
        options.plants = kPlants;
        options.interventions = 100000;
        benchgen::PlantsSummary summary;
        std::string error;
        source.OpenFromInitializationString(scratch.connection.c_str());
        session.Open(source);
        if (!benchgen::GeneratePlants(session, options, summary, error))
            std::fprintf(stderr, "gen_plants: %s\n", error.c_str());
        db::OpenSqliteSession(scratch.path, false, &raw);
    }
};

struct PgData {
    static PgData* Get()
    {
        static std::unique_ptr<PgData> d = [] {
            const std::wstring connection = bench::PgConnectionFromEnv();
            if (connection.empty())
                return std::unique_ptr<PgData>();
            auto p = std::make_unique<PgData>();
            if (FAILED(p->source.OpenFromInitializationString(connection.c_str())) ||
                FAILED(p->session.Open(p->source)))
                return std::unique_ptr<PgData>();
            benchgen::PlantsOptions options;
            options.plants = kPlants;
            options.interventions = 100000;
            benchgen::PlantsSummary summary;
            std::string error;
            if (!benchgen::GeneratePlants(p->session, options, summary, error)) {
                std::fprintf(stderr, "gen_plants on PostgreSQL: %s\n", error.c_str());
                return std::unique_ptr<PgData>();
            }
            bench::SettlePg(p->session);
            return p;
        }();
        return d.get();
    }
    db::CDataSource source;
    db::CSession session;
};

struct Layout {
    CObArray a;
    Layout()
    {
        layouts::FillDefaults(layouts::Impianti, a);
        layouts::Complete(layouts::Impianti, a);
    }
    ~Layout() { layouts::Free(a); }
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
};

// The list's cases: which query, and what is asked after the load.
enum Case { kFirst, kMiddle, kEnd, kSort, kFilter, kFind, kSelect };

void Configure(Case c, Layout& layout)
{
    if (c == kSort) {
        layout[0].m_nSort = 0;
        layout[4].m_nSort = 2; // a click on "Comune Titolare"
    }
    if (c == kFilter) {
        layout[1].m_bFilterActive = true;
        layout[1].SetFilterText("Ro*");
    }
}

int ScreenTop(Case c, int rows)
{
    return c == kMiddle ? rows / 2 : c == kEnd ? rows - kScreen : 0;
}

long ReadScreen(plants::CPlantsList& list, int top)
{
    long chars = 0;
    for (int r = top; r < top + kScreen; ++r) {
        chars += list.GetIcon(r);
        for (int index : kShown)
            chars += static_cast<long>(list.GetCellText(r, index).length());
    }
    return chars;
}

// The list's work of a case; `target` the plant the select case looks for.
struct ListCase {
    Case c;
    Layout layout;
    plants::Query query;
    plants::CPlantsList list;
    long target = 0;

    ListCase(Case kase, const db::CSession& session, bool fileDatabase) : c(kase)
    {
        Configure(c, layout);
        query = plants::BuildQuery(layout.a, fileDatabase, plants::SortSlots{});
        list.SetSession(session);
        list.Open(query);
        target = list.GetPlantId(list.GetRowCount() - 10);
    }
    long Run()
    {
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter: {
            // A load, as a start, a header click or the filter button makes it, then its screen.
            long work = list.Count(query);
            list.Open(query);
            return work + ReadScreen(list, 0);
        }
        case kMiddle:
        case kEnd:
            list.DropPages();
            return ReadScreen(list, ScreenTop(c, list.GetRowCount()));
        case kFind:
            list.DropPages();
            return list.FindText(1, "ross");
        case kSelect:
            list.DropPages();
            return list.FindPlant(target);
        }
        return 0;
    }
};

// ---- the same statements with the sqlite3 API -------------------------------------------

const char* kRawColumns = "NomeTit, CognomeTit, RagSocTit, CapTit, ComuneTit, ProvinciaTit, TelefonoTit, "
                          "Matricola, Modello, CodiceImpianto, CatImp, Potenza";

std::string RawWhere(Case c)
{
    return std::string(" WHERE IDImpianto > 0 AND TipoImp = 0") + (c == kFilter ? " AND CognomeTit LIKE 'Ro%'" : "");
}

// The list's own ORDER BY on the file (the program's query, whose text says whether the engine
// reads the owner's name from its index): the same text, so that both sides run the same plan.
std::string RawOrder(Case c)
{
    static std::map<Case, std::string> orders;
    auto it = orders.find(c);
    if (it == orders.end()) {
        Layout layout;
        Configure(c, layout);
        it = orders.emplace(c, db::RewriteForSqlite(plants::BuildQuery(layout.a, true, plants::SortSlots{}).orderBy)).first;
    }
    return it->second;
}

std::string RawScreenAt(Case c, long top)
{
    return "SELECT " + std::string(kRawColumns) + " FROM Impianti" + RawWhere(c) + RawOrder(c) + " LIMIT " +
           std::to_string(kScreen) + " OFFSET " + std::to_string(top);
}

long Step(sqlite3_stmt* st, int rows)
{
    long chars = 0;
    for (int r = 0; r < rows && sqlite3_step(st) == SQLITE_ROW; ++r)
        for (int col = 0; col < sqlite3_column_count(st); ++col)
            if (const unsigned char* t = sqlite3_column_text(st, col))
                chars += static_cast<long>(std::strlen(reinterpret_cast<const char*>(t)));
    return chars;
}

long RawScalar(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    const long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

// A case as the list would run it row by row: the load as the count and the first screen of the
// ordered rows, a screen further down by its place, a search reading on to the first match.
long RawSqliteCase(sqlite3* db, Case c, long rows, long target)
{
    long work = 0;
    sqlite3_stmt* st = nullptr;
    switch (c) {
    case kFirst:
    case kSort:
    case kFilter: {
        // The count as a hand-written client takes it: the key's condition written so that the
        // engine counts through the narrowest index holding the columns (the owner's-name
        // index), not by walking the wide table in key order. Then the keys in list order and
        // the first screen's rows by key, as the server's baseline reads them.
        std::string where = RawWhere(c);
        where.replace(where.find("IDImpianto"), std::string("IDImpianto").size(), "+IDImpianto");
        work = RawScalar(db, "SELECT COUNT(IDImpianto) FROM Impianti" + where);
        std::vector<sqlite3_int64> ids;
        sqlite3_prepare_v2(db, ("SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        std::string screen = "SELECT " + std::string(kRawColumns) + " FROM Impianti WHERE IDImpianto IN (";
        for (int i = 0; i < kScreen; ++i)
            screen += i ? ", ?" : "?";
        sqlite3_prepare_v2(db, (screen + ")").c_str(), -1, &st, nullptr);
        for (int i = 0; i < kScreen; ++i)
            sqlite3_bind_int64(st, i + 1, i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : 0);
        work += Step(st, kScreen);
        break;
    }
    case kMiddle:
    case kEnd:
        sqlite3_prepare_v2(db, RawScreenAt(c, c == kMiddle ? rows / 2 : rows - kScreen).c_str(), -1, &st, nullptr);
        work = Step(st, kScreen);
        break;
    case kFind:
        // The surnames in list order until the first that holds the text.
        sqlite3_prepare_v2(db, ("SELECT CognomeTit FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            ++work;
            if (t && strcasestr(t, "ross"))
                break;
        }
        break;
    case kSelect:
        // The keys in list order until the plant's.
        sqlite3_prepare_v2(db, ("SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != target)
            ++work;
        break;
    }
    sqlite3_finalize(st);
    return work;
}

// ---- the same work straight through libpq -----------------------------------------------

// The list's own condition as the program's connection sends it (RawPg::ServerText), with the
// same bound values, so that the server selects the same rows for both sides.
// Its order written by hand as a careful client of the server writes it, the text lowered once
// (a citext column lowers both sides of every comparison), ties by the key: the owner's name,
// or the owner's town the sort case clicks.
struct ServerQuery {
    std::string where, order;
    std::vector<bench::PgValue> params;

    ServerQuery(const plants::Query& query, Case c)
        : where(query.where),
          order(c == kSort ? " ORDER BY lower(ComuneTit::text), IDImpianto" : " ORDER BY lower(NomeTit::text), IDImpianto"),
          params(bench::PgParams(query.params))
    {
    }
    bench::PgRows Run(const bench::RawPg& pg, const std::string& head, const std::string& tail = {}) const
    {
        return pg.Exec(pg.ServerText(head + " FROM Impianti" + where + tail), params);
    }
};

// A case as a hand-written client of the server makes it: a load as the count, the keys in the
// list's order and the first screen's rows by key; a screen further down by its place; a search
// over the column's texts in list order.
long RawPgCase(const bench::RawPg& pg, const bench::RawPg::Prepared& screenByKey, const ServerQuery& q, Case c,
               long rows, long target, std::string& failure)
{
    // A statement that failed did less than its work: the run is void.
    const auto checked = [&failure](bench::PgRows r) {
        if (!r.Ok() && failure.empty())
            failure = r.Error();
        return r;
    };
    long work = 0;
    switch (c) {
    case kFirst:
    case kSort:
    case kFilter: {
        const bench::PgRows count = checked(q.Run(pg, "SELECT COUNT(IDImpianto)"));
        work = count.Rows() ? static_cast<long>(count.Int(0, 0)) : -1;
        const bench::PgRows keys = checked(q.Run(pg, "SELECT IDImpianto", q.order));
        std::vector<std::int64_t> ids;
        ids.reserve(static_cast<size_t>(keys.Rows()));
        for (int i = 0; i < keys.Rows(); ++i)
            ids.push_back(keys.Int(i, 0));
        std::vector<bench::PgValue> values;
        for (int i = 0; i < kScreen; ++i)
            values.push_back(bench::PgInt(i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : 0));
        const bench::PgRows screen = checked(screenByKey.Run(values));
        for (int r = 0; r < screen.Rows(); ++r)
            work += static_cast<long>(screen.RowChars(r));
        break;
    }
    case kMiddle:
    case kEnd: {
        const long top = c == kMiddle ? rows / 2 : rows - kScreen;
        const bench::PgRows screen =
            checked(q.Run(pg, "SELECT " + std::string(kRawColumns),
                          q.order + " LIMIT " + std::to_string(kScreen) + " OFFSET " + std::to_string(top)));
        for (int r = 0; r < screen.Rows(); ++r)
            work += static_cast<long>(screen.RowChars(r));
        break;
    }
    case kFind: {
        const bench::PgRows names = checked(q.Run(pg, "SELECT CognomeTit", q.order));
        for (int r = 0; r < names.Rows(); ++r) {
            ++work;
            if (!names.IsNull(r, 0) && strcasestr(names.Text(r, 0), "ross"))
                break;
        }
        break;
    }
    case kSelect: {
        const bench::PgRows keys = checked(q.Run(pg, "SELECT IDImpianto", q.order));
        for (int r = 0; r < keys.Rows() && keys.Int(r, 0) != target; ++r)
            ++work;
        break;
    }
    }
    return work;
}

// ---- the list against them, interleaved ---------------------------------------------------

// Arguments: engine (0 the file, 1 the server), case.
void BM_List(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(1));
    if (state.range(0) == 0) {
        Data& d = Data::Get();
        ListCase program(c, d.session, true);
        const long rows = RawScalar(d.raw, "SELECT COUNT(IDImpianto) FROM Impianti" + RawWhere(c));
        const long target = RawScalar(d.raw, "SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c) +
                                                 " LIMIT 1 OFFSET " + std::to_string(rows - 10));
        bench::Interleave(state, bench::Clock::Cpu, [&] { return program.Run(); },
                          [&] { return RawSqliteCase(d.raw, c, rows, target); });
        return;
    }
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    PgData* d = PgData::Get();
    if (!d) {
        state.SkipWithError("PostgreSQL: the plants cannot be made");
        return;
    }
    const bench::RawPg pg(d->session);
    if (!pg.Ok()) {
        state.SkipWithError("no PostgreSQL connection for the baseline");
        return;
    }
    ListCase program(c, d->session, false);
    const ServerQuery q(program.query, c);
    const bench::PgRows count = q.Run(pg, "SELECT COUNT(IDImpianto)");
    const long rows = count.Rows() ? static_cast<long>(count.Int(0, 0)) : 0;
    const bench::PgRows at = q.Run(pg, "SELECT IDImpianto", q.order + " LIMIT 1 OFFSET " + std::to_string(rows - 10));
    const long target = at.Rows() ? static_cast<long>(at.Int(0, 0)) : 0;
    std::string screen = "SELECT " + std::string(kRawColumns) + ", IDImpianto FROM Impianti WHERE IDImpianto IN (?";
    for (int i = 1; i < kScreen; ++i)
        screen += ", ?";
    screen += ")";
    const bench::RawPg::Prepared screenByKey = pg.Prepare(screen);
    std::string failure = screenByKey.Ok() ? "" : "the screen's statement cannot be prepared";
    bench::Interleave(state, bench::Clock::Wall, [&] { return program.Run(); },
                      [&] { return RawPgCase(pg, screenByKey, q, c, rows, target, failure); });
    if (!failure.empty())
        state.SkipWithError(("baseline: " + failure).c_str());
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 1; ++engine)
        for (int c = kFirst; c <= kSelect; ++c)
            b->Args({engine, c});
    // Nine turns each, whatever minimum time is asked: the median of a case whose baseline takes
    // a third of a second comes from nine of them, and the whole set runs in minutes.
    b->ArgNames({"engine", "case"})->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_List)->Apply(Cases);

} // namespace
