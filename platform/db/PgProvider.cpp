/*
 * Creates, equips and drops whole PostgreSQL databases, and resets identity numbering in an open
 * one. Creation and dropping work through an admin connection opened from ServerOnlyParams, since
 * a database can't be dropped from a session inside it. The two are tied by the comment
 * kCreatedMark: creation writes it on the database, and dropping goes ahead only where it reads
 * the same text back. Functions given a general Connection first check that it is a PgConnection.
 */
#include "db/PgProvider.h"

#include "db/PgConnection.h"
#include "db/PgDialect.h"
#include "db/ServerAdmin.h"

namespace db {

HRESULT OpenPgConnection(const ConnectParams& params, std::shared_ptr<Connection>& out, ErrorRecords* errors)
{
    return PgConnection::Open(params, out, errors);
}

bool IsValidPgDatabaseName(std::string_view name)
{
    // 63 bytes is the longest identifier a standard PostgreSQL build keeps; it cuts longer names
    // short, so the database would get another name than the one asked for.
    if (name.empty() || name.size() > 63)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

HRESULT InstallPgHelpers(Connection& connection)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection);
    if (!pg)
        return E_INVALIDARG;
    // Stops at the first failure, leaving the earlier objects in place; a later run passes over
    // them, as each is made only when missing.
    for (const std::string& sql : PgHelperStatements()) {
        const HRESULT hr = pg->ExecuteRaw(sql);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT MovePgIdentityPastKeys(Connection& connection, std::string_view table, std::string_view keyColumn)
{
    auto* pg = dynamic_cast<PgConnection*>(&connection);
    if (!pg)
        return E_INVALIDARG;
    // The table goes in quoted because pg_get_serial_sequence parses its first argument as an
    // identifier, but takes the second literally, so the column is quoted only inside MAX. With a
    // highest key of 41, setval(..., 42, false) makes 42 the next number; true would make it 43.
    const std::string t = QuoteIdentifier(PgFoldIdentifier(table));
    const std::string c = PgFoldIdentifier(keyColumn);
    // The next value is the highest key + 1 (1 for an empty table).
    const PgResultPtr r =
        pg->Query("SELECT pg_catalog.setval(pg_catalog.pg_get_serial_sequence($1, $2)::regclass, COALESCE(MAX(" +
                      QuoteIdentifier(c) + "), 0) + 1, false) FROM " + t,
                  {t.c_str(), c.c_str()});
    return PgConnection::Succeeded(r.get()) ? S_OK : pg->Fail(r.get());
}

HRESULT CreatePgDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors)
{
    if (!IsValidPgDatabaseName(name))
        return RefuseWith(E_INVALIDARG, "invalid database name: letters, digits and underscores only", errors);
    std::shared_ptr<Connection> admin;
    HRESULT hr = OpenPgConnection(ServerOnlyParams(server), admin, errors);
    if (FAILED(hr))
        return hr;
    auto& pg = static_cast<PgConnection&>(*admin);
    // Quoted, so the name is kept as typed (the connection dialog compares it exactly).
    const std::string quoted = QuoteIdentifier(name);
    // template0 accepts an encoding other than its own, which template1 refuses.
    hr = pg.ExecuteRaw("CREATE DATABASE " + quoted + " TEMPLATE template0 ENCODING 'UTF8'");
    if (FAILED(hr))
        return ReportErrors(hr, pg, errors);
    hr = pg.ExecuteRaw("COMMENT ON DATABASE " + quoted + " IS " + QuoteLiteral(kCreatedMark));
    if (SUCCEEDED(hr)) {
        // Extensions and domains belong to one database, so the helpers need a second connection,
        // into the new one.
        ConnectParams inNew = server;
        inNew.database = std::string(name);
        inNew.readOnly = false;
        std::shared_ptr<Connection> fresh;
        hr = OpenPgConnection(inNew, fresh, errors);
        if (SUCCEEDED(hr)) {
            hr = InstallPgHelpers(*fresh);
            if (FAILED(hr) && errors)
                *errors = fresh->Errors();
        }
    } else if (errors) {
        *errors = pg.Errors();
    }
    // By now `fresh` has gone out of scope; the server refuses to drop a database that still has
    // sessions. The drop's own result is ignored, so the caller gets the first failure.
    if (FAILED(hr))
        pg.ExecuteRaw("DROP DATABASE " + quoted); // not ready for the program: leave nothing behind
    return hr;
}

HRESULT DropPgDatabase(const ConnectParams& server, std::string_view name, ErrorRecords* errors)
{
    if (!IsValidPgDatabaseName(name))
        return RefuseWith(E_INVALIDARG, "invalid database name", errors);
    std::shared_ptr<Connection> admin;
    HRESULT hr = OpenPgConnection(ServerOnlyParams(server), admin, errors);
    if (FAILED(hr))
        return hr;
    auto& pg = static_cast<PgConnection&>(*admin);
    const std::string n(name);
    const PgResultPtr r = pg.Query("SELECT pg_catalog.shobj_description(oid, 'pg_database') "
                                   "FROM pg_catalog.pg_database WHERE datname = $1",
                                   {n.c_str()});
    if (!PgConnection::Succeeded(r.get()))
        return ReportErrors(pg.Fail(r.get()), pg, errors);
    // A missing database (no row) and one without a comment (null) are refused just like one with
    // a different comment.
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0) || std::string(PQgetvalue(r.get(), 0, 0)) != kCreatedMark)
        return RefuseWith(E_ACCESSDENIED, "the database was not made by this program: it is not dropped", errors);
    hr = pg.ExecuteRaw("DROP DATABASE " + QuoteIdentifier(name));
    return FAILED(hr) ? ReportErrors(hr, pg, errors) : S_OK;
}

} // namespace db
