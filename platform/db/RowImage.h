// A stored row as a window was shown it, read whole by its key, held as asked (db/RowLocks.h).
#pragma once

#include "db/RowLocks.h"
#include "db/Session.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace db {

// A row, column by column as text (bytes as they are), null apart.
using RowImage = std::vector<std::optional<std::string>>;

// The row of `table` whose column `key` is `id` (names of the program's own, never typed):
// S_OK with the row, S_FALSE when there is none, a failure otherwise.
HRESULT ReadRow(const CSession& session, const char* table, const char* key, std::int64_t id, RowLock lock,
                RowImage& out);
// The rows of `table` whose column `parent` is `parentId`, by their key column `key`: S_OK (none
// found too), a failure otherwise.
HRESULT ReadRowsOf(const CSession& session, const char* table, const char* key, const char* parent,
                   std::int64_t parentId, RowLock lock, std::map<std::int64_t, RowImage>& out);
// The row is there: S_OK, S_FALSE when it is not, a failure otherwise.
HRESULT RowExists(const CSession& session, const char* table, const char* key, std::int64_t id, RowLock lock);

} // namespace db
