#include "db/NumberingLock.h"

#include "db/Provider.h"

#include <string>

namespace db {

namespace {

HRESULT LockKey(const CSession& session, std::int64_t key)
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
    if (FAILED(hr = st->BindInt(1, key)) || FAILED(hr = st->Execute()))
        return session.Failed(hr);
    st->Close();
    return S_OK;
}

} // namespace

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

std::int64_t NumberingKey(std::string_view table, long company, long series, int year)
{
    std::string name(table);
    for (long part : {company, series, static_cast<long>(year)})
        name += '.' + std::to_string(part);
    return NumberingKey(name);
}

HRESULT LockNumbering(const CSession& session, std::string_view series)
{
    return LockKey(session, NumberingKey(series));
}

HRESULT LockNumbering(const CSession& session, std::string_view table, long company, long series, int year)
{
    return LockKey(session, NumberingKey(table, company, series, year));
}

} // namespace db
