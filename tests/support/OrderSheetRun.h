// The order sheet ("Gestione Ordine") run as the orders view will run it, until that view
// exists: the transaction, the order record (a new header row inserted at once, so that the
// rows page can attach rows to it), the two pages with their members, the sheet as a wizard
// (new) or with tabs (open), and the record written back and committed on Finish or OK, or
// everything rolled back with WM_ENDTRANSACTION to the frame. It writes no summary row.
#pragma once

#include "db/Session.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <functional>

class CPropSheetEx;
class wxWindow;

namespace testenv {

struct OrderSheetRun {
    // The context a view has: its session, company and data-filter period, and its frame.
    db::CSession* session = nullptr;
    long ditta = 0;
    SYSTEMTIME from{}, to{};
    wxWindow* frame = nullptr; // WM_ENDTRANSACTION goes there (the program's top window when null)

    long id = 0; // the order to open; 0 creates one
    wxString proposed; // the number proposed to a new order

    // What the run did: the order's key, the sheet's result (0 when it never ran) and whether
    // the record was stored and committed.
    long order = 0;
    int result = 0;
    bool stored = false;

    // Called with the sheet before it runs (a test drives it through the modal hook).
    std::function<void(CPropSheetEx&)> prepare;

    // Runs it; the sheet's result, 0 when it stopped before the sheet (the error shown).
    int Run();
};

} // namespace testenv
