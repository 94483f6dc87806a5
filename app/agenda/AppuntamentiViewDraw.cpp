// The agenda view's painting: everything off-screen over the clip box, in document pixels.
#include "agenda/AppuntamentiView.h"

#include "GradientRect.h"
#include "MemDCEx.h"
#include "utl/Color.h"
#include "utl/PenDC.h"

#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/tokenzr.h>

using agenda::Box;

namespace {

// The light and dark today colours serve two gradients in opposite order: light to dark in the
// header's day band, dark to light in the hour column's band for the present time.
const COLORREF kNonWorking = RGB(255, 244, 188);
const COLORREF kWorking = RGB(255, 250, 225);
const COLORREF kHourLine = RGB(234, 208, 152);
const COLORREF kHalfHourLine = RGB(243, 228, 177);
const COLORREF kTodayLight = RGB(255, 243, 225);
const COLORREF kTodayDark = RGB(254, 187, 86);
const COLORREF kSelected = RGB(50, 140, 173);
const COLORREF kStrip = RGB(36, 120, 153);

COLORREF Sys(wxSystemColour index)
{
    return ToColorRef(wxSystemSettings::GetColour(index));
}

// Right and bottom are exclusive. A box turned inside out by clamping gets size 0 instead of a
// negative one, and Fill then skips it: top 100 and bottom 90 give height 0.
wxRect ToRect(const Box& box)
{
    return wxRect(box.left, box.top, std::max(box.Width(), 0), std::max(box.Height(), 0));
}

wxRect ToRect(int left, int top, int right, int bottom)
{
    return ToRect(Box{left, top, right, bottom});
}

// The transparent pen keeps an outline from being drawn around the area. Pen and brush stay
// changed afterwards, so code that draws its own outline must set both again after a Fill.
void Fill(wxDC& dc, const wxRect& rect, COLORREF color)
{
    if (rect.IsEmpty())
        return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(color)));
    dc.DrawRectangle(rect);
}

void Line(wxDC& dc, int x1, int y1, int x2, int y2, COLORREF color)
{
    // DrawLine leaves out the end point. Callers that need the last pixel pass one more, as
    // Frame3D does for its right edge.
    dc.SetPen(wxPen(ToWxColour(color), 1));
    dc.DrawLine(x1, y1, x2, y2);
}

// One line of text in the rectangle, cut with an ellipsis at the end when too long.
void DrawOneLine(wxDC& dc, const wxString& text, const wxRect& rect, int align)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    // The text is measured with the font selected in the DC, so callers must set the font before
    // calling.
    const wxString shown = wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, rect.width);
    dc.DrawLabel(shown, rect, align | wxALIGN_CENTER_VERTICAL);
}

// The frame of the item strip: dark at the top and left, shadow at the bottom and right.
void Frame3D(wxDC& dc, const wxRect& rect)
{
    if (rect.IsEmpty())
        return;
    const COLORREF dark = Sys(wxSYS_COLOUR_3DDKSHADOW);
    const COLORREF shadow = Sys(wxSYS_COLOUR_BTNSHADOW);
    Line(dc, rect.x, rect.y, rect.GetRight(), rect.y, dark);
    Line(dc, rect.x, rect.y, rect.x, rect.GetBottom(), dark);
    // One past the bottom, so that this line paints the lower right corner, which the bottom line
    // leaves out.
    Line(dc, rect.GetRight(), rect.y, rect.GetRight(), rect.GetBottom() + 1, shadow);
    Line(dc, rect.x, rect.GetBottom(), rect.GetRight(), rect.GetBottom(), shadow);
}

// A multi-line text laid out as an edit control shows it: lines break only where the text has
// its own line ends, and a line that would not fit whole is left out.
void DrawEditText(wxDC& dc, const wxString& text, const wxRect& rect)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const int lineHeight = dc.GetCharHeight();
    // Lines are not wrapped, so the clip cuts off whatever runs past the right edge.
    wxDCClipper clip(dc, rect);
    int y = rect.y;
    // Empty tokens are kept so that a blank line in the text still takes up its height.
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        // A text with CR LF ends is split at the LF, and the CR left behind would otherwise be
        // drawn.
        if (line.EndsWith("\r"))
            line.RemoveLast();
        // GetBottom is the last row inside the rectangle, hence the + 1. With y 100, height 30 and
        // lines of 14, those at 100 and 114 are drawn; the third would end at 142, past 130, and
        // stops the loop.
        if (y + lineHeight > rect.GetBottom() + 1)
            break;
        dc.DrawText(line, rect.x, y);
        y += lineHeight;
    }
}

} // namespace

void CAppuntamentiView::OnPaint(wxPaintEvent&)
{
    if (!m_pWindow)
        return;
    wxPaintDC paint(m_pWindow);
    // Shifts the DC by the scroll position. From here on coordinates are document pixels, and the
    // header has to add the scroll offset to stay in place.
    m_pWindow->DoPrepareDC(paint);
    m_bPainting = true;
    if (!m_bInitialised)
        OnInitialUpdate();
    OnDraw(&paint);
    m_bPainting = false;
}

wxFont CAppuntamentiView::MakeFont(int height, bool bold) const
{
    // Changing the copy leaves m_baseFont as it is. The height is in pixels because the bands and
    // rows the text goes into have fixed pixel sizes; width 0 lets the font choose its own
    // proportions.
    wxFont font = m_baseFont.IsOk() ? m_baseFont : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPixelSize(wxSize(0, height));
    font.SetWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    return font;
}

void CAppuntamentiView::OnDraw(wxDC* pDC)
{
    if (!m_pWindow || !pDC)
        return;
    // The flag is true once the first paint has happened. It is set before Refresh, so the paint
    // requested below draws the view instead of scrolling again. On a day other than today the
    // first paint goes straight on to drawing.
    if (!m_bFirstPaint) {
        m_bFirstPaint = true;
        if (IsToday()) {
            // The current hour a third of the way down; the next paint shows it.
            const int height = m_pWindow->GetClientSize().GetHeight();
            // The furthest the view can scroll; 0 when the window is taller than the document.
            const int limit = std::max(agenda::kDocumentHeight - height, 0);
            m_pWindow->Scroll(0, agenda::FirstScrollPosition(height, Now().GetHour(), limit));
            m_pWindow->Refresh(false);
            return;
        }
    }
    CMemDCEx dc(pDC);
    DrawView(*dc);
}

void CAppuntamentiView::DrawView(wxDC& dc)
{
    const wxSize client = m_pWindow ? m_pWindow->GetClientSize() : dc.GetSize();
    // The scroll offset in document pixels. Whatever is placed relative to s stands still in the
    // window, and whatever is placed by the grid alone moves with the scrolling.
    const int s = ScrollY();
    const wxFont oldFont = dc.GetFont();
    const wxColour oldText = dc.GetTextForeground();
    const wxColour oldBack = dc.GetTextBackground();
    const int oldMode = dc.GetBackgroundMode();
    {
        CPenDC pen(dc, Sys(wxSYS_COLOUR_BTNSHADOW));
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.SetTextForeground(*wxWHITE);
        dc.SetTextBackground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        dc.SetFont(MakeFont(14, false));

        // The order matters. All-day items are painted over the header's band, and timed items
        // over the grid and the hour column. DrawHourColumn also sets no text colour of its own:
        // it uses the window text colour that DrawHeader leaves, not the white chosen above for
        // the title.
        DrawHeader(dc, client.x, client.y, s);
        DrawHourColumn(dc, client.x, client.y, s);
        DrawDayArea(dc, client.x, client.y, s);
        DrawAppuntamenti(dc);
    }
    dc.SetFont(oldFont);
    dc.SetTextForeground(oldText);
    dc.SetTextBackground(oldBack);
    dc.SetBackgroundMode(oldMode);
}

void CAppuntamentiView::DrawHeader(wxDC& dc, int width, int, int s)
{
    const COleDateTime& date = m_day.m_date;
    const COLORREF highlight = Sys(wxSYS_COLOUR_HIGHLIGHT);

    // Title band.
    DrawGradientRect(dc, ToRect(0, s, width, s + 25), AdjustColor(highlight, 40, 50), AdjustColor(highlight, -30, 50),
                     GRADIENT_VERTICAL);
    // Ends 30 pixels before the right edge to leave room for the icon, which starts at width - 23.
    // The date and the caption share this rectangle, one aligned right and the other left.
    const wxRect title = ToRect(5, s + 3, width - 30, s + 22);
    // Drawn before the font changes, so the date has the normal 14 pixel font set by DrawView and
    // only the caption is bold.
    DrawOneLine(dc, TitleText(date), title, wxALIGN_RIGHT);
    if (m_icon.IsOk())
        dc.DrawBitmap(m_icon, width - 23, s + 5, true);
    dc.SetFont(MakeFont(16, true));
    DrawOneLine(dc, "Calendario", title, wxALIGN_LEFT);

    // Day band: the weekday line and the date of Easter.
    const wxRect dayBand = ToRect(50, s + 25, width, s + 45);
    if (IsToday())
        DrawGradientRect(dc, dayBand, kTodayLight, kTodayDark, GRADIENT_VERTICAL);
    else
        Fill(dc, dayBand, Sys(wxSYS_COLOUR_BTNFACE));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.SetFont(MakeFont(12, false));
    DrawOneLine(dc, WeekdayText(date), ToRect(60, s + 25, width, s + 45), wxALIGN_LEFT);
    // Easter gets the right half of the band: with width 460 its rectangle runs from 260 to 450.
    DrawOneLine(dc, EasterText(date.GetYear(), m_day.m_easter), ToRect(60 + (width - 60) / 2, s + 25, width - 10, s + 45),
                wxALIGN_RIGHT);

    // All-day band.
    Fill(dc, ToRect(50, s + 45, width, s + 80),
         m_bAllDaySelected ? RGB(255, 255, 255) : AdjustColor(Sys(wxSYS_COLOUR_APPWORKSPACE), 20, 0));
}

void CAppuntamentiView::DrawHourColumn(wxDC& dc, int, int height, int s)
{
    using agenda::GridY;
    const int headerBottom = s + agenda::kHeaderHeight;
    // Starts right under the title band, not under the whole header, so the column also fills the
    // space to the left of the day and all-day bands.
    Fill(dc, ToRect(0, s + 25, agenda::kLeftColumn, s + height), Sys(wxSYS_COLOUR_BTNFACE));
    if (IsToday()) {
        const COleDateTime now = Now();
        const COleDateTime later = now + COleDateTimeSpan(0, 0, 15, 0);
        // Both ends are held at the header's lower edge. When the present time is scrolled out
        // above it, top and bottom become equal and the band has no height.
        const int top = std::max(GridY(now), headerBottom);
        // A quarter of an hour past 23:45 would wrap to the top of the grid.
        const int bottom = std::max(later.GetDay() == now.GetDay() ? GridY(later) : GridY(24, 0, 0), headerBottom);
        DrawGradientRect(dc, ToRect(0, top, agenda::kLeftColumn, bottom), kTodayDark, kTodayLight, GRADIENT_VERTICAL);
    }
    Line(dc, agenda::kLeftColumn, s + 25, agenda::kLeftColumn, s + height, Sys(wxSYS_COLOUR_BTNSHADOW));
    // Goes up to 24 inclusive, because the last line closes the grid. The labels below stop at 23.
    for (int hour = 0; hour <= 24; ++hour) {
        const int y = GridY(hour, 0, 0);
        if (y >= headerBottom)
            Line(dc, 5, y, 45, y, Sys(wxSYS_COLOUR_3DDKSHADOW));
    }
    for (int hour = 0; hour < 24; ++hour) {
        const int y = GridY(hour, 0, 0);
        // A label whose top lies above the header's edge is left out whole. The header is already
        // painted, and a partly scrolled label would cover it.
        if (y < headerBottom)
            continue;
        dc.SetFont(MakeFont(20, true));
        dc.DrawLabel(wxString::Format("%d", hour), ToRect(5, y, 30, y + 40), wxALIGN_CENTER);
        dc.SetFont(MakeFont(14, false));
        dc.DrawLabel("00", ToRect(30, y, 45, y + 20), wxALIGN_CENTER);
    }
}

void CAppuntamentiView::DrawDayArea(wxDC& dc, int width, int height, int s)
{
    using agenda::GridY;
    const int headerBottom = s + agenda::kHeaderHeight;
    // The whole area first gets the non-working colour and the working bands go over it. Without a
    // valid start and end the day stays non-working throughout.
    Fill(dc, ToRect(agenda::kDayLeft, headerBottom, width, s + height), kNonWorking);
    const agenda::WorkingHours& hours = m_day.m_hours;
    if (hours.start.IsValid() && hours.end.IsValid()) {
        auto band = [&](const COleDateTime& from, const COleDateTime& to) {
            Fill(dc, ToRect(agenda::kDayLeft, std::max(GridY(from), headerBottom), width, std::max(GridY(to), headerBottom)),
                 kWorking);
        };
        // A valid pause splits the day in two: hours 8 to 18 with a pause from 12 to 14 give bands
        // 8-12 and 14-18, and the pause keeps the non-working colour.
        if (hours.pauseStart.IsValid() && hours.pauseEnd.IsValid()) {
            band(hours.start, hours.pauseStart);
            band(hours.pauseEnd, hours.end);
        } else {
            band(hours.start, hours.end);
        }
    }
    // Drawn after the bands, which would otherwise hide the lines. The hour 0 line is at 80.
    for (int y = 80; y <= 1040; y += agenda::kHourHeight)
        if (y >= headerBottom)
            Line(dc, agenda::kDayLeft, y, width, y, kHourLine);
    for (int y = 100; y <= 1060; y += agenda::kHourHeight)
        if (y >= headerBottom)
            Line(dc, agenda::kDayLeft, y, width, y, kHalfHourLine);
    Line(dc, agenda::kDayLeft, headerBottom, agenda::kDayLeft, s + height, Sys(wxSYS_COLOUR_3DDKSHADOW));

    // An anchor of -1 means no rows are selected. An end row of -1 means that only the anchor row
    // is.
    if (m_nAnchorRow != -1) {
        const int last = m_nEndRow == -1 ? m_nAnchorRow : m_nEndRow;
        // The end may lie above the anchor: anchor 10 and end 7 fill rows 7 to 10.
        for (int row = std::min(m_nAnchorRow, last); row <= std::max(m_nAnchorRow, last); ++row) {
            const int top = agenda::kHeaderHeight + agenda::kRowHeight * row;
            // The fill starts one pixel below the row's top, which keeps the grid line there
            // visible. Rows starting above the header's edge are skipped.
            if (top >= headerBottom)
                Fill(dc, ToRect(61, top + 1, width, top + agenda::kRowHeight), Sys(wxSYS_COLOUR_HIGHLIGHT));
        }
    }
}

void CAppuntamentiView::DrawAppuntamenti(wxDC& dc)
{
    const int width = m_pWindow ? m_pWindow->GetClientSize().GetWidth() : dc.GetSize().GetWidth();
    const int s = ScrollY();
    // Items are painted in list order, so where two overlap the later one covers the earlier.
    for (const CAppuntamento& item : m_day.m_items)
        DrawItem(dc, item, width, s);
}

void CAppuntamentiView::DrawItem(wxDC& dc, const CAppuntamento& item, int width, int s)
{
    const int headerBottom = s + agenda::kHeaderHeight;
    const wxFont titleFont = MakeFont(14, true);
    const wxFont descrFont = MakeFont(12, false);
    const agenda::ItemPlace place =
        agenda::GetAppuntamentoRect(m_day.m_items, item.m_nID, item.m_dtInit, item.m_dtEnd, m_day.m_date.m_dt, width, s);
    const bool selected = item.m_nID == m_day.m_nSelectedID;
    wxSize titleSize, descrSize;
    // Only a selected timed item has its text measured, in the fonts used to draw it below. In the
    // other cases DrawnBox gets zero sizes.
    if (selected && !place.allDay) {
        dc.SetFont(titleFont);
        titleSize = dc.GetTextExtent(item.m_strOggetto);
        dc.SetFont(descrFont);
        descrSize = dc.GetMultiLineTextExtent(item.m_strDescrizione);
    }
    const Box box = agenda::DrawnBox(place, selected, titleSize.x, titleSize.y, descrSize.x, descrSize.y);

    // White stays for maintenance and for computed deadlines. The two other colours are the same
    // as in CComboApp::KindColor, so a change here needs one there to keep the list and the agenda
    // alike.
    COLORREF fill = RGB(255, 255, 255);
    if (item.m_nTipo == APPUNTAMENTO_APPUNTAMENTO)
        fill = RGB(230, 200, 120);
    else if (item.m_nTipo == APPUNTAMENTO_SCADENZA)
        fill = RGB(200, 210, 190);
    const COLORREF shadowPen = Sys(wxSYS_COLOUR_BTNSHADOW);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));

    // An all-day item has no strip, shadow or description, and it returns before the test against
    // the header's edge, which applies to timed items only.
    if (place.allDay) {
        dc.SetBrush(wxBrush(ToWxColour(fill)));
        dc.SetPen(selected ? wxPen(ToWxColour(kSelected), 2) : wxPen(ToWxColour(shadowPen), 1));
        dc.DrawRectangle(ToRect(box));
        dc.SetFont(MakeFont(12, true));
        DrawOneLine(dc, item.m_strOggetto, ToRect(box.left + 5, box.top, box.right - 5, box.bottom), wxALIGN_LEFT);
        return;
    }

    // An item that ends at or above the header's edge is scrolled out of sight, and drawing it
    // would paint over the header.
    if (box.bottom <= headerBottom)
        return;
    const Box visible = agenda::VisibleBox(box, s);
    const wxRect strip = ToRect(agenda::kLeftColumn, visible.top, agenda::kDayLeft, visible.bottom);
    if (selected) {
        Fill(dc, ToRect(box.left, box.bottom, box.right, box.bottom + 5), kSelected);
        // The upper bar is drawn only if all its 5 pixels lie below the header; the lower one
        // needs no test, since the box ends below the header's edge.
        if (box.top - 5 > headerBottom)
            Fill(dc, ToRect(box.left, box.top - 5, box.right, box.top), kSelected);
        Fill(dc, strip, kSelected);
    } else {
        const COLORREF shadow = AdjustColor(shadowPen, 40, 0);
        Fill(dc, ToRect(box.left + 5, box.bottom, box.right + 5, box.bottom + 5), shadow);
        // The shadow is shifted 5 pixels right and down. Its top is held at the header's edge for
        // an item that is partly scrolled out.
        Fill(dc, ToRect(box.right, std::max(box.top + 5, headerBottom), box.right + 5, box.bottom), shadow);
        Fill(dc, strip, kStrip);
    }
    Frame3D(dc, strip);

    dc.SetBrush(wxBrush(ToWxColour(fill)));
    dc.SetPen(wxPen(ToWxColour(shadowPen), 1));
    dc.DrawRectangle(ToRect(visible));
    // An item away from the left edge of the day area does not touch its coloured strip, so it
    // gets its own 3 pixel bar to show the selection.
    if (selected && box.left > agenda::kDayLeft)
        Fill(dc, ToRect(box.left, visible.top, box.left + 3, visible.bottom), kSelected);

    // The title needs some part of the item's first 25 pixels below the header. Further down, only
    // the description is left to draw.
    if (box.top + 25 > headerBottom) {
        dc.SetFont(titleFont);
        DrawOneLine(dc, item.m_strOggetto, ToRect(box.left + 5, visible.top + 3, box.right - 5, box.top + 25),
                    wxALIGN_LEFT);
        Line(dc, box.left + 5, box.top + 30, box.right - 5, box.top + 30, shadowPen);
    }
    dc.SetFont(descrFont);
    // The text is laid out from the top of this rectangle. When the item's head is scrolled out,
    // the description still begins with its first line, just under the header, and loses lines at
    // the end as the space shrinks.
    DrawEditText(dc, item.m_strDescrizione,
                         ToRect(box.left + 5, std::max(box.top + 35, headerBottom), box.right - 5, box.bottom - 5));
}
