// The creation of a new shared database from the model database, and the copy of its base
// tables with the progress window.
#include "ConnDlg.h"

#include "Lookups.h"
#include "MsgDlg.h"
#include "conn/BaseCopy.h"
#include "conn/ConnStrings.h"
#include "conn/NewDatabaseFile.h"
#include "conn/SchemaReplay.h"
#include "db/ConnectionString.h"
#include "db/ErrorInfo.h"
#include "db/MariaProvider.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "win/folders.h"
#include "win/hostapp.h"
#include "win/msgbox.h"
#include "win/profile.h"
#include "win/settings.h"

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <memory>

using namespace shvw::conn;

namespace shvw::conn {

// The progress window of one creation: hidden and destroyed when the creation ends. While it
// is up, the other windows take no input.
class CreateProgress {
public:
    explicit CreateProgress(wxWindow* owner) : m_dlg(new CMsgDlg(owner))
    {
        if (!m_dlg->Create(owner)) {
            delete m_dlg;
            m_dlg = nullptr;
        }
    }
    ~CreateProgress() { Close(); }
    void Close()
    {
        m_disabler.reset();
        if (m_dlg) {
            m_dlg->Hide();
            m_dlg->Destroy();
            m_dlg = nullptr;
        }
    }
    void Show(const wxString& text)
    {
        if (!m_dlg)
            return;
        m_dlg->m_wndText->SetLabelText(text);
        m_dlg->m_wndProgress->SetValue(0);
        if (!m_dlg->IsShown())
            m_dlg->Show();
        if (!m_disabler)
            m_disabler = std::make_unique<wxWindowDisabler>(m_dlg);
        m_dlg->Update();
    }
    CMsgDlg* get() const { return m_dlg; }

private:
    CMsgDlg* m_dlg;
    std::unique_ptr<wxWindowDisabler> m_disabler;
};

} // namespace shvw::conn

namespace {

// A database file with what the engine keeps beside it (its journal, the presence lock).
void RemoveDatabaseFiles(const wxString& path)
{
    for (const char* suffix : {"", "-journal", ".lck"})
        if (wxFileName::FileExists(path + suffix))
            wxRemoveFile(path + suffix);
}

// The copy of the model in the private temporary folder, under a name of its own, removed
// (with whatever the engine left beside it) on every path.
class ModelCopy {
public:
    ~ModelCopy()
    {
        if (!m_path.empty())
            RemoveDatabaseFiles(m_path);
    }
    bool Make(const wxString& model)
    {
        const wxString folder = GetPrivateTempFolder("Velmora", "VmrShVw");
        if (folder.empty() || !wxFileName::FileExists(model))
            return false;
        m_path = wxFileName::CreateTempFileName(wxFileName(folder, "model").GetFullPath());
        return !m_path.empty() && wxCopyFile(model, m_path, true);
    }
    const wxString& path() const { return m_path; }

private:
    wxString m_path;
};

// The error records of a call outside the session classes, shown as the session's would be.
void ShowErrors(HRESULT hr, const db::ErrorRecords& errors)
{
    db::SetLastErrorRecords(errors);
    GetOleError(FAILED(hr) ? hr : E_FAIL);
}

// The new catalog on the server of its engine, and its removal after a failed creation (only
// a catalog the creation made is ever dropped).
HRESULT CreateCatalog(db::Engine engine, const db::ConnectParams& server, const std::string& name,
                      db::ErrorRecords& errors)
{
    return engine == db::Engine::MariaDB ? db::CreateMariaDatabase(server, name, &errors)
                                         : db::CreatePgDatabase(server, name, &errors);
}

void DropCatalog(db::Engine engine, const db::ConnectParams& server, const std::string& name)
{
    if (engine == db::Engine::MariaDB)
        db::DropMariaDatabase(server, name);
    else
        db::DropPgDatabase(server, name);
}

wxString ProfileDirectory()
{
    return GetSettingsDirectory();
}

// The model's login: the file database's administrator with no password, as a setting.
void ModelLogin(wxString& user, wxString& password)
{
    user = GetAppProfile().GetProfileString("Settings", "ModelUser", "Admin");
    password = GetAppProfile().GetProfileString("Settings", "ModelPassword", wxString());
}

HRESULT OpenModel(const wxString& path, db::CDataSource& source, db::CSession& session)
{
    wxString user, password;
    ModelLogin(user, password);
    HRESULT hr = source.OpenFromInitializationString(ModelString(path, user, password).ToStdWstring().c_str());
    if (SUCCEEDED(hr))
        hr = session.Open(source);
    return hr;
}

} // namespace

wxString CConnDlg::ModelFile(int nKind) const
{
    const wxString directory = ProfileDirectory();
    if (directory.empty())
        return wxString();
    // The folder ends with its separator: the name is appended as it is.
    return directory + (nKind == CONN_JET && HostAppName() == "Caspilo" ? "Caspilo.mdb" : "ModZor.mdb");
}

BOOL CConnDlg::CreateJet4Database()
{
    CreateProgress progress(this);
    auto wait = std::make_unique<wxBusyCursor>();
    const wxString model = ModelFile(CONN_JET);
    ModelCopy copy;
    if (model.empty() || !copy.Make(model))
        return FALSE;
    db::CDataSource modelSource;
    db::CSession modelSession;
    HRESULT hr = OpenModel(copy.path(), modelSource, modelSession);
    if (FAILED(hr)) {
        progress.Close();
        GetOleError(hr);
        return FALSE;
    }

    wxString path;
    wait.reset();
    if (!ChooseFile(path, true))
        return FALSE;
    wait = std::make_unique<wxBusyCursor>();
    progress.Show(wxString::Format("Creazione database %s", path));
    ConnFields fields;
    fields.user = FieldText(IDC_EDIT_USER);
    fields.password = FieldText(IDC_EDIT_PASSWORD);
    wxString error;
    const bool made = MakeDatabaseFile(
        path,
        [&](const wxString& temporary) {
            progress.Show(wxString::Format("Apertura database %s", path));
            fields.dataSource = temporary;
            return FillNewDatabase(CreationDatabaseString(CONN_JET, fields), modelSession, false, progress);
        },
        error);
    if (!made) {
        if (!error.empty()) {
            progress.Close();
            ShowErrors(E_FAIL, {{error.utf8_string(), 0, ""}});
        }
        return FALSE;
    }
    progress.Close();
    SetFieldText(IDC_STATIC_PATH, path);
    modelSession.Close();
    modelSource.Close();
    wait.reset();
    AfxMessageBox(wxString::Format("Complimenti, database %s creato con successo!", path), MB_ICONINFORMATION, this,
                  HostAppName());
    return TRUE;
}

BOOL CConnDlg::CreateMSSQLDatabase()
{
    return CreateServerDatabase(CONN_MSSQL);
}

BOOL CConnDlg::CreateMySQLDatabase()
{
    return CreateServerDatabase(CONN_MYSQL);
}

BOOL CConnDlg::CreateServerDatabase(int nKind)
{
    ConnFields fields;
    fields.dataSource = FieldText(IDC_EDIT_SERVER);
    fields.port = FieldText(IDC_EDIT_PORT);
    fields.user = FieldText(IDC_EDIT_USER);
    fields.password = FieldText(IDC_EDIT_PASSWORD);
    fields.catalog = FieldText(IDC_COMBO_CATALOG);
    // The name goes into CREATE DATABASE: it is checked before anything reaches the server,
    // and the user is told why it is refused (the dialog's own warning follows).
    const wxString refusal = CatalogNameRefusal(fields.catalog);
    if (!refusal.empty()) {
        AfxMessageBox(refusal, MB_ICONWARNING, this, HostAppName());
        return FALSE;
    }

    CreateProgress progress(this);
    auto wait = std::make_unique<wxBusyCursor>();
    const wxString model = ModelFile(nKind);
    ModelCopy copy;
    if (model.empty() || (nKind == CONN_MSSQL && !copy.Make(model)))
        return FALSE;
    db::CDataSource modelSource;
    db::CSession modelSession;
    HRESULT hr = OpenModel(nKind == CONN_MSSQL ? copy.path() : model, modelSource, modelSession);
    if (FAILED(hr)) {
        progress.Close();
        GetOleError(hr);
        return FALSE;
    }

    progress.Show(wxString::Format("Creazione database %s", fields.catalog));
    db::Engine engine;
    db::ConnectParams server;
    std::string error;
    hr = db::ConnectParamsFromString(CreationServerString(nKind, fields).ToStdWstring(), engine, server, error);
    if (FAILED(hr)) {
        progress.Close();
        ShowErrors(hr, {{error, 0, "08001"}});
        return FALSE;
    }
    const std::string name(fields.catalog.utf8_str());
    db::ErrorRecords errors;
    hr = CreateCatalog(engine, server, name, errors);
    if (FAILED(hr)) {
        progress.Close();
        ShowErrors(hr, errors);
        return FALSE;
    }
    // A creation that fails from here on drops the database it made, and only that one.
    bool keep = false;
    std::unique_ptr<void, std::function<void(void*)>> dropDatabase(this, [&](void*) {
        if (!keep)
            DropCatalog(engine, server, name);
    });

    if (!FillNewDatabase(CreationDatabaseString(nKind, fields), modelSession, true, progress))
        return FALSE;
    keep = true;
    dropDatabase.reset();
    progress.Close();
    modelSession.Close();
    modelSource.Close();
    wait.reset();
    AfxMessageBox(wxString::Format("Database %s su %s creato con successo!", fields.catalog, fields.dataSource),
                  MB_ICONINFORMATION, this, HostAppName());
    return TRUE;
}

bool CConnDlg::FillNewDatabase(const wxString& conn, db::CSession& modelSession, bool bServer,
                               CreateProgress& progress)
{
    db::CDataSource newSource;
    db::CSession newSession;
    HRESULT hr = newSource.OpenFromInitializationString(conn.ToStdWstring().c_str());
    if (SUCCEEDED(hr))
        hr = newSession.Open(newSource);
    ReplayHooks hooks;
    hooks.onTable = [&](const std::string& table) {
        progress.Show(wxString::Format("Creazione tabella: %s", wxString::FromUTF8(table)));
    };
    hooks.onTableDone = [&] {
        if (progress.get())
            progress.get()->m_wndProgress->SetValue(CMsgDlg::kRange);
    };
    if (m_refusedForTest)
        hooks.refused = [this](const std::string& sql) { return m_refusedForTest(wxString::FromUTF8(sql)); };
    std::string failed;
    // A MySQL server takes the model's columns in its own types, whatever the kind's string.
    const DdlForm form = !bServer ? DdlForm::Jet
                         : newSession.GetEngine() == db::Engine::MariaDB ? DdlForm::MySql
                                                                          : DdlForm::Server;
    if (SUCCEEDED(hr))
        hr = ReplaySchema(modelSession, newSession, form, hooks, failed);
    if (FAILED(hr)) {
        newSession.Close();
        newSource.Close();
        progress.Close();
        GetOleError(hr);
        return false;
    }
    if (progress.get())
        CopyTables(modelSession, newSession, *progress.get());
    return true;
}

void CConnDlg::CopyTables(db::CSession& modelSession, db::CSession& newSession, CMsgDlg& msgDlg)
{
    // "&Annulla" and the close box ask to stop; the window itself stays until the end.
    bool cancel = false;
    const auto onCancel = [&cancel](wxCommandEvent&) { cancel = true; };
    const auto onClose = [&cancel](wxCloseEvent& event) {
        if (event.CanVeto())
            cancel = true;
        else
            event.Skip();
    };
    msgDlg.Bind(wxEVT_BUTTON, onCancel, wxID_CANCEL);
    msgDlg.Bind(wxEVT_CLOSE_WINDOW, onClose);

    int shown = -1;
    CopyHooks hooks;
    hooks.onTable = [&](const wxString& text) {
        msgDlg.m_wndText->SetLabelText(text);
        msgDlg.m_wndProgress->SetValue(0);
        shown = 0;
        msgDlg.Update();
    };
    hooks.onProgress = [&](int pos) {
        // Repainting only when the bar moves keeps the copy of a long table fast.
        if (pos == shown)
            return;
        shown = pos;
        msgDlg.m_wndProgress->SetValue(pos);
        msgDlg.Update();
    };
    hooks.onRowFailed = [this](const wxString& statement) {
        AfxMessageBox("Errore nell'importazione: " + statement, MB_ICONINFORMATION, this, HostAppName());
    };
    hooks.afterRow = [&]() {
        Update();
        // Only the progress window takes input meanwhile: the others are disabled.
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
        if (!cancel)
            return false;
        cancel = false;
        msgDlg.Hide();
        if (AfxMessageBox("Importazione tabelle base del database, interromepere l'operazione?",
                          MB_YESNO | MB_ICONQUESTION, this, HostAppName()) == IDYES)
            return true;
        msgDlg.Show();
        return false;
    };
    if (m_refusedForTest)
        hooks.refused = [this](const wxString& statement) { return m_refusedForTest(statement); };
    CopyBaseTables(modelSession, newSession, hooks);
    msgDlg.Unbind(wxEVT_BUTTON, onCancel, wxID_CANCEL);
    msgDlg.Unbind(wxEVT_CLOSE_WINDOW, onClose);
}
