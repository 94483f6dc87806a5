/*
 * Finds the installed icon theme from the program folder and hands its icons to the windows.
 */
#include "core/ProgramIcon.h"

#include "ui/WindowIcon.h"
#include "win/settings.h"

#include <wx/filename.h>
#include <wx/toplevel.h>

wxIconBundle LoadProgramIcons()
{
    // The program folder is <prefix>/share/brivolta; the icon theme lives in <prefix>/share/icons.
    wxFileName theme = wxFileName::DirName(GetSettingsDirectory());
    // For example, /usr/share/brivolta becomes /usr/share, then /usr/share/icons/hicolor.
    theme.RemoveLastDir();
    theme.AppendDir("icons");
    theme.AppendDir("hicolor");
    return LoadThemeIcons(theme.GetPath(), "brivolta");
}

void ApplyProgramIcons(wxTopLevelWindow* mainWindow)
{
    const wxIconBundle icons = LoadProgramIcons();
    // With no icon found, the windows keep the icons they have.
    if (icons.IsEmpty())
        return;
    SetDefaultWindowIcons(icons);
    if (mainWindow)
        mainWindow->SetIcons(icons);
}
