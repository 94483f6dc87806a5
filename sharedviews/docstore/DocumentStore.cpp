#include "docstore/DocumentStore.h"

#include "SaveRetry.h"
#include "db/LockWait.h"
#include "docpages/DocNumbering.h"
#include "docpages/DocReferences.h"
#include "docpages/Fulfilment.h"

#include <cwchar>
#include <vector>

namespace shvw {

namespace {

StoreOutcome Failure(HRESULT hr, StoreRefusal reason = StoreRefusal::None)
{
    StoreOutcome out;
    out.result = StoreResult::Failed;
    out.hr = FAILED(hr) ? hr : E_FAIL;
    out.reason = reason;
    return out;
}

StoreOutcome Refusal(StoreRefusal reason, const wxString& message)
{
    StoreOutcome out;
    out.result = StoreResult::Refused;
    out.hr = S_FALSE;
    out.reason = reason;
    out.message = message.ToStdWstring();
    return out;
}

void PutNumber(MOVIMENTI::DocumentColumns& r, const std::wstring& numero)
{
    std::wcsncpy(r.m_Numero, numero.c_str(), 10);
    r.m_Numero[10] = L'\0';
    r.m_NumeroLength = std::wcslen(r.m_Numero) * sizeof(wchar_t);
    r.m_NumeroStatus = DBSTATUS_S_OK;
}

// The sources of the rows, locked: another document that took them meanwhile refuses this one.
bool CheckSources(db::CSession& session, const DocumentToStore& doc, StoreOutcome& out)
{
    docpages::SourceConflict conflict;
    const HRESULT hr = docpages::CheckSourcesAtFinish(session, doc.invoice, doc.id, conflict);
    if (FAILED(hr)) {
        // Rows another open document holds: trying again helps only once that one is stored or
        // cancelled, which the user is told.
        const bool inUse = conflict.kind == docpages::SourceConflict::Kind::InUse;
        out = Failure(hr, inUse ? StoreRefusal::SourceInUse : StoreRefusal::None);
        if (inUse)
            out.message = docpages::SourceConflictMessage(conflict).ToStdWstring();
        return false;
    }
    if (conflict.kind != docpages::SourceConflict::Kind::None) {
        out = Refusal(StoreRefusal::Source, docpages::SourceConflictMessage(conflict));
        return false;
    }
    return true;
}

// What the document refers to, held until the commit: a delete on another workstation then waits
// for the document, and one done meanwhile refuses it.
bool HoldDocumentReferences(db::CSession& session, const DocumentToStore& doc, StoreOutcome& out)
{
    std::vector<docpages::DocReference> refs;
    HRESULT held = docpages::DocumentReferences(session, *doc.header, doc.invoice, doc.id, refs);
    wxString refusal;
    docpages::DocReference missing;
    if (SUCCEEDED(held))
        held = docpages::HoldReferences(session, refs, refusal, &missing);
    if (held == S_OK)
        return true;
    if (held != S_FALSE) {
        out = Failure(held);
        return false;
    }
    out = Refusal(StoreRefusal::Reference, refusal);
    if (missing.ofRow)
        out.place = ReferencePlace::Rows;
    else if (missing.kind == docpages::DocReference::Kind::Town)
        out.place = ReferencePlace::Transport;
    else if (missing.kind == docpages::DocReference::Kind::Bank)
        out.place = ReferencePlace::Amounts;
    return false;
}

// The number under its series' lock, put into the record as it is to be stored.
bool ConfirmNumber(db::CSession& session, const DocumentToStore& doc, StoreOutcome& out)
{
    MOVIMENTI::DocumentColumns& r = *doc.header;
    docpages::DocNumberToConfirm number;
    number.invoice = doc.invoice;
    number.idDitta = doc.idDitta;
    number.idDoc = doc.id;
    number.idCausale = r.m_IDCausaleStatus == DBSTATUS_S_OK ? r.m_IDCausale : 0;
    number.data = r.m_Data;
    number.numero = r.m_NumeroStatus == DBSTATUS_S_OK ? wxString(r.m_Numero) : wxString();
    number.proposed = !doc.numberTyped && !doc.proposedNumber.empty() && number.numero == doc.proposedNumber;
    const docpages::NumberConfirm result = docpages::ConfirmDocNumber(session, number);
    switch (result) {
    case docpages::NumberConfirm::Kept:
    case docpages::NumberConfirm::Replaced:
        out.numberConfirmed = true;
        out.numberReplaced = result == docpages::NumberConfirm::Replaced;
        out.number = number.numero.ToStdWstring();
        if (out.number != r.m_Numero || r.m_NumeroStatus != DBSTATUS_S_OK)
            PutNumber(r, out.number);
        return true;
    case docpages::NumberConfirm::Taken:
    case docpages::NumberConfirm::Missing: {
        const bool taken = result == docpages::NumberConfirm::Taken;
        const wchar_t* message =
            doc.invoice ? (taken ? L"Numero della fattura duplicato!" : L"Numero della fattura mancante!")
                        : (taken ? L"Numero del D.D.T. duplicato!" : L"Numero del D.D.T. mancante!");
        out = Refusal(taken ? StoreRefusal::NumberTaken : StoreRefusal::NumberMissing, message);
        return false;
    }
    case docpages::NumberConfirm::Failed: break;
    }
    out = Failure(E_FAIL, db::LockWaitFailed(session) ? StoreRefusal::NumberBusy : StoreRefusal::NumberFailed);
    return false;
}

} // namespace

StoreOutcome StoreDocument(db::CSession& session, const DocumentToStore& doc)
{
    StoreOutcome out;
    if (!doc.header || !doc.write)
        return Failure(E_INVALIDARG);
    // The sources first, before anything of this document is written.
    if (!CheckSources(session, doc, out))
        return out;
    // The rows the write rewrites, before anything it refers to and before the number: a wait for
    // one of them (a former customer's, which a payment holds) then holds neither.
    if (doc.hold) {
        const HRESULT locked = doc.hold();
        if (FAILED(locked))
            return Failure(locked);
    }
    if (!HoldDocumentReferences(session, doc, out))
        return out;
    // The number last, just before the write: the series' lock, which every document of the
    // series waits for, is never held while this one waits for a row above.
    if (doc.confirmNumber && !ConfirmNumber(session, doc, out))
        return out;
    bool shown = false;
    const HRESULT written = doc.write(shown);
    out.hr = written;
    out.shown = shown;
    if (FAILED(written))
        out.result = StoreResult::Failed;
    else if (written == saveretry::kAskFirst)
        out.result = StoreResult::AskFirst;
    else
        out.result = StoreResult::Stored;
    if (out.result == StoreResult::Stored)
        out.hr = S_OK;
    return out;
}

} // namespace shvw
