// The first-note journal list over a generated journal (bench/gen_shared: a million entries
// over five years by default), through the list's own rows (CRegisterRows with the journal's
// columns and period: COUNT, the first page by its place, the ordered keys when needed, pages
// by key) against the same statements run with the sqlite3 API on the file and the server's
// client library (libpq, MariaDB) on the server, interleaved: the first screenful after opening a one-year period, a screenful at the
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
#include "RawPgStatements.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "accounting/PNView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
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

// ---- the same statements run straight ----------------------------------------------------

// The statements of the raw figures through the sqlite3 API, each prepared at its run.
struct SqliteSide {
    const bench::RawSqlite& raw;

    // The row of `id` in the list's order: every key read and looked up, as the list places a
    // row on the file.
    std::int64_t Place(const std::string& ordered, const listquery::Query& query, std::int64_t id,
                       std::vector<std::int64_t>& keys) const
    {
        Keys(ordered, query.params, keys);
        std::unordered_map<std::int64_t, int> rowOf;
        for (size_t r = 0; r < keys.size(); ++r)
            rowOf.emplace(keys[r], static_cast<int>(r));
        const auto it = rowOf.find(id);
        return it == rowOf.end() ? -1 : it->second;
    }

    std::size_t Count(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = raw.Prepare(sql, params);
        const std::size_t n = sqlite3_step(st) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return n;
    }
    void Keys(const std::string& sql, const std::vector<listquery::Param>& params, std::vector<std::int64_t>& keys) const
    {
        keys = raw.Integers(sql, params);
    }
    // The first key of a statement, -1 when it finds none.
    std::int64_t FirstKey(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = raw.Prepare(sql, params);
        const std::int64_t id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return id;
    }
    // The cells of a page's statement: every row, as the list keeps whole pages.
    std::size_t Page(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = raw.Prepare(sql, params);
        const std::size_t work = ReadPage(st);
        sqlite3_finalize(st);
        return work;
    }
    // The pages by key that hold `count` rows from `top`.
    std::size_t PagesByKey(const std::string& byKey, const std::vector<std::int64_t>& keys, int top, int count) const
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

// The same statements through libpq, each prepared once in the text the program's connection
// sends (RawPg::ServerText: each ORDER BY key with its null placement, without which a
// descending sort cannot walk its index and the server sorts the whole journal).
struct PgSide {
    bench::PgStatements& statements;
    const bench::RawPg& raw;
    bench::RawServerList& list;

    // The row of `id` in the list's order: the rows before it counted, as the list places a row
    // on the server.
    std::int64_t Place(const std::string&, const listquery::Query& query, std::int64_t id,
                       std::vector<std::int64_t>&) const
    {
        return list.PlaceOf(query, id);
    }

    // The statement of `sql` with its values, its server text made once.
    bench::PgRows Run(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        return statements.Run(Form(sql), params);
    }
    bench::PgRows Run(const std::string& sql, const std::vector<bench::PgValue>& values) const
    {
        return statements.Run(Form(sql), values);
    }
    const std::string& Form(const std::string& sql) const
    {
        auto it = forms.find(sql);
        if (it == forms.end())
            it = forms.emplace(sql, raw.ServerText(sql)).first;
        return it->second;
    }
    mutable std::map<std::string, std::string> forms;

    std::size_t Count(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        const bench::PgRows r = Run(sql, params);
        return r.Rows() ? static_cast<std::size_t>(r.Int(0, 0)) : 0;
    }
    void Keys(const std::string& sql, const std::vector<listquery::Param>& params, std::vector<std::int64_t>& keys) const
    {
        const bench::PgRows r = Run(sql, params);
        keys.clear();
        keys.reserve(static_cast<std::size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i)
            keys.push_back(r.Int(i, 0));
    }
    std::int64_t FirstKey(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        const bench::PgRows r = Run(sql, params);
        return r.Rows() ? r.Int(0, 0) : -1;
    }
    std::size_t Page(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        return Cells(Run(sql, params));
    }
    std::size_t PagesByKey(const std::string& byKey, const std::vector<std::int64_t>& keys, int top, int count) const
    {
        std::size_t work = 0;
        const int rows = static_cast<int>(keys.size());
        std::vector<bench::PgValue> values(kPage);
        for (int page = top / kPage; page * kPage < std::min(rows, top + count); ++page) {
            for (int i = 0; i < kPage; ++i) {
                const int at = page * kPage + i;
                values[static_cast<size_t>(i)] = bench::PgInt(at < rows ? keys[static_cast<size_t>(at)] : 0);
            }
            work += Cells(Run(byKey, values));
        }
        return work;
    }
    static std::size_t Cells(const bench::PgRows& r)
    {
        std::size_t work = 0;
        for (int row = 0; row < r.Rows(); ++row)
            work += r.RowChars(row) - static_cast<std::size_t>(r.Length(row, 0));
        return work;
    }
};

// The same through the MariaDB client on the program's connection, each statement's server text
// made once; a row placed by counting the rows before it, as on PostgreSQL.
struct MariaSide {
    bench::MariaStatements& statements;
    bench::RawServerList& list;

    std::int64_t Place(const std::string&, const listquery::Query& query, std::int64_t id,
                       std::vector<std::int64_t>&) const
    {
        return list.PlaceOf(query, id);
    }
    bench::MariaRows Run(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        return statements.Run(Form(sql), bench::MariaParams(params));
    }
    bench::MariaRows Run(const std::string& sql, const std::vector<bench::MariaValue>& values) const
    {
        return statements.Run(Form(sql), values);
    }
    const std::string& Form(const std::string& sql) const
    {
        auto it = forms.find(sql);
        if (it == forms.end())
            it = forms.emplace(sql, bench::RawMaria::ServerText(sql)).first;
        return it->second;
    }
    mutable std::map<std::string, std::string> forms;

    std::size_t Count(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        const bench::MariaRows r = Run(sql, params);
        return r.Rows() ? static_cast<std::size_t>(r.Int(0, 0)) : 0;
    }
    void Keys(const std::string& sql, const std::vector<listquery::Param>& params, std::vector<std::int64_t>& keys) const
    {
        const bench::MariaRows r = Run(sql, params);
        keys.clear();
        keys.reserve(static_cast<std::size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i)
            keys.push_back(r.Int(i, 0));
    }
    std::int64_t FirstKey(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        const bench::MariaRows r = Run(sql, params);
        return r.Rows() ? r.Int(0, 0) : -1;
    }
    std::size_t Page(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        return Cells(Run(sql, params));
    }
    std::size_t PagesByKey(const std::string& byKey, const std::vector<std::int64_t>& keys, int top, int count) const
    {
        std::size_t work = 0;
        const int rows = static_cast<int>(keys.size());
        std::vector<bench::MariaValue> values(kPage);
        for (int page = top / kPage; page * kPage < std::min(rows, top + count); ++page) {
            for (int i = 0; i < kPage; ++i) {
                const int at = page * kPage + i;
                values[static_cast<size_t>(i)] = bench::MariaInt(at < rows ? keys[static_cast<size_t>(at)] : 0);
            }
            work += Cells(Run(byKey, values));
        }
        return work;
    }
    static std::size_t Cells(const bench::MariaRows& r)
    {
        std::size_t work = 0;
        for (int row = 0; row < r.Rows(); ++row)
            work += r.RowChars(row) - static_cast<std::size_t>(r.Length(row, 0));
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

    std::string select = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        select += std::string(", ") + column.name;
    select += std::string(" FROM ") + def.from;
    const std::string byKey = bench::PageByKey(def);
    const std::string placed = select + query.where + query.orderBy + " LIMIT 64 OFFSET ?";
    const std::string counting = std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where;
    const std::string ordered = std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy;
    std::vector<listquery::Param> placedParams = query.params;
    placedParams.push_back(registers::IntParam(0));
    std::vector<std::int64_t> keys;
    side.Keys(ordered, query.params, keys);
    const auto baseline = [&] {
        std::size_t work = 0;
        switch (c) {
        case kEnd:
            work += side.PagesByKey(byKey, keys, static_cast<int>(keys.size()) - kScreen, kScreen);
            break;
        case kMiddle:
            side.Keys(ordered, query.params, keys);
            work += side.PagesByKey(byKey, keys, static_cast<int>(keys.size()) / 2, kScreen);
            break;
        case kFind: {
            const listquery::Query search = listquery::BuildSearch(columns, layout.a, CPNView::kDescrizione, kFound);
            // Only the first row in list order, as the list asks for it: on the server a
            // statement without the limit sends every row the search finds.
            const std::int64_t id = side.FirstKey(std::string("SELECT ") + def.key + " FROM " + def.from +
                                                      search.where + search.orderBy + " LIMIT 1",
                                                  search.params);
            if (id >= 0)
                work += static_cast<std::size_t>(side.Place(ordered, query, id, keys));
            break;
        }
        case kRestore: {
            work += side.Count(counting, query.params);
            work += static_cast<std::size_t>(side.Place(ordered, query, nearEnd, keys));
            break;
        }
        default:
            work += side.Count(counting, query.params);
            work += side.Page(placed, placedParams);
            break;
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
        RunPair(state, *d, SqliteSide{raw}, bench::Clock::Cpu);
        return;
    }
    if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        const auto server = bench::OpenBaseline(state, d->path, d->session);
        if (!server)
            return;
        bench::MariaStatements statements(*maria);
        bench::RawServerList list(*server, CPNView::ListDefinition());
        RunPair(state, *d, MariaSide{statements, list, {}}, bench::Clock::Wall);
        if (!bench::BaselineFailed(state, statements))
            bench::BaselineFailed(state, list);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    const auto server = bench::OpenBaseline(state, d->path, d->session);
    if (!server)
        return;
    bench::PgStatements statements(*pg);
    bench::RawServerList list(*server, CPNView::ListDefinition());
    RunPair(state, *d, PgSide{statements, *pg, list, {}}, bench::Clock::Wall);
    if (!bench::BaselineFailed(state, statements))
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
