// The connection dialog of a database server: server, login and database, chosen from the
// server's list or typed; a database that is not there can be created from the program's
// schema and the template database's base tables.
#pragma once

#include "res/resource.h"

#include <wx/dialog.h>
#include <wx/string.h>

#include <functional>
#include <string>

class CMsgDlg;
class wxComboBox;
namespace db {
class CSession;
}

class CSQLConnDlg : public wxDialog {
public:
    enum { IDD = IDD_SQLCONN_DIALOG };

    explicit CSQLConnDlg(wxWindow* pParent = nullptr);

    // Builds the window from the members and shows it modally: IDOK or IDCANCEL.
    int DoModal();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    wxString m_strServer;   // 551
    wxString m_strPassword; // 553, never shown in the clear
    wxString m_strUser;     // 552
    wxString m_strDatabase; // 554
    wxComboBox* m_cbDatabase = nullptr;

    // Creates the database named in the controls on their server: true when it was made
    // (its base tables copied, or the copy stopped by the user); false after a message.
    bool CreateServerDatabase();

    // How the copy of the base tables ended. Failed: a base table could not be read or its
    // rows not committed; pFailedStatement (when given) gets the statement.
    enum class CopyResult { Done, Stopped, Failed };
    CopyResult CopyBaseTables(wxWindow* pOwner, db::CSession& source, db::CSession& target, CMsgDlg* pMsgDlg,
                              wxString* pFailedStatement = nullptr);

    // For tests: a statement on the new database for which this returns true is taken as
    // refused by the server (the end of a table's copy is passed as "COMMIT").
    std::function<bool(const std::string& statement)> m_refusedForTest;

protected:
    void BuildControls();
    void OnInitDialog();

    void OnBnClickedCheckWindows(wxCommandEvent& event);
    void OnCbnEditchangeComboDatabase(wxCommandEvent& event);
    void OnCbnDropdownComboDatabase(wxCommandEvent& event);
    void OnCbnSetfocusComboDatabase(wxFocusEvent& event);
    void OnCbnSelendokComboDatabase(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    // Fills the list of 554 with the server's databases (drop-down and focus).
    void ListDatabases(bool onFocus);

    // A statement and the end of a transaction on the new database.
    bool RunOnTarget(db::CSession& target, const std::string& sql);
    bool CommitTarget(db::CSession& target);

private:
    // CreateServerDatabase's steps, in the order it runs them; each failure after the template
    // opened goes through FailCreation, which tells it and drops the database made here.
    struct ServerCreation;
    bool OpenCreationTemplate(ServerCreation& c);
    bool MakeServerDatabase(ServerCreation& c);
    bool CreateServerTables(ServerCreation& c);
    bool WriteCreatedVersion(ServerCreation& c);
    void EndCreation(ServerCreation& c, bool stopped);
    bool FailCreation(ServerCreation& c, const wxString& statement = wxString());

    wxWindow* m_pParentWnd;
    bool m_bBuilt = false;
    // The server and login of the last listing that failed: getting the focus back from its
    // message must not list (and fail) again.
    wxString m_strFailedListing;
};
