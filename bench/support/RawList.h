// What the list benchmarks share: a column layout of shown, unsorted descriptors, and the raw
// figures' side, the same statements run through the sqlite3 API with their values bound as the
// file provider binds them (dates as ISO text, amounts as decimal numbers).
#pragma once

#include "ListQuery.h"
#include "registers/RegisterList.h"
#include "utl/ListObject.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct ListLayout {
    CObArray a;
    explicit ListLayout(int columns)
    {
        for (int i = 0; i < columns; ++i) {
            auto* c = new CListObject("c");
            c->m_bVisible = true;
            c->m_nSort = 2;
            a.Add(c);
        }
    }
    ~ListLayout()
    {
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
    ListLayout(const ListLayout&) = delete;
    ListLayout& operator=(const ListLayout&) = delete;
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
};

struct RawSqlite {
    sqlite3* db = nullptr;
    explicit RawSqlite(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawSqlite() { sqlite3_close(db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        int i = 0;
        for (const listquery::Param& p : params) {
            ++i;
            switch (p.kind) {
            case listquery::Param::Kind::Text: sqlite3_bind_text(st, i, p.text.c_str(), -1, SQLITE_TRANSIENT); break;
            case listquery::Param::Kind::Currency:
                sqlite3_bind_double(st, i, static_cast<double>(p.number) / 10000.0);
                break;
            case listquery::Param::Kind::Real: sqlite3_bind_double(st, i, p.real); break;
            case listquery::Param::Kind::Date: {
                char text[64];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.date.year, p.date.month, p.date.day,
                              p.date.hour, p.date.minute, p.date.second);
                sqlite3_bind_text(st, i, text, 19, SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_int64(st, i, p.number); break;
            }
        }
        return st;
    }

    // The first column of every row, as integers: a list's ordered keys.
    std::vector<std::int64_t> Integers(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        std::vector<std::int64_t> out;
        sqlite3_stmt* st = Prepare(sql, params);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

// A register list's page statement: its key and columns for 64 keys.
inline std::string PageByKey(const registers::ListDef& def)
{
    std::string sql = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        sql += std::string(", ") + column.name;
    sql += std::string(" FROM ") + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        sql += ", ?";
    return sql + ")";
}

} // namespace bench
