// A workstation on MariaDB whose link to the server goes dead in the middle of a Finish, and which
// is then switched off: the server gives its session up, with its transaction and locks, within
// the program's dead-link bound, whatever its own keepalive (here a minute) and even while an
// answer of its own to the workstation was never acknowledged, so that the other workstations
// store again; nothing of the unfinished Finish is written.
#include "db/PgConnectOptions.h"
#include "db/Provider.h"

#include "WorkstationLink.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A MariaDB server of the test's own that listens on the cable's server end as well as on
// loopback.
class CableMariaServer {
public:
    explicit CableMariaServer(const testenv::WorkstationLink& link)
        : m_dir("/tmp/brv-mariadeadlink-" + std::to_string(static_cast<int>(getpid())))
    {
        // The cable's network as the server writes a host with a mask.
        const std::string network = link.Network().substr(0, link.Network().find('/')) + "/255.255.255.252";
        const std::string command = "TMPDIR=/tmp MARIADB_ALSO_AT='" + link.ServerAddress() + " " + network +
                                    "' bash '" BRIVOLTA_SOURCE_DIR "/scripts/mariadb.sh' start " + m_dir +
                                    " 2>/dev/null";
        std::string& out = m_out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, pipe))
                out += line;
            m_started = pclose(pipe) == 0;
        }
        std::istringstream words(out);
        for (std::string word; words >> word;) {
            const size_t eq = word.find('=');
            if (eq != std::string::npos)
                m_fields[word.substr(0, eq)] = word.substr(eq + 1);
        }
    }
    ~CableMariaServer() { testenv::RunQuietly("bash '" BRIVOLTA_SOURCE_DIR "/scripts/mariadb.sh' stop " + m_dir); }
    CableMariaServer(const CableMariaServer&) = delete;
    CableMariaServer& operator=(const CableMariaServer&) = delete;

    bool Started() const { return m_started && m_fields.count("port"); }
    const std::string& Said() const { return m_out; }
    db::ConnectParams At(const std::string& host, const std::string& database) const
    {
        db::ConnectParams p;
        p.host = host;
        p.port = m_fields.at("port");
        p.user = m_fields.at("user");
        p.password = m_fields.at("password");
        p.database = database;
        return p;
    }

private:
    std::string m_dir, m_out;
    std::map<std::string, std::string> m_fields;
    bool m_started = false;
};

// The first column of the first row of a query, as an integer (-1 when none).
long long Scalar(db::Connection& conn, const std::string& sql)
{
    std::unique_ptr<db::Statement> st;
    if (conn.Prepare(sql, st) != S_OK || st->Execute() != S_OK || st->MoveNext() != S_OK)
        return -1;
    return st->GetInt(0);
}

// The workstation, a process of its own in the cable's namespace, whose program's dead-link bound is
// `bound` seconds: it connects and starts its
// Finish (an invoice's header and row, the customer's balance), tells the test, then either stops
// between two statements or sends one that waits for a row the test holds. It never returns.
[[noreturn]] void Workstation(const testenv::WorkstationLink& link, const db::ConnectParams& at, int bound,
                              bool waitForARow, int tell)
{
    db::SetPgDeadLinkSeconds(bound);
    std::shared_ptr<db::Connection> conn;
    char told = 'x';
    if (link.Enter() && db::OpenConnection(db::Engine::MariaDB, at, conn) == S_OK &&
        conn->BeginTransaction(db::Isolation::ReadCommitted) == S_OK &&
        conn->Execute("INSERT INTO Fatture (IDFattura, Numero) VALUES (7, '7')") == S_OK &&
        conn->Execute("INSERT INTO SottoFatture (IDFattura, Qt) VALUES (7, 3)") == S_OK &&
        conn->Execute("UPDATE Clienti SET Saldo = Saldo + 100 WHERE IDCliente = 1") == S_OK)
        told = 'w';
    (void)!write(tell, &told, 1);
    if (told == 'w' && waitForARow)
        (void)conn->Execute("UPDATE Clienti SET Saldo = Saldo + 100 WHERE IDCliente = 2");
    for (;;)
        pause();
}

TEST(MariaDeadLink, AWorkstationCutOffAndSwitchedOffDuringAFinishGivesItsRowsBackWithinTheBound)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "cutting a workstation's link needs root, to make network namespaces";
    testenv::WorkstationLink link(214);
    if (!link.Error().empty())
        GTEST_SKIP() << "this machine cannot lay a link between network namespaces (" << link.Error() << ")";
    CableMariaServer server(link);
    ASSERT_TRUE(server.Started()) << "the test's own server did not start: " << server.Said();

    std::shared_ptr<db::Connection> admin;
    ASSERT_EQ(db::OpenConnection(db::Engine::MariaDB, server.At("127.0.0.1", ""), admin), S_OK);
    ASSERT_EQ(admin->Execute("CREATE DATABASE ufficio"), S_OK);
    std::shared_ptr<db::Connection> other;
    ASSERT_EQ(db::OpenConnection(db::Engine::MariaDB, server.At("127.0.0.1", "ufficio"), other), S_OK);
    for (const char* sql : {"CREATE TABLE Clienti (IDCliente INTEGER PRIMARY KEY, Saldo INTEGER)",
                            "CREATE TABLE Fatture (IDFattura INTEGER PRIMARY KEY, Numero VARCHAR(10))",
                            "CREATE TABLE SottoFatture (IDFattura INTEGER, Qt INTEGER)"})
        ASSERT_EQ(other->Execute(sql), S_OK) << sql;
    // The server's own keepalive would take a minute, and nothing at all while its answer waits.
    ASSERT_EQ(Scalar(*other, "SELECT @@global.tcp_keepalive_time + @@global.tcp_keepalive_interval * "
                             "@@global.tcp_keepalive_probes"),
              60);
    const int bound = 6;

    struct Case {
        const char* name;
        bool waitForARow;
    } const cases[] = {{"stopped between two statements", false},
                       {"waiting for a row another workstation held", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(other->Execute("DELETE FROM Clienti"), S_OK);
        ASSERT_EQ(other->Execute("INSERT INTO Clienti VALUES (1, 0), (2, 0)"), S_OK);
        // The row the workstation will wait for, held meanwhile.
        if (c.waitForARow) {
            ASSERT_EQ(other->BeginTransaction(db::Isolation::ReadCommitted), S_OK);
            ASSERT_EQ(other->Execute("UPDATE Clienti SET Saldo = 1 WHERE IDCliente = 2"), S_OK);
        }
        const db::ConnectParams at = server.At(link.ServerAddress(), "ufficio");
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const pid_t workstation = fork();
        ASSERT_GE(workstation, 0);
        if (workstation == 0) {
            close(pipe[0]);
            Workstation(link, at, bound, c.waitForARow, pipe[1]);
        }
        close(pipe[1]);
        char told = 0;
        const bool started = read(pipe[0], &told, 1) == 1 && told == 'w';
        close(pipe[0]);
        if (started && c.waitForARow) {
            // Once the server shows it waiting.
            const auto until = Clock::now() + std::chrono::seconds(20);
            while (Scalar(*admin, "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'") <
                       1 &&
                   Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        EXPECT_TRUE(link.Cut());
        kill(workstation, SIGKILL);
        int status = 0;
        waitpid(workstation, &status, 0);
        ASSERT_TRUE(started) << "the workstation did not start its Finish";
        // The row it waited for let go: the server answers it, and the answer finds no one.
        if (c.waitForARow) {
            ASSERT_EQ(other->Commit(), S_OK);
        }

        const auto cut = Clock::now();
        ASSERT_EQ(other->Execute("SET SESSION innodb_lock_wait_timeout = 1"), S_OK);
        std::int64_t changed = 0;
        HRESULT hr = E_FAIL;
        while (FAILED(hr) && Clock::now() < cut + std::chrono::seconds(bound + 20))
            hr = other->Execute("UPDATE Clienti SET Saldo = Saldo + 1 WHERE IDCliente = 1", &changed);
        const auto took = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - cut).count();
        ASSERT_EQ(hr, S_OK) << "the customer still held after " << took << " s";
        EXPECT_LE(took, bound + 5);
        EXPECT_EQ(changed, 1);
        // Nothing of the unfinished Finish.
        EXPECT_EQ(Scalar(*other, "SELECT Saldo FROM Clienti WHERE IDCliente = 1"), 1);
        EXPECT_EQ(Scalar(*other, "SELECT Saldo FROM Clienti WHERE IDCliente = 2"), c.waitForARow ? 1 : 0);
        EXPECT_EQ(Scalar(*other, "SELECT COUNT(*) FROM Fatture"), 0);
        EXPECT_EQ(Scalar(*other, "SELECT COUNT(*) FROM SottoFatture"), 0);
        // The cable laid again for the next case.
        ASSERT_TRUE(link.Mend());
    }
}

} // namespace
