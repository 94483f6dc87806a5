// The maker's help videos: the page "/video/viewmovie.php?idmovie=<n>" on the maker's site,
// whose address is the profile setting the update check reads ("Update" / "Server").
#pragma once

#include <wx/string.h>

// The address of video n; empty when the setting holds no http or https address.
wxString HelpVideoAddress(int nMovie);
// True when the setting names a web address: the help buttons are disabled without one.
bool HasHelpVideos();
// Opens it with the desktop's browser; false when there is no address or nothing opened it.
bool OpenHelpVideo(int nMovie);
