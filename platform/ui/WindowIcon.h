// The icon every top-level window shows: the main window, its dialogs and the message boxes.
#pragma once

#include <wx/iconbndl.h>
#include <wx/string.h>

// The icons found as <folder>/<n>x<n>/apps/<name>.png, the icon theme's layout, for the usual
// sizes; empty when there are none.
wxIconBundle LoadThemeIcons(const wxString& strThemeFolder, const wxString& strName);

// Makes the icons the default of every top-level window that sets none of its own.
void SetDefaultWindowIcons(const wxIconBundle& icons);

// How many icons a window without icons of its own shows (the default ones).
size_t GetDefaultWindowIconCount();
