// "Generale": the preference page on which the user edits the shared database's connection
// string (typed one pair a line, or composed in the connection dialog), the period of the
// data filter and the active company, and opens the companies dialog. The host sets the
// members, puts the page into its preference sheet and reads them back after OK. A string
// chosen in the connection dialog is opened at once on the page's own connection, so that
// the new database's companies can be chosen before the host switches to it.
#pragma once

#include "CustDrawButton.h"
#include "PropertyPage.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "win/oledate.h"

#include <wx/string.h>

class CCustDrawButton;
class CLongDatePicker;
class wxChoice;
class wxTextCtrl;
class wxToolBar;

// The class library's context-help command (Ctrl+F1), beside ID_HELP.
constexpr int ID_CONTEXT_HELP = 57669;

class CPrefGenDlg : public CPropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPrefGenDlg);

public:
    enum {
        IDD = 603,
        IDC_BUTTON_CONN = 3698,
        IDC_EDIT_CONN = 3834,
        IDC_DATA_INIZIO = 3700,
        IDC_DATA_FINE = 3701,
        IDC_COMBO_DITTA = 3702,
        IDC_TOOLBAR = 100,
        ID_GEST_DITTE = 1124,
    };

    CPrefGenDlg();
    ~CPrefGenDlg() override;

    COleDateTime m_dtInizio;
    COleDateTime m_dtFine;
    wxString m_strConn;
    LONG m_nIDDitta = 0;
    db::CSession m_session;
    db::CDataSource m_dataSourceNew;
    db::CSession m_sessionNew;
    bool m_bNewConn = false;

    // The push-button drawing that the library's dialogs share.
    static BtnCustDrawColours OnBtnCustDraw(bool hot, bool pushed, bool disabled)
    {
        return ::OnBtnCustDraw(hot, pushed, disabled);
    }

    // The tooltip of a toolbar command (empty for any other control).
    static wxString ToolTipText(int id);

    wxChoice* GetDitteCombo() const { return m_cbDitte; }
    wxToolBar* GetToolBar() const { return m_pToolBar; }

    void OnBnClickedButtonConn();
    void OnGestDitte();

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillDitte(db::CSession session);

private:
    // The edit's text as one string, the real password where the masked one stands.
    wxString EditedConn() const;
    // Shows a string in the edit, one pair a line, its password masked.
    void ShowConn(const wxString& conn);
    void ReleaseNewConn();
    // Opens a data source and a session on `conn` and runs the fixed InfoConn query; false
    // once the failure has been shown.
    static bool OpenSupported(const wxString& conn, db::CDataSource& source, db::CSession& session);

    CCustDrawButton* m_btnConn = nullptr;
    wxTextCtrl* m_editConn = nullptr;
    CLongDatePicker* m_dpInizio = nullptr;
    CLongDatePicker* m_dpFine = nullptr;
    wxChoice* m_cbDitte = nullptr;
    wxToolBar* m_pToolBar = nullptr;
    wxString m_strPassword; // the real value behind the masked one in the edit
};
