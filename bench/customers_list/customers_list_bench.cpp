// The customers list over 100,000 customers (bench/gen_shared: banks, towns, codes, amounts and
// delivery notes), and the suppliers list over as many suppliers (register 1), through the
// list's own rows (CRegisterRows with the register's columns:
// COUNT, the ordered keys, pages of rows by key) against the same statements run with the
// sqlite3 API on the file and libpq on the server, interleaved: the first screenful after a
// fill, a screenful at the end, a sort click, a filter, type-to-find to a row near the end, and
// restoring a 1,000-id selection; so too sorted by a joined table's text (BM_JoinedSort). Target:
// the list within 2 times the raw figure in each case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set to "host=... port=... user=... password=... dbname=..." naming an
// empty database, the cases run on PostgreSQL as well (engine 1); with BRIVOLTA_BENCH_MARIADB so
// set, on MariaDB (engine 2), where the raw figure reads the keys of an order by a text the fast
// way, from the index of that order (bench::ReadMasterKeys).
#include "EnginePair.h"
#include "GenShared.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/ClientiView.h"
#include "registers/FornitoriView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCustomers = 100000;
constexpr int kScreen = 40;
constexpr int kRestored = 1000;
constexpr long kCompany = 1;

// The registers measured: customers and suppliers, with their codes' letter.
struct Register {
    const registers::ListDef& (*def)();
    const char* keys; // the company's keys in order
    char letter;
};
const Register kRegisters[] = {
    {&CClientiView::ListDefinition, "SELECT IDCliente FROM Clienti WHERE IDDitta = 1 ORDER BY IDCliente", 'C'},
    {&CFornitoriView::ListDefinition, "SELECT IDFornitore FROM Fornitori WHERE IDDitta = 1 ORDER BY IDFornitore", 'F'},
};
constexpr int kRegisterCount = 2;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
    long nearEnd[kRegisterCount] = {}; // by register: a record near the end of the list in key order
    std::vector<long> restored[kRegisterCount];
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = kCustomers;
    options.suppliers = kCustomers;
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
    for (int r = 0; r < kRegisterCount; ++r) {
        std::unique_ptr<db::Statement> st;
        if (FAILED(d.session.GetConnection()->Prepare(kRegisters[r].keys, st)) || FAILED(st->Execute())) {
            d.error = "cannot read the keys";
            return false;
        }
        std::vector<long> keys;
        while (st->MoveNext() == S_OK)
            keys.push_back(static_cast<long>(st->GetInt(0)));
        if (keys.size() < static_cast<size_t>(kRestored) * 10) {
            d.error = "too few records";
            return false;
        }
        d.nearEnd[r] = keys[keys.size() - 10];
        for (size_t i = 0; i < static_cast<size_t>(kRestored); ++i)
            d.restored[r].push_back(keys[i * (keys.size() / kRestored)]);
    }
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "customers_list", Fill);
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

listquery::Query ListQuery(const registers::CRegisterRows& rows, const Layout& layout)
{
    return listquery::BuildQuery(rows.QueryColumns(kCompany), layout.a, false, listquery::SortSlots{});
}

// ---- the list against the same statements run straight --------------------------------------

// A case's work through the raw statements (RawList on the file, RawServerList on a server).
template <class Raw>
std::size_t RawCase(Raw& raw, Case c, const Database& d, int reg, const registers::CRegisterRows& rows,
                    const Layout& layout, const listquery::Query& query, std::vector<std::int64_t>& keys)
{
    std::size_t work = 0;
    switch (c) {
    case kFirst:
    case kSort:
    case kFilter:
        work += static_cast<std::size_t>(raw.Count(query));
        bench::ReadMasterKeys(raw, query, keys);
        work += raw.Screen(keys, 0, kScreen);
        break;
    case kEnd:
        work += raw.Screen(keys, static_cast<int>(keys.size()) - kScreen, kScreen);
        break;
    case kFind: {
        const wxString code = wxString::Format("%c%ld", kRegisters[reg].letter, d.nearEnd[reg]);
        work += static_cast<std::size_t>(
            raw.Find(listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, code), keys));
        break;
    }
    case kRestore: {
        bench::ReadMasterKeys(raw, query, keys);
        std::unordered_map<std::int64_t, int> rowOf;
        for (size_t r = 0; r < keys.size(); ++r)
            rowOf.emplace(keys[r], static_cast<int>(r));
        for (long id : d.restored[reg])
            work += static_cast<std::size_t>(rowOf[id]);
        break;
    }
    }
    return work;
}

template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    const int reg = static_cast<int>(state.range(1));
    const Case c = static_cast<Case>(state.range(2));
    Layout layout;
    Configure(c, layout);
    registers::CRegisterRows rows(kRegisters[reg].def());
    rows.SetSession(d.session);
    const listquery::Query query = ListQuery(rows, layout);
    std::vector<std::int64_t> keys;
    if (c == kEnd || c == kFind) {
        rows.Open(query);
        bench::ReadMasterKeys(raw, query, keys);
    }
    const auto program = [&] {
        std::size_t work = 0;
        switch (c) {
        case kFirst:
        case kSort:
        case kFilter:
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
            break;
        case kEnd:
            rows.DropPages();
            work += bench::ScreenCells(rows, rows.GetRowCount() - kScreen, kScreen);
            break;
        case kFind: {
            const wxString code = wxString::Format("%c%ld", kRegisters[reg].letter, d.nearEnd[reg]); // codes follow the keys
            work += static_cast<std::size_t>(rows.FirstFound(listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, code)));
            break;
        }
        case kRestore:
            rows.Open(query);
            for (long id : d.restored[reg])
                work += static_cast<std::size_t>(rows.RowOf(id));
            break;
        }
        return work;
    };
    bench::Interleave(state, clock, program, [&] { return RawCase(raw, c, d, reg, rows, layout, query, keys); });
}

void BM_List(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const registers::ListDef& def = kRegisters[state.range(1)].def();
    if (state.range(0) == 0) {
        const bench::RawSqlite db(d->path);
        bench::RawList raw(db, def);
        RunPair(state, *d, raw, bench::Clock::Cpu);
        return;
    }
    const auto server = bench::OpenBaseline(state, d->path, d->session);
    if (!server)
        return;
    bench::RawServerList raw(*server, def);
    RunPair(state, *d, raw, bench::Clock::Wall);
    bench::BaselineFailed(state, raw);
}

void Cases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 2; ++engine)
        for (int reg = 0; reg < kRegisterCount; ++reg)
            for (int c = kFirst; c <= kRestore; ++c)
                b->Args({engine, reg, c});
    b->ArgNames({"engine", "register", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_List)->Apply(Cases);

// The same lists sorted by a joined table's text (the town, the bank, the town's province and
// region, columns 4, 5, 10 and 11 of both): opened sorted, a screen at the end, type-to-find and
// a selection restored, each in that order. On MariaDB the raw figure reads the keys the fast way
// (RawServerList::JoinedTextKeysSql).
constexpr int kJoinedColumns[] = {4, 5, 10, 11};
const Case kJoinedCases[] = {kFirst, kEnd, kFind, kRestore};

void BM_JoinedSort(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const int reg = static_cast<int>(state.range(1));
    const registers::ListDef& def = kRegisters[reg].def();
    Layout layout;
    layout[kJoinedColumns[state.range(2)]].m_nSort = 0;
    const Case c = static_cast<Case>(state.range(3));
    const auto run = [&](auto& raw, bench::Clock clock) {
        registers::CRegisterRows rows(def);
        rows.SetSession(d->session);
        const listquery::Query query = ListQuery(rows, layout);
        std::vector<std::int64_t> keys;
        if (c == kEnd || c == kFind) {
            rows.Open(query);
            bench::ReadMasterKeys(raw, query, keys);
        }
        const auto program = [&] {
            std::size_t work = 0;
            switch (c) {
            case kEnd:
                rows.DropPages();
                work += bench::ScreenCells(rows, rows.GetRowCount() - kScreen, kScreen);
                break;
            case kFind: {
                const wxString code = wxString::Format("%c%ld", kRegisters[reg].letter, d->nearEnd[reg]);
                work += static_cast<std::size_t>(
                    rows.FirstFound(listquery::BuildSearch(rows.QueryColumns(kCompany), layout.a, 0, code)));
                break;
            }
            case kRestore:
                rows.Open(query);
                for (long id : d->restored[reg])
                    work += static_cast<std::size_t>(rows.RowOf(id));
                break;
            default:
                work += static_cast<std::size_t>(rows.Count(query));
                rows.Open(query);
                work += bench::ScreenCells(rows, 0, kScreen);
                break;
            }
            return work;
        };
        bench::Interleave(state, clock, program, [&] { return RawCase(raw, c, *d, reg, rows, layout, query, keys); });
    };
    if (state.range(0) == 0) {
        const bench::RawSqlite db(d->path);
        bench::RawList raw(db, def);
        run(raw, bench::Clock::Cpu);
        return;
    }
    const auto server = bench::OpenBaseline(state, d->path, d->session);
    if (!server)
        return;
    bench::RawServerList raw(*server, def);
    run(raw, bench::Clock::Wall);
    bench::BaselineFailed(state, raw);
}

void JoinedCases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 2; ++engine)
        for (int reg = 0; reg < kRegisterCount; ++reg)
            for (int column = 0; column < static_cast<int>(std::size(kJoinedColumns)); ++column)
                for (const Case c : kJoinedCases)
                    b->Args({engine, reg, column, c});
    b->ArgNames({"engine", "register", "column", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_JoinedSort)->Apply(JoinedCases);

} // namespace
