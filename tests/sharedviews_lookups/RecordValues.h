// Values for the members of a record class's bindings, and their comparison after a round
// trip through the database: the record tests of the shared database's classes share them.
#pragma once

#include "db/ColumnMap.h"

#include <gtest/gtest.h>

namespace shvwtest {

// Writes a distinct value into the member of a binding, status 0; i makes each column's value
// its own. Texts take their full length, so that nothing may be cut.
void Fill(const db::Binding& b, int i);

// The member read holds what was written: texts and bytes to their length, a yes/no column
// the truth of the value, a date to the half second.
::testing::AssertionResult Same(const db::Binding& written, const db::Binding& read);

} // namespace shvwtest
