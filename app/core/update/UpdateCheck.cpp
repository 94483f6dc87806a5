/*
 * Reads the version file from the server, compares its number with the program's own and, when it
 * is larger, asks the user and starts the download. The command and the timed check share this
 * path but write the show date at different points: the command just before the question, the
 * timed check before it contacts the server. The flag of this file and the application's download
 * flag keep a second check from starting while one is running.
 */
#include "core/update/UpdateCheck.h"

#include "core/MainApp.h"
#include "core/update/Background.h"
#include "core/update/Connectivity.h"
#include "core/update/HttpTransfer.h"
#include "core/update/SetupLauncher.h"
#include "core/update/UpdateSettings.h"
#include "core/update/VersionRule.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/utils.h>

namespace {

// A version file is a few bytes; a longer answer is not one.
constexpr size_t kVersionFileLimit = 64 * 1024;

// Used both to write and to read the stored date: after a change here, values already stored may
// no longer parse, and the timed check then counts as due.
const char* const kShowDateFormat = "%d/%m/%Y %H:%M:%S";

// True while a check waits for the server: the timed check may fire meanwhile, and one
// check at a time is enough.
bool g_bChecking = false;

// Sets g_bChecking for as long as it lives, so that every way out of a check clears it.
class CheckRunning {
public:
    CheckRunning() { g_bChecking = true; }
    ~CheckRunning() { g_bChecking = false; }
    CheckRunning(const CheckRunning&) = delete;
    CheckRunning& operator=(const CheckRunning&) = delete;
};

wxString DecodeText(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8; each byte is then taken
    // as one character.
    if (text.empty() && !bytes.empty())
        text = wxString::From8BitData(bytes.data(), bytes.size());
    return text;
}

void WriteShowDate(const wxDateTime& now)
{
    GetAppProfile().WriteProfileString("Settings", "DtUpdShow", CUpdateCheck::FormatShowDate(now));
}

} // namespace

CUpdateCheck::CUpdateCheck(CMainApp& app)
    : m_app(app)
{
}

bool CUpdateCheck::IsOnline()
{
    // Once found, the connection is remembered in the application and not tested again here.
    if (!m_app.m_bOnline && IsInternetConnected())
        m_app.m_bOnline = true;
    return m_app.m_bOnline;
}

bool CUpdateCheck::FetchVersionText(const CUpdateSettings& settings, wxString& strText, wxString& strError)
{
    CHttpTransfer transfer(settings, "VmrUpdate");
    std::string body;
    CHttpTransfer::Result result;
    {
        // Destroyed in reverse order at the closing brace: the windows are enabled again first and
        // the flag falls last, all before the caller shows a message.
        const CheckRunning running;
        wxBusyCursor busy;
        wxWindowDisabler disabler;
        // The work writes to result and body in this frame, so it must have ended before this call
        // returns.
        RunInBackground([&] { result = transfer.Get(settings.VersionUrl(), body, kVersionFileLimit); }, {},
                        [&] { transfer.Cancel(); });
    }
    if (!result.Succeeded()) {
        strError = result.ErrorText();
        return false;
    }
    strText = DecodeText(body);
    return true;
}

void CUpdateCheck::OfferUpdate(const wxString& strVersion)
{
    const wxString question = wxString::Format(
        "Disponibile l'aggiornamento alla versione %s del programma. Si desidera installarlo?", strVersion);
    // The program ends only after a yes and a download that returned true; otherwise it goes on
    // running.
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && m_app.DownloadUpdate())
        EndProgramForSetup();
}

void CUpdateCheck::Run()
{
    if (!IsOnline()) {
        AfxMessageBox("Occorre essere connessi ad internet per verificare gli aggiornamenti!", MB_ICONINFORMATION);
        return;
    }
    if (m_app.m_bDownloading || g_bChecking)
        return;

    wxString strText, strError;
    const bool bRead = FetchVersionText(CUpdateSettings::Load(), strText, strError);
    if (!bRead)
        AfxMessageBox(strError, MB_ICONEXCLAMATION);
    const UpdateVersion version = ReadVersionText(strText);
    if (!bRead || !IsNewerVersion(version)) {
        AfxMessageBox("Si sta utilizzando l'ultima versione del programma!", MB_ICONINFORMATION);
        return;
    }
    // Written before the question, so that the timed check does not ask again the same day
    // whatever the answer.
    WriteShowDate(wxDateTime::Now());
    OfferUpdate(version.strText);
}

void CUpdateCheck::RunTimed()
{
    if (!IsOnline() || m_app.m_bDownloading || g_bChecking)
        return;
    const wxDateTime now = wxDateTime::Now();
    if (!IsTimedCheckDue(GetAppProfile().GetProfileString("Settings", "DtUpdShow"), now))
        return;
    // Written before the server is asked, so a failed read also uses up the day's check.
    WriteShowDate(now);

    wxString strText, strError;
    if (!FetchVersionText(CUpdateSettings::Load(), strText, strError))
        return;
    const UpdateVersion version = ReadVersionText(strText);
    if (IsNewerVersion(version))
        OfferUpdate(version.strText);
}

bool CUpdateCheck::IsTimedCheckDue(const wxString& strLastShown, const wxDateTime& now)
{
    wxDateTime last;
    if (!ParseShowDate(strLastShown, last))
        return true;
    // Two days back makes the check due at once, and RunTimed then replaces the future date with
    // the present one.
    if (last.IsLaterThan(now))
        last = now - wxDateSpan::Days(2);
    // Strictly later: last shown on 10/03 at 09:00:00, the check is not yet due on 11/03 at
    // 09:00:00 but is at 09:00:01.
    return now.IsLaterThan(last + wxDateSpan::Day());
}

wxString CUpdateCheck::FormatShowDate(const wxDateTime& moment)
{
    return moment.Format(kShowDateFormat);
}

bool CUpdateCheck::ParseShowDate(const wxString& strText, wxDateTime& moment)
{
    wxString::const_iterator end;
    const wxString text = strText.Strip(wxString::both);
    // The whole text must be used up; a date followed by anything else counts as unreadable.
    return !text.empty() && moment.ParseFormat(text, kShowDateFormat, &end) && end == text.end();
}
