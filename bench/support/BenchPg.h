// The server database a benchmark runs on as well: BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database.
#pragma once

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace bench {

// The keywords and values of BRIVOLTA_BENCH_PG (host, port, user, password, dbname); empty
// when it is not set.
inline std::map<std::string, std::string> PgPartsFromEnv()
{
    std::map<std::string, std::string> parts;
    const char* conn = std::getenv("BRIVOLTA_BENCH_PG");
    if (!conn || !*conn)
        return parts;
    std::istringstream words(conn);
    for (std::string word; words >> word;)
        if (const auto eq = word.find('='); eq != std::string::npos)
            parts[word.substr(0, eq)] = word.substr(eq + 1);
    return parts;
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

// A case of an engine argument whose server is not named here (1 PostgreSQL without
// BRIVOLTA_BENCH_PG) is skipped with a message that begins "skipped: ", which the table
// (scripts/bench_table.py) names apart from a failure. True when the state was skipped.
inline bool SkipWithoutServer(benchmark::State& state, std::int64_t engine)
{
    if (engine == 0 || !PgConnectionFromEnv().empty())
        return false;
    state.SkipWithError("skipped: BRIVOLTA_BENCH_PG is not set");
    return true;
}

// After a bulk load: the server's statistics and visibility map brought up to date, as its
// autovacuum would in time, so that the first case timed does not pay for them alone.
inline bool SettlePg(db::CSession& session) { return SUCCEEDED(session.Execute(L"VACUUM ANALYZE")); }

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

} // namespace bench
