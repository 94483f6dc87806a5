// A prepared statement on a MariaDB server and the rowset of its last execution. The rows are
// stored on the client when the statement runs, so the rowset moves to any position and stays
// readable after the transaction that read it ends; a move converts only the row it reaches.
#pragma once

#include "db/MariaConnection.h"

#include <string>
#include <vector>

namespace db {

class MariaStatement final : public Statement {
public:
    // Prepares `sql` (already in the engine's form) on the server.
    static HRESULT Create(const std::shared_ptr<MariaConnection>& conn, const std::string& sql,
                          std::unique_ptr<Statement>& out);
    // A statement of `sql` prepared earlier on the connection as it is now, taken from its pool.
    static HRESULT Reuse(const std::shared_ptr<MariaConnection>& conn, MYSQL_STMT* stmt, const std::string& sql,
                         std::unique_ptr<Statement>& out);
    // Gives the server's statement back to the connection's pool.
    ~MariaStatement() override;

    int ParamCount() const override { return static_cast<int>(m_params.size()); }
    HRESULT BindNull(int index) override;
    HRESULT BindInt(int index, std::int64_t value) override;
    HRESULT BindDouble(int index, double value) override;
    HRESULT BindText(int index, std::string_view utf8) override;
    HRESULT BindBytes(int index, const void* data, std::size_t size) override;
    HRESULT BindCurrency(int index, std::int64_t tenThousandths) override;
    HRESULT BindDate(int index, const DBTIMESTAMP& value) override;

    HRESULT Execute() override;
    HRESULT ExecuteOnce();
    std::int64_t RowsAffected() const override { return m_rowsAffected; }

    int ColumnCount() const override { return static_cast<int>(m_columns.size()); }
    const ColumnInfo& Column(int index) const override { return m_columns.at(static_cast<size_t>(index)); }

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

    // Runs again, with the values it was kept with (MariaConnection.h): the rows it changed or
    // read, and what those it read hold (`byValues`: as Digest's).
    HRESULT RunKept(const std::vector<MariaConnection::KeptValue>& values, std::int64_t& rows,
                    std::uint64_t& digest, bool byValues = false);

private:
    // How a result column is fetched: whole numbers and reals in binary, dates as the
    // client's time structure, everything else (texts, bytes, decimals) as its bytes.
    enum class Fetch { Integer, Real, Time, Bytes };
    struct Param {
        std::int64_t integer = 0;
        double real = 0;
        MYSQL_TIME time{};
        std::string bytes; // texts, bytes and decimals, copied
    };
    struct Cell {
        Fetch fetch = Fetch::Bytes;
        std::int64_t integer = 0;
        double real = 0;
        MYSQL_TIME time{};
        std::vector<char> buffer;
        unsigned long length = 0;
        my_bool null = 0;
        my_bool error = 0;
    };

    MariaStatement(std::shared_ptr<MariaConnection> conn, MYSQL_STMT* stmt, std::string sql);
    // The statement prepared on the server: its text, the connection's as it is now.
    static HRESULT PrepareOnServer(MariaConnection& conn, const std::string& sql, MYSQL_STMT*& out);
    // The statement prepared anew in place of its server statement.
    HRESULT PrepareAgain();
    Param* At(int index);
    HRESULT Bound(int index, enum_field_types type, const void* buffer, unsigned long length);
    HRESULT DescribeColumns();
    HRESULT FetchRow();
    std::string_view Bytes(int col) const;

    // After a run inside a transaction: the statement kept for a replay (MariaConnection.h).
    void Keep(std::uint64_t key, std::int64_t rows);
    // What the stored rows hold, all of them read once (the rowset then back before its first row).
    // `byValues`: the rows as a set of values, whatever their order and the keys the database
    // numbered them with (rows stored again as they were hold the same values under new keys).
    HRESULT Digest(std::uint64_t& digest, bool byValues = false);

    std::shared_ptr<MariaConnection> m_conn;
    MYSQL_STMT* m_stmt;
    std::string m_sql;         // prepared again on a connection opened again since
    MariaConnection::Keep m_keep;
    bool m_changesDefinitions; // the kept statements are released once it ran
    bool m_namesIndex;         // prepared anew before each run after its first (NamesIndex)
    bool m_ran = false;        // on its server statement as it stands
    unsigned m_generation = 0; // the connection's when prepared (MariaConnection::Generation)
    std::vector<Param> m_params;
    std::vector<MYSQL_BIND> m_paramBinds;

    std::vector<ColumnInfo> m_columns;
    std::vector<Cell> m_cells;
    std::vector<MYSQL_BIND> m_resultBinds;
    bool m_hasResult = false;
    std::int64_t m_rows = 0;
    std::int64_t m_row = -1;
    std::int64_t m_rowsAffected = 0;
    std::string m_text; // the text form of the last GetText of a number or a date
};

} // namespace db
