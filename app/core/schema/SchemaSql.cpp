// The main database's DDL for each engine: the shared writer's tables and indexes, and the
// version row.
#include "core/schema/Schema.h"

namespace schema {

std::vector<std::string> CreateSchemaSql(db::Engine engine, const std::vector<TableDef>& tables, int version)
{
    std::vector<std::string> out = db::CreateTablesSql(engine, tables);
    out.push_back("INSERT INTO Informazioni (Versione) VALUES (" + std::to_string(version) + ")");
    return out;
}

std::vector<std::string> CreateSchemaSql(db::Engine engine)
{
    return CreateSchemaSql(engine, MainSchema(), kCurrentVersion);
}

} // namespace schema
