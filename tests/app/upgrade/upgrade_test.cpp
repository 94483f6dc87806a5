// The schema upgrade on databases written at every earlier version, the conversion of the old
// layout, the refusals, and a step that fails half-way.
#include "Fixtures.h"
#include "UpgradeTestKit.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "core/schema/Schema.h"
#include "db/ConnectionString.h"
#include "db/Dialect.h"
#include "db/PresenceLock.h"
#include "db/Utf8.h"
#include "core/records/LegacyTemplate.h"
#include "core/upgrade/DatabaseUpgrade.h"
#include "core/upgrade/OldDatabaseConversion.h"
#include "win/msgbox.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using upgradetest::Query;
using upgradetest::Rows;
using upgradetest::Value;

namespace {

const char* const kTooOld = "Database troppo vecchio per essere aggiornato, contattare il servizio di assistenza!";
const char* const kCannotVerify = "Non è stato possibile verificare il database, contattare l'assistenza tecnica!";
const char* const kCannotOpen = "Non è stato possibile aprire il database, contattare l'assistenza tecnica!";
const char* const kRegroup = "Si desidera raggruppare gli impianti con bruciatori per codice impianto?";

wxString Wx(const fs::path& p)
{
    return wxString::FromUTF8(p.string());
}

// A fresh database at the current version, the reference of every upgraded layout.
std::vector<std::string> FreshLayout(const fs::path& file)
{
    fixtures::CreateEmptyFile(file);
    db::CDataSource ds;
    db::CSession s;
    EXPECT_EQ(fixtures::Open(ds, s, fixtures::ConnectionString(file)), "");
    for (const auto& sql : schema::CreateSchemaSql(db::Engine::SQLite))
        EXPECT_EQ(s.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    return upgradetest::Layout(s);
}

class UpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::MakeProgramFolder(program);
        fs::create_directories(work);
    }

    void MakeDatabase(int version)
    {
        s.Close();
        ds.Close();
        ASSERT_NO_THROW(fixtures::MakeDatabaseFile(file, version));
        Reopen();
    }

    void Reopen()
    {
        s.Close();
        ds.Close();
        ASSERT_EQ(fixtures::Open(ds, s, fixtures::ConnectionString(file)), "");
    }

    bool Upgrade()
    {
        CDatabaseUpgrade upgrade(Wx(program), Wx(work));
        upgrade.SetMessageBox([this](const wxString& text, long style) {
            messages.push_back(text.utf8_string());
            return (style & MB_YESNO) ? yesNo : IDOK;
        });
        const bool ok = upgrade.Run(ds, s);
        backup = upgrade.GetBackupPath().utf8_string();
        return ok;
    }

    std::string Version() { return Value(s, "SELECT Versione FROM Informazioni"); }
    Rows Q(const std::string& sql) { return Query(s, sql); }
    std::string V(const std::string& sql) { return Value(s, sql); }

    testenv::TempDir dir{"upgrade"};
    fs::path program = dir / "programma";
    fs::path work = dir / "lavoro";
    fs::path file = dir / "dati" / "Brivolta.mdb";
    db::CDataSource ds;
    db::CSession s;
    std::vector<std::string> messages;
    int yesNo = IDNO;
    std::string backup;
};

// ---- Every version reaches 23 ----------------------------------------------------------

class UpgradeFromVersion : public UpgradeTest, public ::testing::WithParamInterface<int> {};

// What the old layout's rows become, whatever step the database started from.
void ExpectConvertedRows(UpgradeTest& t, int from, db::CSession& s)
{
    auto V = [&](const std::string& sql) { return Value(s, sql); };
    auto Q = [&](const std::string& sql) { return Query(s, sql); };
    const std::string n = "<null>";

    // Plants 1, 3, 4, 7 become 1 to 4; the category follows the power.
    EXPECT_EQ(Q("SELECT IDImpianto, CognomeTit, Potenza, CatImp, TipoImp, CodiceImpianto FROM Impianti ORDER BY IDImpianto"),
              (Rows{{"1", "D'Amico", "35", "1", "0", "BG-0001"},
                    {"2", "Rossi", "34.9", "0", "0", "BG-0002"},
                    {"3", "Bianchi", "40", "1", "0", "BG-0001"},
                    {"4", "Verdi", n, n, "0", n}}));
    EXPECT_EQ(Q("SELECT NomeTit, TipoIndTit, IndirizzoTit, NumCivTit, PianoTit, Occupante, NumCivOcc, TipoIndOcc, "
                "CapOcc, TerzoResponsabile, RagSocTR, NumCivTR, CapTR, InternoTR, NumCivAmm, CognomeAmm, "
                "DataInstallazione, Riscaldamento, AcquaCalda, Volumetria FROM Impianti WHERE IDImpianto = 1"),
              (Rows{{"Lucia", "Via", "dei Mille", "12/B", "2", "1", "3", "Piazza", "24129", "1",
                     "Termoidraulica Orobica", "5", "24100", n, "7", "Colombo", "2001-05-14 00:00:00", "1", "0",
                     "1250"}}));
    EXPECT_EQ(V("SELECT CognomeOcc FROM Impianti WHERE IDImpianto = 1"), fixtures::LongOccupantSurname().substr(0, 50));
    EXPECT_EQ(V("SELECT Note FROM Impianti WHERE IDImpianto = 1"), "Caldaia in centrale termica, accesso dal cortile");
    EXPECT_EQ(V("SELECT Note FROM Impianti WHERE IDImpianto = 2"), n);
    EXPECT_EQ(V("SELECT Foto FROM Impianti WHERE IDImpianto = 1"), from >= 9 ? "<40000 bytes>" : n);
    // The conformity flags: the fixture's own from version 10, the step's first values before.
    EXPECT_EQ(Q("SELECT Progetto, Progetto57, RelMat, Scala FROM Impianti WHERE IDImpianto = 1"),
              (Rows{{"0", "1", from >= 10 ? n : "1", from >= 10 ? "A" : n}}));

    // Burners 2, 3, 5 become 1, 2, 3, each on its own plant.
    EXPECT_EQ(Q("SELECT IDBruciatore, IDImpianto, Costruttore, Matricola, CostruttoreGen, DataInstBruc, Codice "
                "FROM Bruciatori ORDER BY IDBruciatore"),
              (Rows{{"1", "1", "Riello", "R-100", from >= 18 ? "Vaillant" : n,
                     from >= 18 ? "2015-09-01 08:30:00" : n, n},
                    {"2", "3", "Ecoflam", "E-3", n, n, n},
                    {"3", "1", "Baltur", "B-7", n, n, n}}));

    // Visits in date order: old 4, 2, 1, 3 become 1, 2, 3, 4; the three visits by the same
    // firm share one maintainer, the visit without one has 0. Up to version 16 the visits of
    // plants of 35 kW or more were linked to the plant's first burner.
    const bool relinked = from <= 16;
    EXPECT_EQ(Q("SELECT IDIntervento, IDImpianto, DataIntervento, Osservazioni, IDManutentore, IDBruciatore "
                "FROM Interventi ORDER BY IDIntervento"),
              (Rows{{"1", "1", "2018-11-05 00:00:00", "Prima visita", "1", "1"},
                    {"2", "2", "2019-01-20 00:00:00", "Sostituito l'ugello", "1", n},
                    {"3", "1", "2020-03-10 00:00:00", "Nessuna anomalia", "1", relinked ? "1" : "3"},
                    {"4", "3", "2021-06-01 00:00:00", "Senza manutentore", "0", "2"}}));
    if (relinked) {
        Rows groups = Q("SELECT IDGruppo FROM Interventi WHERE IDImpianto <> 2 ORDER BY IDGruppo");
        EXPECT_EQ(groups, (Rows{{"1"}, {"2"}, {"3"}}));
        EXPECT_EQ(V("SELECT IDGruppo FROM Interventi WHERE IDIntervento = 2"), n);
    } else {
        EXPECT_EQ(Q("SELECT IDGruppo FROM Interventi ORDER BY IDIntervento"), (Rows{{"102"}, {n}, {"100"}, {"101"}}));
    }
    EXPECT_EQ(Q("SELECT RendComb, OraArrivo, OraPartenza, Funzionante, Pulizia, Controllo, Totale, Pagato, Esportato, "
                "NOx, ImpVersamento, TrattRiscaldamento, AdozValvole FROM Interventi WHERE IDIntervento = 3"),
              (Rows{{"1", "2020-03-10 08:15:00", "2020-03-10 09:40:00", "1", from >= 7 ? "1" : "0", "0",
                     from >= 9 ? "125.5" : "0", "1", "0", from >= 15 ? "85" : n, "Bollino", "1", "0"}}));
    EXPECT_EQ(Q("SELECT RagSoc, Nome, Cognome, TipoInd, Indirizzo, Cap, Provincia, Cellulare, Documento FROM Manutentori"),
              (Rows{{"Termo Service S.r.l.", "Paolo", "D'Angelo", "Via", "Roma", "24100", "BG", n, "Patentino 12"}}));

    // Each check list and spare part stays with its own visit.
    EXPECT_EQ(Q("SELECT Interventi.Osservazioni, NoteLibCentrale, LibCentrale, RappControllo, SchemiIdraulici, "
                "NoteSchemiIdraulici, EsameLineeElettriche FROM InterventiF INNER JOIN Interventi ON "
                "InterventiF.IDIntervento = Interventi.IDIntervento ORDER BY Interventi.IDIntervento"),
              (Rows{{"Prima visita", "Libretto V4", "1", "1", from >= 13 ? "1" : "0",
                     from >= 13 ? "Schemi Libretto V4" : n, from >= 13 ? "0" : "1"},
                    {"Sostituito l'ugello", "Libretto V2", "1", "1", from >= 13 ? "1" : "0",
                     from >= 13 ? "Schemi Libretto V2" : n, from >= 13 ? "0" : "1"},
                    {"Nessuna anomalia", "Libretto V1", "1", "1", from >= 13 ? "1" : "0",
                     from >= 13 ? "Schemi Libretto V1" : n, from >= 13 ? "0" : "1"}}));
    EXPECT_EQ(V("SELECT COUNT(*) FROM InterventiF"), "3");
    if (from >= 9) {
        EXPECT_EQ(Q("SELECT Interventi.Osservazioni, UnMis.Sigla, Articoli.Codice, Scarichi.Qt FROM (Scarichi INNER "
                    "JOIN Interventi ON Scarichi.IDIntervento = Interventi.IDIntervento) INNER JOIN UnMis ON "
                    "Scarichi.IDUM = UnMis.IDUM INNER JOIN Articoli ON Scarichi.IDArticolo = Articoli.IDArticolo "
                    "ORDER BY Scarichi.Qt"),
                  (Rows{{"Prima visita", "pz", "UGE-02", "1.5"}, {"Nessuna anomalia", "m", "VAL-01", "2"}}));
        EXPECT_EQ(V("SELECT COUNT(*) FROM Scarichi"), "2"); // no visit, no row
        EXPECT_EQ(Q("SELECT Sigla FROM UnMis ORDER BY IDUM"), (Rows{{"pz"}, {"kg"}, {"m"}}));
        EXPECT_EQ(Q("SELECT Articoli.Codice, UnMis.Sigla, Articoli.Prezzo, Articoli.Foto FROM Articoli LEFT JOIN UnMis "
                    "ON Articoli.IDUM = UnMis.IDUM ORDER BY Articoli.IDArticolo"),
                  (Rows{{"VAL-01", "m", "12.5", "<100 bytes>"}, {"UGE-02", "pz", "3.2", n}}));
        EXPECT_EQ(Q("SELECT Carichi.Numero, Carichi.Data, Articoli.Codice, UnMis.Sigla, SottoCarichi.Qt FROM "
                    "(SottoCarichi INNER JOIN Carichi ON SottoCarichi.IDCarico = Carichi.IDCarico) INNER JOIN "
                    "Articoli ON SottoCarichi.IDArticolo = Articoli.IDArticolo INNER JOIN UnMis ON "
                    "SottoCarichi.IDUM = UnMis.IDUM ORDER BY SottoCarichi.Qt"),
                  (Rows{{"F-12", "2020-02-01 09:00:00", "UGE-02", "pz", "4"},
                        {"F-12", "2020-02-01 09:00:00", "VAL-01", "m", "10"}}));
    } else {
        // The warehouse came from the template at version 9, empty but for its units.
        EXPECT_EQ(V("SELECT COUNT(*) FROM Scarichi"), "0");
        EXPECT_EQ(V("SELECT COUNT(*) FROM UnMis"), std::to_string(fixtures::kTemplateUnits.size()));
    }
    const Rows agenda = from >= 12 ? Rows{{"2020-03-10 08:00:00", "2020-03-10 18:30:00", "Manutenzione D'Amico", "1"}}
                                   : Rows{};
    EXPECT_EQ(Q("SELECT DataInit, DataEnd, Oggetto, Chiuso FROM Appuntamenti"), agenda);

    // The lookup tables: the template's rows and, from the version that had the table, the
    // user's own.
    EXPECT_EQ(V("SELECT COUNT(*) FROM Nomi"), std::to_string(fixtures::kTemplateNomi.size() + (from >= 6)));
    EXPECT_EQ(V("SELECT COUNT(*) FROM Cognomi WHERE Cognome = 'D''Amico'"), from >= 6 ? "1" : "0");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Campi"), std::to_string(fixtures::kTemplateCampi + (from >= 12)));
    EXPECT_EQ(V("SELECT COUNT(*) FROM Iva"), std::to_string(fixtures::kTemplateIva + (from >= 14)));
    const Rows invoices = from >= 14 ? Rows{{"12/2020", "Pulizia caldaia", fixtures::kUserIva}} : Rows{};
    EXPECT_EQ(Q("SELECT Fatture.Numero, SottoFatture.Descrizione, Iva.Descrizione FROM (SottoFatture INNER JOIN "
                "Fatture ON SottoFatture.IDFattura = Fatture.IDFattura) INNER JOIN Iva ON SottoFatture.IDIva = Iva.IDIva"),
              invoices);
    (void)t;
}

TEST_P(UpgradeFromVersion, ReachesTheCurrentLayoutWithItsRows)
{
    const int from = GetParam();
    MakeDatabase(from);
    const std::vector<upgradetest::TableRows> before = upgradetest::Snapshot(s);

    ASSERT_TRUE(Upgrade()) << "from version " << from;
    EXPECT_TRUE(messages.size() == (from <= 14 ? 1u : 0u)) << messages.size();
    EXPECT_EQ(Version(), "23");
    const std::vector<std::string> fresh = FreshLayout(dir / "nuovo.mdb");
    ASSERT_GT(fresh.size(), 300u); // 20 tables, 367 columns
    EXPECT_EQ(upgradetest::Layout(s), fresh);

    if (from < schema::kLegacyTemplateVersion) {
        ExpectConvertedRows(*this, from, s);
        return;
    }
    // From version 20 on nothing is rearranged: every row keeps every value it had.
    for (const auto& table : before) {
        if (table.table != "Informazioni") {
            EXPECT_EQ(upgradetest::Select(s, table.table, table.columns), table.rows) << table.table;
        }
    }
    EXPECT_EQ(Q("SELECT CatImp, TipoImp FROM Impianti ORDER BY IDImpianto"),
              (Rows{{"1", "0"}, {"0", "0"}, {"<null>", "0"}}));
    EXPECT_EQ(Q("SELECT TrattRiscaldamento, AdozValvole, IsolRete, IntroSistema, SostSistema FROM Interventi"),
              (Rows{{"1", "0", "0", "0", "0"}, {"1", "0", "0", "0", "0"}}));
    EXPECT_EQ(V("SELECT COUNT(*) FROM InterventiLomb"), from >= 22 ? "1" : "0");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Bruciatori WHERE Codice IS NULL"), "2");
}

INSTANTIATE_TEST_SUITE_P(Versions, UpgradeFromVersion, ::testing::ValuesIn(fixtures::StartVersions()),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST_F(UpgradeTest, TheCategoryStartsAt35kW)
{
    MakeDatabase(20);
    ASSERT_EQ(s.Execute(L"UPDATE Impianti SET Potenza = 34.99 WHERE IDImpianto = 1"), S_OK);
    ASSERT_EQ(s.Execute(L"UPDATE Impianti SET Potenza = 35 WHERE IDImpianto = 2"), S_OK);
    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(Q("SELECT Potenza, CatImp FROM Impianti ORDER BY IDImpianto"),
              (Rows{{"34.99", "0"}, {"35", "1"}, {"<null>", "<null>"}}));
}

// The template the build ships (every municipality, name and field of the catalogue) serves
// both the early steps and the conversion.
TEST_F(UpgradeTest, WorksWithTheShippedTemplate)
{
    const fs::path shipped = testenv::BinaryDir() / "share" / "brivolta";
    ASSERT_TRUE(fs::exists(shipped / "Database" / "Dravena.mdb"));
    program = shipped;
    for (int from : {5, 18}) {
        SCOPED_TRACE(from);
        MakeDatabase(from);
        ASSERT_TRUE(Upgrade());
        EXPECT_EQ(Version(), "23");
        EXPECT_EQ(upgradetest::Layout(s), FreshLayout(dir / "nuovo.mdb"));
        EXPECT_EQ(V("SELECT COUNT(*) FROM Impianti"), "4");
        EXPECT_GT(std::stoi(V("SELECT COUNT(*) FROM Comuni")), 1000);
        if (from >= 6) {
            EXPECT_EQ(V("SELECT COUNT(*) FROM Cognomi WHERE Cognome = 'D''Amico'"), "1");
        }
    }
}

// ---- The version read and the refusals --------------------------------------------------

TEST_F(UpgradeTest, RefusesWhatItCannotUpgrade)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> sql; // on an empty file
        const char* message;           // nullptr: no message
        bool result;
    };
    const std::vector<Case> cases = {
        {"version 4", {L"CREATE TABLE Informazioni (Versione INTEGER)", L"INSERT INTO Informazioni VALUES (4)"}, kTooOld,
         false},
        {"16-bit version 4", {L"CREATE TABLE Informazioni (Versione SMALLINT)", L"INSERT INTO Informazioni VALUES (4)"},
         kTooOld, false},
        // Only a 2- or 4-byte integer holds a version: anything else reads as 2.
        {"version as text", {L"CREATE TABLE Informazioni (Versione TEXT(10))", L"INSERT INTO Informazioni VALUES ('22')"},
         kTooOld, false},
        {"version as a float", {L"CREATE TABLE Informazioni (Versione FLOAT)", L"INSERT INTO Informazioni VALUES (22)"},
         kTooOld, false},
        {"null version", {L"CREATE TABLE Informazioni (Versione INTEGER)", L"INSERT INTO Informazioni VALUES (NULL)"},
         kTooOld, false},
        {"empty Informazioni", {L"CREATE TABLE Informazioni (Versione INTEGER)"}, kCannotVerify, false},
        {"no Informazioni", {L"CREATE TABLE Altro (Versione INTEGER)"}, kCannotOpen, false},
        {"current version", {L"CREATE TABLE Informazioni (Versione INTEGER)", L"INSERT INTO Informazioni VALUES (23)"},
         nullptr, true},
        {"a later release's version",
         {L"CREATE TABLE Informazioni (Versione SMALLINT)", L"INSERT INTO Informazioni VALUES (24)"}, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.Close();
        ds.Close();
        fixtures::CreateEmptyFile(file);
        Reopen();
        for (const auto& sql : c.sql)
            ASSERT_EQ(s.Execute(sql.c_str()), S_OK);
        messages.clear();
        EXPECT_EQ(Upgrade(), c.result);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

// ---- A failing step changes nothing -----------------------------------------------------

TEST_F(UpgradeTest, AStepThatFailsHalfWayLeavesTheDatabaseAtItsVersion)
{
    // Step 9 to 10 adds seven columns before it meets one that exists already.
    MakeDatabase(9);
    ASSERT_EQ(s.Execute(L"ALTER TABLE Controlli ADD COLUMN Normativa BIT"), S_OK);
    const auto layout = upgradetest::Layout(s);
    const auto rows = upgradetest::Snapshot(s);

    EXPECT_FALSE(Upgrade());
    EXPECT_EQ(Version(), "9");
    EXPECT_EQ(upgradetest::Layout(s), layout);
    for (const auto& table : rows)
        EXPECT_EQ(upgradetest::Select(s, table.table, table.columns), table.rows) << table.table;

    // Once the obstacle is gone the same database goes all the way.
    ASSERT_EQ(s.Execute(L"ALTER TABLE Controlli DROP COLUMN Normativa"), S_OK);
    EXPECT_TRUE(Upgrade());
    EXPECT_EQ(Version(), "23");
}

// ---- The steps that copy whole tables out of the template (5 to 6, 8 to 9) ----------------

// The tables copied out of the template into the database file the way those steps copy
// them, as an attempt that the program did not live to commit leaves them.
void CopyFromTemplate(const fs::path& program, const fs::path& file, const std::vector<std::string>& tables)
{
    db::CDataSource ds;
    db::CSession s;
    const fs::path legacy = program / "Database" / "Dravena.mdb";
    ASSERT_EQ(fixtures::Open(ds, s, records::LegacyTemplateConnectionString(db::FromUtf8(legacy.string()))), "");
    for (const auto& table : tables) {
        const std::string sql = "SELECT * INTO " + table + " IN " + db::QuoteLiteral(file.string()) + " FROM " + table;
        ASSERT_EQ(s.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    }
}

std::string CountIn(const fs::path& file, const std::string& table)
{
    db::CDataSource ds;
    db::CSession s;
    if (!fixtures::Open(ds, s, fixtures::ConnectionString(file)).empty())
        return "<cannot open>";
    return Value(s, "SELECT COUNT(*) FROM " + table);
}

TEST_F(UpgradeTest, ACopyFromTheTemplateThatFailsIsTakenBack)
{
    struct Case {
        const char* name;
        int from;
        std::function<void()> obstacle;
        std::vector<std::wstring> removal;
    };
    const std::vector<Case> cases = {
        // Step 5 to 6 copies Nomi, then meets a Cognomi that is somebody else's: it stays as
        // it is and Nomi goes again.
        {"a table of another layout", 5,
         [this] {
             ASSERT_EQ(s.Execute(L"CREATE TABLE Cognomi (Cognome TEXT(80), Nota TEXT(20))"), S_OK);
             ASSERT_EQ(s.Execute(L"INSERT INTO Cognomi VALUES ('Rossi', 'mia')"), S_OK);
         },
         {L"DROP TABLE Cognomi"}},
        // The template's layout, but not its rows.
        {"the template's table with a row of its own", 5,
         [this] {
             CopyFromTemplate(program, file, {"Cognomi"});
             ASSERT_EQ(s.Execute(L"INSERT INTO Cognomi (Cognome) VALUES ('Zanchi')"), S_OK);
         },
         {L"DROP TABLE Cognomi"}},
        // Step 8 to 9 copies the four warehouse tables, then fails in its transaction on a
        // column of Verifiche that is there already: the copies go again.
        {"a statement after the copy", 8,
         [this] { ASSERT_EQ(s.Execute(L"ALTER TABLE Verifiche ADD COLUMN Pagato BIT"), S_OK); },
         {L"ALTER TABLE Verifiche DROP COLUMN Pagato"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(c.from);
        c.obstacle();
        const auto layout = upgradetest::Layout(s);
        const auto rows = upgradetest::Snapshot(s);

        EXPECT_FALSE(Upgrade());
        EXPECT_EQ(Version(), std::to_string(c.from));
        EXPECT_EQ(upgradetest::Layout(s), layout);
        for (const auto& table : rows)
            EXPECT_EQ(upgradetest::Select(s, table.table, table.columns), table.rows) << table.table;

        for (const auto& sql : c.removal)
            ASSERT_EQ(s.Execute(sql.c_str()), S_OK);
        EXPECT_TRUE(Upgrade());
        EXPECT_EQ(Version(), "23");
    }
}

// The program stopped after the copy and before the step's commit: the version is the old
// one and the copied tables are there. The next start makes the copy again.
TEST_F(UpgradeTest, ACopyLeftByAnAttemptCutShortIsMadeAgain)
{
    struct Case {
        int from;
        std::vector<std::string> left;
    };
    const fs::path legacy = program / "Database" / "Dravena.mdb";
    for (const Case& c : {Case{5, {"Nomi", "Cognomi"}}, Case{5, {"Nomi"}}, Case{8, {"Articoli", "UnMis"}},
                          Case{8, {"Articoli", "UnMis", "Carichi", "SottoCarichi"}}}) {
        SCOPED_TRACE(c.from);
        SCOPED_TRACE(c.left.size());
        MakeDatabase(c.from);
        CopyFromTemplate(program, file, c.left);
        ASSERT_EQ(Version(), std::to_string(c.from));

        ASSERT_TRUE(Upgrade());
        EXPECT_EQ(Version(), "23");
        // The old file, kept at version 18 by the conversion, had each table once, with the
        // template's rows.
        ASSERT_FALSE(backup.empty());
        for (const auto& table : c.left)
            EXPECT_EQ(CountIn(backup, table), CountIn(legacy, table)) << table;
    }
}

// Every step that reads the template, and the conversion, fails without it (or without the
// program folder) and leaves the database as it was.
TEST_F(UpgradeTest, WithoutTheTemplateTheStepsThatNeedItFail)
{
    const fs::path legacy = program / "Database" / "Dravena.mdb";
    const fs::path kept = dir / "Dravena.mdb";
    for (int from : {5, 8, 11, 13, 18}) {
        for (bool noFolder : {false, true}) {
            SCOPED_TRACE(from);
            SCOPED_TRACE(noFolder ? "no program folder" : "no template in it");
            MakeDatabase(from);
            const auto layout = upgradetest::Layout(s);
            const fs::path folder = program;
            if (noFolder)
                program.clear();
            else
                fs::rename(legacy, kept);

            EXPECT_FALSE(Upgrade());
            if (noFolder)
                program = folder;
            else
                fs::rename(kept, legacy);
            EXPECT_EQ(Version(), std::to_string(from));
            EXPECT_EQ(upgradetest::Layout(s), layout);
            EXPECT_EQ(V("SELECT COUNT(*) FROM Controlli"), "4");
        }
    }
    // With both in place the same database goes all the way.
    EXPECT_TRUE(Upgrade());
    EXPECT_EQ(Version(), "23");
}

// ---- Step 14 to 15: plants sharing a plant code -------------------------------------------

TEST_F(UpgradeTest, RegroupingMovesBurnersAndVisitsToTheKeptPlant)
{
    MakeDatabase(14);
    yesNo = IDYES;
    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(messages, std::vector<std::string>{kRegroup});
    // Plant 4 shared BG-0001 with plant 1 and is gone; its burner and its visit are plant 1's.
    EXPECT_EQ(Q("SELECT CognomeTit FROM Impianti ORDER BY IDImpianto"), (Rows{{"D'Amico"}, {"Rossi"}, {"Verdi"}}));
    EXPECT_EQ(Q("SELECT Costruttore FROM Bruciatori WHERE IDImpianto = 1 ORDER BY IDBruciatore"),
              (Rows{{"Riello"}, {"Ecoflam"}, {"Baltur"}}));
    EXPECT_EQ(V("SELECT IDImpianto FROM Interventi WHERE Osservazioni = 'Senza manutentore'"), "1");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Interventi"), "4");
}

TEST_F(UpgradeTest, RegroupingFindsPlantCodesWithAnApostrophe)
{
    MakeDatabase(14);
    ASSERT_EQ(s.Execute(L"UPDATE Controlli SET CodiceImpianto = 'Ca'' Nova' WHERE Scheda_n IN (1, 4)"), S_OK);
    yesNo = IDYES;
    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(V("SELECT COUNT(*) FROM Impianti"), "3");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Bruciatori WHERE IDImpianto = 1"), "3");
}

// A merged plant whose burners or visits cannot be moved (here a unique index refuses the
// move) stays, with what could not be moved; the step goes on and nothing points at a plant
// that is gone.
TEST_F(UpgradeTest, RegroupingKeepsAPlantWhoseRowsCouldNotBeMoved)
{
    struct Case {
        const char* name;
        std::vector<const wchar_t*> obstacle;
        Rows burnersOfPlant1;
    };
    const std::vector<Case> cases = {
        {"burners",
         {L"UPDATE Bruciatori SET Matricola = 'R-100' WHERE IDBruciatore = 3",
          L"CREATE UNIQUE INDEX BloccaSpostamento ON Bruciatori (Scheda_n, Matricola)"},
         Rows{{"Riello"}, {"Baltur"}}},
        {"visits",
         {L"UPDATE Verifiche SET Data_verifica = (SELECT Data_verifica FROM Verifiche WHERE N_verifica = 1) "
          L"WHERE N_verifica = 3",
          L"CREATE UNIQUE INDEX BloccaSpostamento ON Verifiche (N_Impianto, Data_verifica)"},
         Rows{{"Riello"}, {"Ecoflam"}, {"Baltur"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDatabase(14);
        for (const wchar_t* sql : c.obstacle)
            ASSERT_EQ(s.Execute(sql), S_OK);
        yesNo = IDYES;
        ASSERT_TRUE(Upgrade());
        EXPECT_EQ(Version(), "23");
        EXPECT_EQ(Q("SELECT CognomeTit FROM Impianti ORDER BY IDImpianto"),
                  (Rows{{"D'Amico"}, {"Rossi"}, {"Bianchi"}, {"Verdi"}}));
        EXPECT_EQ(Q("SELECT Costruttore FROM Bruciatori WHERE IDImpianto = 1 ORDER BY IDBruciatore"), c.burnersOfPlant1);
        EXPECT_EQ(V("SELECT COUNT(*) FROM Bruciatori WHERE IDImpianto NOT IN (SELECT IDImpianto FROM Impianti)"), "0");
        EXPECT_EQ(V("SELECT COUNT(*) FROM Interventi WHERE IDImpianto NOT IN (SELECT IDImpianto FROM Impianti)"), "0");
        EXPECT_EQ(V("SELECT COUNT(*) FROM Interventi"), "4");
    }
}

// ---- The conversion of the old layout ----------------------------------------------------

TEST_F(UpgradeTest, ConversionKeepsTheOldFileAsItsBackup)
{
    MakeDatabase(18);
    s.Close();
    ds.Close();
    const std::string original = testenv::ReadFile(file);
    Reopen();

    ASSERT_TRUE(Upgrade());
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(fs::path(backup).parent_path(), file.parent_path());
    EXPECT_EQ(fs::path(backup).filename().string().rfind("Backup51-", 0), 0u);
    EXPECT_EQ(wxString::FromUTF8(fs::path(backup).filename().string()),
              "Backup51-" + wxDateTime::Now().Format("%d%m%Y") + ".mdb");
    EXPECT_TRUE(testenv::ReadFile(backup) == original);
    // The program works on the converted file under the old name; nothing is left behind.
    EXPECT_EQ(Version(), "23");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Impianti"), "4");
    EXPECT_FALSE(fs::exists(work / "Conversione"));
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// The per-user folder holds the default database under the name the new file has.
TEST_F(UpgradeTest, ConversionBuildsBesideTheDefaultDatabase)
{
    work = file.parent_path();
    MakeDatabase(18);
    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(Version(), "23");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Interventi"), "4");
}

TEST_F(UpgradeTest, ConversionRefusesAFileAnotherWorkstationHasOpen)
{
    MakeDatabase(19);
    s.Close();
    ds.Close();
    const std::string original = testenv::ReadFile(file);
    Reopen();
    // Another workstation has the file open.
    db::PresenceLock other;
    ASSERT_TRUE(other.Acquire(file.string(), db::PresenceLock::Mode::Shared));

    // Refused before the first read: nothing is written, the program's database is open again.
    EXPECT_FALSE(Upgrade());
    EXPECT_TRUE(backup.empty());
    EXPECT_TRUE(s.IsOpen());
    s.Close();
    ds.Close();
    EXPECT_TRUE(testenv::ReadFile(file) == original);
    EXPECT_FALSE(fs::exists(work / "Conversione"));

    other.Release();
    Reopen();
    EXPECT_EQ(Version(), "19");
    EXPECT_TRUE(Upgrade());
    EXPECT_EQ(Version(), "23");
}

// No other workstation can write to the old file from the first read until the new file is
// in place: a row written meanwhile would be in neither file while the conversion succeeds.
TEST_F(UpgradeTest, ConversionHoldsTheOldFileUntilTheNewOneIsInPlace)
{
    MakeDatabase(18);
    COldDatabaseConversion conversion(Wx(program / "Database" / "Dravena.mdb"), Wx(work));
    bool opened = false, written = false;
    conversion.SetBeforeReplace([&] {
        db::CDataSource otherSource;
        db::CSession otherSession;
        opened = fixtures::Open(otherSource, otherSession, fixtures::ConnectionString(file)).empty();
        written = opened &&
                  otherSession.Execute(L"INSERT INTO Controlli (Scheda_n, Cognome_tit) VALUES (9, 'Scritto dopo')") == S_OK;
    });
    ASSERT_TRUE(conversion.Run(ds, s));
    EXPECT_FALSE(opened);
    // Whatever another workstation managed to write is in the converted file.
    EXPECT_EQ(V("SELECT COUNT(*) FROM Impianti WHERE CognomeTit = 'Scritto dopo'"), written ? "1" : "0");
    EXPECT_EQ(V("SELECT COUNT(*) FROM Impianti"), written ? "5" : "4");
}

// The converted file keeps the old one's mode and group (a file shared by a group stays
// writable by it) and the program works on it through the connection string it used.
TEST_F(UpgradeTest, ConversionKeepsModeGroupAndConnection)
{
    MakeDatabase(18);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);
    gid_t group = static_cast<gid_t>(-1);
    if (::geteuid() == 0) {
        group = 4242;
    } else {
        std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
        groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
        for (gid_t g : groups)
            if (g != ::getegid())
                group = g;
    }
    if (group != static_cast<gid_t>(-1)) {
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
    }
    const std::wstring connection =
        L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + db::FromUtf8(file.string()) + L";Persist Security Info=False";
    s.Close();
    ds.Close();
    ASSERT_EQ(fixtures::Open(ds, s, connection), "");

    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(Version(), "23");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    if (group != static_cast<gid_t>(-1)) {
        EXPECT_EQ(st.st_gid, group);
    }
    EXPECT_TRUE(ds.GetInitializationString() == connection);
}

// A database opened for reading only, or a file this user may not write, is refused before
// anything is written, as every other version is.
TEST_F(UpgradeTest, ConversionRefusesWhatCannotBeWritten)
{
    for (int from : {18, 12}) {
        for (bool fileMode : {false, true}) {
            SCOPED_TRACE(from);
            SCOPED_TRACE(fileMode ? "file without write permission" : "Mode=Read");
            if (fileMode && ::geteuid() == 0)
                continue; // the superuser may write any file
            MakeDatabase(from);
            s.Close();
            ds.Close();
            const std::string original = testenv::ReadFile(file);
            if (fileMode) {
                ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
            }
            const std::wstring connection = fileMode ? fixtures::ConnectionString(file)
                                                     : L"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                                           db::FromUtf8(file.string()) + L";Mode=Read";
            ASSERT_EQ(fixtures::Open(ds, s, connection), "");

            EXPECT_FALSE(Upgrade());
            EXPECT_TRUE(backup.empty());
            s.Close();
            ds.Close();
            EXPECT_TRUE(testenv::ReadFile(file) == original);
            ::chmod(file.c_str(), 0644);
        }
    }
}

// The user's own towns and corrected postcodes come over, empty texts stay empty, and a visit
// whose maintainer has an empty firm name is not given another firm's maintainer of the same name (two such visits
// share one maintainer).
TEST_F(UpgradeTest, ConversionKeepsTownsAndTextsAsTheyAre)
{
    MakeDatabase(18);
    for (const wchar_t* sql :
         {L"UPDATE Comuni SET CAP = '24121' WHERE Comune = 'Bergamo'",
          L"INSERT INTO Comuni (Comune, Provincia, CF, CAP, Regione, Zona) VALUES ('Ponteranica', 'BG', 'G853', "
          L"'24010', 'Lombardia', 'F')",
          L"UPDATE Verifiche SET Ragione_man = '' WHERE N_verifica IN (1, 3)",
          L"UPDATE Verifiche SET Nome_man = 'Paolo', Cognome_man = 'D''Angelo' WHERE N_verifica = 3",
          L"UPDATE Verifiche SET Osservazioni = '' WHERE N_verifica = 2"})
        ASSERT_EQ(s.Execute(sql), S_OK);

    ASSERT_TRUE(Upgrade());
    // Beside the template's list, which may be the newer one.
    EXPECT_EQ(Q("SELECT Comune, CAP, Zona FROM Comuni ORDER BY Comune, CAP"),
              (Rows{{"Bergamo", "24100", "<null>"}, {"Bergamo", "24121", "<null>"}, {"Ponteranica", "24010", "F"}}));
    EXPECT_EQ(Q("SELECT RagSoc, Nome, Cognome FROM Manutentori ORDER BY IDManutentore"),
              (Rows{{"Termo Service S.r.l.", "Paolo", "D'Angelo"}, {"", "Paolo", "D'Angelo"}}));
    // An empty text stays an empty text, a missing one stays missing.
    EXPECT_EQ(Q("SELECT Osservazioni, IDManutentore FROM Interventi ORDER BY IDIntervento"),
              (Rows{{"Prima visita", "1"}, {"", "1"}, {"Nessuna anomalia", "2"},
                    {"Senza manutentore", "2"}}));
}

// An old file without towns keeps the template's.
TEST_F(UpgradeTest, ConversionOfAFileWithoutTownsKeepsTheTemplates)
{
    MakeDatabase(18);
    ASSERT_EQ(s.Execute(L"DELETE FROM Comuni"), S_OK);
    ASSERT_TRUE(Upgrade());
    EXPECT_EQ(Q("SELECT Comune, CAP FROM Comuni"), (Rows{{"Bergamo", "24100"}}));
}

TEST_F(UpgradeTest, ConversionOfAnEmptyOldDatabase)
{
    MakeDatabase(18);
    for (const wchar_t* sql : {L"DELETE FROM Controlli", L"DELETE FROM Bruciatori", L"DELETE FROM Verifiche",
                               L"DELETE FROM VerificheF", L"DELETE FROM Scarichi"})
        ASSERT_EQ(s.Execute(sql), S_OK);
    ASSERT_TRUE(Upgrade());
    for (const char* table : {"Impianti", "Bruciatori", "Interventi", "InterventiF", "Scarichi", "Manutentori"})
        EXPECT_EQ(V(std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
    EXPECT_EQ(V("SELECT COUNT(*) FROM Articoli"), "2");
}

// ---- The server database ----------------------------------------------------------------

class UpgradePgTest : public ::testing::Test {
protected:
    static std::wstring Connection(const testenv::ScratchPgDatabase& database)
    {
        const testenv::PgServer server = testenv::PgServerInfo();
        return db::ServerConnectionString(db::FromUtf8(database.name()), db::FromUtf8(server.host + "," + server.port),
                                          db::FromUtf8(server.user), db::FromUtf8(server.password));
    }

    bool Upgrade(db::CDataSource& ds, db::CSession& s)
    {
        CDatabaseUpgrade upgrade(Wx(program.path()), Wx(program.path()));
        upgrade.SetMessageBox([this](const wxString& text, long) {
            messages.push_back(text.utf8_string());
            return IDNO;
        });
        return upgrade.Run(ds, s);
    }

    testenv::TempDir program{"pgprogram"};
    std::vector<std::string> messages;
};

TEST_F(UpgradePgTest, AServerDatabaseFrom20Reaches23)
{
    REQUIRE_PG();
    fixtures::MakeProgramFolder(program.path());
    testenv::ScratchPgDatabase fresh;
    db::CDataSource freshSource;
    db::CSession freshSession;
    ASSERT_EQ(fixtures::Open(freshSource, freshSession, Connection(fresh)), "");
    for (const auto& sql : schema::CreateSchemaSql(db::Engine::PostgreSQL))
        ASSERT_EQ(freshSession.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    const auto freshLayout = upgradetest::Layout(freshSession);

    for (int from : {20, 21, 22}) {
        SCOPED_TRACE(from);
        testenv::ScratchPgDatabase database;
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(fixtures::Open(ds, s, Connection(database)), "");
        ASSERT_NO_THROW(fixtures::FillDatabase(s, from));
        const auto before = upgradetest::Snapshot(s);

        ASSERT_TRUE(Upgrade(ds, s));
        EXPECT_EQ(Value(s, "SELECT Versione FROM Informazioni"), "23");
        EXPECT_EQ(upgradetest::Layout(s), freshLayout);
        for (const auto& table : before) {
            if (table.table != "informazioni") {
                EXPECT_EQ(upgradetest::Select(s, table.table, table.columns), table.rows) << table.table;
            }
        }
        EXPECT_EQ(Query(s, "SELECT CatImp, TipoImp FROM Impianti ORDER BY IDImpianto"),
                  (Rows{{"1", "0"}, {"0", "0"}, {"<null>", "0"}}));
        EXPECT_EQ(Query(s, "SELECT TrattRiscaldamento, AdozValvole, SostSistema FROM Interventi ORDER BY IDIntervento"),
                  (Rows{{"1", "0", "0"}, {"1", "0", "0"}}));
        s.Close();
        ds.Close();
    }
    freshSession.Close();
    freshSource.Close();
    EXPECT_TRUE(messages.empty());
}

// The version is read by the same rules on the server: a 16- or 32-bit integer, any other
// type as version 2.
TEST_F(UpgradePgTest, ReadsTheVersionByTheSameRules)
{
    REQUIRE_PG();
    fixtures::MakeProgramFolder(program.path());
    testenv::ScratchPgDatabase database;
    db::CDataSource ds;
    db::CSession s;
    ASSERT_EQ(fixtures::Open(ds, s, Connection(database)), "");
    struct Case {
        const char* name;
        std::vector<std::wstring> sql;
        const char* message;
        bool result;
    };
    const std::vector<Case> cases = {
        {"16-bit current version",
         {L"CREATE TABLE Informazioni (Versione SMALLINT)", L"INSERT INTO Informazioni VALUES (23)"}, nullptr, true},
        {"a later release's version",
         {L"CREATE TABLE Informazioni (Versione INTEGER)", L"INSERT INTO Informazioni VALUES (30)"}, nullptr, true},
        {"16-bit version 4", {L"CREATE TABLE Informazioni (Versione SMALLINT)", L"INSERT INTO Informazioni VALUES (4)"},
         kTooOld, false},
        {"version as text", {L"CREATE TABLE Informazioni (Versione TEXT(10))", L"INSERT INTO Informazioni VALUES ('23')"},
         kTooOld, false},
        {"version as a float", {L"CREATE TABLE Informazioni (Versione FLOAT)", L"INSERT INTO Informazioni VALUES (23)"},
         kTooOld, false},
        {"empty Informazioni", {L"CREATE TABLE Informazioni (Versione INTEGER)"}, kCannotVerify, false},
        {"no Informazioni", {}, kCannotOpen, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s.Execute(L"DROP TABLE Informazioni");
        for (const auto& sql : c.sql)
            ASSERT_EQ(s.Execute(sql.c_str()), S_OK);
        messages.clear();
        EXPECT_EQ(Upgrade(ds, s), c.result);
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    s.Close();
    ds.Close();
}

TEST_F(UpgradePgTest, AServerDatabaseOfTheOldLayoutIsRefusedBeforeAnyChange)
{
    REQUIRE_PG();
    fixtures::MakeProgramFolder(program.path());
    for (int from : {18, 19, 9}) {
        SCOPED_TRACE(from);
        testenv::ScratchPgDatabase database;
        db::CDataSource ds;
        db::CSession s;
        ASSERT_EQ(fixtures::Open(ds, s, Connection(database)), "");
        ASSERT_NO_THROW(fixtures::FillDatabase(s, from));
        const auto layout = upgradetest::Layout(s);

        EXPECT_FALSE(Upgrade(ds, s));
        EXPECT_TRUE(s.IsOpen());
        EXPECT_EQ(Value(s, "SELECT Versione FROM Informazioni"), std::to_string(from));
        EXPECT_EQ(upgradetest::Layout(s), layout);
        s.Close();
        ds.Close();
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace
