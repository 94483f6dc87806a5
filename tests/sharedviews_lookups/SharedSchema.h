// The shared database's tables, from the one schema definition, on any engine, and a fixture
// over them: an SQLite file in a temporary folder or a scratch PostgreSQL database, each a copy
// of an empty shared database made once per run (a file copy on SQLite, a template database on
// PostgreSQL), or a scratch MariaDB database made with the schema (for the suites that run there).
#pragma once

#include "Lookups.h"
#include "db/Command.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace shvwtest {

// Creates every table of the shared schema (empty) on the session.
::testing::AssertionResult CreateSharedSchema(db::CSession& session);

// The empty shared database as an SQLite file, made once for the build tree; copy it.
std::filesystem::path EmptySqliteSchema();

std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info);

class SharedDbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // The connection string of a database on a server of the test's own (OwnServer.h), which
    // SetUp fills with the schema in place of the shared servers' copies; empty (the default):
    // none.
    virtual std::wstring OwnDatabase() { return std::wstring(); }

    // Inserts a row and returns the largest key of the table (the new row's).
    long Insert(const std::wstring& table, const std::wstring& key, const std::wstring& columns,
                const std::wstring& values);
    // The single integer of a query, -1 without a row.
    long long Scalar(const wchar_t* sql);
    // The engine's plan of a statement with its markers bound (an instant as its text), one
    // line a step.
    std::string Plan(const std::wstring& sql, const std::vector<SqlParam>& values);
    // The SQLite file the test works on (empty on a server).
    std::filesystem::path SqliteFile() const;

    db::CDataSource m_dataSource;
    db::CSession m_session;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

#define SHVW_ENGINES(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), \
                             ::shvwtest::EngineName)

// The two servers, for what only meets between workstations on a server.
#define SHVW_SERVERS(Suite)                                                                                      \
    INSTANTIATE_TEST_SUITE_P(Servers, Suite, ::testing::Values(db::Engine::PostgreSQL, db::Engine::MariaDB), \
                             ::shvwtest::EngineName)

} // namespace shvwtest
