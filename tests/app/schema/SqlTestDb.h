// Small helpers over the raw engine clients, so that the schema tests read the databases
// the way the engines themselves report them.
#pragma once

#include "core/schema/BaseRows.h"

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

using Rows = std::vector<std::vector<std::string>>; // null reads as "<null>"

class SqliteTestDb {
public:
    explicit SqliteTestDb(const std::filesystem::path& file);
    ~SqliteTestDb();
    SqliteTestDb(const SqliteTestDb&) = delete;
    SqliteTestDb& operator=(const SqliteTestDb&) = delete;

    // Runs one statement; the error text, empty on success.
    std::string Exec(const std::string& sql);
    Rows Query(const std::string& sql);
    std::vector<std::string> Columns(const std::string& table); // PRAGMA table_info, in order
    std::vector<std::string> Tables();                          // user tables, sorted
    // Inserts every row with one prepared statement and bound parameters; the error text.
    std::string Insert(const schema::BaseRows& rows);

private:
    sqlite3* m_db = nullptr;
};

class PgTestDb {
public:
    explicit PgTestDb(const std::string& connInfo);
    ~PgTestDb();
    PgTestDb(const PgTestDb&) = delete;
    PgTestDb& operator=(const PgTestDb&) = delete;

    std::string Exec(const std::string& sql);
    Rows Query(const std::string& sql);
    std::vector<std::string> Columns(const std::string& table); // information_schema, in order

private:
    pg_conn* m_conn = nullptr;
};

// Runs every statement; the first error, with its statement, or empty.
template <class Db>
std::string ExecAll(Db& db, const std::vector<std::string>& statements)
{
    for (const auto& sql : statements)
        if (auto error = db.Exec(sql); !error.empty())
            return sql + ": " + error;
    return {};
}

std::string Lower(std::string s);
