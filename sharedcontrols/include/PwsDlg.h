// The administrator password prompt: asks for the password before an operation that needs
// administrator rights. It only collects the text (masked, at most 20 characters); the host
// compares it with what it keeps. The text is never logged or written anywhere.
//
//   CPwsDlg dlg(this);
//   if (dlg.DoModal() == IDOK && dlg.m_strPassword == ...) ...
//
// Cancel leaves m_strPassword as it was before the dialog.
#pragma once

#include "utl/DataExchange.h"
#include "win/msgbox.h"

#include <wx/dialog.h>
#include <wx/string.h>

class CPwsDlg : public CDataExchangeWindow<wxDialog> {
public:
    // OK is wxID_OK, Cancel wxID_CANCEL.
    enum { IDD = 964, IDC_EDIT_PASSWORD = 9009, IDC_BUTTON_AIUTO = 3 };
    static constexpr int kMaxChars = 20;

    explicit CPwsDlg(wxWindow* pParent = nullptr);
    ~CPwsDlg() override;

    // IDOK with the typed text in m_strPassword, or IDCANCEL.
    int DoModal();

    wxString m_strPassword;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void Build();
    void OnOK();

    wxWindow* m_pParent;
    bool m_bBuilt = false;
};
