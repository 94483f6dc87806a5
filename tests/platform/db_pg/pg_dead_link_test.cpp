// A workstation whose link to the server goes dead: every session the program opens bounds a dead
// link on both ends (the server's settings read back, this end's socket looked at), and the
// server gives up a workstation whose packets stopped, with its transaction and locks, within the
// bound, so that the others store again.
#include "db/PgConnectOptions.h"
#include "db/Provider.h"

#include "PgTest.h"
#include "WorkstationLink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testenv::WorkstationLink;

db::ConnectParams ServerParams(const testenv::PgServer& s)
{
    db::ConnectParams p;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.password = s.password;
    p.database = "postgres";
    return p;
}

// The first row's text columns of a query.
std::vector<std::string> Row(db::Connection& conn, const std::string& sql)
{
    std::unique_ptr<db::Statement> st;
    std::vector<std::string> out;
    if (conn.Prepare(sql, st) != S_OK || st->Execute() != S_OK || st->MoveNext() != S_OK)
        return out;
    for (int c = 0; c < st->ColumnCount(); ++c)
        out.emplace_back(st->GetText(c));
    return out;
}

// The server's end of the session: the settings it took at connect, as its socket holds them.
std::map<std::string, std::string> ServerSide(db::Connection& conn)
{
    std::map<std::string, std::string> out;
    std::unique_ptr<db::Statement> st;
    if (conn.Prepare("SELECT name, setting FROM pg_settings WHERE name IN ('tcp_keepalives_idle', "
                     "'tcp_keepalives_interval', 'tcp_keepalives_count', 'tcp_user_timeout')",
                     st) != S_OK ||
        st->Execute() != S_OK)
        return out;
    while (st->MoveNext() == S_OK)
        out[std::string(st->GetText(0))] = std::string(st->GetText(1));
    return out;
}

// This end's socket of the session whose local port the server reports: its keepalive and
// unacknowledged-data bounds, as the same names.
std::map<std::string, std::string> ClientSide(int localPort)
{
    std::map<std::string, std::string> out;
    for (int fd = 0; fd < 4096; ++fd) {
        sockaddr_in local{};
        socklen_t size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0 || local.sin_family != AF_INET ||
            ntohs(local.sin_port) != localPort)
            continue;
        const auto get = [fd](int level, int name) {
            int value = -1;
            socklen_t length = sizeof value;
            return getsockopt(fd, level, name, &value, &length) == 0 ? std::to_string(value) : std::string("?");
        };
        out["keepalive"] = get(SOL_SOCKET, SO_KEEPALIVE);
        out["tcp_keepalives_idle"] = get(IPPROTO_TCP, TCP_KEEPIDLE);
        out["tcp_keepalives_interval"] = get(IPPROTO_TCP, TCP_KEEPINTVL);
        out["tcp_keepalives_count"] = get(IPPROTO_TCP, TCP_KEEPCNT);
        out["tcp_user_timeout"] = get(IPPROTO_TCP, TCP_USER_TIMEOUT);
        break;
    }
    return out;
}

// The program's sessions, and the read-only ones of its workers, bound a dead link on both ends:
// an idle link probed after 30 s, three times 10 s apart, and unacknowledged data given up after
// 60 s, so that the server drops a workstation gone silent within about a minute.
TEST(PgDeadLink, EverySessionBoundsADeadLinkOnBothEnds)
{
    REQUIRE_PG();
    const std::map<std::string, std::string> bound{{"tcp_keepalives_count", "3"},
                                                   {"tcp_keepalives_idle", "30"},
                                                   {"tcp_keepalives_interval", "10"},
                                                   {"tcp_user_timeout", "60000"}};
    std::map<std::string, std::string> client = bound;
    client["keepalive"] = "1";
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        db::ConnectParams p = ServerParams(testenv::PgServerInfo());
        p.readOnly = readOnly;
        std::shared_ptr<db::Connection> conn;
        ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, p, conn), S_OK);
        EXPECT_EQ(ServerSide(*conn), bound);
        const std::vector<std::string> port = Row(*conn, "SELECT inet_client_port()");
        ASSERT_EQ(port.size(), 1u);
        EXPECT_EQ(ClientSide(std::stoi(port[0])), client);
    }
}

// A server of the test's own that listens on the cable's server end as well as on loopback.
class CableServer {
public:
    explicit CableServer(const WorkstationLink& link)
        : m_dir("/tmp/brv-deadlink-" + std::to_string(static_cast<int>(getpid())))
    {
        const std::string command = "bash '" BRIVOLTA_SOURCE_DIR "/scripts/pgcluster.sh' start " + m_dir + " " +
                                    link.ServerAddress() + " " + link.Network() + " 2>/dev/null";
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, out))
                m_connInfo += line;
            m_started = pclose(out) == 0;
        }
        std::istringstream words(m_connInfo);
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos)
                m_fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    ~CableServer() { testenv::RunQuietly("bash '" BRIVOLTA_SOURCE_DIR "/scripts/pgcluster.sh' stop " + m_dir); }
    CableServer(const CableServer&) = delete;
    CableServer& operator=(const CableServer&) = delete;

    bool Started() const { return m_started && m_fields.count("port"); }
    // The server reached at `host`.
    db::ConnectParams At(const std::string& host) const
    {
        return ServerParams({host, m_fields.at("port"), m_fields.at("user"), m_fields.at("password")});
    }

private:
    std::string m_dir, m_connInfo;
    std::map<std::string, std::string> m_fields;
    bool m_started = false;
};

// The bound shortened for the sessions a test opens, and given back after.
class DeadLinkForTest {
public:
    explicit DeadLinkForTest(int seconds) : m_before(db::PgDeadLinkSeconds()) { db::SetPgDeadLinkSeconds(seconds); }
    ~DeadLinkForTest() { db::SetPgDeadLinkSeconds(m_before); }
    DeadLinkForTest(const DeadLinkForTest&) = delete;
    DeadLinkForTest& operator=(const DeadLinkForTest&) = delete;

private:
    int m_before;
};

// A workstation's network goes while its transaction holds a row and a series' lock (an invoice
// stored, not yet committed): the server gives its session up within the bound, and another
// workstation, waiting meanwhile, then changes the row and takes the lock. The bound is shortened
// to 6 seconds for the test; the other waits at most 60, far less than the server's own keepalive
// (over two hours) would take.
TEST(PgDeadLink, TheServerDropsAWorkstationWhoseLinkWentDead)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "cutting a workstation's link needs root, to make network namespaces";
    WorkstationLink link;
    if (!link.Error().empty())
        GTEST_SKIP() << "this machine cannot lay a link between network namespaces (" << link.Error() << ")";
    CableServer server(link);
    ASSERT_TRUE(server.Started()) << "the test's own server did not start";
    DeadLinkForTest shortBound(6);

    std::shared_ptr<db::Connection> other;
    ASSERT_EQ(db::OpenConnection(db::Engine::PostgreSQL, server.At("127.0.0.1"), other), S_OK);
    ASSERT_EQ(other->Execute("CREATE TABLE clienti (id integer PRIMARY KEY, saldo integer)"), S_OK);
    ASSERT_EQ(other->Execute("INSERT INTO clienti VALUES (1, 0)"), S_OK);

    std::shared_ptr<db::Connection> gone;
    std::string error;
    ASSERT_EQ(link.Open(db::Engine::PostgreSQL, server.At(link.ServerAddress()), gone, error), S_OK) << error;
    ASSERT_EQ(Row(*gone, "SELECT host(inet_client_addr())"), std::vector<std::string>{"10.213." +
                                                                                       std::to_string(getpid() % 250) + ".2"});
    const std::vector<std::string> pid = Row(*gone, "SELECT pg_backend_pid()");
    ASSERT_EQ(pid.size(), 1u);
    ASSERT_EQ(gone->BeginTransaction(db::Isolation::ReadCommitted), S_OK);
    ASSERT_EQ(gone->Execute("UPDATE clienti SET saldo = 100 WHERE id = 1"), S_OK);
    ASSERT_EQ(gone->Execute("SELECT pg_advisory_xact_lock(4711)"), S_OK);

    ASSERT_TRUE(link.Cut());
    ASSERT_EQ(other->Execute("SET lock_timeout = '60s'"), S_OK);
    std::int64_t changed = 0;
    EXPECT_EQ(other->Execute("UPDATE clienti SET saldo = saldo + 1 WHERE id = 1", &changed), S_OK);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Row(*other, "SELECT CASE WHEN pg_try_advisory_lock(4711) THEN 1 ELSE 0 END"),
              std::vector<std::string>{"1"});
    // Nothing of the dead workstation's transaction stayed.
    EXPECT_EQ(Row(*other, "SELECT saldo FROM clienti WHERE id = 1"), std::vector<std::string>{"1"});
    EXPECT_EQ(Row(*other, "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid[0]),
              std::vector<std::string>{"0"});
}

} // namespace
