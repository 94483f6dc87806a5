// What the host's preference sheet stores in the profile and reads back at the next start:
// the shared database's connection (its password in the keyring), the period of the data
// filter and the active company.
#pragma once

#include "win/oledate.h"

#include <wx/string.h>

namespace shvwhost {

// The stored connection string with its password from the keyring (asked of the user when a
// server login has none there); empty when nothing is stored or the user declined.
wxString StoredConnection();
// The stored period; false when none is stored.
bool StoredPeriod(COleDateTime& from, COleDateTime& to);

} // namespace shvwhost
