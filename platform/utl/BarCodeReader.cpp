#include "utl/BarCodeReader.h"

#include "win/archive.h"

std::vector<wxString> CBarCodeSplitter::Feed(const char* pBytes, size_t nSize)
{
    std::vector<wxString> codes;
    m_pending.append(pBytes, nSize);
    size_t end;
    while ((end = m_pending.find("\r\n")) != std::string::npos) {
        codes.push_back(DecodeCp1252(m_pending.substr(0, end)));
        m_pending.erase(0, end + 2);
    }
    // A CR at the end may be the first half of the next CR LF: it is kept with the rest.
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
