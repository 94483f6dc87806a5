#include "SaveRetry.h"

#include "db/LockWait.h"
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
        if (AfxMessageBox(BusyMessage(), MB_RETRYCANCEL | MB_ICONWARNING, parent) != IDRETRY)
            return hr;
    }
}

} // namespace saveretry
