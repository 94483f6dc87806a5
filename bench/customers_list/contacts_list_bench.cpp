// The contacts list over 100,000 contacts (bench/gen_shared: towns, ISTAT codes, last-contact
// stamps at random seconds of the year, one in ten without one), through the list's own rows
// (CRegisterRows with the contacts' columns and the view's query: the period or the
// last-contact filter as bound dates) against the same statements run with the sqlite3 API on
// the file and libpq on the server, interleaved: the first screenful after a fill over the
// whole year, over a month by the last-contact filter, under a filter on the ISTAT code, and
// the type-ahead on the last contact. Target: the list within 2 times the raw figure in each
// case (the ratio counter).
//
// With BRIVOLTA_BENCH_PG set as for the customers list, the cases run on PostgreSQL as well
// (engine 1), and with BRIVOLTA_BENCH_MARIADB on MariaDB (engine 2).
#include "EnginePair.h"
#include "GenShared.h"
#include "Interleave.h"
#include "ListLayout.h"
#include "RawServerList.h"
#include "RawSqlite.h"
#include "SharedBenchDb.h"

#include "registers/ContattiView.h"
#include "utl/ListObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kContacts = 100000;
constexpr int kScreen = 40;
constexpr long kCompany = 1;

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the raw figures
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
    options.photoBytes = 10;
    options.notesChars = 10;
    options.towns = true;
    options.contacts = kContacts;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    if (state.range(0) != 0)
        return bench::SharedDbFor<Database>(state, "contacts_list", Fill);
    static bench::ScratchDatabase scratch("contacts_list", "shared.mdb");
    static Database d;
    static const bool ready = (d.path = scratch.path, Fill(d, scratch.connection, false));
    if (ready)
        return &d;
    state.SkipWithError(("SQLite: " + d.error).c_str());
    return nullptr;
}

enum Case { kYear, kMonth, kIstat, kFind };
constexpr const char* kMonthFilter = "COMPRESO tra #01/06/2024# e #30/06/2024#";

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

// The contacts view's query for a case, from its layout and a period of the whole year.
struct Query {
    Layout layout;
    registers::CRegisterRows rows{CContattiView::ListDefinition()};
    SYSTEMTIME from{}, to{};
    explicit Query(Case c)
    {
        from.wYear = to.wYear = 2024;
        from.wMonth = from.wDay = 1;
        to.wMonth = 12;
        to.wDay = 31;
        to.wHour = 23;
        to.wMinute = to.wSecond = 59;
        if (c == kMonth) {
            layout[CContattiView::kLastContact].m_bFilterActive = true;
            layout[CContattiView::kLastContact].SetFilterText(kMonthFilter);
        }
        if (c == kIstat) {
            layout[13].m_bFilterActive = true;
            layout[13].SetFilterText("432");
        }
    }
    listquery::Columns Columns(int searched) const
    {
        return CContattiView::WithLastContact(rows.QueryColumns(kCompany), &layout.a, from, to, searched);
    }
    listquery::Query List() const { return listquery::BuildQuery(Columns(-1), layout.a, false, listquery::SortSlots{}); }
    listquery::Query Search() const
    {
        return listquery::BuildSearch(Columns(CContattiView::kLastContact), layout.a, CContattiView::kLastContact,
                                      "MAGGIORE di #15/12/2024#");
    }
};

// A case's work through the raw statements (RawList on the file, RawServerList on a server).
template <class Raw>
std::size_t RawCase(Raw& raw, Case c, const Query& q, const listquery::Query& query, std::vector<std::int64_t>& keys)
{
    if (c == kFind) {
        const std::int64_t at = raw.Find(q.Search(), keys);
        return at < 0 ? 0 : static_cast<std::size_t>(at);
    }
    std::size_t work = static_cast<std::size_t>(raw.Count(query));
    raw.ReadKeys(query, keys);
    return work + raw.Screen(keys, 0, kScreen);
}

template <class Raw>
void RunPair(benchmark::State& state, Database& d, Raw& raw, bench::Clock clock)
{
    const Case c = static_cast<Case>(state.range(1));
    const Query q(c);
    registers::CRegisterRows rows(CContattiView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Query query = q.List();
    std::vector<std::int64_t> keys;
    if (c == kFind) {
        rows.Open(query);
        raw.ReadKeys(query, keys);
    }
    const auto program = [&] {
        std::size_t work = 0;
        if (c == kFind) {
            work += static_cast<std::size_t>(rows.FirstFound(q.Search()));
        } else {
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
        }
        return work;
    };
    bench::Interleave(state, clock, program, [&] { return RawCase(raw, c, q, query, keys); });
    state.counters["rows"] = rows.GetRowCount();
}

// The list against its statements run straight, interleaved: the sqlite3 API on the file, libpq
// on the server.
void BM_List(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const registers::ListDef& def = CContattiView::ListDefinition();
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

BENCHMARK(BM_List)->Apply([](benchmark::internal::Benchmark* b) {
    for (int engine = 0; engine <= 2; ++engine)
        for (int c = kYear; c <= kFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
});

} // namespace
