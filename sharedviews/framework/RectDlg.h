// "Bordi e Sfondo" (dialog 517): the outline (on or off, width 1 to 5, colour) and the fill
// (on or off, colour) of a template shape. The caller fills the block, runs the dialog and on
// OK reads the block back; style and hatch pass through unchanged.
#pragma once

#include "win/gdi.h"

#include <wx/dialog.h>

class CColourPickerXP;
class wxCheckBox;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CRectDlg : public wxDialog {
public:
    enum {
        IDD = 517,
        IDC_CHECK_NORIEMPIMENTO = 3122,
        IDC_CHECK_NOCONTORNO = 3079,
        IDC_EDIT_SPESSORE = 3120,
        IDC_SPIN_SPESSORE = 3088,
        IDC_COLOR_CONTORNO = 3023,
        IDC_COLOR_RIEMPIMENTO = 3016,
        IDC_AIUTO = 3145,
    };

    explicit CRectDlg(wxWindow* parent = nullptr);

    // The outline-and-fill block.
    BOOL m_bPen = TRUE;
    LOGPEN m_logpen;
    BOOL m_bBrush = FALSE;
    LOGBRUSH m_logbrush;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetWidthEdit() const { return m_pEdit; }
    wxSpinButton* GetSpin() const { return m_pSpin; }
    CColourPickerXP* GetPenPicker() const { return m_pPenColor; }
    CColourPickerXP* GetBrushPicker() const { return m_pBrushColor; }

private:
    void OnBnClickedCheckNoRiempimento(wxCommandEvent& event);
    void OnBnClickedCheckNoContorno(wxCommandEvent& event);
    void OnEnChangeEditSpessore(wxCommandEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnOK(wxCommandEvent& event);
    void EnableOutline(bool enable);

    wxCheckBox* m_pNoFill = nullptr;
    wxCheckBox* m_pNoOutline = nullptr;
    wxTextCtrl* m_pEdit = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    CColourPickerXP* m_pPenColor = nullptr;
    CColourPickerXP* m_pBrushColor = nullptr;
    bool m_bInitialized = false;
};
