// Deleting delivery notes and invoices without a window, on the view's session: the checks that
// keep a document whose rows were carried on (or an invoice already posted to the journal), run
// before the question and again under the documents' locks, the question asked, and the removal
// of one document with its rows, summary row, links, stock placements and, for an invoice, its
// instalment reminders. Every value is bound.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace docviews {

enum class DeletedDoc { Bolla, Fattura };

// Why a document may not go: the message and its box style; empty when it may.
struct DeletionRefusal {
    wxString message;
    long style = 0;
};

// Checks one document before anything is deleted: its rows' articles are appended to
// `articles` (each once, in the order first met). S_OK with `refusal` empty when the document
// may go; a failure (the session's error records set) when a record or a check cannot be read.
HRESULT CheckDeletion(db::CSession& session, DeletedDoc kind, LONG id, std::vector<LONG>& articles,
                      DeletionRefusal& refusal);

// The checks again inside the deleting transaction, once the documents are held against other
// workstations until it ends: another may have invoiced a note, carried an invoice on or posted
// it while the question was shown. On the server each header and its rows are locked, in key
// order: the rows are what a workstation carrying them into a document locks first, and an
// invoice's header is what its save writes before posting it, so either that workstation waits
// for this deletion, or this one waits for its commit and then sees what it wrote. A SQLite
// transaction holds the file's write lock from its start, so nothing more is taken there.
// `ids` in list order (the refusal names the first refused); `articles` as CheckDeletion.
HRESULT CheckLockedDeletion(db::CSession& session, DeletedDoc kind, const std::vector<long>& ids,
                            std::vector<LONG>& articles, DeletionRefusal& refusal);

// The question asked before deleting `count` documents.
wxString DeletionQuestion(DeletedDoc kind, size_t count);

// The fulfilment notice's wParam of the kind (1 delivery notes, 2 invoices).
WPARAM EvasioneKind(DeletedDoc kind);

// Removes one document: its links zeroed, then `mayGo` asked (the orders view recomputes its
// fulfilment states there); false from it stops with S_FALSE. Then the links in both
// directions, the summary row, the placements, the rows, the header and an invoice's
// instalment reminders. S_OK, S_FALSE or the failing statement's result.
HRESULT DeleteDocument(db::CSession& session, DeletedDoc kind, LONG id, const std::function<bool()>& mayGo);

} // namespace docviews
