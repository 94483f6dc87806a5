// The customers list (CClientiList: 16 columns joined with the town and the bank) over 100,000
// customers with towns and banks (bench/gen_shared), ordered by name, as the list view reads
// it: rows 0-49, the page in the middle and the last page, fetched by position. Against the
// provider's statement of the same text, stepped to the same rows and reading them. Target:
// the record class within 1.5 times the statement, on SQLite and, with BRIVOLTA_BENCH_PG set
// to "host=... port=... user=... password=... dbname=..." naming an empty database, on
// PostgreSQL.
#include "GenShared.h"
#include "data/ClientiList.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kPage = 50;

struct Database : bench::SharedDb {
    std::wstring command;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 100;
    options.notesChars = 50;
    options.towns = true;
    options.banks = 300;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    const wchar_t* text = nullptr;
    ANAGRAFICHE::CClientiList::GetDefaultCommand(&text);
    d.command = std::wstring(text) + L" ORDER BY Clienti.RagSoc, Clienti.IDCliente";
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "clientilist", Fill);
}

// The first row of each of the three pages of a list of `count` rows.
std::vector<std::int64_t> PageStarts(std::int64_t count)
{
    return {0, count / 2, count - kPage};
}

void BM_CClientiListPages(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    auto list = std::make_unique<ANAGRAFICHE::CClientiList>();
    std::int64_t read = 0;
    for (auto _ : state) {
        std::int64_t count = 0;
        if (list->OpenRowset(d->session, d->command.c_str()) != S_OK || list->GetRowCount(count) != S_OK ||
            count != kCustomers) {
            state.SkipWithError("open");
            return;
        }
        for (const std::int64_t start : PageStarts(count)) {
            for (std::int64_t row = start; row < start + kPage; ++row) {
                if (list->MoveToRow(row) != S_OK) {
                    state.SkipWithError("move");
                    return;
                }
                benchmark::DoNotOptimize(list->m_RagSoc[0]);
                benchmark::DoNotOptimize(list->m_Banca[0]);
                ++read;
            }
        }
        list->Close();
    }
    state.counters["rows"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}

void BM_RawStatementPages(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    // The values land in buffers as wide as the record's, as the list needs them.
    std::vector<wchar_t> text(151);
    std::int64_t read = 0;
    for (auto _ : state) {
        // Prepared at each opening, as the record class is.
        std::unique_ptr<db::Statement> st;
        if (FAILED(d->session.GetConnection()->Prepare(db::ToUtf8(d->command), st)) || FAILED(st->Execute())) {
            state.SkipWithError("statement");
            return;
        }
        const std::vector<std::int64_t> starts = PageStarts(kCustomers);
        std::int64_t row = 0;
        for (; st->MoveNext() == S_OK; ++row) {
            bool wanted = false;
            for (const std::int64_t start : starts)
                wanted = wanted || (row >= start && row < start + kPage);
            if (!wanted)
                continue;
            for (int c = 0; c < st->ColumnCount(); ++c) {
                if (st->IsNull(c))
                    continue;
                if (st->Column(c).type == db::DBTYPE_WSTR) {
                    const std::wstring value = db::FromUtf8(std::string(st->GetText(c)));
                    value.copy(text.data(), std::min(value.size(), text.size() - 1));
                } else if (st->Column(c).type == db::DBTYPE_CY) {
                    benchmark::DoNotOptimize(st->GetCurrency(c));
                } else {
                    benchmark::DoNotOptimize(st->GetInt(c));
                }
            }
            benchmark::DoNotOptimize(text.data());
            ++read;
        }
        st->Close();
        if (row != kCustomers) {
            state.SkipWithError("rows");
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(read) / static_cast<double>(state.iterations());
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
// Equal warm runs on both sides: a single cold run of one side against several of the other
// measured the first open, not the list.
BENCHMARK(BM_CClientiListPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_RawStatementPages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
