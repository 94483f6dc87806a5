/*
 * Shows a dialog that picks a scanner, its mode and its resolution and acquires one image, and
 * provides a guard that disables the host's main window while it lives. Slow device calls go one
 * at a time through RunWorker, which runs them on a thread and hands their results back to the GUI
 * thread with CallAfter. The constructor starts the chain: the device list leads to the first
 * device's options, and the acquire button then starts the scan. A close asked for during a job
 * takes effect when that job ends.
 */
#include "ScanDlg.h"

#include "Sane.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The resolution offered first: enough for a record's photo, small enough for its column.
constexpr int kPreferredDpi = 150;

// The usual mode names of the backends, in the user's words.
wxString ModeLabel(const wxString& mode)
{
    const wxString lower = mode.Lower();
    if (lower == "color")
        return "Colore";
    if (lower == "gray")
        return "Scala di grigi";
    if (lower == "lineart")
        return "Bianco e nero";
    if (lower == "halftone")
        return "Retino";
    // The whole name is compared, without regard to case: "Gray" becomes "Scala di grigi", while a
    // longer name such as "True Gray" is shown as the backend gave it.
    return mode;
}

} // namespace

CScanDlg::CScanDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Acquisizione Immagine", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
    , m_control(std::make_unique<sane::ScanControl>())
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    // The choice is taken by reference to the pointer, so each call fills in the member it is
    // given.
    auto addRow = [&](const wxString& label, wxChoice*& choice, int id) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        choice = new wxChoice(this, id, wxDefaultPosition, wxSize(280, -1));
        grid->Add(choice, 1, wxEXPAND);
    };
    addRow("Dispositivo:", m_device, IDC_DEVICE);
    addRow(wxString::FromUTF8("Modalità:"), m_mode, IDC_MODE);
    addRow("Risoluzione (dpi):", m_resolution, IDC_RESOLUTION);

    m_status = new wxStaticText(this, IDC_STATUS, wxString());
    m_gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 12));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_acquire = new wxButton(this, wxID_OK, "Acquisisci");
    buttons->AddStretchSpacer();
    buttons->Add(m_acquire, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(m_gauge, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    m_acquire->SetDefault();
    // These handlers do not skip the event, so wxDialog's own handling does not close the window:
    // it stays open until Finish is called.
    Bind(wxEVT_BUTTON, &CScanDlg::OnAcquire, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CScanDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CScanDlg::OnClose, this);
    m_device->Bind(wxEVT_CHOICE, &CScanDlg::OnDeviceChanged, this);
    m_pulse.SetOwner(this);
    Bind(wxEVT_TIMER, &CScanDlg::OnPulse, this);

    // Listing asks every backend (network ones can take seconds): off this thread.
    SetStatus("Ricerca dei dispositivi in corso...");
    // The results live in shared pointers because both lambdas need them: the worker fills them,
    // and the second lambda reads them after the join, so no lock is needed.
    auto devices = std::make_shared<std::vector<sane::Device>>();
    auto listed = std::make_shared<bool>(false);
    auto use = std::make_shared<std::shared_ptr<sane::Use>>();
    RunWorker(
        [devices, listed, use] {
            *use = std::make_shared<sane::Use>();
            *listed = (*use)->IsOk() && sane::ListDevices(*devices);
        },
        [this, devices, listed, use] {
            // Held by the member, the object made on the worker outlives the two lambdas.
            m_use = *use;
            ShowDevices(*devices, *listed);
        });
}

CScanDlg::~CScanDlg()
{
    // Cancel comes before the join so that a running scan is told to stop first; the join then
    // blocks until the worker has ended, as its thread still uses this dialog and m_control.
    m_control->Cancel();
    JoinWorker();
}

void CScanDlg::RunWorker(std::function<void()> work, std::function<void()> done)
{
    // Assigning to a std::thread that is still joinable ends the program, so the previous one is
    // joined first.
    JoinWorker();
    m_bBusy = true;
    m_gauge->Pulse();
    m_pulse.Start(100);
    UpdateControls();
    m_worker = std::thread([this, work = std::move(work), done = std::move(done)] {
        work();
        // The dialog joins this thread before it goes, so it is still there to take the result.
        CallAfter([this, done] {
            // Queuing this call was the worker's last step, so the wait is short. After it, the
            // results can be read and m_worker can take a new thread.
            JoinWorker();
            m_bBusy = false;
            m_pulse.Stop();
            m_gauge->SetValue(0);
            // The result is dropped when a close is pending: even a scan that succeeded ends as
            // wxID_CANCEL, and a finished device list starts no reading of options.
            if (m_bClosing) {
                m_bScanning = false;
                Finish(wxID_CANCEL);
                return;
            }
            // m_bBusy is already false here because done may start the next job, as ShowDevices
            // does; UpdateControls then sees the busy state that job has set.
            done();
            UpdateControls();
        });
    });
}

void CScanDlg::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void CScanDlg::OnPulse(wxTimerEvent&)
{
    m_gauge->Pulse();
}

void CScanDlg::SetStatus(const wxString& text)
{
    m_status->SetLabel(text);
}

void CScanDlg::UpdateControls()
{
    const bool idle = !m_bBusy;
    const bool hasDevice = m_device->GetSelection() != wxNOT_FOUND;
    m_device->Enable(idle && !m_deviceNames.empty());
    m_mode->Enable(idle && !m_modeNames.empty());
    m_resolution->Enable(idle && !m_resolutions.empty());
    // Mode and resolution are not required: a device that lists neither can still scan.
    m_acquire->Enable(idle && hasDevice);
}

void CScanDlg::ShowDevices(const std::vector<sane::Device>& devices, bool listed)
{
    m_device->Clear();
    m_deviceNames.clear();
    for (const sane::Device& d : devices) {
        m_device->Append(d.label);
        m_deviceNames.push_back(d.name);
    }
    if (!listed) {
        SetStatus("Impossibile accedere ai dispositivi di acquisizione.");
        return;
    }
    if (devices.empty()) {
        SetStatus("Nessun dispositivo di acquisizione trovato.");
        return;
    }
    // SetSelection sends no wxEVT_CHOICE, so the options must be asked for explicitly.
    m_device->SetSelection(0);
    StartReadOptions();
}

void CScanDlg::OnDeviceChanged(wxCommandEvent&)
{
    if (!m_bBusy)
        StartReadOptions();
}

void CScanDlg::StartReadOptions()
{
    const int sel = m_device->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    SetStatus("Lettura delle impostazioni del dispositivo...");
    auto options = std::make_shared<sane::Options>();
    auto read = std::make_shared<bool>(false);
    // The device name is copied into the lambda, so the worker reads no control or list of the
    // dialog.
    RunWorker([device = m_deviceNames[sel], options, read] { *read = sane::ReadOptions(device, *options); },
              [this, options, read] { ShowOptions(*options, *read); });
}

void CScanDlg::ShowOptions(const sane::Options& options, bool read)
{
    m_mode->Clear();
    m_resolution->Clear();
    // Both lists keep the order of the choice entries, so a selection index serves for either. The
    // names stay as the backend gave them, since the labels shown may be translated.
    m_modeNames = options.modes;
    m_resolutions = options.resolutions;
    SetStatus(read ? wxString() : wxString("Impossibile aprire il dispositivo selezionato."));
    for (const wxString& mode : m_modeNames)
        m_mode->Append(ModeLabel(mode));
    // A photo is wanted in colour where the device has it.
    auto mode = std::find_if(m_modeNames.begin(), m_modeNames.end(), [](const wxString& m) { return m.Lower() == "color"; });
    // Without colour, the device's current mode is taken, then the first: with modes Gray and
    // Lineart and Lineart current, index 1 is selected.
    if (mode == m_modeNames.end())
        mode = std::find(m_modeNames.begin(), m_modeNames.end(), options.mode);
    if (mode != m_modeNames.end())
        m_mode->SetSelection(static_cast<int>(mode - m_modeNames.begin()));
    else if (!m_modeNames.empty())
        m_mode->SetSelection(0);

    for (int dpi : m_resolutions)
        m_resolution->Append(wxString::Format("%d", dpi));
    // The same order of preference: with 75, 100 and 300 offered and 100 current, 150 is not found
    // and 100 is selected. An empty list leaves no selection.
    auto dpi = std::find(m_resolutions.begin(), m_resolutions.end(), kPreferredDpi);
    if (dpi == m_resolutions.end())
        dpi = std::find(m_resolutions.begin(), m_resolutions.end(), options.resolution);
    if (dpi != m_resolutions.end())
        m_resolution->SetSelection(static_cast<int>(dpi - m_resolutions.begin()));
    else if (!m_resolutions.empty())
        m_resolution->SetSelection(0);
}

void CScanDlg::OnAcquire(wxCommandEvent&)
{
    const int sel = m_device->GetSelection();
    if (m_bBusy || sel == wxNOT_FOUND)
        return;
    sane::ScanRequest request;
    request.device = m_deviceNames[sel];
    // With nothing selected, the request keeps its own default for that field.
    if (const int mode = m_mode->GetSelection(); mode != wxNOT_FOUND)
        request.mode = m_modeNames[mode];
    if (const int dpi = m_resolution->GetSelection(); dpi != wxNOT_FOUND)
        request.resolution = m_resolutions[dpi];

    SetStatus("Acquisizione in corso...");
    m_bScanning = true;
    auto result = std::make_shared<sane::ScanResult>(sane::ScanResult::Failed);
    auto image = std::make_shared<wxImage>();
    auto error = std::make_shared<wxString>();
    sane::ScanControl* control = m_control.get();
    // AcquireThreadProc: the scan reads the device on the worker.
    RunWorker([request, control, result, image, error] { *result = sane::Scan(request, *control, *image, *error); },
              [this, result, image, error] { ScanEnded(static_cast<int>(*result), *image, *error); });
}

void CScanDlg::ScanEnded(int result, const wxImage& image, const wxString& error)
{
    m_bScanning = false;
    switch (static_cast<sane::ScanResult>(result)) {
    case sane::ScanResult::Ok:
        m_image = image;
        Finish(wxID_OK);
        return;
    case sane::ScanResult::Cancelled:
        Finish(wxID_CANCEL);
        return;
    case sane::ScanResult::Failed:
        // The dialog stays open after a failure, so the user can change the settings and try
        // again.
        SetStatus(wxString());
        AfxMessageBox("Impossibile acquisire l'immagine:\n\n" + error, MB_OK | MB_ICONWARNING, this);
        return;
    }
}

void CScanDlg::Cancel()
{
    if (!m_bBusy) {
        Finish(wxID_CANCEL);
        return;
    }
    // The worker cannot be left behind: the dialog closes when it has ended.
    m_bClosing = true;
    SetStatus("Annullamento in corso...");
    // Only the scan is given this control; a device listing or a reading of options runs to its
    // end before the dialog closes.
    m_control->Cancel();
}

void CScanDlg::Finish(int id)
{
    // EndModal is valid only while ShowModal is running; otherwise just the return code is stored.
    if (IsModal())
        EndModal(id);
    else
        SetReturnCode(id);
}

void CScanDlg::OnCancel(wxCommandEvent&)
{
    Cancel();
}

void CScanDlg::OnClose(wxCloseEvent&)
{
    Cancel();
}

// Returns an image whose IsOk() is false when the user cancels. The dialog's destructor joins any
// worker before this returns.
wxImage AcquireScannerImage(wxWindow* parent)
{
    CScanDlg dlg(parent);
    if (dlg.ShowModal() != wxID_OK)
        return wxImage();
    return dlg.GetImage();
}

CMainWindowDisabler::CMainWindowDisabler()
{
    wxWindow* main = HostMainWindow();
    // Only a window that was enabled is remembered, so a nested guard finds it disabled and leaves
    // its re-enabling to the outer one.
    if (main && main->IsEnabled()) {
        m_pMain = main;
        main->Disable();
    }
}

CMainWindowDisabler::~CMainWindowDisabler()
{
    if (m_pMain) {
        m_pMain->Enable();
        m_pMain->Raise();
    }
}
