// The indexes of the current schema on a database made before some of them were added.
#pragma once

#include "core/schema/Schema.h"

namespace db {
class CSession;
}

namespace schema {

// Creates every index of the current schema that the database open on the session lacks
// (found by name, without regard to case). An index changes no result, so a failure is only
// reported: false when one could not be made.
bool CreateMissingIndexes(db::CSession& session);

} // namespace schema
