// The layout of the shared database: one table list from which the model databases, the
// databases made on the server and the test fixtures are created, in the schema-definition
// types and with the DDL writer that the program's own database uses too (db/SchemaDef.h).
//
// Each table lists its columns in a fixed order with the names and letter case the record
// classes bind, each with the type its accessor exchanges (so the schema rowsets report what
// the accessors bind). Every column but the key may be null: the library writes null for an
// empty value. Later work adds its tables and columns here; there is no second definition.
#pragma once

#include "db/SchemaDef.h"
#include "db/Session.h"

#include <string>
#include <string_view>
#include <vector>

namespace shschema {

using db::ColumnDef;
using db::ColumnType;
using db::IndexDef;
using db::TableDef;

// Every table of the shared database, in a fixed order.
const std::vector<TableDef>& SharedSchema();

// A table by name (case-insensitive), or null.
const TableDef* FindTable(std::string_view name);

// The column's declaration in the program's DDL, which each engine's dialect maps to its own
// types (Declaration); CREATE TABLE and CREATE INDEX statements of one table in that form,
// with the definition's identifiers written unquoted, as the library's SQL names them
// (CreateTableSql(table), CreateIndexSql(table)).
using db::CreateIndexSql;
using db::CreateTableSql;
using db::Declaration;

// Creates every table, then every index, on the session (any engine), and on MariaDB the
// numbering's table. Stops at the first failure and returns it; the session's error records say
// why.
HRESULT CreateSharedTables(db::CSession& session);

// Brings a shared database made before up to the definition: the indexes it lacks are made
// (on every engine; one that cannot be made now is left for a later connection); on MariaDB,
// the table the numbering locks (NumberingLock.h) is made when missing; and where the engine
// would otherwise round what is written, on PostgreSQL, the double-precision columns still
// `real` (the quantities of older databases) become double precision, all in one transaction,
// keeping their values. A database already up to date, a file database's columns (it keeps
// every real in eight bytes) or a table that is not there is left as it is. S_OK, or the
// failure with the session's error records (no column changed then).
HRESULT UpgradeSharedTables(db::CSession& session);

} // namespace shschema
