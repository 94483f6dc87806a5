#include "utl/TapiConnection.h"

#include "utl/Link.h"

#include "win/profile.h"

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace {


// Lets the dialog that shows the call paint and take the user's cancel while the modem works.
void KeepInterfaceAlive()
{
    if (!wxIsMainThread())
        return;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->Yield(true);
}

bool IsDialChar(wxUniChar c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',';
}

wxString TrimLine(const std::string& line)
{
    wxString text = wxString::FromUTF8(line.data(), line.size());
    return text.Trim(true).Trim(false).Upper();
}

} // namespace

CTapiConnection::CTapiConnection()
{
    CProfile& profile = GetAppProfile();
    m_strPort = profile.GetProfileString("Hardware\\Modem", "Port");
    m_dwBaud = static_cast<DWORD>(profile.GetProfileInt("Hardware\\Modem", "Baud", 0));
}

CTapiConnection::~CTapiConnection()
{
    DropLine();
}

wxString CTapiConnection::SanitizeNumber(const wxString& strNumber)
{
    wxString number;
    for (wxUniChar c : strNumber)
        if (IsDialChar(c))
            number += c;
    return number;
}

void CTapiConnection::Notify(WPARAM status, const wxString& text)
{
    if (!m_pWndNotify)
        return;
    // Sent, not posted: the text lives only as long as this call.
    const std::wstring wide = text.ToStdWstring();
    SendMessage(m_pWndNotify, WM_UPDATEMESSAGE, status, reinterpret_cast<LPARAM>(wide.c_str()));
}

int CTapiConnection::DialCall(const wxString& strNumber)
{
    if (m_bCalling || m_hCall)
        return 1; // one call at a time
    const wxString number = SanitizeNumber(strNumber);
    if (number.empty() || number.find_first_of("0123456789") == wxString::npos) {
        Notify(TAPI_STATUS_END, "Numero di telefono non valido.");
        return 1;
    }
    if (m_strPort.empty())
        return HandToDesktop(number);

    if (!m_port.Open(m_strPort, m_dwBaud, 0, 0, 0, GENERIC_READ | GENERIC_WRITE)) {
        Notify(TAPI_STATUS_END, wxString::Format("Impossibile aprire la porta del modem %s.", m_strPort));
        return 1;
    }
    m_bCalling = true;
    Notify(TAPI_STATUS_DIALLING, wxString::Format("Composizione del numero %s in corso...", number));

    Reply reply = m_bCalling ? Command("ATZ\r", m_nResetTimeoutMs, true) : Reply::Cancelled;
    if (reply != Reply::Ok)
        return Fail(reply);
    m_hCall = 1; // from the dial command on, the modem may hold the line
    reply = Command("ATDT" + std::string(number.utf8_str().data()) + ";\r", m_nDialTimeoutMs, true);
    if (reply != Reply::Ok && reply != Reply::Connect)
        return Fail(reply);

    m_bCalling = false;
    Notify(TAPI_STATUS_CONNECTED, "Numero composto: sollevare il ricevitore.");
    return 0;
}

int CTapiConnection::HangupCall()
{
    m_bCalling = false;
    DropLine();
    return 0;
}

void CTapiConnection::DropLine()
{
    if (m_port.IsOpen()) {
        Command("ATH\r", m_nHangupTimeoutMs, false);
        m_port.Close();
    }
    m_hCall = 0;
}

int CTapiConnection::Fail(Reply reply)
{
    const bool cancelled = reply == Reply::Cancelled || !m_bCalling;
    m_bCalling = false;
    DropLine();
    if (cancelled)
        return 1; // the notify window asked for it and knows
    wxString text;
    switch (reply) {
    case Reply::Busy: text = L"Il numero chiamato è occupato."; break;
    case Reply::NoDialtone: text = "Nessun segnale di linea: controllare il collegamento del modem."; break;
    case Reply::NoCarrier: text = "Il numero chiamato non risponde."; break;
    case Reply::Error: text = "Il modem ha rifiutato il comando."; break;
    case Reply::Lost: text = "Collegamento con il modem interrotto."; break;
    default: text = "Il modem non risponde."; break;
    }
    Notify(TAPI_STATUS_END, text);
    return 1;
}

int CTapiConnection::HandToDesktop(const wxString& number)
{
    // In a tel: link "#" must be escaped; pauses have no form there.
    wxString uri = "tel:";
    for (wxUniChar c : number) {
        if (c == '#')
            uri += "%23";
        else if (c != ',')
            uri += c;
    }
    if (LaunchAddress(uri)) {
        Notify(TAPI_STATUS_END, "Chiamata affidata all'applicazione telefonica del sistema.");
    } else {
        Notify(TAPI_STATUS_END, "Nessun modem configurato e nessuna applicazione telefonica disponibile.");
    }
    return 1;
}

CTapiConnection::Reply CTapiConnection::Command(const std::string& command, int timeoutMs, bool cancellable)
{
    // What the modem said before belongs to no command of ours.
    char discard[256];
    while (m_port.Read(discard, sizeof discard) > 0) {
    }
    m_received.clear();
    const DWORD size = static_cast<DWORD>(command.size());
    if (m_port.Write(command.data(), size) != size)
        return Reply::Lost;
    return WaitForResult(timeoutMs, cancellable);
}

CTapiConnection::Reply CTapiConnection::WaitForResult(int timeoutMs, bool cancellable)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (cancellable) {
            KeepInterfaceAlive();
            if (!m_bCalling)
                return Reply::Cancelled;
        }
        if (!m_port.IsOpen())
            return Reply::Lost;

        char buffer[256];
        const DWORD n = m_port.Read(buffer, sizeof buffer);
        m_received.append(buffer, n);
        size_t end;
        while ((end = m_received.find_first_of("\r\n")) != std::string::npos) {
            const wxString line = TrimLine(m_received.substr(0, end));
            m_received.erase(0, end + 1);
            // Empty lines and the echo of our own command are not results.
            if (line.empty() || line.StartsWith("AT"))
                continue;
            if (line == "OK")
                return Reply::Ok;
            if (line.StartsWith("CONNECT"))
                return Reply::Connect;
            if (line == "BUSY")
                return Reply::Busy;
            if (line == "NO DIALTONE" || line == "NO DIAL TONE")
                return Reply::NoDialtone;
            if (line == "NO CARRIER" || line == "NO ANSWER")
                return Reply::NoCarrier;
            if (line == "ERROR")
                return Reply::Error;
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Reply::Timeout;
        m_port.WaitForInput(static_cast<int>(std::min<long long>(left, cancellable ? 50 : left)));
    }
}
