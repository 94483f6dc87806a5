// What the fulfilment dialog reads and checks without a window: the rows of an order or a
// delivery note still open (each row's quantity less everything its links carried away), and,
// at OK, the same rows held against other workstations while their open quantities are read
// again. Every value is bound.
#pragma once

#include "db/Session.h"
#include "docpages/Fulfilment.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

namespace docviews {

// One listed source row.
struct OpenSourceRow {
    LONG id = 0;         // IDSottoOrdine or IDSottoBolla
    wxString articolo;   // the article's description, "article --> variant" for a variant
    wxString sigla;      // the unit's code, empty when there is none
    double open = 0;     // the row's quantity less its links
};

// The rows of the order (or, `fromNote`, the delivery note) `idSource` with a quantity still
// open, in key order; rows whose article is not one of the company's are left out. S_OK or
// the failing result (the rows read so far stay in `out`).
HRESULT ReadOpenSourceRows(db::CSession& session, LONG idDitta, LONG idSource, bool fromNote,
                           std::vector<OpenSourceRow>& out);

// How a check of the quantities taken ended.
enum class TakenCheck { Free, InUse, TooMuch };

// Holds the taken source rows for this transaction without waiting (on the engines that lock
// rows; SQLite serialises writers on the whole file) and compares each quantity taken with
// the row's open quantity now, as the list shows it. InUse when another workstation holds a
// row, TooMuch when another one took part of a row meanwhile. Run inside a savepoint: a
// refused lock aborts the statement. S_OK or the failing result.
HRESULT CheckTakenRows(db::CSession& session, bool fromNote, const std::vector<docpages::TakenRow>& taken,
                       TakenCheck& result);

} // namespace docviews
