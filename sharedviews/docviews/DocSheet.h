// The document sheet of a delivery note ("Gestione D.D.T.") or an invoice ("Gestione
// Fattura") as its view builds it: the new header's defaults, and the sheet with its pages,
// each handed the shared record, the company, the session and the period. A new document (or
// one finished from another) runs as a wizard over the five pages; an opened one as tabs
// over the pages its causal calls for.
#pragma once

#include "Lookups.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/DraftTables.h"
#include "db/Session.h"
#include "docpages/FifthMov.h"
#include "docpages/FirstMov.h"
#include "docpages/ForthMov.h"
#include "docpages/SecondMov.h"
#include "docpages/ThirdMov.h"
#include "win/types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace docviews {

// Every column of a new header empty, then its defaults: shown, dated now (the period's end
// when now lies outside the period), one parcel, amounts in the document's currency, and the
// order's party as the origin when it has one (idCliFor above 0).
void FillNewHeader(MOVIMENTI::DocumentColumns& r, LONG idDitta, const SYSTEMTIME& from, const SYSTEMTIME& to,
                   LONG idCliFor);

// The party of the order a document starts from: its kind (Ordini.CliFor, 1 customers and 0
// suppliers, 1 when null) and its id (0 when null). S_OK, S_FALSE when the order does not
// exist, or the query's failure.
struct OrderParty {
    long cliFor = 1;
    LONG idCliFor = 0;
};
HRESULT ReadOrderParty(db::CSession& session, long idOrdine, OrderParty& party);

// Whether an order, a delivery note or an invoice belongs to a company other than idDitta. A
// document that cannot be read is not another's: opening it then tells why.
enum class DocTable { Ordini, Bolle, Fatture };
bool IsOtherCompanys(db::CSession& session, DocTable table, LONG id, LONG idDitta);

// A stored document's header read into `record`, whose key parameter the caller has set: its
// row fetched, or the failure shown (a key without a row as a deleted row) and false.
template <class Set>
bool ReadDocumentRow(Set& record, db::CSession& session)
{
    HRESULT hr = record.OpenRowset(session);
    if (hr == S_OK)
        hr = record.MoveFirst();
    if (hr == S_OK)
        return true;
    GetOleError(FAILED(hr) ? hr : DB_E_DELETEDROW);
    return false;
}

// Takes a stored document for this workstation's sheet before it is read for change: on
// PostgreSQL its header row locked without waiting, until the transaction ends, so that a
// second workstation opening it is told at once instead of overwriting the first one's edits
// (on one SQLite file the sheet's draft watches the document instead, and a change another
// workstation saved meanwhile is refused at Finish or OK). False when it is open on another
// workstation (the user told) or the lock failed (shown).
bool TakeDocumentForEdit(db::CSession& session, DocTable table, LONG id, wxWindow* parent);

// Cuts the date to midnight of its day, as the document is stored.
void CutDateToDay(MOVIMENTI::DocumentColumns& r);

// The tables a delivery note's (invoice false) or an invoice's sheet writes, for its draft: the
// header, the rows, the rows' links and their stock placements, with the columns that refer to
// new rows; for a stored document (id above 0) its header, rows, links and placements watched, so
// that saving over another workstation's changes made meanwhile is refused.
db::DraftSetup DocumentDraftSetup(bool invoice, LONG id);
// The draft the sheet of a view's own transaction keeps its work in while it is open (SQLite: the
// shared file is written only at Finish or OK); null when the sheet works in the transaction as
// ever (the server, whose open transaction holds no lock that others wait for; a transaction of
// the host's running; a draft that cannot be opened).
std::unique_ptr<db::CDraftTables> OpenSheetDraft(db::CSession& session, const db::DraftSetup& setup);
std::unique_ptr<db::CDraftTables> OpenDocumentDraft(db::CSession& session, bool invoice, LONG id);

// The record a sheet edits put on the row of `at` (a new record's stored key after the draft's
// write-back, or its draft key again after a rollback), keeping every value of `Columns` the
// pages put into it: the row is fetched so that the record's next write finds it.
template <class Columns, class Set>
HRESULT ReopenRecordAt(Set& set, const db::CSession& session, LONG& param, LONG& key, DBSTATUS& keyStatus, LONG at)
{
    const auto typed = std::make_unique<Columns>(static_cast<const Columns&>(set));
    param = at;
    HRESULT hr = set.OpenRowset(session);
    if (hr == S_OK)
        hr = set.MoveFirst();
    static_cast<Columns&>(set) = *typed;
    param = at;
    key = at;
    keyStatus = DBSTATUS_S_OK;
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

// The record of a sheet whose pages write into a draft, as its Finish or OK needs it.
struct DraftedRecord {
    db::CDraftTables* draft = nullptr;
    std::string table;                   // the record's table, whose new key the write-back gives
    std::function<LONG()> key;           // the record's key now
    std::function<HRESULT(LONG)> rekey;  // the record put on another key's row (ReopenRecordAt)
    std::function<void()> withdrawn;     // the pages show again what a refused landing put back
};
// Fills the begin, undo and prepare steps of a sheet's Finish for such a record: with a draft the
// transaction, and with it the SQLite file's write lock, begins at each attempt and ends with
// every refusal, so that no other workstation waits while the user reads why; the draft is
// written back first (a record changed elsewhere meanwhile refused with kChangedElsewhere) and
// the record moved to its stored key, and back to its draft key when the attempt did not store.
// Without a draft the three steps do nothing.
void AddDraftSteps(db::CSession& session, const DraftedRecord& record, saveretry::SheetFinish& steps);

// The refusal at Finish or OK of a document another workstation changed or deleted meanwhile.
extern const wchar_t* const kChangedElsewhere;

// What the view hands the sheet. Exactly one of the two records is set.
struct DocSheetInputs {
    db::CSession session;
    LONG idDitta = 0;
    SYSTEMTIME from{}, to{};
    MOVIMENTI::CBolleSet* bolla = nullptr;
    MOVIMENTI::CFattureSet* fattura = nullptr;
    bool wizard = true;   // a new document: the wizard, and the header page treats it as new
    long cliFor = 1;      // the order's party kind for the causal page: 1 customers, 0 suppliers
    long aux = 0;         // the invoices view's m_nAux1 for the header page of a new invoice
    std::vector<int> pages{1, 2, 3, 4, 5}; // the pages, in order
    // What the view writes at Finish or OK while the sheet is still open: the record and what
    // goes with it, on the session. `shown` tells that a failure was already told the user.
    std::function<HRESULT(bool& shown)> store;
    // Before the references and the number at Finish or OK: the rows that `store` itself will
    // rewrite beyond the references (an invoice's posting: its parties and those its entry names
    // so far), locked in the order every posting takes them. Unset: none.
    std::function<HRESULT()> hold;
    // When `store` returned saveretry::kAskFirst: asks the user, with nothing of the attempt
    // held, what the store needs; true to store again with the answer.
    std::function<bool()> ask;
    // The draft the pages write into (OpenDocumentDraft), written back at Finish or OK in a
    // transaction begun there, which the view commits; null: the session's transaction.
    db::CDraftTables* draft = nullptr;
};

class CDocSheet {
public:
    explicit CDocSheet(const DocSheetInputs& in);
    CDocSheet(const CDocSheet&) = delete;
    CDocSheet& operator=(const CDocSheet&) = delete;

    CPropSheetEx& Sheet() { return m_sheet; }
    // ID_WIZFINISH or IDOK when the document is to be stored, IDCANCEL otherwise.
    int DoModal() { return m_sheet.DoModal(); }
    // The answer that stores the document in this mode.
    int StoreAnswer() const { return m_wizard ? ID_WIZFINISH : IDOK; }

private:
    // OK or Finish with a store: the draft written back (with a draft, in a transaction begun
    // then; a document changed elsewhere meanwhile is refused), the pages' steps, and the
    // document's store (shvw::StoreDocument: sources, held rows and references, the number, the
    // write) in one savepoint; a refusal told and the page it concerns shown.
    int Finish(const std::function<bool()>& finishPages);
    // The record on the row of `key`, keeping every value the pages put into it.
    HRESULT Rekey(LONG key);
    LONG DocumentKey() const;

    CPropSheetEx m_sheet;
    db::CSession m_session;
    MOVIMENTI::CBolleSet* m_bolla;
    MOVIMENTI::CFattureSet* m_fattura;
    std::function<HRESULT(bool& shown)> m_store;
    std::function<HRESULT()> m_hold;
    std::function<bool()> m_ask;
    db::CDraftTables* m_draft;
    LONG m_idDitta;
    bool m_wizard;
    // The last refusal named a code of a row: the rows page is shown, not the header's.
    bool m_rowRefused = false;
    // The page to show for a refused reference chosen elsewhere than the parties' page (null: none).
    CPropertyPage* m_refusedPage = nullptr;
    // The last refusal was the number's: the header page is shown with the number selected.
    bool m_numberRefused = false;
    // The last attempt waited for the rows of an order or delivery note that a document open on
    // another workstation holds: what the user is told in place of the busy database.
    wxString m_sourceInUse;
    CFirstMov m_first;
    CSecondMov m_second;
    CThirdMov m_third;
    CForthMov m_forth;
    CFifthMov m_fifth;
};

} // namespace docviews
