/*
 * Opens MariaDB connections and runs the few statements that make a database, drop it or move a
 * table's key counter. Creating and dropping each open a connection of their own through
 * ServerOnlyParams, while the counter is moved on the connection the caller already holds. A name
 * cannot be sent as a parameter in these statements, so it is checked first and only then joined
 * into the SQL between backticks. The comment that creation writes on the database is what
 * dropping looks for before it removes anything.
 */
#include "db/MariaProvider.h"

#include "db/MariaConnection.h"
#include "db/ServerAdmin.h"

namespace db {

namespace {

// A checked name between backticks.
std::string Backticked(std::string_view name)
{
    // A backtick inside the name is not doubled, so the name must have passed its check before it
    // comes here.
    return "`" + std::string(name) + "`";
}

} // namespace

HRESULT OpenMariaConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    return MariaConnection::Open(params, out, errors);
}

bool IsValidMariaDatabaseName(std::string_view name)
{
    return name.size() <= 64 && IsPlainIdentifier(name);
}

HRESULT CreateMariaDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors)
{
    if (!IsValidMariaDatabaseName(name))
        return RefuseWith(E_INVALIDARG, "invalid database name: letters, digits and underscores only", errors);
    std::shared_ptr<Connection> admin;
    const HRESULT hr = OpenMariaConnection(ServerOnlyParams(server), admin, errors);
    if (FAILED(hr))
        return hr;
    // The cast relies on OpenMariaConnection handing out a MariaConnection on success.
    auto& maria = static_cast<MariaConnection&>(*admin);
    const HRESULT created = maria.ExecuteRaw("CREATE DATABASE " + Backticked(name) +
                                             " CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci COMMENT '" + kCreatedMark + "'");
    return FAILED(created) ? ReportErrors(created, maria, errors) : S_OK;
}

HRESULT DropMariaDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors)
{
    if (!IsValidMariaDatabaseName(name))
        return RefuseWith(E_INVALIDARG, "invalid database name", errors);
    std::shared_ptr<Connection> admin;
    HRESULT hr = OpenMariaConnection(ServerOnlyParams(server), admin, errors);
    if (FAILED(hr))
        return hr;
    auto& maria = static_cast<MariaConnection&>(*admin);
    std::vector<std::string> marks;
    hr = maria.QueryTexts("SELECT SCHEMA_COMMENT FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?",
                          {std::string(name)}, marks);
    if (FAILED(hr))
        return ReportErrors(hr, maria, errors);
    // A database that does not exist gives no row, so it is refused here in the same way as one
    // with another comment.
    if (marks.size() != 1 || marks[0] != kCreatedMark)
        return RefuseWith(E_ACCESSDENIED, "the database was not made by this program: it is not dropped", errors);
    hr = maria.ExecuteRaw("DROP DATABASE " + Backticked(name));
    return FAILED(hr) ? ReportErrors(hr, maria, errors) : S_OK;
}

HRESULT MoveMariaAutoIncrementPastKeys(Connection& connection, std::string_view table, std::string_view keyColumn)
{
    // The caller may pass a connection of any engine, so this cast is checked, unlike those above.
    auto* maria = dynamic_cast<MariaConnection*>(&connection);
    if (!maria || !IsPlainIdentifier(table) || !IsPlainIdentifier(keyColumn))
        return E_INVALIDARG;
    std::vector<std::string> highest;
    // A highest key of 41 gives 42. An empty table has a NULL maximum, which COALESCE turns into
    // 0, so the counter becomes 1.
    HRESULT hr = maria->QueryTexts("SELECT COALESCE(MAX(" + Backticked(keyColumn) + "), 0) + 1 FROM " +
                                       Backticked(table),
                                   {}, highest);
    if (FAILED(hr))
        return hr;
    if (highest.size() != 1)
        return E_FAIL;
    const long long next = std::stoll(highest[0]);
    // ALTER TABLE commits an open transaction implicitly on MariaDB, so a caller must not count on
    // rolling back past this call.
    return maria->ExecuteRaw("ALTER TABLE " + Backticked(table) + " AUTO_INCREMENT = " + std::to_string(next));
}

} // namespace db
