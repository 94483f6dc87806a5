#include "core/update/Background.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// Joins the worker on every way out of the wait, asking the work to stop first when the wait
// is left early.
class WorkerJoin {
public:
    WorkerJoin(std::thread& worker, const std::function<void()>& onAbandon) : m_worker(worker), m_onAbandon(onAbandon) {}
    ~WorkerJoin()
    {
        if (!m_worker.joinable())
            return;
        if (m_bAbandoned && m_onAbandon) {
            try {
                m_onAbandon();
            } catch (...) {
                // The worker is joined whatever the request to stop did.
            }
        }
        m_worker.join();
    }
    WorkerJoin(const WorkerJoin&) = delete;
    WorkerJoin& operator=(const WorkerJoin&) = delete;
    void Finished() { m_bAbandoned = false; }

private:
    std::thread& m_worker;
    const std::function<void()>& m_onAbandon;
    bool m_bAbandoned = true;
};

} // namespace

void RunInBackground(const std::function<void()>& work, const std::function<void()>& onTick,
                     const std::function<void()>& onAbandon)
{
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        wxWakeUpIdle();
    });
    {
        WorkerJoin join(worker, onAbandon);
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
        join.Finished();
    }
    if (failure)
        std::rethrow_exception(failure);
}
