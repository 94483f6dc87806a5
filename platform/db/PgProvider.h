// The PostgreSQL provider: connections through OpenPgConnection (Provider.h), and what
// the program needs around a server database: making the database itself and the helper
// objects its SQL relies on.
#pragma once

#include "db/Provider.h"

#include <string_view>

namespace db {

// A database name the program may create or drop: 1 to 63 ASCII letters, digits and
// underscores. Checked before anything reaches the server.
bool IsValidPgDatabaseName(std::string_view name);

// Creates the database `name` on the server of `server` (its database field is ignored:
// the work is done from the maintenance database), marks it as made by this program and
// installs the helper objects in it. A database that cannot be made ready is dropped again.
// E_INVALIDARG for a name IsValidPgDatabaseName refuses; the server's failures otherwise
// (an existing name: DB_E_ERRORSINCOMMAND).
HRESULT CreatePgDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors = nullptr);

// Drops a database that CreatePgDatabase made (after a creation that failed half-way);
// any other database is refused with E_ACCESSDENIED. Nobody may be connected to it.
HRESULT DropPgDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors = nullptr);

// Moves the numbering of `table`'s identity key `keyColumn` past the highest key stored, so
// that rows inserted with explicit keys are never collided with by the next numbered one.
// E_INVALIDARG for a connection of another engine.
HRESULT MovePgIdentityPastKeys(Connection& connection, std::string_view table, std::string_view keyColumn);

// Runs PgHelperStatements (PgDialect.h) on an open PostgreSQL connection; E_INVALIDARG
// for a connection of another engine.
HRESULT InstallPgHelpers(Connection& connection);

} // namespace db
