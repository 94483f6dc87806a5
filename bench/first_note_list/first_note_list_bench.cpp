// The first-note journal list over a generated journal (bench/gen_shared: a million entries
// over five years by default), through the list's own rows (CRegisterRows with the journal's
// columns and period: COUNT, the first page by its place, the ordered keys when needed, pages
// by key) against the same statements run with the sqlite3 API: the first screenful after
// opening a one-year period, a screenful at the middle (its keys read) and at the end, a change
// of period, a sort click, a date-range, a description and an amount filter, find-as-you-type
// and restoring a selection near the end. Target: the list within 2 times the raw figure.
//
// --entries=N sets the journal's size (CI runs a small one). With BRIVOLTA_BENCH_PG naming an
// empty database, the list's cases run on PostgreSQL as well (engine 1).
#include "GenJournal.h"
#include "ListLayout.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "accounting/PNView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

int s_entries = 1000000;
constexpr int kScreen = 40;
constexpr int kPage = 64;
constexpr int kYears = 5;
constexpr int kFirstYear = 2020;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    benchgen::Journal journal;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::JournalOptions options;
    options.entries = s_entries;
    options.firstYear = kFirstYear;
    options.years = kYears;
    if (!benchgen::GenerateJournal(d.session, BRIVOLTA_DATA_DIR, options, d.journal, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "first_note_list", Fill);
}

enum Case { kFirst, kMiddle, kEnd, kPeriod, kSort, kDateFilter, kTextFilter, kAmountFilter, kFind, kRestore, kCases };
const char* const kNames[] = {"first",      "middle",        "end",        "period",  "sort",
                              "datefilter", "descrfilter",   "amountfilter", "find", "restore"};

struct Layout : bench::ListLayout {
    Layout() : ListLayout(CPNView::kColumns) {}
    void Filter(int i, const wxString& text)
    {
        (*this)[i].m_bFilterActive = true;
        (*this)[i].SetFilterText(text);
    }
};

// The year the list opens on: the middle one of the journal.
int Year(Case c)
{
    return kFirstYear + kYears / 2 + (c == kPeriod ? 1 : 0);
}

void Configure(Case c, Layout& layout)
{
    const int year = Year(c);
    switch (c) {
    case kSort: layout[CPNView::kData].m_nSort = 1; break;
    case kDateFilter:
        layout.Filter(CPNView::kData, wxString::Format("COMPRESO tra #01/03/%d# e #31/03/%d#", year, year));
        break;
    case kTextFilter: layout.Filter(CPNView::kDescrizione, "Incasso cliente 12*"); break;
    case kAmountFilter: layout.Filter(CPNView::kDare, "MAGGIORE di #6.000,00#"); break;
    default: break;
    }
}

SYSTEMTIME Day(int year, int month, int day)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    return t;
}

listquery::Columns Columns(const registers::CRegisterRows& rows, const Database& d, Case c)
{
    return CPNView::JournalColumns(rows.QueryColumns(d.journal.company), Day(Year(c), 1, 1), Day(Year(c), 12, 31));
}

// A search typed in the description's field: the transfers of the year's close.
const wxString kFound = "Giroconto dell'";

// ---- the list ---------------------------------------------------------------------------

void RunList(benchmark::State& state, Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(CPNView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Columns columns = Columns(rows, d, c);
    const listquery::Query query = listquery::BuildQuery(columns, layout.a, false, listquery::SortSlots{});
    const long counted = rows.Count(query);
    rows.OpenCounted(query, counted);
    if (c == kEnd)
        rows.KeyOf(rows.GetRowCount() - 1); // the keys read: a scroll in an open list
    const long nearEnd = rows.KeyOf(rows.GetRowCount() - 5);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            rows.DropPages();
            work += bench::ScreenCells(rows, rows.GetRowCount() - kScreen, kScreen);
            break;
        case kMiddle:
            rows.OpenCounted(query, counted);
            work += bench::ScreenCells(rows, rows.GetRowCount() / 2, kScreen);
            break;
        case kFind:
            rows.OpenCounted(query, counted);
            work += static_cast<std::size_t>(
                rows.FirstFound(listquery::BuildSearch(columns, layout.a, CPNView::kDescrizione, kFound)));
            break;
        case kRestore:
            rows.OpenCounted(query, rows.Count(query));
            work += static_cast<std::size_t>(rows.RowOf(nearEnd));
            break;
        default:
            rows.OpenCounted(query, rows.Count(query));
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

// Reads the cells of a page's statement: every row, as the list keeps whole pages.
std::size_t ReadPage(sqlite3_stmt* st)
{
    std::size_t work = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int col = 1; col < sqlite3_column_count(st); ++col)
            if (const unsigned char* t = sqlite3_column_text(st, col))
                work += std::strlen(reinterpret_cast<const char*>(t));
    return work;
}

void RunRaw(benchmark::State& state, const Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    const registers::ListDef& def = CPNView::ListDefinition();
    registers::CRegisterRows rows(def);
    const listquery::Columns columns = Columns(rows, d, c);
    const listquery::Query query = listquery::BuildQuery(columns, layout.a, false, listquery::SortSlots{});
    bench::RawSqlite raw(d.path);
    std::string select = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        select += std::string(", ") + column.name;
    select += std::string(" FROM ") + def.from;
    const std::string byKey = bench::PageByKey(def);
    const std::string placed = select + query.where + query.orderBy + " LIMIT 64 OFFSET ?";
    std::vector<std::int64_t> keys;
    const auto count = [&] {
        sqlite3_stmt* st = raw.Prepare(std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where, query.params);
        std::size_t n = sqlite3_step(st) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return n;
    };
    const auto readKeys = [&] {
        keys = raw.Integers(std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy,
                            query.params);
    };
    const auto first = [&] {
        sqlite3_stmt* st = raw.Prepare(placed, query.params);
        sqlite3_bind_int64(st, static_cast<int>(query.params.size()) + 1, 0);
        const std::size_t work = ReadPage(st);
        sqlite3_finalize(st);
        return work;
    };
    // The pages by key that hold the screen from row top.
    const auto screen = [&](int top) {
        std::size_t work = 0;
        sqlite3_stmt* st = raw.Prepare(byKey, {});
        const int rows = static_cast<int>(keys.size());
        for (int page = top / kPage; page * kPage < std::min(rows, top + kScreen); ++page) {
            for (int i = 0; i < kPage; ++i) {
                const int at = page * kPage + i;
                sqlite3_bind_int64(st, i + 1, at < rows ? keys[static_cast<size_t>(at)] : 0);
            }
            work += ReadPage(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return work;
    };
    readKeys();
    const std::int64_t nearEnd = keys.size() >= 5 ? keys[keys.size() - 5] : 0;
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            work += screen(static_cast<int>(keys.size()) - kScreen);
            break;
        case kMiddle:
            readKeys();
            work += screen(static_cast<int>(keys.size()) / 2);
            break;
        case kFind: {
            const listquery::Query search = listquery::BuildSearch(columns, layout.a, CPNView::kDescrizione, kFound);
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + search.where + search.orderBy, search.params);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(st, 0);
                readKeys();
                for (size_t r = 0; r < keys.size(); ++r)
                    if (keys[r] == id) {
                        work += r;
                        break;
                    }
            }
            sqlite3_finalize(st);
            break;
        }
        case kRestore: {
            work += count();
            readKeys();
            std::unordered_map<std::int64_t, int> rowOf;
            for (size_t r = 0; r < keys.size(); ++r)
                rowOf.emplace(keys[r], static_cast<int>(r));
            work += static_cast<std::size_t>(rowOf[nearEnd]);
            break;
        }
        default:
            work += count();
            work += first();
            break;
        }
        benchmark::DoNotOptimize(work);
    }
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

void Register()
{
    for (int c = kFirst; c < kCases; ++c) {
        for (int engine = 0; engine <= 1; ++engine)
            benchmark::RegisterBenchmark((std::string("List/") + kNames[c]).c_str(), BM_List)
                ->Args({engine, c})
                ->ArgNames({"engine", "case"})
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Raw/") + kNames[c]).c_str(), BM_Raw)
            ->Args({0, c})
            ->ArgNames({"engine", "case"})
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // --entries=N: the journal's size, read before the benchmark library sees the arguments.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            s_entries = std::max(1, std::atoi(argv[i] + 10));
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    Register();
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
