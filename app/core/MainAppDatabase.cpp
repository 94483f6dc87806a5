// Opening the program's database: the per-user file (the default), another file named by
// the profile, or the server.
#include "core/MainApp.h"

#include "core/Startup.h"
#include "core/server/ServerPassword.h"
#include "db/ConnectionString.h"
#include "db/DynamicAccessor.h"
#include "db/Command.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/filename.h>

namespace {

const char* const kCannotOpen = "Impossibile aprire il database!";
const char* const kCannotOpenSession = "Impossibile aprire la sessione!";
const char* const kCannotUpgrade =
    "Impossibile aggiornare il database! Verificare che tutte le altre postazioni di lavoro siano chiuse!";

bool Fail(const char* message)
{
    AfxMessageBox(message, MB_ICONERROR);
    return false;
}

// Replaces every occurrence of `what` in `text`.
wxString ReplaceAll(wxString text, const wxString& what, const wxString& with)
{
    if (!what.empty())
        text.Replace(what, with, true);
    return text;
}

} // namespace

bool CMainApp::OpenAccessDatabase()
{
    CProfile& profile = GetAppProfile();
    const wxString appData = GetAppDataFolder();
    const wxString folder = GetUserDataFolder("Velmora", "Brivolta");
    // The per-user data folder of a new account may not exist yet: it is made, as the
    // desktop's rules for it say, before the program's own folder inside it.
    if (!wxFileName::DirExists(appData) && !wxFileName::Mkdir(appData, 0700, wxPATH_MKDIR_FULL))
        return Fail(kCannotOpen);
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return Fail(kCannotOpen);

    const wxString defaultFile = wxFileName(folder, "Brivolta.mdb").GetFullPath();
    wxString templateFile;
    bool created = false;
    if (!wxFileName::FileExists(defaultFile)) {
        const wxString directory = GetSettingsDirectory();
        if (directory.empty())
            return Fail(kCannotOpen);
        wxFileName source(directory, "Brivolta.mdb");
        source.AppendDir("Database");
        templateFile = source.GetFullPath();
        if (!CopyFileSafely(templateFile, defaultFile, false))
            return Fail(kCannotOpen);
        created = true;
    }

    wxString connection = profile.GetProfileString("Settings", "Connection");
    if (!connection.StartsWith("Provider"))
        connection.clear();
    if (connection.empty()) {
        connection = db::JetConnectionString(defaultFile.ToStdWstring());
        profile.WriteProfileString("Settings", "Connection", connection);
    }
    if (created) {
        // A profile that still names the program folder's template moves to the user's copy.
        connection = ReplaceAll(connection, templateFile, defaultFile);
        profile.WriteProfileString("Settings", "Connection", connection);
    }

    if (FAILED(m_dataSource.OpenFromInitializationString(connection.wc_str())))
        return Fail(kCannotOpen);
    if (FAILED(m_session.Open(m_dataSource)))
        return Fail(kCannotOpenSession);
    if (!UpgradeDatabase())
        return Fail(kCannotUpgrade);
    return true;
}

bool CMainApp::OpenServerDatabase()
{
    // The stored string carries no password: it comes from the keyring, or the user types it.
    // The completed string is used here only and never written back.
    wxString connection = GetAppProfile().GetProfileString("Settings", "Connection");
    if (connection.empty() || !CompleteServerPassword(connection) ||
        m_dataSource.OpenFromInitializationString(connection.wc_str()) != S_OK)
        return Fail(kCannotOpen);
    if (m_session.Open(m_dataSource) != S_OK)
        return Fail(kCannotOpenSession);
    if (!UpgradeDatabase())
        return Fail(kCannotUpgrade);
    return true;
}
