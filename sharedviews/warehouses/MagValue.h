// The stock value of a warehouse: what delivery notes and accompanying invoices brought into it,
// less what they took out, each row at its own price or, without one, at the list price of its
// variant or its article. A plain function on a session, so that it runs without a window.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <string>

namespace magazzini {

// The value of warehouse `idMagazzino`; articles' list prices are those of company `idDitta`.
// Zero at once for a key below 1 (a warehouse being inserted). A statement that cannot run
// gives zero as well: the value is information beside the fields, never a reason to stop.
COleCurrency GetMagVal(db::CSession& session, LONG idDitta, LONG idMagazzino);

// The statement GetMagVal runs on `engine`: one row, one column, the value in ten-thousandths.
// Its markers take, in order, the warehouse four times (each with its kind), then the company.
std::wstring MagValSql(db::Engine engine);

} // namespace magazzini
