/*
 * Builds the user's and the machine's folder paths from environment variables with fixed
 * fallbacks, and creates the private temporary folder on disk. The environment is read again on
 * each call, so nothing is cached. The program folder is the one piece of shared state: a mutex
 * guards it, and a value set there takes precedence over the path worked out from the running
 * executable.
 */
#include "win/folders.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_programMutex;
wxString g_programFolder;

wxString Home()
{
    return wxGetHomeDir();
}

// The XDG rules: a variable that is unset, empty or relative is ignored.
wxString XdgFolder(const char* variable, const wxString& fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // Looking at the first character turns away relative and empty values alike, as an empty one
    // has only its terminator there.
    if (value && value[0] == '/')
        return wxString::FromUTF8(value);
    return Home() + "/" + fallbackUnderHome;
}

wxString Join(const wxString& a, const wxString& b)
{
    return a.EndsWith("/") ? a + b : a + "/" + b;
}

wxString ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return wxString();
    buffer[n] = '\0';
    return wxString::FromUTF8(buffer);
}

// Creates one folder level private to the user; an existing folder must be a real folder
// of this user (not a link planted by someone else), and is made private.
bool MakePrivateFolder(const wxString& path)
{
    const wxScopedCharBuffer name = path.utf8_str();
    if (mkdir(name.data(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat st;
    // lstat describes a link itself where stat would follow it, so a link to a folder fails the
    // S_ISDIR test.
    if (lstat(name.data(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    // The mask takes in the set-id and sticky bits, so 02700 is reset just as 0755 is.
    if ((st.st_mode & 07777) != 0700 && chmod(name.data(), 0700) != 0)
        return false;
    return true;
}

} // namespace

bool IsPlainName(const wxString& strName)
{
    return !strName.empty() && strName != "." && strName != ".." && !strName.Contains("/")
        && strName.Find(wxUniChar(0)) == wxNOT_FOUND;
}

wxString GetUserConfigFolder()
{
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::vector<wxString> GetSystemConfigFolders()
{
    std::vector<wxString> folders;
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    if (value && *value) {
        wxStringTokenizer tokens(wxString::FromUTF8(value), ":", wxTOKEN_STRTOK);
        while (tokens.HasMoreTokens()) {
            wxString folder = tokens.GetNextToken();
            if (folder.StartsWith("/"))
                folders.push_back(folder);
        }
    }
    // Tested on the result, so a variable holding only relative entries also gives the default.
    if (folders.empty())
        folders.push_back("/etc/xdg");
    return folders;
}

wxString GetAppDataFolder()
{
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

wxString GetUserDataFolder(const wxString& strVendor, const wxString& strProduct)
{
    return Join(Join(GetAppDataFolder(), strVendor), strProduct);
}

wxString GetUserCacheFolder()
{
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

wxString GetProgramFolder()
{
    {
        std::lock_guard lock(g_programMutex);
        if (!g_programFolder.empty())
            return g_programFolder;
    }
    wxFileName exe(ExecutablePath());
    if (!exe.IsOk() || exe.GetName().empty())
        return wxString();
    wxFileName folder(exe.GetPath(), wxString());
    // For /usr/bin/app this drops bin and adds share and app, giving /usr/share/app.
    folder.RemoveLastDir();
    folder.AppendDir("share");
    folder.AppendDir(exe.GetName());
    return folder.GetPath();
}

void SetProgramFolder(const wxString& strFolder)
{
    std::lock_guard lock(g_programMutex);
    // An empty string brings back the path computed from the executable.
    g_programFolder = strFolder;
}

wxString GetPrivateTempFolder(const wxString& strVendor, const wxString& strProduct)
{
    // Both names become path levels, and ".." would lead out of the cache folder.
    if (!IsPlainName(strVendor) || !IsPlainName(strProduct))
        return wxString();
    const wxString cache = GetUserCacheFolder();
    if (!wxFileName::Mkdir(cache, 0700, wxPATH_MKDIR_FULL))
        return wxString();
    wxString path = cache;
    for (const wxString& level : {strVendor, strProduct, wxString("tmp")}) {
        // mkdir makes one level at a time, so the path grows from the outside in, and a parent is
        // private before anything is made inside it.
        path = Join(path, level);
        if (!MakePrivateFolder(path))
            return wxString();
    }
    return path;
}
