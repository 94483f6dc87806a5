// The baseline of a benchmark on the server: its statements run straight through libpq on a
// connection of its own to the database BRIVOLTA_BENCH_PG names, as the SQLite baselines run
// theirs through sqlite3, so that a cost in the program's record layer shows against it.
//
// Statements are written with "?" markers, as the program's; they are numbered $1, $2 ... here.
// Values go as text (a date "YYYY-MM-DD HH:MM:SS", an amount in currency units), results come
// as text: what a hand-written client of the server does.
#pragma once

#include "db/PgConnectOptions.h"
#include "db/PgDialect.h"
#include "db/Provider.h"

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

// The connection BRIVOLTA_BENCH_PG names, with the session settings the program's own
// connections start with (db::PgConnectOptions: no JIT compiling, no parallel workers); empty
// when it is not set. A baseline of a statement that scans a large table runs, with the
// server's defaults, in parallel workers the program never starts: its figure then swings with
// the machine's load (half the program's time on a quiet machine, more than twice it on a busy
// one) and says nothing of the program's own cost. With these settings both run the same plan.
inline std::string ProgramSessionConninfo()
{
    const char* info = std::getenv("BRIVOLTA_BENCH_PG");
    if (!info || !*info)
        return {};
    const db::PgConnectOptions program{db::ConnectParams{}};
    std::string quoted;
    for (const char c : program.Value("options")) {
        if (c == '\\' || c == '\'')
            quoted += '\\';
        quoted += c;
    }
    return std::string(info) + " options='" + quoted + "'";
}

// A new connection to the database BRIVOLTA_BENCH_PG names, set as the program's sessions are
// (ProgramSessionConninfo): every baseline on the server with a connection of its own connects
// through here, so that its statements run under the settings the program's run under (those
// of RawStatements.h borrow the program's own session instead). Null when it is not set.
inline PGconn* ConnectAsProgram()
{
    const std::string info = ProgramSessionConninfo();
    return info.empty() ? nullptr : PQconnectdb(info.c_str());
}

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
    // The connection BRIVOLTA_BENCH_PG names, set as the program's sessions are
    // (ConnectAsProgram); Ok() false when it is not set or fails.
    RawPg() : m_conn(ConnectAsProgram()) {}
    ~RawPg() { PQfinish(m_conn); }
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

    PGconn* m_conn = nullptr;
    ProgramServerText m_serverText;
};

} // namespace bench
