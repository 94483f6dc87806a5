#include "core/update/SetupLauncher.h"

#include "core/update/UpdateSettings.h"

#include <wx/cmdline.h>
#include <wx/utils.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::function<void()> g_end;

bool RunCommand(const wxString& strCommand, const wxString& strPackage)
{
    wxArrayString words = wxCmdLineParser::ConvertStringToArgs(strCommand, wxCMD_LINE_SPLIT_UNIX);
    if (words.empty())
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
