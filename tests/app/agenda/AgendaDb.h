// A main database for the agenda's tests, on either engine: the shipped empty database copied
// to a temporary folder, or a scratch database on the throw-away PostgreSQL cluster with the
// current schema. Rows are added with plain SQL of fixed test values.
#pragma once

#include "db/DataSource.h"
#include "db/Dialect.h"
#include "db/Session.h"

#include <memory>
#include <string>

namespace agendatest {

class AgendaDb {
public:
    // Opens the database; false (with the reason in `error`) when it cannot.
    bool Open(db::Engine engine, std::string& error);
    ~AgendaDb();

    db::CSession& Session() { return m_session; }
    bool IsServer() const { return m_engine == db::Engine::PostgreSQL; }
    // The SQLite file (empty on the server).
    const std::string& File() const { return m_file; }
    // The program's connection string of the database, for another workstation's session.
    const std::wstring& Connection() const { return m_connection; }

    // Runs a statement; fails the current test when it does not succeed.
    void Exec(const std::string& sql);

    // A plant with only the columns the agenda reads; null texts as nullptr.
    struct Plant {
        long id = 0;
        const char* anniVer = "NULL"; // an SQL literal
        const char* ragSocOcc = nullptr;
        const char* nomeOcc = nullptr;
        const char* cognomeOcc = nullptr;
        const char* ragSocTit = nullptr;
        const char* nomeTit = nullptr;
        const char* cognomeTit = nullptr;
        const char* costruttore = nullptr;
        const char* caldaia = nullptr;
        const char* matricola = nullptr;
    };
    void AddPlant(const Plant& plant);
    // A visit row of a plant (one per burner); the date as 'YYYY-MM-DD'.
    void AddVisit(long plant, const std::string& date, int pulizia = 0, int controllo = 0);
    // An appointment; the times as 'YYYY-MM-DD HH:MM:SS'.
    void AddAppointment(long id, const std::string& start, const std::string& end, const std::string& subject,
                        int tipo = 0, const std::string& description = "");

private:
    struct State;
    std::shared_ptr<State> m_state;
    db::Engine m_engine = db::Engine::SQLite;
    std::string m_file;
    std::wstring m_connection;
    db::CDataSource m_dataSource;
    db::CSession m_session;
};

// The SQL literal of a text, or NULL.
std::string Literal(const char* text);

} // namespace agendatest
