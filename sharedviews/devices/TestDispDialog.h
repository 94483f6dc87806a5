// "Prova del Lettore" (dialog 645): reads bar codes from a serial reader that it polls, or
// typed into its code field by a reader that works as a keyboard, and looks each one up among
// the articles of the company, answering with a beep, a message and the bar code drawn. The
// device page tests the reader with it; the rows page reads one article with it (m_bChiudi:
// the dialog ends with OK 300 ms after an article is found, the ids in m_nIDArticolo and
// m_nIDVarArt).
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>

class CBarCodeReader;
class CBarCodeWnd;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

class CTestDispDialog : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CTestDispDialog);

public:
    enum {
        IDD = 645,
        IDC_EDIT_CODBARRE = 3890,
        IDC_STATIC_BARCODE = 3891,
        IDC_CHECK_MANUAL = 3918,
        IDC_STATIC_MSG = 3919,
    };

    explicit CTestDispDialog(wxWindow* pParent = nullptr);
    ~CTestDispDialog() override;

    db::CSession m_session;
    LONG m_nIDDitta = 0;
    BYTE m_bTastiera = 0;
    BYTE m_bManuale = 0;
    BYTE m_bChiudi = 0;
    LONG m_nIDArticolo = 0;
    LONG m_nIDVarArt = 0;
    BOOL m_bTitolo = FALSE;
    wxString m_strPorta;
    LONG m_nBaud = 0;
    short m_nDati = 0;
    short m_nParita = 0;
    short m_nStop = 0;
    wxString m_strCodice;


    // The controls and the port, for the tests.
    wxTextCtrl* GetCodeEdit() const { return m_pEdit; }
    CBarCodeWnd* GetBarCode() const { return m_pBarCode; }
    wxStaticText* GetMessage() const { return m_pMessage; }
    bool IsPortOpen() const;

protected:
    void OnInitDialog(wxInitDialogEvent& event);
    // Checks the code in the field: search, beep, message and drawing.
    void UpdateBarCode();

private:
    void OnEnChangeEditCodbarre(wxCommandEvent& event);
    void OnBnClickedCheckManual(wxCommandEvent& event);
    void OnCloseTimer(wxTimerEvent& event);
    void OnCode(const wxString& strCode);
    void ClosePort();

    wxTextCtrl* m_pEdit = nullptr;
    CBarCodeWnd* m_pBarCode = nullptr;
    wxStaticText* m_pMessage = nullptr;
    wxToggleButton* m_pManual = nullptr;
    std::unique_ptr<CBarCodeReader> m_pReader;
    wxTimer m_closeTimer;
    bool m_bFromPort = false;
};
