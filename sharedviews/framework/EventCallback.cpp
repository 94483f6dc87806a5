/*
 * Counts the scanners on a worker thread, so Refresh need not wait for the listing. Requests made
 * during a count are merged into one more round through m_bAgain; m_mutex guards both flags.
 */
#include "EventCallback.h"

#include "Sane.h"

#include <vector>

bool CountScanDevices(ULONG* pCount)
{
    if (!pCount)
        return false;
    *pCount = 0;
    sane::Use use;
    std::vector<sane::Device> devices;
    if (!use.IsOk() || !sane::ListDevices(devices))
        return false;
    *pCount = static_cast<ULONG>(devices.size());
    return true;
}

CEventCallback::~CEventCallback()
{
    // A joinable std::thread must be joined before it is destroyed.
    WaitForCount();
    if (m_thread.joinable())
        m_thread.join();
}

void CEventCallback::Refresh()
{
    std::lock_guard lock(m_mutex);
    if (m_bRunning) {
        m_bAgain = true;
        return;
    }
    if (m_thread.joinable())
        m_thread.join(); // the last count has ended: m_bRunning is false
    m_bRunning = true;
    m_thread = std::thread([this] { Run(); });
}

void CEventCallback::Run()
{
    for (;;) {
        ULONG count = 0;
        CountScanDevices(&count); // a library that cannot list counts no device
        m_nDevices = count;
        // Testing m_bAgain and clearing m_bRunning under one lock means no request is lost between
        // them.
        std::lock_guard lock(m_mutex);
        if (!m_bAgain) {
            m_bRunning = false;
            m_idle.notify_all();
            return;
        }
        m_bAgain = false;
    }
}

void CEventCallback::WaitForCount()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_bRunning; });
}
