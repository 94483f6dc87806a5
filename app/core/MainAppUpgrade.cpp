// Raising an older database to the current schema, step by step.
#include "core/MainApp.h"

#include "core/schema/SchemaIndexes.h"
#include "core/upgrade/DatabaseUpgrade.h"
#include "db/ConnectionString.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/utils.h>

namespace {

// The database as the user chose it: the file, or the server's database and server (never
// the login).
wxString DatabaseName(const wxString& connection)
{
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return wxString();
    const wxString source(db::FindConnectionValue(pairs, L"Data Source"));
    const wxString catalog(db::FindConnectionValue(pairs, L"Initial Catalog"));
    return catalog.empty() ? source : catalog + " (" + source + ")";
}

} // namespace

bool CMainApp::UpgradeDatabase()
{
    const wxString userFolder = GetUserDataFolder("Velmora", "Brivolta");
    schema::RemovedRepeats removed;
    {
        wxBusyCursor wait;
        CDatabaseUpgrade upgrade(GetSettingsDirectory(), userFolder);
        if (!upgrade.Run(m_dataSource, m_session))
            return false;
        // Indexes added after a database was made; none of them changes a result. A visit's
        // documentation stored twice by an earlier version is cut to the one the sheet shows,
        // the rest kept in a file of the user's folder.
        removed.folder = userFolder;
        removed.database = DatabaseName(GetAppProfile().GetProfileString("Settings", "Connection"));
        schema::CreateMissingIndexes(m_session, removed);
    }
    if (const wxString message = schema::RemovedRepeatsMessage(removed); !message.empty())
        AfxMessageBox(message, MB_ICONINFORMATION);
    return true;
}
