// The articles register over 100,000 articles and 1,000,000 document rows (bench/gen_shared,
// with whole summary rows), through the list's own rows (CRegisterRows with the articles'
// columns and cells: COUNT, the ordered keys, pages of rows by key) against the same
// statements run with the sqlite3 API on the file and the server's client library (libpq, MariaDB)
// on the server, interleaved: the first
// screenful after opening, a screenful near the end where the stored selection (LastArt) is, a
// sort click, an applied filter and type-to-find. Target: the list within 2 times the raw figure
// in each case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2), where the raw figure reads the keys of an order by a text the fast
// way, from the index of that order (bench::ReadMasterKeys).
#include "EnginePair.h"
#include "GenShared.h"
#include "GenStock.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/ArticoliView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kScreen = 40;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    benchgen::StockKeys keys;
    long lastArt = 0;    // the stored selection: an article near the end of the list
    std::string nearEnd; // the code of another one, for type-to-find
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions shared;
    shared.customers = 0;
    shared.suppliers = 0;
    shared.articles = 0;
    shared.deliveryNotes = 0;
    benchgen::StockOptions stock;
    stock.fullSummary = true;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, shared, d.error) ||
        !benchgen::GenerateStock(d.session, stock, d.keys, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // Codes follow the keys: S1 is the first article.
    d.lastArt = d.keys.rareArticle - 20;
    d.nearEnd = "S" + std::to_string(stock.articles - 10);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "articles_list", Fill);
}

enum Case { kFirst, kEnd, kSort, kFilter, kFind };

struct Layout : bench::ListLayout {
    Layout() : ListLayout(14) {}
};

void Configure(Case c, Layout& layout)
{
    if (c == kSort)
        layout[1].m_nSort = 0; // a click on the description
    if (c == kFilter) {
        layout[1].m_bFilterActive = true;
        layout[1].SetFilterText("Articolo 12*");
    }
}

// The list's query for the company, as a fill builds it.
listquery::Query ListQuery(const registers::CRegisterRows& rows, const Layout& layout)
{
    return listquery::BuildQuery(rows.QueryColumns(kCompany), layout.a, false, listquery::SortSlots{});
}

// Type-to-find of a code near the end.
listquery::Query FindQuery(const registers::CRegisterRows& rows, const Layout& layout, const Database& d)
{
    return listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, wxString(d.nearEnd));
}

// ---- the list against the same statements run straight ---------------------------------

// A case's work through the raw statements (RawList on the file, RawServerList on a server).
template <class Raw>
std::size_t RawCase(Raw& raw, Case c, const Database& d, const listquery::Query& query, const listquery::Query& find,
                    std::vector<std::int64_t>& keys)
{
    std::size_t work = 0;
    switch (c) {
    case kFirst:
    case kSort:
    case kFilter:
        work += static_cast<std::size_t>(raw.Count(query));
        bench::ReadMasterKeys(raw, query, keys);
        work += raw.Screen(keys, 0, kScreen);
        break;
    case kEnd: {
        work += static_cast<std::size_t>(raw.Count(query));
        bench::ReadMasterKeys(raw, query, keys);
        const auto at = std::find(keys.begin(), keys.end(), static_cast<std::int64_t>(d.lastArt));
        work += raw.Screen(keys, std::max(0, static_cast<int>(at - keys.begin()) - kScreen / 2), kScreen);
        break;
    }
    case kFind:
        work += static_cast<std::size_t>(raw.Find(find, keys));
        break;
    }
    return work;
}

template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(CArticoliView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Query query = ListQuery(rows, layout);
    std::vector<std::int64_t> keys;
    if (c == kFind) {
        rows.Open(query);
        bench::ReadMasterKeys(raw, query, keys);
    }
    const auto program = [&] {
        std::size_t work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
            break;
        case kEnd: {
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            const int row = rows.RowOf(d.lastArt);
            work += bench::ScreenCells(rows, row - kScreen / 2, kScreen);
            break;
        }
        case kFind:
            work += static_cast<std::size_t>(rows.FirstFound(FindQuery(rows, layout, d)));
            break;
        }
        return work;
    };
    bench::Interleave(state, clock, program,
                      [&] { return RawCase(raw, c, d, query, FindQuery(rows, layout, d), keys); });
    state.counters["rows"] = rows.GetRowCount();
}

// The list against its statements run straight, interleaved: the sqlite3 API on the file (with
// the engine's own functions, so that a filter's LIKE costs the same), libpq on PostgreSQL, the
// MariaDB client on MariaDB.
void BM_List(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const registers::ListDef& def = CArticoliView::ListDefinition();
    if (state.range(0) == 0) {
        const bench::RawSqlite db(d->path, true);
        bench::RawList raw(db, def);
        RunPair(state, *d, raw, bench::Clock::Cpu);
        return;
    }
    const auto server = bench::OpenBaseline(state, d->path, d->session);
    if (!server)
        return;
    bench::RawServerList raw(*server, def);
    RunPair(state, *d, raw, bench::Clock::Wall);
    bench::BaselineFailed(state, raw);
}

BENCHMARK(BM_List)->Apply([](benchmark::internal::Benchmark* b) {
    for (int engine = 0; engine <= 2; ++engine)
        for (int c = kFirst; c <= kFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
});

} // namespace
