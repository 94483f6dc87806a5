// The baseline of a benchmark on MariaDB: its statements run straight through the MariaDB
// client library on the program's own connection, borrowed (RawMaria), as RawPg runs them
// through libpq: so that a cost in the program's record layer shows against it.
//
// Statements are written with "?" markers, as the program's, and given the text the program's
// connection sends (db::RewriteSql for MariaDB) once. Each run sends that text with its values
// written in as literals (texts escaped by the client library for the connection's settings)
// over the plain text protocol, and takes the whole result at once (mysql_store_result): what a
// hand-written client of the server does. Results come as text.
#pragma once

#include "db/Dialect.h"
#include "db/MariaConnection.h"
#include "db/Session.h"

#include <mysql.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// A value: null, a number written as its digits, or a text (a date as its ISO text, as the
// libpq baselines bind it) written quoted.
struct MariaValue {
    enum class Kind { Null, Number, Text } kind = Kind::Null;
    std::string text;
};
inline MariaValue MariaNull() { return {}; }
inline MariaValue MariaNumber(std::string digits) { return {MariaValue::Kind::Number, std::move(digits)}; }
inline MariaValue MariaInt(std::int64_t v) { return MariaNumber(std::to_string(v)); }
inline MariaValue MariaText(std::string text) { return {MariaValue::Kind::Text, std::move(text)}; }

// A statement's result; the rows are read from it by place.
class MariaRows {
public:
    MariaRows() = default;
    MariaRows(MYSQL_RES* result, std::string error) : m_r(result, &mysql_free_result), m_error(std::move(error))
    {
        if (!m_r)
            return;
        m_columns = static_cast<int>(mysql_num_fields(m_r.get()));
        const auto n = static_cast<std::size_t>(mysql_num_rows(m_r.get()));
        m_rows.reserve(n);
        m_lengths.reserve(n * static_cast<std::size_t>(m_columns));
        while (MYSQL_ROW row = mysql_fetch_row(m_r.get())) {
            m_rows.push_back(row);
            const unsigned long* lengths = mysql_fetch_lengths(m_r.get());
            m_lengths.insert(m_lengths.end(), lengths, lengths + m_columns);
        }
    }
    bool Ok() const { return m_error.empty(); }
    const char* Error() const { return m_error.c_str(); }
    int Rows() const { return static_cast<int>(m_rows.size()); }
    int Columns() const { return m_columns; }
    bool IsNull(int row, int col) const { return m_rows[static_cast<std::size_t>(row)][col] == nullptr; }
    // The cell's text ("" for null).
    const char* Text(int row, int col) const
    {
        const char* t = m_rows[static_cast<std::size_t>(row)][col];
        return t ? t : "";
    }
    int Length(int row, int col) const
    {
        return static_cast<int>(m_lengths[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
                                          static_cast<std::size_t>(col)]);
    }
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
    std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> m_r{nullptr, &mysql_free_result};
    std::string m_error;
    int m_columns = 0;
    std::vector<MYSQL_ROW> m_rows;
    std::vector<unsigned long> m_lengths; // by row, then column
};

class RawMaria {
public:
    // The client connection of the program's session `program`, borrowed; Ok() false when the
    // session is not on MariaDB. One connection: the two sides differ only in the program's work.
    explicit RawMaria(const db::CSession& program)
    {
        if (const auto* maria = dynamic_cast<const db::MariaConnection*>(program.GetConnection().get()))
            m_conn = maria->raw();
    }
    RawMaria(const RawMaria&) = delete;
    RawMaria& operator=(const RawMaria&) = delete;

    bool Ok() const { return m_conn != nullptr; }
    MYSQL* Raw() const { return m_conn; }

    // A statement in the program's form as the program's own connection sends it.
    static std::string ServerText(std::string_view programSql) { return db::RewriteSql(db::Engine::MariaDB, programSql); }

    // Runs a statement in the server's form, its "?" markers (none inside quotes) given the values.
    MariaRows Exec(std::string_view serverSql, const std::vector<MariaValue>& values = {}) const
    {
        std::string text;
        text.reserve(serverSql.size() + 16 * values.size());
        std::size_t next = 0;
        char quote = 0;
        for (const char c : serverSql) {
            if (quote) {
                if (c == quote)
                    quote = 0;
                text += c;
            } else if (c == '\'' || c == '"' || c == '`') {
                quote = c;
                text += c;
            } else if (c == '?' && next < values.size()) {
                Literal(text, values[next++]);
            } else {
                text += c;
            }
        }
        if (mysql_real_query(m_conn, text.data(), text.size()) != 0)
            return MariaRows(nullptr, ErrorText());
        MYSQL_RES* result = mysql_store_result(m_conn);
        if (!result && mysql_field_count(m_conn) != 0)
            return MariaRows(nullptr, ErrorText());
        return MariaRows(result, {});
    }

    // A statement given its server form once, run with Run.
    class Prepared {
    public:
        MariaRows Run(const std::vector<MariaValue>& values) const { return m_maria->Exec(m_text, values); }
        bool Ok() const { return m_maria != nullptr; }

    private:
        friend class RawMaria;
        const RawMaria* m_maria = nullptr;
        std::string m_text;
    };
    Prepared Prepare(std::string_view programSql) const
    {
        Prepared p;
        p.m_maria = this;
        p.m_text = ServerText(programSql);
        return p;
    }

private:
    std::string ErrorText() const
    {
        const char* e = mysql_error(m_conn);
        return e && *e ? e : "failed";
    }
    // A value as a literal.
    void Literal(std::string& out, const MariaValue& value) const
    {
        if (value.kind == MariaValue::Kind::Null) {
            out += "NULL";
            return;
        }
        if (value.kind == MariaValue::Kind::Number) {
            out += value.text;
            return;
        }
        std::string escaped(value.text.size() * 2 + 1, '\0');
        const unsigned long n = mysql_real_escape_string(m_conn, escaped.data(), value.text.data(), value.text.size());
        out += '\'';
        out.append(escaped.data(), n);
        out += '\'';
    }

    MYSQL* m_conn = nullptr; // the program's
};

// A baseline's own statements on MariaDB, as PgStatements on PostgreSQL: each in the server's
// form as given (written by hand for the engine), the first failure kept.
class MariaStatements {
public:
    explicit MariaStatements(const RawMaria& maria) : m_maria(maria) {}

    MariaRows Run(const std::string& serverSql, const std::vector<MariaValue>& values = {})
    {
        MariaRows r = m_maria.Exec(serverSql, values);
        if (!r.Ok() && m_failure.empty())
            m_failure = r.Error();
        return r;
    }

    const std::string& Failure() const { return m_failure; }

private:
    const RawMaria& m_maria;
    std::string m_failure;
};

} // namespace bench
