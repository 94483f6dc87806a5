/*
 * Reads the column's arrow before changing it, so one without an arrow starts ascending and an
 * ascending one flips.
 */
#include "framework/HeaderSort.h"

bool SortByTitleClick(CHeaderCtrlEx& header, int column, int columns)
{
    const bool ascending = !header.IsAscending(column);
    for (int i = 0; i < columns; ++i)
        if (i != column)
            header.SetNothing(i);
    if (ascending)
        header.SetAscending(column);
    else
        header.SetDescending(column);
    return ascending;
}
