// The baseline of the register lists' benchmarks: the same statements run straight through the
// sqlite3 API on the benchmark's file, the list's bound values bound by hand.
#pragma once

#include "ListQuery.h"
#include "db/SqliteConnection.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"
#include "registers/RegisterList.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct RawSqlite {
    sqlite3* db = nullptr;
    // engineFunctions: the engine's own SQL functions (its LIKE ignores case beyond ASCII), so
    // that a filter costs the same work on both sides.
    explicit RawSqlite(const std::string& path, bool engineFunctions = false)
    {
        db::OpenSqliteSession(path, false, &db);
        if (engineFunctions)
            db::RegisterSqliteFunctions(db);
    }
    ~RawSqlite() { sqlite3_close(db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<SqlParam>& params) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        Bind(st, params);
        return st;
    }

    // A bound date's fields; false for a value of another kind.
    static bool Date(const SqlParam& p, DBTIMESTAMP& date)
    {
        if (const auto* stamp = std::get_if<DBTIMESTAMP>(&p)) {
            date = *stamp;
            return true;
        }
        const auto* when = std::get_if<COleDateTime>(&p);
        return when && when->GetAsDBTIMESTAMP(date);
    }

    static void Bind(sqlite3_stmt* st, const std::vector<SqlParam>& params)
    {
        int i = 0;
        for (const SqlParam& p : params) {
            ++i;
            if (const auto* text = std::get_if<std::wstring>(&p)) {
                const std::string utf8 = db::ToUtf8(*text);
                sqlite3_bind_text(st, i, utf8.c_str(), -1, SQLITE_TRANSIENT);
            } else if (DBTIMESTAMP date{}; Date(p, date)) {
                // The file keeps dates as ISO text.
                char text[48];
                std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day,
                              date.hour, date.minute, date.second);
                sqlite3_bind_text(st, i, text, -1, SQLITE_TRANSIENT);
            } else if (const auto* amount = std::get_if<COleCurrency>(&p)) {
                sqlite3_bind_double(st, i, static_cast<double>(CURRENCY(*amount).int64) / 10000);
            } else if (const auto* real = std::get_if<double>(&p)) {
                sqlite3_bind_double(st, i, *real);
            } else if (const auto* wide = std::get_if<std::int64_t>(&p)) {
                sqlite3_bind_int64(st, i, *wide);
            } else {
                sqlite3_bind_int64(st, i, std::get<LONG>(p));
            }
        }
    }

    // The first column of every row, as integers: a list's ordered keys.
    std::vector<std::int64_t> Integers(const std::string& sql, const std::vector<SqlParam>& params) const
    {
        std::vector<std::int64_t> out;
        sqlite3_stmt* st = Prepare(sql, params);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return out;
    }
};

// A register list's page statement: its key, columns (a cell's second column after its first)
// and extra columns for 64 keys.
inline std::string PageByKey(const registers::ListDef& def)
{
    std::string sql = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns) {
        sql += std::string(", ") + column.name;
        if (column.alsoSelect)
            sql += std::string(", ") + column.alsoSelect;
    }
    sql += std::string(def.extraColumns) + " FROM " + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        sql += ", ?";
    return sql + ")";
}

// A register list's own statements run straight: its count, its ordered keys, a screenful of
// rows read by key, and the first key a search finds. Each statement is prepared once a list
// and reset and bound again at each use, as the program keeps its statements prepared.
class RawList {
public:
    RawList(const RawSqlite& raw, const registers::ListDef& def) : m_raw(raw), m_def(def), m_page(PageByKey(def)) {}
    ~RawList()
    {
        for (auto& [sql, st] : m_prepared)
            sqlite3_finalize(st);
    }
    RawList(const RawList&) = delete;
    RawList& operator=(const RawList&) = delete;

    std::int64_t Count(const listquery::Query& query) const
    {
        sqlite3_stmt* st =
            Bound(std::string("SELECT COUNT(") + m_def.key + ") FROM " + m_def.from + query.where, query.params);
        const std::int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_reset(st);
        return n;
    }
    void ReadKeys(const listquery::Query& query, std::vector<std::int64_t>& keys) const
    {
        keys.clear();
        sqlite3_stmt* st = Bound(Select(query), query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_reset(st);
    }
    // The characters of `rows` rows from `top`, read as one page by key.
    std::size_t Screen(const std::vector<std::int64_t>& keys, int top, int rows) const
    {
        std::size_t work = 0;
        top = std::max(0, top);
        sqlite3_stmt* st = Bound(m_page, {});
        for (int i = 0; i < kPage; ++i)
            sqlite3_bind_int64(st, i + 1, top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0);
        for (int r = 0; r < rows && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        sqlite3_reset(st);
        return work;
    }
    // The position among the keys of the first row the search finds, -1 none.
    std::int64_t Find(const listquery::Query& search, const std::vector<std::int64_t>& keys) const
    {
        sqlite3_stmt* st = Bound(Select(search), search.params);
        std::int64_t at = -1;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(st, 0);
            for (size_t r = 0; r < keys.size() && at < 0; ++r)
                if (keys[r] == id)
                    at = static_cast<std::int64_t>(r);
        }
        sqlite3_reset(st);
        return at;
    }

    // The statement of `sql`, prepared at its first use, reset, with `params` bound.
    sqlite3_stmt* Bound(const std::string& sql, const std::vector<SqlParam>& params) const
    {
        sqlite3_stmt*& st = m_prepared[sql];
        if (!st)
            sqlite3_prepare_v2(m_raw.db, sql.c_str(), -1, &st, nullptr);
        else
            sqlite3_clear_bindings(st);
        RawSqlite::Bind(st, params);
        return st;
    }

private:
    static constexpr int kPage = 64;
    std::string Select(const listquery::Query& query) const
    {
        return std::string("SELECT ") + m_def.key + " FROM " + m_def.from + query.where + query.orderBy;
    }

    const RawSqlite& m_raw;
    const registers::ListDef& m_def;
    std::string m_page;
    mutable std::map<std::string, sqlite3_stmt*> m_prepared;
};

} // namespace bench
