// The baseline of a benchmark on the server: its statements run straight through libpq on the
// program's own connection, borrowed (RawPg), as the SQLite baselines run theirs through sqlite3,
// so that a cost in the program's record layer shows against it.
//
// Statements are written with "?" markers, as the program's; they are numbered $1, $2 ... here.
// Values go as text (a date "YYYY-MM-DD HH:MM:SS", an amount in currency units), results come
// as text: what a hand-written client of the server does.
#pragma once

#include "db/PgConnection.h"
#include "db/PgDialect.h"
#include "db/Provider.h"
#include "db/Session.h"

#include <libpq-fe.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The statement's "?" markers as $1, $2 ... (none inside quotes).
inline std::string NumberMarkers(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    char quote = 0;
    for (const char c : sql) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++n);
        } else {
            out += c;
        }
    }
    return out;
}

// A value as its text; nullopt is null.
using PgValue = std::optional<std::string>;

inline PgValue PgInt(std::int64_t v)
{
    return std::to_string(v);
}

inline PgValue PgDate(const DBTIMESTAMP& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return std::string(text);
}

// An amount in ten-thousandths as the server reads a decimal ("-12.3400").
inline PgValue PgAmount(std::int64_t tenThousandths)
{
    const std::int64_t whole = tenThousandths / 10000, part = tenThousandths % 10000;
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld.%04lld", tenThousandths < 0 ? "-" : "", std::llabs(whole), std::llabs(part));
    return std::string(text);
}

inline PgValue PgReal(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return std::string(text);
}

// A statement's result; the rows are read from it by place.
class PgRows {
public:
    explicit PgRows(PGresult* r = nullptr) : m_r(r, &PQclear) {}
    bool Ok() const
    {
        const ExecStatusType s = m_r ? PQresultStatus(m_r.get()) : PGRES_FATAL_ERROR;
        return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
    }
    const char* Error() const { return m_r ? PQresultErrorMessage(m_r.get()) : "no result"; }
    int Rows() const { return m_r ? PQntuples(m_r.get()) : 0; }
    int Columns() const { return m_r ? PQnfields(m_r.get()) : 0; }
    bool IsNull(int row, int col) const { return PQgetisnull(m_r.get(), row, col) != 0; }
    // The server's type of a column (its oid: 17 bytea, 25 text ...).
    unsigned Type(int col) const { return PQftype(m_r.get(), col); }
    const char* Text(int row, int col) const { return PQgetvalue(m_r.get(), row, col); }
    int Length(int row, int col) const { return PQgetlength(m_r.get(), row, col); }
    std::int64_t Int(int row, int col) const { return std::atoll(Text(row, col)); }
    double Double(int row, int col) const { return std::atof(Text(row, col)); }
    // The characters of every cell of a row: what showing it costs at the least.
    std::size_t RowChars(int row) const
    {
        std::size_t n = 0;
        for (int col = 0; col < Columns(); ++col)
            n += static_cast<std::size_t>(Length(row, col));
        return n;
    }

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> m_r;
};

// A statement in the program's form ("?" markers, the file database's forms) as the program's
// own connection sends it to the server (db::RewriteForPostgres, each ORDER BY key with its null
// placement unless the catalog says it needs none): the same text, so that the server plans the
// same query for a baseline as for the program. The catalog is read once, on first use.
class ProgramServerText {
public:
    std::string operator()(PGconn* conn, std::string_view programSql) const
    {
        if (!m_indexedNotNullRead) {
            m_indexedNotNullRead = true;
            const PgRows r(PQexec(conn, db::kPgIndexedNotNullSql));
            for (int i = 0; r.Ok() && i < r.Rows(); ++i)
                m_indexedNotNull.insert(std::string(r.Text(i, 0)) + "." + r.Text(i, 1));
        }
        return db::RewriteForPostgres(programSql, [this](std::string_view table, std::string_view column) {
            return m_indexedNotNull.count(std::string(table) + "." + std::string(column)) != 0;
        });
    }

private:
    mutable bool m_indexedNotNullRead = false;
    mutable std::set<std::string> m_indexedNotNull; // "table.column"
};

class RawPg {
public:
    // The libpq connection of the program's session `program`, borrowed; Ok() false when the
    // session is not on the server. A backend of its own, even one set as the program's sessions
    // are, is no like for like: until it once frees a large block (glibc then raises its trim
    // threshold for good, as the program's backend has done long before), it gives its memory
    // back to the system and takes it again around each plan, and plans a statement of several
    // joins two to four times as slowly. On one backend the two sides differ only in the
    // program's own work.
    explicit RawPg(const db::CSession& program)
    {
        if (const auto* pg = dynamic_cast<const db::PgConnection*>(program.GetConnection().get()))
            m_conn = pg->raw();
    }
    // The statements it prepared are dropped; the program's connection stays as it was.
    ~RawPg()
    {
        if (!Ok())
            return;
        for (const std::string& name : m_prepared)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + name).c_str()));
    }
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;

    bool Ok() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }
    PGconn* Raw() const { return m_conn; }

    // A statement in the program's form as the program's own connection sends it
    // (ProgramServerText).
    std::string ServerText(std::string_view programSql) const { return m_serverText(m_conn, programSql); }

    // Runs a statement once (parsed and planned each time).
    PgRows Exec(std::string_view sql, const std::vector<PgValue>& values = {}) const
    {
        const std::vector<const char*> v = Pointers(values);
        return PgRows(PQexecParams(m_conn, NumberMarkers(sql).c_str(), static_cast<int>(v.size()), nullptr, v.data(),
                                   nullptr, nullptr, 0));
    }

    // A statement prepared once under a name of its own, run with Run.
    class Prepared {
    public:
        PgRows Run(const std::vector<PgValue>& values) const
        {
            const std::vector<const char*> v = Pointers(values);
            return PgRows(
                PQexecPrepared(m_conn, m_name.c_str(), static_cast<int>(v.size()), v.data(), nullptr, nullptr, 0));
        }
        bool Ok() const { return m_ok; }

    private:
        friend class RawPg;
        PGconn* m_conn = nullptr;
        std::string m_name;
        bool m_ok = false;
    };
    Prepared Prepare(std::string_view sql) const
    {
        static int next = 0;
        Prepared p;
        p.m_conn = m_conn;
        p.m_name = "bench_raw_" + std::to_string(++next);
        const PgRows r(PQprepare(m_conn, p.m_name.c_str(), NumberMarkers(sql).c_str(), 0, nullptr));
        p.m_ok = r.Ok();
        if (p.m_ok)
            m_prepared.push_back(p.m_name);
        return p;
    }

private:
    static std::vector<const char*> Pointers(const std::vector<PgValue>& values)
    {
        std::vector<const char*> v;
        v.reserve(values.size());
        for (const PgValue& value : values)
            v.push_back(value ? value->c_str() : nullptr);
        return v;
    }

    PGconn* m_conn = nullptr; // the program's
    ProgramServerText m_serverText;
    mutable std::vector<std::string> m_prepared; // names, dropped at the end
};

} // namespace bench
