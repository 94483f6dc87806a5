/*
 * Builds the account controls that several dialogs share and carries their requests for an account
 * card to a frame. CreateAccountRow hands back the controls that CompleteAccountCode later works
 * on, while AskAccountCard uses CardFrame to find the window that gets the message.
 */
#include "tables/AccountCard.h"

#include "ComboBoxExExt.h"
#include "ViewProtocol.h"
#include "tables/AccountChooser.h"
#include "ui/EditStyle.h"
#include "win/hostapp.h"
#include "win/message.h"

#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

constexpr int kViewKindConto = 70;

} // namespace

wxWindow* CardFrame(const wxWindow* dialog)
{
    // The search starts at the parent, so the window passed in is never the answer itself; a null
    // one goes straight to the main window.
    wxWindow* window = dialog ? dialog->GetParent() : nullptr;
    while (window && !wxDynamicCast(window, wxFrame))
        window = window->GetParent();
    return window ? window : HostMainWindow();
}

LONG AskAccountCard(const wxWindow* dialog, bool open, LONG conto)
{
    wxWindow* frame = CardFrame(dialog);
    if (!frame)
        return 0;
    // SendMessage returns only when the frame has handled the request, so its result can be the
    // account's id.
    return static_cast<LONG>(SendMessage(frame, open ? WM_RECORDOPEN : WM_RECORDNEW, kViewKindConto, conto));
}

AccountRow CreateAccountRow(wxWindow* parent, int codeId, int chooserId, int chooserWidth, wxImageList* images,
                            int toolbarId, const std::vector<TableTool>& tools)
{
    AccountRow row;
    row.code = new wxTextCtrl(parent, codeId, wxString(), wxDefaultPosition, wxSize(90, -1));
    SetEditStyle(row.code, ES_UPPERCASE);
    row.chooser = new CComboBoxExExt(parent, chooserId, wxDefaultPosition, wxSize(chooserWidth, -1));
    row.chooser->SetImageList(images);
    row.tools = CreateFieldToolBar(parent, toolbarId, tools);
    row.sizer = new wxBoxSizer(wxHORIZONTAL);
    row.sizer->Add(row.code, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row.sizer->Add(PlaceBesideField(row.chooser, row.tools), 1, wxEXPAND);
    return row;
}

wxToolBar* CreateLinesToolBar(wxWindow* parent, int id, const std::vector<TableTool>& tools)
{
    auto* bar = new wxToolBar(parent, id, wxDefaultPosition, wxDefaultSize,
                              wxTB_HORIZONTAL | wxTB_FLAT | wxTB_HORZ_TEXT | wxTB_NODIVIDER);
    bar->SetToolBitmapSize(wxSize(16, 16));
    for (const TableTool& t : tools)
        bar->AddTool(t.id, wxString(t.text).Remove(wxString(t.text).Find(L'&'), 1), GetTableToolImage(t.image), t.tip);
    // Must follow the last AddTool, since the tools are laid out here.
    bar->Realize();
    return bar;
}

void CompleteAccountCode(const AccountRow& row, db::CSession& session)
{
    const wxString typed = row.code->GetValue();
    wxString full;
    const int entry = FindAccountByCode(*row.chooser, session, typed, full);
    if (entry == wxNOT_FOUND)
        return;
    row.chooser->SetSelection(entry);
    // ChangeValue sends no text event, unlike SetValue.
    row.code->ChangeValue(full);
    // Typing 12 completed to 1205 selects from position 2, so the next key replaces the 05.
    row.code->SetSelection(static_cast<long>(typed.length()), -1);
}
