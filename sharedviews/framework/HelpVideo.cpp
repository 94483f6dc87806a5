/*
 * Builds a help video's address, empty when it fails the web address check, and opens it; movie 1
 * answers whether there are videos.
 */
#include "HelpVideo.h"

#include "MakerSite.h"
#include "utl/Link.h"

wxString HelpVideoAddress(int nMovie)
{
    const wxString address = MakeMakerAddress(wxString::Format("/video/viewmovie.php?idmovie=%d", nMovie));
    return IsWebAddress(address) ? address : wxString();
}

bool HasHelpVideos()
{
    return !HelpVideoAddress(1).empty();
}

bool OpenHelpVideo(int nMovie)
{
    const wxString address = HelpVideoAddress(nMovie);
    return !address.empty() && LaunchAddress(address);
}
