// The record-class layer against the raw SQLite API on a plants-like table of 113 columns:
// reading 100,000 rows into a record, and inserting 10,000 rows in one transaction. The raw
// side fills equivalent buffers (wide texts, OLE dates, scaled currency), so both do the
// same work; the layer should stay within 1.5 times the raw figures. With BRIVOLTA_BENCH_PG
// naming an empty database the same cases run on PostgreSQL, the raw side there being the
// provider's own statement (prepared once, values bound and read one by one).
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DateText.h"
#include "db/Utf8.h"

#include "BulkInsert.h"
#include "ScratchDatabase.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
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

std::string CreateSql()
{
    const auto& n = Names();
    std::string sql = "CREATE TABLE Impianti (IDImpianto COUNTER PRIMARY KEY";
    int k = 1;
    for (int i = 0; i < kTexts; ++i) sql += ", " + n[k++] + " TEXT(50)";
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

// The layer's read of every row, on a session of either engine.
void ReadThroughLayer(benchmark::State& state, db::CSession& session)
{
    auto set = std::make_unique<CPlantSet>();
    long long rows = 0;
    for (auto _ : state) {
        if (set->OpenRowset(session, L"SELECT * FROM Impianti") != S_OK) {
            state.SkipWithError("open failed");
            break;
        }
        while (set->MoveNext() == S_OK)
            ++rows;
        benchmark::DoNotOptimize(set->m_int[0]);
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_ReadThroughLayer(benchmark::State& state)
{
    Database& database = Database::Get();
    db::CDataSource source;
    db::CSession session;
    source.OpenFromInitializationString(database.connection.c_str());
    session.Open(source);
    ReadThroughLayer(state, session);
}

void BM_ReadRawSqlite(benchmark::State& state)
{
    Database& database = Database::Get();
    sqlite3* conn = nullptr;
    sqlite3_open_v2(database.path.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr);
    auto r = std::make_unique<_CPlantAccessor>();
    long long rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn, "SELECT * FROM Impianti", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            int c = 0;
            r->m_id = sqlite3_column_int(st, c++);
            r->m_idStatus = DBSTATUS_S_OK;
            for (int i = 0; i < kTexts; ++i, ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                    r->m_textStatus[i] = DBSTATUS_S_ISNULL;
                    continue;
                }
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                const auto n = static_cast<size_t>(sqlite3_column_bytes(st, c));
                r->m_textLength[i] = db::Utf8ToWide({p, n}, r->m_text[i], 51) * 2;
                r->m_textStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kInts; ++i, ++c) {
                r->m_int[i] = sqlite3_column_int(st, c);
                r->m_intStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kDates; ++i, ++c) {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                DBTIMESTAMP ts;
                db::ParseDateText({p, static_cast<size_t>(sqlite3_column_bytes(st, c))}, ts);
                db::TimestampToOleDate(ts, r->m_date[i]);
                r->m_dateStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kMoney; ++i, ++c) {
                r->m_money[i].int64 = std::llround(sqlite3_column_double(st, c) * 10000.0);
                r->m_moneyStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kBits; ++i, ++c) {
                r->m_bit[i] = sqlite3_column_int(st, c) != 0 ? -1 : 0;
                r->m_bitStatus[i] = DBSTATUS_S_OK;
            }
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(r->m_int[0]);
    }
    sqlite3_close(conn);
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

// The layer's insert of kInsertRows rows in one transaction, on a session of either engine.
void InsertThroughLayer(benchmark::State& state, db::CSession& session)
{
    auto set = std::make_unique<CPlantSet>();
    for (auto _ : state) {
        state.PauseTiming();
        session.Execute(L"DELETE FROM Nuovi");
        state.ResumeTiming();
        session.StartTransaction();
        set->OpenRowset(session, L"SELECT * FROM Nuovi WHERE IDImpianto = 0");
        for (int row = 0; row < kInsertRows; ++row) {
            FillRecord(*set, row);
            if (set->Insert(1) != S_OK) {
                state.SkipWithError("insert failed");
                break;
            }
        }
        session.Commit();
        benchmark::DoNotOptimize(set->m_id);
    }
}

void BM_InsertThroughLayer(benchmark::State& state)
{
    Database& database = Database::Get();
    db::CDataSource source;
    db::CSession session;
    source.OpenFromInitializationString(database.connection.c_str());
    session.Open(source);
    InsertThroughLayer(state, session);
}

void BM_InsertRawSqlite(benchmark::State& state)
{
    Database& database = Database::Get();
    sqlite3* conn = nullptr;
    sqlite3_open_v2(database.path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr);
    std::string sql = InsertSql();
    sql.replace(sql.find("Impianti"), 8, "Nuovi");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn, sql.c_str(), -1, &st, nullptr);
    auto r = std::make_unique<_CPlantAccessor>();
    std::vector<std::string> utf8(kTexts);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(conn, "DELETE FROM Nuovi", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int row = 0; row < kInsertRows; ++row) {
            FillRecord(*r, row);
            BindRaw(st, *r, utf8);
            sqlite3_step(st);
            sqlite3_reset(st);
            r->m_id = static_cast<LONG>(sqlite3_last_insert_rowid(conn));
        }
        sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(r->m_id);
    }
    sqlite3_finalize(st);
    sqlite3_close(conn);
}

// Opening a record by its key, as the program does once per plant in many loops.
void OpenByKeyThroughLayer(benchmark::State& state, db::CSession& session)
{
    auto set = std::make_unique<CPlantSet>();
    set->m_IDImpiantoParam = 1;
    for (auto _ : state) {
        if (set->OpenRowset(session, L"SELECT * FROM Impianti WHERE IDImpianto = ?") != S_OK ||
            set->MoveFirst() != S_OK) {
            state.SkipWithError("open failed");
            break;
        }
        set->m_IDImpiantoParam = set->m_IDImpiantoParam % kReadRows + 1;
        benchmark::DoNotOptimize(set->m_int[0]);
    }
}

void BM_OpenByKeyThroughLayer(benchmark::State& state)
{
    Database& database = Database::Get();
    db::CDataSource source;
    db::CSession session;
    source.OpenFromInitializationString(database.connection.c_str());
    session.Open(source);
    OpenByKeyThroughLayer(state, session);
}

// ---- PostgreSQL --------------------------------------------------------------------------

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

bool FillPg(bench::SharedDb& d, const std::wstring& connection, bool)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    std::string nuovi = CreateSql();
    nuovi.replace(nuovi.find("Impianti"), 8, "Nuovi");
    db::Connection& conn = *d.session.GetConnection();
    if (FAILED(d.session.Execute(db::FromUtf8(CreateSql()).c_str())) || FAILED(d.session.Execute(db::FromUtf8(nuovi).c_str())) ||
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

bench::SharedDb* Pg(benchmark::State& state)
{
    return bench::SharedDbFor<bench::SharedDb>(state, "db", FillPg);
}

void BM_ReadThroughLayerPg(benchmark::State& state)
{
    if (bench::SharedDb* d = Pg(state))
        ReadThroughLayer(state, d->session);
}

void BM_ReadRawStatementPg(benchmark::State& state)
{
    bench::SharedDb* d = Pg(state);
    if (!d)
        return;
    std::unique_ptr<db::Statement> st;
    if (FAILED(d->session.GetConnection()->Prepare("SELECT * FROM Impianti", st))) {
        state.SkipWithError("prepare failed");
        return;
    }
    auto r = std::make_unique<_CPlantAccessor>();
    long long rows = 0;
    for (auto _ : state) {
        if (FAILED(st->Execute())) {
            state.SkipWithError("execute failed");
            return;
        }
        while (st->MoveNext() == S_OK) {
            int c = 0;
            r->m_id = static_cast<LONG>(st->GetInt(c++));
            r->m_idStatus = DBSTATUS_S_OK;
            for (int i = 0; i < kTexts; ++i, ++c) {
                if (st->IsNull(c)) {
                    r->m_textStatus[i] = DBSTATUS_S_ISNULL;
                    continue;
                }
                r->m_textLength[i] = db::Utf8ToWide(st->GetText(c), r->m_text[i], 51) * 2;
                r->m_textStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kInts; ++i, ++c) {
                r->m_int[i] = static_cast<LONG>(st->GetInt(c));
                r->m_intStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kDates; ++i, ++c) {
                DBTIMESTAMP ts;
                st->GetDate(c, ts);
                db::TimestampToOleDate(ts, r->m_date[i]);
                r->m_dateStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kMoney; ++i, ++c) {
                r->m_money[i].int64 = st->GetCurrency(c);
                r->m_moneyStatus[i] = DBSTATUS_S_OK;
            }
            for (int i = 0; i < kBits; ++i, ++c) {
                r->m_bit[i] = st->GetInt(c) != 0 ? -1 : 0;
                r->m_bitStatus[i] = DBSTATUS_S_OK;
            }
            ++rows;
        }
        st->Close();
        benchmark::DoNotOptimize(r->m_int[0]);
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_InsertThroughLayerPg(benchmark::State& state)
{
    if (bench::SharedDb* d = Pg(state))
        InsertThroughLayer(state, d->session);
}

void BM_InsertRawStatementPg(benchmark::State& state)
{
    bench::SharedDb* d = Pg(state);
    if (!d)
        return;
    db::Connection& conn = *d->session.GetConnection();
    std::string sql = InsertSql();
    sql.replace(sql.find("Impianti"), 8, "Nuovi");
    std::unique_ptr<db::Statement> st;
    if (FAILED(conn.Prepare(sql, st))) {
        state.SkipWithError("prepare failed");
        return;
    }
    auto r = std::make_unique<_CPlantAccessor>();
    std::string utf8;
    for (auto _ : state) {
        state.PauseTiming();
        d->session.Execute(L"DELETE FROM Nuovi");
        state.ResumeTiming();
        conn.BeginTransaction(db::Isolation::Default);
        for (int row = 0; row < kInsertRows; ++row) {
            FillRecord(*r, row);
            int p = 1;
            for (int i = 0; i < kTexts; ++i, ++p) {
                const std::size_t n = wcsnlen(r->m_text[i], 51);
                if (r->m_textStatus[i] != DBSTATUS_S_OK || n == 0) {
                    st->BindNull(p);
                    continue;
                }
                db::WideToUtf8(r->m_text[i], n, utf8);
                st->BindText(p, utf8);
            }
            for (int i = 0; i < kInts; ++i, ++p) st->BindInt(p, r->m_int[i]);
            for (int i = 0; i < kDates; ++i, ++p) {
                DBTIMESTAMP ts;
                db::OleDateToTimestamp(r->m_date[i], ts);
                st->BindDate(p, ts);
            }
            for (int i = 0; i < kMoney; ++i, ++p) st->BindCurrency(p, r->m_money[i].int64);
            for (int i = 0; i < kBits; ++i, ++p) st->BindInt(p, r->m_bit[i] != 0);
            if (FAILED(st->Execute())) {
                state.SkipWithError("insert failed");
                break;
            }
            std::int64_t key = 0;
            conn.LastInsertedKey("Nuovi", "IDImpianto", key);
            r->m_id = static_cast<LONG>(key);
        }
        conn.Commit();
        benchmark::DoNotOptimize(r->m_id);
    }
}

void BM_OpenByKeyThroughLayerPg(benchmark::State& state)
{
    if (bench::SharedDb* d = Pg(state))
        OpenByKeyThroughLayer(state, d->session);
}

BENCHMARK(BM_OpenByKeyThroughLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertThroughLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawSqlite)->Unit(benchmark::kMillisecond);
// PostgreSQL (argument 1: the server database of BRIVOLTA_BENCH_PG, skipped with the reason
// when it is not set).
BENCHMARK(BM_OpenByKeyThroughLayerPg)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadThroughLayerPg)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRawStatementPg)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertThroughLayerPg)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawStatementPg)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
