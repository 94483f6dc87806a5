// The agenda's input rules without a window: the row under a point, and the times that
// "Nuova Scadenza" proposes with and without a row selection.
#include "agenda/AgendaInput.h"

#include <gtest/gtest.h>

namespace {

// Leaves out the seconds, so proposals compare by day, hour and minute.
std::string Text(DATE date)
{
    return std::string(COleDateTime(date).Format("%Y-%m-%d %H:%M").mb_str());
}

TEST(AgendaInput, TimeProposals)
{
    const DATE tuesday = COleDateTime(2025, 6, 10, 0, 0, 0).m_dt;
    // Carries a time of day, unlike the other two dates. The case still expects midnight of 1
    // July, so only its day may count.
    const DATE endOfMonth = COleDateTime(2025, 6, 30, 9, 0, 0).m_dt;
    const DATE endOfYear = COleDateTime(2024, 12, 31, 0, 0, 0).m_dt;
    struct Case {
        const char* name;
        DATE shown;
        int hour, minute;
        // Half-hour rows counted from midnight, -1 for none. Rows 17 and 20 give 08:30 (17 x 30 =
        // 510 minutes) to 10:30, because the later row is included: (20 + 1) x 30 = 630.
        int anchor, end;
        const char* start;
        const char* finish;
    };
    const Case cases[] = {
        {"clock in the first half hour", tuesday, 10, 10, -1, -1, "2025-06-10 10:00", "2025-06-10 10:30"},
        {"clock in the second half hour", tuesday, 10, 40, -1, -1, "2025-06-10 10:30", "2025-06-10 11:00"},
        {"clock at 23:29", tuesday, 23, 29, -1, -1, "2025-06-10 23:00", "2025-06-10 23:30"},
        {"23:30 on the last day of a month", endOfMonth, 23, 30, -1, -1, "2025-07-01 00:00", "2025-07-01 00:30"},
        {"23:45 on the last day of a year", endOfYear, 23, 45, -1, -1, "2025-01-01 00:00", "2025-01-01 00:30"},
        {"rows dragged upwards", tuesday, 15, 0, 20, 17, "2025-06-10 08:30", "2025-06-10 10:30"},
        {"rows dragged downwards", tuesday, 15, 0, 17, 20, "2025-06-10 08:30", "2025-06-10 10:30"},
        {"a single row", tuesday, 15, 0, 21, 21, "2025-06-10 10:30", "2025-06-10 11:00"},
        {"the last row", tuesday, 15, 0, 47, 47, "2025-06-10 23:30", "2025-06-11 00:00"},
        {"an anchor without an end is no selection", tuesday, 9, 5, 21, -1, "2025-06-10 09:00", "2025-06-10 09:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DATE start = 0.0, end = 0.0;
        // The clock stays on 10 June even where another day is shown; the expected dates follow
        // the shown day.
        const COleDateTime now(2025, 6, 10, c.hour, c.minute, 0);
        ASSERT_TRUE(agenda::ProposeTimes(c.shown, now, c.anchor, c.end, start, end));
        EXPECT_EQ(Text(start), c.start);
        EXPECT_EQ(Text(end), c.finish);
    }
}

TEST(AgendaInput, RowUnderAPoint)
{
    const int width = 670;
    // Rows are 20 pixels high from y = 80, so 99 is still row 0 and 100 begins row 1.
    EXPECT_EQ(agenda::HitTestRow(300, 80, 0, width), 0);
    EXPECT_EQ(agenda::HitTestRow(300, 99, 0, width), 0);
    EXPECT_EQ(agenda::HitTestRow(300, 100, 0, width), 1);
    // The scroll is added to the point: (100 + 400 - 80) / 20 = 21.
    EXPECT_EQ(agenda::HitTestRow(300, 100, 400, width), 21);
    EXPECT_EQ(agenda::HitTestRow(300, 79, 0, width), -1);   // the header
    EXPECT_EQ(agenda::HitTestRow(55, 200, 0, width), -1);   // the item strip
    EXPECT_EQ(agenda::HitTestRow(300, 1039, 0, width), 47);
    EXPECT_EQ(agenda::HitTestRow(300, 1040, 0, width), -1); // below the last row
    // 640 + 400 = 1040 = 80 + 48 x 20, the first y past the last row.
    EXPECT_EQ(agenda::HitTestRow(300, 640, 400, width), -1);
    // The top is 80 + 21 x 20 = 500, in unscrolled coordinates.
    EXPECT_EQ(agenda::GetRowRect(21, width), (agenda::Box{60, 500, 670, 520}));
}

} // namespace
