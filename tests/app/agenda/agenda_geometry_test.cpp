// Where the agenda draws: the grid's y of a time, the place of items side by side and in the
// all-day band, the boxes as drawn, and the first scroll of today.
#include "agenda/AgendaGeometry.h"

#include <gtest/gtest.h>

namespace {

using agenda::Box;

DATE At(int d, int h, int m, int s = 0)
{
    return COleDateTime(2025, 6, d, h, m, s).m_dt;
}

CAppuntamento Item(LONG id, DATE start, DATE end)
{
    CAppuntamento item;
    item.m_nID = id;
    item.m_dtInit = start;
    item.m_dtEnd = end;
    return item;
}

const DATE kShown = COleDateTime(2025, 6, 10, 0, 0, 0).m_dt;

agenda::ItemPlace Place(const std::vector<CAppuntamento>& items, const CAppuntamento& item, int width = 670,
                        int scroll = 0)
{
    return agenda::GetAppuntamentoRect(items, item.m_nID, item.m_dtInit, item.m_dtEnd, kShown, width, scroll);
}

TEST(AgendaGeometry, YOfATime)
{
    EXPECT_EQ(agenda::GridY(0, 0, 0), 80);
    EXPECT_EQ(agenda::GridY(15, 20, 0), 80 + 600 + 13);
    EXPECT_EQ(agenda::GridY(24, 0, 0), 1040);
    // The grid truncates minutes and seconds apart, an item their sum once.
    EXPECT_EQ(agenda::GridY(0, 1, 45), 80);
    EXPECT_EQ(agenda::ItemY(COleDateTime(2025, 6, 10, 0, 1, 45)), 81);
}

TEST(AgendaGeometry, OverlappingItemsTakeColumnsWithTenPixelSteps)
{
    const std::vector<CAppuntamento> items = {Item(1, At(10, 9, 0), At(10, 10, 0)), Item(2, At(10, 9, 30), At(10, 11, 0)),
                                              Item(3, At(10, 10, 30), At(10, 11, 30))};
    const struct {
        int left, right, top, bottom;
    } expected[] = {{60, 360, 440, 480}, {270, 460, 460, 520}, {370, 660, 500, 540}};
    for (size_t i = 0; i < items.size(); ++i) {
        const agenda::ItemPlace place = Place(items, items[i]);
        SCOPED_TRACE(i);
        EXPECT_FALSE(place.allDay);
        EXPECT_EQ(place.box, (Box{expected[i].left, expected[i].top, expected[i].right, expected[i].bottom}));
    }
}

TEST(AgendaGeometry, AllDayItemsShareTheBand)
{
    const CAppuntamento one = Item(1, At(10, 0, 0), At(10, 23, 59, 59));
    const CAppuntamento two = Item(2, At(9, 12, 0), At(11, 12, 0));
    EXPECT_EQ(Place({one}, one, 670, 100).box, (Box{60, 148, 660, 173}));
    // Two split the band, the first ending 5 pixels short of the second.
    const std::vector<CAppuntamento> both = {one, two};
    const agenda::ItemPlace first = Place(both, one, 670, 100);
    const agenda::ItemPlace second = Place(both, two, 670, 100);
    EXPECT_TRUE(first.allDay);
    EXPECT_TRUE(second.allDay);
    EXPECT_EQ(first.box, (Box{60, 148, 355, 173}));
    EXPECT_EQ(second.box, (Box{360, 148, 660, 173}));
}

TEST(AgendaGeometry, ItemsAcrossMidnightRunToTheEdgeOfTheGrid)
{
    const CAppuntamento evening = Item(1, At(9, 20, 0), At(10, 8, 0));
    const CAppuntamento night = Item(2, At(10, 23, 0), At(11, 1, 0));
    EXPECT_EQ(Place({evening}, evening).box, (Box{60, 80, 660, 400}));
    EXPECT_EQ(Place({night}, night).box, (Box{60, 1000, 660, 1040}));
}

TEST(AgendaGeometry, DrawnBoxes)
{
    const CAppuntamento shortOne = Item(1, At(10, 9, 0), At(10, 9, 10));
    const agenda::ItemPlace place = Place({shortOne}, shortOne);
    EXPECT_EQ(place.box.Height(), 6);
    // A ten-minute item is drawn 30 pixels high.
    EXPECT_EQ(agenda::DrawnBox(place, false, 0, 0, 0, 0), (Box{60, 440, 660, 470}));
    // Selected, it grows to its texts and widens to the wider one.
    agenda::ItemPlace narrow = place;
    narrow.box.right = 160;
    EXPECT_EQ(agenda::DrawnBox(narrow, true, 250, 16, 180, 28), (Box{60, 440, 310, 514}));
    EXPECT_EQ(agenda::DrawnBox(narrow, false, 250, 16, 180, 28), (Box{60, 440, 160, 470}));
}

TEST(AgendaGeometry, AnItemScrolledUnderTheHeaderStartsBelowIt)
{
    const CAppuntamento item = Item(1, At(10, 9, 0), At(10, 11, 0));
    const Box box = Place({item}, item, 670, 400).box;
    EXPECT_EQ(box, (Box{60, 440, 660, 520}));
    const Box visible = agenda::VisibleBox(box, 400);
    EXPECT_EQ(visible.top, 480);
    EXPECT_EQ(visible.bottom, 520);
    // Scrolled past it, nothing shows.
    EXPECT_GE(agenda::VisibleBox(box, 460).top, box.bottom);
}

TEST(AgendaGeometry, FirstScrollPutsTheHourAThirdOfTheWayDown)
{
    // A grid showing 12 hours at 15:20: 40 x (15 - 4).
    EXPECT_EQ(agenda::FirstScrollPosition(80 + 12 * 40, 15, 1037 - 560), 440);
    EXPECT_EQ(agenda::FirstScrollPosition(560, 2, 477), 0);
    EXPECT_EQ(agenda::FirstScrollPosition(560, 23, 477), 477);
    EXPECT_EQ(agenda::FirstScrollPosition(1200, 12, 0), 0);
}

} // namespace
