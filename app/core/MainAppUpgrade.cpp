// Raising an older database to the current schema, step by step.
#include "core/MainApp.h"

#include "core/schema/SchemaIndexes.h"
#include "core/upgrade/DatabaseUpgrade.h"
#include "win/folders.h"
#include "win/profile.h"

#include <wx/utils.h>

bool CMainApp::UpgradeDatabase()
{
    wxBusyCursor wait;
    CDatabaseUpgrade upgrade(GetAppProfile().GetProfileString("Settings", "Directory"),
                             GetUserDataFolder("Velmora", "Brivolta"));
    if (!upgrade.Run(m_dataSource, m_session))
        return false;
    // Indexes added after a database was made; none of them changes a result.
    schema::CreateMissingIndexes(m_session);
    return true;
}
