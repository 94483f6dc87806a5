#include "PagedRows.h"

#include "BoundQuery.h"

#include "db/Dialect.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <string_view>
#include <variant>

namespace listquery {

using shvw::BindParams;

CKeyedRows::CKeyedRows(const char* table, const char* key, int columns)
    : m_table(table), m_key(key), m_columns(columns)
{
}

std::string CKeyedRows::OrderedFrom(const Query& query) const
{
    // A register list's text order names its index; a period's list its period's index.
    return query.orderedFrom.empty() ? CountedFrom() : query.orderedFrom;
}

long CKeyedRows::CountRows(const Query& query)
{
    if (!m_session.IsOpen())
        return -1;
    std::unique_ptr<db::Statement> st;
    if (FAILED(m_session.GetConnection()->Prepare(CountSql(query), st)) || FAILED(BindParams(*st, query.params)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(0))
        return -1;
    return static_cast<long>(st->GetInt(0));
}

HRESULT CKeyedRows::Open(const Query& query)
{
    if (!m_session.IsOpen())
        return E_UNEXPECTED;
    std::unique_ptr<db::Statement> st;
    const std::string sql = std::string("SELECT ") + m_key + " FROM " + OrderedFrom(query) + query.where + query.orderBy;
    HRESULT hr = m_session.GetConnection()->Prepare(sql, st);
    if (SUCCEEDED(hr))
        hr = BindParams(*st, query.params);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    if (FAILED(hr))
        return m_session.Failed(hr);
    std::vector<std::int32_t> keys;
    while ((hr = st->MoveNext()) == S_OK)
        keys.push_back(static_cast<std::int32_t>(st->GetInt(0)));
    if (FAILED(hr))
        return m_session.Failed(hr);
    DropPages();
    m_query = query;
    m_boundsRead = 0;
    m_keysPending = false;
    m_placedKeys.clear();
    m_placedStatement.reset();
    m_mergedPlacedStatement.reset();
    m_endStatement.reset();
    m_mergedEndStatement.reset();
    // A reload that finds the same rows in the same order (an edit, a refresh) keeps the table
    // of rows by key: at a million rows it takes a second to make again.
    if (keys != m_keys) {
        m_rowOfKey.clear();
        m_keys = std::move(keys);
    }
    return S_OK;
}

HRESULT CKeyedRows::OpenCounted(const Query& query, long count)
{
    if (!m_session.IsOpen())
        return E_UNEXPECTED;
    if (count < 0)
        return E_FAIL;
    DropPages();
    m_query = query;
    m_boundsRead = 0;
    m_keys.clear();
    m_rowOfKey.clear();
    m_keysPending = true;
    m_pendingCount = static_cast<int>(count);
    m_placedKeys.clear();
    m_placedReadsFurther = 0;
    m_placedStatement.reset();
    m_mergedPlacedStatement.reset();
    m_endStatement.reset();
    m_mergedEndStatement.reset();
    return S_OK;
}

bool CKeyedRows::ReadKeys() const
{
    if (!m_keysPending)
        return true;
    std::unique_ptr<db::Statement> st;
    const std::string sql = std::string("SELECT ") + m_key + " FROM " + OrderedFrom(m_query) + m_query.where + m_query.orderBy;
    if (!m_session.IsOpen() || FAILED(m_session.GetConnection()->Prepare(sql, st)) ||
        FAILED(BindParams(*st, m_query.params)) || FAILED(st->Execute()))
        return false;
    std::vector<std::int32_t> keys;
    keys.reserve(static_cast<size_t>(m_pendingCount));
    HRESULT hr;
    while ((hr = st->MoveNext()) == S_OK)
        keys.push_back(static_cast<std::int32_t>(st->GetInt(0)));
    if (FAILED(hr))
        return false;
    m_keys = std::move(keys);
    m_rowOfKey.clear();
    m_keysPending = false;
    return true;
}

void CKeyedRows::Close()
{
    m_keysPending = false;
    m_placedKeys.clear();
    m_placedStatement.reset();
    m_mergedPlacedStatement.reset();
    m_endStatement.reset();
    m_mergedEndStatement.reset();
    m_keys.clear();
    m_rowOfKey.clear();
    DropPages();
}

void CKeyedRows::DropPages()
{
    // The keys stay, and with them the table of rows by key.
    ForgetPages();
    StartFind(-1);
}

long CKeyedRows::KeyAt(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return 0;
    if (m_keysPending) {
        // A row of the first pages already read needs no keys.
        const auto placed = m_placedKeys.find(row);
        if (placed != m_placedKeys.end())
            return placed->second;
        if (!ReadKeys())
            return 0;
    }
    return row < GetRowCount() ? m_keys[static_cast<size_t>(row)] : 0;
}

int CKeyedRows::FindKey(long id) const
{
    if (id <= 0)
        return -1;
    if (m_keysPending && OnServer()) {
        for (const auto& [row, key] : m_placedKeys)
            if (key == id)
                return row;
        const int placed = PlaceOfKey(id);
        if (placed != -2)
            return placed;
    }
    if (!ReadKeys())
        return -1;
    if (m_rowOfKey.empty() && !m_keys.empty()) {
        m_rowOfKey.reserve(m_keys.size());
        for (int i = 0; i < GetRowCount(); ++i)
            m_rowOfKey.emplace(m_keys[static_cast<size_t>(i)], i);
    }
    const auto it = m_rowOfKey.find(static_cast<std::int32_t>(id));
    return it == m_rowOfKey.end() ? -1 : it->second;
}

bool CKeyedRows::OrderedByKey() const
{
    return !m_query.order.empty() && m_query.order.front().expression == m_key;
}

bool CKeyedRows::OnServer() const
{
    return m_session.IsOpen() && m_session.GetConnection()->engine() != db::Engine::SQLite;
}

// Planned as written, PostgreSQL reads a period's documents by hashing the whole joined table
// (every year's summary rows) each time, so a list's count, a screen far down and a sort by a
// summary's column grew with the years kept, not with the period shown. The leading conditions
// that name the key's own table alone (the company, the period, the filters on its columns up
// to the first on a joined column) are read there instead, and its rows in key order are
// merged with the joined table's rows in key order (its index on the key, kept, as every index
// here, with its nulls first), the other conditions after: both sides come ordered, so the
// server merges them rather than hash either. The same rows either way: the join is on the key.
bool CKeyedRows::MergesJoined(const Query& query) const
{
    return m_joined && std::string_view(m_key).find('.') != std::string_view::npos &&
           query.where.starts_with(" WHERE ") && LeadingConditionsWithout(query, m_joined) > 0 && m_session.IsOpen() &&
           m_session.GetConnection()->engine() == db::Engine::PostgreSQL;
}

namespace {

bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The columns that `sql` names as "<table>.<column>", each once, in the order first named.
std::string ColumnsNamed(std::string_view table, std::string_view sql)
{
    std::string columns;
    std::vector<std::string_view> seen;
    const std::string prefix = std::string(table) + ".";
    for (size_t at = sql.find(prefix); at != std::string_view::npos; at = sql.find(prefix, at + 1)) {
        if (at > 0 && (IsNameChar(sql[at - 1]) || sql[at - 1] == '.'))
            continue;
        size_t end = at + prefix.size();
        while (end < sql.size() && IsNameChar(sql[end]))
            ++end;
        const std::string_view column = sql.substr(at, end - at);
        if (std::find(seen.begin(), seen.end(), column) != seen.end())
            continue;
        seen.push_back(column);
        columns += (columns.empty() ? "" : ", ") + std::string(column);
    }
    return columns;
}

// `sql` with each parameter named by its number, in the server's own notation ("$1", ...).
std::string ParametersNumbered(std::string_view sql)
{
    std::string out;
    int n = 0;
    for (const db::SqlToken& t : db::TokenizeSql(sql))
        out += t.is(db::SqlToken::Param) ? "$" + std::to_string(++n) : t.text;
    return out;
}

// Whether `sql` holds a parameter marker.
bool HasParameter(std::string_view sql)
{
    const std::vector<db::SqlToken> tokens = db::TokenizeSql(sql);
    return std::any_of(tokens.begin(), tokens.end(), [](const db::SqlToken& t) { return t.is(db::SqlToken::Param); });
}

} // namespace

// A merge reads the joined table from its first key, so the reading starts at the period's
// least key: the years before the period are skipped, not walked (a month late in the table had
// the count read its summaries' keys of every month before it). The bound repeats the leading
// conditions with their parameters named by number: they are the statement's first, so they
// are bound once.
// The caller's own condition (the rows before a key) is read with the leading ones where it
// names the key's table alone and its markers stay in their order (no marker of the query's
// follows them): the server then sorts the rows before the key for the merge, not the whole
// period's, which on a year of two hundred thousand documents spilled to disk.
std::string CKeyedRows::MergedFrom(const std::string& named, const Query& query, const std::string& also) const
{
    const std::string_view key(m_key);
    const std::string table(key.substr(0, key.find('.')));
    const size_t fixed = LeadingConditionsWithout(query, m_joined);
    const bool alsoLeads =
        !also.empty() && ColumnsNamed(m_joined, also).empty() && !HasParameter(query.where.substr(fixed));
    const std::string leading = query.where.substr(0, fixed);
    std::string rest = query.where.substr(fixed) + (alsoLeads ? std::string() : also); // " AND ..." each
    if (!rest.empty())
        rest = " WHERE " + rest.substr(std::string_view(" AND ").size());
    const std::string outer = named + rest;
    const std::string joinedColumns = ColumnsNamed(m_joined, std::string(m_joinedKey) + " " + outer);
    const std::string column(key.substr(key.find('.') + 1));
    // The least key from the conditions the period's index decides where it is known (a filter
    // on the key's table is not read twice), else from every leading one.
    std::vector<size_t> served;
    std::string bound = ServedConditions(query, served);
    if (bound.empty())
        bound = ParametersNumbered(leading);
    else {
        std::string numbered;
        size_t n = 0;
        for (const db::SqlToken& t : db::TokenizeSql(bound))
            numbered += t.is(db::SqlToken::Param) && n < served.size() ? "$" + std::to_string(served[n++] + 1) : t.text;
        bound = numbered;
    }
    const std::string from = " WHERE " + std::string(m_joinedKey) + " >= (SELECT MIN(" + column + ") FROM (SELECT " +
                             m_key + " FROM " + table + bound + " OFFSET 0) AS Periodo)";
    return " FROM (SELECT " + ColumnsNamed(table, std::string(m_key) + " " + outer) + " FROM " + table + leading +
           (alsoLeads ? also : std::string()) + " ORDER BY " + m_key + " NULLS FIRST OFFSET 0) AS " + table +
           " INNER JOIN (SELECT " + joinedColumns + " FROM " + m_joined + from + " ORDER BY " + m_joinedKey +
           " NULLS FIRST OFFSET 0) AS " + m_joined + " ON " + m_joinedKey + " = " + m_key + rest;
}

std::string CKeyedRows::CountSql(const Query& query, const std::string& also) const
{
    if (MergesJoined(query))
        return "SELECT COUNT(*)" + MergedFrom("", query, also);
    const std::string where =
        also.empty() ? query.where : " WHERE (" + query.where.substr(std::string_view(" WHERE ").size()) + ")" + also;
    const std::string from = also.empty() && !query.countedFrom.empty() ? query.countedFrom : OrderedFrom(query);
    return std::string("SELECT COUNT(") + m_key + ") FROM " + from + where;
}

bool CKeyedRows::PeriodIndexKnown() const
{
    if (!m_periodIndex || !m_session.IsOpen())
        return false;
    const db::Engine engine = m_session.GetConnection()->engine();
    if (engine != db::Engine::MariaDB && engine != db::Engine::PostgreSQL)
        return false;
    if (m_hasPeriodIndex < 0) {
        // Named only where the database has it: a statement naming an index the table lacks
        // fails. Looked up once a session, with its columns; a look-up that fails names none.
        m_hasPeriodIndex = 0;
        m_periodColumns.clear();
        const std::string_view key(m_key);
        std::unique_ptr<db::Statement> st;
        const char* const sql =
            engine == db::Engine::MariaDB
                ? "SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "TABLE_NAME = ? AND INDEX_NAME = ?"
                : "SELECT a.attname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
                  "JOIN pg_catalog.pg_class t ON t.oid = i.indrelid JOIN pg_catalog.pg_attribute a ON a.attrelid = "
                  "i.indrelid AND a.attnum = ANY (i.indkey) WHERE lower(t.relname) = lower(?) AND lower(c.relname) = "
                  "lower(?) AND pg_catalog.pg_table_is_visible(c.oid)";
        if (key.find('.') != std::string_view::npos && SUCCEEDED(m_session.GetConnection()->Prepare(sql, st)) &&
            SUCCEEDED(st->BindText(1, key.substr(0, key.find('.')))) && SUCCEEDED(st->BindText(2, m_periodIndex)) &&
            SUCCEEDED(st->Execute())) {
            HRESULT hr;
            while ((hr = st->MoveNext()) == S_OK)
                if (!st->IsNull(0))
                    m_periodColumns.emplace_back(st->GetText(0));
            m_hasPeriodIndex = SUCCEEDED(hr) && !m_periodColumns.empty() ? 1 : 0;
        }
    }
    return m_hasPeriodIndex == 1;
}

bool CKeyedRows::ForcesPeriodIndex() const
{
    return m_session.IsOpen() && m_session.GetConnection()->engine() == db::Engine::MariaDB && PeriodIndexKnown();
}

std::string CKeyedRows::CountedFrom() const
{
    const std::string_view key(m_key);
    const std::string_view table(m_table);
    const std::string_view own = key.substr(0, key.find('.'));
    if (key.find('.') == std::string_view::npos || !table.starts_with(own) ||
        (table.size() > own.size() && table[own.size()] != ' ') || !ForcesPeriodIndex())
        return m_table;
    return std::string(own) + " FORCE INDEX FOR JOIN (" + m_periodIndex + ")" + std::string(table.substr(own.size()));
}

namespace {

// The number of parameter markers in `sql`.
size_t MarkersIn(std::string_view sql)
{
    const std::vector<db::SqlToken> tokens = db::TokenizeSql(sql);
    return static_cast<size_t>(
        std::count_if(tokens.begin(), tokens.end(), [](const db::SqlToken& t) { return t.is(db::SqlToken::Param); }));
}

} // namespace

// The leading conditions that the period's index alone decides (the company, the period): a
// filter on another column would have the server read each row of the period. Fewer conditions
// select more rows, so a bound read with them holds the query's rows all the same.
std::string CKeyedRows::ServedConditions(const Query& query, std::vector<size_t>& params) const
{
    params.clear();
    if (!m_joined || !PeriodIndexKnown())
        return {};
    const std::string_view key(m_key);
    const std::string table(key.substr(0, key.find('.')));
    const size_t fixed = LeadingConditionsWithout(query, m_joined);
    const auto sameName = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    std::string conditions;
    size_t start = 0, param = 0;
    for (size_t i = 0; start < fixed && i <= query.filterStarts.size(); ++i) {
        const size_t end = std::min(fixed, i < query.filterStarts.size() ? query.filterStarts[i] : fixed);
        if (end <= start)
            continue;
        const std::string part = query.where.substr(start, end - start);
        const size_t markers = MarkersIn(part);
        bool served = true;
        const std::string named = ColumnsNamed(table, part);
        for (size_t at = 0; served && at < named.size();) {
            size_t next = named.find(", ", at);
            if (next == std::string::npos)
                next = named.size();
            const std::string_view column = std::string_view(named).substr(at + table.size() + 1, next - at - table.size() - 1);
            served = std::any_of(m_periodColumns.begin(), m_periodColumns.end(),
                                 [&](const std::string& c) { return sameName(c, column); });
            at = next + 2;
        }
        const std::string_view lead = part.starts_with(" WHERE ") ? " WHERE " : " AND ";
        if (served && part.starts_with(lead) && param + markers <= query.params.size()) {
            conditions += (conditions.empty() ? " WHERE " : " AND ") + part.substr(lead.size());
            for (size_t p = param; p < param + markers; ++p)
                params.push_back(p);
        }
        param += markers;
        start = end;
    }
    return conditions;
}

bool CKeyedRows::KeyBounds(std::int64_t& least, std::int64_t& greatest)
{
    if (m_boundsRead == 0) {
        m_boundsRead = -1;
        const std::string_view key(m_key);
        const std::string table(key.substr(0, key.find('.')));
        std::vector<size_t> served;
        const std::string conditions = ForcesPeriodIndex() ? ServedConditions(m_query, served) : std::string();
        std::vector<SqlParam> params;
        for (const size_t p : served)
            params.push_back(m_query.params[p]);
        std::unique_ptr<db::Statement> st;
        if (!conditions.empty() &&
            SUCCEEDED(m_session.GetConnection()->Prepare("SELECT MIN(" + std::string(m_key) + "), MAX(" +
                                                             std::string(m_key) + ") FROM " + table + " FORCE INDEX (" +
                                                             m_periodIndex + ")" + conditions,
                                                         st)) &&
            SUCCEEDED(BindParams(*st, params)) && SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK &&
            !st->IsNull(0) && !st->IsNull(1)) {
            m_leastKey = st->GetInt(0);
            m_greatestKey = st->GetInt(1);
            m_boundsRead = 1;
        }
    }
    least = m_leastKey;
    greatest = m_greatestKey;
    return m_boundsRead == 1;
}

namespace {

// A sort value of a key's row as the count of the rows before it takes it: bound as read, or
// read again by a sub-select on the key (an empty text).
struct OwnValue {
    std::string sub;
    std::variant<std::int64_t, std::string> bound;
};

// Integers and texts compare as they read; a single-precision number read back and bound as a
// double, or a date through its fields, might not.
bool BindsAsRead(db::DBTYPE type)
{
    return type == db::DBTYPE_I2 || type == db::DBTYPE_I4 || type == db::DBTYPE_I8 || type == db::DBTYPE_WSTR;
}

} // namespace

int CKeyedRows::PlaceOfKey(long id) const
{
    static constexpr std::string_view kWhere = " WHERE ";
    const std::vector<SortTerm>& order = m_query.order;
    if (order.empty() || order.back().expression != m_key || !m_query.where.starts_with(kWhere) ||
        !m_session.IsOpen())
        return -2;
    db::Connection& connection = *m_session.GetConnection();
    const std::string condition = " WHERE (" + m_query.where.substr(kWhere.size()) + ")";

    // Whether the query holds the key, and its sort values: a null sorts apart from every
    // value, and compares equal to none.
    std::string sql = "SELECT ";
    for (size_t i = 0; i < order.size(); ++i)
        sql += (i ? ", " : "") + order[i].expression;
    sql += std::string(" FROM ") + m_table + condition + " AND " + m_key + " = ?";
    std::unique_ptr<db::Statement> st;
    if (FAILED(connection.Prepare(sql, st)) || FAILED(BindParams(*st, m_query.params)) ||
        FAILED(st->BindInt(static_cast<int>(m_query.params.size()) + 1, id)) || FAILED(st->Execute()))
        return -2;
    const HRESULT found = st->MoveNext();
    if (found != S_OK)
        return FAILED(found) ? -2 : -1;
    // The key's own values: an integer or a text bound as read, so that the server plans the
    // count for it (most rows before a key far down are then read by a plain scan, not through
    // the index); any other kind read again by the count itself, so that it compares exactly
    // as the order does.
    std::vector<bool> null(order.size());
    std::vector<OwnValue> own(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const int col = static_cast<int>(i);
        null[i] = st->IsNull(col);
        const db::DBTYPE type = st->Column(col).type;
        if (null[i])
            continue;
        if (!BindsAsRead(type))
            own[i].sub = "(SELECT " + order[i].expression + " FROM " + m_table + " WHERE " + m_key + " = ?)";
        else if (type == db::DBTYPE_WSTR)
            own[i].bound = std::string(st->GetText(col));
        else
            own[i].bound = st->GetInt(col);
    }
    st->Close();
    if (order.size() == 1) {
        const int after = RowsAfterKey(id);
        if (after >= 0 && after < GetRowCount()) {
            const int row = GetRowCount() - 1 - after;
            m_placedKeys[row] = static_cast<std::int32_t>(id);
            return row;
        }
    }

    // The rows before the key's in the query's order. A null sorts below every value, on every
    // engine (the server's order is written so). Each value's markers are listed in the order
    // they appear in the statement.
    std::string before; // from the last key back to the first
    std::vector<const OwnValue*> markers;
    for (size_t i = order.size(); i-- > 0;) {
        const std::string& e = order[i].expression;
        const bool ascending = order[i].ascending;
        const bool isKey = i + 1 == order.size();
        const std::string value = own[i].sub.empty() ? "?" : own[i].sub;
        const bool nullsFirst = ascending;
        std::string less; // empty: no row comes before on this key alone
        std::vector<const OwnValue*> lessMarkers;
        if (null[i])
            less = nullsFirst ? "" : e + " IS NOT NULL";
        else {
            less = e + (ascending ? " < " : " > ") + value;
            lessMarkers.push_back(&own[i]);
            if (nullsFirst && !isKey)
                less = "(" + e + " IS NULL OR " + less + ")";
        }
        if (isKey || before.empty()) {
            before = less;
            markers = lessMarkers;
            continue;
        }
        std::vector<const OwnValue*> tieMarkers;
        if (!null[i])
            tieMarkers.push_back(&own[i]);
        tieMarkers.insert(tieMarkers.end(), markers.begin(), markers.end());
        const std::string tie = (null[i] ? e + " IS NULL" : e + " = " + value) + " AND (" + before + ")";
        before = less.empty() ? tie : "(" + less + " OR (" + tie + "))";
        markers = lessMarkers;
        markers.insert(markers.end(), tieMarkers.begin(), tieMarkers.end());
    }
    if (before.empty())
        return 0;
    if (FAILED(connection.Prepare(CountSql(m_query, " AND " + before), st)) ||
        FAILED(BindParams(*st, m_query.params)))
        return -2;
    int p = static_cast<int>(m_query.params.size());
    for (const OwnValue* v : markers) {
        const HRESULT hr = !v->sub.empty() ? st->BindInt(++p, id)
                           : std::holds_alternative<std::string>(v->bound)
                               ? st->BindText(++p, std::get<std::string>(v->bound))
                               : st->BindInt(++p, std::get<std::int64_t>(v->bound));
        if (FAILED(hr))
            return -2;
    }
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(0))
        return -2;
    const std::int64_t row = st->GetInt(0);
    st->Close();
    // Past the rows counted, the table changed since the count: the keys tell.
    if (row >= GetRowCount())
        return -2;
    m_placedKeys[static_cast<int>(row)] = static_cast<std::int32_t>(id);
    return static_cast<int>(row);
}

bool CKeyedRows::LedByJoined() const
{
    return m_joined && !m_query.order.empty() &&
           m_query.order.front().expression.find(std::string(m_joined) + ".") != std::string::npos;
}

std::string CKeyedRows::JoinedFirst() const
{
    // "<own> INNER JOIN <joined> ON <condition>" read the other way round, its order kept.
    const std::string_view key(m_key), table(m_table);
    const std::string own(key.substr(0, key.find('.')));
    const std::string join = own + " INNER JOIN " + m_joined + " ON ";
    if (!m_joined || key.find('.') == std::string_view::npos || !table.starts_with(join) ||
        m_session.GetConnection()->engine() != db::Engine::MariaDB)
        return {};
    return std::string(m_joined) + " STRAIGHT_JOIN " + own + " ON " + std::string(table.substr(join.size()));
}

int CKeyedRows::RowsAfterKey(long id) const
{
    // A selection kept is most often near the end, where the newest rows are: a few pages of
    // rows after it are read from the key on, not the period's rows before it.
    const bool ascending = m_query.order.front().ascending;
    const std::string sql = std::string("SELECT COUNT(*) FROM (SELECT ") + m_key + " FROM " + m_table + " WHERE (" +
                            m_query.where.substr(std::string_view(" WHERE ").size()) + ") AND " + m_key +
                            (ascending ? " > ?" : " < ?") + " ORDER BY " + m_key + (ascending ? " ASC" : " DESC") +
                            " LIMIT " + std::to_string(kFewRows) + ") AS Dopo";
    std::unique_ptr<db::Statement> st;
    if (FAILED(m_session.GetConnection()->Prepare(sql, st)) || FAILED(BindParams(*st, m_query.params)) ||
        FAILED(st->BindInt(static_cast<int>(m_query.params.size()) + 1, id)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK || st->IsNull(0))
        return -1;
    const std::int64_t after = st->GetInt(0);
    return after < kFewRows ? static_cast<int>(after) : -1;
}

// ---- pages --------------------------------------------------------------------------------

bool CKeyedRows::PreparePage()
{
    std::string sql = PageSelect() + " FROM " + m_table + " WHERE " + m_key + " IN (?";
    for (int i = 1; i < kPageRows; ++i)
        sql += ", ?";
    sql += ")";
    if (FAILED(m_session.GetConnection()->Prepare(sql, m_pageStatement))) {
        m_pageStatement.reset();
        return false;
    }
    return true;
}

bool CKeyedRows::ReadRows(int first, int count, const std::function<void(int, db::Statement&)>& read)
{
    if (m_keysPending) {
        if (first + count <= kPlacedPages * kPageRows)
            return ReadPlacedRows(first, count, read);
        // Further down the rows come whole by their place as well, in one statement. Reading
        // only their keys so would look cheaper to the server's planner, which then sorts every
        // row's text rather than walking the sorted column's index: on a case-insensitive code
        // that sort took seven times as long as the index. In the key's own order a place far
        // down would make the server walk every row before it whole: the keys are read, as on
        // the file. Where the server reads the period merged (MergesJoined), rows nearer the end
        // than the top come instead by their place from the end, in the key's order turned
        // round, so that the place is reached by the rows after it alone; so too on MariaDB
        // within a few pages of the end, from the period's last key (KeyBounds): there a walk
        // of a hundred thousand rows whole takes longer than the period's keys from its index,
        // which are read instead.
        if (m_placedReadsFurther < kPlacedReadsFurther && OnServer()) {
            const bool byKey = OrderedByKey();
            const int after = GetRowCount() - first - count; // the rows after those asked for
            std::int64_t least = 0, greatest = 0;
            if (!byKey ||
                (after >= 0 && after < first &&
                 (MergesJoined(m_query) || (after < kFewRows && KeyBounds(least, greatest))))) {
                ++m_placedReadsFurther;
                return ReadPlacedRows(first, count, read, byKey);
            }
        }
    }
    if (!m_session.IsOpen() || !ReadKeys())
        return false;
    // The keys just read may be fewer than the rows counted.
    count = std::clamp(std::min(count, GetRowCount() - first), 0, kPageRows);
    return ReadByKeys(m_keys.data() + first, count, read);
}

bool CKeyedRows::ReadByKeys(const std::int32_t* keys, int count, const std::function<void(int, db::Statement&)>& read)
{
    if (!m_session.IsOpen() || (!m_pageStatement && !PreparePage()))
        return false;
    db::Statement& st = *m_pageStatement;
    // One statement for every read: the places past the rows asked for are bound to 0.
    for (int i = 0; i < kPageRows; ++i)
        st.BindInt(i + 1, i < count ? keys[i] : 0);
    // The place of each key among them, sorted by key; kept while the same keys are read again.
    if (!std::equal(keys, keys + count, m_pageKeys.begin(), m_pageKeys.end())) {
        m_pageKeys.assign(keys, keys + count);
        m_pageAt.clear();
        for (int i = 0; i < count; ++i)
            m_pageAt.emplace_back(keys[i], i);
        std::sort(m_pageAt.begin(), m_pageAt.end());
    }
    if (FAILED(st.Execute()))
        return false;
    HRESULT hr;
    while ((hr = st.MoveNext()) == S_OK) {
        const std::int32_t key = static_cast<std::int32_t>(st.GetInt(0));
        const auto it = std::lower_bound(m_pageAt.begin(), m_pageAt.end(), std::pair<std::int32_t, int>(key, -1));
        if (it != m_pageAt.end() && it->first == key)
            read(it->second, st);
    }
    st.Close();
    return SUCCEEDED(hr);
}

bool CKeyedRows::ReadPlacedRows(int first, int count, const std::function<void(int, db::Statement&)>& read,
                                bool fromEnd)
{
    if (!m_session.IsOpen())
        return false;
    // From the end the rows come in the order turned round, the last asked for first; the key
    // leads the order and no two rows share it, so the key's term alone orders them.
    const int offset = fromEnd ? GetRowCount() - first - count : first;
    const std::string orderBy = fromEnd ? std::string(" ORDER BY ") + m_key +
                                              (m_query.order.front().ascending ? " DESC" : " ASC")
                                        : m_query.orderBy;
    // Merged (see MergesJoined): an order led by a joined column, which takes every row of the
    // join, the key's own order, which the merge gives from the period's first key on (a walk of
    // the key's index would pass every row before the period: a month's first page took most of
    // a second), and rows past the first pages. The first pages in another order of the key's
    // own table come sooner by walking an index of that table.
    const bool merged = MergesJoined(m_query) &&
                        (offset >= kPlacedPages * kPageRows || OrderedByKey() ||
                         (!m_query.order.empty() &&
                          m_query.order.front().expression.find(std::string(m_joined) + ".") != std::string::npos));
    // On MariaDB, in the key's order, the walk of the key's index starts at the period's first
    // key (its last from the end). In an order led by a joined column the joined table is read
    // first, over the period's range of keys, each of its rows then finding its own by the key:
    // the period read through its own index, each summary then looked up by its key, took five
    // times as long. In another order the period's index is named to the server.
    std::int64_t least = 0, greatest = 0;
    const bool bounded = !merged && OrderedByKey() && KeyBounds(least, greatest);
    const std::string joinedFirst = !merged && !bounded && LedByJoined() ? JoinedFirst() : std::string();
    const bool range = !joinedFirst.empty() && KeyBounds(least, greatest);
    std::unique_ptr<db::Statement>& placed = fromEnd ? (merged ? m_mergedEndStatement : m_endStatement)
                                                     : (merged ? m_mergedPlacedStatement : m_placedStatement);
    if (!placed) {
        const std::string select = PageSelect();
        const std::string condition = " WHERE (" + m_query.where.substr(std::string_view(" WHERE ").size()) + ") AND ";
        std::string from;
        if (merged)
            from = MergedFrom(select + orderBy, m_query, {});
        else if (bounded)
            from = std::string(" FROM ") + m_table + condition + m_key +
                   (fromEnd == m_query.order.front().ascending ? " <= ?" : " >= ?");
        else if (range)
            from = " FROM " + joinedFirst + condition + m_joinedKey + " BETWEEN ? AND ?";
        else
            from = std::string(" FROM ") + (OrderedByKey() ? std::string(m_table) : CountedFrom()) + m_query.where;
        const std::string sql = select + from + orderBy + " LIMIT " + std::to_string(kPageRows) + " OFFSET ?";
        if (FAILED(m_session.GetConnection()->Prepare(sql, placed))) {
            placed.reset();
            return false;
        }
    }
    db::Statement& st = *placed;
    int p = static_cast<int>(m_query.params.size());
    // The bound's own key: the period's greatest where the walk goes down the keys.
    if (FAILED(BindParams(st, m_query.params)) ||
        (bounded && FAILED(st.BindInt(++p, fromEnd == m_query.order.front().ascending ? greatest : least))) ||
        (range && (FAILED(st.BindInt(++p, least)) || FAILED(st.BindInt(++p, greatest)))) ||
        FAILED(st.BindInt(++p, offset)) || FAILED(st.Execute()))
        return false;
    HRESULT hr = S_OK;
    int at = 0;
    while (at < count && (hr = st.MoveNext()) == S_OK) {
        const int row = fromEnd ? count - 1 - at : at;
        m_placedKeys[first + row] = static_cast<std::int32_t>(st.GetInt(0));
        read(row, st);
        ++at;
    }
    st.Close();
    return SUCCEEDED(hr);
}

// ---- search -------------------------------------------------------------------------------

int CKeyedRows::FindText(int index, const wxString& text)
{
    if (text.empty() || index < 0 || index >= m_columns || !m_session.IsOpen() || !ReadKeys())
        return -1;
    if (index != m_findIndex)
        StartFind(index);
    for (size_t c = 0; c < m_lowerAscii.size(); ++c)
        m_lowerAscii[c] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    std::wstring wanted;
    AppendLower(text, wanted);
    const int row = FoundRow(wanted);
    return row >= 0 || m_findComplete ? row : ReadOnTo(wanted);
}

void CKeyedRows::StartFind(int index)
{
    m_found.clear();
    m_foundText.clear();
    m_findStatement.reset();
    m_findIndex = index;
    m_findComplete = false;
}

// A character at a time through towlower, as wxString::Lower does: the same letters fold the
// same way (accented capitals in the program's locale), and a text holds another in lower case
// exactly when it did.
void CKeyedRows::AppendLower(const wxString& text, std::wstring& out) const
{
    const wxStringCharType* from = text.wx_str();
    const size_t n = text.length();
    const size_t at = out.size();
    out.resize(at + n);
    wchar_t* to = out.data() + at;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = from[i];
        to[i] = c >= 0 && static_cast<size_t>(c) < m_lowerAscii.size()
                    ? m_lowerAscii[static_cast<size_t>(c)]
                    : static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
}

bool CKeyedRows::AppendLowerUtf8(std::string_view text, std::wstring& out) const
{
    const size_t at = out.size();
    out.resize(at + text.size()); // never more characters than bytes
    wchar_t* to = out.data() + at;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    // Well-formed sequences only: no overlong form, no surrogate, nothing past U+10FFFF. A
    // null byte is left to the toolkit as well.
    const auto tail = [&](int n, unsigned char low, unsigned char high, char32_t lead) -> char32_t {
        if (end - p <= n || p[1] < low || p[1] > high)
            return 0;
        char32_t c = lead;
        for (int i = 1; i <= n; ++i) {
            if (i > 1 && (p[i] & 0xC0) != 0x80)
                return 0;
            c = (c << 6) | (p[i] & 0x3F);
        }
        p += n + 1;
        return c;
    };
    while (p < end) {
        const unsigned char b = *p;
        char32_t c = 0;
        if (b >= 0x01 && b < 0x80) {
            *to++ = m_lowerAscii[b];
            ++p;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF)
            c = tail(1, 0x80, 0xBF, b & 0x1F);
        else if (b == 0xE0)
            c = tail(2, 0xA0, 0xBF, b & 0x0F);
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
            c = tail(2, 0x80, 0xBF, b & 0x0F);
        else if (b == 0xED)
            c = tail(2, 0x80, 0x9F, b & 0x0F);
        else if (b == 0xF0)
            c = tail(3, 0x90, 0xBF, b & 0x07);
        else if (b >= 0xF1 && b <= 0xF3)
            c = tail(3, 0x80, 0xBF, b & 0x07);
        else if (b == 0xF4)
            c = tail(3, 0x80, 0x8F, b & 0x07);
        if (c == 0) {
            out.resize(at);
            return false;
        }
        *to++ = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return true;
}

bool CKeyedRows::Holds(size_t found, std::wstring_view wanted) const
{
    const size_t begin = found ? m_found[found - 1].end : 0;
    const std::wstring_view text(m_foundText.data() + begin, m_found[found].end - begin);
    return text.find(wanted) != std::wstring_view::npos;
}

int CKeyedRows::FoundRow(std::wstring_view wanted) const
{
    for (size_t i = 0; i < m_found.size(); ++i)
        if (m_found[i].row >= 0 && Holds(i, wanted))
            return m_found[i].row;
    return -1;
}

int CKeyedRows::ReadOnTo(std::wstring_view wanted)
{
    if (!m_findStatement) {
        const std::string sql = FindSelect(m_findIndex) + " FROM " + m_table + m_query.where + m_query.orderBy;
        if (FAILED(m_session.GetConnection()->Prepare(sql, m_findStatement)) ||
            FAILED(BindParams(*m_findStatement, m_query.params))) {
            m_findStatement.reset();
            return -1;
        }
    }
    db::Statement& st = *m_findStatement;
    if (FAILED(st.Execute()))
        return -1;
    // On from the rows read before: the statement is not kept open between searches, since
    // an open read holds the file database against the other workstations' writes.
    HRESULT hr = S_OK;
    for (size_t skip = m_found.size(); skip > 0 && (hr = st.MoveNext()) == S_OK; --skip) {
    }
    int result = -1;
    while (hr == S_OK && (hr = st.MoveNext()) == S_OK) {
        AddFound(st);
        const size_t last = m_found.size() - 1;
        if (m_found[last].row >= 0 && Holds(last, wanted)) {
            result = m_found[last].row;
            break;
        }
    }
    // Only the end of the rows completes the search: after a failed read the next search
    // reads on again, the rows found so far kept.
    m_findComplete = hr != S_OK && SUCCEEDED(hr);
    st.Close();
    return result;
}

void CKeyedRows::AddFound(db::Statement& st)
{
    const std::int32_t key = static_cast<std::int32_t>(st.GetInt(0));
    // The same order as the keys unless the table changed since the load.
    const int i = static_cast<int>(m_found.size());
    const int row = i < GetRowCount() && m_keys[static_cast<size_t>(i)] == key ? i : FindKey(key);
    std::string_view stored;
    if (!FoundStoredText(st, m_findIndex, stored) || !AppendLowerUtf8(stored, m_foundText))
        AppendLower(FoundText(st, m_findIndex), m_foundText);
    m_found.push_back({row, m_foundText.size()});
}

} // namespace listquery
