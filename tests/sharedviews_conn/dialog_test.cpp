// The connection dialog driven in a real window: opening on each kind's string, the layouts,
// OK enabled only by a successful test, the hosts' limits on the kinds, and the test and the
// catalog list against real databases.
#include "ConnFixture.h"
#include "BuildPaths.h"

#include "MariaTest.h"
#include "PgTest.h"
#include "conn/ConnStrings.h"
#include "db/ConnectionString.h"
#include "db/SqliteFile.h"
#include "utl/Link.h"

#include <wx/filefn.h>

#include <filesystem>
#include <vector>

namespace {

// Both texts are compared whole with the last message the hook caught, so changing a single
// character of the dialog's wording fails the tests that use them.
const wxString kParseError = "Errore nell'analizzare la stringa di connessione!";
const wxString kSuccess = "Connessione avvenuta con successo";

TEST_F(ConnTest, UnreadableStringsShowTheParseMessageAndCancel)
{
    // The three strings fail in different ways. ParseConnString returns false for "", while for
    // the other two it returns true and leaves the kind at -1: one has nothing but a provider, the
    // other a provider that is none of the three. The dialog therefore has to look at the kind as
    // well as at the parser's result.
    for (const char* conn : {"", "Provider=SQLOLEDB.1", "Provider=OraOLEDB;Data Source=x"}) {
        CConnDlgProbe dlg(frame);
        // Run calls the callback on the open dialog, so a flag still false afterwards tells that
        // the window gave up before it was shown.
        bool shown = false;
        EXPECT_EQ(Run(dlg, conn, [&](CConnDlgProbe&) { shown = true; }), IDCANCEL) << conn;
        EXPECT_FALSE(shown) << conn;
        EXPECT_EQ(hook.last(), kParseError) << conn;
        // A refused string stays in m_strConn exactly as it was set, with no part of it rewritten
        // by the failed parse.
        EXPECT_EQ(dlg.m_strConn, conn);
    }
}

TEST_F(ConnTest, EachKindShowsItsLayout)
{
    {
        CConnDlgProbe dlg(frame);
        Run(dlg, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;User ID=Admin;Password=", [](CConnDlgProbe& d) {
            // The combo's selection is the same number the parser gives as the kind: 0 for Jet, 1
            // for SQLOLEDB, 2 for MyZor. The order of the entries therefore matters, and the
            // layout follows from it.
            EXPECT_EQ(d.m_cbTipoData->GetSelection(), 0);
            EXPECT_EQ(Text(d, CConnDlg::IDC_STATIC_PATH), "/d/a.mdb");
            EXPECT_TRUE(Shown(d, CConnDlg::IDC_BUTTON_OPENFILE));
            for (int id : {CConnDlg::IDC_EDIT_SERVER, CConnDlg::IDC_EDIT_PORT, CConnDlg::IDC_COMBO_CATALOG})
                EXPECT_FALSE(Shown(d, id)) << id;
            EXPECT_TRUE(Shown(d, CConnDlg::IDC_EDIT_USER) && Shown(d, CConnDlg::IDC_EDIT_PASSWORD));
            // OK is off even though the string already names a file and a user: a string handed in
            // by the caller counts as untested.
            EXPECT_FALSE(OkEnabled(d));
            Picture(d, "conn-jet");
        });
    }
    {
        CConnDlgProbe dlg(frame);
        Run(dlg, "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv;User ID=u;Password=\"\"",
            [](CConnDlgProbe& d) {
                EXPECT_EQ(d.m_cbTipoData->GetSelection(), 1);
                EXPECT_EQ(Text(d, CConnDlg::IDC_EDIT_SERVER), "srv");
                EXPECT_EQ(Text(d, CConnDlg::IDC_COMBO_CATALOG), "Gest");
                // The string holds Password="", a quoted empty value; the field must show nothing
                // rather than two quotation marks.
                EXPECT_EQ(Text(d, CConnDlg::IDC_EDIT_PASSWORD), "");
                EXPECT_TRUE(Shown(d, CConnDlg::IDC_EDIT_SERVER) && Shown(d, CConnDlg::IDC_COMBO_CATALOG));
                // This kind has no port field because its port travels inside the data source, as
                // in "host,5433", which the parser hands back in one piece.
                EXPECT_FALSE(Shown(d, CConnDlg::IDC_EDIT_PORT) || Shown(d, CConnDlg::IDC_BUTTON_OPENFILE) ||
                             Shown(d, CConnDlg::IDC_STATIC_PATH));
            });
    }
    {
        CConnDlgProbe dlg(frame);
        Run(dlg, "Provider=MyZor.MyZorProv.1;Password=;ID utente=u;Origine dati=my;Catalogo iniziale=c",
            [](CConnDlgProbe& d) {
                EXPECT_EQ(d.m_cbTipoData->GetSelection(), 2);
                // The string has no Percorso, the key the port is read from, so 3306 is the
                // default filled in for this kind.
                EXPECT_EQ(Text(d, CConnDlg::IDC_EDIT_PORT), "3306");
                EXPECT_TRUE(Shown(d, CConnDlg::IDC_EDIT_PORT) && Shown(d, CConnDlg::IDC_EDIT_SERVER));
                EXPECT_FALSE(Shown(d, CConnDlg::IDC_BUTTON_OPENFILE));
            });
    }
}

// The server layout with every field, for a person to look at (only the first window a test
// process opens can be captured, so it has a test of its own).
TEST_F(ConnTest, PictureOfTheServerLayout)
{
    CConnDlgProbe dlg(frame);
    Run(dlg, "Provider=MyZor.MyZorProv.1;Password=segreta;ID utente=mario;Origine dati=server1;Catalogo iniziale=Gest",
        [](CConnDlgProbe& d) { Picture(d, "conn-server"); });
}

// The steps in the callback build on each other. Each change of the login is made only after a
// successful test has turned OK on; otherwise a disabled button would say nothing about the change
// just made.
TEST_F(ConnTest, OkFollowsASuccessfulTestAndChangesOfTheLoginDisableIt)
{
    testenv::TempDir dir("conn");
    const auto file = dir / "shared.mdb";
    const std::filesystem::path model = std::filesystem::path(buildpaths::ProgramDir()) / "ModZor.mdb";
    // The connection is tested on a copy in a temporary folder, which leaves the model in the
    // program's folder alone.
    std::filesystem::copy_file(model, file);
    CConnDlgProbe dlg(frame);
    const int result = Run(dlg, JetString(file), [&](CConnDlgProbe& d) {
        EXPECT_FALSE(OkEnabled(d));
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_EQ(hook.last(), kSuccess);
        EXPECT_TRUE(OkEnabled(d));
        // Typing a catalog leaves OK on, unlike the four login fields below: the Jet form has no
        // key for a catalog, so the tested connection is still the same one.
        Type(d, CConnDlg::IDC_COMBO_CATALOG, "altro");
        EXPECT_TRUE(OkEnabled(d));
        // Server and port are hidden in the Jet layout, yet typing in them turns OK off too: the
        // rule holds for the fields whatever kind is selected.
        for (int id : {CConnDlg::IDC_EDIT_USER, CConnDlg::IDC_EDIT_PASSWORD, CConnDlg::IDC_EDIT_SERVER,
                       CConnDlg::IDC_EDIT_PORT}) {
            // The text typed must still let the next test succeed, so the user becomes Admin and
            // the other three fields are emptied.
            Type(d, id, id == CConnDlg::IDC_EDIT_USER ? "Admin" : "");
            EXPECT_FALSE(OkEnabled(d)) << id;
            // Testing again turns OK back on for the next round of the loop; without it the next
            // field would start from a button already disabled.
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
            EXPECT_TRUE(OkEnabled(d)) << id;
        }
        // Choosing a file disables it as well; the test on that file enables it again.
        d.m_chooseFileForTest = [&](wxString& path, bool save) {
            EXPECT_FALSE(save);
            path = file.string();
            return true;
        };
        // The file chosen is the very one just tested, so it is the act of choosing that turns OK
        // off, not a difference between the old path and the new.
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_OPENFILE));
        EXPECT_FALSE(OkEnabled(d));
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_TRUE(OkEnabled(d));
        ASSERT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, IDOK);
    // The string built on OK equals the one the dialog opened with, which also shows that the
    // catalog "altro" typed earlier does not reach a Jet string.
    EXPECT_EQ(dlg.m_strConn, JetString(file));
}

TEST_F(ConnTest, UserFoldersAreTheDesktopsOwn)
{
    CConnDlgProbe dlg(frame);
    wxString personal = "x", programs = "x", desktop = "x";
    EXPECT_TRUE(dlg.GetUserFolder(personal, programs, desktop));
    EXPECT_FALSE(personal.empty());
    EXPECT_FALSE(desktop.empty());
    wxString data;
    // The expected programs folder is built from this variable, so it has to be set in the
    // environment of the test; wxGetEnv returns false when it is not, and the test ends here.
    ASSERT_TRUE(wxGetEnv("XDG_DATA_HOME", &data));
    EXPECT_EQ(programs, data + "/applications");
}

TEST_F(ConnTest, ADatabaseWithoutInfoConnIsNotSupported)
{
    testenv::TempDir dir("conn");
    const auto file = dir / "empty.mdb";
    // The new file opens as a Jet database but holds no tables, so what fails is the search for
    // InfoConn and not the connection itself.
    ASSERT_TRUE(db::CreateSqliteFile(file.string()));
    CConnDlgProbe dlg(frame);
    Run(dlg, JetString(file), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_EQ(hook.last(), "Database non supportato");
        EXPECT_FALSE(OkEnabled(d));
    });
}

TEST_F(ConnTest, HostsLimitTheKinds)
{
    // The host is set before the dialog is built, and its limit is met when a kind is chosen: in
    // this one the selection goes back to 0 and a message says that only Jet is possible.
    SetHost("Caspilo");
    {
        CConnDlgProbe dlg(frame);
        Run(dlg, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb;User ID=Admin;Password=", [&](CConnDlgProbe& d) {
            for (int kind : {1, 0}) {
                ChooseKind(d, kind);
                EXPECT_EQ(hook.last(), wxString::FromUTF8("In Caspilo è possibile effettuare collegamenti solo con "
                                                          "database Jet 4.0!"));
                EXPECT_EQ(d.m_cbTipoData->GetSelection(), 0);
            }
        });
    }
    SetHost("Zorbenta");
    CConnDlgProbe dlg(frame);
    Run(dlg, "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv", [&](CConnDlgProbe& d) {
        // Counting the messages before the choice shows that refusing the MySQL kind brings
        // exactly one, not a second one caused by putting the selection back.
        const size_t before = hook.messages().size();
        ChooseKind(d, 2);
        ASSERT_EQ(hook.messages().size(), before + 1);
        EXPECT_TRUE(hook.last().StartsWith("Spiacenti, ma abbiamo riscontrato dei problemi"));
        // The refusal falls back to Jet, not to the SQLOLEDB kind the dialog opened with, and the
        // layout must follow: the file button appears and the server field goes. Kind 1 can still
        // be chosen afterwards.
        EXPECT_EQ(d.m_cbTipoData->GetSelection(), 0);
        EXPECT_TRUE(Shown(d, CConnDlg::IDC_BUTTON_OPENFILE));
        EXPECT_FALSE(Shown(d, CConnDlg::IDC_EDIT_SERVER));
        ChooseKind(d, 1);
        EXPECT_TRUE(Shown(d, CConnDlg::IDC_EDIT_SERVER));
    });
}

TEST_F(ConnTest, OkWithNoKindSelectedIsNotSupported)
{
    CConnDlgProbe dlg(frame);
    const int result = Run(dlg, "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv", [&](CConnDlgProbe& d) {
        d.m_cbTipoData->SetSelection(wxNOT_FOUND);
        // OK is off until a test succeeds, so it is enabled by hand to reach the check its handler
        // makes on the kind.
        d.FindWindow(wxID_OK)->Enable();
        ASSERT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_EQ(hook.last(), "Database non supportato");
        // The refusal leaves the dialog open for another choice, so the click on OK does not
        // produce IDOK and the result below is IDCANCEL.
        EXPECT_TRUE(d.IsModal());
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(ConnTest, HelpOpensTheVideoOnTheSiteAndIsOffWithoutOne)
{
    GetAppProfile().WriteProfileString("Update", "Server", "https://sito.example");
    std::vector<wxString> opened;
    // The launcher replaces the opening of a browser and records each address; returning true
    // reports that it was opened.
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    {
        CConnDlgProbe dlg(frame);
        Run(dlg, "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv", [](CConnDlgProbe& d) {
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_AIUTO));
        });
    }
    EXPECT_EQ(opened, std::vector<wxString>{"https://sito.example/video/viewmovie.php?idmovie=0"});
    // The setting is emptied before the second dialog is built, and that dialog has its help
    // button off as soon as it is shown.
    GetAppProfile().WriteProfileString("Update", "Server", "");
    CConnDlgProbe dlg(frame);
    Run(dlg, "Provider=SQLOLEDB.1;Initial Catalog=Gest;Data Source=srv",
        [](CConnDlgProbe& d) { EXPECT_FALSE(d.FindWindow(CConnDlg::IDC_AIUTO)->IsEnabled()); });
    // The launcher holds a reference to the local vector, so it must be removed before the test
    // returns. A failed ASSERT inside a callback leaves only that callback, so this line is still
    // reached.
    SetAddressLauncher(nullptr);
}

// The MySQL kind on the test's MariaDB server: the test of a database made for the program and
// of an empty one, the server's catalogs, and a refused login in the server's own words.
TEST_F(ConnTest, MySqlKindTestsListsAndRefusesOnARealServer)
{
    REQUIRE_MARIADB();
    const testenv::MariaServer server = testenv::MariaServerInfo();
    testenv::ScratchMariaDatabase shared, empty;
    // Only the first database gets InfoConn. That table is what makes the test accept it below and
    // refuse the other one, though the login is the same for both.
    testenv::RunOnMaria("CREATE TABLE " + shared.name() +
                        ".InfoConn (IDConn INT AUTO_INCREMENT PRIMARY KEY, IDDitta INT, Computer VARCHAR(50), "
                        "Utente VARCHAR(50), IP VARCHAR(50), DataAccesso DATETIME, DataUscita DATETIME) ENGINE=InnoDB");
    shvw::conn::ConnFields fields;
    fields.dataSource = server.host;
    fields.port = server.port;
    fields.user = server.user;
    fields.password = server.password;
    fields.catalog = shared.name();
    CConnDlgProbe dlg(frame);
    // The string comes from BuildConnString rather than being joined by hand, so that a server
    // password holding ";" or "=" arrives whole.
    Run(dlg, shvw::conn::BuildConnString(shvw::conn::CONN_MYSQL, fields), [&](CConnDlgProbe& d) {
        EXPECT_EQ(Text(d, CConnDlg::IDC_EDIT_PORT), wxString(server.port));
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_EQ(hook.last(), kSuccess);
        EXPECT_TRUE(OkEnabled(d));

        // The catalogs are read when the list drops down, so the event is sent by hand.
        // ProcessWindowEvent handles it before returning, and the checks can follow at once.
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, CConnDlg::IDC_COMBO_CATALOG);
        drop.SetEventObject(d.m_cbCatalog);
        d.m_cbCatalog->ProcessWindowEvent(drop);
        EXPECT_NE(d.m_cbCatalog->FindString(wxString(shared.name())), wxNOT_FOUND);
        EXPECT_NE(d.m_cbCatalog->FindString(wxString(empty.name())), wxNOT_FOUND);
        // The server's own "mysql" database is left out of the list, as it is not one the program
        // could work on.
        EXPECT_EQ(d.m_cbCatalog->FindString("mysql"), wxNOT_FOUND);
        EXPECT_EQ(d.m_cbCatalog->GetSelection(), 0);

        // Filling the list selected its first entry, so the name to test is set explicitly.
        d.m_cbCatalog->SetValue(wxString(empty.name()));
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_EQ(hook.last(), "Database non supportato");

        Type(d, CConnDlg::IDC_EDIT_PASSWORD, "sbagliata");
        EXPECT_FALSE(OkEnabled(d));
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        // Only a fragment is searched for, because the server's full text also names the user and
        // the host, which change from one machine to another.
        EXPECT_NE(hook.last().Find("Access denied for user"), wxNOT_FOUND) << hook.last();
        EXPECT_EQ(hook.last().Find("sbagliata"), wxNOT_FOUND) << "the password is never shown";
        EXPECT_FALSE(OkEnabled(d));
    });
}

// The test of a MySQL connection tells when the server keeps a vanished workstation's session, and
// its locks, past five minutes by its own settings (the system's, over two hours, when it leaves
// them at 0), which the program cannot bound from its end.
TEST_F(ConnTest, MySqlTestTellsAServerThatKeepsADeadWorkstationsLocksLong)
{
    REQUIRE_MARIADB();
    const testenv::MariaServer server = testenv::MariaServerInfo();
    testenv::ScratchMariaDatabase shared;
    testenv::RunOnMaria("CREATE TABLE " + shared.name() +
                        ".InfoConn (IDConn INT AUTO_INCREMENT PRIMARY KEY, IDDitta INT, Computer VARCHAR(50), "
                        "Utente VARCHAR(50), IP VARCHAR(50), DataAccesso DATETIME, DataUscita DATETIME) ENGINE=InnoDB");
    // SET GLOBAL changes the whole server and outlives the test, so the three values are read
    // first and put back at the end. CONCAT_WS joins them with commas, the form the lambda below
    // takes, so the same code restores them.
    const std::string before = testenv::RunOnMaria(
        "SELECT CONCAT_WS(',', @@global.tcp_keepalive_time, @@global.tcp_keepalive_interval, "
        "@@global.tcp_keepalive_probes)");
    const auto set = [](const std::string& values) {
        // The values are split at the first and the last comma. For "240,20,3" these are at 3 and
        // 6: the time is the first 3 characters, the interval the 2 from position 4, and the
        // probes the rest from 7.
        const std::size_t a = values.find(','), b = values.rfind(',');
        testenv::RunOnMaria("SET GLOBAL tcp_keepalive_time = " + values.substr(0, a));
        testenv::RunOnMaria("SET GLOBAL tcp_keepalive_interval = " + values.substr(a + 1, b - a - 1));
        testenv::RunOnMaria("SET GLOBAL tcp_keepalive_probes = " + values.substr(b + 1));
    };
    shvw::conn::ConnFields fields;
    fields.dataSource = server.host;
    fields.port = server.port;
    fields.user = server.user;
    fields.password = server.password;
    fields.catalog = shared.name();
    struct Case {
        const char* settings;
        int minutes; // told; 0 nothing
    } const cases[] = {{"30,10,3", 0}, {"240,20,3", 0}, {"0,0,0", 132}, {"600,60,5", 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        set(c.settings);
        CConnDlgProbe dlg(frame);
        Run(dlg, shvw::conn::BuildConnString(shvw::conn::CONN_MYSQL, fields), [&](CConnDlgProbe& d) {
            // The hook keeps the messages of the earlier cases, so only those after this position
            // belong to the current one.
            const std::size_t seen = hook.messages().size();
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
            const std::vector<wxString> m(hook.messages().begin() + static_cast<std::ptrdiff_t>(seen),
                                          hook.messages().end());
            // Success is told first in every case, and the notice about the locks comes as a
            // second message only when there are minutes to tell.
            ASSERT_EQ(m.size(), c.minutes ? 2u : 1u);
            EXPECT_EQ(m.front(), kSuccess);
            if (c.minutes) {
                EXPECT_EQ(m.back(),
                          wxString::Format(wxString::FromUTF8(
                                               "Il server MySQL conserva fino a circa %d minuti i blocchi di una "
                                               "postazione che perde la connessione: per tutto quel tempo le altre "
                                               "postazioni non possono salvare i dati che essa teneva bloccati. Per "
                                               "ridurlo impostare tcp_keepalive_time, tcp_keepalive_interval e "
                                               "tcp_keepalive_probes nella configurazione del server (vedere il file "
                                               "README)."),
                                           c.minutes));
            }
            // The notice does not count as a failed test: OK is enabled with it as without it.
            EXPECT_TRUE(OkEnabled(d));
        });
    }
    set(before);
}

TEST_F(ConnTest, ServerLoginAndCatalogs)
{
    REQUIRE_PG();
    const testenv::PgServer server = testenv::PgServerInfo();
    // The port is joined to the host with a comma, the form this kind uses for its data source;
    // with no port the host stands alone.
    const wxString address = wxString(server.host) + (server.port.empty() ? "" : "," + server.port);
    CConnDlgProbe dlg(frame);
    const wxString conn = "Provider=SQLOLEDB.1;Initial Catalog=postgres;Data Source=" + address + ";User ID=" +
                          wxString(server.user) + ";Password=" + wxString(server.password);
    Run(dlg, conn, [&](CConnDlgProbe& d) {
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, CConnDlg::IDC_COMBO_CATALOG);
        drop.SetEventObject(d.m_cbCatalog);
        d.m_cbCatalog->ProcessWindowEvent(drop);
        EXPECT_NE(d.m_cbCatalog->FindString("postgres"), wxNOT_FOUND);
        EXPECT_EQ(d.m_cbCatalog->GetSelection(), 0);

        // The user does not exist on the server, and finding its name in the message shows that
        // the refusal concerns the login just typed and not the one in the opening string.
        Type(d, CConnDlg::IDC_EDIT_USER, "nessuno_utente");
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_CONNREADY));
        EXPECT_NE(hook.last().Find("nessuno_utente"), wxNOT_FOUND) << hook.last();
        EXPECT_FALSE(OkEnabled(d));
    });
}

} // namespace
