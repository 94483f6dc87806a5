// A database made from the host's model that the test and the host runs after it work on: a
// database of the test cluster made from the model's template, joined with --db, or a new copy
// of the SQLite model.
#pragma once

#include "HostPgModel.h"
#include "HostRun.h"
#include "PgTest.h"

#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hosttest {

class ModelDatabase {
public:
    explicit ModelDatabase(bool server) : server(server) {}
    ~ModelDatabase()
    {
        m_session.Close();
        m_source.Close();
    }

    // Makes the database and opens the test's session on it.
    ::testing::AssertionResult Open()
    {
        std::wstring connection;
        if (server) {
            m_db = std::make_unique<testenv::ScratchPgDatabase>(shvwhost::PgModelTemplate());
            connection = shvwhost::PgServerString(m_db->name());
        } else {
            const std::filesystem::path model = NewModelFile();
            if (model.empty())
                return ::testing::AssertionFailure() << "no new model";
            connection = db::JetConnectionString(db::FromUtf8(model.string()));
        }
        if (m_source.OpenFromInitializationString(connection.c_str()) != S_OK || m_session.Open(m_source) != S_OK)
            return ::testing::AssertionFailure() << "cannot open the model database";
        return ::testing::AssertionSuccess();
    }

    // Runs these statements on it, stopping at the first that fails.
    ::testing::AssertionResult Execute(const std::vector<std::wstring>& statements)
    {
        for (const std::wstring& sql : statements)
            if (m_session.Execute(sql.c_str()) != S_OK)
                return ::testing::AssertionFailure() << db::ToUtf8(sql);
        return ::testing::AssertionSuccess();
    }

    // The host's arguments that open this database.
    std::vector<std::string> EngineArgs() const
    {
        std::vector<std::string> args{"--engine", server ? "pg" : "sqlite"};
        if (server)
            args.insert(args.end(), {"--db", m_db->name()});
        return args;
    }

    db::CSession& session() { return m_session; }

    const bool server;

private:
    std::unique_ptr<testenv::ScratchPgDatabase> m_db;
    db::CDataSource m_source;
    db::CSession m_session;
};

} // namespace hosttest
