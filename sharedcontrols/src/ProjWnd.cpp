/*
 * Draws a scrolling chart of tasks along a day axis, one bar per row, with progress, overrun,
 * lines from each task to its parent and a tooltip under the mouse. SetDays fixes the date range,
 * content size and scroll position; InitializeRect then turns dates into rectangles and lines in
 * content coordinates, so it has to run after SetDays. Painting subtracts the scroll position and
 * clamps every shape into the client area, while mouse handling adds the position to find a task.
 */
#include "ProjWnd.h"

#include "GradientRect.h"
#include "MemDCEx.h"
#include "ScrollSteps.h"
#include "utl/Color.h"
#include "utl/Format.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>

// Creation by class name needs the default constructor, so the window itself is made later by
// Create.
wxIMPLEMENT_DYNAMIC_CLASS(CProjWnd, wxWindow);

wxBEGIN_EVENT_TABLE(CProjWnd, wxWindow)
    EVT_PAINT(CProjWnd::OnPaint)
    EVT_ERASE_BACKGROUND(CProjWnd::OnEraseBkgnd)
    EVT_SCROLLWIN(CProjWnd::OnScroll)
    EVT_WINDOW_DESTROY(CProjWnd::OnDestroy)
    EVT_MOTION(CProjWnd::OnMouseMove)
    EVT_LEFT_DCLICK(CProjWnd::OnLButtonDblClk)
wxEND_EVENT_TABLE()

namespace {

constexpr int kDayWidth = 80;
constexpr int kRowHeight = 30;
constexpr int kMarginDays = 2;

// Whole days, hours and minutes of a span, the span rounded to the second.
struct SpanParts {
    long long days, hours, minutes;
};

SpanParts PartsOf(const COleDateTimeSpan& span)
{
    // Dates are fractions of days in floating point; without rounding, a span of exactly one hour
    // could come out as 59 minutes. A span of 1.5 days is 129600 seconds: 1 day, 12 hours, 0
    // minutes.
    const long long seconds = std::llround(span.GetTotalDays() * 86400.0);
    return {seconds / 86400, (seconds % 86400) / 3600, (seconds % 3600) / 60};
}

// Pixels of a span: 80 a day, the hour and minute factors as the chart has always used them
// (the hour's is 10/3 in single precision, so 12 hours make 39 pixels).
int PixelsOf(const COleDateTimeSpan& span)
{
    // Hours and minutes are truncated separately, not as a sum: 1 day, 6 hours and 40 minutes give
    // 80 + 19 + 2 = 101. A span of 17 minutes adds nothing.
    const SpanParts p = PartsOf(span);
    return static_cast<int>(kDayWidth * p.days + std::trunc(p.hours * 3.3333332538604736) +
                            std::trunc(p.minutes * 0.05555555555555555));
}

// Both ends count as inside; an invalid date makes the answer false.
bool Between(const COleDateTime& value, const COleDateTime& low, const COleDateTime& high)
{
    return value.IsValid() && low.IsValid() && high.IsValid() && low <= value && value <= high;
}

long WholeDays(const COleDateTime& from, const COleDateTime& to)
{
    if (!from.IsValid() || !to.IsValid())
        return 0;
    const double span = (to - from).GetTotalDays();
    // Half a second absorbs rounding errors before the cast cuts off the fraction: 2.999995 days
    // count as 3, while 2.9 stay 2. Negative spans are treated the same way towards the other
    // side.
    const double half = 0.5 / 86400.0;
    return static_cast<long>(span >= 0 ? span + half : span - half);
}

// The 3D outline of a rectangle: top and left in one colour, bottom and right in the other.
void Draw3dRect(wxDC& dc, const wxRect& rect, const wxColour& topLeft, const wxColour& bottomRight)
{
    const int l = rect.GetLeft(), t = rect.GetTop(), r = rect.GetRight(), b = rect.GetBottom();
    dc.SetPen(wxPen(topLeft));
    dc.DrawLine(l, t, r, t);
    dc.DrawLine(l, t, l, b);
    dc.SetPen(wxPen(bottomRight));
    // DrawLine leaves out its end point, so the last two lines run one pixel further to close the
    // corner at the bottom right.
    dc.DrawLine(r, t, r, b + 1);
    dc.DrawLine(l, b, r + 1, b);
}

} // namespace

CProjWnd::CProjWnd() = default;

CProjWnd::~CProjWnd()
{
    // Does nothing more if OnDestroy has already emptied the list.
    DeleteTasks();
}

bool CProjWnd::Create(wxWindow* pParent, wxWindowID id, const wxRect& rect)
{
    if (!wxWindow::Create(pParent, id, rect.GetPosition(), rect.GetSize(), wxHSCROLL | wxVSCROLL))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

COleDateTime CProjWnd::Now() const
{
    // A set m_dtNow replaces the clock, for both the first scroll position and the mark on today.
    return m_dtNow ? *m_dtNow : COleDateTime::GetCurrentTime();
}

void CProjWnd::SetDays(const COleDateTime& dtStart, const COleDateTime& dtEnd)
{
    m_dtWindowStart = dtStart;
    m_dtWindowEnd = dtEnd;
    // The range is widened to hold all tasks, so they must be in the list before this call;
    // SetupRect skips a task that lies outside the range.
    for (const CProjOpe* pTask : m_aTasks) {
        if (pTask->m_dtStart < m_dtWindowStart)
            m_dtWindowStart = pTask->m_dtStart;
        if (pTask->m_dtEnd > m_dtWindowEnd)
            m_dtWindowEnd = pTask->m_dtEnd;
    }
    m_nDays = static_cast<int>(WholeDays(m_dtWindowStart, m_dtWindowEnd));
    // Equals 80 pixels a day plus four more days, two of margin on each side: 30 days give (150 +
    // 20) × 16 = 2720, or 34 columns.
    m_nContentWidth = (m_nDays * 5 + 20) * 16;

    const COleDateTime now = Now();
    // Opens the chart at today when it is in range. The margin of two days then puts today 160
    // pixels from the left, unless the clamp below moves it. Otherwise the old position is kept.
    if (Between(now, m_dtWindowStart, m_dtWindowEnd))
        m_nHPos = kDayWidth * static_cast<int>(WholeDays(m_dtWindowStart, now));
    // Three tasks need 30 × 4 = 120 pixels, which is also the least height for fewer.
    m_nContentHeight = m_aTasks.size() >= 3 ? kRowHeight * static_cast<int>(m_aTasks.size() + 1) : 120;

    const wxSize client = GetHandle() ? GetClientSize() : wxSize();
    m_nHPos = std::clamp(m_nHPos, 0, MaxScrollPosition(client.GetWidth(), m_nContentWidth));
    m_nVPos = std::clamp(m_nVPos, 0, MaxScrollPosition(client.GetHeight(), m_nContentHeight));
    if (GetHandle()) {
        SetScrollbar(wxHORIZONTAL, m_nHPos, client.GetWidth(), m_nContentWidth);
        SetScrollbar(wxVERTICAL, m_nVPos, client.GetHeight(), m_nContentHeight);
    }

    // The owner's font at 13 pixels; the system's when the owner has none.
    wxWindow* pOwner = GetParent();
    m_font = pOwner && pOwner->GetFont().IsOk() ? pOwner->GetFont() : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_font.SetPixelSize(wxSize(0, 13));
}

// Computes a task's bar in content coordinates. A task outside the range, or one that does not end
// after it starts, returns early and keeps the rectangles it had.
void CProjWnd::SetupRect(CProjOpe* pTask, int nRow)
{
    if (pTask == nullptr || pTask->m_dtStart < m_dtWindowStart || pTask->m_dtEnd > m_dtWindowEnd ||
        !(pTask->m_dtEnd > pTask->m_dtStart))
        return;
    // The two columns of margin must match kMarginDays in DrawAxis, or the bars would no longer
    // stand under their dates.
    const int xStart = 2 * kDayWidth + PixelsOf(pTask->m_dtStart - m_dtWindowStart);
    const int xEnd = xStart + PixelsOf(pTask->m_dtEnd - pTask->m_dtStart);
    const int top = kRowHeight * nRow + 6;
    const int height = 18;
    pTask->m_rectBar = wxRect(xStart, top, xEnd - xStart, height);
    const int width = xEnd - xStart;
    const double c = pTask->m_fCompletion;
    // Up to 100 % the progress fills its share of the bar. Above that the bar stands for all the
    // work done and is split where the plan ended: 200 pixels at 1.25 give 160 of progress and 40
    // of overrun.
    if (c <= 1.0) {
        pTask->m_rectProgress = wxRect(xStart, top, static_cast<int>(width * c), height);
        pTask->m_rectOverrun = wxRect();
    } else {
        const int split = static_cast<int>(width / c);
        pTask->m_rectProgress = wxRect(xStart, top, split, height);
        pTask->m_rectOverrun = wxRect(xStart + split, top, width - split, height);
    }
}

void CProjWnd::InitializeRect()
{
    for (size_t i = 0; i < m_aTasks.size(); ++i)
        SetupRect(m_aTasks[i], static_cast<int>(i));
    // The lines are measured from the bars, so all bars must be set first; a parent may come after
    // its child.
    FillParentLines();
}

// Stores exactly four points for each task, because DrawConnector finds them by 4 × index. Tasks
// without a parent, or whose parent is not in the list, get four points at (0, 0), which mean no
// line.
void CProjWnd::FillParentLines()
{
    m_aPoints.clear();
    int n = 0;
    auto middle = [](const wxRect& r) { return r.GetTop() + (r.GetHeight()) / 2; };
    for (size_t i = 0; i < m_aTasks.size(); ++i) {
        const CProjOpe* pTask = m_aTasks[i];
        if (pTask->m_nParentId <= 0) {
            m_aPoints.insert(m_aPoints.end(), 4, wxPoint(0, 0));
            n = 0;
            continue;
        }
        ++n;
        const CProjOpe* pParent = nullptr;
        for (size_t j = 0; j < m_aTasks.size() && !pParent; ++j)
            if (j != i && m_aTasks[j]->m_nId == pTask->m_nParentId)
                pParent = m_aTasks[j];
        if (!pParent) {
            m_aPoints.insert(m_aPoints.end(), 4, wxPoint(0, 0));
            continue;
        }
        const wxRect& own = pTask->m_rectBar;
        const wxRect& up = pParent->m_rectBar;
        // With bars starting at 400 and 320 and n at 2, the vertical part lies at 320 − 40 − 10 =
        // 270. The line leaves at 390 and reaches the parent at 310.
        const int xv = std::min(own.GetLeft(), up.GetLeft()) - 40 - 5 * n;
        m_aPoints.push_back(wxPoint(own.GetLeft() - 10, middle(own)));
        m_aPoints.push_back(wxPoint(xv, middle(own)));
        m_aPoints.push_back(wxPoint(xv, middle(up)));
        m_aPoints.push_back(wxPoint(up.GetLeft() - 10, middle(up)));
    }
}

wxString CProjWnd::FormatSingle(float fValue, bool bPercent)
{
    // Italian separators, two decimals; the rate form multiplies by 100 and adds "%".
    wxString text = FormatNumber(bPercent ? fValue : fValue / 100.0, 1);
    if (!bPercent && text.EndsWith("%"))
        text.RemoveLast();
    return text;
}

wxRect CProjWnd::OnlyInView(const wxRect& rect) const
{
    const wxPoint a = OnlyInView(rect.GetTopLeft());
    // The corner just past the rectangle is clamped, so a shape wholly outside collapses to no
    // width or height. In a client 300 wide, x 280 with width 50 becomes width 20, and x 350
    // becomes x 300 with width 0; callers test IsEmpty.
    const wxPoint b = OnlyInView(wxPoint(rect.GetRight() + 1, rect.GetBottom() + 1));
    return wxRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

wxPoint CProjWnd::OnlyInView(const wxPoint& point) const
{
    const wxRect& c = m_rectClient;
    return wxPoint(std::clamp(point.x, c.GetLeft(), c.GetRight() + 1), std::clamp(point.y, c.GetTop(), c.GetBottom() + 1));
}

void CProjWnd::DrawGradientRect(wxDC& dc, const wxRect& rect, COLORREF from, COLORREF to, int nMode)
{
    ::DrawGradientRect(dc, rect, from, to, nMode);
}

// Expects content coordinates, so callers add the scroll position to the mouse position. Returns
// −1 where there is no bar.
int CProjWnd::TaskAt(const wxPoint& content) const
{
    for (size_t i = 0; i < m_aTasks.size(); ++i)
        if (m_aTasks[i]->m_rectBar.Contains(content))
            return static_cast<int>(i);
    return -1;
}

wxString CProjWnd::HotText() const
{
    // The index may be left over from a longer list, since DeleteTasks does not reset it.
    if (m_nHot < 0 || m_nHot >= static_cast<int>(m_aTasks.size()))
        return wxString();
    const CProjOpe* pTask = m_aTasks[m_nHot];
    return pTask->m_strDescription + wxString::Format(" (%s Completato)", FormatSingle(pTask->m_fCompletion, true));
}

void CProjWnd::DrawConnector(wxDC& dc, size_t nTask) const
{
    // The points are missing until InitializeRect has run.
    if (m_aPoints.size() < 4 * (nTask + 1))
        return;
    const wxPoint* q = &m_aPoints[4 * nTask];
    if (q[0].x <= 0 && q[0].y <= 0)
        return;
    const wxPoint shift(m_nHPos, m_nVPos);
    const wxPoint p = q[3];
    // The last five points draw the arrowhead in the same stroke: from p up 5, to the tip 5 pixels
    // right, down and back to p, so it points at the parent's bar.
    const wxPoint line[8] = {q[0], q[1], q[2], q[3], wxPoint(p.x, p.y - 5), wxPoint(p.x + 5, p.y), wxPoint(p.x, p.y + 5), p};
    wxPoint shown[8];
    for (int k = 0; k < 8; ++k)
        shown[k] = OnlyInView(line[k] - shift);
    dc.DrawLines(8, shown);
}

void CProjWnd::DrawAxis(wxDC& dc, const wxSize& client) const
{
    const int h = client.GetHeight();
    // The axis stays at nine tenths of the client height and does not scroll vertically. At 600
    // pixels it lies at 540, with ticks from 520 to 560.
    const int y = h - h / 10;
    dc.DrawLine(OnlyInView(wxPoint(-m_nHPos, y)), OnlyInView(wxPoint(m_nContentWidth - m_nHPos, y)));
    const double today = Now().DateOnly().m_dt;
    // Column 0 is two days before the range starts, which puts the first day at x 160, where
    // SetupRect starts its bars.
    const COleDateTime first = m_dtWindowStart - COleDateTimeSpan(kMarginDays);
    // Only the columns in view: the others would collapse onto the border.
    const int from = std::max(0, (m_nHPos / kDayWidth - 1) * kDayWidth);
    // One column more on either side keeps labels that are only partly in view. At scroll position
    // 250 the loop starts at 160.
    const int to = std::min(m_nContentWidth, m_nHPos + client.GetWidth() + kDayWidth);
    for (int x = from; x <= to; x += kDayWidth) {
        const int sx = x - m_nHPos;
        dc.DrawLine(OnlyInView(wxPoint(sx, y - h / 30)), OnlyInView(wxPoint(sx, y + h / 30)));
        const COleDateTime day = (first + COleDateTimeSpan(x / kDayWidth)).DateOnly();
        // Compared as exact numbers without a time of day, so a marked entry matches only if it
        // holds the bare date.
        const bool bMarked = std::find(m_listMarked.begin(), m_listMarked.end(), day.m_dt) != m_listMarked.end();
        const bool bToday = day.m_dt == today;
        COLORREF colour = bMarked ? RGB(160, 5, 29) : RGB(190, 190, 190);
        if (bToday)
            colour = bMarked ? AdjustColor(RGB(160, 5, 29), 50, 0) : RGB(255, 255, 255);
        const wxRect label = OnlyInView(wxRect(sx, y, kDayWidth, h / 30 + 5));
        if (label.IsEmpty())
            continue;
        dc.SetTextForeground(ToWxColour(colour));
        dc.DrawLabel(day.Format("%d/%m/%Y"), label, wxALIGN_CENTER);
    }
}

void CProjWnd::DrawHot(wxDC& dc, const wxSize& client) const
{
    if (m_nHot < 0 || m_nHot >= static_cast<int>(m_aTasks.size()))
        return;
    const wxPoint shift(m_nHPos, m_nVPos);
    const CProjOpe* pTask = m_aTasks[m_nHot];
    Draw3dRect(dc, OnlyInView(wxRect(pTask->m_rectBar.GetPosition() - shift, pTask->m_rectBar.GetSize())),
               wxColour(255, 210, 166), wxColour(255, 157, 60));
    dc.SetPen(wxPen(wxColour(255, 157, 60), 1));
    DrawConnector(dc, static_cast<size_t>(m_nHot));

    const wxString text = HotText();
    const int width = dc.GetTextExtent(text).GetWidth() + 10;
    const int limit = client.GetWidth() - 15;
    int left = m_ptMouse.x;
    // Keeps the box inside the right margin: in a client 400 wide the limit is 385, so a box of
    // 150 at mouse x 300 moves to 235. A text wider than the space starts at 15 and the box is cut
    // at the limit.
    if (left + width > limit)
        left = std::max(limit - width, 15);
    const int right = std::min(left + width, limit);
    const wxRect box(left, m_ptMouse.y + 20, std::max(right - left, 0), 20);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)));
    dc.DrawRectangle(box);
    Draw3dRect(dc, box, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW),
               wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    dc.DrawLabel(text, box, wxALIGN_CENTER);
}

// Paints from back to front: background, lines, bars, axis, then the hot task with its tooltip on
// top. Nothing is drawn until SetDays has given the content a width.
void CProjWnd::Draw(wxDC& dc, const wxSize& client)
{
    if (m_nContentWidth <= 0)
        return;
    // Must be set before any shape is drawn, because both OnlyInView methods clamp against it.
    m_rectClient = wxRect(client);
    DrawGradientRect(dc, m_rectClient, RGB(77, 113, 119), RGB(100, 140, 153), GRADIENT_VERTICAL);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetPen(wxPen(wxColour(30, 50, 50), 1));
    dc.SetFont(m_font.IsOk() ? m_font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    for (size_t i = 0; i < m_aTasks.size(); ++i)
        DrawConnector(dc, i);

    const wxPoint shift(m_nHPos, m_nVPos);
    auto shown = [&](const wxRect& r) { return OnlyInView(wxRect(r.GetPosition() - shift, r.GetSize())); };
    for (const CProjOpe* pTask : m_aTasks) {
        const wxRect bar = shown(pTask->m_rectBar);
        DrawGradientRect(dc, bar, m_crBarTop, m_crBarBottom, GRADIENT_VERTICAL);
        DrawGradientRect(dc, shown(pTask->m_rectProgress), m_crProgressTop, m_crProgressBottom, GRADIENT_VERTICAL);
        if (pTask->m_fCompletion > 1.0f)
            DrawGradientRect(dc, shown(pTask->m_rectOverrun), m_crOverrunTop, m_crOverrunBottom, GRADIENT_VERTICAL);
        if (bar.IsEmpty())
            continue;
        // The bar's label keeps the C formatting: a point as decimal separator.
        const wxString label = wxString::Format("%s ( %.2f%c Completato )", pTask->m_strDescription,
                                                pTask->m_fCompletion * 100.0, '%');
        dc.SetTextForeground(*wxWHITE);
        // Fitted to the visible part of the bar, so the label stays readable when a long bar is
        // partly scrolled out.
        dc.DrawLabel(wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, bar.GetWidth()), bar, wxALIGN_CENTER);
    }

    dc.SetPen(wxPen(wxColour(30, 50, 50), 1));
    DrawAxis(dc, client);
    DrawHot(dc, client);
}

void CProjWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    // Only the client area is buffered: a chart of years would need a picture of hundreds of
    // megabytes, and every shape is clamped into the client area anyway.
    const wxRect client(GetClientSize());
    CMemDCEx dc(&paint, &client);
    Draw(*dc, client.GetSize());
}

// Left empty without Skip, so the default erasing does not run before each paint and cause
// flicker.
void CProjWnd::OnEraseBkgnd(wxEraseEvent&)
{
}

void CProjWnd::OnScroll(wxScrollWinEvent& event)
{
    const wxSize client = GetClientSize();
    if (event.GetOrientation() == wxHORIZONTAL) {
        // Positions are in pixels and kept here; the toolkit moves nothing by itself, so the
        // scrollbar is set and the whole view repainted. Shifting the old picture would not do, as
        // the axis stays in place vertically.
        m_nHPos = ScrolledPosition(event, m_nHPos, 40, client.GetWidth(), m_nContentWidth);
        SetScrollPos(wxHORIZONTAL, m_nHPos);
    } else {
        m_nVPos = ScrolledPosition(event, m_nVPos, 50, client.GetHeight(), m_nContentHeight);
        SetScrollPos(wxVERTICAL, m_nVPos);
    }
    Repaint();
}

void CProjWnd::DeleteTasks()
{
    // Borrowed tasks belong to someone else and are only forgotten; otherwise the chart owns them.
    if (!m_bBorrowed)
        for (CProjOpe* pTask : m_aTasks)
            delete pTask;
    m_aTasks.clear();
    m_aPoints.clear();
    m_listMarked.clear();
}

void CProjWnd::OnDestroy(wxWindowDestroyEvent& event)
{
    // Destroy events of child windows also travel up to here and must not empty the chart.
    if (event.GetEventObject() == this)
        DeleteTasks();
    event.Skip();
}

void CProjWnd::OnMouseMove(wxMouseEvent& event)
{
    m_ptMouse = event.GetPosition();
    const int nHot = TaskAt(m_ptMouse + wxPoint(m_nHPos, m_nVPos));
    const bool bChanged = nHot != m_nHot;
    m_nHot = nHot;
    // The tooltip follows the mouse over a task.
    if (bChanged || m_nHot >= 0)
        Repaint();
}

void CProjWnd::OnLButtonDblClk(wxMouseEvent& event)
{
    // A chart with borrowed tasks does not report double clicks. Otherwise the parent gets the id
    // of the task, not its index.
    if (m_bBorrowed)
        return;
    const int nTask = TaskAt(event.GetPosition() + wxPoint(m_nHPos, m_nVPos));
    if (nTask >= 0 && GetParent())
        SendMessage(GetParent(), WM_PROJDBLCLK, 0, m_aTasks[nTask]->m_nId);
}

void CProjWnd::Repaint()
{
    if (!GetHandle())
        return;
    // Refresh and Update together paint at once, so the tooltip and the scrolling keep up with the
    // mouse.
    Refresh(false);
    Update();
}
