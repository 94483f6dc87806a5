#include "db/Savepoint.h"

namespace db {

CSavepoint::CSavepoint(CSession& session) : m_session(session) {}

CSavepoint::~CSavepoint()
{
    if (m_active)
        (void)Rollback();
}

HRESULT CSavepoint::Start()
{
    if (m_active || !m_session.IsOpen())
        return m_session.Failed(E_UNEXPECTED);
    HRESULT hr;
    if (m_session.IsTransactionActive()) {
        // Savepoints nest; no two live guards share a name, so an inner guard never ends an
        // outer one.
        const auto& connection = m_session.GetConnection();
        m_name = connection->HoldSavepointName();
        hr = connection->SetSavepoint(m_name);
        if (FAILED(hr)) {
            connection->LetSavepointNameGo(m_name);
            return m_session.Failed(hr);
        }
    } else {
        m_name.clear();
        if (FAILED(hr = m_session.StartTransaction(ISOLATIONLEVEL_READCOMMITTED)))
            return hr;
    }
    m_active = true;
    return S_OK;
}

HRESULT CSavepoint::Release()
{
    if (!m_active)
        return m_session.Failed(E_UNEXPECTED);
    m_active = false;
    if (m_name.empty())
        return m_session.Commit();
    const auto& connection = m_session.GetConnection();
    const HRESULT hr = connection->ReleaseSavepoint(m_name);
    connection->LetSavepointNameGo(m_name);
    return FAILED(hr) ? m_session.Failed(hr) : hr;
}

HRESULT CSavepoint::Rollback()
{
    if (!m_active)
        return m_session.Failed(E_UNEXPECTED);
    m_active = false;
    if (m_name.empty())
        return m_session.Abort();
    // ROLLBACK TO keeps the savepoint; releasing it then leaves the transaction as before Start.
    const auto& connection = m_session.GetConnection();
    HRESULT hr = connection->RollbackToSavepoint(m_name);
    if (SUCCEEDED(hr))
        hr = connection->ReleaseSavepoint(m_name);
    connection->LetSavepointNameGo(m_name);
    return FAILED(hr) ? m_session.Failed(hr) : hr;
}

HRESULT RunInSavepoint(CSession& session, const std::function<HRESULT()>& command)
{
    CSavepoint guard(session);
    HRESULT hr = guard.Start();
    if (FAILED(hr))
        return hr;
    hr = command();
    if (FAILED(hr)) {
        // The command's error records stay the thread's last ones: a rollback that succeeds
        // leaves them.
        (void)guard.Rollback();
        return hr;
    }
    const HRESULT released = guard.Release();
    return FAILED(released) ? released : hr;
}

} // namespace db
