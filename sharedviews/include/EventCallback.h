// The count of acquisition devices (scanners, cameras) that the acquire commands are enabled
// by. Counting asks every backend, which for network ones can take seconds, so it runs on a
// worker thread; readers take the last count. The scanner library tells of no device
// arriving or leaving: Refresh counts again when a fresh count matters.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "win/types.h"

// Counts the devices now (any thread, blocking); false when the library cannot list them.
bool CountScanDevices(ULONG* pCount);

class CEventCallback {
public:
    CEventCallback() = default;
    ~CEventCallback();
    CEventCallback(const CEventCallback&) = delete;
    CEventCallback& operator=(const CEventCallback&) = delete;

    // Starts keeping the count: the first count begins at once, off this thread.
    void RegisterEvents() { Refresh(); }
    // Counts again off this thread; a request during a count makes it count once more.
    void Refresh();
    // The last count (0 until the first count ends).
    ULONG GetDeviceCount() const { return m_nDevices; }
    // Blocks until no count is running or asked for (for callers that must have it now).
    void WaitForCount();

private:
    void Run();

    std::atomic<ULONG> m_nDevices{0};
    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::thread m_thread;
    bool m_bRunning = false;
    bool m_bAgain = false;
};
