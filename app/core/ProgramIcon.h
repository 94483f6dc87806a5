// The program's icon, from the icon theme folder beside the program folder.
#pragma once

#include <wx/iconbndl.h>

// The icon in its sizes: <program folder>/../icons/hicolor, as installed and in the build tree.
wxIconBundle LoadProgramIcons();

// Gives the main window, its dialogs and the message boxes the program's icon.
void ApplyProgramIcons(wxTopLevelWindow* mainWindow);
