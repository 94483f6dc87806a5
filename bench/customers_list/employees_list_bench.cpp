// The employees list over 50,000 employees (bench/gen_shared), through the list's own rows
// (CRegisterRows with the employees' columns and the view's statement: the company, the fixed
// pairs of the leaving and hiring dates, the filters bound) against the same statements run with
// the sqlite3 API: the first screenful after a fill, a screenful at the end, a sort click on the
// hiring date, a hiring-date filter, a kind filter, and type-to-find on a code near the end.
// Target: the list within 2 times the raw figure in each case.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the list's cases run on PostgreSQL as well (engine 1).
#include "GenShared.h"
#include "RegisterListBench.h"
#include "SharedBenchDb.h"

#include "registers/DipendentiView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kEmployees = 50000;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    wxString nearEnd;  // the code of an employee near the end of the list
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 10;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 10;
    options.photoBytes = 0;
    options.notesChars = 0;
    options.towns = true;
    options.employees = kEmployees;
    options.years = 3;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    d.nearEnd = wxString::Format("D%d", kEmployees - 10);
    return true;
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
        bench::RunRegisterList(state, kSpec, d->session, kCompany, d->nearEnd);
}

void BM_Raw(benchmark::State& state)
{
    if (state.range(0) != 0) {
        state.SkipWithError("the raw figures are SQLite's");
        return;
    }
    if (Database* d = ForEngine(state))
        bench::RunRegisterRaw(state, kSpec, d->path, kCompany, d->nearEnd);
}

BENCHMARK(BM_List)->Apply(bench::RegisterListCases);
BENCHMARK(BM_Raw)->Apply(bench::RegisterRawCases);

} // namespace
