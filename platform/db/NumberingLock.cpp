#include "db/NumberingLock.h"

#include "db/MariaConnection.h"
#include "db/Provider.h"

#include <string>
#include <vector>

namespace db {

namespace {

static_assert(std::string_view(kNumberingTable) == "NumberingSeries", "the statements below name it");

HRESULT Run(const CSession& session, Connection& connection, const std::string& sql, std::int64_t key)
{
    std::unique_ptr<Statement> st;
    HRESULT hr = connection.Prepare(sql, st);
    if (FAILED(hr))
        return session.Failed(hr);
    if (FAILED(hr = st->BindInt(1, key)) || FAILED(hr = st->Execute()))
        return session.Failed(hr);
    st->Close();
    return S_OK;
}

HRESULT LockSeries(const CSession& session, std::string_view series)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection || !connection->InTransaction())
        return E_UNEXPECTED;
    switch (connection->engine()) {
    case Engine::PostgreSQL:
        return Run(session, *connection, "SELECT pg_advisory_xact_lock(?)", NumberingKey(series));
    case Engine::MariaDB: {
        auto& maria = static_cast<MariaConnection&>(*connection);
        // A longer name cut to fit would share a row with another series.
        if (series.empty() || series.size() > kNumberingNameMax)
            return session.Failed(maria.Fail(E_INVALIDARG, "not a numbering series name"));
        // Inserted when new, else the same row locked as an update locks it: either way held
        // exclusively from here to the transaction's end. The table has no index but its key, so
        // that the statement locks that one row and no gap.
        std::unique_ptr<Statement> st;
        HRESULT hr = maria.PrepareRaw("INSERT INTO NumberingSeries (Series) VALUES (?) "
                                      "ON DUPLICATE KEY UPDATE Series = VALUES(Series)",
                                      st);
        if (SUCCEEDED(hr))
            hr = st->BindText(1, series);
        if (SUCCEEDED(hr))
            hr = st->Execute();
        if (st)
            st->Close();
        return FAILED(hr) ? session.Failed(hr) : S_OK;
    }
    case Engine::SQLite:
        break;
    }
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

std::string NumberingSeries(std::string_view table, long company, long series, int year)
{
    std::string name(table);
    for (long part : {company, series, static_cast<long>(year)})
        name += '.' + std::to_string(part);
    return name;
}

std::int64_t NumberingKey(std::string_view table, long company, long series, int year)
{
    return NumberingKey(NumberingSeries(table, company, series, year));
}

HRESULT LockNumbering(const CSession& session, std::string_view series)
{
    return LockSeries(session, series);
}

HRESULT LockNumbering(const CSession& session, std::string_view table, long company, long series, int year)
{
    return LockSeries(session, NumberingSeries(table, company, series, year));
}

HRESULT CreateNumberingTable(const CSession& session)
{
    auto* maria = dynamic_cast<MariaConnection*>(session.GetConnection().get());
    if (!maria)
        return S_OK;
    // A table there already is not defined again: bringing a database up to date then never
    // waits on the table's definition while other workstations number their documents.
    std::vector<std::string> present;
    HRESULT hr = maria->QueryTexts("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'NumberingSeries'",
                                   {}, present);
    if (FAILED(hr))
        return session.Failed(hr);
    if (!present.empty())
        return S_OK;
    // A table definition commits the running transaction: inside one (a window's), the table is
    // made on a connection of its own. No transaction has read the new table, so nothing waits.
    std::shared_ptr<Connection> own;
    if (maria->InTransaction()) {
        ErrorRecords errors;
        if (FAILED(hr = MariaConnection::Open(maria->Params(), own, &errors))) {
            maria->Fail(hr, errors.empty() ? std::string("the numbering's table could not be made")
                                           : errors.front().message);
            return session.Failed(hr);
        }
    }
    auto& making = own ? static_cast<MariaConnection&>(*own) : *maria;
    // Names compared byte for byte: two series whose names differ in case or accent are two rows.
    hr = making.ExecuteRaw("CREATE TABLE IF NOT EXISTS NumberingSeries (Series VARCHAR(" +
                           std::to_string(kNumberingNameMax) +
                           ") CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL PRIMARY KEY) "
                           "ENGINE=InnoDB");
    if (FAILED(hr) && own) {
        const ErrorRecord why = own->Errors().empty() ? ErrorRecord{} : own->Errors().front();
        maria->Fail(hr, why.message, why.sqlState);
    }
    return FAILED(hr) ? session.Failed(hr) : S_OK;
}

} // namespace db
