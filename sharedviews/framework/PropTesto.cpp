/*
 * Edits a text together with its font, colour, outline and fill, and shows the result in the edit
 * control itself. wxWidgets calls TransferDataToWindow when the dialog opens, which loads the
 * members into the controls. The two side buttons pass copies of the members to a further dialog
 * and take them back on its OK, after which ApplyEditLook redraws the edit. The text alone waits
 * for this dialog's own OK, so the caller should take the values only after wxID_OK.
 */
#include "PropTesto.h"

#include "CustDrawButton.h"
#include "FontDlg.h"
#include "RectDlg.h"
#include "utl/Color.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxString FontDescription(const LOGFONTW& lf, int logPixelsY)
{
    // A negative lfHeight is a character height in pixels, and the minus sign turns it into
    // positive points: -16 at 96 pixels per inch gives 12.
    wxString text = wxString::Format("  %d\r\n  %s", -MulDiv(lf.lfHeight, 72, logPixelsY), GetFaceName(lf));
    if (lf.lfWeight >= FW_BOLD)
        text += "\r\n  Grassetto";
    if (lf.lfItalic)
        text += "\r\n  Corsivo";
    if (lf.lfUnderline)
        text += "\r\n  Sottolineato";
    return text;
}

CPropTesto::CPropTesto(wxWindow* parent)
    : wxDialog(parent, IDD, L"Proprietà Testo", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // Starting values for a caller that sets nothing: outline on, fill off, system window colour
    // and default GUI font.
    m_bPen = TRUE;
    m_bBrush = FALSE;
    m_logpen.lopnStyle = PS_INSIDEFRAME;
    m_logpen.lopnWidth = {1, 1};
    m_logbrush.lbColor = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    m_logfont = LogFontFromFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    // On Windows the per-range styles that ApplyEditLook sets need a rich edit control, hence
    // wxTE_RICH2.
    m_pEdit = new wxTextCtrl(this, IDC_EDIT_TESTO, wxString(), wxDefaultPosition, FromDIP(wxSize(260, 120)),
                             wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxTE_RICH2 | wxHSCROLL);
    body->Add(m_pEdit, 1, wxEXPAND | wxRIGHT, 10);
    auto* side = new wxBoxSizer(wxVERTICAL);
    m_pFontDesc = new wxStaticText(this, IDC_STATIC_FONT, wxString(), wxDefaultPosition, FromDIP(wxSize(150, 80)),
                                   wxBORDER_SUNKEN | wxST_NO_AUTORESIZE);
    side->Add(m_pFontDesc, 0, wxEXPAND | wxBOTTOM, 8);
    side->Add(new CCustDrawButton(this, IDC_BUTTON_FORMATO, L"&Formato"), 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(new CCustDrawButton(this, IDC_BUTTON_BORDI, L"&Bordi e Sfondo"), 0, wxEXPAND);
    body->Add(side, 0, wxEXPAND);
    top->Add(body, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto")); // no action, as the designer's other dialogs
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CPropTesto::OnBnClickedFormato, this, IDC_BUTTON_FORMATO);
    Bind(wxEVT_BUTTON, &CPropTesto::OnBnClickedBordi, this, IDC_BUTTON_BORDI);
    m_pEdit->Bind(wxEVT_KEY_DOWN, &CPropTesto::OnEditKey, this);
}

bool CPropTesto::TransferDataToWindow()
{
    // The text goes in before ApplyEditLook, which styles the characters present at that moment.
    // ChangeValue sends no text event, unlike SetValue.
    m_pEdit->ChangeValue(m_strText);
    ShowFontDescription();
    m_font = CreateFontIndirect(m_logfont);
    ApplyEditLook();
    return true;
}

bool CPropTesto::TransferDataFromWindow()
{
    m_strText = m_pEdit->GetValue();
    return true;
}

void CPropTesto::ShowFontDescription()
{
    wxString text = FontDescription(m_logfont, ScreenLogPixelsY());
    // The description is built with "\r\n", while a wxWidgets label breaks its lines at "\n".
    // SetLabelText also shows an ampersand in a face name as it is, instead of taking it for a
    // mnemonic.
    text.Replace("\r\n", "\n");
    m_pFontDesc->SetLabelText(text);
}

void CPropTesto::ApplyEditLook()
{
    // A font that cannot be made leaves the edit in the dialog's font.
    m_pEdit->SetFont(m_font.IsOk() ? m_font : GetFont());
    m_pEdit->SetForegroundColour(ToWxColour(m_clrText));
    // The fill colour counts only when the fill is on and its brush isn't the null one; otherwise
    // wxNullColour brings back the control's default background. The outline isn't previewed here.
    if (m_bBrush && m_logbrush.lbStyle != BS_NULL)
        m_pEdit->SetBackgroundColour(ToWxColour(m_logbrush.lbColor));
    else
        m_pEdit->SetBackgroundColour(wxNullColour);
    // The edit lays its text out again in the new look.
    const long from = m_pEdit->GetInsertionPoint();
    // SetStyle covers the text already there, SetDefaultStyle what is typed next; both are needed
    // for one uniform look.
    m_pEdit->SetStyle(0, m_pEdit->GetLastPosition(),
                      wxTextAttr(m_pEdit->GetForegroundColour(), m_pEdit->GetBackgroundColour(), m_pEdit->GetFont()));
    m_pEdit->SetDefaultStyle(wxTextAttr(m_pEdit->GetForegroundColour(), m_pEdit->GetBackgroundColour(), m_pEdit->GetFont()));
    m_pEdit->SetInsertionPoint(from);
    m_pEdit->Refresh();
}

void CPropTesto::OnEditKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_BACK:
    case WXK_RETURN:
    case WXK_SPACE:
    case WXK_DELETE:
        m_pEdit->Refresh();
        break;
    default:
        break;
    }
    // Without Skip the edit would never get the key, and typing would stop working.
    event.Skip();
}

void CPropTesto::OnBnClickedFormato(wxCommandEvent&)
{
    CFontDlg dialog(this);
    dialog.m_logfont = m_logfont;
    dialog.m_clrText = m_clrText;
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_clrText = dialog.m_clrText;
    m_logfont = dialog.m_logfont;
    ShowFontDescription();
    const wxFont font = CreateFontIndirect(m_logfont);
    // If the new font can't be made, the preview keeps the previous one, although m_logfont
    // already holds the new choice.
    if (font.IsOk())
        m_font = font;
    ApplyEditLook();
}

void CPropTesto::OnBnClickedBordi(wxCommandEvent&)
{
    CRectDlg dialog(this);
    dialog.m_bPen = m_bPen;
    dialog.m_logpen = m_logpen;
    dialog.m_bBrush = m_bBrush;
    dialog.m_logbrush = m_logbrush;
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_bPen = dialog.m_bPen;
    m_logpen = dialog.m_logpen;
    m_bBrush = dialog.m_bBrush;
    m_logbrush = dialog.m_logbrush;
    ApplyEditLook();
}
