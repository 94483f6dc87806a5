// The base rows a new company starts with: a three-level chart of accounts, eleven warehouse
// and invoicing causals with their details and accounting lines, units of measure, payment
// terms and VAT codes, all carrying the company's key.
#pragma once

#include "db/Session.h"
#include "win/types.h"

// Writes them table by table on `session`, with no transaction of its own. A row whose
// parent could not be written is skipped (a key never read back is written as 0 where a
// later row refers to it); whatever was written stays. `idDittaAttiva` selects the causals'
// empty rowset. Returns S_OK or the first failure, whose error records are then the thread's
// last ones.
HRESULT SeedDitta(db::CSession& session, LONG idDitta, LONG idDittaAttiva);
