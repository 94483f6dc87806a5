#include "db/DraftTables.h"

#include "db/SqliteConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>

namespace db {

namespace {

constexpr const char* kModule = "shared_draft";
// The draft's next key of each table; its presence tells that a draft is open.
constexpr const char* kKeys = "draft$keys";
// A shared table whose keys reach this far leaves the draft too little room above them.
constexpr std::int64_t kKeyMargin = 100000000;

std::string Quote(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// The draft's own tables of a drafted table T: T$d its new rows and the new versions of shared
// rows it changed, T$h the keys of shared rows it changed or deleted, T$b those shared rows and
// the watched ones as they were, T$w the keys the watches named, T$s the conditions under which
// a window read the shared rows whole while filling its controls (CShowing), T$n the shared rows
// the draft first met when it took them over, neither shown nor watched before. T$s and T$n
// carry a stamp each, so that a row taken over is held only against what was read before it.
std::string Own(const std::string& table, const char* suffix)
{
    return Quote(table + suffix);
}

// The connections a window is filling its controls on (CShowing), with how many fill at once; the
// count of them all spares every other read the look-up.
std::atomic<int> g_showingAny{0};
std::mutex g_showingLock;
std::map<sqlite3*, int> g_showing;
// The order of the shown reads and the take-overs, over every connection.
std::atomic<std::int64_t> g_stamp{0};

bool IsShowing(sqlite3* db)
{
    if (g_showingAny.load(std::memory_order_relaxed) == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_showingLock);
    return g_showing.count(db) != 0;
}

// One prepared statement, finalized when it goes.
class Stmt {
public:
    Stmt() = default;
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    int Prepare(sqlite3* db, const std::string& sql)
    {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    }
    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs a statement without rows to its end, with integer values.
int Run(sqlite3* db, const std::string& sql, const std::vector<std::int64_t>& values = {})
{
    Stmt st;
    int rc = st.Prepare(db, sql);
    for (std::size_t i = 0; rc == SQLITE_OK && i < values.size(); ++i)
        rc = sqlite3_bind_int64(st.get(), static_cast<int>(i + 1), values[i]);
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first column of the first row as an integer; `found` false when there is none.
int ReadInt(sqlite3* db, const std::string& sql, const std::vector<std::string>& texts, std::int64_t& value,
            bool& found)
{
    Stmt st;
    int rc = st.Prepare(db, sql);
    for (std::size_t i = 0; rc == SQLITE_OK && i < texts.size(); ++i)
        rc = sqlite3_bind_text(st.get(), static_cast<int>(i + 1), texts[i].c_str(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return rc;
    found = false;
    rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        found = sqlite3_column_type(st.get(), 0) != SQLITE_NULL;
        value = sqlite3_column_int64(st.get(), 0);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What a drafted table is, as the shared file declares it.
struct Shape {
    std::string name; // as the file spells it
    std::string columnsSql; // the declaration from its "(" on
    std::vector<std::string> columns;
    std::vector<std::string> collations;
    int key = -1; // the INTEGER PRIMARY KEY column (the row id), -1 none
    // Whether the file numbers the rows with a counter (AUTOINCREMENT): without one, the key of a
    // row deleted last is given again to the next row stored.
    bool counter = false;
    // The columns of each unique index: besides the key, what tells one row from another.
    std::vector<std::vector<int>> unique;
    std::vector<std::vector<int>> indexes;
    // Of each index, the rows one value of its first 1, 2, ... columns finds, as the file's
    // statistics tell (empty without them).
    std::vector<std::vector<double>> indexRows;
    std::int64_t highest = 0; // the highest key used (the row ids and the key counter)
    double rows = 0;          // the rows, as the statistics tell, else the highest row id

    int Column(std::string_view name) const
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (SameName(columns[i], name))
                return static_cast<int>(i);
        return -1;
    }
    // The columns in order, quoted, each with `prefix`.
    std::string List(const std::string& prefix = {}) const
    {
        std::string list;
        for (const auto& column : columns)
            list += (list.empty() ? "" : ", ") + prefix + Quote(column);
        return list;
    }
    // What a row is written with: the columns, and the row id first when no column is it.
    std::string RowList(const std::string& prefix = {}) const
    {
        return key >= 0 ? List(prefix) : prefix + "rowid, " + List(prefix);
    }
    int RowWidth() const { return static_cast<int>(columns.size()) + (key >= 0 ? 0 : 1); }
};

// The table's name as the file spells it and its declaration, with whether it keeps a counter.
int ReadDeclaration(sqlite3* db, const std::string& table, Shape& shape, std::string& error)
{
    Stmt st;
    int rc = st.Prepare(db, "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(st.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        error = "no table " + table;
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    }
    shape.name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const char* sql = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    const char* open = sql ? std::strchr(sql, '(') : nullptr;
    if (!open) {
        error = "no declaration of " + table;
        return SQLITE_ERROR;
    }
    shape.columnsSql = open;
    std::string upper = shape.columnsSql;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    shape.counter = upper.find("AUTOINCREMENT") != std::string::npos;
    return SQLITE_OK;
}

// The columns in order with their collations, and the key when one INTEGER column is it alone.
int ReadColumns(sqlite3* db, Shape& shape)
{
    Stmt st;
    int rc = st.Prepare(db, "SELECT name, type, pk FROM pragma_table_info(?, 'main') ORDER BY cid");
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(st.get(), 1, shape.name.c_str(), -1, SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        return rc;
    int keys = 0, integerKey = -1;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        if (sqlite3_column_int(st.get(), 2) != 0) {
            ++keys;
            if (type && SameName(type, "INTEGER"))
                integerKey = static_cast<int>(shape.columns.size());
        }
        const char* collation = nullptr;
        if (sqlite3_table_column_metadata(db, "main", shape.name.c_str(), name.c_str(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) != SQLITE_OK)
            collation = nullptr;
        shape.collations.emplace_back(collation ? collation : "BINARY");
        shape.columns.push_back(name);
    }
    if (rc != SQLITE_DONE)
        return rc;
    if (keys == 1)
        shape.key = integerKey;
    return SQLITE_OK;
}

// The statistics of ANALYZE by index ("" the table itself), when the file has them: the costs the
// reads pass on then agree with those SQLite gives the shared table itself.
std::map<std::string, std::vector<double>> ReadStatistics(sqlite3* db, const std::string& table)
{
    std::map<std::string, std::vector<double>> stats;
    std::int64_t one = 0;
    bool analyzed = false;
    if (ReadInt(db, "SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_stat1'", {}, one, analyzed) != SQLITE_OK ||
        !analyzed)
        return stats;
    Stmt st;
    if (st.Prepare(db, "SELECT idx, stat FROM main.sqlite_stat1 WHERE tbl = ? COLLATE NOCASE") != SQLITE_OK ||
        sqlite3_bind_text(st.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
        return stats;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const char* index = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        const char* stat = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
        std::vector<double> numbers;
        for (const char* at = stat; at && *at;) {
            char* end = nullptr;
            const double n = std::strtod(at, &end);
            if (end == at)
                break;
            numbers.push_back(n);
            at = end;
        }
        if (!numbers.empty())
            stats[index ? index : ""] = std::move(numbers);
    }
    return stats;
}

// The indexes on columns (unique or not), with the rows one value of each finds as `stats` tell.
int ReadIndexes(sqlite3* db, Shape& shape, const std::map<std::string, std::vector<double>>& stats)
{
    Stmt list, info;
    int rc = list.Prepare(db, "SELECT name, \"unique\" FROM pragma_index_list(?, 'main')");
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_text(list.get(), 1, shape.name.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = info.Prepare(db, "SELECT name FROM pragma_index_info(?, 'main') ORDER BY seqno");
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
        sqlite3_reset(info.get());
        sqlite3_bind_text(info.get(), 1, reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)), -1,
                          SQLITE_TRANSIENT);
        const std::string index = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
        std::vector<int> columns;
        while (sqlite3_step(info.get()) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0));
            const int column = name ? shape.Column(name) : -1;
            if (column < 0)
                break; // an expression: of no use to the draft
            columns.push_back(column);
        }
        if (columns.empty())
            continue;
        if (sqlite3_column_int(list.get(), 1) != 0)
            shape.unique.push_back(columns);
        std::vector<double> found;
        if (const auto stat = stats.find(index); stat != stats.end() && stat->second.size() > 1) {
            found.assign(stat->second.begin() + 1, stat->second.end());
            shape.rows = std::max(shape.rows, stat->second.front());
        }
        shape.indexes.push_back(std::move(columns));
        shape.indexRows.push_back(std::move(found));
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The highest key the table has used, and its rows where no statistics told them.
int ReadHighest(sqlite3* db, Shape& shape, const std::map<std::string, std::vector<double>>& stats)
{
    bool found = false;
    std::int64_t highest = 0;
    int rc = ReadInt(db, "SELECT max(rowid) FROM main." + Quote(shape.name), {}, highest, found);
    if (rc != SQLITE_OK)
        return rc;
    shape.highest = found ? highest : 0;
    if (const auto stat = stats.find(""); stat != stats.end())
        shape.rows = std::max(shape.rows, stat->second.front());
    if (shape.rows <= 0)
        shape.rows = static_cast<double>(shape.highest);
    // The key counter of AUTOINCREMENT remembers keys of deleted rows too.
    if (ReadInt(db, "SELECT 1 FROM main.sqlite_master WHERE name = 'sqlite_sequence'", {}, highest, found) == SQLITE_OK &&
        found &&
        ReadInt(db, "SELECT seq FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE", {shape.name}, highest, found) ==
            SQLITE_OK &&
        found)
        shape.highest = std::max(shape.highest, highest);
    return SQLITE_OK;
}

int ReadShape(sqlite3* db, const std::string& table, Shape& shape, std::string& error)
{
    shape = Shape{};
    // First: the rest is read under the name as the file spells it.
    if (const int rc = ReadDeclaration(db, table, shape, error); rc != SQLITE_OK)
        return rc;
    // Before the indexes, which find their columns among these.
    if (const int rc = ReadColumns(db, shape); rc != SQLITE_OK)
        return rc;
    // The statistics before the indexes and the rows, which both take their numbers from them.
    const std::map<std::string, std::vector<double>> stats = ReadStatistics(db, shape.name);
    if (const int rc = ReadIndexes(db, shape, stats); rc != SQLITE_OK)
        return rc;
    // Last: the rows fall back on the highest key only where no index's statistics told them.
    return ReadHighest(db, shape, stats);
}

// ---- The virtual table that stands in for a shared table --------------------------------------

// The operators a condition passes on to the shared table and the draft.
const char* OperatorSql(unsigned char op)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ: return " = ";
    case SQLITE_INDEX_CONSTRAINT_GT: return " > ";
    case SQLITE_INDEX_CONSTRAINT_LE: return " <= ";
    case SQLITE_INDEX_CONSTRAINT_LT: return " < ";
    case SQLITE_INDEX_CONSTRAINT_GE: return " >= ";
    case SQLITE_INDEX_CONSTRAINT_IS: return " IS ";
    default: return nullptr;
    }
}

// One way of reading: its statements over the shared rows less those the draft took over (part
// 0), over the draft's rows (part 1) and over every shared row (part 2: nothing taken over yet),
// and where each column lies in their rows (after the row id; -1 not read).
struct Scan {
    Stmt part[3];
    std::vector<int> place;
    int keyValue = -1; // the value (from 0) the row id is asked equal to, -1 none
};

struct DraftTable;

// The values a read was filtered by, kept while a window fills its controls: once the read has
// met every shared row they let through, its condition is kept as shown (T$s).
struct ShownValues {
    std::vector<sqlite3_value*> values;

    ShownValues() = default;
    ShownValues(const ShownValues&) = delete;
    ShownValues& operator=(const ShownValues&) = delete;
    ~ShownValues() { Clear(); }
    void Clear()
    {
        for (sqlite3_value* value : values)
            sqlite3_value_free(value);
        values.clear();
    }
};

struct DraftCursor : sqlite3_vtab_cursor {
    std::string plan;
    std::unique_ptr<Scan> scan;
    int part = 0; // the statement stepping: 0 or 2 the shared rows, then 1 the draft's
    bool draftToo = true; // part 1 follows the shared rows
    bool eof = true;
    bool showing = false; // a read of a window's fill, not of one row by its key
    ShownValues shown;
};

struct DraftTable : sqlite3_vtab {
    sqlite3* db = nullptr;
    Shape shape;
    std::string shared, draft, hidden, base, watched;
    // Scans not in use, by plan.
    std::multimap<std::string, std::unique_ptr<Scan>> idle;
    Stmt inDraft, readDraft, readShared, write, unwrite, hide, keep, keepShown, nextKey, takeKey, firstMet, readWhole;
    std::string met, conditions;
    // The columns the draft writes back in a shared row it took over, when not all of them: the
    // others read as stored now (figures other work keeps up), not as they were at the take-over.
    std::vector<bool> own;
    // Whether the draft may have taken over shared rows: read when connecting, set by a take-over.
    // A rollback may leave it set with none taken over, which costs a little time, never a row.
    bool tookOver = true;

    int Fail(int rc)
    {
        sqlite3_free(zErrMsg);
        zErrMsg = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    int Fail(int rc, const char* message)
    {
        sqlite3_free(zErrMsg);
        zErrMsg = sqlite3_mprintf("%s", message);
        return rc;
    }
    int Prepare(Stmt& st, const std::string& sql) { return st ? SQLITE_OK : st.Prepare(db, sql); }
};

// A plan is "<columns read, hex>|<column>:<operator>,..." (column -1 the row id).
std::string MakePlan(sqlite3_uint64 used, const std::vector<std::pair<int, int>>& terms)
{
    char head[32];
    std::snprintf(head, sizeof head, "%llx|", static_cast<unsigned long long>(used));
    std::string plan = head;
    for (const auto& [column, op] : terms)
        plan += std::to_string(column) + ":" + std::to_string(op) + ",";
    return plan;
}

// A column of the draft's rows as read: a column the draft does not write back, of a shared row
// it took over, as the shared row holds it now.
std::string DraftValue(const DraftTable& t, int column)
{
    const std::string name = Quote(t.shape.columns[static_cast<std::size_t>(column)]);
    if (t.own.empty() || t.own[static_cast<std::size_t>(column)])
        return "d." + name;
    return "(CASE WHEN m.rowid IS NULL THEN d." + name + " ELSE m." + name + " END) COLLATE " +
           t.shape.collations[static_cast<std::size_t>(column)];
}

std::string DraftRowsFrom(const DraftTable& t)
{
    return " FROM " + t.draft + " AS d LEFT JOIN " + t.shared + " AS m ON m.rowid = d.rowid AND d.rowid < " +
           std::to_string(kDraftKeyFloor);
}

// A plan's select list and conditions, each column (-1 the row id) as `value` names it; with a
// scan, where each column lies in the rows and which value the row id is asked equal to.
void PlanSql(const DraftTable& t, const std::string& plan, const std::function<std::string(int)>& value,
             std::string& select, std::string& where, Scan* scan)
{
    const std::size_t bar = plan.find('|');
    const sqlite3_uint64 used = std::strtoull(plan.substr(0, bar).c_str(), nullptr, 16);
    const int n = static_cast<int>(t.shape.columns.size());
    select = "SELECT " + value(-1);
    if (scan)
        scan->place.assign(static_cast<std::size_t>(n), -1);
    int next = 1;
    for (int c = 0; c < n; ++c) {
        // Bit 63 stands for every column from the 64th on.
        if (n > 63 || (used & (c < 63 ? (sqlite3_uint64(1) << c) : (sqlite3_uint64(1) << 63)))) {
            select += ", " + value(c);
            if (scan)
                scan->place[static_cast<std::size_t>(c)] = next;
            ++next;
        }
    }
    where.clear();
    int marker = 0;
    for (std::size_t at = bar + 1; at < plan.size();) {
        const std::size_t colon = plan.find(':', at), comma = plan.find(',', at);
        const int column = std::atoi(plan.substr(at, colon - at).c_str());
        const int op = std::atoi(plan.substr(colon + 1, comma - colon - 1).c_str());
        where += where.empty() ? " WHERE " : " AND ";
        if (scan && column < 0 && op == SQLITE_INDEX_CONSTRAINT_EQ)
            scan->keyValue = marker;
        where += value(column < 0 ? -1 : column);
        where += std::string(OperatorSql(static_cast<unsigned char>(op))) + "?" + std::to_string(++marker);
        at = comma + 1;
    }
}

int PrepareScan(DraftTable& t, const std::string& plan, std::unique_ptr<Scan>& out)
{
    auto scan = std::make_unique<Scan>();
    std::string select, where;
    PlanSql(
        t, plan,
        [&](int c) { return c < 0 ? std::string("rowid") : Quote(t.shape.columns[static_cast<std::size_t>(c)]); },
        select, where, scan.get());
    // The draft's rows of a table it writes only in some columns: the others as the shared rows
    // hold them now.
    std::string draftSelect = select, draftWhere = where;
    if (!t.own.empty())
        PlanSql(
            t, plan, [&](int c) { return c < 0 ? std::string("d.rowid") : DraftValue(t, c); }, draftSelect,
            draftWhere, nullptr);
    const std::string shared = select + " FROM " + t.shared + where + (where.empty() ? " WHERE " : " AND ") +
                               "rowid NOT IN (SELECT k FROM " + t.hidden + ")";
    int rc = scan->part[0].Prepare(t.db, shared);
    if (rc == SQLITE_OK)
        rc = scan->part[1].Prepare(t.db, t.own.empty() ? select + " FROM " + t.draft + where
                                                       : draftSelect + DraftRowsFrom(t) + draftWhere);
    if (rc == SQLITE_OK)
        rc = scan->part[2].Prepare(t.db, select + " FROM " + t.shared + where);
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    out = std::move(scan);
    return SQLITE_OK;
}

int Connect(sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** out, char** error)
{
    if (argc < 3) {
        *error = sqlite3_mprintf("a draft table needs the name of its shared table");
        return SQLITE_ERROR;
    }
    auto table = std::make_unique<DraftTable>();
    table->db = db;
    std::string message;
    int rc = ReadShape(db, argv[2], table->shape, message);
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s", message.empty() ? sqlite3_errmsg(db) : message.c_str());
        return rc;
    }
    // The shared table's columns as it declares them: their types and collations are the draft's.
    rc = sqlite3_declare_vtab(db, ("CREATE TABLE x" + table->shape.columnsSql).c_str());
    if (rc != SQLITE_OK) {
        *error = sqlite3_mprintf("%s", sqlite3_errmsg(db));
        return rc;
    }
    // The columns written back, when the stand-in names them after the table.
    for (int i = 4; i < argc; ++i) {
        std::string column = argv[i];
        if (column.size() >= 2 && column.front() == '"' && column.back() == '"') {
            std::string plain;
            for (std::size_t c = 1; c + 1 < column.size(); ++c) {
                plain += column[c];
                if (column[c] == '"')
                    ++c; // a quote doubled inside the name
            }
            column = plain;
        }
        const int found = table->shape.Column(column);
        if (found < 0)
            continue;
        table->own.resize(table->shape.columns.size(), false);
        table->own[static_cast<std::size_t>(found)] = true;
    }
    const std::string& name = table->shape.name;
    table->shared = "main." + Quote(name);
    table->draft = "temp." + Own(name, "$d");
    table->hidden = "temp." + Own(name, "$h");
    table->base = "temp." + Own(name, "$b");
    table->watched = "temp." + Own(name, "$w");
    table->met = "temp." + Own(name, "$n");
    table->conditions = "temp." + Own(name, "$s");
    std::int64_t one = 0;
    if (ReadInt(db, "SELECT 1 FROM " + table->hidden + " LIMIT 1", {}, one, table->tookOver) != SQLITE_OK)
        table->tookOver = true;
    *out = table.release();
    return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* vtab)
{
    delete static_cast<DraftTable*>(vtab);
    return SQLITE_OK;
}

// Of the table's indexes, the one whose leading columns the `equal` columns fix the fewest rows
// of (by the statistics, else SQLite's own guess of ten a column), with how many leading columns
// they fix; -1 when none has its first column fixed.
int NarrowestIndex(const Shape& shape, const std::set<int>& equal, double& found, std::size_t& fixed)
{
    int best = -1;
    for (std::size_t x = 0; x < shape.indexes.size(); ++x) {
        const auto& index = shape.indexes[x];
        std::size_t n = 0;
        while (n < index.size() && equal.count(index[n]))
            ++n;
        if (n == 0)
            continue;
        const auto& stat = shape.indexRows[x];
        const double rows = stat.size() >= n ? std::max(1.0, stat[n - 1]) : std::max(1.0, 11.0 - static_cast<double>(n));
        if (rows < found) {
            found = rows;
            fixed = n;
            best = static_cast<int>(x);
        }
    }
    return best;
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info)
{
    auto& t = *static_cast<DraftTable*>(vtab);
    // The constraints the shared table can take, as (constraint, column): -1 the row id.
    std::vector<std::pair<int, int>> usable;
    std::set<int> equal;
    bool unique = false, ranged = false;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || !OperatorSql(c.op))
            continue;
        if (c.iColumn >= 0) {
            // Passed on only where the shared table compares the same way (the same column, type
            // and collation): then what comes back meets it and SQLite need not check it again.
            const char* collation = sqlite3_vtab_collation(info, i);
            if (!SameName(collation ? collation : "BINARY", t.shape.collations[static_cast<std::size_t>(c.iColumn)]))
                continue;
        }
        usable.emplace_back(i, c.iColumn == t.shape.key ? -1 : c.iColumn);
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ || c.op == SQLITE_INDEX_CONSTRAINT_IS)
            equal.insert(usable.back().second);
    }
    // Rows read, as SQLite reckons them for the shared table: one for a key; for the index whose
    // leading columns are fixed the fewest rows; a quarter of the table for a range; every row
    // otherwise. A row through the draft costs more than one of a table.
    const double rows = std::max(t.shape.rows, 1000.0);
    double found = rows;
    std::size_t fixed = 0;
    const int narrowest = NarrowestIndex(t.shape, equal, found, fixed);
    std::vector<std::pair<int, int>> terms;
    for (const auto& [i, column] : usable) {
        const auto& c = info->aConstraint[i];
        const bool isEqual = c.op == SQLITE_INDEX_CONSTRAINT_EQ || c.op == SQLITE_INDEX_CONSTRAINT_IS;
        // A list of values (IN) makes SQLite read the table once a value. Where the column does
        // not narrow the index the shared table is read by (the company's documents of a year,
        // and of those the ones of some causals), each value would read the same rows again:
        // such a list is left to SQLite, which checks it on the rows read once.
        if (isEqual && column >= 0 && sqlite3_vtab_in(info, i, -1)) {
            const auto& index = t.shape.indexes[static_cast<std::size_t>(std::max(narrowest, 0))];
            if (narrowest < 0 || std::find(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(fixed), column) ==
                                     index.begin() + static_cast<std::ptrdiff_t>(fixed))
                continue;
        }
        info->aConstraintUsage[i].argvIndex = static_cast<int>(terms.size()) + 1;
        info->aConstraintUsage[i].omit = 1;
        terms.emplace_back(column, c.op);
        if (isEqual)
            unique = unique || column < 0;
        else
            ranged = true;
    }
    if (unique)
        found = 1;
    else if (found == rows && (ranged || !equal.empty()))
        found = rows / 4;
    const double seek = std::log2(rows);
    info->estimatedRows = static_cast<sqlite3_int64>(found);
    info->estimatedCost = found == rows ? rows * 4 : seek * 2 + found * 4;
    info->idxStr = sqlite3_mprintf("%s", MakePlan(info->colUsed, terms).c_str());
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out)
{
    *out = new DraftCursor();
    return SQLITE_OK;
}

void PutBack(DraftTable& t, DraftCursor& cursor)
{
    if (!cursor.scan)
        return;
    for (Stmt& part : cursor.scan->part)
        sqlite3_reset(part.get());
    t.idle.emplace(cursor.plan, std::move(cursor.scan));
}

int Close(sqlite3_vtab_cursor* c)
{
    auto* cursor = static_cast<DraftCursor*>(c);
    PutBack(*static_cast<DraftTable*>(cursor->pVtab), *cursor);
    delete cursor;
    return SQLITE_OK;
}

// Steps a statement without rows (or one whose first row is enough), then resets it.
int Once(DraftTable& t, Stmt& st, bool* row = nullptr)
{
    const int rc = sqlite3_step(st.get());
    if (row)
        *row = rc == SQLITE_ROW;
    sqlite3_reset(st.get());
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : t.Fail(rc);
}

// A shared row read while a window fills its controls: kept as the read found it (the read holds
// the file, so no other workstation writes in between), unless the draft took it over or a watch
// keeps it as the draft found it.
int KeepShown(DraftTable& t, sqlite3_int64 rowid)
{
    int rc = t.Prepare(t.keepShown, "INSERT OR REPLACE INTO " + t.base + " (" + t.shape.RowList() + ") SELECT " +
                                        t.shape.RowList() + " FROM " + t.shared + " WHERE rowid = ?1 AND ?1 NOT IN " +
                                        "(SELECT k FROM " + t.hidden + ") AND ?1 NOT IN (SELECT k FROM " + t.watched + ")");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    sqlite3_bind_int64(t.keepShown.get(), 1, rowid);
    return Once(t, t.keepShown);
}

// The number of values a plan's condition compares with (its terms).
std::size_t PlanTerms(const std::string& plan)
{
    return static_cast<std::size_t>(std::count(plan.begin() + static_cast<std::ptrdiff_t>(plan.find('|')), plan.end(), ','));
}

// The values a condition of T$s can hold: one a column and one the row id.
std::size_t ConditionWidth(const Shape& shape)
{
    return shape.columns.size() + 1;
}

// A read made while a window fills its controls has met every shared row its condition lets
// through: the condition is kept as shown (once), so that a row meeting it later, which another
// workstation stored meanwhile, is not deleted unasked.
int KeepShownCondition(DraftTable& t, const DraftCursor& cursor)
{
    const std::size_t width = ConditionWidth(t.shape);
    if (cursor.shown.values.size() > width)
        return SQLITE_OK;
    if (!t.readWhole) {
        std::string values, same;
        for (std::size_t i = 1; i <= width; ++i) {
            values += ", ?" + std::to_string(i + 2);
            same += " AND v" + std::to_string(i) + " IS ?" + std::to_string(i + 2);
        }
        std::string columns;
        for (std::size_t i = 1; i <= width; ++i)
            columns += ", v" + std::to_string(i);
        const int rc = t.Prepare(t.readWhole, "INSERT INTO " + t.conditions + " (t, p" + columns + ") SELECT ?1, ?2" +
                                                  values + " WHERE NOT EXISTS (SELECT 1 FROM " + t.conditions +
                                                  " WHERE p = ?2" + same + ")");
        if (rc != SQLITE_OK)
            return t.Fail(rc);
    }
    sqlite3_stmt* st = t.readWhole.get();
    sqlite3_clear_bindings(st);
    sqlite3_bind_int64(st, 1, ++g_stamp);
    const std::string terms = cursor.plan.substr(cursor.plan.find('|') + 1);
    sqlite3_bind_text(st, 2, terms.c_str(), -1, SQLITE_TRANSIENT);
    for (std::size_t i = 0; i < cursor.shown.values.size(); ++i)
        if (const int rc = sqlite3_bind_value(st, static_cast<int>(i) + 3, cursor.shown.values[i]); rc != SQLITE_OK)
            return t.Fail(rc);
    return Once(t, t.readWhole);
}

// Steps the current part, going on to the draft's when the shared rows are done.
int Advance(DraftTable& t, DraftCursor& cursor)
{
    for (;;) {
        sqlite3_stmt* st = cursor.scan->part[cursor.part].get();
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            cursor.eof = false;
            if (cursor.part != 1 && IsShowing(t.db))
                return KeepShown(t, sqlite3_column_int64(st, 0));
            return SQLITE_OK;
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            return t.Fail(rc);
        if (cursor.part != 1 && cursor.showing) {
            cursor.showing = false;
            if (const int kept = KeepShownCondition(t, cursor); kept != SQLITE_OK)
                return kept;
        }
        if (cursor.part == 1 || !cursor.draftToo) {
            cursor.eof = true;
            return SQLITE_OK;
        }
        cursor.part = 1;
    }
}


int Filter(sqlite3_vtab_cursor* c, int, const char* plan, int argc, sqlite3_value** argv)
{
    auto& cursor = *static_cast<DraftCursor*>(c);
    auto& t = *static_cast<DraftTable*>(cursor.pVtab);
    if (!cursor.scan || cursor.plan != plan) {
        PutBack(t, cursor);
        cursor.plan = plan;
        if (auto found = t.idle.find(cursor.plan); found != t.idle.end()) {
            cursor.scan = std::move(found->second);
            t.idle.erase(found);
        } else if (const int rc = PrepareScan(t, cursor.plan, cursor.scan); rc != SQLITE_OK) {
            return rc;
        }
    }
    // The shared rows are read by one of parts 0 and 2, then the draft's by part 1: only those two
    // are given the values (a join runs this once for each row of the table it reads first).
    cursor.part = t.tookOver ? 0 : 2;
    // A shared row asked by its key (a join's lookup): with no shared row taken over, the draft
    // holds only its new rows, all keyed from kDraftKeyFloor up, and a smaller key is not among
    // them.
    const int key = cursor.scan->keyValue;
    cursor.draftToo = t.tookOver || key < 0 || key >= argc || sqlite3_value_type(argv[key]) != SQLITE_INTEGER ||
                      sqlite3_value_int64(argv[key]) >= kDraftKeyFloor;
    for (int p = 0; p < 3; ++p) {
        sqlite3_stmt* part = cursor.scan->part[p].get();
        sqlite3_reset(part);
        if (p == 1 ? !cursor.draftToo : p != cursor.part)
            continue;
        for (int i = 0; i < argc; ++i)
            if (const int rc = sqlite3_bind_value(part, i + 1, argv[i]); rc != SQLITE_OK)
                return t.Fail(rc);
    }
    // A row asked by its key is there or not: only a read that could meet rows stored later is
    // kept as a condition.
    cursor.shown.Clear();
    cursor.showing = key < 0 && IsShowing(t.db) && PlanTerms(cursor.plan) == static_cast<std::size_t>(argc);
    for (int i = 0; cursor.showing && i < argc; ++i) {
        sqlite3_value* copy = sqlite3_value_dup(argv[i]);
        if (!copy)
            return SQLITE_NOMEM;
        cursor.shown.values.push_back(copy);
    }
    return Advance(t, cursor);
}

int Next(sqlite3_vtab_cursor* c)
{
    auto& cursor = *static_cast<DraftCursor*>(c);
    return Advance(*static_cast<DraftTable*>(cursor.pVtab), cursor);
}

int Eof(sqlite3_vtab_cursor* c)
{
    return static_cast<DraftCursor*>(c)->eof ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* c, sqlite3_context* context, int column)
{
    auto& cursor = *static_cast<DraftCursor*>(c);
    auto& t = *static_cast<DraftTable*>(cursor.pVtab);
    sqlite3_stmt* row = cursor.scan->part[cursor.part].get();
    if (const int place = cursor.scan->place[static_cast<std::size_t>(column)]; place >= 0) {
        // By the value's class rather than sqlite3_result_value, whose copy allocates afresh for
        // every text, where a text given as such goes into the buffer the result already has; and
        // read through the one value, each column call taking the connection's lock. Every row
        // of a long read passes here once for each use of each column.
        sqlite3_value* value = sqlite3_column_value(row, place);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: sqlite3_result_int64(context, sqlite3_value_int64(value)); break;
        case SQLITE_FLOAT: sqlite3_result_double(context, sqlite3_value_double(value)); break;
        case SQLITE_TEXT: {
            // Given with its length a text is kept without its terminating zero, which the first
            // function that reads it (length, glob ...) then adds by shrinking the buffer, and the
            // next row's text allocates another. A text without a zero inside is given by its end.
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int bytes = sqlite3_value_bytes(value);
            sqlite3_result_text(context, text, std::strlen(text) == static_cast<std::size_t>(bytes) ? -1 : bytes,
                                SQLITE_TRANSIENT);
            break;
        }
        case SQLITE_BLOB:
            if (const int size = sqlite3_value_bytes(value); size > 0)
                sqlite3_result_blob(context, sqlite3_value_blob(value), size, SQLITE_TRANSIENT);
            else
                sqlite3_result_zeroblob(context, 0);
            break;
        default: sqlite3_result_null(context); break;
        }
        return SQLITE_OK;
    }
    // A column the plan did not read: fetched on its own.
    Stmt one;
    int rc = cursor.part == 1 ? one.Prepare(t.db, "SELECT " + DraftValue(t, column) + DraftRowsFrom(t) + " WHERE d.rowid = ?")
                              : one.Prepare(t.db, "SELECT " + Quote(t.shape.columns[static_cast<std::size_t>(column)]) +
                                                      " FROM " + t.shared + " WHERE rowid = ?");
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_int64(one.get(), 1, sqlite3_column_int64(row, 0));
    if (rc == SQLITE_OK && (rc = sqlite3_step(one.get())) == SQLITE_ROW) {
        sqlite3_result_value(context, sqlite3_column_value(one.get(), 0));
        return SQLITE_OK;
    }
    return t.Fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
}

int Rowid(sqlite3_vtab_cursor* c, sqlite3_int64* rowid)
{
    auto& cursor = *static_cast<DraftCursor*>(c);
    *rowid = sqlite3_column_int64(cursor.scan->part[cursor.part].get(), 0);
    return SQLITE_OK;
}

int IsDraftRow(DraftTable& t, sqlite3_int64 rowid, bool& found)
{
    int rc = t.Prepare(t.inDraft, "SELECT 1 FROM " + t.draft + " WHERE rowid = ?");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    sqlite3_bind_int64(t.inDraft.get(), 1, rowid);
    return Once(t, t.inDraft, &found);
}

// A shared row the draft changes or deletes: kept as it is now (unless kept already) and hidden.
int TakeOver(DraftTable& t, sqlite3_int64 rowid)
{
    int rc = t.Prepare(t.keep, "INSERT OR IGNORE INTO " + t.base + " (" + t.shape.RowList() + ") SELECT " +
                                   t.shape.RowList() + " FROM " + t.shared + " WHERE rowid = ?");
    if (rc == SQLITE_OK)
        rc = t.Prepare(t.hide, "INSERT OR IGNORE INTO " + t.hidden + " (k) VALUES (?)");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    t.tookOver = true;
    sqlite3_bind_int64(t.keep.get(), 1, rowid);
    sqlite3_bind_int64(t.hide.get(), 1, rowid);
    if ((rc = Once(t, t.keep)) != SQLITE_OK)
        return rc;
    // Kept only now: the row was never shown nor watched, and is stamped to be held against the
    // conditions shown before it.
    if (sqlite3_changes(t.db) > 0) {
        if ((rc = t.Prepare(t.firstMet, "INSERT OR IGNORE INTO " + t.met + " (k, t) VALUES (?, ?)")) != SQLITE_OK)
            return t.Fail(rc);
        sqlite3_bind_int64(t.firstMet.get(), 1, rowid);
        sqlite3_bind_int64(t.firstMet.get(), 2, ++g_stamp);
        if ((rc = Once(t, t.firstMet)) != SQLITE_OK)
            return rc;
    }
    return Once(t, t.hide);
}

// Writes the row into the draft: `values` in column order, the key being `rowid`.
int WriteRow(DraftTable& t, sqlite3_int64 rowid, const std::vector<sqlite3_value*>& values)
{
    const int width = t.shape.RowWidth();
    std::string markers;
    for (int i = 0; i < width; ++i)
        markers += i == 0 ? "?" : ", ?";
    int rc = t.Prepare(t.write, "INSERT OR REPLACE INTO " + t.draft + " (" + t.shape.RowList() + ") VALUES (" + markers + ")");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    int index = 1;
    if (t.shape.key < 0)
        sqlite3_bind_int64(t.write.get(), index++, rowid);
    for (std::size_t c = 0; c < values.size(); ++c, ++index) {
        rc = static_cast<int>(c) == t.shape.key ? sqlite3_bind_int64(t.write.get(), index, rowid)
                                                 : sqlite3_bind_value(t.write.get(), index, values[c]);
        if (rc != SQLITE_OK) {
            sqlite3_reset(t.write.get());
            return t.Fail(rc);
        }
    }
    return Once(t, t.write);
}

int NewKey(DraftTable& t, sqlite3_int64& key)
{
    int rc = t.Prepare(t.nextKey, std::string("SELECT next FROM temp.") + Quote(kKeys) + " WHERE name = ?");
    if (rc == SQLITE_OK)
        rc = t.Prepare(t.takeKey, std::string("UPDATE temp.") + Quote(kKeys) + " SET next = next + 1 WHERE name = ?");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    sqlite3_bind_text(t.nextKey.get(), 1, t.shape.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(t.takeKey.get(), 1, t.shape.name.c_str(), -1, SQLITE_TRANSIENT);
    rc = sqlite3_step(t.nextKey.get());
    key = sqlite3_column_int64(t.nextKey.get(), 0);
    sqlite3_reset(t.nextKey.get());
    if (rc != SQLITE_ROW)
        return t.Fail(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    return Once(t, t.takeKey);
}

int Delete(DraftTable& t, sqlite3_int64 rowid)
{
    int rc = SQLITE_OK;
    if (rowid < kDraftKeyFloor && (rc = TakeOver(t, rowid)) != SQLITE_OK)
        return rc;
    if ((rc = t.Prepare(t.unwrite, "DELETE FROM " + t.draft + " WHERE rowid = ?")) != SQLITE_OK)
        return t.Fail(rc);
    sqlite3_bind_int64(t.unwrite.get(), 1, rowid);
    return Once(t, t.unwrite);
}

// The row as the draft shows it now (the draft's version, else the shared one), into `row`.
int ReadRow(DraftTable& t, sqlite3_int64 rowid, bool drafted, Stmt*& row)
{
    const std::string columns = "SELECT " + t.shape.List() + " FROM ";
    int rc = drafted ? t.Prepare(t.readDraft, columns + t.draft + " WHERE rowid = ?")
                     : t.Prepare(t.readShared, columns + t.shared + " WHERE rowid = ?");
    if (rc != SQLITE_OK)
        return t.Fail(rc);
    row = drafted ? &t.readDraft : &t.readShared;
    sqlite3_bind_int64(row->get(), 1, rowid);
    rc = sqlite3_step(row->get());
    if (rc == SQLITE_ROW)
        return SQLITE_OK;
    sqlite3_reset(row->get());
    return rc == SQLITE_DONE ? t.Fail(SQLITE_NOTFOUND, "the row is no longer in the table") : t.Fail(rc);
}

int Update(sqlite3_vtab* vtab, int argc, sqlite3_value** argv, sqlite3_int64* rowidOut)
{
    auto& t = *static_cast<DraftTable*>(vtab);
    if (argc == 1)
        return Delete(t, sqlite3_value_int64(argv[0]));
    const int n = static_cast<int>(t.shape.columns.size());
    std::vector<sqlite3_value*> values(argv + 2, argv + 2 + n);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        // Keys are the draft's to give: the stored ones are given at WriteBack.
        if (sqlite3_value_type(argv[1]) != SQLITE_NULL ||
            (t.shape.key >= 0 && sqlite3_value_type(values[static_cast<std::size_t>(t.shape.key)]) != SQLITE_NULL))
            return t.Fail(SQLITE_CONSTRAINT, "a draft numbers its new rows itself");
        sqlite3_int64 key = 0;
        int rc = NewKey(t, key);
        if (rc == SQLITE_OK && (rc = WriteRow(t, key, values)) == SQLITE_OK)
            *rowidOut = key;
        return rc;
    }
    const sqlite3_int64 rowid = sqlite3_value_int64(argv[0]);
    const bool keyChanged =
        sqlite3_value_int64(argv[1]) != rowid ||
        (t.shape.key >= 0 && !sqlite3_value_nochange(values[static_cast<std::size_t>(t.shape.key)]) &&
         sqlite3_value_type(values[static_cast<std::size_t>(t.shape.key)]) != SQLITE_NULL &&
         sqlite3_value_int64(values[static_cast<std::size_t>(t.shape.key)]) != rowid);
    if (keyChanged)
        return t.Fail(SQLITE_CONSTRAINT, "the key of a drafted row does not change");
    bool drafted = false;
    int rc = IsDraftRow(t, rowid, drafted);
    if (rc != SQLITE_OK)
        return rc;
    // Columns the statement left as they were, when SQLite hands them on unread.
    Stmt* current = nullptr;
    if (std::any_of(values.begin(), values.end(), [](sqlite3_value* v) { return sqlite3_value_nochange(v) != 0; })) {
        if ((rc = ReadRow(t, rowid, drafted, current)) != SQLITE_OK)
            return rc;
        for (int c = 0; c < n; ++c)
            if (sqlite3_value_nochange(values[static_cast<std::size_t>(c)]))
                values[static_cast<std::size_t>(c)] = sqlite3_column_value(current->get(), c);
    }
    if (!drafted && rowid < kDraftKeyFloor)
        rc = TakeOver(t, rowid);
    if (rc == SQLITE_OK)
        rc = WriteRow(t, rowid, values);
    if (current)
        sqlite3_reset(current->get());
    return rc;
}

sqlite3_module g_module = {
    /* iVersion */ 1,
    /* xCreate */ Connect,
    /* xConnect */ Connect,
    /* xBestIndex */ BestIndex,
    /* xDisconnect */ Disconnect,
    /* xDestroy */ Disconnect,
    /* xOpen */ Open,
    /* xClose */ Close,
    /* xFilter */ Filter,
    /* xNext */ Next,
    /* xEof */ Eof,
    /* xColumn */ Column,
    /* xRowid */ Rowid,
    /* xUpdate */ Update,
    /* xBegin */ nullptr,
    /* xSync */ nullptr,
    /* xCommit */ nullptr,
    /* xRollback */ nullptr,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

// ---- Writing back ----------------------------------------------------------------------------
//
// A drafted table may refer to its own rows (a tree: a parent column, a reference whose target is
// the table itself): its new rows are written parents first, so that each child is written with
// its parent's stored key, and what still names a row written after it is set once that row is.

// A reference of one drafted table, by column position. `self` when it names the table's own
// rows, whose stored keys are given while the table itself is written.
struct Remap {
    int column = -1;
    int kind = -1;
    std::int64_t kindValue = 0;
    const std::map<std::int64_t, std::int64_t>* keys = nullptr;
    bool self = false;

    // Whether the reference applies to the row (`row` from `first`, in column order).
    bool AppliesTo(sqlite3_stmt* row, int first) const
    {
        return sqlite3_column_type(row, first + column) == SQLITE_INTEGER &&
               (kind < 0 || (sqlite3_column_type(row, first + kind) == SQLITE_INTEGER &&
                             sqlite3_column_int64(row, first + kind) == kindValue));
    }
};

// A column of a written row that names a new row of its own table not written yet: set once it is.
struct FixUp {
    sqlite3_int64 rowid;
    int column;
    std::int64_t draftKey;
};

// Binds a draft row's column values (`row` from `first`, in column order) to a write, from
// parameter `index` on; `skip` a column left out; references to new rows set to their stored keys.
// A reference to a new row of the row's own table that has no stored key yet is bound as it is
// and its column added to `later`.
int BindRow(sqlite3_stmt* write, int index, sqlite3_stmt* row, int first, int columns, int skip,
            const std::vector<Remap>& remaps, std::vector<std::pair<int, std::int64_t>>* later = nullptr)
{
    for (int c = 0; c < columns; ++c) {
        if (c == skip)
            continue;
        sqlite3_value* value = sqlite3_column_value(row, first + c);
        int rc = SQLITE_OK;
        bool bound = false;
        for (const Remap& remap : remaps) {
            if (remap.column != c || !remap.AppliesTo(row, first))
                continue;
            const std::int64_t key = sqlite3_value_int64(value);
            const auto found = remap.keys->find(key);
            if (found == remap.keys->end()) {
                if (remap.self && key >= kDraftKeyFloor && later)
                    later->emplace_back(c, key);
                continue;
            }
            rc = sqlite3_bind_int64(write, index, found->second);
            bound = true;
            break;
        }
        if (!bound)
            rc = sqlite3_bind_value(write, index, value);
        if (rc != SQLITE_OK)
            return rc;
        ++index;
    }
    return SQLITE_OK;
}

// The draft's new rows of a table in the order they are written: by draft key, except that a row
// naming another new row of the same table (a parent) comes after it. Rows that name each other
// in a ring keep their order (their references are set after all are written).
int NewRowOrder(sqlite3* db, const std::string& table, const std::vector<Remap>& remaps,
                std::vector<std::int64_t>& order)
{
    order.clear();
    std::vector<const Remap*> selfRefs;
    for (const Remap& remap : remaps)
        if (remap.self)
            selfRefs.push_back(&remap);
    std::vector<std::int64_t> keys;
    std::map<std::int64_t, std::vector<std::int64_t>> parents;
    {
        // The columns in the table's order after the row id, as the references count them.
        Stmt st;
        int rc = st.Prepare(db, "SELECT rowid, * FROM temp." + Quote(table + "$d") + " WHERE rowid >= ? ORDER BY rowid");
        if (rc != SQLITE_OK)
            return rc;
        sqlite3_bind_int64(st.get(), 1, kDraftKeyFloor);
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            const std::int64_t key = sqlite3_column_int64(st.get(), 0);
            keys.push_back(key);
            for (const Remap* remap : selfRefs)
                if (remap->AppliesTo(st.get(), 1)) {
                    const std::int64_t parent = sqlite3_column_int64(st.get(), 1 + remap->column);
                    if (parent >= kDraftKeyFloor && parent != key)
                        parents[key].push_back(parent);
                }
        }
        if (rc != SQLITE_DONE)
            return rc;
    }
    const std::set<std::int64_t> known(keys.begin(), keys.end());
    std::set<std::int64_t> placed, visiting;
    // Depth first, parents before the row; a row met again while its own parents are being placed
    // is a ring, broken where it was met.
    std::vector<std::pair<std::int64_t, std::size_t>> stack;
    for (std::int64_t start : keys) {
        if (placed.count(start))
            continue;
        stack.emplace_back(start, 0);
        visiting.insert(start);
        while (!stack.empty()) {
            auto& [key, next] = stack.back();
            const auto found = parents.find(key);
            if (found != parents.end() && next < found->second.size()) {
                const std::int64_t parent = found->second[next++];
                if (known.count(parent) && !placed.count(parent) && !visiting.count(parent)) {
                    visiting.insert(parent);
                    stack.emplace_back(parent, 0);
                }
                continue;
            }
            placed.insert(key);
            visiting.erase(key);
            order.push_back(key);
            stack.pop_back();
        }
    }
    return SQLITE_OK;
}

} // namespace

void RegisterDraftModule(sqlite3* db)
{
    sqlite3_create_module_v2(db, kModule, &g_module, nullptr, nullptr);
}

std::int64_t DraftOutcome::StoredKey(const std::string& table, std::int64_t key) const
{
    for (const auto& [name, map] : keys) {
        if (!SameName(name, table))
            continue;
        const auto found = map.find(key);
        return found == map.end() ? key : found->second;
    }
    return key;
}

CDraftTables::CDraftTables(const CSession& session) : m_session(session) {}

CDraftTables::~CDraftTables()
{
    if (IsOpen())
        (void)Discard();
}

bool CDraftTables::Supported(const CSession& session)
{
    return session.IsOpen() && session.GetEngine() == Engine::SQLite;
}

namespace {

SqliteConnection* SqliteOf(const CSession& session)
{
    return session.IsOpen() ? dynamic_cast<SqliteConnection*>(session.GetConnection().get()) : nullptr;
}

// The engine's last failure recorded on the connection, as its result.
HRESULT Failed(const CSession& session, SqliteConnection& connection, int rc)
{
    return session.Failed(connection.FailFromEngine(rc));
}

// Statements of their own around the draft's work: a savepoint inside the caller's transaction,
// or a transaction of their own (the draft's tables only, so no lock of the shared file is kept).
class Step {
public:
    explicit Step(sqlite3* db) : m_db(db) {}
    ~Step()
    {
        if (m_open)
            Undo();
    }
    int Start()
    {
        const int rc = sqlite3_exec(m_db, "SAVEPOINT draft_step", nullptr, nullptr, nullptr);
        m_open = rc == SQLITE_OK;
        return rc;
    }
    int Keep()
    {
        m_open = false;
        return sqlite3_exec(m_db, "RELEASE draft_step", nullptr, nullptr, nullptr);
    }
    void Undo()
    {
        m_open = false;
        sqlite3_exec(m_db, "ROLLBACK TO draft_step", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "RELEASE draft_step", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db;
    bool m_open = false;
};

// Every own table of a drafted table; of those, the ones a level copies whole (their columns are
// the draft's own, not the table's).
constexpr const char* kOwnSuffixes[] = {"$d", "$h", "$b", "$w", "$n", "$s"};
constexpr const char* kOwnKeySuffixes[] = {"$h", "$w", "$n", "$s"};

int DropAll(sqlite3* db, const std::vector<std::string>& tables, bool standIns)
{
    for (const std::string& table : tables) {
        if (standIns) {
            if (const int rc = Run(db, "DROP TABLE IF EXISTS temp." + Quote(table)); rc != SQLITE_OK)
                return rc;
            continue;
        }
        for (const char* suffix : kOwnSuffixes)
            if (const int rc = Run(db, "DROP TABLE IF EXISTS temp." + Own(table, suffix)); rc != SQLITE_OK)
                return rc;
    }
    return standIns ? SQLITE_OK : Run(db, std::string("DROP TABLE IF EXISTS temp.") + Quote(kKeys));
}

// What the draft open on a connection holds, its levels' tables with it, and where each level
// began in it. Kept beside the connection's temporary tables, which alone tell what is open: a
// rollback that brings a level back finds its beginning still here.
struct LevelStart {
    std::size_t tables = 0, references = 0, watches = 0, written = 0, checks = 0;
};
// A check of the landing; `withdrawn` once it refused and its change is to be taken out.
struct HeldCheck {
    DraftCheck check;
    bool withdrawn = false;
};
struct ConnectionDraft {
    DraftSetup setup;
    std::map<int, LevelStart> levels;
    std::vector<HeldCheck> checks;
};

std::mutex g_draftsLock;
std::map<sqlite3*, ConnectionDraft> g_drafts;

bool HasTempTable(sqlite3* db, const std::string& name)
{
    std::int64_t one = 0;
    bool found = false;
    return ReadInt(db, "SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?", {name}, one, found) ==
               SQLITE_OK &&
           found;
}

// The copy a level keeps of the draft's table `own` (T$d, T$h, ...) as it found it.
std::string LevelCopy(const std::string& own, int level)
{
    return own + "@" + std::to_string(level);
}

std::string KeysCopy(int level)
{
    return LevelCopy(kKeys, level);
}

// The highest level open on the connection, 0 with none.
int TopLevel(sqlite3* db)
{
    int top = 0;
    Stmt st;
    if (st.Prepare(db, "SELECT name FROM temp.sqlite_master WHERE type = 'table' AND name GLOB ?") != SQLITE_OK)
        return 0;
    const std::string pattern = std::string(kKeys) + "@*";
    sqlite3_bind_text(st.get(), 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        if (name)
            top = std::max(top, std::atoi(name + std::strlen(kKeys) + 1));
    }
    return top;
}

// Drops a level's copies of the tables it found drafted.
int DropLevelCopies(sqlite3* db, const std::vector<std::string>& tables, int level)
{
    for (const std::string& table : tables)
        for (const char* suffix : kOwnSuffixes)
            if (const int rc = Run(db, "DROP TABLE IF EXISTS temp." + Quote(LevelCopy(table + suffix, level)));
                rc != SQLITE_OK)
                return rc;
    return Run(db, "DROP TABLE IF EXISTS temp." + Quote(KeysCopy(level)));
}

// Besides the references a setup names: a column of a drafted table named like the key column of
// another drafted table holds that table's keys (the database names them so).
void AddNamedReferences(const std::vector<Shape>& shapes, std::vector<DraftReference>& references)
{
    for (const Shape& from : shapes)
        for (const Shape& to : shapes) {
            if (&from == &to || to.key < 0)
                continue;
            const int column = from.Column(to.columns[static_cast<std::size_t>(to.key)]);
            if (column < 0 || column == from.key)
                continue;
            const std::string& name = from.columns[static_cast<std::size_t>(column)];
            if (std::none_of(references.begin(), references.end(), [&](const DraftReference& r) {
                    return SameName(r.table, from.name) && SameName(r.column, name);
                }))
                references.push_back({from.name, name, to.name, "", 0});
        }
}

// The tables in the order they are written: each after the other tables it refers to, else as
// listed (tables that refer to each other keep their order).
std::vector<Shape> WritingOrder(std::vector<Shape> shapes, const std::vector<DraftReference>& references)
{
    std::vector<Shape> ordered;
    while (!shapes.empty()) {
        const auto ready = std::find_if(shapes.begin(), shapes.end(), [&](const Shape& s) {
            return std::none_of(references.begin(), references.end(), [&](const DraftReference& r) {
                return SameName(r.table, s.name) && !SameName(r.target, s.name) &&
                       std::any_of(shapes.begin(), shapes.end(),
                                   [&](const Shape& other) { return SameName(other.name, r.target); });
            });
        });
        const auto next = ready == shapes.end() ? shapes.begin() : ready;
        ordered.push_back(std::move(*next));
        shapes.erase(next);
    }
    return ordered;
}

// The draft's own tables of a drafted table, empty, and its first key.
int CreateOwn(sqlite3* db, const Shape& s)
{
    int rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$d") + " " + s.columnsSql);
    for (std::size_t x = 0; rc == SQLITE_OK && x < s.indexes.size(); ++x) {
        std::string columns;
        for (int c : s.indexes[x])
            columns += (columns.empty() ? "" : ", ") + Quote(s.columns[static_cast<std::size_t>(c)]);
        rc = Run(db, "CREATE INDEX temp." + Quote(s.name + "$d" + std::to_string(x)) + " ON " + Own(s.name, "$d") +
                         " (" + columns + ")");
    }
    if (rc == SQLITE_OK)
        rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$b") + " " + s.columnsSql);
    if (rc == SQLITE_OK)
        rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$h") + " (k INTEGER PRIMARY KEY)");
    if (rc == SQLITE_OK)
        rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$w") + " (k INTEGER PRIMARY KEY)");
    if (rc == SQLITE_OK)
        rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$n") + " (k INTEGER PRIMARY KEY, t INTEGER NOT NULL)");
    if (rc == SQLITE_OK) {
        // The values untyped, so that each compares as the read's own value did.
        std::string values;
        for (std::size_t i = 1; i <= ConditionWidth(s); ++i)
            values += ", v" + std::to_string(i);
        rc = Run(db, "CREATE TEMP TABLE " + Own(s.name, "$s") + " (t INTEGER NOT NULL, p TEXT NOT NULL" + values + ")");
        if (rc == SQLITE_OK)
            rc = Run(db, "CREATE INDEX temp." + Quote(s.name + "$s0") + " ON " + Own(s.name, "$s") + " (p, v1)");
    }
    if (rc == SQLITE_OK) {
        Stmt st;
        rc = st.Prepare(db, std::string("INSERT INTO temp.") + Quote(kKeys) + " (name, next) VALUES (?, ?)");
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st.get(), 1, s.name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(st.get(), 2, kDraftKeyFloor);
            rc = sqlite3_step(st.get()) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
        }
    }
    return rc;
}

// A watched table's rows as stored now, kept aside to tell at write-back what another
// workstation changed: one read of the condition (it may have to scan the table), then the
// rows by their keys.
int KeepWatchedRows(sqlite3* db, const Shape& shape, const DraftWatch& watch)
{
    int rc = Run(db, "INSERT OR IGNORE INTO temp." + Own(shape.name, "$w") + " (k) SELECT rowid FROM main." +
                         Quote(shape.name) + " WHERE (" + watch.condition + ")",
                 watch.values);
    if (rc == SQLITE_OK)
        rc = Run(db, "INSERT OR IGNORE INTO temp." + Own(shape.name, "$b") + " (" + shape.RowList() + ") SELECT " +
                         shape.RowList() + " FROM main." + Quote(shape.name) + " WHERE rowid IN (SELECT k FROM temp." +
                         Own(shape.name, "$w") + ")");
    return rc;
}

// A watch by values (DraftWatch::byValues) whose rows another workstation stored again as they
// were: when the rows meeting its condition now hold, row for row, the values of those the draft
// found, only under other keys, the draft's own tables take the new keys in place of the old (rows
// paired by their values), so that the write-back compares and writes those rows. Nothing is done
// where the values differ: that is a change, told as one.
int RebaseByValues(sqlite3* db, const Shape& shape, const DraftWatch& watch)
{
    std::string values;
    for (int c = 0; c < static_cast<int>(shape.columns.size()); ++c)
        if (c != shape.key)
            values += (values.empty() ? "quote(" : " || ',' || quote(") + Quote(shape.columns[static_cast<std::size_t>(c)]) + ")";
    if (values.empty())
        return SQLITE_OK;
    using Rows = std::vector<std::pair<std::string, std::int64_t>>;
    const auto read = [&](const std::string& sql, const std::vector<std::int64_t>& bound, Rows& rows) {
        Stmt st;
        int rc = st.Prepare(db, sql);
        for (std::size_t i = 0; rc == SQLITE_OK && i < bound.size(); ++i)
            rc = sqlite3_bind_int64(st.get(), static_cast<int>(i + 1), bound[i]);
        if (rc != SQLITE_OK)
            return rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                              sqlite3_column_int64(st.get(), 1));
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    Rows found, now;
    int rc = read("SELECT " + values + ", rowid FROM temp." + Own(shape.name, "$b") + " WHERE (" + watch.condition +
                      ") AND rowid IN (SELECT k FROM temp." + Own(shape.name, "$w") + ") ORDER BY 1, 2",
                  watch.values, found);
    if (rc == SQLITE_OK)
        rc = read("SELECT " + values + ", rowid FROM main." + Quote(shape.name) + " WHERE (" + watch.condition +
                      ") ORDER BY 1, 2",
                  watch.values, now);
    if (rc != SQLITE_OK || found.size() != now.size())
        return rc;
    std::vector<std::pair<std::int64_t, std::int64_t>> moves; // old key, new key
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].first != now[i].first)
            return SQLITE_OK;
        if (found[i].second != now[i].second)
            moves.emplace_back(found[i].second, now[i].second);
    }
    // A new key that is an old one of another row: every key moved through its negative first.
    const std::pair<const char*, const char*> keyed[] = {{"$w", "k"}, {"$h", "k"}, {"$n", "k"}, {"$b", "rowid"}, {"$d", "rowid"}};
    for (const bool back : {false, true})
        for (const auto& [from, to] : moves)
            for (const auto& [suffix, column] : keyed)
                if (rc == SQLITE_OK)
                    rc = Run(db, "UPDATE temp." + Own(shape.name, suffix) + " SET " + column + " = ? WHERE " + column + " = ?",
                             back ? std::vector<std::int64_t>{to, -to} : std::vector<std::int64_t>{-to, from});
    return rc;
}

// A watch by values whose rows the draft replaced as a whole (it took over every row the watch
// found, and holds or took over some row meeting its condition): written over, the rows meeting
// the condition as stored now that the draft never met, which another workstation stored
// meanwhile, are deleted before the draft's rows are written, so that the set ends as the draft
// holds it instead of beside it. A draft that left the set alone deletes nothing of it.
int ClearReplacedByValues(sqlite3* db, const Shape& shape, const DraftWatch& watch)
{
    const std::string taken = "(SELECT k FROM temp." + Own(shape.name, "$h") + ")";
    std::vector<std::int64_t> twice = watch.values;
    twice.insert(twice.end(), watch.values.begin(), watch.values.end());
    Stmt st;
    int rc = st.Prepare(db, "SELECT NOT EXISTS (SELECT 1 FROM temp." + Own(shape.name, "$w") + " WHERE k NOT IN " +
                                taken + ") AND (EXISTS (SELECT 1 FROM temp." + Own(shape.name, "$b") + " WHERE (" +
                                watch.condition + ") AND rowid IN " + taken + ") OR EXISTS (SELECT 1 FROM temp." +
                                Own(shape.name, "$d") + " WHERE (" + watch.condition + ")))");
    for (std::size_t i = 0; rc == SQLITE_OK && i < twice.size(); ++i)
        rc = sqlite3_bind_int64(st.get(), static_cast<int>(i + 1), twice[i]);
    bool replaced = false;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        replaced = sqlite3_column_int(st.get(), 0) != 0;
        rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK || !replaced)
        return rc;
    return Run(db,
               "DELETE FROM main." + Quote(shape.name) + " WHERE (" + watch.condition + ") AND rowid NOT IN " + taken,
               watch.values);
}

// The columns of `table` the draft writes back: those the setups' limits name (every limit of the
// table, its levels' too); empty when no limit names the table (all of them).
std::vector<std::string> WrittenColumns(const std::vector<DraftColumns>& written, const std::string& table)
{
    std::vector<std::string> columns;
    for (const DraftColumns& w : written)
        if (SameName(w.table, table))
            for (const std::string& column : w.columns)
                if (std::none_of(columns.begin(), columns.end(), [&](const std::string& c) { return SameName(c, column); }))
                    columns.push_back(column);
    return columns;
}

// The stand-in that takes a table's name for this connection, told the columns the draft writes
// back when not all of them.
int CreateStandIn(sqlite3* db, const Shape& shape, const std::vector<std::string>& columns)
{
    std::string args = Quote(shape.name);
    for (const std::string& column : columns)
        args += ", " + Quote(column);
    return Run(db, "CREATE VIRTUAL TABLE temp." + Quote(shape.name) + " USING " + kModule + "(" + args + ")");
}

int CreateStandIns(sqlite3* db, const std::vector<Shape>& shapes, const std::vector<DraftColumns>& written)
{
    int rc = SQLITE_OK;
    for (std::size_t i = 0; rc == SQLITE_OK && i < shapes.size(); ++i)
        rc = CreateStandIn(db, shapes[i], WrittenColumns(written, shapes[i].name));
    return rc;
}

// The last steps of an opening, a draft's or a level's: the watched rows kept aside (each watch's
// table among `held`), the stand-ins of `created` put in place and the step kept; after a failure
// anywhere (`rc` that of the steps so far) everything is taken back.
HRESULT EndOpening(const CSession& session, SqliteConnection& connection, Step& step, int rc,
                   const std::vector<DraftWatch>& watches, const std::vector<const Shape*>& held,
                   const std::vector<Shape>& created, const std::vector<DraftColumns>& written)
{
    sqlite3* db = connection.handle();
    for (const DraftWatch& watch : watches) {
        if (rc != SQLITE_OK)
            break;
        const auto shape =
            std::find_if(held.begin(), held.end(), [&](const Shape* s) { return SameName(s->name, watch.table); });
        if (shape == held.end()) {
            step.Undo();
            return session.Failed(connection.Fail(E_INVALIDARG, "a watch names a table the draft does not hold"));
        }
        rc = KeepWatchedRows(db, **shape, watch);
    }
    if (rc == SQLITE_OK)
        rc = CreateStandIns(db, created, written);
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc == SQLITE_OK)
        return S_OK;
    const HRESULT hr = Failed(session, connection, rc);
    step.Undo();
    return hr;
}

// The shared rows of a drafted table that the draft deletes: hidden, with no version of its own.
int ReadDeleted(sqlite3* db, const std::string& table, std::set<std::int64_t>& keys)
{
    if (!HasTempTable(db, table + "$h"))
        return SQLITE_OK;
    Stmt st;
    int rc = st.Prepare(db, "SELECT k FROM temp." + Own(table, "$h") + " WHERE k NOT IN (SELECT rowid FROM temp." +
                                Own(table, "$d") + ")");
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        keys.insert(sqlite3_column_int64(st.get(), 0));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Puts back the rows of the withdrawn checks: the draft deletes them no more, and keeps them aside
// only where a watch names them.
int PutBackWithdrawn(sqlite3* db, const ConnectionDraft& draft)
{
    for (const HeldCheck& held : draft.checks) {
        if (!held.withdrawn)
            continue;
        for (const auto& [table, keys] : held.check.deleted) {
            if (!HasTempTable(db, table + "$h"))
                continue;
            for (const std::int64_t key : keys) {
                int rc = Run(db, "DELETE FROM temp." + Own(table, "$h") + " WHERE k = ? AND k NOT IN (SELECT rowid FROM temp." +
                                     Own(table, "$d") + ")",
                             {key});
                if (rc == SQLITE_OK)
                    rc = Run(db, "DELETE FROM temp." + Own(table, "$b") + " WHERE rowid = ? AND rowid NOT IN (SELECT k FROM temp." +
                                     Own(table, "$w") + ") AND rowid NOT IN (SELECT k FROM temp." + Own(table, "$h") + ")",
                             {key});
                if (rc == SQLITE_OK)
                    rc = Run(db, "DELETE FROM temp." + Own(table, "$n") + " WHERE k = ? AND k NOT IN (SELECT k FROM temp." +
                                     Own(table, "$h") + ")",
                             {key});
                if (rc != SQLITE_OK)
                    return rc;
            }
        }
    }
    return SQLITE_OK;
}

// The withdrawn checks forgotten, once their rows are back for good; the levels' beginnings
// follow.
void ForgetWithdrawn(ConnectionDraft& draft)
{
    std::vector<HeldCheck> kept;
    for (auto& [level, start] : draft.levels) {
        std::size_t gone = 0;
        for (std::size_t i = 0; i < start.checks && i < draft.checks.size(); ++i)
            gone += draft.checks[i].withdrawn ? 1 : 0;
        start.checks -= std::min(gone, start.checks);
    }
    for (HeldCheck& held : draft.checks)
        if (!held.withdrawn)
            kept.push_back(std::move(held));
    draft.checks = std::move(kept);
}

// Takes the withdrawn changes out of the connection's draft for good, outside any transaction (a
// rollback would bring them back, and the checks are gone by then); inside one, the next landing
// or level does it.
HRESULT SettleWithdrawn(const CSession& session, SqliteConnection& connection)
{
    sqlite3* db = connection.handle();
    ConnectionDraft draft;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        const auto found = g_drafts.find(db);
        if (found == g_drafts.end())
            return S_OK;
        draft = found->second;
    }
    if (connection.InTransaction() ||
        std::none_of(draft.checks.begin(), draft.checks.end(), [](const HeldCheck& held) { return held.withdrawn; }))
        return S_OK;
    if (HRESULT hr = connection.DetachLiveRowsets(nullptr); FAILED(hr))
        return session.Failed(hr);
    Step step(db);
    int rc = step.Start();
    if (rc == SQLITE_OK)
        rc = PutBackWithdrawn(db, draft);
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc != SQLITE_OK) {
        const HRESULT hr = Failed(session, connection, rc);
        step.Undo();
        return hr;
    }
    std::lock_guard<std::mutex> lock(g_draftsLock);
    if (const auto found = g_drafts.find(db); found != g_drafts.end())
        ForgetWithdrawn(found->second);
    return S_OK;
}

void NoteChanged(DraftOutcome& outcome, const std::string& table, std::int64_t key)
{
    if (!outcome.changedElsewhere)
        outcome.table = table;
    outcome.changedElsewhere = true;
    outcome.changed[table].insert(key);
}

// The condition of a shown read (T$s's `p`: "<column>:<operator>,...", -1 the row id) over the
// rows of T$b named `b`, each value the same term of T$s named `s`.
std::string ShownCondition(const Shape& shape, const std::string& terms)
{
    std::string where;
    int value = 0;
    for (std::size_t at = 0; at < terms.size();) {
        const std::size_t colon = terms.find(':', at), comma = terms.find(',', at);
        if (colon == std::string::npos || comma == std::string::npos)
            break;
        const int column = std::atoi(terms.substr(at, colon - at).c_str());
        const int op = std::atoi(terms.substr(colon + 1, comma - colon - 1).c_str());
        where += " AND " + (column < 0 ? std::string("b.rowid") : "b." + Quote(shape.columns[static_cast<std::size_t>(column)])) +
                 OperatorSql(static_cast<unsigned char>(op)) + "s.v" + std::to_string(++value);
        at = comma + 1;
    }
    return where;
}

// The shared rows the draft deletes that it met only then, though a read of the window's fill
// made before would have shown them: another workstation stored them (or moved them under
// that read) after the user saw the rows, and the draft's delete was never about them.
int FindJoinedAndDeleted(sqlite3* db, const Shape& s, DraftOutcome& outcome)
{
    const std::string met = "temp." + Own(s.name, "$n"), base = "temp." + Own(s.name, "$b"),
                      shown = "temp." + Own(s.name, "$s");
    const std::string deleted = " n.k IN (SELECT k FROM temp." + Own(s.name, "$h") + ") AND n.k NOT IN (SELECT rowid FROM temp." +
                                Own(s.name, "$d") + ")";
    std::vector<std::string> plans;
    {
        Stmt st;
        int rc = st.Prepare(db, "SELECT DISTINCT p FROM " + shown + " WHERE EXISTS (SELECT 1 FROM " + met + " AS n WHERE" +
                                    deleted + ")");
        if (rc != SQLITE_OK)
            return rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            plans.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
        if (rc != SQLITE_DONE)
            return rc;
    }
    for (const std::string& plan : plans) {
        Stmt st;
        int rc = st.Prepare(db, "SELECT DISTINCT n.k FROM " + met + " AS n JOIN " + base + " AS b ON b.rowid = n.k JOIN " +
                                    shown + " AS s ON s.p = ? AND s.t < n.t WHERE" + deleted + ShownCondition(s, plan));
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(st.get(), 1, plan.c_str(), -1, SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            return rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            NoteChanged(outcome, s.name, sqlite3_column_int64(st.get(), 0));
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

// The shown rows another workstation deleted that the draft makes again, the same in every
// column but the key (a tick the window still shows, stored anew): the deletion would be undone
// unasked.
int FindMadeAgain(sqlite3* db, const Shape& s, DraftOutcome& outcome)
{
    std::string same;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (c != s.key)
            same += " AND d." + Quote(s.columns[static_cast<std::size_t>(c)]) + " IS b." +
                    Quote(s.columns[static_cast<std::size_t>(c)]);
    const std::string draft = "temp." + Own(s.name, "$d"), floor = std::to_string(kDraftKeyFloor);
    std::int64_t one = 0;
    bool added = false;
    if (const int rc = ReadInt(db, "SELECT 1 FROM " + draft + " WHERE rowid >= " + floor + " LIMIT 1", {}, one, added);
        rc != SQLITE_OK || !added)
        return rc;
    Stmt st;
    int rc = st.Prepare(db, "SELECT b.rowid FROM temp." + Own(s.name, "$b") + " AS b WHERE b.rowid NOT IN (SELECT k FROM temp." +
                                Own(s.name, "$h") + ") AND b.rowid NOT IN (SELECT k FROM temp." + Own(s.name, "$w") +
                                ") AND NOT EXISTS (SELECT 1 FROM main." + Quote(s.name) +
                                " AS m WHERE m.rowid = b.rowid) AND EXISTS (SELECT 1 FROM " + draft +
                                " AS d WHERE d.rowid >= " + floor + same + ")");
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
        NoteChanged(outcome, s.name, sqlite3_column_int64(st.get(), 0));
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The rows of other drafted tables that the changed rows belong to, by the references, as the
// draft found them: what a window names when only a row of its details changed.
int FindOwners(sqlite3* db, const std::vector<DraftReference>& references, DraftOutcome& outcome)
{
    for (const auto& [table, keys] : outcome.changed)
        for (const DraftReference& reference : references) {
            if (!SameName(reference.table, table) || SameName(reference.target, table))
                continue;
            std::string sql = "SELECT " + Quote(reference.column) + " FROM temp." + Own(table, "$b") + " WHERE rowid = ?";
            if (!reference.kindColumn.empty())
                sql += " AND " + Quote(reference.kindColumn) + " = " + std::to_string(reference.kindValue);
            Stmt st;
            if (const int rc = st.Prepare(db, sql); rc != SQLITE_OK)
                return rc;
            for (const std::int64_t key : keys) {
                sqlite3_reset(st.get());
                sqlite3_bind_int64(st.get(), 1, key);
                const int rc = sqlite3_step(st.get());
                if (rc == SQLITE_ROW && sqlite3_column_type(st.get(), 0) == SQLITE_INTEGER) {
                    const std::int64_t owner = sqlite3_column_int64(st.get(), 0);
                    if (owner > 0 && owner < kDraftKeyFloor)
                        outcome.owners[reference.target].insert(owner);
                } else if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
                    return rc;
                }
            }
        }
    return SQLITE_OK;
}

// The draft's tables as it holds them now (their shapes in `found`) and its next keys, copied for
// the level opened as `level` to come back to.
int CopyForLevel(sqlite3* db, const std::vector<std::string>& tables, int level, std::vector<Shape>& found)
{
    int rc = SQLITE_OK;
    std::string error;
    for (std::size_t i = 0; rc == SQLITE_OK && i < found.size(); ++i) {
        const Shape& s = found[i];
        rc = ReadShape(db, tables[i], found[i], error);
        for (const char* suffix : {"$d", "$b"})
            if (rc == SQLITE_OK)
                rc = Run(db, "CREATE TEMP TABLE " + Quote(LevelCopy(s.name + suffix, level)) + " AS SELECT " +
                                 s.RowList() + " FROM temp." +
                                 Own(s.name, suffix));
        for (const char* suffix : kOwnKeySuffixes)
            if (rc == SQLITE_OK)
                rc = Run(db, "CREATE TEMP TABLE " + Quote(LevelCopy(s.name + suffix, level)) + " AS SELECT * FROM temp." +
                                 Own(s.name, suffix));
    }
    if (rc == SQLITE_OK)
        rc = Run(db, "CREATE TEMP TABLE " + Quote(KeysCopy(level)) + " AS SELECT name, next FROM temp." + Quote(kKeys));
    return rc;
}

// A level's own tables: those of `tables` the draft does not hold (`found`), each once, into
// `added`. One whose keys leave a draft no room is named in `crowded`, and nothing follows it.
int AddLevelTables(sqlite3* db, const std::vector<std::string>& tables, const std::vector<Shape>& found,
                   std::vector<Shape>& added, std::string& crowded)
{
    int rc = SQLITE_OK;
    std::string error;
    for (std::size_t i = 0; rc == SQLITE_OK && i < tables.size(); ++i) {
        if (std::any_of(found.begin(), found.end(), [&](const Shape& s) { return SameName(s.name, tables[i]); }) ||
            std::any_of(added.begin(), added.end(), [&](const Shape& s) { return SameName(s.name, tables[i]); }))
            continue;
        Shape shape;
        rc = ReadShape(db, tables[i], shape, error);
        if (rc == SQLITE_OK && shape.highest >= kDraftKeyFloor - kKeyMargin) {
            crowded = shape.name;
            return SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = CreateOwn(db, shape);
        added.push_back(std::move(shape));
    }
    return rc;
}

// A table held before in some columns (`before`) and named by the level in others (`level`) reads
// the level's as the draft holds them too: its stand-in made again over both.
int WidenHeldColumns(sqlite3* db, const std::vector<Shape>& found, const std::vector<DraftColumns>& before,
                     const std::vector<DraftColumns>& level)
{
    std::vector<DraftColumns> written = before;
    written.insert(written.end(), level.begin(), level.end());
    for (const Shape& shape : found) {
        if (WrittenColumns(before, shape.name).empty() || WrittenColumns(level, shape.name).empty())
            continue;
        int rc = Run(db, "DROP TABLE temp." + Quote(shape.name));
        if (rc == SQLITE_OK)
            rc = CreateStandIn(db, shape, WrittenColumns(written, shape.name));
        if (rc != SQLITE_OK)
            return rc;
    }
    return SQLITE_OK;
}

// Of a level discarded: a table whose stand-in it widened (WidenHeldColumns) reads as the draft held
// it before the level, its stand-in made again over the columns held then (`before`), so that the
// level's columns read as stored now again, not as the draft found them when it took the row over.
int NarrowHeldColumns(sqlite3* db, const Shape& shape, const std::vector<DraftColumns>& before,
                      const std::vector<DraftColumns>& widened)
{
    const std::vector<std::string> columns = WrittenColumns(before, shape.name);
    if (columns == WrittenColumns(widened, shape.name))
        return SQLITE_OK;
    const int rc = Run(db, "DROP TABLE temp." + Quote(shape.name));
    return rc == SQLITE_OK ? CreateStandIn(db, shape, columns) : rc;
}

// The level opened as `level` entered in what the process keeps of the connection's draft: the
// draft as the level found it (`start`), then the level's own tables, references, watches and
// columns.
void RecordLevel(ConnectionDraft& draft, const DraftSetup& setup, const std::vector<Shape>& added,
                 const LevelStart& start, int level)
{
    draft.setup.tables.resize(start.tables);
    draft.setup.references.resize(start.references);
    draft.setup.watches.resize(start.watches);
    draft.setup.written.resize(start.written);
    for (const Shape& shape : added)
        draft.setup.tables.push_back(shape.name);
    draft.setup.references.insert(draft.setup.references.end(), setup.references.begin(), setup.references.end());
    draft.setup.watches.insert(draft.setup.watches.end(), setup.watches.begin(), setup.watches.end());
    // A table the level adds is written as the level says; one held before keeps how it was held,
    // with the level's columns added to a limit (never the figures neither of them owns).
    for (const DraftColumns& written : setup.written)
        if (std::any_of(added.begin(), added.end(), [&](const Shape& s) { return SameName(s.name, written.table); }) ||
            std::any_of(draft.setup.written.begin(), draft.setup.written.begin() + static_cast<std::ptrdiff_t>(start.written),
                        [&](const DraftColumns& held) { return SameName(held.table, written.table); }))
            draft.setup.written.push_back(written);
    draft.levels[level] = start;
}

} // namespace

bool CDraftTables::IsOpenOn(const CSession& session)
{
    SqliteConnection* connection = SqliteOf(session);
    return connection && HasTempTable(connection->handle(), kKeys);
}

bool CDraftTables::Parts(const CSession& session, const std::string& table, DraftParts& parts)
{
    // Read from what the process keeps of its drafts, with no statement: a read that asks it
    // (the next number at every proposal) pays nothing where no draft is open.
    SqliteConnection* connection = SqliteOf(session);
    if (!connection)
        return false;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        const auto found = g_drafts.find(connection->handle());
        if (found == g_drafts.end())
            return false;
        const DraftSetup& setup = found->second.setup;
        if (std::none_of(setup.tables.begin(), setup.tables.end(),
                         [&](const std::string& drafted) { return SameName(drafted, table); }) ||
            !WrittenColumns(setup.written, table).empty())
            return false;
    }
    // Its tables go at the landing, before the transaction ends (the number is confirmed then):
    // looked for in the schema without a statement.
    const std::string hidden = table + "$h";
    if (sqlite3_table_column_metadata(connection->handle(), "temp", hidden.c_str(), nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    parts.shared = "main." + Quote(table);
    parts.hidden = "temp." + Own(table, "$h");
    parts.draft = "temp." + Own(table, "$d");
    return true;
}

bool CDraftTables::IsOpen() const
{
    SqliteConnection* connection = SqliteOf(m_session);
    if (!connection || m_setup.tables.empty())
        return false;
    return HasTempTable(connection->handle(), kKeys) &&
           (m_level == 0 || HasTempTable(connection->handle(), KeysCopy(m_level)));
}

HRESULT CDraftTables::Open(const DraftSetup& setup)
{
    SqliteConnection* connection = SqliteOf(m_session);
    if (!connection || setup.tables.empty())
        return m_session.Failed(E_NOTIMPL);
    sqlite3* db = connection->handle();
    std::int64_t one = 0;
    bool open = false;
    if (const int rc = ReadInt(db, "SELECT 1 FROM temp.sqlite_master WHERE name = ?", {kKeys}, one, open);
        rc != SQLITE_OK)
        return Failed(m_session, *connection, rc);
    if (open)
        return Join(setup);
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    // One read of the shared file for the whole setup: the watched rows agree with each other.
    Step step(db);
    int rc = step.Start();
    std::string error;
    std::vector<Shape> shapes(setup.tables.size());
    for (std::size_t i = 0; rc == SQLITE_OK && i < setup.tables.size(); ++i) {
        rc = ReadShape(db, setup.tables[i], shapes[i], error);
        if (rc == SQLITE_OK && shapes[i].highest >= kDraftKeyFloor - kKeyMargin)
            return m_session.Failed(connection->Fail(E_FAIL, "the keys of " + shapes[i].name + " leave a draft no room"));
    }
    if (rc == SQLITE_OK)
        rc = Run(db, std::string("CREATE TEMP TABLE ") + Quote(kKeys) + " (name TEXT PRIMARY KEY, next INTEGER NOT NULL)");
    for (std::size_t i = 0; rc == SQLITE_OK && i < shapes.size(); ++i)
        rc = CreateOwn(db, shapes[i]);
    std::vector<const Shape*> held;
    for (const Shape& shape : shapes)
        held.push_back(&shape);
    if (const HRESULT hr = EndOpening(m_session, *connection, step, rc, setup.watches, held, shapes, setup.written);
        hr != S_OK)
        return hr;
    m_setup = setup;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        m_setup.tables[i] = shapes[i].name;
    m_level = 0;
    std::lock_guard<std::mutex> lock(g_draftsLock);
    g_drafts[db] = ConnectionDraft{m_setup, {}, {}};
    return S_OK;
}

HRESULT CDraftTables::Join(const DraftSetup& setup)
{
    SqliteConnection* connection = SqliteOf(m_session);
    sqlite3* db = connection->handle();
    // What a refused landing withdrew is out of the draft before the level sees it.
    if (const HRESULT hr = SettleWithdrawn(m_session, *connection); FAILED(hr))
        return hr;
    ConnectionDraft joined;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        const auto found = g_drafts.find(db);
        if (found == g_drafts.end())
            return m_session.Failed(connection->Fail(E_UNEXPECTED, "a draft of another kind is open on this connection"));
        joined = found->second;
    }
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    const int level = TopLevel(db) + 1;
    LevelStart start{joined.setup.tables.size(), joined.setup.references.size(), joined.setup.watches.size(),
                     joined.setup.written.size(), joined.checks.size()};
    Step step(db);
    int rc = step.Start();
    // Copied before the level adds anything: a discard of the level comes back to the draft as it was.
    std::vector<Shape> found(joined.setup.tables.size());
    if (rc == SQLITE_OK)
        rc = CopyForLevel(db, joined.setup.tables, level, found);
    // After the copies, which hold the draft as it was: the level's own tables a discard drops instead.
    std::vector<Shape> added;
    std::string crowded;
    if (rc == SQLITE_OK)
        rc = AddLevelTables(db, setup.tables, found, added, crowded);
    if (!crowded.empty())
        return m_session.Failed(connection->Fail(E_FAIL, "the keys of " + crowded + " leave a draft no room"));
    // Inside the level's step, so that an opening that fails later leaves the stand-ins as they were.
    if (rc == SQLITE_OK)
        rc = WidenHeldColumns(db, found, joined.setup.written, setup.written);
    // A watch finds its table among those drafted before, else among the level's own.
    std::vector<const Shape*> held;
    for (const std::vector<Shape>* shapes : {&found, &added})
        for (const Shape& shape : *shapes)
            held.push_back(&shape);
    if (const HRESULT hr = EndOpening(m_session, *connection, step, rc, setup.watches, held, added, setup.written);
        hr != S_OK)
        return hr;
    m_setup = setup;
    m_level = level;
    // Only once the level's tables are in place for good: a failure before leaves the draft as it was.
    std::lock_guard<std::mutex> lock(g_draftsLock);
    RecordLevel(g_drafts[db], setup, added, start, level);
    return S_OK;
}

HRESULT CDraftTables::DiscardLevel()
{
    SqliteConnection* connection = SqliteOf(m_session);
    sqlite3* db = connection->handle();
    ConnectionDraft draft;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        draft = g_drafts[db];
    }
    const LevelStart start = draft.levels[m_level];
    const std::vector<std::string> before(draft.setup.tables.begin(),
                                          draft.setup.tables.begin() +
                                              static_cast<std::ptrdiff_t>(std::min(start.tables, draft.setup.tables.size())));
    const std::vector<std::string> added(draft.setup.tables.begin() + static_cast<std::ptrdiff_t>(before.size()),
                                         draft.setup.tables.end());
    const std::vector<DraftColumns> heldBefore(
        draft.setup.written.begin(),
        draft.setup.written.begin() + static_cast<std::ptrdiff_t>(std::min(start.written, draft.setup.written.size())));
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    Step step(db);
    int rc = step.Start();
    std::string error;
    for (std::size_t i = 0; rc == SQLITE_OK && i < before.size(); ++i) {
        Shape s;
        rc = ReadShape(db, before[i], s, error);
        for (const char* suffix : {"$d", "$b"}) {
            if (rc == SQLITE_OK)
                rc = Run(db, "DELETE FROM temp." + Own(s.name, suffix));
            if (rc == SQLITE_OK)
                rc = Run(db, "INSERT INTO temp." + Own(s.name, suffix) + " (" + s.RowList() + ") SELECT " + s.RowList() +
                                 " FROM temp." + Quote(LevelCopy(s.name + suffix, m_level)));
        }
        for (const char* suffix : kOwnKeySuffixes) {
            if (rc == SQLITE_OK)
                rc = Run(db, "DELETE FROM temp." + Own(s.name, suffix));
            if (rc == SQLITE_OK)
                rc = Run(db, "INSERT INTO temp." + Own(s.name, suffix) + " SELECT * FROM temp." +
                                 Quote(LevelCopy(s.name + suffix, m_level)));
        }
        if (rc == SQLITE_OK)
            rc = NarrowHeldColumns(db, s, heldBefore, draft.setup.written);
    }
    if (rc == SQLITE_OK)
        rc = DropAll(db, added, true);
    for (const std::string& table : added)
        for (const char* suffix : kOwnSuffixes)
            if (rc == SQLITE_OK)
                rc = Run(db, "DROP TABLE IF EXISTS temp." + Own(table, suffix));
    if (rc == SQLITE_OK)
        rc = Run(db, "DELETE FROM temp." + Quote(kKeys));
    if (rc == SQLITE_OK)
        rc = Run(db, "INSERT INTO temp." + Quote(kKeys) + " (name, next) SELECT name, next FROM temp." +
                         Quote(KeysCopy(m_level)));
    if (rc == SQLITE_OK)
        rc = DropLevelCopies(db, before, m_level);
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc != SQLITE_OK) {
        const HRESULT hr = Failed(m_session, *connection, rc);
        step.Undo();
        return hr;
    }
    std::lock_guard<std::mutex> lock(g_draftsLock);
    ConnectionDraft& kept = g_drafts[db];
    kept.setup.tables.resize(std::min(start.tables, kept.setup.tables.size()));
    kept.setup.references.resize(std::min(start.references, kept.setup.references.size()));
    kept.setup.watches.resize(std::min(start.watches, kept.setup.watches.size()));
    kept.setup.written.resize(std::min(start.written, kept.setup.written.size()));
    // The level's checks go with its work.
    if (start.checks < kept.checks.size())
        kept.checks.erase(kept.checks.begin() + static_cast<std::ptrdiff_t>(start.checks), kept.checks.end());
    return S_OK;
}

HRESULT CDraftTables::Discard()
{
    SqliteConnection* connection = SqliteOf(m_session);
    if (!IsOpen())
        return S_OK;
    if (m_level > 0)
        return DiscardLevel();
    sqlite3* db = connection->handle();
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    ConnectionDraft draft{m_setup, {}, {}};
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        if (const auto found = g_drafts.find(db); found != g_drafts.end())
            draft = found->second;
    }
    Step step(db);
    int rc = step.Start();
    if (rc == SQLITE_OK)
        rc = DropAll(db, draft.setup.tables, true);
    if (rc == SQLITE_OK)
        rc = DropAll(db, draft.setup.tables, false);
    for (const auto& [level, start] : draft.levels)
        if (rc == SQLITE_OK)
            rc = DropLevelCopies(db, draft.setup.tables, level);
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc == SQLITE_OK) {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        g_drafts.erase(db);
        return S_OK;
    }
    const HRESULT hr = Failed(m_session, *connection, rc);
    step.Undo();
    return hr;
}

namespace {

// Which columns of a drafted table the draft writes in a shared row: all of them unless the setup
// names some, else those any of its levels named.
struct WrittenBy {
    const std::vector<DraftColumns>& written;

    bool Writes(const Shape& s, int column) const
    {
        bool limited = false;
        for (const DraftColumns& w : written) {
            if (!SameName(w.table, s.name))
                continue;
            limited = true;
            if (std::any_of(w.columns.begin(), w.columns.end(), [&](const std::string& c) {
                    return SameName(c, s.columns[static_cast<std::size_t>(column)]);
                }))
                return true;
        }
        return !limited;
    }
    // A table the draft writes only in some columns holds rows of other work (stock figures): such
    // a row deleted meanwhile is never written again from the draft.
    bool Whole(const Shape& s) const
    {
        return std::none_of(written.begin(), written.end(),
                            [&](const DraftColumns& w) { return SameName(w.table, s.name); });
    }
};

// What tells a shared row of a table without a counter from a row stored later under its key once
// another workstation deleted it: the columns of its unique indexes and those naming the row it
// belongs to. None for a table with a counter, whose keys are never given again.
std::vector<int> IdentityColumns(const Shape& s, const std::vector<DraftReference>& references)
{
    if (s.counter)
        return {};
    std::set<int> columns;
    for (const std::vector<int>& index : s.unique)
        columns.insert(index.begin(), index.end());
    for (const DraftReference& reference : references) {
        if (!SameName(reference.table, s.name))
            continue;
        for (const std::string* name : {&reference.column, &reference.kindColumn})
            if (const int column = name->empty() ? -1 : s.Column(*name); column >= 0)
                columns.insert(column);
    }
    columns.erase(s.key);
    return {columns.begin(), columns.end()};
}

// " AND" the identity columns of the stored row `stored` the same as those of the row `found`.
std::string SameIdentity(const Shape& s, const std::vector<int>& identity, const std::string& stored,
                         const std::string& found)
{
    std::string same;
    for (const int c : identity) {
        const std::string name = Quote(s.columns[static_cast<std::size_t>(c)]);
        same += " AND " + stored + "." + name + " IS " + found + "." + name + " COLLATE BINARY";
    }
    return same;
}

// A level hands its work to the draft it joined: only what it kept aside goes.
HRESULT HandLevelOn(const CSession& session, SqliteConnection& connection, ConnectionDraft& draft, int level)
{
    sqlite3* db = connection.handle();
    const LevelStart start = draft.levels[level];
    const std::vector<std::string> before(
        draft.setup.tables.begin(),
        draft.setup.tables.begin() + static_cast<std::ptrdiff_t>(std::min(start.tables, draft.setup.tables.size())));
    Step step(db);
    int rc = step.Start();
    if (rc == SQLITE_OK)
        rc = DropLevelCopies(db, before, level);
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc == SQLITE_OK)
        return S_OK;
    const HRESULT hr = Failed(session, connection, rc);
    step.Undo();
    return hr;
}

// The landing's tables as the file declares them and the references among them, read once the
// stand-ins are out of the way; a set watched by its values is first laid on the rows stored now.
int ReadLanding(sqlite3* db, const ConnectionDraft& draft, bool writeOver, std::vector<Shape>& shapes,
                std::vector<DraftReference>& references)
{
    const DraftSetup& setup = draft.setup;
    // What an earlier refusal withdrew stays out, whatever became of its putting back.
    if (const int rc = PutBackWithdrawn(db, draft); rc != SQLITE_OK)
        return rc;
    // The stand-ins out of the way: from here on the tables' names are the shared tables.
    if (const int rc = DropAll(db, setup.tables, true); rc != SQLITE_OK)
        return rc;
    shapes.assign(setup.tables.size(), Shape{});
    std::string error;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (const int rc = ReadShape(db, setup.tables[i], shapes[i], error); rc != SQLITE_OK)
            return rc;
    references = setup.references;
    AddNamedReferences(shapes, references);
    for (const DraftWatch& watch : setup.watches) {
        const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                        [&](const Shape& s) { return SameName(s.name, watch.table); });
        if (watch.byValues && shape != shapes.end()) {
            if (const int rc = RebaseByValues(db, *shape, watch); rc != SQLITE_OK)
                return rc;
            if (writeOver)
                if (const int rc = ClearReplacedByValues(db, *shape, watch); rc != SQLITE_OK)
                    return rc;
        }
    }
    return SQLITE_OK;
}

// Every row of the table the draft took over, and every watched one, as it found them (rows only
// shown to the user are kept aside too, and count only once the draft changed them): those no
// longer stored so are noted changed elsewhere, with the shown sets' rows joined or made again.
// A row stored under the key of one deleted elsewhere is another row: the one found is deleted.
int CompareTaken(sqlite3* db, const Shape& s, const std::vector<DraftReference>& references,
                 const WrittenBy& written, DraftOutcome& outcome)
{
    const std::vector<int> identity = IdentityColumns(s, references);
    const std::string sameRow = SameIdentity(s, identity, "m", "b");
    std::string same;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (written.Writes(s, c) || std::find(identity.begin(), identity.end(), c) != identity.end())
            same += " AND m." + Quote(s.columns[static_cast<std::size_t>(c)]) + " IS b." +
                    Quote(s.columns[static_cast<std::size_t>(c)]) + " COLLATE BINARY";
    // With each row whether it is still stored, and whether the draft has a version of it.
    Stmt st;
    int rc = st.Prepare(db, "SELECT b.rowid, EXISTS (SELECT 1 FROM main." + Quote(s.name) +
                                " AS m WHERE m.rowid = b.rowid" + sameRow + "), b.rowid IN (SELECT rowid FROM temp." +
                                Own(s.name, "$d") +
                                "), b.rowid IN (SELECT k FROM temp." + Own(s.name, "$h") + ") FROM temp." +
                                Own(s.name, "$b") + " AS b WHERE (b.rowid IN (SELECT k FROM temp." + Own(s.name, "$h") +
                                ") OR b.rowid IN (SELECT k FROM temp." + Own(s.name, "$w") +
                                ")) AND NOT EXISTS (SELECT 1 FROM main." + Quote(s.name) +
                                " AS m WHERE m.rowid = b.rowid" + same + ")");
    if (rc != SQLITE_OK)
        return rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const std::int64_t key = sqlite3_column_int64(st.get(), 0);
        const bool stored = sqlite3_column_int(st.get(), 1) != 0;
        const bool drafted = sqlite3_column_int(st.get(), 2) != 0;
        const bool taken = sqlite3_column_int(st.get(), 3) != 0;
        // Deleted here and there alike: nobody's work is lost.
        if (!stored && taken && !drafted)
            continue;
        NoteChanged(outcome, s.name, key);
        if (!stored && drafted && written.Whole(s))
            outcome.deleted[s.name].insert(key);
    }
    if (rc != SQLITE_DONE)
        return rc;
    if ((rc = FindJoinedAndDeleted(db, s, outcome)) != SQLITE_OK)
        return rc;
    return FindMadeAgain(db, s, outcome);
}

// A row stored elsewhere since the draft opened that meets a watch: noted as a change elsewhere.
// Under the key of a watched row deleted meanwhile, it is told by what tells the rows apart.
int FindJoinedWatches(sqlite3* db, const std::vector<Shape>& shapes, const std::vector<DraftReference>& references,
                      const std::vector<DraftWatch>& watches, DraftOutcome& outcome)
{
    for (const DraftWatch& watch : watches) {
        const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                        [&](const Shape& s) { return SameName(s.name, watch.table); });
        const std::vector<int> identity = IdentityColumns(*shape, references);
        const std::string table = Quote(shape->name);
        const std::string another = identity.empty() ? std::string()
                                                     : " OR EXISTS (SELECT 1 FROM temp." + Own(shape->name, "$b") +
                                                           " AS b WHERE b.rowid = " + table + ".rowid AND NOT (1" +
                                                           SameIdentity(*shape, identity, table, "b") + "))";
        Stmt st;
        int rc = st.Prepare(db, "SELECT 1 FROM main." + table + " WHERE (" + watch.condition + ") AND (rowid NOT IN " +
                                    "(SELECT k FROM temp." + Own(shape->name, "$w") + ")" + another + ") LIMIT 1");
        for (std::size_t i = 0; rc == SQLITE_OK && i < watch.values.size(); ++i)
            rc = sqlite3_bind_int64(st.get(), static_cast<int>(i + 1), watch.values[i]);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st.get());
        if (rc == SQLITE_ROW) {
            outcome.changedElsewhere = true;
            outcome.table = shape->name;
            return SQLITE_OK;
        }
        if (rc != SQLITE_DONE)
            return rc;
    }
    return SQLITE_OK;
}

// One drafted table's changes written into its shared table with stored keys: first the shared
// rows the draft took over (changed or deleted), then its new rows, then what named a row of its
// own table written after it. A changed row found gone from the file refuses the landing (noted
// changed elsewhere) unless written over, when a whole row is stored again with its key.
class TableWrite {
public:
    TableWrite(sqlite3* db, const Shape& s, const WrittenBy& written, bool writeOver, DraftOutcome& outcome)
        : m_db(db), m_s(s), m_written(written), m_writeOver(writeOver), m_outcome(outcome),
          m_n(static_cast<int>(s.columns.size())), m_shared("main." + Quote(s.name)),
          m_rowidIndex(m_n + (s.key >= 0 ? 0 : 1))
    {
    }

    int Write(const std::vector<DraftReference>& references)
    {
        // The references first: the statements read new rows one at a time when a row names its own.
        FindRemaps(references);
        m_identity = IdentityColumns(m_s, references);
        int rc = Prepare();
        // The shared rows before the new ones: a new row's write never meets one deleted in the draft.
        if (rc == SQLITE_OK)
            rc = WriteTaken();
        if (rc != SQLITE_OK || m_outcome.changedElsewhere)
            return rc;
        if ((rc = m_selfReferring ? WriteAddedInOrder() : WriteAdded()) != SQLITE_OK)
            return rc;
        // Once every new row has its stored key, what named one written after it.
        if ((rc = ApplyFixUps()) != SQLITE_OK)
            return rc;
        m_outcome.keys[m_s.name] = std::move(m_keys);
        return SQLITE_OK;
    }

private:
    // The table's references, by column position, to the stored keys of the tables written before
    // it and of its own new rows (filled as they are written).
    void FindRemaps(const std::vector<DraftReference>& references)
    {
        for (const DraftReference& reference : references) {
            if (!SameName(reference.table, m_s.name))
                continue;
            Remap remap;
            remap.column = m_s.Column(reference.column);
            remap.kind = reference.kindColumn.empty() ? -1 : m_s.Column(reference.kindColumn);
            remap.kindValue = reference.kindValue;
            remap.self = SameName(reference.target, m_s.name);
            if (remap.self)
                remap.keys = &m_keys;
            for (const auto& [target, stored] : m_outcome.keys)
                if (!remap.self && SameName(target, reference.target))
                    remap.keys = &stored;
            if (remap.column >= 0 && remap.keys && (reference.kindColumn.empty() || remap.kind >= 0)) {
                m_remaps.push_back(remap);
                m_selfReferring = m_selfReferring || remap.self;
            }
        }
    }

    int Prepare()
    {
        // The update names its values by position (every column but the key is bound, in order),
        // so that the columns it leaves as stored are simply not named.
        std::string set, names, markers;
        for (int c = 0, index = 1; c < m_n; ++c) {
            if (c == m_s.key)
                continue;
            if (m_written.Writes(m_s, c))
                set += (set.empty() ? "" : ", ") + Quote(m_s.columns[static_cast<std::size_t>(c)]) + " = ?" +
                       std::to_string(index);
            ++index;
            names += (names.empty() ? "" : ", ") + Quote(m_s.columns[static_cast<std::size_t>(c)]);
            markers += markers.empty() ? "?" : ", ?";
        }
        if (set.empty())
            set = "rowid = rowid"; // nothing of the row is the draft's: it stays as stored
        int rc = m_taken.Prepare(m_db, "SELECT h.k, d.rowid IS NOT NULL, " + m_s.List("d.") + " FROM temp." +
                                           Own(m_s.name, "$h") + " AS h LEFT JOIN temp." + Own(m_s.name, "$d") +
                                           " AS d ON d.rowid = h.k ORDER BY h.k");
        if (rc == SQLITE_OK)
            rc = m_update.Prepare(m_db, "UPDATE " + m_shared + " SET " + set + " WHERE rowid = ?" +
                                            std::to_string(m_rowidIndex) + StillFound(m_rowidIndex));
        if (rc == SQLITE_OK)
            rc = m_remove.Prepare(m_db, "DELETE FROM " + m_shared + " WHERE rowid = ?1" + StillFound(1));
        if (rc == SQLITE_OK && !m_identity.empty())
            rc = m_keyTaken.Prepare(m_db, "SELECT 1 FROM " + m_shared + " WHERE rowid = ?");
        // Without references to its own rows the new rows go in the order the draft numbered
        // them; with them one at a time, parents first.
        if (rc == SQLITE_OK)
            rc = m_added.Prepare(m_db, "SELECT rowid, " + m_s.List() + " FROM temp." + Own(m_s.name, "$d") +
                                           (m_selfReferring ? " WHERE rowid = ?" : " WHERE rowid >= ? ORDER BY rowid"));
        if (rc == SQLITE_OK)
            rc = m_insert.Prepare(m_db, "INSERT INTO " + m_shared + " (" + names + ") VALUES (" + markers + ")");
        // A changed row deleted meanwhile, written over: stored again whole, with its key.
        std::string numbered;
        for (int index = 1; index <= m_rowidIndex; ++index)
            numbered += (index > 1 ? ", ?" : "?") + std::to_string(index);
        if (rc == SQLITE_OK)
            rc = m_again.Prepare(m_db, "INSERT INTO " + m_shared + " (" + names + ", rowid) VALUES (" + numbered + ")");
        return rc;
    }

    // The shared rows the draft changed (updated) or deleted, in key order.
    int WriteTaken()
    {
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(m_taken.get())) == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(m_taken.get(), 0);
            sqlite3_stmt* write = m_remove.get();
            if (sqlite3_column_int(m_taken.get(), 1) != 0) {
                write = m_update.get();
                if ((rc = BindRow(write, 1, m_taken.get(), 2, m_n, m_s.key, m_remaps, &m_later)) != SQLITE_OK)
                    return rc;
                rc = sqlite3_bind_int64(write, m_rowidIndex, rowid);
            } else {
                rc = sqlite3_bind_int64(write, 1, rowid);
            }
            if (rc != SQLITE_OK || (rc = sqlite3_step(write)) != SQLITE_DONE)
                return rc;
            sqlite3_reset(write);
            if (write == m_update.get() && sqlite3_changes(m_db) == 0) {
                // The row is gone from the file: never a change reported stored that was not.
                if (!m_writeOver) {
                    NoteChanged(m_outcome, m_s.name, rowid);
                    if (m_written.Whole(m_s))
                        m_outcome.deleted[m_s.name].insert(rowid);
                    return SQLITE_OK;
                }
                if (m_written.Whole(m_s)) {
                    sqlite3_int64 stored = rowid;
                    if ((rc = WriteAgain(stored)) != SQLITE_OK)
                        return rc;
                    LaterFor(stored);
                    continue;
                }
            }
            LaterFor(rowid);
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // A changed row deleted elsewhere, written over: stored again whole, with its key; under a new
    // key (`rowid` set to it) when another row took that one meanwhile, which stays as it is.
    int WriteAgain(sqlite3_int64& rowid)
    {
        if (!m_identity.empty()) {
            sqlite3_reset(m_keyTaken.get());
            int rc = sqlite3_bind_int64(m_keyTaken.get(), 1, rowid);
            if (rc == SQLITE_OK)
                rc = sqlite3_step(m_keyTaken.get());
            sqlite3_reset(m_keyTaken.get());
            if (rc == SQLITE_ROW) {
                rc = BindRow(m_insert.get(), 1, m_taken.get(), 2, m_n, m_s.key, m_remaps);
                if (rc == SQLITE_OK && (rc = sqlite3_step(m_insert.get())) == SQLITE_DONE)
                    rc = SQLITE_OK;
                sqlite3_reset(m_insert.get());
                rowid = sqlite3_last_insert_rowid(m_db);
                return rc;
            }
            if (rc != SQLITE_DONE)
                return rc;
        }
        int rc = BindRow(m_again.get(), 1, m_taken.get(), 2, m_n, m_s.key, m_remaps);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_int64(m_again.get(), m_rowidIndex, rowid);
        if (rc != SQLITE_OK || (rc = sqlite3_step(m_again.get())) != SQLITE_DONE)
            return rc;
        sqlite3_reset(m_again.get());
        return SQLITE_OK;
    }

    // The new row `m_added` holds, with its stored key noted.
    int InsertRow()
    {
        int rc = BindRow(m_insert.get(), 1, m_added.get(), 1, m_n, m_s.key, m_remaps, &m_later);
        if (rc == SQLITE_OK && (rc = sqlite3_step(m_insert.get())) == SQLITE_DONE)
            rc = SQLITE_OK;
        sqlite3_reset(m_insert.get());
        if (rc != SQLITE_OK)
            return rc;
        const sqlite3_int64 rowid = sqlite3_last_insert_rowid(m_db);
        m_keys[sqlite3_column_int64(m_added.get(), 0)] = rowid;
        LaterFor(rowid);
        return SQLITE_OK;
    }

    // The new rows in the order the draft numbered them.
    int WriteAdded()
    {
        sqlite3_bind_int64(m_added.get(), 1, kDraftKeyFloor);
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(m_added.get())) == SQLITE_ROW)
            if ((rc = InsertRow()) != SQLITE_OK)
                return rc;
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // The new rows of a table naming its own rows: one at a time, parents first.
    int WriteAddedInOrder()
    {
        std::vector<std::int64_t> order;
        int rc = NewRowOrder(m_db, m_s.name, m_remaps, order);
        if (rc != SQLITE_OK)
            return rc;
        for (const std::int64_t key : order) {
            sqlite3_reset(m_added.get());
            sqlite3_bind_int64(m_added.get(), 1, key);
            if ((rc = sqlite3_step(m_added.get())) != SQLITE_ROW)
                return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
            if ((rc = InsertRow()) != SQLITE_OK)
                return rc;
        }
        sqlite3_reset(m_added.get());
        return SQLITE_OK;
    }

    // What named a row of its own table written after it: a shared row moved under a new one,
    // or rows naming each other in a ring.
    int ApplyFixUps()
    {
        for (const FixUp& fixUp : m_fixUps) {
            const auto stored = m_keys.find(fixUp.draftKey);
            if (stored == m_keys.end())
                continue; // a row the draft deleted again: left as it was named
            if (const int rc = Run(m_db, "UPDATE " + m_shared + " SET " +
                                             Quote(m_s.columns[static_cast<std::size_t>(fixUp.column)]) +
                                             " = ? WHERE rowid = ?",
                                   {stored->second, fixUp.rowid});
                rc != SQLITE_OK)
                return rc;
        }
        return SQLITE_OK;
    }

    // " AND" the row stored under key ?`marker` still the one the draft found, when the table's
    // keys may be given again: a write never lands on a row stored later under a freed key.
    std::string StillFound(int marker) const
    {
        if (m_identity.empty())
            return {};
        const std::string found = "SELECT 1 FROM temp." + Own(m_s.name, "$b") + " AS b WHERE b.rowid = m.rowid";
        return " AND EXISTS (SELECT 1 FROM " + m_shared + " AS m WHERE m.rowid = ?" + std::to_string(marker) +
               " AND (NOT EXISTS (" + found + ") OR EXISTS (" + found + SameIdentity(m_s, m_identity, "m", "b") + ")))";
    }

    // The columns of the row just written that name a new row of the table not written yet.
    void LaterFor(sqlite3_int64 rowid)
    {
        for (const auto& [column, draftKey] : m_later)
            m_fixUps.push_back({rowid, column, draftKey});
        m_later.clear();
    }

    sqlite3* m_db;
    const Shape& m_s;
    const WrittenBy& m_written;
    const bool m_writeOver;
    DraftOutcome& m_outcome;
    const int m_n;
    const std::string m_shared;
    const int m_rowidIndex;
    // The stored keys of the table's new rows, filled as they are written: its references to its
    // own rows read them on the way.
    std::map<std::int64_t, std::int64_t> m_keys;
    std::vector<Remap> m_remaps;
    bool m_selfReferring = false;
    // With a table without a counter, what tells its rows apart besides the key.
    std::vector<int> m_identity;
    Stmt m_taken, m_update, m_remove, m_added, m_insert, m_again, m_keyTaken;
    std::vector<FixUp> m_fixUps;
    std::vector<std::pair<int, std::int64_t>> m_later;
};

// The draft's checks again, on the rows as they now stand in the file: the refusing ones' places
// in `refused`, their texts (each once) in the outcome.
HRESULT RunChecks(CSession& session, const ConnectionDraft& draft, DraftOutcome& outcome,
                  std::vector<std::size_t>& refused)
{
    for (std::size_t i = 0; i < draft.checks.size(); ++i) {
        const HeldCheck& held = draft.checks[i];
        if (held.withdrawn || !held.check.run)
            continue;
        std::string why;
        const HRESULT hr = held.check.run(session, outcome, why);
        if (FAILED(hr))
            return hr;
        if (hr != S_FALSE)
            continue;
        refused.push_back(i);
        // The same refusal from two checks is told once.
        if (!why.empty() && ("\n" + outcome.refusal + "\n").find("\n" + why + "\n") == std::string::npos)
            outcome.refusal += (outcome.refusal.empty() ? "" : "\n") + why;
        outcome.withdrawn = outcome.withdrawn || !held.check.deleted.empty();
    }
    return S_OK;
}

// The refused checks that took a change out of the draft are marked, for it to be withdrawn once
// the landing's transaction is rolled back.
void MarkWithdrawn(sqlite3* db, const std::vector<std::size_t>& refused)
{
    std::lock_guard<std::mutex> lock(g_draftsLock);
    if (const auto found = g_drafts.find(db); found != g_drafts.end())
        for (const std::size_t i : refused)
            if (i < found->second.checks.size() && !found->second.checks[i].check.deleted.empty())
                found->second.checks[i].withdrawn = true;
}

// The draft's own tables and its levels' copies dropped, inside the caller's transaction.
int DropLanded(sqlite3* db, const ConnectionDraft& draft)
{
    if (const int rc = DropAll(db, draft.setup.tables, false); rc != SQLITE_OK)
        return rc;
    for (const auto& [level, start] : draft.levels)
        if (const int rc = DropLevelCopies(db, draft.setup.tables, level); rc != SQLITE_OK)
            return rc;
    return SQLITE_OK;
}

} // namespace

HRESULT CDraftTables::WriteBack(DraftOutcome& outcome, bool writeOver)
{
    outcome = DraftOutcome{};
    SqliteConnection* connection = SqliteOf(m_session);
    if (!IsOpen() || (m_level == 0 && !connection->InTransaction()))
        return m_session.Failed(connection ? connection->Fail(E_UNEXPECTED, "no draft, or no transaction to write it in")
                                           : E_UNEXPECTED);
    sqlite3* db = connection->handle();
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    const auto fail = [&](int rc) { return Failed(m_session, *connection, rc); };
    ConnectionDraft draft{m_setup, {}, {}};
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        if (const auto found = g_drafts.find(db); found != g_drafts.end())
            draft = found->second;
    }
    // A level writes nothing to the file: its work is the outer draft's from here on.
    if (m_level > 0)
        return HandLevelOn(m_session, *connection, draft, m_level);
    // The tables read as the file has them, before anything is compared with them.
    std::vector<Shape> shapes;
    std::vector<DraftReference> references;
    if (const int rc = ReadLanding(db, draft, writeOver, shapes, references); rc != SQLITE_OK)
        return fail(rc);
    const WrittenBy written{draft.setup.written};
    // Compared before anything is written, so that a refusal leaves the file untouched; a
    // write-over compares nothing.
    for (const Shape& s : writeOver ? std::vector<Shape>{} : shapes)
        if (const int rc = CompareTaken(db, s, references, written, outcome); rc != SQLITE_OK)
            return fail(rc);
    if (outcome.changedElsewhere) {
        // Only now, once every changed row is known: the rows a window names for them.
        if (const int rc = FindOwners(db, references, outcome); rc != SQLITE_OK)
            return fail(rc);
        return S_FALSE;
    }
    // The watches last among the comparisons: a joined row is told whatever else changed.
    if (const int rc = FindJoinedWatches(db, shapes, references,
                                         writeOver ? std::vector<DraftWatch>{} : draft.setup.watches, outcome);
        rc != SQLITE_OK)
        return fail(rc);
    if (outcome.changedElsewhere)
        return S_FALSE;
    // The changes, table after table in the order references allow, with stored keys.
    for (const Shape& s : WritingOrder(shapes, references)) {
        TableWrite write(db, s, written, writeOver, outcome);
        if (const int rc = write.Write(references); rc != SQLITE_OK)
            return fail(rc);
        if (outcome.changedElsewhere)
            return S_FALSE;
    }
    // The checks after the writes: they look at the rows as they now stand in the file.
    std::vector<std::size_t> refused;
    if (const HRESULT hr = RunChecks(m_session, draft, outcome, refused); FAILED(hr))
        return m_session.Failed(hr);
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return m_session.Failed(hr);
    if (!refused.empty()) {
        MarkWithdrawn(db, refused);
        return S_FALSE;
    }
    // Dropped last, inside the caller's transaction: a rollback brings the draft back as it was.
    if (const int rc = DropLanded(db, draft); rc != SQLITE_OK)
        return fail(rc);
    return S_OK;
}

HRESULT CDraftTables::Shown(const CSession& session, const std::string& table, std::int64_t key)
{
    if (key <= 0 || key >= kDraftKeyFloor)
        return S_OK;
    return Shown(session, DraftWatch{table, "rowid = ?", {key}});
}

HRESULT CDraftTables::Shown(const CSession& session, const DraftWatch& rows)
{
    SqliteConnection* connection = SqliteOf(session);
    if (!connection || !IsOpenOn(session))
        return S_OK;
    sqlite3* db = connection->handle();
    std::string name;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        const auto found = g_drafts.find(db);
        if (found == g_drafts.end())
            return S_OK;
        for (const std::string& held : found->second.setup.tables)
            if (SameName(held, rows.table))
                name = held;
    }
    if (name.empty())
        return S_OK;
    Shape shape;
    std::string error;
    int rc = ReadShape(db, name, shape, error);
    // Kept as shown until the draft takes a row over; a watched row stays as the draft found it.
    // The condition's own names (a subquery's tables) read as the session reads them.
    if (rc == SQLITE_OK)
        rc = Run(db,
                 "INSERT OR REPLACE INTO temp." + Own(name, "$b") + " (" + shape.RowList() + ") SELECT " + shape.RowList() +
                     " FROM main." + Quote(name) + " WHERE (" + rows.condition + ") AND rowid NOT IN (SELECT k FROM temp." +
                     Own(name, "$h") + ") AND rowid NOT IN (SELECT k FROM temp." + Own(name, "$w") + ")",
                 rows.values);
    return rc == SQLITE_OK ? S_OK : Failed(session, *connection, rc);
}

CDraftTables::CShowing::CShowing(const CSession& session)
{
    SqliteConnection* connection = SqliteOf(session);
    if (!connection)
        return;
    m_handle = connection->handle();
    std::lock_guard<std::mutex> lock(g_showingLock);
    ++g_showing[static_cast<sqlite3*>(m_handle)];
    ++g_showingAny;
}

CDraftTables::CShowing::~CShowing()
{
    if (!m_handle)
        return;
    std::lock_guard<std::mutex> lock(g_showingLock);
    if (const auto found = g_showing.find(static_cast<sqlite3*>(m_handle)); found != g_showing.end() && --found->second == 0)
        g_showing.erase(found);
    --g_showingAny;
}

HRESULT CDraftTables::Forget(const CSession& session, const DraftRows& rows)
{
    SqliteConnection* connection = SqliteOf(session);
    if (!connection || !IsOpenOn(session) || rows.empty())
        return S_OK;
    sqlite3* db = connection->handle();
    if (HRESULT hr = connection->DetachLiveRowsets(nullptr); FAILED(hr))
        return session.Failed(hr);
    Step step(db);
    int rc = step.Start();
    for (const auto& [table, keys] : rows) {
        if (rc != SQLITE_OK || !HasTempTable(db, table + "$h"))
            continue;
        for (const std::int64_t key : keys)
            for (const auto& [suffix, column] : {std::pair<const char*, const char*>{"$d", "rowid"}, {"$h", "k"},
                                                 {"$b", "rowid"}, {"$n", "k"}})
                if (rc == SQLITE_OK)
                    rc = Run(db, "DELETE FROM temp." + Own(table, suffix) + " WHERE " + column + " = ?", {key});
    }
    if (rc == SQLITE_OK)
        rc = step.Keep();
    if (rc != SQLITE_OK) {
        const HRESULT hr = Failed(session, *connection, rc);
        step.Undo();
        return hr;
    }
    return S_OK;
}

HRESULT CDraftTables::DeletedRows(const CSession& session, DraftRows& rows)
{
    rows.clear();
    SqliteConnection* connection = SqliteOf(session);
    if (!connection)
        return session.Failed(E_NOTIMPL);
    sqlite3* db = connection->handle();
    std::vector<std::string> tables;
    {
        std::lock_guard<std::mutex> lock(g_draftsLock);
        if (const auto found = g_drafts.find(db); found != g_drafts.end())
            tables = found->second.setup.tables;
    }
    for (const std::string& table : tables) {
        std::set<std::int64_t> keys;
        if (const int rc = ReadDeleted(db, table, keys); rc != SQLITE_OK)
            return Failed(session, *connection, rc);
        if (!keys.empty())
            rows[table] = std::move(keys);
    }
    return S_OK;
}

HRESULT CDraftTables::AddCheck(const CSession& session, DraftCheck check)
{
    SqliteConnection* connection = SqliteOf(session);
    if (!connection || !check.run || !IsOpenOn(session))
        return session.Failed(connection ? connection->Fail(E_UNEXPECTED, "no draft to check at its landing")
                                         : E_UNEXPECTED);
    std::lock_guard<std::mutex> lock(g_draftsLock);
    const auto found = g_drafts.find(connection->handle());
    if (found == g_drafts.end())
        return session.Failed(connection->Fail(E_UNEXPECTED, "a draft of another kind is open on this connection"));
    found->second.checks.push_back({std::move(check), false});
    return S_OK;
}

HRESULT CDraftTables::Withdraw(const CSession& session)
{
    SqliteConnection* connection = SqliteOf(session);
    return connection ? SettleWithdrawn(session, *connection) : S_OK;
}

} // namespace db
