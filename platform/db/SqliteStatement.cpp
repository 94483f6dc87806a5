/*
 * Runs a prepared SQLite statement and serves its result as a rowset that can be moved in both
 * directions. Execute reads rows into m_cache until the result ends or a prefetch limit is met;
 * past that limit the engine's statement stays live, registered with the connection, and MoveTo
 * steps it forward one row at a time. Going back to a row that was not kept, or asking for the
 * count, calls Materialise, which loads the whole result. The value getters read either the
 * decoded cells or the engine's current row, as m_rowCached says. Binding and Close end a live
 * read first.
 */
#include "db/SqliteStatement.h"

#include "db/DateText.h"
#include "db/Saturate.h"
#include "db/SqliteConnection.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace db {

namespace {

// Type of an expression column from its first value.
DBTYPE TypeOfValue(int sqliteType, std::int64_t value)
{
    // The range test picks the narrowest integer type: 2147483647 gives DBTYPE_I4, 2147483648
    // gives DBTYPE_I8. Only the first value is looked at, so later rows of an I4 column may hold
    // larger numbers.
    switch (sqliteType) {
    case SQLITE_INTEGER: return (value >= INT32_MIN && value <= INT32_MAX) ? DBTYPE_I4 : DBTYPE_I8;
    case SQLITE_FLOAT: return DBTYPE_R8;
    case SQLITE_BLOB: return DBTYPE_BYTES;
    default: return DBTYPE_WSTR;
    }
}

// Goes through strtod, so leading numeric text counts and the rest is dropped: "12abc" gives 12
// and "1e3" gives 1000, while text with no number in front starts from 0.
std::int64_t TextToInt(std::string_view s)
{
    const std::string text(s);
    return IntegerFromNumber(std::strtod(text.c_str(), nullptr));
}

double TextToDouble(std::string_view s)
{
    // The view need not end in a zero byte, which strtod requires, hence the copy.
    const std::string text(s);
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

SqliteStatement::SqliteStatement(std::shared_ptr<SqliteConnection> connection, sqlite3_stmt* stmt)
    : m_connection(std::move(connection)), m_stmt(stmt)
{
    DescribeColumns();
}

SqliteStatement::SqliteStatement(std::shared_ptr<SqliteConnection> connection, PooledStatement&& pooled)
    : m_connection(std::move(connection)), m_stmt(pooled.stmt), m_columns(std::move(pooled.columns)),
      m_typeFromValue(std::move(pooled.typeFromValue)), m_reprepares(pooled.reprepares),
      m_cells(std::move(pooled.cells))
{
    // Only the storage of the earlier use is wanted; its cells describe rows of a rowset that is
    // gone.
    m_cells.clear();
    m_cache.AdoptScratch(std::move(pooled.appendCells));
}

SqliteStatement::~SqliteStatement()
{
    // Must come first: it resets the statement and unregisters this object while both are still
    // whole. Afterwards the statement handle goes back to the connection with its column
    // descriptions and buffers, so it is not finalized here.
    StopLive();
    PooledStatement pooled;
    pooled.stmt = m_stmt;
    pooled.columns = std::move(m_columns);
    pooled.typeFromValue = std::move(m_typeFromValue);
    pooled.reprepares = m_reprepares;
    pooled.cells = std::move(m_cells);
    pooled.appendCells = m_cache.TakeScratch();
    m_connection->Recycle(std::move(pooled));
}

void SqliteStatement::DescribeColumns()
{
    // Remembers the engine's count at the time of the description; Execute compares it with the
    // current count to see whether these descriptions are out of date.
    m_reprepares = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int n = sqlite3_column_count(m_stmt);
    m_columns.resize(static_cast<std::size_t>(n));
    m_typeFromValue.assign(static_cast<std::size_t>(n), false);
    for (int c = 0; c < n; ++c) {
        ColumnInfo& info = m_columns[static_cast<std::size_t>(c)];
        const char* name = sqlite3_column_name(m_stmt, c);
        info.name = name ? name : "";
        const char* decl = sqlite3_column_decltype(m_stmt, c);
        JetType jet;
        int size = 0;
        // The size is kept for Text alone: a column read as Text with size 50 gets 50, other types
        // get 0.
        if (decl && ParseJetType(decl, jet, size)) {
            info.type = DbTypeOfJet(jet);
            info.size = (jet == JetType::Text) ? static_cast<std::uint32_t>(size) : 0;
        } else if (decl) {
            info.type = DBTYPE_WSTR; // an SQLite type name of someone else's table
        } else {
            // No declared type means an expression such as count(*); RefineColumnTypes settles its
            // type once a row is there.
            m_typeFromValue[static_cast<std::size_t>(c)] = true;
        }
        const char* table = sqlite3_column_table_name(m_stmt, c);
        const char* origin = sqlite3_column_origin_name(m_stmt, c);
        const char* database = sqlite3_column_database_name(m_stmt, c);
        // A temporary table with a shared table's name stands in for it (a draft): the key is
        // numbered as the shared table numbers it.
        if (table && origin && database && std::strcmp(database, "temp") == 0 &&
            sqlite3_table_column_metadata(m_connection->handle(), "main", table, origin, nullptr, nullptr, nullptr,
                                          nullptr, nullptr) == SQLITE_OK)
            database = "main";
        // An expression has no table or origin column, so autoKey and nullable are left as they
        // are for it.
        if (table && origin) {
            int notNull = 0, primaryKey = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(m_connection->handle(), database, table, origin, nullptr, nullptr,
                                              &notNull, &primaryKey, &autoinc) == SQLITE_OK) {
                info.autoKey = autoinc != 0;
                // SQLite does not report an autoincrement key as NOT NULL unless it was declared
                // so, hence the separate test for the key.
                info.nullable = !notNull && !info.autoKey;
            }
        }
    }
}

void SqliteStatement::RefineColumnTypes()
{
    // Most rowsets have a declared type for every column, and a record opened by its key runs
    // this at each opening: the first row is looked at only when a column waits for it, and
    // decoded into the cells the row moves reuse (no row is shown yet).
    if (m_cache.RowCount() == 0 || std::find(m_typeFromValue.begin(), m_typeFromValue.end(), true) == m_typeFromValue.end())
        return;
    m_cache.DecodeRow(0, ColumnCount(), m_cells);
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        // A NULL in the first row says nothing about the type, so the column stays marked and the
        // next Execute tries again. A type once taken is kept, also through the pool, until the
        // columns are described anew.
        if (m_typeFromValue[c] && m_cells[c].type != SQLITE_NULL) {
            m_columns[c].type = TypeOfValue(m_cells[c].type, m_cells[c].i);
            m_typeFromValue[c] = false;
        }
    }
}

// ---- Parameters ---------------------------------------------------------------------------

int SqliteStatement::ParamCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

HRESULT SqliteStatement::Bound(int rc)
{
    if (rc == SQLITE_OK)
        return S_OK;
    if (rc == SQLITE_RANGE)
        return m_connection->Fail(E_INVALIDARG, "parameter index out of range", rc);
    return m_connection->FailFromEngine(rc);
}

// A rowset being read from the engine cannot take new bindings; the next Execute starts a
// new one anyway, so the current one is given up first.
HRESULT SqliteStatement::BindNull(int index)
{
    StopLive();
    return Bound(sqlite3_bind_null(m_stmt, index));
}

HRESULT SqliteStatement::BindInt(int index, std::int64_t value)
{
    StopLive();
    return Bound(sqlite3_bind_int64(m_stmt, index, value));
}

HRESULT SqliteStatement::BindDouble(int index, double value)
{
    StopLive();
    return Bound(sqlite3_bind_double(m_stmt, index, value));
}

// Texts and bytes are copied by the engine, so a rowset that must be read again later (a
// backward move) still has its parameters.
HRESULT SqliteStatement::BindText(int index, std::string_view utf8)
{
    StopLive();
    return Bound(sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

HRESULT SqliteStatement::BindBytes(int index, const void* data, std::size_t size)
{
    StopLive();
    // SQLite binds NULL when given a null pointer. Passing "" for size 0 keeps an empty value an
    // empty blob, whatever `data` is.
    return Bound(sqlite3_bind_blob64(m_stmt, index, size ? data : "", size, SQLITE_TRANSIENT));
}

HRESULT SqliteStatement::BindCurrency(int index, std::int64_t tenThousandths)
{
    StopLive();
    // The amount is stored as a floating-point number of whole units: 12345 is bound as 1.2345.
    return Bound(sqlite3_bind_double(m_stmt, index, static_cast<double>(tenThousandths) / 10000.0));
}

HRESULT SqliteStatement::BindDate(int index, const DBTIMESTAMP& value)
{
    StopLive();
    char text[20];
    FormatDateText(value, text);
    // Binds 19 characters, without the last place of the 20-byte buffer. The text is local, so the
    // engine has to copy it.
    return Bound(sqlite3_bind_text(m_stmt, index, text, 19, SQLITE_TRANSIENT));
}

// ---- Execution and moves ---------------------------------------------------------------------

HRESULT SqliteStatement::Step(int& rc)
{
    // A row and the end of the result both return S_OK; callers must look at `rc` to tell them
    // apart. On failure the error is recorded before the reset, which leaves the statement ready
    // to be bound or run again.
    rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return S_OK;
    const HRESULT hr = m_connection->FailFromEngine(rc);
    sqlite3_reset(m_stmt);
    return hr;
}

void SqliteStatement::StopLive()
{
    if (m_live) {
        // The reset ends the engine's read and with it this statement's hold on the file. Cached
        // rows and the position are left alone, so callers can go on using them.
        sqlite3_reset(m_stmt);
        m_connection->UnregisterLive(this);
        m_live = false;
    }
}

void SqliteStatement::Close()
{
    StopLive();
    // Resets also when nothing was live. Parameters survive a reset, which is why Execute can
    // begin with Close and still run with the values bound before it.
    sqlite3_reset(m_stmt);
    m_executed = false;
    m_complete = false;
    m_liveRow = -1;
    m_count = -1;
    m_row = -1;
    m_rowCached = false;
    m_cache.Clear();
    m_cells.clear();
}

HRESULT SqliteStatement::Execute()
{
    Close();
    m_rowsAffected = 0;
    // A writing statement first makes the connection's other live rowsets finish their reading; if
    // one of them cannot, the write is not started.
    if (!sqlite3_stmt_readonly(m_stmt)) {
        const HRESULT hr = m_connection->DetachLiveRowsets(this);
        if (FAILED(hr))
            return hr;
    }
    int rc = 0;
    HRESULT hr = Step(rc);
    if (FAILED(hr))
        return hr;
    // The schema changed under the statement (another workstation's upgrade, a table
    // rebuilt): the engine prepared it again, so its columns are described again.
    if (sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0) != m_reprepares)
        DescribeColumns();
    // No result columns means no rowset: the change count is taken at once and m_executed stays
    // false, so a later MoveTo reports an error.
    if (m_columns.empty()) {
        m_rowsAffected = sqlite3_changes64(m_connection->handle());
        sqlite3_reset(m_stmt);
        return S_OK;
    }
    m_executed = true;
    const int columns = ColumnCount();
    while (rc == SQLITE_ROW) {
        m_cache.AppendRow(m_stmt, columns);
        // Tested after the append, so even a single row larger than kPrefetchBytes is cached. With
        // exactly 256 rows the statement goes live on row 255 and the end is not yet known; the
        // move to row 256 finds it and sets m_count to 256.
        if (m_cache.RowCount() == kPrefetchRows || m_cache.Bytes() >= kPrefetchBytes) {
            m_live = true;
            m_liveRow = static_cast<std::int64_t>(m_cache.RowCount()) - 1;
            m_connection->RegisterLive(this);
            break;
        }
        hr = Step(rc);
        if (FAILED(hr)) {
            Close();
            return hr;
        }
    }
    if (!m_live) {
        m_complete = true;
        m_count = static_cast<std::int64_t>(m_cache.RowCount());
        sqlite3_reset(m_stmt);
    }
    RefineColumnTypes();
    return S_OK;
}

HRESULT SqliteStatement::Materialise()
{
    // The position is kept aside and restored at the end. With rows 0 to 255 cached and the
    // statement on row 255, reading simply continues; had it been stepped to row 300, rows 256 to
    // 300 would be missing from the cache, so it starts over.
    const std::int64_t row = m_row;
    // A live statement standing on the last row cached goes on from there: the rows come from
    // the same run, and the query (its sort, over a whole list) is not run a second time.
    // Otherwise rows it stepped past were not kept, and the query runs again from the start.
    if (!m_live || m_liveRow + 1 != static_cast<std::int64_t>(m_cache.RowCount())) {
        StopLive();
        m_cache.Clear();
    }
    const int columns = ColumnCount();
    int rc = 0;
    for (;;) {
        const HRESULT hr = Step(rc);
        if (FAILED(hr)) {
            Close();
            return hr;
        }
        if (rc != SQLITE_ROW)
            break;
        m_cache.AppendRow(m_stmt, columns);
    }
    StopLive();
    sqlite3_reset(m_stmt);
    m_complete = true;
    m_count = static_cast<std::int64_t>(m_cache.RowCount());
    m_liveRow = -1;
    // A second run may return fewer rows than the first. A position no longer in the result
    // becomes m_count, just past the last row; a position before the first row stays -1.
    if (row >= 0 && row < m_count)
        ShowCachedRow(row);
    else
        m_row = row < 0 ? -1 : m_count;
    return S_OK;
}

void SqliteStatement::ShowCachedRow(std::int64_t row)
{
    m_cache.DecodeRow(static_cast<std::size_t>(row), ColumnCount(), m_cells);
    m_row = row;
    m_rowCached = true;
}

HRESULT SqliteStatement::MoveNext()
{
    // Once past the end the position stays at m_count, so repeated calls do not move it further.
    if (m_count >= 0 && m_row >= m_count)
        return DB_S_ENDOFROWSET;
    return MoveTo(m_row + 1);
}

HRESULT SqliteStatement::MoveTo(std::int64_t row)
{
    if (!m_executed)
        return m_connection->Fail(E_UNEXPECTED, "the statement has no rowset");
    if (row < 0) {
        m_row = -1;
        return DB_S_ENDOFROWSET;
    }
    // The order of the tests matters: cheap answers come first, and the whole result is read only
    // when none fits. A move back into the cached rows leaves the live statement where it is, so
    // returning to m_liveRow needs no step.
    if (static_cast<std::size_t>(row) < m_cache.RowCount()) {
        ShowCachedRow(row);
        return S_OK;
    }
    if (m_live && row == m_liveRow) {
        m_row = row;
        m_rowCached = false;
        return S_OK;
    }
    if (m_live && row == m_liveRow + 1) {
        int rc = 0;
        const HRESULT hr = Step(rc);
        if (FAILED(hr)) {
            StopLive();
            return hr;
        }
        if (rc == SQLITE_ROW) {
            m_liveRow = row;
            m_row = row;
            m_rowCached = false;
            return S_OK;
        }
        // The failed step forward reveals the count: after live row 299, asking for row 300 sets
        // m_count to 300. m_complete stays false because the stepped rows were not cached, so
        // moving back to one of them runs the query again.
        m_count = row;
        StopLive();
        m_row = m_count;
        return DB_S_ENDOFROWSET;
    }
    if (m_count >= 0 && row >= m_count) {
        m_row = m_count;
        return DB_S_ENDOFROWSET;
    }
    if (!m_complete) {
        const HRESULT hr = Materialise();
        if (FAILED(hr))
            return hr;
    }
    if (row < m_count) {
        ShowCachedRow(row);
        return S_OK;
    }
    m_row = m_count;
    return DB_S_ENDOFROWSET;
}

HRESULT SqliteStatement::GetRowCount(std::int64_t& count)
{
    if (!m_executed)
        return m_connection->Fail(E_UNEXPECTED, "the statement has no rowset");
    // Counting may mean reading the whole result into memory; Materialise puts the current
    // position back afterwards.
    if (m_count < 0) {
        const HRESULT hr = Materialise();
        if (FAILED(hr))
            return hr;
    }
    count = m_count;
    return S_OK;
}

// ---- Values -----------------------------------------------------------------------------

int SqliteStatement::TypeAt(int col)
{
    return m_rowCached ? CachedCell(col).type : sqlite3_column_type(m_stmt, col);
}

bool SqliteStatement::IsNull(int col)
{
    return TypeAt(col) == SQLITE_NULL;
}

std::int64_t SqliteStatement::GetInt(int col)
{
    if (!m_rowCached)
        return sqlite3_column_int64(m_stmt, col);
    const auto& cell = CachedCell(col);
    // NULL and blob values in the cache read as 0.
    switch (cell.type) {
    case SQLITE_INTEGER: return cell.i;
    case SQLITE_FLOAT: return IntegerFromNumber(cell.d);
    case SQLITE_TEXT: return TextToInt({cell.p, cell.n});
    default: return 0;
    }
}

double SqliteStatement::GetDouble(int col)
{
    if (!m_rowCached)
        return sqlite3_column_double(m_stmt, col);
    const auto& cell = CachedCell(col);
    switch (cell.type) {
    case SQLITE_INTEGER: return static_cast<double>(cell.i);
    case SQLITE_FLOAT: return cell.d;
    case SQLITE_TEXT: return TextToDouble({cell.p, cell.n});
    default: return 0.0;
    }
}

std::string_view SqliteStatement::GetText(int col)
{
    if (!m_rowCached) {
        // The text is asked for before its length, because that call may convert the value and the
        // length must be that of the converted text. The view lasts until the statement moves, is
        // reset, or the value is converted again.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        if (!p)
            return {};
        return {p, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col))};
    }
    const auto& cell = CachedCell(col);
    if (cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB)
        return {cell.p, cell.n};
    if (cell.type == SQLITE_NULL)
        return {};
    // Each column has its own string, so number texts of different columns in a row can be held
    // together; reading the same column again overwrites its text.
    m_scratch.resize(m_columns.size());
    std::string& text = m_scratch[static_cast<std::size_t>(col)];
    if (cell.type == SQLITE_INTEGER) {
        text = std::to_string(cell.i);
    } else {
        char buf[32];
        // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 comes out as 0.3.
        std::snprintf(buf, sizeof buf, "%.15g", cell.d);
        text = buf;
    }
    return text;
}

std::span<const BYTE> SqliteStatement::GetBytes(int col)
{
    if (!m_rowCached) {
        const auto* p = static_cast<const BYTE*>(sqlite3_column_blob(m_stmt, col));
        // SQLite returns a null pointer for NULL and for an empty blob, so both give an empty span
        // here.
        return {p, p ? static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, col)) : 0};
    }
    const std::string_view text = GetText(col);
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

std::int64_t SqliteStatement::GetCurrency(int col)
{
    // Integers are read as integers rather than through GetDouble. A NULL takes the second path
    // and counts as 0, so callers that need the difference must ask IsNull.
    if (TypeAt(col) == SQLITE_INTEGER)
        return CurrencyFromUnits(static_cast<long double>(GetInt(col)));
    return CurrencyFromUnits(GetDouble(col));
}

bool SqliteStatement::GetDate(int col, DBTIMESTAMP& value)
{
    const int type = TypeAt(col);
    if (type == SQLITE_TEXT)
        return ParseDateText(GetText(col), value);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
        return OleDateToTimestamp(GetDouble(col), value); // a number is an OLE date
    // NULL and blob values are no date, and `value` is left unchanged.
    return false;
}

} // namespace db
