// The order header page's party list filled with a company's 10,000 or 100,000 customers
// (bench/gen_shared),
// as the page does when an order of a customer is opened or the customers' radio is chosen,
// against the statement reading the same rows and texts straight on the engine (sqlite3 on the
// file, libpq on PostgreSQL, the MariaDB client on MariaDB), the repetitions interleaved. Target:
// within 2 times (the ratio counter). On SQLite and, with BRIVOLTA_BENCH_PG set to
// "host=... port=... user=... password=... dbname=..." naming an empty database, on PostgreSQL;
// with BRIVOLTA_BENCH_MARIADB likewise, on MariaDB.
#include "GenShared.h"
#include "docviews/FirstOrd.h"

#include "db/Provider.h"
#include "db/Utf8.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "EnginePair.h"
#include "Interleave.h"
#include "RawDbCustomers.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <wx/ctrlsub.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLarge = 100000;
constexpr int kSmall = 10000;

// Two companies: the first with the large count of customers, the second with the small one.
struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the baseline
    LONG companyLarge = 0;
    LONG companySmall = 0;
    LONG Company(int customers) const { return customers == kLarge ? companyLarge : companySmall; }
};

// The company's first `count` customers kept, the others deleted: those after the count-th key
// (one statement each that every engine runs, MariaDB's deletes naming no subquery of their table).
bool KeepCustomers(Database& d, LONG company, int count)
{
    const std::string id = std::to_string(company);
    const std::int64_t last = bench::FirstInt(
        d.session, ("SELECT IDCliente FROM Clienti WHERE IDDitta = " + id + " ORDER BY IDCliente LIMIT 1 OFFSET " +
                    std::to_string(count - 1))
                       .c_str());
    const std::string trim =
        "DELETE FROM Clienti WHERE IDDitta = " + id + " AND IDCliente > " + std::to_string(last);
    return last > 0 && SUCCEEDED(d.session.Execute(db::FromUtf8(trim).c_str())) &&
           bench::FirstInt(d.session, ("SELECT COUNT(*) FROM Clienti WHERE IDDitta = " + id).c_str()) == count;
}

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.companies = 2;
    options.customers = 2 * kLarge + 4000; // spread at random, some more than kLarge each
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 0;
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    d.companyLarge = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    d.companySmall = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MAX(IDDitta) FROM Ditte"));
    if (!KeepCustomers(d, d.companyLarge, kLarge) || !KeepCustomers(d, d.companySmall, kSmall)) {
        d.error = "the companies' customers";
        return false;
    }
    if (pg)
        bench::SettlePg(d.session);
    return true;
}

// The page, made without a sheet: its controls and set-up, so that its list can be filled.
using BenchPage = bench::BenchPage<CFirstOrd>;

// The page's fill against the same statement straight on the engine (each row's key and its
// "RagSoc Nome" text), interleaved.
void BM_FillClienti(benchmark::State& state)
{
    auto [d, raw] = bench::OpenWithBaseline<Database>(state, "orderparties", Fill);
    if (!raw || !bench::StartGui())
        return;
    bench::RawDbCustomers customersRaw(*raw);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    const int customers = static_cast<int>(state.range(1));
    page->m_nIDDitta = d->Company(customers);
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        frame->Destroy();
        return;
    }
    auto* list = dynamic_cast<wxItemContainer*>(page->FindWindow(CFirstOrd::IDC_COMBO_CF));
    std::vector<std::wstring> texts;
    texts.reserve(static_cast<size_t>(customers));
    std::vector<std::int64_t> ids;
    ids.reserve(static_cast<size_t>(customers));
    bool items = true;
    bench::Interleave(
        state, bench::ClockFor(state.range(0)),
        [&] {
            page->FillClienti(0);
            items = items && list && list->GetCount() == static_cast<unsigned>(customers);
        },
        [&] {
            customersRaw.Read(d->Company(customers), ids, texts);
            return texts.data();
        });
    frame->Destroy();
    if (!items)
        state.SkipWithError("items");
    else if (!raw->Failure().empty() || texts.size() != static_cast<size_t>(customers))
        state.SkipWithError(("baseline rows: " + raw->Failure()).c_str());
}

// Arguments: the engine (0 SQLite, 1 PostgreSQL, 2 MariaDB), the customers. Equal warm runs on both sides:
// a single run of the list measured first-use costs (the first text measured, memory first
// touched), not the fill.
BENCHMARK(BM_FillClienti)
    ->ArgsProduct({{0, 1, 2}, {kSmall, kLarge}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6);

} // namespace
