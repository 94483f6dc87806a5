#include "db/SqliteFile.h"

#include <sqlite3.h>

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
