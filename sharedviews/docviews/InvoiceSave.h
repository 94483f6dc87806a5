// What follows an invoice's sheet, before its transaction ends: the header written back, the
// journal entry posted (or posted again), the stock summary of its articles, its summary row,
// and one reminder per instalment of its payment terms, moved off the company's days off.
// Plain code over the view's session; everything it writes is kept or thrown away with the
// invoice by the caller's commit or abort.
#pragma once

#include "docviews/FatturaPosting.h"

#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

namespace db {
class CSession;
}
namespace MOVIMENTI {
class CFattureSet;
}

namespace docviews {

// Each due date that is not a working day of the company becomes the nearest earlier one, at
// 23:59:59. A company without any working day in the year before (or that cannot be read)
// keeps the date as it was.
void MoveToWorkingDays(db::CSession& session, LONG idDitta, std::vector<DATE>& dates);

// "N.<number> del dd/mm/yyyy", each part only when the invoice has it.
wxString InvoiceReference(const MOVIMENTI::CFattureSet& record);

// The reminders' text of instalment `n` (from 1), with the counter-party phrase when not empty.
wxString ReminderDescription(int n, const wxString& amount, const wxString& phrase, const wxString& reference);

// One reminder per due date (Scadenze, Tipo 2, the invoice as its helper), from the company's
// start of work (08:00 without one) for two hours. The instalments divide the total of the
// invoice's summary row, or for an invoice shown in its party's currency its total in that
// currency (named in the text), in cents, the last taking what the others leave. Nothing is
// written for a total of 0 or less; a failed read or insert is passed over. True when the total
// was above 0 (the deadlines view is then told).
bool WriteReminders(db::CSession& session, LONG idDitta, LONG idFattura, const std::vector<DATE>& dates,
                    const wxString& reference, const wxString& phrase);

// How the invoice came to the sheet: created, opened again, or completed from a row another
// program wrote.
enum class InvoiceSaveKind { New, Edit, Completion };

struct InvoiceSave {
    InvoiceSaveKind kind = InvoiceSaveKind::New;
    // An edit: whether it moves warehouse stock, and the articles of its rows before the sheet.
    bool editMovesStock = false;
    std::vector<LONG> articlesBefore;
    // Out: the causal's invoicing kind (an edit reads it before the sheet and hands it in),
    // the journal entry (0 none), whether the deadlines view is to be told, whether a failure
    // was already shown to the user (by the posting), and the posting's success notice, for the
    // caller to show (ShowPostingNotice) once the invoice is committed.
    int tipoFatt = -1;
    LONG entry = 0;
    bool tellDeadlines = false;
    bool reported = false;
    wxString notice;
    // Out: a linked causal could not be posted, for the caller to tell once the invoice is kept.
    bool linkedFailure = false;
};

// Everything after the sheet ended with Finish or OK, inside the caller's transaction (the
// journal entry with its summary and the register balances included). S_OK, or the failure
// that takes the whole invoice back.
HRESULT SaveInvoice(db::CSession& session, LONG idDitta, MOVIMENTI::CFattureSet& record, PostingHost& host,
                    InvoiceSave& save);

// CauFatt.TipoFatt of a causal, -1 when it cannot be read or is empty.
int ReadTipoFatt(db::CSession& session, LONG idCausale);

} // namespace docviews
