/*
 * Maps points to half-hour rows and turns a row selection, or the clock, into start and end times
 * on the shown day. HitTestRow and GetRowRect share the same grid constants, and ProposeTimes uses
 * the same row numbering, with -1 in either row for no selection.
 */
#include "agenda/AgendaInput.h"

#include <algorithm>

namespace agenda {

Box GetRowRect(int row, int clientWidth)
{
    return Box{kDayLeft, kHeaderHeight + kRowHeight * row, clientWidth, kHeaderHeight + kRowHeight * (row + 1)};
}

int HitTestRow(int x, int y, int scroll, int clientWidth)
{
    const int docY = y + scroll;
    // The header test comes before the division, which truncates towards zero: docY 70 would
    // otherwise give (70 - 80) / 20 = 0, a hit on row 0.
    if (x < kDayLeft || x >= clientWidth || docY < kHeaderHeight)
        return -1;
    const int row = (docY - kHeaderHeight) / kRowHeight;
    return row < kRowCount ? row : -1;
}

bool ProposeTimes(DATE shown, const COleDateTime& now, int anchorRow, int endRow, DATE& start, DATE& end)
{
    const COleDateTime day(shown);
    if (!day.IsValid() || !now.IsValid())
        return false;
    COleDateTime from;
    if (anchorRow != -1 && endRow != -1) {
        const int first = std::min(anchorRow, endRow), last = std::max(anchorRow, endRow);
        from = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), first / 2, (first % 2) * 30, 0);
        // Rows 19 to 16 dragged upwards give 8:00 to 10:00, the end being 9 hours and 60 minutes.
        // Adding a span allows that, and also row 47, whose end is the next midnight; the
        // constructor takes no such time.
        const COleDateTime to = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0) +
                                COleDateTimeSpan(0, last / 2, (last % 2) * 30 + 30, 0);
        if (!from.IsValid() || !to.IsValid())
            return false;
        start = from.m_dt;
        end = to.m_dt;
        return true;
    }
    if (now.GetHour() == 23 && now.GetMinute() >= 30) {
        const COleDateTime next = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0) +
                                  COleDateTimeSpan(1, 0, 0, 0);
        from = COleDateTime(next.GetYear(), next.GetMonth(), next.GetDay(), 0, 0, 0);
    } else {
        from = COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), now.GetHour(), now.GetMinute() < 30 ? 0 : 30, 0);
    }
    const COleDateTime to = from + COleDateTimeSpan(0, 0, 30, 0);
    if (!from.IsValid() || !to.IsValid())
        return false;
    start = from.m_dt;
    end = to.m_dt;
    return true;
}

} // namespace agenda
