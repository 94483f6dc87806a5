/*
 * Paints an EAN-13 or EAN-8 bar code in a child window from 12 or 7 digits; the check digit is
 * worked out here. SetCodix is the gate: it lets in digits of those two lengths or an empty
 * string, and the table look-ups further on rely on that. At a paint, Draw asks Layout for the
 * bars and characters in pixels, and Layout has a CSymbolBuilder walk the symbol from left to
 * right. No geometry is kept between paints, so a new code or step needs only a refresh.
 */
#include "BarCodeWnd.h"

#include "MemDCEx.h"

#include <wx/dcclient.h>

wxIMPLEMENT_CLASS(CBarCodeWnd, wxWindow);

wxBEGIN_EVENT_TABLE(CBarCodeWnd, wxWindow)
    EVT_PAINT(CBarCodeWnd::OnPaint)
wxEND_EVENT_TABLE()

namespace {

// The digit sets of EAN-13/EAN-8 (ISO/IEC 15420), seven modules a digit, 1 = bar.
constexpr bool kSetA[10][7] = {
    {0, 0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1, 1}, {0, 1, 1, 1, 1, 0, 1}, {0, 1, 0, 0, 0, 1, 1},
    {0, 1, 1, 0, 0, 0, 1}, {0, 1, 0, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 1, 1}, {0, 1, 1, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 1, 1},
};
// Each row is the same digit's row of set C read backwards.
constexpr bool kSetB[10][7] = {
    {0, 1, 0, 0, 1, 1, 1}, {0, 1, 1, 0, 0, 1, 1}, {0, 0, 1, 1, 0, 1, 1}, {0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 1, 0, 1},
    {0, 1, 1, 1, 0, 0, 1}, {0, 0, 0, 0, 1, 0, 1}, {0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 1, 1, 1},
};
// Each row is that of set A with bars and spaces swapped: digit 0 is 0001101 in A and 1110010
// here.
constexpr bool kSetC[10][7] = {
    {1, 1, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 1, 0}, {1, 1, 0, 1, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0}, {1, 0, 1, 1, 1, 0, 0},
    {1, 0, 0, 1, 1, 1, 0}, {1, 0, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0}, {1, 0, 0, 1, 0, 0, 0}, {1, 1, 1, 0, 1, 0, 0},
};
// For an EAN-13 the first digit is not drawn as bars: it chooses set B (1) or A (0) for each of
// the six left-hand digits.
constexpr bool kParity[10][6] = {
    {0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 1}, {0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 1, 0}, {0, 1, 0, 0, 1, 1},
    {0, 1, 1, 0, 0, 1}, {0, 1, 1, 1, 0, 0}, {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 0}, {0, 1, 1, 0, 1, 0},
};

// The row length differs by table, 7 for the digit sets and 6 for kParity, so the caller passes
// it.
bool InTable(int nDigit, int nModule, int nModules)
{
    return nDigit >= 0 && nDigit < 10 && nModule >= 0 && nModule < nModules;
}

// An empty string passes, so a caller that needs digits has to test the length as well.
bool AllDigits(const wxString& str)
{
    for (wxUniChar ch : str)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

// The character must be '0' to '9': Layout uses the result as a table row without a further check.
int DigitAt(const wxString& str, size_t i)
{
    return static_cast<int>(str[i].GetValue() & 0x7F) - '0';
}

// Walks the symbol left to right, collecting its bars and characters.
class CSymbolBuilder {
public:
    // The ten pixels before the first bar hold the leading digit of an EAN-13; an EAN-8 leaves
    // them blank.
    CSymbolBuilder(const wxRect& rect, int nStep, std::vector<CBarCodeWnd::Bar>& bars,
                   std::vector<CBarCodeWnd::Digit>& digits)
        : m_rect(rect), m_nStep(nStep), m_x(rect.GetLeft() + 10), m_bars(bars), m_digits(digits)
    {
    }

    // Places two bars, counted in modules from the current position, then moves past the whole
    // guard. Guard(1, 3, 5) is space, bar, space, bar, space: at step 2 from x 100 the bars stand
    // at 102 and 106 and the next digit starts at 110.
    void Guard(int nFirst, int nSecond, int nAdvance)
    {
        AddBar(m_x + nFirst * m_nStep, GuardBottom());
        AddBar(m_x + nSecond * m_nStep, GuardBottom());
        m_x += nAdvance * m_nStep;
    }
    void StartGuard() { Guard(0, 2, 3); }
    void CentreGuard() { Guard(1, 3, 5); }
    void EndGuard() { Guard(0, 2, 3); }

    // One digit's seven modules from the table; its character between its first module and
    // the position after its last, moved right by nShift pixels.
    void Digit(const bool (&modules)[7], wxChar ch, int nShift)
    {
        const int nStart = m_x;
        for (int m = 0; m < 7; ++m) {
            if (modules[m])
                AddBar(m_x, DataBottom());
            m_x += m_nStep;
        }
        // wxRect counts both corners as inside, hence the -1: at step 1 and without a shift, a
        // digit starting at 10 gets the pixels 10 to 16, seven wide.
        Character(wxRect(wxPoint(nStart + nShift, Bottom() - 20), wxPoint(m_x + nShift - 1, Bottom() - 6)), ch);
    }

    void Character(const wxRect& rect, wxChar ch) { m_digits.push_back({rect, ch}); }
    // GetBottom is the last row inside the rectangle; the heights here are measured from the row
    // below it.
    int Bottom() const { return m_rect.GetBottom() + 1; }

private:
    int DataBottom() const { return Bottom() - 20; }
    // Guard bars reach ten pixels lower than the bars of the digits, down into the band of the
    // characters.
    int GuardBottom() const { return Bottom() - 10; }
    void AddBar(int x, int bottom) { m_bars.push_back({x, m_rect.GetTop() + 2, bottom}); }

    wxRect m_rect;
    int m_nStep;
    int m_x;
    // These refer to the caller's lists and are only added to, so Layout empties them first.
    std::vector<CBarCodeWnd::Bar>& m_bars;
    std::vector<CBarCodeWnd::Digit>& m_digits;
};

} // namespace

CBarCodeWnd::CBarCodeWnd() = default;

bool CBarCodeWnd::Create(wxWindow* pParent, wxWindowID id, const wxRect& rect)
{
    if (!wxWindow::Create(pParent, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE))
        return false;
    // The whole client area is painted off screen; the system must not clear it first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    return true;
}

bool CBarCodeWnd::CreateOverStatic(wxWindow* pParent, wxWindowID id)
{
    // After a successful swap the id belongs to this very window; the test keeps a second call
    // from destroying it.
    wxWindow* pStatic = pParent ? pParent->FindWindow(id) : nullptr;
    if (pStatic == nullptr || pStatic == this)
        return false;
    const wxRect rect = pStatic->GetRect();
    pStatic->Destroy();
    if (!Create(pParent, id, rect))
        return false;
    // In a sizer the static held the place; the window takes it over.
    if (pParent->GetSizer())
        pParent->Layout();
    return true;
}

// Takes the code without its check digit, so a full 13-digit number is refused. A refused code
// also wipes the one held before; an empty string clears it too, but counts as success.
bool CBarCodeWnd::SetCodix(const wxString& strCodix)
{
    const size_t nLength = strCodix.length();
    const bool bValid = (nLength == 0 || nLength == 7 || nLength == 12) && AllDigits(strCodix);
    m_strCodix = bValid ? strCodix : wxString();
    if (GetHandle())
        Refresh();
    return bValid;
}

// The step is the width of one module in pixels, and nothing is scaled to the window. An EAN-13
// has 95 modules (3 + 42 + 5 + 42 + 3), so step 2 needs 190 pixels after the left margin; an EAN-8
// has 67 and needs 134.
bool CBarCodeWnd::SetStep(short nStep)
{
    if (nStep < 1)
        return false;
    m_nStep = nStep;
    if (GetHandle())
        Refresh();
    return true;
}

// Returns the check digit as a character, or the value 0 (not '0') when the input is not 7 or 12
// digits.
char CBarCodeWnd::CharControl(const wxString& strCodix)
{
    const size_t nLength = strCodix.length();
    if ((nLength != 12 && nLength != 7) || !AllDigits(strCodix))
        return 0;
    // Weight 3 falls on the digit next to the check digit and alternates leftwards.
    int nSum = 0;
    for (size_t i = 0; i < nLength; ++i) {
        const bool bTriple = (nLength - i) % 2 == 1;
        nSum += DigitAt(strCodix, i) * (bTriple ? 3 : 1);
    }
    // For 123456789012 the sum is 92, which gives 10 - 2 = '8'. For 1234567 it is 60, and the
    // outer % 10 turns the 10 into '0'.
    return static_cast<char>('0' + (10 - nSum % 10) % 10);
}

bool CBarCodeWnd::GetA(int nDigit, int nModule)
{
    return InTable(nDigit, nModule, 7) && kSetA[nDigit][nModule];
}

bool CBarCodeWnd::GetB(int nDigit, int nModule)
{
    return InTable(nDigit, nModule, 7) && kSetB[nDigit][nModule];
}

bool CBarCodeWnd::GetC(int nDigit, int nModule)
{
    return InTable(nDigit, nModule, 7) && kSetC[nDigit][nModule];
}

// True when the left-hand digit at nPosition (0 to 5) comes from set B; out of range gives false,
// the same answer as set A.
bool CBarCodeWnd::GetType(int nFirst, int nPosition)
{
    return InTable(nFirst, nPosition, 6) && kParity[nFirst][nPosition];
}

void CBarCodeWnd::DrawNumber(wxDC& dc, const wxRect& rect, wxChar ch)
{
    dc.DrawLabel(wxString(ch), rect, wxALIGN_CENTER);
}

void CBarCodeWnd::Layout(const wxRect& rect, std::vector<Bar>& bars, std::vector<Digit>& digits) const
{
    bars.clear();
    digits.clear();
    const size_t nLength = m_strCodix.length();
    if (nLength != 12 && nLength != 7)
        return;

    CSymbolBuilder symbol(rect, m_nStep, bars, digits);
    // The length was tested above and SetCodix lets in digits only, so this is a digit and a valid
    // row for set C below.
    const wxChar check = CharControl(m_strCodix);
    if (nLength == 12) {
        const int nFirst = DigitAt(m_strCodix, 0);
        symbol.Character(wxRect(wxPoint(rect.GetLeft() + 2, symbol.Bottom() - 20),
                                wxPoint(rect.GetLeft() + 9, symbol.Bottom() - 6)),
                         m_strCodix[0]);
        symbol.StartGuard();
        for (size_t i = 1; i < 7; ++i) {
            const int nDigit = DigitAt(m_strCodix, i);
            // With a first digit of 4 the parity row is 0 1 0 0 1 1, so the six digits use sets A
            // B A A B B.
            symbol.Digit(kParity[nFirst][i - 1] ? kSetB[nDigit] : kSetA[nDigit], m_strCodix[i], 2);
        }
        symbol.CentreGuard();
        for (size_t i = 7; i < 12; ++i)
            symbol.Digit(kSetC[DigitAt(m_strCodix, i)], m_strCodix[i], 0);
    } else {
        symbol.StartGuard();
        for (size_t i = 0; i < 4; ++i)
            symbol.Digit(kSetA[DigitAt(m_strCodix, i)], m_strCodix[i], 0);
        symbol.CentreGuard();
        for (size_t i = 4; i < 7; ++i)
            symbol.Digit(kSetC[DigitAt(m_strCodix, i)], m_strCodix[i], 0);
    }
    // The check digit completes the right half: the sixth digit there in an EAN-13, the fourth in
    // an EAN-8.
    symbol.Digit(kSetC[check - '0'], check, 0);
    symbol.EndGuard();
}

// Sets no font: the characters come out in the one the DC already has, which OnPaint takes from
// the parent window.
void CBarCodeWnd::Draw(wxDC& dc, const wxRect& rect) const
{
    std::vector<Bar> bars;
    std::vector<Digit> digits;
    Layout(rect, bars, digits);
    if (bars.empty())
        return;

    // Each bar is one module wide, filled exactly, so that neighbouring modules touch.
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    const int nOldMode = dc.GetBackgroundMode();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    for (const Bar& bar : bars)
        dc.DrawRectangle(bar.x, bar.top, m_nStep, bar.bottom - bar.top);
    dc.SetTextForeground(*wxBLACK);
    for (const Digit& digit : digits)
        DrawNumber(dc, digit.rect, digit.ch);
    dc.SetBackgroundMode(nOldMode);
    dc.SetBrush(oldBrush);
    dc.SetPen(oldPen);
}

void CBarCodeWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC paint(this);
    CMemDCEx dc(&paint);
    dc->SetFont(GetParent() ? GetParent()->GetFont() : GetFont());
    Draw(*dc, wxRect(GetClientSize()));
}
