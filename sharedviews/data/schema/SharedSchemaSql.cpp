// Look-ups in the shared schema and its DDL for both engines.
#include "data/schema/SharedSchema.h"

#include "db/Dialect.h"
#include "db/Utf8.h"
#include "win/nocase.h"

namespace shschema {

const ColumnDef* TableDef::Key() const
{
    for (const auto& c : columns)
        if (c.type == ColumnType::Key)
            return &c;
    return nullptr;
}

const ColumnDef* TableDef::Column(std::string_view name) const
{
    for (const auto& c : columns)
        if (EqualsNoCase(c.name, name))
            return &c;
    return nullptr;
}

const TableDef* FindTable(std::string_view name)
{
    for (const auto& t : SharedSchema())
        if (EqualsNoCase(t.name, name))
            return &t;
    return nullptr;
}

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
        // Jet's texts end at 255 characters; longer ones (the notes) are memos.
        return column.size <= 255 ? "TEXT(" + std::to_string(column.size) + ")" : std::string("MEMO");
    case ColumnType::Bytes: return "LONGBINARY";
    }
    return {};
}

std::string CreateTableSql(const TableDef& table)
{
    std::string sql = std::string("CREATE TABLE ") + table.name + " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        sql += (i ? ", " : "") + std::string(table.columns[i].name) + " " + Declaration(table.columns[i]);
    return sql + ")";
}

std::vector<std::string> CreateIndexSql(const TableDef& table)
{
    std::vector<std::string> out;
    for (const auto& index : table.indexes) {
        std::string sql = std::string(index.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + index.name + " ON " +
                          table.name + " (";
        for (std::size_t i = 0; i < index.columns.size(); ++i)
            sql += (i ? ", " : "") + std::string(index.columns[i]);
        out.push_back(sql + ")");
    }
    return out;
}

HRESULT CreateSharedTables(db::CSession& session)
{
    HRESULT hr = S_OK;
    for (const auto& table : SharedSchema())
        if (FAILED(hr = session.Execute(db::FromUtf8(CreateTableSql(table)).c_str())))
            return hr;
    for (const auto& table : SharedSchema())
        for (const auto& sql : CreateIndexSql(table))
            if (FAILED(hr = session.Execute(db::FromUtf8(sql).c_str())))
                return hr;
    return S_OK;
}

HRESULT UpgradeSharedTables(db::CSession& session)
{
    // Only the server keeps single precision in a `real` column; the file database stores
    // every real in eight bytes whatever the declaration says.
    if (session.GetEngine() != db::Engine::PostgreSQL)
        return S_OK;
    std::vector<std::string> statements;
    for (const auto& table : SharedSchema()) {
        std::string alter;
        std::vector<db::SchemaColumn> columns;
        for (const auto& column : table.columns) {
            if (column.type != ColumnType::R8)
                continue;
            if (columns.empty()) {
                const HRESULT hr = session.GetColumns(db::FromUtf8(table.name).c_str(), columns);
                if (FAILED(hr))
                    return hr;
                if (columns.empty())
                    break; // a table this database does not have
            }
            for (const auto& existing : columns)
                if (EqualsNoCase(existing.name, column.name) && existing.type == db::DBTYPE_R4)
                    alter += (alter.empty() ? "ALTER TABLE " + std::string(table.name) + " " : std::string(", ")) +
                             "ALTER COLUMN " + column.name + " TYPE double precision";
        }
        if (!alter.empty())
            statements.push_back(alter);
    }
    if (statements.empty())
        return S_OK;
    // All or nothing: a database left half widened would be told apart by nobody.
    HRESULT hr = session.StartTransaction();
    if (FAILED(hr))
        return hr;
    for (const auto& sql : statements)
        if (FAILED(hr = session.Execute(db::FromUtf8(sql).c_str()))) {
            session.Abort();
            return hr;
        }
    if (FAILED(hr = session.Commit()) && session.IsTransactionActive())
        session.Abort();
    return hr;
}

} // namespace shschema
