// The project chart: range and content sizes, bar and connector geometry, the hot task's text,
// double clicks to the parent, and painting of long ranges.
#include "ProjWnd.h"

#include "Gui.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

namespace {

// Opens the protected geometry to the tests.
class CTestProjWnd : public CProjWnd {
public:
    using CProjWnd::FillParentLines;
    using CProjWnd::FormatSingle;
    using CProjWnd::SetupRect;
};

// Day 0 of the charts; At() counts from this midnight.
const COleDateTime kStart(2026, 3, 2, 0, 0, 0);

CProjOpe* Task(int id, int parent, const COleDateTime& start, const COleDateTime& end, float completion = 0.0f,
               const char* description = "Lavoro")
{
    // The pointer goes into a chart's task list, and the tests do not free it themselves. The
    // exception is the borrowed case, where unique_ptrs take the tasks over.
    auto* task = new CProjOpe;
    task->m_nId = id;
    task->m_nParentId = parent;
    task->m_dtStart = start;
    task->m_dtEnd = end;
    task->m_fCompletion = completion;
    task->m_strDescription = description;
    return task;
}

COleDateTime At(int day, int hour = 0, int minute = 0)
{
    // The parts are added up with their signs: At(-4, 12) is four days back and twelve hours
    // forward, so three and a half days before kStart.
    return kStart + COleDateTimeSpan(day, hour, minute, 0);
}

TEST(ProjChart, SetDaysWidensTheRangeAndSizesTheContent)
{
    // The heights fit 30 pixels for each task and 30 more, but never under 120: three tasks give
    // 120 and five give 180.
    struct Case {
        int tasks;
        int height;
    } heights[] = {{0, 120}, {1, 120}, {2, 120}, {3, 120}, {5, 180}};
    for (const Case& c : heights) {
        CTestProjWnd chart;
        // A "now" long before the range keeps the chart at its left end; otherwise SetDays would
        // scroll to today.
        chart.SetNow(COleDateTime(2000, 1, 1, 0, 0, 0));
        for (int i = 0; i < c.tasks; ++i)
            chart.m_aTasks.push_back(Task(i + 1, 0, At(1), At(2)));
        chart.SetDays(kStart, At(10));
        EXPECT_EQ(chart.m_nContentHeight, c.height) << c.tasks;
        EXPECT_EQ(chart.m_nDays, 10);
        EXPECT_EQ(chart.m_nContentWidth, 80 * 10 + 320);
        EXPECT_EQ(chart.m_nHPos, 0);
    }

    CTestProjWnd chart;
    chart.SetNow(At(5, 13, 0));
    chart.m_aTasks.push_back(Task(1, 0, At(-4, 12), At(2)));
    chart.m_aTasks.push_back(Task(2, 0, At(1), At(12, 23, 59)));
    // The tasks must be in the list before this call, because SetDays widens the range to hold
    // them. The start moves back to the first task and the end forward to the second.
    chart.SetDays(kStart, At(10));
    EXPECT_EQ(chart.m_dtWindowStart, At(-4, 12)); // three and a half days before
    EXPECT_EQ(chart.m_dtWindowEnd, At(12, 23, 59));
    EXPECT_EQ(chart.m_nDays, 16); // 16 days 11 h 59 min
    EXPECT_EQ(chart.m_nContentWidth, 80 * 16 + 320);
    EXPECT_EQ(chart.m_nHPos, 80 * 9); // now is 9 days 1 hour after the start

    // With an invalid date there are no days, and only the fixed 320 pixels of the width remain.
    CTestProjWnd invalid;
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    invalid.SetDays(bad, At(3));
    EXPECT_EQ(invalid.m_nDays, 0);
    EXPECT_EQ(invalid.m_nContentWidth, 320);
}

TEST(ProjChart, SetupRectPlacesBarsByTime)
{
    // Day 0 starts at x 160 and each day is 80 wide. Part days may come out a pixel short: twelve
    // hours give 39 and an hour and a half gives 4. Above 100 percent the bar keeps its length and
    // is divided: at 1.25 the progress takes 80 / 1.25 = 64 pixels and the overrun the other 16.
    struct Case {
        COleDateTime start, end;
        float completion;
        wxRect bar, progress, overrun;
    } cases[] = {
        {At(0), At(2), 0.0f, wxRect(160, 6, 160, 18), wxRect(160, 6, 0, 18), wxRect()},
        {At(0), At(0, 12), 0.0f, wxRect(160, 6, 39, 18), wxRect(160, 6, 0, 18), wxRect()},
        {At(1), At(1, 1, 30), 0.0f, wxRect(240, 6, 4, 18), wxRect(240, 6, 0, 18), wxRect()},
        {At(1, 12), At(2, 12), 0.5f, wxRect(279, 6, 80, 18), wxRect(279, 6, 40, 18), wxRect()},
        {At(0), At(1), 1.25f, wxRect(160, 6, 80, 18), wxRect(160, 6, 64, 18), wxRect(224, 6, 16, 18)},
    };
    for (const Case& c : cases) {
        CTestProjWnd chart;
        chart.SetNow(COleDateTime(2000, 1, 1, 0, 0, 0));
        chart.SetDays(kStart, At(10));
        CProjOpe* task = Task(1, 0, c.start, c.end, c.completion);
        chart.m_aTasks.push_back(task);
        chart.SetupRect(task, 0);
        EXPECT_EQ(task->m_rectBar, c.bar) << c.bar.x << " " << c.bar.width;
        EXPECT_EQ(task->m_rectProgress, c.progress);
        EXPECT_EQ(task->m_rectOverrun, c.overrun);
    }

    // Rows 30 pixels apart; tasks outside the range or not ending after they start keep
    // their rectangles.
    CTestProjWnd chart;
    // The range is set while the list is still empty, so the task ending on day 11 does not widen
    // it and really lies outside.
    chart.SetDays(kStart, At(10));
    CProjOpe* second = Task(2, 0, At(0), At(1));
    CProjOpe* outside = Task(3, 0, At(9), At(11));
    CProjOpe* backwards = Task(4, 0, At(3), At(3));
    chart.m_aTasks = {second, outside, backwards};
    // The row comes from the argument and not from the place in the list: row 2 gives 6 + 2 × 30 =
    // 66.
    chart.SetupRect(second, 2);
    chart.SetupRect(outside, 1);
    chart.SetupRect(backwards, 1);
    // A null task is accepted and ignored.
    chart.SetupRect(nullptr, 0);
    EXPECT_EQ(second->m_rectBar, wxRect(160, 66, 80, 18));
    EXPECT_EQ(outside->m_rectBar, wxRect());
    EXPECT_EQ(backwards->m_rectBar, wxRect());
}

TEST(ProjChart, ConnectorsRunLeftOfTheBarsAndReachTheParent)
{
    CTestProjWnd chart;
    chart.SetNow(COleDateTime(2000, 1, 1, 0, 0, 0));
    chart.m_aTasks = {Task(10, 0, At(3), At(5)), Task(11, 10, At(1), At(2)), Task(12, 10, At(4), At(6)),
                      Task(13, 99, At(1), At(2)), Task(14, 10, At(0), At(2)), Task(15, 0, At(0), At(1))};
    chart.SetDays(kStart, At(10));
    // Needs the range from SetDays, since the bars' positions depend on it; the connectors are
    // then derived from the bars.
    chart.InitializeRect();
    // Four points for each of the six tasks, so task i owns points 4i to 4i + 3. Tasks without a
    // connector keep their four places, which preserves this indexing.
    ASSERT_EQ(chart.m_aPoints.size(), 24u);
    // Root: placeholders.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(chart.m_aPoints[k], wxPoint(0, 0));
    // First sub-task, left of its parent (x 240 against 400): 45 pixels left of itself.
    EXPECT_EQ(chart.m_aPoints[4], wxPoint(230, 45));
    EXPECT_EQ(chart.m_aPoints[5], wxPoint(240 - 45, 45));
    EXPECT_EQ(chart.m_aPoints[6], wxPoint(240 - 45, 15));
    EXPECT_EQ(chart.m_aPoints[7], wxPoint(390, 15));
    // Second consecutive sub-task, right of its parent: 50 left of the parent.
    EXPECT_EQ(chart.m_aPoints[9], wxPoint(400 - 50, 75));
    // A missing parent gives placeholders and does not reset the count.
    EXPECT_EQ(chart.m_aPoints[12], wxPoint(0, 0));
    // Each consecutive sub-task moves the lane 5 pixels further out, so that the lines do not
    // cover each other: 45, 50, then 55 used up by the task with the missing parent, and 60 here.
    EXPECT_EQ(chart.m_aPoints[17], wxPoint(160 - 60, 135));
    EXPECT_EQ(chart.m_aPoints[20], wxPoint(0, 0));
}

TEST(ProjChart, FormatSingleAndTheHotTasksText)
{
    // Italian style: a comma before the decimals and a point between thousands. The percent form
    // multiplies by 100 first.
    EXPECT_EQ(CTestProjWnd::FormatSingle(1.25f, true), "125,00%");
    EXPECT_EQ(CTestProjWnd::FormatSingle(1234.5f, false), "1.234,50");

    CTestProjWnd chart;
    chart.m_aTasks.push_back(Task(1, 0, At(0), At(1), 0.5f, "Posa caldaia"));
    chart.SetDays(kStart, At(3));
    chart.InitializeRect();
    EXPECT_EQ(chart.HotText(), "");
    // The bar covers x 160 to 239 and y 6 to 23, so (170, 10) hits it and (170, 25), just below,
    // gives -1.
    chart.m_nHot = chart.TaskAt(wxPoint(170, 10));
    EXPECT_EQ(chart.m_nHot, 0);
    EXPECT_EQ(chart.HotText(), "Posa caldaia (50,00% Completato)");
    EXPECT_EQ(chart.TaskAt(wxPoint(170, 25)), -1);
}

class ProjWindow : public ::testing::Test {
protected:
    void Open(const COleDateTime& now, const COleDateTime& end, bool borrowed = false)
    {
        frame.RecordMessages(WM_PROJDBLCLK);
        chart = new CTestProjWnd;
        ASSERT_TRUE(chart->Create(&frame, wxID_ANY, wxRect(0, 0, 600, 300)));
        chart->SetNow(now);
        chart->m_bBorrowed = borrowed;
        chart->m_aTasks = {Task(41, 0, At(1), At(3), 0.4f, "Sopralluogo"), Task(42, 41, At(0, 6), At(1, 18), 1.25f, "Preventivo"),
                           Task(43, 41, At(4), At(6), 1.0f, "Installazione della caldaia a condensazione")};
        chart->m_listMarked = {At(2).m_dt};
        // Range first, then rectangles: InitializeRect places the bars by the range that SetDays
        // has worked out from the tasks.
        chart->SetDays(kStart, end);
        chart->InitializeRect();
        testenv::PumpEvents();
    }
    void Mouse(wxEventType type, const wxPoint& at)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(chart);
        chart->ProcessWindowEvent(event);
    }
    wxBitmap Picture()
    {
        wxBitmap picture(chart->GetClientSize());
        wxMemoryDC dc(picture);
        chart->Draw(dc, chart->GetClientSize());
        // The device context is still alive at the return, so the bitmap has to be taken out of it
        // first.
        dc.SelectObject(wxNullBitmap);
        return picture;
    }

    testenv::CTestFrame frame;
    CTestProjWnd* chart = nullptr;
};

TEST_F(ProjWindow, DoubleClickSendsTheTasksIdAndTheHotTaskFollowsTheMouse)
{
    Open(COleDateTime(2000, 1, 1, 0, 0, 0), At(8));
    // The chart is not scrolled here, so window and content coordinates agree. Row 1 has its bar
    // at y 36 to 53; y 60 falls in the gap before row 2, which starts at 66.
    Mouse(wxEVT_MOTION, wxPoint(250, 40));
    EXPECT_EQ(chart->m_nHot, 1);
    Mouse(wxEVT_MOTION, wxPoint(250, 60));
    EXPECT_EQ(chart->m_nHot, -1);
    Mouse(wxEVT_MOTION, wxPoint(560, 72));
    EXPECT_EQ(chart->m_nHot, 2);
    EXPECT_FALSE(testenv::SavePicture(Picture(), "project-chart-hot").empty());

    Mouse(wxEVT_LEFT_DCLICK, wxPoint(250, 40));
    Mouse(wxEVT_LEFT_DCLICK, wxPoint(250, 60));
    // Only the first double click counts, as the second hits the gap. The message carries the
    // task's id 42, not its index 1.
    ASSERT_EQ(frame.GetMessages().size(), 1u);
    EXPECT_EQ(frame.GetMessages()[0].lParam, 42);
    EXPECT_EQ(frame.GetMessages()[0].wParam, 0u);
}

TEST_F(ProjWindow, BorrowedTasksSendNothingAndStayTheCallers)
{
    // Owns the tasks until the end of the test, after the chart has been destroyed. If the chart
    // deleted them too, they would be freed twice.
    std::vector<std::unique_ptr<CProjOpe>> owned;
    Open(COleDateTime(2000, 1, 1, 0, 0, 0), At(8), true);
    for (CProjOpe* task : chart->m_aTasks)
        owned.emplace_back(task);
    Mouse(wxEVT_LEFT_DCLICK, wxPoint(250, 40));
    EXPECT_TRUE(frame.GetMessages().empty());
    chart->Destroy(); // must not delete the tasks the caller owns
    testenv::PumpEvents();
}

TEST_F(ProjWindow, OpensOnTodayAndScrollsStepByStep)
{
    Open(At(20, 10), At(60));
    // Days start at x 160, so a scroll position of 80 × 20 leaves today's column exactly there.
    EXPECT_EQ(chart->m_nHPos, 80 * 20); // today's column 160 pixels from the left edge
    EXPECT_EQ(chart->GetScrollPos(wxHORIZONTAL), 80 * 20);
    EXPECT_FALSE(testenv::SavePicture(Picture(), "project-chart-today").empty());

    auto scroll = [&](wxEventType type, int orientation, int position = 0) {
        wxScrollWinEvent event(type, position, orientation);
        chart->ProcessWindowEvent(event);
    };
    const int page = chart->GetClientSize().GetWidth();
    scroll(wxEVT_SCROLLWIN_LINEDOWN, wxHORIZONTAL);
    // A horizontal line step is 40 pixels, half a day: 1600 + 40 = 1640.
    EXPECT_EQ(chart->m_nHPos, 1640);
    scroll(wxEVT_SCROLLWIN_PAGEUP, wxHORIZONTAL);
    EXPECT_EQ(chart->m_nHPos, 1640 - page);
    scroll(wxEVT_SCROLLWIN_BOTTOM, wxHORIZONTAL);
    EXPECT_EQ(chart->m_nHPos, chart->m_nContentWidth - page);
    scroll(wxEVT_SCROLLWIN_TOP, wxHORIZONTAL);
    EXPECT_EQ(chart->m_nHPos, 0);
    scroll(wxEVT_SCROLLWIN_LINEDOWN, wxVERTICAL);
    // A vertical line is 50 pixels, limited to the part of the content that does not fit; if the
    // client area is 120 high or more, the position stays 0.
    EXPECT_EQ(chart->m_nVPos, std::min(50, std::max(0, 120 - chart->GetClientSize().GetHeight())));
}

TEST_F(ProjWindow, ATenYearChartPaints)
{
    Open(At(1500), At(3653));
    // 292,560 pixels, far more than a 16-bit coordinate can hold, and the view opens 120,000
    // pixels into it.
    EXPECT_EQ(chart->m_nContentWidth, 80 * 3653 + 320);
    chart->Refresh();
    chart->Update();
    testenv::PumpEvents();
    const wxImage image = Picture().ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    // The background gradient reaches the corner.
    EXPECT_NEAR(image.GetRed(0, 0), 77, 3);
    EXPECT_FALSE(testenv::SavePicture(wxBitmap(image), "project-chart-ten-years").empty());
}

} // namespace
