// The server databases a benchmark runs on as well: BRIVOLTA_BENCH_PG (PostgreSQL, engine 1) and
// BRIVOLTA_BENCH_MARIADB (MariaDB, engine 2), each set to
// "host=... port=... user=... password=... dbname=..." naming an empty database.
#pragma once

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Dialect.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// The variable naming the server database of an engine argument (1 PostgreSQL, 2 MariaDB).
inline const char* ServerVariable(std::int64_t engine)
{
    return engine == 2 ? "BRIVOLTA_BENCH_MARIADB" : "BRIVOLTA_BENCH_PG";
}

// The name of an engine argument's engine, for messages.
inline const char* EngineName(std::int64_t engine)
{
    return engine == 0 ? "SQLite" : engine == 2 ? "MariaDB" : "PostgreSQL";
}

// The program's engine of an engine argument.
inline db::Engine EngineOf(std::int64_t engine)
{
    return engine == 0 ? db::Engine::SQLite : engine == 2 ? db::Engine::MariaDB : db::Engine::PostgreSQL;
}

// The keywords and values of the engine's variable (host, port, user, password, dbname); empty
// when it is not set.
inline std::map<std::string, std::string> ServerPartsFromEnv(std::int64_t engine)
{
    std::map<std::string, std::string> parts;
    const char* conn = std::getenv(ServerVariable(engine));
    if (!conn || !*conn)
        return parts;
    std::istringstream words(conn);
    for (std::string word; words >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos)
            parts[word.substr(0, eq)] = word.substr(eq + 1);
    return parts;
}

// The keywords and values of BRIVOLTA_BENCH_PG; empty when it is not set.
inline std::map<std::string, std::string> PgPartsFromEnv()
{
    return ServerPartsFromEnv(1);
}

// The program's connection string of the MySQL kind for the parts of BRIVOLTA_BENCH_MARIADB,
// on the database `database`.
inline std::wstring MariaConnectionString(std::map<std::string, std::string> parts, const std::string& database)
{
    return db::BuildConnectionString({{L"Provider", L"MyZor.MyZorProv.1"},
                                      {L"Password", db::FromUtf8(parts["password"])},
                                      {L"ID utente", db::FromUtf8(parts["user"])},
                                      {L"Origine dati", db::FromUtf8(parts["host"])},
                                      {L"Percorso", db::FromUtf8(parts["port"])},
                                      {L"Catalogo iniziale", db::FromUtf8(database)}},
                                     false);
}

// The connection string of BRIVOLTA_BENCH_PG; empty when it is not set.
inline std::wstring PgConnectionFromEnv()
{
    std::map<std::string, std::string> parts = PgPartsFromEnv();
    if (parts.empty())
        return {};
    return db::ServerConnectionString(db::FromUtf8(parts["dbname"]), db::FromUtf8(parts["host"] + "," + parts["port"]),
                                      db::FromUtf8(parts["user"]), db::FromUtf8(parts["password"]));
}

// The connection string of the server database of an engine argument (1 BRIVOLTA_BENCH_PG,
// 2 BRIVOLTA_BENCH_MARIADB); empty when its variable is not set.
inline std::wstring ServerConnectionFromEnv(std::int64_t engine)
{
    if (engine != 2)
        return PgConnectionFromEnv();
    std::map<std::string, std::string> parts = ServerPartsFromEnv(2);
    return parts.empty() ? std::wstring() : MariaConnectionString(parts, parts["dbname"]);
}

// A case of an engine argument whose server is not named here (1 PostgreSQL without
// BRIVOLTA_BENCH_PG, 2 MariaDB without BRIVOLTA_BENCH_MARIADB) is skipped with a message that
// begins "skipped: ", which the table (scripts/bench_table.py) names apart from a failure. True
// when the state was skipped.
inline bool SkipWithoutServer(benchmark::State& state, std::int64_t engine)
{
    if (engine == 0 || !ServerConnectionFromEnv(engine).empty())
        return false;
    state.SkipWithError((std::string("skipped: ") + ServerVariable(engine) + " is not set").c_str());
    return true;
}

// After a bulk load: the server's statistics and visibility map brought up to date, as its
// autovacuum would in time, so that the first case timed does not pay for them alone. On
// MariaDB each table's statistics, as the server would gather them in time.
inline bool SettlePg(db::CSession& session)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    if (!connection || connection->engine() != db::Engine::MariaDB)
        return SUCCEEDED(session.Execute(L"VACUUM ANALYZE"));
    std::vector<db::SchemaTable> tables;
    if (FAILED(connection->GetTables(tables)))
        return false;
    for (const db::SchemaTable& table : tables)
        if (FAILED(session.Execute(db::FromUtf8("ANALYZE TABLE " + table.name).c_str())))
            return false;
    return true;
}

// A database of its own beside the one BRIVOLTA_BENCH_PG names, "<name>_<suffix>", for a
// benchmark that keeps several at once (one per size): made empty here (the login may create
// databases on the throw-away servers the benchmarks run on), dropped when this goes.
class PgSideDatabase {
public:
    explicit PgSideDatabase(const std::string& suffix)
    {
        std::map<std::string, std::string> parts = PgPartsFromEnv();
        if (parts.empty()) {
            error = "no PostgreSQL database";
            return;
        }
        m_name = parts["dbname"] + "_" + suffix;
        if (m_source.OpenFromInitializationString(PgConnectionFromEnv().c_str()) != S_OK ||
            m_admin.Open(m_source) != S_OK || !Run("DROP DATABASE IF EXISTS ") || !Run("CREATE DATABASE ")) {
            error = "cannot make the database " + m_name;
            return;
        }
        connection = db::ServerConnectionString(db::FromUtf8(m_name), db::FromUtf8(parts["host"] + "," + parts["port"]),
                                                db::FromUtf8(parts["user"]), db::FromUtf8(parts["password"]));
    }
    ~PgSideDatabase()
    {
        if (!connection.empty())
            m_admin.Execute(db::FromUtf8("DROP DATABASE IF EXISTS \"" + m_name + "\" WITH (FORCE)").c_str());
    }
    PgSideDatabase(const PgSideDatabase&) = delete;
    PgSideDatabase& operator=(const PgSideDatabase&) = delete;

    std::wstring connection; // empty when it could not be made
    std::string error;

private:
    bool Run(const char* verb) { return SUCCEEDED(m_admin.Execute(db::FromUtf8(verb + ("\"" + m_name + "\"")).c_str())); }

    db::CDataSource m_source;
    db::CSession m_admin;
    std::string m_name;
};

// As PgSideDatabase on MariaDB, beside the one BRIVOLTA_BENCH_MARIADB names: made empty here
// with the server's text settings of the benchmarks' databases, dropped when this goes.
class MariaSideDatabase {
public:
    explicit MariaSideDatabase(const std::string& suffix) : m_conn(mysql_init(nullptr), &mysql_close)
    {
        std::map<std::string, std::string> parts = ServerPartsFromEnv(2);
        if (parts.empty()) {
            error = "no MariaDB database";
            return;
        }
        m_name = parts["dbname"] + "_" + suffix;
        if (!mysql_real_connect(m_conn.get(), parts["host"].c_str(), parts["user"].c_str(), parts["password"].c_str(),
                                nullptr, static_cast<unsigned>(std::atoi(parts["port"].c_str())), nullptr, 0) ||
            !Run("DROP DATABASE IF EXISTS ") ||
            !Run("CREATE DATABASE ", " CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci")) {
            error = "cannot make the database " + m_name;
            return;
        }
        connection = MariaConnectionString(parts, m_name);
    }
    ~MariaSideDatabase()
    {
        if (!connection.empty())
            Run("DROP DATABASE IF EXISTS ");
    }
    MariaSideDatabase(const MariaSideDatabase&) = delete;
    MariaSideDatabase& operator=(const MariaSideDatabase&) = delete;

    std::wstring connection; // empty when it could not be made
    std::string error;

private:
    bool Run(const char* verb, const char* after = "")
    {
        const std::string sql = verb + ("`" + m_name + "`") + after;
        return mysql_real_query(m_conn.get(), sql.data(), sql.size()) == 0;
    }

    std::unique_ptr<MYSQL, void (*)(MYSQL*)> m_conn;
    std::string m_name;
};

} // namespace bench
