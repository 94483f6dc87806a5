// What the dialogs that edit accounting lines share (the accounting causal editor, the first-note
// entry): the account row (code, chooser and its two tools), the lines' toolbar with text labels, and
// the account card they ask the host frame for (VIEW_KIND 70): a new account under the chosen one, or
// the chosen one opened.
#pragma once

#include "tables/TableDialog.h"
#include "win/types.h"

#include <vector>

class CComboBoxExExt;
namespace db {
class CSession;
}
class wxImageList;
class wxSizer;
class wxTextCtrl;
class wxToolBar;
class wxWindow;

// The code edit (upper case), the account chooser with the account images and, beside it, the small
// toolbar of "new" and "open" account, in one row.
struct AccountRow {
    wxTextCtrl* code = nullptr;
    CComboBoxExExt* chooser = nullptr;
    wxToolBar* tools = nullptr;
    wxSizer* sizer = nullptr;
};
AccountRow CreateAccountRow(wxWindow* parent, int codeId, int chooserId, int chooserWidth, wxImageList* images,
                            int toolbarId, const std::vector<TableTool>& tools);
// The code typed in the row's edit completed to the first account whose complete code begins with
// it (the completed part selected, for typing on) and that account chosen; nothing without one.
// The caller keeps its change handlers off around it.
void CompleteAccountCode(const AccountRow& row, db::CSession& session);
// The lines' toolbar: 16 x 16 images with their labels beside them (mnemonics left out).
wxToolBar* CreateLinesToolBar(wxWindow* parent, int id, const std::vector<TableTool>& tools);

// The frame that serves the cards: the nearest frame among the dialog's parents (a dialog opened
// from another dialog too), else the program's main window.
wxWindow* CardFrame(const wxWindow* dialog);
// The id of the account created or opened, 0 or less when the card was cancelled or no frame
// answers.
LONG AskAccountCard(const wxWindow* dialog, bool open, LONG conto);
