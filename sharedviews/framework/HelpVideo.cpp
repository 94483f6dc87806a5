#include "HelpVideo.h"

#include "utl/Link.h"
#include "win/profile.h"

namespace {
// The maker's server, as the update check has it by default.
const char* const kDefaultServer = "https://aggiornamenti.velmora.it";
} // namespace

wxString HelpVideoAddress(int nMovie)
{
    wxString server = GetAppProfile().GetProfileString("Update", "Server", kDefaultServer).Trim().Trim(false);
    const wxString lower = server.Lower();
    if (!lower.StartsWith("https://") && !lower.StartsWith("http://"))
        return wxString();
    while (server.EndsWith("/"))
        server.RemoveLast();
    return server + wxString::Format("/video/viewmovie.php?idmovie=%d", nMovie);
}

bool OpenHelpVideo(int nMovie)
{
    const wxString address = HelpVideoAddress(nMovie);
    return !address.empty() && LaunchAddress(address);
}
