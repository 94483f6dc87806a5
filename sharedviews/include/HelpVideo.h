// The maker's online video guides: the page "video/viewmovie.php?idmovie=<n>" on the maker's
// site, opened in the user's browser. The site is the profile value Update\Server, the one the
// program's update check reads, so that a firm (or a test) points both elsewhere at once.
#pragma once

#include <wx/string.h>

// The page of video n ("" when the site setting is no http or https address).
wxString HelpVideoUrl(int idMovie);
// Opens it through the desktop; false when there is nothing to open or nothing opened it.
bool OpenHelpVideo(int idMovie);
