/*
 * Runs a small HTTPS server on a loopback port and answers each path with the reply a test
 * registered for it. The constructor makes a fresh key and self-signed certificate, leaves the
 * certificate as a PEM file in the given folder, and starts the accept thread last, once the
 * socket and wake pipe exist. That thread hands each connection to its own thread, which serves
 * one request and closes. Replies, request counts and the two flags are shared under m_mutex; the
 * destructor wakes and joins the threads before it frees what they use.
 */
#include "TestHttpsServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testenv {

namespace {

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test server: ") + what);
}

void AddExtension(X509* cert, int nid, const char* value)
{
    // The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
    // stores a copy, so the local extension is freed here.
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext && X509_add_ext(cert, ext, -1), "certificate extension");
    X509_EXTENSION_free(ext);
}

// A self-signed certificate for 127.0.0.1, valid for a day.
X509* MakeCertificate(EVP_PKEY* key)
{
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting an hour back tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    // Clients that connect by IP address match it against this entry.
    AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    Check(X509_sign(cert, key, EVP_sha256()) > 0, "signing the certificate");
    return cert;
}

bool WriteAll(SSL* ssl, const char* data, size_t size)
{
    while (size > 0) {
        // The cap keeps the length within int: 40000 bytes go out as 16384, 16384 and 7232. Empty
        // data succeeds without a call.
        const int n = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(size, 16384)));
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

TestHttpsServer::TestHttpsServer(const std::filesystem::path& folder)
    : m_caFile(folder / "server-ca.pem")
{
    // A client that goes away must not end the test process through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    EVP_PKEY* key = EVP_EC_gen("P-256");
    Check(key, "key");
    X509* cert = MakeCertificate(key);
    FILE* pem = std::fopen(m_caFile.c_str(), "w");
    Check(pem && PEM_write_X509(pem, cert), "writing the certificate");
    std::fclose(pem);

    m_ctx = SSL_CTX_new(TLS_server_method());
    // The context takes its own references, so the local certificate and key can be freed below.
    Check(m_ctx && SSL_CTX_use_certificate(m_ctx, cert) == 1 && SSL_CTX_use_PrivateKey(m_ctx, key) == 1, "TLS context");
    X509_free(cert);
    EVP_PKEY_free(key);

    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero, so the kernel picks a free one and getsockname reads it
    // back.
    Check(m_listen >= 0 && bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
              && listen(m_listen, 16) == 0 && getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) == 0,
          "listening socket");
    m_port = ntohs(addr.sin_port);
    Check(pipe(m_wake) == 0, "pipe");
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

TestHttpsServer::~TestHttpsServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_bStopping = true;
    }
    // Wakes the handlers holding back a reply; the byte in the pipe then ends the poll in
    // AcceptLoop.
    m_released.notify_all();
    (void)!write(m_wake[1], "x", 1);
    // Once the acceptor has ended nobody appends to m_connections, so the loop needs no lock.
    // Holding one would block handlers that still need the mutex.
    m_acceptor.join();
    for (auto& t : m_connections)
        t.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
    SSL_CTX_free(m_ctx);
}

std::string TestHttpsServer::Url() const
{
    return "https://127.0.0.1:" + std::to_string(m_port);
}

void TestHttpsServer::Serve(const std::string& path, Reply reply)
{
    std::lock_guard lock(m_mutex);
    m_replies[path] = std::move(reply);
    // Registering a path again restarts its count, and with it failFirst.
    m_requests[path] = 0;
}

int TestHttpsServer::Requests(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
}

// The flag stays set, so replies that reach their hold point later do not wait.
void TestHttpsServer::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
    }
    m_released.notify_all();
}

void TestHttpsServer::AcceptLoop()
{
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0)
            continue;
        // Checked before the listener, so stopping wins over a pending connection.
        if (fds[1].revents)
            return;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // A stuck client must not keep the server from ending, but a client slowed down by a
        // loaded machine must not be cut off: far longer than any test waits, shorter than
        // the time a test may take.
        timeval timeout{120, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::lock_guard lock(m_mutex);
        m_connections.emplace_back([this, fd] { Handle(fd); });
    }
}

bool TestHttpsServer::ReadRequest(SSL* ssl, std::string& path)
{
    std::string request;
    char buffer[4096];
    // The blank line may arrive split over two reads, so the whole text gathered so far is
    // searched.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0 || request.size() > 65536)
            return false;
        request.append(buffer, static_cast<size_t>(n));
    }
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives "/a".
    const size_t start = request.find(' ');
    const size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return false;
    path = request.substr(start + 1, end - start - 1);
    return true;
}

void TestHttpsServer::Handle(int fd)
{
    SSL* ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, fd);
    std::string path;
    if (SSL_accept(ssl) == 1 && ReadRequest(ssl, path)) {
        Reply reply;
        {
            std::lock_guard lock(m_mutex);
            // The count before this request: with failFirst 2, requests seeing 0 and 1 get 503 and
            // the third gets the reply. Unregistered paths are counted too.
            const int seen = m_requests[path]++;
            auto it = m_replies.find(path);
            if (it == m_replies.end())
                reply = Reply{"Not Found", 404};
            else if (seen < it->second.failFirst)
                reply = Reply{"Service Unavailable", 503};
            else
                reply = it->second;
        }
        // Content-Length gives the full body size even when cutAfter shortens it, so the client
        // can tell that bytes are missing.
        const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status)
            + "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(reply.body.size())
            + "\r\nConnection: close\r\n\r\n";
        // With a body of 100, holdAfter 40 and cutAfter 70, 40 bytes go out, then 30 more after
        // the release. A cut below holdAfter skips the wait.
        const size_t sent = std::min({reply.body.size(), reply.cutAfter, reply.holdAfter});
        bool ok = WriteAll(ssl, head.data(), head.size()) && WriteAll(ssl, reply.body.data(), sent);
        if (ok && sent < reply.body.size() && sent == reply.holdAfter) {
            ++m_holding;
            {
                std::unique_lock lock(m_mutex);
                // The mutex is free during the wait, so other requests proceed. The predicate also
                // covers a Release that came earlier.
                m_released.wait(lock, [this] { return m_bReleased || m_bStopping; });
            }
            --m_holding;
            const size_t rest = std::min(reply.body.size(), reply.cutAfter) - sent;
            ok = WriteAll(ssl, reply.body.data() + sent, rest);
        }
        if (ok)
            SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    close(fd);
}

} // namespace testenv
