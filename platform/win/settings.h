// Values of the program's profile (win/profile.h) that many places read, each under one name,
// so that no place spells its section and entry on its own.
#pragma once

#include "win/types.h"

#include <wx/string.h>

// The program folder the installer named ("Settings", "Directory"; empty when not set): where
// the shipped files are (the template databases, the export models, the map, the default
// layout). The installer's value, copied into the profile at start; GetProgramFolder
// (win/folders.h) is the folder found beside the executable.
wxString GetSettingsDirectory();
BOOL WriteSettingsDirectory(const wxString& strDirectory);

// The host system's version as the profile carries it ("Application", "SysVer"; 0 when absent),
// which the program never writes: below 8 the lists keep the older plain look (a tinted
// background, plain header rows).
bool IsOlderDesktop();
