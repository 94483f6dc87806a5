/*
 * Converts times and list positions into document pixels for the agenda view. GetAppuntamentoRect
 * chooses between an all-day box in the header and a timed box on the grid, and shares the width
 * among items that overlap. DrawnBox then enlarges that place for its texts, and VisibleBox cuts
 * off what the header covers; both return a changed copy.
 */
#include "agenda/AgendaGeometry.h"

#include "agenda/AgendaDeadline.h"

#include <algorithm>
#include <cmath>

namespace agenda {

namespace {

constexpr double kHalfSecond = 0.5 / 86400.0;

bool AllDay(DATE start, DATE end, DATE dayStart, DATE dayEnd)
{
    return start <= dayStart + kHalfSecond && end >= dayEnd - kHalfSecond;
}

} // namespace

int GridY(int hour, int minute, int second)
{
    return kHeaderHeight + kHourHeight * hour + (2 * minute) / 3 + second / 90;
}

int GridY(const COleDateTime& time)
{
    return GridY(time.GetHour(), time.GetMinute(), time.GetSecond());
}

// GridY truncates term by term, this truncates the sum: 10:31:45 gives 80 + 400 + 20 + 0 = 500
// there and 80 + 400 + 21 = 501 here.
int ItemY(const COleDateTime& time)
{
    return kHeaderHeight + kHourHeight * time.GetHour() +
           static_cast<int>(2.0 * time.GetMinute() / 3.0 + time.GetSecond() / 90.0);
}

// A height of 680 shows 15 hours, so at 14 the position is 40 * (14 - 5) = 360. Early hours can
// give a negative value, clamped to 0; std::max keeps the clamp's bounds in order when scrollLimit
// is negative.
int FirstScrollPosition(int clientHeight, int hour, int scrollLimit)
{
    const int rows = (clientHeight - kHeaderHeight) / kHourHeight;
    const int position = kHourHeight * (hour - rows / 3);
    return std::clamp(position, 0, std::max(scrollLimit, 0));
}

ItemPlace GetAppuntamentoRect(const std::vector<CAppuntamento>& items, LONG id, DATE start, DATE end, DATE shown,
                              int clientWidth, int scroll)
{
    const COleDateTime day(shown);
    const DATE dayStart = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).m_dt;
    const DATE dayEnd = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59).m_dt;

    int allDayCount = 0, overlapCount = 0;
    int allDayIndex = -1, overlapIndex = -1;
    bool reached = false;
    // The counts taken when id is first met give the item's column; the loop runs on for the
    // totals. Bounds are inclusive, so an item ending at 10:00 and one starting at 10:00 share the
    // width.
    for (const CAppuntamento& other : items) {
        if (AllDay(other.m_dtInit, other.m_dtEnd, dayStart, dayEnd))
            ++allDayCount;
        else if (other.m_nID == id || (other.m_dtInit <= end && other.m_dtEnd >= start))
            ++overlapCount;
        if (other.m_nID == id && !reached) {
            reached = true;
            allDayIndex = allDayCount - 1;
            overlapIndex = overlapCount - 1;
        }
    }

    ItemPlace place;
    const int right = clientWidth;
    if (AllDay(start, end, dayStart, dayEnd)) {
        place.allDay = true;
        place.box.top = scroll + 48;
        place.box.bottom = scroll + 73;
        if (allDayCount < 2) {
            place.box.left = kDayLeft;
            place.box.right = right - 10;
        } else {
            const int index = std::max(allDayIndex, 0);
            // With clientWidth 470 and three all-day items w is 133.33: the boxes run 60 to 188,
            // 193 to 321 and 326 to 459.
            const double w = static_cast<double>(clientWidth - 70) / allDayCount;
            place.box.left = kDayLeft + static_cast<int>(std::floor(w * index));
            place.box.right = place.box.left + static_cast<int>(std::floor(w));
            if (index < allDayCount - 1)
                place.box.right -= 5;
        }
        return place;
    }

    const COleDateTime from(start), to(end);
    if (DayNumber(start) == DayNumber(end)) {
        place.box.top = ItemY(from);
        place.box.bottom = ItemY(to);
    } else {
        // ItemY looks at the time of day alone, so an end outside the shown day is pinned to the
        // grid's edge: 22:00 the evening before to 06:00 gives 80 to 320.
        place.box.top = start <= dayStart + kHalfSecond ? kHeaderHeight : ItemY(from);
        place.box.bottom = end >= dayEnd - kHalfSecond ? kHeaderHeight + 24 * kHourHeight : ItemY(to);
    }
    const int columns = std::max(overlapCount, 1);
    const int index = std::max(overlapIndex, 0);
    const int width = (clientWidth - 70) / columns;
    place.box.left = kDayLeft + width * index;
    place.box.right = kDayLeft + width * (index + 1);
    if (index > 0)
        place.box.left += 10;
    return place;
}

Box DrawnBox(const ItemPlace& place, bool selected, int titleWidth, int titleHeight, int descrWidth, int descrHeight)
{
    Box box = place.box;
    if (selected && !place.allDay) {
        const int wider = std::max(titleWidth, descrWidth);
        if (box.Width() < wider)
            box.right = box.left + wider;
        const int higher = titleHeight + descrHeight + 30;
        if (box.Height() < higher)
            box.bottom = box.top + higher;
    }
    // All-day boxes are 25 high and grow to 30 here, ending at scroll + 78, still inside the
    // header.
    if (box.Height() < 30)
        box.bottom = box.top + 30;
    return box;
}

Box VisibleBox(const Box& box, int scroll)
{
    Box visible = box;
    visible.top = std::max(box.top, scroll + kHeaderHeight);
    return visible;
}

} // namespace agenda
