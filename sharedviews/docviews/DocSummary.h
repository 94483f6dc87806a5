// The summary row of a delivery note (AppBolle) or an invoice (AppFatture): the texts and
// amounts its list shows, rebuilt whole from the stored document after every change. The
// lists join the summary with an inner join, so a document whose summary cannot be written
// must not be saved either: the callers run these inside the document's transaction and
// fail the save on a failure.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

namespace docviews {

// The party kinds of a document: origin (0 initial load, 1 customer, 2 supplier, 3 warehouse,
// 4 vehicle, 5 site) and destination (0 customer, 1 supplier, 2 warehouse, 3 vehicle, 4 site,
// 5 waste disposal); -1 none.
struct PartyDirection {
    int tipoDa = -1;
    int tipoA = -1;
};

// Party direction rule of an invoice that is not an accompanying one (kinds 0 and 3), by the
// direction its causal keeps in CauFatt.IDCauMag: 1 suppliers, the supplier the origin
// (IDDa); 2 customers, the customer the destination (IDA), where the header page and the
// fulfilment dialog keep it. Any other kind or direction gives no party.
PartyDirection InvoicePartyDirection(int tipoFatt, long direction);

// The party text of a kind: the record's two name columns ("RagSoc Nome"), a warehouse with
// its department or its address; empty for an id that names nothing or a kind without a
// register. `other` is the warehouse's department, 0 for none.
wxString OriginText(db::CSession& session, int tipoDa, LONG id, LONG other);
wxString DestinationText(db::CSession& session, int tipoA, LONG id, LONG other);

// Rebuilds the summary row of one delivery note. S_OK when written, S_FALSE when the
// delivery note cannot be read (nothing written); a failed write gives its failure, with the
// session's error records set.
HRESULT CalcBolla(db::CSession& session, LONG idDitta, LONG idBolla);

// The same for an invoice; `phrase` gets the counter-party phrase of its reminders (" a "
// and the customer's text, " da " and the supplier's, or empty).
HRESULT CalcFattura(db::CSession& session, LONG idDitta, LONG idFattura, wxString& phrase);

} // namespace docviews
