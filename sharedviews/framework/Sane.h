// The scanner library (SANE) as the acquisition needs it: device lists, a device's mode and
// resolution, one scan into a picture in memory.
//
// Every call here may block for seconds (network backends): callers run them off the UI
// thread. The library is not made for concurrent calls, so every call is serialised, except
// CancelScan, which the library allows at any time to stop a scan that another thread reads.
#pragma once

#include <wx/image.h>
#include <wx/string.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace sane {

struct Device {
    wxString name;   // what Open takes
    wxString label;  // maker, model and kind, for the user
};

struct Options {
    std::vector<wxString> modes;  // as the device names them; empty when it offers no choice
    wxString mode;                // the device's current mode
    std::vector<int> resolutions; // dots per inch it accepts; empty when it has no such option
    int resolution = 0;           // its current resolution
};

// Keeps the library initialised while it lives; the last one to go closes it, so that a
// later use reads the configuration afresh.
class Use {
public:
    Use();
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    bool IsOk() const { return m_ok; }

private:
    bool m_ok = false;
};

// The devices the backends find; false when the library could not list them.
bool ListDevices(std::vector<Device>& devices);

// A device's modes and resolutions; false when it cannot be opened.
bool ReadOptions(const wxString& device, Options& options);

// What a scan asks of the device; an empty mode or resolution 0 keeps the device's own.
struct ScanRequest {
    wxString device;
    wxString mode;
    int resolution = 0;
};

enum class ScanResult { Ok, Cancelled, Failed };

// The running scan, so that another thread can stop it.
class ScanControl {
public:
    // Stops the scan (if one runs) and makes the one about to start stop at once.
    void Cancel();
    bool IsCancelled() const { return m_cancelled; }

private:
    friend ScanResult Scan(const ScanRequest&, ScanControl&, wxImage&, wxString&);
    void Attach(void* handle);
    void Detach();
    std::atomic<bool> m_cancelled{false};
    std::mutex m_mutex; // guards the handle against its close while Cancel uses it
    void* m_handle = nullptr;
};

// One picture from the device; on failure the reason (the library's words) is in `error`.
ScanResult Scan(const ScanRequest& request, ScanControl& control, wxImage& image, wxString& error);

} // namespace sane
