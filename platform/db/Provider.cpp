/*
 * Holds the engine-neutral parts of the provider layer: the mapping of Jet column types, the
 * factory that hands an open request to one engine's provider, and the numbering of savepoint
 * names. Each connection records which numbers are taken, so a name got from HoldSavepointName
 * stays reserved until LetSavepointNameGo receives it.
 */
#include "db/Provider.h"

#if __has_include("PgProvider.h")
#include "db/PgProvider.h"
#define BRIVOLTA_HAVE_PG_PROVIDER 1
#endif

namespace db {

DBTYPE DbTypeOfJet(JetType type)
{
    switch (type) {
    case JetType::Counter:
    case JetType::Integer: return DBTYPE_I4;
    case JetType::Text:
    case JetType::Memo: return DBTYPE_WSTR;
    case JetType::Bit: return DBTYPE_BOOL;
    case JetType::Byte: return DBTYPE_UI1;
    case JetType::SmallInt: return DBTYPE_I2;
    case JetType::Real: return DBTYPE_R4;
    case JetType::Float: return DBTYPE_R8;
    case JetType::Currency: return DBTYPE_CY;
    case JetType::DateTime: return DBTYPE_DATE;
    case JetType::LongBinary: return DBTYPE_BYTES;
    }
    return DBTYPE_WSTR;
}

HRESULT OpenConnection(Engine engine, const ConnectParams& params, std::shared_ptr<Connection>& out,
                       ErrorRecords* errors)
{
    // Cleared first, so the caller does not keep an earlier connection when PostgreSQL is not
    // built in.
    out.reset();
    if (engine == Engine::SQLite)
        return OpenSqliteConnection(params, out, errors);
    if (engine == Engine::MariaDB)
        return OpenMariaConnection(params, out, errors);
#ifdef BRIVOLTA_HAVE_PG_PROVIDER
    return OpenPgConnection(params, out, errors);
#else
    if (errors)
        *errors = {{"PostgreSQL provider not built in", 0, ""}};
    return E_NOTIMPL;
#endif
}

namespace {

constexpr std::string_view kSavepointPrefix = "brv_sp_";

} // namespace

std::string Connection::HoldSavepointName()
{
    std::size_t n = 0;
    // Finds the lowest free slot: with 1 and 3 held, the next name is "brv_sp_2".
    while (n < m_savepointNamesHeld.size() && m_savepointNamesHeld[n])
        ++n;
    if (n == m_savepointNamesHeld.size())
        m_savepointNamesHeld.push_back(false);
    m_savepointNamesHeld[n] = true;
    return std::string(kSavepointPrefix) + std::to_string(n + 1);
}

void Connection::LetSavepointNameGo(std::string_view name)
{
    // Names without the prefix or with a non-digit after it are ignored, so they free nothing.
    if (!name.starts_with(kSavepointPrefix))
        return;
    std::size_t n = 0;
    for (char c : name.substr(kSavepointPrefix.size())) {
        if (c < '0' || c > '9')
            return;
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    // Slot n - 1 belongs to number n; the lower bound stops a bare prefix, which parses as 0, from
    // wrapping the index.
    if (n >= 1 && n <= m_savepointNamesHeld.size())
        m_savepointNamesHeld[n - 1] = false;
}

} // namespace db
