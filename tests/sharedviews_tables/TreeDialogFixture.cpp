/*
 * Reads a tree dialog as text, drives it by item text, and prepares database situations that a
 * dialog must cope with. Item finds a node for SelectText, while TreeText and Rows turn the tree
 * and the tables into strings that a test compares in one step. RefuseDelete and Elsewhere act on
 * the database itself, each with a branch for the engine under test.
 */
#include "TreeDialogFixture.h"

#include "Gui.h"
#include "OtherWorkstation.h"
#include "TreeCtrlEx.h"
#include "framework/BoundQuery.h"

#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <algorithm>

namespace tablestest {

wxString TreeDialogTest::TreeText(CTreeTableDialog& dialog, const wxTreeItemId& parent)
{
    CTreeCtrlEx* tree = dialog.GetTree();
    // An invalid parent, the default argument, means the root, whose own text is left out.
    const wxTreeItemId from = parent.IsOk() ? parent : tree->GetRootItem();
    wxString text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie)) {
        if (!text.empty())
            text += L",";
        text += tree->GetItemText(child);
        // The count is of direct children only, and a leaf gets no brackets: A with the leaves B
        // and C, followed by D, gives "A[B,C],D".
        if (tree->GetChildrenCount(child, false) > 0)
            text += L"[" + TreeText(dialog, child) + L"]";
    }
    return text;
}

namespace {

// Searches depth first, so with equal texts the item highest in the displayed order wins. An
// invalid id means that nothing matched.
wxTreeItemId Find(CTreeCtrlEx* tree, const wxTreeItemId& from, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(from, cookie); child.IsOk(); child = tree->GetNextChild(from, cookie)) {
        if (tree->GetItemText(child) == text)
            return child;
        const wxTreeItemId below = Find(tree, child, text);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

} // namespace

wxTreeItemId TreeDialogTest::Item(CTreeTableDialog& dialog, const wxString& text)
{
    return Find(dialog.GetTree(), dialog.GetTree()->GetRootItem(), text);
}

void TreeDialogTest::SelectText(CTreeTableDialog& dialog, const wxString& text)
{
    const wxTreeItemId item = Item(dialog, text);
    // A missing item is reported as a failure here, and the selection is then left alone.
    EXPECT_TRUE(item.IsOk()) << text;
    if (item.IsOk())
        dialog.GetTree()->SelectItem(item);
}

wxString TreeDialogTest::SelectedText(CTreeTableDialog& dialog)
{
    const wxTreeItemId item = dialog.GetTree()->GetSelection();
    return item.IsOk() ? dialog.GetTree()->GetItemText(item) : wxString();
}

bool TreeDialogTest::ToolEnabled(CTreeTableDialog& dialog, int id)
{
    return dialog.GetToolBar()->GetToolEnabled(id);
}

bool TreeDialogTest::TreeKey(CTreeTableDialog& dialog, int key, const std::function<bool()>& done)
{
    dialog.Raise();
    dialog.GetTree()->SetFocus();
    testenv::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetTree(); }, std::chrono::seconds(3));
    wxUIActionSimulator sim;
    sim.Char(key, wxMOD_CONTROL);
    return testenv::PumpUntil(done, std::chrono::seconds(3));
}

// The rows (2, null) and (1, 0) come back as "1:0 2:- ", with a space after each row, the last
// included. A query that does not open gives a text that no expected result equals.
std::wstring TreeDialogTest::Rows(const wchar_t* sql)
{
    std::vector<std::wstring> rows;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, sql, {}) != S_OK)
        return L"query failed";
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::wstring a, b;
        if (query.GetValue(1, a) != DBSTATUS_S_OK)
            a = L"-";
        if (query.GetValue(2, b) != DBSTATUS_S_OK)
            b = L"-";
        rows.push_back(a + L":" + b);
    }
    return Sorted(rows);
}

std::wstring TreeDialogTest::Sorted(std::vector<std::wstring> rows)
{
    // The order is that of the texts, not of numbers: "10:0" comes before "2:0".
    std::sort(rows.begin(), rows.end());
    std::wstring text;
    for (const std::wstring& row : rows)
        text += row + L" ";
    return text;
}

::testing::AssertionResult TreeDialogTest::RefuseDelete(const wchar_t* table, const wchar_t* text)
{
    // A PostgreSQL trigger needs a function to call. It returns OLD because a null from a BEFORE
    // trigger would silently skip the delete of the other rows.
    std::wstring function = L"CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN IF OLD.Descrizione = '";
    function += text;
    function += L"' THEN RAISE EXCEPTION 'refused'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql";
    std::wstring trigger = L"CREATE TRIGGER refuse BEFORE DELETE ON ";
    trigger += table;
    if (GetParam() == db::Engine::PostgreSQL) {
        if (m_session.Execute(function.c_str()) != S_OK)
            return ::testing::AssertionFailure() << "function";
        trigger += L" FOR EACH ROW EXECUTE FUNCTION refuse_delete()";
    } else {
        // SQLite takes the condition and the body in the trigger itself, and RAISE(ABORT) makes
        // the statement fail.
        trigger += L" WHEN OLD.Descrizione = '";
        trigger += text;
        trigger += L"' BEGIN SELECT RAISE(ABORT, 'refused'); END";
    }
    if (m_session.Execute(trigger.c_str()) != S_OK)
        return ::testing::AssertionFailure() << "trigger";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult TreeDialogTest::Elsewhere(const std::wstring& sql)
{
    if (GetParam() == db::Engine::SQLite) {
        testenv::OtherWorkstation other(SqliteFile().string());
        if (!other.Run(wxString(sql).utf8_string() + ";", std::chrono::seconds(5)))
            return ::testing::AssertionFailure() << wxString(sql);
        return ::testing::AssertionSuccess();
    }
    db::CSession other;
    if (other.Open(m_dataSource) != S_OK || other.Execute(sql.c_str()) != S_OK)
        return ::testing::AssertionFailure() << wxString(sql);
    return ::testing::AssertionSuccess();
}

} // namespace tablestest
