// Saving while other workstations write: the program's windows use the shared views' loop, so
// that every save of the program and of the libraries says the same and offers "Riprova".
#pragma once

#include "PropSheetEx.h" // the answers FinishWrite gives
#include "SaveRetry.h"
#include "db/ErrorInfo.h"
#include "db/Savepoint.h"

#include <functional>

namespace writeretry {

using saveretry::BusyMessage;
using saveretry::FinishWrite;
using saveretry::Run;

// A command of a list or a dialog that writes by itself (a delete, say): `steps` all or nothing
// (a transaction of their own, or a savepoint of one already open), through the save loop, so
// that another workstation's lock or a server restarted offers "Riprova". Returns what `steps`
// returned (S_FALSE: refused, the caller says why) or the failure; a failure the loop did not
// tell already is told by `failed` (when given), but a commit whose answer was lost, which is
// told as such.
inline HRESULT Command(const db::CSession& session, wxWindow* parent,
                       const std::function<HRESULT(db::CSession&)>& steps, const std::function<void()>& failed = nullptr)
{
    if (!session.IsOpen()) {
        if (failed)
            failed();
        return E_FAIL;
    }
    db::CSession work = session;
    bool busy = false;
    const HRESULT hr =
        Run(session, parent, [&] { return db::RunInSavepoint(work, [&] { return steps(work); }); }, &busy);
    if (!FAILED(hr) || busy)
        return hr;
    // Whether a commit whose answer was lost went in is for the list, read again, to show.
    if (db::IsCommitOutcomeUnknown(session.GetErrorRecords()))
        saveretry::TellFailure(session, parent, hr);
    else if (failed)
        failed();
    return hr;
}

} // namespace writeretry
