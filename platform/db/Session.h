// A session on a data source: the connection every record class and statement of one
// thread runs on, with its local transaction and the schema rowsets. Copies share the
// session (as the program's controls keep a copy of their dialog's session).
#pragma once

#include "db/DataSource.h"

namespace db {

using ISOLEVEL = std::uint32_t;
constexpr ISOLEVEL ISOLATIONLEVEL_UNSPECIFIED = 0xFFFFFFFF;
constexpr ISOLEVEL ISOLATIONLEVEL_READCOMMITTED = 0x00001000;
constexpr ISOLEVEL ISOLATIONLEVEL_REPEATABLEREAD = 0x00010000;
constexpr ISOLEVEL ISOLATIONLEVEL_SERIALIZABLE = 0x00100000;

class CSession {
public:
    HRESULT Open(CDataSource& dataSource);
    void Close() { m_connection.reset(); }
    bool IsOpen() const { return m_connection != nullptr; }

    // The local transaction. StartTransaction fails while one is running; Commit and Abort
    // fail when none is. Rowsets open when it ends stay readable.
    HRESULT StartTransaction(ISOLEVEL isolation = ISOLATIONLEVEL_READCOMMITTED);
    HRESULT Commit();
    HRESULT Abort();
    bool IsTransactionActive() const;

    // Runs one statement of the program's SQL without parameters or rows (DDL, the
    // program's DELETE ... WHERE key = n).
    HRESULT Execute(const wchar_t* sql, std::int64_t* rowsAffected = nullptr);

    // Schema rowsets (see Provider.h for what each reports).
    HRESULT GetTables(std::vector<SchemaTable>& out);
    HRESULT GetColumns(const wchar_t* table, std::vector<SchemaColumn>& out);
    HRESULT GetIndexes(const wchar_t* table, std::vector<SchemaIndex>& out);
    HRESULT GetCatalogs(std::vector<std::string>& out);

    Engine GetEngine() const;
    // The records of the last failure on this session's connection.
    const ErrorRecords& GetErrorRecords() const;
    // Forgets the connection's records, before a piece of work whose own failure is to be read.
    void ClearErrors() const;
    const std::shared_ptr<Connection>& GetConnection() const { return m_connection; }

    // Records the connection's error records as the thread's last ones; returns hr.
    HRESULT Failed(HRESULT hr) const;

private:
    std::shared_ptr<Connection> m_connection;
};

} // namespace db
