// The seam through which the header page opens the fulfilment dialog, where the user takes
// part of an order's or a delivery note's quantities. The dialog lives with the documents' own
// windows and installs itself here; a program without it leaves the page's "open" commands
// doing nothing.
#pragma once

#include "data/BolleSet.h"
#include "data/FattureSet.h"
#include "db/Session.h"
#include "win/msgbox.h"
#include "win/types.h"

#include <functional>

class wxWindow;

namespace docpages {

// What the dialog is given: the page's session and company, the document being edited (the
// other record null), the source's id and whether that source is a delivery note.
struct FulfilmentRequest {
    db::CSession* session = nullptr;
    LONG idDitta = 0;
    MOVIMENTI::CBolleSet* bolla = nullptr;
    MOVIMENTI::CFattureSet* fattura = nullptr;
    LONG idSource = 0;
    bool fromNote = false;
};

// How it ended: IDOK once its rows and links are written, and whether the source is now
// taken in full by the document.
struct FulfilmentAnswer {
    int result = IDCANCEL;
    bool full = false;
};

using FulfilmentDialogRunner = std::function<FulfilmentAnswer(const FulfilmentRequest& request, wxWindow* parent)>;

// Installs the dialog (an empty function removes it) and answers the one installed.
void SetFulfilmentDialog(FulfilmentDialogRunner runner);
const FulfilmentDialogRunner& GetFulfilmentDialog();

} // namespace docpages
