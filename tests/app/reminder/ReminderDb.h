// Small main databases for the reminder's tests, on SQLite or on the test PostgreSQL: plants
// with the columns the maintenance rules read, and their visits.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include "PgTest.h"
#include "TestEnv.h"

#include <memory>
#include <optional>
#include <string>

namespace remindertest {

struct Day {
    int year, month, day;
};

// A plant with the columns the rules read (and an occupant's name); returns its key.
long AddPlant(const db::CSession& session, std::optional<long> anniVer, std::optional<Day> dataFumi = std::nullopt,
              int tipoImp = 0, const std::string& cognome = "Rossi");
// A visit; with a time of day when hour is not 0.
void AddVisit(const db::CSession& session, long plant, Day day, bool pulizia = false, bool controllo = true,
              bool pagato = false, int hour = 0);

class ReminderDb {
public:
    // An SQLite file in a temporary folder, or a scratch PostgreSQL database.
    static std::unique_ptr<ReminderDb> Sqlite();
    static std::unique_ptr<ReminderDb> Postgres();

    long AddPlant(std::optional<long> anniVer, std::optional<Day> dataFumi = std::nullopt, int tipoImp = 0,
                  const std::string& cognome = "Rossi")
    {
        return remindertest::AddPlant(session, anniVer, dataFumi, tipoImp, cognome);
    }
    void AddVisit(long plant, Day day, bool pulizia = false, bool controllo = true, bool pagato = false, int hour = 0)
    {
        remindertest::AddVisit(session, plant, day, pulizia, controllo, pagato, hour);
    }
    bool Exec(const std::string& sql);

    // The connection string the program would store for this database.
    std::wstring connection;
    db::CDataSource source;
    db::CSession session;
    std::string file; // the SQLite file

private:
    void Create();
    std::unique_ptr<testenv::TempDir> m_dir;
    std::unique_ptr<testenv::ScratchPgDatabase> m_pg;
};

} // namespace remindertest
