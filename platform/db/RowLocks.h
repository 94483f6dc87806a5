// Rows held against other workstations until the transaction ends, asked of the data layer in one
// place, so that no window spells an engine's lock clause or tests the engine to skip one:
// - LockClause / LockClauseOf: the clause that ends a SELECT to hold the rows it reads (exclusive,
//   shared, key-shared; waiting or not; one table of a join where the engine can name it).
// - HoldRow: one row by its key, told when it is gone.
// - HoldRecords: the rows of some records (their own row and their child rows), record after
//   record in ascending key order, whatever order the caller gives: two workstations holding some
//   of the same records then wait for each other in turn, never crosswise.
// - HoldRowsAtOnce: rows of one table by their keys, in key order, many a statement.
// - LockTableNoWait: a whole table taken at once or not at all, for work that rebuilds it.
// Where a transaction holds the whole database (the file engine's writer) the helpers hold
// nothing more, and read nothing. A row held elsewhere, waited for past the program's bound or
// asked for without waiting, fails as db::LockWaitFailed tells.
#pragma once

#include "db/Session.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {

enum class RowLock {
    None,     // read as it is
    KeyShare, // kept from deletion and key changes; other columns may still change
    Share,    // kept from changes and deletion until the transaction ends
    Update,   // the same, and kept from other workstations' locks: the reader is about to write it
};

enum class LockWait {
    Wait,   // for as long as the program's bound
    NoWait, // a row held elsewhere fails at once
};

// The clause that ends a SELECT of the session's engine to take `lock` ("" where none is needed).
// An engine without a key-share lock takes a shared one.
const char* LockClause(const CSession& session, RowLock lock, LockWait wait = LockWait::Wait);
// The same for a SELECT that joins tables, holding only `table`'s rows (a name of the program's own):
// none where the engine cannot name one table, whose rows are then held first (HoldRow).
std::optional<std::string> LockClauseOf(const CSession& session, RowLock lock, const char* table);

// The row of `table` whose column `key` is `id` (names of the program's own), held: S_OK, S_FALSE
// when there is none, a failure otherwise. S_OK without reading where the transaction holds the
// whole database.
HRESULT HoldRow(const CSession& session, const char* table, const char* key, std::int64_t id,
                RowLock lock = RowLock::Update, LockWait wait = LockWait::Wait);

// A table's rows of one record: its own row by its key (`parent` none), or its child rows by the
// column `parent` that holds the record's key, in the order of their own key.
struct RecordRows {
    const char* table;
    const char* key;
    const char* parent = nullptr;
};
// The rows of `rows` of each record of `ids`, record after record in ascending key order, each
// once, a statement for each record and each of `rows`: S_OK (also where some are gone), a
// failure otherwise.
HRESULT HoldRecords(const CSession& session, const std::vector<RecordRows>& rows, std::vector<std::int64_t> ids,
                    RowLock lock = RowLock::Update);

// The rows of `table` whose key is among `ids`, in ascending key order, each once, at most
// `perStatement` keys a statement: S_OK (also where some are gone), a failure otherwise.
constexpr std::size_t kKeysPerLock = 500;
HRESULT HoldRowsAtOnce(const CSession& session, const char* table, const char* key, std::vector<std::int64_t> ids,
                       RowLock lock = RowLock::Update, LockWait wait = LockWait::Wait,
                       std::size_t perStatement = kKeysPerLock);

// Inside the session's transaction, `table` taken whole, failing at once when another session
// holds any part of it (db::LockWaitFailed), where the engine takes a table so; nothing elsewhere
// (S_OK).
HRESULT LockTableNoWait(const CSession& session, const char* table);

} // namespace db
