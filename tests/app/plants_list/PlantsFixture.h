// Small plants databases for the plants list's tests, on SQLite or on the test PostgreSQL.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include "PgTest.h"
#include "TestEnv.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plantstest {

struct Day {
    int year, month, day;
};

// One plant; unset fields are null.
struct Plant {
    std::string nome{}, cognome{};
    std::optional<std::string> tipoInd{}, indirizzo{}, numCiv{}, comune{};
    std::optional<Day> installed{};
    std::optional<double> potenza{};
    std::optional<int> catImp{};
    int tipoImp = 0;
    std::string note{};
};

struct Burner {
    long plant = 0;
    std::optional<std::string> matricola{}, costruttore{}, modello{};
};

// A database of the current schema on one engine, with a session on it.
class PlantsDb {
public:
    // An SQLite file in a temporary folder, or a scratch PostgreSQL database.
    static std::unique_ptr<PlantsDb> Sqlite();
    static std::unique_ptr<PlantsDb> Postgres();

    // Inserts in order; returns the keys.
    std::vector<long> Add(const std::vector<Plant>& plants);
    void AddBurners(const std::vector<Burner>& burners);
    // One statement without rows; false on failure.
    bool Exec(const std::string& sql);
    long CountRows(const std::string& table);
    std::string NoteOf(long plant);

    db::CSession session;
    bool postgres = false;
    std::string file; // the SQLite file

private:
    void Create();
    db::CDataSource m_source;
    std::unique_ptr<testenv::TempDir> m_dir;
    std::unique_ptr<testenv::ScratchPgDatabase> m_pg;
};

} // namespace plantstest
