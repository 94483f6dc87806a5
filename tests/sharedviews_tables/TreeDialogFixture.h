// What the tree dialogs' tests share: the tree as text, the key of an item by its text, and the
// user's keys with the focus in the tree.
#pragma once

#include "TableDialogFixture.h"

#include "tables/TreeTableDialog.h"

#include <string>
#include <vector>

namespace tablestest {

class TreeDialogTest : public TableDialogTest {
protected:
    // "A[B,C],D": each level in the tree's order, children in brackets.
    static wxString TreeText(CTreeTableDialog& dialog, const wxTreeItemId& parent = wxTreeItemId());
    static wxTreeItemId Item(CTreeTableDialog& dialog, const wxString& text);
    static void SelectText(CTreeTableDialog& dialog, const wxString& text);
    static wxString SelectedText(CTreeTableDialog& dialog);
    static bool ToolEnabled(CTreeTableDialog& dialog, int id);
    // Ctrl+key through the real keyboard with the focus in the tree; true when `done` held after it.
    static bool TreeKey(CTreeTableDialog& dialog, int key, const std::function<bool()>& done);
    // The rows of a two-column query as "a:b" (null as "-"), sorted so that both engines agree.
    std::wstring Rows(const wchar_t* sql);
    static std::wstring Sorted(std::vector<std::wstring> rows);
    // A trigger that refuses to delete the row of `table` whose Descrizione is `text`.
    ::testing::AssertionResult RefuseDelete(const wchar_t* table, const wchar_t* text);
    // Another workstation's statement, committed at once: on SQLite a process of its own on the
    // file, on a server a session of its own.
    ::testing::AssertionResult Elsewhere(const std::wstring& sql);
};

} // namespace tablestest
