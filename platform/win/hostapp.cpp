/*
 * Answers each query from the wx application object that exists at the time of the call, so
 * nothing is cached and results can change between calls.
 */
#include "win/hostapp.h"

#include <wx/app.h>

wxApp* HostGuiApp()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || !app->IsGUI())
        return nullptr;
    return dynamic_cast<wxApp*>(app);
}

bool HostHasToolkit()
{
    return HostGuiApp() != nullptr;
}

wxWindow* HostMainWindow()
{
    wxApp* app = HostGuiApp();
    return app ? app->GetTopWindow() : nullptr;
}

wxString HostAppName()
{
    const wxAppConsole* app = wxAppConsole::GetInstance();
    return app ? app->GetAppDisplayName() : wxString();
}
