// The indexes of the current schema on a database that was made without some of them.
#include "core/schema/SchemaIndexes.h"

#include "core/schema/Schema.h"

#include "db/Session.h"

namespace schema {

bool CreateMissingIndexes(db::CSession& session)
{
    return db::CreateMissingIndexes(session, MainSchema());
}

} // namespace schema
