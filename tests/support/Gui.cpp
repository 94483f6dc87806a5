#include "Gui.h"

#include <wx/app.h>
#include <wx/window.h>
#include <wx/utils.h>

#include <thread>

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

} // namespace testenv
