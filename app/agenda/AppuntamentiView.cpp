/*
 * Sets up the agenda view and its scrolled window, keeps the shown day loaded and builds the
 * Italian texts of the header. The constructor binds messages and commands, Create makes the
 * window and sends its paint, mouse, key and scroll events to the view, and the first
 * WM_UPDATETITLE loads today. From then on LoadDay, AddAppuntamento and SetWorkingHours change
 * m_day and Repaint shows the result. m_pWindow is null before Create and after the window's
 * destruction, so code outside Create tests it before use. Window and view may go in either order;
 * in both cases DetachScrollBar must run first.
 */
#include "agenda/AppuntamentiView.h"

#include "plants/MainMessages.h"
#include "win/folders.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

wxIMPLEMENT_DYNAMIC_CLASS(CAppuntamentiView, wxView);

namespace {

std::function<DATE()>& Clock()
{
    // Built at the first call, so it can be used during another file's static initialisation. The
    // returned reference lets SetClock replace the stored function.
    static std::function<DATE()> clock;
    return clock;
}

// The leading space lets a name follow the day number directly: "5" and " Marzo" give "5 Marzo".
const wchar_t* const kMonths[] = {L" Gennaio", L" Febbraio", L" Marzo",     L" Aprile",   L" Maggio",   L" Giugno",
                                  L" Luglio",  L" Agosto",   L" Settembre", L" Ottobre", L" Novembre", L" Dicembre"};
const wchar_t* const kWeekdays[] = {L"Domenica", L"Lunedì",  L"Martedì", L"Mercoledì",
                                    L"Giovedì",  L"Venerdì", L"Sabato"};

wxString MonthName(int month)
{
    return month >= 1 && month <= 12 ? wxString(kMonths[month - 1]) : wxString();
}

// The calendar sheet of the title band, drawn on the mask colour.
wxBitmap LoadCalendarIcon()
{
    // The empty file name makes the program folder count as a directory, so "images" is appended
    // below it.
    wxFileName path(GetProgramFolder(), "");
    path.AppendDir("images");
    path.SetFullName("calendar.png");
    wxImage image;
    // A missing or unreadable picture gives an invalid bitmap, not an error. Testing for the file
    // first avoids the message wxImage logs when it cannot open one.
    if (!path.FileExists() || !image.LoadFile(path.GetFullPath(), wxBITMAP_TYPE_PNG))
        return wxBitmap();
    image.SetMaskColour(192, 192, 192);
    return wxBitmap(image);
}

} // namespace

void CAppuntamentiView::SetClock(std::function<DATE()> clock)
{
    Clock() = std::move(clock);
}

COleDateTime CAppuntamentiView::Now()
{
    return Clock() ? COleDateTime(Clock()()) : COleDateTime::GetCurrentTime();
}

CAppuntamentiView::CAppuntamentiView() : m_day(Now().m_dt)
{
    BindMessage(this, WM_UPDATETITLE, &CAppuntamentiView::OnUpdateTitle);
    BindMessage(this, WM_STORECOLUMNS, &CAppuntamentiView::OnStoreColumns);
    BindMessage(this, WM_UPDATEGIACENZE, &CAppuntamentiView::OnUpdateGiacenze);
    BindCommands();
}

CAppuntamentiView::~CAppuntamentiView()
{
    // The pushed handler must come off before the window is destroyed, and the unbinding keeps the
    // destroy event from calling into a view that is itself going away.
    DetachScrollBar();
    if (m_pWindow) {
        m_pWindow->Unbind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
        m_pWindow->Destroy();
    }
}

bool CAppuntamentiView::Create(wxWindow* parent, wxWindowID id)
{
    m_pWindow = new Window(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_THEME);
    // Everything is painted off-screen; erasing first would only flicker.
    m_pWindow->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_pWindow->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // One pixel per scroll unit, so scroll positions and document pixels are the same numbers; the
    // 0 switches horizontal scrolling off.
    m_pWindow->SetScrollRate(0, 1);
    m_pWindow->SetVirtualSize(0, agenda::kDocumentHeight);
    m_pWindow->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_DEFAULT);
    m_pWindow->Bind(wxEVT_PAINT, &CAppuntamentiView::OnPaint, this);
    m_pWindow->Bind(wxEVT_LEFT_DCLICK, &CAppuntamentiView::OnLButtonDblClk, this);
    m_pWindow->Bind(wxEVT_LEFT_DOWN, &CAppuntamentiView::OnLButtonDown, this);
    m_pWindow->Bind(wxEVT_MOTION, &CAppuntamentiView::OnMouseMove, this);
    m_pWindow->Bind(wxEVT_LEFT_UP, &CAppuntamentiView::OnLButtonUp, this);
    m_pWindow->Bind(wxEVT_KEY_DOWN, &CAppuntamentiView::OnKeyDown, this);
    m_pWindow->Bind(wxEVT_MOUSEWHEEL, &CAppuntamentiView::OnMouseWheel, this);
    m_scrollBar = std::make_unique<wxEvtHandler>();
    for (const wxEventTypeTag<wxScrollWinEvent>& type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
          wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        m_scrollBar->Bind(type, &CAppuntamentiView::OnVScroll, this);
    // Pushing does not hand over ownership: m_scrollBar still owns the handler, and the flag
    // records that it has to be removed before either side is freed.
    m_pWindow->PushEventHandler(m_scrollBar.get());
    m_bScrollBarPushed = true;
    // Another window took the mouse: the drag ends where it was.
    m_pWindow->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bDragging = false; });
    // Destroyed with its parent, the window leaves the view without one.
    m_pWindow->Bind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
    return true;
}

void CAppuntamentiView::OnWindowDestroy(wxWindowDestroyEvent& event)
{
    event.Skip();
    // Destroy events also climb up from child windows, so the pointer is dropped only when the
    // window itself is the one going.
    if (event.GetEventObject() == m_pWindow) {
        DetachScrollBar();
        m_pWindow = nullptr;
    }
}

void CAppuntamentiView::DetachScrollBar()
{
    // The flag and the null tests make a second call harmless. The mouse is released here because
    // the window can still do it.
    if (m_pWindow && m_pWindow->HasCapture())
        m_pWindow->ReleaseMouse();
    if (m_pWindow && m_bScrollBarPushed)
        m_pWindow->RemoveEventHandler(m_scrollBar.get());
    m_bScrollBarPushed = false;
}

bool CAppuntamentiView::OnClose(bool deleteWindow)
{
    if (deleteWindow && m_pWindow) {
        DetachScrollBar();
        m_pWindow->Unbind(wxEVT_DESTROY, &CAppuntamentiView::OnWindowDestroy, this);
        m_pWindow->Destroy();
        m_pWindow = nullptr;
    }
    return true;
}

const db::CSession& CAppuntamentiView::Session() const
{
    // A session given by SetSession counts only while it is open. Both branches are const lvalues,
    // so a reference is returned, not a copy.
    return m_session.IsOpen() ? m_session : ProgramSession();
}

void CAppuntamentiView::OnInitialUpdate()
{
    // OnUpdateTitle calls this for each activation message; later calls must not throw the user
    // back to today.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_baseFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The frame keeps its size: it holds four views, and this one may not have a width yet.
    m_icon = LoadCalendarIcon();
    LoadDay(Now().m_dt, true);
}

void CAppuntamentiView::LoadDay(DATE date, bool bRedraw)
{
    // A changed Easter repaints even when the caller asked for no redraw, since the header shows
    // it.
    const bool easterChanged = m_day.Load(Session(), date, agenda::VisitSettings::FromProfile());
    // One repaint for the whole load, not one per item.
    if (bRedraw || easterChanged)
        Repaint();
}

void CAppuntamentiView::AddAppuntamento(CAppuntamento item, bool bRedraw)
{
    m_day.m_items.push_back(std::move(item));
    if (bRedraw)
        Repaint();
}

void CAppuntamentiView::SetWorkingHours(DATE start, DATE end, DATE pauseStart, DATE pauseEnd, bool bRedraw)
{
    m_day.SetWorkingHours(start, end, pauseStart, pauseEnd);
    if (bRedraw)
        Repaint();
}

void CAppuntamentiView::Repaint()
{
    if (m_pWindow && m_pWindow->IsShownOnScreen()) {
        m_pWindow->Refresh(false);
        // Update paints at once; inside the paint handler it would enter painting again, so there
        // the area is just marked.
        if (!m_bPainting)
            m_pWindow->Update();
    }
}

bool CAppuntamentiView::IsToday() const
{
    const COleDateTime now = Now();
    const COleDateTime& shown = m_day.m_date;
    // Calendar fields are compared because a DATE also carries the time: 45000.25 and 45000.75 are
    // the same day but different numbers.
    return shown.IsValid() && shown.GetYear() == now.GetYear() && shown.GetMonth() == now.GetMonth() &&
           shown.GetDay() == now.GetDay();
}

int CAppuntamentiView::ScrollY() const
{
    // Added to a window y it gives the document y: scrolled by 300, a click at 120 lies at 420.
    return m_pWindow ? m_pWindow->CalcUnscrolledPosition(wxPoint(0, 0)).y : 0;
}

agenda::Box CAppuntamentiView::GetAppuntamentoRect(LONG id, DATE start, DATE end, bool& bAllDay) const
{
    const int width = m_pWindow ? m_pWindow->GetClientSize().GetWidth() : 0;
    const agenda::ItemPlace place =
        agenda::GetAppuntamentoRect(m_day.m_items, id, start, end, m_day.m_date.m_dt, width, ScrollY());
    bAllDay = place.allDay;
    return place.box;
}

LRESULT CAppuntamentiView::OnUpdateTitle(WPARAM, LPARAM)
{
    // The frame makes the view active through this message: the first time, the day loads.
    OnInitialUpdate();
    if (auto* frame = wxDynamicCast(GetFrame(), wxFrame))
        frame->SetTitle("Appuntamenti - Brivolta");
    return 1;
}

LRESULT CAppuntamentiView::OnStoreColumns(WPARAM, LPARAM)
{
    return 0; // the agenda has no columns to keep
}

LRESULT CAppuntamentiView::OnUpdateGiacenze(WPARAM, LPARAM)
{
    return 0;
}

wxString CAppuntamentiView::TitleText(const COleDateTime& date)
{
    return wxString::Format("%d", date.GetDay()) + MonthName(date.GetMonth()) +
           wxString::Format(" %d", date.GetYear());
}

wxString CAppuntamentiView::WeekdayText(const COleDateTime& date)
{
    const int weekday = date.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
    const wxString name = weekday >= 1 && weekday <= 7 ? wxString(kWeekdays[weekday - 1]) : wxString();
    return name + wxString::Format(" %d", date.GetDay()) + " " + MonthName(date.GetMonth());
}

wxString CAppuntamentiView::EasterText(int year, const COleDateTime& easter)
{
    // For 2024 and 31 March this gives "Giorno di pasqua nel 2024: 31 Marzo".
    return wxString::Format("Giorno di pasqua nel %d: %d", year, easter.GetDay()) + MonthName(easter.GetMonth());
}
