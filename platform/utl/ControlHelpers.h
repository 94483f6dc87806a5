// Small services for controls: whether a control's window is the active one, fitting drop-down
// lists and list boxes to their entries, the look of the small insert/save/delete toolbars,
// and telling the host that the records of a register changed.
#pragma once

#include "win/message.h"
#include "win/types.h"

class wxWindow;
class wxListBox;
class wxCheckListBox;
class wxToolBar;

// True when the control is shown and belongs to the active top-level window (the one with the
// keyboard focus), so that it may draw its focus and hover look and act on keys.
bool IsWndActive(wxWindow* window);

// Fit a combo box's drop-down list to its widest entry, after a fill. Native GTK combo boxes
// (wxChoice, wxComboBox, wxBitmapComboBox) already open their list as wide as the widest
// entry; a drawn one (wxOwnerDrawnComboBox, any wxComboCtrl with items) gets that minimum
// width for its pop-up. SetComboExDropWidth also makes room for the entries' images.
void SetComboDropWidth(wxWindow* combo);
void SetComboExDropWidth(wxWindow* combo);

// Let a list box scroll sideways to its widest entry, after a fill. On GTK a list box already
// sizes its column to the widest entry and shows a horizontal scroll bar when it is needed,
// so there is nothing to do; the calls stay so that callers read as on every platform.
void SetListBoxExtent(wxListBox* list);
void SetCheckListBoxExtent(wxCheckListBox* list);

// The small toolbars of table dialogs (flag 0) and record pages (flag 1), control 100: GTK
// draws the buttons' hot, pressed and disabled looks itself; what is left is to let the bar
// take its parent's background, so that it sits on the dialog or page without a band of its
// own, as the transparent bar it is.
void ToolBarCustomDraw(wxToolBar* toolbar, int flag);

// Sent to the program's top window when the records of a register changed, so that views and
// lists of that register can refresh: wParam the register kind (1 customers, 2 suppliers,
// 3 articles, 4 agents or employees, 5 vehicles, 6 sites, 7 accounts), lParam 0.
constexpr UINT WM_DATACHANGED = WM_USER + 1500;

// Posts WM_DATACHANGED with the kind to the top window, so that it arrives after the caller's
// own handling (the dialog that changed the register has refreshed its own lists by then).
void NotifyDataChanged(int kind);
