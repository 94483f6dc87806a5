/*
 * Prepares delivery note and invoice records for their property sheet and carries the sheet's
 * finish through to the store. The helpers fill a new header, read the party of a starting order,
 * hold a stored document for edit and describe the draft tables. CDocSheet hands one record, note
 * or invoice, to its pages; when a store function was given, Finish runs in place of a plain
 * close. Finish joins the draft steps from AddDraftSteps with its own store and refusal steps and
 * passes them to saveretry::FinishSheet. The draft steps share one attempt state, so begin has to
 * run before prepare and undo.
 */
#include "docviews/DocSheet.h"

#include "SaveRetry.h"
#include "db/RowLocks.h"
#include "db/LockWait.h"
#include "docstore/DocumentStore.h"
#include "framework/BoundQuery.h"
#include "tables/TableDialog.h"
#include "win/oledate.h"

#include <cmath>
#include <cwchar>
#include <initializer_list>

namespace docviews {

namespace {

using D = MOVIMENTI::DocumentColumns;

// Marks each listed column null through pointers to the status members. The values themselves stay
// as they were, so code that fills a column afterwards must set its status as well as its value. A
// column missing from the table keeps its earlier status.
void NullAll(D& r)
{
    static constexpr DBSTATUS D::* kStatuses[] = {
        &D::m_AspettoStatus, &D::m_CauTraStatus, &D::m_ContoBancaStatus, &D::m_DataStatus, &D::m_DataRitMerce1Status,
        &D::m_DataRitMerce2Status, &D::m_DataTraspStatus, &D::m_DescrizioneStatus, &D::m_EsenzBolliStatus,
        &D::m_IDAStatus, &D::m_IDAOtherStatus, &D::m_IDAgenteStatus, &D::m_IDBancaAppStatus, &D::m_IDCausaleStatus,
        &D::m_IDComDestStatus, &D::m_IDDaStatus, &D::m_IDDaOtherStatus, &D::m_IDDittaStatus, &D::m_IDPagamentoStatus,
        &D::m_IDVettore1Status, &D::m_IDVettore2Status, &D::m_IndirDestStatus, &D::m_MezzoStatus, &D::m_NomeDestStatus,
        &D::m_NotesStatus, &D::m_NumColliStatus, &D::m_NumeroStatus, &D::m_PesoKgStatus, &D::m_PortoStatus,
        &D::m_RagSocDestStatus, &D::m_ScFinaleStatus, &D::m_SpeseIncassoStatus, &D::m_SpeseTraspStatus,
        &D::m_SpeseVarieStatus, &D::m_ValutaStatus, &D::m_TipoVal1Status, &D::m_TipoVal2Status, &D::m_TipoVal3Status,
        &D::m_PercVal1Status, &D::m_PercVal2Status, &D::m_PercVal3Status, &D::m_SuVal1Status, &D::m_SuVal2Status,
        &D::m_SuVal3Status, &D::m_ValVal1Status, &D::m_ValVal2Status, &D::m_ValVal3Status};
    for (auto status : kStatuses)
        r.*status = DBSTATUS_S_ISNULL;
}

} // namespace

// Starts from an all-null header and then sets value and status together for each default, so
// NullAll has to come first. The party is filled only for an idCliFor of 1 or more; otherwise
// m_IDDa stays null.
void FillNewHeader(D& r, LONG idDitta, const SYSTEMTIME& from, const SYSTEMTIME& to, LONG idCliFor)
{
    NullAll(r);
    wcscpy(r.m_Aspetto, L"VISIBILE");
    // The length is in bytes without the terminator: 8 characters, so 16 bytes where wchar_t takes
    // two.
    r.m_AspettoLength = 8 * sizeof(wchar_t);
    r.m_AspettoStatus = DBSTATUS_S_OK;
    r.m_IDDitta = idDitta;
    r.m_IDDittaStatus = DBSTATUS_S_OK;
    COleDateTime now = COleDateTime::GetCurrentTime();
    const COleDateTime start(from.wYear, from.wMonth, from.wDay, 0, 0, 0);
    const COleDateTime end(to.wYear, to.wMonth, to.wDay, 23, 59, 59);
    // A date outside the period becomes the period's last day at midnight. With a period from 1
    // January to 31 December 2023, 5 March 2024 gives 31 December 2023, while a moment inside the
    // period keeps its time of day. The end bound is 23:59:59 so that the last day itself counts
    // as inside.
    if (now < start || end < now)
        now = COleDateTime(to.wYear, to.wMonth, to.wDay, 0, 0, 0);
    r.m_Data = now.m_dt;
    r.m_DataStatus = DBSTATUS_S_OK;
    r.m_NumColli = 1;
    r.m_NumColliStatus = DBSTATUS_S_OK;
    r.m_Valuta = 1;
    r.m_ValutaStatus = DBSTATUS_S_OK;
    if (idCliFor >= 1) {
        r.m_IDDa = idCliFor;
        r.m_IDDaStatus = DBSTATUS_S_OK;
    }
}

// Gives S_OK when the order was found, S_FALSE when there is no row to move to, and a failure code
// when the query could not be opened. A null column leaves the matching member of `party` as the
// caller set it.
HRESULT ReadOrderParty(db::CSession& session, long idOrdine, OrderParty& party)
{
    shvw::CBoundQuery order;
    const HRESULT hr =
        shvw::OpenBound(order, session, L"SELECT CliFor, IDCliFor FROM Ordini WHERE IDOrdine = ?", {LONG(idOrdine)});
    // Another success code from the open is turned into E_FAIL, because S_FALSE from this function
    // has to mean that no order was found.
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    if (order.MoveFirst() != S_OK)
        return S_FALSE;
    short kind = 1;
    LONG id = 0;
    if (order.GetValue(1, kind) == DBSTATUS_S_OK)
        party.cliFor = kind;
    if (order.GetValue(2, id) == DBSTATUS_S_OK)
        party.idCliFor = id;
    return S_OK;
}

// True only when a company was read, is not 0 and differs from idDitta. A failed read, a missing
// row and a company of 0 all answer false, so false does not prove that the document belongs to
// idDitta.
bool IsOtherCompanys(db::CSession& session, DocTable table, LONG id, LONG idDitta)
{
    // Indexed by the DocTable value, so the order of the statements must follow the enum.
    static constexpr const wchar_t* kSql[] = {L"SELECT IDDitta FROM Ordini WHERE IDOrdine = ?",
                                              L"SELECT IDDitta FROM Bolle WHERE IDBolla = ?",
                                              L"SELECT IDDitta FROM Fatture WHERE IDFattura = ?"};
    std::vector<LONG> company;
    return shvw::ReadIds(session, kSql[static_cast<int>(table)], {id}, company) && !company.empty() &&
           company.front() != 0 && company.front() != idDitta;
}

bool TakeDocumentForEdit(db::CSession& session, DocTable table, LONG id, wxWindow* parent)
{
    // Both arrays are indexed by the DocTable value and must keep the same order: the table name
    // and its key column come from the same position.
    static constexpr const char* kTable[] = {"Ordini", "Bolle", "Fatture"};
    static constexpr const char* kKey[] = {"IDOrdine", "IDBolla", "IDFattura"};
    const int t = static_cast<int>(table);
    // Not waited for: another workstation's edit is told at once, not after the lock-wait bound.
    if (SUCCEEDED(db::HoldRow(session, kTable[t], kKey[t], id, db::RowLock::Update, db::LockWait::NoWait)))
        return true; // a row gone meanwhile is told by the read that follows
    if (db::LockWaitFailed(session))
        AfxMessageBox(L"Il documento è aperto per la modifica in un'altra postazione: riprovare quando sarà chiuso.",
                      MB_OK | MB_ICONINFORMATION, parent);
    else
        GetOleError(session.Failed(E_FAIL));
    return false;
}

// Drops the time of day from an OLE date, whose fraction is the part of the day: 45000.75 becomes
// 45000. A null date is left alone.
void CutDateToDay(D& r)
{
    if (r.m_DataStatus == DBSTATUS_S_OK)
        r.m_Data = std::floor(r.m_Data);
}

// Describes the tables a draft covers, how their rows refer to each other and, for a stored
// document, which stored rows are watched for changes.
db::DraftSetup DocumentDraftSetup(bool invoice, LONG id)
{
    const std::string header = invoice ? "Fatture" : "Bolle";
    const std::string rows = invoice ? "SottoFatture" : "SottoBolle";
    const std::string parent = invoice ? "IDFattura" : "IDBolla";
    const std::string rowKey = invoice ? "IDSottoFattura" : "IDSottoBolla";
    // The link kinds of this document's rows (AssMov.TipoA, and TipoDa when they are a source)
    // and of its placements (ReordMag.BollaFattura).
    const std::int64_t linkTo = invoice ? 2 : 1, linkFrom = invoice ? 3 : 2, placed = invoice ? 0 : 1;
    db::DraftSetup setup;
    setup.tables = {header, rows, "AssMov", "ReordMag"};
    // The number in a link row tells whose row the id means, so the same id can stand for a note's
    // row or an invoice's. For a note, AssMov rows match with TipoA 1 or TipoDa 2 and ReordMag
    // rows with BollaFattura 1; for an invoice the numbers are 2, 3 and 0.
    setup.references = {{rows, parent, header, "", 0},
                        {"AssMov", "IDA", rows, "TipoA", linkTo},
                        {"AssMov", "IDDa", rows, "TipoDa", linkFrom},
                        {"ReordMag", "IDSottoMov", rows, "BollaFattura", placed}};
    // A document not yet stored has no rows another workstation could change, so it gets no
    // watches.
    if (id > 0) {
        // The subquery carries its own placeholder, so each watch binds the document id exactly
        // once.
        const std::string ownRows = " IN (SELECT " + rowKey + " FROM " + rows + " WHERE " + parent + " = ?)";
        setup.watches = {{header, parent + " = ?", {id}},
                         {rows, parent + " = ?", {id}},
                         {"AssMov", "TipoA = " + std::to_string(linkTo) + " AND IDA" + ownRows, {id}},
                         {"ReordMag", "BollaFattura = " + std::to_string(placed) + " AND IDSottoMov" + ownRows, {id}}};
    }
    return setup;
}

// Null means that the sheet works without a draft: the session does not support one, a transaction
// is already active, or the tables could not be opened. AddDraftSteps accepts a null draft and
// then writes nothing back.
std::unique_ptr<db::CDraftTables> OpenSheetDraft(db::CSession& session, const db::DraftSetup& setup)
{
    if (!db::CDraftTables::Supported(session) || session.IsTransactionActive())
        return nullptr;
    auto draft = std::make_unique<db::CDraftTables>(session);
    if (draft->Open(setup) != S_OK)
        return nullptr;
    return draft;
}

std::unique_ptr<db::CDraftTables> OpenDocumentDraft(db::CSession& session, bool invoice, LONG id)
{
    return OpenSheetDraft(session, DocumentDraftSetup(invoice, id));
}

const wchar_t* const kChangedElsewhere =
    L"Mentre il documento era aperto, un'altra postazione lo ha modificato o cancellato: salvandolo ora se ne "
    L"perderebbero le modifiche. Annullare e riaprire il documento per lavorare sulla versione aggiornata.";

// When both records are given the invoice wins and the note pointer is nulled, so later code can
// tell the kind from m_fattura alone. The records are used through the caller's pointers, so they
// must outlive the sheet.
CDocSheet::CDocSheet(const DocSheetInputs& in)
    : m_sheet(in.fattura ? "Gestione Fattura" : "Gestione D.D.T.", nullptr, 0), m_session(in.session),
      m_bolla(in.fattura ? nullptr : in.bolla), m_fattura(in.fattura), m_store(in.store), m_hold(in.hold),
      m_ask(in.ask), m_draft(in.draft), m_idDitta(in.idDitta), m_wizard(in.wizard)
{
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    m_sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (in.wizard)
        m_sheet.m_psh.dwFlags |= PSH_WIZARD;
    m_first.m_nCliFor = in.cliFor;
    m_second.m_stInizio = in.from;
    m_second.m_stFine = in.to;
    m_second.m_bNuovo = in.wizard;
    if (in.fattura && in.wizard)
        m_second.m_lAux = in.aux;
    m_third.m_stInizio = in.from;
    m_third.m_stFine = in.to;
    // All five pages get the record and session, also those that in.pages leaves out of the sheet.
    for (CDocPage* page : std::initializer_list<CDocPage*>{&m_first, &m_second, &m_third, &m_forth, &m_fifth}) {
        page->m_pBolla = in.fattura ? nullptr : in.bolla;
        page->m_pFattura = in.fattura;
        page->m_lIDDitta = in.idDitta;
        page->m_session = in.session;
    }
    // The pages appear in the order of in.pages; a number outside 1 to 5 is ignored.
    for (int page : in.pages) {
        switch (page) {
        case 1: m_sheet.AddPage(&m_first); break;
        case 2: m_sheet.AddPage(&m_second); break;
        case 3: m_sheet.AddPage(&m_third); break;
        case 4: m_sheet.AddPage(&m_forth); break;
        case 5: m_sheet.AddPage(&m_fifth); break;
        default: break;
        }
    }
    // The handler captures `this`, so the object must stay at its address while the sheet runs.
    if (m_store)
        m_sheet.m_onFinish = [this](const std::function<bool()>& finishPages) { return Finish(finishPages); };
}

LONG CDocSheet::DocumentKey() const
{
    return m_fattura ? m_fattura->m_IDFattura : m_bolla->m_IDBolla;
}

// Reopens the record in use at another key. It serves both directions: to the stored key after a
// write-back, and back to the draft key after an undo.
HRESULT CDocSheet::Rekey(LONG key)
{
    if (m_fattura)
        return ReopenRecordAt<D>(*m_fattura, m_session, m_fattura->m_IDFatturaParam, m_fattura->m_IDFattura,
                                 m_fattura->m_IDFatturaStatus, key);
    return ReopenRecordAt<D>(*m_bolla, m_session, m_bolla->m_IDBollaParam, m_bolla->m_IDBolla,
                             m_bolla->m_IDBollaStatus, key);
}

// Adds begin, prepare and undo to `steps`. The closures copy `record` but refer to `session`,
// which must outlive them.
void AddDraftSteps(db::CSession& session, const DraftedRecord& record, saveretry::SheetFinish& steps)
{
    struct Attempt {
        bool begun = false;
        bool withdrawn = false;
        LONG draftKey = 0;
    };
    // Shared ownership, because the three closures outlive this call and have to see the same
    // attempt.
    auto attempt = std::make_shared<Attempt>();
    steps.begin = [&session, record, attempt] {
        // A transaction is begun only for a draft and only when none is active; `begun` records
        // this, so that undo never aborts a transaction that somebody else started.
        attempt->begun = record.draft && !session.IsTransactionActive();
        attempt->draftKey = record.key();
        return attempt->begun ? session.StartTransaction() : S_OK;
    };
    steps.undo = [&session, record, attempt] {
        if (attempt->begun && session.IsTransactionActive())
            session.Abort(); // which brings the draft back as the pages left it
        attempt->begun = false;
        // Less what a refused check withdrew, as the next attempt will store it.
        if (attempt->withdrawn) {
            if (FAILED(db::CDraftTables::Withdraw(session)))
                GetOleError(E_FAIL);
            else if (record.withdrawn)
                record.withdrawn();
        }
        attempt->withdrawn = false;
        // After the abort the stored key no longer exists. If a draft key of -1 had become 1201,
        // the record goes back to -1, where the draft still has its rows.
        if (record.key() != attempt->draftKey)
            record.rekey(attempt->draftKey);
    };
    // Writes the draft to the stored tables. S_FALSE is a refusal with its text; without a draft
    // there is nothing to write and S_OK lets the finish go on.
    steps.prepare = [record, attempt](wxString& refusal) {
        if (!record.draft)
            return S_OK;
        db::DraftOutcome outcome;
        HRESULT hr = record.draft->WriteBack(outcome);
        if (hr == S_FALSE) {
            // A check of what a dialog opened from the sheet did, or the record changed elsewhere.
            attempt->withdrawn = outcome.withdrawn;
            refusal = outcome.refusal.empty() ? wxString(kChangedElsewhere) : LandingRefusal(outcome, wxString());
            return S_FALSE;
        }
        // The write-back can give a new document another key, and the record must follow it before
        // the store step reads DocumentKey.
        const LONG stored = static_cast<LONG>(outcome.StoredKey(record.table, attempt->draftKey));
        if (SUCCEEDED(hr) && stored != attempt->draftKey)
            hr = record.rekey(stored);
        return FAILED(hr) ? hr : S_OK;
    };
}

// The key is passed as a function, not a value, because Rekey can change it between attempts.
int CDocSheet::Finish(const std::function<bool()>& finishPages)
{
    saveretry::SheetFinish steps;
    AddDraftSteps(m_session, {m_draft, m_fattura ? "Fatture" : "Bolle", [this] { return DocumentKey(); },
                              [this](LONG key) { return Rekey(key); }, [this] {
                                  m_second.ShowFulfilmentAgain();
                                  m_third.ShowRowsAgain();
                              }},
                  steps);
    steps.pages = finishPages;
    // Translates the store's outcome for FinishSheet: S_OK stored, S_FALSE refused, kAskFirst for
    // a question, otherwise the failure code. The members kept for the messages and the page
    // choice are cleared first, so that a retry does not show the reason of the attempt before.
    steps.store = [this](bool& shown, wxString& refusal) {
        m_rowRefused = false;
        m_refusedPage = nullptr;
        m_numberRefused = false;
        m_sourceInUse.clear();
        shvw::DocumentToStore doc;
        doc.invoice = m_fattura != nullptr;
        doc.header = m_fattura ? static_cast<D*>(m_fattura) : static_cast<D*>(m_bolla);
        doc.idDitta = m_idDitta;
        doc.id = DocumentKey();
        // The number is chosen on the header page: one never shown keeps the stored one.
        doc.confirmNumber = m_sheet.GetPageIndex(&m_second) >= 0 && m_second.IsCreated();
        if (doc.confirmNumber) {
            doc.proposedNumber = m_second.NumeroProposto().ToStdWstring();
            doc.numberTyped = m_second.IsNumberTyped();
        }
        doc.hold = m_hold;
        doc.write = m_store;
        const shvw::StoreOutcome out = shvw::StoreDocument(m_session, doc);
        if (out.numberConfirmed)
            m_second.ShowConfirmedNumber(out.number, out.numberReplaced);
        shown = out.shown;
        switch (out.result) {
        case shvw::StoreResult::Stored: return S_OK;
        case shvw::StoreResult::AskFirst: return saveretry::kAskFirst;
        case shvw::StoreResult::Refused:
            refusal = out.message;
            m_numberRefused =
                out.reason == shvw::StoreRefusal::NumberTaken || out.reason == shvw::StoreRefusal::NumberMissing;
            m_rowRefused = out.reason == shvw::StoreRefusal::Reference && out.place == shvw::ReferencePlace::Rows;
            // The page whose field chose the missing row: the destination's town, the bank.
            if (out.place == shvw::ReferencePlace::Transport)
                m_refusedPage = &m_forth;
            else if (out.place == shvw::ReferencePlace::Amounts)
                m_refusedPage = &m_fifth;
            return S_FALSE;
        case shvw::StoreResult::Failed: break;
        }
        // Rows another open document holds: Riprova helps only once that one is stored or
        // cancelled, which the user is told.
        if (out.reason == shvw::StoreRefusal::SourceInUse)
            m_sourceInUse = out.message;
        // A check of the number that could not run is told now; the sheet stays as it was. A
        // series held past the wait is a failure, so that the sheet offers to try again.
        if (out.reason == shvw::StoreRefusal::NumberFailed) {
            GetOleError(E_FAIL);
            // `refusal` stays empty here, since the user has just been told.
            return S_FALSE;
        }
        return out.hr;
    };
    steps.ask = m_ask;
    steps.busyMessage = [this] { return m_sourceInUse; };
    // A refused row leads to the rows page, a refused destination or bank to its own page,
    // everything else to the header page. A page that is not in the sheet is never activated: a
    // missing transport or amounts page falls back to the header page, and without that the
    // current page stays.
    steps.refused = [this] {
        CPropertyPage* page = m_rowRefused ? static_cast<CPropertyPage*>(&m_third) : &m_second;
        if (m_refusedPage && m_sheet.GetPageIndex(m_refusedPage) >= 0)
            page = m_refusedPage;
        if (m_sheet.GetPageIndex(page) >= 0)
            m_sheet.SetActivePage(page);
        if (m_numberRefused)
            m_second.FocusNumber();
    };
    return saveretry::FinishSheet(m_session, &m_sheet, steps);
}

} // namespace docviews
