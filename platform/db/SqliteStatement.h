// A prepared SQLite statement and its scrollable rowset (see SqliteConnection.h for how the
// rowset moves between the live statement and the row cache).
#pragma once

#include "db/Provider.h"
#include "db/SqliteRowCache.h"

#include <sqlite3.h>

namespace db {

class SqliteConnection;
struct PooledStatement;

class SqliteStatement final : public Statement {
public:
    // Results of up to this many rows (and bytes) are read whole when executed: most of the
    // program's queries then hold no read lock on the file afterwards, so other
    // workstations' writes never wait on a rowset left open. A longer rowset read forward
    // part-way holds the lock until it is read to its end, moved backward or by position,
    // closed, or its connection writes or ends a transaction.
    static constexpr std::size_t kPrefetchRows = 256;
    static constexpr std::size_t kPrefetchBytes = 1 << 20;

    SqliteStatement(std::shared_ptr<SqliteConnection> connection, sqlite3_stmt* stmt);
    // A statement prepared before, its columns already described.
    SqliteStatement(std::shared_ptr<SqliteConnection> connection, PooledStatement&& pooled);
    ~SqliteStatement() override;

    int ParamCount() const override;
    HRESULT BindNull(int index) override;
    HRESULT BindInt(int index, std::int64_t value) override;
    HRESULT BindDouble(int index, double value) override;
    HRESULT BindText(int index, std::string_view utf8) override;
    HRESULT BindBytes(int index, const void* data, std::size_t size) override;
    HRESULT BindCurrency(int index, std::int64_t tenThousandths) override;
    HRESULT BindDate(int index, const DBTIMESTAMP& value) override;

    HRESULT Execute() override;
    std::int64_t RowsAffected() const override { return m_rowsAffected; }

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns[static_cast<std::size_t>(index)]; }
    HRESULT MoveNext() override;
    HRESULT MoveTo(std::int64_t row) override;
    HRESULT GetRowCount(std::int64_t& count) override;
    std::int64_t CurrentRow() const override { return m_row; }

    bool IsNull(int col) override;
    std::int64_t GetInt(int col) override;
    double GetDouble(int col) override;
    std::string_view GetText(int col) override;
    std::span<const BYTE> GetBytes(int col) override;
    std::int64_t GetCurrency(int col) override;
    bool GetDate(int col, DBTIMESTAMP& value) override;

    void Close() override;

    // Reads the rest of the rowset into memory and lets the engine's statement go.
    HRESULT Detach() { return m_live ? Materialise() : S_OK; }

private:
    HRESULT Bound(int rc);
    void DescribeColumns();
    void RefineColumnTypes();
    HRESULT Step(int& rc);
    void StopLive();
    HRESULT Materialise();
    void ShowCachedRow(std::int64_t row);
    const SqliteRowCache::Cell& CachedCell(int col) const { return m_cells[static_cast<std::size_t>(col)]; }
    int TypeAt(int col);

    std::shared_ptr<SqliteConnection> m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<ColumnInfo> m_columns;
    std::vector<bool> m_typeFromValue; // expression columns: the type comes from the first row
    int m_reprepares = 0;              // the engine's re-preparations seen (schema changed)
    std::int64_t m_rowsAffected = 0;

    bool m_executed = false;
    bool m_live = false;          // the engine's statement stands on m_liveRow
    bool m_complete = false;      // the cache holds every row
    std::int64_t m_liveRow = -1;
    std::int64_t m_count = -1;    // known once the end was reached
    std::int64_t m_row = -1;
    bool m_rowCached = false;     // the current row's values come from the cache
    SqliteRowCache m_cache;
    std::vector<SqliteRowCache::Cell> m_cells;
    std::vector<std::string> m_scratch; // numbers read as text from the cache
};

} // namespace db
