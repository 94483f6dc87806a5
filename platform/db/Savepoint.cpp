#include "db/Savepoint.h"

#include <atomic>

namespace db {

namespace {

// Savepoints nest; each guard's name is its own, so an inner guard never ends an outer one.
std::string NextSavepointName()
{
    static std::atomic<unsigned long> next{0};
    return "brv_sp_" + std::to_string(++next);
}

} // namespace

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
        m_name = NextSavepointName();
        hr = m_session.GetConnection()->SetSavepoint(m_name);
        if (FAILED(hr))
            return m_session.Failed(hr);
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
    const HRESULT hr = m_session.GetConnection()->ReleaseSavepoint(m_name);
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
