// Where the bar-code reader's settings live: the profile group "Hardware\LetCodBarre" of the
// host application, "Caspilo" when the host is exactly that one, "Zorbenta" for every other.
#pragma once

#include <wx/string.h>

// "Software\Velmora\<host>\Hardware\LetCodBarre".
wxString ReaderSettingsKey();

// True when the host's reader group exists and its "Port" holds nothing: no reader is set up,
// so none can be chosen. False when the group does not exist (nothing is known) or a port is set.
bool IsReaderPortMissing();
