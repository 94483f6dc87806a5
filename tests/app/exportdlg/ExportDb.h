// A main database of the current schema on either engine for the export tests: the field
// catalogue, and plants, burners, maintainers and visits put in with plain SQL.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <memory>
#include <string>

namespace exportdlgtest {

class ExportDb {
public:
    explicit ExportDb(db::Engine engine);
    ~ExportDb();

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    db::CSession& session() { return m_session; }
    db::Engine engine() const { return m_engine; }

    // Runs one statement (UTF-8); false on failure.
    bool Exec(const std::string& sql);

    // The fixture most export tests share: plant 1 (category 0) with visits 10 and 12, plant
    // 2 (category 1) with two burners and visit 11, and maintainer 1.
    bool AddStandardRows();

private:
    struct State;
    std::unique_ptr<State> m_state;
    db::Engine m_engine;
    db::CDataSource m_dataSource;
    db::CSession m_session;
    std::string m_error;
};

} // namespace exportdlgtest
