// A server of the test's own, started in a temporary folder with the test script's helpers
// (scripts/pgcluster.sh, scripts/mariadb.sh), so that a test may restart or stop it without
// disturbing the other tests, which share the servers the test script started. As an office's
// server, it keeps every commit it answered when it is killed.
#pragma once

#include "db/Provider.h"
#include "db/Session.h"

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

} // namespace testenv
