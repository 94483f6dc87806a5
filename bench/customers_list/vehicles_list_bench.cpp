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
    const auto screen = [&](int top) {
        std::size_t work = 0;
        for (int r = std::max(0, top); r < top + kScreen && r < rows.GetRowCount(); ++r)
            for (int col = 0; col < rows.ColumnCount(); ++col)
                work += rows.GetCellText(r, col).length();
        return work;
    };
    if (c == kEnd || c == kFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            rows.DropPages();
            work += screen(rows.GetRowCount() - kScreen);
            break;
        case kFind:
            work += static_cast<std::size_t>(rows.FirstFound(statement.Search(d.nearEnd)));
            break;
        default:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += screen(0);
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
    const bench::RawSqlite raw(d.path);
    std::string page = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        page += std::string(", ") + column.name;
    page += std::string(" FROM ") + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        page += ", ?";
    page += ")";
    std::vector<std::int64_t> keys;
    const auto readKeys = [&] {
        keys.clear();
        sqlite3_stmt* st = raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy,
                                       query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    };
    // The cells as text, as the list shows them.
    const auto screen = [&](int top) {
        std::size_t work = 0;
        top = std::max(0, top);
        sqlite3_stmt* st = raw.Prepare(page, {});
        for (int i = 0; i < 64; ++i)
            sqlite3_bind_int64(st, i + 1, top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0);
        for (int r = 0; r < kScreen && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        sqlite3_finalize(st);
        return work;
    };
    if (c == kEnd || c == kFind)
        readKeys();
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            work += screen(static_cast<int>(keys.size()) - kScreen);
            break;
        case kFind: {
            const listquery::Query search = statement.Search(d.nearEnd);
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + search.where + search.orderBy, search.params);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(st, 0);
                for (size_t r = 0; r < keys.size(); ++r)
                    if (keys[r] == id) {
                        work += r;
                        break;
                    }
            }
            sqlite3_finalize(st);
            break;
        }
        default: {
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where, query.params);
            if (sqlite3_step(st) == SQLITE_ROW)
                work += static_cast<std::size_t>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            readKeys();
            work += screen(0);
            break;
        }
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
