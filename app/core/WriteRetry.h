// Saving while other workstations write: the program's windows use the shared views' loop, so
// that every save of the program and of the libraries says the same and offers "Riprova".
#pragma once

#include "PropSheetEx.h" // the answers FinishWrite gives
#include "SaveRetry.h"

namespace writeretry {

using saveretry::BusyMessage;
using saveretry::FinishWrite;
using saveretry::Run;

} // namespace writeretry
