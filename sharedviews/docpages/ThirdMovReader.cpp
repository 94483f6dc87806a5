// Articles read by a bar-code reader on a serial port: every 300 ms what arrived is read, the
// first code of that read is looked up and its article selected with quantity 1, ready to be
// confirmed. Each read stands alone: a code cut between two reads is read as two texts.
#include "docpages/ThirdMov.h"

#include "articles/ArticleRules.h"
#include "devices/BarCodeLookup.h"
#include "utl/BarCodeReader.h"
#include "utl/SerialPort.h"

#include <wx/textctrl.h>

void CThirdMov::OnTimer(wxTimerEvent& event)
{
    event.Skip();
    if (event.GetId() != TIMER_LETTORE || !HasReader())
        return;
    char buffer[254];
    const DWORD n = m_pSerial->Read(buffer, sizeof buffer);
    if (n == 0)
        return;
    const std::vector<wxString> codes = CBarCodeSplitter::CodesOfRead(buffer, n);
    if (!codes.empty())
        ReadBarCode(codes.front());
}

void CThirdMov::ReadBarCode(const wxString& read)
{
    // Trimmed, and the full-ASCII shift of Code 39 ("+A" is "a") undone unless it is an EAN code.
    wxString code = articles::UnshiftReaderCode(read);
    if (code.empty())
        return;
    // The last character is the check digit of an EAN code, and goes from every code.
    code.RemoveLast();
    // The code is a bound value: quotes or semicolons in it are only characters to match.
    long article = 0, variant = 0;
    devices::FindArticleByBarCode(m_session, m_lIDDitta, code, article, variant);
    SelectArt(article, variant, 0);
    wxTextCtrl* quantity = Edit(IDC_EDIT_QT);
    quantity->SetValue("1,00");
    quantity->SetSelection(-1, -1);
    quantity->SetFocus();
}
