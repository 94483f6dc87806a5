// The data source: one database, opened from the program's connection string
// (ConnectionString.h). Sessions are opened on it; the first session uses the connection
// the data source opened, a further one opens its own connection with the same parameters
// (its own transactions), as a worker thread's session needs.
#pragma once

#include "db/ErrorInfo.h"
#include "db/Provider.h"

#include <memory>
#include <string>

namespace db {

class CDataSource {
public:
    CDataSource() = default;
    ~CDataSource() = default;
    CDataSource(const CDataSource&) = delete;
    CDataSource& operator=(const CDataSource&) = delete;

    // Opens the database the string names: no prompt, no database created. readOnly opens
    // it for reading only (a worker thread's session). Failures: E_FAIL (malformed string,
    // unknown provider, missing file, server unreachable), DB_SEC_E_AUTH_FAILED (login
    // refused), E_NOTIMPL (engine not built in); the records say why (GetErrorRecords).
    HRESULT OpenFromInitializationString(const wchar_t* initializationString, bool readOnly = false);
    void Close();
    bool IsOpen() const { return m_open; }

    Engine GetEngine() const { return m_engine; }
    const ConnectParams& GetParams() const { return m_params; }
    // The string the data source was opened from, to open the same database again as it was.
    const std::wstring& GetInitializationString() const { return m_initializationString; }
    const ErrorRecords& GetErrorRecords() const { return m_errors; }

    // For CSession: the data source's own connection the first time, a new one afterwards.
    HRESULT OpenConnection(std::shared_ptr<Connection>& out);

private:
    HRESULT Fail(HRESULT hr, ErrorRecords records);

    bool m_open = false;
    Engine m_engine = Engine::SQLite;
    ConnectParams m_params;
    std::wstring m_initializationString;
    std::shared_ptr<Connection> m_unclaimed;
    ErrorRecords m_errors;
};

} // namespace db
