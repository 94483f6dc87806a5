// A telephone call placed by a voice modem on a serial port, with AT commands: the modem is
// reset (ATZ), dials the number and stays in command mode (ATDT<number>;) so that the user
// talks on the handset, and drops the line on hang-up (ATH).
//
// The modem's port and speed are the profile's "Port" and "Baud" of section "Hardware\Modem"
// (read when the connection is constructed; speed as in utl/SerialPort.h). Without a port the
// number is handed to the desktop's telephone application as a tel: link.
//
// The exchange with the modem runs on a worker thread; DialCall waits for it on the calling
// thread (in a local event loop on the user-interface thread, so that windows keep painting
// and the user can cancel). The statuses reach m_pWndNotify on the calling thread as
// WM_UPDATEMESSAGE, sent: wParam the status (TAPI_STATUS_*), lParam the status text as a
// const wchar_t*, a copy valid during the call only.
//
// A dialled call lasts until the notify window hangs up: it clears m_bCalling and calls
// HangupCall (the worker then drops the line and DialCall returns 0). Cancelling before the
// number is dialled (m_hCall still 0) stops the dial without a hang-up command.
#pragma once

#include "utl/SerialPort.h"
#include "win/message.h"
#include "win/types.h"

#include <wx/string.h>

#include <atomic>
#include <memory>
#include <string>

constexpr UINT WM_UPDATEMESSAGE = WM_USER + 1;

constexpr WPARAM TAPI_STATUS_END = 0;       // no call (any more); the text says why
constexpr WPARAM TAPI_STATUS_DIALLING = 1;  // dialling has started
constexpr WPARAM TAPI_STATUS_CONNECTED = 2; // the number is dialled; the user takes the handset

class CTapiConnection {
public:
    CTapiConnection();
    ~CTapiConnection(); // drops a line still held

    // 0 when the modem dialled the number and the notify window then hung up. Non-zero when
    // there was no call to hang up: refused or unusable number, no modem, a modem error or a
    // busy line, a dial cancelled before the number went out, or a number handed to the desktop.
    int DialCall(const wxString& strNumber);
    // Drops the line (through the worker while a call runs); 0.
    int HangupCall();

    wxEvtHandler* m_pWndNotify = nullptr; // receives WM_UPDATEMESSAGE
    std::atomic<DWORD> m_hCall{0};         // non-zero while the modem may hold the line
    std::atomic<bool> m_bCalling{false};   // true while DialCall runs a call; cleared to end it

    wxString m_strPort; // the modem's serial port; empty: use the desktop
    DWORD m_dwBaud = 0; // 0: the port's current speed
    int m_nResetTimeoutMs = 5000;
    int m_nDialTimeoutMs = 60000;
    int m_nHangupTimeoutMs = 1000;

    // The number reduced to what a modem dials: digits, "+", "*", "#" and "," (pause), so
    // that nothing in it can act as a further modem command.
    static wxString SanitizeNumber(const wxString& strNumber);

private:
    enum class Reply { Ok, Connect, Busy, NoDialtone, NoCarrier, Error, Timeout, Cancelled, Lost };
    class Exchange;

    // The worker's part: from opening the port to dropping the line.
    int RunModem(const wxString& number, Exchange& exchange);
    Reply Command(const std::string& command, int timeoutMs, bool cancellable);
    Reply WaitForResult(int timeoutMs, bool cancellable);
    int Fail(Reply reply, Exchange& exchange);
    int HandToDesktop(const wxString& number);
    void Notify(WPARAM status, const wxString& text);
    void DropLine();

    CSerialPort m_port;
    std::string m_received;
    bool m_bBusy = false; // DialCall is running (a status handler must not start a second call)
    std::atomic<bool> m_bWorker{false};
};
