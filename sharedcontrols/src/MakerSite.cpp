/*
 * Reads the update server from the application profile, joins paths to it and checks the form of
 * web addresses.
 */
#include "MakerSite.h"

#include "win/profile.h"

namespace {
const char* const kDefaultServer = "https://aggiornamenti.velmora.it";
} // namespace

wxString GetMakerServer()
{
    return GetAppProfile().GetProfileString("Update", "Server", kDefaultServer);
}

wxString MakeMakerAddress(const wxString& path)
{
    // Leaves one slash at the join: a server ending in two slashes gives the same result with
    // "a/b" as with "/a/b".
    wxString server = GetMakerServer();
    while (server.EndsWith("/"))
        server.RemoveLast();
    return path.StartsWith("/") ? server + path : server + "/" + path;
}

bool IsWebAddress(const wxString& address)
{
    // The lowered copy makes the scheme test ignore case.
    const wxString lower = address.Lower();
    wxString rest;
    if (!lower.StartsWith("https://", &rest) && !lower.StartsWith("http://", &rest))
        return false;
    // A host must follow; blanks and control characters have no place in an address.
    if (rest.empty() || rest.StartsWith("/"))
        return false;
    for (wxUniChar c : address)
        if (c <= ' ' || c == 0x7f)
            return false;
    return true;
}
