// The fixed-assets list over 50,000 assets put into use over ten years (bench/gen_shared), one
// in ten without its summary row, through the list's own rows (CRegisterRows with the assets'
// columns and the period or date filter: COUNT, the ordered keys, pages of rows by key) against
// the same statements run with the sqlite3 API on the file and libpq on the server, interleaved:
// the first screenful after a fill restricted to one year, a date filter in the period's place,
// an amount filter on the residual, a sort click on the value, and type-to-find by code. Target:
// the list within 2 times the raw figure (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2).
#include "EnginePair.h"
#include "GenShared.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/CespitiView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kAssets = 50000;
constexpr int kScreen = 40;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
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
    options.photoBytes = 10;
    options.notesChars = 10;
    options.assets = kAssets;
    options.firstYear = 2015;
    options.years = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    if (state.range(0) != 0)
        return bench::SharedDbFor<Database>(state, "assets_list", Fill);
    static bench::ScratchDatabase scratch("assets_list", "shared.mdb");
    static Database d;
    static const bool ready = (d.path = scratch.path, Fill(d, scratch.connection, false));
    if (ready)
        return &d;
    state.SkipWithError(("SQLite: " + d.error).c_str());
    return nullptr;
}

enum Case { kPeriod, kDate, kAmount, kSort, kFind };

struct Layout : bench::ListLayout {
    Layout() : ListLayout(8) {}
};

SYSTEMTIME Day(int year, int month, int day, bool endOfDay = false)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    if (endOfDay) {
        t.wHour = 23;
        t.wMinute = t.wSecond = 59;
    }
    return t;
}

void Configure(Case c, Layout& layout)
{
    if (c == kDate) {
        layout[CCespitiView::kDateColumn].m_bFilterActive = true;
        layout[CCespitiView::kDateColumn].SetFilterText("COMPRESO tra #01/01/20# e #30/06/21#");
    }
    if (c == kAmount) {
        layout[6].m_bFilterActive = true;
        layout[6].SetFilterText("MAGGIORE di #10.000,50#");
    }
    if (c == kSort)
        layout[4].m_nSort = 1; // the value, descending
}

listquery::Columns Columns(const registers::CRegisterRows& rows, Layout& layout)
{
    return CCespitiView::AssetColumns(rows, kCompany, Day(2020, 1, 1), Day(2020, 12, 31, true), &layout[CCespitiView::kDateColumn]);
}

const wxString kFound = "CES49990"; // near the end in key order

// A case's work through the raw statements (RawList on the file, RawServerList on a server).
template <class Raw>
std::size_t RawCase(Raw& raw, Case c, const listquery::Query& query, const listquery::Query& search,
                    std::vector<std::int64_t>& keys)
{
    if (c == kFind)
        return static_cast<std::size_t>(raw.Find(search, keys) + 1);
    std::size_t work = static_cast<std::size_t>(raw.Count(query));
    raw.ReadKeys(query, keys);
    return work + raw.Screen(keys, 0, kScreen);
}

template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(CCespitiView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Columns columns = Columns(rows, layout);
    const listquery::Query query = listquery::BuildQuery(columns, layout.a, false, listquery::SortSlots{});
    std::vector<std::int64_t> keys;
    if (c == kFind) {
        rows.Open(query);
        raw.ReadKeys(query, keys);
    }
    const auto program = [&] {
        std::size_t work = 0;
        if (c == kFind) {
            work += static_cast<std::size_t>(rows.FirstFound(listquery::BuildSearch(columns, layout.a, 0, kFound)) + 1);
        } else {
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
        }
        return work;
    };
    bench::Interleave(state, clock, program,
                      [&] { return RawCase(raw, c, query, listquery::BuildSearch(columns, layout.a, 0, kFound), keys); });
    state.counters["rows"] = rows.GetRowCount();
}

// The list against its statements run straight, interleaved: the sqlite3 API on the file, libpq
// on the server.
void BM_List(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const registers::ListDef& def = CCespitiView::ListDefinition();
    if (state.range(0) == 0) {
        const bench::RawSqlite db(d->path);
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
        for (int c = kPeriod; c <= kFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
});

} // namespace
