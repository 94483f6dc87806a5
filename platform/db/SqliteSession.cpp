#include "db/SqliteSession.h"

namespace db {

int SqliteOpenFlags(bool readOnly)
{
    return (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
}

std::vector<const char*> SqliteSessionPragmas(bool readOnly)
{
    std::vector<const char*> pragmas;
    // Rollback journal, never WAL: WAL's shared memory does not work on network folders.
    if (!readOnly)
        pragmas.push_back("PRAGMA journal_mode=DELETE");
    // The engine's default page cache (2 MB) is smaller than a year of a firm's documents: a
    // save that reads the movements of its articles would read the same pages from the file
    // again and again.
    pragmas.push_back("PRAGMA cache_size=-32768");
    return pragmas;
}

void ApplySqliteSession(sqlite3* db, bool readOnly)
{
    for (const char* pragma : SqliteSessionPragmas(readOnly))
        sqlite3_exec(db, pragma, nullptr, nullptr, nullptr);
}

int OpenSqliteSession(const std::string& path, bool readOnly, sqlite3** db)
{
    *db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), db, SqliteOpenFlags(readOnly), nullptr);
    if (rc == SQLITE_OK)
        ApplySqliteSession(*db, readOnly);
    return rc;
}

} // namespace db
