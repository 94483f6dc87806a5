// The layout of the shared database: one definition from which the model databases, the
// databases made on the server and the test fixtures are created.
//
// Each table lists its columns in a fixed order with the names and letter case the record
// classes bind, each with the type its accessor exchanges (so the schema rowsets report what
// the accessors bind). Every column but the key may be null: the library writes null for an
// empty value. Later work adds its tables and columns here; there is no second definition.
#pragma once

#include "db/Session.h"

#include <string>
#include <string_view>
#include <vector>

namespace shschema {

enum class ColumnType {
    Key,      // 32-bit key numbered by the database
    I4,       // 32-bit integer
    I2,       // 16-bit integer: kinds, counts, choice indexes
    YesNo,    // yes/no, stored 0/1 (a row copied from elsewhere may hold -1: test with <> 0)
    R4,       // single-precision real: rates, fractions, weights and readings
    R8,       // double-precision real: quantities, which must keep every digit typed
    Currency, // currency, exchanged as a 64-bit integer scaled by 10,000
    Date,     // date and time
    Text,     // wide text of at most `size` characters (a memo above 255)
    Bytes,    // long binary of at most `size` bytes (photos, logos)
};

struct ColumnDef {
    const char* name;
    ColumnType type;
    int size = 0; // characters for Text, bytes for Bytes, else 0
};

struct IndexDef {
    const char* name;
    std::vector<const char*> columns; // in key order
    bool unique = false;
};

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes = {};

    // The key numbered by the database, or null (summary rows keyed by their document).
    const ColumnDef* Key() const;
    // A column by name, compared as the engines compare identifiers (case-insensitively).
    const ColumnDef* Column(std::string_view name) const;
};

// Every table of the shared database, in a fixed order.
const std::vector<TableDef>& SharedSchema();

// A table by name (case-insensitive), or null.
const TableDef* FindTable(std::string_view name);

// The column's declaration in the program's DDL, which each engine's dialect maps to its
// own types: "COUNTER PRIMARY KEY", "INTEGER", "BIT", "TEXT(50)", "MEMO", "LONGBINARY" ...
std::string Declaration(const ColumnDef& column);

// CREATE TABLE and CREATE INDEX statements of one table. Identifiers are the definition's own
// and written unquoted, as the library's SQL names them.
std::string CreateTableSql(const TableDef& table);
std::vector<std::string> CreateIndexSql(const TableDef& table);

// Creates every table, then every index, on the session (either engine). Stops at the first
// failure and returns it; the session's error records say why.
HRESULT CreateSharedTables(db::CSession& session);

// Brings a shared database made before up to the definition where the engine would otherwise
// round what is written: on PostgreSQL, the double-precision columns still `real` (the
// quantities of older databases) become double precision, all in one transaction, keeping
// their values. A database already up to date, a file database (which keeps every real in
// eight bytes) or a table that is not there is left as it is. S_OK, or the failure with the
// session's error records (nothing changed then).
HRESULT UpgradeSharedTables(db::CSession& session);

} // namespace shschema
