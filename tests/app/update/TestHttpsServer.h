// A small HTTPS server on loopback for the update's tests: a certificate of its own for
// 127.0.0.1 (written to a file the client is told to trust), files served from memory, and
// answers that fail on purpose: an error status, a body cut off, a body that stops half-way
// until the test lets it go on, a server error for the first requests.
#pragma once

#include <openssl/types.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testenv {

class TestHttpsServer {
public:
    static constexpr size_t kWhole = static_cast<size_t>(-1);

    struct Reply {
        std::string body;
        int status = 200;
        size_t cutAfter = kWhole;  // the connection closes after these body bytes
        size_t holdAfter = kWhole; // the body stops after these bytes until Release()
        int failFirst = 0;         // the first requests get 503
    };

    explicit TestHttpsServer(const std::filesystem::path& folder);
    ~TestHttpsServer();
    TestHttpsServer(const TestHttpsServer&) = delete;
    TestHttpsServer& operator=(const TestHttpsServer&) = delete;

    std::string Url() const;                              // https://127.0.0.1:<port>
    const std::filesystem::path& CaFile() const { return m_caFile; } // PEM of the certificate

    void Serve(const std::string& path, Reply reply);
    int Requests(const std::string& path) const;
    // A reply stopped half-way and waiting.
    bool Holding() const { return m_holding > 0; }
    // Lets held replies go on (and later ones pass without stopping).
    void Release();

private:
    void AcceptLoop();
    void Handle(int fd);
    bool ReadRequest(SSL* ssl, std::string& path);

    std::filesystem::path m_caFile;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::string, Reply> m_replies;
    std::map<std::string, int> m_requests;
    bool m_bReleased = false;
    bool m_bStopping = false;
    std::atomic<int> m_holding{0};
};

} // namespace testenv
