// An SQLite file opened with the sqlite3 API itself: the baseline that a list's own rows are
// measured against, running the same statements with the same values.
#pragma once

#include "ListQuery.h"
#include "db/DateText.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace bench {

struct RawSqlite {
    sqlite3* db = nullptr;
    explicit RawSqlite(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~RawSqlite() { sqlite3_close(db); }
    RawSqlite(const RawSqlite&) = delete;
    RawSqlite& operator=(const RawSqlite&) = delete;

    // The statement with the values bound in order: texts, dates as the engine keeps them,
    // reals, and integers.
    sqlite3_stmt* Prepare(const std::string& sql, const std::vector<listquery::Param>& params) const
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        int i = 0;
        for (const listquery::Param& p : params) {
            ++i;
            if (p.kind == listquery::Param::Kind::Text) {
                sqlite3_bind_text(st, i, p.text.c_str(), -1, SQLITE_TRANSIENT);
            } else if (p.kind == listquery::Param::Kind::Date) {
                char text[20];
                db::FormatDateText(p.date, text);
                sqlite3_bind_text(st, i, text, 19, SQLITE_TRANSIENT);
            } else if (p.kind == listquery::Param::Kind::Real) {
                sqlite3_bind_double(st, i, p.real);
            } else {
                sqlite3_bind_int64(st, i, p.number);
            }
        }
        return st;
    }
};

} // namespace bench
