// The sort arrows of a list's header after a click on a column's title.
#pragma once

#include "HeaderCtrlEx.h"

// The clicked column turns descending when it was ascending and ascending otherwise; every
// other of the `columns` columns loses its arrow. True when the column is now ascending.
bool SortByTitleClick(CHeaderCtrlEx& header, int column, int columns);
