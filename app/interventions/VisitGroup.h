// Visit groups: the number that ties together the interventions of one visit to a plant with
// burners, one intervention per burner. A new group is proposed when the visit starts and
// confirmed when the sheet stores the group's first intervention, because another workstation
// may have started a visit with the same number in between.
#pragma once

#include "db/Session.h"
#include "win/types.h"

namespace visitgroup {

// The next group, the largest plus one (1 on an empty table), read under the groups' numbering
// lock; 0 when it cannot be read.
LONG Next(const db::CSession& session);

// Inside the transaction that has just stored intervention nIDIntervento of plant nIDImpianto
// in group nGroup: takes the groups' numbering lock (held until that transaction ends) and
// checks that no other plant's intervention has that group. When one has, the intervention
// moves to the next free group. Returns the group the intervention now has; 0 when the check
// or the move failed (the caller then abandons the transaction).
LONG Confirm(const db::CSession& session, LONG nIDImpianto, LONG nGroup, LONG nIDIntervento);

} // namespace visitgroup
