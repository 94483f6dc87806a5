// The DDL of a schema definition, in the program's own form and in each engine's.
#include "db/SchemaDef.h"

#include "db/PgDialect.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace db {

// The size decides between the two text forms: 50 gives TEXT(50), 255 gives TEXT(255) and 256
// gives MEMO. The limit must agree with the one in JetTypeOf, or the two DDL forms would describe
// different columns.
std::string Declaration(const ColumnDef& column)
{
    switch (column.type) {
    case ColumnType::Key: return "COUNTER PRIMARY KEY";
    case ColumnType::I4: return "INTEGER";
    case ColumnType::I2: return "SMALLINT";
    case ColumnType::YesNo: return "BIT";
    case ColumnType::R4: return "REAL";
    case ColumnType::R8: return "FLOAT";
    case ColumnType::Currency: return "CURRENCY";
    case ColumnType::Date: return "DATETIME";
    case ColumnType::Text:
        return column.size <= 255 ? "TEXT(" + std::to_string(column.size) + ")" : std::string("MEMO");
    case ColumnType::Bytes: return "LONGBINARY";
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// The key is handled before the engine is looked at, because KeyColumnSql writes its whole
// definition, name included. The other columns go through their Jet type, so the engine's type
// names stay in the dialect.
std::string ColumnSql(Engine engine, const ColumnDef& column)
{
    int size = 0;
    const JetType type = JetTypeOf(column, &size);
    if (type == JetType::Counter)
        return KeyColumnSql(engine, column.name);
    // On the server a text keeps its declared length as a check and a yes/no column its
    // domain, so that the schema rowsets describe the same table on every engine.
    if (engine == Engine::PostgreSQL)
        return PgColumnDefinition(column.name, type, size);
    return std::string(column.name) + " " + MapJetType(engine, type, size);
}

namespace {

// Shared by both CREATE TABLE forms. `columnText` returns a column's full text, name and type
// together; this function adds only the frame and the commas.
template <class ColumnText>
std::string CreateTable(const TableDef& table, ColumnText columnText)
{
    std::string sql = std::string("CREATE TABLE ") + table.name + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += columnText(table.columns[i]);
    }
    return sql + ")";
}

} // namespace

std::string CreateTableSql(const TableDef& table)
{
    return CreateTable(table, [](const ColumnDef& c) { return std::string(c.name) + " " + Declaration(c); });
}

// Already in the engine's types, unlike the overload above, whose Jet declarations still have to
// be mapped; CreateTables runs that other form through the session.
std::string CreateTableSql(Engine engine, const TableDef& table)
{
    return CreateTable(table, [engine](const ColumnDef& c) { return ColumnSql(engine, c); });
}

// Columns are written in the order of the definition, which is the key order of the index. An
// index on a and b becomes CREATE INDEX name ON table (a, b). A table without indexes gives an
// empty list.
std::vector<std::string> CreateIndexSql(const TableDef& table)
{
    std::vector<std::string> out;
    for (const auto& index : table.indexes) {
        std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
        sql += std::string(index.name) + " ON " + table.name + " (";
        for (std::size_t i = 0; i < index.columns.size(); ++i) {
            if (i > 0)
                sql += ", ";
            sql += index.columns[i];
        }
        out.push_back(sql + ")");
    }
    return out;
}

std::vector<std::string> CreateTablesSql(Engine engine, const std::vector<TableDef>& tables)
{
    std::vector<std::string> out;
    for (const auto& table : tables)
        out.push_back(CreateTableSql(engine, table));
    // A second pass, so that an index statement never comes before its table.
    for (const auto& table : tables)
        for (auto& sql : CreateIndexSql(table))
            out.push_back(std::move(sql));
    return out;
}

// Opens no transaction of its own: when a statement fails, those before it have already run, and
// undoing them is up to the caller.
HRESULT CreateTables(CSession& session, const std::vector<TableDef>& tables)
{
    HRESULT hr = S_OK;
    for (const auto& table : tables)
        if (FAILED(hr = session.Execute(FromUtf8(CreateTableSql(table)).c_str())))
            return hr;
    for (const auto& table : tables)
        for (const auto& sql : CreateIndexSql(table))
            if (FAILED(hr = session.Execute(FromUtf8(sql).c_str())))
                return hr;
    return S_OK;
}

bool CreateMissingIndexes(CSession& session, const std::vector<TableDef>& tables)
{
    bool ok = true;
    for (const TableDef& table : tables) {
        if (table.indexes.empty())
            continue;
        const std::wstring name = FromUtf8(table.name);
        std::vector<SchemaColumn> columns;
        std::vector<SchemaIndex> present;
        // A table whose columns or indexes cannot be read is passed over too, and does not turn
        // the result false.
        if (FAILED(session.GetColumns(name.c_str(), columns)) || columns.empty() ||
            FAILED(session.GetIndexes(name.c_str(), present)))
            continue; // no such table here
        TableDef missing{table.name, {}, {}};
        for (const IndexDef& index : table.indexes) {
            bool found = false;
            for (const SchemaIndex& p : present)
                found = found || EqualsNoCase(p.name, index.name);
            if (!found)
                missing.indexes.push_back(index);
        }
        // Execute stands left of the &&, so the remaining indexes are still tried after one has
        // failed.
        for (const std::string& sql : CreateIndexSql(missing))
            ok = SUCCEEDED(session.Execute(FromUtf8(sql).c_str())) && ok;
    }
    return ok;
}

// False covers a failed look-up as well as an absent index, so a caller that then creates the
// index must be ready for it to exist already.
bool HasIndex(CSession& session, const std::string& name)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    // Stays null for an engine that the switch does not name, and the chain at the end then gives
    // false.
    const char* sql = nullptr;
    std::string stored = name;
    switch (session.GetEngine()) {
    case Engine::PostgreSQL:
        // The name as the server keeps it: an unquoted name folded to lower case.
        for (char& c : stored)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // The visibility test limits the match to schemas on the search path, so an index of the
        // same name in another schema does not count. The name is folded because relname is
        // compared exactly: IX_Name is looked up as ix_name.
        sql = "SELECT 1 FROM pg_class WHERE relname = ? AND relkind = 'i' AND pg_table_is_visible(oid)";
        break;
    case Engine::SQLite:
        sql = "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE";
        break;
    case Engine::MariaDB:
        // This view has a row for each column of an index; one row is enough here. The table is
        // not compared, so an index of that name on another table of the database counts as well.
        sql = "SELECT 1 FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND INDEX_NAME = ?";
        break;
    }
    std::unique_ptr<Statement> st;
    return connection && sql && SUCCEEDED(connection->Prepare(sql, st)) && SUCCEEDED(st->BindText(1, stored)) &&
           SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK;
}

// Missing indexes are created one by one as they are met, except on MariaDB, where they are first
// gathered by table and run after the loops. A failed statement turns the result false but does
// not stop the others.
bool CreateTextOrderIndexes(CSession& session, std::span<const TextOrderIndex> indexes)
{
    bool ok = true;
    // MariaDB builds the indexes one statement adds to a table in one pass over its rows, where a
    // statement each reads the table again and rewrites its definition each time.
    const bool oneStatementATable = session.GetEngine() == Engine::MariaDB;
    // A vector searched in turn, so the tables are altered in the order they were first met.
    std::vector<std::pair<std::string, std::string>> added; // a table, its " ADD INDEX ..." list
    for (const TextOrderIndex& index : indexes)
        for (const IndexStatement& statement : TextOrderIndexSql(session.GetEngine(), index)) {
            if (!session.IsOpen())
                return ok;
            // Looked up first: the statement would wait for every workstation writing the table
            // even with the index there.
            if (HasIndex(session, statement.name))
                continue;
            if (!oneStatementATable) {
                ok = SUCCEEDED(session.Execute(FromUtf8(statement.sql).c_str())) && ok;
                continue;
            }
            auto table = std::find_if(added.begin(), added.end(),
                                      [&](const auto& t) { return t.first == statement.table; });
            if (table == added.end())
                table = added.insert(added.end(), {statement.table, std::string()});
            // The first entry follows the table's name after a blank, later ones after a comma.
            // Indexes a on x and b on y of table T give ALTER TABLE T ADD INDEX IF NOT EXISTS a
            // (x), ADD INDEX IF NOT EXISTS b (y).
            table->second.append(table->second.empty() ? " " : ", ");
            table->second.append("ADD INDEX IF NOT EXISTS ").append(statement.name).append(" (");
            table->second.append(statement.keys).append(")");
        }
    // Only MariaDB fills this list; elsewhere the loop has nothing to run.
    for (const auto& [table, list] : added)
        ok = SUCCEEDED(session.Execute(FromUtf8("ALTER TABLE " + table + list).c_str())) && ok;
    return ok;
}

} // namespace db
