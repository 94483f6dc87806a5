#include "core/update/SetupLauncher.h"

#include "core/update/UpdateSettings.h"

#include <wx/cmdline.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::function<void()> g_end;

bool IsExecutableFile(const wxString& strPath)
{
    const wxScopedCharBuffer native = strPath.fn_str();
    struct stat st;
    return stat(native.data(), &st) == 0 && S_ISREG(st.st_mode) && access(native.data(), X_OK) == 0;
}

// The program a command names: a name with a slash as it stands, a bare name through the
// folders of PATH (an empty entry, the current folder, is not searched). Empty when no
// executable file is there: a child that fails to run it could not tell the program, which
// would end believing the installer started.
wxString FindProgram(const wxString& strName)
{
    if (strName.Contains("/"))
        return IsExecutableFile(strName) ? strName : wxString();
    wxString strPath;
    if (!wxGetEnv("PATH", &strPath))
        return wxString();
    wxStringTokenizer folders(strPath, ":", wxTOKEN_STRTOK);
    while (folders.HasMoreTokens()) {
        const wxString candidate = folders.GetNextToken() + "/" + strName;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return wxString();
}

bool RunCommand(const wxString& strCommand, const wxString& strPackage)
{
    wxArrayString words = wxCmdLineParser::ConvertStringToArgs(strCommand, wxCMD_LINE_SPLIT_UNIX);
    if (words.empty())
        return false;
    words[0] = FindProgram(words[0]);
    if (words[0].empty())
        return false;
    words.push_back(strPackage);
    std::vector<std::string> storage;
    for (const wxString& w : words)
        storage.push_back(w.utf8_string());
    std::vector<const char*> argv;
    for (const std::string& s : storage)
        argv.push_back(s.c_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
}

} // namespace

bool StartSetupPackage(const CUpdateSettings& settings, const wxString& strPackage)
{
    if (!settings.strInstallerCommand.Strip(wxString::both).empty())
        return RunCommand(settings.strInstallerCommand, strPackage);
    return wxLaunchDefaultApplication(strPackage);
}

void EndProgramForSetup()
{
    if (g_end) {
        g_end();
        return;
    }
    _exit(0);
}

void SetEndProgramForSetup(std::function<void()> end)
{
    g_end = std::move(end);
}
