// Amounts between the system currency and the currencies of the exchange table.
#pragma once

#include "win/currency.h"
#include "win/types.h"

namespace db {
class CSession;
}

// The amount converted from the currency idSource into the currency idTarget (id 0 is the
// system currency). Cambi.Valore is a currency's units per unit of the system currency:
// converting out of a currency divides by it, converting into one multiplies by it. A
// currency that is 0, missing or without a usable value converts nothing on its side; an
// amount whose status is not valid comes back as it is.
COleCurrency ConvertValuta(const COleCurrency& amount, LONG idTarget, LONG idSource, db::CSession& session);
