// Filling the chart-of-accounts view (every account of the tree, with its complete code and
// its texts) over a generated chart of about 6,000 accounts on four levels, against one
// recursive statement returning the same accounts in the same order, each with its complete
// code, and the same texts made from them. Target: the view within 2 times the statement, on
// SQLite and, with BRIVOLTA_BENCH_PG naming an empty database, on PostgreSQL. Needs a display
// (Xvfb will do): the view makes its images.
#include "accounting/ContiView.h"
#include "framework/BoundQuery.h"
#include "utl/Format.h"
#include "win/currency.h"

#include "BenchGui.h"
#include "ChartBenchDb.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kDitta = 1;
const std::vector<int> kFanOut{10, 8, 8, 8};

using Database = bench::ChartDb;

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    // The recursive statement's join walks down by parent: the index it needs.
    return bench::FillChartDb(d, connection, pg, kDitta, kFanOut,
                              {L"CREATE INDEX Conti_Bench_IDMastro ON Conti (IDMastro)"});
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbFor<Database>(state, "accounts_tree", Fill);
}

// One shown account: its key and the six texts of its row.
struct Row {
    long id = 0;
    std::array<wxString, 6> texts;
};

// The tree's accounts depth first, each parent's children ordered by code: the path of codes,
// each padded to the column's four characters, orders them as a statement per parent would.
std::wstring RecursiveSql(db::Engine engine)
{
    const bool pg = engine == db::Engine::PostgreSQL;
    // On the server the codes are case-insensitive texts: the paths are plain texts.
    const std::wstring pad = pg ? L"rpad(CAST(%s AS text), 4)" : L"substr(%s || '    ', 1, 4)";
    const std::wstring code = pg ? L"CAST(Codice AS text)" : L"Codice";
    auto padded = [&](const wchar_t* column) {
        std::wstring text = pad;
        text.replace(text.find(L"%s"), 2, column);
        return text;
    };
    return L"WITH RECURSIVE tree (IDConto, Nome, Codix, Descrizione, Dare, Avere, Saldo, Path) AS ("
           L"SELECT IDConto, Nome, " + code + L", Descrizione, Dare, Avere, Saldo, " + padded(L"Codice") +
           L" FROM Conti WHERE IDDitta = ? AND Type = 0 AND IDMastro = 0"
           L" UNION ALL SELECT c.IDConto, c.Nome, t.Codix || '.' || c.Codice, c.Descrizione, c.Dare, c.Avere, c.Saldo, "
           L"t.Path || " + padded(L"c.Codice") +
           L" FROM Conti c INNER JOIN tree t ON c.IDMastro = t.IDConto WHERE c.IDDitta = ? AND c.Type = 0"
           L") SELECT IDConto, Nome, Codix, Descrizione, Dare, Avere, Saldo FROM tree ORDER BY Path" +
           (pg ? L" COLLATE \"C\"" : L"");
}

wxString Amount(const shvw::CBoundQuery& query, DBORDINAL column)
{
    CURRENCY value{};
    if (query.GetValue(column, value) != DBSTATUS_S_OK)
        value = CURRENCY{};
    return FormatCurrency(COleCurrency(value), wxString());
}

bool ReadRecursive(Database& d, std::vector<Row>& rows)
{
    rows.clear();
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, d.session, RecursiveSql(d.engine).c_str(), {kDitta, kDitta}) != S_OK)
        return false;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        Row row;
        LONG id = 0;
        query.GetValue(1, id);
        row.id = id;
        for (DBORDINAL column : {2, 3, 4}) {
            std::wstring text;
            query.GetValue(column, text);
            // Columns 2, 3, 4 of the statement are the name, the complete code and the description.
            row.texts[column - 2] = text;
        }
        for (DBORDINAL column : {5, 6, 7})
            row.texts[column - 2] = Amount(query, column);
        rows.push_back(std::move(row));
    }
    query.Close();
    return true;
}

// The view's accounts depth first, as shown when every item is expanded.
void Walk(const std::vector<std::unique_ptr<CContiView::Item>>& items, std::vector<Row>& rows)
{
    for (const auto& item : items) {
        if (item->GetData() == 0)
            continue; // the placeholder under the header
        Row row;
        row.id = item->GetData();
        for (int column = 0; column < 6; ++column)
            row.texts[static_cast<size_t>(column)] = item->GetText(column);
        rows.push_back(std::move(row));
        Walk(item->GetChildren(), rows);
    }
}

bool Same(const std::vector<Row>& view, const std::vector<Row>& recursive)
{
    if (view.size() != recursive.size())
        return false;
    for (std::size_t i = 0; i < view.size(); ++i)
        if (view[i].id != recursive[i].id || view[i].texts != recursive[i].texts)
            return false;
    return true;
}

std::unique_ptr<CContiView> MakeView(Database& d)
{
    auto view = std::make_unique<CContiView>();
    view->m_nMode = 1;
    view->m_session = &d.session;
    view->m_lIDDitta = kDitta;
    view->OnInitialUpdate();
    return view;
}

void BM_ContiViewFill(benchmark::State& state)
{
    if (!bench::StartGui()) {
        state.SkipWithError("no display");
        return;
    }
    Database* d = ForEngine(state);
    if (!d)
        return;
    std::unique_ptr<CContiView> view = MakeView(*d);
    for (auto _ : state)
        view->OnUpdateAllData();
    std::vector<Row> shown, check;
    Walk(view->GetTree().GetRoots(), shown);
    if (!ReadRecursive(*d, check) || !Same(shown, check) ||
        static_cast<int>(shown.size()) != benchgen::ChartSize(kFanOut))
        state.SkipWithError("the recursive statement gives other accounts");
    state.counters["accounts"] = static_cast<double>(shown.size());
}

void BM_RecursiveStatement(benchmark::State& state)
{
    if (!bench::StartGui()) {
        state.SkipWithError("no display");
        return;
    }
    Database* d = ForEngine(state);
    if (!d)
        return;
    std::vector<Row> rows;
    for (auto _ : state) {
        if (!ReadRecursive(*d, rows)) {
            state.SkipWithError("recursive statement");
            return;
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["accounts"] = static_cast<double>(rows.size());
}

// Argument 0: SQLite; 1: PostgreSQL. Timed by the clock: on the server the work is not the
// program's own processor time.
BENCHMARK(BM_ContiViewFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecursiveStatement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
