// The municipalities dialog's list over 8,000 towns sorted by name: 50 rows read at the
// start, the middle and the end through the dialog's own rowset (each row reached by its
// position, as the list asks for it), against the provider's prepared statement returning the
// same 50 rows (LIMIT 50 OFFSET r), with the index on the name. Target: the rowset within 2
// times the statement, on SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on
// PostgreSQL; both sides run on the same database in the same run.
#include "ComuniList.h"
#include "db/Provider.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kTowns = 8000;
constexpr int kPage = 50;

bool Fill(bench::SharedDb& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    if (FAILED(d.session.Execute(L"CREATE TABLE Comuni (IDComune COUNTER PRIMARY KEY, Comune TEXT(60), CF TEXT(4), "
                                 L"CAP TEXT(5), Provincia TEXT(2), Regione TEXT(50))")) ||
        // The shared database keeps an index on the name: the statement need not sort.
        FAILED(d.session.Execute(L"CREATE INDEX ComuniNome ON Comuni (Comune)"))) {
        d.error = "cannot make the table";
        return false;
    }
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot begin";
        return false;
    }
    bench::BulkInsert insert(conn, "Comuni", "Comune, CF, CAP, Provincia, Regione", 5);
    for (int i = 0; i < kTowns; ++i) {
        // Names in an order unlike the keys, so that the sort does work.
        bench::Binder(insert.Row())
            .Text("Comune " + std::to_string((i * 7919) % kTowns))
            .Text("A" + std::to_string(i % 1000))
            .Text(std::to_string(10000 + i))
            .Text("MI")
            .Text("Regione");
        if (!insert.Next(d.error))
            return false;
    }
    if (!insert.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the towns";
        return false;
    }
    return !pg || bench::SettlePg(d.session);
}

bench::SharedDb* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<bench::SharedDb>(state, "comuni", Fill);
}

int StartRow(int where)
{
    return where == 0 ? 0 : where == 1 ? kTowns / 2 : kTowns - kPage;
}

void BM_DialogRowset(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    const wxString filters[kComuniColumns];
    std::vector<std::wstring> values;
    const wxString sql = ComuniListSql(filters, 0, true, &values);
    CComuniListSet set;
    for (int i = 0; i < kComuniColumns; ++i) {
        std::wmemcpy(set.m_Filter[i], values[i].c_str(), values[i].size());
        set.m_Filter[i][values[i].size()] = L'\0';
    }
    if (set.OpenRowset(d->session, sql.wc_str()) != S_OK) {
        state.SkipWithError("the list's rowset did not open");
        return;
    }
    const int start = StartRow(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::size_t chars = 0;
        for (int r = start; r < start + kPage; ++r) {
            if (set.MoveToRow(r) != S_OK) {
                state.SkipWithError("row not reached");
                return;
            }
            chars += wcslen(set.m_Comune) + wcslen(set.m_CAP) + wcslen(set.m_Provincia) + wcslen(set.m_Regione);
        }
        benchmark::DoNotOptimize(chars);
    }
}
// Arguments: the engine (0 SQLite, 1 PostgreSQL), then where the rows are (start, middle, end).
BENCHMARK(BM_DialogRowset)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_RawStatement(benchmark::State& state)
{
    bench::SharedDb* d = ForEngine(state);
    if (!d)
        return;
    std::unique_ptr<db::Statement> st;
    if (FAILED(d->session.GetConnection()->Prepare("SELECT IDComune, Comune, CF, CAP, Provincia, Regione FROM Comuni "
                                                   "ORDER BY Comune ASC LIMIT 50 OFFSET ?",
                                                   st))) {
        state.SkipWithError("the statement did not prepare");
        return;
    }
    const int start = StartRow(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        std::size_t chars = 0;
        st->BindInt(1, start);
        if (FAILED(st->Execute())) {
            state.SkipWithError("the statement failed");
            return;
        }
        while (st->MoveNext() == S_OK)
            for (int c = 1; c <= 5; ++c)
                if (c != 2)
                    chars += db::FromUtf8(std::string(st->GetText(c))).size();
        st->Close();
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_RawStatement)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

} // namespace
