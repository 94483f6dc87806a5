// The customers list over 100,000 customers (bench/gen_shared: banks, towns, codes, amounts and
// delivery notes), through the list's own rows (CRegisterRows with the customers' columns:
// COUNT, the ordered keys, pages of rows by key) against the same statements run with the
// sqlite3 API: the first screenful after a fill, a screenful at the end, a sort click, a
// filter, type-to-find to a row near the end, and restoring a 1,000-id selection. Target: the
// list within 2 times the raw figure in each case.
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the list's cases run on PostgreSQL as well (engine 1).
#include "GenShared.h"
#include "RegisterListBench.h"
#include "SharedBenchDb.h"

#include "registers/ClientiView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kScreen = 40;
constexpr int kRestored = 1000;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    long nearEnd = 0; // a customer near the end of the list in key order
    std::vector<long> restored;
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = 10;
    options.articles = 10;
    options.deliveryNotes = 1000;
    options.photoBytes = 200;
    options.notesChars = 20;
    options.towns = true;
    options.banks = 50;
    options.customerAmounts = true;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    std::unique_ptr<db::Statement> st;
    if (FAILED(d.session.GetConnection()->Prepare("SELECT IDCliente FROM Clienti WHERE IDDitta = 1 ORDER BY IDCliente", st)) ||
        FAILED(st->Execute())) {
        d.error = "cannot read the keys";
        return false;
    }
    std::vector<long> keys;
    while (st->MoveNext() == S_OK)
        keys.push_back(static_cast<long>(st->GetInt(0)));
    if (keys.size() < static_cast<size_t>(kRestored) * 10) {
        d.error = "too few customers";
        return false;
    }
    d.nearEnd = keys[keys.size() - 10];
    for (size_t i = 0; i < static_cast<size_t>(kRestored); ++i)
        d.restored.push_back(keys[i * (keys.size() / kRestored)]);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "customers_list", Fill);
}

// The list's cases.
enum Case { kFirst, kEnd, kSort, kFilter, kFind, kRestore };

struct Layout : bench::ListLayout {
    Layout() : ListLayout(15) {}
};

void Configure(Case c, Layout& layout)
{
    if (c == kSort)
        layout[1].m_nSort = 0; // a click on the company name
    if (c == kFilter) {
        layout[1].m_bFilterActive = true;
        layout[1].SetFilterText("Ro*");
    }
}

// ---- the list ---------------------------------------------------------------------------

void RunList(benchmark::State& state, Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(CClientiView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Query query = bench::ListQuery(rows, layout, kCompany);
    if (c == kEnd || c == kFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work += bench::ListFill(rows, query, kScreen);
            break;
        case kEnd:
            rows.DropPages();
            work += bench::ListScreen(rows, rows.GetRowCount() - kScreen, kScreen);
            break;
        case kFind: {
            const wxString code = wxString::Format("C%ld", d.nearEnd); // codes follow the keys
            work += static_cast<std::size_t>(rows.FirstFound(listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, code)));
            break;
        }
        case kRestore:
            rows.Open(query);
            for (long id : d.restored)
                work += static_cast<std::size_t>(rows.RowOf(id));
            break;
        }
        benchmark::DoNotOptimize(work);
    }
}

void BM_List(benchmark::State& state)
{
    if (Database* d = ForEngine(state))
        RunList(state, *d);
}

// ---- the same statements through the sqlite3 API ------------------------------------------

void RunRaw(benchmark::State& state, const Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    const registers::ListDef& def = CClientiView::ListDefinition();
    registers::CRegisterRows rows(def);
    const listquery::Query query = bench::ListQuery(rows, layout, kCompany);
    bench::RawRegisterList raw(d.path, def);
    if (c == kEnd || c == kFind)
        raw.ReadKeys(query);
    for (auto _ : state) {
        std::size_t work = 0;
        const std::vector<std::int64_t>& keys = raw.Keys();
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work += raw.Fill(query, kScreen);
            break;
        case kEnd:
            work += raw.Screen(static_cast<int>(keys.size()) - kScreen, kScreen);
            break;
        case kFind: {
            const std::int64_t id = raw.FirstFound(
                listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, wxString::Format("C%ld", d.nearEnd)));
            for (size_t r = 0; r < keys.size(); ++r)
                if (keys[r] == id) {
                    work += r;
                    break;
                }
            break;
        }
        case kRestore: {
            raw.ReadKeys(query);
            std::unordered_map<std::int64_t, int> rowOf;
            for (size_t r = 0; r < raw.Keys().size(); ++r)
                rowOf.emplace(raw.Keys()[r], static_cast<int>(r));
            for (long id : d.restored)
                work += static_cast<std::size_t>(rowOf[id]);
            break;
        }
        }
        benchmark::DoNotOptimize(work);
    }
}

void BM_Raw(benchmark::State& state)
{
    if (!bench::RawOnSqlite(state))
        return;
    if (Database* d = ForEngine(state))
        RunRaw(state, *d);
}

BENCHMARK(BM_List)->Apply([](benchmark::internal::Benchmark* b) { bench::ListCases(b, kRestore, true); });
BENCHMARK(BM_Raw)->Apply([](benchmark::internal::Benchmark* b) { bench::ListCases(b, kRestore, false); });

} // namespace
