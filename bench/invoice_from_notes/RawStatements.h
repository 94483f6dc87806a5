// Hand-written statements straight on the engine's own client library: sqlite3 on the file,
// libpq on PostgreSQL, the MariaDB client on MariaDB (RawMaria: values written in as literals,
// as a hand-written client of that server sends them). The baselines of the document benchmarks write and read through these,
// so that nothing of the program's record layer or provider is on the baseline's side.
//
// One small interface for both engines, in the provider's terms (markers "?", binds from 1,
// columns from 0, amounts in ten-thousandths, dates as DBTIMESTAMP), so that a baseline is one
// sequence of statements for both. A statement goes to the engine in the text the program's own
// connection would send for it (db::RewriteForSqlite, RawPg's ProgramServerText), is prepared
// once per text and connection, as the program's connections keep theirs, and on the server
// leaves its markers' types to the server, as the program's do: the same statement is then
// planned the same way for both sides. On the server the statements go through the program's
// own session (its libpq connection, borrowed): the same backend, settings and history, so that
// only the work on this side of the connection differs.
#pragma once

#include "RawMaria.h"
#include "RawPg.h"

#include "db/Dialect.h"
#include "db/MariaConnection.h"
#include "db/PgConnection.h"
#include "db/Session.h"

#include "db/SqliteConnection.h"
#include "db/SqliteSession.h"
#include "win/oledate.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rawsql {

class Statement {
public:
    virtual ~Statement() = default;
    virtual void BindNull(int index) = 0;
    virtual void BindInt(int index, std::int64_t value) = 0;
    virtual void BindDouble(int index, double value) = 0;
    virtual void BindText(int index, std::string_view utf8) = 0;
    virtual void BindCurrency(int index, std::int64_t tenThousandths) = 0;
    virtual void BindDate(int index, const DBTIMESTAMP& value) = 0;
    // Runs the statement with its bound values; false when it fails.
    virtual bool Execute() = 0;
    // The next row of the result; false at its end.
    virtual bool MoveNext() = 0;
    virtual int ColumnCount() = 0;
    virtual bool IsNull(int col) = 0;
    virtual std::int64_t GetInt(int col) = 0;
    virtual double GetDouble(int col) = 0;
    virtual std::string_view GetText(int col) = 0;
    virtual std::int64_t GetCurrency(int col) = 0;
    virtual bool GetDate(int col, DBTIMESTAMP& value) = 0;
    // Lets the result go (the statement stays prepared).
    virtual void Close() = 0;
};

// "YYYY-MM-DD HH:MM:SS" as both engines take a date.
inline std::string DateText(const DBTIMESTAMP& t)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02u:%02u:%02u", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

inline bool ParseDate(const char* text, DBTIMESTAMP& t)
{
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const int n = std::sscanf(text, "%d-%u-%u%*[ T]%u:%u:%u", &y, &mo, &d, &h, &mi, &s);
    if (n < 3)
        return false;
    t = DBTIMESTAMP{};
    t.year = static_cast<std::int16_t>(y);
    t.month = static_cast<std::uint16_t>(mo);
    t.day = static_cast<std::uint16_t>(d);
    if (n == 6) {
        t.hour = static_cast<std::uint16_t>(h);
        t.minute = static_cast<std::uint16_t>(mi);
        t.second = static_cast<std::uint16_t>(s);
    }
    return true;
}

// A decimal text ("-12.3400") in ten-thousandths, exactly.
inline std::int64_t ParseScaled(const char* text)
{
    const bool negative = *text == '-';
    if (negative || *text == '+')
        ++text;
    std::int64_t whole = 0, fraction = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        whole = whole * 10 + (*text - '0');
    if (*text == '.') {
        int digits = 0;
        for (++text; *text >= '0' && *text <= '9' && digits < 4; ++text, ++digits)
            fraction = fraction * 10 + (*text - '0');
        for (; digits < 4; ++digits)
            fraction *= 10;
    }
    const std::int64_t value = whole * 10000 + fraction;
    return negative ? -value : value;
}

// ---- sqlite3 ---------------------------------------------------------------------------------------

class SqliteStatement final : public Statement {
public:
    explicit SqliteStatement(sqlite3_stmt* st) : m_st(st) {}
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    void BindNull(int i) override { Fresh(), sqlite3_bind_null(m_st, i); }
    void BindInt(int i, std::int64_t v) override { Fresh(), sqlite3_bind_int64(m_st, i, v); }
    void BindDouble(int i, double v) override { Fresh(), sqlite3_bind_double(m_st, i, v); }
    void BindText(int i, std::string_view v) override
    {
        Fresh();
        sqlite3_bind_text(m_st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    // The file keeps amounts in currency units and dates as ISO text.
    void BindCurrency(int i, std::int64_t v) override { BindDouble(i, static_cast<double>(v) / 10000); }
    void BindDate(int i, const DBTIMESTAMP& v) override { BindText(i, DateText(v)); }

    bool Execute() override
    {
        Fresh();
        m_step = sqlite3_step(m_st);
        m_pending = m_step == SQLITE_ROW;
        m_used = true;
        return m_step == SQLITE_ROW || m_step == SQLITE_DONE;
    }
    bool MoveNext() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_step != SQLITE_ROW)
            return false;
        m_step = sqlite3_step(m_st);
        return m_step == SQLITE_ROW;
    }
    int ColumnCount() override { return sqlite3_column_count(m_st); }
    bool IsNull(int c) override { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    std::int64_t GetInt(int c) override { return sqlite3_column_int64(m_st, c); }
    double GetDouble(int c) override { return sqlite3_column_double(m_st, c); }
    std::string_view GetText(int c) override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_st, c)))
                    : std::string_view();
    }
    std::int64_t GetCurrency(int c) override { return std::llround(sqlite3_column_double(m_st, c) * 10000); }
    bool GetDate(int c, DBTIMESTAMP& v) override
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return text && ParseDate(text, v);
    }
    void Close() override
    {
        sqlite3_reset(m_st);
        m_used = m_pending = false;
        m_step = SQLITE_DONE;
    }

private:
    // A statement run before starts again with its new values.
    void Fresh()
    {
        if (m_used)
            Close();
    }

    sqlite3_stmt* m_st;
    int m_step = SQLITE_DONE;
    bool m_pending = false, m_used = false;
};

// ---- libpq ------------------------------------------------------------------------------------------

class PgStatement final : public Statement {
public:
    PgStatement(PGconn* conn, std::string name, int params)
        : m_conn(conn), m_name(std::move(name)), m_values(static_cast<std::size_t>(params)),
          m_null(static_cast<std::size_t>(params), true)
    {
    }
    ~PgStatement() override
    {
        Close();
        // The borrowed connection goes on with the program's work.
        if (m_prepared && PQstatus(m_conn) == CONNECTION_OK)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + m_name).c_str()));
    }

    void BindNull(int i) override { Set(i, nullptr); }
    void BindInt(int i, std::int64_t v) override { Set(i, std::to_string(v).c_str()); }
    void BindDouble(int i, double v) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        Set(i, text);
    }
    // Every value goes as a literal whose type the statement gives it.
    void BindText(int i, std::string_view v) override { Set(i, std::string(v).c_str()); }
    void BindCurrency(int i, std::int64_t v) override
    {
        char text[40];
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        std::snprintf(text, sizeof text, "%s%llu.%04llu", v < 0 ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
        Set(i, text);
    }
    void BindDate(int i, const DBTIMESTAMP& v) override { Set(i, DateText(v).c_str()); }

    bool Execute() override
    {
        Close();
        if (!m_prepared) {
            PGresult* r = PQprepare(m_conn, m_name.c_str(), m_sql.c_str(), static_cast<int>(m_values.size()), nullptr);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!ok)
                return false;
            m_prepared = true;
        }
        std::vector<const char*> values(m_values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = m_null[i] ? nullptr : m_values[i].c_str();
        m_result = PQexecPrepared(m_conn, m_name.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                  nullptr, 0);
        const ExecStatusType status = PQresultStatus(m_result);
        m_rows = PQntuples(m_result);
        m_row = -1;
        return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    }
    bool MoveNext() override { return m_result && ++m_row < m_rows; }
    int ColumnCount() override { return m_result ? PQnfields(m_result) : 0; }
    bool IsNull(int c) override { return PQgetisnull(m_result, m_row, c) != 0; }
    std::int64_t GetInt(int c) override { return std::strtoll(PQgetvalue(m_result, m_row, c), nullptr, 10); }
    double GetDouble(int c) override { return std::strtod(PQgetvalue(m_result, m_row, c), nullptr); }
    std::string_view GetText(int c) override
    {
        return {PQgetvalue(m_result, m_row, c), static_cast<std::size_t>(PQgetlength(m_result, m_row, c))};
    }
    std::int64_t GetCurrency(int c) override { return ParseScaled(PQgetvalue(m_result, m_row, c)); }
    bool GetDate(int c, DBTIMESTAMP& v) override { return ParseDate(PQgetvalue(m_result, m_row, c), v); }
    void Close() override
    {
        if (m_result)
            PQclear(m_result);
        m_result = nullptr;
        m_rows = 0;
        m_row = -1;
    }

    std::string m_sql; // with $n markers

private:
    void Set(int i, const char* text)
    {
        const auto at = static_cast<std::size_t>(i - 1);
        if (at >= m_values.size())
            return;
        m_null[at] = text == nullptr;
        if (text)
            m_values[at] = text;
    }

    PGconn* m_conn;
    std::string m_name;
    std::vector<std::string> m_values;
    std::vector<bool> m_null;
    bool m_prepared = false;
    PGresult* m_result = nullptr;
    int m_rows = 0, m_row = -1;
};

// ---- the MariaDB client -----------------------------------------------------------------------------

class MariaStatement final : public Statement {
public:
    MariaStatement(const bench::RawMaria& maria, std::string_view sql) : m_prepared(maria.Prepare(sql)) {}

    void BindNull(int i) override { Set(i, bench::MariaNull()); }
    void BindInt(int i, std::int64_t v) override { Set(i, bench::MariaInt(v)); }
    void BindDouble(int i, double v) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        Set(i, bench::MariaNumber(text));
    }
    void BindText(int i, std::string_view v) override { Set(i, bench::MariaText(std::string(v))); }
    void BindCurrency(int i, std::int64_t v) override
    {
        char text[40];
        const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        std::snprintf(text, sizeof text, "%s%llu.%04llu", v < 0 ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
        Set(i, bench::MariaNumber(text));
    }
    void BindDate(int i, const DBTIMESTAMP& v) override { Set(i, bench::MariaText(DateText(v))); }

    bool Execute() override
    {
        m_rows = m_prepared.Run(m_values);
        m_row = -1;
        return m_rows.Ok();
    }
    bool MoveNext() override { return ++m_row < m_rows.Rows(); }
    int ColumnCount() override { return m_rows.Columns(); }
    bool IsNull(int c) override { return m_rows.IsNull(m_row, c); }
    std::int64_t GetInt(int c) override { return m_rows.Int(m_row, c); }
    double GetDouble(int c) override { return m_rows.Double(m_row, c); }
    std::string_view GetText(int c) override
    {
        return {m_rows.Text(m_row, c), static_cast<std::size_t>(m_rows.Length(m_row, c))};
    }
    std::int64_t GetCurrency(int c) override { return ParseScaled(m_rows.Text(m_row, c)); }
    bool GetDate(int c, DBTIMESTAMP& v) override { return ParseDate(m_rows.Text(m_row, c), v); }
    void Close() override
    {
        m_rows = bench::MariaRows();
        m_row = -1;
    }

private:
    void Set(int i, bench::MariaValue v)
    {
        if (i < 1)
            return;
        if (m_values.size() < static_cast<std::size_t>(i))
            m_values.resize(static_cast<std::size_t>(i));
        m_values[static_cast<std::size_t>(i - 1)] = std::move(v);
    }

    bench::RawMaria::Prepared m_prepared;
    std::vector<bench::MariaValue> m_values;
    bench::MariaRows m_rows;
    int m_row = -1;
};

// "?" markers as $1, $2, … outside quoted texts; their number in `count`.
inline std::string NumberedMarkers(std::string_view sql, int& count)
{
    std::string out;
    count = 0;
    bool quoted = false;
    for (char c : sql) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            out += '$' + std::to_string(++count);
        else
            out += c;
    }
    return out;
}

// ---- the connection ---------------------------------------------------------------------------------

class Connection {
public:
    // Beside the program's session `program`: on the file, the SQLite file at `path` on a
    // connection of its own (with the engine's own SQL functions, as the file's users have
    // them); on the server, the program's session's own libpq connection, borrowed. A backend of
    // its own, even with the program's settings, is no like for like:
    // it planned the same statements up to ten times as slowly as the program's backend did,
    // giving its memory back to the system and taking it again around each plan (two thousand
    // such calls in five seconds, none in the program's backend).
    static std::unique_ptr<Connection> Beside(const db::CSession& program, const std::string& path)
    {
        auto c = std::unique_ptr<Connection>(new Connection);
        if (dynamic_cast<const db::MariaConnection*>(program.GetConnection().get())) {
            c->m_maria = std::make_unique<bench::RawMaria>(program);
            return c->m_maria->Ok() ? std::move(c) : nullptr;
        }
        if (const auto* pg = dynamic_cast<const db::PgConnection*>(program.GetConnection().get())) {
            c->m_pg = pg->raw();
            if (!c->m_pg || PQstatus(c->m_pg) != CONNECTION_OK)
                return nullptr;
        } else {
            if (db::OpenSqliteSession(path, false, &c->m_lite) != SQLITE_OK)
                return nullptr;
            sqlite3_busy_timeout(c->m_lite, 10000);
            db::RegisterSqliteFunctions(c->m_lite);
        }
        return c;
    }
    ~Connection()
    {
        m_statements.clear();
        if (m_lite)
            sqlite3_close(m_lite);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // On PostgreSQL (the baselines written for a server are written for it).
    bool IsServer() const { return m_pg != nullptr; }
    bool IsMaria() const { return m_maria != nullptr; }

    // The statement of this text, prepared once; null when it cannot be prepared.
    Statement* Prepare(const std::string& sql)
    {
        auto found = m_statements.find(sql);
        if (found != m_statements.end()) {
            found->second->Close();
            return found->second.get();
        }
        std::unique_ptr<Statement> st;
        if (m_maria) {
            st = std::make_unique<MariaStatement>(*m_maria, sql);
        } else if (m_pg) {
            int params = 0;
            std::string text = NumberedMarkers(m_serverText(m_pg, sql), params);
            static int named = 0; // names of their own on a connection that outlives this one
            auto pg = std::make_unique<PgStatement>(m_pg, "raw" + std::to_string(++named), params);
            pg->m_sql = std::move(text);
            st = std::move(pg);
        } else {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(m_lite, db::RewriteForSqlite(sql).c_str(), -1, &raw, nullptr) != SQLITE_OK) {
                sqlite3_finalize(raw);
                return nullptr;
            }
            st = std::make_unique<SqliteStatement>(raw);
        }
        return m_statements.emplace(sql, std::move(st)).first->second.get();
    }

    // A statement without values and rows.
    bool Exec(const char* sql)
    {
        if (m_maria)
            return m_maria->Exec(sql).Ok();
        if (m_pg) {
            PGresult* r = PQexec(m_pg, sql);
            const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            return ok;
        }
        return sqlite3_exec(m_lite, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool Begin() { return Exec(m_pg ? "BEGIN ISOLATION LEVEL READ COMMITTED" : "BEGIN"); }
    bool Commit() { return Exec("COMMIT"); }
    void Rollback() { Exec("ROLLBACK"); }

    // The key the last insert of this connection was given.
    bool LastInsertedKey(std::int64_t& key)
    {
        if (!m_pg && !m_maria) {
            key = sqlite3_last_insert_rowid(m_lite);
            return true;
        }
        Statement* st = Prepare(m_maria ? "SELECT LAST_INSERT_ID()" : "SELECT lastval()");
        if (!st || !st->Execute() || !st->MoveNext())
            return false;
        key = st->GetInt(0);
        st->Close();
        return true;
    }

private:
    Connection() = default;
    sqlite3* m_lite = nullptr;
    PGconn* m_pg = nullptr; // the program's session's
    std::unique_ptr<bench::RawMaria> m_maria; // on the program's session's connection
    bench::ProgramServerText m_serverText;
    std::map<std::string, std::unique_ptr<Statement>> m_statements;
};

} // namespace rawsql
