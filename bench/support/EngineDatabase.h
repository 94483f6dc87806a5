// The database a benchmark program builds once on each engine: an SQLite file in a scratch
// folder, and the server database that BRIVOLTA_BENCH_PG names when it is set.
#pragma once

#include "BenchPg.h"
#include "ScratchDatabase.h"

#include <string>

namespace bench {

// The program's database on engine 0 (SQLite) or 1 (PostgreSQL), filled by `fill` (given the
// connection string and whether it is the server) the first time it is asked for; null when
// it cannot be had.
template <class Database>
Database* EngineDatabase(int engine, const char* tag, bool (*fill)(Database&, const std::wstring&, bool))
{
    if (engine == 0) {
        static ScratchDatabase scratch(tag, "shared.mdb");
        static Database d;
        static const bool ready = fill(d, scratch.connection, false);
        return ready ? &d : nullptr;
    }
    static Database d;
    static const bool ready = !PgConnectionFromEnv().empty() && fill(d, PgConnectionFromEnv(), true);
    return ready ? &d : nullptr;
}

} // namespace bench
