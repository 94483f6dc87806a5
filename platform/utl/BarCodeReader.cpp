/*
 * Turns bytes polled from a serial port into whole codes. Each timer tick reads once and feeds the
 * splitter, which keeps an unfinished tail for the next read; completed codes go to the handler
 * one by one. Closing empties the splitter and opening closes first, so no tail passes from one
 * session to the next.
 */
#include "utl/BarCodeReader.h"

#include "win/archive.h"

std::vector<wxString> CBarCodeSplitter::Feed(const char* pBytes, size_t nSize)
{
    std::vector<wxString> codes;
    for (size_t i = 0; i < nSize; ++i) {
        const char c = pBytes[i];
        // The LF of a CR LF whose CR has already ended the code, in this read or the one before.
        const bool secondHalf = c == '\n' && m_afterCr;
        // Kept between calls: "12\r" gives "12", then "\n34\n" gives only "34", with no empty code
        // before it.
        m_afterCr = c == '\r';
        if (secondHalf)
            continue;
        if (c == '\r' || c == '\n') {
            codes.push_back(DecodeCp1252(m_pending));
            m_pending.clear();
            continue;
        }
        m_pending += c;
    }
    // Trimmed only after the loop, so a long code that ends within the same read is still handed
    // over whole.
    if (m_pending.size() > kMaxPending)
        m_pending.erase(0, m_pending.size() - kMaxPending);
    return codes;
}

std::vector<wxString> CBarCodeSplitter::CodesOfRead(const char* pBytes, size_t nSize)
{
    CBarCodeSplitter splitter;
    std::vector<wxString> codes = splitter.Feed(pBytes, nSize);
    if (!splitter.Pending().empty())
        codes.push_back(DecodeCp1252(splitter.Pending()));
    return codes;
}

CBarCodeReader::CBarCodeReader(Handler onCode) : m_onCode(std::move(onCode)), m_timer(this)
{
    Bind(wxEVT_TIMER, &CBarCodeReader::OnTimer, this, m_timer.GetId());
}

CBarCodeReader::~CBarCodeReader()
{
    Close();
}

bool CBarCodeReader::Open(const wxString& strPort, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop)
{
    Close();
    if (!m_port.Open(strPort, dwBaud, wData, wParity, wStop, GENERIC_READ))
        return false;
    m_timer.Start(kPollMs);
    return true;
}

void CBarCodeReader::Close()
{
    m_timer.Stop();
    m_port.Close();
    m_splitter.Clear();
}

void CBarCodeReader::Poll()
{
    if (!m_port.IsOpen())
        return;
    char buffer[254];
    const DWORD n = m_port.Read(buffer, sizeof buffer);
    if (n == 0)
        return;
    // Feed returns its own vector, so a handler that calls Close clears the splitter without
    // disturbing this loop.
    for (const wxString& code : m_splitter.Feed(buffer, n)) {
        if (m_onCode)
            m_onCode(code);
        if (!m_port.IsOpen()) // the handler closed the reader
            break;
    }
}

void CBarCodeReader::OnTimer(wxTimerEvent&)
{
    Poll();
}
