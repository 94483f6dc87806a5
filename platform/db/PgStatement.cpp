#include "db/PgStatement.h"

#include "db/DateText.h"
#include "db/Saturate.h"
#include "db/PgValues.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace db {

namespace {

// A prepared SELECT * whose table changed shape since it was prepared.
bool IsStalePlan(const PGresult* r)
{
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* msg = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return state && msg && std::strcmp(state, "0A000") == 0 && std::strstr(msg, "cached plan") != nullptr;
}

bool IsIntegerType(unsigned t)
{
    return t == pgoid::kInt2 || t == pgoid::kInt4 || t == pgoid::kInt8;
}

bool IsFloatType(unsigned t)
{
    return t == pgoid::kFloat4 || t == pgoid::kFloat8;
}

const char kNoBytes[1] = {0}; // libpq reads a null pointer as NULL, an empty value needs a pointer

} // namespace

PgStatement::PgStatement(std::shared_ptr<PgConnection> conn, std::string name, std::string sql, int paramCount,
                         bool ddl)
    : m_conn(std::move(conn)), m_name(std::move(name)), m_sql(std::move(sql)), m_isDdl(ddl),
      m_generation(m_conn->Generation()),
      m_params(static_cast<size_t>(paramCount)), m_values(static_cast<size_t>(paramCount)),
      m_lengths(static_cast<size_t>(paramCount)), m_formats(static_cast<size_t>(paramCount))
{
}

HRESULT PgStatement::Create(const std::shared_ptr<PgConnection>& conn, std::string sql, int paramCount, bool ddl,
                            std::unique_ptr<Statement>& out)
{
    out.reset();
    std::string name = ddl ? std::string() : conn->TakePreparedStatement(sql); // DDL is never kept
    const bool prepared = !name.empty();
    if (!prepared)
        name = conn->NextStatementName();
    std::unique_ptr<PgStatement> s(new PgStatement(conn, std::move(name), std::move(sql), paramCount, ddl));
    const HRESULT hr = prepared ? S_OK : s->PrepareOnServer();
    if (FAILED(hr)) {
        s->m_name.clear(); // nothing to deallocate
        return hr;
    }
    out = std::move(s);
    return S_OK;
}

PgStatement::~PgStatement()
{
    // One prepared on a connection since lost is nowhere to deallocate or keep.
    if (m_name.empty() || m_generation != m_conn->Generation() || PQstatus(m_conn->raw()) != CONNECTION_OK)
        return;
    if (m_isDdl)
        PQclear(PQexec(m_conn->raw(), ("DEALLOCATE " + m_name).c_str()));
    else
        m_conn->KeepPreparedStatement(std::move(m_sql), std::move(m_name)); // the next of this text skips the prepare
}

HRESULT PgStatement::PrepareOnServer()
{
    // Parameter types are left to the server, which takes them from where the markers
    // stand (a citext column makes a citext parameter, so comparisons ignore case).
    const PgResultPtr r = m_conn->RunGuarded([&] {
        return PQsendPrepare(m_conn->raw(), m_name.c_str(), m_sql.c_str(), static_cast<int>(m_params.size()), nullptr);
    });
    return PgConnection::Succeeded(r.get()) ? S_OK : m_conn->Fail(r.get());
}

// ---- Parameters ----------------------------------------------------------------------

PgStatement::Param* PgStatement::At(int index)
{
    return index >= 1 && index <= static_cast<int>(m_params.size()) ? &m_params[static_cast<size_t>(index - 1)]
                                                                      : nullptr;
}

HRESULT PgStatement::BindTextForm(int index, std::string text)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->kind = Param::Text;
    p->text = std::move(text);
    return S_OK;
}

HRESULT PgStatement::BindNull(int index)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->kind = Param::Null;
    return S_OK;
}

HRESULT PgStatement::BindInt(int index, std::int64_t value)
{
    return BindTextForm(index, std::to_string(value));
}

HRESULT PgStatement::BindDouble(int index, double value)
{
    if (std::isnan(value))
        return BindTextForm(index, "NaN");
    if (std::isinf(value))
        return BindTextForm(index, value > 0 ? "Infinity" : "-Infinity");
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return BindTextForm(index, buf);
}

HRESULT PgStatement::BindText(int index, std::string_view utf8)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    p->kind = Param::Text;
    p->text.assign(utf8); // libpq wants text values terminated; the buffer is reused
    return S_OK;
}

HRESULT PgStatement::BindBytes(int index, const void* data, std::size_t size)
{
    Param* p = At(index);
    if (!p)
        return E_INVALIDARG;
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return E_INVALIDARG;
    p->kind = Param::Bytes;
    p->data = size ? data : kNoBytes;
    p->size = size;
    return S_OK;
}

HRESULT PgStatement::BindCurrency(int index, std::int64_t tenThousandths)
{
    return BindTextForm(index, FormatScaledDecimal(tenThousandths));
}

HRESULT PgStatement::BindDate(int index, const DBTIMESTAMP& value)
{
    char text[20];
    FormatDateText(value, text); // whole seconds, as dates are compared on both engines
    return BindTextForm(index, text);
}

// ---- Execution -----------------------------------------------------------------------

PgResultPtr PgStatement::Run()
{
    for (size_t i = 0; i < m_params.size(); ++i) {
        const Param& p = m_params[i];
        m_values[i] = p.kind == Param::Null ? nullptr
                      : p.kind == Param::Text ? p.text.c_str()
                                              : static_cast<const char*>(p.data);
        m_lengths[i] = p.kind == Param::Bytes ? static_cast<int>(p.size) : 0;
        m_formats[i] = p.kind == Param::Bytes ? 1 : 0; // bytes go binary: no escaping, no doubling
    }
    const PgConnection::Sent sent{m_sql, static_cast<int>(m_params.size()), m_values.data(), m_lengths.data(),
                                  m_formats.data()};
    // Run once more after a loss by Execute, prepared again on the connection opened again.
    return m_conn->RunGuarded(
        [&] {
            return PQsendQueryPrepared(m_conn->raw(), m_name.c_str(), static_cast<int>(m_params.size()),
                                       m_values.data(), m_lengths.data(), m_formats.data(), 0);
        },
        &sent, false);
}

HRESULT PgStatement::Execute()
{
    // A loss met here under a transaction the connection keeps: once more, after its work, on the
    // connection opened again.
    const bool lostBefore = m_conn->LostWhileKept();
    const HRESULT hr = ExecuteOnce();
    return FAILED(hr) && !lostBefore && m_conn->LostWhileKept() ? ExecuteOnce() : hr;
}

HRESULT PgStatement::ExecuteOnce()
{
    Close();
    m_rowsAffected = 0;
    // A connection lost since the statement was prepared is opened again at this command, and
    // the statement prepared again on it.
    if (!m_conn->EnsureConnected())
        return m_conn->Fail(nullptr);
    if (m_generation != m_conn->Generation() && !m_name.empty()) {
        m_name = m_conn->NextStatementName();
        m_generation = m_conn->Generation();
        if (const HRESULT hr = PrepareOnServer(); FAILED(hr)) {
            m_name.clear();
            return hr;
        }
    }
    PgResultPtr r = Run();
    if (IsStalePlan(r.get())) {
        // The table changed (a column added); prepare again once and rerun.
        PQclear(PQexec(m_conn->raw(), ("DEALLOCATE " + m_name).c_str()));
        m_name = m_conn->NextStatementName();
        const HRESULT hr = PrepareOnServer();
        if (FAILED(hr)) {
            m_name.clear();
            return hr;
        }
        r = Run();
    }
    if (!PgConnection::Succeeded(r.get()))
        return m_conn->Fail(r.get());
    m_rowsAffected = std::atoll(PQcmdTuples(r.get()));
    if (m_isDdl)
        m_conn->ForgetSchemaCache();
    if (PQresultStatus(r.get()) == PGRES_TUPLES_OK) {
        m_result = std::move(r);
        m_rows = PQntuples(m_result.get());
        DescribeColumns();
    }
    return S_OK;
}

void PgStatement::DescribeColumns()
{
    const PGresult* r = m_result.get();
    const int n = PQnfields(r);
    m_columns.assign(static_cast<size_t>(n), ColumnInfo{});
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = m_columns[static_cast<size_t>(i)];
        c.name = PQfname(r, i);
        const unsigned type = PQftype(r, i);
        c.type = DbTypeOfPg(type);
        const int typmod = PQfmod(r, i);
        if ((type == pgoid::kVarchar || type == pgoid::kBpchar) && typmod > 4)
            c.size = static_cast<std::uint32_t>(typmod - 4);
        // A column read straight from a table: its declared length, nullability and key.
        const unsigned table = PQftable(r, i);
        const int attnum = PQftablecol(r, i);
        if (table == InvalidOid || attnum <= 0)
            continue;
        const std::vector<SchemaColumn>* cols = m_conn->TableColumns(table);
        if (!cols || static_cast<size_t>(attnum) >= cols->size())
            continue;
        const SchemaColumn& s = (*cols)[static_cast<size_t>(attnum)];
        c.type = s.type; // tells yes/no and byte columns from other smallints
        c.size = s.size;
        c.nullable = s.nullable;
        c.autoKey = s.autoKey;
    }
}

void PgStatement::Close()
{
    m_result.reset();
    m_columns.clear();
    m_rows = 0;
    m_row = -1;
}

// ---- Moves -----------------------------------------------------------------------------

HRESULT PgStatement::MoveNext()
{
    if (m_row + 1 < m_rows) {
        ++m_row;
        return S_OK;
    }
    m_row = m_rows;
    return DB_S_ENDOFROWSET;
}

HRESULT PgStatement::MoveTo(std::int64_t row)
{
    if (row < 0) {
        m_row = -1;
        return DB_S_ENDOFROWSET;
    }
    if (row >= m_rows) {
        m_row = m_rows;
        return DB_S_ENDOFROWSET;
    }
    m_row = row;
    return S_OK;
}

HRESULT PgStatement::GetRowCount(std::int64_t& count)
{
    count = m_rows;
    return S_OK;
}

// ---- Values ----------------------------------------------------------------------------

std::string_view PgStatement::Raw(int col) const
{
    if (!m_result || m_row < 0 || m_row >= m_rows || col < 0 || col >= static_cast<int>(m_columns.size()))
        return {};
    const int row = static_cast<int>(m_row);
    return {PQgetvalue(m_result.get(), row, col), static_cast<size_t>(PQgetlength(m_result.get(), row, col))};
}

unsigned PgStatement::TypeOf(int col) const
{
    return m_result && col >= 0 && col < static_cast<int>(m_columns.size()) ? PQftype(m_result.get(), col) : 0;
}

bool PgStatement::IsNull(int col)
{
    if (!m_result || m_row < 0 || m_row >= m_rows || col < 0 || col >= static_cast<int>(m_columns.size()))
        return true;
    return PQgetisnull(m_result.get(), static_cast<int>(m_row), col) != 0;
}

std::int64_t PgStatement::GetInt(int col)
{
    return LeadingInteger(Raw(col));
}

double PgStatement::GetDouble(int col)
{
    // A real column's text is the shortest that reads back as the same single-precision value:
    // read as one, it widens to exactly what is stored, as the file database and a column
    // widened to double precision give it.
    if (TypeOf(col) == pgoid::kFloat4) {
        const std::string text(Raw(col).substr(0, 64));
        return static_cast<double>(std::strtof(text.c_str(), nullptr));
    }
    return LeadingDouble(Raw(col));
}

std::string_view PgStatement::GetText(int col)
{
    if (TypeOf(col) == pgoid::kBytea) {
        const auto bytes = GetBytes(col);
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    return Raw(col);
}

std::span<const BYTE> PgStatement::GetBytes(int col)
{
    const std::string_view raw = Raw(col);
    if (TypeOf(col) == pgoid::kBytea && DecodeByteaHex(raw, m_bytes))
        return {m_bytes.data(), m_bytes.size()};
    return {reinterpret_cast<const BYTE*>(raw.data()), raw.size()};
}

std::int64_t PgStatement::GetCurrency(int col)
{
    const std::string_view raw = Raw(col);
    const unsigned type = TypeOf(col);
    if (IsIntegerType(type))
        return CurrencyFromUnits(static_cast<long double>(LeadingInteger(raw)));
    std::int64_t scaled = 0;
    if (!IsFloatType(type) && ParseScaledDecimal(raw, scaled))
        return scaled; // numeric: exact, no floating point on the way
    return CurrencyFromUnits(LeadingDouble(raw));
}

bool PgStatement::GetDate(int col, DBTIMESTAMP& value)
{
    const unsigned type = TypeOf(col);
    if (IsIntegerType(type) || IsFloatType(type) || type == pgoid::kNumeric || type == pgoid::kBytea)
        return false;
    return ParseDateText(Raw(col), value); // the server's ISO output
}

} // namespace db
