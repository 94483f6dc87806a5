/*
 * Gives tests their PostgreSQL databases on the cluster named by an environment variable. Scratch
 * databases are created and dropped over short administrative connections, while templates are
 * built once under a lock and kept for copying. Failed connections and statements are thrown as
 * runtime_error, except in the scratch destructor, which swallows them.
 */
#include "PgTest.h"
#include "ScratchName.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace testenv {

std::string PgConnInfo()
{
    // An unset variable gives an empty string, which REQUIRE_PG turns into a test failure.
    const char* info = std::getenv("BRIVOLTA_TEST_PG");
    return info ? info : "";
}

PgServer PgServerInfo()
{
    PgServer s;
    char* err = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> opts(PQconninfoParse(PgConnInfo().c_str(), &err),
                                                                       &PQconninfoFree);
    if (err)
        PQfreemem(err);
    // A string that cannot be parsed yields a null list and so leaves every part empty; otherwise
    // an entry with a null keyword ends the list.
    for (auto* o = opts.get(); o && o->keyword; ++o) {
        if (!o->val)
            continue;
        const std::string k = o->keyword;
        if (k == "host") s.host = o->val;
        else if (k == "port") s.port = o->val;
        else if (k == "user") s.user = o->val;
        else if (k == "password") s.password = o->val;
    }
    return s;
}

namespace {

using AdminConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

AdminConnection ConnectAdmin()
{
    AdminConnection conn(PQconnectdb(PgConnInfo().c_str()), &PQfinish);
    // libpq returns a connection object even for a failed attempt, so the error text can be read
    // from it before it is freed.
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") + PQerrorMessage(conn.get()));
    return conn;
}

// Runs a statement; the first row's first value, empty without one.
std::string RunOn(PGconn* conn, const std::string& sql)
{
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn, sql.c_str()), &PQclear);
    const ExecStatusType status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQerrorMessage(conn));
    return status == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
}

void RunAdmin(const std::string& sql)
{
    RunOn(ConnectAdmin().get(), sql);
}

} // namespace

ScratchPgDatabase::ScratchPgDatabase(const std::string& templateName)
{
    m_name = testenv::ScratchDatabaseName();
    // PostgreSQL refuses to copy a template that has other sessions connected, so whoever fills
    // one must close its connections first.
    RunAdmin("CREATE DATABASE " + m_name + " TEMPLATE " + templateName + " ENCODING 'UTF8'");
}

std::string PgTemplateDatabase(const std::string& key, const std::function<void(const std::string& name)>& fill)
{
    const std::string name = "tmpl_" + key;
    // The advisory lock belongs to the session, so this one connection must live from lock to
    // unlock; if it drops, the server frees the lock.
    const AdminConnection admin = ConnectAdmin();
    // One advisory lock for all templates: making one takes a moment, and only once a run.
    RunOn(admin.get(), "SELECT pg_advisory_lock(4242)");
    try {
        // Looked up only under the lock, so a process that waited finds the finished template and
        // skips the build.
        if (RunOn(admin.get(), "SELECT 1 FROM pg_database WHERE datname = '" + name + "'").empty()) {
            // Built under a temporary name and renamed last: the final name never denotes a
            // half-filled database, and what a failed fill leaves is dropped by the next attempt.
            const std::string building = name + "_new";
            RunOn(admin.get(), "DROP DATABASE IF EXISTS " + building + " WITH (FORCE)");
            RunOn(admin.get(), "CREATE DATABASE " + building + " TEMPLATE template0 ENCODING 'UTF8'");
            fill(building);
            RunOn(admin.get(), "ALTER DATABASE " + building + " RENAME TO " + name);
        }
    } catch (...) {
        RunOn(admin.get(), "SELECT pg_advisory_unlock(4242)");
        throw;
    }
    RunOn(admin.get(), "SELECT pg_advisory_unlock(4242)");
    return name;
}

ScratchPgDatabase::~ScratchPgDatabase()
{
    try {
        // FORCE ends sessions still connected to the database, which would otherwise make the drop
        // fail.
        RunAdmin("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (...) {
    }
}

std::string ScratchPgDatabase::connInfo() const
{
    const PgServer s = PgServerInfo();
    return "host=" + s.host + " port=" + s.port + " user=" + s.user + " password=" + s.password + " dbname=" + m_name;
}

} // namespace testenv
