// Helpers for tests that drive real windows.
#pragma once

#include <chrono>
#include <functional>
#include <string>

class CListCtrl;
class wxBitmap;
class wxWindow;

namespace testenv {

// Clicks the button with this id among the window's descendants as the user would (its
// wxEVT_BUTTON); false when there is none, or it is hidden or disabled.
bool ClickButton(wxWindow* window, int id);

// A left click on the check box of a report list's row, as the user gives it; false when the
// row shows none.
bool ClickListCheckBox(CListCtrl* list, int row);

// A left click at the centre of a cell of a report list, as the mouse gives it; false when the
// list has no such cell.
bool ClickListCell(CListCtrl* list, int row, int column);

// Dispatches pending events (posted messages, CallAfter, paints) until none is left.
void PumpEvents();

// Pumps events until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Before keys or pointer events go through the display: raises the window's top-level window,
// puts the pointer over `window` (the display may give the keys to the window under it) and
// pumps until that top-level window has the keyboard focus, and `focus`, when given, the
// focus inside it. False when the focus did not come.
bool WaitForInputFocus(wxWindow* window, wxWindow* focus = nullptr,
                       std::chrono::milliseconds limit = std::chrono::seconds(10));

// While one lives, no two presses of a mouse button make a double click, however quickly the
// second follows the first: the toolkit's double-click time is zero, and the value before comes
// back at its end. A test that clicks twice on one spot gets two clicks whatever the machine's
// speed.
class SingleClicks {
public:
    SingleClicks();
    ~SingleClicks();
    SingleClicks(const SingleClicks&) = delete;
    SingleClicks& operator=(const SingleClicks&) = delete;

private:
    int m_before;
};

// A double click of the left button through the display, at the pointer: the toolkit takes its
// two clicks for one double click however long the display takes between them, and the first
// for a click of its own whatever click came before (its double-click time is set for each
// click, and put back after).
void DoubleClick();

// Asks the window for a paint and pumps until it has painted: it is on the screen then, drawn
// as it is now (what it drew has reached the display). For a window that must be up before
// another opens over it, or before the screen is read. False when no paint came in the time.
bool PaintOnScreen(wxWindow& window, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Pumps until the display has mapped the top-level window (under a window manager, some time
// after Show): a dialog opened after that is above it. A window with nothing to paint (a frame
// without a view) gets no paint to wait for. False when it was not mapped in the time.
bool MappedOnScreen(wxWindow& window, std::chrono::milliseconds limit = std::chrono::seconds(10));

// Saves a window's picture as <build>/test-pictures/<name>.png for a person to look at;
// answers the file's path (empty when it could not be written).
std::string SavePicture(const wxBitmap& picture, const std::string& name);
// The same for a window as it is painted on the screen now (raised and repainted first).
std::string SaveWindowPicture(wxWindow& window, const std::string& name);
// The same for the whole window (its frame and client area) as the screen shows it, once painted.
std::string SaveScreenPicture(wxWindow& window, const std::string& name);

} // namespace testenv
