/*
 * Turns database contents and layouts into plain strings that tests can compare with literals or
 * with a reading taken earlier. Query runs the SQL and passes each field through Cell, which picks
 * a text form by column type; Value, Select and Snapshot all get their rows that way. Layout reads
 * the schema instead of the data. Failures come back as marker texts, so a failed query shows up
 * in the comparison.
 */
#include "UpgradeTestKit.h"

#include "db/Command.h"
#include "db/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace upgradetest {

namespace {

std::string Lower(std::string s)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Number(double v)
{
    char buffer[40];
    // Six significant digits without trailing zeros: 35.0 gives "35" and 34.99 stays "34.99", but
    // 1234567 gives "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string Cell(const db::CCommand<db::CDynamicAccessor>& q, DBORDINAL i)
{
    // Tested before the type, so a null number stays distinct from 0 and a null text from an empty
    // one.
    if (q.GetStatus(i) == DBSTATUS_S_ISNULL)
        return "<null>";
    db::DBTYPE type = db::DBTYPE_EMPTY;
    q.GetColumnType(i, &type);
    switch (type) {
    case db::DBTYPE_I2:
    case db::DBTYPE_I4:
    case db::DBTYPE_I8:
    case db::DBTYPE_UI1:
    case db::DBTYPE_BOOL: {
        std::int64_t v = 0;
        q.GetValue(i, v);
        return std::to_string(v);
    }
    case db::DBTYPE_R4:
    case db::DBTYPE_R8:
    case db::DBTYPE_NUMERIC: {
        double v = 0;
        q.GetValue(i, v);
        return Number(v);
    }
    case db::DBTYPE_CY: {
        CURRENCY v{};
        q.GetValue(i, v);
        // CURRENCY is an integer scaled by 10,000: 1255000 gives "125.5".
        return Number(static_cast<double>(v.int64) / 10000.0);
    }
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP ts;
        if (q.GetValue(i, ts) != DBSTATUS_S_OK)
            return "<bad date>";
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", ts.year, ts.month, ts.day, ts.hour,
                      ts.minute, ts.second);
        return buffer;
    }
    case db::DBTYPE_BYTES: {
        std::vector<BYTE> bytes;
        q.GetValue(i, bytes);
        return "<" + std::to_string(bytes.size()) + " bytes>";
    }
    default: {
        std::wstring text;
        q.GetValue(i, text);
        return db::ToUtf8(text);
    }
    }
}

} // namespace

Rows Query(db::CSession& session, const std::string& sql)
{
    db::CCommand<db::CDynamicAccessor> q;
    if (q.Open(session, db::FromUtf8(sql).c_str()) != S_OK)
        return {{"<error>"}};
    Rows rows;
    for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
        std::vector<std::string> row;
        // Ordinals of data columns start at 1, hence the inclusive upper bound.
        for (DBORDINAL i = 1; i <= q.GetColumnCount(); ++i)
            row.push_back(Cell(q, i));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Value(db::CSession& session, const std::string& sql)
{
    const Rows rows = Query(session, sql);
    // A failed query yields "<error>" here, since Query returns it as a one-cell row.
    return rows.empty() || rows.front().empty() ? "<none>" : rows.front().front();
}

std::vector<std::string> Layout(db::CSession& session)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    std::vector<std::string> out;
    for (const auto& t : tables) {
        out.push_back(Lower(t.name));
        std::vector<db::SchemaColumn> columns;
        session.GetColumns(db::FromUtf8(t.name).c_str(), columns);
        for (const auto& c : columns)
            out.push_back(Lower(t.name) + "." + Lower(c.name) + " " + std::to_string(c.type) + " " +
                          std::to_string(c.size) + (c.autoKey ? " key" : ""));
    }
    // The key is the text before the dot, or the whole line for a table. Both are equal within one
    // table, so only a stable sort keeps the table's line first and its columns in order.
    std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
        return a.substr(0, a.find('.')) < b.substr(0, b.find('.'));
    });
    return out;
}

// `columns` must not be empty, as its first entry is the sort key. Rows that tie on it have no
// defined order.
Rows Select(db::CSession& session, const std::string& table, const std::vector<std::string>& columns)
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    return Query(session, sql + " FROM " + table + " ORDER BY " + columns.front());
}

std::vector<TableRows> Snapshot(db::CSession& session)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    std::vector<TableRows> out;
    for (const auto& t : tables) {
        TableRows rows{t.name, {}, {}};
        std::vector<db::SchemaColumn> columns;
        session.GetColumns(db::FromUtf8(t.name).c_str(), columns);
        // The names are kept so that a test can select the same columns again after an upgrade has
        // added others.
        for (const auto& c : columns)
            rows.columns.push_back(c.name);
        rows.rows = Select(session, t.name, rows.columns);
        out.push_back(std::move(rows));
    }
    return out;
}

} // namespace upgradetest
