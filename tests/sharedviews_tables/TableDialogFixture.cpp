/*
 * Drives a table dialog as a user would and reads back what it shows. Tool, ClickTitle and CtrlKey
 * send input, SetEdit and Select prepare what that input acts on, and Column, Edit and Selected
 * read the outcome. These helpers are static and take the dialog as an argument, so they keep no
 * state between calls.
 */
#include "TableDialogFixture.h"

#include "Gui.h"
#include "ui/ListCtrl.h"

#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace tablestest {

void TableDialogTest::SetUp()
{
    SharedDbTest::SetUp();
    // The dialog under test is told apart by its type and answers wxID_NONE; another dialog that
    // comes up is answered with wxID_CANCEL.
    hook.onDialog = [](wxDialog* dialog) { return dynamic_cast<CTableDialog*>(dialog) ? wxID_NONE : wxID_CANCEL; };
}

void TableDialogTest::Tool(CTableDialog& dialog, int id)
{
    wxCommandEvent event(wxEVT_TOOL, id);
    event.SetEventObject(dialog.GetToolBar());
    dialog.GetToolBar()->ProcessWindowEvent(event);
}

bool TableDialogTest::CtrlKey(CTableDialog& dialog, int key, const std::function<bool()>& done)
{
    dialog.Raise();
    dialog.GetList()->SetFocus();
    // The simulated key goes to whichever window has the focus, so the list must have it first.
    testenv::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetList(); }, std::chrono::seconds(3));
    wxUIActionSimulator sim;
    sim.Char(key, wxMOD_CONTROL);
    return testenv::PumpUntil(done, std::chrono::seconds(3));
}

void TableDialogTest::SetEdit(CTableDialog& dialog, int id, const wxString& text)
{
    // ChangeValue, unlike SetValue, sends no text event.
    static_cast<wxTextCtrl*>(dialog.FindWindow(id))->ChangeValue(text);
}

wxString TableDialogTest::Edit(CTableDialog& dialog, int id)
{
    return static_cast<wxTextCtrl*>(dialog.FindWindow(id))->GetValue();
}

int TableDialogTest::Selected(CTableDialog& dialog)
{
    return dialog.GetList()->GetNextItem(-1, LVNI_SELECTED);
}

void TableDialogTest::Select(CTableDialog& dialog, int row)
{
    dialog.GetList()->SelectItem(row);
    dialog.FlushRefresh();
}

void TableDialogTest::ClickTitle(CTableDialog& dialog, int column)
{
    CHeaderCtrl* header = dialog.GetList()->GetHeaderCtrl();
    CHeaderEvent click(wxEVT_HDN_ITEMCLICK, header->GetId());
    click.SetItem(column);
    dialog.ProcessWindowEvent(click);
}

std::vector<wxString> TableDialogTest::Column(CTableDialog& dialog, int column)
{
    std::vector<wxString> texts;
    CListCtrl* list = dialog.GetList();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        // A virtual list holds no texts of its own; its cells come from the row source.
        if (list->IsVirtual())
            texts.push_back(list->Rows().GetSource()->GetCellText(row, column));
        else
            texts.push_back(list->GetItemText(row, column));
    }
    return texts;
}

} // namespace tablestest
