// One fixture for every engine: an SQLite file in a temporary folder, a scratch PostgreSQL
// database or a scratch MariaDB database, opened through the program's own connection strings.
#pragma once

#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dbtest {

std::string EngineName(const ::testing::TestParamInfo<db::Engine>& info);

// Creates an empty SQLite database file.
void CreateSqliteFile(const std::string& path);

class DbEngineTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs SQL that must succeed.
    void Exec(const wchar_t* sql);
    // The single integer of a query, -1 without a row.
    long long Scalar(const wchar_t* sql);

    std::wstring m_connectionString;
    db::CDataSource m_dataSource;
    db::CSession m_session;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace dbtest
