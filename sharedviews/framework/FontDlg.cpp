/*
 * Lets the user pick a font and a text colour, with a sample redrawn as the settings change.
 * wxWidgets calls TransferDataToWindow when the dialog is shown and TransferDataFromWindow on OK,
 * so the caller fills m_logfont and m_clrText beforehand and reads them back after OK. The check
 * boxes and the chooser write into m_logfont at once, because ShowSample builds its font from
 * there, while the colour stays in the picker until OK.
 */
#include "FontDlg.h"

#include "ColourPickerXP.h"
#include "utl/Color.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

CFontDlg::CFontDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Carattere", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Without wxST_NO_AUTORESIZE the label would resize itself to its text when ShowSample gives
    // it another font.
    m_pSample = new wxStaticText(this, wxID_ANY, L"AaBbYyZz", wxDefaultPosition, FromDIP(wxSize(260, 60)),
                                 wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE | wxBORDER_SUNKEN);
    top->Add(m_pSample, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxButton(this, IDC_BUTTON_FONT, L"&Tipo di carattere..."), 0, wxLEFT | wxRIGHT, 10);

    auto* effects = new wxStaticBoxSizer(wxVERTICAL, this, L"Effetti");
    // The controls inside the frame are children of the static box's window, not of the dialog,
    // which decides where their events arrive first.
    m_pStrike = new wxCheckBox(effects->GetStaticBox(), IDC_CHECK_STRIKE, L"&Barrato");
    m_pUnderline = new wxCheckBox(effects->GetStaticBox(), IDC_CHECK_UNDERLINE, L"&Sottolineato");
    effects->Add(m_pStrike, 0, wxALL, 4);
    effects->Add(m_pUnderline, 0, wxALL, 4);
    auto* colour = new wxBoxSizer(wxHORIZONTAL);
    colour->Add(new wxStaticText(effects->GetStaticBox(), wxID_ANY, L"&Colore:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pColour = new CColourPickerXP(effects->GetStaticBox(), IDC_COLOR, wxDefaultPosition, FromDIP(wxSize(160, -1)));
    colour->Add(m_pColour, 1, wxALIGN_CENTER_VERTICAL);
    effects->Add(colour, 0, wxALL | wxEXPAND, 4);
    top->Add(effects, 0, wxEXPAND | wxALL, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Annulla"));
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(wxEVT_BUTTON, &CFontDlg::OnChooseFont, this, IDC_BUTTON_FONT);
    // The picker tells its parent, the frame of the effects.
    effects->GetStaticBox()->Bind(
        wxEVT_VMR_MESSAGE, [this](VmrMessageEvent&) { ShowSample(); }, static_cast<int>(WM_COLOURSELENDOK));
    m_pStrike->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_logfont.lfStrikeOut = m_pStrike->GetValue() ? 1 : 0;
        ShowSample();
    });
    m_pUnderline->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        m_logfont.lfUnderline = m_pUnderline->GetValue() ? 1 : 0;
        ShowSample();
    });
}

// Setting a check box from code sends no wxEVT_CHECKBOX, so the sample has to be drawn explicitly.
// That comes last because ShowSample reads the colour back from the picker.
bool CFontDlg::TransferDataToWindow()
{
    m_pStrike->SetValue(m_logfont.lfStrikeOut != 0);
    m_pUnderline->SetValue(m_logfont.lfUnderline != 0);
    m_pColour->SetStyle(TRUE);
    m_pColour->SetDefaultColor(RGB(0, 0, 0));
    m_pColour->SetColor(m_clrText);
    ShowSample();
    return true;
}

bool CFontDlg::TransferDataFromWindow()
{
    m_logfont.lfStrikeOut = m_pStrike->GetValue() ? 1 : 0;
    m_logfont.lfUnderline = m_pUnderline->GetValue() ? 1 : 0;
    m_clrText = m_pColour->GetColor(TRUE);
    return true;
}

// Copies single fields instead of the whole structure, so that strike-out and underline keep what
// the check boxes say. An invalid font changes nothing.
void CFontDlg::SetChosenFont(const wxFont& font)
{
    if (!font.IsOk())
        return;
    const LOGFONTW chosen = LogFontFromFont(font);
    m_logfont.lfHeight = chosen.lfHeight;
    m_logfont.lfWeight = chosen.lfWeight;
    m_logfont.lfItalic = chosen.lfItalic;
    std::copy(std::begin(chosen.lfFaceName), std::end(chosen.lfFaceName), std::begin(m_logfont.lfFaceName));
    ShowSample();
}

void CFontDlg::OnChooseFont(wxCommandEvent&)
{
    wxFontData data;
    data.SetInitialFont(CreateFontIndirect(m_logfont));
    // Switches off the chooser's own effects, which would compete with the controls of this
    // dialog.
    data.EnableEffects(false);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK)
        SetChosenFont(dialog.GetFontData().GetChosenFont());
}

void CFontDlg::ShowSample()
{
    // If no valid font can be made, the sample keeps its previous one and still takes the new
    // colour.
    const wxFont font = CreateFontIndirect(m_logfont);
    if (font.IsOk())
        m_pSample->SetFont(font);
    m_pSample->SetForegroundColour(ToWxColour(m_pColour->GetColor(TRUE)));
    m_pSample->Refresh();
}
