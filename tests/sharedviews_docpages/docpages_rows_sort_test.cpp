// The rows list's sort by a column and the grouping of its equal items, on stored list rows.
#include "docpages/ThirdMovSort.h"
#include "ui/ListRows.h"

#include <gtest/gtest.h>

using namespace docpages;

namespace {

const RowLayout kStandard{false, RowLayoutKind::Standard, true, -1};
const RowLayout kStandardPlain{false, RowLayoutKind::Standard, false, -1};
const RowLayout kVehicle{false, RowLayoutKind::Vehicle, true, -1};
const RowLayout kVehiclePlain{false, RowLayoutKind::Vehicle, false, -1};
const RowLayout kSite{false, RowLayoutKind::Site, true, 0};
const RowLayout kSitePlain{false, RowLayoutKind::Site, false, 0};

// A list whose item n shows "n+1" in column 0, the cells given in `column`, item data 100+n
// and image n.
CListRows ListOf(const std::vector<wxString>& cells, int column = 1, int columns = 3)
{
    CListRows rows;
    for (size_t n = 0; n < cells.size(); ++n) {
        const int item = rows.InsertItem(static_cast<int>(n), wxString::Format("%d", static_cast<int>(n) + 1),
                                         static_cast<int>(n));
        for (int c = 1; c < columns; ++c)
            rows.SetItemText(item, c, wxString::Format("c%d-%d", c, static_cast<int>(n)));
        rows.SetItemText(item, column, cells[n]);
        rows.SetItemData(item, 100 + static_cast<LPARAM>(n));
    }
    return rows;
}

// The item data of the list in order, less 100: where each original item went.
std::vector<int> Order(const CListRows& rows)
{
    std::vector<int> order;
    for (int i = 0; i < rows.GetItemCount(); ++i)
        order.push_back(static_cast<int>(rows.GetItemData(i)) - 100);
    return order;
}

TEST(RowsSort, EachLayoutComparesItsColumnsByWhatTheyHold)
{
    using K = CellKind;
    const struct {
        const RowLayout& layout;
        std::vector<K> kinds; // column 0 on
    } cases[] = {
        {kStandard,
         {K::Whole, K::Text, K::Text, K::Number, K::Text, K::Amount, K::Amount, K::Rate, K::Rate, K::Rate, K::Amount,
          K::Amount, K::Rate, K::Amount, K::Rate, K::Amount}},
        {kStandardPlain, {K::Whole, K::Text, K::Text, K::Number, K::Text}},
        {kVehicle,
         {K::Whole, K::Text, K::Text, K::Number, K::Text, K::Text, K::Number, K::Amount, K::Amount, K::Rate, K::Amount,
          K::Amount}},
        {kVehiclePlain, {K::Whole, K::Text, K::Text, K::Number, K::Text, K::Text, K::Number}},
        {kSite,
         {K::Whole, K::Text, K::Text, K::Number, K::Text, K::Text, K::Text, K::Amount, K::Amount, K::Rate, K::Amount,
          K::Amount}},
        {kSitePlain, {K::Whole, K::Text, K::Text, K::Number, K::Text, K::Text, K::Text}},
    };
    for (const auto& c : cases)
        for (size_t column = 0; column < c.kinds.size(); ++column)
            EXPECT_EQ(RowCellKind(c.layout, static_cast<int>(column)), c.kinds[column])
                << "layout " << static_cast<int>(c.layout.kind) << " prices " << c.layout.fatturare << " column "
                << column;
}

TEST(RowsSort, SortsByKindBothWaysKeepingEqualKeysInOrder)
{
    using K = CellKind;
    const struct {
        K kind;
        std::vector<wxString> cells;
        std::vector<int> ascending, descending;
    } cases[] = {
        {K::Whole, {"10", "9", "100"}, {1, 0, 2}, {2, 0, 1}},
        {K::Number, {"10", "9", "100", "1,5", "1.234,5"}, {3, 1, 0, 2, 4}, {4, 2, 0, 1, 3}},
        {K::Rate, {"22,00%", "4,00%", "10,00%"}, {1, 2, 0}, {0, 2, 1}},
        {K::Amount, {L"€ 1.000,00", L"€ 20,00", L"€ -3,50", L"€ 3,50"}, {2, 3, 1, 0}, {0, 1, 3, 2}},
        // Case is ignored: a lower-case a comes before an upper-case B.
        {K::Text, {"Bruciatore", "anello", "caldaia", "Anello"}, {1, 3, 0, 2}, {2, 0, 1, 3}},
        // Equal keys keep their order whichever way.
        {K::Number, {"2", "1", "2", "1", "2"}, {1, 3, 0, 2, 4}, {0, 2, 4, 1, 3}},
        {K::Text, {"x", "X", "x"}, {0, 1, 2}, {0, 1, 2}},
        // A cell that reads as no amount stays where it is and nothing passes it.
        {K::Amount, {L"€ 5,00", L"€ 4,00", "", L"€ 2,00", L"€ 1,00", L"€ 3,00"}, {1, 0, 2, 4, 3, 5}, {0, 1, 2, 5, 3, 4}},
        {K::Amount, {"n.d.", "2,00", "1,00"}, {0, 2, 1}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        CListRows up = ListOf(c.cells);
        SortRows(up, 1, c.kind, true);
        EXPECT_EQ(Order(up), c.ascending) << "ascending, first cell " << c.cells.front();
        CListRows down = ListOf(c.cells);
        SortRows(down, 1, c.kind, false);
        EXPECT_EQ(Order(down), c.descending) << "descending, first cell " << c.cells.front();
    }
}

TEST(RowsSort, TextsDataAndImagesTravelAndStatesStay)
{
    CListRows rows = ListOf({"3", "1", "2"}, 2);
    rows.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SortRows(rows, 2, CellKind::Number, true);
    ASSERT_EQ(Order(rows), (std::vector<int>{1, 2, 0}));
    for (int i = 0; i < 3; ++i) {
        const int from = Order(rows)[static_cast<size_t>(i)];
        EXPECT_EQ(rows.GetItemText(i, 0), wxString::Format("%d", from + 1)); // the row number travels
        EXPECT_EQ(rows.GetItemText(i, 1), wxString::Format("c1-%d", from));
        EXPECT_EQ(rows.GetItemImage(i), from);
    }
    EXPECT_EQ(rows.GetNextItem(-1, LVNI_SELECTED), 1);
    // Column 0 ascending gives the insertion order back.
    SortRows(rows, 0, CellKind::Whole, true);
    EXPECT_EQ(Order(rows), (std::vector<int>{0, 1, 2}));

    // An order that does not name every row once is refused and changes nothing.
    for (const std::vector<int>& bad : {std::vector<int>{0, 1}, {0, 0, 1}, {0, 1, 3}, {2, 1, -1}})
        EXPECT_FALSE(rows.Reorder(bad));
    EXPECT_EQ(Order(rows), (std::vector<int>{0, 1, 2}));

    CListRows one = ListOf({"z"});
    SortRows(one, 1, CellKind::Text, false);
    EXPECT_EQ(Order(one), (std::vector<int>{0}));
    CListRows none;
    SortRows(none, 1, CellKind::Text, true);
    EXPECT_EQ(none.GetItemCount(), 0);
}

// A list of the standard priced layout: per item its description, unit, quantity, lot, price,
// row amount and the rest of the columns.
CListRows PricedList(const std::vector<std::vector<wxString>>& items)
{
    CListRows rows;
    for (size_t n = 0; n < items.size(); ++n) {
        rows.InsertItem(static_cast<int>(n), wxString::Format("%d", static_cast<int>(n) + 1), 2);
        for (size_t c = 0; c < items[n].size(); ++c)
            rows.SetItemText(static_cast<int>(n), static_cast<int>(c) + 1, items[n][c]);
        rows.SetItemData(static_cast<int>(n), 100 + static_cast<LPARAM>(n));
    }
    return rows;
}

std::vector<wxString> Cells(const CListRows& rows, int item, int columns)
{
    std::vector<wxString> cells;
    for (int c = 0; c < columns; ++c)
        cells.push_back(rows.GetItemText(item, c));
    return cells;
}

TEST(RowsGroup, MergesItemsWithEqualKeysIntoTheFirst)
{
    // Standard priced columns: 1 article, 2 unit, 3 quantity, 4 lot, 5 price, 6 amount, 7-9
    // discounts, 10 total discount, 11 taxable, 12 VAT rate, 13 VAT, 14 commission, 15 total.
    auto item = [](const wxString& article, const wxString& qt, const wxString& price, const wxString& amount) {
        return std::vector<wxString>{article, "PZ", qt, "", price, amount, "0,00", "0,00", "0,00", "0,00",
                                     amount, "22,00%", "2,20", "0,00", amount};
    };
    {
        CListRows rows = PricedList({item("Caldaia", "1", "10,00", "10,00")});
        EXPECT_FALSE(GroupListRows(rows, RowGroupColumns(kStandard), ""));
        EXPECT_EQ(rows.GetItemCount(), 1);
    }
    {
        CListRows rows = PricedList({item("Caldaia", "1", "10,00", "10,00"), item("Caldaia", "2", "10,00", "20,00"),
                                     item("Caldaia", "3", "10,00", "30,00")});
        ASSERT_TRUE(GroupListRows(rows, RowGroupColumns(kStandard), L"€"));
        ASSERT_EQ(rows.GetItemCount(), 1);
        EXPECT_EQ(Cells(rows, 0, 16),
                  (std::vector<wxString>{"1", "Caldaia", "PZ", "6", "", "10,00", L"€ 60,00", "0,00", "0,00", "0,00",
                                         L"€ 0,00", L"€ 60,00", "22,00%", L"€ 6,60", "0,00", L"€ 60,00"}));
        EXPECT_EQ(rows.GetItemData(0), 100);
    }
    {
        // Different prices, or a description differing in case only, are not merged; the
        // later equal item is, and the list is numbered again.
        CListRows rows = PricedList({item("Caldaia", "1", "10,00", "10,00"), item("Caldaia", "1", "12,00", "12,00"),
                                     item("caldaia", "1", "10,00", "10,00"), item("Caldaia", "4", "10,00", "40,00")});
        ASSERT_TRUE(GroupListRows(rows, RowGroupColumns(kStandard), ""));
        ASSERT_EQ(rows.GetItemCount(), 3);
        EXPECT_EQ(Cells(rows, 0, 7), (std::vector<wxString>{"1", "Caldaia", "PZ", "5", "", "10,00", "50,00"}));
        EXPECT_EQ(Cells(rows, 1, 4), (std::vector<wxString>{"2", "Caldaia", "PZ", "1"}));
        EXPECT_EQ(Cells(rows, 2, 4), (std::vector<wxString>{"3", "caldaia", "PZ", "1"}));
    }
}

TEST(RowsGroup, TheVehicleLayoutKeepsTheHigherOdometer)
{
    // Vehicle columns: 5 vehicle, 6 odometer; priced: 7 price, 8 taxable, 9 VAT rate, 10 VAT, 11 total.
    auto item = [](const wxString& km) {
        return std::vector<wxString>{"Gasolio", "LT", "50", "", "[AM01] Furgone", km, "1,50", "75,00", "22,00%",
                                     "16,50", "91,50"};
    };
    for (bool priced : {true, false}) {
        CListRows rows = PricedList({item("1.000"), item("1.200"), item("1.100")});
        ASSERT_TRUE(GroupListRows(rows, RowGroupColumns(priced ? kVehicle : kVehiclePlain), ""));
        ASSERT_EQ(rows.GetItemCount(), 1);
        EXPECT_EQ(rows.GetItemText(0, 3), "150");
        EXPECT_EQ(rows.GetItemText(0, 6), "1.200");
        EXPECT_EQ(rows.GetItemText(0, 11), priced ? "274,50" : "91,50");
    }
}

} // namespace
