// A session's draft of some tables of an SQLite file, with a second session on the same file as
// another workstation: what the draft writes stays private and holds no lock of the file, reads
// see the shared rows with the draft's changes over them, WriteBack stores the changes with real
// keys (or refuses when another workstation changed what the draft took over), Discard and a
// rollback leave the file as it was.
#include "DbFixture.h"

#include "OtherWorkstation.h"
#include "TestEnv.h"
#include "db/DBPropSet.h"
#include "db/DraftTables.h"
#include "db/LockWait.h"
#include "db/Savepoint.h"
#include "db/SqliteConnection.h"
#include "db/Utf8.h"

#include <sqlite3.h>

#include <chrono>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The document of the tests: a header, its rows, the links of its rows to sources and the rows'
// placements, shaped as the program's documents are (a numbered key, a parent column, link and
// placement tables without a key of their own).
const wchar_t* const kSchema[] = {
    L"CREATE TABLE Doc (IDDoc COUNTER PRIMARY KEY, Numero TEXT(10), Data DATETIME, Totale CURRENCY)",
    L"CREATE TABLE Riga (IDRiga COUNTER PRIMARY KEY, IDDoc INTEGER, Descrizione TEXT(50), Qt REAL, Prezzo CURRENCY)",
    L"CREATE INDEX Riga_IDDoc ON Riga (IDDoc)",
    L"CREATE TABLE Link (IDA INTEGER, IDDa INTEGER, Qt REAL, TipoA SMALLINT)",
    L"CREATE INDEX Link_A ON Link (TipoA, IDA)",
    L"CREATE TABLE Posto (IDRiga INTEGER, Kind SMALLINT, Qt REAL)",
    L"CREATE TABLE Altro (IDAltro COUNTER PRIMARY KEY, Nome TEXT(20))",
    // A tree of one table (departments, accounts): the parent column names a row of the same table.
    L"CREATE TABLE Ramo (IDRamo COUNTER PRIMARY KEY, IDParent INTEGER, Nome TEXT(20))",
    // A card naming a row of a table its dialogs keep (Altro, by its key's name) and a branch.
    L"CREATE TABLE Scheda (IDScheda COUNTER PRIMARY KEY, Nome TEXT(20), IDAltro INTEGER, IDScelto INTEGER)",
};

// The header as the program's updatable classes read it: the key alone in accessor 0.
class _CDocAccessor {
public:
    LONG m_IDDoc{};
    DBLENGTH m_IDDocLength{};
    DBSTATUS m_IDDocStatus{};
    wchar_t m_Numero[11]{};
    DBLENGTH m_NumeroLength{};
    DBSTATUS m_NumeroStatus{};
    DBTIMESTAMP m_Data{};
    DBLENGTH m_DataLength{};
    DBSTATUS m_DataStatus{};
    CURRENCY m_Totale{};
    DBLENGTH m_TotaleLength{};
    DBSTATUS m_TotaleStatus{};
    LONG m_IDDocParam{};

    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDDoc, Numero, Data, Totale FROM Doc WHERE IDDoc = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column("IDDoc", m_IDDoc, m_IDDocLength, m_IDDocStatus);
        map.Accessor(1);
        map.Column("Numero", m_Numero, m_NumeroLength, m_NumeroStatus);
        map.Column("Data", m_Data, m_DataLength, m_DataStatus);
        map.Column("Totale", m_Totale, m_TotaleLength, m_TotaleStatus);
    }
    void BindParameters(db::ParamMap& map) { map.Param(m_IDDocParam); }
};
class CDocSet : public db::CCommand<db::CAccessor<_CDocAccessor>> {};

// A class of one accessor: its key is known for numbered by the column's own declaration.
class _CAltroAccessor {
public:
    LONG m_IDAltro{};
    DBLENGTH m_IDAltroLength{};
    DBSTATUS m_IDAltroStatus{};
    wchar_t m_Nome[21]{};
    DBLENGTH m_NomeLength{};
    DBSTATUS m_NomeStatus{};
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT IDAltro, Nome FROM Altro WHERE 1 = 0";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDAltro", m_IDAltro, m_IDAltroLength, m_IDAltroStatus);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
    }
};
class CAltroSet : public db::CCommand<db::CAccessor<_CAltroAccessor>> {};

void SetText(wchar_t* field, std::size_t size, DBLENGTH& length, DBSTATUS& status, const wchar_t* text)
{
    std::wcsncpy(field, text, size - 1);
    field[size - 1] = L'\0';
    length = std::wcslen(field) * sizeof(wchar_t);
    status = DBSTATUS_S_OK;
}

// Two workstations on one file: `mine` keeps the draft, `other` writes meanwhile.
class DraftTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::make_unique<testenv::TempDir>("draft");
        const std::string path = (m_dir->path() / "shared.mdb").string();
        dbtest::CreateSqliteFile(path);
        const std::wstring connection = db::JetConnectionString(db::FromUtf8(path));
        for (auto* s : {&m_mineSource, &m_otherSource})
            ASSERT_EQ(s->OpenFromInitializationString(connection.c_str()), S_OK);
        ASSERT_EQ(m_mine.Open(m_mineSource), S_OK);
        ASSERT_EQ(m_other.Open(m_otherSource), S_OK);
        for (const wchar_t* sql : kSchema)
            Exec(m_other, sql);
        // A stored document with two rows, a link and a placement each, and one of another document.
        Exec(m_other, L"INSERT INTO Doc (Numero, Data, Totale) VALUES ('1', '2026-03-02 00:00:00', 30)");
        Exec(m_other, L"INSERT INTO Doc (Numero, Data, Totale) VALUES ('2', '2026-03-03 00:00:00', 5)");
        Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (1, 'Caldaia', 1, 10)");
        Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (1, 'Tubo', 2, 10)");
        Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (2, 'Valvola', 1, 5)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 71, 1, 1)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (2, 72, 2, 1)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (3, 73, 1, 1)");
        Exec(m_other, L"INSERT INTO Posto (IDRiga, Kind, Qt) VALUES (1, 1, 1)");
        m_previousWait = db::LockWaitMs();
        // A lock the draft held would fail the other workstation at once.
        db::SetLockWaitMs(300);
    }
    void TearDown() override
    {
        db::SetLockWaitMs(m_previousWait);
        m_draft.reset();
        m_mine.Close();
        m_other.Close();
    }

    static void Exec(db::CSession& s, const wchar_t* sql)
    {
        const HRESULT hr = s.Execute(sql);
        ASSERT_EQ(hr, S_OK) << db::ToUtf8(sql) << ": "
                            << (s.GetErrorRecords().empty() ? "" : s.GetErrorRecords()[0].message);
    }
    // Every row of a query, its columns as text joined by "|", rows by "; ".
    static std::string Rows(db::CSession& s, const char* sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(s.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()))
            return "error: " + (s.GetErrorRecords().empty() ? std::string() : s.GetErrorRecords()[0].message);
        std::string out;
        while (st->MoveNext() == S_OK) {
            std::string row;
            for (int c = 0; c < st->ColumnCount(); ++c)
                row += (c ? "|" : "") + (st->IsNull(c) ? std::string("-") : std::string(st->GetText(c)));
            out += (out.empty() ? "" : "; ") + row;
        }
        return out;
    }
    static long long Scalar(db::CSession& s, const char* sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(s.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return -1;
        return st->GetInt(0);
    }

    // The draft of the document tables; with `stored` the stored document 1 watched.
    ::testing::AssertionResult OpenDraft(bool stored)
    {
        db::DraftSetup setup;
        setup.tables = {"Doc", "Riga", "Link", "Posto"};
        setup.references = {{"Riga", "IDDoc", "Doc", "", 0},
                            {"Link", "IDA", "Riga", "TipoA", 1},
                            {"Posto", "IDRiga", "Riga", "Kind", 1}};
        if (stored)
            setup.watches = {{"Doc", "IDDoc = ?", {1}},
                             {"Riga", "IDDoc = ?", {1}},
                             {"Link", "TipoA = 1 AND IDA IN (SELECT IDRiga FROM Riga WHERE IDDoc = ?)", {1}},
                             {"Posto", "Kind = 1 AND IDRiga IN (SELECT IDRiga FROM Riga WHERE IDDoc = ?)", {1}}};
        m_draft = std::make_unique<db::CDraftTables>(m_mine);
        const HRESULT hr = m_draft->Open(setup);
        if (hr == S_OK && m_draft->IsOpen())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "open: " << std::hex << hr << " "
                                             << (m_mine.GetErrorRecords().empty() ? ""
                                                                                  : m_mine.GetErrorRecords()[0].message);
    }

    // The header of a new document, through the class the program uses: its key read back.
    LONG InsertHeader(const wchar_t* numero)
    {
        CDocSet set;
        set.m_IDDocParam = 0;
        EXPECT_EQ(set.OpenRowset(m_mine), S_OK);
        SetText(set.m_Numero, std::size(set.m_Numero), set.m_NumeroLength, set.m_NumeroStatus, numero);
        set.m_Data = DBTIMESTAMP{2026, 3, 4, 0, 0, 0, 0};
        set.m_DataStatus = DBSTATUS_S_OK;
        set.m_Totale.int64 = 125000;
        set.m_TotaleStatus = DBSTATUS_S_OK;
        EXPECT_EQ(set.Insert(1), S_OK);
        return set.m_IDDoc;
    }

    // The other workstation stores a document of its own in a transaction, within a short wait.
    HRESULT OtherSaves(const wchar_t* numero)
    {
        HRESULT hr = m_other.StartTransaction();
        if (FAILED(hr))
            return hr;
        const std::wstring sql = L"INSERT INTO Doc (Numero, Data, Totale) VALUES ('" + std::wstring(numero) +
                                 L"', '2026-03-05 00:00:00', 1)";
        if (FAILED(hr = m_other.Execute(sql.c_str())) ||
            FAILED(hr = m_other.Execute(L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (2, 'Altrove', 1)"))) {
            m_other.Abort();
            return hr;
        }
        return m_other.Commit();
    }

    // WriteBack in a transaction of `mine`, committed when it wrote.
    HRESULT WriteBack(db::DraftOutcome& outcome)
    {
        HRESULT hr = m_mine.StartTransaction();
        if (FAILED(hr))
            return hr;
        hr = m_draft->WriteBack(outcome);
        if (hr == S_OK)
            return m_mine.Commit();
        m_mine.Abort();
        return hr;
    }

    std::unique_ptr<testenv::TempDir> m_dir;
    db::CDataSource m_mineSource, m_otherSource;
    db::CSession m_mine, m_other;
    std::unique_ptr<db::CDraftTables> m_draft;
    int m_previousWait = 0;
};

// A new document typed into the draft: its key and rows read back as on the shared tables, the
// other workstation neither sees them nor waits while it saves its own document; WriteBack
// stores them with keys after the other's, the references set to them, the rows in the order
// typed, and the draft is gone.
TEST_F(DraftTablesTest, ANewDocumentStaysInTheDraftUntilWrittenBackWithStoredKeys)
{
    ASSERT_TRUE(OpenDraft(false));
    const LONG header = InsertHeader(L"10");
    EXPECT_GE(header, db::kDraftKeyFloor);
    Exec(m_mine, (L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (" + std::to_wstring(header) +
                  L", 'Radiatore', 3, 40)")
                     .c_str());
    const long long first = Scalar(m_mine, "SELECT max(IDRiga) FROM Riga");
    EXPECT_GE(first, db::kDraftKeyFloor);
    Exec(m_mine, (L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (" + std::to_wstring(header) +
                  L", 'Staffa', 6, 2)")
                     .c_str());
    Exec(m_mine, (L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) SELECT IDRiga, 99, Qt, 1 FROM Riga WHERE IDDoc = " +
                  std::to_wstring(header))
                     .c_str());
    Exec(m_mine, (L"INSERT INTO Posto (IDRiga, Kind, Qt) VALUES (" + std::to_wstring(first) + L", 1, 3)").c_str());
    // The draft reads as the tables would: the header with its types, a join by the rows' index.
    CDocSet back;
    back.m_IDDocParam = header;
    ASSERT_EQ(back.OpenRowset(m_mine), S_OK);
    ASSERT_EQ(back.MoveFirst(), S_OK);
    EXPECT_EQ(std::wstring(back.m_Numero), L"10");
    EXPECT_EQ(back.m_Data.day, 4);
    EXPECT_EQ(back.m_Totale.int64, 125000);
    EXPECT_EQ(Rows(m_mine, ("SELECT Doc.Numero, Riga.Descrizione, Link.Qt FROM (Doc INNER JOIN Riga ON Riga.IDDoc = "
                            "Doc.IDDoc) INNER JOIN Link ON Link.IDA = Riga.IDRiga AND Link.TipoA = 1 WHERE Doc.IDDoc = " +
                            std::to_string(header) + " ORDER BY Riga.IDRiga")
                               .c_str()),
              "10|Radiatore|3; 10|Staffa|6");
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Riga"), 5);

    // The other workstation: nothing of it, and no wait to save.
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Riga"), 3);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Link"), 3);
    ASSERT_EQ(OtherSaves(L"11"), S_OK);
    // Its rows show in the draft beside the draft's own.
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Doc"), 4);

    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_FALSE(outcome.changedElsewhere);
    EXPECT_FALSE(m_draft->IsOpen());
    const long long stored = outcome.StoredKey("Doc", header);
    EXPECT_EQ(stored, 4); // after the other's
    EXPECT_EQ(Rows(m_other, ("SELECT Numero, Data, Totale FROM Doc WHERE IDDoc = " + std::to_string(stored)).c_str()),
              "10|2026-03-04 00:00:00|12.5");
    EXPECT_EQ(Rows(m_other, ("SELECT IDRiga, Descrizione FROM Riga WHERE IDDoc = " + std::to_string(stored) +
                             " ORDER BY IDRiga")
                                .c_str()),
              "5|Radiatore; 6|Staffa");
    EXPECT_EQ(Rows(m_other, "SELECT IDA, IDDa, Qt FROM Link WHERE IDDa = 99 ORDER BY IDA"), "5|99|3; 6|99|6");
    EXPECT_EQ(Rows(m_other, "SELECT IDRiga, Qt FROM Posto ORDER BY IDRiga"), "1|1; 5|3");
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Doc WHERE IDDoc >= 1500000000"), 0);
    // The shared tables are the session's again, and numbered on from the stored keys.
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM temp.sqlite_master WHERE name NOT LIKE 'sqlite%'"), 0);
    Exec(m_mine, L"INSERT INTO Doc (Numero) VALUES ('12')");
    EXPECT_EQ(Scalar(m_other, "SELECT max(IDDoc) FROM Doc"), 5);
}

// Reads through a draft that changed nothing answer as the tables do, whatever the conditions
// and joins, with and without the file's statistics.
TEST_F(DraftTablesTest, AnUntouchedDraftReadsAsTheTables)
{
    Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (2, 'valvola', 3, NULL)");
    Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt, Prezzo) VALUES (NULL, 'Sfuso', 4, 1)");
    Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (4, 71, 3, 2)");
    // A text with a zero inside, and an empty one: read whole, as stored.
    Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (5, 'a' || char(0) || 'b', 1)");
    Exec(m_other, L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (5, '', 2)");
    const char* const queries[] = {
        "SELECT IDRiga, Descrizione FROM Riga WHERE IDDoc = 1 ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE IDDoc IN (1, 2) ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE IDRiga BETWEEN 2 AND 4 ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE rowid > 3 ORDER BY 1",
        "SELECT IDRiga FROM Riga WHERE Descrizione = 'VALVOLA' ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE Descrizione = 'VALVOLA' COLLATE BINARY ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE Descrizione LIKE 'v%' ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE IDDoc IS NULL OR Prezzo IS NULL ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE IDDoc = '1' ORDER BY IDRiga",
        "SELECT Doc.Numero, COUNT(Riga.IDRiga), SUM(Riga.Qt) FROM Doc LEFT JOIN Riga ON Riga.IDDoc = Doc.IDDoc GROUP "
        "BY Doc.Numero ORDER BY Doc.Numero",
        "SELECT Riga.IDRiga, Link.IDDa FROM Riga LEFT JOIN Link ON Link.IDA = Riga.IDRiga AND Link.TipoA = 1 ORDER BY "
        "Riga.IDRiga",
        "SELECT IDDa, SUM(Qt) FROM Link WHERE TipoA = 1 AND IDA IN (SELECT IDRiga FROM Riga WHERE IDDoc = 1) GROUP BY "
        "IDDa ORDER BY IDDa",
        "SELECT (SELECT MAX(Qt) FROM Riga r WHERE r.IDDoc = d.IDDoc) FROM Doc d ORDER BY d.IDDoc",
        "SELECT Numero, Data FROM Doc WHERE Data >= '2026-03-03' ORDER BY Numero",
        "SELECT IDRiga FROM Posto WHERE Kind = 1 AND Qt > 0",
        "SELECT IDRiga, hex(Descrizione), length(Descrizione), typeof(Descrizione), Descrizione GLOB 'a*' FROM Riga "
        "WHERE IDDoc = 5 ORDER BY IDRiga",
        // Lists of values on columns that do not narrow the index read (or on no index at all).
        "SELECT IDRiga FROM Riga WHERE IDDoc = 1 AND Descrizione IN ('TUBO', 'valvola', 'x') ORDER BY IDRiga",
        "SELECT IDRiga FROM Riga WHERE Qt IN (1, 3) ORDER BY IDRiga",
        "SELECT Numero FROM Doc WHERE Data >= '2026-03-01' AND Numero IN (SELECT Numero FROM Doc WHERE Totale > 10) "
        "ORDER BY Numero",
        "SELECT IDDa FROM Link WHERE TipoA = 1 AND IDDa IN (SELECT IDDoc + 70 FROM Doc) ORDER BY IDDa",
    };
    for (const bool analyzed : {false, true}) {
        SCOPED_TRACE(analyzed ? "with statistics" : "without statistics");
        if (analyzed)
            Exec(m_other, L"ANALYZE");
        std::vector<std::string> tables;
        for (const char* sql : queries)
            tables.push_back(Rows(m_mine, sql));
        ASSERT_TRUE(OpenDraft(true));
        for (std::size_t i = 0; i < std::size(queries); ++i)
            EXPECT_EQ(Rows(m_mine, queries[i]), tables[i]) << queries[i];
        ASSERT_EQ(m_draft->Discard(), S_OK);
    }
}

// A list of values on a column that does not narrow the shared table's index reads the shared rows
// once, as on the tables, not once a value; a list on the indexed column still finds its rows by
// the index. The shared table's work is what the draft's statements over it step through.
TEST_F(DraftTablesTest, AListOfValuesReadsTheSharedRowsOnce)
{
    const wchar_t* const names[] = {L"a", L"b", L"c", L"d", L"e"};
    for (int i = 0; i < 200; ++i) {
        // Ten documents of twenty rows, four of each description.
        const std::wstring sql = L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (" + std::to_wstring(3 + i % 10) +
                                 L", '" + names[(i / 10) % 5] + L"', 1)";
        Exec(m_other, sql.c_str());
    }
    Exec(m_other, L"ANALYZE");
    sqlite3* raw = static_cast<db::SqliteConnection&>(*m_mine.GetConnection()).handle();
    // The steps of the draft's statements over the shared rows of Riga since the last call.
    auto sharedSteps = [raw] {
        int steps = 0;
        for (sqlite3_stmt* st = sqlite3_next_stmt(raw, nullptr); st; st = sqlite3_next_stmt(raw, st))
            if (std::string(sqlite3_sql(st)).find("FROM main.\"Riga\"") != std::string::npos)
                steps += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        return steps;
    };
    struct Case {
        const char* sql;
        std::string rows; // as on the tables
        int steps = 0;
    };
    Case cases[] = {
        {"SELECT COUNT(*) FROM Riga WHERE IDDoc = 3 AND Descrizione = 'a'", ""},
        {"SELECT COUNT(*) FROM Riga WHERE IDDoc = 3 AND Descrizione IN ('a', 'b', 'c', 'd', 'e')", ""},
        {"SELECT COUNT(*) FROM Riga WHERE IDDoc = 3", ""},
        {"SELECT COUNT(*) FROM Riga WHERE IDDoc IN (3, 4)", ""},
    };
    for (Case& c : cases)
        c.rows = Rows(m_mine, c.sql);
    ASSERT_TRUE(OpenDraft(false));
    for (Case& c : cases) {
        Rows(m_mine, c.sql); // the draft's statements made
        sharedSteps();
        EXPECT_EQ(Rows(m_mine, c.sql), c.rows) << c.sql;
        c.steps = sharedSteps();
        EXPECT_GT(c.steps, 0) << c.sql;
    }
    // Five values read the twenty rows of the document once, as one value does.
    EXPECT_LT(cases[1].steps, 2 * cases[0].steps);
    // Two documents by the index: their rows, not every row twice.
    EXPECT_LT(cases[3].steps, 3 * cases[2].steps);
}

// A join that finds each row of the other table by its key finds the shared rows, the draft's new
// ones and the shared rows the draft changed, before and after the draft first changes one.
TEST_F(DraftTablesTest, AJoinFindsEachRowByItsKeyInTheSharedRowsAndTheDrafts)
{
    ASSERT_TRUE(OpenDraft(false));
    const LONG added = InsertHeader(L"9");
    ASSERT_GE(added, db::kDraftKeyFloor);
    const std::wstring row = L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (" + std::to_wstring(added) + L", 'Nuova', 1)";
    Exec(m_mine, row.c_str());
    const char* const join = "SELECT Riga.Descrizione, Doc.Numero FROM Riga INNER JOIN Doc ON Doc.IDDoc = Riga.IDDoc "
                             "ORDER BY Riga.IDRiga";
    EXPECT_EQ(Rows(m_mine, join), "Caldaia|1; Tubo|1; Valvola|2; Nuova|9");
    Exec(m_mine, L"UPDATE Doc SET Numero = '2b' WHERE IDDoc = 2");
    EXPECT_EQ(Rows(m_mine, join), "Caldaia|1; Tubo|1; Valvola|2b; Nuova|9");
    Exec(m_mine, L"DELETE FROM Doc WHERE IDDoc = 1");
    EXPECT_EQ(Rows(m_mine, join), "Valvola|2b; Nuova|9");
}

// Discarded, the draft leaves the file as it was: no row, no key used.
TEST_F(DraftTablesTest, ADiscardedDraftLeavesNothing)
{
    ASSERT_TRUE(OpenDraft(false));
    const LONG header = InsertHeader(L"20");
    Exec(m_mine, (L"INSERT INTO Riga (IDDoc, Descrizione) VALUES (" + std::to_wstring(header) + L", 'x')").c_str());
    Exec(m_mine, L"DELETE FROM Riga WHERE IDDoc = 1");
    ASSERT_EQ(m_draft->Discard(), S_OK);
    EXPECT_FALSE(m_draft->IsOpen());
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Riga"), 3);
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM temp.sqlite_master WHERE name NOT LIKE 'sqlite%'"), 0);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Doc"), 2);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Riga"), 3);
    EXPECT_EQ(Scalar(m_other, "SELECT seq FROM sqlite_sequence WHERE name = 'Doc'"), 2);
}

// A stored document edited in the draft: rows changed through a record class and by statements,
// rows deleted with their links, a row added; WriteBack changes the stored rows in place and
// keeps every other row.
TEST_F(DraftTablesTest, AStoredDocumentsChangesAreWrittenInPlace)
{
    ASSERT_TRUE(OpenDraft(true));
    CDocSet header;
    header.m_IDDocParam = 1;
    ASSERT_EQ(header.OpenRowset(m_mine), S_OK);
    ASSERT_EQ(header.MoveFirst(), S_OK);
    SetText(header.m_Numero, std::size(header.m_Numero), header.m_NumeroLength, header.m_NumeroStatus, L"1bis");
    ASSERT_EQ(header.SetData(1), S_OK);
    Exec(m_mine, L"UPDATE Riga SET Qt = 5 WHERE IDRiga = 1");
    Exec(m_mine, L"DELETE FROM Link WHERE TipoA = 1 AND IDA = 2");
    Exec(m_mine, L"DELETE FROM Riga WHERE IDRiga = 2");
    Exec(m_mine, L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (1, 'Nuova', 1)");
    EXPECT_EQ(Rows(m_mine, "SELECT IDRiga, Qt FROM Riga WHERE IDDoc = 1 ORDER BY IDRiga"), "1|5; 1500000000|1");
    EXPECT_EQ(Rows(m_mine, "SELECT Numero FROM Doc WHERE Numero = '1BIS'"), "1bis"); // compared as the table does
    EXPECT_EQ(Rows(m_other, "SELECT Numero FROM Doc WHERE IDDoc = 1"), "1");

    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Numero, Totale FROM Doc ORDER BY IDDoc"), "1bis|30; 2|5");
    EXPECT_EQ(Rows(m_other, "SELECT IDRiga, IDDoc, Descrizione, Qt FROM Riga ORDER BY IDRiga"),
              "1|1|Caldaia|5; 3|2|Valvola|1; 4|1|Nuova|1");
    EXPECT_EQ(Rows(m_other, "SELECT IDA, IDDa FROM Link ORDER BY IDA"), "1|71; 3|73");
    EXPECT_EQ(Rows(m_other, "SELECT IDRiga FROM Posto"), "1");
}

// What another workstation did meanwhile to the rows the draft watches or took over refuses the
// WriteBack; the rollback brings the draft back as it was. A change elsewhere refuses nothing.
TEST_F(DraftTablesTest, ChangesOfAnotherWorkstationToTheWatchedRowsRefuseTheWriteBack)
{
    const struct {
        const char* what;
        const wchar_t* other;
        bool refused;
        const char* table;
    } cases[] = {
        {"header changed", L"UPDATE Doc SET Numero = '7' WHERE IDDoc = 1", true, "Doc"},
        {"untouched row changed", L"UPDATE Riga SET Descrizione = 'tubo' WHERE IDRiga = 2", true, "Riga"},
        {"changed row changed too", L"UPDATE Riga SET Prezzo = 11 WHERE IDRiga = 1", true, "Riga"},
        {"row deleted", L"DELETE FROM Riga WHERE IDRiga = 2", true, "Riga"},
        {"row added", L"INSERT INTO Riga (IDDoc, Descrizione) VALUES (1, 'Aggiunta')", true, "Riga"},
        {"link added", L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (2, 80, 1, 1)", true, "Link"},
        {"placement changed", L"UPDATE Posto SET Qt = 2 WHERE IDRiga = 1", true, "Posto"},
        {"header deleted", L"DELETE FROM Doc WHERE IDDoc = 1", true, "Doc"},
        {"another document", L"UPDATE Riga SET Qt = 9 WHERE IDRiga = 3", false, ""},
        {"a link of another kind", L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 80, 1, 2)", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenDraft(true));
        Exec(m_mine, L"UPDATE Riga SET Qt = 4 WHERE IDRiga = 1");
        Exec(m_mine, L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (1, 'Mia', 1)");
        const std::string before = Rows(m_other, "SELECT * FROM Riga ORDER BY IDRiga");
        Exec(m_other, c.other);
        const std::string theirs = Rows(m_other, "SELECT * FROM Riga ORDER BY IDRiga") + " / " +
                                   Rows(m_other, "SELECT * FROM Doc ORDER BY IDDoc");
        db::DraftOutcome outcome;
        const HRESULT hr = WriteBack(outcome);
        if (!c.refused) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(Scalar(m_other, "SELECT Qt FROM Riga WHERE IDRiga = 1"), 4);
        } else {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_TRUE(outcome.changedElsewhere);
            EXPECT_EQ(outcome.table, c.table);
            // Nothing of the draft written, and the draft back for the user to go on.
            EXPECT_EQ(Rows(m_other, "SELECT * FROM Riga ORDER BY IDRiga") + " / " +
                          Rows(m_other, "SELECT * FROM Doc ORDER BY IDDoc"),
                      theirs);
            EXPECT_TRUE(m_draft->IsOpen());
            EXPECT_EQ(Rows(m_mine, "SELECT Descrizione, Qt FROM Riga WHERE IDRiga >= 1500000000"), "Mia|1");
            EXPECT_EQ(Scalar(m_mine, "SELECT Qt FROM Riga WHERE IDRiga = 1"), 4);
            ASSERT_EQ(m_draft->Discard(), S_OK);
        }
        // Back to the fixture's rows for the next case.
        m_draft.reset();
        Exec(m_other, L"DELETE FROM Doc");
        Exec(m_other, L"DELETE FROM Riga");
        Exec(m_other, L"DELETE FROM Link");
        Exec(m_other, L"DELETE FROM Posto");
        Exec(m_other, L"INSERT INTO Doc (IDDoc, Numero, Data, Totale) VALUES (1, '1', '2026-03-02 00:00:00', 30)");
        Exec(m_other, L"INSERT INTO Doc (IDDoc, Numero, Data, Totale) VALUES (2, '2', '2026-03-03 00:00:00', 5)");
        Exec(m_other, L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (1, 1, 'Caldaia', 1, 10)");
        Exec(m_other, L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (2, 1, 'Tubo', 2, 10)");
        Exec(m_other, L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (3, 2, 'Valvola', 1, 5)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 71, 1, 1)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (2, 72, 2, 1)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (3, 73, 1, 1)");
        Exec(m_other, L"INSERT INTO Posto (IDRiga, Kind, Qt) VALUES (1, 1, 1)");
        (void)before;
    }
}

// A row the draft changes is compared with the row as the session last read it while showing it
// (a window filling its controls), or as Shown kept it: a change another workstation stored after
// that is reported by its key, even when it came before the draft's own change. Reads outside a
// showing keep nothing, and a later showing is what the user then saw.
TEST_F(DraftTablesTest, AChangedRowIsComparedWithItsReadWhileShown)
{
    const auto showing = [this](const char* sql) {
        return [this, sql] {
            const db::CDraftTables::CShowing scope(m_mine);
            EXPECT_NE(Rows(m_mine, sql).find("Tubo"), std::string::npos);
        };
    };
    const struct {
        const char* what;
        std::function<void()> shown; // before the other workstation's change
        std::function<void()> again; // after it, before the draft's change
        bool asked;
    } cases[] = {
        {"read while shown", showing("SELECT * FROM Riga WHERE IDDoc = 1"), nullptr, true},
        {"joined with its header", showing("SELECT Doc.Numero, Riga.Descrizione FROM Doc JOIN Riga ON Riga.IDDoc = Doc.IDDoc"),
         nullptr, true},
        {"kept by its document", [this] { EXPECT_EQ(db::CDraftTables::Shown(m_mine, {"Riga", "IDDoc = ?", {1}}), S_OK); },
         nullptr, true},
        {"read, not shown", [this] { EXPECT_NE(Rows(m_mine, "SELECT * FROM Riga").find("Tubo"), std::string::npos); },
         nullptr, false},
        {"shown again since", showing("SELECT * FROM Riga WHERE IDRiga = 2"), showing("SELECT * FROM Riga WHERE IDRiga = 2"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(OpenDraft(false));
        c.shown();
        Exec(m_other, L"UPDATE Riga SET Descrizione = 'Tubo B' WHERE IDRiga = 2");
        if (c.again)
            c.again();
        Exec(m_mine, L"UPDATE Riga SET Qt = 5 WHERE IDRiga = 2");
        db::DraftOutcome outcome;
        const HRESULT hr = WriteBack(outcome);
        if (c.asked) {
            EXPECT_EQ(hr, S_FALSE);
            EXPECT_EQ(outcome.changed, (std::map<std::string, std::set<std::int64_t>>{{"Riga", {2}}}));
            EXPECT_EQ(Rows(m_other, "SELECT Descrizione, Qt FROM Riga WHERE IDRiga = 2"), "Tubo B|2");
        } else {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(Rows(m_other, "SELECT Descrizione, Qt FROM Riga WHERE IDRiga = 2"), "Tubo B|5");
        }
        m_draft.reset();
        Exec(m_other, L"UPDATE Riga SET Descrizione = 'Tubo', Qt = 2 WHERE IDRiga = 2");
    }
}

// The rows a window's fill read whole count as a set: a row another workstation stored under that
// read afterwards, which the draft then deletes unseen, and a shown row deleted elsewhere that the
// draft stores again, are reported by their keys with the rows they belong to. A read the user
// saw after the other's change, a read stopped part way, a row of its own deleted or another one
// added beside a row deleted elsewhere are not.
TEST_F(DraftTablesTest, ARowStoredOrDeletedElsewhereAfterTheRowsWereShownIsReportedWhenTheDraftUndoesIt)
{
    using Keys = std::map<std::string, std::set<std::int64_t>>;
    const auto reset = [this] {
        for (const wchar_t* sql :
             {L"DELETE FROM Link", L"DELETE FROM Riga",
              L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (1, 1, 'Caldaia', 1, 10)",
              L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (2, 1, 'Tubo', 2, 10)",
              L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt, Prezzo) VALUES (3, 2, 'Valvola', 1, 5)",
              L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (1, 1, 71, 1, 1)",
              L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (2, 2, 72, 2, 1)",
              L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (3, 3, 73, 1, 1)"})
            Exec(m_other, sql);
    };
    const struct {
        const char* what;
        const char* shown;    // read while the window fills
        const wchar_t* other; // the other workstation's change
        bool shownAfter;      // the read made after the other's change
        const wchar_t* mine;  // the draft's change
        Keys changed;         // reported, nothing written; none: stored
        Keys owners;
        const char* links;    // the sources of the links afterwards
    } cases[] = {
        {"a link stored elsewhere deleted unseen", "SELECT * FROM Link WHERE TipoA = 1 AND IDA = 1",
         L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (4, 1, 99, 1, 1)", false,
         L"DELETE FROM Link WHERE TipoA = 1 AND IDA = 1 AND IDDa = 99", {{"Link", {4}}}, {{"Riga", {1}}}, "71; 72; 73; 99"},
        {"a row stored elsewhere under a whole table's read", "SELECT * FROM Riga",
         L"INSERT INTO Riga (IDRiga, IDDoc, Descrizione, Qt) VALUES (4, 2, 'Altrove', 1)", false,
         L"DELETE FROM Riga WHERE Descrizione = 'Altrove'", {{"Riga", {4}}}, {{"Doc", {2}}}, "71; 72; 73"},
        {"a shown link deleted elsewhere stored again", "SELECT * FROM Link WHERE TipoA = 1 AND IDA = 2",
         L"DELETE FROM Link WHERE IDDa = 72", false, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (2, 72, 2, 1)",
         {{"Link", {2}}}, {{"Riga", {2}}}, "71; 73"},
        {"the user saw the stored link", "SELECT * FROM Link WHERE TipoA = 1 AND IDA = 1",
         L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (4, 1, 99, 1, 1)", true,
         L"DELETE FROM Link WHERE TipoA = 1 AND IDA = 1 AND IDDa = 99", {}, {}, "71; 72; 73"},
        {"a read stopped part way", "SELECT * FROM Link WHERE TipoA = 1 LIMIT 1",
         L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (4, 1, 99, 1, 1)", false,
         L"DELETE FROM Link WHERE TipoA = 1 AND IDA = 1 AND IDDa = 99", {}, {}, "71; 72; 73"},
        {"a shown link of its own deleted", "SELECT * FROM Link WHERE TipoA = 1 AND IDA = 1",
         L"INSERT INTO Link (rowid, IDA, IDDa, Qt, TipoA) VALUES (4, 1, 99, 1, 1)", false,
         L"DELETE FROM Link WHERE TipoA = 1 AND IDDa = 71", {}, {}, "72; 73; 99"},
        {"another row added beside one deleted elsewhere", "SELECT * FROM Riga",
         L"DELETE FROM Riga WHERE IDRiga = 3", false,
         L"INSERT INTO Riga (IDDoc, Descrizione, Qt) VALUES (1, 'Raccordo', 1)", {}, {}, "71; 72; 73"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        ASSERT_TRUE(OpenDraft(false));
        const auto show = [&] {
            const db::CDraftTables::CShowing scope(m_mine);
            EXPECT_EQ(Rows(m_mine, c.shown).rfind("error", 0), std::string::npos);
        };
        if (!c.shownAfter)
            show();
        Exec(m_other, c.other);
        if (c.shownAfter)
            show();
        Exec(m_mine, c.mine);
        db::DraftOutcome outcome;
        const HRESULT hr = WriteBack(outcome);
        EXPECT_EQ(hr, c.changed.empty() ? S_OK : S_FALSE);
        EXPECT_EQ(outcome.changed, c.changed);
        EXPECT_EQ(outcome.owners, c.owners);
        EXPECT_EQ(Rows(m_other, "SELECT IDDa FROM Link ORDER BY IDDa"), c.links);
        m_draft.reset();
    }
}

// A table the draft writes only in some columns: a shared row it changed is written back in those
// columns alone, so what another workstation wrote meanwhile in the others stays (and refuses
// nothing); a change elsewhere to a column of the draft's still refuses, until the caller writes
// over it.
TEST_F(DraftTablesTest, ATableWrittenInSomeColumnsKeepsTheOthersAsStored)
{
    const struct {
        const char* what;
        const wchar_t* other;
        bool writeOver;
        HRESULT result;
        const char* stored; // Numero and Totale of document 1 afterwards
    } cases[] = {
        {"the other's column kept", L"UPDATE Doc SET Totale = 99 WHERE IDDoc = 1", false, S_OK,
         "1bis|99"},
        {"the draft's column refuses", L"UPDATE Doc SET Numero = '7' WHERE IDDoc = 1", false, S_FALSE,
         "7|30"},
        {"written over when asked", L"UPDATE Doc SET Numero = '7', Totale = 99 WHERE IDDoc = 1", true, S_OK,
         "1bis|99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db::DraftSetup setup;
        setup.tables = {"Doc"};
        setup.written = {{"Doc", {"Numero", "Data"}}};
        m_draft = std::make_unique<db::CDraftTables>(m_mine);
        ASSERT_EQ(m_draft->Open(setup), S_OK);
        Exec(m_mine, L"UPDATE Doc SET Numero = '1bis', Totale = 1 WHERE IDDoc = 1");
        Exec(m_other, c.other);
        db::DraftOutcome outcome;
        ASSERT_EQ(m_mine.StartTransaction(), S_OK);
        const HRESULT hr = m_draft->WriteBack(outcome, c.writeOver);
        EXPECT_EQ(hr, c.result);
        if (hr == S_OK)
            EXPECT_EQ(m_mine.Commit(), S_OK);
        else
            m_mine.Abort();
        EXPECT_EQ(Rows(m_other, "SELECT Numero, Totale FROM Doc WHERE IDDoc = 1"), c.stored);
        m_draft.reset();
        Exec(m_other, L"UPDATE Doc SET Numero = '1', Totale = 30 WHERE IDDoc = 1");
    }
}

// A set watched by its values (a party's lists: rows of no key of their own, stored again whole)
// that another workstation stored again changed, after the draft's own work on it; the user
// writes over. A draft that replaced the set as a whole leaves it exactly as the draft holds it,
// the other's rows gone; a draft that changed only a row of it, or left it alone, deletes nothing
// of the other's.
TEST_F(DraftTablesTest, AWatchedSetWrittenOverEndsAsTheDraftHoldsItOnlyWhenTheDraftReplacedIt)
{
    Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 81, 1, 2)");
    Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 82, 1, 2)");
    const struct {
        const char* what;
        int ida; // the set: the links of kind 2 of this row
        std::vector<const wchar_t*> mine;
        const char* stored; // the set afterwards, IDDa|Qt
    } cases[] = {
        {"replaced", 1,
         {L"DELETE FROM Link WHERE TipoA = 2 AND IDA = 1",
          L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 81, 5, 2)"},
         "81|5"},
        {"emptied", 1, {L"DELETE FROM Link WHERE TipoA = 2 AND IDA = 1"}, ""},
        {"an empty set filled", 3, {L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (3, 83, 1, 2)"}, "83|1"},
        {"one row changed", 1, {L"UPDATE Link SET Qt = 5 WHERE TipoA = 2 AND IDDa = 81"}, "81|5; 91|1; 92|1"},
        {"left alone", 1, {}, "91|1; 92|1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring ida = std::to_wstring(c.ida);
        db::DraftSetup setup;
        setup.tables = {"Link"};
        setup.watches = {{"Link", "TipoA = ? AND IDA = ?", {2, c.ida}, true}};
        m_draft = std::make_unique<db::CDraftTables>(m_mine);
        ASSERT_EQ(m_draft->Open(setup), S_OK);
        for (const wchar_t* sql : c.mine)
            Exec(m_mine, sql);
        // Stored again elsewhere, under new keys (none of the old ones given again), with other values.
        Exec(m_other, (L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (" + ida + L", 91, 1, 2)").c_str());
        Exec(m_other, (L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (" + ida + L", 92, 1, 2)").c_str());
        Exec(m_other, (L"DELETE FROM Link WHERE TipoA = 2 AND IDA = " + ida + L" AND IDDa < 90").c_str());
        db::DraftOutcome outcome;
        ASSERT_EQ(WriteBack(outcome), S_FALSE);
        EXPECT_TRUE(outcome.changedElsewhere);
        ASSERT_EQ(m_mine.StartTransaction(), S_OK);
        ASSERT_EQ(m_draft->WriteBack(outcome, true), S_OK);
        ASSERT_EQ(m_mine.Commit(), S_OK);
        EXPECT_EQ(Rows(m_other, ("SELECT IDDa, Qt FROM Link WHERE TipoA = 2 AND IDA = " + std::to_string(c.ida) +
                                 " ORDER BY IDDa, Qt")
                                    .c_str()),
                  c.stored);
        EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Link WHERE TipoA = 1"), 3) << "the other sets as they were";
        m_draft.reset();
        Exec(m_other, L"DELETE FROM Link WHERE TipoA = 2");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 81, 1, 2)");
        Exec(m_other, L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 82, 1, 2)");
    }
}

// A WriteBack whose transaction rolls back leaves the file as it was and the draft as it was, to
// be written back again.
// Links have no counter: the key of the link stored last, once deleted, is given to the next link
// stored. Another workstation (a process of its own) deletes the link the draft changed or deleted
// and stores one of its own, which takes that key: the draft's landing, compared or written over,
// never lands on the other's link. A link only changed there stays the same row, written over in
// place. The same for a table the draft writes in some columns, its rows told apart by a unique
// index (stock rows by article): a row of another article under the freed key keeps its unit.
TEST_F(DraftTablesTest, ARowStoredElsewhereUnderTheKeyOfADeletedOneIsNeverWrittenOver)
{
    Exec(m_other, L"CREATE TABLE Giac (IDArt INTEGER, UM TEXT(5), Qt REAL)");
    Exec(m_other, L"CREATE UNIQUE INDEX Giac_IDArt ON Giac (IDArt)");
    const std::string replacedLink =
        "DELETE FROM Link WHERE IDA = 3; INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (2, 99, 4, 1);";
    const std::string replacedStock = "DELETE FROM Giac WHERE IDArt = 3; INSERT INTO Giac VALUES (4, 'pz', 8);";
    struct Case {
        const char* name;
        const wchar_t* mine;
        std::string other;
        HRESULT compared;   // the landing that compares
        bool deleted;       // the changed row reported deleted there
        const char* stored; // the rows once written over (or once landed)
        bool watched = false; // document 1 watched, its links stored last
    };
    const Case cases[] = {
        {"link changed here, replaced there", L"UPDATE Link SET Qt = 9 WHERE IDA = 3", replacedLink, S_FALSE, true,
         "1|71|1; 2|72|2; 2|99|4; 3|73|9"},
        {"link deleted here, replaced there", L"DELETE FROM Link WHERE IDA = 3", replacedLink, S_OK, false,
         "1|71|1; 2|72|2; 2|99|4"},
        {"link changed here and there", L"UPDATE Link SET Qt = 9 WHERE IDA = 3",
         "UPDATE Link SET Qt = 4 WHERE IDA = 3;", S_FALSE, false, "1|71|1; 2|72|2; 3|73|9"},
        {"stock changed here, replaced there", L"UPDATE Giac SET UM = 'kg' WHERE IDArt = 3", replacedStock, S_FALSE,
         false, "1|m|1; 2|m|2; 4|pz|8"},
        {"stock changed here and there", L"UPDATE Giac SET UM = 'kg' WHERE IDArt = 3",
         "UPDATE Giac SET UM = 'l', Qt = 5 WHERE IDArt = 3;", S_FALSE, false, "1|m|1; 2|m|2; 3|kg|5"},
        // The watched document's last link (the third stored) deleted here; there it is deleted and
        // a link of the same document stored under its key: a row joined the watch.
        {"watched link deleted here, another of the document stored there", L"DELETE FROM Link WHERE IDA = 2",
         "DELETE FROM Link WHERE IDA = 2; INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 99, 4, 1);", S_FALSE,
         false, "1|71|1; 1|99|4; 3|73|1", true},
    };
    const std::string file = (m_dir->path() / "shared.mdb").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool stock = std::wstring(c.mine).find(L"Giac") != std::wstring::npos;
        Exec(m_other, L"DELETE FROM Link");
        Exec(m_other, c.watched
                          ? L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (3, 73, 1, 1), (1, 71, 1, 1), (2, 72, 2, 1)"
                          : L"INSERT INTO Link (IDA, IDDa, Qt, TipoA) VALUES (1, 71, 1, 1), (2, 72, 2, 1), (3, 73, 1, 1)");
        Exec(m_other, L"DELETE FROM Giac");
        Exec(m_other, L"INSERT INTO Giac VALUES (1, 'm', 1), (2, 'm', 2), (3, 'm', 3)");
        if (stock) {
            db::DraftSetup setup;
            setup.tables = {"Giac"};
            setup.written = {{"Giac", {"UM"}}};
            m_draft = std::make_unique<db::CDraftTables>(m_mine);
            ASSERT_EQ(m_draft->Open(setup), S_OK);
        } else {
            ASSERT_TRUE(OpenDraft(c.watched));
        }
        Exec(m_mine, c.mine);
        testenv::OtherWorkstation other(file);
        ASSERT_TRUE(other.Run(c.other, std::chrono::milliseconds(2000)));
        db::DraftOutcome outcome;
        const HRESULT compared = WriteBack(outcome);
        EXPECT_EQ(compared, c.compared);
        if (compared == S_FALSE) {
            EXPECT_EQ(outcome.table, stock ? "Giac" : "Link");
            // A joined row is no row the draft changed.
            EXPECT_EQ(outcome.changed[outcome.table],
                      c.watched ? std::set<std::int64_t>{} : std::set<std::int64_t>{3});
            EXPECT_EQ(!outcome.deleted.empty(), c.deleted);
            EXPECT_EQ(m_mine.StartTransaction(), S_OK);
            EXPECT_EQ(m_draft->WriteBack(outcome, true), S_OK);
            EXPECT_EQ(m_mine.Commit(), S_OK);
        }
        EXPECT_EQ(Rows(m_other, stock ? "SELECT IDArt, UM, Qt FROM Giac ORDER BY IDArt"
                                      : "SELECT IDA, IDDa, Qt FROM Link ORDER BY IDA, IDDa"),
                  c.stored);
        m_draft.reset();
    }
}

TEST_F(DraftTablesTest, ARolledBackWriteBackBringsTheDraftBack)
{
    ASSERT_TRUE(OpenDraft(false));
    const LONG header = InsertHeader(L"30");
    Exec(m_mine, (L"INSERT INTO Riga (IDDoc, Descrizione) VALUES (" + std::to_wstring(header) + L", 'Riga')").c_str());
    ASSERT_EQ(m_mine.StartTransaction(), S_OK);
    db::DraftOutcome outcome;
    ASSERT_EQ(m_draft->WriteBack(outcome), S_OK);
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Doc"), 3);
    ASSERT_EQ(m_mine.Abort(), S_OK);
    EXPECT_TRUE(m_draft->IsOpen());
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Doc"), 2);
    EXPECT_EQ(Rows(m_mine, ("SELECT Numero FROM Doc WHERE IDDoc = " + std::to_string(header)).c_str()), "30");
    // The draft goes on: a further row, then the WriteBack kept.
    Exec(m_mine, (L"INSERT INTO Riga (IDDoc, Descrizione) VALUES (" + std::to_wstring(header) + L", 'Altra')").c_str());
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Riga.Descrizione FROM Riga INNER JOIN Doc ON Doc.IDDoc = Riga.IDDoc WHERE "
                            "Doc.Numero = '30' ORDER BY IDRiga"),
              "Riga; Altra");
}

// A tree drafted in one table: new rows under new rows (three deep, a child typed before the
// parent it was then moved under, two rows naming each other in a ring), a shared row moved under a new
// one, a new row under a shared one, while the other workstation adds a row of its own. WriteBack
// gives every reference its row's stored key, parents numbered before their children, and leaves
// no draft key in the file; a rollback brings the draft back for a second WriteBack.
TEST_F(DraftTablesTest, ATreeOfOneTableIsWrittenBackWithItsOwnStoredKeys)
{
    Exec(m_other, L"INSERT INTO Ramo (IDParent, Nome) VALUES (0, 'Sede')");
    Exec(m_other, L"INSERT INTO Ramo (IDParent, Nome) VALUES (1, 'Spostato')");
    db::DraftSetup setup;
    setup.tables = {"Ramo"};
    setup.references = {{"Ramo", "IDParent", "Ramo", "", 0}};
    m_draft = std::make_unique<db::CDraftTables>(m_mine);
    ASSERT_EQ(m_draft->Open(setup), S_OK);
    // Inserts a row under `parent` and gives its draft key.
    const auto add = [&](long long parent, const wchar_t* name) {
        Exec(m_mine, (L"INSERT INTO Ramo (IDParent, Nome) VALUES (" + std::to_wstring(parent) + L", '" + name + L"')")
                         .c_str());
        return Scalar(m_mine, "SELECT max(IDRamo) FROM Ramo");
    };
    const long long figlio = add(0, L"Figlio"); // typed first, moved under Padre below
    const long long padre = add(0, L"Padre");
    const long long nipote = add(padre, L"Nipote");
    add(nipote, L"Pronipote");
    add(1, L"Sotto sede");
    const long long primo = add(0, L"Primo");
    const long long secondo = add(primo, L"Secondo");
    Exec(m_mine, (L"UPDATE Ramo SET IDParent = " + std::to_wstring(padre) + L" WHERE IDRamo = " +
                  std::to_wstring(figlio))
                     .c_str());
    Exec(m_mine, (L"UPDATE Ramo SET IDParent = " + std::to_wstring(secondo) + L" WHERE IDRamo = " +
                  std::to_wstring(primo))
                     .c_str());
    Exec(m_mine, (L"UPDATE Ramo SET IDParent = " + std::to_wstring(padre) + L" WHERE IDRamo = 2").c_str());
    Exec(m_other, L"INSERT INTO Ramo (IDParent, Nome) VALUES (1, 'Altrove')");

    const char* const tree = "SELECT c.Nome, p.Nome FROM Ramo AS c LEFT JOIN Ramo AS p ON p.IDRamo = c.IDParent "
                             "ORDER BY c.Nome";
    const std::string expected = "Altrove|Sede; Figlio|Padre; Nipote|Padre; Padre|-; Primo|Secondo; "
                                 "Pronipote|Nipote; Secondo|Primo; Sede|-; Sotto sede|Sede; Spostato|Padre";
    EXPECT_EQ(Rows(m_mine, tree), expected);
    // A rollback of the first WriteBack brings the draft back whole.
    ASSERT_EQ(m_mine.StartTransaction(), S_OK);
    db::DraftOutcome outcome;
    ASSERT_EQ(m_draft->WriteBack(outcome), S_OK);
    ASSERT_EQ(m_mine.Abort(), S_OK);
    EXPECT_EQ(Rows(m_mine, tree), expected);

    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, tree), expected);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Ramo WHERE IDRamo >= 1500000000 OR IDParent >= 1500000000"), 0);
    // Numbered after the other's row; every new row after its parent, also one typed before it.
    EXPECT_EQ(outcome.StoredKey("Ramo", padre), 4);
    EXPECT_LT(outcome.StoredKey("Ramo", padre), outcome.StoredKey("Ramo", figlio));
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Ramo AS c INNER JOIN Ramo AS p ON p.IDRamo = c.IDParent "
                              "WHERE c.IDRamo < p.IDRamo AND c.Nome NOT IN ('Spostato', 'Primo', 'Secondo')"),
              0);
}

// The draft's rules: its keys are its own, a stored key does not change, a class of one accessor
// leaves its numbered key out, a second draft on the same connection is a level of the first,
// and a server keeps none.
TEST_F(DraftTablesTest, TheDraftNumbersItsOwnRows)
{
    ASSERT_TRUE(OpenDraft(false));
    EXPECT_TRUE(FAILED(m_mine.Execute(L"INSERT INTO Doc (IDDoc, Numero) VALUES (9, '9')")));
    EXPECT_TRUE(FAILED(m_mine.Execute(L"UPDATE Riga SET IDRiga = 9 WHERE IDRiga = 1")));
    db::CDraftTables second(m_mine);
    db::DraftSetup setup;
    setup.tables = {"Altro"};
    ASSERT_EQ(second.Open(setup), S_OK);
    EXPECT_TRUE(second.IsNested());
    EXPECT_FALSE(m_draft->IsNested());
    ASSERT_EQ(second.Discard(), S_OK);
    m_draft.reset();

    db::CDraftTables altro(m_mine);
    ASSERT_EQ(altro.Open(setup), S_OK);
    CAltroSet set;
    ASSERT_EQ(set.OpenRowset(m_mine), S_OK);
    SetText(set.m_Nome, std::size(set.m_Nome), set.m_NomeLength, set.m_NomeStatus, L"Uno");
    set.m_IDAltroStatus = DBSTATUS_S_OK; // whatever the key holds, the draft numbers the row
    ASSERT_EQ(set.Insert(0), S_OK);
    EXPECT_EQ(set.m_IDAltro, db::kDraftKeyFloor);
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Altro WHERE Nome = 'uno'"), 1);
    ASSERT_EQ(altro.Discard(), S_OK);
}

} // namespace

namespace {

// A card's draft and a dialog opened from the card: the dialog's draft is a level of the card's.
class DraftLevelsTest : public DraftTablesTest {
protected:
    // The card's draft over the cards, a new card typed in it; its draft key.
    LONG OpenCard()
    {
        db::DraftSetup setup;
        setup.tables = {"Scheda"};
        setup.references = {{"Scheda", "IDScelto", "Ramo", "", 0}};
        m_draft = std::make_unique<db::CDraftTables>(m_mine);
        EXPECT_EQ(m_draft->Open(setup), S_OK);
        Exec(m_mine, L"INSERT INTO Scheda (Nome) VALUES ('Rossi')");
        return static_cast<LONG>(Scalar(m_mine, "SELECT max(IDScheda) FROM Scheda"));
    }
    // A level over `tables`, opened on the card's connection.
    std::unique_ptr<db::CDraftTables> OpenLevel(std::vector<std::string> tables)
    {
        db::DraftSetup setup;
        setup.tables = std::move(tables);
        setup.references = {{"Ramo", "IDParent", "Ramo", "", 0}};
        auto level = std::make_unique<db::CDraftTables>(m_mine);
        EXPECT_EQ(level->Open(setup), S_OK) << (m_mine.GetErrorRecords().empty() ? ""
                                                                                : m_mine.GetErrorRecords()[0].message);
        EXPECT_TRUE(level->IsNested());
        return level;
    }
    // The tables left in the temporary schema.
    long long TempTables()
    {
        return Scalar(m_mine, "SELECT COUNT(*) FROM temp.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    }
    // Runs `sql` on the draft; the shared rows it deleted there.
    db::DraftRows Deleting(const wchar_t* sql)
    {
        db::DraftRows before, after, deleted;
        EXPECT_EQ(db::CDraftTables::DeletedRows(m_mine, before), S_OK);
        Exec(m_mine, sql);
        EXPECT_EQ(db::CDraftTables::DeletedRows(m_mine, after), S_OK);
        for (const auto& [table, keys] : after)
            for (const std::int64_t key : keys)
                if (!before[table].count(key))
                    deleted[table].insert(key);
        return deleted;
    }
    // A check that refuses, with `text`, while `sql` (on the landed rows, "?" the stored key of
    // the card's row `card`) finds a row.
    static db::DraftCheck RefusedWhile(std::string sql, LONG card, std::string text, db::DraftRows deleted = {})
    {
        db::DraftCheck check;
        check.deleted = std::move(deleted);
        check.run = [sql = std::move(sql), card, text = std::move(text)](db::CSession& session,
                                                                          const db::DraftOutcome& outcome,
                                                                          std::string& refusal) -> HRESULT {
            std::unique_ptr<db::Statement> st;
            HRESULT hr = session.GetConnection()->Prepare(sql, st);
            if (SUCCEEDED(hr) && sql.find('?') != std::string::npos)
                hr = st->BindInt(1, outcome.StoredKey("Scheda", card));
            if (SUCCEEDED(hr))
                hr = st->Execute();
            if (FAILED(hr))
                return hr;
            if (st->MoveNext() != S_OK)
                return S_OK;
            refusal = text;
            return S_FALSE;
        };
        return check;
    }
};

// The dialog's new rows (a row of Altro, a branch under a new branch) stay private while the other
// workstation saves without waiting; the dialog's OK hands them to the card's draft, which the
// card then chooses them in; the card's write-back stores them with stored keys, the card naming
// them, and leaves no draft behind.
TEST_F(DraftLevelsTest, ADialogOpenedFromACardLandsWithTheCard)
{
    const LONG card = OpenCard();
    auto level = OpenLevel({"Altro", "Ramo"});
    Exec(m_mine, L"INSERT INTO Altro (Nome) VALUES ('Banca')");
    Exec(m_mine, L"INSERT INTO Ramo (IDParent, Nome) VALUES (0, 'Padre')");
    const long long altro = Scalar(m_mine, "SELECT IDAltro FROM Altro WHERE Nome = 'Banca'");
    const long long padre = Scalar(m_mine, "SELECT IDRamo FROM Ramo WHERE Nome = 'Padre'");
    Exec(m_mine, (L"INSERT INTO Ramo (IDParent, Nome) VALUES (" + std::to_wstring(padre) + L", 'Figlio')").c_str());
    const long long figlio = Scalar(m_mine, "SELECT IDRamo FROM Ramo WHERE Nome = 'Figlio'");
    EXPECT_GE(altro, db::kDraftKeyFloor);
    ASSERT_EQ(OtherSaves(L"99"), S_OK);
    Exec(m_other, L"INSERT INTO Altro (Nome) VALUES ('Altrove')");

    db::DraftOutcome handed;
    ASSERT_EQ(level->WriteBack(handed), S_OK); // no transaction needed: nothing reaches the file
    EXPECT_FALSE(level->IsOpen());
    level.reset();
    ASSERT_TRUE(m_draft->IsOpen());
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Altro WHERE Nome = 'Banca'"), 1);
    Exec(m_mine, (L"UPDATE Scheda SET IDAltro = " + std::to_wstring(altro) + L", IDScelto = " +
                  std::to_wstring(figlio) + L" WHERE IDScheda = " + std::to_wstring(card))
                     .c_str());
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Altro WHERE Nome = 'Banca'"), 0);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Scheda"), 0);
    ASSERT_EQ(OtherSaves(L"98"), S_OK);

    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Scheda.Nome, Altro.Nome, Ramo.Nome, Padre.Nome FROM Scheda "
                            "INNER JOIN Altro ON Altro.IDAltro = Scheda.IDAltro "
                            "INNER JOIN Ramo ON Ramo.IDRamo = Scheda.IDScelto "
                            "INNER JOIN Ramo AS Padre ON Padre.IDRamo = Ramo.IDParent"),
              "Rossi|Banca|Figlio|Padre");
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Altro"), 2);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Scheda WHERE IDAltro >= 1500000000 OR IDScelto >= 1500000000"), 0);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Ramo WHERE IDParent >= 1500000000"), 0);
    EXPECT_EQ(TempTables(), 0);
}

// Annulla of the card drops what its dialogs handed to it, as the card's transaction would; the
// connection then keeps a draft again.
TEST_F(DraftLevelsTest, ACancelledCardDropsWhatItsDialogsStored)
{
    OpenCard();
    auto level = OpenLevel({"Altro"});
    Exec(m_mine, L"INSERT INTO Altro (Nome) VALUES ('Banca')");
    db::DraftOutcome handed;
    ASSERT_EQ(level->WriteBack(handed), S_OK);
    ASSERT_EQ(m_draft->Discard(), S_OK);
    EXPECT_EQ(TempTables(), 0);
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM Altro"), 0);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Altro"), 0);
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Scheda"), 0);
    ASSERT_TRUE(OpenDraft(false));
    EXPECT_FALSE(m_draft->IsNested());
}

// A level discarded (a new card opened from a card, cancelled) takes back only its own work: the
// card's rows it changed and added are as the level found them, the tables it drafted are the
// shared ones again, its keys are handed out again; a rollback of a level's hand-over brings the
// level back. The card then stores only its own work.
TEST_F(DraftLevelsTest, ADiscardedLevelBringsTheCardsDraftBack)
{
    const LONG card = OpenCard();
    Exec(m_other, L"INSERT INTO Scheda (Nome) VALUES ('Stored')");
    auto level = OpenLevel({"Scheda", "Altro"});
    Exec(m_mine, L"UPDATE Scheda SET Nome = 'Bianchi'");
    Exec(m_mine, L"INSERT INTO Scheda (Nome) VALUES ('Verdi')");
    const long long verdi = Scalar(m_mine, "SELECT IDScheda FROM Scheda WHERE Nome = 'Verdi'");
    Exec(m_mine, L"INSERT INTO Altro (Nome) VALUES ('Banca')");

    // A hand-over rolled back with the transaction it ran in.
    ASSERT_EQ(m_mine.StartTransaction(), S_OK);
    db::DraftOutcome handed;
    ASSERT_EQ(level->WriteBack(handed), S_OK);
    ASSERT_EQ(m_mine.Abort(), S_OK);
    ASSERT_TRUE(level->IsOpen());

    ASSERT_EQ(level->Discard(), S_OK);
    EXPECT_FALSE(level->IsOpen());
    level.reset();
    EXPECT_EQ(Rows(m_mine, "SELECT Nome FROM Scheda ORDER BY Nome"), "Rossi; Stored");
    EXPECT_EQ(Scalar(m_mine, "SELECT COUNT(*) FROM temp.sqlite_master WHERE name = 'Altro'"), 0);
    Exec(m_mine, L"INSERT INTO Scheda (Nome) VALUES ('Neri')");
    EXPECT_EQ(Scalar(m_mine, "SELECT IDScheda FROM Scheda WHERE Nome = 'Neri'"), verdi);

    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Nome FROM Scheda ORDER BY IDScheda"), "Stored; Rossi; Neri");
    EXPECT_EQ(outcome.StoredKey("Scheda", card), Scalar(m_other, "SELECT IDScheda FROM Scheda WHERE Nome = 'Rossi'"));
    EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Altro"), 0);
    EXPECT_EQ(TempTables(), 0);
}

// A card writing only the document's number, and a dialog from it naming the total too (the card's
// draft reads the total as the dialog types it while the dialog is open), cancelled: the card reads
// the total as stored again, whenever another workstation stored it, and its landing stores the
// number alone. A dialog inside the dialog naming the date, cancelled, leaves the first dialog
// reading its own total and the date as stored.
TEST_F(DraftLevelsTest, ACancelledDialogLeavesTheColumnsItAddedAsStored)
{
    enum When { BeforeTheDialog, WhileItIsOpen, AfterItIsCancelled };
    const struct {
        const char* what;
        When when;
        const wchar_t* typed; // what the dialog types, if anything
    } cases[] = {
        {"stored before the dialog opened", BeforeTheDialog, nullptr},
        {"stored while the dialog was open", WhileItIsOpen, L"UPDATE Doc SET Totale = 50 WHERE IDDoc = 1"},
        {"stored after the dialog was cancelled", AfterItIsCancelled, L"UPDATE Doc SET Totale = 50 WHERE IDDoc = 1"},
    };
    const std::string file = (m_dir->path() / "shared.mdb").string();
    const auto openCard = [&] {
        Exec(m_other, L"UPDATE Doc SET Numero = '1', Data = '2026-03-02 00:00:00', Totale = 30 WHERE IDDoc = 1");
        db::DraftSetup setup;
        setup.tables = {"Doc"};
        setup.written = {{"Doc", {"Numero"}}};
        m_draft = std::make_unique<db::CDraftTables>(m_mine);
        EXPECT_EQ(m_draft->Open(setup), S_OK);
        Exec(m_mine, L"UPDATE Doc SET Numero = '1bis' WHERE IDDoc = 1");
    };
    const auto openDialog = [&](const char* column) {
        db::DraftSetup setup;
        setup.tables = {"Doc"};
        setup.written = {{"Doc", {column}}};
        auto dialog = std::make_unique<db::CDraftTables>(m_mine);
        EXPECT_EQ(dialog->Open(setup), S_OK);
        EXPECT_TRUE(dialog->IsNested());
        return dialog;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openCard();
        testenv::OtherWorkstation other(file);
        const auto otherStores = [&] {
            EXPECT_TRUE(other.Run("UPDATE Doc SET Totale = 99 WHERE IDDoc = 1;", std::chrono::milliseconds(2000)));
        };
        if (c.when == BeforeTheDialog)
            otherStores();
        auto dialog = openDialog("Totale");
        if (c.typed) {
            Exec(m_mine, c.typed);
            EXPECT_EQ(Rows(m_mine, "SELECT Totale FROM Doc WHERE IDDoc = 1"), "50");
        }
        if (c.when == WhileItIsOpen)
            otherStores();
        ASSERT_EQ(dialog->Discard(), S_OK);
        dialog.reset();
        if (c.when == AfterItIsCancelled)
            otherStores();
        EXPECT_EQ(Rows(m_mine, "SELECT Numero, Totale FROM Doc WHERE IDDoc = 1"), "1bis|99");

        db::DraftOutcome outcome;
        ASSERT_EQ(WriteBack(outcome), S_OK);
        EXPECT_EQ(Rows(m_other, "SELECT Numero, Totale FROM Doc WHERE IDDoc = 1"), "1bis|99");
        EXPECT_EQ(TempTables(), 0);
        m_draft.reset();
    }

    SCOPED_TRACE("a dialog inside the dialog");
    openCard();
    auto dialog = openDialog("Totale");
    Exec(m_mine, L"UPDATE Doc SET Totale = 50 WHERE IDDoc = 1");
    auto inner = openDialog("Data");
    Exec(m_mine, L"UPDATE Doc SET Data = '2026-05-05 00:00:00' WHERE IDDoc = 1");
    testenv::OtherWorkstation other(file);
    EXPECT_TRUE(other.Run("UPDATE Doc SET Data = '2026-04-01 00:00:00', Totale = 99 WHERE IDDoc = 1;",
                          std::chrono::milliseconds(2000)));
    ASSERT_EQ(inner->Discard(), S_OK);
    inner.reset();
    EXPECT_EQ(Rows(m_mine, "SELECT Numero, Totale, Data FROM Doc WHERE IDDoc = 1"), "1bis|50|2026-04-01 00:00:00");
    ASSERT_EQ(dialog->Discard(), S_OK);
    dialog.reset();
    EXPECT_EQ(Rows(m_mine, "SELECT Numero, Totale, Data FROM Doc WHERE IDDoc = 1"), "1bis|99|2026-04-01 00:00:00");
    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Numero, Totale, Data FROM Doc WHERE IDDoc = 1"), "1bis|99|2026-04-01 00:00:00");
}

// A level's deletes land with the card, and the checks they passed are run again by the card's
// landing: a row another workstation used meanwhile refuses it, nothing written; that delete is
// withdrawn (the row back in the card's draft) and the next landing stores the rest.
TEST_F(DraftLevelsTest, ALevelsDeleteUsedMeanwhileRefusesTheCardsLandingAndIsWithdrawn)
{
    Exec(m_other, L"INSERT INTO Altro (Nome) VALUES ('Usato')");
    Exec(m_other, L"INSERT INTO Altro (Nome) VALUES ('Libero')");
    const long long usato = Scalar(m_other, "SELECT IDAltro FROM Altro WHERE Nome = 'Usato'");
    const long long libero = Scalar(m_other, "SELECT IDAltro FROM Altro WHERE Nome = 'Libero'");
    const LONG card = OpenCard();
    auto level = OpenLevel({"Altro"});
    std::vector<db::DraftCheck> checks;
    for (const auto& [key, name] : {std::pair(usato, "Usato"), std::pair(libero, "Libero")}) {
        const db::DraftRows deleted = Deleting((L"DELETE FROM Altro WHERE IDAltro = " + std::to_wstring(key)).c_str());
        EXPECT_EQ(deleted, (db::DraftRows{{"Altro", {key}}}));
        checks.push_back(RefusedWhile("SELECT 1 FROM Scheda WHERE IDAltro = " + std::to_string(key), card,
                                      std::string(name) + " in uso", deleted));
    }
    db::DraftOutcome handed;
    ASSERT_EQ(level->WriteBack(handed), S_OK);
    level.reset();
    for (db::DraftCheck& check : checks)
        ASSERT_EQ(db::CDraftTables::AddCheck(m_mine, std::move(check)), S_OK);
    // Nothing deleted in the file yet: the other workstation saves a card naming the row.
    Exec(m_other, (L"INSERT INTO Scheda (Nome, IDAltro) VALUES ('Altrove', " + std::to_wstring(usato) + L")").c_str());

    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_FALSE);
    EXPECT_FALSE(outcome.changedElsewhere);
    EXPECT_EQ(outcome.refusal, "Usato in uso");
    EXPECT_TRUE(outcome.withdrawn);
    EXPECT_EQ(Rows(m_other, "SELECT Nome FROM Altro ORDER BY Nome"), "Libero; Usato");
    EXPECT_EQ(Rows(m_other, "SELECT Nome FROM Scheda"), "Altrove");
    ASSERT_EQ(db::CDraftTables::Withdraw(m_mine), S_OK);
    EXPECT_EQ(Rows(m_mine, "SELECT Nome FROM Altro ORDER BY Nome"), "Usato");

    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Nome FROM Altro"), "Usato");
    EXPECT_EQ(Rows(m_other, "SELECT Nome, IDAltro FROM Scheda ORDER BY Nome"),
              "Altrove|" + std::to_string(usato) + "; Rossi|-");
    EXPECT_EQ(TempTables(), 0);
}

// A check with nothing to withdraw (a row the card names must still be there, read on the card's
// stored key) refuses every landing until it holds again; a discarded level takes its checks with
// it.
TEST_F(DraftLevelsTest, ACheckRefusesUntilItHoldsAndADiscardedLevelTakesItsChecks)
{
    Exec(m_other, L"INSERT INTO Altro (Nome) VALUES ('Scelto')");
    Exec(m_other, L"INSERT INTO Altro (Nome) VALUES ('Secondo')");
    const long long scelto = Scalar(m_other, "SELECT IDAltro FROM Altro WHERE Nome = 'Scelto'");
    const long long secondo = Scalar(m_other, "SELECT IDAltro FROM Altro WHERE Nome = 'Secondo'");
    const LONG card = OpenCard();
    const auto choose = [&](long long altro) {
        Exec(m_mine, (L"UPDATE Scheda SET IDAltro = " + std::to_wstring(altro) + L" WHERE IDScheda = " +
                      std::to_wstring(card))
                         .c_str());
    };
    choose(scelto);
    ASSERT_EQ(db::CDraftTables::AddCheck(m_mine, RefusedWhile("SELECT 1 FROM Scheda s WHERE s.IDScheda = ? AND NOT "
                                                              "EXISTS (SELECT 1 FROM Altro a WHERE a.IDAltro = s.IDAltro)",
                                                              card, "scelto eliminato")),
              S_OK);
    auto level = OpenLevel({"Altro"});
    ASSERT_EQ(db::CDraftTables::AddCheck(m_mine, RefusedWhile("SELECT 1", card, "mai")), S_OK);
    ASSERT_EQ(level->Discard(), S_OK);
    level.reset();
    Exec(m_other, (L"DELETE FROM Altro WHERE IDAltro = " + std::to_wstring(scelto)).c_str());

    for (int attempt = 0; attempt < 2; ++attempt) {
        db::DraftOutcome outcome;
        ASSERT_EQ(WriteBack(outcome), S_FALSE);
        EXPECT_EQ(outcome.refusal, "scelto eliminato");
        EXPECT_FALSE(outcome.withdrawn);
        ASSERT_EQ(db::CDraftTables::Withdraw(m_mine), S_OK);
        EXPECT_EQ(Scalar(m_other, "SELECT COUNT(*) FROM Scheda"), 0);
    }
    choose(secondo);
    db::DraftOutcome outcome;
    ASSERT_EQ(WriteBack(outcome), S_OK);
    EXPECT_EQ(Rows(m_other, "SELECT Nome, IDAltro FROM Scheda"), "Rossi|" + std::to_string(secondo));
}

// Only one SQLite file keeps a draft: a server's transaction holds no lock that others wait for
// while the user types, and its sheets keep working in it.
class DraftEngineTest : public dbtest::DbEngineTest {};



TEST_P(DraftEngineTest, OnlyAnSqliteFileKeepsADraft)
{
    Exec(L"CREATE TABLE Doc (IDDoc COUNTER PRIMARY KEY, Numero TEXT(10))");
    const bool sqlite = GetParam() == db::Engine::SQLite;
    EXPECT_EQ(db::CDraftTables::Supported(m_session), sqlite);
    db::CDraftTables draft(m_session);
    db::DraftSetup setup;
    setup.tables = {"Doc"};
    EXPECT_EQ(SUCCEEDED(draft.Open(setup)), sqlite);
    EXPECT_EQ(draft.IsOpen(), sqlite);
    EXPECT_EQ(draft.Discard(), S_OK);
    EXPECT_FALSE(draft.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Engines, DraftEngineTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         dbtest::EngineName);

} // namespace
