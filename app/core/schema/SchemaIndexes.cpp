// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"

#include "db/Session.h"
#include "db/Utf8.h"

#include <wx/string.h>

namespace schema {

bool CreateMissingIndexes(db::CSession& session)
{
    bool ok = true;
    for (const TableDef& table : MainSchema()) {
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

} // namespace schema
