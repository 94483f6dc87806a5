// A shared database made by an earlier version, brought up to this one the first time the
// library works on a connection to it, however the host opened it (its saved connection at
// start, the preference page, the connection dialog's test): the indexes added since, and on
// MariaDB the numbering's table, which every numbered save needs.
#pragma once

#include "db/Session.h"

#include <wx/string.h>

class wxWindow;

namespace shvw {

// The first call for the session's connection, outside a transaction, brings its database, when
// it is a shared database (the program's own is left alone), up to date
// (shschema::UpgradeSharedTables) while the user waits through the program's bound for
// other workstations, with "Riprova" offered when one held a table past it; a later call does
// nothing. When it cannot be done (a user without the right to change the tables, another
// workstation in the way and "Annulla" chosen) the user is told in Italian, once; a wait that
// the user cancelled is tried again at the next call. Inside a transaction (a window's) only what
// every numbered save needs is made, on MariaDB the numbering's table on a connection of its own
// (a table definition would end the transaction there), without a word; the rest waits for a
// later call outside a transaction. True when the database is up to date.
bool BringUpToDate(const db::CSession& session, wxWindow* parent);

// The message of an upgrade that could not be done.
wxString NotUpToDateMessage();

} // namespace shvw
