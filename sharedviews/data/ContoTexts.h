// The texts of an account of the shared chart of accounts (Conti) that messages and lists show
// beside it: its complete code and its name. Both read the account on the session handed in.
#pragma once

#include <wx/string.h>

namespace db {
class CSession;
}

// The complete code of an account: the codes from its top-level ancestor down to it, joined
// with "." (1000.01.003). nMode is the account tree as the accounts views number it: 1 the
// chart of accounts (Type 0), 2 to 5 the other trees. Empty when the account cannot be read or
// has no code; an ancestor that cannot be read or has no code ends the chain there, so the
// result holds the segments below it. An account met twice on the way up (a damaged chart)
// ends the chain too.
wxString GetContoCodice(long idConto, db::CSession* session, int nMode = 1);

// The name (Nome) of an account of the tree nMode; empty when it cannot be read or is null.
wxString GetContoDescrizione(long idConto, db::CSession* session, int nMode = 1);
