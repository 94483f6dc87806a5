#include "core/Startup.h"

#include "core/records/ManutentoriSet.h"
#include "db/ConnectionString.h"
#include "db/PresenceLock.h"
#include "utl/RegEx.h"
#include "win/durable.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The firm's twenty values, in the order the earlier product and the firm's dialog keep them.
const char* const kFirmValues[] = {"Nome",      "Cognome",     "RagSoc",    "Via",       "Indirizzo",
                                   "NumCiv",    "Telefono",    "CAP",       "Comune",    "Provincia",
                                   "Manutentore", "Cellulare", "Qualifica", "Settore",   "Fax",
                                   "EMail",     "PartIva",     "CIAA",      "Albo",      "NumAlbo"};

const char* const kSettingsFiles[] = {"Settings.dat", "MagSettings.dat", "logo.jpg"};

wxString UserFolder(const char* product)
{
    return GetUserDataFolder("Velmora", product);
}

bool EnsureFolder(const wxString& folder)
{
    return wxFileName::DirExists(folder) || wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
}

// Copies the earlier product's settings of one key into ours: the firm's values, also the
// empty ones, and the nine print options.
void CopyEarlierSettings(CRegEx& reg)
{
    CProfile& profile = GetAppProfile();
    for (const char* name : kFirmValues) {
        // The earlier product keeps the street under "indirizzo".
        const char* source = std::strcmp(name, "Indirizzo") == 0 ? "indirizzo" : name;
        profile.WriteProfileString("Settings", name, reg.GetKeyValueString(source));
    }
    profile.WriteProfileInt("Settings", "TypePrint", reg.GetKeyValueInt("TypePrintG"));
    for (const char* name : {"DocTecnica", "PrintSecSea", "FumoBianco", "Pulizia", "Intervento", "PrintMan",
                             "DoppioCatasto"})
        profile.WriteProfileInt("Settings", name, reg.GetKeyValueInt(name));
    // The earlier product wrote this option under a name nothing here reads; keep both so
    // that the plant code check finds it.
    const int doubleCode = reg.GetKeyValueInt("DoppioMatricola");
    profile.WriteProfileInt("Settings", "DoppioMatricola", doubleCode);
    profile.WriteProfileInt("Settings", "DoppiaMatricola", doubleCode);
}

void CopySettingsFiles(const wxString& fromFolder, const wxString& toFolder)
{
    for (const char* name : kSettingsFiles) {
        const wxString from = wxFileName(fromFolder, name).GetFullPath();
        if (wxFileName::FileExists(from))
            CopyFileSafely(from, wxFileName(toFolder, name).GetFullPath(), true);
    }
}

// The key of an earlier product that can be imported: it opens and names a file database.
bool OpenImportableKey(CRegEx& reg, const char* product)
{
    if (!reg.SetKey(wxString::Format("Software\\Velmora\\%s\\Settings", product), true, true))
        return false;
    if (reg.GetKeyValueInt("TypeConnection") != 0 || reg.GetKeyValueString("Connection").empty()) {
        reg.CloseKey();
        return false;
    }
    return true;
}

enum class StageResult { Done, EndStart };

// One stage: copies the earlier product's database into `targetProduct`'s folder as
// `targetFile`, then its settings and files. `accepted` says whether the user already accepted.
StageResult ImportStage(const char* product, const char* markerName, const char* targetProduct, const char* targetFile,
                        const char* filesFromProduct, bool& accepted)
{
    CProfile& profile = GetAppProfile();
    CRegEx reg;
    auto finish = [&] {
        profile.WriteProfileInt("Settings", markerName, 2350);
        return StageResult::Done;
    };
    if (profile.GetProfileInt("Settings", markerName, 0) != 0 || !OpenImportableKey(reg, product))
        return finish();
    if (!accepted) {
        if (AfxMessageBox("Si desidera importare i dati da Dravena?", MB_YESNO | MB_ICONQUESTION) != IDYES) {
            reg.CloseKey();
            return finish();
        }
        accepted = true;
    }
    const wxString source = DatabasePathOf(reg.GetKeyValueString("Connection"));
    // The application-data folder of a new account may not exist yet: it is made, as for the
    // program's own database; only when that fails is no database copied.
    const wxString appData = GetAppDataFolder();
    if (EnsureFolder(appData)) {
        if (!EnsureFolder(wxFileName(appData, "Velmora").GetFullPath())) {
            AfxMessageBox("Impossibile copiare il database!", MB_ICONERROR);
            return StageResult::EndStart;
        }
        if (!EnsureFolder(UserFolder(targetProduct))) {
            AfxMessageBox("Impossibile aprire il database!", MB_ICONERROR);
            return StageResult::EndStart;
        }
        // Replace the database only once the copy is whole. A database that cannot be copied
        // (missing, unreadable, or no file named) keeps the file that is there, and the user,
        // who asked for the import, is told; the import goes on.
        if (source.empty() || !wxFileName::FileExists(source) ||
            !CopyFileSafely(source, wxFileName(UserFolder(targetProduct), targetFile).GetFullPath(), true))
            AfxMessageBox("Impossibile copiare il database!", MB_ICONWARNING);
    }
    CopyEarlierSettings(reg);
    CopySettingsFiles(UserFolder(filesFromProduct), UserFolder(targetProduct));
    reg.CloseKey();
    return finish();
}

} // namespace

CCommandLineInfo ParseCommandLine(const wxArrayString& arguments)
{
    CCommandLineInfo info;
    for (const wxString& argument : arguments) {
        if (argument.length() > 1 && argument[0] == '-') {
            wxString name = argument.Mid(argument.StartsWith("--") ? 2 : 1);
            if (name.IsSameAs("Embedding", false) || name.IsSameAs("Automation", false))
                info.m_bShowSplash = false;
        } else if (info.m_strFileName.empty() && !argument.empty()) {
            info.m_strFileName = argument;
            info.m_nShellCommand = CCommandLineInfo::FileOpen;
        }
    }
    return info;
}

wxString DatabasePathOf(const wxString& connection)
{
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(connection.ToStdWstring(), pairs))
        return wxString();
    return wxString(db::FindConnectionValue(pairs, L"Data Source"));
}

bool CopyFileSafely(const wxString& from, const wxString& to, bool overwrite)
{
    if (!overwrite && wxFileName::Exists(to))
        return false;
    return DurableCopyFile(from, to);
}

bool ImportFromEarlierProduct()
{
    bool accepted = false;
    if (ImportStage("Dravena", "ImpDvnData", "Dravena2", "Dravena.mdb", "Dravena", accepted) == StageResult::EndStart)
        return false;
    return ImportStage("Dravena2", "ImpDvn2Data", "Brivolta", "Brivolta.mdb", "Dravena2", accepted) !=
           StageResult::EndStart;
}

void CompletePendingRestore(int waitMilliseconds)
{
    CProfile& profile = GetAppProfile();
    const wxString backup = wxFileName(UserFolder("Brivolta"), "vmrbck11.mdb").GetFullPath();
    const wxString connection = profile.GetProfileString("Settings", "Connection");
    if (!wxFileName::FileExists(backup) || connection.empty())
        return;
    const wxString database = DatabasePathOf(connection);
    if (database.empty())
        return;

    // Wait, with a pause and a bound, until no other workstation has the database open. The
    // exclusive lock is held from before the backup is read until the restored file is in
    // place and the backup gone, so that no other start opens the database or restores the
    // same backup in between.
    db::PresenceLock lock;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    bool alone = db::TryExclusivePresence(database.ToStdString(wxConvUTF8), lock);
    while (!alone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        alone = db::TryExclusivePresence(database.ToStdString(wxConvUTF8), lock);
    }
    // Another workstation's start, which held the database meanwhile, may have restored this
    // very backup: then there is nothing left to do.
    if (alone && !wxFileName::FileExists(backup))
        return;
    // The backup replaces the database only through a whole copy renamed over it; until then
    // both files stay as they are.
    if (!alone || !DurableCopyFile(backup, database)) {
        AfxMessageBox("Impossibile ripristinare l'archivio dati in uso, chiudere tutti i client di Brivolta che ne fanno "
                      "uso e riavviare l'applicazione!",
                      MB_ICONWARNING);
        return;
    }
    if (wxRemoveFile(backup))
        SyncFolderOf(backup);
}

void InsertFirstMaintainer(db::CSession& session)
{
    auto set = std::make_unique<CManutentoriSet>();
    set->m_IDManutentoreParam = 0;
    if (FAILED(set->OpenRowset(session, L"SELECT * FROM Manutentori WHERE IDManutentore > ?")))
        return;
    if (set->MoveFirst() == S_OK)
        return;

    CProfile& profile = GetAppProfile();
    // Each column from its profile value, cut to the column's room; empty values stay null.
    auto fill = [&](const char* entry, wchar_t* value, std::size_t capacity, DBLENGTH& length, DBSTATUS& status) {
        const std::wstring text = profile.GetProfileString("Settings", entry).ToStdWstring().substr(0, capacity - 1);
        std::wmemset(value, 0, capacity);
        if (text.empty()) {
            length = 0;
            status = DBSTATUS_S_ISNULL;
            return;
        }
        std::wmemcpy(value, text.data(), text.size());
        length = text.size() * 2;
        status = DBSTATUS_S_OK;
    };
#define FIRST_MAINTAINER_FILL(entry, column) \
    fill(entry, set->m_##column, std::size(set->m_##column), set->m_##column##Length, set->m_##column##Status)
    FIRST_MAINTAINER_FILL("RagSoc", RagSoc);
    FIRST_MAINTAINER_FILL("Nome", Nome);
    FIRST_MAINTAINER_FILL("Cognome", Cognome);
    FIRST_MAINTAINER_FILL("Via", TipoInd);
    FIRST_MAINTAINER_FILL("Indirizzo", Indirizzo);
    FIRST_MAINTAINER_FILL("NumCiv", NumCiv);
    FIRST_MAINTAINER_FILL("CAP", Cap);
    FIRST_MAINTAINER_FILL("Comune", Comune);
    FIRST_MAINTAINER_FILL("Provincia", Provincia);
    FIRST_MAINTAINER_FILL("Telefono", Telefono);
    FIRST_MAINTAINER_FILL("Cellulare", Cellulare);
    FIRST_MAINTAINER_FILL("Manutentore", Documento);
#undef FIRST_MAINTAINER_FILL
    if (FAILED(set->Insert(1)))
        AfxMessageBox("Non è stato possibile inserire il primo manutentore, si prega di aggiungerlo manualmente!",
                      MB_ICONWARNING);
}

void ReportUnreadSettings(CProfile& profile)
{
    const CProfile::LoadState state = profile.GetLoadState();
    if (state == CProfile::LoadState::Ok)
        return;
    const wxString copy = profile.GetDamagedCopy();
    if (state == CProfile::LoadState::Damaged && !copy.empty())
        AfxMessageBox("Impossibile leggere le impostazioni di Brivolta: quelle non lette tornano ai valori "
                      "predefiniti.\nUna copia del file danneggiato è stata conservata in:\n" + copy,
                      MB_ICONWARNING);
    else
        AfxMessageBox("Impossibile leggere le impostazioni di Brivolta: il programma usa i valori predefiniti e "
                      "non modifica il file\n" + profile.GetFile() + "\nfinché non torna leggibile.",
                      MB_ICONWARNING);
}
