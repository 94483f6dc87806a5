#include "core/update/SetupDownload.h"

#include "core/DownloadDialog.h"
#include "core/MainApp.h"
#include "core/update/Background.h"
#include "core/update/SetupFolder.h"
#include "core/update/SetupLauncher.h"
#include "core/update/SetupSignature.h"
#include "core/update/UpdateSettings.h"
#include "core/update/VersionRule.h"
#include "win/msgbox.h"

#include <curl/curl.h>
#include <wx/gauge.h>
#include <wx/utils.h>

#include <climits>
#include <unistd.h>

namespace {

// A signature file is 64 bytes and a short version; anything much larger is not one.
constexpr size_t kSignatureLimit = 1024;

// The download under its temporary name: closed, and removed unless it was put in place,
// on every way out.
class TemporaryDownload {
public:
    explicit TemporaryDownload(const CSetupFolder& folder) : m_fd(folder.CreateTemporary(m_strPath)) {}
    ~TemporaryDownload()
    {
        Close();
        if (!m_bKept && !m_strPath.empty())
            unlink(m_strPath.fn_str());
    }
    TemporaryDownload(const TemporaryDownload&) = delete;
    TemporaryDownload& operator=(const TemporaryDownload&) = delete;

    int Fd() const { return m_fd; }
    const wxString& Path() const { return m_strPath; }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    void Keep() { m_bKept = true; }

private:
    wxString m_strPath;
    int m_fd;
    bool m_bKept = false;
};

} // namespace

CSetupDownload::CSetupDownload(CMainApp& app)
    : m_app(app)
{
}

CSetupDownload::~CSetupDownload() = default;

bool CSetupDownload::Run()
{
    const CUpdateSettings settings = CUpdateSettings::Load();
    CSetupFolder folder(settings.strSetupName);
    // A package left by an earlier download goes first; when it cannot go, nothing is done.
    if (!folder.IsOk() || !folder.RemovePackage())
        return false;
    folder.RemoveLeftovers();

    // The main window is the parent, never whatever top-level window happens to come first.
    std::unique_ptr<CDownloadDialog> dialog(new CDownloadDialog(m_app.GetMainFrame(), m_app));
    m_pDialog = dialog.get();
    m_pDialog->Bind(wxEVT_CLOSE_WINDOW, &CSetupDownload::OnClose, this);

    TemporaryDownload download(folder);
    if (download.Fd() < 0)
        return false;
    const int fd = download.Fd();

    m_package = std::make_unique<CHttpTransfer>(settings, "BrivoltaSetup");
    m_signature = std::make_unique<CHttpTransfer>(settings, "BrivoltaSetup");
    CHttpTransfer::Result result;
    std::string signature;
    wxString strVersion;
    bool bVerified = false;
    {
        // Only the progress window answers while the transfer runs, as the rest of the
        // program would otherwise change under a download that ends it.
        wxWindowDisabler disabler(m_pDialog);
        RunInBackground(
            [&] {
                result = m_package->DownloadWithRetries(settings.SetupUrl(), fd, settings.nMaxSetupBytes);
                if (result.Succeeded() && fsync(fd) != 0)
                    result.nCurlCode = CURLE_WRITE_ERROR; // the disk did not take it all
                if (!result.Succeeded())
                    return;
                bVerified = m_signature->GetWithRetries(settings.SignatureUrl(), signature, kSignatureLimit).Succeeded()
                    && VerifySetupSignature(download.Path(), signature, settings.strPublicKey, &strVersion);
            },
            [this] { ShowProgress(); },
            [this] {
                m_package->Cancel();
                m_signature->Cancel();
            });
    }
    download.Close();
    m_pDialog = nullptr;
    dialog.reset();

    if (m_bStopped || !result.Succeeded())
        return false;
    if (!bVerified) {
        AfxMessageBox("Impossibile verificare la firma digitale del file di setup scaricato: il file è stato eliminato "
                      "e l'aggiornamento non verrà installato.",
                      MB_ICONERROR);
        return false;
    }
    // A package signed in its day for an older version (or this one) is no update, whatever
    // the version file said.
    if (!IsNewerVersion(ReadVersionText(strVersion))) {
        AfxMessageBox("Il file di setup scaricato non contiene una versione più recente di quella in uso: il file è "
                      "stato eliminato e l'aggiornamento non verrà installato.",
                      MB_ICONERROR);
        return false;
    }
    download.Keep();
    if (!folder.Publish(download.Path(), signature))
        return false;
    if (!StartSetupPackage(settings, folder.Package())) {
        AfxMessageBox("Impossibile avviare l'installazione dell'aggiornamento!", MB_ICONERROR);
        return false;
    }
    folder.MarkStarted();
    return true;
}

void CSetupDownload::OnClose(wxCloseEvent& event)
{
    // The window goes when the download ends, never on its own.
    if (event.CanVeto())
        event.Veto();
    if (m_bAsking || m_bStopped)
        return;
    m_bAsking = true;
    const int answer = AfxMessageBox("Scaricamento del file in corso, interrompere?", MB_YESNO | MB_ICONQUESTION, m_pDialog);
    m_bAsking = false;
    if (answer == IDYES) {
        m_bStopped = true;
        m_package->Cancel();
        m_signature->Cancel();
        m_pDialog->Hide();
    } else {
        m_pDialog->Refresh();
    }
}

void CSetupDownload::ShowProgress()
{
    if (!m_pDialog || m_bStopped)
        return;
    const long long total = m_package->Total();
    const long long received = m_package->Received();
    if (!m_bShown) {
        if (total <= 0 && received <= 0)
            return;
        m_pDialog->Show();
        m_pDialog->Update();
        m_bShown = true;
    }
    wxGauge* gauge = m_pDialog->m_progress;
    if (total <= 0) {
        gauge->Pulse();
        return;
    }
    // The gauge counts in bytes while that fits its range, in kilobytes beyond.
    const long long unit = total > INT_MAX ? 1024 : 1;
    const int range = static_cast<int>(total / unit);
    if (gauge->GetRange() != range)
        gauge->SetRange(range);
    const int value = static_cast<int>(std::min(received, total) / unit);
    if (gauge->GetValue() != value)
        gauge->SetValue(value);
}
