// Saving while other workstations write: the program's windows use the shared views' loop, so
// that every save of the program and of the libraries says the same and offers "Riprova".
#pragma once

#include "PropSheetEx.h"
#include "SaveRetry.h"

#include <functional>

namespace writeretry {

using saveretry::BusyMessage;
using saveretry::Run;

// OK or Finish of a window that stores its record, once its pages or fields are accepted, by
// one `write` of its own (its short transaction, nothing left behind when it fails): stored,
// the window closes (kFinishClose); at "Annulla" after another workstation held the database,
// or when `write` refused (S_FALSE, the caller telling why), it stays open with everything typed
// (kFinishStay); any other failure is told by `failed` and closes it as cancelled
// (kFinishAbandon).
inline int FinishWrite(const db::CSession& session, wxWindow* window, const std::function<HRESULT()>& write,
                       const std::function<void()>& failed)
{
    bool busy = false;
    const HRESULT hr = Run(session, window, write, &busy);
    if (hr == S_OK)
        return CPropSheetEx::kFinishClose;
    if (busy || hr == S_FALSE)
        return CPropSheetEx::kFinishStay;
    if (failed)
        failed();
    return CPropSheetEx::kFinishAbandon;
}

} // namespace writeretry
