#include "db/NumberingLock.h"

#include "db/MariaConnection.h"
#include "db/Provider.h"

#include <string>
#include <vector>

namespace db {

namespace {

// MariaDB's series rows: a key takes the row of its slot. Two series that share a slot wait for
// each other's commit, no more; enough slots make that rare.
constexpr int kMariaSlots = 4096;
static_assert(std::string_view(kNumberingTable) == "NumberingSlots", "the statements below name it");

HRESULT Run(const CSession& session, Connection& connection, const std::string& sql, std::int64_t key, bool* found)
{
    std::unique_ptr<Statement> st;
    HRESULT hr = connection.Prepare(sql, st);
    if (FAILED(hr))
        return session.Failed(hr);
    if (FAILED(hr = st->BindInt(1, key)) || FAILED(hr = st->Execute()))
        return session.Failed(hr);
    if (found) {
        if (FAILED(hr = st->MoveNext()))
            return session.Failed(hr);
        *found = hr == S_OK;
    }
    st->Close();
    return S_OK;
}

HRESULT LockKey(const CSession& session, std::int64_t key)
{
    const std::shared_ptr<Connection>& connection = session.GetConnection();
    if (!connection || !connection->InTransaction())
        return E_UNEXPECTED;
    switch (connection->engine()) {
    case Engine::PostgreSQL:
        return Run(session, *connection, "SELECT pg_advisory_xact_lock(?)", key, nullptr);
    case Engine::MariaDB: {
        const std::int64_t slot = static_cast<std::int64_t>(static_cast<std::uint64_t>(key) % kMariaSlots);
        bool found = false;
        const HRESULT hr =
            Run(session, *connection, "SELECT Slot FROM NumberingSlots WHERE Slot = ? FOR UPDATE", slot, &found);
        if (FAILED(hr) || found)
            return hr;
        // A number read without the lock could be handed out twice: nothing is numbered then. A
        // database not brought up to date, as one without the table is told.
        auto& maria = static_cast<MariaConnection&>(*connection);
        return session.Failed(maria.Fail(
            DB_E_NOTABLE, "the numbering table NumberingSlots lacks its rows: bring the database up to date", "42S02"));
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

HRESULT CreateNumberingTable(const CSession& session)
{
    auto* maria = dynamic_cast<MariaConnection*>(session.GetConnection().get());
    if (!maria)
        return S_OK;
    // A table there already is not defined again: bringing a database up to date then never
    // waits on the table's definition while other workstations number their documents.
    std::vector<std::string> present;
    HRESULT hr = maria->QueryTexts("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                   "AND TABLE_NAME = 'NumberingSlots'",
                                   {}, present);
    if (FAILED(hr))
        return session.Failed(hr);
    if (present.empty() &&
        FAILED(hr = maria->ExecuteRaw("CREATE TABLE IF NOT EXISTS NumberingSlots (Slot INT NOT NULL PRIMARY KEY) "
                                      "ENGINE=InnoDB")))
        return session.Failed(hr);
    // Rows there already are not written again: that would wait for every workstation numbering
    // a document now.
    std::unique_ptr<Statement> count;
    if (FAILED(hr = maria->PrepareRaw("SELECT COUNT(*) FROM NumberingSlots", count)) || FAILED(hr = count->Execute()) ||
        FAILED(hr = count->MoveNext()))
        return session.Failed(FAILED(hr) ? hr : E_FAIL);
    const bool complete = count->GetInt(0) >= kMariaSlots;
    count.reset();
    if (complete)
        return S_OK;
    std::string rows = "INSERT IGNORE INTO NumberingSlots (Slot) VALUES ";
    for (int slot = 0; slot < kMariaSlots; ++slot) {
        rows.append(slot ? ",(" : "(");
        rows.append(std::to_string(slot));
        rows.push_back(')');
    }
    if (FAILED(hr = maria->ExecuteRaw(rows)))
        return session.Failed(hr);
    return S_OK;
}

} // namespace db
