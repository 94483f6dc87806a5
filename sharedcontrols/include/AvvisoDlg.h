// The notice dialog: a message with the icon and sound of its kind, an optional "do not repeat"
// check box, and OK (warning, information, any other kind) or "Si" and "No" (question).
//
//   CAvvisoDlg notice;
//   notice.m_strMessage = "...";
//   notice.m_nKind = AVVISO_INFORMATION;
//   notice.m_strCheckText = "&Non mostrare più questa informazione";
//   notice.DoModal();
//   if (notice.m_bNoRepeat) ...
//
// DoModal answers IDOK or IDCANCEL (Escape, close box), for a question IDYES or IDNO (No,
// Escape, close box). The check box is read back only through OK or "Si".
#pragma once

#include "utl/DataExchange.h"
#include "win/msgbox.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/string.h>

class wxStaticBitmap;

enum AVVISO_KIND { AVVISO_WARNING = 1, AVVISO_QUESTION = 2, AVVISO_INFORMATION = 3 };

class CAvvisoDlg : public CDataExchangeWindow<wxDialog> {
public:
    // Button 1 is wxID_OK ("OK", "Si" for a question), button 2 wxID_CANCEL ("No").
    enum { IDD = 950, IDC_ICON_AVVISO = 9003, IDC_STATIC_TEXT = 9005, IDC_CHECK_AVVISO = 9006 };
    enum Kind { KIND_WARNING = AVVISO_WARNING, KIND_QUESTION = AVVISO_QUESTION, KIND_INFORMATION = AVVISO_INFORMATION };

    explicit CAvvisoDlg(wxWindow* pParent = nullptr);

    int DoModal();

    wxString m_strMessage;                                       // shown literally, lines split by '\n'
    wxString m_strCheckText = "&Non ripetere questo avviso in futuro"; // empty: no check box
    int m_bNoRepeat = 0;
    int m_nKind = AVVISO_WARNING;
    wxStaticBitmap* m_wndIcon = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog();
    void OnOK();
    void OnCancel();

private:
    void Build();
    void OnCharHook(wxKeyEvent& event);

    wxWindow* m_pParent;
    bool m_bBuilt = false;
};
