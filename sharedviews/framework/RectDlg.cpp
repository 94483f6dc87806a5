/*
 * Edits a pen and brush block that lives in the dialog's own public fields. TransferDataToWindow
 * copies the block into the controls, the event handlers keep the controls in step with one
 * another, and TransferDataFromWindow checks the width and writes the block back. The handlers
 * touch only controls, so a cancelled dialog leaves the block as the caller filled it. Both tick
 * boxes stand for "none", which makes their state the reverse of m_bPen and m_bBrush.
 */
#include "RectDlg.h"

#include "ColourPickerXP.h"
#include "utl/Color.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The width as typed: false when the text holds no whole number.
bool ReadWidth(const wxString& text, long& value)
{
    // ToLong accepts the text only when all of it is a number: " 4 " gives 4 after trimming, while
    // "3 mm" or an empty box gives false.
    wxString t = text;
    t.Trim(true).Trim(false);
    return !t.empty() && t.ToLong(&value);
}

} // namespace

CRectDlg::CRectDlg(wxWindow* parent)
    : wxDialog(parent, IDD, L"Bordi e Sfondo", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    m_logpen.lopnStyle = PS_INSIDEFRAME;
    m_logpen.lopnWidth = {1, 1};
    m_logbrush.lbColor = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* boxes = new wxBoxSizer(wxHORIZONTAL);

    auto* fill = new wxStaticBoxSizer(wxVERTICAL, this, L"Riempimento");
    m_pNoFill = new wxCheckBox(fill->GetStaticBox(), IDC_CHECK_NORIEMPIMENTO, L"Nessun Riempimento");
    fill->Add(m_pNoFill, 0, wxALL, 5);
    m_pBrushColor = new CColourPickerXP(fill->GetStaticBox(), IDC_COLOR_RIEMPIMENTO, wxDefaultPosition, FromDIP(wxSize(150, -1)));
    fill->Add(m_pBrushColor, 0, wxALL | wxEXPAND, 5);

    auto* outline = new wxStaticBoxSizer(wxVERTICAL, this, L"Contorno");
    m_pNoOutline = new wxCheckBox(outline->GetStaticBox(), IDC_CHECK_NOCONTORNO, L"Nessun Contorno");
    outline->Add(m_pNoOutline, 0, wxALL, 5);
    auto* width = new wxBoxSizer(wxHORIZONTAL);
    width->Add(new wxStaticText(outline->GetStaticBox(), wxID_ANY, L"Spessore:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pEdit = new wxTextCtrl(outline->GetStaticBox(), IDC_EDIT_SPESSORE, wxString(), wxDefaultPosition, FromDIP(wxSize(50, -1)));
    width->Add(m_pEdit, 0, wxALIGN_CENTER_VERTICAL);
    m_pSpin = new wxSpinButton(outline->GetStaticBox(), IDC_SPIN_SPESSORE, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    width->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL);
    outline->Add(width, 0, wxALL, 5);
    m_pPenColor = new CColourPickerXP(outline->GetStaticBox(), IDC_COLOR_CONTORNO, wxDefaultPosition, FromDIP(wxSize(150, -1)));
    outline->Add(m_pPenColor, 0, wxALL | wxEXPAND, 5);

    boxes->Add(outline, 1, wxEXPAND | wxRIGHT, 8);
    boxes->Add(fill, 1, wxEXPAND);
    top->Add(boxes, 1, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_AIUTO, L"&Aiuto")); // no action, as the designer's other dialogs
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    m_pNoFill->Bind(wxEVT_CHECKBOX, &CRectDlg::OnBnClickedCheckNoRiempimento, this);
    m_pNoOutline->Bind(wxEVT_CHECKBOX, &CRectDlg::OnBnClickedCheckNoContorno, this);
    m_pEdit->Bind(wxEVT_TEXT, &CRectDlg::OnEnChangeEditSpessore, this);
    m_pSpin->Bind(wxEVT_SPIN, &CRectDlg::OnSpin, this);
    // Bound on the dialog itself, OnOK takes the place of the default handling of the OK button;
    // Annulla keeps the default.
    Bind(wxEVT_BUTTON, &CRectDlg::OnOK, this, wxID_OK);
}

// wxWidgets calls this when the dialog is initialised for showing, so the block must be filled
// between construction and ShowModal.
bool CRectDlg::TransferDataToWindow()
{
    m_bInitialized = false;
    // The boxes show the absence of outline and fill.
    const bool noOutline = !m_bPen;
    const bool noFill = !m_bBrush;
    m_pNoOutline->SetValue(noOutline);
    m_pNoFill->SetValue(noFill);
    // A width of 0 is shown as 1 with the edit and spin button disabled; OK then stores 1. Only x
    // is read, as a pen's width is in x alone.
    const int penWidth = m_logpen.lopnWidth.x;
    m_pEdit->ChangeValue(penWidth == 0 ? wxString("1") : wxString::Format("%d", penWidth));
    m_pSpin->SetRange(1, 100);
    // The spin position is held within its range while the text shows the real width: 150 gives
    // the text "150" and position 100.
    m_pSpin->SetValue(penWidth == 0 ? 1 : std::clamp(penWidth, 1, 100));
    m_pPenColor->SetColor(m_logpen.lopnColor);
    m_pBrushColor->SetColor(m_logbrush.lbColor);

    m_pPenColor->Enable(!noOutline);
    m_pEdit->Enable(!noOutline && penWidth != 0);
    m_pSpin->Enable(!noOutline && penWidth != 0);
    m_pBrushColor->Enable(!noFill);

    m_pPenColor->SetStyle(TRUE);
    m_pBrushColor->SetStyle(TRUE);
    // These are the colours an automatic choice turns into when OK reads the pickers.
    m_pPenColor->SetDefaultColor(RGB(0, 0, 0));
    m_pBrushColor->SetDefaultColor(ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    Layout();
    m_bInitialized = true;
    return true;
}

void CRectDlg::EnableOutline(bool enable)
{
    m_pPenColor->Enable(enable);
    m_pEdit->Enable(enable);
    m_pSpin->Enable(enable);
}

void CRectDlg::OnBnClickedCheckNoRiempimento(wxCommandEvent&)
{
    m_pBrushColor->Enable(!m_pNoFill->GetValue());
}

void CRectDlg::OnBnClickedCheckNoContorno(wxCommandEvent&)
{
    EnableOutline(!m_pNoOutline->GetValue());
}

// Runs at each edit of the text. A whole number from 1 up is accepted here, and the upper limit is
// left to OK; anything else, an emptied box included, brings the message and goes back to 1.
void CRectDlg::OnEnChangeEditSpessore(wxCommandEvent& event)
{
    event.Skip();
    if (!m_bInitialized)
        return;
    long value = 0;
    if (ReadWidth(m_pEdit->GetValue(), value) && value >= 1) {
        // Above the spin button's range its position stays where it was: typing 250 after 25
        // leaves it at 25.
        if (value <= 100)
            m_pSpin->SetValue(static_cast<int>(value));
        return;
    }
    AfxMessageBox(L"Immettere un valore maggiore di zero!", MB_ICONINFORMATION, this);
    // ChangeValue, unlike SetValue, sends no text event, so this handler is not entered again from
    // here.
    m_pEdit->ChangeValue("1");
    m_pEdit->SetInsertionPointEnd();
    m_pSpin->SetValue(1);
}

void CRectDlg::OnSpin(wxSpinEvent& event)
{
    m_pEdit->ChangeValue(wxString::Format("%d", event.GetPosition()));
}

bool CRectDlg::TransferDataFromWindow()
{
    long value = 0;
    // Checked before anything is stored: on a bad width the block is untouched, and the false
    // result keeps the dialog open with the text selected for retyping.
    if (!ReadWidth(m_pEdit->GetValue(), value) || value < 1 || value > 5) {
        AfxMessageBox(L"Immettere un numero intero compreso tra 1 e 5.", MB_ICONEXCLAMATION, this);
        m_pEdit->SetFocus();
        m_pEdit->SelectAll();
        return false;
    }
    m_logpen.lopnWidth.x = static_cast<LONG>(value);
    m_logpen.lopnWidth.y = m_logpen.lopnWidth.x;
    // An automatic colour is the picker's default colour.
    m_logpen.lopnColor = m_pPenColor->GetColor(TRUE);
    m_logbrush.lbColor = m_pBrushColor->GetColor(TRUE);
    // Colours and width were stored whatever the boxes say, so a shape with its outline or fill
    // off still carries them for when it is turned on again.
    m_bPen = m_pNoOutline->GetValue() ? FALSE : TRUE;
    m_bBrush = m_pNoFill->GetValue() ? FALSE : TRUE;
    return true;
}

// EndModal ends a running ShowModal, so the dialog has to be shown modally.
void CRectDlg::OnOK(wxCommandEvent&)
{
    if (Validate() && TransferDataFromWindow())
        EndModal(wxID_OK);
}
