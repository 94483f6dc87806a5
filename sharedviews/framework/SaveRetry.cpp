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

int FinishSheet(db::CSession& session, wxWindow* parent, const SheetFinish& steps)
{
    for (;;) {
        session.ClearErrors(); // what an earlier attempt left is not this one's failure
        db::CSavepoint attempt(session);
        if (HRESULT hr = attempt.Start(); FAILED(hr)) {
            GetOleError(hr);
            return CPropSheetEx::kFinishStay;
        }
        if (!steps.pages()) {
            attempt.Rollback();
            if (steps.pagesBusy && steps.pagesBusy() && AskRetry(parent))
                continue;
            return CPropSheetEx::kFinishStay;
        }
        bool shown = false;
        wxString refusal;
        HRESULT hr = steps.store(shown, refusal);
        if (hr == S_OK && SUCCEEDED(hr = attempt.Release()))
            return CPropSheetEx::kFinishClose;
        // Read before the rollback, which runs statements of its own.
        const bool busy = FAILED(hr) && db::LockWaitFailed(session);
        attempt.Rollback();
        if (hr == S_FALSE) {
            AfxMessageBox(refusal, MB_OK | MB_ICONEXCLAMATION, parent);
            if (steps.refused)
                steps.refused();
            return CPropSheetEx::kFinishStay;
        }
        if (busy) {
            if (AskRetry(parent))
                continue;
            return CPropSheetEx::kFinishStay;
        }
        if (!shown)
            GetOleError(hr);
        return CPropSheetEx::kFinishAbandon;
    }
}

} // namespace saveretry
