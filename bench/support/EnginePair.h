// What every benchmark with a server side does around its own work: the baseline's connection
// for the engine of the benchmark's first argument (0 the SQLite file, 1 the PostgreSQL database
// BRIVOLTA_BENCH_PG names, 2 the MariaDB database BRIVOLTA_BENCH_MARIADB names), the program's
// and the baseline's repetitions interleaved on that engine's clock, and a baseline that failed
// reported instead of its ratio.
//
//   auto [d, raw] = bench::OpenWithBaseline<Database>(state, "tag", Fill);
//   if (!raw)
//       return;
//   bench::RawDb::Statement st = raw->Prepare(kJoin);
//   if (!bench::InterleaveOn(state, *raw, [&] { return Program(); }, [&] { return Baseline(*raw, st); }))
//       return;   // skipped with the baseline's failure
#pragma once

#include "Interleave.h"
#include "RawMaria.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

namespace bench {

// The baseline's connection on the engine of the state's first argument: sqlite3 on the file at
// `path`, or libpq / the MariaDB client on the server, the program's session's own connection
// (RawPg, RawMaria). Null, the
// state skipped with the reason, when there is none.
inline std::unique_ptr<RawDb> OpenBaseline(benchmark::State& state, const std::string& path,
                                           const db::CSession& program)
{
    auto raw = RawDb::For(state.range(0), path, program);
    if (raw->Ok())
        return raw;
    state.SkipWithError("no connection for the baseline");
    return nullptr;
}

// A benchmark's database on the state's engine and the baseline's connection on it.
template <class Db>
struct DbWithBaseline {
    Db* d = nullptr;
    std::unique_ptr<RawDb> raw; // null when either is missing
};

// The database of the state's engine, filled by fill(d, connection, onServer) the first time
// (SharedDbWithPathFor), and the baseline's connection on it (OpenBaseline); raw null, the
// state skipped with the reason, when either cannot be had.
template <class Db>
DbWithBaseline<Db> OpenWithBaseline(benchmark::State& state, const char* tag,
                                    bool (*fill)(Db&, const std::wstring&, bool))
{
    DbWithBaseline<Db> opened;
    opened.d = SharedDbWithPathFor<Db>(state, tag, fill);
    if (opened.d)
        opened.raw = OpenBaseline(state, opened.d->path, opened.d->session);
    return opened;
}

// The baseline's libpq connection of a benchmark whose server side is written for libpq alone:
// the program's session's own (RawPg); null, the state skipped with the reason, when there is none.
inline std::unique_ptr<RawPg> OpenPgBaseline(benchmark::State& state, const db::CSession& program)
{
    auto pg = std::make_unique<RawPg>(program);
    if (pg->Ok())
        return pg;
    state.SkipWithError("no PostgreSQL connection for the baseline");
    return nullptr;
}

// The baseline's MariaDB client connection of a benchmark whose server sides are written for
// each client library: the program's session's own (RawMaria); null, the state skipped with the
// reason, when there is none.
inline std::unique_ptr<RawMaria> OpenMariaBaseline(benchmark::State& state, const db::CSession& program)
{
    auto maria = std::make_unique<RawMaria>(program);
    if (maria->Ok())
        return maria;
    state.SkipWithError("no MariaDB connection for the baseline");
    return nullptr;
}

// Skips the state with the baseline's first failure (Failure() of a RawDb, PgStatements,
// RawServerList ...): a baseline that failed did less than its work. True when there was one.
template <class Raw>
bool BaselineFailed(benchmark::State& state, const Raw& raw)
{
    if (raw.Failure().empty())
        return false;
    state.SkipWithError(("baseline: " + raw.Failure()).c_str());
    return true;
}

// The program's work against the baseline's, interleaved (bench::Interleave) on the clock of
// the state's engine; false, the state skipped, when the baseline failed.
template <class Raw, class Program, class Baseline, class Prepare = detail::NoPreparation>
bool InterleaveOn(benchmark::State& state, const Raw& raw, Program&& program, Baseline&& baseline,
                  Prepare&& prepare = Prepare{})
{
    Interleave(state, ClockFor(state.range(0)), std::forward<Program>(program), std::forward<Baseline>(baseline),
               std::forward<Prepare>(prepare));
    return !BaselineFailed(state, raw);
}

} // namespace bench
