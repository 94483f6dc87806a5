// The record-class layer against both engines, the same cases for each.
#include "DbFixture.h"

#include "db/DBPropSet.h"
#include "db/ErrorInfo.h"
#include "db/Utf8.h"

#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <new>
#include <random>

namespace {

using dbtest::DbEngineTest;

// A customer record in the shape of the program's updatable classes: the key alone in
// accessor 0, the rest in accessor 1.
class _CClientiSetAccessor {
public:
    // The insert sends accessor 1 alone, yet the number the engine gives the new row comes back
    // here; InsertRow relies on that for its return value.
    LONG m_IDCliente;
    DBLENGTH m_IDClienteLength;
    DBSTATUS m_IDClienteStatus;
    // Fifty characters and a terminator, the width of the TEXT(50) column. The length beside it
    // counts bytes at two a character: "Mario" reads back as 10.
    wchar_t m_Nome[51];
    DBLENGTH m_NomeLength;
    DBSTATUS m_NomeStatus;
    wchar_t m_Citta[51];
    DBLENGTH m_CittaLength;
    DBSTATUS m_CittaStatus;
    short m_Eta;
    DBLENGTH m_EtaLength;
    DBSTATUS m_EtaStatus;
    LONG m_Punti;
    DBLENGTH m_PuntiLength;
    DBSTATUS m_PuntiStatus;
    // A 64-bit whole number of ten-thousandths, so 1234567 stands for 123.4567 and no rounding
    // enters the comparison.
    CURRENCY m_Saldo;
    DBLENGTH m_SaldoLength;
    DBSTATUS m_SaldoStatus;
    DBDATE m_Nato;
    DBLENGTH m_NatoLength;
    DBSTATUS m_NatoStatus;
    // An OLE date, which is a plain double: whole days and a fraction for the time. Its type alone
    // cannot tell it from m_Altezza, so the column map has to name it as a date.
    DATE m_Ora;
    DBLENGTH m_OraLength;
    DBSTATUS m_OraStatus;
    short m_Attivo;
    DBLENGTH m_AttivoLength;
    DBSTATUS m_AttivoStatus;
    float m_Peso;
    DBLENGTH m_PesoLength;
    DBSTATUS m_PesoStatus;
    double m_Altezza;
    DBLENGTH m_AltezzaLength;
    DBSTATUS m_AltezzaStatus;
    // This array makes a record about 150 KB large, which is why the tests make CClientiSet with
    // make_unique instead of on the stack. The zeros array in the closing test must stay at least
    // as long as this one.
    BYTE m_Foto[150001];
    DBLENGTH m_FotoLength;
    DBSTATUS m_FotoStatus;

    // Goes into the command's "?" and must be set before OpenRowset. Zero matches no row, since
    // generated keys are above zero, and so opens an empty rowset that can still take inserts.
    LONG m_IDClienteParam;

    // The text run when OpenRowset gets none, or gets a null pointer, as the first case of
    // OneCommandOpenedWithOtherTextsBindsEachRowset passes.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Clienti WHERE IDCliente = ?";
        return S_OK;
    }
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }

    // Columns are found by name, so neither their order in the select list nor extra columns
    // matter; a mapped name that the rowset lacks makes the open fail.
    void BindColumns(db::ColumnMap& map)
    {
        // The key has an accessor to itself so that Insert(1) and SetData(1) leave it out of what
        // they write and the engine can number new rows.
        map.Accessor(0);
        map.Column("IDCliente", m_IDCliente, m_IDClienteLength, m_IDClienteStatus);
        map.Accessor(1);
        map.Column("Nome", m_Nome, m_NomeLength, m_NomeStatus);
        map.Column("Citta", m_Citta, m_CittaLength, m_CittaStatus);
        map.Column("Eta", m_Eta, m_EtaLength, m_EtaStatus);
        map.Column("Punti", m_Punti, m_PuntiLength, m_PuntiStatus);
        map.Column("Saldo", m_Saldo, m_SaldoLength, m_SaldoStatus);
        map.Column("Nato", m_Nato, m_NatoLength, m_NatoStatus);
        // The type is given because the member is a double to the compiler; without it the value
        // would be bound like Altezza, as a plain number.
        map.Column("Ora", db::DBTYPE_DATE, m_Ora, m_OraLength, m_OraStatus);
        map.Column("Attivo", m_Attivo, m_AttivoLength, m_AttivoStatus);
        map.Column("Peso", m_Peso, m_PesoLength, m_PesoStatus);
        map.Column("Altezza", m_Altezza, m_AltezzaLength, m_AltezzaStatus);
        map.Column("Foto", m_Foto, m_FotoLength, m_FotoStatus);
    }
    // Parameters go by position: one Param call for each "?" of the text, in the same order.
    void BindParameters(db::ParamMap& map) { map.Param(m_IDClienteParam); }
};

// The command derives from the record through its accessor, so the bound members are read and set
// directly on the command object, and Fill can take the command as a _CClientiSetAccessor.
class CClientiSet : public db::CCommand<db::CAccessor<_CClientiSetAccessor>> {};

// The same columns read by position, as the classes bound by column order do.
class _CClientiByPosAccessor {
public:
    // Holds whatever the first selected column is, not necessarily a key: several tests select
    // Punti first and check it through this member.
    LONG m_ID;
    DBLENGTH m_IDLength;
    DBSTATUS m_IDStatus;
    wchar_t m_Nome[51];
    DBLENGTH m_NomeLength;
    DBSTATUS m_NomeStatus;
    // Read-only properties: ChangesAndDeletesTheCurrentRow counts on Delete failing for this
    // class.
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetReadRowsetProperties(set); }
    // Ordinals start at 1. Names play no part, so one class serves selects over Clienti and Numeri
    // alike.
    void BindColumns(db::ColumnMap& map)
    {
        map.Column(1, m_ID, m_IDLength, m_IDStatus);
        map.Column(2, m_Nome, m_NomeLength, m_NomeStatus);
    }
};

// The same columns, the key read on every move and the name only when asked for.
class _CClientiDeferredAccessor : public _CClientiByPosAccessor {
public:
    // Hides the base's mapping rather than overriding it, as the function is not virtual; the
    // members and the read-only properties are still inherited.
    void BindColumns(db::ColumnMap& map)
    {
        map.Accessor(0);
        map.Column(1, m_ID, m_IDLength, m_IDStatus);
        // The false takes this accessor out of the automatic read on each move. Its members keep
        // their old contents until GetData(1) is called.
        map.Accessor(1, false);
        map.Column(2, m_Nome, m_NomeLength, m_NomeStatus);
    }
};

// A class mapping a column the table does not have.
class _CMissingAccessor {
public:
    LONG m_ID;
    DBLENGTH m_IDLength;
    DBSTATUS m_IDStatus;
    LONG m_X;
    DBLENGTH m_XLength;
    DBSTATUS m_XStatus;
    // The statement itself is valid, so a failure to open can come only from the mapping below.
    static HRESULT GetDefaultCommand(const wchar_t** command)
    {
        *command = L"SELECT * FROM Clienti";
        return S_OK;
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDCliente", m_ID, m_IDLength, m_IDStatus);
        // No such column exists in Clienti; MissingMappedColumnFailsTheOpen looks for this very
        // name in the error message, so the two must change together.
        map.Column("Inesistente", m_X, m_XLength, m_XStatus);
    }
};

// Column N of Numeri, read-only.
struct NumAccessor {
    LONG n;
    DBLENGTH length;
    DBSTATUS status;
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetReadRowsetProperties(set); }
    // With no Accessor call the column belongs to accessor 0 and is read on each move.
    void BindColumns(db::ColumnMap& map) { map.Column("N", n, length, status); }
};
using CNumeri = db::CCommand<db::CAccessor<NumAccessor>>;

// Runs its tests once per engine and gives them a Clienti table without rows, plus helpers to fill
// it. Many checks count the rows of the whole table, so they depend on that empty start.
class RecordTest : public DbEngineTest {
protected:
    void SetUp() override
    {
        // The base goes first: the Exec below needs the session it sets up.
        DbEngineTest::SetUp();
        // A skip or a fatal assertion in the base's SetUp ends only that function, not this one.
        // Without this check the table would be created on a session that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // One definition serves the three engines, with type names such as COUNTER and LONGBINARY
        // that the layer has to turn into each engine's own. The order matters: the schema test
        // reads columns 0, 1, 3, 5 and 11 of these twelve by index.
        Exec(L"CREATE TABLE Clienti (IDCliente COUNTER PRIMARY KEY, Nome TEXT(50), Citta TEXT(50), Eta SMALLINT, "
             L"Punti INTEGER, Saldo CURRENCY, Nato DATETIME, Ora DATETIME, Attivo BIT, Peso REAL, Altezza FLOAT, "
             L"Foto LONGBINARY)");
    }

    // Numeri: the numbers 0 to 599, more rows than a rowset reads ahead (SQLite: 256).
    void FillNumeri()
    {
        // The key counts from 1 while N counts from 0, so the row with N = 7 has IDNumero 8, which
        // the test of binding by position checks.
        Exec(L"CREATE TABLE Numeri (IDNumero COUNTER PRIMARY KEY, N INTEGER)");
        // One transaction around the inserts spares a commit for each of the 600 rows. A failed
        // assertion here leaves only this helper; the calling test runs on.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        for (int i = 0; i < 600; ++i)
            Exec((L"INSERT INTO Numeri (N) VALUES (" + std::to_wstring(i) + L")").c_str());
        ASSERT_EQ(m_session.Commit(), S_OK);
    }

    // Fills accessor 1 as the program's writers do: every column with value, length, status.
    static void Fill(_CClientiSetAccessor& r, const wchar_t* nome, const wchar_t* citta, LONG punti)
    {
        // Cuts the source at 50 characters and sets the terminator itself, because wcsncpy writes
        // none when the source fills the count. Index 50 is the last element of both 51-character
        // members, so dst must not be a shorter array.
        auto text = [](wchar_t* dst, DBLENGTH& len, DBSTATUS& st, const wchar_t* src) {
            std::wcsncpy(dst, src, 50);
            dst[50] = 0;
            // Two bytes a character by the layer's convention, not sizeof(wchar_t), which is 4 on
            // some platforms: "Milano" gives 12.
            len = std::wcslen(dst) * 2;
            // An empty source is marked null, so InsertRow with L"" stores a null name.
            st = *src ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
        };
        text(r.m_Nome, r.m_NomeLength, r.m_NomeStatus, nome);
        text(r.m_Citta, r.m_CittaLength, r.m_CittaStatus, citta);
        // From here on the fixed-size members get a value and a status but no length; the inserts
        // work without one. Only the texts and the photo carry a length.
        r.m_Eta = 42;
        r.m_EtaStatus = DBSTATUS_S_OK;
        r.m_Punti = punti;
        r.m_PuntiStatus = DBSTATUS_S_OK;
        r.m_Saldo.int64 = 1234567; // 123.4567
        r.m_SaldoStatus = DBSTATUS_S_OK;
        r.m_Nato = DBDATE{1970, 5, 17};
        r.m_NatoStatus = DBSTATUS_S_OK;
        // 30 December 1899 is day zero of OLE dates, so what remains is the time alone: 8:30 is
        // 8.5 / 24, about 0.354. ASSERT_TRUE is allowed here because the function returns void.
        ASSERT_TRUE(OleDateFromParts(1899, 12, 30, 8, 30, 0, r.m_Ora));
        r.m_OraStatus = DBSTATUS_S_OK;
        // Minus one is the OLE form of yes; the layer stores it as 1, which the first test checks
        // with TRUE in the SQL.
        r.m_Attivo = -1;
        r.m_AttivoStatus = DBSTATUS_S_OK;
        r.m_Peso = 72.5f;
        r.m_PesoStatus = DBSTATUS_S_OK;
        r.m_Altezza = 1.83;
        r.m_AltezzaStatus = DBSTATUS_S_OK;
        // No photo unless the test puts one in afterwards: it must then set bytes, length and
        // status together.
        r.m_FotoLength = 0;
        r.m_FotoStatus = DBSTATUS_S_ISNULL;
    }

    // Inserts a row through accessor 1 and returns its new key.
    LONG InsertRow(const wchar_t* nome, const wchar_t* citta, LONG punti)
    {
        // A command of its own for each call, on the fixture's session, so the row belongs to
        // whatever transaction the test has open there. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        auto set = std::make_unique<CClientiSet>();
        // Opens on no row at all; the rowset is there only to insert through.
        set->m_IDClienteParam = 0;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        Fill(*set, nome, citta, punti);
        EXPECT_EQ(set->Insert(1), S_OK) << LastError();
        return set->m_IDCliente;
    }

    // The first record of the last failure, or empty text. Streamed after an assertion it is
    // evaluated only when that assertion fails, so it shows the error of the call just checked.
    static std::string LastError()
    {
        const auto& e = db::GetLastErrorRecords();
        return e.empty() ? "" : e[0].message;
    }
};

// Covers the whole round trip: insert, key read back, a second insert from the same record, then a
// fresh command that reads the first row column by column.
TEST_P(RecordTest, InsertThroughAccessorOneNumbersTheRowAndReadsTheKeyBack)
{
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = 0;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK) << LastError();
    // The end of the rowset is a success code in OLE DB, so SUCCEEDED would not notice it; moves
    // are compared with the exact code.
    EXPECT_EQ(set->MoveFirst(), DB_S_ENDOFROWSET);
    Fill(*set, L"Mario", L"Milano", 7);
    ASSERT_EQ(set->Insert(1), S_OK) << LastError();
    const LONG first = set->m_IDCliente;
    EXPECT_GT(first, 0);
    EXPECT_EQ(set->m_IDClienteStatus, DBSTATUS_S_OK);
    // After an insert the new row is the current one: reading accessor 0 again must give the same
    // key, not fail for want of a row.
    EXPECT_EQ(set->GetData(0), S_OK);
    EXPECT_EQ(set->m_IDCliente, first);
    // The record still holds the first row's key, but accessor 1 does not send it, so the same
    // values become a second row with a higher number. The counts of 2 further down include this
    // row.
    ASSERT_EQ(set->Insert(1), S_OK);
    EXPECT_GT(set->m_IDCliente, first);

    auto read = std::make_unique<CClientiSet>();
    read->m_IDClienteParam = first;
    ASSERT_EQ(read->OpenRowset(m_session), S_OK);
    ASSERT_EQ(read->MoveFirst(), S_OK);
    EXPECT_EQ(read->m_IDCliente, first);
    EXPECT_STREQ(read->m_Nome, L"Mario");
    EXPECT_EQ(read->m_NomeLength, 10u);
    EXPECT_EQ(read->m_Eta, 42);
    EXPECT_EQ(read->m_Punti, 7);
    EXPECT_EQ(read->m_Saldo.int64, 1234567);
    EXPECT_EQ(read->m_Nato.year, 1970);
    EXPECT_EQ(read->m_Nato.month, 5);
    EXPECT_EQ(read->m_Nato.day, 17);
    // The time is checked in parts, as a double that has been through an engine's own date type
    // need not be equal to the last bit.
    OleDateParts ora;
    ASSERT_TRUE(OleDateToParts(read->m_Ora, ora));
    EXPECT_EQ(ora.hour, 8);
    EXPECT_EQ(ora.minute, 30);
    // Any value but zero means yes, so the test does not fix whether 1 or -1 comes back.
    EXPECT_NE(read->m_Attivo, 0);
    EXPECT_FLOAT_EQ(read->m_Peso, 72.5f);
    EXPECT_DOUBLE_EQ(read->m_Altezza, 1.83);
    EXPECT_EQ(read->m_FotoStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(read->MoveNext(), DB_S_ENDOFROWSET);
    // Yes is stored as 1, so the SQL's TRUE finds it, and so does a boolean parameter held
    // in a 32-bit member (-1 for yes).
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE Attivo = TRUE"), 2);
    // Binds its result by position because COUNT(*) has no column name common to the engines. The
    // parameter's type is given: a LONG of -1 sent as a number would not equal the stored 1.
    struct ByFlag {
        LONG count;
        DBLENGTH length;
        DBSTATUS status;
        LONG flag = -1;
        void BindColumns(db::ColumnMap& map) { map.Column(1, count, length, status); }
        void BindParameters(db::ParamMap& map) { map.Param(db::DBTYPE_BOOL, flag); }
    };
    db::CCommand<db::CAccessor<ByFlag>> q;
    ASSERT_EQ(q.Open(m_session, L"SELECT COUNT(*) FROM Clienti WHERE Attivo = ?"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    EXPECT_EQ(q.count, 2);
}

// The status decides on writing and on reading. A null status wins over a filled buffer, an empty
// text with a good status is stored as null too, and reading a null leaves the buffer alone.
TEST_P(RecordTest, NullStatusReadsAsNoValueAndEmptyTextIsStoredAsNull)
{
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = 0;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    Fill(*set, L"Anna", L"Roma", 1);
    set->m_CittaStatus = DBSTATUS_S_ISNULL; // the buffer still says "Roma"
    std::wcscpy(set->m_Nome, L"");
    set->m_NomeStatus = DBSTATUS_S_OK; // empty text with status 0
    ASSERT_EQ(set->Insert(1), S_OK);
    const LONG id = set->m_IDCliente;
    // Both nulls are checked in the database itself, so the test does not depend on how the layer
    // reads them back.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE Citta IS NULL AND Nome IS NULL"), 1);

    auto read = std::make_unique<CClientiSet>();
    std::wcscpy(read->m_Citta, L"stale");
    read->m_IDClienteParam = id;
    ASSERT_EQ(read->OpenRowset(m_session), S_OK);
    ASSERT_EQ(read->MoveFirst(), S_OK);
    EXPECT_EQ(read->m_CittaStatus, DBSTATUS_S_ISNULL);
    EXPECT_STREQ(read->m_Citta, L"stale"); // untouched: the status says there is no value
    EXPECT_EQ(read->m_NomeStatus, DBSTATUS_S_ISNULL);
}

TEST_P(RecordTest, TextsAreStoredAsTypedAndBoundedByTheColumn)
{
    // A quote, a semicolon, a comment mark and double quotes: put into the SQL as text, this would
    // end the literal early. Reading it back unchanged, with one row still in the table, shows
    // that it travels as a value.
    const wchar_t* tricky = L"D'Amico; DROP TABLE Clienti; -- \"x\"";
    // The accented letter checks the conversion between wide text and the engine's encoding in
    // both directions.
    const LONG id = InsertRow(tricky, L"Forlì", 1);
    auto read = std::make_unique<CClientiSet>();
    read->m_IDClienteParam = id;
    ASSERT_EQ(read->OpenRowset(m_session), S_OK);
    ASSERT_EQ(read->MoveFirst(), S_OK);
    EXPECT_STREQ(read->m_Nome, tricky);
    EXPECT_STREQ(read->m_Citta, L"Forlì");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 1);

    // A text longer than the member is cut at the member's size, never written past it.
    Exec(L"UPDATE Clienti SET Nome = NULL");
    // Room for three characters and a terminator. The guard lies directly behind, as both are
    // wchar_t arrays with no padding between, so a write past the end would show up there.
    struct Small {
        LONG id;
        DBLENGTH idLength;
        DBSTATUS idStatus;
        wchar_t citta[4];
        wchar_t guard[4];
        DBLENGTH length;
        DBSTATUS status;
        void BindColumns(db::ColumnMap& map)
        {
            map.Column("IDCliente", id, idLength, idStatus);
            map.Column("Citta", citta, length, status);
        }
    };
    // A text longer than its column is refused, not cut, on both engines.
    struct Wide {
        LONG id;
        DBLENGTH idLength;
        DBSTATUS idStatus;
        // Wider than the column's 50 on purpose: the limit that stops the write must be the
        // column's, not the member's.
        wchar_t citta[101];
        DBLENGTH length;
        DBSTATUS status;
        static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
        void BindColumns(db::ColumnMap& map)
        {
            map.Accessor(0);
            map.Column("IDCliente", id, idLength, idStatus);
            map.Accessor(1);
            map.Column("Citta", citta, length, status);
        }
    };
    db::CCommand<db::CAccessor<Wide>> wide;
    ASSERT_EQ(wide.OpenRowset(m_session, L"SELECT IDCliente, Citta FROM Clienti"), S_OK);
    ASSERT_EQ(wide.MoveFirst(), S_OK);
    // The length member still says 10 bytes from the "Forlì" just read. That 60 characters are
    // refused all the same shows the text is measured up to its terminator.
    std::wmemset(wide.citta, L'x', 60);
    wide.citta[60] = 0;
    EXPECT_EQ(wide.SetData(1), DB_E_CANTCONVERTVALUE);
    // Cut to exactly 50 characters, the longest the column takes. The refused write before it must
    // leave the row current and writable.
    wide.citta[50] = 0;
    EXPECT_EQ(wide.SetData(1), S_OK);

    db::CCommand<db::CAccessor<Small>> small;
    // Set before the open, so that the check at the end also covers what opening and moving write.
    std::wcscpy(small.guard, L"GGG");
    ASSERT_EQ(small.Open(m_session, L"SELECT IDCliente, Citta FROM Clienti"), S_OK);
    ASSERT_EQ(small.MoveFirst(), S_OK);
    // The stored text is 50 letters long; three of them and the terminator fill the member.
    EXPECT_STREQ(small.citta, L"xxx");
    EXPECT_STREQ(small.guard, L"GGG");
}

// Walks 600 rows across the read-ahead boundary in both directions, then checks what happens past
// either end.
TEST_P(RecordTest, MovesForwardBackwardAndByPosition)
{
    // More rows than a rowset reads ahead (SQLite: 256), so the moves leave the engine's
    // statement too.
    FillNumeri();

    CNumeri q;
    ASSERT_EQ(q.OpenRowset(m_session, L"SELECT N FROM Numeri ORDER BY N"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    EXPECT_EQ(q.n, 0);
    // 299 moves from row 0 end on row 299, beyond the first 256 rows, so the step back and the two
    // forward cross no end: 298, 299, 300.
    for (int i = 1; i < 300; ++i)
        ASSERT_EQ(q.MoveNext(), S_OK);
    EXPECT_EQ(q.n, 299);
    ASSERT_EQ(q.MovePrev(), S_OK);
    EXPECT_EQ(q.n, 298);
    ASSERT_EQ(q.MoveNext(), S_OK);
    ASSERT_EQ(q.MoveNext(), S_OK);
    EXPECT_EQ(q.n, 300);
    // Positions count from 0, and N equals the position here, so row 3 holds 3.
    ASSERT_EQ(q.MoveToRow(3), S_OK);
    EXPECT_EQ(q.n, 3);
    ASSERT_EQ(q.MoveLast(), S_OK);
    EXPECT_EQ(q.n, 599);
    std::int64_t count = 0;
    ASSERT_EQ(q.GetRowCount(count), S_OK);
    EXPECT_EQ(count, 600);
    EXPECT_EQ(q.MoveNext(), DB_S_ENDOFROWSET);
    EXPECT_EQ(q.n, 599); // the record keeps the last row read
    // Running off the end leaves the position after the last row, so one step back lands on row
    // 599 rather than 598.
    ASSERT_EQ(q.MovePrev(), S_OK);
    EXPECT_EQ(q.n, 599);
    // With 600 rows the last position is 599; 600 is the first one outside and is answered as the
    // end, not as an error.
    EXPECT_EQ(q.MoveToRow(600), DB_S_ENDOFROWSET);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    // Before the first row is the same end-of-rowset code as after the last.
    EXPECT_EQ(q.MovePrev(), DB_S_ENDOFROWSET);

    // A class bound by position reads whatever the columns are called.
    db::CCommand<db::CAccessor<_CClientiByPosAccessor>> byPos;
    ASSERT_EQ(byPos.OpenRowset(m_session, L"SELECT IDNumero AS a, N AS b FROM Numeri WHERE N = 7"), S_OK);
    ASSERT_EQ(byPos.MoveFirst(), S_OK);
    // The seventh value of N is on the eighth row, whose generated key is 8.
    EXPECT_EQ(byPos.m_ID, 8);
}

TEST_P(RecordTest, ALongRowsetCountedOrCutShortByAWriteKeepsTheRowsOfItsOwnRun)
{
    // Counted right after the open (a list shown by position), and read on after a write on
    // the session has made it keep its rows: the rows are those of the run it was opened on.
    FillNumeri();
    CNumeri counted, cut;
    // In descending order the row at position p holds 599 - p: position 599 gives 0 and position
    // 300 gives 299.
    ASSERT_EQ(counted.OpenRowset(m_session, L"SELECT N FROM Numeri ORDER BY N DESC"), S_OK);
    std::int64_t count = 0;
    // Counted before the first move; the moves by position afterwards must still find their rows.
    ASSERT_EQ(counted.GetRowCount(count), S_OK);
    EXPECT_EQ(count, 600);
    ASSERT_EQ(counted.MoveToRow(599), S_OK);
    EXPECT_EQ(counted.n, 0);
    ASSERT_EQ(counted.MoveToRow(300), S_OK);
    EXPECT_EQ(counted.n, 299);

    ASSERT_EQ(cut.OpenRowset(m_session, L"SELECT N FROM Numeri ORDER BY N"), S_OK);
    // Position 255 is the last of the 256 rows SQLite's rowset reads ahead, so there the rest is
    // still unread when the insert comes.
    ASSERT_EQ(cut.MoveToRow(255), S_OK);
    EXPECT_EQ(cut.n, 255);
    Exec(L"INSERT INTO Numeri (N) VALUES (1000)");
    ASSERT_EQ(cut.GetRowCount(count), S_OK);
    // 600 and not 601: the row with N = 1000 came after the open. It would also sort last, so the
    // MoveLast below would show it.
    EXPECT_EQ(count, 600);
    // Counting must not disturb the record: it still holds the row it was on.
    EXPECT_EQ(cut.n, 255);
    ASSERT_EQ(cut.MoveLast(), S_OK);
    EXPECT_EQ(cut.n, 599);
}

// The second row, Sara, is there to show that a change and a deletion reach the current row alone.
TEST_P(RecordTest, ChangesAndDeletesTheCurrentRow)
{
    const LONG a = InsertRow(L"Luca", L"Torino", 1);
    const LONG b = InsertRow(L"Sara", L"Bari", 2);
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = a;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    ASSERT_EQ(set->MoveFirst(), S_OK);
    std::wcscpy(set->m_Citta, L"Genova");
    // Six letters at two bytes each. The status needs no change, as the read has already left it
    // good.
    set->m_CittaLength = 12;
    set->m_Punti = 99;
    // Writes the columns of accessor 1 to the row read last; the key in accessor 0 stays out of
    // it.
    ASSERT_EQ(set->SetData(1), S_OK) << LastError();
    // Lower case on purpose: text comparison must ignore case on each engine, though "Genova" was
    // stored.
    EXPECT_EQ(Scalar(L"SELECT Punti FROM Clienti WHERE Citta = 'genova'"), 99);
    EXPECT_EQ(Scalar(L"SELECT Punti FROM Clienti WHERE Nome = 'Sara'"), 2);

    ASSERT_EQ(set->Delete(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 1);
    EXPECT_EQ(Scalar(L"SELECT IDCliente FROM Clienti"), b);

    // A class opened read-only does not write.
    db::CCommand<db::CAccessor<_CClientiByPosAccessor>> ro;
    ASSERT_EQ(ro.OpenRowset(m_session, L"SELECT IDCliente, Nome FROM Clienti"), S_OK);
    ASSERT_EQ(ro.MoveFirst(), S_OK);
    // The open and the read succeed; it is the missing write property that makes the deletion
    // fail.
    EXPECT_TRUE(FAILED(ro.Delete()));
}

// A table without a numbered key, written whole through one accessor: the row is found by
// the values it was read with (a null among them included).
TEST_P(RecordTest, OneAccessorClassWritesTheRowItWasReadFrom)
{
    Exec(L"CREATE TABLE Giacenze (IDArticolo INTEGER, IDMagazzino INTEGER, Qt REAL, Nota TEXT(20))");
    // No Accessor calls, so the four columns form accessor 0, which is why the writes below pass
    // 0. Lengths and statuses are arrays in column order: index 1 belongs to the warehouse column.
    struct Giacenza {
        LONG art, mag;
        float qt;
        wchar_t nota[21];
        DBLENGTH l[4];
        DBSTATUS st[4];
        static void GetRowsetProperties(db::CDBPropSet* set)
        {
            db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
        }
        void BindColumns(db::ColumnMap& map)
        {
            map.Column("IDArticolo", art, l[0], st[0]);
            map.Column("IDMagazzino", mag, l[1], st[1]);
            map.Column("Qt", qt, l[2], st[2]);
            map.Column("Nota", nota, l[3], st[3]);
        }
    };
    db::CCommand<db::CAccessor<Giacenza>> g;
    // No article has number 0, so this opens an empty rowset that serves only for the inserts.
    ASSERT_EQ(g.OpenRowset(m_session, L"SELECT * FROM Giacenze WHERE IDArticolo = 0"), S_OK);
    for (int i = 1; i <= 3; ++i) {
        g.art = i;
        g.mag = 10;
        g.qt = 1.5f * static_cast<float>(i);
        std::wcscpy(g.nota, L"n");
        for (auto& s : g.st)
            s = DBSTATUS_S_OK;
        // Article 2 gets a null warehouse although mag holds 10. The rows are (1, 10, 1.5), (2,
        // null, 3) and (3, 10, 4.5).
        g.st[1] = i == 2 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
        ASSERT_EQ(g.Insert(0), S_OK) << LastError();
    }
    // Opened again with another text and no Close in between.
    ASSERT_EQ(g.OpenRowset(m_session, L"SELECT * FROM Giacenze ORDER BY IDArticolo"), S_OK);
    ASSERT_EQ(g.MoveToRow(1), S_OK);
    EXPECT_EQ(g.art, 2);
    EXPECT_EQ(g.st[1], DBSTATUS_S_ISNULL);
    // Changes the member only. The row must still be looked up with the 3 that was read, and its
    // null warehouse needs a null test, since in SQL nothing equals null.
    g.qt = 99.0f;
    ASSERT_EQ(g.SetData(0), S_OK) << LastError();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE Qt = 99"), 1);
    EXPECT_EQ(Scalar(L"SELECT IDArticolo FROM Giacenze WHERE Qt = 99"), 2);
    // Position 2 is article 3; the change to article 2 has not shifted the rows of the open
    // rowset.
    ASSERT_EQ(g.MoveToRow(2), S_OK);
    ASSERT_EQ(g.Delete(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze"), 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE IDArticolo = 3"), 0);
    // The rowset still shows the row as it was read; writing it again finds nothing.
    ASSERT_EQ(g.MoveToRow(1), S_OK);
    // The row comes back with Qt 3 as first read, while the table now holds 99, so the lookup by
    // old values matches nothing and the row is reported as deleted.
    g.qt = 5.0f;
    EXPECT_EQ(g.SetData(0), DB_E_DELETEDROW);
}

// InsertRow uses another command but the same session, so the rollback must take its row as well
// as the update.
TEST_P(RecordTest, RolledBackTransactionLeavesNothing)
{
    EXPECT_FALSE(m_session.IsTransactionActive());
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    EXPECT_TRUE(m_session.IsTransactionActive());
    InsertRow(L"Piero", L"Pisa", 1);
    Exec(L"UPDATE Clienti SET Punti = 5");
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 0);
    // With no transaction open, Commit reports a failure instead of passing quietly.
    EXPECT_TRUE(FAILED(m_session.Commit()));
}

// PostgreSQL by itself refuses further statements in a transaction once one has failed. The second
// insert and the commit therefore need the layer to keep a failed statement from spoiling the
// rest.
TEST_P(RecordTest, FailedStatementInsideTransactionIsSurvived)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    InsertRow(L"Uno", L"Asti", 1);
    EXPECT_TRUE(FAILED(m_session.Execute(L"INSERT INTO Inesistente (X) VALUES (1)")));
    EXPECT_FALSE(db::GetLastErrorRecords().empty());
    // The session offers the same failure through its own records, and the transaction must still
    // count as active afterwards.
    EXPECT_FALSE(m_session.GetErrorRecords()[0].message.empty());
    EXPECT_TRUE(m_session.IsTransactionActive());
    InsertRow(L"Due", L"Asti", 2);
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 2);
}

TEST_P(RecordTest, RowsetStaysReadableAfterCommitAndAbort)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    for (int i = 0; i < 400; ++i)
        Exec((L"INSERT INTO Clienti (Nome, Punti) VALUES ('n', " + std::to_wstring(i) + L")").c_str());
    ASSERT_EQ(m_session.Commit(), S_OK);

    // Commit comes first and its effect lasts: the deletion of Punti 399 is in the table when the
    // second round opens its list, which explains the two different counts below.
    for (const bool commit : {true, false}) {
        db::CCommand<db::CAccessor<_CClientiByPosAccessor>> list;
        ASSERT_EQ(list.OpenRowset(m_session, L"SELECT Punti, Nome FROM Clienti ORDER BY Punti"), S_OK);
        // The first MoveNext after an open goes to row 0, so 300 of them end on row 299.
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(list.MoveNext(), S_OK);
        EXPECT_EQ(list.m_ID, 299);
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        Exec(L"DELETE FROM Clienti WHERE Punti = 399");
        ASSERT_EQ(commit ? m_session.Commit() : m_session.Abort(), S_OK);
        int more = 0;
        while (list.MoveNext() == S_OK)
            ++more;
        // First round: 400 rows at the open, so 300 to 399 are left, the deleted one among them.
        // Second round: the list opens on 399 rows, and 300 to 398 are left. In neither may the
        // end of the transaction change the number.
        EXPECT_EQ(more, commit ? 100 : 99) << (commit ? "commit" : "abort");
        // Going back shows that rows already passed stay within reach too.
        ASSERT_EQ(list.MoveToRow(10), S_OK);
        EXPECT_EQ(list.m_ID, 10);
    }
}

TEST_P(RecordTest, DatesAtMidnightCompareEqualAndBetween)
{
    InsertRow(L"Ada", L"Como", 1);
    // Starts from a null date, so the write below has to turn a null into a value.
    Exec(L"UPDATE Clienti SET Nato = NULL");
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = static_cast<LONG>(Scalar(L"SELECT IDCliente FROM Clienti"));
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    ASSERT_EQ(set->MoveFirst(), S_OK);
    set->m_Nato = DBDATE{2024, 3, 15};
    set->m_NatoStatus = DBSTATUS_S_OK;
    ASSERT_EQ(set->SetData(1), S_OK);

    struct ByDate {
        LONG id;
        DBLENGTH length;
        DBSTATUS status;
        // Declared as DATE, therefore mapped with an explicit type, like Ora in the record above.
        DATE from, to;
        void BindColumns(db::ColumnMap& map) { map.Column(1, id, length, status); }
        void BindParameters(db::ParamMap& map)
        {
            map.Param(db::DBTYPE_DATE, from);
            map.Param(db::DBTYPE_DATE, to);
        }
    };
    db::CCommand<db::CAccessor<ByDate>> q;
    ASSERT_TRUE(OleDateFromParts(2024, 3, 15, 0, 0, 0, q.from));
    // With both ends equal, BETWEEN finds the row only if the stored date is exactly midnight of
    // that day in the engine's own form; any leftover time or different text form would miss it.
    q.to = q.from;
    ASSERT_EQ(q.Open(m_session, L"SELECT IDCliente FROM Clienti WHERE Nato BETWEEN ? AND ?"), S_OK);
    EXPECT_EQ(q.MoveFirst(), S_OK);
    // The date is asked for twice because the class binds two parameters and the text must have a
    // "?" for each.
    ASSERT_EQ(q.Open(m_session, L"SELECT IDCliente FROM Clienti WHERE Nato = ? OR Nato = ?"), S_OK);
    EXPECT_EQ(q.MoveFirst(), S_OK);
}

TEST_P(RecordTest, PhotoRoundTripsByteForByte)
{
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = 0;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    Fill(*set, L"Foto", L"Lodi", 1);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (int i = 0; i < 150000; ++i)
        set->m_Foto[i] = static_cast<BYTE>(rng());
    set->m_Foto[0] = 0; // a zero byte must not end anything
    set->m_FotoLength = 150000;
    set->m_FotoStatus = DBSTATUS_S_OK;
    ASSERT_EQ(set->Insert(1), S_OK) << LastError();

    auto read = std::make_unique<CClientiSet>();
    read->m_IDClienteParam = set->m_IDCliente;
    ASSERT_EQ(read->OpenRowset(m_session), S_OK);
    ASSERT_EQ(read->MoveFirst(), S_OK);
    EXPECT_EQ(read->m_FotoStatus, DBSTATUS_S_OK);
    // Fatal on purpose: comparing the bytes makes sense only once the length is known to be right.
    ASSERT_EQ(read->m_FotoLength, 150000u);
    EXPECT_EQ(std::memcmp(read->m_Foto, set->m_Foto, 150000), 0);
}

// Closing empties what the record held, however it got there: texts and bytes the layer read
// (a longer text before a shorter one), values the caller put in afterwards, and whatever the
// record's memory held before it was made.
TEST_P(RecordTest, ClosingEmptiesEveryValueTheRecordHeld)
{
    // Two rows are prepared: one with a long name and a 3000-byte photo, and one with a short name
    // and no photo. Reading them in that order leaves remains of the first behind in the record.
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = 0;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK);
    Fill(*set, L"Bartolomeo Colleoni", L"Bergamo", 1);
    // Values run from 1 to 251 and never reach zero, so a byte left over cannot pass for a cleared
    // one.
    for (int i = 0; i < 3000; ++i)
        set->m_Foto[i] = static_cast<BYTE>(i % 251 + 1);
    set->m_FotoLength = 3000;
    set->m_FotoStatus = DBSTATUS_S_OK;
    ASSERT_EQ(set->Insert(1), S_OK) << LastError();
    const LONG longer = set->m_IDCliente;
    const LONG shorter = InsertRow(L"Ugo", L"Lodi", 2);

    // Static to keep 150 KB off the stack, and as long as the photo, the largest member compared
    // against it.
    static const BYTE zeros[150001] = {};
    struct Case {
        // Names the case in the failure messages.
        const char* what;
        std::function<void(CClientiSet&)> afterRead;
    };
    const Case cases[] = {
        {"as read", [](CClientiSet&) {}},
        {"a shorter text put over it", [](CClientiSet& r) { std::wcscpy(r.m_Nome, L"Al"); }},
        {"a longer photo put in",
         [](CClientiSet& r) {
             // Thirty times more than the layer itself ever read into the photo, so clearing by
             // the amount last read would leave a rest.
             std::memset(r.m_Foto, 7, 90000);
             r.m_FotoLength = 90000;
         }},
        {"written past the text's end and the photo's length",
         [](CClientiSet& r) {
             // Thirty characters, then two over them: the tail stays behind the new terminator,
             // where clearing by the text's present length would miss it.
             std::wcscpy(r.m_Nome, L"Bartolomeo Colleoni da Bergamo");
             std::wcscpy(r.m_Nome, L"Al");
             // From 100000 for 50001 bytes, which is up to the very last byte of the array and far
             // beyond the stated length.
             std::memset(r.m_Foto + 100000, 3, 50001);
         }},
    };
    // Each record is made where a freed one's values were left, as reused heap memory is: making
    // a record does not clear its members, so closing must clear what the layer never wrote.
    struct Memory {
        // Raw storage with the size and alignment of the record, as placement new requires.
        alignas(CClientiSet) unsigned char bytes[sizeof(CClientiSet)];
    };
    for (const Case& c : cases) {
        auto memory = std::make_unique<Memory>();
        volatile unsigned char* left = memory->bytes; // stores the compiler may not drop
        // A pattern that is not zero, so a member that nobody writes or clears is caught by the
        // comparisons with zeros.
        for (std::size_t i = 0; i < sizeof memory->bytes; ++i)
            left[i] = 0x5A;
        // Without parentheses after the type the members are not zeroed first, so the pattern
        // stays in them. The deleter only runs the destructor, as the storage belongs to memory;
        // memory is declared earlier and so is released later.
        std::unique_ptr<CClientiSet, void (*)(CClientiSet*)> read(new (memory->bytes) CClientiSet,
                                                                  [](CClientiSet* r) { r->~CClientiSet(); });
        // The longer row must come first; the other way round there would be no tail to clear.
        for (const LONG key : {longer, shorter}) {
            read->m_IDClienteParam = key;
            ASSERT_EQ(read->OpenRowset(m_session), S_OK);
            ASSERT_EQ(read->MoveFirst(), S_OK); // the shorter row leaves the longer one's text tail and photo
        }
        c.afterRead(*read);
        // Taken before the close, since the case may have changed it and closing has to leave it
        // as it is.
        const DBLENGTH photoLength = read->m_FotoLength;
        read->Close();
        EXPECT_EQ(std::memcmp(read->m_Nome, zeros, sizeof read->m_Nome), 0) << c.what;
        EXPECT_EQ(std::memcmp(read->m_Citta, zeros, sizeof read->m_Citta), 0) << c.what;
        EXPECT_EQ(std::memcmp(read->m_Foto, zeros, sizeof read->m_Foto), 0) << c.what;
        EXPECT_EQ(read->m_Punti, 0) << c.what;
        EXPECT_EQ(read->m_FotoLength, photoLength) << c.what; // lengths and statuses stay
    }
}

// A command opened again and again reuses its statement; the reuse survives a rollback and a
// change of the table's shape, and reads the table as it now is.
TEST_P(RecordTest, CommandOpenedAgainReadsTheTableAsItNowIs)
{
    const LONG first = InsertRow(L"Primo", L"Como", 1);
    // Makes a new command object for each call, so whatever is reused must be kept by the
    // connection and not by the command. Returns a copy of the name because the record is gone
    // when it ends.
    auto openByKey = [&](LONG key) {
        auto set = std::make_unique<CClientiSet>();
        set->m_IDClienteParam = key;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK) << LastError();
        EXPECT_EQ(set->MoveFirst(), S_OK);
        return std::wstring(set->m_Nome);
    };
    // Only PostgreSQL is asked for its count; for the other engines the count is a constant 0, and
    // there the loops check just the results.
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    auto prepared = [&] { return pg ? Scalar(L"SELECT COUNT(*) FROM pg_prepared_statements") : 0; };
    // Some opens come before the first count, so that statements prepared on first use are already
    // in it; after that fifty more must add none.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(openByKey(first), L"Primo");
    const auto before = prepared();
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(openByKey(first), L"Primo");
    EXPECT_EQ(prepared(), before) << "statements kept on the server grow with every open";

    // Prepared inside a transaction that is rolled back, and used after it.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    const LONG second = InsertRow(L"Secondo", L"Cremona", 2);
    EXPECT_EQ(openByKey(second), L"Secondo");
    db::CCommand<db::CAccessor<_CClientiByPosAccessor>> list;
    // A text not used before, so its first preparation falls inside the transaction that is about
    // to be rolled back.
    ASSERT_EQ(list.OpenRowset(m_session, L"SELECT IDCliente, Citta FROM Clienti WHERE Punti = 2"), S_OK);
    list.Close();
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(openByKey(first), L"Primo");
    // The same text must open again after the rollback. It finds no row, because the one with
    // Punti 2 went with the transaction.
    ASSERT_EQ(list.OpenRowset(m_session, L"SELECT IDCliente, Citta FROM Clienti WHERE Punti = 2"), S_OK);
    EXPECT_EQ(list.MoveFirst(), DB_S_ENDOFROWSET);
    list.Close();

    // The table gains a column, then is made again with another shape.
    Exec(L"ALTER TABLE Clienti ADD COLUMN Extra INTEGER");
    EXPECT_EQ(openByKey(first), L"Primo");
    Exec(L"DROP TABLE Clienti");
    // Besides the new order, the key is now text: the number parameter has to match '7', and the
    // text has to be read into a LONG.
    Exec(L"CREATE TABLE Clienti (Nome TEXT(50), IDCliente TEXT(10), Citta TEXT(50), Eta SMALLINT, Punti INTEGER, "
         L"Saldo CURRENCY, Nato DATETIME, Ora DATETIME, Attivo BIT, Peso REAL, Altezza FLOAT, Foto LONGBINARY)");
    Exec(L"INSERT INTO Clienti (Nome, IDCliente) VALUES ('Terzo', '7')");
    EXPECT_EQ(openByKey(7), L"Terzo");
}

// One command object opened with one text after another: each open binds the columns of its own
// rowset by name and runs its own text, whatever the open before it was.
TEST_P(RecordTest, OneCommandOpenedWithOtherTextsBindsEachRowset)
{
    const LONG a = InsertRow(L"Anna", L"Forlì", 3);
    const LONG b = InsertRow(L"Bruno", L"Como", 4);
    struct Case {
        // Null reaches OpenRowset as it stands and selects the class's default command.
        const wchar_t* text; // null: the class's own
        LONG key;
        HRESULT open;
        const wchar_t* nome; // null: no row
        const wchar_t* citta;
        LONG punti;
    };
    // The order of the cases matters, as each follows the one before on the same object: reversed
    // columns, two names swapped by aliases so that Nome receives the town, an open that fails for
    // missing columns, then the default again. The row with Punti 4 is missed by "< 4" and found
    // by "< 40", so a binding or statement matched on part of the text would be noticed.
    const Case cases[] = {
        {nullptr, a, S_OK, L"Anna", L"Forlì", 3},
        {L"SELECT punti AS PUNTI, foto, ALTEZZA, peso, attivo, ora, nato, saldo, eta, CITTA, nome, IDCliente "
         L"FROM Clienti WHERE IDCliente = ?",
         b, S_OK, L"Bruno", L"Como", 4},
        {L"SELECT idcliente, nome AS Citta, citta AS Nome, eta, punti, saldo, nato, ora, attivo, peso, altezza, foto "
         L"FROM Clienti WHERE IDCliente = ?",
         a, S_OK, L"Forlì", L"Anna", 3},
        {L"SELECT IDCliente, Nome FROM Clienti WHERE IDCliente = ?", a, E_FAIL, nullptr, nullptr, 0},
        {nullptr, b, S_OK, L"Bruno", L"Como", 4},
        // Texts that differ in one character, a last one, or one beyond plain ASCII.
        {L"SELECT * FROM Clienti WHERE IDCliente = ? AND Punti < 4", b, S_OK, nullptr, nullptr, 0},
        {L"SELECT * FROM Clienti WHERE IDCliente = ? AND Punti < 40", b, S_OK, L"Bruno", L"Como", 4},
        {L"SELECT * FROM Clienti WHERE IDCliente = ? AND Punti < 4", b, S_OK, nullptr, nullptr, 0},
        {L"SELECT * FROM Clienti WHERE IDCliente = ? AND Citta <> 'Forlì'", a, S_OK, nullptr, nullptr, 0},
        {L"SELECT * FROM Clienti WHERE IDCliente = ? AND Citta <> 'Forlí'", a, S_OK, L"Anna", L"Forlì", 3},
    };
    // One object for the whole list; a new one for each case would hide a binding left over from
    // the open before.
    auto set = std::make_unique<CClientiSet>();
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        set->m_IDClienteParam = c.key;
        ASSERT_EQ(set->OpenRowset(m_session, c.text), c.open) << n << " " << LastError();
        // There are no rows to look at, and the next case opens the same object directly after the
        // failure, without a Close.
        if (FAILED(c.open))
            continue;
        ASSERT_EQ(set->MoveFirst(), c.nome ? S_OK : DB_S_ENDOFROWSET) << n;
        if (c.nome) {
            EXPECT_STREQ(set->m_Nome, c.nome) << n;
            EXPECT_STREQ(set->m_Citta, c.citta) << n;
            EXPECT_EQ(set->m_Punti, c.punti) << n;
            EXPECT_EQ(set->m_IDCliente, c.key) << n;
        }
        set->Close();
    }
    // The same text once the table has a column more: its rowset has other columns.
    Exec(L"ALTER TABLE Clienti ADD COLUMN Extra INTEGER");
    // The text is the default one already run above, while the rowset has grown from 12 to 13
    // columns.
    set->m_IDClienteParam = b;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK) << LastError();
    ASSERT_EQ(set->MoveFirst(), S_OK);
    EXPECT_STREQ(set->m_Nome, L"Bruno");
    EXPECT_EQ(set->m_Punti, 4);
    set->Close();
    // And once the table is made again with its columns in another order: the same text, the
    // same number of columns of the same names, each at another place.
    Exec(L"DROP TABLE Clienti");
    // Thirteen columns as before, so neither the text nor the column count tells that something
    // has changed. Punti has moved from fifth to first place, and positions remembered from the
    // earlier open would fill the wrong members.
    Exec(L"CREATE TABLE Clienti (Punti INTEGER, Citta TEXT(50), Foto LONGBINARY, Nome TEXT(50), Altezza FLOAT, "
         L"IDCliente INTEGER, Extra INTEGER, Peso REAL, Attivo BIT, Ora DATETIME, Nato DATETIME, Saldo CURRENCY, "
         L"Eta SMALLINT)");
    Exec(L"INSERT INTO Clienti (Punti, Citta, Nome, IDCliente) VALUES (8, 'Lodi', 'Carla', 9)");
    set->m_IDClienteParam = 9;
    ASSERT_EQ(set->OpenRowset(m_session), S_OK) << LastError();
    ASSERT_EQ(set->MoveFirst(), S_OK);
    EXPECT_STREQ(set->m_Nome, L"Carla");
    EXPECT_STREQ(set->m_Citta, L"Lodi");
    EXPECT_EQ(set->m_Punti, 8);
    EXPECT_EQ(set->m_IDCliente, 9);
}

// Text comparison has to behave alike on the three engines: LIKE and "=" both find "Milano"
// whatever the case of the pattern.
TEST_P(RecordTest, LikeIgnoresCase)
{
    InsertRow(L"x", L"Milano", 1);
    InsertRow(L"y", L"Bologna", 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE Citta LIKE 'mil%'"), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti WHERE Citta = 'MILANO'"), 1);
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(m_session, L"SELECT Citta FROM Clienti ORDER BY Citta"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    std::wstring first;
    // The dynamic accessor finds a column by name without regard to case as well.
    EXPECT_EQ(q.GetValue(L"CITTA", first), DBSTATUS_S_OK);
    EXPECT_EQ(first, L"Bologna");
}

TEST_P(RecordTest, MissingMappedColumnFailsTheOpen)
{
    db::CCommand<db::CAccessor<_CMissingAccessor>> q;
    // The table is empty, so the fault must be found when the columns are bound at the open, not
    // at the first row read.
    EXPECT_EQ(q.OpenRowset(m_session), E_FAIL);
    EXPECT_FALSE(q.IsOpen());
    EXPECT_NE(LastError().find("Inesistente"), std::string::npos);
    // A name in another letter case is found: PostgreSQL reports names in lower case.
    auto set = std::make_unique<CClientiSet>();
    set->m_IDClienteParam = 0;
    EXPECT_EQ(set->OpenRowset(m_session, L"SELECT idcliente, NOME, citta, eta, punti, saldo, nato, ora, attivo, "
                                         L"peso, altezza, foto FROM Clienti WHERE IDCliente = ?"),
              S_OK);
    // PostgreSQL accepts an empty select list, so there the missing table is what makes it fail;
    // the object used for the good open just before must report it all the same.
    EXPECT_TRUE(FAILED(set->OpenRowset(m_session, L"SELECT FROM nowhere")));
}

TEST_P(RecordTest, DynamicAccessorReadsAnySelectList)
{
    InsertRow(L"Dina", L"Udine", 12);
    db::CCommand<db::CDynamicAccessor> q;
    // The grouping is there to put a computed column next to stored ones; with a single customer
    // it gives one row and a count of 1.
    ASSERT_EQ(q.Open(m_session, L"SELECT Nome, Punti, Saldo, Nato, Foto, COUNT(*) AS Quanti FROM Clienti "
                                L"GROUP BY Nome, Punti, Saldo, Nato, Foto"),
              S_OK);
    ASSERT_EQ(q.GetColumnCount(), 6u);
    db::DBTYPE type = 0;
    // Columns count from 1, so 3 is Saldo, which must be reported as currency and not as a general
    // number.
    ASSERT_TRUE(q.GetColumnType(1, &type));
    EXPECT_EQ(type, db::DBTYPE_WSTR);
    ASSERT_TRUE(q.GetColumnType(3, &type));
    EXPECT_EQ(type, db::DBTYPE_CY);
    // The declared width in characters, neither bytes nor the length of "Dina".
    EXPECT_EQ(q.GetColumnSize(1), 50u);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    std::wstring nome;
    LONG punti = 0;
    CURRENCY saldo{};
    DBTIMESTAMP nato{};
    DATE natoOle = 0;
    LONG quanti = 0;
    EXPECT_EQ(q.GetValue(1, nome), DBSTATUS_S_OK);
    EXPECT_EQ(nome, L"Dina");
    EXPECT_EQ(q.GetValue(L"punti", punti), DBSTATUS_S_OK);
    EXPECT_EQ(punti, 12);
    EXPECT_EQ(q.GetValue(3, saldo), DBSTATUS_S_OK);
    EXPECT_EQ(saldo.int64, 1234567);
    EXPECT_EQ(q.GetValue(4, nato), DBSTATUS_S_OK);
    EXPECT_EQ(nato.year, 1970);
    // A separate call because DATE is a double: passed to GetValue it could not be told from an
    // ordinary number.
    EXPECT_EQ(q.GetDateValue(4, natoOle), DBSTATUS_S_OK);
    EXPECT_EQ(q.GetStatus(5), DBSTATUS_S_ISNULL);
    EXPECT_EQ(q.GetValue(L"Quanti", quanti), DBSTATUS_S_OK);
    EXPECT_EQ(quanti, 1);
    // An unknown name is answered with a status, in the same way as a null, so callers have to
    // check the return value before using the variable.
    EXPECT_EQ(q.GetValue(L"Nessuna", quanti), DBSTATUS_E_UNAVAILABLE);
}

TEST_P(RecordTest, AnAccessorThatIsNotAutomaticIsReadOnlyByGetData)
{
    InsertRow(L"Dina", L"Udine", 1);
    // The empty name is stored as null, which gives the second row a status to tell apart from the
    // first row's text.
    InsertRow(L"", L"Udine", 2);
    db::CCommand<db::CAccessor<_CClientiDeferredAccessor>> list;
    ASSERT_EQ(list.OpenRowset(m_session, L"SELECT Punti, Nome FROM Clienti ORDER BY Punti"), S_OK);
    // A mark to see whether a move writes the member: it must survive the first MoveNext and go
    // with GetData(1).
    std::wcscpy(list.m_Nome, L"prima");
    ASSERT_EQ(list.MoveNext(), S_OK);
    EXPECT_EQ(list.m_ID, 1);
    EXPECT_STREQ(list.m_Nome, L"prima");
    ASSERT_EQ(list.GetData(1), S_OK);
    EXPECT_STREQ(list.m_Nome, L"Dina");
    EXPECT_EQ(list.m_NomeStatus, DBSTATUS_S_OK);
    // The next move leaves the name of the row before; asked for, it reads this row's null.
    ASSERT_EQ(list.MoveNext(), S_OK);
    EXPECT_EQ(list.m_ID, 2);
    EXPECT_STREQ(list.m_Nome, L"Dina");
    ASSERT_EQ(list.GetData(1), S_OK);
    // Only the status is checked, since a null leaves the old text in the buffer.
    EXPECT_EQ(list.m_NomeStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(list.MoveNext(), DB_S_ENDOFROWSET);
}

// Works on records that were never opened, so the copy must bring values, lengths, statuses and
// the parameter across without help from a rowset.
TEST_P(RecordTest, CopyAssignmentCopiesTheWholeRecord)
{
    auto a = std::make_unique<CClientiSet>();
    auto b = std::make_unique<CClientiSet>();
    Fill(*a, L"Copia", L"Siena", 3);
    a->m_IDClienteParam = 77;
    // Near the end of the largest member, to show that the photo is copied in full and not up to
    // its length, which is 0 here.
    a->m_Foto[149999] = 9;
    *b = *a;
    EXPECT_STREQ(b->m_Nome, L"Copia");
    EXPECT_EQ(b->m_NomeLength, a->m_NomeLength);
    EXPECT_EQ(b->m_CittaStatus, DBSTATUS_S_OK);
    EXPECT_EQ(b->m_IDClienteParam, 77);
    EXPECT_EQ(b->m_Foto[149999], 9);
    // The clear operation empties the values of one accessor and keeps lengths and statuses.
    b->ClearRecord(1);
    EXPECT_STREQ(b->m_Nome, L"");
    EXPECT_EQ(b->m_Punti, 0);
    EXPECT_EQ(b->m_NomeLength, a->m_NomeLength);
    EXPECT_EQ(b->m_CittaStatus, DBSTATUS_S_OK);
}

TEST_P(RecordTest, SchemaRowsetsDescribeTablesColumnsAndIndexes)
{
    // Two columns, so that the order in which the index lists them can be checked.
    Exec(L"CREATE UNIQUE INDEX IxClientiNome ON Clienti (Nome, Citta)");
    std::vector<db::SchemaTable> tables;
    ASSERT_EQ(m_session.GetTables(tables), S_OK);
    // Exactly one table: the engines' own system tables must not be listed.
    ASSERT_EQ(tables.size(), 1u);
    // Names are compared without case because PostgreSQL turns unquoted names into lower case.
    EXPECT_TRUE(strcasecmp(tables[0].name.c_str(), "Clienti") == 0);

    std::vector<db::SchemaColumn> columns;
    ASSERT_EQ(m_session.GetColumns(L"Clienti", columns), S_OK);
    ASSERT_EQ(columns.size(), 12u);
    EXPECT_TRUE(strcasecmp(columns[0].name.c_str(), "IDCliente") == 0);
    EXPECT_TRUE(columns[0].autoKey);
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_EQ(columns[0].type, db::DBTYPE_I4);
    EXPECT_TRUE(strcasecmp(columns[1].name.c_str(), "Nome") == 0);
    EXPECT_EQ(columns[1].type, db::DBTYPE_WSTR);
    EXPECT_EQ(columns[1].size, 50u);
    EXPECT_TRUE(columns[1].nullable);
    // Ordinals count from 1 while the vector counts from 0.
    EXPECT_EQ(columns[1].ordinal, 2);
    EXPECT_EQ(columns[3].type, db::DBTYPE_I2);
    EXPECT_EQ(columns[5].type, db::DBTYPE_CY);
    EXPECT_EQ(columns[11].type, db::DBTYPE_BYTES);

    std::vector<db::SchemaIndex> indexes;
    ASSERT_EQ(m_session.GetIndexes(L"Clienti", indexes), S_OK);
    // Points into the indexes vector, so it is valid only as long as that vector is neither
    // changed nor destroyed.
    const db::SchemaIndex* unique = nullptr;
    bool primary = false;
    for (const auto& ix : indexes) {
        if (strcasecmp(ix.name.c_str(), "IxClientiNome") == 0)
            unique = &ix;
        // The primary key's index is recognised by its flag, as its name differs between the
        // engines.
        primary = primary || ix.primaryKey;
    }
    EXPECT_TRUE(primary);
    // Fatal, because the lines below go through the pointer.
    ASSERT_NE(unique, nullptr);
    EXPECT_TRUE(unique->unique);
    ASSERT_EQ(unique->columns.size(), 2u);
    EXPECT_TRUE(strcasecmp(unique->columns[0].c_str(), "Nome") == 0);
    EXPECT_TRUE(strcasecmp(unique->columns[1].c_str(), "Citta") == 0);

    std::vector<std::string> catalogs;
    ASSERT_EQ(m_session.GetCatalogs(catalogs), S_OK);
    EXPECT_FALSE(catalogs.empty());
}

TEST_P(RecordTest, WorkerSessionReadsOnItsOwnReadOnlyConnection)
{
    InsertRow(L"Wanda", L"Varese", 3);
    db::CDataSource source;
    // The second argument asks for a read-only source. The deletion below must fail on it although
    // the same user may write through the fixture's session.
    ASSERT_EQ(source.OpenFromInitializationString(m_connectionString.c_str(), true), S_OK);
    db::CSession worker;
    ASSERT_EQ(worker.Open(source), S_OK);
    // A connection shared with the main session would make the worker's reads depend on what that
    // session is doing.
    EXPECT_NE(worker.GetConnection(), m_session.GetConnection());
    db::CCommand<db::CDynamicAccessor> q;
    ASSERT_EQ(q.Open(worker, L"SELECT Nome FROM Clienti"), S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    EXPECT_TRUE(FAILED(worker.Execute(L"DELETE FROM Clienti")));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Clienti"), 1);
}

// A class without a key column, over two of the table's three columns.
struct Scorta {
    // Nota is left unbound: two rows that differ only there look the same to this class.
    LONG art;
    float qt;
    DBLENGTH l[2];
    DBSTATUS st[2];
    static void GetRowsetProperties(db::CDBPropSet* set)
    {
        // The same property kind as in Giacenza, the other class without a key that writes.
        db::AddRowsetProperties(set, db::RowsetPropertyKind::UpdatableWithoutServerData);
    }
    void BindColumns(db::ColumnMap& map)
    {
        map.Column("IDArticolo", art, l[0], st[0]);
        map.Column("Qt", qt, l[1], st[1]);
    }
};

// A keyless write changes the current row only. Rows that hold the values the class binds
// (twins, or rows that differ only in a column the class does not bind) cannot be told
// apart: such a write is refused and changes nothing. A row alone with its values is
// written, and the count of rows written is one.
TEST_P(RecordTest, KeylessWriteTouchesOnlyTheCurrentRowOrNothing)
{
    Exec(L"CREATE TABLE Scorte (IDArticolo INTEGER, Qt REAL, Nota TEXT(20))");
    Exec(L"INSERT INTO Scorte (IDArticolo, Qt, Nota) VALUES (1, 2, 'a')");
    Exec(L"INSERT INTO Scorte (IDArticolo, Qt, Nota) VALUES (1, 2, 'a')"); // a twin
    Exec(L"INSERT INTO Scorte (IDArticolo, Qt, Nota) VALUES (2, 3, 'b')");
    Exec(L"INSERT INTO Scorte (IDArticolo, Qt, Nota) VALUES (2, 3, 'c')"); // differs where unbound
    Exec(L"INSERT INTO Scorte (IDArticolo, Qt, Nota) VALUES (3, 4, 'd')");
    db::CCommand<db::CAccessor<Scorta>> s;
    ASSERT_EQ(s.OpenRowset(m_session, L"SELECT IDArticolo, Qt FROM Scorte ORDER BY IDArticolo"), S_OK);

    // In key order, positions 0 and 1 are the exact twins, 2 and 3 the pair that differs only in
    // Nota, and 4 the row alone. One row of each pair is tried.
    for (std::int64_t row : {0, 2}) {
        ASSERT_EQ(s.MoveToRow(row), S_OK);
        EXPECT_EQ(s.Delete(), DB_E_NOTSUPPORTED) << "row " << row;
        ASSERT_FALSE(db::GetLastErrorRecords().empty());
        // The standard SQLSTATE for a cardinality violation: the write would have met more rows
        // than the one allowed.
        EXPECT_EQ(db::GetLastErrorRecords()[0].sqlState, "21000");
        EXPECT_EQ(s.GetRowsAffected(), 0);
        // A value no row has, so the count of rows with Qt 9 further down shows whether a refused
        // write left a trace.
        s.qt = 9.0f;
        EXPECT_EQ(s.SetData(0), DB_E_NOTSUPPORTED) << "row " << row;
        EXPECT_EQ(s.GetRowsAffected(), 0);
    }
    // Checked in the table as well: the count of affected rows alone would not show a write that
    // was made and not reported.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Scorte"), 5);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Scorte WHERE Qt = 9"), 0);

    ASSERT_EQ(s.MoveToRow(4), S_OK);
    EXPECT_EQ(s.art, 3);
    s.qt = 7.0f;
    ASSERT_EQ(s.SetData(0), S_OK) << LastError();
    EXPECT_EQ(s.GetRowsAffected(), 1);
    EXPECT_EQ(Scalar(L"SELECT IDArticolo FROM Scorte WHERE Qt = 7"), 3);
    // Opened again so that the values read are those now stored, with Qt 7; the deletion finds its
    // row by them.
    ASSERT_EQ(s.OpenRowset(m_session, L"SELECT IDArticolo, Qt FROM Scorte WHERE IDArticolo = 3"), S_OK);
    ASSERT_EQ(s.MoveFirst(), S_OK);
    ASSERT_EQ(s.Delete(), S_OK) << LastError();
    EXPECT_EQ(s.GetRowsAffected(), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Scorte"), 4);
    // Written again, the row is gone: that is not a clash of twins.
    EXPECT_EQ(s.Delete(), DB_E_BADROWHANDLE);
    // Moving makes the row current again from the open rowset, which still holds it; now the table
    // is asked, and the answer is that the row is gone.
    ASSERT_EQ(s.MoveFirst(), S_OK);
    EXPECT_EQ(s.Delete(), DB_E_DELETEDROW);
}

// Amounts past the currency range read as its nearest end on both engines, never as a
// wrapped number; values inside it stay exact.
TEST_P(RecordTest, AmountsBeyondTheCurrencyRangeSaturate)
{
    // A read-only class of one currency column, found by the alias that each select below gives
    // its number.
    struct Importo {
        CURRENCY saldo;
        DBLENGTH l;
        DBSTATUS st;
        static void GetRowsetProperties(db::CDBPropSet* set) { db::GetReadRowsetProperties(set); }
        void BindColumns(db::ColumnMap& map) { map.Column("Saldo", saldo, l, st); }
    };
    // The member holds the amount times 10,000. 922337203685477 becomes 9223372036854770000, just
    // 5807 below the 64-bit maximum, and must be exact; 9 followed by 18 zeros fits as a whole
    // number but not once multiplied, so it must stop at the end of the range.
    const struct {
        const wchar_t* sql;
        std::int64_t expected;
    } cases[] = {
        {L"SELECT 1e300 AS Saldo", INT64_MAX},
        {L"SELECT -1e300 AS Saldo", INT64_MIN},
        {L"SELECT 9000000000000000000 AS Saldo", INT64_MAX}, // a whole number times 10,000
        {L"SELECT -9000000000000000000 AS Saldo", INT64_MIN},
        {L"SELECT 922337203685477 AS Saldo", 9223372036854770000LL},
        {L"SELECT -123.4567 AS Saldo", -1234567},
    };
    for (const auto& c : cases) {
        db::CCommand<db::CAccessor<Importo>> q;
        ASSERT_EQ(q.OpenRowset(m_session, c.sql), S_OK) << db::ToUtf8(c.sql);
        ASSERT_EQ(q.MoveFirst(), S_OK);
        EXPECT_EQ(q.saldo.int64, c.expected) << db::ToUtf8(c.sql);
    }
    // SQLite does not hold a column to its declared type, so such numbers can be stored in Saldo
    // itself; for the other engines the computed selects above are the test.
    if (GetParam() == db::Engine::SQLite) {
        // The file's own currency column can hold any number another program wrote there.
        Exec(L"INSERT INTO Clienti (Nome, Saldo) VALUES ('Grande', 1e300)");
        Exec(L"INSERT INTO Clienti (Nome, Saldo) VALUES ('Intero', -9000000000000000000)");
        auto set = std::make_unique<CClientiSet>();
        // Ordered by name, "Grande" comes before "Intero": the floating-point amount is read
        // first, then the negative whole number.
        ASSERT_EQ(set->OpenRowset(m_session, L"SELECT * FROM Clienti ORDER BY Nome"), S_OK);
        ASSERT_EQ(set->MoveFirst(), S_OK);
        EXPECT_EQ(set->m_Saldo.int64, INT64_MAX);
        ASSERT_EQ(set->MoveNext(), S_OK);
        EXPECT_EQ(set->m_Saldo.int64, INT64_MIN);
    }
}

// Each TEST_P of the fixture runs once for each engine listed, with the engine's name in the
// test's name. An engine added here must also be dealt with where a test asks GetParam, as the
// prepared-statement count and the SQLite amounts do.
INSTANTIATE_TEST_SUITE_P(Engines, RecordTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL,
                                                            db::Engine::MariaDB),
                         dbtest::EngineName);

// ---- Rowset property sets -------------------------------------------------------------

TEST(RowsetProperties, UpdatableSetDependsOnTheConnectionKind)
{
    for (const int kind : {0, 1}) {
        // The query is set for the whole process, so the set built next sees the kind of this
        // round. The lambda copies the number and stays valid after the loop variable is gone.
        db::SetServerConnectionQuery([kind] { return kind; });
        db::CDBPropSet set(db::DBPROPSET_ROWSET);
        db::GetRowsetProperties(&set);
        // The kind adds three properties for a server connection and leaves the first four in
        // place, so positions 0 and 3 can be checked for both.
        ASSERT_EQ(set.GetPropertyCount(), kind ? 7u : 4u);
        const db::CDBProp* up = set.Find(db::DBPROP_UPDATABILITY);
        // Fatal, because the checks below read through the pointer.
        ASSERT_NE(up, nullptr);
        EXPECT_FALSE(up->isBool);
        EXPECT_EQ(up->longValue, 7);
        EXPECT_EQ(up->options, db::DBPROPOPTIONS_REQUIRED);
        EXPECT_EQ(set.GetProperty(0).id, db::DBPROP_CANFETCHBACKWARDS);
        EXPECT_EQ(set.GetProperty(0).options, db::DBPROPOPTIONS_OPTIONAL);
        EXPECT_EQ(set.GetProperty(3).id, db::DBPROP_UPDATABILITY);
    }
    // Takes the query out again, so that tests run later in the same process do not inherit the
    // last kind.
    db::SetServerConnectionQuery({});
    db::CDBPropSet read;
    db::GetReadRowsetProperties(&read);
    EXPECT_EQ(read.GetPropertyCount(), 2u);
}

TEST(RowsetProperties, SharedDatabaseSetsHaveTheirSizes)
{
    using K = db::RowsetPropertyKind;
    const struct {
        K kind;
        bool serverSecond;
        std::size_t count;
        // The second property is what shows the serverSecond flag at work: for Updatable the flag
        // changes the property at position 1 while the count stays 7.
        db::DBPROPID second;
    } cases[] = {
        {K::Updatable, false, 7, db::DBPROP_CANSCROLLBACKWARDS},
        {K::Updatable, true, 7, db::DBPROP_SERVERDATAONINSERT},
        {K::UpdatableNotPreserved, false, 5, db::DBPROP_CANSCROLLBACKWARDS},
        {K::UpdatableWithoutServerData, false, 6, db::DBPROP_CANSCROLLBACKWARDS},
        {K::ReadOnlyPreserved, false, 4, db::DBPROP_CANSCROLLBACKWARDS},
        {K::ReadOnlyWithServerData, false, 5, db::DBPROP_SERVERDATAONINSERT},
        {K::ScrollingOnly, false, 2, db::DBPROP_CANSCROLLBACKWARDS},
    };
    for (const auto& c : cases) {
        db::CDBPropSet set;
        db::AddRowsetProperties(&set, c.kind, c.serverSecond);
        // The kind is printed as its number, to tell which row of the table failed.
        EXPECT_EQ(set.GetPropertyCount(), c.count) << static_cast<int>(c.kind);
        EXPECT_EQ(set.GetProperty(1).id, c.second) << static_cast<int>(c.kind);
    }
}

} // namespace
