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

// Indexes that only a server database has: the plants list's first order (by the owner's name,
// with the key and the kind, so that the list's keys are read from the index alone). The server
// compares those names case-insensitively at a high cost per comparison and would sort 100,000
// of them at every start; the file engine sorts them cheaply, and with the index it would read
// every plant through it when a filter leaves few.
const std::vector<TableDef>& ServerIndexes();

} // namespace schema
