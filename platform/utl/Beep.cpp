/*
 * Passes each beep to the recorder while one is set, and otherwise rings wxBell, which takes no
 * kind.
 */
#include "utl/Beep.h"

#include <wx/utils.h>

namespace {

std::function<void(long)>& Recorder()
{
    static std::function<void(long)> recorder;
    return recorder;
}

} // namespace

void MessageBeep(long nType)
{
    if (Recorder())
        Recorder()(nType);
    else
        wxBell();
}

void SetBeepRecorder(std::function<void(long nType)> recorder)
{
    Recorder() = std::move(recorder);
}
