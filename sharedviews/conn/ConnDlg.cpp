/*
 * Edits one database connection string. The string in m_strConn is split into the fields when the
 * dialog starts, and the fields are joined back into it by TransferDataFromWindow, both for a test
 * and for the closing button. That button starts disabled and is enabled at the end of a
 * successful TestConnection; handlers for later changes disable it again, so a changed connection
 * has to be tested again. Creating a new database fills the same fields and then goes through the
 * same test. The index chosen in the type list serves throughout as the CONN_ kind.
 */
#include "ConnDlg.h"

#include "HelpVideo.h"
#include "Lookups.h"
#include "conn/ConnStrings.h"
#include "SharedUpdate.h"
#include "data/schema/SharedSchema.h"
#include "db/LockWait.h"
#include "db/Session.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include <memory>

using namespace shvw::conn;

wxIMPLEMENT_DYNAMIC_CLASS(CConnDlg, wxDialog);

namespace {

// This text and the next hold accented letters as UTF-8 bytes, so they must reach the message box
// through wxString::FromUTF8.
const char* const kJetOnly = "In Caspilo è possibile effettuare collegamenti solo con database Jet 4.0!";
const char* const kMySqlSorry =
    "Spiacenti, ma abbiamo riscontrato dei problemi con questo tipo di connessione, stiamo già provvedendo a "
    "sistemare questi problemi e divulgheremo tramite feed l'avvenuto aggiornamento!";
// Past this, a MariaDB server's own bound on a vanished workstation's session is told at the test.
constexpr int kDeadLinkToldSeconds = 300;
// The %d takes whole minutes, rounded up from seconds: 301 seconds gives (301 + 59) / 60 = 6. A
// bound of exactly 300 seconds shows no warning.
const char* const kDeadLinkUnbounded =
    "Il server MySQL conserva fino a circa %d minuti i blocchi di una postazione che perde la connessione: "
    "per tutto quel tempo le altre postazioni non possono salvare i dati che essa teneva bloccati. Per ridurlo "
    "impostare tcp_keepalive_time, tcp_keepalive_interval e tcp_keepalive_probes nella configurazione del server "
    "(vedere il file README).";
// Serves as the mark of a supported database: TestConnection only checks that it can be prepared
// and executed, and reads no row. A missing table or column makes the database unsupported.
const char* const kInfoConnSql = "SELECT Computer, DataAccesso, DataUscita, IDConn, IDDitta, IP, Utente FROM InfoConn";

// The applications-menu folder of the XDG layout: $XDG_DATA_HOME/applications.
wxString ApplicationsFolder()
{
    wxString data;
    // A relative XDG_DATA_HOME counts as unset. With the home directory /home/u the result is then
    // /home/u/.local/share/applications.
    if (!wxGetEnv("XDG_DATA_HOME", &data) || !wxIsAbsolutePath(data))
        data = wxFileName(wxGetHomeDir(), wxString()).GetPath() + "/.local/share";
    // Passing the folder through wxFileName drops a separator at its end, so the appended part
    // does not give a double slash.
    return wxFileName(data, wxString()).GetPath() + "/applications";
}

} // namespace

// Only remembers the parent. The window itself is created by BuildControls at the first DoModal,
// so the controls must not be used before that.
CConnDlg::CConnDlg(wxWindow* pParent) : m_pParentWnd(pParent) {}

CConnDlg::~CConnDlg() = default;

// Creates the window, lays it out and binds the handlers. It must run once only, which m_bBuilt
// ensures, and before OnInitDialog, which writes into these controls.
void CConnDlg::BuildControls()
{
    Create(m_pParentWnd, IDD, "Connessione a Base Dati", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    // The order must stay that of the CONN_ constants: the selected index is passed on as the
    // kind, and a kind is passed to SetSelection as the index.
    const wxString kinds[] = {"MS Jet 4.0 Database", "MS SQL Server", "Server MySQL"};
    m_cbTipoData = new wxChoice(this, IDC_COMBO_TIPODATA, wxDefaultPosition, wxDefaultSize, 3, kinds);
    m_btnOpenFile = new wxButton(this, IDC_BUTTON_OPENFILE, "Ap&ri...");
    auto* path = new wxStaticText(this, IDC_STATIC_PATH, wxString(), wxDefaultPosition, wxSize(300, -1),
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    auto* fields = new wxFlexGridSizer(2, wxSize(8, 6));
    fields->AddGrowableCol(1);
    const auto row = [&](int labelId, const wxString& label, wxWindow* field) {
        fields->Add(new wxStaticText(this, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(field, 1, wxEXPAND);
    };
    row(IDC_STATIC_SERVER, "&Server:", new wxTextCtrl(this, IDC_EDIT_SERVER));
    row(IDC_STATIC_PORT, "&Porta:",
        new wxTextCtrl(this, IDC_EDIT_PORT, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                       wxTextValidator(wxFILTER_DIGITS)));
    row(IDC_STATIC_USER, "&Utente:", new wxTextCtrl(this, IDC_EDIT_USER));
    row(IDC_STATIC_PASSWORD, "Pass&word:",
        new wxTextCtrl(this, IDC_EDIT_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD));
    m_cbCatalog = new wxComboBox(this, IDC_COMBO_CATALOG, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_DROPDOWN);
    row(IDC_STATIC_CATALOG, "Ca&talogo:", m_cbCatalog);
    m_btnConnReady = new wxButton(this, IDC_BUTTON_CONNREADY, "Pro&va Cconnessione");
    auto* newData = new wxButton(this, IDC_BUTTON_NEWDATA, "Nuova Base &Dati");
    auto* ok = new wxButton(this, wxID_OK, "Salva e chiudi");
    auto* cancel = new wxButton(this, wxID_CANCEL, "Annulla");
    auto* help = new wxButton(this, IDC_AIUTO, "&Aiuto");

    // The file row and the field grid are kept as members because ApplyLayout shows and hides
    // their items according to the kind.
    m_pFileRow = new wxBoxSizer(wxHORIZONTAL);
    m_pFileRow->Add(m_btnOpenFile, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    m_pFileRow->Add(path, 1, wxALIGN_CENTER_VERTICAL);
    m_pFields = fields;
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(m_btnConnReady, 0, wxRIGHT, 6);
    tools->Add(newData, 0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(cancel, 0, wxRIGHT, 6);
    buttons->Add(help, 0);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_cbTipoData, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    main->Add(m_pFileRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    main->Add(fields, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    main->Add(tools, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxTOP, 10);
    main->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizer(main);
    ok->SetDefault();
    // Nothing has been tested yet; TestConnection enables the button.
    ok->Disable();
    help->Enable(HasHelpVideos());

    Bind(wxEVT_BUTTON, &CConnDlg::OnBnClickedButtonConnready, this, IDC_BUTTON_CONNREADY);
    Bind(wxEVT_BUTTON, &CConnDlg::OnBnClickedButtonOpenfile, this, IDC_BUTTON_OPENFILE);
    Bind(wxEVT_CHOICE, &CConnDlg::OnCbnSelendokComboTipodata, this, IDC_COMBO_TIPODATA);
    Bind(wxEVT_TEXT, &CConnDlg::OnEnChangeEditPassword, this, IDC_EDIT_PASSWORD);
    Bind(wxEVT_TEXT, &CConnDlg::OnEnChangeEditPort, this, IDC_EDIT_PORT);
    Bind(wxEVT_TEXT, &CConnDlg::OnEnChangeEditServer, this, IDC_EDIT_SERVER);
    Bind(wxEVT_TEXT, &CConnDlg::OnEnChangeEditUser, this, IDC_EDIT_USER);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CConnDlg::OnCbnDropdownComboCatalog, this, IDC_COMBO_CATALOG);
    Bind(wxEVT_BUTTON, &CConnDlg::OnBnClickedButtonNewdata, this, IDC_BUTTON_NEWDATA);
    Bind(wxEVT_BUTTON, &CConnDlg::OnHelp, this, IDC_AIUTO);
    Bind(wxEVT_MENU, &CConnDlg::OnHelp, this, wxID_HELP);
    Bind(wxEVT_BUTTON, &CConnDlg::OnOK, this, wxID_OK);
    m_bBuilt = true;
}

// Returns IDCANCEL without showing anything when m_strConn cannot be analysed. TestConnection also
// writes m_strConn, so after a cancelled dialog it may hold a string the user tried but did not
// confirm: only IDOK makes it the chosen one.
int CConnDlg::DoModal()
{
    if (!m_bBuilt)
        BuildControls();
    if (!OnInitDialog())
        return IDCANCEL;
    CentreOnParent();
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

wxString CConnDlg::FieldText(int id) const
{
    // The catalog combo and the path label are not wxTextCtrl objects, so the cast below would
    // give null for them and the text would be lost.
    if (id == IDC_COMBO_CATALOG)
        return m_cbCatalog->GetValue();
    // The label returns the whole path even when the middle is shown shortened.
    if (id == IDC_STATIC_PATH)
        return FindWindow(id)->GetLabel();
    auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(id));
    return text ? text->GetValue() : wxString();
}

// Fills a field from code. ChangeValue sends no text event, so the handlers that disable the
// closing button answer to the user's typing and not to this.
void CConnDlg::SetFieldText(int id, const wxString& value)
{
    if (id == IDC_COMBO_CATALOG)
        m_cbCatalog->SetValue(value);
    else if (id == IDC_STATIC_PATH)
        FindWindow(id)->SetLabel(value);
    else if (auto* text = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
        text->ChangeValue(value);
}

BOOL CConnDlg::ParseConnString(wxString& str, int& nKind, wxString& strUser, wxString& strPassword,
                               wxString& strCatalog, wxString& strPort)
{
    return shvw::conn::ParseConnString(str, nKind, strUser, strPassword, strCatalog, strPort) ? TRUE : FALSE;
}

// Spreads m_strConn over the controls. An empty string, or one without a known provider, is
// reported and stops the dialog from opening.
bool CConnDlg::OnInitDialog()
{
    // The variable goes in as the whole connection string and comes back as the data source: a
    // file path for Jet, a server name for the others.
    wxString source = m_strConn, user, password, catalog, port;
    int kind = CONN_NONE;
    if (!ParseConnString(source, kind, user, password, catalog, port) || kind == CONN_NONE) {
        AfxMessageBox("Errore nell'analizzare la stringa di connessione!", MB_OK, this);
        return false;
    }
    m_cbTipoData->SetSelection(kind);
    SetFieldText(kind == CONN_JET ? IDC_STATIC_PATH : IDC_EDIT_SERVER, source);
    SetFieldText(IDC_EDIT_USER, user);
    SetFieldText(IDC_EDIT_PASSWORD, password);
    if (kind != CONN_JET)
        SetFieldText(IDC_COMBO_CATALOG, catalog);
    // A string without a port gets 3306, the usual MySQL port, so that the field shows what will
    // be written back.
    if (kind == CONN_MYSQL)
        SetFieldText(IDC_EDIT_PORT, port.empty() ? wxString("3306") : port);
    ApplyLayout(kind);
    return true;
}

// Jet shows the file row alone; the server kinds show server and catalog, and MySQL the port as
// well. User and password stay visible for every kind. Hidden controls keep their values, so going
// back to a kind finds them again.
void CConnDlg::ApplyLayout(int nKind)
{
    const bool file = nKind == CONN_JET;
    m_pFileRow->ShowItems(file);
    for (int id : {IDC_STATIC_SERVER, IDC_EDIT_SERVER, IDC_STATIC_CATALOG, IDC_COMBO_CATALOG})
        m_pFields->Show(FindWindow(id), !file);
    for (int id : {IDC_STATIC_PORT, IDC_EDIT_PORT})
        m_pFields->Show(FindWindow(id), nKind == CONN_MYSQL);
    // The dialog takes the size of the fields shown.
    SetMinSize(wxDefaultSize);
    GetSizer()->Fit(this);
}

// OnInitDialog has already filled the controls. Returning true without calling the base class
// keeps wxWidgets from running its own validator transfer when the dialog is shown.
bool CConnDlg::TransferDataToWindow()
{
    return true;
}

bool CConnDlg::TransferDataFromWindow()
{
    // All the fields are collected whatever the kind; BuildConnString uses those that belong to
    // it. With no kind selected it returns an empty string, which is why OnOK checks the selection
    // first.
    ConnFields fields;
    const int kind = m_cbTipoData->GetSelection();
    fields.dataSource = FieldText(kind == CONN_JET ? IDC_STATIC_PATH : IDC_EDIT_SERVER);
    fields.port = FieldText(IDC_EDIT_PORT);
    fields.user = FieldText(IDC_EDIT_USER);
    fields.password = FieldText(IDC_EDIT_PASSWORD);
    fields.catalog = FieldText(IDC_COMBO_CATALOG);
    m_strConn = BuildConnString(kind, fields);
    return true;
}

void CConnDlg::OnOK(wxCommandEvent&)
{
    if (m_cbTipoData->GetSelection() == wxNOT_FOUND) {
        AfxMessageBox("Database non supportato", MB_OK, this);
        m_cbTipoData->SetFocus();
        return;
    }
    // The string is built again from the controls as they are now. The event is not skipped, so
    // wxDialog's own handling of the OK button does not run and EndModal is needed here.
    TransferDataFromWindow();
    EndModal(wxID_OK);
}

void CConnDlg::OnCbnSelendokComboTipodata(wxCommandEvent&)
{
    // A different kind makes the last test meaningless.
    FindWindow(wxID_OK)->Disable();
    // Only the host named here may leave Jet. SetSelection sends no choice event, so putting the
    // list back does not call this handler again.
    if (HostAppName() != "Zorbenta") {
        AfxMessageBox(wxString::FromUTF8(kJetOnly), MB_ICONWARNING, this);
        m_cbTipoData->SetSelection(CONN_JET);
        return;
    }
    int kind = m_cbTipoData->GetSelection();
    // MySQL cannot be chosen by hand, but an existing MySQL string still opens as such:
    // OnInitDialog sets the list from code, which does not pass through here.
    if (kind == CONN_MYSQL) {
        AfxMessageBox(wxString::FromUTF8(kMySqlSorry), MB_ICONERROR, this);
        m_cbTipoData->SetSelection(CONN_JET);
        kind = CONN_JET;
    }
    ApplyLayout(kind);
}

void CConnDlg::OnEnChangeEditPassword(wxCommandEvent&)
{
    if (wxWindow* ok = FindWindow(wxID_OK))
        ok->Disable();
}

// Connects with the fields as they stand, checks that the database is one of ours, brings it up to
// date and then enables the closing button. On a failed connection or an unsupported database it
// tells the user and returns false before that last step.
bool CConnDlg::TestConnection()
{
    wxBusyCursor wait;
    TransferDataFromWindow();
    const wxString conn = m_strConn;
    db::CDataSource dataSource;
    db::CSession session;
    HRESULT hr = dataSource.OpenFromInitializationString(conn.ToStdWstring().c_str());
    if (SUCCEEDED(hr))
        hr = session.Open(dataSource);
    if (FAILED(hr)) {
        GetOleError(hr);
        return false;
    }
    std::unique_ptr<db::Statement> command;
    // Execute is reached only when Prepare succeeded, since command is not to be relied on before
    // that.
    const bool supported =
        SUCCEEDED(session.GetConnection()->Prepare(kInfoConnSql, command)) && SUCCEEDED(command->Execute());
    // The statement is released before the update and the closing below work on the same session.
    command.reset();
    // A database made before is brought up to date here, where the library connects to it (its
    // quantities widened on the server, the indexes and tables added since).
    if (supported)
        shvw::BringUpToDate(session, this);
    // The server is asked while the session is still open. An unsupported database is not asked,
    // and neither is it updated.
    const int deadLink = supported ? db::ServerDeadLinkSeconds(session) : 0;
    session.Close();
    dataSource.Close();
    if (!supported) {
        AfxMessageBox("Database non supportato", MB_OK, this);
        return false;
    }
    AfxMessageBox("Connessione avvenuta con successo", MB_ICONINFORMATION, this);
    // Only the server's settings bound how long it keeps a vanished workstation's locks there.
    if (deadLink > kDeadLinkToldSeconds)
        AfxMessageBox(wxString::Format(wxString::FromUTF8(kDeadLinkUnbounded), (deadLink + 59) / 60), MB_ICONWARNING,
                      this);
    FindWindow(wxID_OK)->Enable();
    return true;
}

void CConnDlg::OnBnClickedButtonConnready(wxCommandEvent&)
{
    TestConnection();
}

void CConnDlg::OnCbnDropdownComboCatalog(wxCommandEvent&)
{
    const int kind = m_cbTipoData->GetSelection();
    if (kind == wxNOT_FOUND)
        return;
    ConnFields fields;
    fields.dataSource = FieldText(IDC_EDIT_SERVER);
    fields.port = FieldText(IDC_EDIT_PORT);
    fields.user = FieldText(IDC_EDIT_USER);
    fields.password = FieldText(IDC_EDIT_PASSWORD);
    // The catalog is left blank, so that a mistyped or missing name does not keep the list from
    // being read.
    const wxString conn = BuildServerString(kind, fields);

    wxBusyCursor wait;
    // Emptying the list leaves the typed catalog in the text.
    const wxString typed = m_cbCatalog->GetValue();
    m_cbCatalog->Clear();
    m_cbCatalog->ChangeValue(typed);
    // The inner block ends the connection before the list is filled. On a failure the list stays
    // empty and the typed name remains in the text.
    std::vector<std::string> catalogs;
    {
        db::CDataSource dataSource;
        db::CSession session;
        HRESULT hr = dataSource.OpenFromInitializationString(conn.ToStdWstring().c_str());
        if (SUCCEEDED(hr))
            hr = session.Open(dataSource);
        if (SUCCEEDED(hr))
            hr = session.GetCatalogs(catalogs);
        if (FAILED(hr)) {
            GetOleError(hr);
            return;
        }
    }
    for (const std::string& name : catalogs)
        m_cbCatalog->Append(wxString::FromUTF8(name));
    if (!m_cbCatalog->IsListEmpty())
        m_cbCatalog->SetSelection(0);
}

// Returns FALSE when the documents or the desktop folder is unknown. In the second case the first
// two results are already filled, which is enough for ChooseFile: it ignores the return value and
// uses the documents folder only.
BOOL CConnDlg::GetUserFolder(wxString& strPersonal, wxString& strPrograms, wxString& strDesktop)
{
    strPersonal.clear();
    strPrograms.clear();
    strDesktop.clear();
    const wxStandardPaths& paths = wxStandardPaths::Get();
    strPersonal = paths.GetDocumentsDir();
    if (strPersonal.empty())
        return FALSE;
    strPrograms = ApplicationsFolder();
    strDesktop = paths.GetUserDir(wxStandardPaths::Dir_Desktop);
    return strDesktop.empty() ? FALSE : TRUE;
}

// Returns false on cancel and leaves path untouched. The test hook, when set, replaces both file
// dialogs.
bool CConnDlg::ChooseFile(wxString& path, bool bSave)
{
    if (m_chooseFileForTest)
        return m_chooseFileForTest(path, bSave);
    wxString personal, programs, desktop;
    GetUserFolder(personal, programs, desktop);
    if (bSave) {
        wxFileDialog dialog(this, "Creazione File Database", personal, "Nuovo Database.mdb",
                            "Database di Microsoft Access|*.mdb", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        wxFileName name(dialog.GetPath());
        // Only a name without any extension is completed: "Prova" becomes "Prova.mdb", while
        // "Prova.dat" stays as typed.
        if (!name.HasExt())
            name.SetExt("mdb");
        path = name.GetFullPath();
        return true;
    }
    wxFileDialog dialog(this, "Selezione File Database", personal, wxString(),
                        "Database di Microsoft Access|*.mdb;*.mde", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

void CConnDlg::OnBnClickedButtonOpenfile(wxCommandEvent&)
{
    wxString path;
    if (!ChooseFile(path, false))
        return;
    SetFieldText(IDC_STATIC_PATH, path);
    // Setting the label raises no text event, so the closing button has to be disabled here.
    FindWindow(wxID_OK)->Disable();
}

void CConnDlg::OnBnClickedButtonNewdata(wxCommandEvent&)
{
    const int kind = m_cbTipoData->GetSelection();
    if (kind == wxNOT_FOUND)
        return;
    BOOL created = FALSE;
    switch (kind) {
    case CONN_JET: created = CreateJet4Database(); break;
    case CONN_MSSQL: created = CreateMSSQLDatabase(); break;
    // CONN_MYSQL lands here, the two other kinds being handled above.
    default: created = CreateMySQLDatabase(); break;
    }
    if (created) {
        // The fields already describe the new database: the file creation has written its path
        // into the label, and a server creation took its name from the catalog field. The test
        // therefore opens what was just made and enables the closing button.
        TestConnection();
        return;
    }
    // The creation may already have shown a more precise error; this general warning follows it.
    AfxMessageBox(kind == CONN_JET ? "Impossibile creare il database nella posizione richiesta!"
                                   : "Impossibile creare il database nel server richiesto!",
                  MB_ICONWARNING, this);
}

void CConnDlg::OnHelp(wxCommandEvent&)
{
    OpenHelpVideo(0);
}
