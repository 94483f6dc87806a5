#include "PgTest.h"

#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace testenv {

std::string PgConnInfo()
{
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

void RunAdmin(const std::string& sql)
{
    PGconn* conn = PQconnectdb(PgConnInfo().c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + msg);
    }
    PGresult* r = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string msg = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok)
        throw std::runtime_error(sql + ": " + msg);
}

} // namespace

ScratchPgDatabase::ScratchPgDatabase()
{
    static std::atomic<int> counter{0};
    m_name = "t_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    RunAdmin("CREATE DATABASE " + m_name + " TEMPLATE template0 ENCODING 'UTF8'");
}

ScratchPgDatabase::~ScratchPgDatabase()
{
    try {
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
