/*
 * Connects as soon as the data source is opened, so a malformed string or a refused login shows
 * there, and parks that connection in m_unclaimed. The first OpenConnection call takes it, and
 * later calls connect again from the stored engine and parameters. Failures pass through Fail,
 * which keeps the records and hands them to SetLastErrorRecords as well.
 */
#include "db/DataSource.h"

#include "db/ConnectionString.h"

namespace db {

HRESULT CDataSource::Fail(HRESULT hr, ErrorRecords records)
{
    m_errors = std::move(records);
    SetLastErrorRecords(m_errors);
    return hr;
}

HRESULT CDataSource::OpenFromInitializationString(const wchar_t* initializationString, bool readOnly)
{
    // Closing first means that a failed open leaves the data source closed, even if it was open
    // before.
    Close();
    if (!initializationString)
        return Fail(E_INVALIDARG, {{"no connection string", 0, "08001"}});
    std::string error;
    Engine engine;
    ConnectParams params;
    HRESULT hr = ConnectParamsFromString(initializationString, engine, params, error);
    if (FAILED(hr))
        return Fail(hr, {{error, 0, "08001"}});
    params.readOnly = params.readOnly || readOnly;
    ErrorRecords errors;
    std::shared_ptr<Connection> connection;
    hr = db::OpenConnection(engine, params, connection, &errors);
    if (FAILED(hr))
        return Fail(hr, std::move(errors));
    m_engine = engine;
    m_params = std::move(params);
    m_initializationString = initializationString;
    m_unclaimed = std::move(connection);
    m_errors.clear();
    m_open = true;
    return S_OK;
}

void CDataSource::Close()
{
    m_unclaimed.reset();
    m_open = false;
}

HRESULT CDataSource::OpenConnection(std::shared_ptr<Connection>& out)
{
    if (!m_open)
        return Fail(E_UNEXPECTED, {{"the data source is not open", 0, "08003"}});
    if (m_unclaimed) {
        out = std::move(m_unclaimed);
        return S_OK;
    }
    ErrorRecords errors;
    const HRESULT hr = db::OpenConnection(m_engine, m_params, out, &errors);
    return FAILED(hr) ? Fail(hr, std::move(errors)) : S_OK;
}

} // namespace db
