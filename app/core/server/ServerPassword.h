// The password of a database-server login. The profile keeps the connection string without
// it: the password goes to the desktop keyring where one runs; otherwise the user types it
// when the program starts.
#pragma once

#include <wx/string.h>

class wxWindow;

// True when the desktop's session bus runs, on which the keyring answers. No bus is started
// for the question; a keyring that then refuses counts as missing.
bool IsKeyringAvailable();

// Keeps the password of `user` on `server` in the keyring, replacing an older one. False
// when there is no keyring or it refused.
bool StoreServerPassword(const wxString& server, const wxString& user, const wxString& password);
// The password kept for `user` on `server`; false when none is kept or there is no keyring.
bool LookupServerPassword(const wxString& server, const wxString& user, wxString& password);

// A server connection string as the profile keeps it: the same keywords with an empty
// "Password" and no "Pwd". Another string that holds a password loses it the same way; one
// without comes back unchanged. A string that cannot be parsed gives an empty string.
wxString StripServerPassword(const wxString& connection);

// Completes the profile's server connection string with the login's password, from the
// keyring or, when it holds none, asked of the user. A string that needs no password (a
// file, integrated security, a password already there) is left as it is. False when the user
// declined to type it.
bool CompleteServerPassword(wxString& connection, wxWindow* parent = nullptr);
