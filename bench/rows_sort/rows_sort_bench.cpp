// The rows page's list sorted by an amount column and grouped, on 2,000 stored list rows,
// beside a plain stable sort of the same amounts, parsed beforehand and parsed in the loop
// (the floor any sort of the list stands on).
#include "docpages/ThirdMovSort.h"
#include "ui/ListRows.h"
#include "utl/Format.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kRows = 2000;
constexpr int kAmountColumn = 6;

// The standard priced layout's 16 columns, the row amounts in ascending order (so that a
// descending sort reverses the list), every tenth item repeating the one before it.
CListRows MakeList()
{
    CListRows rows;
    for (int n = 0; n < kRows; ++n) {
        const int value = n - n % 10 / 9;
        rows.InsertItem(n, wxString::Format("%d", n + 1), 2);
        const wxString amount = FormatCurrency(COleCurrency(value * 3, 5000), L"€");
        const wxString cells[] = {wxString::Format("Articolo %d", value % 50), "PZ", "2", "", L"€ 10,00", amount,
                                  "0,00", "0,00", "0,00", L"€ 0,00", amount, "22,00%", L"€ 1,00", L"€ 0,00", amount};
        for (int c = 0; c < 15; ++c)
            rows.SetItemText(n, c + 1, cells[c]);
        rows.SetItemData(n, 1000 + n);
    }
    return rows;
}

const docpages::RowLayout kLayout{false, docpages::RowLayoutKind::Standard, true, -1};

void BM_ListSortByAmount(benchmark::State& state)
{
    CListRows rows = MakeList();
    // Each pass turns the list round: descending after ascending and back, all of it reversed.
    bool ascending = false;
    for (auto _ : state) {
        docpages::SortRows(rows, kAmountColumn, docpages::RowCellKind(kLayout, kAmountColumn), ascending);
        ascending = !ascending;
        benchmark::DoNotOptimize(rows.GetItemData(0));
    }
}
BENCHMARK(BM_ListSortByAmount)->Unit(benchmark::kMillisecond);

// The baseline: the same amounts, parsed beforehand, in a plain stable sort.
// The baseline: the same amounts, parsed beforehand, in a plain stable sort turned round the same way.
void BM_StableSortParsedAmounts(benchmark::State& state)
{
    const CListRows list = MakeList();
    std::vector<std::pair<COleCurrency, int>> keys;
    for (int n = 0; n < kRows; ++n)
        keys.emplace_back(ParseCurrency(list.GetItemText(n, kAmountColumn), 1), n);
    bool ascending = false;
    for (auto _ : state) {
        std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
            return ascending ? a.first < b.first : b.first < a.first;
        });
        ascending = !ascending;
        benchmark::DoNotOptimize(keys.front().second);
    }
}
BENCHMARK(BM_StableSortParsedAmounts)->Unit(benchmark::kMillisecond);

// The same with the column's texts read and parsed in the timed part, as the list's sort does.
void BM_ParseAndStableSortAmounts(benchmark::State& state)
{
    const CListRows list = MakeList();
    for (auto _ : state) {
        std::vector<std::pair<COleCurrency, int>> keys;
        keys.reserve(kRows);
        for (int n = 0; n < kRows; ++n)
            keys.emplace_back(ParseCurrency(list.GetItemText(n, kAmountColumn), 1), n);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
        benchmark::DoNotOptimize(keys.front().second);
    }
}
BENCHMARK(BM_ParseAndStableSortAmounts)->Unit(benchmark::kMillisecond);

void BM_ListGroup(benchmark::State& state)
{
    const CListRows list = MakeList();
    CListRows rows;
    for (auto _ : state) {
        state.PauseTiming();
        rows = list;
        state.ResumeTiming();
        docpages::GroupListRows(rows, docpages::RowGroupColumns(kLayout), L"€");
        benchmark::DoNotOptimize(rows.GetItemCount());
    }
}
BENCHMARK(BM_ListGroup)->Unit(benchmark::kMillisecond);

} // namespace
