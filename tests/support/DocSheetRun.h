// The document sheet ("Gestione D.D.T.", "Gestione Fattura") run as the delivery-note and
// invoice views run it in a transaction of the host's: the transaction, the record (a new header
// row inserted at once), the pages of the mode, the sheet with its store, which writes the record
// at Finish or OK while the sheet is open (refusals keep it open), and the commit, or everything
// rolled back with WM_ENDTRANSACTION to the frame. Its store writes none of the views' further
// rows (stock, summaries, posting); the sheet itself is the views' own (docviews/DocSheet).
#pragma once

#include "db/Session.h"
#include "win/oledate.h"

#include <wx/treebase.h>

#include <functional>
#include <vector>

class CPropSheetEx;
class CTreeCtrlEx;
class wxWindow;

namespace testenv {

enum class DocSheetKind { Bolla, Fattura };
enum class DocSheetMode { New, FromOther, Open };

struct DocSheetRun {
    // The context a view has: its session, company and data-filter period, and its frame.
    db::CSession* session = nullptr;
    long ditta = 0;
    DBTIMESTAMP from{}, to{};
    wxWindow* frame = nullptr; // WM_ENDTRANSACTION goes there (the program's top window when null)

    DocSheetKind kind = DocSheetKind::Bolla;
    DocSheetMode mode = DocSheetMode::New;
    long id = 0; // the order of a new document (0 none), the document of the other modes

    // What the run did: the pages the mode calls for (1 to 5, those built or not), the document's
    // key, the sheet's result (0 when it never ran), and whether the record was stored.
    std::vector<int> pages;
    long document = 0;
    int result = 0;
    bool stored = false;

    // Called with the sheet before it runs (a test drives it through the modal hook).
    std::function<void(CPropSheetEx&)> prepare;

    // Runs it; the sheet's result, 0 when it stopped before the sheet (the message shown).
    int Run();
};

// The item of a causal (by its key) in the causal page's tree, or an invalid one.
wxTreeItemId CausalItem(CTreeCtrlEx& tree, long idCausale);

} // namespace testenv
