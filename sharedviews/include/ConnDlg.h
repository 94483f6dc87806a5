// "Connessione a Base Dati": the dialog in which the user composes the shared database's
// connection string (a database file, a database server or a MySQL server), tests it, and
// can create a new database of the chosen kind from the model database. The caller sets
// m_strConn, runs the dialog and, after OK, reads the tested string back.
#pragma once

#include "win/types.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>

class wxButton;
class wxComboBox;
class wxChoice;
class wxSizer;
namespace db {
class CSession;
}
namespace vmrctrl {
class CMsgDlg;
}
namespace shvw::conn {
class CreateProgress;
}

class CConnDlg : public wxDialog {
    wxDECLARE_DYNAMIC_CLASS(CConnDlg);

public:
    enum {
        IDD = 635,
        IDC_COMBO_TIPODATA = 3820,
        IDC_STATIC_SERVER = 3823,
        IDC_EDIT_SERVER = 3822,
        IDC_STATIC_PORT = 3824,
        IDC_EDIT_PORT = 3825,
        IDC_STATIC_USER = 3826,
        IDC_EDIT_USER = 3827,
        IDC_STATIC_PASSWORD = 3828,
        IDC_EDIT_PASSWORD = 3829,
        IDC_STATIC_CATALOG = 3831,
        IDC_COMBO_CATALOG = 3830,
        IDC_BUTTON_CONNREADY = 3832,
        IDC_BUTTON_OPENFILE = 3833,
        IDC_BUTTON_NEWDATA = 3834,
        IDC_STATIC_PATH = 3835,
        IDC_AIUTO = 3,
    };

    explicit CConnDlg(wxWindow* pParent = nullptr);
    ~CConnDlg() override;

    // Builds the window and runs it modally: IDOK or IDCANCEL.
    int DoModal();

    wxString m_strConn;
    wxComboBox* m_cbCatalog = nullptr;   // 3830
    wxChoice* m_cbTipoData = nullptr;    // 3820
    wxButton* m_btnOpenFile = nullptr;   // 3833
    wxButton* m_btnConnReady = nullptr;  // 3832

    // For tests: chooses the file of a file dialog instead of the toolkit's dialog (false:
    // the user cancelled); a statement on the new database for which this returns true is
    // taken as refused (the replay's and the copy's statements).
    std::function<bool(wxString& path, bool bSave)> m_chooseFileForTest;
    std::function<bool(const wxString& statement)> m_refusedForTest;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

protected:
    bool OnInitDialog();
    void BuildControls();

    BOOL ParseConnString(wxString& str, int& nKind, wxString& strUser, wxString& strPassword, wxString& strCatalog,
                         wxString& strPort);
    BOOL GetUserFolder(wxString& strPersonal, wxString& strPrograms, wxString& strDesktop);

    BOOL CreateJet4Database();
    BOOL CreateMSSQLDatabase();
    BOOL CreateMySQLDatabase();
    void CopyTables(db::CSession& modelSession, db::CSession& newSession, vmrctrl::CMsgDlg& msgDlg);

    void OnBnClickedButtonConnready(wxCommandEvent& event);
    void OnBnClickedButtonOpenfile(wxCommandEvent& event);
    void OnCbnSelendokComboTipodata(wxCommandEvent& event);
    void OnEnChangeEditPassword(wxCommandEvent& event);
    void OnEnChangeEditPort(wxCommandEvent& event) { OnEnChangeEditPassword(event); }
    void OnEnChangeEditServer(wxCommandEvent& event) { OnEnChangeEditPassword(event); }
    void OnEnChangeEditUser(wxCommandEvent& event) { OnEnChangeEditPassword(event); }
    void OnCbnDropdownComboCatalog(wxCommandEvent& event);
    void OnBnClickedButtonNewdata(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

private:
    void ApplyLayout(int nKind);
    // The test of the fields' string: TRUE when it enabled OK.
    bool TestConnection();
    wxString FieldText(int id) const;
    void SetFieldText(int id, const wxString& text);
    bool ChooseFile(wxString& path, bool bSave);
    // The model file of the creation for a kind; empty after the warning when there is none.
    wxString ModelFile(int nKind) const;
    BOOL CreateServerDatabase(int nKind);
    // Opens the new database, replays the model's tables on it and copies the base rows;
    // false once the failure has been shown (the progress window closed).
    bool FillNewDatabase(const wxString& conn, db::CSession& modelSession, bool bServer,
                         shvw::conn::CreateProgress& progress);

    wxWindow* m_pParentWnd = nullptr;
    bool m_bBuilt = false;
    wxSizer* m_pFileRow = nullptr;
    wxSizer* m_pFields = nullptr;
};
