// "Programmazione Tasti" (dialog 646): the 27 keys of the cash register's keypad, each drawn in
// its own colours with its label. The user picks a key, edits its label (keys 19 to 25 only)
// and its command, chooses its text and face colours, and appends characters to the command
// from the grid of character codes. The dialog edits the table it is given in place: a caller
// that wants its table kept on cancel hands over a copy.
#pragma once

#include "devices/ProgTasti.h"

#include "win/message.h"

#include <wx/dialog.h>

class CAsciiWnd;
class CColourPickerXP;
class CTastoButton;
class wxBookCtrlEvent;
class wxNotebook;
class wxPanel;
class wxTextCtrl;

class CTastiDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CTastiDialog);

public:
    enum {
        IDD = 646,
        IDC_TAB_ASCII = 3893,
        IDC_STATIC_ASCII = 3894,
        IDC_EDIT_NOME = 3896,
        IDC_EDIT_CMD = 3897,
        IDC_COLOR_TESTO = 3898,
        IDC_COLOR_RIEMPIMENTO = 3899,
        IDC_TASTO_FIRST = 3900,
        IDC_TASTO_LAST = 3926,
        IDC_AIUTO = 5,
    };

    explicit CTastiDialog(wxWindow* pParent = nullptr);
    ~CTastiDialog() override;

    CProgTasti* m_pTasti = nullptr;
    int m_nTasto = 0;

    int ShowModal() override;

    // Whether a key's label may be edited (the seven free keys).
    static bool IsNomeEditable(int nTasto) { return nTasto >= 19 && nTasto <= 25; }
    // The command after the grid's code is appended: false when nothing may be appended (a
    // code of 0 or less, 256, or a command that would pass 255 characters).
    static bool AppendCode(const wxString& strComando, int nCode, wxString& strResult);

    CTastoButton* GetTasto(int nTasto) const { return m_pKeys[nTasto]; }
    CAsciiWnd* GetAscii() const { return m_pAscii; }
    wxNotebook* GetTab() const { return m_pTab; }
    wxTextCtrl* GetNomeEdit() const { return m_pNome; }
    wxTextCtrl* GetCmdEdit() const { return m_pCmd; }
    CColourPickerXP* GetPicker(int nID) const { return nID == IDC_COLOR_TESTO ? m_pTesto : m_pRiempimento; }

    LRESULT OnSelChangeCol(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetAscii(WPARAM wParam, LPARAM lParam);

protected:
    bool OnInitDialog();

private:
    void BuildKeys(wxSizer* pNumeric, wxSizer* pAltri, wxWindow* pNumericBox, wxWindow* pAltriBox);
    void OnTcnSelchangeTabAscii(wxBookCtrlEvent& event);
    void OnBnClickedRadio(wxCommandEvent& event);
    void OnEnChangeEditCmd(wxCommandEvent& event);
    void OnEnChangeEditNome(wxCommandEvent& event);
    void ShowTasto();
    void RepaintTasto();

    CTastoButton* m_pKeys[kTasti] = {};
    wxNotebook* m_pTab = nullptr;
    wxPanel* m_pPages[2] = {};
    CAsciiWnd* m_pAscii = nullptr;
    CColourPickerXP* m_pTesto = nullptr;
    CColourPickerXP* m_pRiempimento = nullptr;
    wxTextCtrl* m_pNome = nullptr;
    wxTextCtrl* m_pCmd = nullptr;
    bool m_bLoading = false;
};
