#include "core/update/Background.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <atomic>
#include <thread>

void RunInBackground(const std::function<void()>& work, const std::function<void()>& onTick)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
        wxWakeUpIdle();
    });

    // A loop of our own, made the active one, so that events are dispatched whether or not
    // the program's main loop is running (it is not yet during the start-up).
    wxGUIEventLoop loop;
    wxEventLoopActivator activate(&loop);
    while (!done) {
        if (loop.DispatchTimeout(50) < 0 && wxTheApp)
            wxTheApp->ProcessIdle();
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        if (onTick)
            onTick();
    }
    worker.join();
}
