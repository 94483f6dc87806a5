// The banks dialog's list over 100,000 banks (bench/gen_shared), as the dialog works it: the count
// and its rowset opened, each visible row reached by its position and its five cells read. Five
// scenes (the second argument):
//   0 opening: the count and the first screen, sorted by name;
//   1 a screen near the end of the open list;
//   2 opening on a bank near the end by its key: the count, the bank's row found, its screen;
//   3 a sort click: the list reopened by branch, descending, and the selected bank found again;
//   4 an applied filter ("Banca B*" on the name): the count and the first screen.
// Against the statements returning the same rows, written by hand and run with the sqlite3 API on
// the file and libpq on the server, interleaved: the COUNT query and the list's statement with
// LIMIT/OFFSET for a screen (on the server ordered by the column's text lowered once,
// lower(col::text)), its keys in order stepped to the bank for a search by key. Target: the dialog's list within 2
// times the statements (the ratio counter). SQLite (first argument 0) and, with
// BRIVOLTA_BENCH_PG / BRIVOLTA_BENCH_MARIADB naming an empty database, PostgreSQL (1) / MariaDB
// (2, through its client library, the column's own order read the fast way from its index, a
// screen's keys first: HandListSql).
#include "GenShared.h"
#include "data/schema/ExpressionIndexes.h"
#include "db/Dialect.h"
#include "db/SqliteConnection.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"
#include "tables/BancheList.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPgStatements.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBanks = 100000;
constexpr int kScreen = 25;

enum Scene { OPENING, NEAR_END, OPEN_BY_KEY, SORT_CLICK, FILTER };

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    LONG nearEnd = 0; // a bank among the last by name
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 0;
    options.suppliers = 0;
    options.articles = 0;
    options.deliveryNotes = 0;
    options.banks = kBanks;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // The bank 50 rows before the end of the list by name.
    const wxString filters[kBancheColumns];
    CBancheList list;
    if (list.Open(d.session, BancheWhere(filters), 0, true) != S_OK || list.GetCount() != kBanks ||
        !list.MoveTo(kBanks - 50)) {
        d.error = "the list did not open";
        return false;
    }
    d.nearEnd = list.Record().m_IDBanca;
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "banks_list", Fill);
}

// What a scene lists: its filters, its sort and, for the scenes that look for one, the bank.
struct SceneQuery {
    wxString filters[kBancheColumns];
    int sorted = 0;
    bool ascending = true;
    LONG bank = 0;
};

SceneQuery QueryOf(Scene scene, const Database& d)
{
    SceneQuery q;
    if (scene == FILTER)
        q.filters[0] = L"Banca B*";
    if (scene == SORT_CLICK) {
        q.sorted = 1;
        q.ascending = false;
    }
    if (scene == OPEN_BY_KEY || scene == SORT_CLICK)
        q.bank = d.nearEnd;
    return q;
}

std::size_t ReadScreen(CBancheList& list, long first)
{
    std::size_t chars = 0;
    for (long row = first; row < first + kScreen && row < list.GetCount(); ++row) {
        if (!list.MoveTo(row))
            return 0;
        const CBancheListSet& r = list.Record();
        chars += wcslen(r.m_Banca) + wcslen(r.m_Agenzia) + wcslen(r.m_Comune) + wcslen(r.m_ABI) + wcslen(r.m_CAB);
    }
    return chars;
}

// ---- the same statements run straight -----------------------------------------------------

// A row's five listed columns (Banca, Agenzia, ABI, CAB at 1-4, Comune at 6) as wide texts of
// the record's sizes.
template <class Cell>
std::size_t ReadRow(Cell cell, std::vector<wchar_t>& text)
{
    std::size_t chars = 0;
    for (int c : {1, 2, 3, 4, 6})
        if (const char* utf8 = cell(c)) {
            const std::wstring value = db::FromUtf8(utf8);
            chars += value.copy(text.data(), std::min(value.size(), text.size() - 1));
        }
    return chars;
}

// The statements through the sqlite3 API, each prepared at its run.
struct SqliteSide {
    sqlite3* db = nullptr;

    sqlite3_stmt* Run(const std::string& sql, const std::vector<std::string>& values) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        int at = 0;
        for (const std::string& value : values)
            sqlite3_bind_text(st, ++at, value.c_str(), static_cast<int>(value.size()), SQLITE_STATIC);
        return st;
    }
    long Count(const std::string& sql, const std::vector<std::string>& values) const
    {
        sqlite3_stmt* st = Run(sql, values);
        const long n = sqlite3_step(st) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st, 0)) : -1;
        sqlite3_finalize(st);
        return n;
    }
    // The row of the bank among the keys in the list's order; -1 none.
    long RowOf(const std::string& sql, const std::vector<std::string>& values, LONG bank) const
    {
        sqlite3_stmt* st = Run(sql, values);
        long found = -1;
        for (long row = 0; sqlite3_step(st) == SQLITE_ROW; ++row)
            if (sqlite3_column_int64(st, 0) == bank) {
                found = row;
                break;
            }
        sqlite3_finalize(st);
        return found;
    }
    std::size_t Screen(const std::string& sql, const std::vector<std::string>& values, std::vector<wchar_t>& text) const
    {
        sqlite3_stmt* st = Run(sql, values);
        std::size_t chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            chars += ReadRow(
                [&](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(st, c)); }, text);
        sqlite3_finalize(st);
        return chars;
    }
};

// The same through libpq, each prepared once.
struct PgSide {
    bench::PgStatements& pg;

    static std::vector<bench::PgValue> Values(const std::vector<std::string>& values)
    {
        return {values.begin(), values.end()};
    }
    long Count(const std::string& sql, const std::vector<std::string>& values) const
    {
        const bench::PgRows r = pg.Run(sql, Values(values));
        return r.Rows() ? static_cast<long>(r.Int(0, 0)) : -1;
    }
    long RowOf(const std::string& sql, const std::vector<std::string>& values, LONG bank) const
    {
        const bench::PgRows r = pg.Run(sql, Values(values));
        for (int row = 0; row < r.Rows(); ++row)
            if (r.Int(row, 0) == bank)
                return row;
        return -1;
    }
    std::size_t Screen(const std::string& sql, const std::vector<std::string>& values, std::vector<wchar_t>& text) const
    {
        const bench::PgRows r = pg.Run(sql, Values(values));
        std::size_t chars = 0;
        for (int row = 0; row < r.Rows(); ++row)
            chars += ReadRow([&](int c) { return r.IsNull(row, c) ? nullptr : r.Text(row, c); }, text);
        return chars;
    }
};

// The same through the MariaDB client, each sent as it is run.
struct MariaSide {
    bench::MariaStatements& maria;

    static std::vector<bench::MariaValue> Values(const std::vector<std::string>& values)
    {
        std::vector<bench::MariaValue> out;
        for (const std::string& value : values)
            out.push_back(bench::MariaText(value));
        return out;
    }
    long Count(const std::string& sql, const std::vector<std::string>& values) const
    {
        const bench::MariaRows r = maria.Run(sql, Values(values));
        return r.Rows() ? static_cast<long>(r.Int(0, 0)) : -1;
    }
    long RowOf(const std::string& sql, const std::vector<std::string>& values, LONG bank) const
    {
        const bench::MariaRows r = maria.Run(sql, Values(values));
        for (int row = 0; row < r.Rows(); ++row)
            if (r.Int(row, 0) == bank)
                return row;
        return -1;
    }
    std::size_t Screen(const std::string& sql, const std::vector<std::string>& values, std::vector<wchar_t>& text) const
    {
        const bench::MariaRows r = maria.Run(sql, Values(values));
        std::size_t chars = 0;
        for (int row = 0; row < r.Rows(); ++row)
            chars += ReadRow([&](int c) { return r.IsNull(row, c) ? nullptr : r.Text(row, c); }, text);
        return chars;
    }
};

// The list's statement written by hand for the engine: the filters' condition (the dialog's, its
// markers numbered on the server), then the order the user sees, case ignored: on the file the
// column's own (its collation ignores case); on PostgreSQL the column's text lowered once,
// lower(col::text), the order its citext gives, served by the server's index where it is the
// list's own order (the name's). Ties by the key. On MariaDB the fast way, read from the index
// that holds the column's order that way (the column in its own collation, the key after it),
// named so that the server reads it whatever its planner would choose; a screen's keys are read
// from it first and then their rows (`keysFirst`), as a client that knows its server pages.
std::string HandListSql(db::Engine engine, const BancheCondition& condition, const SceneQuery& q, const char* columns,
                        bool keysFirst = false)
{
    std::string where = db::ToUtf8(condition.where.ToStdWstring());
    const std::string column = db::ToUtf8(kBancheColumnName[q.sorted]);
    const std::string order = " ORDER BY " + column + (q.ascending ? " ASC" : " DESC") + ", IDBanca";
    if (engine == db::Engine::MariaDB) {
        const std::string index = shschema::TextOrderIndexName(engine, "Banche", column, q.ascending);
        const std::string from = " FROM Banche FORCE INDEX (" + index + ")" + where + order;
        if (!keysFirst)
            return std::string("SELECT ") + columns + from;
        return std::string("SELECT ") + columns + " FROM (SELECT IDBanca" + from + " LIMIT ? OFFSET ?) AS Finestra " +
               "INNER JOIN Banche USING (IDBanca)" + order;
    }
    if (engine != db::Engine::PostgreSQL)
        return std::string("SELECT ") + columns + " FROM Banche" + where + order;
    int marker = 0;
    for (std::size_t at = where.find('?'); at != std::string::npos; at = where.find('?', at))
        where.replace(at, 1, "$" + std::to_string(++marker));
    return std::string("SELECT ") + columns + " FROM Banche" + where + " ORDER BY lower(" + column + "::text)" +
           (q.ascending ? " ASC NULLS FIRST" : " DESC NULLS LAST") + ", IDBanca";
}

// The dialog's list against the COUNT query and the list's SQL with LIMIT/OFFSET for a screen
// (its keys stepped to the bank for a search by key), run straight on the engine (Side), interleaved.
template <class Side>
void RunPair(benchmark::State& state, Database& d, const Side& side, db::Engine engine, bench::Clock clock)
{
    const auto scene = static_cast<Scene>(state.range(1));
    const SceneQuery q = QueryOf(scene, d);
    const BancheCondition condition = BancheWhere(q.filters);
    CBancheList list;
    bool ok = true;
    const auto program = [&] {
        if (scene != NEAR_END && list.Open(d.session, condition, q.sorted, q.ascending) != S_OK) {
            ok = false;
            return std::size_t{0};
        }
        long first = scene == NEAR_END ? list.GetCount() - kScreen : 0;
        if (q.bank)
            first = list.Find(q.bank);
        const std::size_t chars = first < 0 ? 0 : ReadScreen(list, first);
        ok = ok && chars > 0;
        return chars;
    };

    // The statements as a hand-written client sends them, the filters' values as their texts.
    const bool keysFirst = engine == db::Engine::MariaDB;
    const std::string sql =
        HandListSql(engine, condition, q, "IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin", keysFirst);
    // A search by key reads the keys only, in the list's order.
    const std::string keys = HandListSql(engine, condition, q, "IDBanca");
    const std::string counting = db::RewriteSql(engine, db::ToUtf8(BancheCountSql(condition).ToStdWstring()));
    std::vector<std::string> values;
    for (const SqlParam& value : condition.values)
        values.push_back(db::ToUtf8(std::get<std::wstring>(value)));
    std::vector<wchar_t> text(151);
    const auto baseline = [&] {
        long count = kBanks;
        if (scene != NEAR_END)
            count = side.Count(counting, values);
        long first = scene == NEAR_END ? count - kScreen : 0;
        if (q.bank)
            first = side.RowOf(keys, values, q.bank);
        std::size_t chars = 0;
        if (first >= 0 && keysFirst) {
            std::string window = sql;
            window.replace(window.find("LIMIT ? OFFSET ?"), 16,
                           "LIMIT " + std::to_string(kScreen) + " OFFSET " + std::to_string(first));
            chars = side.Screen(window, values, text);
        } else if (first >= 0) {
            chars = side.Screen(sql + " LIMIT " + std::to_string(kScreen) + " OFFSET " + std::to_string(first), values,
                                text);
        }
        ok = ok && chars > 0;
        return chars;
    };
    // The screen near the end is read from the list the dialog has open: opening it anew before
    // each turn is not timed.
    const auto reopen = [&] {
        if (scene == NEAR_END)
            ok = list.Open(d.session, condition, q.sorted, q.ascending) == S_OK && ok;
    };
    bench::Interleave(state, clock, program, baseline, reopen);
    if (!ok)
        state.SkipWithError("a screen was not read (or the bank not found)");
}

// Arguments: the engine (0 SQLite, the sqlite3 API, CPU time; 1 PostgreSQL, libpq, elapsed
// time; 2 MariaDB, its client library, elapsed time), then the scene.
void BM_DialogList(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    if (state.range(0) == 0) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, false, &db);
        // The engine's own functions (its LIKE ignores case beyond ASCII), so that a filter
        // costs the same work on both sides.
        db::RegisterSqliteFunctions(db);
        RunPair(state, *d, SqliteSide{db}, db::Engine::SQLite, bench::Clock::Cpu);
        sqlite3_close(db);
        return;
    }
    if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        bench::MariaStatements statements(*maria);
        RunPair(state, *d, MariaSide{statements}, db::Engine::MariaDB, bench::Clock::Wall);
        bench::BaselineFailed(state, statements);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    bench::PgStatements statements(*pg);
    RunPair(state, *d, PgSide{statements}, db::Engine::PostgreSQL, bench::Clock::Wall);
    bench::BaselineFailed(state, statements);
}

BENCHMARK(BM_DialogList)
    ->ArgsProduct({{0, 1, 2}, {OPENING, NEAR_END, OPEN_BY_KEY, SORT_CLICK, FILTER}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
