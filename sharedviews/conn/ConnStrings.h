// The connection strings the connection dialog reads and writes: the three kinds of shared
// database (a file, a database server, a MySQL server) in the forms the hosts keep, and the
// strings the creation of a new database uses. Values are quoted where they hold ";", "=", a
// quote or outer blanks, so that nothing typed in a field can add a keyword.
#pragma once

#include <wx/string.h>

namespace shvw::conn {

// The kinds, as the positions of the dialog's kind list; -1 for a provider not recognised.
enum CONN_KIND { CONN_NONE = -1, CONN_JET = 0, CONN_MSSQL = 1, CONN_MYSQL = 2 };

// What the dialog's fields hold.
struct ConnFields {
    wxString dataSource; // the file (kind 0) or the server (kinds 1 and 2)
    wxString user;
    wxString password;
    wxString catalog;
    wxString port;
};

// Reads a string the way the dialog does: FALSE for an empty one; otherwise the kind is -1
// until a provider key names one, and the other outputs are written only when their key is
// there. `str` gives the string and takes back the data source, when the string has one.
// Keys match when they contain the word (the first entry of the key table that matches wins).
bool ParseConnString(wxString& str, int& nKind, wxString& strUser, wxString& strPassword, wxString& strCatalog,
                     wxString& strPort);

// The string of a kind from the fields (kind 1 with integrated security when user and
// password are both empty). Empty for a kind out of range.
wxString BuildConnString(int nKind, const ConnFields& fields);

// The server without a catalog, for listing the catalogs (kinds 1 and 2).
wxString BuildServerString(int nKind, const ConnFields& fields);

// The creation's strings: the server before the catalog exists, the new database.
wxString CreationServerString(int nKind, const ConnFields& fields);
wxString CreationDatabaseString(int nKind, const ConnFields& fields);

// Why a name cannot be a new database on a server, in a message for the user; empty for a
// name CREATE DATABASE takes as a plain identifier (a letter or "_" first, then letters without
// accents, digits and "_", at most 63 characters). Nothing else ever reaches the server.
wxString CatalogNameRefusal(const wxString& name);

// The model opened for reading.
wxString ModelString(const wxString& path, const wxString& user, const wxString& password);

} // namespace shvw::conn
