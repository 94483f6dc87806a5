// The vehicles list over 50,000 vehicles with their summary rows (bench/gen_shared), through the
// list's own rows (CRegisterRows with the vehicles' columns and the view's statement: the
// company, the fixed date pairs, the filters bound) against the same statements run with the
// sqlite3 API on the file and libpq on the server, interleaved: the first screenful after a fill,
// a screenful at the end, a sort click on the road-tax date, a purchase-date filter, a kind
// filter, and type-to-find on a code near the end.
// Target: the list within 2 times the raw figure in each case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2).
#include "GenShared.h"
#include "RegisterListBench.h"
#include "SharedBenchDb.h"

#include "registers/AutomezziView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kVehicles = 50000;
constexpr long kCompany = 1;

using Database = bench::RegisterListDb;

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    benchgen::SharedOptions options;
    options.vehicles = kVehicles;
    options.vehicleSummaries = true;
    return bench::FillRegisterListDb(d, connection, pg, options, wxString::Format("V%d", kVehicles - 10));
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "vehicles_list", Fill);
}

// A sort click on the road-tax date, a purchase-date filter, a kind filter, a code near the end.
const bench::RegisterListSpec kSpec{
    &CAutomezziView::ListDefinition,
    &CAutomezziView::ListColumns,
    CAutomezziView::COL_CODICE,
    CAutomezziView::COL_DATABOLLO,
    CAutomezziView::COL_DATAACQ,
    "COMPRESO tra #01/03/24# e #31/05/24#",
    CAutomezziView::COL_TIPO,
    "auto",
};

void BM_List(benchmark::State& state)
{
    if (Database* d = ForEngine(state))
        bench::RunRegisterList(state, kSpec, *d, kCompany);
}

BENCHMARK(BM_List)->Apply(bench::RegisterListCases);

} // namespace
