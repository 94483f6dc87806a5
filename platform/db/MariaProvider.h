// The MariaDB provider: connections through OpenMariaConnection (Provider.h), and what the
// program needs around a server database: making the database itself and dropping one it
// made when the creation fails half-way.
#pragma once

#include "db/Provider.h"

#include <string_view>

namespace db {

// A database name the program may create or drop: 1 to 64 ASCII letters, digits and
// underscores, not starting with a digit. Checked before anything reaches the server.
bool IsValidMariaDatabaseName(std::string_view name);

// Creates the database `name` (utf8mb4, texts compared without regard to case but with
// regard to accents, as the other engines compare them) on the server of `server` (its database field is
// ignored) and marks it as made by this program. E_INVALIDARG for a name the check refuses;
// the server's failures otherwise (an existing name: the server's error).
HRESULT CreateMariaDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors = nullptr);

// Drops a database that CreateMariaDatabase made; any other is refused with E_ACCESSDENIED.
HRESULT DropMariaDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors = nullptr);

// Moves the AUTO_INCREMENT counter of `table` past the highest key stored, so that rows
// inserted with explicit keys are never collided with by the next numbered one.
// E_INVALIDARG for a connection of another engine or a name that is not a plain identifier.
HRESULT MoveMariaAutoIncrementPastKeys(Connection& connection, std::string_view table, std::string_view keyColumn);

} // namespace db
