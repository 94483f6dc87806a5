// The agenda's input rules that need no window: which half-hour row a point is on, and the times
// "Nuova Scadenza" proposes.
#pragma once

#include "agenda/AgendaGeometry.h"

namespace agenda {

// The row (0 to 47) whose rectangle holds the client point moved down by the scroll position,
// or -1.
int HitTestRow(int x, int y, int scroll, int clientWidth);
Box GetRowRect(int row, int clientWidth);

// The times of a new item on the shown day: the clock's half hour without a row selection (the
// first half hour of the next day from 23:30 on), else the selected rows. False when a time
// makes no valid date.
bool ProposeTimes(DATE shown, const COleDateTime& now, int anchorRow, int endRow, DATE& start, DATE& end);

} // namespace agenda
