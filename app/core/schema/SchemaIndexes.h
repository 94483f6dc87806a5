// The indexes of the current schema on a database made before some of them were added.
#pragma once

#include "core/schema/Schema.h"

#include <string_view>

namespace db {
class CSession;
}

namespace schema {

// Creates every index of the current schema that the database open on the session lacks
// (found by name, without regard to case), after MakeIndexesUnique. An index changes no
// result, so a failure is only reported: false when one could not be made.
bool CreateMissingIndexes(db::CSession& session);

// The indexes that the current schema has unique and databases made before hold plain (a
// visit's one documentation row): each is made unique in one transaction, after the rows that
// share its value are cut to the newest of them (the highest key), every row removed written
// to the log with its values. False when one could not be made (that table is left as it was).
bool MakeIndexesUnique(db::CSession& session);
// The index is one of those: the layouts of the schema's versions have it plain.
bool UniqueOnOpening(std::string_view index);

} // namespace schema
