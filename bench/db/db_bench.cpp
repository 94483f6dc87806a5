// The record-class layer against the raw SQLite API on a plants-like table of 113 columns:
// reading 100,000 rows into a record, inserting 10,000 rows in one transaction, and opening a
// record by its key. The raw side fills equivalent buffers (wide texts, OLE dates, scaled
// currency), so both do the same work; the layer should stay within 1.5 times the raw figures
// (the ratio counter: the two sides' repetitions interleaved, on the process's CPU time for the
// file and elapsed time for the server). With BRIVOLTA_BENCH_PG naming an empty database the
// same cases run on PostgreSQL, the raw side there being libpq on the layer's own connection (each
// statement prepared once, values sent and read as text, the new key by RETURNING); with
// BRIVOLTA_BENCH_MARIADB, on MariaDB through its client on the layer's connection.
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DateText.h"
#include "db/SqliteSession.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "Interleave.h"
#include "RawDb.h"
#include "ScratchDatabase.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kTexts = 95;
constexpr int kInts = 10;
constexpr int kDates = 3;
constexpr int kMoney = 2;
constexpr int kBits = 2;
constexpr int kColumns = 1 + kTexts + kInts + kDates + kMoney + kBits; // 113 with the key
constexpr int kReadRows = 100000;
constexpr int kInsertRows = 10000;
static_assert(kColumns == 113);

std::string Name(char kind, int i)
{
    return std::string(1, kind) + std::to_string(i);
}

// Column names in table order: key, texts, integers, dates, amounts, yes/no.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"IDImpianto"};
        for (int i = 0; i < kTexts; ++i) n.push_back(Name('T', i));
        for (int i = 0; i < kInts; ++i) n.push_back(Name('N', i));
        for (int i = 0; i < kDates; ++i) n.push_back(Name('D', i));
        for (int i = 0; i < kMoney; ++i) n.push_back(Name('C', i));
        for (int i = 0; i < kBits; ++i) n.push_back(Name('B', i));
        return n;
    }();
    return names;
}

// On MariaDB the texts are memos: its rows hold at most 8,126 bytes of texts kept in the row, and
// 95 texts of 50 characters (four bytes each at most) are more; a memo is kept beside the row.
std::string CreateSql(bool maria = false)
{
    const auto& n = Names();
    std::string sql = "CREATE TABLE Impianti (IDImpianto COUNTER PRIMARY KEY";
    int k = 1;
    for (int i = 0; i < kTexts; ++i) sql += ", " + n[k++] + (maria ? " MEMO" : " TEXT(50)");
    for (int i = 0; i < kInts; ++i) sql += ", " + n[k++] + " INTEGER";
    for (int i = 0; i < kDates; ++i) sql += ", " + n[k++] + " DATETIME";
    for (int i = 0; i < kMoney; ++i) sql += ", " + n[k++] + " CURRENCY";
    for (int i = 0; i < kBits; ++i) sql += ", " + n[k++] + " BIT";
    return sql + ")";
}

std::string InsertSql()
{
    const auto& n = Names();
    std::string cols, marks;
    for (int k = 1; k < kColumns; ++k) {
        cols += (k > 1 ? ", " : "") + n[static_cast<size_t>(k)];
        marks += k > 1 ? ", ?" : "?";
    }
    return "INSERT INTO Impianti (" + cols + ") VALUES (" + marks + ")";
}

// The record: the key in accessor 0, everything else in accessor 1.
class _CPlantAccessor {
public:
    LONG m_id;
    DBLENGTH m_idLength;
    DBSTATUS m_idStatus;
    wchar_t m_text[kTexts][51];
    DBLENGTH m_textLength[kTexts];
    DBSTATUS m_textStatus[kTexts];
    LONG m_int[kInts];
    DBLENGTH m_intLength[kInts];
    DBSTATUS m_intStatus[kInts];
    DATE m_date[kDates];
    DBLENGTH m_dateLength[kDates];
    DBSTATUS m_dateStatus[kDates];
    CURRENCY m_money[kMoney];
    DBLENGTH m_moneyLength[kMoney];
    DBSTATUS m_moneyStatus[kMoney];
    short m_bit[kBits];
    DBLENGTH m_bitLength[kBits];
    DBSTATUS m_bitStatus[kBits];
    LONG m_IDImpiantoParam;

    void BindParameters(db::ParamMap& map) { map.Param(m_IDImpiantoParam); }
    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map)
    {
        const auto& n = Names();
        int k = 0;
        map.Accessor(0);
        map.Column(n[k++].c_str(), m_id, m_idLength, m_idStatus);
        map.Accessor(1);
        for (int i = 0; i < kTexts; ++i) map.Column(n[k++].c_str(), m_text[i], m_textLength[i], m_textStatus[i]);
        for (int i = 0; i < kInts; ++i) map.Column(n[k++].c_str(), m_int[i], m_intLength[i], m_intStatus[i]);
        for (int i = 0; i < kDates; ++i)
            map.Column(n[k++].c_str(), db::DBTYPE_DATE, m_date[i], m_dateLength[i], m_dateStatus[i]);
        for (int i = 0; i < kMoney; ++i) map.Column(n[k++].c_str(), m_money[i], m_moneyLength[i], m_moneyStatus[i]);
        for (int i = 0; i < kBits; ++i) map.Column(n[k++].c_str(), m_bit[i], m_bitLength[i], m_bitStatus[i]);
    }
};
using CPlantSet = db::CCommand<db::CAccessor<_CPlantAccessor>>;

// A plausible row: short texts, a few nulls, dates at midnight.
void FillRecord(_CPlantAccessor& r, int row)
{
    for (int i = 0; i < kTexts; ++i) {
        std::swprintf(r.m_text[i], 51, L"Via Garibaldi %d/%d", row % 977, i);
        r.m_textLength[i] = std::wcslen(r.m_text[i]) * 2;
        r.m_textStatus[i] = (i % 10 == 9) ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    }
    for (int i = 0; i < kInts; ++i) {
        r.m_int[i] = row * 7 + i;
        r.m_intStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kDates; ++i) {
        OleDateFromParts(2000 + row % 24, 1 + row % 12, 1 + row % 28, 0, 0, 0, r.m_date[i]);
        r.m_dateStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kMoney; ++i) {
        r.m_money[i].int64 = (row % 100000) * 10000LL + 2500;
        r.m_moneyStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kBits; ++i) {
        r.m_bit[i] = static_cast<short>(row % 2);
        r.m_bitStatus[i] = DBSTATUS_S_OK;
    }
}

// Binds one record's values to the raw statement as the layer would write them.
void BindRaw(sqlite3_stmt* st, const _CPlantAccessor& r, std::vector<std::string>& utf8)
{
    int p = 1;
    for (int i = 0; i < kTexts; ++i, ++p) {
        const std::size_t n = wcsnlen(r.m_text[i], 51);
        if (r.m_textStatus[i] != DBSTATUS_S_OK || n == 0) {
            sqlite3_bind_null(st, p);
            continue;
        }
        db::WideToUtf8(r.m_text[i], n, utf8[static_cast<size_t>(i)]);
        const auto& s = utf8[static_cast<size_t>(i)];
        sqlite3_bind_text(st, p, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    for (int i = 0; i < kInts; ++i, ++p) sqlite3_bind_int64(st, p, r.m_int[i]);
    for (int i = 0; i < kDates; ++i, ++p) {
        DBTIMESTAMP ts;
        db::OleDateToTimestamp(r.m_date[i], ts);
        char text[20];
        db::FormatDateText(ts, text);
        sqlite3_bind_text(st, p, text, 19, SQLITE_TRANSIENT);
    }
    for (int i = 0; i < kMoney; ++i, ++p) sqlite3_bind_double(st, p, static_cast<double>(r.m_money[i].int64) / 10000.0);
    for (int i = 0; i < kBits; ++i, ++p) sqlite3_bind_int(st, p, r.m_bit[i] != 0);
}

class Database {
public:
    static Database& Get()
    {
        static Database db;
        return db;
    }

private:
    bench::ScratchDatabase m_scratch{"db", "plants.mdb"};

public:
    const std::string& path = m_scratch.path;
    const std::wstring& connection = m_scratch.connection;

private:
    Database()
    {
        db::CDataSource source;
        db::CSession session;
        source.OpenFromInitializationString(connection.c_str());
        session.Open(source);
        session.Execute(db::FromUtf8(CreateSql()).c_str());
        std::string nuovi = CreateSql();
        nuovi.replace(nuovi.find("Impianti"), 8, "Nuovi");
        session.Execute(db::FromUtf8(nuovi).c_str());
        // Rows to read, written raw so that building the data costs no benchmark time.
        sqlite3* conn = nullptr;
        sqlite3_open_v2(path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(conn, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn, InsertSql().c_str(), -1, &st, nullptr);
        auto record = std::make_unique<_CPlantAccessor>();
        std::vector<std::string> utf8(kTexts);
        for (int row = 0; row < kReadRows; ++row) {
            FillRecord(*record, row);
            BindRaw(st, *record, utf8);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(conn);
    }
};

// ---- one pass of each side ------------------------------------------------------------------

// The layer's read of every row, on a session of either engine; the rows, -1 when it failed.
long long ReadThroughLayer(CPlantSet& set, db::CSession& session)
{
    if (set.OpenRowset(session, L"SELECT * FROM Impianti") != S_OK)
        return -1;
    long long rows = 0;
    while (set.MoveNext() == S_OK)
        ++rows;
    benchmark::DoNotOptimize(set.m_int[0]);
    // Closed in its own turn, as the raw side frees its result in its own: a rowset of every row
    // left open would hold the server's whole result through the raw side's turn, whose own result
    // then grows on pages the heap has just given back and must take again (twice its time).
    set.Close();
    return rows;
}

// The layer's insert of kInsertRows rows in one transaction; false when it failed.
bool InsertThroughLayer(CPlantSet& set, db::CSession& session)
{
    session.StartTransaction();
    set.OpenRowset(session, L"SELECT * FROM Nuovi WHERE IDImpianto = 0");
    bool ok = true;
    for (int row = 0; row < kInsertRows && ok; ++row) {
        FillRecord(set, row);
        ok = set.Insert(1) == S_OK;
    }
    session.Commit();
    benchmark::DoNotOptimize(set.m_id);
    return ok;
}

// Opening a record by its key, as the program does once per plant in many loops.
bool OpenByKeyThroughLayer(CPlantSet& set, db::CSession& session)
{
    const bool ok = set.OpenRowset(session, L"SELECT * FROM Impianti WHERE IDImpianto = ?") == S_OK &&
                    set.MoveFirst() == S_OK;
    set.m_IDImpiantoParam = set.m_IDImpiantoParam % kReadRows + 1;
    benchmark::DoNotOptimize(set.m_int[0]);
    return ok;
}

// A row's cells into the record as the layer fills it: texts by text(c), null(c), the rest by
// their readers. Both engines' raw sides read through this.
template <class Row>
void ReadRecord(const Row& row, _CPlantAccessor& r)
{
    int c = 0;
    r.m_id = static_cast<LONG>(row.Int(c++));
    r.m_idStatus = DBSTATUS_S_OK;
    for (int i = 0; i < kTexts; ++i, ++c) {
        if (row.IsNull(c)) {
            r.m_textStatus[i] = DBSTATUS_S_ISNULL;
            continue;
        }
        r.m_textLength[i] = db::Utf8ToWide(row.Text(c), r.m_text[i], 51) * 2;
        r.m_textStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kInts; ++i, ++c) {
        r.m_int[i] = static_cast<LONG>(row.Int(c));
        r.m_intStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kDates; ++i, ++c) {
        DBTIMESTAMP ts;
        db::ParseDateText(row.Text(c), ts);
        db::TimestampToOleDate(ts, r.m_date[i]);
        r.m_dateStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kMoney; ++i, ++c) {
        r.m_money[i].int64 = row.Money(c);
        r.m_moneyStatus[i] = DBSTATUS_S_OK;
    }
    for (int i = 0; i < kBits; ++i, ++c) {
        r.m_bit[i] = row.Int(c) != 0 ? -1 : 0;
        r.m_bitStatus[i] = DBSTATUS_S_OK;
    }
}

// A row of the file, as the sqlite3 API gives it.
struct SqliteRow {
    sqlite3_stmt* st;
    bool IsNull(int c) const { return sqlite3_column_type(st, c) == SQLITE_NULL; }
    std::int64_t Int(int c) const { return sqlite3_column_int64(st, c); }
    std::string_view Text(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return {p ? p : "", static_cast<size_t>(sqlite3_column_bytes(st, c))};
    }
    std::int64_t Money(int c) const { return std::llround(sqlite3_column_double(st, c) * 10000.0); }
};

// A row of the server's result, as its client library gives it (text).
struct ServerRow {
    const bench::RawRow& r;
    bool IsNull(int c) const { return r.IsNull(c); }
    std::int64_t Int(int c) const { return r.Int(c); }
    std::string_view Text(int c) const { return {r.Text(c), r.Length(c)}; }
    std::int64_t Money(int c) const { return std::llround(r.Double(c) * 10000.0); }
};

// ---- SQLite ------------------------------------------------------------------------------

// The raw side on the file: its own connection, opened with the program's session settings,
// and statements.
struct RawFile {
    sqlite3* conn = nullptr;
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* byKey = nullptr;
    std::vector<std::string> utf8 = std::vector<std::string>(kTexts);
    std::unique_ptr<_CPlantAccessor> r = std::make_unique<_CPlantAccessor>();
    LONG key = 1;

    explicit RawFile(const std::string& path)
    {
        db::OpenSqliteSession(path, false, &conn);
        std::string sql = InsertSql();
        sql.replace(sql.find("Impianti"), 8, "Nuovi");
        sqlite3_prepare_v2(conn, "SELECT * FROM Impianti", -1, &read, nullptr);
        sqlite3_prepare_v2(conn, sql.c_str(), -1, &insert, nullptr);
        sqlite3_prepare_v2(conn, "SELECT * FROM Impianti WHERE IDImpianto = ?", -1, &byKey, nullptr);
    }
    ~RawFile()
    {
        sqlite3_finalize(read);
        sqlite3_finalize(insert);
        sqlite3_finalize(byKey);
        sqlite3_close(conn);
    }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    long long Read()
    {
        long long rows = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            ReadRecord(SqliteRow{read}, *r);
            ++rows;
        }
        sqlite3_reset(read);
        benchmark::DoNotOptimize(r->m_int[0]);
        return rows;
    }
    bool Insert()
    {
        bool ok = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int row = 0; row < kInsertRows && ok; ++row) {
            FillRecord(*r, row);
            BindRaw(insert, *r, utf8);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
            r->m_id = static_cast<LONG>(sqlite3_last_insert_rowid(conn));
        }
        ok = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
        benchmark::DoNotOptimize(r->m_id);
        return ok;
    }
    bool OpenByKey()
    {
        sqlite3_bind_int64(byKey, 1, key);
        const bool ok = sqlite3_step(byKey) == SQLITE_ROW;
        if (ok)
            ReadRecord(SqliteRow{byKey}, *r);
        sqlite3_reset(byKey);
        key = key % kReadRows + 1;
        benchmark::DoNotOptimize(r->m_int[0]);
        return ok;
    }
};

// ---- a server --------------------------------------------------------------------------

// One record's values as a row of the bulk insert, as the layer would write them.
void AddRow(bench::BulkInsert& insert, const _CPlantAccessor& r)
{
    bench::Binder b(insert.Row());
    std::string utf8;
    for (int i = 0; i < kTexts; ++i) {
        const std::size_t n = wcsnlen(r.m_text[i], 51);
        if (r.m_textStatus[i] != DBSTATUS_S_OK || n == 0) {
            b.Null();
            continue;
        }
        db::WideToUtf8(r.m_text[i], n, utf8);
        b.Text(utf8);
    }
    for (int i = 0; i < kInts; ++i) b.Int(r.m_int[i]);
    for (int i = 0; i < kDates; ++i) {
        DBTIMESTAMP ts;
        db::OleDateToTimestamp(r.m_date[i], ts);
        b.Date(ts);
    }
    for (int i = 0; i < kMoney; ++i) b.Currency(r.m_money[i].int64);
    for (int i = 0; i < kBits; ++i) b.Int(r.m_bit[i] != 0);
}

bool FillServer(bench::SharedDb& d, const std::wstring& connection, bool)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    const std::string create = CreateSql(d.session.GetEngine() == db::Engine::MariaDB);
    std::string nuovi = create;
    nuovi.replace(nuovi.find("Impianti"), 8, "Nuovi");
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(d.session.Execute(db::FromUtf8(create).c_str())) || FAILED(d.session.Execute(db::FromUtf8(nuovi).c_str())) ||
        FAILED(conn.BeginTransaction(db::Isolation::Default))) {
        d.error = "cannot make the tables";
        return false;
    }
    const std::string insertSql = InsertSql();
    const std::string columns = insertSql.substr(insertSql.find('(') + 1, insertSql.find(')') - insertSql.find('(') - 1);
    bench::BulkInsert insert(conn, "Impianti", columns.c_str(), kColumns - 1);
    auto record = std::make_unique<_CPlantAccessor>();
    for (int row = 0; row < kReadRows; ++row) {
        FillRecord(*record, row);
        AddRow(insert, *record);
        if (!insert.Next(d.error))
            return false;
    }
    if (!insert.Flush(d.error) || FAILED(conn.Commit())) {
        d.error = "cannot write the rows";
        return false;
    }
    return bench::SettlePg(d.session);
}

bench::SharedDb* Server(benchmark::State& state)
{
    return bench::SharedDbFor<bench::SharedDb>(state, "db", FillServer);
}

// The raw side on the server: its client library on the layer's own connection, borrowed
// (bench::RawDb: libpq on PostgreSQL, each statement prepared once, values sent as text, the new
// key by RETURNING; the MariaDB client on MariaDB, values written in, the new key from the
// server's reply to the insert).
struct RawServer {
    std::unique_ptr<bench::RawDb> raw;
    bench::RawDb::Statement read, insert, byKey;
    bool maria = false;
    std::unique_ptr<_CPlantAccessor> r = std::make_unique<_CPlantAccessor>();
    LONG key = 1;
    std::vector<bench::RawValue> values = std::vector<bench::RawValue>(kColumns - 1);

    RawServer(std::int64_t engine, const db::CSession& program)
        : raw(bench::RawDb::For(engine, std::string(), program)), maria(engine == 2)
    {
        if (!raw->Ok())
            return;
        std::string sql = InsertSql();
        sql.replace(sql.find("Impianti"), 8, "Nuovi");
        read = raw->Prepare("SELECT * FROM Impianti");
        insert = raw->Prepare(maria ? sql : sql + " RETURNING IDImpianto");
        byKey = raw->Prepare("SELECT * FROM Impianti WHERE IDImpianto = ?");
    }
    bool Ok() const { return raw->Ok() && raw->Failure().empty(); }

    long long Read()
    {
        const long long rows = raw->Run(read, {}, [&](const bench::RawRow& row) { ReadRecord(ServerRow{row}, *r); });
        benchmark::DoNotOptimize(r->m_int[0]);
        return Ok() ? rows : -1;
    }
    bool Insert()
    {
        bool ok = raw->Execute("BEGIN");
        for (int row = 0; row < kInsertRows && ok; ++row) {
            FillRecord(*r, row);
            size_t p = 0;
            for (int i = 0; i < kTexts; ++i, ++p) {
                const std::size_t n = wcsnlen(r->m_text[i], 51);
                if (r->m_textStatus[i] != DBSTATUS_S_OK || n == 0) {
                    values[p] = bench::RawNull();
                    continue;
                }
                values[p].kind = bench::RawValue::Kind::Text;
                db::WideToUtf8(r->m_text[i], n, values[p].t);
            }
            for (int i = 0; i < kInts; ++i, ++p) values[p] = bench::RawInt(r->m_int[i]);
            for (int i = 0; i < kDates; ++i, ++p) {
                DBTIMESTAMP ts;
                db::OleDateToTimestamp(r->m_date[i], ts);
                values[p] = bench::RawText(*bench::PgDate(ts));
            }
            for (int i = 0; i < kMoney; ++i, ++p) values[p] = bench::RawDecimal(*bench::PgAmount(r->m_money[i].int64));
            for (int i = 0; i < kBits; ++i, ++p) values[p] = bench::RawInt(r->m_bit[i] != 0);
            const int rows = raw->Run(insert, values, [&](const bench::RawRow& k) { r->m_id = static_cast<LONG>(k.Int(0)); });
            if (maria)
                r->m_id = static_cast<LONG>(mysql_insert_id(raw->Maria()->Raw()));
            ok = Ok() && (maria || rows == 1);
        }
        ok = raw->Execute(ok ? "COMMIT" : "ROLLBACK") && ok;
        benchmark::DoNotOptimize(r->m_id);
        return ok;
    }
    bool OpenByKey()
    {
        const int rows =
            raw->Run(byKey, {bench::RawInt(key)}, [&](const bench::RawRow& row) { ReadRecord(ServerRow{row}, *r); });
        key = key % kReadRows + 1;
        benchmark::DoNotOptimize(r->m_int[0]);
        return Ok() && rows == 1;
    }
};

// ---- the layer against the raw side, interleaved -------------------------------------------

enum Case { kRead, kInsert, kOpenByKey };

// The case on the layer's session against the raw side (RawFile or RawServer); the Nuovi table
// emptied, untimed, before each insert.
template <class Raw>
void RunPair(benchmark::State& state, db::CSession& session, Raw& raw, bench::Clock clock)
{
    const Case c = static_cast<Case>(state.range(1));
    auto set = std::make_unique<CPlantSet>();
    set->m_IDImpiantoParam = 1;
    long long layerRows = 0, rawRows = 0;
    bool layerOk = true, rawOk = true;
    const auto prepare = [&] {
        if (c == kInsert)
            session.Execute(L"DELETE FROM Nuovi");
    };
    bench::Interleave(
        state, clock,
        [&] {
            switch (c) {
            case kRead: {
                const long long rows = ReadThroughLayer(*set, session);
                layerOk = rows == kReadRows && layerOk;
                layerRows += rows;
                break;
            }
            case kInsert: layerOk = InsertThroughLayer(*set, session) && layerOk; break;
            case kOpenByKey: layerOk = OpenByKeyThroughLayer(*set, session) && layerOk; break;
            }
        },
        [&] {
            switch (c) {
            case kRead: {
                const long long rows = raw.Read();
                rawOk = rows == kReadRows && rawOk;
                rawRows += rows;
                break;
            }
            case kInsert: rawOk = raw.Insert() && rawOk; break;
            case kOpenByKey: rawOk = raw.OpenByKey() && rawOk; break;
            }
        },
        prepare);
    if (c == kRead)
        state.counters["rows"] = benchmark::Counter(static_cast<double>(layerRows), benchmark::Counter::kIsRate);
    if (!layerOk)
        state.SkipWithError("the layer failed");
    else if (!rawOk)
        state.SkipWithError("the raw side failed");
}

// Arguments: the engine (0 SQLite, 1 PostgreSQL, 2 MariaDB), the case.
void BM_Layer(benchmark::State& state)
{
    if (state.range(0) == 0) {
        Database& database = Database::Get();
        db::CDataSource source;
        db::CSession session;
        source.OpenFromInitializationString(database.connection.c_str());
        session.Open(source);
        RawFile raw(database.path);
        RunPair(state, session, raw, bench::Clock::Cpu);
        return;
    }
    bench::SharedDb* d = Server(state);
    if (!d)
        return;
    RawServer raw(state.range(0), d->session);
    if (!raw.Ok()) {
        state.SkipWithError(("the raw side cannot run on the server: " + raw.raw->Failure()).c_str());
        return;
    }
    RunPair(state, d->session, raw, bench::Clock::Wall);
}

// The read and the insert take a second or more a turn: a count of turns of the library's own
// choosing would be one, the layer always first and alone paying what a first pass costs the
// process (1.6 times the raw side where five turns give 1.1). Five each: the median then has
// each side first in turn.
void WholeTableCases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 2; ++engine)
        for (int c = kRead; c <= kInsert; ++c)
            b->Args({engine, c});
    b->ArgNames({"engine", "case"})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void ByKeyCases(benchmark::internal::Benchmark* b)
{
    for (int engine = 0; engine <= 2; ++engine)
        b->Args({engine, kOpenByKey});
    b->ArgNames({"engine", "case"})->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Case 0 the read of every row, 1 the insert, 2 a record opened by its key. PostgreSQL (engine
// 1: the server database of BRIVOLTA_BENCH_PG) and MariaDB (engine 2: BRIVOLTA_BENCH_MARIADB's)
// are skipped with the reason when their variable is not set.
BENCHMARK(BM_Layer)->Apply(WholeTableCases);
BENCHMARK(BM_Layer)->Apply(ByKeyCases);

} // namespace
