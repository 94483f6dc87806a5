/*
 * Prepares databases for the options tests, queries the PostgreSQL test server and simulates
 * button clicks. MakeSqliteDatabase turns table definitions into SQL and passes it to SqliteExec.
 * Both server functions open a connection of their own and close it before returning, but they
 * report errors differently: PgAdminQuery fails the running test, while PgAdminExec hands the text
 * back for the caller to judge.
 */
#include "OptionsTestSupport.h"

#include "PgTest.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <wx/app.h>

void SqliteExec(const std::filesystem::path& file, const std::vector<std::string>& statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const auto& sql : statements) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            // A failed statement is reported and the loop goes on with the next one. SQLite
            // allocates the message, so it has to be released with sqlite3_free.
            ADD_FAILURE() << sql << ": " << (error ? error : "");
            sqlite3_free(error);
        }
    }
    sqlite3_close(db);
}

void MakeSqliteDatabase(const std::filesystem::path& file, const std::vector<schema::TableDef>& tables)
{
    // SQLite creates a missing file but not a missing folder.
    std::filesystem::create_directories(file.parent_path());
    SqliteExec(file, schema::CreateSchemaSql(db::Engine::SQLite, tables, schema::kCurrentVersion));
}

namespace {

std::string AdminConnInfo(const std::string& database)
{
    const testenv::PgServer s = testenv::PgServerInfo();
    return "host=" + s.host + " port=" + s.port + " user=" + s.user + " password=" + s.password +
           " dbname=" + database;
}

} // namespace

Rows PgAdminQuery(const std::string& sql, const std::string& database)
{
    Rows rows;
    PGconn* conn = PQconnectdb(AdminConnInfo(database).c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << PQerrorMessage(conn);
        // libpq requires PQfinish even after a failed connection, and the message must be read
        // before it.
        PQfinish(conn);
        return rows;
    }
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK)
        ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    else
        for (int i = 0; i < PQntuples(r); ++i) {
            rows.emplace_back();
            for (int c = 0; c < PQnfields(r); ++c)
                rows.back().push_back(PQgetisnull(r, i, c) ? "<null>" : PQgetvalue(r, i, c));
        }
    PQclear(r);
    PQfinish(conn);
    return rows;
}

std::string PgAdminExec(const std::string& sql, const std::string& database)
{
    PGconn* conn = PQconnectdb(AdminConnInfo(database).c_str());
    std::string error;
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied into a string, because the connection owns the message and PQfinish frees it.
        error = PQerrorMessage(conn);
    } else {
        PGresult* r = PQexec(conn, sql.c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            error = PQerrorMessage(conn);
        PQclear(r);
    }
    PQfinish(conn);
    return error;
}

std::string PgServerText()
{
    const testenv::PgServer s = testenv::PgServerInfo();
    return s.host + "," + s.port;
}

void PressButton(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << "button " << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // ProcessEvent runs the handler before it returns, so callers can check the outcome straight
    // away.
    button->GetEventHandler()->ProcessEvent(click);
}
