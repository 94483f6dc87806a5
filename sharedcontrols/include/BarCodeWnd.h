// A static control that draws an EAN-13 or EAN-8 bar code with its human-readable digits. The
// caller gives the data digits (12 or 7) without the check digit; the window adds it and draws
// the symbol with a fixed module width in pixels, from the window's left edge.
//
// The encoding is usable without a window (two-step creation): a CBarCodeWnd on the stack
// computes check digits and lays out or draws the symbol on any DC, a printer's too.
//
//   CBarCodeWnd code;
//   code.SetCodix("400638133393");   // the check digit 1 is added when drawn
//   code.SetStep(2);
//   code.Draw(dc, wxRect(0, 0, 300, 120));
#pragma once

#include <wx/window.h>

#include <vector>

class CBarCodeWnd : public wxWindow {
    wxDECLARE_CLASS(CBarCodeWnd);

public:
    // A bar: one module wide (m_nStep pixels from x), from top to bottom (exclusive).
    struct Bar {
        int x;
        int top;
        int bottom;
        bool operator==(const Bar&) const = default;
    };
    // A human-readable character and the rectangle it is centred in.
    struct Digit {
        wxRect rect;
        wxChar ch;
        bool operator==(const Digit&) const = default;
    };

    // Empty code, step 1, no window yet.
    CBarCodeWnd();

    bool Create(wxWindow* pParent, wxWindowID id, const wxRect& rect);
    // Takes the place of a static a page laid out for the code: its id and rectangle. The static
    // is destroyed. False when there is none with this id.
    bool CreateOverStatic(wxWindow* pParent, wxWindowID id);

    // 12 digits (EAN-13), 7 digits (EAN-8) or empty: stored and shown, true. Anything else
    // empties the code and answers false.
    bool SetCodix(const wxString& strCodix);
    const wxString& GetCodix() const { return m_strCodix; }
    // The module width in pixels, 1 or more; a smaller one is refused (false, nothing changed).
    bool SetStep(short nStep);
    short GetStep() const { return m_nStep; }

    // Check digit of 12 or 7 digits as '0'…'9'; the null character for another length or for a
    // character that is not a digit.
    static char CharControl(const wxString& strCodix);

    // The standard's digit sets (A: odd parity, B: even parity, both left half; C: right half)
    // and, for an EAN-13, whether the left-hand position uses set B for the first digit. False
    // outside the tables.
    static bool GetA(int nDigit, int nModule);
    static bool GetB(int nDigit, int nModule);
    static bool GetC(int nDigit, int nModule);
    static bool GetType(int nFirst, int nPosition);

    // The one character centred in the rectangle, in the DC's font.
    static void DrawNumber(wxDC& dc, const wxRect& rect, wxChar ch);

    // The symbol of the stored code in the rectangle: its bars and characters (none when the
    // code is empty).
    void Layout(const wxRect& rect, std::vector<Bar>& bars, std::vector<Digit>& digits) const;
    // Draws the symbol on the DC in its current font (a window's paint selects the parent's).
    void Draw(wxDC& dc, const wxRect& rect) const;

private:
    void OnPaint(wxPaintEvent& event);

    wxString m_strCodix;
    short m_nStep = 1;

    wxDECLARE_EVENT_TABLE();
};
