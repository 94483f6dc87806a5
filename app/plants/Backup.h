// Writing a backup archive of the file database: a compacted copy of the database, the firm's
// data, the two main column layouts and the firm's logo, as zip entries at the best
// compression. The main window's exit and its "Backup Dati" command call it; nothing here
// shows a window.
#pragma once

#include "win/object.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <functional>

// The entries of a backup, all in the archive's root.
namespace backup {
constexpr const char* kDatabase = "Brivolta.mdb";
constexpr const char* kSettings = "Settings.dat";
constexpr const char* kMagSettings = "MagSettings.dat";
constexpr const char* kLogo = "logo.jpg";
constexpr const char* kFirmData = "Manutentore.dat";
// The database entries of the maker's earlier product, which a restore also accepts.
constexpr const char* kEarlierDatabase = "Dravenita.mdb";
constexpr const char* kOldestDatabase = "Dravena.mdb";
constexpr int kCompressionLevel = 9;
} // namespace backup

// The clock the automatic backup reads its weekday from; tests put their own day in.
using BackupClock = std::function<wxDateTime()>;
void SetBackupClock(BackupClock clock); // an empty clock goes back to the local time
wxDateTime BackupNow();

// The automatic archive of an exit at `when`: "backup<n>.zip" in the data folder, n the
// weekday plus one (1 Sunday to 7 Saturday), -1 for a time that is not valid.
wxString AutomaticBackupPath(const wxString& dataFolder, const wxDateTime& when);

// How far a backup has gone, in thousandths: the writer moves it, a window may read it from
// another thread.
struct BackupProgress {
    static constexpr int kDone = 1000;
    std::atomic<int> permille{0};
    void Set(int value) { permille.store(std::clamp(value, 0, kDone), std::memory_order_relaxed); }
    int Get() const { return permille.load(std::memory_order_relaxed); }
};

// A consistent, compacted copy of every table, index and key counter of an SQLite database
// file into a new file, even while other connections read or write it. The target must not
// exist.
// `progress`, when given, goes from 0 to `upTo` as the copy grows.
bool MakeCompactCopy(const wxString& databasePath, const wxString& copyPath, wxString* error = nullptr,
                     BackupProgress* progress = nullptr, int upTo = BackupProgress::kDone);

// The two ways of writing an archive, which add the files in their own order.
enum class BackupKind {
    Automatic, // database, Settings.dat, MagSettings.dat, logo.jpg, Manutentore.dat
    Command,   // database, logo.jpg, Settings.dat, MagSettings.dat, Manutentore.dat
};

// How a backup ended; each failure names the step that failed, so that the command can say it.
enum class BackupResult {
    Ok,
    CopyFailed,        // the compacted copy or the firm's data file could not be made
    ArchiveFailed,     // the archive could not be created, or the database not added, or it
                       // could not be put in place at the end
    LogoFailed,
    SettingsFailed,
    MagSettingsFailed,
    FirmDataFailed,
};

struct BackupSources {
    wxString database;   // the database file in use
    wxString dataFolder; // where the layouts and the logo are
    CStringArray firmValues;
};

// Writes the archive at `archivePath`. The archive is built under a temporary name beside it
// and renamed over it only when complete: on any failure, or a crash, an archive already
// there stays as it was and no other file is left. The temporary copies live in a folder of
// their own inside the private temporary folder and go on every path.
BackupResult WriteBackup(const BackupSources& sources, const wxString& archivePath, BackupKind kind,
                         wxString* error = nullptr, BackupProgress* progress = nullptr);
