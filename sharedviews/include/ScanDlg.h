// Acquiring a picture from a scanner or camera: a small dialog (device, mode, resolution,
// "Acquisisci", "Annulla"). Listing the devices, reading a device's settings and the scan
// itself run on a worker thread while the dialog keeps answering; "Annulla" stops a running
// scan. The picture comes back in memory.
#pragma once

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class wxChoice;
class wxGauge;
class wxStaticText;
class wxButton;

namespace sane {
class Use;
class ScanControl;
struct Device;
struct Options;
} // namespace sane

class CScanDlg : public wxDialog {
public:
    enum { IDC_DEVICE = 3001, IDC_MODE = 3002, IDC_RESOLUTION = 3003, IDC_STATUS = 3004 };

    explicit CScanDlg(wxWindow* parent);
    ~CScanDlg() override;

    // The picture acquired (after wxID_OK).
    const wxImage& GetImage() const { return m_image; }

    // True while a worker runs (listing, reading a device's settings or scanning).
    bool IsBusy() const { return m_bBusy; }
    bool IsScanning() const { return m_bScanning; }
    wxChoice* GetDeviceChoice() const { return m_device; }

private:
    void OnAcquire(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnDeviceChanged(wxCommandEvent& event);
    void OnPulse(wxTimerEvent& event);

    // Runs the work on the worker thread, then `done` on this thread.
    void RunWorker(std::function<void()> work, std::function<void()> done);
    void JoinWorker();
    void StartReadOptions();
    void ShowDevices(const std::vector<sane::Device>& devices, bool listed);
    void ShowOptions(const sane::Options& options, bool read);
    void ScanEnded(int result, const wxImage& image, const wxString& error);
    void UpdateControls();
    void SetStatus(const wxString& text);
    void Cancel();
    void Finish(int id);

    wxChoice* m_device = nullptr;
    wxChoice* m_mode = nullptr;
    wxChoice* m_resolution = nullptr;
    wxStaticText* m_status = nullptr;
    wxGauge* m_gauge = nullptr;
    wxButton* m_acquire = nullptr;
    wxTimer m_pulse; // moves the gauge while the worker runs

    std::vector<wxString> m_deviceNames;
    std::vector<wxString> m_modeNames;
    std::vector<int> m_resolutions;
    std::shared_ptr<sane::Use> m_use;
    std::unique_ptr<sane::ScanControl> m_control;
    std::thread m_worker;
    bool m_bBusy = false;
    bool m_bScanning = false;
    bool m_bClosing = false;
    wxImage m_image;
};

// Shows the dialog over `parent`; the picture, or one that is not Ok when the user cancelled
// or nothing could be acquired (the dialog told why).
wxImage AcquireScannerImage(wxWindow* parent);

// Disables the program's main window while it lives (the work it guards must not be disturbed
// by other commands), then enables and activates it again.
class CMainWindowDisabler {
public:
    CMainWindowDisabler();
    ~CMainWindowDisabler();
    CMainWindowDisabler(const CMainWindowDisabler&) = delete;
    CMainWindowDisabler& operator=(const CMainWindowDisabler&) = delete;

private:
    wxWeakRef<wxWindow> m_pMain;
};
