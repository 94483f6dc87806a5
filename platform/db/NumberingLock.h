// Numbering under the running transaction: a number read as "the highest so far plus one" and
// stored before the transaction ends is handed out to one workstation only.
//
// Call it inside the session's local transaction, before reading the highest number of the
// series; the lock lasts until the transaction commits or aborts. On PostgreSQL it is a
// transaction-scoped advisory lock on the series (other workstations wait on the same series
// only). MariaDB has no lock that ends with the transaction but a row's: there each series has a
// row of a small table of its own, keyed by the series' name (never shared by another series, so
// that holding one series stops no other), made by the first transaction that locks it and locked
// by an insert that meets it: one statement takes the row exclusively whether it was there or not
// (no shared lock on a duplicate to be raised afterwards, which two sessions could deadlock on).
// A SQLite transaction already holds the file's write lock from its start, which serialises
// every writer, so there nothing more is taken.
#pragma once

#include "db/Session.h"

#include <cstdint>
#include <string_view>

namespace db {

// The advisory-lock key of a series name (a stable 64-bit hash, the same on every machine).
std::int64_t NumberingKey(std::string_view series);
// The name of a document table's series: its numbers per company, numbering series and year.
// Built from the table's name and numbers only, never from text a user typed.
std::string NumberingSeries(std::string_view table, long company, long series, int year);
// That series' key.
std::int64_t NumberingKey(std::string_view table, long company, long series, int year);

// Takes the lock of the series for the rest of the running transaction. E_UNEXPECTED when no
// transaction is running; the engine's failure otherwise.
HRESULT LockNumbering(const CSession& session, std::string_view series);
// The same for a document table's series (the key above).
HRESULT LockNumbering(const CSession& session, std::string_view table, long company, long series, int year);

// The table MariaDB's numbering locks rows of: made where a database's schema is made and when
// an older one is brought up to date. Every table definition on MariaDB commits the running
// transaction: inside one, the table is made on a connection of its own, the transaction left
// as it is. Nothing is done on the other engines, nor where the table is there already.
HRESULT CreateNumberingTable(const CSession& session);
// That table's name, and the longest series name its rows hold.
inline constexpr const char* kNumberingTable = "NumberingSeries";
inline constexpr std::size_t kNumberingNameMax = 255;

} // namespace db
