// How every connection of the program opens an SQLite file and sets it up: the open flags and
// the per-connection PRAGMAs, in one place, so that anything that opens the file with the
// sqlite3 API to do the same work (the benchmarks' hand-written sides) works under the same
// settings as the program's connections.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

namespace db {

// The flags of sqlite3_open_v2 for an existing file, read-only or writable.
int SqliteOpenFlags(bool readOnly);

// The PRAGMAs run on each new connection, in order (the journal mode only on a writable one).
std::vector<const char*> SqliteSessionPragmas(bool readOnly);

// Runs SqliteSessionPragmas on `db`.
void ApplySqliteSession(sqlite3* db, bool readOnly);

// Opens the file at `path` with SqliteOpenFlags and applies the session; the engine's result
// code. Nothing else of the provider's connection (no presence lock, busy handler or functions).
// `*db` is set even on failure (close it with sqlite3_close).
int OpenSqliteSession(const std::string& path, bool readOnly, sqlite3** db);

} // namespace db
