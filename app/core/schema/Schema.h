// The layout of the main database: one definition from which the tables of every engine,
// the shipped template databases and the layouts of older schema versions are made.
//
// Each table lists its columns in the order in which the record classes bind them (the
// burners are bound by position, so there the order is the format itself). A column carries
// its Jet declaration, as the upgrade statements write it, and the way the program exchanges
// it; the engine types come from the SQL dialect, never from here.
#pragma once

#include "db/Dialect.h"

#include <string>
#include <string_view>
#include <vector>

namespace schema {

// The version that this program writes into Informazioni.
constexpr int kCurrentVersion = 23;
// Layout of the earlier product's template database (see LegacySchema).
constexpr int kLegacyTemplateVersion = 20;
// Databases below this version are refused by the upgrade.
constexpr int kOldestUpgradableVersion = 5;

// How the record classes exchange a column.
enum class BindKind {
    Int32,        // 32-bit integer
    Int16,        // 16-bit integer (the yes/no columns: 0 no, nonzero yes)
    Single,       // 4-byte float
    Double,       // 8-byte float
    Currency,     // 64-bit integer scaled by 10,000
    Date,         // automation date: days since 30 December 1899, time as the fraction
    DbDate,       // year, month, day
    DateAsDouble, // a double holding an automation date (the agenda's two dates)
    Text,         // wide text of at most `size` characters
    Bytes,        // image bytes in a buffer of `size` bytes
};

struct ColumnDef {
    const char* name;
    const char* declared; // Jet declaration: "TEXT(50)", "BIT", "COUNTER PRIMARY KEY" ...
    BindKind bind;
    int size = 0;  // characters for Text, bytes for Bytes, else 0
    int since = 0; // schema version whose upgrade step adds the column; 0: it comes with the table
};

struct IndexDef {
    const char* name;
    std::vector<const char*> columns; // in key order
    bool unique = false;
};

constexpr int kNoLastVersion = 1 << 30;

struct TableDef {
    const char* name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes = {};
    int since = 0;                  // first schema version that has the table
    int until = kNoLastVersion;     // last schema version that has it (the old layout ends at 19)

    // The key column numbered by the database, or null (Informazioni has none).
    const ColumnDef* Key() const;
    // A column by name, compared as the engines compare identifiers (case-insensitively).
    const ColumnDef* Column(std::string_view name) const;
    bool IsKey(const ColumnDef& column) const { return &column == Key(); }
};

// The tables of the current schema (version 23), in a fixed order.
const std::vector<TableDef>& MainSchema();

// The layout of a database at a given schema version (5 to 23): the tables that exist at
// that version with only the columns they have then. Below 20 this is the old layout
// (Controlli, Verifiche, VerificheF, Bruciatori by card number, Scarichi by visit).
std::vector<TableDef> SchemaAt(int version);

// The earlier product's template database that the upgrade and the conversion of old
// databases read: the layout of version 20 (see the comment in LegacySchema.cpp).
const std::vector<TableDef>& LegacySchema();

// The tables of the old layout before version 20, with every column they reach by 19
// (each tagged with the version whose step adds it).
const std::vector<TableDef>& OldLayoutTables();

// A table of a list by name (case-insensitive), or null.
const TableDef* FindTable(const std::vector<TableDef>& tables, std::string_view name);

// The Jet type of a column's declaration ("COUNTER PRIMARY KEY" reads as a counter).
db::JetType JetTypeOf(const ColumnDef& column, int* size = nullptr);

// DDL. Identifiers are written unquoted: on PostgreSQL they fold to lower case, which is
// what the program's unquoted SQL looks up there.
std::string CreateTableSql(db::Engine engine, const TableDef& table);
std::vector<std::string> CreateIndexSql(const TableDef& table); // the same text on both engines
// One column's definition as CREATE TABLE writes it ("name type", the key with its clause).
std::string ColumnSql(db::Engine engine, const ColumnDef& column);
// Every table, then every index, then the one row of Informazioni with `version`.
std::vector<std::string> CreateSchemaSql(db::Engine engine, const std::vector<TableDef>& tables, int version);
// The current schema: CreateSchemaSql(engine, MainSchema(), kCurrentVersion).
std::vector<std::string> CreateSchemaSql(db::Engine engine);

} // namespace schema
