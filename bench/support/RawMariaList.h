// A register list's own statements run straight through the MariaDB client library
// (RawMaria.h), as RawList runs them through sqlite3 and RawPgList through libpq: its count, its
// ordered keys, a screenful of rows read by key, the first key a search finds and the row of a
// key counted in the query's order, each in the text the program's connection sends.
#pragma once

#include "ListQuery.h"
#include "RawMaria.h"
#include "RawPg.h"
#include "RawSqlite.h"

#include "registers/RegisterList.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bench {

// A list's bound value as MariaDB reads it.
inline MariaValue MariaParam(const listquery::Param& p)
{
    switch (p.kind) {
    case listquery::Param::Kind::Text: return MariaText(p.text);
    case listquery::Param::Kind::Date: return MariaText(*PgDate(p.date));
    case listquery::Param::Kind::Currency: return MariaNumber(*PgAmount(p.number));
    case listquery::Param::Kind::Real: return MariaNumber(*PgReal(p.real));
    default: return MariaInt(p.number);
    }
}

inline std::vector<MariaValue> MariaParams(const std::vector<listquery::Param>& params)
{
    std::vector<MariaValue> out;
    out.reserve(params.size());
    for (const listquery::Param& p : params)
        out.push_back(MariaParam(p));
    return out;
}

class RawMariaList {
public:
    RawMariaList(const RawMaria& maria, const registers::ListDef& def)
        : m_maria(maria), m_def(def), m_page(maria.Prepare(PageByKey(def)))
    {
    }

    // The server's message of the first statement that failed; empty when none did. A baseline
    // that failed did less than its work: the run is void.
    const std::string& Failure() const { return m_failure; }

    std::int64_t Count(const listquery::Query& query)
    {
        const MariaRows r = Checked(Statement(CountOf(query)).Run(MariaParams(query.params)));
        return r.Rows() ? r.Int(0, 0) : 0;
    }
    void ReadKeys(const listquery::Query& query, std::vector<std::int64_t>& keys)
    {
        keys.clear();
        const MariaRows r = Checked(Statement(Select(query)).Run(MariaParams(query.params)));
        keys.reserve(static_cast<std::size_t>(r.Rows()));
        for (int i = 0; i < r.Rows(); ++i)
            keys.push_back(r.Int(i, 0));
    }
    // The characters of `rows` rows from `top`, read as one page by key.
    std::size_t Screen(const std::vector<std::int64_t>& keys, int top, int rows)
    {
        top = std::max(0, top);
        std::vector<MariaValue> values;
        values.reserve(kPage);
        for (int i = 0; i < kPage; ++i)
            values.push_back(MariaInt(top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0));
        const MariaRows r = Checked(m_page.Run(values));
        std::size_t work = 0;
        for (int row = 0; row < std::min(rows, r.Rows()); ++row)
            work += r.RowChars(row) - static_cast<std::size_t>(r.Length(row, 0));
        return work;
    }
    // The position among the keys of the first row the search finds, -1 none.
    std::int64_t Find(const listquery::Query& search, const std::vector<std::int64_t>& keys)
    {
        const std::int64_t id = FirstKey(search);
        const auto at = std::find(keys.begin(), keys.end(), id);
        return id <= 0 || at == keys.end() ? -1 : at - keys.begin();
    }
    // The key of the first row the search finds, 0 none: only that row in list order.
    std::int64_t FirstKey(const listquery::Query& search)
    {
        const MariaRows r = Checked(Statement(Select(search) + " LIMIT 1").Run(MariaParams(search.params)));
        return r.Rows() ? r.Int(0, 0) : 0;
    }

    // The row of `id` in the query's order, -1 when the query leaves it out: its values of the
    // order's terms read with the query's condition, then the rows before them counted, the
    // terms compared as one row. An order with terms both ways has no such row: the run is void.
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
        std::vector<MariaValue> params = MariaParams(query.params);
        params.push_back(MariaInt(id));
        const MariaRows own = Checked(Statement("SELECT " + terms + where + m_def.key + " = ?").Run(params));
        if (!own.Rows())
            return -1;
        params.pop_back();
        for (int i = 0; i < static_cast<int>(query.order.size()); ++i)
            params.push_back(own.IsNull(0, i) ? MariaNull() : MariaText(own.Text(0, i)));
        const std::string before =
            " AND (" + terms + ")" + (query.order.front().ascending ? " < (" : " > (") + values + ")";
        const MariaRows r = Checked(Statement(CountOf(query, before)).Run(params));
        return r.Rows() ? r.Int(0, 0) : -1;
    }

private:
    static constexpr int kPage = 64;

    std::string CountOf(const listquery::Query& query, const std::string& also = {}) const
    {
        const std::string where = also.empty() ? query.where : " WHERE (" + query.where.substr(7) + ")" + also;
        return std::string("SELECT COUNT(") + m_def.key + ") FROM " + m_def.from + where;
    }
    std::string Select(const listquery::Query& query) const
    {
        return std::string("SELECT ") + m_def.key + " FROM " + m_def.from + query.where + query.orderBy;
    }
    void Fail(const char* why)
    {
        if (m_failure.empty())
            m_failure = why;
    }
    MariaRows Checked(MariaRows r)
    {
        if (!r.Ok() && m_failure.empty())
            m_failure = r.Error();
        return r;
    }
    const RawMaria::Prepared& Statement(const std::string& sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, m_maria.Prepare(sql)).first;
        return it->second;
    }

    const RawMaria& m_maria;
    const registers::ListDef& m_def;
    RawMaria::Prepared m_page;
    std::string m_failure;
    std::map<std::string, RawMaria::Prepared> m_statements;
};

} // namespace bench
