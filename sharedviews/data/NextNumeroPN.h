// The numbers a first-note entry gets in a year: its entry number within a numbering series and
// its VAT protocol within a VAT register. Both leave out the entry being numbered, so that an
// entry that is being edited never counts itself.
#pragma once

#include "win/types.h"

#include <wx/string.h>

namespace db {
class CSession;
}

// The highest entry number of the company's series in that year plus one, "1" for the first;
// only numbers made of digits count, on both engines, so that a deleted entry never makes the
// next number repeat an existing one. Empty when the entries cannot be read.
wxString NextNumeroPN(db::CSession& session, LONG idDitta, int year, short numerazione, LONG escludi);

// Takes, for the rest of the running transaction, the numbering locks of an entry's number (the
// company's series in the year) and then of its protocol (the company's VAT register in the
// year), always in this order, so that two workstations never give one number twice and never
// wait on each other crosswise. To be taken before the numbers are read.
HRESULT LockNumberingPN(db::CSession& session, LONG idDitta, int year, short numerazione, LONG idRegIva);
// Its two halves, for a posting that learns its VAT register only after the entry is numbered: the
// number's lock first, the protocol's later, so that the order above holds.
HRESULT LockNumeroPN(db::CSession& session, LONG idDitta, int year, short numerazione);
HRESULT LockNumProtPN(db::CSession& session, LONG idDitta, int year, LONG idRegIva);

// The highest protocol of the VAT register (an account) in that year plus one, 1 for the first;
// 0 when the entries cannot be read.
LONG NextNumProtPN(db::CSession& session, LONG idDitta, int year, LONG idRegIva, LONG escludi);
