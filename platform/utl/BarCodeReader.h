// A bar-code reader on a serial port, polled every 300 ms on the user-interface thread. The
// bytes are Windows-1252 text; a code ends with CR LF, or with CR or LF alone (readers are set
// up either way). Bytes that arrive without their end are kept for the next poll, so a code
// read across two polls is handed over whole.
//
//   CBarCodeReader reader([this](const wxString& code) { m_edit->SetValue(code); });
//   if (reader.Open(port, baud, data, parity, stop))
//       ... codes arrive through the handler until Close or destruction
#pragma once

#include "utl/SerialPort.h"

#include <wx/timer.h>

#include <functional>
#include <string>
#include <vector>

// The codes in a stream of bytes: each text before a CR LF, a CR or a LF, in order.
class CBarCodeSplitter {
public:
    // A reading that never ends its code keeps at most this many bytes (the newest).
    static constexpr size_t kMaxPending = 254;

    // Adds the bytes; answers the codes they complete.
    std::vector<wxString> Feed(const char* pBytes, size_t nSize);
    void Clear()
    {
        m_pending.clear();
        m_afterCr = false;
    }
    // The codes of one read taken alone, as a poller that keeps nothing between reads sees
    // them: each text before an end, then the text after the last one when there is any.
    static std::vector<wxString> CodesOfRead(const char* pBytes, size_t nSize);
    const std::string& Pending() const { return m_pending; }

private:
    std::string m_pending;
    bool m_afterCr = false; // the last byte fed was a CR: a LF next only completes its CR LF
};

class CBarCodeReader : public wxEvtHandler {
public:
    static constexpr int kPollMs = 300;
    using Handler = std::function<void(const wxString& code)>;

    explicit CBarCodeReader(Handler onCode);
    ~CBarCodeReader() override;
    CBarCodeReader(const CBarCodeReader&) = delete;
    CBarCodeReader& operator=(const CBarCodeReader&) = delete;

    // Opens the port for reading with the stored values (CSerialPort::Open) and starts
    // polling; false when it does not open.
    bool Open(const wxString& strPort, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop);
    bool IsOpen() const { return m_port.IsOpen(); }
    // Stops polling and closes the port.
    void Close();

    // One poll, as the timer does it.
    void Poll();

private:
    void OnTimer(wxTimerEvent& event);

    Handler m_onCode;
    CSerialPort m_port;
    CBarCodeSplitter m_splitter;
    wxTimer m_timer;
};
