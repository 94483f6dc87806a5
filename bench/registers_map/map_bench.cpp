// The counts the map of Italy shows when it opens for the customers (kind 2): the markers of
// the provinces, then one count statement per province, as the dialog reads them. Over 100,000
// customers of one company spread over the base municipalities (bench/gen_shared). Against one
// grouped count by province run directly on the engine, interleaved: the sqlite3 API on SQLite,
// libpq on PostgreSQL. Target: within 2 times the grouped count (the ratio counter), on SQLite and,
// with BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, on PostgreSQL.
#include "GenShared.h"
#include "db/Provider.h"
#include "db/SqliteSession.h"
#include "map/ItalyFigures.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPg.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr int kCustomers = 100000;

const char* const kGroupedCount =
    "SELECT Comuni.Provincia, COUNT(Clienti.IDCliente) AS Tot FROM Clienti INNER JOIN Comuni ON Clienti.IDComune = "
    "Comuni.IDComune WHERE Clienti.IDDitta = ? AND Comuni.Provincia <> 'EE' GROUP BY Comuni.Provincia";

struct Database : bench::SharedDb {
    long company = 0;
    // The SQLite file through the sqlite3 API, open as the dialog's session is.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> raw{nullptr, &sqlite3_close};
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.companies = 1;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 0;
    options.notesChars = 0;
    options.towns = true;
    options.provinceMarkers = BRIVOLTA_PROVINCE_MARKERS;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare("SELECT MIN(IDDitta) FROM Ditte", st)) || FAILED(st->Execute()) ||
        st->MoveNext() != S_OK) {
        d.error = "no company";
        return false;
    }
    d.company = static_cast<long>(st->GetInt(0));
    st->Close();
    if (!pg) {
        if (FAILED(d.session.GetConnection()->Prepare("PRAGMA database_list", st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK) {
            d.error = "no file";
            return false;
        }
        const std::string file(st->GetText(2));
        st->Close();
        sqlite3* raw = nullptr;
        const int rc = db::OpenSqliteSession(file, true, &raw);
        d.raw.reset(raw);
        if (rc != SQLITE_OK) {
            d.error = "cannot open " + file;
            return false;
        }
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "registers_map", Fill);
}

// The dialog's counts: the markers, then one count per province.
std::int64_t MapCounts(Database& d, bool& ok)
{
    std::int64_t total = 0;
    const auto markers = italymap::LoadMarkers(d.session);
    for (const auto& marker : markers) {
        const long count = italymap::CountInProvince(d.session, italymap::KIND_CLIENTI, marker.province, d.company);
        benchmark::DoNotOptimize(italymap::MarkerColor(count));
        total += count;
    }
    ok = ok && markers.size() == 107;
    return total;
}

// One grouped count through the sqlite3 API, prepared at each run as the dialog's are.
std::int64_t GroupedSqlite(sqlite3* raw, long company)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, kGroupedCount, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_bind_int64(st, 1, company);
    std::int64_t total = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        total += sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    return total;
}

// The counts of a server's grouped count; -1 when it failed.
template <class Rows>
std::int64_t GroupedRows(const Rows& r)
{
    if (!r.Ok())
        return -1;
    std::int64_t total = 0;
    for (int i = 0; i < r.Rows(); ++i)
        total += r.Int(i, 1);
    return total;
}

// The same through libpq, parsed and planned at each run.
std::int64_t GroupedPg(const bench::RawPg& pg, long company)
{
    return GroupedRows(pg.Exec(kGroupedCount, {bench::PgInt(company)}));
}

// The same through the MariaDB client, sent as it is run.
std::int64_t GroupedMaria(const bench::RawMaria& maria, long company)
{
    return GroupedRows(maria.Exec(bench::RawMaria::ServerText(kGroupedCount), {bench::MariaInt(company)}));
}

// The dialog's counts against one grouped count run straight on the engine, interleaved.
// Argument 0: SQLite (CPU time); 1: PostgreSQL, 2: MariaDB (elapsed time).
void BM_MapCountsByProvince(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    std::int64_t total = 0, grouped = 0;
    bool ok = true;
    const auto program = [&] { return total = MapCounts(*d, ok); };
    if (state.range(0) == 0) {
        bench::Interleave(state, bench::Clock::Cpu, program, [&] { return grouped = GroupedSqlite(d->raw.get(), d->company); });
    } else if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        bench::Interleave(state, bench::Clock::Wall, program, [&] { return grouped = GroupedMaria(*maria, d->company); });
    } else {
        const auto pg = bench::OpenPgBaseline(state, d->session);
        if (!pg)
            return;
        bench::Interleave(state, bench::Clock::Wall, program, [&] { return grouped = GroupedPg(*pg, d->company); });
    }
    if (!ok)
        state.SkipWithError("markers");
    else if (total != kCustomers || grouped != kCustomers)
        state.SkipWithError("counts");
    state.counters["customers"] = static_cast<double>(total);
}

BENCHMARK(BM_MapCountsByProvince)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
