// Values written into and compared out of a record's members, binding by binding: the
// round trips of the accessor classes' tests.
#pragma once

#include "db/ColumnMap.h"

#include <gtest/gtest.h>

namespace shvwtest {

// Writes a distinct value into the member of a binding (i makes each column's value its
// own): texts at their full length, bytes a few, status OK.
void Fill(const db::Binding& b, int i);

// The value read equals the one written (a yes/no keeps its truth; dates to the second).
::testing::AssertionResult Same(const db::Binding& written, const db::Binding& read);

} // namespace shvwtest
