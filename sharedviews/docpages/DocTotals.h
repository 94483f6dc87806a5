// The money of a document as the sheet's pages show it: the currency of its party, and (from
// DocFigures, the one place that works them out) the sums over its rows, the surcharge or
// withholding lines and the totals with the final discount and the charges.
#pragma once

#include "data/DocumentColumns.h"
#include "docpages/DocFigures.h"
#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <optional>

namespace docpages {

// The currency a document's amounts are shown in: none (id 0, no symbol) unless the record
// keeps them in the party's currency (Valuta present and 0) and the party has a currency
// with a symbol.
struct PartyCurrency {
    LONG id = 0;
    wxString symbol;
};

// The currency of one party, a customer of the company or a supplier, whatever the record keeps.
PartyCurrency FindPartyCurrency(db::CSession& session, LONG idDitta, LONG idParty, bool customer);
// The currency of the party the kinds name, whatever the record keeps: the first that holds of
// the origin customer or supplier and the destination customer or supplier, or with lastWins
// the last that holds of origin customer, destination customer, origin supplier, destination
// supplier (the rows page's rule). A party whose column is empty does not count.
PartyCurrency KindsCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, int tipoDa,
                            int tipoA, bool lastWins);
// The party KindsCurrency reads the currency of, by the same rule; none when no kind holds.
struct PartyKey {
    LONG id = 0;
    bool customer = false;
    bool operator<(const PartyKey& other) const
    {
        return id != other.id ? id < other.id : customer < other.customer;
    }
};
std::optional<PartyKey> KindsParty(const MOVIMENTI::DocumentColumns& record, int tipoDa, int tipoA, bool lastWins);
// The currency of one party: a customer of the company or a supplier.
PartyCurrency FindValuta(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, LONG idParty,
                         bool customer);
// The currency of the document's party, chosen by the origin and destination kinds: the
// origin customer or supplier IDDa, else the destination customer or supplier IDA.
PartyCurrency DocumentCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record,
                               int tipoDa, int tipoA);

} // namespace docpages
