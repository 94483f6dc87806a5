/*
 * Builds a throwaway main database on the requested engine and fills it with the field catalogue,
 * so tests can query and edit real rows. The constructor opens the connection, creates the schema
 * and inserts the catalogue through AddCampo, stopping at the first failure with a text in
 * m_error. IdOf and DeleteCampo then work on the same session. Callers check ok() before using the
 * session, because a failed constructor does not throw for the failures it detects itself.
 */
#include "CatalogueDb.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "core/records/CampiSet.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"
#include "db/Command.h"
#include "db/ConnectionString.h"
#include "db/PgProvider.h"
#include "db/Utf8.h"

#include <cwchar>

namespace exporttest {

// One of the two pointers is set, depending on the engine. The header declares m_state before the
// connection members, so it is destroyed after them and the storage outlives the connection.
struct CatalogueDb::State {
    std::unique_ptr<testenv::TempDir> dir;
    std::unique_ptr<testenv::ScratchPgDatabase> pg;
};

namespace {

// Clears the whole buffer and copies at most capacity - 1 characters, so the result is terminated
// and a longer text is cut.
void Put(wchar_t* out, std::size_t capacity, const wchar_t* text)
{
    std::wmemset(out, 0, capacity);
    std::wcsncpy(out, text, capacity - 1);
}

template <std::size_t N>
void Put(wchar_t (&out)[N], const wchar_t* text)
{
    Put(out, N, text);
}

} // namespace

CatalogueDb::CatalogueDb(db::Engine engine) : m_state(std::make_unique<State>())
{
    std::wstring connection;
    if (engine == db::Engine::SQLite) {
        m_state->dir = std::make_unique<testenv::TempDir>("catalogue");
        const auto file = m_state->dir->path() / "Brivolta.mdb";
        testenv::WriteFile(file, "");
        connection = db::JetConnectionString(db::FromUtf8(file.string()));
    } else {
        if (testenv::PgConnInfo().empty()) {
            m_error = "no PostgreSQL cluster";
            return;
        }
        m_state->pg = std::make_unique<testenv::ScratchPgDatabase>();
        const testenv::PgServer s = testenv::PgServerInfo();
        connection = db::ServerConnectionString(db::FromUtf8(m_state->pg->name()), db::FromUtf8(s.host + "," + s.port),
                                                db::FromUtf8(s.user), db::FromUtf8(s.password));
    }
    if (m_dataSource.OpenFromInitializationString(connection.c_str()) != S_OK || m_session.Open(m_dataSource) != S_OK) {
        m_error = "cannot open the database";
        return;
    }
    // The helpers go in before the schema, and only on PostgreSQL.
    if (engine == db::Engine::PostgreSQL && db::InstallPgHelpers(*m_session.GetConnection()) != S_OK) {
        m_error = "cannot install the helpers";
        return;
    }
    for (const std::string& sql : schema::CreateSchemaSql(engine)) {
        if (m_session.Execute(db::FromUtf8(sql).c_str()) != S_OK) {
            m_error = "failed: " + sql;
            return;
        }
    }
    for (const schema::CampoDef& c : schema::FieldCatalogue()) {
        if (!AddCampo(db::FromUtf8(c.tabOriginale).c_str(), db::FromUtf8(c.originale).c_str(),
                      db::FromUtf8(c.tabUtente).c_str(), db::FromUtf8(c.utente).c_str())) {
            m_error = std::string("cannot insert ") + c.originale;
            return;
        }
    }
    // This row comes on top of the catalogue; its category and field name both contain an
    // apostrophe.
    if (!AddCampo(L"Impianti", L"Matricola", kApostropheCategory, L"Matricola dell'impianto"))
        m_error = "cannot insert the apostrophe category";
}

// The session is closed before the data source it was opened on.
CatalogueDb::~CatalogueDb()
{
    m_session.Close();
    m_dataSource.Close();
}

long CatalogueDb::AddCampo(const wchar_t* tabOriginale, const wchar_t* originale, const wchar_t* tabUtente,
                           const wchar_t* utente)
{
    CCampiSet set;
    // The rowset is opened here to insert through it, not to read a row, so the key parameter is
    // set to 0.
    set.m_IDCampoParam = 0;
    if (set.OpenRowset(m_session) != S_OK)
        return 0;
    Put(set.m_TabOriginale, tabOriginale);
    Put(set.m_Originale, originale);
    Put(set.m_TabUtente, tabUtente);
    Put(set.m_Utente, utente);
    // Each bound column needs a status and a length besides its value. Lengths are in bytes
    // without the terminator: "Impianti" gives 8 * sizeof(wchar_t).
    set.m_TabOriginaleStatus = set.m_OriginaleStatus = set.m_TabUtenteStatus = set.m_UtenteStatus = DBSTATUS_S_OK;
    set.m_TabOriginaleLength = std::wcslen(set.m_TabOriginale) * sizeof(wchar_t);
    set.m_OriginaleLength = std::wcslen(set.m_Originale) * sizeof(wchar_t);
    set.m_TabUtenteLength = std::wcslen(set.m_TabUtente) * sizeof(wchar_t);
    set.m_UtenteLength = std::wcslen(set.m_Utente) * sizeof(wchar_t);
    if (set.Insert(1) != S_OK)
        return 0;
    // The key is read back from the record after the insert.
    return set.m_IDCampo;
}

// Reads the whole table and compares in C++, so the match is exact and case-sensitive whatever the
// engine's collation. A failed query also answers 0.
long CatalogueDb::IdOf(const wchar_t* tabOriginale, const wchar_t* originale)
{
    db::CCommand<db::CDynamicAccessor> rows;
    if (rows.Open(m_session, L"SELECT IDCampo, TabOriginale, Originale FROM Campi") != S_OK)
        return 0;
    while (rows.MoveNext() == S_OK) {
        std::wstring table, column;
        LONG id = 0;
        rows.GetValue(1, id);
        rows.GetValue(2, table);
        rows.GetValue(3, column);
        if (table == tabOriginale && column == originale)
            return id;
    }
    return 0;
}

bool CatalogueDb::DeleteCampo(long id)
{
    // Success means the statement ran; an id that matches no row deletes nothing and is not told
    // apart here.
    return m_session.Execute(db::FromUtf8("DELETE FROM Campi WHERE IDCampo = " + std::to_string(id)).c_str()) == S_OK;
}

} // namespace exporttest
