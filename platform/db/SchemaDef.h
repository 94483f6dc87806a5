// A database's layout as the program defines it: tables of typed columns and their indexes,
// from which the DDL of every engine is written (SchemaDdl.cpp). Each database keeps only its
// own table lists; the types and the writer are the same for all of them.
//
// A column carries the type it is stored as, which also says how the record classes exchange
// it unless the column names another way (a date read as year, month and day; a small integer
// bound as a 32-bit one). The engine types come from the SQL dialect, never from here.
#pragma once

#include "db/Dialect.h"
#include "db/ExpressionSql.h"
#include "win/types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class CSession;

// How a column is stored.
enum class ColumnType {
    Key,      // 32-bit key numbered by the database
    I4,       // 32-bit integer
    I2,       // 16-bit integer: kinds, counts, choice indexes
    YesNo,    // yes/no, stored 0/1 (a row copied from elsewhere may hold -1: test with <> 0)
    R4,       // single-precision real
    R8,       // double-precision real
    Currency, // currency, exchanged as a 64-bit integer scaled by 10,000
    Date,     // date and time
    Text,     // text of at most `size` characters; above 255 a memo
    Bytes,    // long binary of at most `size` bytes (photos, logos)
};

// How the record classes exchange a column.
enum class BindKind {
    Int32,        // 32-bit integer
    Int16,        // 16-bit integer (the yes/no columns: 0 no, nonzero yes)
    Single,       // 4-byte float
    Double,       // 8-byte float
    Currency,     // 64-bit integer scaled by 10,000
    Date,         // automation date: days since 30 December 1899, time as the fraction
    DbDate,       // year, month, day
    DateAsDouble, // a double holding an automation date
    Text,         // wide text of at most `size` characters
    Bytes,        // bytes in a buffer of `size` bytes
};

// The way a column of a type is exchanged unless it says otherwise.
constexpr BindKind DefaultBind(ColumnType type)
{
    switch (type) {
    case ColumnType::Key:
    case ColumnType::I4: return BindKind::Int32;
    case ColumnType::I2:
    case ColumnType::YesNo: return BindKind::Int16;
    case ColumnType::R4: return BindKind::Single;
    case ColumnType::R8: return BindKind::Double;
    case ColumnType::Currency: return BindKind::Currency;
    case ColumnType::Date: return BindKind::Date;
    case ColumnType::Text: return BindKind::Text;
    case ColumnType::Bytes: return BindKind::Bytes;
    }
    return BindKind::Int32;
}

struct ColumnDef {
    // A column exchanged as its type is.
    constexpr ColumnDef(const char* name, ColumnType type, int size = 0, int since = 0)
        : name(name), type(type), bind(DefaultBind(type)), size(size), since(since)
    {
    }
    // A column exchanged another way than its type.
    constexpr ColumnDef(const char* name, ColumnType type, BindKind bind, int size = 0, int since = 0)
        : name(name), type(type), bind(bind), size(size), since(since)
    {
    }

    const char* name;
    ColumnType type;
    BindKind bind;
    int size;  // characters for Text, bytes for Bytes, else 0
    int since; // schema version whose upgrade step adds the column; 0: it comes with the table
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
    int since = 0;              // first schema version that has the table
    int until = kNoLastVersion; // last schema version that has it

    // The key numbered by the database, or null.
    const ColumnDef* Key() const;
    // A column by name, compared as the engines compare identifiers (case-insensitively).
    const ColumnDef* Column(std::string_view name) const;
    bool IsKey(const ColumnDef& column) const { return &column == Key(); }
};

// A table of a list by name (case-insensitive), or null.
const TableDef* FindTable(const std::vector<TableDef>& tables, std::string_view name);

// The Jet type of a column; `size` receives a text's length (0 for every other type, memos
// included).
JetType JetTypeOf(const ColumnDef& column, int* size = nullptr);

// ---- DDL (SchemaDdl.cpp) ----------------------------------------------------------------
// Two forms, both with the definition's identifiers written unquoted (on PostgreSQL they fold
// to lower case, which is what unquoted SQL looks up there):
//   the program's own: the Jet declarations, which each engine's dialect maps as it maps the
//     upgrade statements ("COUNTER PRIMARY KEY", "TEXT(50)", "MEMO", "BIT" ...);
//   the engine's own: the types the dialect gives, with a text's length kept as a check and a
//     yes/no column as its domain on the server.

// The column's Jet declaration: "COUNTER PRIMARY KEY", "INTEGER", "BIT", "TEXT(50)", "MEMO" ...
std::string Declaration(const ColumnDef& column);
// One column's definition as CREATE TABLE writes it on the engine ("name type", the key with
// its clause).
std::string ColumnSql(Engine engine, const ColumnDef& column);

// CREATE TABLE in the program's own form, and in the engine's.
std::string CreateTableSql(const TableDef& table);
std::string CreateTableSql(Engine engine, const TableDef& table);
// CREATE [UNIQUE] INDEX of each index of the table: the same text for every engine.
std::vector<std::string> CreateIndexSql(const TableDef& table);

// Every table, then every index, in the engine's form.
std::vector<std::string> CreateTablesSql(Engine engine, const std::vector<TableDef>& tables);
// Runs every table, then every index, in the program's form on the session. Stops at the
// first failure and returns it; the session's error records say why.
HRESULT CreateTables(CSession& session, const std::vector<TableDef>& tables);
// Creates each index of the tables that the database open on the session lacks (found by name,
// without regard to case; a table it does not have is passed over): a database made before an
// index was added gets it, its rows as they are. An index changes no result, so a failure is
// only reported: false when one could not be made.
bool CreateMissingIndexes(CSession& session, const std::vector<TableDef>& tables);

// Whether the database open on the session has an index of that name (as the engine keeps it),
// looked up in its catalogue: the statement that makes an index "if not exists" waits for the
// writers of its table on the server even when the index is there.
bool HasIndex(CSession& session, const std::string& name);

// Creates each of the indexes of lists' orders by texts (ExpressionSql.h) that the database open
// on the session lacks, on the engines that have them. One is looked for by name first (HasIndex),
// so that a database that has it is never made to wait on the writers of its table. An index
// changes no result: false when one could not be made.
bool CreateTextOrderIndexes(CSession& session, std::span<const TextOrderIndex> indexes);

} // namespace db
