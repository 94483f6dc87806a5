// What may not be deleted while something names it: a warehouse that a refuelling causal, a
// delivery note, an invoice or a planning row of the company still uses, or a department or shelf
// (with anything under it) that a refuelling causal or a document uses. Plain functions on a
// session and a company, so that they run without a window; the deletes that follow them undo
// themselves whole when a statement fails.
#pragma once

#include "db/DraftTables.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

namespace magazzini {

enum class Uso {
    Libero,    // nothing names it: it may be deleted
    Usato,     // the message says what uses it
    Fallito,   // a query failed: the session holds its errors
};

// The checks of a warehouse in their order (refuelling causals, delivery notes from and to it,
// invoices from and to it, its departments, the planning). `nome` takes the place of %s in the
// message of the first use found. `repartiTolti`: departments of it no longer in the table (a
// draft that deleted them with it has written its rows back), checked among its own.
Uso VerificaMagazzino(db::CSession& session, LONG idDitta, LONG idMagazzino, const wxString& nome,
                      wxString& messaggio, const std::vector<LONG>& repartiTolti = {});

// Whether the departments or shelves, each with what is under it now, are free: Usato when any of
// them is used, Fallito when a query failed.
Uso VerificaReparti(db::CSession& session, LONG idDitta, const std::vector<LONG>& reparti);

// The departments and shelves among the shared rows a delete in a draft took out.
std::vector<LONG> RepartiTolti(const db::DraftRows& deleted);

// True when department or shelf `idReparto` and its whole sub-tree are free; false when any of
// them is used or a query failed. Each department is looked at once, also where damaged parent
// links loop.
bool VerifyReparto(db::CSession& session, LONG idDitta, LONG idReparto);
// True when every child of `idReparto`, with its sub-tree, is free.
bool VerifyChildren(db::CSession& session, LONG idDitta, LONG idReparto);

// On the server, the rows of department or shelf `idReparto` and of everything under it locked
// for update, in key order, until the transaction ends: a document being stored that names one of
// them (and holds it) is waited for, so that the checks that follow see it. A SQLite transaction
// holds the whole file: nothing more is taken there. S_OK, or the failure (a lock wait included).
HRESULT LockReparti(db::CSession& session, LONG idReparto);

// Deletes the warehouse and its departments together: S_OK, or the failure with nothing deleted.
HRESULT DeleteMagazzino(db::CSession& session, LONG idMagazzino);
// Deletes a department or shelf with its sub-tree: S_OK, or the failure with nothing deleted.
HRESULT DeleteReparto(db::CSession& session, LONG idReparto);
// Deletes the departments made for a warehouse whose insertion was cancelled: S_OK, or the
// failure with nothing deleted.
HRESULT DeletePending(db::CSession& session, const std::vector<LONG>& pending);
// Gives the departments made while a warehouse was being inserted their warehouse: S_OK, or
// the failure with none of them changed.
HRESULT LinkPending(db::CSession& session, LONG idMagazzino, const std::vector<LONG>& pending);

// The next code of a company's warehouses for the typed beginning of a code ('*' matches any
// run of characters). False when there is no proposal: an empty text, one that starts with a
// digit from 1 to 9, no code of the company that begins so, or a failed query.
bool ProponiCodice(db::CSession& session, LONG idDitta, const wxString& typed, wxString& proposal);
// The proposal built from the highest code with that beginning and the new number `n`.
wxString CodiceSuccessivo(const wxString& highest, long n);

} // namespace magazzini
