// The Jet form of the program's SQL on SQLite: every rewrite, checked as text and run.
#include "DbFixture.h"

#include "TestEnv.h"
#include "db/Dialect.h"
#include "db/Utf8.h"

namespace {

// Declared sizes come from files: one beyond any real text is told apart from a declaration
// that is merely someone else's, and neither throws.
TEST(DialectSqlite, ReadsJetDeclarationsWithTheirSizeInRange)
{
    const struct {
        const char* declared;
        db::JetDeclaration result;
        int size;
    } cases[] = {
        {"TEXT(50) COLLATE NOCASE", db::JetDeclaration::Known, 50},
        {"text", db::JetDeclaration::Known, 255},
        {"TEXT(1000000000)", db::JetDeclaration::Known, 1000000000},
        {"TEXT(1000000001)", db::JetDeclaration::BadSize, 0},
        {"VARCHAR(2147483648)", db::JetDeclaration::BadSize, 0},
        {"TEXT(99999999999999999999999)", db::JetDeclaration::BadSize, 0},
        {"NUMERIC(19,4)", db::JetDeclaration::Unknown, 0},
        {"WIDGET(99999999999)", db::JetDeclaration::Unknown, 0},
        {"TEXT(-1)", db::JetDeclaration::Unknown, 0},
    };
    for (const auto& c : cases) {
        db::JetType type{};
        int size = -1;
        EXPECT_EQ(db::ReadJetType(c.declared, type, size), c.result) << c.declared;
        if (c.result == db::JetDeclaration::Known) {
            EXPECT_EQ(size, c.size) << c.declared;
        }
        EXPECT_EQ(db::ParseJetType(c.declared, type, size), c.result == db::JetDeclaration::Known) << c.declared;
    }
}

TEST(DialectSqlite, RewritesTheJetForms)
{
    const struct {
        const char* jet;
        const char* sqlite;
    } cases[] = {
        {"UPDATE Verifiche SET Pulizia = FALSE", "UPDATE Verifiche SET Pulizia = 0"},
        {"SELECT * FROM Interventi WHERE RendComb = TRUE AND Nome = 'TRUE'",
         "SELECT * FROM Interventi WHERE RendComb = 1 AND Nome = 'TRUE'"},
        {"SELECT t.True FROM t", "SELECT t.True FROM t"},
        {"SELECT TOP 500 IDBolla FROM Bolle WHERE IDDitta = ? ORDER BY Data DESC",
         "SELECT IDBolla FROM Bolle WHERE IDDitta = ? ORDER BY Data DESC LIMIT 500"},
        {"SELECT DISTINCT TOP 5 a FROM t;", "SELECT DISTINCT a FROM t LIMIT 5;"},
        {"SELECT a FROM t WHERE b IN (SELECT TOP 1 b FROM u ORDER BY c) ORDER BY a",
         "SELECT a FROM t WHERE b IN (SELECT b FROM u ORDER BY c LIMIT 1) ORDER BY a"},
        {"SELECT 'TOP 5' FROM t", "SELECT 'TOP 5' FROM t"},
        {"SELECT Nome & ' ' & Cognome FROM t", "SELECT Nome || ' ' || Cognome FROM t"},
        {"SELECT Nome + ' ' + Cognome, a + b FROM t", "SELECT Nome || ' ' || Cognome, a + b FROM t"},
        {"SELECT 'D''Amico & C' FROM t", "SELECT 'D''Amico & C' FROM t"},
        {"CREATE TABLE Iva ( IDIva COUNTER PRIMARY KEY, Descrizione TEXT(50), Valore REAL )",
         "CREATE TABLE Iva ( IDIva INTEGER PRIMARY KEY AUTOINCREMENT, Descrizione TEXT(50) COLLATE NOCASE, Valore "
         "REAL )"},
        {"CREATE TABLE Fatture ( IDFattura COUNTER PRIMARY KEY, Numero TEXT(20), Data DateTime, Note MEMO, "
         "Pagato YESNO, Totale MONEY, Qt SINGLE, Peso DOUBLE, Foto LONGBINARY, Tipo SHORT, Codice LONG NOT NULL )",
         "CREATE TABLE Fatture ( IDFattura INTEGER PRIMARY KEY AUTOINCREMENT, Numero TEXT(20) COLLATE NOCASE, Data "
         "DATETIME, Note LONGTEXT COLLATE NOCASE, Pagato BIT, Totale CURRENCY, Qt REAL, Peso DOUBLE, Foto BLOB, Tipo "
         "SMALLINT, Codice INTEGER NOT NULL )"},
        {"CREATE TABLE Iva ( IDIva AUTOINCREMENT NOT NULL UNIQUE PRIMARY KEY, Descrizione VARCHAR(50) )",
         "CREATE TABLE Iva ( IDIva INTEGER NOT NULL UNIQUE PRIMARY KEY AUTOINCREMENT, Descrizione TEXT(50) COLLATE "
         "NOCASE )"},
        {"CREATE TABLE K ( ID COUNTER, Nome TEXT )",
         "CREATE TABLE K ( ID INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT(255) COLLATE NOCASE )"},
        {"ALTER TABLE Controlli ADD COLUMN Scala TEXT(50)",
         "ALTER TABLE Controlli ADD COLUMN Scala TEXT(50) COLLATE NOCASE"},
        {"ALTER TABLE Verifiche ADD COLUMN Totale CURRENCY", "ALTER TABLE Verifiche ADD COLUMN Totale CURRENCY"},
        {"ALTER TABLE Controlli ADD COLUMN Foto LONGBINARY", "ALTER TABLE Controlli ADD COLUMN Foto BLOB"},
        {"ALTER TABLE Verifiche ADD Pagato BIT", "ALTER TABLE Verifiche ADD Pagato BIT"},
    };
    // Rewritten texts are kept per thread: the same text again, and again after the kept texts
    // were dropped to make room for others, gives the same rewrite.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2)
            for (int i = 0; i < 1000; ++i)
                db::RewriteSql(db::Engine::SQLite, "SELECT TOP " + std::to_string(i + 1) + " a FROM t");
        for (const auto& c : cases)
            EXPECT_EQ(db::RewriteSql(db::Engine::SQLite, c.jet), c.sqlite) << c.jet << " (pass " << pass << ")";
    }
}

// Yes/no parameters are tested against 0, so that a stored -1 is a yes; the other markers
// keep their order and the ones rewritten are reported for the binder to skip.
TEST(Dialect, ComparesYesNoParametersAgainstZero)
{
    const struct {
        const char* sql;
        std::vector<int> truths;
        const char* rewritten;
        std::vector<int> consumed;
    } cases[] = {
        {"SELECT a FROM t WHERE IDDitta = ? AND Dismesso = ? AND d <= ?", {-1, 1, -1},
         "SELECT a FROM t WHERE IDDitta = ? AND Dismesso <> 0 AND d <= ?", {1}},
        {"SELECT a FROM t WHERE IDDitta = ? AND Dismesso = ? AND d <= ?", {-1, 0, -1},
         "SELECT a FROM t WHERE IDDitta = ? AND Dismesso = 0 AND d <= ?", {1}},
        {"SELECT a FROM t WHERE t.Chiuso<>? AND x = ?", {1, 0}, "SELECT a FROM t WHERE t.Chiuso=0 AND x = 0", {0, 1}},
        {"SELECT a FROM t WHERE Chiuso != ?", {0}, "SELECT a FROM t WHERE Chiuso <> 0", {0}},
        // Compared otherwise, or not a yes/no: left to the binder.
        {"SELECT a FROM t WHERE Chiuso IN (?) AND b = '= ?'", {1}, "SELECT a FROM t WHERE Chiuso IN (?) AND b = '= ?'",
         {}},
        {"SELECT a FROM t WHERE b = ?", {-1}, "SELECT a FROM t WHERE b = ?", {}},
        {"UPDATE t SET Chiuso = ?, b = ? WHERE Chiuso = ? AND c IN (SELECT d FROM u WHERE e = ?)", {1, -1, 0, 1},
         "UPDATE t SET Chiuso = ?, b = ? WHERE Chiuso = 0 AND c IN (SELECT d FROM u WHERE e <> 0)", {2, 3}},
        {"SELECT a FROM t WHERE b = ? AND c = ?", {}, "SELECT a FROM t WHERE b = ? AND c = ?", {}},
    };
    for (const auto& c : cases) {
        std::vector<int> consumed{99};
        EXPECT_EQ(db::CompareYesNoParams(c.sql, c.truths, consumed), c.rewritten) << c.sql;
        EXPECT_EQ(consumed, c.consumed) << c.sql;
    }
}

class SqliteProvider : public dbtest::DbEngineTest {};

// The rewritten forms run, and mean on SQLite what they meant on the file database.
TEST_P(SqliteProvider, RewrittenStatementsRun)
{
    Exec(L"CREATE TABLE Fatture ( IDFattura COUNTER PRIMARY KEY, Numero TEXT(20), Data DateTime, Note MEMO, "
         L"Pagato YESNO, Totale MONEY, Qt SINGLE, Foto LONGBINARY )");
    Exec(L"ALTER TABLE Fatture ADD COLUMN Citta TEXT(50)");
    Exec(L"INSERT INTO Fatture (Numero, Pagato, Citta) VALUES ('12', TRUE, 'Forlì')");
    Exec(L"INSERT INTO Fatture (Numero, Pagato, Citta) VALUES ('3/B', FALSE, 'MILANO')");
    Exec(L"INSERT INTO Fatture (Numero, Pagato, Citta) VALUES ('7', FALSE, 'Àrona')");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Pagato = TRUE"), 1);
    EXPECT_EQ(Scalar(L"SELECT TOP 1 IDFattura FROM Fatture ORDER BY IDFattura DESC"), 3);
    // INT of a number written as text; a number that is not one is left out of MAX.
    EXPECT_EQ(Scalar(L"SELECT MAX(INT(Numero)) FROM Fatture"), 12);
    EXPECT_EQ(Scalar(L"SELECT INT(-2.5) FROM Fatture WHERE IDFattura = 1"), -3);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Citta & 'x' = 'Forlìx'"), 1);
    // Case is ignored by =, LIKE and ORDER BY; LIKE also for accented letters.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Citta = 'milano'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Citta LIKE 'FORLÌ%'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Citta LIKE 'àr_na'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Citta LIKE '%a%' ESCAPE '\\'"), 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Fatture WHERE Numero LIKE '3\\/%' ESCAPE '\\'"), 1);
    EXPECT_EQ(Scalar(L"SELECT IDFattura FROM Fatture ORDER BY Citta"), 1);

    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(m_session.GetColumns(L"Fatture", columns), S_OK);
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[1].declaredType, "TEXT(20)");
    EXPECT_EQ(columns[1].size, 20u);
    EXPECT_EQ(columns[3].type, db::DBTYPE_WSTR); // memo
    EXPECT_EQ(columns[4].type, db::DBTYPE_BOOL);
    EXPECT_EQ(columns[5].type, db::DBTYPE_CY);
    EXPECT_EQ(columns[2].type, db::DBTYPE_DATE);
}

// SQLite has no ALTER COLUMN: the table is rebuilt, keeping rows, indexes and the key counter.
TEST_P(SqliteProvider, AlterColumnRebuildsTheTable)
{
    Exec(L"CREATE TABLE Controlli ( IDControllo COUNTER PRIMARY KEY, Scala TEXT(10) NOT NULL, Note MEMO )");
    Exec(L"CREATE INDEX IxScala ON Controlli (Scala)");
    Exec(L"INSERT INTO Controlli (Scala) VALUES ('uno')");
    Exec(L"INSERT INTO Controlli (Scala) VALUES ('due')");
    Exec(L"DELETE FROM Controlli WHERE Scala = 'due'");
    Exec(L"alter table Controlli Alter Column Scala TEXT(100)"); // keywords in any case

    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(m_session.GetColumns(L"Controlli", columns), S_OK);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1].size, 100u);
    EXPECT_FALSE(columns[1].nullable);
    EXPECT_TRUE(columns[0].autoKey);
    std::vector<db::SchemaIndex> indexes;
    ASSERT_EQ(m_session.GetIndexes(L"Controlli", indexes), S_OK);
    bool found = false;
    for (const auto& ix : indexes)
        found = found || ix.name == "IxScala";
    EXPECT_TRUE(found);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Controlli WHERE Scala = 'UNO'"), 1);
    Exec(L"INSERT INTO Controlli (Scala) VALUES ('tre')");
    EXPECT_EQ(Scalar(L"SELECT IDControllo FROM Controlli WHERE Scala = 'tre'"), 3) << "key 2 is never given again";

    EXPECT_TRUE(FAILED(m_session.Execute(L"ALTER TABLE Controlli ALTER COLUMN Nessuna TEXT(5)")));
    EXPECT_TRUE(FAILED(m_session.Execute(L"ALTER TABLE Nessuna ALTER COLUMN Scala TEXT(5)")));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Controlli"), 2);
}

TEST_P(SqliteProvider, OneStatementPerText)
{
    Exec(L"CREATE TABLE T ( ID COUNTER PRIMARY KEY, A INTEGER )");
    EXPECT_TRUE(FAILED(m_session.Execute(L"INSERT INTO T (A) VALUES (1); DROP TABLE T")));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM T"), 0);
    Exec(L"INSERT INTO T (A) VALUES (1);  ");
}

// The file database's copy of a table into another file, as the schema upgrade copies the
// legacy template's tables: declaration, rows, indexes and key counter go along.
TEST_P(SqliteProvider, SelectIntoAnotherFileCopiesTheTable)
{
    testenv::TempDir dir("legacy");
    const std::string legacyPath = (dir / "Dra'vena.mdb").string();
    dbtest::CreateSqliteFile(legacyPath);
    db::CDataSource legacySource;
    ASSERT_EQ(legacySource.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(legacyPath)).c_str()),
              S_OK);
    db::CSession legacy;
    ASSERT_EQ(legacy.Open(legacySource), S_OK);
    ASSERT_EQ(legacy.Execute(L"CREATE TABLE Nomi (IDNome COUNTER PRIMARY KEY, Nome TEXT(50))"), S_OK);
    ASSERT_EQ(legacy.Execute(L"CREATE INDEX IxNome ON Nomi (Nome)"), S_OK);
    for (const wchar_t* sql : {L"INSERT INTO Nomi (Nome) VALUES ('Anna')", L"INSERT INTO Nomi (Nome) VALUES ('Bruno')",
                               L"INSERT INTO Nomi (Nome) VALUES ('Carla')", L"DELETE FROM Nomi WHERE Nome = 'Carla'"})
        ASSERT_EQ(legacy.Execute(sql), S_OK);

    // The main file is the fixture's database; its path is in the connection string.
    db::ConnectionPairs pairs;
    ASSERT_TRUE(db::ParseConnectionString(m_connectionString, pairs));
    const std::wstring mainPath = db::FindConnectionValue(pairs, L"Data Source");
    std::wstring doubled;
    for (wchar_t c : mainPath) {
        doubled += c;
        if (c == L'\'')
            doubled += c;
    }
    const std::wstring sql = L"Select * into Nomi In '" + doubled + L"' from Nomi"; // keywords in any case
    ASSERT_EQ(legacy.Execute(sql.c_str()), S_OK) << legacy.GetErrorRecords()[0].message;
    EXPECT_TRUE(FAILED(legacy.Execute(sql.c_str()))) << "the table exists now";

    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Nomi"), 2);
    Exec(L"INSERT INTO Nomi (Nome) VALUES ('Dario')");
    EXPECT_EQ(Scalar(L"SELECT IDNome FROM Nomi WHERE Nome = 'dario'"), 4);
    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(m_session.GetColumns(L"Nomi", columns), S_OK);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_TRUE(columns[0].autoKey);
    EXPECT_EQ(columns[1].size, 50u);
    std::vector<db::SchemaIndex> indexes;
    ASSERT_EQ(m_session.GetIndexes(L"Nomi", indexes), S_OK);
    EXPECT_EQ(indexes.size(), 2u); // the key and IxNome
}

// Prepared statements are kept for reuse; a schema change, here or on another connection,
// must show in the next open of the same text.
TEST_P(SqliteProvider, ReusedStatementsFollowSchemaChanges)
{
    Exec(L"CREATE TABLE T ( ID COUNTER PRIMARY KEY, A INTEGER )");
    auto columns = [this] {
        db::CCommand<db::CDynamicAccessor> q;
        EXPECT_EQ(q.Open(m_session, L"SELECT * FROM T"), S_OK);
        return q.GetColumnCount();
    };
    EXPECT_EQ(columns(), 2u);
    Exec(L"ALTER TABLE T ADD COLUMN B TEXT(5)");
    EXPECT_EQ(columns(), 3u);
    db::CDataSource other;
    ASSERT_EQ(other.OpenFromInitializationString(m_connectionString.c_str()), S_OK);
    db::CSession otherSession;
    ASSERT_EQ(otherSession.Open(other), S_OK);
    ASSERT_EQ(otherSession.Execute(L"ALTER TABLE T ADD COLUMN C DATETIME"), S_OK);
    EXPECT_EQ(columns(), 4u);
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(m_session, L"SELECT * FROM T"), S_OK);
    db::DBTYPE type = 0;
    ASSERT_TRUE(q.GetColumnType(4, &type));
    EXPECT_EQ(type, db::DBTYPE_DATE);
}

// A rowset left open on its first row holds no lock that would keep another workstation
// from writing.
TEST_P(SqliteProvider, AnOpenRowsetDoesNotHoldOffOtherWriters)
{
    Exec(L"CREATE TABLE T ( ID COUNTER PRIMARY KEY, A INTEGER )");
    for (int i = 0; i < 10; ++i)
        Exec(L"INSERT INTO T (A) VALUES (1)");
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(m_session, L"SELECT * FROM T"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    db::CDataSource other;
    ASSERT_EQ(other.OpenFromInitializationString(m_connectionString.c_str()), S_OK);
    db::CSession otherSession;
    ASSERT_EQ(otherSession.Open(other), S_OK);
    ASSERT_EQ(otherSession.StartTransaction(), S_OK);
    ASSERT_EQ(otherSession.Execute(L"INSERT INTO T (A) VALUES (2)"), S_OK);
    ASSERT_EQ(otherSession.Commit(), S_OK);
    EXPECT_EQ(q.MoveNext(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Engine, SqliteProvider, ::testing::Values(db::Engine::SQLite), dbtest::EngineName);

} // namespace
