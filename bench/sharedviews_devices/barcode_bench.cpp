// The reader's article lookup: 1,000 bar codes among 100,000 articles with a variant each
// (bench/gen_shared), a third the articles' own codes, a third their variants', a third
// nobody's, looked up as the reader test does (FindArticleByBarCode) against the same two
// statements through the provider's own API, prepared once, in the same run. Target: the
// lookup within 1.5 times the statements, on SQLite and, with BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "devices/BarCodeLookup.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kArticles = 100000;
constexpr int kCodes = 1000;

struct Database : bench::SharedDb {
    LONG company = 0;
    std::vector<std::string> codes;
    int existing = 0; // how many of them name an article or a variant
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = kArticles;
    options.deliveryNotes = 0;
    options.barCodes = true;
    options.variantsPerArticle = 1;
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
    d.company = static_cast<LONG>(st->GetInt(0));
    for (int i = 0; i < kCodes; ++i) {
        const int article = (i * 97) % kArticles;
        d.existing += i % 3 < 2 ? 1 : 0;
        switch (i % 3) {
        case 0: d.codes.push_back(benchgen::ArticleBarCode(article)); break;
        case 1: d.codes.push_back(benchgen::VariantBarCode(article, 0)); break;
        default: d.codes.push_back(benchgen::VariantBarCode(article, 7)); break; // no such variant
        }
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "devices", Fill);
}

void BM_FindArticleByBarCode(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    for (auto _ : state) {
        int found = 0;
        for (const std::string& code : d->codes) {
            long article = 0, variant = 0;
            found += devices::FindArticleByBarCode(d->session, d->company, wxString(code), article, variant) ? 1 : 0;
        }
        if (found != d->existing) {
            state.SkipWithError("wrong number of articles found");
            return;
        }
    }
}

void BM_Statements(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    db::Connection& conn = *d->session.GetConnection();
    std::unique_ptr<db::Statement> article, variant;
    if (FAILED(conn.Prepare(db::ToUtf8(devices::ArticleBarCodeQuery()), article)) ||
        FAILED(conn.Prepare(db::ToUtf8(devices::VariantBarCodeQuery()), variant))) {
        state.SkipWithError("cannot prepare");
        return;
    }
    for (auto _ : state) {
        int found = 0;
        for (const std::string& code : d->codes) {
            article->BindInt(1, d->company);
            article->BindText(2, code);
            if (SUCCEEDED(article->Execute()) && article->MoveNext() == S_OK && !article->IsNull(0)) {
                benchmark::DoNotOptimize(article->GetInt(0));
                ++found;
                continue;
            }
            variant->BindInt(1, d->company);
            variant->BindText(2, code);
            if (SUCCEEDED(variant->Execute()) && variant->MoveNext() == S_OK && !variant->IsNull(0)) {
                benchmark::DoNotOptimize(variant->GetInt(0) + (variant->IsNull(1) ? 0 : variant->GetInt(1)));
                ++found;
            }
        }
        if (found != d->existing) {
            state.SkipWithError("wrong number of articles found");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_FindArticleByBarCode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
