// One customer card opened by key (CClientiSet: 43 columns, the notes and photo buffers in
// the record) for 1,000 of 100,000 customers (bench/gen_shared), against the provider's
// prepared statement reading the same columns of the same rows. Target: the record class
// within 2 times the statement, on SQLite and, with BRIVOLTA_BENCH_PG set to "host=...
// port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "data/ClientiSet.h"
#include "db/DataSource.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kOpened = 1000;

struct Database {
    db::CDataSource source;
    db::CSession session;
    std::vector<std::pair<LONG, LONG>> keys; // company and customer of the cards opened
    std::string error;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (d.source.OpenFromInitializationString(connection.c_str()) != S_OK || d.session.Open(d.source) != S_OK) {
        d.error = "cannot open the database";
        return false;
    }
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 2000;
    options.notesChars = 200;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // Every hundredth customer, with its company.
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare("SELECT IDDitta, IDCliente FROM Clienti ORDER BY IDCliente", st)) ||
        FAILED(st->Execute())) {
        d.error = "cannot read the customers' keys";
        return false;
    }
    for (std::int64_t row = 0; st->MoveNext() == S_OK; ++row)
        if (row % (kCustomers / kOpened) == 0)
            d.keys.emplace_back(static_cast<LONG>(st->GetInt(0)), static_cast<LONG>(st->GetInt(1)));
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "clienti", Fill);
}

void BM_CClientiSetByKey(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d || d->keys.size() != kOpened) {
        state.SkipWithError(d ? d->error.c_str() : "no database");
        return;
    }
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    for (auto _ : state) {
        for (const auto& [company, customer] : d->keys) {
            set->m_IDDittaParam = company;
            set->m_IDClienteParam = customer;
            if (set->OpenRowset(d->session) != S_OK || set->MoveFirst() != S_OK) {
                state.SkipWithError("open");
                return;
            }
            benchmark::DoNotOptimize(set->m_FotoLength);
            set->Close();
        }
    }
}

void BM_RawStatementByKey(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d || d->keys.size() != kOpened) {
        state.SkipWithError(d ? d->error.c_str() : "no database");
        return;
    }
    const wchar_t* command = nullptr;
    ANAGRAFICHE::CClientiSet::GetDefaultCommand(&command);
    std::unique_ptr<db::Statement> st;
    d->session.GetConnection()->Prepare(db::ToUtf8(command), st);
    // The values land in buffers as large as the record's, as a reader of the card needs.
    std::vector<wchar_t> notes(150001);
    std::vector<BYTE> photo(150001);
    for (auto _ : state) {
        for (const auto& [company, customer] : d->keys) {
            st->BindInt(1, company);
            st->BindInt(2, customer);
            if (FAILED(st->Execute()) || st->MoveNext() != S_OK) {
                state.SkipWithError("statement");
                return;
            }
            for (int c = 0; c < st->ColumnCount(); ++c) {
                if (st->IsNull(c))
                    continue;
                switch (st->Column(c).type) {
                case db::DBTYPE_WSTR: {
                    const std::wstring text = db::FromUtf8(std::string(st->GetText(c)));
                    text.copy(notes.data(), std::min(text.size(), notes.size() - 1));
                    break;
                }
                case db::DBTYPE_BYTES: {
                    const auto bytes = st->GetBytes(c);
                    std::copy(bytes.begin(), bytes.begin() + std::min(bytes.size(), photo.size()), photo.begin());
                    break;
                }
                case db::DBTYPE_CY: benchmark::DoNotOptimize(st->GetCurrency(c)); break;
                case db::DBTYPE_DATE:
                case db::DBTYPE_DBTIMESTAMP: {
                    DBTIMESTAMP t{};
                    benchmark::DoNotOptimize(st->GetDate(c, t));
                    break;
                }
                case db::DBTYPE_R4:
                case db::DBTYPE_R8: benchmark::DoNotOptimize(st->GetDouble(c)); break;
                default: benchmark::DoNotOptimize(st->GetInt(c)); break;
                }
            }
            benchmark::DoNotOptimize(photo.data());
            st->Close();
        }
    }
}

// Argument 0: SQLite; 1: PostgreSQL.
BENCHMARK(BM_CClientiSetByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStatementByKey)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
