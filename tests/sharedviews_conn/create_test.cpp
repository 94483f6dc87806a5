// New shared databases made from a model by the dialog's "Nuova Base Dati": the replayed
// schema, the base rows as the copy writes them, stopping the copy, and the clean-up of every
// failure, on a file, on the test cluster and on the test MariaDB server.
#include "ConnFixture.h"
#include "data/schema/ExpressionIndexes.h"
#include "data/schema/SharedSchema.h"
#include "BuildPaths.h"

#include "MsgDlg.h"
#include "conn/SchemaReplay.h"
#include "db/SqliteFile.h"
#include "MariaTest.h"
#include "PgTest.h"
#include "conn/ConnStrings.h"
#include "data/schema/SharedSchema.h"
#include "db/MariaProvider.h"
#include "db/NumberingLock.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Session.h"
#include "db/Utf8.h"
#include "win/nocase.h"

#include <wx/filefn.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>

#include <unistd.h>

namespace {

// The closing warning of a failed creation on a file; the one below it serves both server kinds.
// The tests compare the whole text, so a change of wording in the dialog has to be made here too.
const wxString kFileWarning = "Impossibile creare il database nella posizione richiesta!";
const wxString kServerWarning = "Impossibile creare il database nel server richiesto!";

// A statement's rows as text, "|" between the columns, "-" for null.
std::vector<std::string> Rows(db::CSession& session, const std::string& sql)
{
    // A statement that cannot be prepared or run comes back as one row, "(failed) " and its SQL,
    // so that the comparison in the test fails and shows which statement it was. A result without
    // rows is an empty vector.
    std::vector<std::string> out;
    std::unique_ptr<db::Statement> st;
    if (FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()))
        return {"(failed) " + sql};
    // Whatever is not S_OK ends the reading, the end of the rows and a fetch error alike.
    while (st->MoveNext() == S_OK) {
        std::string row;
        // The bar goes before each column but the first, and null is asked for before the text is
        // read: 'A', null, 3 becomes "A|-|3". A stored "-" looks the same as a null.
        for (int c = 0; c < st->ColumnCount(); ++c)
            row += (c ? "|" : "") + (st->IsNull(c) ? std::string("-") : std::string(st->GetText(c)));
        out.push_back(row);
    }
    return out;
}

// Callers declare the source before the session, so that on leaving the scope the session is
// destroyed first. The session is not opened when the source fails.
bool Open(const std::wstring& conn, db::CDataSource& source, db::CSession& session)
{
    return SUCCEEDED(source.OpenFromInitializationString(conn.c_str())) && SUCCEEDED(session.Open(source));
}

// The fatal assertion returns from this helper alone: the test is marked as failed, but the caller
// goes on with its next statement.
void Exec(db::CSession& session, const std::string& sql)
{
    ASSERT_EQ(session.GetConnection()->Execute(sql), S_OK) << sql;
}

// A small model: the model's schema with the base tables holding the rows the copy's rules
// are about.
class CreateTest : public ConnTest {
protected:
    // Works on a copy of the model in the test's own folder, so that the model in the program's
    // folder is never changed. The fixture's SetUp has to run first, as it creates the profile
    // written to at the end.
    void SetUp() override
    {
        ConnTest::SetUp();
        const auto model = dir / "ModZor.mdb";
        std::filesystem::copy_file(std::filesystem::path(buildpaths::ProgramDir()) / "ModZor.mdb", model);
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(db::JetConnectionString(model.wstring()), source, s));
        // The model's own rows go, so that the rows inserted below are all the copy finds and the
        // expected results can be written out in full.
        for (const char* table : {"Comuni", "Banche", "CodIstat", "Cambi", "Stampe"})
            Exec(s, std::string("DELETE FROM ") + table);
        // Spaces at both ends, capitals and a negative coordinate in one row: the copy must give
        // "San giovanni" and "Lombardia", and null for the -1.
        Exec(s, "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy) "
                "VALUES(' SAN GIOVANNI ', 'MI', 'H001', '20100', '  LOMBARDIA ', NULL, -1, NULL)");
        // The first letter keeps its case and the rest goes to lower case, so "dOMO" must become
        // "domo" and not "Domo". The coordinate 0 must stay 0, unlike the -1 above.
        Exec(s, "INSERT INTO Comuni (Comune, Provincia, Regione, rcx, rcy) VALUES('dOMO', 'VB', 'piemonte', 0, 12)");
        // The apostrophe has to be doubled again in the statement the copy writes, and the letter
        // after it is lowered too: "L'aquila". The columns not given here stay null.
        Exec(s, "INSERT INTO Comuni (Comune, Provincia) VALUES('L''AQUILA', 'AQ')");
        for (int n = 1; n <= 5; ++n)
            Exec(s, "INSERT INTO Banche (Banca, ABI) VALUES('BANCA " + std::to_string(n) + "', '0" + std::to_string(n) +
                        "')");
        Exec(s, "INSERT INTO CodIstat (Sigla, Codice, Descrizione) VALUES('A', '01', 'AGRICOLTURA')");
        // Aggiornabile is 0 here on purpose: the copy is expected to write 1 whatever the model
        // holds.
        Exec(s, "INSERT INTO Cambi (Stato, Simbolo, Descrizione, Valore, Aggiornabile) "
                "VALUES('STATI UNITI', 'USD', 'DOLLARO', 1.5, 0)");
        // The empty Categoria must arrive as null. The keys 500 and 640 leave a gap, so a copy
        // that numbered the rows anew would be noticed.
        Exec(s, "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) "
                "VALUES(500, 'Cli.Nome', 'Nome', 1, 3, '', 2)");
        Exec(s, "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) "
                "VALUES(640, 'Cli.Via', 'Via', 1, 0, 'Cliente', 4)");
        // The connection to the model is closed before the dialog comes to read the same file.
        s.Close();
        source.Close();
        // From here on the dialog looks for the model in the test's folder instead of the
        // program's. The final "/" is needed: without it the model is not found.
        GetAppProfile().WriteProfileString("Settings", "Directory", wxString(dir.path().string()) + "/");
    }

    // The model's print fields numbered by the database, two of them with their keys.
    void NumberPrintFieldsInTheModel()
    {
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(db::JetConnectionString((dir / "ModZor.mdb").wstring()), source, s));
        // The table is made again because IDStampa has to be a counter and the primary key. The
        // two rows are those of SetUp, so ExpectBaseRows holds for this model as well.
        Exec(s, "DROP TABLE Stampe");
        Exec(s, "CREATE TABLE Stampe (IDStampa COUNTER PRIMARY KEY, Campo TEXT(50), Nome TEXT(100), Tipo SMALLINT, "
                "SottoTipo SMALLINT, Categoria TEXT(50), NCat SMALLINT)");
        Exec(s, "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) "
                "VALUES(500, 'Cli.Nome', 'Nome', 1, 3, '', 2)");
        Exec(s, "INSERT INTO Stampe (IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat) "
                "VALUES(640, 'Cli.Via', 'Via', 1, 0, 'Cliente', 4)");
    }

    // The base rows of a new database, as the copy's rules must leave them.
    void ExpectBaseRows(db::CSession& s, int banks = 5)
    {
        // Ordering by IDComune gives the rows in the order they were copied. Text is trimmed and
        // lowered after its first letter, -1 turns into null, and 0 and 12 stay as they are.
        EXPECT_EQ(Rows(s, "SELECT Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy FROM Comuni ORDER BY IDComune"),
                  (std::vector<std::string>{"San giovanni|MI|H001|20100|Lombardia|-|-|-", "domo|VB|-|-|piemonte|-|0|12",
                                            "L'aquila|AQ|-|-|-|-|-|-"}));
        EXPECT_EQ(Rows(s, "SELECT COUNT(*) FROM Banche"), std::vector<std::string>{std::to_string(banks)});
        // Fewer than five banks means that the copy was stopped there. The tables after Banche are
        // then the caller's to check.
        if (banks < 5)
            return;
        EXPECT_EQ(Rows(s, "SELECT Banca, ABI FROM Banche ORDER BY IDBanca")[0], "Banca 1|01");
        EXPECT_EQ(Rows(s, "SELECT Sigla, Codice, Descrizione FROM CodIstat"),
                  std::vector<std::string>{"A|01|Agricoltura"});
        const auto cambi = Rows(s, "SELECT Stato, Simbolo, Descrizione, Valore, Aggiornabile FROM Cambi");
        ASSERT_EQ(cambi.size(), 1u);
        // The first 26 characters end just after the decimal point, so the comparison does not
        // depend on how many decimals the engine writes for 1.5.
        EXPECT_EQ(cambi[0].substr(0, 26), "Stati uniti|USD|Dollaro|1.");
        // The last character is Aggiornabile, 1 here although the model has 0.
        EXPECT_EQ(cambi[0].back(), '1');
        // The keys are the model's own, and the empty Categoria of the first row shows as null.
        EXPECT_EQ(Rows(s, "SELECT IDStampa, Campo, Nome, Tipo, SottoTipo, Categoria, NCat FROM Stampe ORDER BY IDStampa"),
                  (std::vector<std::string>{"500|Cli.Nome|Nome|1|3|-|2", "640|Cli.Via|Via|1|0|Cliente|4"}));
    }

    // Every table of the model is in the new database with its columns and whole indexes.
    void ExpectSchemaOfModel(db::CSession& made)
    {
        // Reads the model over a connection of its own and compares it table by table with the new
        // database. A failed assertion ends this helper, so the tables after it are then not
        // compared.
        db::CDataSource source;
        db::CSession model;
        ASSERT_TRUE(Open(db::JetConnectionString((dir / "ModZor.mdb").wstring()), source, model));
        std::vector<db::SchemaTable> tables, madeTables;
        ASSERT_EQ(model.GetTables(tables), S_OK);
        ASSERT_EQ(made.GetTables(madeTables), S_OK);
        // A MariaDB database has the numbering's own table besides (none is needed elsewhere).
        const auto numbering = std::find_if(madeTables.begin(), madeTables.end(), [](const db::SchemaTable& t) {
            return EqualsNoCase(t.name, db::kNumberingTable);
        });
        // The numbering's table must be there on MariaDB and must not be there on the other
        // engines; both cases are checked by the one comparison.
        EXPECT_EQ(numbering != madeTables.end(), made.GetEngine() == db::Engine::MariaDB);
        // Taken out of the list so that the number of tables can be compared with the model's.
        if (numbering != madeTables.end())
            madeTables.erase(numbering);
        ASSERT_EQ(madeTables.size(), tables.size());
        for (const auto& table : tables) {
            SCOPED_TRACE(table.name);
            std::vector<db::SchemaColumn> a, b;
            model.GetColumns(db::FromUtf8(table.name).c_str(), a);
            made.GetColumns(db::FromUtf8(table.name).c_str(), b);
            // Columns are paired by position, so their order counts too. The sizes have to agree
            // before the loop, which would otherwise read past the end of the shorter list.
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                // Names may differ in case; the type and the automatic key have to be the same.
                EXPECT_TRUE(EqualsNoCase(a[i].name, b[i].name)) << a[i].name;
                EXPECT_EQ(a[i].type, b[i].type) << a[i].name;
                EXPECT_EQ(a[i].autoKey, b[i].autoKey) << a[i].name;
            }
            std::vector<db::SchemaIndex> ia, ib;
            model.GetIndexes(db::FromUtf8(table.name).c_str(), ia);
            made.GetIndexes(db::FromUtf8(table.name).c_str(), ib);
            // Maps by lower-case name, so that neither the order in which an engine lists its
            // indexes nor the case of their names matters.
            std::map<std::string, std::string> want, got;
            // Uniqueness and the columns in their order as one text: a unique index on Banca and
            // ABI gives "unique:banca,abi,". The same columns in another order are a different
            // index.
            const auto describe = [](const db::SchemaIndex& index) {
                std::string text = index.unique ? "unique:" : "";
                for (const auto& c : index.columns)
                    text += wxString::FromUTF8(c).Lower().utf8_string() + ",";
                return text;
            };
            for (const auto& index : ia)
                if (!index.primaryKey)
                    want[wxString::FromUTF8(index.name).Lower().utf8_string()] = describe(index);
            // The connection that follows the creation adds the indexes of the shared schema a
            // model made before lacks: those only may stand beside the model's, and the numbers'.
            const db::TableDef* defined = shschema::FindTable(table.name);
            for (const auto& index : ib) {
                const std::string name = wxString::FromUTF8(index.name).Lower().utf8_string();
                // Primary keys are left out on both sides. SQLite gives names starting with
                // "sqlite_autoindex" to the indexes it makes itself for a constraint.
                if (index.primaryKey || index.name.rfind("sqlite_autoindex", 0) == 0)
                    continue;
                bool added = EqualsNoCase(index.name, shschema::DocNumberIndexName(false)) ||
                             EqualsNoCase(index.name, shschema::DocNumberIndexName(true));
                // An index counts as added only when the model has none of that name; one the
                // model has must go into the comparison, or its loss would be reported wrongly.
                // For a table the shared schema does not define the pointer is null and the loop
                // runs over an empty list.
                for (const auto& d : defined ? defined->indexes : std::vector<db::IndexDef>{})
                    added = added || (!want.count(name) && EqualsNoCase(d.name, index.name));
                // And the lists' text orders, which the server's engine indexes of its own.
                for (const auto& order : shschema::TextOrderIndexNames(made.GetEngine(), table.name))
                    added = added || (!want.count(name) && EqualsNoCase(order, index.name));
                if (!added)
                    got[name] = describe(index);
            }
            // One comparison finds an index lost, one too many, and one with other columns or
            // another uniqueness.
            EXPECT_EQ(got, want);
        }
    }

    // Clicks "Annulla" on the progress window when the copy is about to insert this row.
    void StopAt(CConnDlgProbe& dlg, const wxString& statementStart)
    {
        // The dialog hands its statements to this hook before running them, and true refuses one.
        // The text is captured by value because the hook is called long after StopAt has returned;
        // the dialog is captured by reference and must still be there.
        dlg.m_refusedForTest = [this, &dlg, statementStart](const wxString& statement) {
            // Meanwhile only the progress window takes input.
            if (statement.StartsWith("INSERT")) {
                EXPECT_FALSE(frame->IsEnabled());
                EXPECT_FALSE(dlg.IsEnabled());
            }
            // The dialog does not hand out its progress window, so it is looked for by its type
            // among the top-level windows.
            if (statement.StartsWith(statementStart))
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* progress = dynamic_cast<CMsgDlg*>(w))
                        testenv::ClickButton(progress, wxID_CANCEL);
            // The statement is let through even after the click, so the row at which the copy is
            // stopped is still written.
            return false;
        };
    }

    // Holds the copied model and the files the tests make; the tests also list it to find what a
    // failed creation left behind.
    testenv::TempDir dir{"create"};
};

// The provider in this string is what puts the dialog on a file database: Run sets nothing else.
// The tests pass it "old.mdb", a file that none of them creates.
wxString JetOn(const std::filesystem::path& file)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString(file.string()) +
           ";User ID=Admin;Password=;Mode=Share Deny None";
}

size_t PrivateTempFiles()
{
    // Counts the files whose name starts with "model" and that lie directly in a folder called
    // "tmp", at any depth below the test's home. The tests expect 0 once the dialog is done, after
    // a success and after a failure.
    const auto folder = testenv::Home();
    size_t n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().parent_path().filename() == "tmp" && entry.path().filename().string().rfind("model", 0) == 0)
            ++n;
    return n;
}

// The whole way of a successful creation: choose a file, create, connect. The result is then read
// over a new connection, so that what is checked is what reached the file.
TEST_F(CreateTest, ANewFileHoldsTheModelsTablesAndTheBaseRows)
{
    const auto made = dir / "Nuovo.mdb";
    CConnDlgProbe dlg(frame);
    // Takes the place of the system's file dialog: it fills in the path and returns true for a
    // choice, false for a cancel. A new database must ask for a place to save to, not for a file
    // to open.
    dlg.m_chooseFileForTest = [&](wxString& path, bool save) {
        EXPECT_TRUE(save);
        path = made.string();
        return true;
    };
    Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        const auto& m = hook.messages();
        // Without two messages the index size() - 2 below would wrap round, so the test stops
        // here.
        ASSERT_GE(m.size(), 2u);
        // The creation reports first, then the connection that follows it by itself.
        EXPECT_EQ(m[m.size() - 2], "Complimenti, database " + wxString(made.string()) + " creato con successo!");
        EXPECT_EQ(m.back(), "Connessione avvenuta con successo");
        EXPECT_TRUE(OkEnabled(d));
        EXPECT_EQ(Text(d, CConnDlg::IDC_STATIC_PATH), wxString(made.string()));
    });
    EXPECT_EQ(PrivateTempFiles(), 0u);
    db::CDataSource source;
    db::CSession s;
    ASSERT_TRUE(Open(db::JetConnectionString(made.wstring()), source, s));
    ExpectSchemaOfModel(s);
    ExpectBaseRows(s);

    // A file made here serves as a model in turn: the key's own index is not made twice.
    const auto again = dir / "again.mdb";
    // The target is a new file without the model's tables, and the source of the replay is the
    // file just made, with the indexes its first connection added to those of the model.
    ASSERT_TRUE(db::CreateSqliteFile(again.string()));
    db::CDataSource againSource;
    db::CSession againSession;
    ASSERT_TRUE(Open(db::JetConnectionString(again.wstring()), againSource, againSession));
    std::string failed;
    EXPECT_EQ(shvw::conn::ReplaySchema(s, againSession, shvw::conn::DdlForm::Jet, {}, failed), S_OK) << failed;
}

// Two failures one after the other in the same dialog: no file chosen, then a table refused
// halfway. The second also shows that the dialog can be used again after the first.
TEST_F(CreateTest, ACancelledFileDialogOrAFailedTableLeavesNoFile)
{
    const auto made = dir / "Nuovo.mdb";
    CConnDlgProbe dlg(frame);
    dlg.m_chooseFileForTest = [](wxString&, bool) { return false; };
    Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        // Compared with the whole list: a cancel gives this one warning and nothing before it.
        EXPECT_EQ(hook.messages(), std::vector<wxString>{kFileWarning});
        int tables = 0;
        d.m_chooseFileForTest = [&](wxString& path, bool) {
            path = made.string();
            return true;
        };
        // The counter grows for CREATE TABLE statements alone, since && stops at the first false.
        // The third is refused, so two tables have been made by then and there is something to
        // clean up. The counter belongs to this step, and the hook must not be called after it
        // ends.
        d.m_refusedForTest = [&](const wxString& statement) {
            return statement.StartsWith("CREATE TABLE") && ++tables == 3;
        };
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_EQ(hook.last(), kFileWarning);
        EXPECT_FALSE(OkEnabled(d));
    });
    // Every name starting with "Nuovo" counts, so a working file such as "Nuovo.mdb.x.tmp" would
    // be found as well as the database itself.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("Nuovo", 0), std::string::npos) << entry.path();
    EXPECT_EQ(PrivateTempFiles(), 0u);
}

TEST_F(CreateTest, TheHostCaspiloMakesItsFilesFromItsOwnModel)
{
    SetHost("Caspilo");
    // The model is renamed, not copied: ModZor.mdb is gone, so the creation can succeed only if
    // the application's name led the dialog to Caspilo.mdb. The next test's SetUp sets the usual
    // name again.
    std::filesystem::rename(dir / "ModZor.mdb", dir / "Caspilo.mdb");
    const auto made = dir / "Nuovo.mdb";
    CConnDlgProbe dlg(frame);
    dlg.m_chooseFileForTest = [&](wxString& path, bool) {
        path = made.string();
        return true;
    };
    Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_TRUE(OkEnabled(d));
    });
    EXPECT_TRUE(std::filesystem::exists(made));
}

TEST_F(CreateTest, AModelThatCannotBeFoundGivesTheWarningAlone)
{
    // The second folder does hold the model, but without its final separator the model is not
    // found there either.
    for (const wxString& folder : {wxString(), wxString(dir.path().string())}) { // no final separator
        GetAppProfile().WriteProfileString("Settings", "Directory", folder);
        CConnDlgProbe dlg(frame);
        // The model is looked for before the user is asked for a file, so reaching this hook is a
        // failure in itself.
        dlg.m_chooseFileForTest = [](wxString&, bool) {
            ADD_FAILURE() << "no file is asked for";
            return false;
        };
        // The hook keeps its messages over both rounds; only those after this mark belong to the
        // present one.
        const size_t before = hook.messages().size();
        Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        });
        EXPECT_EQ(std::vector<wxString>(hook.messages().begin() + static_cast<std::ptrdiff_t>(before),
                                        hook.messages().end()),
                  std::vector<wxString>{kFileWarning})
            << folder;
    }
}

TEST_F(CreateTest, StoppingDuringTheBanksKeepsWhatWasCopied)
{
    // The same stop with both answers: Yes ends the copy where it is, No lets it run to the end.
    for (const int answer : {wxID_YES, wxID_NO}) {
        SCOPED_TRACE(answer == wxID_YES ? "Sì" : "No");
        const auto made = dir / (answer == wxID_YES ? "stop.mdb" : "goon.mdb");
        CConnDlgProbe dlg(frame);
        dlg.m_chooseFileForTest = [&](wxString& path, bool) {
            path = made.string();
            return true;
        };
        // The text has to match the statement as the dialog writes it, columns in the same order
        // and the name already changed: 'Banca 2', not the model's 'BANCA 2'.
        StopAt(dlg, "INSERT INTO Banche (Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin) VALUES('Banca 2'");
        // Given beforehand, because the question comes up while the dialog is running inside Run.
        hook.Answer(answer);
        Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        });
        EXPECT_TRUE(hook.saw("Importazione tabelle base del database, interromepere l'operazione?"));
        // Expected after both answers: a stopped copy still leaves a usable database and is
        // reported as a success.
        EXPECT_TRUE(hook.saw("Complimenti, database " + wxString(made.string()) + " creato con successo!"));
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(db::JetConnectionString(made.wstring()), source, s));
        // Two banks, since the row at which the click came is still written. Comuni was copied
        // before and is complete; the three tables after Banche stay empty.
        if (answer == wxID_YES) {
            ExpectBaseRows(s, 2);
            for (const char* table : {"CodIstat", "Cambi", "Stampe"})
                EXPECT_EQ(Rows(s, std::string("SELECT COUNT(*) FROM ") + table), std::vector<std::string>{"0"});
        } else {
            ExpectBaseRows(s);
        }
    }
}

TEST_F(CreateTest, ARefusedRowIsReportedAndSkipped)
{
    const auto made = dir / "Nuovo.mdb";
    CConnDlgProbe dlg(frame);
    dlg.m_chooseFileForTest = [&](wxString& path, bool) {
        path = made.string();
        return true;
    };
    // Compared as a whole and not by its start, so the columns without a value must be written as
    // NULL. The apostrophe is doubled, and the name is the changed one.
    const wxString refused =
        "INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona, rcx, rcy) VALUES('L''aquila', 'AQ', NULL, NULL, "
        "NULL, NULL, NULL, NULL)";
    dlg.m_refusedForTest = [&](const wxString& statement) { return statement == refused; };
    Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
    });
    EXPECT_TRUE(hook.saw("Errore nell'importazione: " + refused));
    db::CDataSource source;
    db::CSession s;
    ASSERT_TRUE(Open(db::JetConnectionString(made.wstring()), source, s));
    // Two of the three towns: the refused row alone is left out. Stampe is complete, so the copy
    // went on to the tables after it.
    EXPECT_EQ(Rows(s, "SELECT COUNT(*) FROM Comuni"), std::vector<std::string>{"2"});
    EXPECT_EQ(Rows(s, "SELECT COUNT(*) FROM Stampe"), std::vector<std::string>{"2"});
}

// The new file takes its name only when it is whole: until then nothing is at the chosen place,
// so that a creation cut short leaves nothing there that opens like a database. What a killed
// creation left beside the file goes with the next creation; a file already there is kept.
TEST_F(CreateTest, TheFileTakesItsNameOnlyWhenWholeAndAnExistingOneIsKept)
{
    const auto made = dir / "Nuovo.mdb";
    // The shape of a working name: the chosen file's name, a suffix and ".tmp". It holds a real
    // database, as a killed creation could leave it.
    const auto leftover = dir / "Nuovo.mdb.a1B2c3.tmp";
    std::filesystem::copy_file(dir / "ModZor.mdb", leftover);
    // The copy has just been written, so its time is set back by hand. The test covers a leftover
    // two hours old and says nothing of a recent one.
    std::filesystem::last_write_time(leftover, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    CConnDlgProbe dlg(frame);
    dlg.m_chooseFileForTest = [&](wxString& path, bool) {
        path = made.string();
        return true;
    };
    int statements = 0, seenThere = 0;
    // Used here to look and not to refuse: before each statement it notes whether the chosen file
    // exists already, and it lets them all through.
    dlg.m_refusedForTest = [&](const wxString&) {
        ++statements;
        seenThere += std::filesystem::exists(made) ? 1 : 0;
        return false;
    };
    Run(dlg, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_TRUE(OkEnabled(d));
    });
    // Without this the next check would also pass if the hook had never been called.
    EXPECT_GT(statements, 0);
    EXPECT_EQ(seenThere, 0);
    EXPECT_FALSE(std::filesystem::exists(leftover));
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().rfind("Nuovo", 0) == 0)
            beside.push_back(entry.path().filename().string());
    // The exact list: neither a working file nor a companion file of the database may remain
    // beside it.
    EXPECT_EQ(beside, std::vector<std::string>{"Nuovo.mdb"});
    {
        // The block closes this connection before the file's size and time are taken for the
        // comparison below.
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(db::JetConnectionString(made.wstring()), source, s));
        ExpectBaseRows(s);
    }

    // Made again at the same place: refused, the file as it was.
    const auto bytes = std::filesystem::file_size(made);
    // The time is kept besides the size, because a file written again with the same content would
    // have the same size.
    const auto written = std::filesystem::last_write_time(made);
    CConnDlgProbe again(frame);
    // The same choice of file as before. The counting hook is not carried over.
    again.m_chooseFileForTest = dlg.m_chooseFileForTest;
    Run(again, JetOn(dir / "old.mdb"), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_EQ(hook.last(), kFileWarning);
    });
    EXPECT_EQ(std::filesystem::file_size(made), bytes);
    EXPECT_EQ(std::filesystem::last_write_time(made), written);
}

class CreatePgTest : public CreateTest {
protected:
    // Fills address and params as well as returning the string, so a test has to call it before it
    // uses either of them.
    wxString ServerConn(const wxString& catalog)
    {
        const testenv::PgServer server = testenv::PgServerInfo();
        // The port follows the host after a comma, as SQL Server's data sources write it: host
        // "db" and port "5433" give "db,5433". Without a port the host stands alone.
        address = wxString(server.host) + (server.port.empty() ? "" : "," + server.port);
        params.host = server.host;
        params.port = server.port;
        params.user = server.user;
        params.password = server.password;
        return "Provider=SQLOLEDB.1;Initial Catalog=" + catalog + ";Data Source=" + address + ";User ID=" +
               wxString(server.user) + ";Password=" + wxString(server.password);
    }
    bool Exists(const std::string& name)
    {
        db::CDataSource source;
        db::CSession s;
        std::vector<std::string> catalogs;
        // A server that cannot be asked counts as having the database, so a test that expects it
        // gone fails instead of passing for the wrong reason.
        if (!Open(ServerConn("").ToStdWstring(), source, s) || FAILED(s.GetCatalogs(catalogs)))
            return true;
        return std::find(catalogs.begin(), catalogs.end(), name) != catalogs.end();
    }
    // The process number keeps two runs on the same server from using one name: process 4711 gets
    // "conn_nuovo_4711".
    std::string Unique(const char* stem) { return std::string(stem) + "_" + std::to_string(::getpid()); }

    wxString address;
    db::ConnectParams params;
};

TEST_F(CreatePgTest, ANewServerDatabaseHoldsTheModelAndNumbersPrintFieldsAfterTheCopiedOnes)
{
    REQUIRE_PG();
    const std::string name = Unique("conn_nuovo");
    // Needed for the last check, which adds a print field without giving its key.
    NumberPrintFieldsInTheModel();
    CConnDlgProbe dlg(frame);
    Run(dlg, ServerConn(name), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        const auto& m = hook.messages();
        ASSERT_GE(m.size(), 2u);
        // The address was filled in by the call of ServerConn that made the dialog's string.
        EXPECT_EQ(m[m.size() - 2], wxString::Format("Database %s su %s creato con successo!", name, address));
        EXPECT_EQ(m.back(), "Connessione avvenuta con successo");
        EXPECT_TRUE(OkEnabled(d));
    });
    EXPECT_EQ(PrivateTempFiles(), 0u);
    {
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(ServerConn(name).ToStdWstring(), source, s));
        ExpectSchemaOfModel(s);
        ExpectBaseRows(s);
        Exec(s, "INSERT INTO Stampe (Campo, Nome, Tipo, SottoTipo, NCat) VALUES('X', 'X', 0, 0, 0)");
        // 640 is the highest copied key, so the next one must be 641. A counter still at its start
        // would hand out 1, and the maximum would remain 640.
        EXPECT_EQ(Rows(s, "SELECT MAX(IDStampa) FROM Stampe"), std::vector<std::string>{"641"});
    }
    // Comes after the block above, whose end closes the session: PostgreSQL refuses to drop a
    // database that still has connections.
    EXPECT_EQ(db::DropPgDatabase(params, name), S_OK);
}

TEST_F(CreatePgTest, ABadNameOrAFailedTableLeavesNoDatabase)
{
    REQUIRE_PG();
    const std::string name = Unique("conn_rotto");
    CConnDlgProbe dlg(frame);
    Run(dlg, ServerConn("9lives"), [&](CConnDlgProbe& d) {
        // Refused before the server sees it: why, then the dialog's warning.
        for (const char* bad : {"9lives", "1bad;DROP"}) {
            d.m_cbCatalog->SetValue(bad);
            // Messages pile up over the attempts; exactly two more are expected for each name, the
            // reason at this position and the warning after it.
            const size_t before = hook.messages().size();
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
            ASSERT_EQ(hook.messages().size(), before + 2) << bad;
            EXPECT_TRUE(hook.messages()[before].StartsWith(wxString::Format(L"Il nome \"%s\" non è valido", bad)))
                << hook.messages()[before];
            EXPECT_EQ(hook.last(), kServerWarning);
        }
        // Now a name that is accepted, in the same dialog. The third table is refused, so the
        // database exists with two tables when the clean-up has to remove it.
        d.m_cbCatalog->SetValue(wxString(name));
        int tables = 0;
        d.m_refusedForTest = [&](const wxString& statement) {
            return statement.StartsWith("CREATE TABLE") && ++tables == 3;
        };
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_EQ(hook.last(), kServerWarning);
    });
    EXPECT_FALSE(Exists(name));
    EXPECT_EQ(PrivateTempFiles(), 0u);
}

class CreateMariaTest : public CreateTest {
protected:
    void SetUp() override
    {
        CreateTest::SetUp();
        const testenv::MariaServer server = testenv::MariaServerInfo();
        // The same server twice: fields go into the dialog's connection string, params into the
        // direct call that drops the database.
        fields.dataSource = server.host;
        fields.port = server.port;
        fields.user = server.user;
        fields.password = server.password;
        params.host = server.host;
        params.port = server.port;
        params.user = server.user;
        params.password = server.password;
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, so a test that breaks off leaves no database on the
        // server. The name is empty when the test was skipped before choosing one, and then the
        // server is not asked.
        if (!name.empty() && Exists(name))
            db::DropMariaDatabase(params, name);
        CreateTest::TearDown();
    }
    wxString Conn(const std::string& catalog)
    {
        // Works on a copy, so the shared fields keep no catalog from an earlier call.
        shvw::conn::ConnFields f = fields;
        f.catalog = wxString(catalog);
        return shvw::conn::BuildConnString(shvw::conn::CONN_MYSQL, f);
    }
    static bool Exists(const std::string& catalog)
    {
        // Any answer other than "0" counts as existing, so a query that gives no proper count
        // cannot pass for a database that is gone.
        return testenv::RunOnMaria("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" +
                                   catalog + "'") != "0";
    }
    // How many columns of the new database match a condition on information_schema.COLUMNS.
    // The columns of the model (not the generated keys of an index, kept out of sight).
    std::string CountColumns(const std::string& condition)
    {
        // The name must be set before this is called. The condition is joined with AND, which
        // binds more tightly than OR, so a condition containing an OR needs its own brackets.
        return testenv::RunOnMaria("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '" + name +
                                   "' AND EXTRA NOT LIKE '%INVISIBLE%' AND " + condition);
    }

    shvw::conn::ConnFields fields;
    db::ConnectParams params;
    std::string name;
};

TEST_F(CreateMariaTest, ANewMySqlDatabaseHoldsTheModelOnInnoDbInTheMySqlTypes)
{
    REQUIRE_MARIADB();
    name = "conn_nuovo_" + std::to_string(::getpid());
    NumberPrintFieldsInTheModel();
    CConnDlgProbe dlg(frame);
    Run(dlg, Conn(name), [&](CConnDlgProbe& d) {
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        const auto& m = hook.messages();
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m[m.size() - 2], wxString::Format("Database %s su %s creato con successo!", name, fields.dataSource));
        EXPECT_EQ(m.back(), "Connessione avvenuta con successo");
        EXPECT_TRUE(OkEnabled(d));
    });
    EXPECT_EQ(PrivateTempFiles(), 0u); // the model is read in place
    // This check and the column checks after it count the exceptions and expect "0". An empty
    // database would pass them all; that the tables are there is shown by ExpectSchemaOfModel
    // below.
    EXPECT_EQ(testenv::RunOnMaria("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + name +
                                  "' AND ENGINE <> 'InnoDB'"),
              "0");
    // Only the MySQL column's types, texts up to 256 characters as VARCHAR.
    EXPECT_EQ(CountColumns("DATA_TYPE NOT IN ('varchar', 'mediumtext', 'smallint', 'int', 'float', 'double', "
                           "'decimal', 'datetime', 'date', 'time', 'tinyint', 'blob', 'mediumblob')"),
              "0");
    // 256 is still allowed, 257 is not.
    EXPECT_EQ(CountColumns("DATA_TYPE = 'varchar' AND CHARACTER_MAXIMUM_LENGTH > 256"), "0");
    EXPECT_EQ(CountColumns("DATA_TYPE = 'decimal' AND COLUMN_TYPE <> 'decimal(15,4)'"), "0");
    EXPECT_EQ(CountColumns("DATA_TYPE = 'tinyint' AND COLUMN_TYPE <> 'tinyint(1)'"), "0");
    // FixDays is the one column that may be a plain blob; other binary columns have to be
    // mediumblob.
    EXPECT_EQ(CountColumns("DATA_TYPE = 'blob' AND COLUMN_NAME <> 'FixDays'"), "0");
    // Each primary key must number itself, except that of the numbering's own table.
    EXPECT_EQ(CountColumns("COLUMN_KEY = 'PRI' AND EXTRA NOT LIKE '%auto_increment%' AND TABLE_NAME <> '" +
                           std::string(db::kNumberingTable) + "'"),
              "0");
    {
        db::CDataSource source;
        db::CSession s;
        ASSERT_TRUE(Open(Conn(name).ToStdWstring(), source, s));
        ExpectSchemaOfModel(s);
        ExpectBaseRows(s);
        // The explicit print-field keys leave the counter past them.
        Exec(s, "INSERT INTO Stampe (Campo, Nome, Tipo, SottoTipo, NCat) VALUES('X', 'X', 0, 0, 0)");
        EXPECT_EQ(Rows(s, "SELECT MAX(IDStampa) FROM Stampe"), std::vector<std::string>{"641"});
    }
}

TEST_F(CreateMariaTest, ABadNameOrAFailedTableLeavesNoDatabaseAndAnExistingOneIsKept)
{
    REQUIRE_MARIADB();
    name = "conn_rotto_" + std::to_string(::getpid());
    // A database made outside the dialog, there to show that a failed creation does not remove
    // what it did not create.
    testenv::ScratchMariaDatabase existing;
    CConnDlgProbe dlg(frame);
    Run(dlg, Conn("1bad`;DROP"), [&](CConnDlgProbe& d) {
        // Refused before the server sees it: why, then the dialog's warning.
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        ASSERT_EQ(hook.messages().size(), 2u);
        // The backtick is the character MySQL quotes names with, so this name could end its own
        // quoting in a CREATE DATABASE statement. It is refused before it gets there.
        EXPECT_TRUE(hook.messages()[0].StartsWith(L"Il nome \"1bad`;DROP\" non è valido")) << hook.messages()[0];
        EXPECT_EQ(hook.last(), kServerWarning);
        d.m_cbCatalog->SetValue(wxString(name));
        int tables = 0;
        d.m_refusedForTest = [&](const wxString& statement) {
            return statement.StartsWith("CREATE TABLE") && ++tables == 3;
        };
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        EXPECT_EQ(hook.last(), kServerWarning);
        // A name the server has already: its error, and the database is left as it was.
        d.m_refusedForTest = nullptr;
        d.m_cbCatalog->SetValue(wxString(existing.name()));
        const size_t before = hook.messages().size();
        ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        ASSERT_EQ(hook.messages().size(), before + 2);
        // Only one word of the server's own text is looked for, so the check does not hang on its
        // full wording.
        EXPECT_NE(hook.messages()[before].Find("exists"), wxNOT_FOUND) << hook.messages()[before];
    });
    // The clean-up after the refused table has removed the new database, and the name the server
    // already had is still there although its creation failed too.
    EXPECT_FALSE(Exists(name));
    EXPECT_TRUE(Exists(existing.name()));
}

TEST_F(CreateMariaTest, AModelFolderWithoutItsSeparatorShowsTheProvidersErrorFirst)
{
    REQUIRE_MARIADB();
    name = "conn_cartella_" + std::to_string(::getpid());
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "no separator");
        GetAppProfile().WriteProfileString("Settings", "Directory", empty ? wxString() : wxString(dir.path().string()));
        const size_t before = hook.messages().size();
        CConnDlgProbe dlg(frame);
        Run(dlg, Conn(name), [&](CConnDlgProbe& d) {
            ASSERT_TRUE(testenv::ClickButton(&d, CConnDlg::IDC_BUTTON_NEWDATA));
        });
        // An empty folder gives the warning alone, and a folder without its separator gives the
        // provider's error before it. On a file database both cases give the warning alone.
        ASSERT_EQ(hook.messages().size(), before + (empty ? 1u : 2u));
        EXPECT_EQ(hook.last(), kServerWarning);
        // In neither case may an empty database be left on the server when the model cannot be
        // read.
        EXPECT_FALSE(Exists(name));
    }
}

} // namespace
