#include "utl/ControlHelpers.h"

#include "ui/ToolBarLook.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/bmpcbox.h>
#include <wx/checklst.h>
#include <wx/combo.h>
#include <wx/dcclient.h>
#include <wx/ctrlsub.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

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

// The entries measured exactly in the end: the widest by the estimate below.
constexpr size_t kMeasured = 32;

// The widest entry in pixels. Measuring every text costs tens of microseconds each (a list of
// 100,000 parties took seconds), so each text is first estimated as the sum of its characters'
// widths, each character measured once, and only the widest estimates are measured whole: the
// estimate misses only kerning, a pixel or two, far less than the gap to the widest entries.
int WidestEntry(wxWindow* combo, const wxItemContainer& items)
{
    const unsigned count = items.GetCount();
    if (count == 0)
        return 0;
    wxClientDC dc(combo);
    dc.SetFont(combo->GetFont());
    std::unordered_map<wxChar, int> glyphs;
    std::vector<std::pair<long, unsigned>> estimates;
    estimates.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        long width = 0;
        for (const wxUniChar c : items.GetString(i)) {
            auto [it, fresh] = glyphs.try_emplace(c, 0);
            if (fresh)
                it->second = dc.GetTextExtent(wxString(c)).x;
            width += it->second;
        }
        estimates.emplace_back(width, i);
    }
    const size_t measured = std::min(kMeasured, estimates.size());
    std::partial_sort(estimates.begin(), estimates.begin() + static_cast<std::ptrdiff_t>(measured), estimates.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    int widest = 0;
    for (size_t k = 0; k < measured; ++k)
        widest = std::max(widest, dc.GetTextExtent(items.GetString(estimates[k].second)).x);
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
    // Not the parent's background colour: a tab page's white is painted by the notebook, and
    // the page itself reports the dialogs' grey.
    ShowParentBackground(toolbar);
}

void NotifyDataChanged(int kind)
{
    if (wxWindow* main = HostMainWindow())
        PostMessage(main, WM_DATACHANGED, static_cast<WPARAM>(kind), 0);
}
