#include "db/NumberingLock.h"

#include "db/Provider.h"

namespace db {

std::int64_t NumberingKey(std::string_view series)
{
    // FNV-1a: fixed, so that every workstation locks the same key for the same series.
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : series) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

HRESULT LockNumbering(const CSession& session, std::string_view series)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection || !connection->InTransaction())
        return E_UNEXPECTED;
    if (connection->engine() != Engine::PostgreSQL)
        return S_OK;
    std::unique_ptr<Statement> st;
    HRESULT hr = connection->Prepare("SELECT pg_advisory_xact_lock(?)", st);
    if (FAILED(hr))
        return session.Failed(hr);
    if (FAILED(hr = st->BindInt(1, NumberingKey(series))) || FAILED(hr = st->Execute()))
        return session.Failed(hr);
    st->Close();
    return S_OK;
}

} // namespace db
