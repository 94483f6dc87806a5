// The texts an employees template prints: the fields 400 to 441 of one employee record, by
// the print field number of the catalogue (Stampe).
//
// The employees list prints through the register list (ListDef's printEntity 4) and answers
// its ReadPrintRecord with EmployeePrintRecord.
#pragma once

#include "data/DipendentiSet.h"
#include "db/Session.h"
#include "registers/PrintFields.h"

#include <functional>

namespace registers {

// Employee fields 400 to 441 of the record the set stands on; the towns and the account run on
// session, the account within the company idDitta. A null column gives an empty text.
PrintFieldValue DipendenteFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CDipendentiSet& set,
                                     LONG field);

// The employee of the company read for printing: the value of one of its fields (known false
// outside 400 to 441); empty when the employee cannot be read.
std::function<PrintFieldValue(LONG field)> EmployeePrintRecord(const db::CSession& session, long idDitta, long id);

} // namespace registers
