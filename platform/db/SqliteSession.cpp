#include "db/SqliteSession.h"

namespace db {

namespace {

// A savepoint keeps the pages it changes in a journal of its own, which the engine moves to a
// temporary file on disk once it passes 64 KB, for the rest of the transaction: a wizard that
// takes each of fifty notes in a savepoint wrote hundreds of pages there. Up to 1 MB it stays in
// memory (the engine allocates it in one piece of that size). The engine takes this setting
// only before it starts, so it is made when the library is loaded, before anything opens a file.
[[maybe_unused]] const bool g_engineConfigured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, 1 << 20) == SQLITE_OK;

} // namespace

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
