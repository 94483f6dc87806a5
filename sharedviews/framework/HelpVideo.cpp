#include "HelpVideo.h"

#include "utl/Link.h"
#include "win/profile.h"

namespace {

// The maker's site, as the update check has it by default.
const char* const kDefaultServer = "https://aggiornamenti.velmora.it";

} // namespace

wxString HelpVideoUrl(int idMovie)
{
    wxString server = GetAppProfile().GetProfileString("Update", "Server", kDefaultServer);
    server.Trim(true).Trim(false);
    while (server.EndsWith("/"))
        server.RemoveLast();
    if (server.empty())
        return wxString();
    return MakeLinkUrl(wxString::Format("%s/video/viewmovie.php?idmovie=%d", server, idMovie));
}

bool OpenHelpVideo(int idMovie)
{
    const wxString url = HelpVideoUrl(idMovie);
    return !url.empty() && LaunchAddress(url);
}
