// The reader's article lookup: 1,000 bar codes among 100,000 articles with a variant each
// (bench/gen_shared), a third the articles' own codes, a third their variants', a third
// nobody's, looked up as the reader test does (FindArticleByBarCode) against the same two
// statements straight on the engine (sqlite3 on the file, libpq on the server), prepared once,
// with the values each code binds, the repetitions interleaved. Target: the lookup within 1.5
// times the statements (the ratio counter), on SQLite and, with BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "devices/BarCodeLookup.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "EnginePair.h"
#include "Interleave.h"
#include "RawDb.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr int kArticles = 100000;
constexpr int kCodes = 1000;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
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

// The look-up of every code against the two statements straight on the engine (sqlite3 on the
// file, libpq on the server, each prepared once), interleaved. Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB.
void BM_FindArticleByBarCode(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "devices", Fill);
    if (!raw)
        return;
    // The statements of the codes' one length, prepared once.
    const std::size_t length = d->codes.front().size();
    bench::RawDb::Statement article = raw->Prepare(devices::ArticleBarCodeQuery(length));
    bench::RawDb::Statement variant = raw->Prepare(devices::VariantBarCodeQuery(length));
    int programFound = d->existing, rawFound = d->existing;
    const bool baselineOk = bench::InterleaveOn(
        state, *raw,
        [&] {
            int found = 0;
            for (const std::string& code : d->codes) {
                long a = 0, v = 0;
                found += devices::FindArticleByBarCode(d->session, d->company, wxString(code), a, v) ? 1 : 0;
            }
            if (found != d->existing)
                programFound = found;
        },
        [&] {
            // The lowest key of each code's rows, as the lookup takes it.
            int found = 0;
            std::int64_t keys = 0;
            std::vector<bench::RawValue> v;
            for (const std::string& code : d->codes) {
                // The values the lookup binds: the company, the code and its pieces.
                v.clear();
                for (const SqlParam& p : devices::BarCodeValues(d->company, db::FromUtf8(code)))
                    v.push_back(std::holds_alternative<LONG>(p)
                                    ? bench::RawInt(std::get<LONG>(p))
                                    : bench::RawText(db::ToUtf8(std::get<std::wstring>(p))));
                bool hit = false;
                std::int64_t lowest = 0;
                raw->Run(article, v, [&](const bench::RawRow& row) {
                    if (!row.IsNull(0) && (!hit || row.Int(0) < lowest)) {
                        lowest = row.Int(0);
                        hit = true;
                    }
                });
                if (!hit) {
                    std::pair<std::int64_t, std::int64_t> low{0, 0};
                    raw->Run(variant, v, [&](const bench::RawRow& row) {
                        const std::pair<std::int64_t, std::int64_t> k{row.Int(0), row.IsNull(1) ? -1 : row.Int(1)};
                        if (!row.IsNull(0) && (!hit || k < low)) {
                            low = k;
                            hit = true;
                        }
                    });
                    lowest = low.first + std::max<std::int64_t>(0, low.second);
                }
                keys += lowest;
                found += hit ? 1 : 0;
            }
            if (found != d->existing)
                rawFound = found;
            return keys;
        });
    if (!baselineOk)
        return;
    if (programFound != d->existing || rawFound != d->existing)
        state.SkipWithError("wrong number of articles found");
}

} // namespace

// Three turns a side: a turn of a thousand codes takes seconds on the server, so the library would
// time one, and the ratio of one turn of each side swung from 0.85 to 1.55 between runs (the
// first turns after the articles were written run slower on both sides); the median of three
// read 0.94 to 1.41 in four runs.
BENCHMARK(BM_FindArticleByBarCode)->Arg(0)->Arg(1)->Arg(2)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
