// The vehicles list over 50,000 vehicles with their summary rows (bench/gen_shared), through the
// list's own rows (CRegisterRows with the vehicles' columns and the view's statement: the
// company, the fixed date pairs, the filters bound) against the same statements run with the
// sqlite3 API: the first screenful after a fill, a screenful at the end, a sort click on the
// road-tax date, a purchase-date filter, a kind filter, and type-to-find on a code near the end.
// Target: the list within 2 times the raw figure in each case.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the list's cases run on PostgreSQL as well (engine 1).
#include "GenShared.h"
#include "ListLayout.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/AutomezziView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kVehicles = 50000;
constexpr int kScreen = 40;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    wxString nearEnd;  // the code of a vehicle near the end of the list
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 10;
    options.photoBytes = 0;
    options.notesChars = 0;
    options.vehicles = kVehicles;
    options.vehicleSummaries = true;
    options.years = 3;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.nearEnd = wxString::Format("V%d", kVehicles - 10);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "vehicles_list", Fill);
}

enum Case { kFirst, kEnd, kSort, kDates, kKinds, kFind };

// The view's statement over a layout of the eleven columns, one case's clicks and filters set.
struct Statement {
    CObArray layout;
    registers::CRegisterRows rows{CAutomezziView::ListDefinition()};
    explicit Statement(Case c)
    {
        for (int i = 0; i < CAutomezziView::COL_COUNT; ++i) {
            auto* column = new CListObject("c");
            column->m_bVisible = true;
            column->m_nSort = 2;
            layout.Add(column);
        }
        if (c == kSort)
            Column(CAutomezziView::COL_DATABOLLO).m_nSort = 1;
        if (c == kDates)
            Filter(CAutomezziView::COL_DATAACQ, "COMPRESO tra #01/03/24# e #31/05/24#");
        if (c == kKinds)
            Filter(CAutomezziView::COL_TIPO, "auto");
    }
    ~Statement()
    {
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
    }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }
    void Filter(int i, const wxString& text)
    {
        Column(i).m_bFilterActive = true;
        Column(i).SetFilterText(text);
    }
    listquery::Columns Columns(bool search) const
    {
        return CAutomezziView::ListColumns(rows.QueryColumns(kCompany), &layout, search);
    }
    listquery::Query List() const
    {
        return listquery::BuildQuery(Columns(false), layout, false, listquery::SortSlots{});
    }
    listquery::Query Search(const wxString& code) const
    {
        return listquery::BuildSearch(Columns(true), layout, CAutomezziView::COL_CODICE, code);
    }
};

void RunList(benchmark::State& state, Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    const Statement statement(c);
    const listquery::Query query = statement.List();
    registers::CRegisterRows rows(CAutomezziView::ListDefinition());
    rows.SetSession(d.session);
    if (c == kEnd || c == kFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            rows.DropPages();
            work += bench::ScreenCells(rows, rows.GetRowCount() - kScreen, kScreen);
            break;
        case kFind:
            work += static_cast<std::size_t>(rows.FirstFound(statement.Search(d.nearEnd)));
            break;
        default:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
            break;
        }
        benchmark::DoNotOptimize(work);
    }
    state.counters["rows"] = rows.GetRowCount();
}

void BM_List(benchmark::State& state)
{
    if (Database* d = ForEngine(state))
        RunList(state, *d);
}

// ---- the same statements through the sqlite3 API ------------------------------------------

void RunRaw(benchmark::State& state, const Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    const Statement statement(c);
    const listquery::Query query = statement.List();
    const registers::ListDef& def = CAutomezziView::ListDefinition();
    const bench::RawSqlite db(d.path);
    const bench::RawList raw(db, def);
    std::vector<std::int64_t> keys;
    if (c == kEnd || c == kFind)
        raw.ReadKeys(query, keys);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            work += raw.Screen(keys, static_cast<int>(keys.size()) - kScreen, kScreen);
            break;
        case kFind:
            work += static_cast<std::size_t>(raw.Find(statement.Search(d.nearEnd), keys));
            break;
        default:
            work += static_cast<std::size_t>(raw.Count(query));
            raw.ReadKeys(query, keys);
            work += raw.Screen(keys, 0, kScreen);
            break;
        }
        benchmark::DoNotOptimize(work);
    }
    state.counters["rows"] = static_cast<double>(keys.size());
}

void BM_Raw(benchmark::State& state)
{
    if (state.range(0) != 0) {
        state.SkipWithError("the raw figures are SQLite's");
        return;
    }
    if (Database* d = ForEngine(state))
        RunRaw(state, *d);
}

BENCHMARK(BM_List)->Apply([](benchmark::internal::Benchmark* b) {
    for (int engine = 0; engine <= 1; ++engine)
        for (int c = kFirst; c <= kFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_Raw)->Apply([](benchmark::internal::Benchmark* b) {
    for (int c = kFirst; c <= kFind; ++c)
        b->Args({0, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
});

} // namespace
