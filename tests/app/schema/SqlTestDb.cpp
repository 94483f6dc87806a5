/*
 * Runs plain SQL against SQLite through sqlite3 and against PostgreSQL through libpq, and hands
 * the results back as text, so that tests can compare strings. Each class holds one connection,
 * opened in its constructor and closed in its destructor. Exec reports a failure as a returned
 * message, while Query returns rows and throws on failure. The column and table listings go
 * through Query and therefore throw as well.
 */
#include "SqlTestDb.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <variant>

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char holding a UTF-8 byte may give.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

SqliteTestDb::SqliteTestDb(const std::filesystem::path& file)
{
    // sqlite3_open creates the file when it is missing, so a fresh path is enough.
    if (sqlite3_open(file.c_str(), &m_db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string());
    Exec("PRAGMA synchronous = OFF"); // the tests need no durability
}

SqliteTestDb::~SqliteTestDb()
{
    sqlite3_close(m_db);
}

std::string SqliteTestDb::Exec(const std::string& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return {};
    std::string text = error ? error : "error";
    // SQLite allocated the message, so it is copied first and then released with sqlite3_free.
    sqlite3_free(error);
    return text;
}

Rows SqliteTestDb::Query(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(m_db));
    Rows rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            // SQLite converts numbers to text here. The pointer is null for SQL NULL and holds
            // only until the next step, hence the copy into the row.
            row.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::vector<std::string> SqliteTestDb::Columns(const std::string& table)
{
    std::vector<std::string> names;
    for (const auto& row : Query("PRAGMA table_info(" + table + ")"))
        names.push_back(row[1]);
    return names;
}

std::vector<std::string> SqliteTestDb::Tables()
{
    std::vector<std::string> names;
    for (const auto& row :
         Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))
        names.push_back(row[0]);
    return names;
}

std::string SqliteTestDb::Insert(const schema::BaseRows& rows)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, schema::InsertSql(rows).c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(m_db);
    std::string error;
    // One transaction spans the whole set, so a failing row also undoes the rows inserted before
    // it.
    Exec("BEGIN");
    for (const auto& row : rows.rows) {
        // A statement that has been stepped must be reset before it takes new bindings; for the
        // first row this changes nothing.
        sqlite3_reset(stmt);
        for (size_t i = 0; i < row.size(); ++i) {
            // SQLite counts parameters from 1, so row[0] goes to parameter 1.
            const int p = static_cast<int>(i + 1);
            if (const auto* text = std::get_if<std::string>(&row[i]))
                sqlite3_bind_text(stmt, p, text->c_str(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
            else if (const auto* number = std::get_if<double>(&row[i]))
                sqlite3_bind_double(stmt, p, *number);
            else
                sqlite3_bind_null(stmt, p);
        }
        if (sqlite3_step(stmt) != SQLITE_DONE) {
            error = sqlite3_errmsg(m_db);
            break;
        }
    }
    sqlite3_finalize(stmt);
    Exec(error.empty() ? "COMMIT" : "ROLLBACK");
    return error;
}

PgTestDb::PgTestDb(const std::string& connInfo) : m_conn(PQconnectdb(connInfo.c_str()))
{
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect: ") + PQerrorMessage(m_conn));
}

PgTestDb::~PgTestDb()
{
    PQfinish(m_conn);
}

std::string PgTestDb::Exec(const std::string& sql)
{
    PGresult* r = PQexec(m_conn, sql.c_str());
    const auto status = PQresultStatus(r);
    // A statement that returns rows, such as a SELECT, ends with PGRES_TUPLES_OK and counts as a
    // success too.
    std::string error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? "" : PQerrorMessage(m_conn);
    PQclear(r);
    return error;
}

Rows PgTestDb::Query(const std::string& sql)
{
    PGresult* r = PQexec(m_conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string error = PQerrorMessage(m_conn);
        PQclear(r);
        throw std::runtime_error(sql + ": " + error);
    }
    Rows rows;
    for (int i = 0; i < PQntuples(r); ++i) {
        std::vector<std::string> row;
        // PQgetvalue gives an empty string for a null, so PQgetisnull has to tell the two apart.
        for (int j = 0; j < PQnfields(r); ++j)
            row.push_back(PQgetisnull(r, i, j) ? "<null>" : PQgetvalue(r, i, j));
        rows.push_back(std::move(row));
    }
    PQclear(r);
    return rows;
}

std::vector<std::string> PgTestDb::Columns(const std::string& table)
{
    // Table names are folded to lower case, as the unquoted DDL created them.
    std::vector<std::string> names;
    for (const auto& row : Query("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' "
                                 "AND table_name = '" + Lower(table) + "' ORDER BY ordinal_position"))
        names.push_back(row[0]);
    return names;
}
