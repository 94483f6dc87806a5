// What follows a first-note entry once its lines are written: its summary row (AppPN, which the
// journal list joins), the running debit, credit and balance of every register record its lines
// name, and its removal. Every statement runs on the caller's session, inside the caller's
// transaction, with its values bound; every failure comes back to the caller, who takes the whole
// operation back, so that no entry is left without its summary or with balances that disagree.
#pragma once

#include "accounting/PNLines.h"

#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

class COleDateTime;
namespace db {
class CSession;
}
namespace MOVIMENTI {
class CPNSet;
}

namespace pn {

// A new entry of the company on `data` in series 0, inserted at once so that its lines can refer
// to it: numbered one past the year's highest number and protocol, both read under the numbering
// locks, which the running transaction holds until it ends. The record is left on the new row.
HRESULT InsertNewEntry(db::CSession& session, LONG idDitta, const COleDateTime& data, MOVIMENTI::CPNSet& record);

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
