// The backup block of the main window: the automatic backup at exit and the commands
// "Backup Dati" and "Ripristino Dati". The work itself is in Backup.cpp and Restore.cpp.
#include "plants/MainFrame.h"

#include "core/MainApp.h"
#include "core/Startup.h"
#include "db/SqliteConnection.h"
#include "plants/Backup.h"
#include "plants/ExitBackup.h"
#include "plants/FirmDataFile.h"
#include "plants/Restore.h"
#include "res/resource.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

namespace {

const char* const kBackupFilter = "Backup Brivolta (*.zip) |*.zip";
const char* const kDefaultName = "Brivolta.zip";

wxString DataFolder()
{
    return GetUserDataFolder("Velmora", "Brivolta");
}

// Backups exist for the file database only: the server keeps its own.
bool OnFileDatabase()
{
    CProfile& profile = GetAppProfile();
    return profile.GetProfileInt("Settings", "TypeConnection", 0) == 0 &&
           !profile.GetProfileString("Settings", "Connection").empty();
}

// The database file the program has open; before it is open, the one the profile names.
wxString DatabaseInUse()
{
    if (CMainApp* app = CMainApp::Current(); app && app->m_session.IsOpen()) {
        auto* sqlite = dynamic_cast<db::SqliteConnection*>(app->m_session.GetConnection().get());
        const char* name = sqlite ? sqlite3_db_filename(sqlite->handle(), "main") : nullptr;
        return name && *name ? wxString::FromUTF8(name) : wxString();
    }
    return DatabasePathOf(GetAppProfile().GetProfileString("Settings", "Connection"));
}

BackupSources Sources()
{
    BackupSources sources;
    sources.database = DatabaseInUse();
    sources.dataFolder = DataFolder();
    sources.firmValues = ReadFirmValues(GetAppProfile());
    return sources;
}

// The chosen name with the dialog's default extension when the user left it out.
wxString WithZipExtension(const wxString& path)
{
    wxFileName name(path);
    if (!name.HasExt())
        name.SetExt("zip");
    return name.GetFullPath();
}

wxString BackupFailureText(BackupResult result)
{
    switch (result) {
    case BackupResult::LogoFailed:
        return "Impossibile salvare il logo!";
    case BackupResult::SettingsFailed:
        return "Impossibile salvare Settings.dat!";
    case BackupResult::MagSettingsFailed:
        return "Impossibile salvare MagSettings.dat!";
    case BackupResult::FirmDataFailed:
        return "Impossibile salvare Manutentore.dat!";
    default:
        return "Impossibile salvare i dati!";
    }
}

wxString RestoreFailureText(RestoreResult result)
{
    const wxString unchanged = "\nNessun dato è stato modificato.";
    switch (result) {
    case RestoreResult::UnsafeEntry:
        return "Impossibile ripristinare i dati: l'archivio contiene file con percorsi non ammessi." + unchanged;
    case RestoreResult::NoFirmData:
        return "Impossibile ripristinare i dati: l'archivio non contiene dati aziendali leggibili (Manutentore.dat)." +
               unchanged;
    case RestoreResult::NoDatabase:
        return "Impossibile ripristinare i dati: l'archivio non contiene alcun database." + unchanged;
    case RestoreResult::AccessDatabase:
        return "Impossibile ripristinare i dati: l'archivio contiene un database di Microsoft Access, che questa "
               "versione di Brivolta non può leggere." + unchanged;
    case RestoreResult::ForeignDatabase:
        return "Impossibile ripristinare i dati: il database contenuto nell'archivio non è un archivio di Brivolta "
               "valido." + unchanged;
    case RestoreResult::WriteFailed:
        return "Impossibile ripristinare i dati: non è stato possibile scrivere nella cartella dei dati.";
    default:
        return "Impossibile ripristinare i dati: il file scelto non è un backup valido oppure è danneggiato." +
               unchanged;
    }
}

} // namespace

void CMainFrame::BindBackupCommands()
{
    if (m_bBackupBound)
        return;
    m_bBackupBound = true;
    Bind(wxEVT_MENU, &CMainFrame::OnFileBackup, this, ID_FILE_BACKUP);
    Bind(wxEVT_MENU, &CMainFrame::OnFileRipristino, this, ID_FILE_RIPRISTINO);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateFileBackup, this, ID_FILE_BACKUP);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateFileBackup, this, ID_FILE_RIPRISTINO);
}

void CMainFrame::SaveLayoutsAndBackup()
{
    SaveColumnLayouts();
    if (!OnFileDatabase())
        return;
    // The layouts could not make the data folder: then there is no backup either.
    const BackupSources sources = Sources();
    if (!wxFileName::DirExists(sources.dataFolder) || sources.database.empty())
        return;
    // Silent: the window is going and there is nobody left to tell. A large register takes
    // minutes to compress: the progress window says why the program has not ended yet.
    WriteExitBackup(this, sources, AutomaticBackupPath(sources.dataFolder, BackupNow()));
}

void CMainFrame::OnUpdateFileBackup(wxUpdateUIEvent& event)
{
    event.Enable(OnFileDatabase());
}

void CMainFrame::OnFileBackup(wxCommandEvent&)
{
    if (!OnFileDatabase())
        return;
    wxFileDialog dialog(this, "Salva Dati", wxString(), kDefaultName, kBackupFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = WithZipExtension(dialog.GetPath());
    // The dialog asked about the name it saw; a name that gained the extension is asked here.
    if (path != dialog.GetPath() && wxFileName::Exists(path) &&
        AfxMessageBox(path + " esiste già.\nSostituirlo?", MB_YESNO | MB_ICONWARNING, this) != IDYES)
        return;
    BackupResult result;
    {
        wxBusyCursor wait;
        result = WriteBackup(Sources(), path, BackupKind::Command);
    }
    if (result == BackupResult::Ok)
        AfxMessageBox("Backup effettuato con successo!", MB_ICONINFORMATION, this);
    else
        AfxMessageBox(BackupFailureText(result), MB_ICONERROR, this);
}

void CMainFrame::OnFileRipristino(wxCommandEvent&)
{
    if (!OnFileDatabase())
        return;
    wxFileDialog dialog(this, "Ripristina Dati", wxString(), kDefaultName, kBackupFilter,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (AfxMessageBox("Questa operazione sovrascriverà tutti i dati presenti in archivio, continuare?",
                      MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    RestoreOutcome outcome;
    {
        wxBusyCursor wait;
        outcome = RestoreBackup(dialog.GetPath(), DataFolder(), GetAppProfile());
    }
    if (outcome.result == RestoreResult::Ok)
        AfxMessageBox("Ripristino dati avvenuto con successo! Riavviare il programma per visualizzare i nuovi dati.",
                      MB_ICONINFORMATION, this);
    else
        AfxMessageBox(RestoreFailureText(outcome.result), MB_ICONERROR, this);
}
