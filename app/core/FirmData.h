// The firm's data asked on the first run.
#pragma once

#include <wx/string.h>

namespace db {
class CSession;
}

// Splits the installer's user name into first name and surname at its last blank; a name
// without a blank is all first name.
void SplitUserName(const wxString& user, wxString& nome, wxString& cognome);

// Shows the firm's data dialog when the firm's first name, surname and company name are all
// empty, proposing the installer's user and company; after OK keeps the user's name and
// company in the profile section Application.
void RunFirstRunFirmData(db::CSession& session);
