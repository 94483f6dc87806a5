// The invoices' list over a generated company (bench/gen_shared: a million invoices with their
// summary rows over five years by default) through the list's own rows (CRegisterRows with the
// invoices' columns, period and filters: COUNT, the first page by its place, the ordered keys
// when needed, pages by key), against a baseline straight on the engine, the repetitions
// interleaved: on SQLite the same count and list statements stepped for one screen with the
// sqlite3 API, the ordered keys placing far rows and keys; on PostgreSQL (libpq) and MariaDB
// (its client) each step the fast way (bench::RawPeriodList: the period read through the
// index that serves it, a far screen by its place from the nearer end, a key near the end
// placed by the rows after it), so that a statement of the list's that reads more shows as a
// ratio. The cases: the first screen of a one-year period, a screen far down,
// a description filter, an amount range, a sort click, type-to-find and restoring a selection
// near the end. Target: the list within 2 times the baseline (the ratio counter).
//
// --invoices=N sets the size (CI runs a small one); --invoices=100000,1000000 times how each case
// grows from one size to the next instead, both sizes' turns interleaved (bench::InterleaveGrowth):
// the counters program_growth and baseline_growth. With BRIVOLTA_BENCH_PG naming an empty
// database the cases run on PostgreSQL as well (engine 1), and with BRIVOLTA_BENCH_MARIADB so
// set on MariaDB (engine 2), each size in a database of its own beside it.
#include "EnginePair.h"
#include "EntriesMain.h"
#include "GenShared.h"
#include "ListLayout.h"
#include "Interleave.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "docviews/FattureView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

std::vector<int> s_sizes{1000000};
constexpr int kScreen = 40;
constexpr int kYears = 5;
constexpr int kFirstYear = 2020;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    long company = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg, int invoices)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 10;
    options.notesChars = 10;
    options.warehouses = 2;
    options.invoices = invoices;
    options.rowsPerInvoice = 0;
    options.invoiceSummaries = true;
    options.firstYear = kFirstYear;
    options.years = kYears;
    options.series = 3;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    else
        d.session.Execute(L"ANALYZE");
    // The generator's million invoices fill this session's page cache, on which the same
    // statements ran a fifth to a third slower than on a connection opened afresh: the list
    // gets a session opened as a workstation opens the database, as the baseline's is.
    d.session.Close();
    d.source.Close();
    if (!bench::OpenSharedDb(d, connection))
        return false;
    d.company = static_cast<long>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    return true;
}

Database* ForEngine(benchmark::State& state, std::int64_t invoices)
{
    return bench::SizedDbFor<Database>(state, "document_list", static_cast<int>(invoices), Fill);
}

enum Case { kFirst, kFar, kText, kAmount, kSort, kFind, kRestore, kCases };
const char* const kNames[] = {"first", "far", "descrfilter", "amountrange", "sort", "find", "restore"};

// A description typed in its field: the invoices numbered 9999…, found in list order.
const wxString kFound = "Fattura 9999";

SYSTEMTIME Day(int year, int month, int day, int hour = 0)
{
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    if (hour) {
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = t.wSecond = 59;
    }
    return t;
}

// One case's list: the layout with its click or filter, the composer's columns and query.
struct Statement {
    bench::ListLayout layout{CFattureView::kColumns};
    registers::CRegisterRows rows{CFattureView::Definition().list};
    listquery::Columns columns;
    listquery::Query query;

    Statement(const Database& d, Case c)
    {
        if (c == kSort)
            layout[CFattureView::kTotale].m_nSort = 1;
        if (c == kText)
            Filter(CFattureView::kDescrizione, "Fattura 12*");
        if (c == kAmount)
            Filter(CFattureView::kImponibile, "COMPRESO tra #1.000,00# e #1.500,00#");
        const int year = kFirstYear + kYears / 2;
        columns = docviews::QueryColumns(CFattureView::Definition(), rows, d.company, Day(year, 1, 1),
                                         Day(year, 12, 31, 23), -1);
        query = listquery::BuildQuery(columns, layout.a, false, listquery::SortSlots{});
    }
    void Filter(int i, const wxString& text)
    {
        layout[i].m_bFilterActive = true;
        layout[i].SetFilterText(text);
    }
    listquery::Query Search() const
    {
        const listquery::Columns searched = docviews::QueryColumns(
            CFattureView::Definition(), rows, 0, SYSTEMTIME{}, SYSTEMTIME{}, CFattureView::kDescrizione);
        listquery::Columns c = columns;
        c.makeFilter = searched.makeFilter;
        return listquery::BuildSearch(c, layout.a, CFattureView::kDescrizione, kFound);
    }
};

// ---- the list against the same statements straight on the engine ---------------------------

// The first screen by its place (LIMIT/OFFSET), straight on the file, the statement prepared
// once as the program keeps its own.
std::size_t PlacedScreen(const bench::RawList& raw, const std::string& placed, const listquery::Query& query)
{
    sqlite3_stmt* st = raw.Bound(placed, query.params);
    sqlite3_bind_int64(st, static_cast<int>(query.params.size()) + 1, 0);
    std::size_t work = 0;
    for (int r = 0; r < kScreen && sqlite3_step(st) == SQLITE_ROW; ++r)
        for (int col = 1; col < sqlite3_column_count(st); ++col)
            if (const unsigned char* t = sqlite3_column_text(st, col))
                work += std::strlen(reinterpret_cast<const char*>(t));
    sqlite3_reset(st);
    return work;
}

// A case's work through the raw statements on the file: the ordered keys come from the engine
// in the process, and a far screen, a found row and a restored key are placed by them, as the
// list does there; first() reads the first screen by its place.
template <class First>
std::size_t RawCase(bench::RawList& raw, Case c, const Statement& statement, std::vector<std::int64_t>& keys,
                    std::int64_t nearEnd, First&& first)
{
    const listquery::Query& query = statement.query;
    std::size_t work = 0;
    switch (c) {
    case kFar:
        work += static_cast<std::size_t>(raw.Count(query));
        raw.ReadKeys(query, keys);
        work += raw.Screen(keys, static_cast<int>(keys.size()) - kScreen, kScreen);
        break;
    case kFind:
        raw.ReadKeys(query, keys);
        work += static_cast<std::size_t>(raw.Find(statement.Search(), keys));
        break;
    case kRestore: {
        work += static_cast<std::size_t>(raw.Count(query));
        raw.ReadKeys(query, keys);
        std::unordered_map<std::int64_t, int> rowOf;
        for (size_t r = 0; r < keys.size(); ++r)
            rowOf.emplace(keys[r], static_cast<int>(r));
        work += static_cast<std::size_t>(rowOf[nearEnd]);
        break;
    }
    default:
        work += static_cast<std::size_t>(raw.Count(query));
        work += first();
        break;
    }
    return work;
}

// The same on the server, the fast way (bench::RawPeriodList): the count through the period's
// index (merged in key order on PostgreSQL), a screen by its place from the nearer end of the
// period, the row of a key near the end from the rows after it; `counted` the rows at the
// opening, as the list keeps them.
std::size_t RawCase(bench::RawPeriodList& raw, Case c, const Statement& statement, std::int64_t counted,
                    std::int64_t nearEnd)
{
    const listquery::Query& query = statement.query;
    std::size_t work = 0;
    switch (c) {
    case kFar: {
        const std::int64_t count = raw.Count(query);
        work += static_cast<std::size_t>(count) + raw.Screen(query, count - kScreen, count, kScreen);
        break;
    }
    case kFind:
        work += static_cast<std::size_t>(raw.PlaceOf(query, raw.FirstKey(statement.Search()), counted));
        break;
    case kRestore: {
        const std::int64_t count = raw.Count(query);
        work += static_cast<std::size_t>(count) + static_cast<std::size_t>(raw.PlaceOf(query, nearEnd, count));
        break;
    }
    default: {
        const std::int64_t count = raw.Count(query);
        work += static_cast<std::size_t>(count) + raw.Screen(query, 0, count, kScreen);
        break;
    }
    }
    return work;
}

// A case's two sides on one database, made ready before any timing: the list's rows opened once,
// the baseline's keys read once; then go(program, baseline), each a callable taking nothing.
// raw: RawList or RawServerList.
template <class Raw, class Screen, class Go>
void SidesOf(benchmark::State& state, Database& d, Statement& statement, Raw& raw, Screen&& screen, Go&& go)
{
    const Case c = static_cast<Case>(state.range(1));
    registers::CRegisterRows& rows = statement.rows;
    rows.SetSession(d.session);
    const long counted = rows.Count(statement.query);
    rows.OpenCounted(statement.query, counted);
    const long nearEnd = rows.KeyOf(rows.GetRowCount() - 5);
    std::vector<std::int64_t> keys;
    raw.ReadKeys(statement.query, keys);
    const std::int64_t rawNearEnd = keys.size() >= 5 ? keys[keys.size() - 5] : 0;
    const std::int64_t rawCounted = static_cast<std::int64_t>(keys.size());
    const auto program = [&] {
        std::size_t work = 0;
        switch (c) {
        case kFar:
            rows.OpenCounted(statement.query, rows.Count(statement.query));
            work += bench::ScreenCells(rows, rows.GetRowCount() - kScreen, kScreen);
            break;
        case kFind:
            rows.OpenCounted(statement.query, counted);
            work += static_cast<std::size_t>(rows.FirstFound(statement.Search()));
            break;
        case kRestore:
            rows.OpenCounted(statement.query, rows.Count(statement.query));
            work += static_cast<std::size_t>(rows.RowOf(nearEnd));
            break;
        default:
            rows.OpenCounted(statement.query, rows.Count(statement.query));
            work += bench::ScreenCells(rows, 0, kScreen);
            break;
        }
        return work;
    };
    const auto baseline = [&] {
        if constexpr (std::is_same_v<Raw, bench::RawList>)
            return RawCase(raw, c, statement, keys, rawNearEnd, screen);
        else
            return RawCase(raw, c, statement, rawCounted, rawNearEnd);
    };
    state.counters["rows"] = rows.GetRowCount();
    go(program, baseline);
}

// The case of the state on one database: its statements built, the baseline's connection opened
// and its statements prepared, then SidesOf(..., go).
template <class Go>
void WithSides(benchmark::State& state, Database& d, Go&& go)
{
    const Case c = static_cast<Case>(state.range(1));
    Statement statement(d, c);
    const registers::ListDef& def = CFattureView::Definition().list;
    std::string select = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        select += std::string(", ") + column.name;
    const std::string placed =
        select + " FROM " + def.from + statement.query.where + statement.query.orderBy + " LIMIT 64 OFFSET ?";
    if (state.range(0) == 0) {
        // The program's LIKE ignores case beyond ASCII: the description filter costs the same
        // work on both sides.
        const bench::RawSqlite db(d.path, true);
        bench::RawList raw(db, def);
        SidesOf(state, d, statement, raw, [&] { return PlacedScreen(raw, placed, statement.query); }, go);
        return;
    }
    // On a server the fast way (bench::RawPeriodList), on the program's own connection.
    const auto server = bench::OpenBaseline(state, d.path, d.session);
    if (!server)
        return;
    bench::RawPeriodList raw(*server, def, CFattureView::Definition().dateColumn);
    SidesOf(state, d, statement, raw, [] { return std::size_t{0}; }, go);
    bench::BaselineFailed(state, raw);
}

constexpr auto kSides = [](benchmark::State& state, Database& d, auto&& go) { WithSides(state, d, go); };

// The list's case against its raw statements, interleaved, at the size given.
void BM_List(benchmark::State& state)
{
    bench::InterleaveSides(state, ForEngine(state, s_sizes.front()), kSides);
}

// How the case grows from the list of the state's third argument to that of its fourth.
void BM_Growth(benchmark::State& state)
{
    Database* small = ForEngine(state, state.range(2));
    bench::InterleaveGrowthOf(state, small, small ? ForEngine(state, state.range(3)) : nullptr, kSides);
}

void Register()
{
    for (int c = kFirst; c < kCases; ++c)
        for (int engine = 0; engine <= 2; ++engine) {
            if (s_sizes.size() == 1) {
                benchmark::RegisterBenchmark((std::string("List/") + kNames[c]).c_str(), BM_List)
                    ->Args({engine, c})
                    ->ArgNames({"engine", "case"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    // Several turns a run: on the server a turn takes up to a second or two a side.
                    ->MinTime(5.0);
                continue;
            }
            for (std::size_t i = 1; i < s_sizes.size(); ++i)
                benchmark::RegisterBenchmark((std::string("Growth/") + kNames[c]).c_str(), BM_Growth)
                    ->Args({engine, c, s_sizes[i - 1], s_sizes[i]})
                    ->ArgNames({"engine", "case", "from", "to"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(5.0);
        }
}
} // namespace

int main(int argc, char** argv)
{
    // --invoices=N[,M...]: the list's sizes, read before the benchmark library sees the arguments.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--invoices=", 11) == 0)
            s_sizes = bench::SizesOf(argv[i] + 11);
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
