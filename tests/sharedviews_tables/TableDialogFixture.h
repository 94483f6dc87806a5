// What the table dialogs' tests share: the engines' fixture with the message-box hook, a modal
// run driven by a script, and the user's ways into a dialog (a tool, a key, a field, a click on a
// column title).
#pragma once

#include "SharedSchema.h"

#include "MessageBoxHook.h"
#include "tables/TableDialog.h"

#include <functional>

namespace tablestest {

class TableDialogTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override;

    // Runs the dialog modally; the script drives it once it is up and must end it.
    template <class D>
    int Run(D& dialog, const std::function<void(D&)>& script)
    {
        dialog.CallAfter([&dialog, script] {
            script(dialog);
            if (dialog.IsModal())
                dialog.EndModal(wxID_ABORT);
        });
        return dialog.ShowModal();
    }

    static void Tool(CTableDialog& dialog, int id);
    // Ctrl+key through the real keyboard with the focus in the list; true when `done` held after it.
    static bool CtrlKey(CTableDialog& dialog, int key, const std::function<bool()>& done);
    static void SetEdit(CTableDialog& dialog, int id, const wxString& text);
    static wxString Edit(CTableDialog& dialog, int id);
    static int Selected(CTableDialog& dialog);
    static void Select(CTableDialog& dialog, int row);
    static void ClickTitle(CTableDialog& dialog, int column);
    // The row text of every listed row in column `column`.
    static std::vector<wxString> Column(CTableDialog& dialog, int column);

    testenv::MessageBoxHook hook;
};

} // namespace tablestest
