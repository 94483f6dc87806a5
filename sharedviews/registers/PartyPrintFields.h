// The texts a customer or supplier template prints: the fields of one customer or supplier
// record, by the print field number of the catalogue (Stampe).
#pragma once

#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "db/Session.h"
#include "registers/PrintFields.h"

namespace registers {

// Customer fields 100 to 174 and supplier fields 200 to 258 of the record the set stands on;
// the lookups run on session within the company idDitta. A null column gives an empty text.
PrintFieldValue ClienteFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CClientiSet& set, LONG field);
PrintFieldValue FornitoreFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CFornitoriSet& set,
                                    LONG field);

} // namespace registers
