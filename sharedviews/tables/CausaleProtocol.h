// The caller's side of editing a causal, for every caller (the causals list, the accounting
// editor's "Nuova Causale", the first-note entry): a new causal's row is inserted first with no
// code and description, the editor of its kind runs on the row, OK writes the row from the
// editor's buffer, and anything else takes a new causal back whole (its row, its detail rows, its
// article types and categories). The whole runs inside a savepoint of the caller's transaction
// (a transaction of its own when the caller has none); where the caller keeps its work in a draft,
// inside a level of that draft instead, so that no lock of the file is held while the user types.
#pragma once

#include "db/DraftTables.h"
#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

class wxWindow;

struct CausaleEdit {
    // In: the causal (0 for a new one of `kind`), whether documents use it (read-only editors) and
    // the processing-account flag passed to the warehouse editor.
    LONG idCausale = 0;
    short kind = 1;
    bool readOnly = false;
    LONG contoLav = 0;
    // Out after OK: the new causal's key, and what the list shows of it.
    wxString codice;
    wxString descrizione;
};

// The tables a causal is written to, with their references, for a draft holding causals.
db::DraftSetup CausaleDraftSetup();

// wxID_OK when the causal was written; wxID_CANCEL otherwise (a failure is shown).
int EditCausale(wxWindow* parent, db::CSession& session, LONG company, CausaleEdit& edit);
