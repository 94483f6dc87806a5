/*
 * Runs a private database server through a shell script chosen by engine, and breaks a session's
 * connection around a commit. The constructor reads host, port, user and password from the output
 * of the start command; CreateDatabase and ConnectionString build on them. A port that stays empty
 * is what marks the server as not running. LoseNextCommit uses the connection layer's commit hooks
 * either to restart the server before a commit is sent or to cut the session's socket after it.
 */
#include "OwnServer.h"

#include "BuildPaths.h"

#include "db/ConnectionString.h"
#include "db/MariaConnection.h"
#include "db/PgConnection.h"
#include "db/Reconnect.h"
#include "db/Utf8.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace testenv {

OwnServer::OwnServer(db::Engine engine) : m_engine(engine)
{
    char pattern[] = "/tmp/brivolta-own.XXXXXX";
    // With no folder m_dir stays empty, and the destructor has nothing to stop or remove.
    if (!mkdtemp(pattern))
        return;
    m_dir = pattern;
    // The server runs as its own user, which must reach its folder inside.
    chmod(m_dir.c_str(), 0755);
    std::string out;
    // After a failed start m_dir is still set, so the destructor runs the stop command and removes
    // the folder all the same.
    if (!Script("start", &out)) {
        std::fprintf(stderr, "the test's own server did not start: %s\n", out.c_str());
        return;
    }
    // The output also carries the script's error messages, so words without an equals sign are
    // skipped. Each pair is split at its first one: port=5433 gives key port and value 5433, and a
    // password may contain further equals signs but no blanks.
    std::istringstream in(out);
    std::string pair, port;
    while (in >> pair) {
        const auto eq = pair.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        if (key == "host") m_host = value;
        else if (key == "port") port = value;
        else if (key == "user") m_user = value;
        else if (key == "password") m_password = value;
    }
    m_port = port;
}

OwnServer::~OwnServer()
{
    if (m_dir.empty())
        return;
    // The server's files lie inside m_dir, so it is stopped before the folder is deleted.
    Script("stop");
    std::system(("rm -rf '" + m_dir + "'").c_str());
}

bool OwnServer::Script(const std::string& command, std::string* out)
{
    const char* script = m_engine == db::Engine::MariaDB ? "mariadb.sh" : "pgcluster.sh";
    // The server runs as a user of its own, who cannot reach the test's private temporary folder;
    // a MariaDB server killed keeps every commit it answered.
    const std::string line = std::string("TMPDIR=/tmp MARIADB_LOG_AT_COMMIT=1 bash '") + buildpaths::SourceDir() + "/scripts/" + script + "' " + command +
                             " '" + m_dir + "/server' 2>&1";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return false;
    std::array<char, 512> buffer{};
    std::string text;
    // The output is read to its end before pclose, so the script can neither block on a full pipe
    // nor lose its reader midway.
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe))
        text += buffer.data();
    const int status = pclose(pipe);
    if (out)
        *out = text;
    return status == 0;
}

std::wstring OwnServer::CreateDatabase(const std::string& name)
{
    db::ConnectParams params;
    params.host = m_host;
    params.port = m_port;
    params.user = m_user;
    params.password = m_password;
    std::shared_ptr<db::Connection> connection;
    // The name goes into the statement unquoted, so it must be a plain SQL identifier.
    if (db::OpenConnection(m_engine, params, connection) != S_OK ||
        connection->Execute("CREATE DATABASE " + name) != S_OK)
        return std::wstring();
    connection.reset();
    return ConnectionString(name, m_port);
}

std::wstring OwnServer::ConnectionString(const std::string& name, const std::string& port) const
{
    // MariaDB takes the port in a property of its own (Percorso); for PostgreSQL it follows the
    // host after a comma, as in localhost,5433.
    if (m_engine == db::Engine::MariaDB)
        return db::BuildConnectionString({{L"Provider", L"MyZor.MyZorProv.1"},
                                           {L"Password", db::FromUtf8(m_password)},
                                           {L"ID utente", db::FromUtf8(m_user)},
                                           {L"Origine dati", db::FromUtf8(m_host)},
                                           {L"Percorso", db::FromUtf8(port)},
                                           {L"Catalogo iniziale", db::FromUtf8(name)}},
                                          false);
    return db::ServerConnectionString(db::FromUtf8(name), db::FromUtf8(m_host + "," + port), db::FromUtf8(m_user),
                                      db::FromUtf8(m_password));
}

bool OwnServer::Restart()
{
    return Script("restart");
}

bool OwnServer::Halt()
{
    return Script("halt");
}

bool OwnServer::Resume()
{
    return Script("resume");
}

void LoseTheAnswer(int socket)
{
    // Only waits until the answer is readable and leaves it unread; it is lost with the old socket
    // below.
    pollfd answer{socket, POLLIN, 0};
    poll(&answer, 1, 10000);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    // With its peer closed, pair[0] reads as an ended connection. dup2 puts it under the number
    // the client library already holds, so the library meets the end at its next read without its
    // descriptor changing.
    close(pair[1]);
    dup2(pair[0], socket);
    close(pair[0]);
}

int SessionSocket(const db::CSession& session)
{
    const std::shared_ptr<db::Connection>& connection = session.GetConnection();
    if (auto* pg = dynamic_cast<db::PgConnection*>(connection.get()))
        return PQsocket(pg->raw());
    if (auto* maria = dynamic_cast<db::MariaConnection*>(connection.get()))
        return static_cast<int>(mysql_get_socket(maria->raw()));
    return -1;
}

// The hooks capture this object, hence the destructor clears them; the server and session are kept
// by reference and must outlive it. The hooks are not told which session commits, so the first
// commit to reach the matching one while armed uses it up.
LoseNextCommit::LoseNextCommit(OwnServer& server, const db::CSession& session) : m_server(server), m_session(session)
{
    db::SetCommitSendingHook([this] {
        if (!m_armed || m_when != When::BeforeSent)
            return;
        // Disarmed before the restart and the callback, so that a commit made in meanwhile does
        // not fire the hook again.
        m_armed = false;
        m_server.Restart();
        if (m_meanwhile)
            m_meanwhile();
    });
    db::SetCommitSentHook([this] {
        if (!m_armed || m_when != When::AfterSent)
            return;
        m_armed = false;
        LoseTheAnswer(SessionSocket(m_session));
    });
}

LoseNextCommit::~LoseNextCommit()
{
    db::SetCommitSendingHook(nullptr);
    db::SetCommitSentHook(nullptr);
}

void LoseNextCommit::Arm(When when, std::function<void()> meanwhile)
{
    m_when = when;
    m_meanwhile = std::move(meanwhile);
    m_armed = true;
}

} // namespace testenv
