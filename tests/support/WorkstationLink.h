// A workstation's network for a test that cuts it: a namespace of its own joined to this one by a
// pair of virtual cables, the server's end 10.S.N.1 and the workstation's 10.S.N.2 (S given, N
// from the process). Taken down, nothing of the workstation's reaches the server any more, nor
// the server's probes and answers the workstation. Needs root.
#pragma once

#include "db/Provider.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace testenv {

// Runs a shell command without its output; its exit status.
inline int RunQuietly(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

class WorkstationLink {
public:
    explicit WorkstationLink(int second = 213)
    {
        const int pid = static_cast<int>(getpid());
        m_ns = "brvdl" + std::to_string(pid);
        m_here = m_ns + "a";
        m_there = m_ns + "b";
        const std::string net = "10." + std::to_string(second) + "." + std::to_string(pid % 250) + ".";
        m_serverAddress = net + "1";
        m_network = net + "0/30";
        if (RunQuietly("ip netns add " + m_ns) != 0) {
            m_error = "ip netns add failed";
            return;
        }
        m_made = true;
        if (RunQuietly("ip link add " + m_here + " type veth peer name " + m_there + " netns " + m_ns) != 0 ||
            RunQuietly("ip addr add " + m_serverAddress + "/30 dev " + m_here) != 0 ||
            RunQuietly("ip link set " + m_here + " up") != 0 ||
            RunQuietly("ip -n " + m_ns + " addr add " + net + "2/30 dev " + m_there) != 0 ||
            RunQuietly("ip -n " + m_ns + " link set " + m_there + " up") != 0 ||
            RunQuietly("ip -n " + m_ns + " link set lo up") != 0)
            m_error = "the virtual cable could not be laid";
    }
    ~WorkstationLink()
    {
        if (!m_made)
            return;
        // The cable explicitly: the namespace lingers while a socket of it still retransmits.
        RunQuietly("ip link del " + m_here);
        RunQuietly("ip netns del " + m_ns);
    }
    WorkstationLink(const WorkstationLink&) = delete;
    WorkstationLink& operator=(const WorkstationLink&) = delete;

    const std::string& Error() const { return m_error; }
    const std::string& ServerAddress() const { return m_serverAddress; }
    const std::string& Network() const { return m_network; }

    // Moves the calling thread into the workstation's namespace: the sockets it makes from then on
    // are the workstation's (a socket belongs to the namespace of the thread that made it).
    bool Enter() const
    {
        const int fd = open(("/run/netns/" + m_ns).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool entered = setns(fd, CLONE_NEWNET) == 0;
        close(fd);
        return entered;
    }

    // Opens a connection from inside the workstation's namespace (on a thread of its own).
    HRESULT Open(db::Engine engine, const db::ConnectParams& p, std::shared_ptr<db::Connection>& conn,
                 std::string& error) const
    {
        HRESULT hr = E_FAIL;
        std::thread inside([&] {
            if (!Enter()) {
                error = "cannot enter the namespace";
                return;
            }
            db::ErrorRecords errors;
            hr = db::OpenConnection(engine, p, conn, &errors);
            if (!errors.empty())
                error = errors.front().message;
        });
        inside.join();
        return hr;
    }

    // The workstation's network goes: its end of the cable down.
    bool Cut() const { return RunQuietly("ip -n " + m_ns + " link set " + m_there + " down") == 0; }
    // Laid again.
    bool Mend() const { return RunQuietly("ip -n " + m_ns + " link set " + m_there + " up") == 0; }

private:
    std::string m_ns, m_here, m_there, m_serverAddress, m_network, m_error;
    bool m_made = false;
};

} // namespace testenv
