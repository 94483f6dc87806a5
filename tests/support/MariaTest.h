// Access to the throw-away MariaDB server that scripts/test.sh starts on loopback.
// BRIVOLTA_TEST_MARIADB holds "host=... port=... user=... password=..." of a user that may
// create databases; each test that needs one makes a scratch database of its own.
#pragma once

#include <string>

namespace testenv {

struct MariaServer {
    std::string host, port, user, password;
};

// The server's parts; all empty when the server is not running.
MariaServer MariaServerInfo();

// The program's connection string of the MySQL kind for `database` ("" = the server alone).
std::wstring MariaConnectionString(const std::string& database);

// A database made for the calling test and dropped when the object goes.
class ScratchMariaDatabase {
public:
    ScratchMariaDatabase();
    ~ScratchMariaDatabase();
    ScratchMariaDatabase(const ScratchMariaDatabase&) = delete;
    ScratchMariaDatabase& operator=(const ScratchMariaDatabase&) = delete;

    const std::string& name() const { return m_name; }
    std::wstring connectionString() const { return MariaConnectionString(m_name); }

private:
    std::string m_name;
};

// Runs SQL on the server as the test user (no database selected); the first value of the
// first row, empty without one. Throws on a failure.
std::string RunOnMaria(const std::string& sql);

} // namespace testenv

// Use at the top of a test: ends the test with a failure when the server is missing.
#define REQUIRE_MARIADB()                                                                        \
    do {                                                                                         \
        if (::testenv::MariaServerInfo().host.empty())                                           \
            GTEST_FAIL() << "BRIVOLTA_TEST_MARIADB is not set: run the tests with scripts/test.sh"; \
    } while (0)
