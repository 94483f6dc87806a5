// The employees list over 50,000 employees (bench/gen_shared), through the list's own rows
// (CRegisterRows with the employees' columns and the view's statement: the company, the fixed
// pairs of the leaving and hiring dates, the filters bound) against the same statements run with
// the sqlite3 API on the file and libpq on the server, interleaved: the first screenful after a
// fill, a screenful at the end, a sort click on the hiring date, a hiring-date filter, a kind
// filter, and type-to-find on a code near the end.
// Target: the list within 2 times the raw figure in each case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2).
#include "GenShared.h"
#include "RegisterListBench.h"
#include "SharedBenchDb.h"

#include "registers/DipendentiView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kEmployees = 50000;
constexpr long kCompany = 1;

using Database = bench::RegisterListDb;

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    benchgen::SharedOptions options;
    options.towns = true;
    options.employees = kEmployees;
    return bench::FillRegisterListDb(d, connection, pg, options, wxString::Format("D%d", kEmployees - 10));
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "employees_list", Fill);
}

const bench::RegisterListSpec kSpec{
    &CDipendentiView::ListDefinition,
    &CDipendentiView::ListColumns,
    CDipendentiView::COL_CODICE,
    CDipendentiView::COL_DATAASS,
    CDipendentiView::COL_DATAASS,
    "COMPRESO tra #01/03/24# e #31/05/24#",
    CDipendentiView::COL_TIPO,
    "op",
};

void BM_List(benchmark::State& state)
{
    if (Database* d = ForEngine(state))
        bench::RunRegisterList(state, kSpec, *d, kCompany);
}

BENCHMARK(BM_List)->Apply(bench::RegisterListCases);

} // namespace
