#include "utl/TapiConnection.h"

#include "utl/Link.h"

#include "win/hostapp.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/thread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// How long the worker waits at a time for the modem while it holds a dialled line.
constexpr int kHoldSliceMs = 1000;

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

// Carries the statuses of the worker to the thread that called DialCall and tells it when the
// worker is done. On the user-interface thread the caller waits in a local event loop, which
// the worker wakes through a queued call; elsewhere it waits on a condition.
class CTapiConnection::Exchange {
public:
    explicit Exchange(CTapiConnection& tapi)
        : m_tapi(tapi), m_bUseLoop(HostHasToolkit() && wxIsMainThread())
    {
    }

    // Worker side. The text is copied: the worker's own strings never reach the caller.
    void Post(WPARAM status, const wxString& text)
    {
        {
            std::lock_guard lock(m_mutex);
            m_statuses.push_back({status, text.ToStdWstring()});
        }
        Wake();
    }
    void Finish(int result)
    {
        {
            std::lock_guard lock(m_mutex);
            m_result = result;
            m_bDone = true;
        }
        Wake();
    }

    // Caller side: delivers the statuses until the worker is done; the worker's result.
    int Wait()
    {
        if (m_bUseLoop) {
            wxGUIEventLoop loop;
            m_pLoop = &loop;
            while (!Deliver()) {
                m_bInRun = true;
                loop.Run();
                m_bInRun = false;
            }
            m_pLoop = nullptr;
        } else {
            while (!Deliver()) {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_bDone || !m_statuses.empty(); });
            }
        }
        return m_result;
    }

private:
    struct Status {
        WPARAM code;
        std::wstring text;
    };

    void Wake()
    {
        if (m_bUseLoop)
            m_relay.CallAfter([this] {
                if (Deliver() && m_bInRun)
                    m_pLoop->ScheduleExit();
            });
        else
            m_wake.notify_all();
    }

    // Sends what arrived, one status at a time and outside the lock (a handler may take its
    // time); true once the worker is done and everything has been delivered.
    bool Deliver()
    {
        for (;;) {
            Status status;
            {
                std::lock_guard lock(m_mutex);
                if (m_statuses.empty())
                    return m_bDone;
                status = std::move(m_statuses.front());
                m_statuses.pop_front();
            }
            m_tapi.Notify(status.code, wxString(status.text));
        }
    }

    CTapiConnection& m_tapi;
    const bool m_bUseLoop;
    wxEvtHandler m_relay;
    wxGUIEventLoop* m_pLoop = nullptr;
    bool m_bInRun = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Status> m_statuses;
    bool m_bDone = false;
    int m_result = 1;
};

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
    if (m_bBusy || m_bCalling || m_hCall)
        return 1; // one call at a time
    const wxString number = SanitizeNumber(strNumber);
    if (number.empty() || number.find_first_of("0123456789") == wxString::npos) {
        Notify(TAPI_STATUS_END, "Numero di telefono non valido.");
        return 1;
    }
    if (m_strPort.empty())
        return HandToDesktop(number);

    m_bBusy = true;
    m_bCalling = true;
    m_bWorker = true;
    int result = 1;
    {
        Exchange exchange(*this);
        std::thread worker([this, &exchange, number] { exchange.Finish(RunModem(number, exchange)); });
        result = exchange.Wait();
        worker.join(); // before the exchange goes: its last wake-up may still be on the way
    }
    m_bWorker = false;
    m_bCalling = false;
    m_bBusy = false;
    return result;
}

int CTapiConnection::RunModem(const wxString& number, Exchange& exchange)
{
    if (!m_port.Open(m_strPort, m_dwBaud, 0, 0, 0, GENERIC_READ | GENERIC_WRITE)) {
        exchange.Post(TAPI_STATUS_END, wxString::Format("Impossibile aprire la porta del modem %s.", m_strPort));
        return 1;
    }
    exchange.Post(TAPI_STATUS_DIALLING, wxString::Format("Composizione del numero %s in corso...", number));

    Reply reply = m_bCalling ? Command("ATZ\r", m_nResetTimeoutMs, true) : Reply::Cancelled;
    if (reply != Reply::Ok)
        return Fail(reply, exchange);
    m_hCall = 1; // from the dial command on, the modem may hold the line
    reply = Command("ATDT" + std::string(number.utf8_str().data()) + ";\r", m_nDialTimeoutMs, true);
    if (reply != Reply::Ok && reply != Reply::Connect)
        return Fail(reply, exchange);
    exchange.Post(TAPI_STATUS_CONNECTED, "Numero composto: sollevare il ricevitore.");

    // The call lasts until the notify window hangs up; the modem may still report the line gone.
    do
        reply = WaitForResult(kHoldSliceMs, true);
    while (reply == Reply::Timeout);
    if (reply != Reply::Cancelled)
        return Fail(reply, exchange);
    DropLine();
    return 0;
}

int CTapiConnection::HangupCall()
{
    m_bCalling = false;
    if (!m_bWorker) // else the worker sees the flag and drops the line itself
        DropLine();
    return 0;
}

void CTapiConnection::DropLine()
{
    if (m_port.IsOpen()) {
        // Before the dial command the modem holds no line: nothing to hang up.
        if (m_hCall)
            Command("ATH\r", m_nHangupTimeoutMs, false);
        m_port.Close();
    }
    m_hCall = 0;
}

int CTapiConnection::Fail(Reply reply, Exchange& exchange)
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
    exchange.Post(TAPI_STATUS_END, text);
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
        if (cancellable && !m_bCalling)
            return Reply::Cancelled;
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
