// Typing a department's name into the label editor that the warehouses dialog's tree opened, as
// the user does: the editor's text set and the edit ended with a real key.
#pragma once

#include "Gui.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <chrono>

namespace warehousestest {

// True once the editor is gone; false when none was open or it stayed.
inline bool TypeLabel(CMagazziniDlg& dialog, const wxString& name, int key)
{
    wxTextCtrl* editor = dialog.GetTree()->GetEditControl();
    if (!editor)
        return false;
    editor->SetFocus();
    testenv::PumpUntil([&] { return wxWindow::FindFocus() == editor; }, std::chrono::seconds(3));
    editor->SetValue(name);
    wxUIActionSimulator sim;
    sim.Char(key);
    return testenv::PumpUntil([&] { return dialog.GetTree()->GetEditControl() == nullptr; }, std::chrono::seconds(3));
}

} // namespace warehousestest
