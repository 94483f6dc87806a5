// The number a new order of a company gets in a year, and the check that keeps it unique.
#pragma once

#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

namespace db {
class CSession;
}

// The highest number of the company's orders of that year plus one, "1" for the first. Only
// numbers made of digits count, on both engines, so that a number typed with a letter or a
// slash neither stops the count nor shifts it. Empty when the orders cannot be read.
wxString NextNumeroOrdine(db::CSession& session, long idDitta, int year);

enum class OrderNumberUse { Free, Taken, Unknown };
// Whether another order (not idOrdine) of the company in the year of `data` carries the
// number, compared as text. Unknown when the check cannot run.
OrderNumberUse FindNumeroOrdine(db::CSession& session, long idDitta, LONG idOrdine, DATE data, const wxString& numero);

enum class OrderNumberConfirm {
    Kept,     // free: saved as it is
    Replaced, // a proposed number another order took meanwhile: `numero` is the next free one
    Taken,    // typed (or an existing order's own) and held by another order: refused
    Failed,   // the check could not run: refused, the session's error records tell why
};
// Confirms the number of the order about to be saved under the lock of the company's orders of
// that year (orders, company, year). The lock is taken inside a savepoint of the running
// transaction: it lasts until the commit or abort when the number goes on, and goes with the
// savepoint when the number is refused, so that no other workstation waits for an order that
// is not being saved. `proposed`: the number is the one the view proposed, left unchanged.
OrderNumberConfirm ConfirmNumeroOrdine(db::CSession& session, long idDitta, LONG idOrdine, DATE data, wxString& numero,
                                       bool proposed);
