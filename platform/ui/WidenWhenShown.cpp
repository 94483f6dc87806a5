/*
 * Watches a control's idle events until it is on screen, measures it again once, and grows its
 * layout when it came out too narrow.
 */
#include "ui/WidenWhenShown.h"

#include <wx/sizer.h>
#include <wx/window.h>

namespace {

void OnIdle(wxIdleEvent& event)
{
    event.Skip();
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!control || !control->IsShownOnScreen())
        return;
    // Once is enough; left bound, this would measure again at every idle event.
    control->Unbind(wxEVT_IDLE, &OnIdle);
    control->InvalidateBestSize();
    const wxSize best = control->GetBestSize();
    if (best.x <= control->GetSize().x)
        return;
    control->SetMinSize(best);
    wxWindow* top = wxGetTopLevelParent(control);
    if (top && top->GetSizer())
        top->GetSizer()->SetSizeHints(top);
    else if (control->GetParent())
        control->GetParent()->Layout();
}

} // namespace

void WidenWhenShown(wxWindow* control)
{
    control->Bind(wxEVT_IDLE, &OnIdle);
}
