// Small fixtures of the backup tests: databases of the program's kind, archives as the
// program or an older one writes them, and readers of what a backup holds.
#pragma once

#include "win/types.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace backuptest {

// An SQLite database with the version table and `plants` rows whose names start with `tag`
// (the first row deleted again, so that the key counter is ahead of the rows).
void MakeDatabase(const std::filesystem::path& file, int plants, const std::string& tag);

// Every table's rows (key counters included), as text, to compare two databases.
std::string Dump(const std::filesystem::path& file);

// PRAGMA integrity_check ("ok" when sound).
std::string Integrity(const std::filesystem::path& file);

// The entry names of an archive, in order (empty when it does not open).
std::vector<std::string> Entries(const std::filesystem::path& archive);
// One entry's bytes (empty when missing).
std::string EntryBytes(const std::filesystem::path& archive, const std::string& name);
// `unzip -t` of the archive passes.
bool UnzipTestPasses(const std::filesystem::path& archive);

// An archive with the given entries, written in order as given (names kept as they are, the
// last entry a symbolic link when asked).
std::string CraftZip(const std::vector<std::pair<std::string, std::string>>& entries, bool symlinkLast = false);

// The class library's form of a string array with its class record: wide strings (UTF-16) or
// narrow ones (Windows-1252 bytes given as they are).
std::vector<BYTE> StringArrayFile(const std::vector<std::u16string>& wide);
std::vector<BYTE> NarrowStringArrayFile(const std::vector<std::string>& narrow);

// The files of a folder tree with their bytes, to tell whether anything changed.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder);

} // namespace backuptest
