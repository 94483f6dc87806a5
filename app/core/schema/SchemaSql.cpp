// DDL of the main database for each engine, made from the one schema definition.
#include "core/schema/Schema.h"

#include "db/PgDialect.h"

#include <stdexcept>

namespace schema {

db::JetType JetTypeOf(const ColumnDef& column, int* size)
{
    std::string_view declared = column.declared;
    // The key is declared "COUNTER PRIMARY KEY"; the type is its first word.
    if (const size_t space = declared.find(' '); space != std::string_view::npos && declared.find('(') == std::string_view::npos)
        declared = declared.substr(0, space);
    db::JetType type;
    int n = 0;
    if (!db::ParseJetType(declared, type, n))
        throw std::logic_error(std::string("unknown Jet declaration of ") + column.name + ": " + column.declared);
    if (size)
        *size = n;
    return type;
}

std::string ColumnSql(db::Engine engine, const ColumnDef& column)
{
    int size = 0;
    const db::JetType type = JetTypeOf(column, &size);
    if (type == db::JetType::Counter)
        return db::KeyColumnSql(engine, column.name);
    // On the server a text keeps its declared length as a check and a yes/no column its
    // domain, so that the schema rowsets describe the same table on both engines.
    if (engine == db::Engine::PostgreSQL)
        return db::PgColumnDefinition(column.name, type, size);
    return std::string(column.name) + " " + db::MapJetType(engine, type, size);
}

std::string CreateTableSql(db::Engine engine, const TableDef& table)
{
    std::string sql = std::string("CREATE TABLE ") + table.name + " (";
    for (size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += ColumnSql(engine, table.columns[i]);
    }
    return sql + ")";
}

std::vector<std::string> CreateIndexSql(const TableDef& table)
{
    std::vector<std::string> out;
    for (const auto& index : table.indexes) {
        std::string sql = index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
        sql += std::string(index.name) + " ON " + table.name + " (";
        for (size_t i = 0; i < index.columns.size(); ++i) {
            if (i > 0)
                sql += ", ";
            sql += index.columns[i];
        }
        out.push_back(sql + ")");
    }
    return out;
}

std::vector<std::string> CreateSchemaSql(db::Engine engine, const std::vector<TableDef>& tables, int version)
{
    std::vector<std::string> out;
    for (const auto& table : tables)
        out.push_back(CreateTableSql(engine, table));
    for (const auto& table : tables)
        for (auto& sql : CreateIndexSql(table))
            out.push_back(std::move(sql));
    out.push_back("INSERT INTO Informazioni (Versione) VALUES (" + std::to_string(version) + ")");
    return out;
}

std::vector<std::string> CreateSchemaSql(db::Engine engine)
{
    return CreateSchemaSql(engine, MainSchema(), kCurrentVersion);
}

} // namespace schema
