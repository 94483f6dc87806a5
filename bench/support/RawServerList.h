// A register list's own statements run straight on a server through RawDb (libpq on PostgreSQL,
// the MariaDB client on MariaDB, on the program's own connection), as RawList runs them through
// sqlite3: its count, its ordered keys, a screenful of rows read by key, the first key a search
// finds and the row of a key counted in the query's order. Each statement is prepared once, as a
// careful client of the server would, in the text the program's connection sends.
#pragma once

#include "ListQuery.h"
#include "RawDb.h"
#include "RawSqlite.h"

#include "data/schema/ExpressionIndexes.h"
#include "registers/RegisterList.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A list's bound value as the engine reads it: an amount as its exact decimal, a date as its
// ISO text.
inline RawValue RawParam(const listquery::Param& p)
{
    switch (p.kind) {
    case listquery::Param::Kind::Text: return RawText(p.text);
    case listquery::Param::Kind::Date: return RawText(*PgDate(p.date));
    case listquery::Param::Kind::Currency: return RawDecimal(*PgAmount(p.number));
    case listquery::Param::Kind::Real: return RawReal(p.real);
    default: return RawInt(p.number);
    }
}

inline std::vector<RawValue> RawParams(const std::vector<listquery::Param>& params)
{
    std::vector<RawValue> out;
    out.reserve(params.size());
    for (const listquery::Param& p : params)
        out.push_back(RawParam(p));
    return out;
}

// The same as libpq's texts (PostgreSQL baselines written for libpq alone).
inline std::vector<PgValue> PgParams(const std::vector<listquery::Param>& params)
{
    std::vector<PgValue> out;
    out.reserve(params.size());
    for (const listquery::Param& p : params) {
        const RawValue v = RawParam(p);
        out.push_back(v.kind == RawValue::Kind::Int ? PgInt(v.i) : v.kind == RawValue::Kind::Real ? PgReal(v.r) : v.t);
    }
    return out;
}

// The same as the MariaDB client's values.
inline std::vector<MariaValue> MariaParams(const std::vector<listquery::Param>& params)
{
    std::vector<MariaValue> out;
    out.reserve(params.size());
    for (const listquery::Param& p : params) {
        const RawValue v = RawParam(p);
        switch (v.kind) {
        case RawValue::Kind::Int: out.push_back(MariaInt(v.i)); break;
        case RawValue::Kind::Real: out.push_back(MariaNumber(*PgReal(v.r))); break;
        case RawValue::Kind::Decimal: out.push_back(MariaNumber(v.t)); break;
        default: out.push_back(MariaText(v.t)); break;
        }
    }
    return out;
}

class RawServerList {
public:
    RawServerList(RawDb& raw, const registers::ListDef& def) : m_raw(raw), m_def(def), m_page(raw.Prepare(PageByKey(def)))
    {
    }

    // The server's message of the first statement that failed; empty when none did. A baseline
    // that failed did less than its work: the run is void.
    const std::string& Failure() const { return m_failure.empty() ? m_raw.Failure() : m_failure; }

    std::int64_t Count(const listquery::Query& query) { return FirstInt(CountOf(query), RawParams(query.params), 0); }
    void ReadKeys(const listquery::Query& query, std::vector<std::int64_t>& keys)
    {
        keys.clear();
        m_raw.Run(Statement(Select(query)), RawParams(query.params),
                  [&keys](const RawRow& row) { keys.push_back(row.Int(0)); });
    }
    // The characters of `rows` rows from `top`, read as one page by key.
    std::size_t Screen(const std::vector<std::int64_t>& keys, int top, int rows)
    {
        top = std::max(0, top);
        std::vector<RawValue> values;
        values.reserve(kPage);
        for (int i = 0; i < kPage; ++i)
            values.push_back(RawInt(top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0));
        std::size_t work = 0;
        int row = 0;
        m_raw.Run(m_page, values, [&](const RawRow& r) {
            if (row++ < rows)
                work += r.Chars() - r.Length(0);
        });
        return work;
    }
    // A master list's keys (banks, customers, suppliers, articles) in the query's order, read the
    // fast way: on MariaDB, for an order by the key or a text of the list's own table, from that
    // table alone (the joins of the list's FROM add no row to it and, unless a condition or the
    // order names them, nothing to read) through the index that holds that order, named, so that
    // the server reads it whatever its planner would choose. Elsewhere, and for any other query, the list's
    // own statement (ReadKeys): PostgreSQL sorts a text lowered once fast, or reads its index.
    void ReadMasterKeys(const listquery::Query& query, std::vector<std::int64_t>& keys)
    {
        const std::string sql = MasterKeysSql(query);
        if (sql.empty())
            return ReadKeys(query, keys);
        keys.clear();
        m_raw.Run(Statement(sql), RawParams(query.params), [&keys](const RawRow& row) { keys.push_back(row.Int(0)); });
    }

    // The position among the keys of the first row the search finds, -1 none.
    std::int64_t Find(const listquery::Query& search, const std::vector<std::int64_t>& keys)
    {
        const std::int64_t id = FirstKey(search);
        const auto at = std::find(keys.begin(), keys.end(), id);
        return id <= 0 || at == keys.end() ? -1 : at - keys.begin();
    }
    // The key of the first row the search finds, 0 none: only that row in list order, as the
    // list asks for it.
    std::int64_t FirstKey(const listquery::Query& search)
    {
        return FirstInt(Select(search) + " LIMIT 1", RawParams(search.params), 0);
    }

    // The row of `id` in the query's order, -1 when the query leaves it out: its values of the
    // order's terms read with the query's condition (none: the query leaves it out), then the
    // rows before them counted, the terms compared as one row. An order with terms both ways
    // has no such row: the run is void.
    std::int64_t PlaceOf(const listquery::Query& query, std::int64_t id)
    {
        std::string terms, values;
        for (const listquery::SortTerm& t : query.order) {
            if (t.ascending != query.order.front().ascending) {
                Fail("an order with terms both ways has no row comparison");
                return -1;
            }
            terms += (terms.empty() ? "" : ", ") + t.expression;
            values += values.empty() ? "?" : ", ?";
        }
        if (terms.empty() || !query.where.starts_with(" WHERE ")) {
            Fail("the query has no order or no condition");
            return -1;
        }
        const std::string where = std::string(" FROM ") + m_def.from + " WHERE (" + query.where.substr(7) + ") AND ";
        std::vector<RawValue> params = RawParams(query.params);
        params.push_back(RawInt(id));
        std::vector<RawValue> own;
        m_raw.Run(Statement("SELECT " + terms + where + m_def.key + " = ?"), params, [&](const RawRow& r) {
            if (own.empty())
                for (int i = 0; i < static_cast<int>(query.order.size()); ++i)
                    own.push_back(r.IsNull(i) ? RawNull() : RawText(r.Text(i)));
        });
        if (own.empty())
            return -1;
        params.pop_back();
        params.insert(params.end(), own.begin(), own.end());
        const std::string before =
            " AND (" + terms + ")" + (query.order.front().ascending ? " < (" : " > (") + values + ")";
        return FirstInt(CountOf(query, before), params, -1);
    }

    // The joined table's rows from the least key the leading conditions select (" WHERE ..."),
    // their markers numbered as the statement's first (PostgreSQL's form).
    static std::string FromLeast(const std::string& key, const std::string& joinedKey, const std::string& leading)
    {
        std::string numbered;
        int n = 0;
        for (const char c : leading)
            numbered += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
        return " WHERE " + joinedKey + " >= (SELECT MIN(" + key.substr(key.find('.') + 1) + ") FROM (SELECT " + key +
               " FROM " + key.substr(0, key.find('.')) + numbered + " OFFSET 0) AS Periodo)";
    }

private:
    static constexpr int kPage = 64;

    // The count as the list counts on the server. On PostgreSQL, where the list's definition
    // joins a table on the key: the keys of the key's own table that the query's leading
    // conditions without the joined table select, in order, merged with the joined table's keys
    // (and the columns the other conditions name) in order, those conditions after the join;
    // `also` with the leading ones where it names the key's table alone and no marker of the
    // query's follows it, else after the join. Elsewhere one count with the query's condition.
    std::string CountOf(const listquery::Query& query, const std::string& also = {}) const
    {
        const std::string key = m_def.key;
        const size_t fixed =
            m_def.joinedOnKey && m_raw.OnPostgres() ? listquery::LeadingConditionsWithout(query, m_def.joinedOnKey) : 0;
        if (fixed == 0) {
            const std::string where = also.empty() ? query.where : " WHERE (" + query.where.substr(7) + ")" + also;
            return "SELECT COUNT(" + key + ") FROM " + m_def.from + where;
        }
        const std::string table = key.substr(0, key.find('.'));
        const std::string joined = m_def.joinedOnKey, joinedKey = m_def.joinedKey;
        const bool alsoLeads = !also.empty() && Named(joined, also).empty() &&
                               query.where.find('?', fixed) == std::string::npos;
        std::string rest = query.where.substr(fixed) + (alsoLeads ? std::string() : also);
        if (!rest.empty())
            rest = " WHERE " + rest.substr(5);
        const std::string leading = query.where.substr(0, fixed);
        const std::string joinedColumns = Named(joined, joinedKey + rest);
        return "SELECT COUNT(*) FROM (SELECT " + Named(table, key + rest) + " FROM " + table + leading +
               (alsoLeads ? also : std::string()) + " ORDER BY " + key +
               " NULLS FIRST OFFSET 0) AS " + table + " INNER JOIN (SELECT " + joinedColumns + " FROM " + joined +
               (joinedColumns == joinedKey ? std::string() : FromLeast(key, joinedKey, leading)) + " ORDER BY " +
               joinedKey + " NULLS FIRST OFFSET 0) AS " + joined + " ON " + joinedKey + " = " + key + rest;
    }

    // ReadMasterKeys's statement; empty where the list's own serves.
    std::string MasterKeysSql(const listquery::Query& query) const
    {
        if (!m_raw.OnServer() || m_raw.OnPostgres() || query.order.empty())
            return {};
        const std::string key = m_def.key;
        const std::string table = key.substr(0, key.find('.'));
        const std::string& first = query.order.front().expression;
        if (first.rfind(table + ".", 0) != 0 || Named(table, query.where + query.orderBy).empty())
            return {};
        // Nothing but the table's own columns.
        for (std::size_t at = (query.where + query.orderBy).find('.'); at != std::string::npos;
             at = (query.where + query.orderBy).find('.', at + 1)) {
            const std::string text = query.where + query.orderBy;
            std::size_t start = at;
            while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
                --start;
            if (text.compare(start, at - start, table) != 0)
                return {};
        }
        // By the key alone: the company's index holds the keys in order.
        if (first == key)
            return "SELECT " + key + " FROM " + table + query.where + query.orderBy;
        const std::string index = shschema::TextOrderIndexName(db::Engine::MariaDB, table,
                                                               first.substr(table.size() + 1), query.order.front().ascending);
        if (index.empty())
            return {};
        return "SELECT " + key + " FROM " + table + " FORCE INDEX (" + index + ")" + query.where + query.orderBy;
    }

    // The columns of `table` that `sql` names, each once.
    static std::string Named(const std::string& table, const std::string& sql)
    {
        std::vector<std::string> seen;
        std::string out;
        for (size_t at = sql.find(table + "."); at != std::string::npos; at = sql.find(table + ".", at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(sql[at - 1])) || sql[at - 1] == '_'))
                continue;
            size_t end = at + table.size() + 1;
            while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
                ++end;
            const std::string column = sql.substr(at, end - at);
            if (std::find(seen.begin(), seen.end(), column) == seen.end()) {
                seen.push_back(column);
                out += (out.empty() ? "" : ", ") + column;
            }
        }
        return out;
    }
    void Fail(const char* why)
    {
        if (m_failure.empty())
            m_failure = why;
    }
    std::string Select(const listquery::Query& query) const
    {
        return std::string("SELECT ") + m_def.key + " FROM " + m_def.from + query.where + query.orderBy;
    }
    // The first row's first integer; `none` without a row.
    std::int64_t FirstInt(const std::string& sql, const std::vector<RawValue>& values, std::int64_t none)
    {
        std::int64_t value = none;
        bool first = true;
        m_raw.Run(Statement(sql), values, [&](const RawRow& r) {
            if (first)
                value = r.Int(0);
            first = false;
        });
        return value;
    }
    RawDb::Statement& Statement(const std::string& sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, m_raw.Prepare(sql)).first;
        return it->second;
    }

    RawDb& m_raw;
    const registers::ListDef& m_def;
    RawDb::Statement m_page;
    std::string m_failure;
    std::map<std::string, RawDb::Statement> m_statements;
};

// A master list's keys in order the fast way where the baseline has such a reading
// (RawServerList::ReadMasterKeys), else the list's own statement.
template <class Raw>
void ReadMasterKeys(Raw& raw, const listquery::Query& query, std::vector<std::int64_t>& keys)
{
    if constexpr (requires { raw.ReadMasterKeys(query, keys); })
        raw.ReadMasterKeys(query, keys);
    else
        raw.ReadKeys(query, keys);
}

} // namespace bench
