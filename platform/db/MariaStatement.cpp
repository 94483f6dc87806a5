/*
 * Runs one prepared statement through the MariaDB client library and reads back its rows. The Bind
 * methods copy values into m_params and point m_paramBinds at the copies; Execute sends them,
 * stores the whole result on the client and has DescribeColumns set up a cell and a bind for each
 * column. MoveTo then fetches a row into those cells, and the getters convert from the form a cell
 * was fetched in. The connection takes part throughout: it may be reopened, which makes the handle
 * stale, it is given executed statements to keep for a replay, and it receives the handle at the
 * end.
 */
#include "db/MariaStatement.h"

#include "db/DateText.h"
#include "db/PgValues.h"
#include "db/Saturate.h"

#include <errmsg.h>
#include <mysqld_error.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace db {

namespace {

constexpr unsigned kBinaryCharset = 63; // the server's number of the binary "character set"
constexpr unsigned kUtf8mb4MaxBytes = 4;

bool IsTextOrBytes(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB: return true;
    default: return false;
    }
}

DBTYPE DbTypeOfField(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY: return f.length == 1 ? DBTYPE_BOOL : DBTYPE_UI1; // BOOLEAN is TINYINT(1)
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_YEAR: return DBTYPE_I2;
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG: return DBTYPE_I4;
    case MYSQL_TYPE_LONGLONG: return DBTYPE_I8;
    case MYSQL_TYPE_FLOAT: return DBTYPE_R4;
    case MYSQL_TYPE_DOUBLE: return DBTYPE_R8;
    case MYSQL_TYPE_DECIMAL:
    // Four decimals are taken as currency: DECIMAL(19,4) becomes DBTYPE_CY and DECIMAL(10,2)
    // DBTYPE_NUMERIC. Both are still fetched as text, so no digit is lost.
    case MYSQL_TYPE_NEWDECIMAL: return f.decimals == 4 ? DBTYPE_CY : DBTYPE_NUMERIC;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return DBTYPE_DBDATE;
    case MYSQL_TYPE_TIME: return DBTYPE_DBTIME;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return DBTYPE_DATE;
    default: break;
    }
    // TEXT and BLOB columns arrive with the same type codes, and so do CHAR and BINARY; only the
    // character set tells text from bytes.
    if (IsTextOrBytes(f.type) && f.charsetnr == kBinaryCharset)
        return DBTYPE_BYTES;
    return DBTYPE_WSTR;
}

std::uint32_t SizeOfField(const MYSQL_FIELD& f, DBTYPE type)
{
    // VARCHAR and CHAR report bytes; the TEXT family is unbounded for the layer.
    if (type != DBTYPE_WSTR || !(f.type == MYSQL_TYPE_VAR_STRING || f.type == MYSQL_TYPE_STRING ||
                                 f.type == MYSQL_TYPE_VARCHAR))
        return 0;
    // Bytes become characters: a VARCHAR(50) in utf8mb4 reports 200 bytes, and 200 / 4 gives 50.
    return static_cast<std::uint32_t>(f.length / kUtf8mb4MaxBytes);
}

void ToMysqlTime(const DBTIMESTAMP& v, MYSQL_TIME& t)
{
    t = MYSQL_TIME{};
    t.year = static_cast<unsigned>(v.year);
    t.month = v.month;
    t.day = v.day;
    t.hour = v.hour;
    t.minute = v.minute;
    t.second = v.second;
    // Billionths of a second become the client's millionths: 123456789 is sent as 123456, and the
    // last three digits are dropped.
    t.second_part = v.fraction / 1000;
    t.time_type = MYSQL_TIMESTAMP_DATETIME;
}

void FromMysqlTime(const MYSQL_TIME& t, DBTIMESTAMP& v)
{
    v = DBTIMESTAMP{};
    if (t.time_type == MYSQL_TIMESTAMP_TIME) {
        // A time alone lies on 30 December 1899, as the OLE dates keep times.
        v.year = 1899;
        v.month = 12;
        v.day = 30;
    } else {
        v.year = static_cast<std::int16_t>(t.year);
        v.month = static_cast<std::uint16_t>(t.month);
        v.day = static_cast<std::uint16_t>(t.day);
    }
    v.hour = static_cast<std::uint16_t>(t.hour);
    v.minute = static_cast<std::uint16_t>(t.minute);
    v.second = static_cast<std::uint16_t>(t.second);
    // Back from millionths to billionths: 123456 becomes 123456000.
    v.fraction = static_cast<std::uint32_t>(t.second_part * 1000);
}

} // namespace

// Prepares `sql` on the connection's present session. On success the caller owns the handle in
// `out`; on any failure `out` stays null and nothing is left open.
HRESULT MariaStatement::PrepareOnServer(MariaConnection& conn, const std::string& sql, MYSQL_STMT*& out)
{
    out = nullptr;
    MYSQL_STMT* stmt = mysql_stmt_init(conn.raw());
    if (!stmt)
        return conn.Fail();
    int rc = mysql_stmt_prepare(stmt, sql.data(), sql.size());
    // The server holds as many prepared statements as it allows, over every session: this
    // connection's kept ones are given up for this one.
    if (rc != 0 && mysql_stmt_errno(stmt) == ER_MAX_PREPARED_STMT_COUNT_REACHED && conn.ReleasePooled())
        rc = mysql_stmt_prepare(stmt, sql.data(), sql.size());
    if (rc != 0) {
        // The error is read before the close, because it is stored in the handle that the close
        // frees.
        const HRESULT hr = conn.Fail(stmt);
        mysql_stmt_close(stmt);
        // Never a success code here: callers take success to mean that `out` holds a handle.
        return FAILED(hr) ? hr : E_FAIL;
    }
    // The longest value of each column is known once the rows are stored: buffers fit at once.
    const my_bool updateMaxLength = 1;
    // Has to be set before the rows are stored. DescribeColumns reads the outcome as max_length.
    mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    out = stmt;
    return S_OK;
}

HRESULT MariaStatement::Create(const std::shared_ptr<MariaConnection>& conn, const std::string& sql,
                               std::unique_ptr<Statement>& out)
{
    MYSQL_STMT* stmt = nullptr;
    if (const HRESULT hr = PrepareOnServer(*conn, sql, stmt); FAILED(hr))
        return hr;
    out.reset(new MariaStatement(conn, stmt, sql));
    return S_OK;
}

// Wraps a handle that is already prepared for the same `sql`, without a trip to the server. The
// constructor stamps it with the connection's present generation, so a handle from an earlier
// session must not be passed: it would be taken for a current one.
HRESULT MariaStatement::Reuse(const std::shared_ptr<MariaConnection>& conn, MYSQL_STMT* stmt, const std::string& sql,
                              std::unique_ptr<Statement>& out)
{
    out.reset(new MariaStatement(conn, stmt, sql));
    return S_OK;
}

// The flags are worked out from m_sql and not from `sql`, which has been moved from by then.
// Members are initialised in the order of their declaration, so m_conn and m_sql must stay
// declared ahead of the members that read them.
MariaStatement::MariaStatement(std::shared_ptr<MariaConnection> conn, MYSQL_STMT* stmt, std::string sql)
    : m_conn(std::move(conn)), m_stmt(stmt), m_sql(std::move(sql)), m_keep(MariaConnection::KeepOf(m_sql)),
      m_changesDefinitions(MariaConnection::ChangesDefinitions(m_sql)),
      m_namesIndex(MariaConnection::NamesIndex(m_sql)), m_generation(m_conn->Generation())
{
    const unsigned long count = mysql_stmt_param_count(m_stmt);
    // Sized once and not again: the binds hold addresses inside these elements, and a later resize
    // could leave them dangling.
    m_params.resize(count);
    m_paramBinds.resize(count);
    for (MYSQL_BIND& b : m_paramBinds) {
        std::memset(&b, 0, sizeof b);
        // Each parameter starts as NULL, so one that is never bound is sent as NULL. Values stay
        // bound from one execution to the next.
        b.buffer_type = MYSQL_TYPE_NULL;
    }
}

MariaStatement::~MariaStatement()
{
    // The result is freed first, so that the handle is passed on without rows pending. The
    // generation goes with it to tell which session it was prepared on.
    Close();
    m_conn->Recycle(std::move(m_sql), {m_stmt, m_generation});
}

// Parameters count from 1: with two of them, 1 and 2 give elements 0 and 1, while 0 and 3 give
// null, which the Bind methods turn into E_INVALIDARG.
MariaStatement::Param* MariaStatement::At(int index)
{
    if (index < 1 || index > static_cast<int>(m_params.size()))
        return nullptr;
    return &m_params[static_cast<size_t>(index - 1)];
}

// Expects an index already checked. The client reads `buffer` only when the statement executes, so
// it must point at memory that lives until then, which is why callers pass the copies in m_params.
// As b.length stays null, the client takes buffer_length as the size of the value.
HRESULT MariaStatement::Bound(int index, enum_field_types type, const void* buffer, unsigned long length)
{
    MYSQL_BIND& b = m_paramBinds[static_cast<size_t>(index - 1)];
    std::memset(&b, 0, sizeof b);
    b.buffer_type = type;
    b.buffer = const_cast<void*>(buffer);
    b.buffer_length = length;
    return S_OK;
}

HRESULT MariaStatement::BindNull(int index)
{
    if (!At(index))
        return E_INVALIDARG;
    return Bound(index, MYSQL_TYPE_NULL, nullptr, 0);
}

HRESULT MariaStatement::BindInt(int index, std::int64_t value)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->integer = value;
    return Bound(index, MYSQL_TYPE_LONGLONG, &p->integer, sizeof p->integer);
}

HRESULT MariaStatement::BindDouble(int index, double value)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->real = value;
    return Bound(index, MYSQL_TYPE_DOUBLE, &p->real, sizeof p->real);
}

HRESULT MariaStatement::BindText(int index, std::string_view utf8)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    // Copied, so the caller's text may go away before Execute. The address is taken after the
    // copy, since assigning may move the string's storage.
    p->bytes.assign(utf8);
    return Bound(index, MYSQL_TYPE_STRING, p->bytes.data(), static_cast<unsigned long>(p->bytes.size()));
}

HRESULT MariaStatement::BindBytes(int index, const void* data, std::size_t size)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->bytes.assign(static_cast<const char*>(data), size);
    return Bound(index, MYSQL_TYPE_BLOB, p->bytes.data(), static_cast<unsigned long>(p->bytes.size()));
}

// The value counts ten-thousandths: 12345 means 1.2345.
HRESULT MariaStatement::BindCurrency(int index, std::int64_t tenThousandths)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    // As a decimal text: the server stores it exactly, with no floating point on the way.
    p->bytes = FormatScaledDecimal(tenThousandths);
    return Bound(index, MYSQL_TYPE_NEWDECIMAL, p->bytes.data(), static_cast<unsigned long>(p->bytes.size()));
}

HRESULT MariaStatement::BindDate(int index, const DBTIMESTAMP& value)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    ToMysqlTime(value, p->time);
    return Bound(index, MYSQL_TYPE_DATETIME, &p->time, sizeof p->time);
}

HRESULT MariaStatement::Execute()
{
    // A transaction the lost connection took, kept here (parked), runs again on the connection
    // opened again, and the statement once more after it: a server already back costs nothing.
    const HRESULT hr = ExecuteOnce();
    // Repeated once at most, and the second result is returned as it is. The bound values are
    // still in m_params, so the same ones are sent again.
    return FAILED(hr) && m_conn->LostWhileKept() ? ExecuteOnce() : hr;
}

HRESULT MariaStatement::ExecuteOnce()
{
    // Frees the last result while m_stmt is still the handle it belongs to; PrepareAgain below may
    // replace that handle.
    Close();
    m_columns.clear();
    m_rowsAffected = 0;
    if (const HRESULT hr = m_conn->RefuseAfterRollback(); FAILED(hr))
        return hr;
    // A connection lost since the statement was prepared is opened again at this command, and
    // the statement prepared again on it (the lost one's statement is no more).
    if (!m_conn->EnsureConnected())
        return m_conn->FailLost();
    // A parked transaction runs again first (MariaConnection.h).
    if (const HRESULT hr = m_conn->Unpark(); FAILED(hr))
        return hr;
    // Compared only once the connection is up, since opening it again is what makes the handle
    // stale. A statement that names an index is also prepared again before every run after its
    // first; m_ran tells whether the present handle has run.
    if (m_generation != m_conn->Generation() || (m_namesIndex && m_ran))
        if (const HRESULT hr = PrepareAgain(); FAILED(hr))
            return hr;
    for (bool again = false;; again = true) {
        // Bound on each pass, because a handle fresh from PrepareAgain knows nothing of the
        // earlier binds.
        if (!m_paramBinds.empty() && mysql_stmt_bind_param(m_stmt, m_paramBinds.data()) != 0)
            return m_conn->Fail(m_stmt);
        if (mysql_stmt_execute(m_stmt) == 0) {
            m_ran = true;
            break;
        }
        // A table changed since the statement was prepared (by another workstation) gives a number
        // of columns the client does not expect: the rows sent are dropped, and the statement,
        // prepared again, runs once more (it returns rows, so it wrote nothing).
        if (again || mysql_stmt_errno(m_stmt) != CR_NEW_STMT_METADATA)
            return m_conn->Fail(m_stmt);
        mysql_stmt_free_result(m_stmt);
        if (const HRESULT hr = PrepareAgain(); FAILED(hr))
            return hr;
    }
    // Statements the connection keeps prepared were made against the old definitions, so they are
    // given up.
    if (m_changesDefinitions)
        m_conn->ReleasePooled();
    // No columns means a statement without a rowset: it leaves a count of rows and perhaps a
    // generated key, which is 0 when none was made.
    if (mysql_stmt_field_count(m_stmt) == 0) {
        const my_ulonglong n = mysql_stmt_affected_rows(m_stmt);
        // The client reports -1, here the largest unsigned number, when it has no count; that is
        // recorded as 0 rows.
        m_rowsAffected = n == static_cast<my_ulonglong>(-1) ? 0 : static_cast<std::int64_t>(n);
        const std::uint64_t key = mysql_stmt_insert_id(m_stmt);
        m_conn->NoteInsertedKey(key);
        Keep(key, m_rowsAffected);
        return S_OK;
    }
    // The whole result is brought to the client, which is what makes the row count known and lets
    // MoveTo go back as well as forward.
    if (mysql_stmt_store_result(m_stmt) != 0)
        return m_conn->Fail(m_stmt);
    m_hasResult = true;
    m_rows = static_cast<std::int64_t>(mysql_stmt_num_rows(m_stmt));
    if (const HRESULT hr = DescribeColumns(); FAILED(hr))
        return hr;
    // Must follow DescribeColumns: the digest taken inside reads the rows through the cells bound
    // there.
    Keep(0, m_rows);
    return S_OK;
}

// Replaces the handle with one prepared on the present session. The old one is closed only after
// the new one exists, so after a failure m_stmt is still a handle that the destructor can pass on.
// The bound values are not touched.
HRESULT MariaStatement::PrepareAgain()
{
    MYSQL_STMT* fresh = nullptr;
    if (const HRESULT hr = PrepareOnServer(*m_conn, m_sql, fresh); FAILED(hr))
        return hr;
    mysql_stmt_close(m_stmt);
    m_stmt = fresh;
    m_generation = m_conn->Generation();
    m_ran = false;
    return S_OK;
}

// Folds the rows of the result into one number, byte after byte, so that two results can be
// compared without keeping their rows. Without byValues the order of the rows counts. With it,
// each row gets a digest of its own without its auto-increment columns, and these are sorted
// before they are folded together: the same rows in another order, or numbered otherwise, give the
// same digest.
HRESULT MariaStatement::Digest(std::uint64_t& digest, bool byValues)
{
    constexpr std::uint64_t kStart = 14695981039346656037ull;
    digest = kStart;
    std::uint64_t* into = &digest;
    // `into` is captured by reference, so pointing it elsewhere redirects what is added next.
    const auto add = [&into](const void* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            *into ^= static_cast<const unsigned char*>(data)[i];
            *into *= 1099511628211ull;
        }
    };
    std::vector<std::uint64_t> rowDigests;
    HRESULT hr = S_OK;
    for (std::int64_t row = 0; row < m_rows && hr == S_OK; ++row) {
        if ((hr = MoveTo(row)) != S_OK)
            break;
        if (byValues) {
            rowDigests.push_back(kStart);
            // Taken anew for each row, because push_back may have moved the earlier digests.
            into = &rowDigests.back();
        }
        for (std::size_t col = 0; col < m_cells.size(); ++col) {
            const Cell& cell = m_cells[col];
            if (byValues && m_columns[col].autoKey)
                continue;
            // The null flag goes in ahead of the value, so that NULL and a stored 0 add different
            // bytes.
            add(&cell.null, sizeof cell.null);
            if (cell.null)
                continue;
            switch (cell.fetch) {
            case Fetch::Integer: add(&cell.integer, sizeof cell.integer); break;
            case Fetch::Real: add(&cell.real, sizeof cell.real); break;
            case Fetch::Time: {
                // Field by field and not as a whole structure, whose padding and unused fields
                // could differ between equal times.
                const unsigned parts[] = {cell.time.year,   cell.time.month,  cell.time.day,
                                          cell.time.hour,   cell.time.minute, cell.time.second,
                                          static_cast<unsigned>(cell.time.second_part)};
                add(parts, sizeof parts);
                break;
            }
            case Fetch::Bytes: add(cell.buffer.data(), std::min<std::size_t>(cell.length, cell.buffer.size())); break;
            }
        }
    }
    if (byValues) {
        std::sort(rowDigests.begin(), rowDigests.end());
        into = &digest;
        for (const std::uint64_t d : rowDigests)
            add(&d, sizeof d);
    }
    // Back before the first row, so a caller's first MoveNext after Execute still gives row 0.
    m_row = -1;
    return FAILED(hr) ? hr : S_OK;
}

// Runs the statement with values kept from an earlier execution and reports the rows and digest
// for comparison with what was kept. `rows` is the affected count for a statement without a
// rowset, and its digest stays 0.
HRESULT MariaStatement::RunKept(const std::vector<MariaConnection::KeptValue>& values, std::int64_t& rows,
                                std::uint64_t& digest, bool byValues)
{
    if (values.size() != m_params.size())
        return E_INVALIDARG;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const MariaConnection::KeptValue& v = values[i];
        Param& p = m_params[i];
        // Copied into m_params before binding, so that the binds do not point into the caller's
        // `values`.
        p.integer = v.integer;
        p.real = v.real;
        p.time = v.time;
        p.bytes = v.bytes;
        const int index = static_cast<int>(i + 1);
        switch (v.type) {
        case MYSQL_TYPE_NULL: Bound(index, v.type, nullptr, 0); break;
        case MYSQL_TYPE_LONGLONG: Bound(index, v.type, &p.integer, sizeof p.integer); break;
        case MYSQL_TYPE_DOUBLE: Bound(index, v.type, &p.real, sizeof p.real); break;
        case MYSQL_TYPE_DATETIME: Bound(index, v.type, &p.time, sizeof p.time); break;
        // Text, bytes and decimals all travel in `bytes`.
        default: Bound(index, v.type, p.bytes.data(), static_cast<unsigned long>(p.bytes.size())); break;
        }
    }
    digest = 0;
    HRESULT hr = Execute();
    if (FAILED(hr))
        return hr;
    if (!m_hasResult) {
        rows = m_rowsAffected;
        return S_OK;
    }
    rows = m_rows;
    return Digest(digest, byValues);
}

// Hands the statement just executed to the connection, with its values, key, row count and digest.
// It returns early unless the statement is of a kind to keep and the connection is keeping, so the
// copying and the pass over the rows are spent only then.
void MariaStatement::Keep(std::uint64_t key, std::int64_t rows)
{
    if (m_keep == MariaConnection::Keep::No || !m_conn->Keeping())
        return;
    std::vector<MariaConnection::KeptValue> values(m_params.size());
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        MariaConnection::KeptValue& v = values[i];
        const Param& p = m_params[i];
        v.type = m_paramBinds[i].buffer_type;
        v.integer = p.integer;
        v.real = p.real;
        v.time = p.time;
        // A parameter bound as text and later as a number still holds the old text in p.bytes;
        // only the types that use it take it along.
        if (v.type != MYSQL_TYPE_NULL && v.type != MYSQL_TYPE_LONGLONG && v.type != MYSQL_TYPE_DOUBLE &&
            v.type != MYSQL_TYPE_DATETIME)
            v.bytes = p.bytes;
    }
    std::uint64_t digest = 0;
    // What a locking read found, so that a replay finding otherwise is told apart.
    if (m_hasResult && FAILED(Digest(digest)))
        digest = 1;
    m_conn->KeepStatement(m_keep, m_sql, std::move(values), key, rows, digest);
}

HRESULT MariaStatement::DescribeColumns()
{
    // Read after every execution: a table changed since the last one gives other columns.
    MYSQL_RES* meta = mysql_stmt_result_metadata(m_stmt);
    if (!meta)
        return m_conn->Fail(m_stmt);
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    // All three are sized before the loop takes addresses in them. The binds point into m_cells,
    // so it must not be resized while they are in use.
    m_columns.resize(count);
    m_cells.resize(count);
    m_resultBinds.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        ColumnInfo& c = m_columns[i];
        c.name = f.name ? f.name : "";
        c.type = DbTypeOfField(f);
        c.size = SizeOfField(f, c.type);
        c.nullable = (f.flags & NOT_NULL_FLAG) == 0;
        c.autoKey = (f.flags & AUTO_INCREMENT_FLAG) != 0;

        Cell& cell = m_cells[i];
        MYSQL_BIND& b = m_resultBinds[i];
        std::memset(&b, 0, sizeof b);
        switch (c.type) {
        case DBTYPE_BOOL:
        case DBTYPE_UI1:
        case DBTYPE_I2:
        case DBTYPE_I4:
        case DBTYPE_I8:
            // Every integer width is fetched as 64 bits; c.type alone remembers the column's own
            // type.
            cell.fetch = Fetch::Integer;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &cell.integer;
            b.buffer_length = sizeof cell.integer;
            break;
        case DBTYPE_R4:
        case DBTYPE_R8:
            cell.fetch = Fetch::Real;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &cell.real;
            b.buffer_length = sizeof cell.real;
            break;
        case DBTYPE_DATE:
        case DBTYPE_DBDATE:
        case DBTYPE_DBTIME:
            cell.fetch = Fetch::Time;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &cell.time;
            b.buffer_length = sizeof cell.time;
            break;
        default:
            // Text, bytes, currency and other decimals all come as characters or raw bytes, which
            // keeps decimals exact.
            cell.fetch = Fetch::Bytes;
            // A longest value of 10 bytes gets a buffer of 65, one of 500 bytes gets 501.
            cell.buffer.resize(std::max<std::size_t>(f.max_length, 64) + 1);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = cell.buffer.data();
            b.buffer_length = static_cast<unsigned long>(cell.buffer.size());
            break;
        }
        b.length = &cell.length;
        b.is_null = &cell.null;
        b.error = &cell.error;
    }
    // `fields` and the names in it belong to `meta`, so it is freed only after the loop has copied
    // what it needs.
    mysql_free_result(meta);
    if (count > 0 && mysql_stmt_bind_result(m_stmt, m_resultBinds.data()) != 0)
        return m_conn->Fail(m_stmt);
    return S_OK;
}

// Reads the next row of the client's cursor into the cells. MYSQL_DATA_TRUNCATED still means that
// a row was fetched, only that some value did not fit.
HRESULT MariaStatement::FetchRow()
{
    const int rc = mysql_stmt_fetch(m_stmt);
    if (rc == 0)
        return S_OK;
    if (rc == MYSQL_NO_DATA)
        return DB_S_ENDOFROWSET;
    if (rc != MYSQL_DATA_TRUNCATED)
        return m_conn->Fail(m_stmt);
    // A value longer than its buffer: the buffer grows and the value is read again whole.
    bool grown = false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        Cell& cell = m_cells[i];
        // Only Bytes cells have a buffer that can grow; those for numbers and times have a fixed
        // size.
        if (!cell.error || cell.fetch != Fetch::Bytes)
            continue;
        // The client reports the full length even when the buffer was too short: a value of 300
        // bytes in a buffer of 65 gives length 300 and a new buffer of 301.
        cell.buffer.resize(static_cast<size_t>(cell.length) + 1);
        MYSQL_BIND& b = m_resultBinds[i];
        b.buffer = cell.buffer.data();
        b.buffer_length = static_cast<unsigned long>(cell.buffer.size());
        if (mysql_stmt_fetch_column(m_stmt, &b, static_cast<unsigned>(i), 0) != 0)
            return m_conn->Fail(m_stmt);
        cell.error = 0;
        grown = true;
    }
    // The client works from its own copy of the binds. Without binding again, the next fetch would
    // write to the storage that the resize gave up.
    if (grown && mysql_stmt_bind_result(m_stmt, m_resultBinds.data()) != 0)
        return m_conn->Fail(m_stmt);
    return S_OK;
}

HRESULT MariaStatement::MoveNext()
{
    return MoveTo(m_row + 1);
}

// Rows count from 0. A target outside the result is no failure: it leaves m_row at -1 or at m_rows
// and returns DB_S_ENDOFROWSET. With 3 rows, MoveTo(5) sets m_row to 3, and MoveNext from there
// stays at the end.
HRESULT MariaStatement::MoveTo(std::int64_t row)
{
    if (!m_hasResult)
        return m_conn->Fail(E_UNEXPECTED, "the statement has no rowset");
    if (row < 0) {
        m_row = -1;
        return DB_S_ENDOFROWSET;
    }
    if (row >= m_rows) {
        m_row = m_rows;
        return DB_S_ENDOFROWSET;
    }
    // The client's cursor already stands right when rows are read in order, so the seek is left
    // out then. At -1 it is always made, because Digest or an earlier pass may have left the
    // cursor anywhere.
    if (row != m_row + 1 || m_row < 0)
        mysql_stmt_data_seek(m_stmt, static_cast<my_ulonglong>(row));
    const HRESULT hr = FetchRow();
    if (hr != S_OK)
        return hr;
    m_row = row;
    return S_OK;
}

HRESULT MariaStatement::GetRowCount(std::int64_t& count)
{
    count = m_hasResult ? m_rows : 0;
    return S_OK;
}

bool MariaStatement::IsNull(int col)
{
    // Columns count from 0, unlike parameters. A column outside the result, negative ones
    // included, makes at() throw std::out_of_range.
    return m_cells.at(static_cast<size_t>(col)).null != 0;
}

std::string_view MariaStatement::Bytes(int col) const
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    // The view points into the cell's own buffer, so it holds only until the next fetch or
    // execution. The length is capped because the client may report more bytes than the buffer
    // took.
    return {cell.buffer.data(), std::min<size_t>(cell.length, cell.buffer.size())};
}

std::int64_t MariaStatement::GetInt(int col)
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    switch (cell.fetch) {
    case Fetch::Integer: return cell.integer;
    case Fetch::Real: return IntegerFromNumber(cell.real);
    case Fetch::Time: return 0;
    case Fetch::Bytes: break;
    }
    // Decimals come this way too, since they were fetched as text.
    return LeadingInteger(Bytes(col));
}

double MariaStatement::GetDouble(int col)
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    switch (cell.fetch) {
    case Fetch::Integer: return static_cast<double>(cell.integer);
    case Fetch::Real: return cell.real;
    case Fetch::Time: return 0;
    case Fetch::Bytes: break;
    }
    return LeadingDouble(Bytes(col));
}

// Returns a view, not a copy. For a Bytes cell it points into the cell and lasts until the next
// fetch; for the other kinds it points into m_text, which the next such conversion overwrites,
// whatever the column. Copy one text before asking for another.
std::string_view MariaStatement::GetText(int col)
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    char text[64];
    switch (cell.fetch) {
    case Fetch::Bytes: return Bytes(col);
    case Fetch::Integer: m_text = std::to_string(cell.integer); break;
    case Fetch::Real: {
        // Writes the shortest text that reads back as the same double, such as 0.1, and 64
        // characters are enough for any double.
        const auto end = std::to_chars(text, text + sizeof text, cell.real).ptr;
        m_text.assign(text, end);
        break;
    }
    case Fetch::Time: {
        DBTIMESTAMP v;
        FromMysqlTime(cell.time, v);
        FormatDateText(v, text);
        m_text = text;
        break;
    }
    }
    return m_text;
}

// Gives the bytes of GetText, with the same limits on how long they last. A number therefore comes
// as its digits: 12 is two bytes, the characters 1 and 2.
std::span<const BYTE> MariaStatement::GetBytes(int col)
{
    const std::string_view raw = GetText(col);
    return {reinterpret_cast<const BYTE*>(raw.data()), raw.size()};
}

std::int64_t MariaStatement::GetCurrency(int col)
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    switch (cell.fetch) {
    // Where long double is wider than double, it keeps whole numbers beyond 2^53 that a double
    // would round.
    case Fetch::Integer: return CurrencyFromUnits(static_cast<long double>(cell.integer));
    case Fetch::Real: return CurrencyFromUnits(cell.real);
    case Fetch::Time: return 0;
    case Fetch::Bytes: break;
    }
    std::int64_t scaled = 0;
    // Only text that the decimal parser refuses falls through to the floating-point way below.
    if (ParseScaledDecimal(Bytes(col), scaled))
        return scaled; // decimal: exact, no floating point on the way
    return CurrencyFromUnits(LeadingDouble(Bytes(col)));
}

bool MariaStatement::GetDate(int col, DBTIMESTAMP& value)
{
    const Cell& cell = m_cells.at(static_cast<size_t>(col));
    if (cell.fetch == Fetch::Time) {
        FromMysqlTime(cell.time, value);
        return true;
    }
    // Only text columns are tried as dates. Numbers, decimals and raw bytes give false and leave
    // `value` as it was.
    if (cell.fetch != Fetch::Bytes || m_columns.at(static_cast<size_t>(col)).type != DBTYPE_WSTR)
        return false;
    return ParseDateText(Bytes(col), value);
}

// Ends the rowset but keeps the statement prepared and its parameters bound, so Execute can run it
// again. A second call finds no result to free. MoveTo fails from here until the next execution.
void MariaStatement::Close()
{
    if (m_hasResult)
        mysql_stmt_free_result(m_stmt);
    m_hasResult = false;
    m_rows = 0;
    m_row = -1;
}

} // namespace db
