// The contacts list over 100,000 contacts (bench/gen_shared: towns, ISTAT codes, last-contact
// stamps at random seconds of the year, one in ten without one), through the list's own rows
// (CRegisterRows with the contacts' columns and the view's query: the period or the
// last-contact filter as bound dates) against the same statements run with the sqlite3 API:
// the first screenful after a fill over the whole year, over a month by the last-contact
// filter, under a filter on the ISTAT code, and the type-ahead on the last contact. Target: the
// list within 2 times the raw figure in each case.
//
// With BRIVOLTA_BENCH_PG set as for the customers list, the list's cases run on PostgreSQL as
// well (engine 1).
#include "GenShared.h"
#include "ListLayout.h"
#include "SharedBenchDb.h"

#include "registers/ContattiView.h"
#include "utl/ListObject.h"

#include "db/DateText.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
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

void RunList(benchmark::State& state, Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Query q(c);
    registers::CRegisterRows rows(CContattiView::ListDefinition());
    rows.SetSession(d.session);
    const listquery::Query query = q.List();
    if (c == kFind)
        rows.Open(query);
    for (auto _ : state) {
        std::size_t work = 0;
        if (c == kFind) {
            work += static_cast<std::size_t>(rows.FirstFound(q.Search()));
        } else {
            work += static_cast<std::size_t>(rows.Count(query));
            rows.Open(query);
            work += bench::ScreenCells(rows, 0, kScreen);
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

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql, const std::vector<listquery::Param>& params)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    int i = 0;
    for (const listquery::Param& p : params) {
        ++i;
        if (p.kind == listquery::Param::Kind::Text) {
            sqlite3_bind_text(st, i, p.text.c_str(), -1, SQLITE_TRANSIENT);
        } else if (p.kind == listquery::Param::Kind::Date) {
            char text[20];
            db::FormatDateText(p.date, text);
            sqlite3_bind_text(st, i, text, 19, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(st, i, p.number);
        }
    }
    return st;
}

void RunRaw(benchmark::State& state, const Database& d)
{
    const Case c = static_cast<Case>(state.range(1));
    Query q(c);
    const registers::ListDef& def = CContattiView::ListDefinition();
    registers::CRegisterRows rows(def);
    const listquery::Query query = q.List();
    sqlite3* db = nullptr;
    sqlite3_open_v2(d.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string page = std::string("SELECT ") + def.key;
    for (const auto& column : def.columns)
        page += std::string(", ") + column.name + (column.alsoSelect ? std::string(", ") + column.alsoSelect : "");
    page += std::string(" FROM ") + def.from + " WHERE " + def.key + " IN (?";
    for (int i = 1; i < 64; ++i)
        page += ", ?";
    page += ")";
    std::vector<std::int64_t> keys;
    const auto readKeys = [&] {
        keys.clear();
        sqlite3_stmt* st = Prepare(db, std::string("SELECT ") + def.key + " FROM " + def.from + query.where + query.orderBy,
                                   query.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
    };
    if (c == kFind)
        readKeys();
    for (auto _ : state) {
        std::size_t work = 0;
        if (c == kFind) {
            const listquery::Query search = q.Search();
            sqlite3_stmt* st =
                Prepare(db, std::string("SELECT ") + def.key + " FROM " + def.from + search.where + search.orderBy, search.params);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const std::int64_t id = sqlite3_column_int64(st, 0);
                for (size_t r = 0; r < keys.size(); ++r)
                    if (keys[r] == id) {
                        work += r;
                        break;
                    }
            }
            sqlite3_finalize(st);
        } else {
            sqlite3_stmt* st = Prepare(db, std::string("SELECT COUNT(") + def.key + ") FROM " + def.from + query.where,
                                       query.params);
            if (sqlite3_step(st) == SQLITE_ROW)
                work += static_cast<std::size_t>(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
            readKeys();
            st = Prepare(db, page, {});
            for (int i = 0; i < 64; ++i)
                sqlite3_bind_int64(st, i + 1, i < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(i)] : 0);
            for (int r = 0; r < kScreen && sqlite3_step(st) == SQLITE_ROW; ++r)
                for (int col = 1; col < sqlite3_column_count(st); ++col)
                    if (const unsigned char* t = sqlite3_column_text(st, col))
                        work += std::strlen(reinterpret_cast<const char*>(t));
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(work);
    }
    sqlite3_close(db);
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

BENCHMARK(BM_List)->Apply([](benchmark::internal::Benchmark* b) {
    for (int engine = 0; engine <= 1; ++engine)
        for (int c = kYear; c <= kFind; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
});
BENCHMARK(BM_Raw)->Apply([](benchmark::internal::Benchmark* b) {
    for (int c = kYear; c <= kFind; ++c)
        b->Args({0, c});
    b->ArgNames({"engine", "case"})->Unit(benchmark::kMillisecond);
});

} // namespace
