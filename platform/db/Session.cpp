/*
 * Forwards a session's work to the shared connection it holds, turning wide SQL and table names
 * into UTF-8 on the way. The calls that need a connection and return an HRESULT refuse with
 * E_UNEXPECTED while there is none, and they pass a failing result through Failed, which copies
 * the error records to the thread's last ones. Success is returned as it came, without going
 * through Failed.
 */
#include "db/Session.h"

#include "db/Utf8.h"

namespace db {

namespace {
const ErrorRecords kNoErrors;
// SQLSTATE 08003 is the standard code for a connection that does not exist.
const ErrorRecords kNotOpen = {{"the session is not open", 0, "08003"}};
} // namespace

HRESULT CSession::Failed(HRESULT hr) const
{
    SetLastErrorRecords(m_connection ? m_connection->Errors() : kNotOpen);
    return hr;
}

HRESULT CSession::Open(CDataSource& dataSource)
{
    // Lets go of the old connection before asking for a new one. Copies of this session that share
    // the old one keep it alive and go on using it.
    m_connection.reset();
    return dataSource.OpenConnection(m_connection);
}

HRESULT CSession::StartTransaction(ISOLEVEL isolation)
{
    if (!m_connection)
        return Failed(E_UNEXPECTED);
    // Only read committed is passed on by name; the other levels, unspecified or serializable
    // alike, arrive as Isolation::Default.
    const HRESULT hr = m_connection->BeginTransaction(
        isolation == ISOLATIONLEVEL_READCOMMITTED ? Isolation::ReadCommitted : Isolation::Default);
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::Commit()
{
    if (!m_connection)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->Commit();
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::Abort()
{
    if (!m_connection)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->Rollback();
    return FAILED(hr) ? Failed(hr) : hr;
}

bool CSession::IsTransactionActive() const
{
    return m_connection && m_connection->InTransaction();
}

HRESULT CSession::Execute(const wchar_t* sql, std::int64_t* rowsAffected)
{
    if (!m_connection || !sql)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->Execute(ToUtf8(sql), rowsAffected);
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::GetTables(std::vector<SchemaTable>& out)
{
    if (!m_connection)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->GetTables(out);
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::GetColumns(const wchar_t* table, std::vector<SchemaColumn>& out)
{
    if (!m_connection || !table)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->GetColumns(ToUtf8(table), out);
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::GetIndexes(const wchar_t* table, std::vector<SchemaIndex>& out)
{
    if (!m_connection || !table)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->GetIndexes(ToUtf8(table), out);
    return FAILED(hr) ? Failed(hr) : hr;
}

HRESULT CSession::GetCatalogs(std::vector<std::string>& out)
{
    if (!m_connection)
        return Failed(E_UNEXPECTED);
    const HRESULT hr = m_connection->GetCatalogs(out);
    return FAILED(hr) ? Failed(hr) : hr;
}

Engine CSession::GetEngine() const
{
    return m_connection ? m_connection->engine() : Engine::SQLite;
}

void CSession::ClearErrors() const
{
    if (m_connection)
        m_connection->ClearErrors();
}

const ErrorRecords& CSession::GetErrorRecords() const
{
    // A closed session gives an empty list here, while Failed records kNotOpen for it.
    return m_connection ? m_connection->Errors() : kNoErrors;
}

} // namespace db
