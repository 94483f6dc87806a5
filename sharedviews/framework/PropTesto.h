// "Proprietà Testo" (dialog 518): the text of a text or data field of a template, its font and
// colour, and through "Bordi e Sfondo" its outline and fill. The caller fills the values, runs
// the dialog and on OK reads them back.
#pragma once

#include "win/gdi.h"

#include <wx/dialog.h>
#include <wx/font.h>

class CCustDrawButton;
class wxStaticText;
class wxTextCtrl;

// The font's description as the dialog shows it: "  %d\r\n  %s" (points, face), then
// "\r\n  Grassetto" (weight 700 or more), "\r\n  Corsivo", "\r\n  Sottolineato".
wxString FontDescription(const LOGFONTW& lf, int logPixelsY);

class CPropTesto : public wxDialog {
public:
    enum {
        IDD = 518,
        IDC_EDIT_TESTO = 3121,
        IDC_STATIC_FONT = 3078,
        IDC_BUTTON_FORMATO = 3018,
        IDC_BUTTON_BORDI = 3020,
        IDC_AIUTO = 3144,
    };

    explicit CPropTesto(wxWindow* parent = nullptr);

    wxString m_strText;
    LOGFONTW m_logfont;
    COLORREF m_clrText = 0;
    // The outline-and-fill block (see CRectDlg).
    BOOL m_bPen = TRUE;
    LOGPEN m_logpen;
    BOOL m_bBrush = FALSE;
    LOGBRUSH m_logbrush;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetEdit() const { return m_pEdit; }
    wxStaticText* GetFontStatic() const { return m_pFontDesc; }

    void OnBnClickedFormato(wxCommandEvent& event);
    void OnBnClickedBordi(wxCommandEvent& event);

private:
    void ShowFontDescription();
    void ApplyEditLook();
    void OnEditKey(wxKeyEvent& event);

    wxTextCtrl* m_pEdit = nullptr;
    wxStaticText* m_pFontDesc = nullptr;
    wxFont m_font;
};
