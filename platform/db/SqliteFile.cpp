#include "db/SqliteFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

constexpr int kBusyTimeoutMs = 15000;

// The file opened for writing (never created), or null with the reason.
sqlite3* OpenExisting(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open: " + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return db;
}

} // namespace

bool CreateSqliteFile(const std::string& path, std::string* error)
{
    // Never over a file that is there: the empty file is made exclusively first.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    ::close(fd);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    // Writing the header makes the file a database that every later open recognises.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA user_version=1; PRAGMA user_version=0", nullptr,
                          nullptr, nullptr);
    const std::string why = rc == SQLITE_OK ? std::string() : std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        std::remove(path.c_str());
        if (error)
            *error = why;
        return false;
    }
    return true;
}

bool RecoverSqliteFile(const std::string& path, std::string* error)
{
    std::string why;
    sqlite3* db = OpenExisting(path, why);
    // The first read of the schema plays a hot journal back; closing the last connection
    // folds a write-ahead log into the file.
    const int rc = db ? sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) : SQLITE_CANTOPEN;
    if (db && rc != SQLITE_OK)
        why = sqlite3_errmsg(db);
    sqlite3_close(db);
    if (rc != SQLITE_OK && error)
        *error = why;
    return rc == SQLITE_OK;
}

std::string CheckSqliteFile(const std::string& path)
{
    std::string result;
    sqlite3* db = OpenExisting(path, result);
    if (!db)
        return result;
    char* error = nullptr;
    const int rc = sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            auto& text = *static_cast<std::string*>(out);
            text += (text.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "");
            return 0;
        },
        &result, &error);
    if (rc != SQLITE_OK)
        result = "integrity_check failed: " + std::string(error ? error : sqlite3_errstr(rc));
    sqlite3_free(error);
    sqlite3_close(db);
    return result;
}

} // namespace db
