// Stand-in for the shared maintenance interval until it is joined: the date a plant with this
// AnniVer falls due after a visit (no weekend move). False when there is none.
#pragma once

#include "win/oledate.h"

bool MaintenanceDueDate(DATE visit, int anniVer, DATE& due);
