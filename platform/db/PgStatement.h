// A server-side prepared statement and the result of its last execution. libpq results
// live in client memory, so the rowset scrolls freely and survives the end of the
// transaction that read it.
#pragma once

#include "db/PgConnection.h"

#include <string>
#include <vector>

namespace db {

class PgStatement final : public Statement {
public:
    // Prepares `sql` (already in the engine's form, with $n markers; `ddl` when it creates,
    // alters or drops) on the server, or takes the one the connection kept for the text.
    static HRESULT Create(const std::shared_ptr<PgConnection>& conn, std::string sql, int paramCount, bool ddl,
                          std::unique_ptr<Statement>& out);
    ~PgStatement() override;

    int ParamCount() const override { return static_cast<int>(m_params.size()); }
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

private:
    struct Param {
        enum Kind { Null, Text, Bytes } kind = Null;
        std::string text;            // text form, kept (reused) between executions
        const void* data = nullptr;  // bytes: the caller's memory
        std::size_t size = 0;
    };

    PgStatement(std::shared_ptr<PgConnection> conn, std::string name, std::string sql, int paramCount, bool ddl);
    HRESULT PrepareOnServer();
    Param* At(int index);
    HRESULT BindTextForm(int index, std::string text);
    PgResultPtr Run();
    HRESULT ExecuteOnce();
    void DescribeColumns();
    std::string_view Raw(int col) const;
    unsigned TypeOf(int col) const;

    std::shared_ptr<PgConnection> m_conn;
    std::string m_name;
    std::string m_sql;
    bool m_isDdl = false;
    unsigned m_generation = 0; // the connection's when prepared (PgConnection::Generation)
    std::vector<Param> m_params;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;

    PgResultPtr m_result{nullptr, &PQclear};
    std::vector<ColumnInfo> m_columns;
    std::int64_t m_rows = 0;
    std::int64_t m_row = -1;
    std::int64_t m_rowsAffected = 0;
    std::vector<BYTE> m_bytes; // decoded bytea of the last GetBytes
};

} // namespace db
