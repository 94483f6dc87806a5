// An SQLite database file looked at by the engine itself, apart from the provider's
// connections and without the presence lock: for a caller that holds that lock exclusively
// (a restore, before anyone uses the file).
#pragma once

#include <string>

namespace db {

// Makes a new, empty database file at `path`; the file must not exist. False with the
// engine's reason (the file is then not left behind).
bool CreateSqliteFile(const std::string& path, std::string* error = nullptr);

// Plays back what a write cut short left beside the file (a rollback journal, a write-ahead
// log), as the next open would, so that the file is whole on its own. False, with the
// engine's reason, when the file cannot be opened and read as a database.
bool RecoverSqliteFile(const std::string& path, std::string* error = nullptr);

// PRAGMA integrity_check: "ok" for a sound database, otherwise what the engine found or why
// it could not look. The file is opened for writing, as any open is, so that a journal left
// beside it is played back first: the check sees what the next user of the file would.
std::string CheckSqliteFile(const std::string& path);

} // namespace db
