/*
 * WriteBackup turns the live SQLite database, the firm's values and the optional data-folder files
 * into one zip archive. It first has MakeCompactCopy write a compacted database and then writes
 * the firm data, both in a temporary folder; the archive is opened only after that, so a failed
 * copy never touches the target path. One progress scale spans the work: the copy reaches 150, the
 * deflating of the database 970, and 1000 is set once the archive has closed.
 */
#include "plants/Backup.h"

#include "plants/BackupTempFolder.h"
#include "plants/FirmDataFile.h"
#include "zip/ZipArchive.h"

#include <wx/filename.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace {

// A function-local static is built on first use, so the clock can be set or read even during
// static initialisation.
BackupClock& Clock()
{
    static BackupClock clock;
    return clock;
}

// Always returns false, so a failing caller can store its message and return in one statement.
bool Fail(wxString* error, const wxString& why)
{
    if (error)
        *error = why;
    return false;
}

// Yields 0 when the statement cannot be prepared or gives no row; for the expected size of a copy,
// that 0 switches progress off.
std::int64_t PragmaValue(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    std::int64_t value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

// The copy's progress, read from the size of the file it writes against the pages in use.
struct CopyWatch {
    BackupProgress* progress;
    int upTo;
    std::string path;
    std::int64_t expected;

    // SQLite calls this while the copy runs. With 3,276,800 bytes expected and upTo 150, a file of
    // 1,638,400 bytes gives 75. The size is capped at the expected one, so the bar cannot pass
    // upTo.
    static int Tick(void* self)
    {
        auto& watch = *static_cast<CopyWatch*>(self);
        struct stat st {};
        if (watch.expected > 0 && ::stat(watch.path.c_str(), &st) == 0)
            watch.progress->Set(static_cast<int>(std::min<std::int64_t>(st.st_size, watch.expected) * watch.upTo /
                                                 watch.expected));
        // A nonzero value would make SQLite interrupt the copy.
        return 0;
    }
};

// Shares of the bar: the copy is quick beside the deflating of the database at the best level.
constexpr int kCopyShare = 150;
constexpr int kDatabaseShare = 970;

} // namespace

void SetBackupClock(BackupClock clock)
{
    Clock() = std::move(clock);
}

wxDateTime BackupNow()
{
    // Calling an empty std::function would throw, hence the test first.
    return Clock() ? Clock()() : wxDateTime::Now();
}

wxString AutomaticBackupPath(const wxString& dataFolder, const wxDateTime& when)
{
    // The names recur after seven days, so an archive written here replaces the one of the same
    // weekday.
    const int n = when.IsValid() ? static_cast<int>(when.GetWeekDay()) + 1 : -1;
    return wxFileName(dataFolder, wxString::Format("backup%d.zip", n)).GetFullPath();
}

bool MakeCompactCopy(const wxString& databasePath, const wxString& copyPath, wxString* error,
                     BackupProgress* progress, int upTo)
{
    if (!wxFileName::FileExists(databasePath))
        return Fail(error, "the database does not exist: " + databasePath);
    sqlite3* db = nullptr;
    // Read-write when the file allows it, so that a journal left by a crash is rolled back
    // before the copy reads the pages; never created.
    int rc = sqlite3_open_v2(databasePath.utf8_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const wxString why = db ? wxString::FromUTF8(sqlite3_errmsg(db)) : wxString("out of memory");
        // SQLite usually hands out a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return Fail(error, "cannot open " + databasePath + ": " + why);
    }
    // Other workstations may be writing: wait for their locks as the program's own
    // connections do.
    sqlite3_busy_timeout(db, 10000);
    CopyWatch watch{progress, upTo, copyPath.utf8_string(), 0};
    if (progress) {
        // Free pages are left out because the compacted copy drops them: 1000 pages with 200 free,
        // at 4096 bytes each, give 3,276,800.
        watch.expected = (PragmaValue(db, "PRAGMA page_count") - PragmaValue(db, "PRAGMA freelist_count")) *
                         PragmaValue(db, "PRAGMA page_size");
        sqlite3_progress_handler(db, 20000, &CopyWatch::Tick, &watch);
    }
    sqlite3_stmt* stmt = nullptr;
    // The path is bound as a parameter, so quotes in it need no escaping.
    rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const wxScopedCharBuffer target = copyPath.utf8_str();
        rc = sqlite3_bind_text(stmt, 1, target.data(), static_cast<int>(target.length()), SQLITE_TRANSIENT);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
    }
    // The text belongs to the connection, so it is copied before the statement and the connection
    // go.
    const wxString why = wxString::FromUTF8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // Only a completed step gives SQLITE_DONE; a failure to prepare, bind or run ends here alike.
    if (rc != SQLITE_DONE) {
        wxRemoveFile(copyPath);
        return Fail(error, "cannot copy " + databasePath + ": " + why);
    }
    if (progress)
        progress->Set(upTo);
    return true;
}

BackupResult WriteBackup(const BackupSources& sources, const wxString& archivePath, BackupKind kind, wxString* error,
                         BackupProgress* progress)
{
    // Declared before the zip object and so destroyed after it: the source files outlast the
    // archive that reads them.
    CBackupTempFolder temp;
    if (!temp.IsOk()) {
        Fail(error, temp.GetError());
        return BackupResult::CopyFailed;
    }
    const wxString copy = temp.File(backup::kDatabase);
    const wxString firmData = temp.File(backup::kFirmData);
    if (!MakeCompactCopy(sources.database, copy, error, progress, kCopyShare) ||
        !WriteFirmDataFile(firmData, sources.firmValues, error))
        return BackupResult::CopyFailed;

    CZipArchive zip;
    if (progress) {
        const wxULongLong size = wxFileName::GetSize(copy);
        // An unreadable size becomes 0, which the callback tests before dividing. Otherwise half
        // of the database gives 150 + 820 / 2 = 560.
        const std::int64_t total = size == wxInvalidSize ? 0 : static_cast<std::int64_t>(size.GetValue());
        zip.SetProgress([progress, total](std::int64_t bytes) {
            if (total > 0)
                progress->Set(kCopyShare + static_cast<int>(std::min(bytes, total) * (kDatabaseShare - kCopyShare) / total));
        });
    }
    // The message is read before the archive is abandoned, so that closing cannot replace it.
    auto failed = [&](BackupResult result) {
        if (error)
            *error = zip.GetLastError();
        zip.Close(true); // the earlier archive of that name stays as it was
        return result;
    };
    if (!zip.Open(archivePath, CZipArchive::zipCreate)) {
        if (error)
            *error = zip.GetLastError();
        return BackupResult::ArchiveFailed;
    }
    if (!zip.AddFile(copy, backup::kDatabase, backup::kCompressionLevel))
        return failed(BackupResult::ArchiveFailed);
    // The callback scales against the database's size, so it must not run for the smaller files
    // that follow.
    zip.SetProgress(nullptr);

    // The optional files of the data folder, each added only when it exists.
    struct Optional {
        const char* name;
        BackupResult failure;
    };
    const Optional logo{backup::kLogo, BackupResult::LogoFailed};
    const Optional settings{backup::kSettings, BackupResult::SettingsFailed};
    const Optional magSettings{backup::kMagSettings, BackupResult::MagSettingsFailed};
    // Only the place of the logo differs: last for an automatic backup, first for the command.
    const std::vector<Optional> order = kind == BackupKind::Automatic
                                            ? std::vector<Optional>{settings, magSettings, logo}
                                            : std::vector<Optional>{logo, settings, magSettings};
    // A missing file is skipped, but one that exists and cannot be added abandons the whole
    // archive with its own result.
    for (const Optional& file : order) {
        const wxString path = wxFileName(sources.dataFolder, file.name).GetFullPath();
        if (wxFileName::FileExists(path) && !zip.AddFile(path, file.name, backup::kCompressionLevel))
            return failed(file.failure);
    }
    if (!zip.AddFile(firmData, backup::kFirmData, backup::kCompressionLevel))
        return failed(BackupResult::FirmDataFailed);
    // Closing can still fail after every entry was added, so success and the full bar wait for it.
    if (!zip.Close()) {
        if (error)
            *error = zip.GetLastError();
        return BackupResult::ArchiveFailed;
    }
    if (progress)
        progress->Set(BackupProgress::kDone);
    return BackupResult::Ok;
}
