// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"

#include "db/Session.h"

namespace schema {

const std::vector<TableDef>& ServerIndexes()
{
    static const std::vector<TableDef> kIndexes = {
        {"Impianti", {}, {{"Impianti_NomeTit", {"NomeTit", "IDImpianto", "TipoImp"}}}},
    };
    return kIndexes;
}

bool CreateMissingIndexes(db::CSession& session)
{
    const bool ok = db::CreateMissingIndexes(session, MainSchema());
    return (session.GetEngine() != db::Engine::PostgreSQL || db::CreateMissingIndexes(session, ServerIndexes())) && ok;
}

} // namespace schema
