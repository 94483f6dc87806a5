// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"

#include "db/Session.h"
#include "db/Utf8.h"

#include <wx/string.h>

namespace schema {

const std::vector<TableDef>& ServerIndexes()
{
    static const std::vector<TableDef> kIndexes = {
        {"Impianti", {}, {{"Impianti_NomeTit", {"NomeTit", "IDImpianto", "TipoImp"}}}},
    };
    return kIndexes;
}

namespace {

bool CreateMissing(db::CSession& session, const std::vector<TableDef>& tables)
{
    bool ok = true;
    for (const TableDef& table : tables) {
        if (table.indexes.empty())
            continue;
        const std::wstring name = db::FromUtf8(table.name);
        std::vector<db::SchemaColumn> columns;
        std::vector<db::SchemaIndex> present;
        if (FAILED(session.GetColumns(name.c_str(), columns)) || columns.empty() ||
            FAILED(session.GetIndexes(name.c_str(), present)))
            continue; // no such table here
        TableDef missing{table.name, {}, {}};
        for (const IndexDef& index : table.indexes) {
            bool found = false;
            for (const db::SchemaIndex& p : present)
                found = found || wxString(p.name).IsSameAs(index.name, false);
            if (!found)
                missing.indexes.push_back(index);
        }
        for (const std::string& sql : CreateIndexSql(missing))
            ok = SUCCEEDED(session.Execute(db::FromUtf8(sql).c_str())) && ok;
    }
    return ok;
}

} // namespace

bool CreateMissingIndexes(db::CSession& session)
{
    const bool ok = CreateMissing(session, MainSchema());
    return (session.GetEngine() != db::Engine::PostgreSQL || CreateMissing(session, ServerIndexes())) && ok;
}

} // namespace schema
