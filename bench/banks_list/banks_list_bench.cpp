// The banks dialog's list over 100,000 banks (bench/gen_shared), as the dialog works it: the count
// and its rowset opened, each visible row reached by its position and its five cells read. Five
// scenes (the second argument):
//   0 opening: the count and the first screen, sorted by name;
//   1 a screen near the end of the open list;
//   2 opening on a bank near the end by its key: the count, the bank's row found, its screen;
//   3 a sort click: the list reopened by branch, descending, and the selected bank found again;
//   4 an applied filter ("Banca B*" on the name): the count and the first screen.
// Against the provider's statements returning the same rows in the same run: the COUNT query and
// the list's SQL with LIMIT/OFFSET for a screen, stepped to the bank for a search by key.
// Target: the dialog's list within 2 times the statements. SQLite (first argument 0) and, with
// BRIVOLTA_BENCH_PG naming an empty database, PostgreSQL (1).
#include "GenShared.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "tables/BancheList.h"

#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBanks = 100000;
constexpr int kScreen = 25;

enum Scene { OPENING, NEAR_END, OPEN_BY_KEY, SORT_CLICK, FILTER };

struct Database : bench::SharedDb {
    LONG nearEnd = 0; // a bank among the last by name
};

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    benchgen::SharedOptions options;
    options.customers = 0;
    options.suppliers = 0;
    options.articles = 0;
    options.deliveryNotes = 0;
    options.banks = kBanks;
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, options, d.error))
        return false;
    if (pg)
        bench::SettlePg(d.session);
    // The bank 50 rows before the end of the list by name.
    const wxString filters[kBancheColumns];
    CBancheList list;
    if (list.Open(d.session, BancheWhere(filters), 0, true) != S_OK || list.GetCount() != kBanks ||
        !list.MoveTo(kBanks - 50)) {
        d.error = "the list did not open";
        return false;
    }
    d.nearEnd = list.Record().m_IDBanca;
    return true;
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "banks_list", Fill);
}

// What a scene lists: its filters, its sort and, for the scenes that look for one, the bank.
struct SceneQuery {
    wxString filters[kBancheColumns];
    int sorted = 0;
    bool ascending = true;
    LONG bank = 0;
};

SceneQuery QueryOf(Scene scene, const Database& d)
{
    SceneQuery q;
    if (scene == FILTER)
        q.filters[0] = L"Banca B*";
    if (scene == SORT_CLICK) {
        q.sorted = 1;
        q.ascending = false;
    }
    if (scene == OPEN_BY_KEY || scene == SORT_CLICK)
        q.bank = d.nearEnd;
    return q;
}

std::size_t ReadScreen(CBancheList& list, long first)
{
    std::size_t chars = 0;
    for (long row = first; row < first + kScreen && row < list.GetCount(); ++row) {
        if (!list.MoveTo(row))
            return 0;
        const CBancheListSet& r = list.Record();
        chars += wcslen(r.m_Banca) + wcslen(r.m_Agenzia) + wcslen(r.m_Comune) + wcslen(r.m_ABI) + wcslen(r.m_CAB);
    }
    return chars;
}

void BM_DialogList(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const auto scene = static_cast<Scene>(state.range(1));
    const SceneQuery q = QueryOf(scene, *d);
    const BancheCondition condition = BancheWhere(q.filters);
    CBancheList list;
    for (auto _ : state) {
        // The screen near the end is read from the list the dialog has open: opening it is not timed.
        if (scene == NEAR_END)
            state.PauseTiming();
        const HRESULT hr = list.Open(d->session, condition, q.sorted, q.ascending);
        if (scene == NEAR_END)
            state.ResumeTiming();
        if (hr != S_OK) {
            state.SkipWithError("open");
            return;
        }
        long first = scene == NEAR_END ? list.GetCount() - kScreen : 0;
        if (q.bank) {
            first = list.Find(q.bank);
            if (first < 0) {
                state.SkipWithError("bank not found");
                return;
            }
        }
        const std::size_t chars = ReadScreen(list, first);
        if (!chars) {
            state.SkipWithError("screen");
            return;
        }
        benchmark::DoNotOptimize(chars);
    }
}

// A statement run with the condition's values bound.
std::unique_ptr<db::Statement> Run(db::CSession& session, const wxString& sql, const BancheCondition& condition)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(db::ToUtf8(sql.ToStdWstring()), st)))
        return nullptr;
    int at = 0;
    for (const SqlParam& value : condition.values)
        if (FAILED(st->BindText(++at, db::ToUtf8(std::get<std::wstring>(value)))))
            return nullptr;
    return SUCCEEDED(st->Execute()) ? std::move(st) : nullptr;
}

// The five listed columns of the current row, as wide texts of the record's sizes.
std::size_t ReadRow(db::Statement& st, std::vector<wchar_t>& text)
{
    std::size_t chars = 0;
    for (int c = 1; c <= 4; ++c) // Banca, Agenzia, ABI, CAB
        if (!st.IsNull(c)) {
            const std::wstring value = db::FromUtf8(std::string(st.GetText(c)));
            chars += value.copy(text.data(), std::min(value.size(), text.size() - 1));
        }
    if (!st.IsNull(6)) { // Comune
        const std::wstring value = db::FromUtf8(std::string(st.GetText(6)));
        chars += value.copy(text.data(), std::min(value.size(), text.size() - 1));
    }
    return chars;
}

void BM_RawStatements(benchmark::State& state)
{
    Database* d = ForEngine(state);
    if (!d)
        return;
    const auto scene = static_cast<Scene>(state.range(1));
    const SceneQuery q = QueryOf(scene, *d);
    const BancheCondition condition = BancheWhere(q.filters);
    const wxString list = BancheListSql(condition, q.sorted, q.ascending) + L", IDBanca";
    std::vector<wchar_t> text(151);
    for (auto _ : state) {
        long count = kBanks;
        if (scene != NEAR_END) {
            auto st = Run(d->session, BancheCountSql(condition), condition);
            if (!st || st->MoveNext() != S_OK) {
                state.SkipWithError("count");
                return;
            }
            count = static_cast<long>(st->GetInt(0));
        }
        long first = scene == NEAR_END ? count - kScreen : 0;
        if (q.bank) {
            // Stepped to the bank, keys only, as a search by key must.
            auto st = Run(d->session, list, condition);
            first = -1;
            for (long row = 0; st && st->MoveNext() == S_OK; ++row)
                if (st->GetInt(0) == q.bank) {
                    first = row;
                    break;
                }
            if (first < 0) {
                state.SkipWithError("bank not found");
                return;
            }
        }
        auto st = Run(d->session, list + wxString::Format(L" LIMIT %d OFFSET %ld", kScreen, first), condition);
        std::size_t chars = 0;
        while (st && st->MoveNext() == S_OK)
            chars += ReadRow(*st, text);
        if (!chars) {
            state.SkipWithError("screen");
            return;
        }
        benchmark::DoNotOptimize(chars);
    }
}

BENCHMARK(BM_DialogList)->ArgsProduct({{0, 1}, {OPENING, NEAR_END, OPEN_BY_KEY, SORT_CLICK, FILTER}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStatements)->ArgsProduct({{0, 1}, {OPENING, NEAR_END, OPEN_BY_KEY, SORT_CLICK, FILTER}})
    ->Unit(benchmark::kMillisecond);

} // namespace
