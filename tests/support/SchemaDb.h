// A database of the program's current schema on one engine, with a session on it: an SQLite
// file in a temporary folder or a scratch PostgreSQL database. The suites' own fixtures derive
// from it and add their rows. Built with the program's schema, so only suites that compile or
// link the program's sources take SchemaDb.cpp.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include "PgTest.h"
#include "TestEnv.h"

#include <memory>
#include <string>

namespace testenv {

class SchemaDb {
public:
    // One statement without rows; false on failure.
    bool Exec(const std::string& sql);

    // Another workstation on the same database: a session on a connection of its own.
    db::CSession& Other();

    db::CSession session;
    bool postgres = false;
    std::string file; // the SQLite file

protected:
    // "Brivolta.mdb" in a temporary folder named after folderPrefix.
    void OpenSqlite(const char* folderPrefix);
    void OpenPostgres();
    // A database of a server of the test's own, by the program's connection string.
    void OpenServer(const std::wstring& connection);

private:
    void Create();
    db::CDataSource m_source;
    std::wstring m_connection;
    db::CDataSource m_otherSource;
    db::CSession m_other;
    std::unique_ptr<TempDir> m_dir;
    std::unique_ptr<ScratchPgDatabase> m_pg;
};

} // namespace testenv
