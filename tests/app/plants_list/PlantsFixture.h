// Small plants databases for the plants list's tests, on SQLite or on the test PostgreSQL.
#pragma once

#include "SchemaDb.h"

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
class PlantsDb : public testenv::SchemaDb {
public:
    // An SQLite file in a temporary folder, or a scratch PostgreSQL database.
    static std::unique_ptr<PlantsDb> Sqlite();
    static std::unique_ptr<PlantsDb> Postgres();
    // A database of a server of the test's own.
    static std::unique_ptr<PlantsDb> OnServer(const std::wstring& connection);

    // Inserts in order; returns the keys.
    std::vector<long> Add(const std::vector<Plant>& plants);
    void AddBurners(const std::vector<Burner>& burners);
    long CountRows(const std::string& table);
    std::string NoteOf(long plant);
};

} // namespace plantstest
