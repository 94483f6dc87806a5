// The rows page's list sorted by an amount column and grouped, on 2,000 stored list rows; the
// sort against a plain stable sort of the same amounts, read and parsed in its turn as the
// list's sort must (the floor any sort of the list stands on).
#include "docpages/ThirdMovSort.h"
#include "ui/ListRows.h"
#include "utl/Format.h"

#include "Interleave.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>
#include <vector>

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

// The list's sort against a plain stable sort of the same column, interleaved (the ratio
// counter): the baseline reads and parses the amounts' texts in its turn, as the list's sort
// must, and turns its order round the same way: descending after ascending and back, all of it
// reversed each time.
void BM_ListSortByAmount(benchmark::State& state)
{
    CListRows rows = MakeList();
    bool ascending = false;
    const CListRows list = MakeList();
    std::vector<int> order(kRows);
    for (int n = 0; n < kRows; ++n)
        order[static_cast<size_t>(n)] = n;
    bool rawAscending = false;
    std::vector<std::pair<COleCurrency, int>> keys;
    bench::Interleave(
        state, bench::Clock::Cpu,
        [&] {
            docpages::SortRows(rows, kAmountColumn, docpages::RowCellKind(kLayout, kAmountColumn), ascending);
            ascending = !ascending;
            return rows.GetItemData(0);
        },
        [&] {
            keys.clear();
            keys.reserve(kRows);
            for (const int n : order)
                keys.emplace_back(ParseCurrency(list.GetItemText(n, kAmountColumn), 1), n);
            std::stable_sort(keys.begin(), keys.end(), [up = rawAscending](const auto& a, const auto& b) {
                return up ? a.first < b.first : b.first < a.first;
            });
            for (int i = 0; i < kRows; ++i)
                order[static_cast<size_t>(i)] = keys[static_cast<size_t>(i)].second;
            rawAscending = !rawAscending;
            return order.front();
        });
}
BENCHMARK(BM_ListSortByAmount)->UseManualTime()->Unit(benchmark::kMillisecond);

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
