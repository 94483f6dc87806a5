#include "core/server/SQLConnDlg.h"

#include "core/MsgDlg.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/settings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>

namespace {

wxString ControlText(wxWindow* dlg, int id)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(id)))
        return text->GetValue();
    return wxString();
}

void SetControlText(wxWindow* dlg, int id, const wxString& value)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(id)))
        text->ChangeValue(value);
}

// The server strings of the dialog. Integrated security when user and password are both
// empty, whatever the check box says (it only empties and locks the two fields).
std::wstring ListingString(const wxString& server, const wxString& user, const wxString& password)
{
    return db::ServerConnectionString(L"", server.ToStdWstring(), user.ToStdWstring(), password.ToStdWstring());
}

std::wstring CreatingString(const wxString& server, const wxString& user, const wxString& password)
{
    if (user.empty() && password.empty())
        return db::BuildConnectionString(
            {{L"Provider", L"SQLOLEDB"}, {L"Data Source", server.ToStdWstring()}, {L"Integrated Security", L"SSPI"}},
            false);
    return db::BuildConnectionString({{L"Provider", L"SQLOLEDB"},
                                      {L"Data Source", server.ToStdWstring()},
                                      {L"User ID", user.ToStdWstring()},
                                      {L"Password", password.ToStdWstring()}},
                                     false);
}

std::wstring FillingString(const wxString& database, const wxString& server, const wxString& user,
                           const wxString& password)
{
    if (user.empty() && password.empty())
        return db::BuildConnectionString({{L"Provider", L"SQLOLEDB"},
                                          {L"Initial Catalog", database.ToStdWstring()},
                                          {L"Data Source", server.ToStdWstring()},
                                          {L"Integrated Security", L"SSPI"}},
                                         false);
    return db::BuildConnectionString({{L"Provider", L"SQLOLEDB"},
                                      {L"Initial Catalog", database.ToStdWstring()},
                                      {L"Data Source", server.ToStdWstring()},
                                      {L"User ID", user.ToStdWstring()},
                                      {L"Password", password.ToStdWstring()}},
                                     false);
}

// A new database's name goes into CREATE DATABASE as an identifier: only names that need no
// escaping are taken, before anything reaches the server.
bool CheckNewDatabaseName(const wxString& name, wxWindow* parent)
{
    if (db::IsValidPgDatabaseName(std::string(name.utf8_str())))
        return true;
    AfxMessageBox("Il nome del nuovo database può contenere solo lettere, cifre e il carattere di sottolineatura "
                  "(al massimo 63 caratteri)!",
                  MB_ICONWARNING, parent);
    return false;
}

// Lets the progress window repaint and take the user's "Annulla"; nothing else runs meanwhile.
void PumpProgress()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
}

// The progress window of a creation: Destroy, not delete, as for any window once it was made.
void DestroyProgress(CMsgDlg* dlg)
{
    if (dlg->GetHandle()) {
        dlg->Hide();
        dlg->Destroy();
    } else {
        delete dlg;
    }
}

// Position of the bar after `done` rows of `count`; a count that could not be read leaves it at 0.
int CopyProgress(std::int64_t done, std::int64_t count)
{
    if (count <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(done, count) * CMsgDlg::kRange / count);
}

// Town and region names arrive in capitals with stray blanks: "Roma", not " ROMA ".
wxString ComuneCase(wxString text)
{
    text.Trim(true).Trim(false);
    if (text.empty())
        return text;
    return text.Left(1) + text.Mid(1).Lower();
}

struct BaseTable {
    const char* count;
    const char* text;
    const char* rows;
    const char* insert;
    bool comuni;
};

const BaseTable kBaseTables[] = {
    {"SELECT COUNT(IDComune) FROM Comuni", "Inizializzazione tabella dei comuni",
     "SELECT Comune, Provincia, CF, CAP, Regione, Zona FROM Comuni",
     "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) VALUES(", true},
    {"SELECT COUNT(IDCampo) FROM Campi", "Inizializzazione tabella campi",
     "SELECT TabOriginale, Originale, TabUtente, Utente FROM Campi",
     "INSERT INTO Campi (TabOriginale, Originale, TabUtente, Utente) VALUES(", false},
    {"SELECT COUNT(IDCognome) FROM Cognomi", "Inizializzazione tabella dei cognomi", "SELECT Cognome FROM Cognomi",
     "INSERT INTO Cognomi (Cognome) VALUES(", false},
    {"SELECT COUNT(IDNome) FROM Nomi", "Inizializzazione tabella dei nomi", "SELECT Nome FROM Nomi",
     "INSERT INTO Nomi (Nome) VALUES(", false},
    {"SELECT COUNT(IDUM) FROM UnMis", "Inizializzazione tabella delle unità di misura", "SELECT Sigla FROM UnMis",
     "INSERT INTO UnMis (Sigla) VALUES(", false},
};

bool IsTextColumn(db::DBTYPE type)
{
    return type == db::DBTYPE_BSTR || type == db::DBTYPE_STR || type == db::DBTYPE_WSTR;
}

// The temporary copy of the template database, removed with its lock file on every path.
class TemplateCopy {
public:
    ~TemplateCopy() { Remove(); }
    bool Make(const wxString& source)
    {
        const wxString folder = GetPrivateTempFolder("Velmora", "Brivolta");
        if (folder.empty() || !wxFileName::FileExists(source))
            return false;
        m_path = wxFileName::CreateTempFileName(wxFileName(folder, "Brivolta").GetFullPath());
        return !m_path.empty() && wxCopyFile(source, m_path, true);
    }
    void Remove()
    {
        if (m_path.empty())
            return;
        wxRemoveFile(m_path);
        const wxString lock = m_path + ".lck";
        if (wxFileName::FileExists(lock))
            wxRemoveFile(lock);
        m_path.clear();
    }
    const wxString& path() const { return m_path; }

private:
    wxString m_path;
};

} // namespace

CSQLConnDlg::CSQLConnDlg(wxWindow* pParent) : m_pParentWnd(pParent) {}

void CSQLConnDlg::BuildControls()
{
    Create(m_pParentWnd, IDD, "Gestione connessione SQL Server", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    const auto label = [&](const wxString& text) {
        grid->Add(new wxStaticText(this, wxID_STATIC, text), 0, wxALIGN_CENTER_VERTICAL);
    };
    label("Nome &server:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_SERVER, wxString(), wxDefaultPosition, wxSize(240, -1)), 1, wxEXPAND);
    grid->AddSpacer(0);
    grid->Add(new wxCheckBox(this, IDC_CHECK_WINDOWS, "Usa autenticazione di &Windows"), 0);
    label("Nome &utente:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_USER), 1, wxEXPAND);
    label("&Password:");
    grid->Add(new wxTextCtrl(this, IDC_EDIT_PASSWORD, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PASSWORD), 1,
              wxEXPAND);
    label("&Database:");
    m_cbDatabase = new wxComboBox(this, IDC_COMBO_DATABASE, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN);
    grid->Add(m_cbDatabase, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, "Connetti");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Annulla"), 0);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 1, wxEXPAND | wxALL, 10);
    main->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(main);
    CentreOnParent();

    Bind(wxEVT_CHECKBOX, &CSQLConnDlg::OnBnClickedCheckWindows, this, IDC_CHECK_WINDOWS);
    Bind(wxEVT_TEXT, &CSQLConnDlg::OnCbnEditchangeComboDatabase, this, IDC_COMBO_DATABASE);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &CSQLConnDlg::OnCbnDropdownComboDatabase, this, IDC_COMBO_DATABASE);
    Bind(wxEVT_COMBOBOX, &CSQLConnDlg::OnCbnSelendokComboDatabase, this, IDC_COMBO_DATABASE);
    m_cbDatabase->Bind(wxEVT_SET_FOCUS, &CSQLConnDlg::OnCbnSetfocusComboDatabase, this);
    Bind(wxEVT_BUTTON, &CSQLConnDlg::OnOK, this, wxID_OK);
    m_bBuilt = true;
}

void CSQLConnDlg::OnInitDialog()
{
    if (m_strUser.empty() && m_strPassword.empty()) {
        if (auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IDC_CHECK_WINDOWS)))
            check->SetValue(true);
        FindWindow(IDC_EDIT_USER)->Disable();
        FindWindow(IDC_EDIT_PASSWORD)->Disable();
    }
    if (m_strDatabase.empty())
        FindWindow(wxID_OK)->Disable();
}

int CSQLConnDlg::DoModal()
{
    if (!m_bBuilt) {
        BuildControls();
        TransferDataToWindow();
        OnInitDialog();
    }
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

bool CSQLConnDlg::TransferDataToWindow()
{
    SetControlText(this, IDC_EDIT_SERVER, m_strServer);
    SetControlText(this, IDC_EDIT_PASSWORD, m_strPassword);
    SetControlText(this, IDC_EDIT_USER, m_strUser);
    if (m_cbDatabase)
        m_cbDatabase->ChangeValue(m_strDatabase);
    return true;
}

bool CSQLConnDlg::TransferDataFromWindow()
{
    m_strServer = ControlText(this, IDC_EDIT_SERVER);
    m_strPassword = ControlText(this, IDC_EDIT_PASSWORD);
    m_strUser = ControlText(this, IDC_EDIT_USER);
    if (m_cbDatabase)
        m_strDatabase = m_cbDatabase->GetValue();
    return true;
}

void CSQLConnDlg::OnBnClickedCheckWindows(wxCommandEvent& event)
{
    const bool windows = event.IsChecked();
    if (windows) {
        SetControlText(this, IDC_EDIT_USER, wxString());
        SetControlText(this, IDC_EDIT_PASSWORD, wxString());
    }
    FindWindow(IDC_EDIT_USER)->Enable(!windows);
    FindWindow(IDC_EDIT_PASSWORD)->Enable(!windows);
}

void CSQLConnDlg::OnCbnEditchangeComboDatabase(wxCommandEvent&)
{
    FindWindow(wxID_OK)->Enable(!m_cbDatabase->GetValue().empty());
}

void CSQLConnDlg::OnCbnDropdownComboDatabase(wxCommandEvent&)
{
    ListDatabases(false);
}

void CSQLConnDlg::OnCbnSetfocusComboDatabase(wxFocusEvent& event)
{
    event.Skip();
    ListDatabases(true);
}

void CSQLConnDlg::OnCbnSelendokComboDatabase(wxCommandEvent&)
{
    const int selected = m_cbDatabase->GetSelection();
    FindWindow(wxID_OK)->Enable(selected != wxNOT_FOUND && !m_cbDatabase->GetString(selected).empty());
}

void CSQLConnDlg::ListDatabases(bool onFocus)
{
    const wxString password = ControlText(this, IDC_EDIT_PASSWORD);
    const wxString user = ControlText(this, IDC_EDIT_USER);
    const wxString server = ControlText(this, IDC_EDIT_SERVER);
    const wxString typed = m_cbDatabase->GetValue();
    const wxString attempt = server + '\n' + user + '\n' + password;
    if (onFocus && !m_strFailedListing.empty() && attempt == m_strFailedListing)
        return;

    wxBusyCursor wait;
    // Emptying the list empties the text too, and "Connetti" with it: both come back for the
    // name that was there.
    m_cbDatabase->Clear();
    m_cbDatabase->ChangeValue(typed);
    FindWindow(wxID_OK)->Enable(!typed.empty());

    std::vector<std::string> catalogs;
    {
        db::CDataSource dataSource;
        db::CSession session;
        if (FAILED(dataSource.OpenFromInitializationString(ListingString(server, user, password).c_str())) ||
            FAILED(session.Open(dataSource)) || FAILED(session.GetCatalogs(catalogs))) {
            m_strFailedListing = attempt;
            AfxMessageBox("Impossibile aprire il database!", MB_ICONWARNING, this);
            return;
        }
    }
    m_strFailedListing.clear();
    for (const auto& name : catalogs)
        m_cbDatabase->Append(wxString::FromUTF8(name));
    if (m_cbDatabase->GetCount() == 0)
        return;
    int select = 0;
    for (unsigned n = 0; n < m_cbDatabase->GetCount(); ++n)
        if (m_cbDatabase->GetString(n).Lower().StartsWith(typed.Lower())) {
            select = static_cast<int>(n);
            break;
        }
    m_cbDatabase->SetSelection(select);
    FindWindow(wxID_OK)->Enable(!m_cbDatabase->GetValue().empty());
}

void CSQLConnDlg::OnOK(wxCommandEvent&)
{
    if (!Validate() || !TransferDataFromWindow())
        return;
    if (m_cbDatabase->FindString(m_strDatabase, true) != wxNOT_FOUND) {
        EndModal(wxID_OK);
        return;
    }
    if (!CheckNewDatabaseName(m_strDatabase, this))
        return;
    if (AfxMessageBox("Il database non esiste sul server, si desidera installarlo?", MB_YESNO | MB_ICONQUESTION,
                      this) == IDYES) {
        if (CreateServerDatabase())
            EndModal(wxID_OK);
        else
            AfxMessageBox("Impossibile installare il database sul server!", MB_ICONWARNING, this);
    } else {
        AfxMessageBox("Scegliere un database o installarne uno nuovo!", MB_ICONINFORMATION, this);
    }
}

// What one creation holds from the progress window to its end, in the order it is made: what an
// early return leaves goes in reverse, the connections before the template's copy they read and
// the progress window last.
struct CSQLConnDlg::ServerCreation {
    wxString server, user, password, database;
    std::string name;
    std::unique_ptr<CMsgDlg, void (*)(CMsgDlg*)> msgDlg{nullptr, DestroyProgress};
    CMsgDlg* pMsgDlg = nullptr;
    std::unique_ptr<wxBusyCursor> wait;
    TemplateCopy copy;
    db::CDataSource sourceData, targetData;
    db::CSession source, target;
    bool created = false;
    db::ConnectParams serverParams;
    std::unique_ptr<wxWindowDisabler> disabler;
};

bool CSQLConnDlg::CreateServerDatabase()
{
    ServerCreation c;
    c.server = ControlText(this, IDC_EDIT_SERVER);
    c.user = ControlText(this, IDC_EDIT_USER);
    c.password = ControlText(this, IDC_EDIT_PASSWORD);
    c.database = m_cbDatabase ? m_cbDatabase->GetValue() : m_strDatabase;
    c.name = std::string(c.database.utf8_str());
    if (!CheckNewDatabaseName(c.database, this))
        return false;
    // Before anything reaches the server: with no template to fill it from, no database is made.
    if (!OpenCreationTemplate(c))
        return false;
    // Only once the template is open, so that a database created here always gets its tables.
    if (!MakeServerDatabase(c))
        return false;
    // Tables and indexes before any row, so that the base rows meet the unique indexes.
    if (!CreateServerTables(c))
        return false;

    // Into the tables just made; a copy the user stops still ends with the database kept.
    wxString failedStatement;
    const CopyResult copied = CopyBaseTables(this, c.source, c.target, c.pMsgDlg, &failedStatement);
    if (copied == CopyResult::Failed)
        return FailCreation(c, failedStatement);
    // After the copy, stopped or not: a version only on a database whose tables were all made.
    if (!WriteCreatedVersion(c))
        return false;
    // The connections closed and the template's copy removed before the message waits for the user.
    EndCreation(c, copied == CopyResult::Stopped);
    return true;
}

bool CSQLConnDlg::OpenCreationTemplate(ServerCreation& c)
{
    // The progress window lives for this creation only.
    c.msgDlg.reset(new CMsgDlg(this));
    c.pMsgDlg = c.msgDlg->Create(this) ? c.msgDlg.get() : nullptr;
    c.wait = std::make_unique<wxBusyCursor>();

    const wxString directory = GetSettingsDirectory();
    if (directory.empty())
        return false;
    wxFileName templateFile(directory, "Brivolta.mdb");
    templateFile.AppendDir("Database");
    if (!c.copy.Make(templateFile.GetFullPath()))
        return false;

    const std::wstring templateString = db::BuildConnectionString(
        {{L"Provider", L"Microsoft.Jet.OLEDB.4.0"}, {L"Data Source", c.copy.path().ToStdWstring()},
         {L"Mode", L"Share Deny None"}},
        true);
    if (FAILED(c.sourceData.OpenFromInitializationString(templateString.c_str())) ||
        FAILED(c.source.Open(c.sourceData)))
        return FailCreation(c);

    if (c.pMsgDlg) {
        c.pMsgDlg->SetText(wxString::Format("Creazione database %s", c.database));
        c.pMsgDlg->Show();
        PumpProgress();
    }
    // The rest of the program waits while the database is made; only the progress window
    // takes the user's input.
    c.disabler =
        c.pMsgDlg ? std::make_unique<wxWindowDisabler>(c.pMsgDlg) : std::make_unique<wxWindowDisabler>(true);
    return true;
}

bool CSQLConnDlg::MakeServerDatabase(ServerCreation& c)
{
    db::Engine engine;
    std::string error;
    if (FAILED(db::ConnectParamsFromString(CreatingString(c.server, c.user, c.password), engine, c.serverParams,
                                           error)) ||
        engine != db::Engine::PostgreSQL)
        return FailCreation(c);
    if (FAILED(db::CreatePgDatabase(c.serverParams, c.name)))
        return FailCreation(c);
    c.created = true;
    if (FAILED(c.targetData.OpenFromInitializationString(
            FillingString(c.database, c.server, c.user, c.password).c_str())) ||
        FAILED(c.target.Open(c.targetData)))
        return FailCreation(c);
    return true;
}

bool CSQLConnDlg::CreateServerTables(ServerCreation& c)
{
    // Tables and indexes from the program's own schema, in the server's types; a composite
    // index stays one index over all its columns.
    for (const schema::TableDef& table : schema::MainSchema()) {
        if (c.pMsgDlg) {
            c.pMsgDlg->SetText(wxString::Format("Creazione tabella: %s", table.name));
            c.pMsgDlg->SetPos(0);
            PumpProgress();
        }
        const std::string tableSql = schema::CreateTableSql(db::Engine::PostgreSQL, table);
        if (!RunOnTarget(c.target, tableSql))
            return FailCreation(c, wxString::FromUTF8(tableSql));
        // A database without its indexes would be slow and would take duplicates the program
        // relies on never finding: a refused index ends the creation.
        for (const std::string& sql : schema::CreateIndexSql(table))
            if (!RunOnTarget(c.target, sql))
                return FailCreation(c, wxString::FromUTF8(sql));
        if (c.pMsgDlg)
            c.pMsgDlg->SetPos(CMsgDlg::kRange);
    }
    return true;
}

bool CSQLConnDlg::WriteCreatedVersion(ServerCreation& c)
{
    // The version of the tables just made, also after a stopped copy: without it the program
    // would refuse the database.
    const char* const versionSql = "INSERT INTO Informazioni (Versione) VALUES(?)";
    bool versioned = false;
    if (!m_refusedForTest || !m_refusedForTest(versionSql)) {
        std::unique_ptr<db::Statement> version;
        versioned = SUCCEEDED(c.target.GetConnection()->Prepare(versionSql, version)) &&
                    SUCCEEDED(version->BindInt(1, schema::kCurrentVersion)) && SUCCEEDED(version->Execute());
    }
    if (!versioned)
        return FailCreation(c, wxString::FromUTF8(versionSql));
    return true;
}

void CSQLConnDlg::EndCreation(ServerCreation& c, bool stopped)
{
    c.source.Close();
    c.target.Close();
    c.disabler.reset();
    c.wait.reset();
    c.msgDlg.reset();
    c.sourceData.Close();
    c.targetData.Close();
    c.copy.Remove();

    wxString done = wxString::Format("Database %s su %s creato con successo!", c.database, c.server);
    if (stopped)
        done += "\nLa copia delle tabelle base è stata interrotta: comuni, campi, nomi, cognomi e unità di misura "
                "possono essere incompleti.";
    AfxMessageBox(done, MB_ICONINFORMATION, this, "Brivolta");
}

bool CSQLConnDlg::FailCreation(ServerCreation& c, const wxString& statement)
{
    // The statement that failed goes with the message, so that whoever looks after the
    // server can tell what was refused.
    c.disabler.reset();
    c.wait.reset();
    c.msgDlg.reset();
    AfxMessageBox(statement.empty() ? wxString("Impossibile creare il database!")
                                    : "Impossibile creare il database!\n\n" + statement,
                  MB_ICONWARNING, this);
    c.source.Close();
    c.sourceData.Close();
    c.target.Close();
    c.targetData.Close();
    // Only the database made here a moment ago: never one that was already there.
    if (c.created && db::DropPgDatabase(c.serverParams, c.name) == E_ACCESSDENIED)
        AfxMessageBox("Il database non è stato creato da questo programma: non viene eliminato.", MB_ICONWARNING,
                      this);
    return false;
}

bool CSQLConnDlg::RunOnTarget(db::CSession& target, const std::string& sql)
{
    if (m_refusedForTest && m_refusedForTest(sql))
        return false;
    return SUCCEEDED(target.GetConnection()->Execute(sql));
}

bool CSQLConnDlg::CommitTarget(db::CSession& target)
{
    if (m_refusedForTest && m_refusedForTest("COMMIT")) {
        target.Abort();
        return false;
    }
    return SUCCEEDED(target.Commit());
}

CSQLConnDlg::CopyResult CSQLConnDlg::CopyBaseTables(wxWindow* pOwner, db::CSession& source, db::CSession& target,
                                                    CMsgDlg* pMsgDlg, wxString* pFailedStatement)
{
    const auto& from = source.GetConnection();
    const auto& to = target.GetConnection();
    // A base table that cannot be read or whose rows are not committed would leave the new
    // database without towns, names or units while it is reported as made.
    const auto failed = [&](const std::string& statement) {
        if (target.GetConnection() && target.GetConnection()->InTransaction())
            target.Abort();
        if (pFailedStatement)
            *pFailedStatement = wxString::FromUTF8(statement);
        return CopyResult::Failed;
    };
    for (const BaseTable& table : kBaseTables) {
        std::int64_t count = 0;
        {
            std::unique_ptr<db::Statement> counter;
            if (SUCCEEDED(from->Prepare(table.count, counter)) && SUCCEEDED(counter->Execute()) &&
                counter->MoveNext() == S_OK && !counter->IsNull(0))
                count = counter->GetInt(0);
        }
        if (pMsgDlg) {
            pMsgDlg->SetText(wxString::FromUTF8(table.text));
            pMsgDlg->SetPos(0);
        }

        std::unique_ptr<db::Statement> rows;
        if (FAILED(from->Prepare(table.rows, rows)) || FAILED(rows->Execute()))
            return failed(table.rows);
        const int columns = rows->ColumnCount();
        std::string insertSql = table.insert;
        for (int c = 0; c < columns; ++c)
            insertSql += c == 0 ? "?" : ", ?";
        insertSql += ")";
        std::unique_ptr<db::Statement> insert;
        if ((m_refusedForTest && m_refusedForTest(insertSql)) || FAILED(to->Prepare(insertSql, insert)))
            return failed(insertSql);

        // One transaction per table: a refused row is reported and skipped, the others stay.
        if (FAILED(target.StartTransaction()))
            return failed("BEGIN");
        std::int64_t done = 0;
        std::vector<wxString> texts(columns);
        std::vector<std::string> values(columns);
        while (rows->MoveNext() == S_OK) {
            ++done;
            for (int c = 0; c < columns; ++c) {
                wxString& value = texts[c];
                value.clear();
                if (!rows->IsNull(c) && IsTextColumn(rows->Column(c).type)) {
                    const std::string_view text = rows->GetText(c);
                    value = wxString::FromUTF8(text.data(), text.size()).Left(256);
                    // Comune and Regione: the first and the fifth column of the municipalities.
                    if (table.comuni && (c == 0 || c == 4))
                        value = ComuneCase(value);
                }
                // Empty texts are kept as nulls.
                if (value.empty()) {
                    insert->BindNull(c + 1);
                } else {
                    values[c] = value.utf8_str().data();
                    insert->BindText(c + 1, values[c]);
                }
            }

            if (pMsgDlg) {
                pMsgDlg->SetPos(CopyProgress(done, count));
                pMsgDlg->Update();
            }
            if (FAILED(insert->Execute())) {
                // The statement as the user would read it; it ran with bound values.
                wxString shown = wxString::FromUTF8(table.insert);
                for (int c = 0; c < columns; ++c) {
                    wxString literal = texts[c];
                    literal.Replace("'", "''");
                    shown += (c == 0 ? "" : ", ") + (texts[c].empty() ? wxString("NULL") : "'" + literal + "'");
                }
                AfxMessageBox("Errore nell'importazione: " + shown + ")", MB_ICONINFORMATION, pOwner, "Brivolta");
            }

            pOwner->Update();
            PumpProgress();
            if (pMsgDlg && pMsgDlg->TakeCancelRequest()) {
                pMsgDlg->Hide();
                if (AfxMessageBox("Importazione tabelle base del database, interromepere l'operazione?",
                                  MB_YESNO | MB_ICONQUESTION, pOwner, "Brivolta") == IDYES) {
                    if (!CommitTarget(target))
                        return failed("COMMIT");
                    return CopyResult::Stopped;
                }
                pMsgDlg->Show();
            }
        }
        rows->Close();
        if (!CommitTarget(target))
            return failed("COMMIT");
    }
    return CopyResult::Done;
}
