#include "utl/ControlHelpers.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checklst.h>
#include <wx/combo.h>
#include <wx/ctrlsub.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>

bool IsWndActive(wxWindow* window)
{
    if (!window || !window->IsShownOnScreen())
        return false;
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top)
        return false;
    if (top->IsActive())
        return true;
    // Without a window manager (or before it reports activation) the focus tells.
    wxWindow* focus = wxWindow::FindFocus();
    return focus && wxGetTopLevelParent(focus) == top;
}

namespace {

int WidestEntry(wxWindow* combo, const wxItemContainer& items)
{
    int widest = 0;
    for (unsigned i = 0; i < items.GetCount(); ++i)
        widest = std::max(widest, combo->GetTextExtent(items.GetString(i)).x);
    return widest;
}

void FitPopup(wxWindow* window, int extra)
{
    auto* combo = dynamic_cast<wxComboCtrl*>(window);
    auto* items = dynamic_cast<wxItemContainer*>(window);
    if (!combo || !items)
        return; // a native pop-up sizes itself
    const int margins = 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X, window) +
                        wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, window) + 8;
    combo->SetPopupMinWidth(WidestEntry(window, *items) + extra + margins);
}

} // namespace

void SetComboDropWidth(wxWindow* combo)
{
    if (combo)
        FitPopup(combo, 0);
}

void SetComboExDropWidth(wxWindow* combo)
{
    if (!combo)
        return;
    int image = 0;
    if (auto* bitmaps = dynamic_cast<wxBitmapComboBox*>(combo))
        image = bitmaps->GetBitmapSize().x + 4;
    FitPopup(combo, image);
}

void SetListBoxExtent(wxListBox*) {}

void SetCheckListBoxExtent(wxCheckListBox*) {}

void ToolBarCustomDraw(wxToolBar* toolbar, int)
{
    if (!toolbar || !toolbar->GetParent())
        return;
    toolbar->SetBackgroundColour(toolbar->GetParent()->GetBackgroundColour());
    toolbar->Refresh();
}

void NotifyDataChanged(int kind)
{
    if (wxWindow* main = HostMainWindow())
        PostMessage(main, WM_DATACHANGED, static_cast<WPARAM>(kind), 0);
}
