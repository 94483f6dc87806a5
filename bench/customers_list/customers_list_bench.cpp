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
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/ClientiView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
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

struct Layout {
    CObArray a;
    Layout()
    {
        for (int i = 0; i < 15; ++i) {
            auto* c = new CListObject("c");
            c->m_bVisible = true;
            c->m_nSort = 2;
            a.Add(c);
        }
    }
    ~Layout()
    {
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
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

listquery::Query ListQuery(const registers::CRegisterRows& rows, const Layout& layout)
{
    return listquery::BuildQuery(rows.QueryColumns(kCompany), layout.a, false, listquery::SortSlots{});
}

// ---- the list ---------------------------------------------------------------------------

void RunList(benchmark::State& state, Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(CClientiView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Query query = ListQuery(rows, layout);
    const auto screen = [&](int top) {
        std::size_t work = 0;
        for (int r = top; r < top + kScreen && r < rows.GetRowCount(); ++r)
            for (int col = 0; col < rows.ColumnCount(); ++col)
                work += rows.GetCellText(r, col).length();
        return work;
    };
    if (c == kEnd || c == kFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += screen(0);
            break;
        case kEnd:
            rows.DropPages();
            work += screen(rows.GetRowCount() - kScreen);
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

using Raw = bench::RawSqlite;

void RunRaw(benchmark::State& state, const Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Layout layout;
    Configure(c, layout);
    const registers::ListDef& def = CClientiView::ListDefinition();
    registers::CRegisterRows rows(def);
    const listquery::Query query = ListQuery(rows, layout);
    Raw raw(d.path);
    std::string page = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        page += std::string(", ") + column.name;
    page += std::string(" FROM ") + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        page += ", ?";
    page += ")";
    std::vector<std::int64_t> keys;
    const auto readKeys = [&] {
        keys.clear();
        sqlite3_stmt* st = raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy,
                                       query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    };
    const auto screen = [&](int top) {
        std::size_t work = 0;
        sqlite3_stmt* st = raw.Prepare(page, {});
        for (int i = 0; i < 64; ++i)
            sqlite3_bind_int64(st, i + 1, top + i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(top + i)] : 0);
        for (int r = 0; r < kScreen && sqlite3_step(st) == SQLITE_ROW; ++r)
            for (int col = 1; col < sqlite3_column_count(st); ++col)
                if (const unsigned char* t = sqlite3_column_text(st, col))
                    work += std::strlen(reinterpret_cast<const char*>(t));
        sqlite3_finalize(st);
        return work;
    };
    if (c == kEnd || c == kFind)
        readKeys();
    for (auto _ : state) {
        std::size_t work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter: {
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where, query.params);
            if (sqlite3_step(st) == SQLITE_ROW)
                work += static_cast<std::size_t>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            readKeys();
            work += screen(0);
            break;
        }
        case kEnd:
            work += screen(static_cast<int>(keys.size()) - kScreen);
            break;
        case kFind: {
            const listquery::Query search =
                listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, wxString::Format("C%ld", d.nearEnd));
            sqlite3_stmt* st =
                raw.Prepare(std::string("SELECT ") + def.key + " FROM " + def.from + search.where + search.orderBy, search.params);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(st, 0);
                for (size_t r = 0; r < keys.size(); ++r)
                    if (keys[r] == id) {
                        work += r;
                        break;
                    }
            }
            sqlite3_finalize(st);
            break;
        }
        case kRestore: {
            readKeys();
            std::unordered_map<std::int64_t, int> rowOf;
            for (size_t r = 0; r < keys.size(); ++r)
                rowOf.emplace(keys[r], static_cast<int>(r));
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
    if (state.range(0) != 0) {
        state.SkipWithError("the raw figures are SQLite's");
        return;
    }
    if (Database* d = ForEngine(state))
        RunRaw(state, *d);
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 1; ++engine)
        for (int c = kFirst; c <= kRestore; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_List)->Apply(Cases);
BENCHMARK(BM_Raw)->Apply([](benchmark::internal::Benchmark* b) {
    for (int c = kFirst; c <= kRestore; ++c)
        b->Args({0, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
});

} // namespace
