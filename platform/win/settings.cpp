/*
 * Each function asks GetAppProfile on every call and keeps no copy, so a changed profile value
 * shows at once.
 */
#include "win/settings.h"

#include "win/profile.h"

wxString GetSettingsDirectory()
{
    return GetAppProfile().GetProfileString("Settings", "Directory");
}

BOOL WriteSettingsDirectory(const wxString& strDirectory)
{
    return GetAppProfile().WriteProfileString("Settings", "Directory", strDirectory);
}

bool IsOlderDesktop()
{
    return GetAppProfile().GetProfileInt("Application", "SysVer", 0) < 8;
}
