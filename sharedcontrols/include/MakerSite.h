// The maker's web server: the update check looks for new versions there, and the help pages
// (the video of the appointment dialog, for instance) live there too. One setting, "Server"
// of section "Update" in the program's profile, so that a firm or a test can point both
// elsewhere; the default is the maker's.
#pragma once

#include <wx/string.h>

// "https://host[:port]" as the profile holds it (the maker's when missing).
wxString GetMakerServer();

// The address of a page on that server: the server joined with the path.
wxString MakeMakerAddress(const wxString& path);

// True for an http or https address with a host: the only kind that a help page opens.
bool IsWebAddress(const wxString& address);
