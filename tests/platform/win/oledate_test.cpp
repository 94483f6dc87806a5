/*
 * Checks the conversion between calendar parts and OLE dates, where a DATE counts days from 30
 * December 1899 and its fraction is the time of day. The tests go from the plain conversion
 * functions to COleDateTime's validation, arithmetic, comparison and copies to other date
 * structures.
 */
#include "win/oledate.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int y, mo, d, h, mi, s;
    DATE ole;
};

TEST(OleDate, KnownDatesBothWays)
{
    // -1.25 is one day before the epoch plus a quarter of a day, so 29 December at 06:00.
    const DateCase cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1899, 12, 31, 0, 0, 0, 1.0},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {1899, 12, 29, 6, 0, 0, -1.25}, // before the epoch the fraction runs forward
        {1899, 12, 29, 18, 0, 0, -1.75},
        {1899, 12, 30, 12, 0, 0, 0.5},
        {2000, 2, 29, 0, 0, 0, 36585.0},
        {2026, 12, 12, 18, 30, 0, 46368.0 + 18.5 / 24.0},
        {100, 1, 1, 0, 0, 0, kMinOleDate},
        {9999, 12, 31, 0, 0, 0, 2958465.0},
    };
    for (const auto& c : cases) {
        DATE d = 0;
        ASSERT_TRUE(OleDateFromParts(c.y, c.mo, c.d, c.h, c.mi, c.s, d)) << c.y << "-" << c.mo << "-" << c.d;
        EXPECT_NEAR(d, c.ole, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
        OleDateParts p;
        // Starts from the table's value and not from d, so equal errors in both directions cannot
        // cancel out.
        ASSERT_TRUE(OleDateToParts(c.ole, p));
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.mo);
        EXPECT_EQ(p.day, c.d);
        EXPECT_EQ(p.hour, c.h);
        EXPECT_EQ(p.minute, c.mi);
        EXPECT_EQ(p.second, c.s);
    }
}

TEST(OleDate, RefusesImpossibleParts)
{
    DATE d;
    EXPECT_FALSE(OleDateFromParts(2023, 2, 29, 0, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(2024, 13, 1, 0, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(2024, 1, 1, 24, 0, 0, d));
    EXPECT_FALSE(OleDateFromParts(99, 1, 1, 0, 0, 0, d));
    // An impossible date does not throw: the status turns invalid, the year reads -1 and the
    // formatted text is empty.
    COleDateTime bad(2023, 2, 30, 0, 0, 0);
    EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(bad.GetYear(), -1);
    EXPECT_TRUE(bad.Format("%d/%m/%Y").empty());
}

TEST(OleDate, DayOfWeekAndYear)
{
    COleDateTime sat(2026, 12, 12, 0, 0, 0);
    // Days are numbered from Sunday, 1, to Saturday, 7.
    EXPECT_EQ(sat.GetDayOfWeek(), 7);
    EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).GetDayOfWeek(), 7);
    EXPECT_EQ(COleDateTime(1899, 12, 24, 0, 0, 0).GetDayOfWeek(), 1);
    EXPECT_EQ(COleDateTime(2024, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
    EXPECT_EQ(COleDateTime(2025, 2, 1, 0, 0, 0).GetDayOfYear(), 32);
}

TEST(OleDate, ArithmeticAcrossTheEpoch)
{
    COleDateTime t(1899, 12, 31, 6, 0, 0);
    // The start is 1.25. Plain subtraction would give -0.75, which reads as 30 December at 18:00,
    // so the sum has to run on a linear count of days.
    COleDateTime back = t - COleDateTimeSpan(2, 0, 0, 0);
    EXPECT_EQ(back.GetDay(), 29);
    EXPECT_EQ(back.GetHour(), 6);
    EXPECT_NEAR(back.m_dt, -1.25, 1e-9);
    EXPECT_NEAR((t - back).GetTotalDays(), 2.0, 1e-9);
    EXPECT_TRUE(back < t);
    // 18:00 against 06:00 of the same day: the smaller number is the later time.
    EXPECT_TRUE(COleDateTime(-1.75) > COleDateTime(-1.25));
}

TEST(OleDate, StructuresRoundTrip)
{
    COleDateTime t(2024, 3, 5, 23, 59, 58);
    DBTIMESTAMP ts;
    ASSERT_TRUE(t.GetAsDBTIMESTAMP(ts));
    EXPECT_EQ(ts.year, 2024);
    EXPECT_EQ(ts.second, 58);
    EXPECT_EQ(COleDateTime(ts), t);
    DBDATE dd;
    ASSERT_TRUE(t.GetAsDBDATE(dd));
    // DBDATE has no time fields, so only the day comes back.
    EXPECT_EQ(COleDateTime(dd), t.DateOnly());
    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_EQ(st.wDayOfWeek, 2); // Tuesday
    EXPECT_EQ(COleDateTime(st), t);
    EXPECT_EQ(t.Format("%d/%m/%Y %H:%M:%S"), "05/03/2024 23:59:58");
    EXPECT_EQ(COleDateTime::FromWxDateTime(t.ToWxDateTime()), t);
}

} // namespace
