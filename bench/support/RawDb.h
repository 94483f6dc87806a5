// A baseline's statements on any engine, straight: sqlite3 on the benchmark's file, libpq on
// the program's own PostgreSQL connection (RawPg), the MariaDB client library on the program's
// own MariaDB connection (RawMaria). One hand-written statement serves all: it is
// written as the program writes its own (Jet forms, "?" markers), given the engine's form once
// when prepared (untimed: on the server the very text the program's connection sends,
// RawPg::ServerText), and then run with nothing of the record layer in between.
//
//   bench::RawDb raw = bench::RawDb::For(state.range(0), d->path, d->session);
//   bench::RawDb::Statement st = raw.Prepare("SELECT Qt FROM SottoBolle WHERE IDBolla = ?");
//   double sum = 0;
//   raw.Run(st, {bench::RawInt(id)}, [&](const bench::RawRow& row) { sum += row.Double(0); });
//
// Values are bound as the engine takes them: integers and reals as such on the file, as text on
// the server; a date as its ISO text on each (the file keeps dates so).
#pragma once

#include "RawMaria.h"
#include "RawPg.h"

#include "db/Dialect.h"
#include "db/SqliteConnection.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

// A bound value.
struct RawValue {
    enum class Kind { Null, Int, Real, Text, Decimal } kind = Kind::Null;
    std::int64_t i = 0;
    double r = 0;
    std::string t;
};

inline RawValue RawInt(std::int64_t v)
{
    RawValue x;
    x.kind = RawValue::Kind::Int;
    x.i = v;
    return x;
}
inline RawValue RawReal(double v)
{
    RawValue x;
    x.kind = RawValue::Kind::Real;
    x.r = v;
    return x;
}
inline RawValue RawText(std::string v)
{
    RawValue x;
    x.kind = RawValue::Kind::Text;
    x.t = std::move(v);
    return x;
}
// An exact decimal in its digits ("-12.3400"): a number to the server as written, a double on
// the file (which keeps amounts so).
inline RawValue RawDecimal(std::string digits)
{
    RawValue x;
    x.kind = RawValue::Kind::Decimal;
    x.t = std::move(digits);
    return x;
}
inline RawValue RawNull()
{
    return RawValue{};
}
// A day (and time) as both engines read it from a bound text.
inline RawValue RawDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return RawText(text);
}

// One row of a result, read by place.
class RawRow {
public:
    bool IsNull(int col) const
    {
        return m_st ? sqlite3_column_type(m_st, col) == SQLITE_NULL
                    : m_maria ? m_maria->IsNull(m_row, col) : m_pg->IsNull(m_row, col);
    }
    std::int64_t Int(int col) const
    {
        return m_st ? sqlite3_column_int64(m_st, col) : m_maria ? m_maria->Int(m_row, col) : m_pg->Int(m_row, col);
    }
    double Double(int col) const
    {
        return m_st ? sqlite3_column_double(m_st, col) : m_maria ? m_maria->Double(m_row, col) : m_pg->Double(m_row, col);
    }
    // The cell's text ("" for null).
    const char* Text(int col) const
    {
        if (m_st) {
            const unsigned char* t = sqlite3_column_text(m_st, col);
            return t ? reinterpret_cast<const char*>(t) : "";
        }
        return m_maria ? m_maria->Text(m_row, col) : m_pg->Text(m_row, col);
    }
    std::size_t Length(int col) const
    {
        if (m_st) {
            sqlite3_column_text(m_st, col);
            return static_cast<std::size_t>(sqlite3_column_bytes(m_st, col));
        }
        return static_cast<std::size_t>(m_maria ? m_maria->Length(m_row, col) : m_pg->Length(m_row, col));
    }
    int Columns() const { return m_st ? sqlite3_column_count(m_st) : m_maria ? m_maria->Columns() : m_pg->Columns(); }
    // The characters of every cell: what showing the row costs at the least.
    std::size_t Chars() const
    {
        std::size_t n = 0;
        for (int col = 0; col < Columns(); ++col)
            n += Length(col);
        return n;
    }

private:
    friend class RawDb;
    sqlite3_stmt* m_st = nullptr;
    const PgRows* m_pg = nullptr;
    const MariaRows* m_maria = nullptr;
    int m_row = 0;
};

class RawDb {
public:
    // The engine of a benchmark's argument: 0 the SQLite file at `path`, 1 PostgreSQL and 2
    // MariaDB on the connection of the program's session `program`, borrowed (RawPg, RawMaria).
    static std::unique_ptr<RawDb> For(std::int64_t engine, const std::string& path, const db::CSession& program)
    {
        auto raw = std::unique_ptr<RawDb>(new RawDb);
        if (engine == 0) {
            // The engine's own SQL functions (its LIKE ignores case beyond ASCII), as the
            // program's connection has them, so that a statement costs the same work.
            if (db::OpenSqliteSession(path, false, &raw->m_file) == SQLITE_OK) {
                db::RegisterSqliteFunctions(raw->m_file);
            } else {
                sqlite3_close(raw->m_file);
                raw->m_file = nullptr;
            }
        } else if (engine == 2)
            raw->m_maria = std::make_unique<RawMaria>(program);
        else
            raw->m_pg = std::make_unique<RawPg>(program);
        return raw;
    }

    bool Ok() const { return m_maria ? m_maria->Ok() : m_pg ? m_pg->Ok() : m_file != nullptr; }
    ~RawDb()
    {
        m_kept.clear(); // finalized before the file closes
        sqlite3_close(m_file);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    bool OnServer() const { return m_pg || m_maria; }
    bool OnPostgres() const { return m_pg != nullptr; }
    // The first failure met; empty when none. A baseline that failed did less than its work.
    const std::string& Failure() const { return m_failure; }

    class Statement {
    public:
        Statement() = default;
        Statement(Statement&& o) noexcept : m_st(o.m_st), m_pg(std::move(o.m_pg)), m_maria(std::move(o.m_maria))
        {
            o.m_st = nullptr;
        }
        Statement& operator=(Statement&& o) noexcept
        {
            std::swap(m_st, o.m_st);
            m_pg = std::move(o.m_pg);
            m_maria = std::move(o.m_maria);
            return *this;
        }
        ~Statement() { sqlite3_finalize(m_st); }

    private:
        friend class RawDb;
        sqlite3_stmt* m_st = nullptr;
        RawPg::Prepared m_pg;
        RawMaria::Prepared m_maria;
    };

    // The statement prepared once in the engine's form.
    Statement Prepare(std::string_view sql)
    {
        Statement s;
        if (m_file) {
            const std::string text = db::RewriteForSqlite(sql);
            if (sqlite3_prepare_v2(m_file, text.c_str(), -1, &s.m_st, nullptr) != SQLITE_OK)
                Fail(sqlite3_errmsg(m_file));
        } else if (m_maria) {
            s.m_maria = m_maria->Prepare(sql);
        } else {
            s.m_pg = m_pg->Prepare(m_pg->ServerText(sql));
            if (!s.m_pg.Ok())
                Fail("cannot prepare: " + std::string(PQerrorMessage(m_pg->Raw())));
        }
        return s;
    }
    Statement Prepare(std::wstring_view sql) { return Prepare(db::ToUtf8(std::wstring(sql))); }

    // The statement of this text, prepared the first time it is asked for and kept, as a careful
    // client keeps the statements it runs again.
    Statement& Kept(const std::string& sql)
    {
        auto it = m_kept.find(sql);
        if (it == m_kept.end())
            it = m_kept.emplace(sql, Prepare(sql)).first;
        return it->second;
    }

    // Runs the statement with its values, each row given to eachRow(const RawRow&); the rows.
    template <class EachRow>
    int Run(Statement& s, const std::vector<RawValue>& values, EachRow&& eachRow)
    {
        if (m_file)
            return s.m_st ? Step(s.m_st, values, eachRow) : 0;
        if (m_maria)
            return Rows(s.m_maria.Run(MariaValues(values)), eachRow);
        const PgRows r = s.m_pg.Run(Texts(values));
        return Rows(r, eachRow);
    }

    // The statement's text in the engine's form, for RunForm.
    std::string Form(std::string_view sql) const
    {
        return m_file ? db::RewriteForSqlite(sql) : m_maria ? RawMaria::ServerText(sql) : m_pg->ServerText(sql);
    }

    // Runs a statement in the engine's form (Form) prepared for this run only: parsed and
    // planned each time, as a caller that prepares a statement for each query has it.
    template <class EachRow>
    int RunForm(const std::string& form, const std::vector<RawValue>& values, EachRow&& eachRow)
    {
        if (m_file) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(m_file, form.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                Fail(sqlite3_errmsg(m_file));
                sqlite3_finalize(st);
                return 0;
            }
            const int rows = Step(st, values, eachRow);
            sqlite3_finalize(st);
            return rows;
        }
        if (m_maria)
            return Rows(m_maria->Exec(form, MariaValues(values)), eachRow);
        const std::vector<PgValue> texts = Texts(values);
        std::vector<const char*> v;
        v.reserve(texts.size());
        for (const PgValue& t : texts)
            v.push_back(t ? t->c_str() : nullptr);
        const PgRows r(PQexecParams(m_pg->Raw(), NumberMarkers(form).c_str(), static_cast<int>(v.size()), nullptr,
                                    v.data(), nullptr, nullptr, 0));
        return Rows(r, eachRow);
    }

    int Run(Statement& s, const std::vector<RawValue>& values = {})
    {
        return Run(s, values, [](const RawRow&) {});
    }

    // A statement without result run once (BEGIN, ROLLBACK, an UPDATE), in the engine's form.
    bool Execute(std::string_view sql)
    {
        if (m_file) {
            char* error = nullptr;
            if (sqlite3_exec(m_file, db::RewriteForSqlite(sql).c_str(), nullptr, nullptr, &error) == SQLITE_OK)
                return true;
            Fail(error ? error : "failed");
            sqlite3_free(error);
            return false;
        }
        if (m_maria) {
            const MariaRows r = m_maria->Exec(RawMaria::ServerText(sql));
            if (!r.Ok())
                Fail(r.Error());
            return r.Ok();
        }
        const PgRows r = m_pg->Exec(m_pg->ServerText(sql));
        if (!r.Ok())
            Fail(r.Error());
        return r.Ok();
    }
    bool Execute(std::wstring_view sql) { return Execute(db::ToUtf8(std::wstring(sql))); }

    sqlite3* File() const { return m_file; }
    const RawPg* Server() const { return m_pg.get(); }
    const RawMaria* Maria() const { return m_maria.get(); }

private:
    RawDb() = default;

    template <class EachRow>
    int Step(sqlite3_stmt* st, const std::vector<RawValue>& values, EachRow& eachRow)
    {
        sqlite3_reset(st);
        int i = 0;
        for (const RawValue& v : values) {
            ++i;
            switch (v.kind) {
            case RawValue::Kind::Null: sqlite3_bind_null(st, i); break;
            case RawValue::Kind::Int: sqlite3_bind_int64(st, i, v.i); break;
            case RawValue::Kind::Real: sqlite3_bind_double(st, i, v.r); break;
            case RawValue::Kind::Decimal: sqlite3_bind_double(st, i, std::strtod(v.t.c_str(), nullptr)); break;
            case RawValue::Kind::Text:
                sqlite3_bind_text(st, i, v.t.c_str(), static_cast<int>(v.t.size()), SQLITE_STATIC);
                break;
            }
        }
        RawRow row;
        row.m_st = st;
        int rows = 0, rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            eachRow(std::as_const(row));
            ++rows;
        }
        if (rc != SQLITE_DONE)
            Fail(sqlite3_errmsg(m_file));
        sqlite3_reset(st);
        return rows;
    }

    static std::vector<PgValue> Texts(const std::vector<RawValue>& values)
    {
        std::vector<PgValue> texts;
        texts.reserve(values.size());
        for (const RawValue& v : values) {
            switch (v.kind) {
            case RawValue::Kind::Null: texts.emplace_back(); break;
            case RawValue::Kind::Int: texts.push_back(PgInt(v.i)); break;
            case RawValue::Kind::Real: texts.push_back(PgReal(v.r)); break;
            case RawValue::Kind::Text:
            case RawValue::Kind::Decimal: texts.push_back(v.t); break;
            }
        }
        return texts;
    }

    static std::vector<MariaValue> MariaValues(const std::vector<RawValue>& values)
    {
        std::vector<MariaValue> out;
        out.reserve(values.size());
        for (const RawValue& v : values) {
            switch (v.kind) {
            case RawValue::Kind::Null: out.push_back(MariaNull()); break;
            case RawValue::Kind::Int: out.push_back(MariaInt(v.i)); break;
            case RawValue::Kind::Real: out.push_back(MariaNumber(*PgReal(v.r))); break;
            case RawValue::Kind::Text: out.push_back(MariaText(v.t)); break;
            case RawValue::Kind::Decimal: out.push_back(MariaNumber(v.t)); break;
            }
        }
        return out;
    }

    template <class Rows_, class EachRow>
    int Rows(const Rows_& r, EachRow& eachRow)
    {
        if (!r.Ok()) {
            Fail(r.Error());
            return 0;
        }
        RawRow row;
        if constexpr (std::is_same_v<Rows_, MariaRows>)
            row.m_maria = &r;
        else
            row.m_pg = &r;
        for (int i = 0; i < r.Rows(); ++i) {
            row.m_row = i;
            eachRow(std::as_const(row));
        }
        return r.Rows();
    }

    void Fail(const std::string& why)
    {
        if (m_failure.empty())
            m_failure = why;
    }

    sqlite3* m_file = nullptr;
    std::unique_ptr<RawPg> m_pg;
    std::unique_ptr<RawMaria> m_maria;
    std::string m_failure;
    std::map<std::string, Statement> m_kept;
};

} // namespace bench
