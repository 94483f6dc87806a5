// The columns of an account (Conti) that a draft of the accounts writes back in a stored row: all
// but the balances, which the postings keep up meanwhile and a draft's copy would set back.
#pragma once

#include "db/DraftTables.h"

inline db::DraftColumns AccountDraftColumns()
{
    return {"Conti", {"Codice", "Descrizione", "IDDitta", "IDMastro", "Nome", "Tipo", "Type"}};
}
