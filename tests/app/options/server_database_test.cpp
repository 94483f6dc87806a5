#include "OptionsTestSupport.h"

#include "PropSheetEx.h"
#include "core/MsgDlg.h"
#include "core/options/OptionsSheet.h"
#include "core/options/OpzioniDialogEx.h"
#include "core/server/SQLConnDlg.h"
#include "core/server/ServerPassword.h"
#include "db/ConnectionString.h"
#include "db/Session.h"
#include "win/folders.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include "Gui.h"
#include "PgTest.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/textdlg.h>

#include <algorithm>
#include <glib.h>
#include <atomic>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string NewName(const char* prefix)
{
    static std::atomic<int> counter{0};
    return std::string(prefix) + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

bool DatabaseExists(const std::string& name)
{
    return !PgAdminQuery("SELECT 1 FROM pg_database WHERE datname = '" + name + "'").empty();
}

// The template database of the program folder: the program's tables with a few base rows
// that show how they are copied. `comuniWithoutKey` gives Comuni no key, so that counting
// its rows fails.
void MakeTemplate(const fs::path& file, bool comuniWithoutKey = false)
{
    std::vector<schema::TableDef> tables = schema::MainSchema();
    if (comuniWithoutKey)
        for (auto& table : tables)
            if (std::string(table.name) == "Comuni")
                table.columns.erase(table.columns.begin());
    MakeSqliteDatabase(file, tables);
    SqliteExec(file, {
                         "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) "
                         "VALUES (' SAN GIOVANNI ', 'RM', 'H501', '00100', ' LAZIO ', NULL)",
                         "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) "
                         "VALUES ('ÀLA', 'TN', 'A116', '', 'TRENTINO', 'A')",
                         // The server refuses a four-letter province: reported, and the copy goes on.
                         "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) "
                         "VALUES ('SANT''ANGELO ', 'ROMA', 'I255', '', 'LAZIO', NULL)",
                         "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) "
                         "VALUES ('ROMA', 'RM', 'H501', '00118', 'LAZIO', NULL)",
                         "INSERT INTO Campi (TabOriginale, Originale, TabUtente, Utente) "
                         "VALUES ('Impianti', 'Matricola', 'Impianto', 'Matricola')",
                         "INSERT INTO Cognomi (Cognome) VALUES ('D''Amico')",
                         "INSERT INTO Cognomi (Cognome) VALUES ('Rossi')",
                         "INSERT INTO Nomi (Nome) VALUES ('Mario')",
                         "INSERT INTO UnMis (Sigla) VALUES ('kg')",
                     });
}

class ServerDatabaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PG();
        // No desktop keyring in the tests: passwords are asked for.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("XDG_RUNTIME_DIR");
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "Directory", dir.path().string() + "/");
        templateFile = dir / "Database" / "Brivolta.mdb";
        const testenv::PgServer s = testenv::PgServerInfo();
        user = s.user;
        password = s.password;
        server = PgServerText();
        name = NewName("brv_opt_");
    }
    void TearDown() override
    {
        hook.onDialog = nullptr;
        if (!name.empty() && !testenv::PgConnInfo().empty())
            PgAdminExec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }

    // Runs the dialog with the values given and presses "Connetti" (or runs `drive`).
    int Connect(const std::string& database, std::function<int(CSQLConnDlg&)> drive = nullptr)
    {
        CSQLConnDlg dlg(nullptr);
        dlg.m_strServer = server;
        dlg.m_strUser = user;
        dlg.m_strPassword = password;
        dlg.m_strDatabase = wxString::FromUTF8(database);
        if (!drive)
            drive = [](CSQLConnDlg&) { return static_cast<int>(wxID_OK); };
        DriveModal<CSQLConnDlg>(hook, drive);
        return dlg.DoModal();
    }

    Rows Query(const std::string& sql) { return PgAdminQuery(sql, name); }

    std::vector<std::string> TempCopies()
    {
        std::vector<std::string> out;
        const wxString folder = GetPrivateTempFolder("Velmora", "Brivolta");
        wxDir temp(folder);
        wxString file;
        for (bool more = temp.GetFirst(&file); more; more = temp.GetNext(&file))
            out.push_back(file.ToStdString());
        return out;
    }

    testenv::TempDir dir;
    testenv::MessageBoxHook hook;
    fs::path templateFile;
    std::string server, user, password, name;
};

TEST_F(ServerDatabaseTest, ConnettiCreatesTheDatabaseFromTheTemplate)
{
    MakeTemplate(templateFile);
    ASSERT_EQ(Connect(name), IDOK);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{
                                   "Il database non esiste sul server, si desidera installarlo?",
                                   "Errore nell'importazione: INSERT INTO Comuni (Comune, Provincia, CF, CAP, "
                                   "Regione, Zona) VALUES('Sant''angelo', 'ROMA', 'I255', NULL, 'Lazio', NULL)",
                                   wxString::Format("Database %s su %s creato con successo!", name, server),
                               }));
    ASSERT_TRUE(DatabaseExists(name));

    // Every table of the program's schema, with its indexes whole and its real types.
    std::vector<std::string> expected;
    for (const auto& table : schema::MainSchema())
        expected.push_back(Lower(table.name));
    std::sort(expected.begin(), expected.end());
    Rows tables = Query("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename");
    std::vector<std::string> actual;
    for (const auto& row : tables)
        actual.push_back(row[0]);
    EXPECT_EQ(actual, expected);
    for (const auto& table : schema::MainSchema()) {
        for (const auto& index : table.indexes) {
            // Each key sorts nulls first, as the program's ascending orders do.
            std::string columns;
            for (const char* column : index.columns)
                columns += (columns.empty() ? "" : ", ") + Lower(column) + " NULLS FIRST";
            const Rows def = Query("SELECT indexdef FROM pg_indexes WHERE indexname = '" + Lower(index.name) + "'");
            ASSERT_EQ(def.size(), 1u) << index.name;
            EXPECT_NE(def[0][0].find("(" + columns + ")"), std::string::npos) << def[0][0];
            EXPECT_EQ(def[0][0].find("UNIQUE") != std::string::npos, index.unique) << def[0][0];
        }
        for (const auto& column : table.columns) {
            if (schema::JetTypeOf(column) != db::JetType::Float)
                continue;
            EXPECT_EQ(Query("SELECT data_type FROM information_schema.columns WHERE table_name = '" +
                            Lower(table.name) + "' AND column_name = '" + Lower(column.name) + "'"),
                      Rows{{"double precision"}})
                << table.name << "." << column.name;
        }
    }

    EXPECT_EQ(Query("SELECT Versione FROM Informazioni"), Rows{{"23"}});
    EXPECT_EQ(Query("SELECT Comune, Provincia, CF, CAP, Regione, Zona FROM Comuni ORDER BY IDComune"),
              (Rows{{"San giovanni", "RM", "H501", "00100", "Lazio", "<null>"},
                    {"Àla", "TN", "A116", "<null>", "Trentino", "A"},
                    {"Roma", "RM", "H501", "00118", "Lazio", "<null>"}}));
    EXPECT_EQ(Query("SELECT Cognome FROM Cognomi ORDER BY IDCognome"), (Rows{{"D'Amico"}, {"Rossi"}}));
    EXPECT_EQ(Query("SELECT TabOriginale, Originale, TabUtente, Utente FROM Campi"),
              (Rows{{"Impianti", "Matricola", "Impianto", "Matricola"}}));
    EXPECT_EQ(Query("SELECT Nome FROM Nomi"), Rows{{"Mario"}});
    EXPECT_EQ(Query("SELECT Sigla FROM UnMis"), Rows{{"kg"}});
    EXPECT_TRUE(TempCopies().empty());

    // The database is on the server now: "Connetti" takes it as it is once the list shows it.
    // The list picks the database whose name begins with the text typed, whatever its case.
    const size_t before = hook.messages().size();
    const wxString typed = wxString::FromUTF8(name).Left(name.size() - 1).Upper();
    EXPECT_EQ(Connect(name,
                      [&](CSQLConnDlg& dlg) {
                          dlg.m_cbDatabase->ChangeValue(typed);
                          wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, IDC_COMBO_DATABASE);
                          drop.SetEventObject(dlg.m_cbDatabase);
                          dlg.m_cbDatabase->GetEventHandler()->ProcessEvent(drop);
                          EXPECT_NE(dlg.m_cbDatabase->FindString("postgres", true), wxNOT_FOUND);
                          EXPECT_EQ(dlg.m_cbDatabase->GetValue(), wxString::FromUTF8(name));
                          EXPECT_TRUE(dlg.FindWindow(wxID_OK)->IsEnabled());
                          return static_cast<int>(wxID_OK);
                      }),
              IDOK);
    EXPECT_EQ(hook.messages().size(), before);
}

// A stopped copy keeps what it copied, still writes the version and says it was stopped; a
// table whose rows cannot be counted is copied all the same.
TEST_F(ServerDatabaseTest, StoppedCopyStillWritesTheVersion)
{
    MakeTemplate(templateFile, true);
    static bool pressed;
    pressed = false;
    const int result = Connect(name, [](CSQLConnDlg&) {
        // The user presses "Annulla" as soon as the progress window is up. The work handles
        // only the windows' own events meanwhile, so the click arrives from the toolkit's loop.
        g_idle_add(
            [](gpointer) -> gboolean {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* progress = dynamic_cast<CMsgDlg*>(window)) {
                        EXPECT_EQ(progress->GetId(), IDD_MSGDLG);
                        EXPECT_NE(progress->FindWindow(IDC_STATIC_MSG), nullptr);
                        EXPECT_NE(progress->FindWindow(IDC_PROGRESS_MSG), nullptr);
                        PressButton(progress, wxID_CANCEL);
                        pressed = true;
                    }
                return G_SOURCE_REMOVE;
            },
            nullptr);
        return static_cast<int>(wxID_OK);
    });
    ASSERT_TRUE(pressed);
    ASSERT_EQ(result, IDOK);
    ASSERT_EQ(hook.messages().size(), 3u);
    EXPECT_EQ(hook.messages()[1], "Importazione tabelle base del database, interromepere l'operazione?");
    EXPECT_TRUE(hook.messages()[2].StartsWith(wxString::Format("Database %s su %s creato con successo!", name, server)));
    EXPECT_NE(hook.messages()[2].Find("interrotta"), wxNOT_FOUND);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Comuni"), Rows{{"1"}});
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Cognomi"), Rows{{"0"}});
    EXPECT_EQ(Query("SELECT Versione FROM Informazioni"), Rows{{"23"}});
    EXPECT_TRUE(TempCopies().empty());
}

// A creation that fails drops the database it made, and only that one.
TEST_F(ServerDatabaseTest, FailedCreationLeavesNothingBehind)
{
    MakeTemplate(templateFile);
    const std::vector<wxString> failed = {"Il database non esiste sul server, si desidera installarlo?",
                                          "Impossibile creare il database!",
                                          "Impossibile installare il database sul server!"};
    // The refused statement follows the message on lines of its own.
    const auto withoutStatement = [](std::vector<wxString> messages) {
        for (auto& message : messages)
            message = message.BeforeFirst('\n');
        return messages;
    };

    // A login whose tables cannot be placed: the database is made, its first table is refused.
    const std::string role = NewName("brv_role_");
    ASSERT_EQ(PgAdminExec("CREATE ROLE " + role + " LOGIN CREATEDB PASSWORD 'Pw_" + role + "'"), "");
    ASSERT_EQ(PgAdminExec("ALTER ROLE " + role + " SET default_tablespace = 'pg_global'"), "");
    user = role;
    password = "Pw_" + role;
    EXPECT_EQ(Connect(name), IDCANCEL);
    EXPECT_EQ(withoutStatement(hook.messages()), failed);
    ASSERT_EQ(hook.messages().size(), 3u);
    EXPECT_TRUE(hook.messages()[1].Contains("CREATE TABLE")) << hook.messages()[1];
    EXPECT_FALSE(DatabaseExists(name));
    PgAdminExec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    PgAdminExec("DROP ROLE " + role);

    // A name already on the server (the list was never filled): refused, and kept.
    const testenv::PgServer s = testenv::PgServerInfo();
    user = s.user;
    password = s.password;
    testenv::ScratchPgDatabase existing;
    hook.Answer(wxID_YES);
    const size_t before = hook.messages().size();
    EXPECT_EQ(Connect(existing.name()), IDCANCEL);
    EXPECT_EQ(std::vector<wxString>(hook.messages().begin() + before, hook.messages().end()), failed);
    EXPECT_TRUE(DatabaseExists(existing.name()));
    EXPECT_TRUE(TempCopies().empty());
}

// A refused index, a base table that cannot be read and a commit of the copied rows that
// fails each end the creation: the message names the statement, and the database made here
// is dropped, where before the creation was reported as done.
TEST_F(ServerDatabaseTest, EachFailureIsReportedWithItsStatementAndTheDatabaseDropped)
{
    const schema::TableDef* comuni = schema::FindTable(schema::MainSchema(), "Comuni");
    ASSERT_NE(comuni, nullptr);
    ASSERT_FALSE(schema::CreateIndexSql(*comuni).empty());
    const std::string index = schema::CreateIndexSql(*comuni).front();
    struct Case {
        const char* name;
        bool withoutCognomi;
        std::string refused; // refused by the server, as the test makes it
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"index", false, index, index},
        {"base table", true, "", "SELECT Cognome FROM Cognomi"},
        {"commit", false, "COMMIT", "COMMIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(templateFile);
        MakeTemplate(templateFile);
        if (c.withoutCognomi)
            SqliteExec(templateFile, {"DROP TABLE Cognomi"});
        const size_t before = hook.messages().size();
        const std::string refused = c.refused;
        EXPECT_EQ(Connect(name,
                          [refused](CSQLConnDlg& dlg) {
                              if (!refused.empty())
                                  dlg.m_refusedForTest = [refused](const std::string& sql) { return sql == refused; };
                              return static_cast<int>(wxID_OK);
                          }),
                  IDCANCEL);
        const std::vector<wxString> messages(hook.messages().begin() + before, hook.messages().end());
        ASSERT_GE(messages.size(), 3u);
        EXPECT_EQ(messages.front(), "Il database non esiste sul server, si desidera installarlo?");
        EXPECT_EQ(messages[messages.size() - 2], "Impossibile creare il database!\n\n" + wxString::FromUTF8(c.shown));
        EXPECT_EQ(messages.back(), "Impossibile installare il database sul server!");
        for (const auto& message : messages)
            EXPECT_FALSE(message.Contains("creato con successo")) << message;
        EXPECT_FALSE(DatabaseExists(name));
        EXPECT_TRUE(TempCopies().empty());
    }
}

// A new database's name becomes an identifier of the server: anything but letters, digits
// and underscores is refused before a connection is even tried (the server here is closed).
TEST_F(ServerDatabaseTest, NewNamesAreCheckedBeforeTheServer)
{
    MakeTemplate(templateFile);
    server = "127.0.0.1,1";
    for (const char* bad : {"nome con spazio", "x'y", "a\"b", "db;Password=x", "città",
                            "n123456789012345678901234567890123456789012345678901234567890123"}) {
        SCOPED_TRACE(bad);
        const size_t before = hook.messages().size();
        EXPECT_EQ(Connect(bad), IDCANCEL);
        ASSERT_EQ(hook.messages().size(), before + 1);
        EXPECT_TRUE(hook.messages().back().StartsWith("Il nome del nuovo database può contenere solo lettere"));
    }
}

TEST_F(ServerDatabaseTest, OpeningStateAndRefusedLogin)
{
    // Empty login: integrated security, the login fields locked; no name: no "Connetti".
    user.clear();
    password.clear();
    Connect("", [](CSQLConnDlg& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Gestione connessione SQL Server");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(dlg.FindWindow(IDC_CHECK_WINDOWS))->GetValue());
        EXPECT_FALSE(dlg.FindWindow(IDC_EDIT_USER)->IsEnabled());
        EXPECT_FALSE(dlg.FindWindow(IDC_EDIT_PASSWORD)->IsEnabled());
        EXPECT_FALSE(dlg.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_EQ(dlg.FindWindow(wxID_OK)->GetLabel(), "Connetti");
        dlg.m_cbDatabase->SetValue("nuovo"); // typed: the button comes on
        EXPECT_TRUE(dlg.FindWindow(wxID_OK)->IsEnabled());
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_TRUE(hook.messages().empty());

    // A refused login lists nothing; the focus coming back does not ask again.
    const testenv::PgServer s = testenv::PgServerInfo();
    user = s.user;
    password = "sbagliata";
    Connect(name, [](CSQLConnDlg& dlg) {
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(dlg.FindWindow(IDC_CHECK_WINDOWS))->GetValue());
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, IDC_COMBO_DATABASE);
        drop.SetEventObject(dlg.m_cbDatabase);
        dlg.m_cbDatabase->GetEventHandler()->ProcessEvent(drop);
        EXPECT_EQ(dlg.m_cbDatabase->GetCount(), 0u);
        // The name handed in stays, and so does "Connetti" for it.
        EXPECT_FALSE(dlg.m_cbDatabase->GetValue().empty());
        EXPECT_TRUE(dlg.FindWindow(wxID_OK)->IsEnabled());
        wxFocusEvent focus(wxEVT_SET_FOCUS, IDC_COMBO_DATABASE);
        focus.SetEventObject(dlg.m_cbDatabase);
        dlg.m_cbDatabase->GetEventHandler()->ProcessEvent(focus);

        // The check box empties and locks the login; unticked, the fields come back empty.
        auto* windows = dynamic_cast<wxCheckBox*>(dlg.FindWindow(IDC_CHECK_WINDOWS));
        for (const bool ticked : {true, false}) {
            windows->SetValue(ticked);
            wxCommandEvent click(wxEVT_CHECKBOX, IDC_CHECK_WINDOWS);
            click.SetEventObject(windows);
            click.SetInt(ticked);
            windows->GetEventHandler()->ProcessEvent(click);
            for (const int id : {IDC_EDIT_USER, IDC_EDIT_PASSWORD}) {
                EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(), "") << id;
                EXPECT_EQ(dlg.FindWindow(id)->IsEnabled(), !ticked) << id;
            }
        }
        return static_cast<int>(wxID_NONE);
    });
    EXPECT_EQ(hook.messages(), std::vector<wxString>{"Impossibile aprire il database!"});
}

// The options sheet stores a server database only once it opens, and never its password.
TEST_F(ServerDatabaseTest, ServerChosenOnTheOptionsSheet)
{
    // A server database with the program's tables.
    testenv::ScratchPgDatabase scratch;
    {
        db::CDataSource ds;
        db::CSession session;
        const std::wstring conn = db::ServerConnectionString(wxString(scratch.name()).ToStdWstring(),
                                                             wxString(server).ToStdWstring(),
                                                             wxString(user).ToStdWstring(),
                                                             wxString(password).ToStdWstring());
        ASSERT_EQ(ds.OpenFromInitializationString(conn.c_str()), S_OK);
        ASSERT_EQ(session.Open(ds), S_OK);
        for (const auto& sql : schema::CreateSchemaSql(db::Engine::PostgreSQL))
            ASSERT_EQ(session.GetConnection()->Execute(sql), S_OK) << sql;
    }
    const fs::path file = dir / "Brivolta.mdb";
    MakeSqliteDatabase(file, schema::MainSchema());
    const wxString fileConnection = db::JetConnectionString(file.wstring());
    CProfile& profile = GetAppProfile();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");

    struct Case {
        std::string password;
        const char* message;
    };
    for (const Case& c : {Case{"sbagliata", "Impossibile cambiare l'archivio dati!"},
                          Case{password, "Riavviare il programma per visualizzare i nuovi dati!"}}) {
        SCOPED_TRACE(c.message);
        profile.WriteProfileString("Settings", "Connection", fileConnection);
        const size_t before = hook.messages().size();
        DriveModal<CPropSheetEx>(
            hook,
            [](CPropSheetEx& sheet) {
                auto* kind = dynamic_cast<wxChoice*>(sheet.FindWindow(IDC_COMBO_TIPOARCHIVIO));
                kind->SetSelection(1);
                wxCommandEvent changed(wxEVT_CHOICE, IDC_COMBO_TIPOARCHIVIO);
                changed.SetEventObject(kind);
                kind->GetEventHandler()->ProcessEvent(changed);
                PressButton(&sheet, IDC_BUTTON_ARCHIVIO);
                return static_cast<int>(wxID_OK);
            },
            [&](wxDialog* dialog) {
                // The connection dialog hands back what the user chose in it.
                auto* conn = dynamic_cast<CSQLConnDlg*>(dialog);
                if (!conn)
                    return static_cast<int>(wxID_CANCEL);
                EXPECT_EQ(conn->m_strDatabase, "");
                conn->m_strServer = server;
                conn->m_strUser = user;
                conn->m_strPassword = c.password;
                conn->m_strDatabase = scratch.name();
                return static_cast<int>(wxID_OK);
            });
        ShowOptionsSheet(frame);
        EXPECT_EQ(std::vector<wxString>(hook.messages().begin() + before, hook.messages().end()),
                  std::vector<wxString>{c.message});
    }
    frame->Destroy();

    // Stored in the user form with an empty password, and the server kind.
    const wxString stored = profile.GetProfileString("Settings", "Connection");
    EXPECT_EQ(stored, db::BuildConnectionString({{L"Provider", L"SQLOLEDB.1"},
                                                 {L"Initial Catalog", wxString(scratch.name()).ToStdWstring()},
                                                 {L"Data Source", wxString(server).ToStdWstring()},
                                                 {L"User ID", wxString(user).ToStdWstring()},
                                                 {L"Password", L""}},
                                                false));
    EXPECT_EQ(profile.GetProfileInt("Settings", "TypeConnection", -1), 1);
    EXPECT_EQ(stored.Find(wxString(password)), wxNOT_FOUND);

    // At the next start the password is asked for (no keyring here) and the database opens.
    hook.onDialog = [&](wxDialog* dialog) {
        auto* ask = dynamic_cast<wxTextEntryDialog*>(dialog);
        if (!ask)
            return static_cast<int>(wxID_CANCEL);
        ask->SetValue(password);
        return static_cast<int>(wxID_OK);
    };
    wxString connection = stored;
    ASSERT_TRUE(CompleteServerPassword(connection));
    db::CDataSource ds;
    EXPECT_EQ(ds.OpenFromInitializationString(connection.wc_str()), S_OK);
}

} // namespace
