// A link between the program and a server on this machine that a test cuts: a relay on a loopback
// port of its own, each connection made through it passed on to the server's port both ways.
// Cut, every connection through it ends at once (both ends told, as when the network between
// them fails and the session is given up) and every new one is closed as it comes, until the
// link is laid again. Its sockets are closed on exec, so that a server the test starts again
// holds none of them open.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace dbtest {

class CutLink {
public:
    explicit CutLink(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&at), &size) != 0 || pipe2(m_wake, O_CLOEXEC) != 0)
            return;
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { Relay(); });
    }
    ~CutLink()
    {
        m_stop = true;
        if (m_thread.joinable()) {
            (void)!write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (const auto& [a, b] : m_pairs) {
            close(a);
            close(b);
        }
        for (const int fd : {m_listen, m_wake[0], m_wake[1]})
            if (fd >= 0)
                close(fd);
    }
    CutLink(const CutLink&) = delete;
    CutLink& operator=(const CutLink&) = delete;

    // The port the program connects to (0 when the relay could not start).
    std::string Port() const { return std::to_string(m_port); }

    void Cut()
    {
        m_cut = true;
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [a, b] : m_pairs) {
            shutdown(a, SHUT_RDWR);
            shutdown(b, SHUT_RDWR);
        }
    }
    void Lay() { m_cut = false; }

private:
    void Relay()
    {
        std::vector<char> buffer(1 << 16);
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                for (const auto& [a, b] : m_pairs) {
                    fds.push_back({a, POLLIN, 0});
                    fds.push_back({b, POLLIN, 0});
                }
            }
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0 && m_cut) {
                    close(client);
                } else if (client >= 0) {
                    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    sockaddr_in to{};
                    to.sin_family = AF_INET;
                    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                    to.sin_port = htons(static_cast<std::uint16_t>(m_serverPort));
                    if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                        close(client);
                        if (server >= 0)
                            close(server);
                    } else {
                        const std::lock_guard<std::mutex> lock(m_mutex);
                        m_pairs.emplace_back(client, server);
                    }
                }
            }
            // Each end's data passed to the other; an end closed or failing ends the pair.
            std::vector<std::pair<int, int>> ended;
            for (std::size_t i = 2; i + 1 < fds.size(); i += 2)
                for (const int side : {0, 1}) {
                    const pollfd& from = fds[i + static_cast<std::size_t>(side)];
                    const int to = fds[i + 1 - static_cast<std::size_t>(side)].fd;
                    if (!(from.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t n = read(from.fd, buffer.data(), buffer.size());
                    bool ok = n > 0;
                    for (ssize_t sent = 0; ok && sent < n;) {
                        const ssize_t w = send(to, buffer.data() + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
                        ok = w > 0;
                        sent += ok ? w : 0;
                    }
                    if (!ok) {
                        ended.emplace_back(fds[i].fd, fds[i + 1].fd);
                        break;
                    }
                }
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (const auto& pair : ended) {
                std::erase(m_pairs, pair);
                shutdown(pair.first, SHUT_RDWR);
                shutdown(pair.second, SHUT_RDWR);
                close(pair.first);
                close(pair.second);
            }
        }
    }

    int m_serverPort;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<bool> m_cut{false};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_pairs;
    std::thread m_thread;
};

} // namespace dbtest
