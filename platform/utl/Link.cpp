#include "utl/Link.h"

#include <wx/log.h>
#include <wx/utils.h>

#include <mutex>

namespace {

std::mutex g_launcherMutex;
AddressLauncher g_launcher;

// The scheme in front of "://" (letters, digits, "+", "-", "."), or "" when the address does
// not start with one ("www.example.it/?u=http://..." has none).
wxString SchemeOf(const wxString& lower)
{
    const size_t mark = lower.find("://");
    if (mark == wxString::npos || mark == 0)
        return wxString();
    for (size_t i = 0; i < mark; ++i) {
        const wxUniChar c = lower[i];
        const bool ok = (c >= 'a' && c <= 'z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok)
            return wxString();
    }
    return lower.Left(mark);
}

// The address of a mailto link without the "?" fields after it: a stored address must not
// be able to make the mail program attach local files ("?attach=...") or fill a message.
wxString AddressOnly(const wxString& address)
{
    return address.BeforeFirst('?');
}

} // namespace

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
        return "mailto:" + AddressOnly(rest);
    }
    // Only web addresses are handed on as they are: any other scheme ("file://", "smb://" ...)
    // would let a stored address open local files or programs through the desktop.
    if (const wxString scheme = SchemeOf(lower); !scheme.empty())
        return scheme == "http" || scheme == "https" ? url : wxString();
    if (url.Contains("@"))
        return "mailto:" + AddressOnly(url);
    return "http://" + url;
}

wxString MakeMailUrl(const wxString& address)
{
    wxString plain = AddressOnly(wxString(address).Trim(true).Trim(false));
    if (plain.Lower().StartsWith("mailto:")) {
        plain.erase(0, 7);
        while (plain.StartsWith("/"))
            plain.erase(0, 1);
    }
    if (plain.empty())
        return plain;
    static const char kHex[] = "0123456789ABCDEF";
    wxString url = "mailto:";
    const wxScopedCharBuffer utf8 = plain.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) {
        const auto c = static_cast<unsigned char>(utf8.data()[i]);
        const bool plainChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '@' || c == '.' || c == '-' || c == '_' || c == '~' || c == '+';
        if (plainChar) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

wxString MakeWebUrl(const wxString& address)
{
    const wxString url = wxString(address).Trim(true).Trim(false);
    if (url.empty())
        return url;
    const wxString lower = url.Lower();
    if (lower.StartsWith("http://") || lower.StartsWith("https://"))
        return url;
    return "http://" + url;
}

bool OpenLink(const wxString& address, int /*show*/)
{
    const wxString url = MakeLinkUrl(address);
    if (url.empty())
        return false;
    return LaunchAddress(url);
}

bool LaunchAddress(const wxString& address)
{
    AddressLauncher launcher;
    {
        std::lock_guard lock(g_launcherMutex);
        launcher = g_launcher;
    }
    if (launcher)
        return launcher(address);
    wxLogNull quiet; // callers report a failure in their own words
    return wxLaunchDefaultBrowser(address);
}

void SetAddressLauncher(AddressLauncher launcher)
{
    std::lock_guard lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}
