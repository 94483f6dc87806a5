// Facts about the computer the program runs on, for the About box, the display check and
// the usage statistics.
#pragma once

#include <wx/string.h>

// The operating system as a display text ("Debian GNU/Linux 12 (bookworm)"); empty when
// nothing can be read. Read from an os-release file (the given one, or the system's).
wxString GetWindowsVersion();
wxString GetWindowsVersionFrom(const wxString& osReleaseFile);

// The system information block of the About box.
wxString BuildSystemInfoText();
