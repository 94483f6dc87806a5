// Deleting rows of a document (an order's, a delivery note's, an invoice's: a row of its rows page,
// or the rows an untick in its fulfilment list takes away) while other workstations may be
// carrying them into a later document. A row that links carry on
// (AssMov.TipoDa of the row's kind) may not go: the later document would name a row that is gone.
// The check runs before the delete and holds until the delete lands: on the server the row is
// locked first, inside the write's transaction; on one SQLite file whose sheet keeps a draft, the
// check goes with the draft and runs again when it lands.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace docpages {

// The kinds of rows that links carry on (AssMov.TipoDa).
enum CarriedRowKind : short { kOrderRow = 1, kNoteRow = 2, kInvoiceRow = 3 };

// The refusal of deleting a carried row of the kind.
wxString CarriedRowRefusal(CarriedRowKind kind);

// Whether links carry the row on; a failure when the check cannot run.
HRESULT IsRowCarried(db::CSession& session, CarriedRowKind kind, LONG key, bool& carried);

// Deletes the row with `remove` (the row and what goes with it) in one savepoint, unless links
// carry it on. On the server the row is locked first, so that a workstation carrying it meanwhile
// either waits for this delete and then finds the row gone, or is waited for and its links are
// seen. In a draft the check goes with it, to run again when the draft lands: a row carried by
// then refuses the landing with CarriedRowRefusal, and the delete is withdrawn (the row and what
// went with it put back). S_OK deleted; S_FALSE carried, nothing deleted; a failure otherwise
// (another workstation's lock past the wait among them).
HRESULT DeleteUncarriedRow(db::CSession& session, CarriedRowKind kind, LONG key,
                           const std::function<HRESULT()>& remove);

// As DeleteUncarriedRow, for rows of one kind that go together or not at all: `remove` is run
// for each key only once none of them is carried on, and in a draft one check goes with all of
// them, whose refusal withdraws every one.
HRESULT DeleteUncarriedRows(db::CSession& session, CarriedRowKind kind, const std::vector<LONG>& keys,
                            const std::function<HRESULT(LONG key)>& remove);

} // namespace docpages
