#include "Gui.h"

#include "TestEnv.h"
#include "ui/ListCtrl.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <filesystem>
#include <thread>

#include <gtk/gtk.h>

namespace testenv {

bool ClickButton(wxWindow* window, int id)
{
    wxWindow* button = window ? window->FindWindow(id) : nullptr;
    if (!button || !button->IsShown() || !button->IsEnabled())
        return false;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    return true;
}

namespace {

// A left button pressed and let go at `point` of the list, as the mouse gives it.
void ClickListAt(CListCtrl* list, const wxPoint& point)
{
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(point);
    down.SetEventObject(list);
    list->ProcessWindowEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(point);
    up.SetEventObject(list);
    list->ProcessWindowEvent(up);
}

} // namespace

bool ClickListCheckBox(CListCtrl* list, int row)
{
    wxRect bounds;
    if (!list->EnsureVisible(row, false) || !list->GetItemRect(row, bounds, LVIR_BOUNDS))
        return false;
    for (int x = bounds.x; x < bounds.x + 40; ++x) {
        LVHITTESTINFO info;
        info.pt = wxPoint(x, bounds.y + bounds.height / 2);
        if (list->HitTest(info) == row && (info.flags & LVHT_ONITEMSTATEICON)) {
            ClickListAt(list, info.pt);
            return true;
        }
    }
    return false;
}

bool ClickListCell(CListCtrl* list, int row, int column)
{
    wxRect cell;
    if (!list->GetSubItemRect(row, column, LVIR_LABEL, cell))
        return false;
    ClickListAt(list, wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    return true;
}

void PumpEvents()
{
    if (!wxTheApp)
        return;
    for (int i = 0; i < 100 && (wxTheApp->HasPendingEvents() || wxTheApp->Pending()); ++i) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
    }
    wxTheApp->ProcessIdle();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool WaitForInputFocus(wxWindow* window, wxWindow* focus, std::chrono::milliseconds limit)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top)
        return false;
    PumpUntil([window] { return window->IsShownOnScreen(); }, limit);
    top->Raise();
    const wxPoint centre = window->GetScreenRect().GetPosition() + window->GetSize() / 2;
    wxUIActionSimulator().MouseMove(centre);
    if (focus)
        focus->SetFocus();
    return PumpUntil(
        [top, focus, centre] {
            return top->IsActive() && wxGetMousePosition() == centre && (!focus || wxWindow::FindFocus() == focus);
        },
        limit);
}

namespace {

// The toolkit's double-click time: two presses of a button on one spot within it make a double
// click (counted on the display's clock, in milliseconds).
const char* const kDoubleClickTime = "gtk-double-click-time";

int DoubleClickTime()
{
    int ms = 0;
    g_object_get(gtk_settings_get_default(), kDoubleClickTime, &ms, nullptr);
    return ms;
}

void SetDoubleClickTime(int ms)
{
    g_object_set(gtk_settings_get_default(), kDoubleClickTime, ms, nullptr);
}

} // namespace

SingleClicks::SingleClicks()
    : m_before(DoubleClickTime())
{
    PumpEvents(); // presses already sent count with the time they were sent under
    SetDoubleClickTime(0);
}

SingleClicks::~SingleClicks()
{
    PumpEvents();
    SetDoubleClickTime(m_before);
}

void DoubleClick()
{
    wxUIActionSimulator sim;
    const int before = DoubleClickTime();
    PumpEvents();
    // The first click under no double-click time: it joins no click before it, not even the
    // second of an earlier double click (which would make it a triple one).
    SetDoubleClickTime(0);
    sim.MouseClick();
    // The simulator waits for the display to take each click; the toolkit reads it here, under
    // the time it was sent with.
    PumpEvents();
    // An hour: far longer than any display takes between two clicks.
    SetDoubleClickTime(3600 * 1000);
    sim.MouseClick();
    PumpEvents();
    SetDoubleClickTime(before);
}

namespace {

struct PaintSeen : wxEvtHandler {
    bool seen = false;
    void OnPaint(wxPaintEvent& event)
    {
        seen = true;
        event.Skip();
    }
};

} // namespace

bool PaintOnScreen(wxWindow& window, std::chrono::milliseconds limit)
{
    // A paint comes only to a window the display shows: before it is mapped, the refresh waits
    // for the exposure that mapping brings.
    PaintSeen paint;
    window.Bind(wxEVT_PAINT, &PaintSeen::OnPaint, &paint);
    window.Refresh();
    const bool painted = PumpUntil([&paint] { return paint.seen; }, limit);
    window.Unbind(wxEVT_PAINT, &PaintSeen::OnPaint, &paint);
    // Whatever that paint drew is on the display before anything reads it back.
    gdk_display_sync(gdk_display_get_default());
    return painted;
}

bool MappedOnScreen(wxWindow& window, std::chrono::milliseconds limit)
{
    // GDK clears a top-level window's withdrawn state when the display reports it mapped, which
    // under a window manager comes some time after Show.
    GtkWidget* widget = window.GetHandle();
    return PumpUntil(
        [widget] {
            GdkWindow* shown = widget ? gtk_widget_get_window(widget) : nullptr;
            return shown && !(gdk_window_get_state(shown) & GDK_WINDOW_STATE_WITHDRAWN) &&
                   gdk_window_is_viewable(shown);
        },
        limit);
}

std::string SavePicture(const wxBitmap& picture, const std::string& name)
{
    std::error_code error;
    const std::filesystem::path folder = BinaryDir() / "test-pictures";
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / (name + ".png");
    return picture.IsOk() && picture.SaveFile(file.string(), wxBITMAP_TYPE_PNG) ? file.string() : std::string();
}

std::string SaveWindowPicture(wxWindow& window, const std::string& name)
{
    window.Raise();
    window.Refresh();
    window.Update();
    PumpEvents();
    wxClientDC screen(&window);
    const wxSize size = window.GetClientSize();
    wxBitmap picture(size.x, size.y, 24);
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    memory.SelectObject(wxNullBitmap);
    return SavePicture(picture, name);
}

std::string SaveScreenPicture(wxWindow& window, const std::string& name)
{
    PaintOnScreen(window);
    const wxRect rect = window.GetScreenRect();
    wxBitmap picture(rect.GetSize());
    wxScreenDC screen;
    wxMemoryDC memory(picture);
    memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    memory.SelectObject(wxNullBitmap);
    return SavePicture(picture, name);
}

} // namespace testenv
