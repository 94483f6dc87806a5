// What the header page's fulfilment list does to the database, apart from the list: which open
// orders or delivery notes of a party a document can fulfil, copying every quantity still open
// into rows of the document with a link per row in AssMov, and taking exactly those rows, their
// links and their stock placements away again. All of it runs on the page's session, inside the
// view's transaction.
#pragma once

#include "docpages/DocRowWrite.h"
#include "db/Session.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <array>
#include <map>
#include <vector>

namespace docpages {

// The document being edited, as the fulfilment sees it.
struct FulfilDoc {
    LONG idDitta = 0;
    bool invoice = false;
    LONG idDoc = 0;
    int tipoFatt = -1; // CauFatt.TipoFatt of an invoice, -1 for a delivery note
    int tipoDa = -1;   // the page's origin and destination kinds
    int tipoA = -1;
    LONG idDa = 0; // the record's parties (0 when empty)
    LONG idA = 0;
    int source = -1; // the source's kind when it is fixed: 0 orders, 1 delivery notes

    // An invoice from delivery notes lists delivery notes; every other document lists orders.
    bool FromNotes() const { return source >= 0 ? source == 1 : invoice && tipoFatt == 0; }
    // The link kinds: the source rows (1 order rows, 2 delivery-note rows) and this document's rows.
    short LinkFrom() const { return FromNotes() ? 2 : 1; }
    short LinkTo() const { return invoice ? 2 : 1; }
};

// One entry of the list: an order or a delivery note, checked when this document fulfils it
// completely and exactly.
struct FulfilEntry {
    LONG id = 0;
    wxString numero, data, descrizione;
    bool checked = false;
};

// The party's entries in reading order (by date): those still open unchecked, those this
// document took in full checked, the others left out. False when a statement failed; the
// entries read so far stay in `out`.
bool ReadFulfilEntries(db::CSession& session, const FulfilDoc& doc, LONG idParty, bool customer,
                       std::vector<FulfilEntry>& out);

// Copies every quantity still open of the order or delivery note into new rows of the
// document, each with its link; prices of orders are taken at `now`. Each row goes in with its
// link or not at all; a failure ends the work with the rows made so far kept. S_OK or the
// failing result.
HRESULT FulfilSourceEntry(db::CSession& session, const FulfilDoc& doc, LONG idEntry, const COleDateTime& now);

// A source row (an order's or a delivery note's) and the quantity the user takes of it.
struct TakenRow {
    LONG idSource = 0;
    double qt = 0;
};

// Copies the rows taken from the order or delivery note `idEntry` into new rows of the
// document, in the order given, each with its link carrying the quantity taken; a row that is
// not one of the entry's is passed over. S_OK, or the failing result with the rows made so far
// left for the caller to undo: it runs inside the caller's savepoint (the fulfilment dialog's
// OK holds one around its check and these writes), which a failure rolls back whole.
HRESULT FulfilTakenRows(db::CSession& session, const FulfilDoc& doc, LONG idEntry, const std::vector<TakenRow>& taken,
                        const COleDateTime& now);

// Removes this document's rows made from the entry, their links and their stock placements, all
// or none; other documents' rows and links, and links of other kinds, stay. As the rows page's
// delete (DeleteUncarriedRows): while links carry any of those rows into a later document nothing
// is removed (S_FALSE, told with CarriedRowRefusal), and in a draft the check runs again when it
// lands. S_OK removed; a failure otherwise, nothing removed.
HRESULT UndoSourceEntry(db::CSession& session, const FulfilDoc& doc, LONG idEntry);

// Removes every row of this document that fulfilment made (a row with a link into it of the
// document's kind), with all those links and their stock placements: what a change of party
// takes away, since they belong to the previous party. Rows typed by hand stay. All or none,
// refused and checked at landing as UndoSourceEntry; `removed` gets the rows taken away.
HRESULT UndoFulfilment(db::CSession& session, const FulfilDoc& doc, std::vector<LONG>* removed = nullptr);

// A source row as it stands: its quantity, what every link of its kind carries out of it, and
// its document.
struct SourceRowNow {
    double qt = 0;
    double linked = 0;
    LONG document = 0;
};

// Locks source rows of link kind `tipoDa` (1 order rows, 2 delivery-note rows, 3 invoice rows)
// on PostgreSQL, in key order so that two workstations taking the same rows wait in turn and
// never crosswise (`nowait`: at once or not at all), then reads them, so that what other
// workstations committed meanwhile counts. Rows no longer there are absent from `now`. SQLite's
// transaction already holds the file. A failed lock leaves the session's error records telling
// whether another workstation held it.
HRESULT LockSourceRows(db::CSession& session, short tipoDa, const std::vector<LONG>& keys, bool nowait,
                       std::map<LONG, SourceRowNow>& now);

// What Finish found of the sources this document's rows were copied from, once it had them
// locked: another document took their quantities meanwhile, or a source row is gone.
struct SourceConflict {
    // Taken: fulfilled by another document meanwhile; Gone: deleted meanwhile; InUse: its rows
    // held past the wait by a document open on another workstation (the failure returned too).
    enum class Kind { None, Taken, Gone, InUse } kind = Kind::None;
    short tipoDa = 0;     // 1 order rows, 2 delivery-note rows, 3 invoice rows
    wxString numero, data; // the source document's, when it still exists
};

// Locks the source rows that this document's links carry quantities from (PostgreSQL: the rows
// themselves, in key order, waiting at most the lock wait; SQLite's transaction already holds
// the file) and checks them again: a source row whose links now carry more than its quantity
// because another document's links were added since, or a source row no longer there, is a
// conflict. S_OK with `conflict` set or empty; a failure (a lock wait included) otherwise, with
// `conflict` InUse and the source document named when the wait was for its rows. The locks last
// until the transaction ends.
HRESULT CheckSourcesAtFinish(db::CSession& session, bool invoice, LONG idDoc, SourceConflict& conflict);

// The message of a conflict: what another workstation did meanwhile and what to do now. For
// rows in use, the message of a save that offers to try again.
wxString SourceConflictMessage(const SourceConflict& conflict);

// The list's entries as the sort moves them: the texts of the three columns, the item data and
// the check mark.
struct FulfilRow {
    std::array<wxString, 3> texts;
    LPARAM data = 0;
    bool checked = false;
};

// Sorts by a column: 0 as whole numbers, equal ones as text ignoring case; 1 by date, the
// entries from the first one whose date does not read staying where they are; 2 as text
// ignoring case. Equal entries keep their order.
void SortFulfilRows(std::vector<FulfilRow>& rows, int column, bool ascending);

} // namespace docpages
