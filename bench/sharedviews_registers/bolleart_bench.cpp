// The delivery notes that hold an article (CBolleArtSet: the newest 500 in a year, one line a
// note) for an article on 5,000 of 1,000,000 delivery-note rows (bench/gen_shared), against
// the provider's statement of the same text reading the same rows. Target: the record class
// within 1.2 times the statement, on SQLite and, with BRIVOLTA_BENCH_PG set to "host=...
// port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "data/BolleArtSet.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNotes = 200000;
constexpr int kRowsPerNote = 5;
constexpr int kHeldRows = 5000;

struct Database : bench::SharedDb {
    LONG article = 0;
    LONG company = 0;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10000;
    options.deliveryNotes = kNotes;
    options.rowsPerNote = kRowsPerNote;
    options.heldArticleRows = kHeldRows;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.article = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDArticolo) FROM Articoli"));
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    if (bench::FirstInt(d.session, "SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = (SELECT MIN(IDArticolo) FROM Articoli)") !=
        kHeldRows) {
        d.error = "the article is not on the rows it should be";
        return false;
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "bolleart", Fill);
}

const COleDateTime kFrom(2024, 1, 1, 0, 0, 0);
const COleDateTime kTo(2024, 12, 31, 23, 59, 59);

void BM_CBolleArtSet(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto set = std::make_unique<MOVIMENTI::CBolleArtSet>();
    set->m_IDArticoloParam = d->article;
    set->m_IDDittaParam = d->company;
    set->m_DataDaParam = kFrom;
    set->m_DataAParam = kTo;
    for (auto _ : state) {
        if (set->OpenRowset(d->session) != S_OK) {
            state.SkipWithError("open");
            return;
        }
        int rows = 0;
        for (HRESULT hr = set->MoveFirst(); hr == S_OK; hr = set->MoveNext()) {
            benchmark::DoNotOptimize(set->m_IDBolla);
            benchmark::DoNotOptimize(set->m_CauDesc[0]);
            ++rows;
        }
        set->Close();
        if (rows != 500) {
            state.SkipWithError("rows");
            return;
        }
    }
}

void BM_RawStatement(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const wchar_t* command = nullptr;
    MOVIMENTI::CBolleArtSet::GetDefaultCommand(&command);
    const std::string sql = db::ToUtf8(command);
    DBTIMESTAMP from{}, to{};
    from.year = to.year = 2024;
    from.month = from.day = 1;
    to.month = 12;
    to.day = 31;
    to.hour = 23;
    to.minute = to.second = 59;
    std::vector<wchar_t> text(201);
    for (auto _ : state) {
        // Prepared at each opening, as the record class is: the pane opens its query anew for
        // each article, and the server plans it for the values bound.
        std::unique_ptr<db::Statement> st;
        if (FAILED(d->session.GetConnection()->Prepare(sql, st))) {
            state.SkipWithError("prepare");
            return;
        }
        st->BindInt(1, d->article);
        st->BindInt(2, d->company);
        st->BindDate(3, from);
        st->BindDate(4, to);
        if (FAILED(st->Execute())) {
            state.SkipWithError("statement");
            return;
        }
        int rows = 0;
        for (; st->MoveNext() == S_OK; ++rows) {
            benchmark::DoNotOptimize(st->GetInt(0));
            for (const int c : {1, 2, 4}) {
                const std::wstring value = db::FromUtf8(std::string(st->GetText(c)));
                value.copy(text.data(), std::min(value.size(), text.size() - 1));
            }
            DBTIMESTAMP date{};
            benchmark::DoNotOptimize(st->GetDate(3, date));
            benchmark::DoNotOptimize(text.data());
        }
        st->Close();
        if (rows != 500) {
            state.SkipWithError("rows");
            return;
        }
    }
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
BENCHMARK(BM_CBolleArtSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
