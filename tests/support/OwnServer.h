// A server of the test's own, started in a temporary folder with the test script's helpers
// (scripts/pgcluster.sh, scripts/mariadb.sh), so that a test may restart or stop it without
// disturbing the other tests, which share the servers the test script started. As an office's
// server, it keeps every commit it answered when it is killed.
#pragma once

#include "db/Provider.h"
#include "db/Session.h"

#include <functional>
#include <string>

namespace testenv {

class OwnServer {
public:
    // Starts a PostgreSQL cluster or a MariaDB server; IsRunning says whether it came up.
    explicit OwnServer(db::Engine engine);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    bool IsRunning() const { return !m_port.empty(); }
    db::Engine engine() const { return m_engine; }
    // Makes an empty database; the program's connection string to it (empty when it failed).
    std::wstring CreateDatabase(const std::string& name);
    // The program's connection string to a database of the server's reached through another port
    // of this machine (a link a test cuts), and the server's own port.
    std::wstring ConnectionString(const std::string& name, const std::string& port) const;
    const std::string& Port() const { return m_port; }
    // Restarted as an administrator does it (PostgreSQL: a fast restart, which ends every
    // session; MariaDB: killed and started again), on the same port.
    bool Restart();
    // Stopped (MariaDB: killed), then started again on the same port.
    bool Halt();
    bool Resume();

private:
    bool Script(const std::string& command, std::string* out = nullptr);

    db::Engine m_engine;
    std::string m_dir;
    std::string m_host, m_port, m_user, m_password;
};

// The socket of a server session's connection (PostgreSQL or MariaDB), for a test that cuts it.
int SessionSocket(const db::CSession& session);
// Once the server's answer on the socket has come (up to ten seconds), the socket is cut: the
// answer never reaches the program, which finds the connection ended, as when the network or the
// server went down between a command and its answer.
void LoseTheAnswer(int socket);

// The connection layer's commit hooks armed for one commit of `session` at a time: AfterSent cuts
// its connection once the server has the commit (the server keeps it, the answer is lost);
// BeforeSent restarts the server just before the commit is sent (the server never has it), then
// runs `meanwhile` (another workstation's work while the program is cut off). Disarmed when it goes.
class LoseNextCommit {
public:
    enum class When { AfterSent, BeforeSent };
    LoseNextCommit(OwnServer& server, const db::CSession& session);
    ~LoseNextCommit();
    LoseNextCommit(const LoseNextCommit&) = delete;
    LoseNextCommit& operator=(const LoseNextCommit&) = delete;

    void Arm(When when, std::function<void()> meanwhile = nullptr);
    // Armed and not yet fired.
    bool Armed() const { return m_armed; }

private:
    OwnServer& m_server;
    const db::CSession& m_session;
    bool m_armed = false;
    When m_when = When::AfterSent;
    std::function<void()> m_meanwhile;
};

} // namespace testenv
