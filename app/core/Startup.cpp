#include "core/Startup.h"

#include "core/RestoreWaitWnd.h"
#include "core/records/ManutentoriSet.h"
#include "db/ConnectionString.h"
#include "db/PresenceLock.h"
#include "db/SqliteFile.h"
#include "plants/BackupTempFolder.h"
#include "plants/ColumnLayouts.h"
#include "plants/Restore.h"
#include "utl/RegEx.h"
#include "win/durable.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

std::string Native(const wxString& path)
{
    return std::string(path.utf8_str().data());
}

// What SQLite keeps beside a database file while a write is under way.
const char* const kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

bool HasJournal(const wxString& database)
{
    for (const char* suffix : kJournalSuffixes)
        if (wxFileName::Exists(database + suffix))
            return true;
    return false;
}

bool RemoveJournals(const wxString& database)
{
    for (const char* suffix : kJournalSuffixes)
        if (::unlink(Native(database + suffix).c_str()) != 0 && errno != ENOENT)
            return false;
    SyncFolderOf(database);
    return true;
}

// The database as it is, under a temporary name beside it (a second link to the same file, or
// a copy where the folder has no links), until the restored file has been found sound. Empty
// when there is no database or it cannot be kept.
wxString KeepPrevious(const wxString& database)
{
    if (!wxFileName::Exists(database))
        return wxString();
    const wxString aside = MakeTempFileBeside(database);
    if (aside.empty())
        return wxString();
    // The name reserved is given up for the link: under the exclusive lock no one else makes
    // temporary names beside the database.
    ::unlink(Native(aside).c_str());
    if (::link(Native(database).c_str(), Native(aside).c_str()) == 0 || DurableCopyFile(database, aside))
        return aside;
    wxRemoveFile(aside);
    return wxString();
}

// Gives the kept database a name the user can find ("Brivolta prima del ripristino.mdb", then
// with " (2)" ...), which no later start sweeps away; its temporary name when none can be given.
wxString KeepUnderOwnName(const wxString& previous, const wxString& database)
{
    if (previous.empty())
        return wxString();
    const wxFileName original(database);
    for (int n = 1; n < 100; ++n) {
        wxFileName name(original);
        name.SetName(original.GetName() + " prima del ripristino" + (n > 1 ? wxString::Format(" (%d)", n) : ""));
        if (wxFileName::Exists(name.GetFullPath()))
            continue;
        if (::rename(Native(previous).c_str(), Native(name.GetFullPath()).c_str()) == 0) {
            SyncFolderOf(previous);
            return name.GetFullPath();
        }
        break;
    }
    return previous;
}

// The file a path names in the end (SQLite keeps its journal beside that one, not beside a
// link to it); the path itself when it names nothing yet.
wxString ResolvedPath(const wxString& path)
{
    char resolved[PATH_MAX];
    return ::realpath(Native(path).c_str(), resolved) ? wxString::FromUTF8(resolved) : path;
}

void RemoveDurably(const wxString& file)
{
    if (wxRemoveFile(file))
        SyncFolderOf(file);
}

// What the restore has to tell the user, shown once the database is free again: no message
// waits for an answer while the exclusive lock keeps every other workstation out.
struct Notice {
    wxString text;
    long style = 0;
};

// The database stays as it was, with the backup still waiting for the next start.
Notice Refused()
{
    return {"Impossibile ripristinare l'archivio dati in uso, chiudere tutti i client di Brivolta che ne fanno uso e "
            "riavviare l'applicazione!",
            MB_ICONWARNING};
}

void Show(const Notice& notice)
{
    if (!notice.text.empty())
        AfxMessageBox(notice.text, notice.style);
}

// The staged restore and its base go together: once it is carried out or refused by the user.
void DropStagedRestore(const wxString& backup)
{
    RemoveDurably(backup);
    RemoveDurably(wxFileName(wxFileName(backup).GetPath(), kStagedBase).GetFullPath());
}

// How the start that ended a staged restore ended it, written beside the backup before it goes:
// another start of this user's, which asked about the same backup meanwhile, finds the backup
// gone and tells its user what became of it.
const char* const kStagedOutcome = "vmrbck11.outcome";

enum class Ended { Unknown, Restored, Declined };

// The staged backup as a start first finds it (its file, size and time): the outcome of an
// earlier restore, left beside a later one, never stands for this one. Empty when it is gone.
std::string IdentityOf(const wxString& backup)
{
    struct stat st {};
    if (::stat(Native(backup).c_str(), &st) != 0)
        return std::string();
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + " size " +
           std::to_string(st.st_size) + " time " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

wxString OutcomePath(const wxString& backup)
{
    return wxFileName(wxFileName(backup).GetPath(), kStagedOutcome).GetFullPath();
}

// Written whole or not at all; a start that cannot write it ends the restore all the same (the
// other start then only goes on without saying what became of it).
void RecordOutcome(const wxString& backup, Ended how)
{
    const std::string identity = IdentityOf(backup);
    if (identity.empty())
        return;
    const std::string record = identity + "\n" + (how == Ended::Restored ? "restored" : "declined") + "\n";
    wxString why;
    if (!DurableWriteFile(OutcomePath(backup), record.data(), record.size(), &why))
        wxLogDebug("outcome of the restore: %s", why);
}

// How the staged backup this start found (`identity`) was ended by another start.
Ended OutcomeOf(const wxString& backup, const std::string& identity)
{
    wxLogNull noLog;
    wxFFile in(OutcomePath(backup), "rb");
    wxString record;
    if (identity.empty() || !in.IsOpened() || in.Length() > 4096 || !in.ReadAll(&record, wxConvUTF8))
        return Ended::Unknown;
    const std::string text = record.utf8_string();
    if (text == identity + "\nrestored\n")
        return Ended::Restored;
    if (text == identity + "\ndeclined\n")
        return Ended::Declined;
    return Ended::Unknown;
}

// Held while a start ends the staged restore (swaps it in or drops it): of two starts of this
// user's only one ends it, and the other then finds the backup gone and the outcome written.
// A lock on the per-user folder, which goes with the descriptor when a process dies.
class EndingRestore {
public:
    explicit EndingRestore(const wxString& backup)
        : m_fd(::open(Native(wxFileName(backup).GetPath()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~EndingRestore() { Release(); }
    EndingRestore(const EndingRestore&) = delete;
    EndingRestore& operator=(const EndingRestore&) = delete;

    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// What became of the staged backup another start of this user's ended meanwhile; nothing to
// tell when that start left no word of it.
Notice EndedElsewhere(Ended how)
{
    switch (how) {
    case Ended::Restored:
        return {"Il ripristino dei dati in attesa è già stato eseguito da un'altra esecuzione di Brivolta: il "
                "programma continua con i dati ripristinati.",
                MB_ICONINFORMATION};
    case Ended::Declined:
        return {"Il ripristino dei dati in attesa non è stato eseguito: è stato rifiutato in un'altra esecuzione di "
                "Brivolta. Il programma continua con i dati attuali.",
                MB_ICONINFORMATION};
    case Ended::Unknown:
        break;
    }
    return {};
}

// The two files hold the same bytes.
bool SameBytes(const wxString& first, const wxString& second)
{
    std::FILE* a = std::fopen(Native(first).c_str(), "rbe");
    std::FILE* b = a ? std::fopen(Native(second).c_str(), "rbe") : nullptr;
    bool same = a && b;
    std::vector<char> bufA(1 << 16), bufB(1 << 16);
    while (same) {
        const std::size_t n = std::fread(bufA.data(), 1, bufA.size(), a);
        const std::size_t m = std::fread(bufB.data(), 1, bufB.size(), b);
        same = n == m && std::memcmp(bufA.data(), bufB.data(), n) == 0 && !std::ferror(a) && !std::ferror(b);
        if (n == 0)
            break;
    }
    if (a)
        std::fclose(a);
    if (b)
        std::fclose(b);
    return same;
}

// The restore loses nothing saved: the database is as it was when the restore was staged, is
// the restored one already (a start cut short after the swap), or is not there. Only under the
// exclusive lock is the answer sure (another workstation may be writing, or a write cut short
// may wait beside the file to be played back).
bool NothingToLose(const wxString& backup, const wxString& database)
{
    return !wxFileName::FileExists(database) || MatchesStagedBase(wxFileName(backup).GetPath(), database) ||
           SameBytes(database, backup);
}

// Whether the user lets the restore throw away what was saved after it was staged (another
// workstation's work while this one's start was refused, or this run's own; or whatever it was
// when the restore was staged without a record of the database then).
bool AskRestore(const wxString& backup)
{
    const wxDateTime staged = wxFileName(backup).GetModificationTime();
    const wxString since = staged.IsValid() ? " dal " + staged.Format("%d/%m/%Y alle %H:%M") : wxString();
    return AfxMessageBox(wxString::FromUTF8("È in attesa") + since +
                             wxString::FromUTF8(" un ripristino dei dati: ciò che è stato salvato dopo quella data "
                                                "andrà perso. Eseguire il ripristino?"),
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

// The swap itself, under the exclusive presence lock; what to tell once the lock is let go.
Notice SwapInBackup(const wxString& backup, const wxString& database)
{
    // The whole backup beside the database first: the long copy changes nothing yet.
    const wxString staged = MakeTempFileBeside(database);
    if (staged.empty() || !DurableCopyFile(backup, staged)) {
        if (!staged.empty())
            wxRemoveFile(staged);
        return Refused();
    }
    // Checked before it replaces anything, so that the previous database has a name of its own
    // before the swap when the restored file is not sound: no kill leaves it only under a
    // temporary name once nothing waits to be restored (the next start would sweep it).
    const std::string check = db::CheckSqliteFile(Native(staged));
    // A write cut short on the old database is played back into it, so that it is whole on its
    // own: a kill from here on leaves either the whole old database or the restored one.
    if (HasJournal(database))
        db::RecoverSqliteFile(Native(database));
    wxString previous = KeepPrevious(database);
    if (previous.empty() && wxFileName::Exists(database)) {
        wxRemoveFile(staged);
        return Refused();
    }
    if (check != "ok") {
        wxLogDebug("restored database %s: %s", database, check);
        previous = KeepUnderOwnName(previous, database);
    }
    auto refuse = [&] {
        if (!previous.empty())
            wxRemoveFile(previous);
        return Refused();
    };
    // Nothing the old file's writers left may stay beside the restored one: the next open
    // would play an old journal into it.
    if (!RemoveJournals(database)) {
        wxRemoveFile(staged);
        return refuse();
    }
    wxString why;
    if (!DurableReplaceFile(staged, database, &why)) {
        wxLogDebug("restore of %s: %s", database, why);
        return refuse();
    }
    // Only once the restored file is in place, and the previous one named where it stays.
    RecordOutcome(backup, Ended::Restored);
    DropStagedRestore(backup);
    if (check == "ok") {
        if (!previous.empty())
            RemoveDurably(previous);
        return {};
    }
    wxString text = "Il database ripristinato risulta danneggiato: la verifica di integrità non è stata superata e i "
                    "dati potrebbero essere incompleti.";
    if (!previous.empty())
        text += "\nIl database in uso prima del ripristino è stato conservato in:\n" + previous;
    return {text, MB_ICONERROR};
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
    const wxString backup = wxFileName(UserFolder("Brivolta"), kStagedDatabase).GetFullPath();
    const wxString connection = profile.GetProfileString("Settings", "Connection");
    if (!wxFileName::FileExists(backup) || connection.empty())
        return;
    const wxString database = DatabasePathOf(connection);
    if (database.empty())
        return;
    const wxString resolved = ResolvedPath(database);

    // Another start of this user's may end this very backup meanwhile (restore it or drop it at
    // the user's word): then the restore is no longer pending, and this start says what became
    // of it and goes on with the database as it is.
    const std::string identity = IdentityOf(backup);
    auto endedElsewhere = [&] { Show(EndedElsewhere(OutcomeOf(backup, identity))); };

    // The user is asked before the database is taken from the other workstations, which go on
    // working while the question waits; the database as it was then is what the user agreed to
    // lose, and the answer holds only while it stays so.
    bool asked = false;
    std::string agreed;
    for (;;) {
        if (!wxFileName::FileExists(backup))
            return endedElsewhere();
        if (!asked && !HasJournal(resolved) && !NothingToLose(backup, resolved)) {
            agreed = DatabaseState(resolved);
            // Refused, the restore is dropped and the database stays as it is; unless another
            // start restored it while the question waited, which the user must then hear.
            if (!AskRestore(backup)) {
                EndingRestore ending(backup);
                if (!wxFileName::FileExists(backup)) {
                    ending.Release();
                    if (OutcomeOf(backup, identity) == Ended::Restored)
                        endedElsewhere();
                    return;
                }
                RecordOutcome(backup, Ended::Declined);
                return DropStagedRestore(backup);
            }
            asked = true;
        }

        // Wait, with a pause and a bound, until no other workstation has the database open. The
        // exclusive lock is held from before the backup is read until the restored file is in
        // place and the backup gone, so that no other start opens the database or restores the
        // same backup in between.
        db::PresenceLock lock;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
        bool alone = db::TryExclusivePresence(Native(database), lock);
        // The user sees at once that the start waits, and for what; the window goes before any
        // message.
        while (!alone && std::chrono::steady_clock::now() < deadline) {
            CRestoreWaitWnd::ShowWaiting();
            CRestoreWaitWnd::Pause(std::chrono::milliseconds(100));
            alone = db::TryExclusivePresence(Native(database), lock);
        }
        CRestoreWaitWnd::CloseWaiting();
        // Another start, which held the database meanwhile (and may hold it still, running the
        // program on it), may have ended this very backup: there is nothing left to refuse.
        if (!wxFileName::FileExists(backup)) {
            lock.Release();
            return endedElsewhere();
        }
        if (!alone)
            return Show(Refused());
        // What a write cut short left beside the file is played back first, as the next open
        // would: the question is about what was saved.
        if (HasJournal(resolved))
            db::RecoverSqliteFile(Native(resolved));
        if (NothingToLose(backup, resolved) || (asked && !agreed.empty() && DatabaseState(resolved) == agreed)) {
            // A start of this user's that was refused the restore drops it without the database
            // lock: the backup is taken only while no such start is dropping it.
            EndingRestore ending(backup);
            if (!wxFileName::FileExists(backup)) {
                ending.Release();
                lock.Release();
                return endedElsewhere();
            }
            const Notice notice = SwapInBackup(backup, resolved);
            ending.Release();
            lock.Release();
            return Show(notice);
        }
        // Saved to since the user answered (or before, hidden by a write under way): the lock
        // is let go and the user asked again.
        asked = false;
    }
}

void RemoveLeftoverTemporaries(std::chrono::system_clock::time_point before)
{
    CProfile& profile = GetAppProfile();
    const wxString folder = UserFolder("Brivolta");
    std::vector<wxString> removed;
    auto add = [&](std::vector<wxString>&& more) { removed.insert(removed.end(), more.begin(), more.end()); };
    // Only this user's runs write the profile, the layouts and the backup's folders, and each
    // holds its temporary open until it has its name: what no process holds is left over,
    // whoever else has the database open.
    if (!profile.GetFile().empty())
        add(RemoveLeftoverTemps(profile.GetFile(), before));
    for (int which = 0; which < layouts::Count; ++which)
        add(RemoveLeftoverTemps(wxFileName(folder, layouts::FileName(static_cast<layouts::Which>(which))).GetFullPath(),
                                before));
    add(CBackupTempFolder::RemoveLeftovers(before));

    // The rest of the per-user folder may hold a file database's temporaries (the restore's
    // copy of the previous database is neither open nor new): with a file database, another
    // workstation or another run of the program at work may need them, and the next start
    // that finds itself alone sweeps them. A server workstation keeps no database there.
    if (profile.GetProfileInt("Settings", "TypeConnection", 0) != 0) {
        add(RemoveLeftoverTempsIn(folder, before));
    } else {
        wxString database = DatabasePathOf(profile.GetProfileString("Settings", "Connection"));
        if (database.empty())
            database = wxFileName(folder, "Brivolta.mdb").GetFullPath();
        db::PresenceLock lock;
        if (db::TryExclusivePresence(Native(database), lock)) {
            add(RemoveLeftoverTempsIn(folder, before));
            add(RemoveLeftoverTemps(database, before));
        }
    }
    for (const wxString& path : removed)
        wxLogDebug("removed what a write cut short left: %s", path);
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
