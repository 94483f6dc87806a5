// The dialog of one agenda item: subject, description, start, end and kind. The caller sets the
// members, shows it, and after IDOK writes the members to Appuntamenti; the dialog itself
// touches no database.
#pragma once

#include "utl/DataExchange.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/string.h>

class CComboApp;

// What the checks of the dialog's OK found.
struct AppDialogCheck {
    int nFailId = 0;      // the control to go back to; 0 when the values are taken
    wxString strMessage;  // why they were refused, or (taken) why the end was moved; else empty
    COleDateTime dtEnd;   // the end to keep: half an hour after the start when too short
};

// The checks in order: subject and description required, end after start, and at least 15
// whole minutes (else the end moves to start + 30 minutes and the values are taken).
AppDialogCheck CheckAppDialog(const wxString& subject, const wxString& description, const COleDateTime& start,
                              const COleDateTime& end);

class CAppDialog : public CDataExchangeWindow<wxDialog> {
public:
    // OK is wxID_OK (1), Cancel wxID_CANCEL (2).
    enum {
        IDD = 349,
        IDC_COMBO_TIPO = 591,
        IDC_EDIT_OGGETTO = 607,
        IDC_BUTTON_AIUTO = 608,
        IDC_EDIT_DESCRIZIONE = 609,
        IDC_DATA_INIZIO = 610,
        IDC_ORA_INIZIO = 611,
        IDC_DATA_FINE = 612,
        IDC_ORA_FINE = 613,
    };
    static constexpr int kMaxSubject = 100;
    static constexpr int kMaxDescription = 255;
    static constexpr int kHelpTopic = 29;

    explicit CAppDialog(wxWindow* pParent = nullptr);
    ~CAppDialog() override;

    // IDOK with the members filled, or IDCANCEL.
    int DoModal();

    wxString m_strOggetto;
    wxString m_strDescrizione;
    CComboApp* m_cbTipo = nullptr;
    LONG m_nID = 0;
    COleDateTime m_dtInit;
    COleDateTime m_dtEnd;
    int m_nTipo = 0; // APPUNTAMENTO_TIPO

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    virtual BOOL OnInitDialog();
    void OnHelp();

private:
    void Build();
    void OnOK();

    wxWindow* m_pParent;
    bool m_bBuilt = false;
};
