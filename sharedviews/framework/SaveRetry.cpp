#include "SaveRetry.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "db/LockWait.h"
#include "db/Savepoint.h"
#include "win/msgbox_retry.h"

namespace saveretry {

wxString BusyMessage()
{
    return wxString::FromUTF8("Un'altra postazione sta scrivendo nel database: non è stato possibile salvare ora. "
                              "I dati inseriti non sono andati persi: scegliere Riprova per salvarli di nuovo.");
}

HRESULT Run(const db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write, bool* busy)
{
    for (;;) {
        // A lock wait of an earlier attempt, or of earlier work, is no reason to offer Riprova.
        session.ClearErrors();
        const HRESULT hr = write();
        const bool waited = FAILED(hr) && db::LockWaitFailed(session);
        if (busy)
            *busy = waited;
        if (!waited)
            return hr;
        if (!AskRetry(parent))
            return hr;
    }
}

bool AskRetry(wxWindow* parent)
{
    return AfxMessageBox(BusyMessage(), MB_RETRYCANCEL | MB_ICONWARNING, parent) == IDRETRY;
}

namespace {

// One attempt of FinishSheet: what became of it.
enum class Attempt { Stored, Refused, Busy, Failed };

Attempt TryFinish(db::CSession& session, const SheetFinish& steps, wxString& refusal, bool& shown, HRESULT& hr)
{
    db::CSavepoint attempt(session);
    if (FAILED(hr = attempt.Start()))
        return Attempt::Failed;
    if (steps.prepare && (hr = steps.prepare(refusal)) != S_OK)
        return hr == S_FALSE ? Attempt::Refused : Attempt::Failed;
    if (!steps.pages()) {
        attempt.Rollback();
        // A page refused and said why, unless it left a busy database for the sheet to tell.
        return steps.pagesBusy && steps.pagesBusy() ? Attempt::Busy : Attempt::Refused;
    }
    hr = steps.store(shown, refusal);
    if (hr == S_OK && SUCCEEDED(hr = attempt.Release()))
        return Attempt::Stored;
    return hr == S_FALSE ? Attempt::Refused : Attempt::Failed;
}

} // namespace

int FinishSheet(db::CSession& session, wxWindow* parent, const SheetFinish& steps)
{
    for (;;) {
        session.ClearErrors(); // what an earlier attempt left is not this one's failure
        wxString refusal;
        bool shown = false;
        HRESULT hr = steps.begin ? steps.begin() : S_OK;
        Attempt outcome = FAILED(hr) ? Attempt::Failed : TryFinish(session, steps, refusal, shown, hr);
        if (outcome == Attempt::Stored)
            return CPropSheetEx::kFinishClose;
        // Read before anything is given back, which runs statements of its own.
        if (outcome == Attempt::Failed && db::LockWaitFailed(session))
            outcome = Attempt::Busy;
        // The attempt's savepoint went with its guard; what `begin` took goes now, so that nothing
        // is held while the user reads why.
        if (steps.undo)
            steps.undo();
        switch (outcome) {
        case Attempt::Busy:
            if (AskRetry(parent))
                continue;
            return CPropSheetEx::kFinishStay;
        case Attempt::Refused:
            if (!refusal.empty()) {
                AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, parent);
                if (steps.refused)
                    steps.refused();
            }
            return CPropSheetEx::kFinishStay;
        default:
            if (!shown)
                GetOleError(hr);
            return CPropSheetEx::kFinishAbandon;
        }
    }
}

} // namespace saveretry
