#include "db/SqliteSession.h"

namespace db {

namespace {

// A savepoint keeps the pages it changes in a journal of its own, and so does a statement that
// changes again pages its transaction had already changed. The engine keeps that journal in
// memory up to this size, then moves it to a temporary file for the rest of the transaction,
// writing all it held in one call; but its file layer writes less than 128 KB in a call and
// takes the short write for a full disk, so from 128 KB up a large rewrite inside a transaction
// failed with "database or disk is full". Just below 128 KB the journal holds 31 pages of 4 KB:
// twice the engine's default, which sent a wizard that takes each of fifty notes in a savepoint
// to the disk sooner, and still bounded, where a journal never moved would keep in memory every
// page a large import inside a savepoint changes. The engine takes this setting only before it
// starts, so it is made when the library is loaded, before anything opens a file.
constexpr int kStatementJournalInMemory = (128 << 10) - 1;
[[maybe_unused]] const bool g_engineConfigured =
    sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory) == SQLITE_OK;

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
