// Access to the throw-away PostgreSQL cluster that scripts/test.sh starts on loopback.
// BRIVOLTA_TEST_PG holds a libpq connection string of the cluster's superuser (database
// "postgres"); each test that needs a database makes a scratch one of its own.
#pragma once

#include <functional>
#include <string>

namespace testenv {

// The cluster's connection string; fails the current test when the cluster is not running.
std::string PgConnInfo();

// Parts of the connection string, for tests that build the program's own connection strings.
struct PgServer {
    std::string host, port, user, password;
};
PgServer PgServerInfo();

// A database created for the calling test and dropped when the object goes: empty, or a copy
// of a template database (see PgTemplateDatabase).
class ScratchPgDatabase {
public:
    explicit ScratchPgDatabase(const std::string& templateName = "template0");
    ~ScratchPgDatabase();
    ScratchPgDatabase(const ScratchPgDatabase&) = delete;
    ScratchPgDatabase& operator=(const ScratchPgDatabase&) = delete;

    const std::string& name() const { return m_name; }
    // Connection string to the scratch database.
    std::string connInfo() const;

private:
    std::string m_name;
};

// A database of the cluster that serves as the template of scratch databases, made once per
// cluster by `fill` (given the name of a new empty database, which it fills and leaves
// without a connection) and kept: `key` names its content, so a changed content gets a new
// one. Test processes that ask at once wait for the first to finish. Returns its name.
std::string PgTemplateDatabase(const std::string& key, const std::function<void(const std::string& name)>& fill);

} // namespace testenv

// Use at the top of a test: ends the test with a failure when the cluster is missing.
#define REQUIRE_PG()                                                                       \
    do {                                                                                   \
        if (::testenv::PgConnInfo().empty())                                               \
            GTEST_FAIL() << "BRIVOLTA_TEST_PG is not set: run the tests with scripts/test.sh"; \
    } while (0)
