// "Carattere": the font of a text together with what the desktop's font chooser leaves out,
// the colour, underline and strike-out. The chooser ("&Tipo di carattere...") sets face,
// size, weight and slant; the rest is on the dialog itself.
#pragma once

#include "win/gdi.h"

#include <wx/dialog.h>

class CColourPickerXP;
class wxCheckBox;
class wxStaticText;

class CFontDlg : public wxDialog {
public:
    enum { IDC_BUTTON_FONT = 101, IDC_CHECK_STRIKE = 102, IDC_CHECK_UNDERLINE = 103, IDC_COLOR = 104 };

    explicit CFontDlg(wxWindow* parent = nullptr);

    LOGFONTW m_logfont;
    COLORREF m_clrText = 0;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // Face, size, weight and slant from a font (what the chooser gives back).
    void SetChosenFont(const wxFont& font);

    wxCheckBox* GetStrikeOut() const { return m_pStrike; }
    wxCheckBox* GetUnderline() const { return m_pUnderline; }
    CColourPickerXP* GetColourPicker() const { return m_pColour; }

private:
    void OnChooseFont(wxCommandEvent& event);
    void ShowSample();

    wxStaticText* m_pSample = nullptr;
    wxCheckBox* m_pStrike = nullptr;
    wxCheckBox* m_pUnderline = nullptr;
    CColourPickerXP* m_pColour = nullptr;
};
