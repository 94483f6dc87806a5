// The schema version check of the opened database.
#include "MainApp.h"

#include "db/Command.h"
#include "db/DynamicAccessor.h"
#include "win/msgbox.h"

namespace {
constexpr int kCurrentVersion = 23;
constexpr int kOldestVersion = 5;
} // namespace

bool CMainApp::UpgradeDatabase()
{
    db::CCommand<db::CDynamicAccessor> info;
    LONG version = 0;
    if (FAILED(info.Open(m_session, L"SELECT Versione FROM Informazioni")) || info.MoveFirst() != S_OK ||
        info.GetValue(1, version) != DBSTATUS_S_OK) {
        AfxMessageBox("Non è stato possibile verificare il database, contattare l'assistenza tecnica!", MB_ICONERROR);
        return false;
    }
    if (version < kOldestVersion) {
        AfxMessageBox("Database troppo vecchio per essere aggiornato, contattare il servizio di assistenza!",
                      MB_ICONERROR);
        return false;
    }
    return version == kCurrentVersion;
}
