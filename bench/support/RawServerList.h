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
inline RawValue RawParam(const SqlParam& p)
{
    if (const auto* text = std::get_if<std::wstring>(&p))
        return RawText(db::ToUtf8(*text));
    if (DBTIMESTAMP date{}; RawSqlite::Date(p, date))
        return RawText(*PgDate(date));
    if (const auto* amount = std::get_if<COleCurrency>(&p))
        return RawDecimal(*PgAmount(CURRENCY(*amount).int64));
    if (const auto* real = std::get_if<double>(&p))
        return RawReal(*real);
    if (const auto* wide = std::get_if<std::int64_t>(&p))
        return RawInt(*wide);
    return RawInt(std::get<LONG>(p));
}

inline std::vector<RawValue> RawParams(const std::vector<SqlParam>& params)
{
    std::vector<RawValue> out;
    out.reserve(params.size());
    for (const SqlParam& p : params)
        out.push_back(RawParam(p));
    return out;
}

// The same as libpq's texts (PostgreSQL baselines written for libpq alone).
inline std::vector<PgValue> PgParams(const std::vector<SqlParam>& params)
{
    std::vector<PgValue> out;
    out.reserve(params.size());
    for (const SqlParam& p : params) {
        const RawValue v = RawParam(p);
        out.push_back(v.kind == RawValue::Kind::Int ? PgInt(v.i) : v.kind == RawValue::Kind::Real ? PgReal(v.r) : v.t);
    }
    return out;
}

// The same as the MariaDB client's values.
inline std::vector<MariaValue> MariaParams(const std::vector<SqlParam>& params)
{
    std::vector<MariaValue> out;
    out.reserve(params.size());
    for (const SqlParam& p : params) {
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
        std::string sql = MasterKeysSql(query);
        if (sql.empty())
            sql = JoinedTextKeysSql(query);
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
            // A company's rows counted on MariaDB from the index of the company's column alone.
            if (also.empty() && !CompanyIndex(query).empty())
                return "SELECT COUNT(" + key + ") FROM " + key.substr(0, key.find('.')) + CompanyIndex(query) +
                       query.where;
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

    // On MariaDB, where the query's condition is the company's alone and the list reads its own
    // table alone, the hint that names the index of the company's column ("Clienti_IDDitta"),
    // which holds its keys in order; else empty.
    std::string CompanyIndex(const listquery::Query& query) const
    {
        if (!m_raw.OnServer() || m_raw.OnPostgres() || !m_def.company || !m_def.joinsAddNoRow ||
            query.where != std::string(" WHERE ") + m_def.company + " = ?")
            return {};
        std::string name = m_def.company;
        if (const std::size_t dot = name.find('.'); dot != std::string::npos)
            name[dot] = '_';
        return " FORCE INDEX (" + name + ")";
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
            return "SELECT " + key + " FROM " + table + CompanyIndex(query) + query.where + query.orderBy;
        const std::string index = shschema::TextOrderIndexName(db::Engine::MariaDB, table,
                                                               first.substr(table.size() + 1), query.order.front().ascending);
        if (index.empty())
            return {};
        return "SELECT " + key + " FROM " + table + " FORCE INDEX (" + index + ")" + query.where + query.orderBy;
    }

    // ReadMasterKeys's statement for an order led by a text of a table the list joins on that
    // table's key ("LEFT JOIN Comuni ON Clienti.IDComune = Comuni.IDComune"), on MariaDB, where
    // the condition names the list's own table alone: the joined table's rows numbered by their
    // texts in the column's collation (equal texts one number, a null text none) and the list's
    // rows sorted by those numbers and their key; unfiltered, the list's keys read from its index
    // by the joined key. Sorting the whole join by its texts went to a table on disk. Empty
    // otherwise.
    std::string JoinedTextKeysSql(const listquery::Query& query) const
    {
        if (!m_raw.OnServer() || m_raw.OnPostgres() || query.order.size() != 2 || !m_def.joinsAddNoRow)
            return {};
        const std::string key = m_def.key;
        const std::string table = key.substr(0, key.find('.'));
        const std::string& first = query.order.front().expression;
        const std::size_t dot = first.find('.');
        if (dot == std::string::npos || first.compare(0, dot, table) == 0 || query.order.back().expression != key)
            return {};
        const std::string joined = first.substr(0, dot);
        const std::string column = first.substr(dot + 1);
        for (std::size_t at = query.where.find('.'); at != std::string::npos; at = query.where.find('.', at + 1)) {
            std::size_t start = at;
            while (start > 0 &&
                   (std::isalnum(static_cast<unsigned char>(query.where[start - 1])) || query.where[start - 1] == '_'))
                --start;
            if (query.where.compare(start, at - start, table) != 0)
                return {}; // a condition on a joined table: the list's own statement
        }
        // The join's condition, as the list's FROM writes it.
        const std::string from = m_def.from;
        const std::string join = " LEFT JOIN " + joined + " ON " + table + ".";
        const std::size_t at = from.find(join);
        if (at == std::string::npos)
            return {};
        std::size_t end = at + join.size();
        while (end < from.size() && (std::isalnum(static_cast<unsigned char>(from[end])) || from[end] == '_'))
            ++end;
        const std::string foreign = from.substr(at + join.size(), end - at - join.size());
        const std::string tail = " = " + joined + ".";
        if (from.compare(end, tail.size(), tail) != 0)
            return {};
        std::size_t keyEnd = end + tail.size();
        while (keyEnd < from.size() && (std::isalnum(static_cast<unsigned char>(from[keyEnd])) || from[keyEnd] == '_'))
            ++keyEnd;
        const std::string joinedKey = from.substr(end + tail.size(), keyEnd - end - tail.size());
        const std::string index = shschema::JoinOrderIndexName(db::Engine::MariaDB, table, foreign);
        const bool unfiltered = query.where == std::string(" WHERE ") + m_def.company + " = ?";
        return "SELECT " + key + " FROM " + table +
               (unfiltered && !index.empty() ? " FORCE INDEX (" + index + ")" : std::string()) +
               " LEFT JOIN (SELECT " + joinedKey + ", CASE WHEN " + column + " IS NULL THEN NULL ELSE DENSE_RANK() OVER " +
               "(ORDER BY " + column + ") END AS Posto FROM " + joined + ") AS Posti ON " + table + "." + foreign +
               " = Posti." + joinedKey + query.where + " ORDER BY Posti.Posto" +
               (query.order.front().ascending ? " ASC" : " DESC") + ", " + key + " ASC";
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

// The fast baselines of a list of documents or journal entries over a company's period (the
// definition joins a summary table on the key, joinedOnKey, and names the period's index,
// periodIndex): each step written by hand as a careful client of the server would, reading
// the same keys in the same order through an index that serves them, so that a statement of
// the program's that reads more shows as a ratio. Kept apart from RawServerList, the master
// lists' baseline, which sends the program's own statements.
//   the count: on MariaDB through the period's index, on PostgreSQL the period's keys merged
//     with the summaries' keys, both in key order (RawServerList::CountOf);
//   a screen in the key's order: by its place from the nearer end of the period, the walk of
//     the key's index started at the period's first or last key (read from the period's
//     index on MariaDB; on PostgreSQL the same merge as the count);
//   a screen in another order: the period's rows through its index, sorted by the server (on
//     MariaDB, in an order led by a summary's column, the summaries over the period's range of
//     keys first, each finding its document by the key);
//   the keys in order: through the period's index;
//   the row of a key near the end: the rows after it, read from the key on.
class RawPeriodList {
public:
    // `period`: the column of the period ("Fatture.Data"), which with the company's the
    // period's index holds.
    RawPeriodList(RawDb& raw, const registers::ListDef& def, std::string period)
        : m_raw(raw), m_def(def), m_table(std::string(def.key).substr(0, std::string(def.key).find('.'))),
          m_period(std::move(period)), m_page(raw.Prepare(PageByKey(def)))
    {
        if (!def.joinedOnKey || !def.joinedKey || !def.periodIndex)
            Fail("the list names no summary joined on its key or no period's index");
    }

    const std::string& Failure() const { return m_failure.empty() ? m_raw.Failure() : m_failure; }

    std::int64_t Count(const listquery::Query& query)
    {
        if (m_raw.OnPostgres())
            return FirstInt(Merged("SELECT COUNT(*)", query, ""), RawParams(query.params), 0);
        return FirstInt("SELECT COUNT(*) FROM " + Indexed() + query.where, RawParams(query.params), 0);
    }

    void ReadKeys(const listquery::Query& query, std::vector<std::int64_t>& keys)
    {
        keys.clear();
        m_raw.Run(m_raw.Kept(std::string("SELECT ") + m_def.key + " FROM " + (m_raw.OnPostgres() ? m_def.from : Indexed()) +
                             query.where + query.orderBy),
                  RawParams(query.params), [&keys](const RawRow& row) { keys.push_back(row.Int(0)); });
    }

    // The characters of `rows` rows from `top` of `count`, read by their place: in the key's
    // order from the nearer end.
    std::size_t Screen(const listquery::Query& query, std::int64_t top, std::int64_t count, int rows)
    {
        top = std::max<std::int64_t>(0, top);
        const bool byKey = !query.order.empty() && query.order.front().expression == m_def.key;
        const bool fromEnd = byKey && count - top - rows < top;
        const std::int64_t offset = fromEnd ? std::max<std::int64_t>(0, count - top - rows) : top;
        std::vector<RawValue> values = RawParams(query.params);
        std::string sql;
        const bool up = byKey && (fromEnd != query.order.front().ascending);
        const std::string keyOrder = std::string(" ORDER BY ") + m_def.key + (up ? " ASC" : " DESC");
        if (m_raw.OnPostgres()) {
            // Merged where the order needs the summaries or the rows lie past the first pages;
            // the first pages in an order of the key's table through its own index.
            const bool joinedOrder = !query.order.empty() &&
                                     query.order.front().expression.find(std::string(m_def.joinedOnKey) + ".") != std::string::npos;
            const std::string order = byKey ? keyOrder : query.orderBy;
            sql = byKey || joinedOrder || top >= 128 ? Merged(Columns(), query, "", order) + order
                                                     : Columns() + " FROM " + m_def.from + query.where + order;
        } else if (byKey) {
            std::int64_t least = 0, greatest = 0;
            if (!Bounds(query, least, greatest))
                return 0;
            sql = Columns() + " FROM " + m_def.from + " WHERE (" + query.where.substr(7) + ") AND " + m_def.key +
                  (up ? " >= ?" : " <= ?") + keyOrder;
            values.push_back(RawInt(up ? least : greatest));
        } else if (query.order.front().expression.find(std::string(m_def.joinedOnKey) + ".") != std::string::npos) {
            // Led by a summary's column: the summaries over the period's range of keys, each
            // finding its document by the key.
            std::int64_t least = 0, greatest = 0;
            if (!Bounds(query, least, greatest))
                return 0;
            const std::string from = m_def.from;
            const std::string join = m_table + " INNER JOIN " + m_def.joinedOnKey + " ON ";
            sql = Columns() + " FROM " + m_def.joinedOnKey + " STRAIGHT_JOIN " + m_table + " ON " +
                  from.substr(join.size()) + " WHERE (" + query.where.substr(7) + ") AND " + m_def.joinedKey +
                  " BETWEEN ? AND ?" + query.orderBy;
            values.push_back(RawInt(least));
            values.push_back(RawInt(greatest));
        } else {
            sql = Columns() + " FROM " + Indexed() + query.where + query.orderBy;
        }
        values.push_back(RawInt(offset));
        std::size_t work = 0;
        m_raw.Run(m_raw.Kept(sql + " LIMIT 64 OFFSET ?"), values, [&](const RawRow& r) {
            work += r.Chars() - r.Length(0);
        });
        return work;
    }

    // The characters of `rows` rows from `top` among `keys`, read as one page by key.
    std::size_t ScreenByKeys(const std::vector<std::int64_t>& keys, std::int64_t top, int rows)
    {
        std::vector<RawValue> values;
        values.reserve(64);
        for (std::int64_t i = 0; i < 64; ++i)
            values.push_back(RawInt(top + i < static_cast<std::int64_t>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0));
        std::size_t work = 0;
        int row = 0;
        m_raw.Run(m_page, values, [&](const RawRow& r) {
            if (row++ < rows)
                work += r.Chars() - r.Length(0);
        });
        return work;
    }

    // The key of the first row a search finds in list order, 0 none.
    std::int64_t FirstKey(const listquery::Query& search)
    {
        return FirstInt(std::string("SELECT ") + m_def.key + " FROM " + m_def.from + search.where + search.orderBy +
                            " LIMIT 1",
                        RawParams(search.params), 0);
    }

    // The row of `id` among `count` rows in the key's own order: the rows after it read from
    // the key on, a few pages at most; further from the end (or in another order) the rows
    // before it counted, the period read as the count reads it. -1 when the query leaves it out.
    std::int64_t PlaceOf(const listquery::Query& query, std::int64_t id, std::int64_t count)
    {
        if (query.order.empty() || !query.where.starts_with(" WHERE ")) {
            Fail("the query has no order or no condition");
            return -1;
        }
        std::vector<RawValue> params = RawParams(query.params);
        params.push_back(RawInt(id));
        const std::string cond = " WHERE (" + query.where.substr(7) + ") AND ";
        if (FirstInt(std::string("SELECT COUNT(*) FROM ") + m_def.from + cond + m_def.key + " = ?", params, 0) == 0)
            return -1;
        const bool ascending = query.order.front().ascending;
        if (query.order.size() == 1 && query.order.front().expression == m_def.key) {
            const std::int64_t after = FirstInt(std::string("SELECT COUNT(*) FROM (SELECT ") + m_def.key + " FROM " +
                                                    m_def.from + cond + m_def.key + (ascending ? " > ?" : " < ?") +
                                                    " ORDER BY " + m_def.key + (ascending ? " ASC" : " DESC") +
                                                    " LIMIT 1024) AS Dopo",
                                                params, -1);
            if (after >= 0 && after < 1024)
                return count - 1 - after;
        }
        if (query.order.size() != 1 || query.order.front().expression != m_def.key) {
            Fail("a row placed in another order than the key's");
            return -1;
        }
        const std::string before = std::string(" AND ") + m_def.key + (ascending ? " < ?" : " > ?");
        if (m_raw.OnPostgres())
            return FirstInt(Merged("SELECT COUNT(*)", query, before), params, -1);
        return FirstInt("SELECT COUNT(*) FROM " + Indexed() + query.where + before, params, -1);
    }

private:
    void Fail(const char* why)
    {
        if (m_failure.empty())
            m_failure = why;
    }
    std::string Columns() const
    {
        std::string select = std::string("SELECT ") + m_def.key;
        for (const auto& column : m_def.columns)
            select += std::string(", ") + column.name;
        return select;
    }
    // The FROM part with the key's table read through the period's index (MariaDB).
    std::string Indexed() const
    {
        const std::string from = m_def.from;
        return m_table + " FORCE INDEX FOR JOIN (" + m_def.periodIndex + ")" + from.substr(m_table.size());
    }
    // The leading conditions on the key's own table: the company, the period and the filters
    // up to the first on the summaries.
    std::string Leading(const listquery::Query& query) const
    {
        return query.where.substr(0, listquery::LeadingConditionsWithout(query, m_def.joinedOnKey));
    }
    // " WHERE ..." of the leading conditions on the company and the period alone, with the
    // places of their values among the query's.
    std::string PeriodConditions(const listquery::Query& query, std::vector<size_t>& places) const
    {
        const std::string leading = Leading(query);
        std::string conditions;
        size_t start = 0, param = 0;
        places.clear();
        for (size_t i = 0; i <= query.filterStarts.size() && start < leading.size(); ++i) {
            const size_t end = std::min(leading.size(), i < query.filterStarts.size() ? query.filterStarts[i] : leading.size());
            std::string part = leading.substr(start, end - start);
            const size_t markers = static_cast<size_t>(std::count(part.begin(), part.end(), '?'));
            std::string rest = part;
            for (const std::string& column : {std::string(m_def.company), m_period})
                for (size_t at = rest.find(column); at != std::string::npos; at = rest.find(column))
                    rest.erase(at, column.size());
            if (rest.find(m_table + ".") == std::string::npos) {
                part = part.substr(part.starts_with(" WHERE ") ? 7 : 5);
                conditions += (conditions.empty() ? " WHERE " : " AND ") + part;
                for (size_t k = param; k < param + markers; ++k)
                    places.push_back(k);
            }
            param += markers;
            start = end;
        }
        return conditions;
    }
    // MariaDB: the least and the greatest key of the period, from the period's index.
    bool Bounds(const listquery::Query& query, std::int64_t& least, std::int64_t& greatest)
    {
        std::vector<size_t> places;
        const std::string conditions = PeriodConditions(query, places);
        const std::vector<RawValue> all = RawParams(query.params);
        std::vector<RawValue> values;
        for (const size_t k : places)
            if (k < all.size())
                values.push_back(all[k]);
        bool found = false;
        m_raw.Run(m_raw.Kept(std::string("SELECT MIN(") + m_def.key + "), MAX(" + m_def.key + ") FROM " + m_table +
                             " FORCE INDEX (" + m_def.periodIndex + ")" + conditions),
                  values, [&](const RawRow& r) {
                      found = !r.IsNull(0) && !r.IsNull(1);
                      least = found ? r.Int(0) : 0;
                      greatest = found ? r.Int(1) : 0;
                  });
        return found;
    }
    // PostgreSQL: the summaries from the period's least key, its conditions' values named by
    // their places among the statement's.
    std::string FromPeriodsLeast(const listquery::Query& query) const
    {
        std::vector<size_t> places;
        const std::string conditions = PeriodConditions(query, places);
        std::string numbered;
        size_t n = 0;
        for (const char c : conditions)
            numbered += c == '?' && n < places.size() ? "$" + std::to_string(places[n++] + 1) : std::string(1, c);
        const std::string key = m_def.key;
        return " WHERE " + std::string(m_def.joinedKey) + " >= (SELECT MIN(" + key.substr(key.find('.') + 1) +
               ") FROM (SELECT " + key + " FROM " + m_table + numbered + " OFFSET 0) AS Periodo)";
    }
    // PostgreSQL: `select` over the period's rows of the key's table in key order merged with
    // the summaries' rows in key order from the period's least key, the other conditions and
    // `also` after the join; each side gives the columns that `select`, `order` and they name.
    std::string Merged(const std::string& select, const listquery::Query& query, const std::string& also,
                       const std::string& order = {}) const
    {
        const std::string key = m_def.key, joined = m_def.joinedOnKey, joinedKey = m_def.joinedKey;
        const std::string leading = Leading(query);
        std::string rest = query.where.substr(leading.size()) + also;
        if (!rest.empty())
            rest = " WHERE " + rest.substr(5);
        const std::string outer = select + " " + order + rest;
        return select + " FROM (SELECT " + Named(m_table, key + " " + outer) + " FROM " + m_table + leading +
               " ORDER BY " + key + " NULLS FIRST OFFSET 0) AS " + m_table + " INNER JOIN (SELECT " +
               Named(joined, joinedKey + " " + outer) + " FROM " + joined +
               FromPeriodsLeast(query) + " ORDER BY " + joinedKey +
               " NULLS FIRST OFFSET 0) AS " + joined + " ON " + joinedKey + " = " + key + rest;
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
    std::int64_t FirstInt(const std::string& sql, const std::vector<RawValue>& values, std::int64_t none)
    {
        std::int64_t value = none;
        bool first = true;
        m_raw.Run(m_raw.Kept(sql), values, [&](const RawRow& r) {
            if (first)
                value = r.IsNull(0) ? none : r.Int(0);
            first = false;
        });
        return value;
    }

    RawDb& m_raw;
    const registers::ListDef& m_def;
    const std::string m_table;
    const std::string m_period;
    RawDb::Statement m_page;
    std::string m_failure;
};

} // namespace bench
