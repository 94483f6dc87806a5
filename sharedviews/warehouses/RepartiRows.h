// The departments and shelves of a warehouse as rows read whole, for the windows that show the
// warehouse tree (the warehouses dialog, the stock placement dialog).
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

#include <vector>

namespace warehouses {

struct RepartoRow {
    wxString descrizione;
    LONG key;
};

// The rows of a department query (one parameter, bound) whose name was read whole; a row without
// one is left out, with everything under it. The statement is closed before this returns, so a
// caller may descend into each row's children. False when the query cannot be opened.
bool ReadReparti(db::CSession& session, const wchar_t* sql, LONG param, std::vector<RepartoRow>& rows);

} // namespace warehouses
