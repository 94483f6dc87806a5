// The folders the program keeps its files in, computed from the XDG base-directory variables
// (wx 3.2's standard paths ignore them).
//
// The maker and the product are parameters, so that the same functions reach the folders of
// earlier products as well as the program's own.
#pragma once

#include <wx/string.h>

#include <vector>

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not absolute.
wxString GetUserConfigFolder();

// $XDG_CONFIG_DIRS in order of preference, or /etc/xdg: where machine-wide settings live.
std::vector<wxString> GetSystemConfigFolders();

// $XDG_DATA_HOME, or ~/.local/share: the per-user application-data folder.
wxString GetAppDataFolder();

// <application-data folder>/<vendor>/<product>; not created here.
wxString GetUserDataFolder(const wxString& strVendor, const wxString& strProduct);

// $XDG_CACHE_HOME, or ~/.cache.
wxString GetUserCacheFolder();

// The install prefix's data folder: <folder of the executable>/../share/<name of the
// executable>, which the build tree mirrors; or the folder given to SetProgramFolder.
wxString GetProgramFolder();
void SetProgramFolder(const wxString& strFolder);

// A folder only this user can enter (mode 0700), for the files that would otherwise go to
// the shared temporary folder: <cache folder>/<vendor>/<product>/tmp, created when missing.
// Empty when it cannot be made private (for example a symbolic link stands in its place).
wxString GetPrivateTempFolder(const wxString& strVendor, const wxString& strProduct);

// True when the text can be used as one folder or file name: not empty, not "." or "..",
// without a slash or a NUL.
bool IsPlainName(const wxString& strName);
