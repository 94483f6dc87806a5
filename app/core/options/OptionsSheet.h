// The options sheet "Opzioni ed utilità" (command ID_FILE_OPZIONI): behaviour options and
// the main database, stored in the profile section Settings when the sheet closes with OK.
// A newly chosen database is tried first and used from the next start.
#pragma once

#include <wx/string.h>

class wxWindow;

// The database choice as the profile's connection string holds it.
struct ArchiveChoice {
    wxString archive; // the file's path (kind 0) or the database's name (kind 1)
    wxString server;
    wxString user;
    wxString password;
};
ArchiveChoice TakeApartConnection(int typeConnection, const wxString& connection);

// The connection string of a choice: the file form for kind 0, the server form for kind 1
// (integrated security when user and password are both empty); empty for any other kind.
wxString BuildArchiveConnection(int kind, const ArchiveChoice& choice);

// Opens the database on a connection of its own and checks that it is one of the program's:
// a burner's year, a plant's cadastral code and a visit's boiler-book flag can be read. The
// program's own connection is not touched.
bool TestArchiveConnection(const wxString& connection);

// The command: does nothing when the profile names no database.
void ShowOptionsSheet(wxWindow* parent);
