// The order header page's party list filled with the company's 10,000 customers (bench/gen_shared),
// as the page does when an order of a customer is opened or the customers' radio is chosen,
// against the provider's statement reading the same rows and texts. Target: within 2 times. On
// SQLite and, with BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..."
// naming an empty database, on PostgreSQL.
#include "GenShared.h"
#include "docviews/FirstOrd.h"

#include "db/Provider.h"
#include "db/Utf8.h"

#include "BenchGui.h"
#include "BenchPage.h"
#include "RawCustomers.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <wx/choice.h>
#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Not 100,000: the toolkit's own sorted list inserts each entry in a time that grows with the list,
// and 100,000 parties do not finish within minutes.
constexpr int kCustomers = 10000;

struct Database : bench::SharedDb {
    LONG company = 0;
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
    options.photoBytes = 10;
    options.notesChars = 10;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.company = static_cast<LONG>(bench::FirstInt(d.session, "SELECT MIN(IDDitta) FROM Ditte"));
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "orderparties", Fill);
}

// The page, made without a sheet: its controls and set-up, so that its list can be filled.
using BenchPage = bench::BenchPage<CFirstOrd>;

void BM_FillClienti(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d || !bench::StartGui())
        return;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* page = new BenchPage;
    page->m_nIDDitta = d->company;
    page->m_session = d->session;
    if (!page->Make(frame)) {
        state.SkipWithError("page");
        frame->Destroy();
        return;
    }
    auto* list = dynamic_cast<wxChoice*>(page->FindWindow(CFirstOrd::IDC_COMBO_CF));
    for (auto _ : state) {
        page->FillClienti(0);
        if (!list || list->GetCount() != static_cast<unsigned>(kCustomers)) {
            state.SkipWithError("items");
            break;
        }
    }
    frame->Destroy();
}

// The same statement through the provider: each row's key and its "RagSoc Nome" text.
void BM_RawClienti(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    bench::TimeRawCustomers(state, *d->session.GetConnection(), d->company, static_cast<size_t>(kCustomers));
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
BENCHMARK(BM_FillClienti)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawClienti)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
