// The shared database a library benchmark runs on, for its engine argument: 0 an SQLite file
// of its own, 1 the PostgreSQL database that BRIVOLTA_BENCH_PG names, 2 the MariaDB database
// that BRIVOLTA_BENCH_MARIADB names (each empty). Each is made once per program, on first use,
// by the benchmark's fill function.
#pragma once

#include "BenchPg.h"
#include "ScratchDatabase.h"

#include "db/DataSource.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace bench {

struct SharedDb {
    db::CDataSource source;
    db::CSession session;
    std::string error;
};

// Opens the connection; false with d.error set.
inline bool OpenSharedDb(SharedDb& d, const std::wstring& connection)
{
    if (d.source.OpenFromInitializationString(connection.c_str()) == S_OK && d.session.Open(d.source) == S_OK)
        return true;
    d.error = "cannot open the database";
    return false;
}

// Opens the connection and runs the statements that make the benchmark's tables; false with
// d.error set.
inline bool OpenWithTables(SharedDb& d, const std::wstring& connection, std::initializer_list<const wchar_t*> ddl)
{
    if (!OpenSharedDb(d, connection))
        return false;
    for (const wchar_t* statement : ddl)
        if (FAILED(d.session.Execute(statement))) {
            d.error = "cannot make the tables";
            return false;
        }
    return true;
}

// A database that keeps its file's path (for baselines that open the file themselves) is given it.
template <class Db>
void KeepPath(Db& d, const std::string& path)
{
    if constexpr (requires { d.path = path; })
        d.path = path;
}

// The database of the state's engine, filled by fill(d, connection, onServer) the first time;
// null, with the benchmark skipped and the reason given, when it cannot be had.
template <class Db>
Db* SharedDbFor(benchmark::State& state, const char* tag, bool (*fill)(Db&, const std::wstring&, bool))
{
    if (state.range(0) == 0) {
        static ScratchDatabase scratch(tag, "shared.mdb");
        static Db d;
        static const bool ready = (KeepPath(d, scratch.path), fill(d, scratch.connection, false));
        if (ready)
            return &d;
        state.SkipWithError(("SQLite: " + d.error).c_str());
        return nullptr;
    }
    const std::int64_t engine = state.range(0);
    if (SkipWithoutServer(state, engine))
        return nullptr;
    // By server (PostgreSQL, MariaDB): filled the first time.
    struct OnServer {
        Db d;
        bool tried = false, ready = false;
    };
    static OnServer servers[2];
    OnServer& server = servers[engine == 2 ? 1 : 0];
    if (!server.tried) {
        server.tried = true;
        server.ready = fill(server.d, ServerConnectionFromEnv(engine), true);
    }
    if (server.ready)
        return &server.d;
    state.SkipWithError((std::string(EngineName(engine)) + ": " + server.d.error).c_str());
    return nullptr;
}

// As SharedDbFor, with the SQLite file's path in d.path as well: the raw figures open it with
// the sqlite3 API.
template <class Db>
Db* SharedDbWithPathFor(benchmark::State& state, const char* tag, bool (*fill)(Db&, const std::wstring&, bool))
{
    if (state.range(0) != 0)
        return SharedDbFor<Db>(state, tag, fill);
    static ScratchDatabase scratch(tag, "shared.mdb");
    static Db d;
    static const bool ready = (d.path = scratch.path, fill(d, scratch.connection, false));
    if (ready)
        return &d;
    state.SkipWithError(("SQLite: " + d.error).c_str());
    return nullptr;
}

// The databases of a benchmark that keeps one per size at once (its growth timed with the turns
// of two sizes interleaved): per engine argument and size, each filled on first use by
// fill(d, connection, onServer, size); on SQLite a file of its own (its path in d.path where Db
// keeps one), on a server a database of its own beside BRIVOLTA_BENCH_PG's (PgSideDatabase) or
// BRIVOLTA_BENCH_MARIADB's (MariaSideDatabase).
// Null, the state skipped with the reason, when it cannot be had.
template <class Db>
Db* SizedDbFor(benchmark::State& state, const char* tag, int size, bool (*fill)(Db&, const std::wstring&, bool, int))
{
    struct Sized {
        std::unique_ptr<ScratchDatabase> file;
        std::unique_ptr<PgSideDatabase> server;
        std::unique_ptr<MariaSideDatabase> maria;
        Db d; // closed before its database goes
        bool ready = false;
    };
    static std::map<std::pair<std::int64_t, int>, std::unique_ptr<Sized>> sized;
    const std::int64_t engine = state.range(0);
    if (SkipWithoutServer(state, engine))
        return nullptr;
    const bool pg = engine != 0;
    std::unique_ptr<Sized>& entry = sized[{engine, size}];
    if (!entry) {
        entry = std::make_unique<Sized>();
        std::wstring connection;
        if (engine == 2) {
            entry->maria = std::make_unique<MariaSideDatabase>(std::to_string(size));
            connection = entry->maria->connection;
            entry->d.error = entry->maria->error;
        } else if (pg) {
            entry->server = std::make_unique<PgSideDatabase>(std::to_string(size));
            connection = entry->server->connection;
            entry->d.error = entry->server->error;
        } else {
            entry->file = std::make_unique<ScratchDatabase>(std::string(tag) + "-" + std::to_string(size), "shared.mdb");
            connection = entry->file->connection;
            KeepPath(entry->d, entry->file->path);
        }
        entry->ready = !connection.empty() && fill(entry->d, connection, pg, size);
    }
    if (entry->ready)
        return &entry->d;
    state.SkipWithError((std::string(EngineName(engine)) + ": " + entry->d.error).c_str());
    return nullptr;
}

// The first integer of a statement's first row; 0 when it has none or fails.
inline std::int64_t FirstInt(db::CSession& session, const char* sql)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return 0;
    return st->GetInt(0);
}

} // namespace bench
