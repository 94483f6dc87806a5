// The test host's database: a copy of the model file in the host's data folder, a given file,
// a database of the test cluster made from the shared schema with the model's base rows, or a
// given database of the cluster;
// and the company the host works on.
#pragma once

#include "db/DataSource.h"
#include "db/Session.h"

#include <wx/string.h>

#include <memory>

namespace testenv {
class ScratchPgDatabase;
}

namespace shvwhost {

struct DatabaseChoice {
    wxString appName;  // names the model file ("Caspilo" has its own) and the data folder
    wxString file;     // --db: this file, as it is; with the cluster, this database of it
    bool fresh = false; // --new: a new copy of the model over the old one
    bool server = false; // the test cluster instead of a file
    wxString connection; // --stored: the string the preference sheet stored, password completed
};

class HostDatabase {
public:
    HostDatabase();
    ~HostDatabase();

    // Opens the database chosen; false with a message in Italian.
    bool Open(const DatabaseChoice& choice, wxString& error);

    db::CSession& Session() { return m_session; }
    bool IsServer() const { return m_server; }
    // The connection string as the profile keeps it: without the password.
    const wxString& ProfileConnection() const { return m_profileConnection; }

    // The company to work on: `wanted` when given (0: the first one), after making a plain
    // "Ditta di Prova" with the new-company defaults when the database has none. Returns its
    // key and name; 0 with a message when `wanted` does not exist or a statement fails.
    long ChooseCompany(long wanted, wxString& name, wxString& error);

private:
    bool OpenString(const std::wstring& connection, wxString& error);
    bool InsertPlainCompany(wxString& error);
    wxString LastError(const wxString& what);

    std::unique_ptr<testenv::ScratchPgDatabase> m_pg;
    db::CDataSource m_source;
    db::CSession m_session;
    wxString m_profileConnection;
    bool m_server = false;
};

} // namespace shvwhost
