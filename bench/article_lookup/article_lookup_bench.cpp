// What the rows page looks up as the user types, over 100,000 articles and 1,000,000
// delivery-note rows (bench/gen_shared): the last prices of an article used in 5,000 rows, and
// the article found by a code prefix; each against the hand-written statement doing the same
// work, run with the sqlite3 API on the file and libpq on the server, interleaved. Target: within
// 1.5 times the statement (the ratio counter) on SQLite and, with BRIVOLTA_BENCH_PG naming an
// empty database, on PostgreSQL.
#include "GenShared.h"
#include "db/Dialect.h"
#include "db/Saturate.h"
#include "db/SqliteConnection.h"
#include "db/SqliteSession.h"
#include "docpages/ArticleLookup.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawPgStatements.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <set>
#include <string>

namespace {

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    long company = 0;
    long held = 0; // the article on 5,000 rows
};

constexpr int kHeldRows = 5000;
// A prefix that several codes share ("A9999", "A99990" ... "A99999").
constexpr const char* kPrefix = "A9999";

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions shared;
    shared.customers = 1000;
    shared.suppliers = 100;
    shared.articles = 100000;
    shared.deliveryNotes = 200000;
    shared.rowsPerNote = 5;
    shared.heldArticleRows = kHeldRows;
    shared.photoBytes = 0;
    shared.notesChars = 0;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, shared, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    else
        d.session.Execute(L"ANALYZE");
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare("SELECT IDDitta, IDArticolo FROM Articoli WHERE Codice = 'A1'", st)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK) {
        d.error = "no first article";
        return false;
    }
    d.company = static_cast<long>(st->GetInt(0));
    d.held = static_cast<long>(st->GetInt(1));
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "articlelookup", Fill);
}

// ---- the same statements run straight -----------------------------------------------------

const char* const kPriceSql[] = {"SELECT Prezzo, IDUM FROM SottoBolle WHERE IDArticolo = ?",
                                 "SELECT Prezzo, IDUM FROM SottoFatture WHERE IDArticolo = ?"};
const char kCodeSql[] = "SELECT IDArticolo, 0, IDFamArt, Tipo, CASE WHEN Codice = ? THEN 0 ELSE 1 END AS Altro "
                        "FROM Articoli WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? ORDER BY Altro, Codice";

// Through the sqlite3 API on the file (with the engine's own functions, so that LIKE costs the
// same), each statement prepared at its run as the look-ups' are.
struct SqliteSide {
    sqlite3* db = nullptr;
    std::string code = db::RewriteSql(db::Engine::SQLite, kCodeSql);

    // The two statements of the last prices, each price kept once.
    size_t Prices(long article) const
    {
        std::set<std::int64_t> seen;
        size_t kept = 0;
        for (const char* sql : kPriceSql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
                return 0;
            sqlite3_bind_int64(st, 1, article);
            while (sqlite3_step(st) == SQLITE_ROW)
                if (sqlite3_column_type(st, 0) != SQLITE_NULL &&
                    seen.insert(db::CurrencyFromUnits(sqlite3_column_double(st, 0))).second) {
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, 1));
                    ++kept;
                }
            sqlite3_finalize(st);
        }
        return kept;
    }
    // The article whose code is the prefix, else the first one whose code begins with it.
    long Code(long company) const
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, code.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return 0;
        const std::string pattern = std::string(kPrefix) + "%";
        sqlite3_bind_text(st, 1, kPrefix, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, pattern.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, company);
        const long found = sqlite3_step(st) == SQLITE_ROW ? static_cast<long>(sqlite3_column_int64(st, 0)) : 0;
        sqlite3_finalize(st);
        return found;
    }
};

// Through libpq, each statement prepared once.
struct PgSide {
    bench::PgStatements& pg;
    std::string code = db::RewriteSql(db::Engine::PostgreSQL, kCodeSql);

    size_t Prices(long article) const
    {
        std::set<std::int64_t> seen;
        size_t kept = 0;
        for (const char* sql : kPriceSql) {
            const bench::PgRows r = pg.Run(sql, {bench::PgInt(article)});
            for (int i = 0; i < r.Rows(); ++i)
                if (!r.IsNull(i, 0) && seen.insert(bench::PgTenThousandths(r.Text(i, 0))).second) {
                    benchmark::DoNotOptimize(r.IsNull(i, 1) ? 0 : r.Int(i, 1));
                    ++kept;
                }
        }
        return kept;
    }
    long Code(long company) const
    {
        const bench::PgRows r = pg.Run(code, {std::string(kPrefix), std::string(kPrefix) + "%", bench::PgInt(company)});
        return r.Rows() ? static_cast<long>(r.Int(0, 0)) : 0;
    }
};

// Through the MariaDB client, each statement sent as it is run.
struct MariaSide {
    bench::MariaStatements& maria;
    std::string prices[2] = {bench::RawMaria::ServerText(kPriceSql[0]), bench::RawMaria::ServerText(kPriceSql[1])};
    std::string code = bench::RawMaria::ServerText(kCodeSql);

    size_t Prices(long article) const
    {
        std::set<std::int64_t> seen;
        size_t kept = 0;
        for (const std::string& sql : prices) {
            const bench::MariaRows r = maria.Run(sql, {bench::MariaInt(article)});
            for (int i = 0; i < r.Rows(); ++i)
                if (!r.IsNull(i, 0) && seen.insert(bench::PgTenThousandths(r.Text(i, 0))).second) {
                    benchmark::DoNotOptimize(r.IsNull(i, 1) ? 0 : r.Int(i, 1));
                    ++kept;
                }
        }
        return kept;
    }
    long Code(long company) const
    {
        const bench::MariaRows r = maria.Run(
            code, {bench::MariaText(kPrefix), bench::MariaText(std::string(kPrefix) + "%"), bench::MariaInt(company)});
        return r.Rows() ? static_cast<long>(r.Int(0, 0)) : 0;
    }
};

bool AllowAll(LONG, bool, LONG, bool)
{
    return true;
}

template <class Side>
void RunLastPrices(benchmark::State& state, Database& d, const Side& side, bench::Clock clock)
{
    size_t count = 0, raw = 0;
    bench::Interleave(
        state, clock, [&] { return count = docpages::LastPrices(d.session, d.held, 0).size(); },
        [&] { return raw = side.Prices(d.held); });
    if (count == 0 || count != raw)
        state.SkipWithError("the look-up and the statements disagree");
    state.counters["prices"] = static_cast<double>(count);
}

template <class Side>
void RunCodeTypeAhead(benchmark::State& state, Database& d, const Side& side, bench::Clock clock)
{
    docpages::ArticleHit hit;
    long raw = 0;
    bench::Interleave(
        state, clock,
        [&] {
            hit = docpages::FindArticleByCode(d.session, d.company, kPrefix, AllowAll);
            return hit.article;
        },
        [&] { return raw = side.Code(d.company); });
    if (hit.article == 0 || hit.article != raw)
        state.SkipWithError("the type-ahead and the statement disagree");
}

// A look-up against its statements run straight on the engine of argument 0 (0 SQLite, the
// sqlite3 API, CPU time; 1 PostgreSQL, libpq, elapsed time; 2 MariaDB, its client library,
// elapsed time), interleaved.
template <bool kPrices>
void BM_Lookup(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    if (state.range(0) == 0) {
        sqlite3* db = nullptr;
        db::OpenSqliteSession(d->path, false, &db);
        db::RegisterSqliteFunctions(db);
        const SqliteSide side{db};
        if constexpr (kPrices)
            RunLastPrices(state, *d, side, bench::Clock::Cpu);
        else
            RunCodeTypeAhead(state, *d, side, bench::Clock::Cpu);
        sqlite3_close(db);
        return;
    }
    if (state.range(0) == 2) {
        const auto maria = bench::OpenMariaBaseline(state, d->session);
        if (!maria)
            return;
        bench::MariaStatements statements(*maria);
        const MariaSide side{statements};
        if constexpr (kPrices)
            RunLastPrices(state, *d, side, bench::Clock::Wall);
        else
            RunCodeTypeAhead(state, *d, side, bench::Clock::Wall);
        bench::BaselineFailed(state, statements);
        return;
    }
    const auto pg = bench::OpenPgBaseline(state, d->session);
    if (!pg)
        return;
    bench::PgStatements statements(*pg);
    const PgSide side{statements};
    if constexpr (kPrices)
        RunLastPrices(state, *d, side, bench::Clock::Wall);
    else
        RunCodeTypeAhead(state, *d, side, bench::Clock::Wall);
    bench::BaselineFailed(state, statements);
}

void BM_LastPrices(benchmark::State& state)
{
    BM_Lookup<true>(state);
}

void BM_CodeTypeAhead(benchmark::State& state)
{
    BM_Lookup<false>(state);
}

BENCHMARK(BM_LastPrices)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeTypeAhead)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
