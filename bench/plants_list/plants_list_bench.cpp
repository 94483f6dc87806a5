// The plants register over 100,000 plants (bench/gen_plants), through the list's own rows
// (CPlantsList: COUNT, the ordered keys, pages of rows by key) against the same statements run
// with the sqlite3 API as the list would run them row by row: the first screenful after a load,
// a screenful at the middle and at the end, a sort click, a filter, type-to-find, and finding a
// plant near the end by its id. Target: the list within 2 times the raw figure in each case.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the list's cases run on PostgreSQL as well (the same generator fills it once),
// and its loads (first screen, sort click, filter) against the same work written by hand through
// the provider: the count, the keys ordered by the sorted column itself, the first screen by key.
#include "GenPlants.h"
#include "plants/ColumnLayouts.h"
#include "plants/PlantsList.h"
#include "utl/ListObject.h"
#include "db/ConnectionString.h"

#include "BenchPg.h"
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
        sqlite3_open_v2(scratch.path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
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

void RunList(benchmark::State& state, const db::CSession& session, bool fileDatabase)
{
    const Case c = static_cast<Case>(state.range(0));
    Layout layout;
    Configure(c, layout);
    const plants::Query query = plants::BuildQuery(layout.a, fileDatabase, plants::SortSlots{});
    plants::CPlantsList list;
    list.SetSession(session);
    list.Open(query);
    const long target = list.GetPlantId(list.GetRowCount() - 10);
    for (auto _ : state) {
        long work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            // A load, as a start, a header click or the filter button makes it, then its screen.
            work = list.Count(query);
            list.Open(query);
            work += ReadScreen(list, 0);
            break;
        case kMiddle:
        case kEnd:
            list.DropPages();
            work = ReadScreen(list, ScreenTop(c, list.GetRowCount()));
            break;
        case kFind:
            list.DropPages();
            work = list.FindText(1, "ross");
            break;
        case kSelect:
            list.DropPages();
            work = list.FindPlant(target);
            break;
        }
        benchmark::DoNotOptimize(work);
    }
}

void BM_List(benchmark::State& state)
{
    RunList(state, Data::Get().session, true);
}

void BM_ListPostgres(benchmark::State& state)
{
    PgData* pg = PgData::Get();
    if (!pg) {
        state.SkipWithError("BRIVOLTA_BENCH_PG not set");
        return;
    }
    RunList(state, pg->session, false);
}

// ---- the same statements with the sqlite3 API -------------------------------------------

const char* kRawColumns = "NomeTit, CognomeTit, RagSocTit, CapTit, ComuneTit, ProvinciaTit, TelefonoTit, "
                          "Matricola, Modello, CodiceImpianto, CatImp, Potenza";

std::string RawWhere(Case c)
{
    return std::string(" WHERE IDImpianto > 0 AND TipoImp = 0") + (c == kFilter ? " AND CognomeTit LIKE 'Ro%'" : "");
}

std::string RawOrder(Case c)
{
    return c == kSort ? " ORDER BY ComuneTit ASC, IDImpianto ASC" : " ORDER BY NomeTit ASC, IDImpianto ASC";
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

void BM_Raw(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    Data& d = Data::Get();
    const long rows = RawScalar(d.raw, "SELECT COUNT(IDImpianto) FROM Impianti" + RawWhere(c));
    const long target = RawScalar(d.raw, "SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c) + " LIMIT 1 OFFSET " +
                                             std::to_string(rows - 10));
    for (auto _ : state) {
        long work = 0;
        sqlite3_stmt* st = nullptr;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work = RawScalar(d.raw, "SELECT COUNT(IDImpianto) FROM Impianti" + RawWhere(c));
            sqlite3_prepare_v2(d.raw, ("SELECT " + std::string(kRawColumns) + " FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(),
                               -1, &st, nullptr);
            work += Step(st, kScreen);
            break;
        case kMiddle:
        case kEnd: {
            const long top = c == kMiddle ? rows / 2 : rows - kScreen;
            sqlite3_prepare_v2(d.raw, ("SELECT " + std::string(kRawColumns) + " FROM Impianti" + RawWhere(c) + RawOrder(c) +
                                       " LIMIT " + std::to_string(kScreen) + " OFFSET " + std::to_string(top)).c_str(),
                               -1, &st, nullptr);
            work = Step(st, kScreen);
            break;
        }
        case kFind:
            // The surnames in list order until the first that holds the text.
            sqlite3_prepare_v2(d.raw, ("SELECT CognomeTit FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                ++work;
                if (t && strcasestr(t, "ross"))
                    break;
            }
            break;
        case kSelect:
            // The keys in list order until the plant's.
            sqlite3_prepare_v2(d.raw, ("SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c)).c_str(), -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) != target)
                ++work;
            break;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(work);
    }
}

// ---- the loads on PostgreSQL, written by hand through the provider ----------------------

// The first integer of a statement's first row; -1 when it fails.
long PgScalar(db::Connection& conn, const std::string& sql)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(conn.Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return -1;
    return static_cast<long>(st->GetInt(0));
}

// A load as a hand-written client makes it: the count, the keys in the order of the sorted
// column itself, and the first screen's rows by key.
void BM_RawPostgres(benchmark::State& state)
{
    const Case c = static_cast<Case>(state.range(0));
    PgData* pg = PgData::Get();
    if (!pg) {
        state.SkipWithError("BRIVOLTA_BENCH_PG not set");
        return;
    }
    db::Connection& conn = *pg->session.GetConnection();
    std::string screen = "SELECT " + std::string(kRawColumns) + ", IDImpianto FROM Impianti WHERE IDImpianto IN (?";
    for (int i = 1; i < kScreen; ++i)
        screen += ", ?";
    screen += ")";
    for (auto _ : state) {
        long work = PgScalar(conn, "SELECT COUNT(IDImpianto) FROM Impianti" + RawWhere(c));
        std::unique_ptr<db::Statement> keys, rows;
        std::vector<std::int64_t> ids;
        if (FAILED(conn.Prepare("SELECT IDImpianto FROM Impianti" + RawWhere(c) + RawOrder(c), keys)) ||
            FAILED(keys->Execute())) {
            state.SkipWithError("keys");
            return;
        }
        while (keys->MoveNext() == S_OK)
            ids.push_back(keys->GetInt(0));
        if (FAILED(conn.Prepare(screen, rows))) {
            state.SkipWithError("screen");
            return;
        }
        for (int i = 0; i < kScreen; ++i)
            rows->BindInt(i + 1, i < static_cast<int>(ids.size()) ? ids[static_cast<size_t>(i)] : 0);
        if (FAILED(rows->Execute())) {
            state.SkipWithError("screen");
            return;
        }
        while (rows->MoveNext() == S_OK)
            for (int col = 0; col < rows->ColumnCount(); ++col)
                work += static_cast<long>(rows->GetText(col).size());
        benchmark::DoNotOptimize(work);
    }
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int c = kFirst; c <= kSelect; ++c)
        b->Arg(c);
    b->ArgName("case")->Unit(benchmark::kMillisecond);
}

void LoadCases(benchmark::internal::Benchmark* b)
{
    for (int c : {kFirst, kSort, kFilter})
        b->Arg(c);
    b->ArgName("case")->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_List)->Apply(Cases);
BENCHMARK(BM_Raw)->Apply(Cases);
BENCHMARK(BM_ListPostgres)->Apply(Cases);
BENCHMARK(BM_RawPostgres)->Apply(LoadCases);

} // namespace
