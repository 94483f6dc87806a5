#include "SaveStep.h"

#include "SaveRetry.h"
#include "db/Savepoint.h"

namespace shvw {

StepOutcome WriteStep(db::CSession& session, wxWindow* parent, const std::function<HRESULT()>& write)
{
    bool busy = false;
    const HRESULT hr = saveretry::Run(
        session, parent,
        [&] {
            db::CSavepoint guard(session);
            HRESULT step = guard.Start();
            if (FAILED(step))
                return step;
            step = write();
            // The guard's destructor takes back a refusal or a failure; the failure's error
            // records stay the last ones, for the loop to read.
            if (step == S_OK)
                return guard.Release();
            return step == S_FALSE || FAILED(step) ? step : E_FAIL;
        },
        &busy);
    if (hr == S_OK)
        return StepOutcome::Written;
    if (busy)
        return StepOutcome::Waited;
    if (hr == S_FALSE)
        return StepOutcome::Refused;
    saveretry::TellFailure(session, parent, hr);
    return StepOutcome::Failed;
}

} // namespace shvw
