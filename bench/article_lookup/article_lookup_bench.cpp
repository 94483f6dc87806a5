// What the rows page looks up as the user types, over 100,000 articles and 1,000,000
// delivery-note rows (bench/gen_shared): the last prices of an article used in 5,000 rows, and
// the article found by a code prefix; each against the hand-written statement doing the same
// work through the provider's API. Target: within 1.5 times the statement on SQLite and, with
// BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "docpages/ArticleLookup.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

namespace {

struct Database : bench::SharedDb {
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
    return bench::SharedDbFor<Database>(state, "articlelookup", Fill);
}

// The two statements of the last prices, each price kept once.
size_t RawPrices(db::Connection& conn, long article)
{
    std::set<std::int64_t> seen;
    size_t kept = 0;
    for (const char* sql : {"SELECT Prezzo, IDUM FROM SottoBolle WHERE IDArticolo = ?",
                            "SELECT Prezzo, IDUM FROM SottoFatture WHERE IDArticolo = ?"}) {
        std::unique_ptr<db::Statement> st;
        if (FAILED(conn.Prepare(sql, st)))
            return 0;
        st->BindInt(1, article);
        if (FAILED(st->Execute()))
            return 0;
        while (st->MoveNext() == S_OK)
            if (!st->IsNull(0) && seen.insert(st->GetCurrency(0)).second) {
                benchmark::DoNotOptimize(st->IsNull(1) ? 0 : st->GetInt(1));
                ++kept;
            }
    }
    return kept;
}

// The article whose code is the prefix, else the first one whose code begins with it.
long RawCode(db::Connection& conn, long company)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(conn.Prepare("SELECT IDArticolo, 0, IDFamArt, Tipo, CASE WHEN Codice = ? THEN 0 ELSE 1 END AS Altro "
                            "FROM Articoli WHERE Codice LIKE ? ESCAPE '\\' AND IDDitta = ? ORDER BY Altro, Codice",
                            st)))
        return 0;
    st->BindText(1, kPrefix);
    st->BindText(2, std::string(kPrefix) + "%");
    st->BindInt(3, company);
    if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return 0;
    return static_cast<long>(st->GetInt(0));
}

bool AllowAll(LONG, bool, LONG, bool)
{
    return true;
}

void BM_LastPrices(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    size_t count = 0;
    for (auto _ : state) {
        const auto prices = docpages::LastPrices(d->session, d->held, 0);
        count = prices.size();
        benchmark::DoNotOptimize(count);
    }
    if (count == 0 || count != RawPrices(*d->session.GetConnection(), d->held))
        state.SkipWithError("the look-up and the statements disagree");
    state.counters["prices"] = static_cast<double>(count);
}

void BM_RawLastPrices(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(RawPrices(*d->session.GetConnection(), d->held));
}

void BM_CodeTypeAhead(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    docpages::ArticleHit hit;
    for (auto _ : state) {
        hit = docpages::FindArticleByCode(d->session, d->company, kPrefix, AllowAll);
        benchmark::DoNotOptimize(hit);
    }
    if (hit.article == 0 || hit.article != RawCode(*d->session.GetConnection(), d->company))
        state.SkipWithError("the type-ahead and the statement disagree");
}

void BM_RawCodeTypeAhead(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(RawCode(*d->session.GetConnection(), d->company));
}

// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(BM_LastPrices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLastPrices)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeTypeAhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCodeTypeAhead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
