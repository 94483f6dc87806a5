// The number of a delivery note or an invoice: unique per company, numbering series (the
// series of its causal) and calendar year. The next number is proposed from the highest
// one stored; the number about to be saved is confirmed under the series' lock, which lasts
// until the transaction ends, so that two workstations never save one number twice.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

namespace docpages {

// The numbering series of a causal (0 when it has none); false when it cannot be read.
bool ReadNumerazione(db::CSession& session, LONG idCausale, short& numerazione);

// The highest number of the company's documents of that year and series plus one, "1" for
// the first. Only numbers made of digits count; empty when the documents cannot be read.
wxString NextDocNumber(db::CSession& session, bool invoice, LONG idDitta, int year, short numerazione);

enum class NumberUse { Free, Taken, Unknown };
// Whether another document (not idDoc) of the company, year and series carries the number,
// compared as text. Unknown when the check cannot run.
NumberUse FindDocNumber(db::CSession& session, bool invoice, LONG idDitta, LONG idDoc, int year, short numerazione,
                        const wxString& numero);

// The document being saved, as the confirmation needs it.
struct DocNumberToConfirm {
    bool invoice = false;
    LONG idDitta = 0;
    LONG idDoc = 0;
    LONG idCausale = 0;
    DATE data = 0;     // the document's date: its year is the one checked
    wxString numero;   // the number about to be saved; replaced when Replaced
    bool proposed = false; // proposed by the page, not typed, for a new document
};

enum class NumberConfirm {
    Kept,     // free: saved as it is
    Replaced, // a proposed number another document took meanwhile: `numero` is the next free one
    Taken,    // typed (or a stored document's own) and held by another document: refused
    Failed,   // the check could not run: refused, the session's error records tell why
};

// Confirms the number under the lock of its series. The lock is taken inside a savepoint of
// the running transaction: kept until the commit or abort when the number goes on, released
// with the savepoint when it is refused, so that no other workstation waits for a document
// that is not being saved.
NumberConfirm ConfirmDocNumber(db::CSession& session, DocNumberToConfirm& doc);

} // namespace docpages
