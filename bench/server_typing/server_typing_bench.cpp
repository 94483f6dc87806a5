// A delivery note typed row by row in a window's transaction on a server, with a pause after each
// row (the main window's timer finding the sheet idle, as after a pause of the user's) against the
// same typing without pauses: its header inserted at opening, then for each row the row inserted,
// its article's stock added to and the header's total written by key, and the commit at OK. No
// other session waits for the note's rows meanwhile. Keeping the typed work across pauses must
// cost in proportion to what was typed: the ratio (with pauses over without, elapsed time, median
// of five turns a side interleaved) is bound at 3, at 200 and at 1,500 rows, on PostgreSQL and on
// MariaDB; on MariaDB the statements the server ran are counted too (the "statements" counter:
// with pauses over without), which the same bound holds.
#include "BenchPg.h"
#include "SharedBenchDb.h"

#include "db/Parking.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTurns = 5;

// The server's count of the statements this session sent (MariaDB), -1 elsewhere.
long long Questions(db::CSession& session)
{
    if (session.GetEngine() != db::Engine::MariaDB)
        return -1;
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(
            "SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME = 'QUESTIONS'", st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return -1;
    return std::stoll(std::string(st->GetText(0)));
}

// One note typed and stored: false when a statement failed.
bool TypeANote(db::CSession& session, int rows, bool pauses)
{
    const std::shared_ptr<db::Connection>& c = session.GetConnection();
    if (FAILED(session.StartTransaction()) || FAILED(session.Execute(L"INSERT INTO Testate (Totale) VALUES (0)")))
        return false;
    std::int64_t header = 0;
    if (FAILED(c->LastInsertedKey("Testate", "IDTestata", header)))
        return false;
    for (int n = 1; n <= rows; ++n) {
        std::unique_ptr<db::Statement> row, stock, total;
        const bool ok =
            SUCCEEDED(c->Prepare("INSERT INTO Righe (IDTestata, IDArticolo, Qt) VALUES (?, ?, ?)", row)) &&
            SUCCEEDED(row->BindInt(1, header)) && SUCCEEDED(row->BindInt(2, n % 20)) && SUCCEEDED(row->BindInt(3, n)) &&
            SUCCEEDED(row->Execute()) &&
            SUCCEEDED(c->Prepare("UPDATE Giacenze SET Scarico = Scarico + ? WHERE IDArticolo = ?", stock)) &&
            SUCCEEDED(stock->BindInt(1, n)) && SUCCEEDED(stock->BindInt(2, n % 20)) && SUCCEEDED(stock->Execute()) &&
            SUCCEEDED(c->Prepare("UPDATE Testate SET Totale = ? WHERE IDTestata = ?", total)) &&
            SUCCEEDED(total->BindInt(1, static_cast<std::int64_t>(n) * (n + 1) / 2)) &&
            SUCCEEDED(total->BindInt(2, header)) && SUCCEEDED(total->Execute());
        if (!ok) {
            session.Abort();
            return false;
        }
        if (pauses) {
            // The user stops: the main window's timer finds the sheet idle.
            db::SetServerParkIdleMs(0);
            db::KeepServerSessionsAlive();
            db::SetServerParkIdleMs(db::kServerParkIdleMs);
        }
    }
    return SUCCEEDED(session.Commit());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_NoteTypedWithPauses(benchmark::State& state)
{
    const std::int64_t engine = state.range(0);
    const int rows = static_cast<int>(state.range(1));
    if (bench::SkipWithoutServer(state, engine))
        return;
    bench::SharedDb d;
    if (!bench::OpenWithTables(d, bench::ServerConnectionFromEnv(engine),
                               {L"DROP TABLE IF EXISTS Righe", L"DROP TABLE IF EXISTS Testate",
                                L"DROP TABLE IF EXISTS Giacenze",
                                L"CREATE TABLE Testate (IDTestata COUNTER PRIMARY KEY, Totale INTEGER)",
                                L"CREATE TABLE Righe (IDRiga COUNTER PRIMARY KEY, IDTestata INTEGER, IDArticolo "
                                L"INTEGER, Qt INTEGER)",
                                L"CREATE TABLE Giacenze (IDArticolo INTEGER PRIMARY KEY, Scarico INTEGER)"})) {
        state.SkipWithError(d.error.c_str());
        return;
    }
    for (int a = 0; a < 20; ++a)
        d.session.Execute((L"INSERT INTO Giacenze (IDArticolo, Scarico) VALUES (" + std::to_wstring(a) + L", 0)").c_str());
    std::vector<double> times[2], statements[2];
    const auto turn = [&](bool pauses) {
        const long long before = Questions(d.session);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = TypeANote(d.session, rows, pauses);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Less the counting query itself.
        const long long after = Questions(d.session);
        times[pauses].push_back(ms);
        statements[pauses].push_back(static_cast<double>(after - before - 1));
        return ok ? ms : -1;
    };
    turn(false); // warm, untimed
    turn(true);
    times[0].clear(), times[1].clear(), statements[0].clear(), statements[1].clear();
    for (auto _ : state) {
        // Which side goes first alternates from turn to turn.
        const bool first = times[0].size() % 2 == 0;
        const double a = turn(!first), b = turn(first);
        if (a < 0 || b < 0) {
            state.SkipWithError("a statement failed");
            return;
        }
        state.SetIterationTime((a + b) / 1000);
    }
    while (times[0].size() < kTurns) {
        turn(false);
        turn(true);
    }
    const double with = Median(times[1]), without = Median(times[0]);
    state.counters["ratio"] = without > 0 ? with / without : 0;
    state.counters["turns"] = static_cast<double>(times[0].size());
    state.counters["with_ms"] = with;
    state.counters["without_ms"] = without;
    if (engine == 2) {
        state.counters["statements"] = Median(statements[1]) / std::max(Median(statements[0]), 1.0);
        state.counters["statements_with"] = Median(statements[1]);
        state.counters["statements_without"] = Median(statements[0]);
    }
}

BENCHMARK(BM_NoteTypedWithPauses)
    ->ArgNames({"engine", "rows"})
    ->Args({1, 200})
    ->Args({2, 200})
    ->Args({1, 1500})
    ->Args({2, 1500})
    ->Iterations(kTurns)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
