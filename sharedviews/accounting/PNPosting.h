// Storing a first-note entry as its dialog leaves it, in the caller's one short transaction: its
// numbers given under the numbering locks, its row and lines written (an edited entry first checked
// against what was read, so that another workstation's change is never overwritten), its summary
// row (AppPN, which the journal list joins) and the running debit, credit and balance of every
// register record its lines name; and its removal. Every statement runs on the caller's session,
// inside the caller's transaction, with its values bound; every failure comes back to the caller,
// who takes the whole operation back, so that no entry is left without its summary or with
// balances that disagree.
#pragma once

#include "accounting/PNLines.h"

#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <utility>
#include <vector>

class COleDateTime;
namespace db {
class CSession;
}
namespace MOVIMENTI {
class CPNSet;
}

namespace pn {

// The order every save that writes entries takes its locks in, on the server: first the rows of
// the register records whose balances it rewrites (kind, then key), then the entry's own row, then
// the journal's numbering (the entry's series, then its VAT registers). An invoice holds its
// party's row from the start of its Finish, long before its entry is numbered; a payment that
// took the numbering first and then waited for that row, while the invoice waited for the
// numbering, would deadlock. Numbering last also means that a series' lock, which every entry
// of the series waits for, is never held while waiting for a record's row.

// Locks, for the rest of the transaction, the rows of the register records given (kind as
// ANA_CLIENTI…, key) and of those the lines name, as UpdateAna will rewrite them, all in one
// order; a kind without balances is passed over. Nothing on SQLite, whose writer holds the whole
// file.
HRESULT LockRegisters(db::CSession& session, const std::vector<std::pair<int, LONG>>& records,
                      const std::vector<Line>& lines = {});

// Gives the entry the numbers it is still to be given as it is saved: its number in its series
// and year (`numero`) and its VAT protocol in its register and year (`protocol`; register 0 when
// it has none, which the entry then records), each one past the year's highest, read under the
// numbering lock of the series and then of the register, which the running transaction keeps until
// it ends, so that no other workstation is given the same. A number the entry already has stays.
HRESULT GiveNumbers(db::CSession& session, MOVIMENTI::CPNSet& entry, bool numero, bool protocol);

// A new entry with the columns of `values`, its numbers given as GiveNumbers gives them, inserted
// through `record`, which is left on the new row with its key.
HRESULT InsertEntry(db::CSession& session, const MOVIMENTI::CPNSet& values, bool numero, bool protocol,
                    MOVIMENTI::CPNSet& record);

// A new entry of the company on `data` in series 0, numbered and with its protocol (InsertEntry).
HRESULT InsertNewEntry(db::CSession& session, LONG idDitta, const COleDateTime& data, MOVIMENTI::CPNSet& record);

// The stored entry, read and kept (on the server its row locked for the rest of the transaction,
// so that two workstations saving it do so one after the other): S_OK with `record` on its row
// when it and its lines are still what `read` and `lines` were when it was opened; S_FALSE when
// another workstation changed them since, DB_E_DELETEDROW when it deleted the entry.
HRESULT CheckEntryUnchanged(db::CSession& session, const MOVIMENTI::CPNSet& read, const std::vector<Line>& lines,
                            MOVIMENTI::CPNSet& record);

// Writes an entry's lines as its dialog leaves them, in their order: the stored lines (`stored`)
// no longer among them deleted, the stored ones that changed rewritten, the new ones (key 0)
// inserted, their keys set.
HRESULT WriteEntryLines(db::CSession& session, LONG idPrimaNota, const std::vector<Line>& stored,
                        std::vector<Line>& lines);

// What SaveEntry returns for a line whose account is gone: a success code of its own.
constexpr HRESULT kAccountDeleted = 0x00040A61;

// An entry as its dialog saves it.
struct EntryToSave {
    const MOVIMENTI::CPNSet* values = nullptr; // the columns as typed
    const MOVIMENTI::CPNSet* read = nullptr;   // the stored entry as it was read; null for a new one
    std::vector<Line> stored;                  // its lines as they were read
    bool numero = false, protocol = false;     // numbers to give now (GiveNumbers)
    wxString rifFatt;
    Totals totals;
};

// Saves the entry in the running transaction, its locks in the order above: the entry written
// (a new one inserted and numbered; a stored one checked unchanged, CheckEntryUnchanged, and
// rewritten), then its lines (their keys set), its summary and the balances of the records they
// name (`kinds` as UpdateAna). `entry` is left with the stored values. S_OK; S_FALSE or
// DB_E_DELETEDROW as CheckEntryUnchanged; kAccountDeleted when an account a line names is gone
// (another workstation deleted it while the dialog was open: its delete's checks could not see
// these lines), nothing written; a failure otherwise.
HRESULT SaveEntry(db::CSession& session, LONG idDitta, const EntryToSave& save, std::vector<Line>& lines,
                  MOVIMENTI::CPNSet& entry, std::vector<int>& kinds);

// Adds to the accumulators the debit and credit that the lines of one account carry for one
// register record: the plain lines summed exactly, each rounding line rounded to the cent.
HRESULT GetCurAna(db::CSession& session, LONG idConto, LONG idAna, COleCurrency& dare, COleCurrency& avere);

// Rewrites the running balances of every register record the entry's lines name, each the sum
// over all the company's chart accounts of the line account's kind; `kinds` gets the register
// kind of each rewrite, in order (a VAT-register line writes nothing). `former` are lines the
// entry no longer has (an entry written anew): a record only they name is recomputed too.
// Each record's row is locked before its lines are summed (on the server; an SQLite writer
// holds the whole file), so that two workstations posting to one record never lose a balance.
HRESULT UpdateAna(db::CSession& session, LONG idDitta, LONG idPrimaNota, std::vector<int>& kinds,
                  const std::vector<Line>& former = {});

// The plain sums of the lines by side (a rounding line counts whole): the summary of a posted
// entry.
Totals PlainTotals(const std::vector<Line>& lines);

// "N.<number> del <date> - <description>" of the invoice, empty without one or when it cannot
// be read.
wxString InvoiceReference(db::CSession& session, LONG idFattura);

// The summary row of an entry: written new, rewritten, or either as the entry has one or not.
HRESULT InsertSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals);
HRESULT UpdateSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals);
HRESULT WriteSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals);
// Writes the summary only when the entry has none: S_OK when written, S_FALSE when it was there.
HRESULT InsertMissingSummary(db::CSession& session, LONG idPrimaNota, const wxString& rifFatt, const Totals& totals);

// Removes an entry: its line amounts set to zero and the register balances recomputed without
// them (`kinds` as UpdateAna), then its lines, its row and its summary deleted.
HRESULT DeleteEntry(db::CSession& session, LONG idDitta, LONG idPrimaNota, std::vector<int>& kinds);

} // namespace pn
