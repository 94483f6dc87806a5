/*
 * Picks one of four databases in a fixed order, opens a source and a session on it, and then finds
 * the company to work on. A stored connection string wins, then the test cluster, then a named
 * file, then the copy of the model in the data folder. Each path settles the password-free profile
 * string before it opens the connection. Open must succeed before ChooseCompany, which reads
 * through the same session and adds a company if the table is empty. Failures come back as a false
 * or 0 result with the message in the error argument.
 */
#include "HostDatabase.h"
#include "BuildPaths.h"

#include "HostPgModel.h"
#include "PgTest.h"
#include "company/DitteDialog.h"
#include "data/DitteSet.h"
#include "db/ConnectionString.h"
#include "db/Utf8.h"
#include "win/folders.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <cwchar>
#include <functional>
#include <memory>
#include <stdexcept>

namespace shvwhost {

namespace {

// The profile keeps the connection without its password, as the program does.
wxString WithoutPassword(const std::wstring& connection)
{
    db::ConnectionPairs pairs;
    // A string that cannot be parsed gives an empty result, so its password never reaches the
    // profile by way of the raw text.
    if (!db::ParseConnectionString(connection, pairs))
        return wxString();
    // Names are compared trimmed and without case, so " PASSWORD " is dropped too, and so are
    // repeated pairs.
    std::erase_if(pairs, [](const auto& pair) { return wxString(pair.first).Strip(wxString::both).CmpNoCase("Password") == 0; });
    return db::BuildConnectionString(pairs, true);
}

} // namespace

// Defined here, where PgTest.h is included, because the header only forward-declares the class
// held by m_pg.
HostDatabase::HostDatabase() = default;

HostDatabase::~HostDatabase()
{
    // The session goes before the source it was opened on. m_pg is the first member declared and
    // so the last destroyed, after both connections are closed.
    m_session.Close();
    m_source.Close();
}

wxString HostDatabase::LastError(const wxString& what)
{
    // Until the session is open, the records come from the source. Only the first record is
    // appended, and without one the caller's text stands alone.
    const auto& records = m_session.IsOpen() ? m_session.GetErrorRecords() : m_source.GetErrorRecords();
    return records.empty() ? what : what + ": " + wxString::FromUTF8(records.front().message);
}

bool HostDatabase::OpenString(const std::wstring& connection, wxString& error)
{
    // The session is tried only once the source has opened.
    if (FAILED(m_source.OpenFromInitializationString(connection.c_str())) || FAILED(m_session.Open(m_source))) {
        error = LastError("Impossibile aprire il database");
        return false;
    }
    return true;
}

bool HostDatabase::Open(const DatabaseChoice& choice, wxString& error)
{
    if (!choice.connection.empty()) {
        db::ConnectionPairs pairs;
        // The prefix test also accepts a versioned provider: "sqloledb.1" is upper-cased and
        // counts as a server.
        m_server = db::ParseConnectionString(choice.connection.ToStdWstring(), pairs) &&
                   wxString(db::FindConnectionValue(pairs, L"Provider")).Upper().StartsWith("SQLOLEDB");
        m_profileConnection = WithoutPassword(choice.connection.ToStdWstring());
        return OpenString(choice.connection.ToStdWstring(), error);
    }
    if (choice.server) {
        m_server = true;
        if (testenv::PgConnInfo().empty()) {
            error = "Manca la variabile BRIVOLTA_TEST_PG del server di prova.";
            return false;
        }
        // --db names a database of the cluster that another host, or the test, works on too:
        // two hosts on it are two workstations on one server.
        std::string name = choice.file.utf8_string();
        // Only an unnamed choice creates a scratch database. m_pg then owns it for as long as this
        // object lives.
        if (name.empty()) {
            try {
                m_pg = std::make_unique<testenv::ScratchPgDatabase>(PgModelTemplate());
            } catch (const std::exception& e) {
                error = wxString::FromUTF8(e.what());
                return false;
            }
            name = m_pg->name();
        }
        m_profileConnection = WithoutPassword(PgServerString(name));
        return OpenString(PgServerString(name), error);
    }

    wxString file = choice.file;
    if (file.empty()) {
        const wxString folder = GetUserDataFolder("Velmora", choice.appName);
        file = wxFileName(folder, "shvw_host.mdb").GetFullPath();
        // An existing copy is reused with the data of earlier runs unless a fresh one is asked
        // for. A file named by the caller is never overwritten.
        if (choice.fresh || !wxFileExists(file)) {
            const wxString model = wxFileName(buildpaths::ProgramDir(), choice.appName == "Caspilo" ? "Caspilo.mdb" : "ModZor.mdb").GetFullPath();
            if (!wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || !wxCopyFile(model, file, true)) {
                error = "Impossibile copiare il modello " + model + " in " + file;
                return false;
            }
        }
    } else if (!wxFileExists(file)) {
        error = "Il file " + file + " non esiste.";
        return false;
    }
    m_profileConnection = db::JetConnectionString(file.ToStdWstring());
    return OpenString(m_profileConnection.ToStdWstring(), error);
}

// The first company comes the way a user adds one: the new-company defaults, then its base
// tables seeded.
bool HostDatabase::InsertPlainCompany(wxString& error)
{
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // a large record
    if (FAILED(ditta->OpenRowset(m_session))) {
        error = LastError("Impossibile creare la ditta");
        return false;
    }
    CDitteDialog::PrepareNew(*ditta);
    std::wcscpy(ditta->m_RagSoc, L"Ditta di Prova");
    // The length is in bytes without the terminator: 14 characters make 28 bytes with a two-byte
    // wchar_t and 56 with a four-byte one.
    ditta->m_RagSocLength = static_cast<DBLENGTH>(std::wcslen(ditta->m_RagSoc) * sizeof(wchar_t));
    ditta->m_RagSocStatus = DBSTATUS_S_OK;
    if (FAILED(CDitteDialog::InsertNew(m_session, *ditta, 0))) {
        error = LastError("Impossibile creare la ditta");
        return false;
    }
    return true;
}

long HostDatabase::ChooseCompany(long wanted, wxString& name, wxString& error)
{
    auto& conn = *m_session.GetConnection();
    // The second pass exists only for an empty table: the first inserts the plain company, the
    // next reads back its key and name. A wanted company is settled in the first pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::unique_ptr<db::Statement> st;
        const char* sql = wanted ? "SELECT IDDitta, RagSoc FROM Ditte WHERE IDDitta = ?"
                                 : "SELECT IDDitta, RagSoc FROM Ditte ORDER BY IDDitta";
        // Only the query with a wanted key has a parameter to bind. Parameters count from 1, the
        // columns read below from 0.
        if (FAILED(conn.Prepare(sql, st)) || (wanted && FAILED(st->BindInt(1, wanted))) || FAILED(st->Execute())) {
            error = LastError("Impossibile leggere le ditte");
            return 0;
        }
        if (st->MoveNext() == S_OK) {
            name = wxString::FromUTF8(std::string(st->GetText(1)));
            return static_cast<long>(st->GetInt(0));
        }
        if (wanted) {
            error = wxString::Format("La ditta %ld non esiste.", wanted);
            return 0;
        }
        if (attempt == 0 && !InsertPlainCompany(error))
            return 0;
    }
    error = "Nessuna ditta nel database.";
    return 0;
}

} // namespace shvwhost
