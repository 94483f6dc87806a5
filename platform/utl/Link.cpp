#include "utl/Link.h"

#include <wx/utils.h>

wxString MakeLinkUrl(const wxString& address)
{
    wxString url = wxString(address).Trim(true).Trim(false);
    if (url.empty())
        return url;
    const wxString lower = url.Lower();
    if (lower.StartsWith("mailto:")) {
        wxString rest = url.Mid(7);
        while (rest.StartsWith("/"))
            rest.erase(0, 1);
        return "mailto:" + rest;
    }
    if (lower.Contains("://"))
        return url;
    if (url.Contains("@"))
        return "mailto:" + url;
    return "http://" + url;
}

bool OpenLink(const wxString& address, int /*show*/)
{
    const wxString url = MakeLinkUrl(address);
    if (url.empty())
        return false;
    return wxLaunchDefaultBrowser(url);
}
