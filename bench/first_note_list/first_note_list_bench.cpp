// The first-note journal list over a generated journal (bench/gen_shared: a million entries
// over five years by default), through the list's own rows (CRegisterRows with the journal's
// columns and period: COUNT, the first page by its place, the ordered keys when needed, pages
// by key) against a baseline, interleaved: on the file the same statements run with the sqlite3
// API; on a server (libpq, the MariaDB client) each step the fast way (bench::RawPeriodList), so
// that a statement of the list's that reads more shows as a ratio. The cases: the first
// screenful after opening a one-year period, a screenful at the
// middle (its keys read) and at the end, a change of period, a sort click, a date-range, a
// description and an amount filter, find-as-you-type and restoring a selection near the end.
// Target: the list within 2 times the raw figure (the ratio counter).
//
// --entries=N sets the journal's size (CI runs a small one). With BRIVOLTA_BENCH_PG naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2, through its client library).
#include "EnginePair.h"
#include "GenJournal.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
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

// ---- the same steps run straight ----------------------------------------------------------

// The list's own statements through the sqlite3 API on the file, each prepared at its run.
struct SqliteSide {
    const bench::RawSqlite& raw;
    std::string select;  // "SELECT <key>, <columns> FROM <from>"
    std::string byKey;   // a page by key
    std::string key;     // "PrimaNota.IDPrimaNota ..." of the key and FROM
    std::string from;

    SqliteSide(const bench::RawSqlite& r, const registers::ListDef& def) : raw(r), byKey(bench::PageByKey(def)), key(def.key), from(def.from)
    {
        select = std::string("SELECT ") + def.key;
        for (const auto& column : def.columns)
            select += std::string(", ") + column.name;
        select += std::string(" FROM ") + def.from;
    }

    std::size_t Count(const listquery::Query& query) const
    {
        sqlite3_stmt* st = raw.Prepare("SELECT COUNT(" + key + ") FROM " + from + query.where, query.params);
        const std::size_t n = sqlite3_step(st) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return n;
    }
    void Keys(const listquery::Query& query, std::vector<std::int64_t>& keys) const
    {
        keys = raw.Integers("SELECT " + key + " FROM " + from + query.where + query.orderBy, query.params);
    }
    // The first page by its place, every row: the list keeps whole pages.
    std::size_t First(const listquery::Query& query, std::int64_t) const
    {
        std::vector<SqlParam> params = query.params;
        params.push_back(registers::IntParam(0));
        sqlite3_stmt* st = raw.Prepare(select + query.where + query.orderBy + " LIMIT 64 OFFSET ?", params);
        const std::size_t work = ReadPage(st);
        sqlite3_finalize(st);
        return work;
    }
    // The first key of a search in list order, -1 none.
    std::int64_t FirstKey(const listquery::Query& search) const
    {
        sqlite3_stmt* st = raw.Prepare("SELECT " + key + " FROM " + from + search.where + search.orderBy + " LIMIT 1",
                                       search.params);
        const std::int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return id;
    }
    // The row of `id` in the list's order: every key read and looked up, as the list places a
    // row on the file.
    std::int64_t Place(const listquery::Query& query, std::int64_t id, std::vector<std::int64_t>& keys, std::int64_t) const
    {
        Keys(query, keys);
        std::unordered_map<std::int64_t, int> rowOf;
        for (size_t r = 0; r < keys.size(); ++r)
            rowOf.emplace(keys[r], static_cast<int>(r));
        const auto it = rowOf.find(id);
        return it == rowOf.end() ? -1 : it->second;
    }
    // The pages by key that hold `count` rows from `top`.
    std::size_t PagesByKey(const std::vector<std::int64_t>& keys, int top, int count) const
    {
        std::size_t work = 0;
        sqlite3_stmt* st = raw.Prepare(byKey, {});
        const int rows = static_cast<int>(keys.size());
        for (int page = top / kPage; page * kPage < std::min(rows, top + count); ++page) {
            for (int i = 0; i < kPage; ++i) {
                const int at = page * kPage + i;
                sqlite3_bind_int64(st, i + 1, at < rows ? keys[static_cast<size_t>(at)] : 0);
            }
            work += ReadPage(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        return work;
    }
    static std::size_t ReadPage(sqlite3_stmt* st)
    {
        std::size_t work = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        return work;
    }
};

// On a server (libpq on PostgreSQL, the MariaDB client on MariaDB, on the program's own
// connection) each step the fast way (bench::RawPeriodList): the count and the first page
// through the period's index (on PostgreSQL merged with the summaries in key order), the keys
// through it, the row of a key near the end from the rows after it.
struct ServerSide {
    bench::RawPeriodList& list;

    std::size_t Count(const listquery::Query& query) const { return static_cast<std::size_t>(list.Count(query)); }
    void Keys(const listquery::Query& query, std::vector<std::int64_t>& keys) const { list.ReadKeys(query, keys); }
    std::size_t First(const listquery::Query& query, std::int64_t count) const
    {
        return list.Screen(query, 0, count, kPage);
    }
    std::int64_t FirstKey(const listquery::Query& search) const
    {
        const std::int64_t id = list.FirstKey(search);
        return id > 0 ? id : -1;
    }
    std::int64_t Place(const listquery::Query& query, std::int64_t id, std::vector<std::int64_t>&, std::int64_t counted) const
    {
        return list.PlaceOf(query, id, counted);
    }
    std::size_t PagesByKey(const std::vector<std::int64_t>& keys, int top, int count) const
    {
        std::size_t work = 0;
        const int rows = static_cast<int>(keys.size());
        for (int page = top / kPage; page * kPage < std::min(rows, top + count); ++page)
            work += list.ScreenByKeys(keys, page * kPage, kPage);
        return work;
    }
};

// The list's own rows against the same statements run straight on the engine (Side), interleaved.
template <class Side>
void RunPair(benchmark::State& state, Database& d, const Side& side, bench::Clock clock)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    const registers::ListDef& def = CPNView::ListDefinition();
    registers::CRegisterRows rows(def);
    rows.SetSession(d.session);
    const listquery::Columns columns = Columns(rows, d, c);
    const listquery::Query query = listquery::BuildQuery(columns, layout.a, false, listquery::SortSlots{});
    const long counted = rows.Count(query);
    rows.OpenCounted(query, counted);
    if (c == kEnd)
        rows.KeyOf(rows.GetRowCount() - 1); // the keys read: a scroll in an open list
    const long nearEnd = rows.KeyOf(rows.GetRowCount() - 5);
    const auto program = [&] {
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
        return work;
    };

    std::vector<std::int64_t> keys;
    side.Keys(query, keys);
    const std::int64_t rawCounted = static_cast<std::int64_t>(keys.size());
    const auto baseline = [&] {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            work += side.PagesByKey(keys, static_cast<int>(keys.size()) - kScreen, kScreen);
            break;
        case kMiddle:
            side.Keys(query, keys);
            work += side.PagesByKey(keys, static_cast<int>(keys.size()) / 2, kScreen);
            break;
        case kFind: {
            // Only the first row in list order, as the list asks for it: on the server a
            // statement without the limit sends every row the search finds.
            const std::int64_t id =
                side.FirstKey(listquery::BuildSearch(columns, layout.a, CPNView::kDescrizione, kFound));
            if (id >= 0)
                work += static_cast<std::size_t>(side.Place(query, id, keys, rawCounted));
            break;
        }
        case kRestore: {
            const std::size_t count = side.Count(query);
            work += count + static_cast<std::size_t>(side.Place(query, nearEnd, keys, static_cast<std::int64_t>(count)));
            break;
        }
        default: {
            const std::size_t count = side.Count(query);
            work += count + side.First(query, static_cast<std::int64_t>(count));
            break;
        }
        }
        return work;
    };
    bench::Interleave(state, clock, program, baseline);
    state.counters["rows"] = rows.GetRowCount();
}

void BM_List(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    if (state.range(0) == 0) {
        const bench::RawSqlite raw(d->path);
        RunPair(state, *d, SqliteSide(raw, CPNView::ListDefinition()), bench::Clock::Cpu);
        return;
    }
    const auto server = bench::OpenBaseline(state, d->path, d->session);
    if (!server)
        return;
    bench::RawPeriodList list(*server, CPNView::ListDefinition(), "PrimaNota.Data");
    RunPair(state, *d, ServerSide{list}, bench::Clock::Wall);
    bench::BaselineFailed(state, list);
}

void Register()
{
    for (int c = kFirst; c < kCases; ++c)
        for (int engine = 0; engine <= 2; ++engine)
            benchmark::RegisterBenchmark((std::string("List/") + kNames[c]).c_str(), BM_List)
                ->Args({engine, c})
                ->ArgNames({"engine", "case"})
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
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
