// The table dialogs' fixture with another workstation beside them: its statements and counts on a
// connection of its own, committed at once, and the lock waits short, so that a lock the dialogs
// held shows at once rather than after the normal wait; the listed rows found and deleted by name.
#pragma once

#include "TableDialogFixture.h"

#include "../sharedviews_warehouses/RepartiLabel.h"
#include "Gui.h"
#include "OtherWorkstation.h"
#include "db/Utf8.h"
#include "warehouses/MagazziniDlg.h"

#include <wx/treectrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tablestest {

class ElsewhereTest : public TableDialogTest {
protected:
    // Another workstation's statement.
    HRESULT Elsewhere(const std::wstring& sql)
    {
        db::CSession other;
        if (other.Open(m_dataSource) != S_OK)
            return E_FAIL;
        return other.Execute(sql.c_str());
    }
    // A count as another workstation reads it.
    long long CountElsewhere(const std::wstring& sql)
    {
        db::CSession other;
        if (other.Open(m_dataSource) != S_OK)
            return -1;
        std::unique_ptr<db::Statement> st;
        if (FAILED(other.GetConnection()->Prepare(db::ToUtf8(sql), st)) || FAILED(st->Execute()) ||
            st->MoveNext() != S_OK)
            return -1;
        return st->GetInt(0);
    }

    static bool Listed(CTableDialog& dialog, int column, const wxString& text)
    {
        const std::vector<wxString> rows = Column(dialog, column);
        return std::find(rows.begin(), rows.end(), text) != rows.end();
    }
    static int Row(CTableDialog& dialog, int column, const wxString& text)
    {
        const std::vector<wxString> rows = Column(dialog, column);
        const auto found = std::find(rows.begin(), rows.end(), text);
        return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
    }
    // Deletes the listed row whose column shows `text`, answering Yes.
    void Delete(CTableDialog& dialog, int column, const wxString& text)
    {
        const int row = Row(dialog, column, text);
        ASSERT_GE(row, 0) << text;
        Select(dialog, row);
        hook.Answer(wxID_YES);
        Tool(dialog, CTableDialog::ID_ELIMINA);
        dialog.FlushRefresh(); // the fields follow the new selection, as they do in a moment
    }

    // Types a name into the label editor the warehouses' tree opened and ends it with Enter.
    static bool TypeLabel(CMagazziniDlg& dialog, const wxString& name)
    {
        const bool ended = warehousestest::TypeLabel(dialog, name, WXK_RETURN);
        testenv::PumpEvents();
        return ended;
    }
    static wxTreeItemId FindItem(wxTreeCtrl* tree, const wxString& text, wxTreeItemId parent = wxTreeItemId())
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(child) == text)
                return child;
            if (const wxTreeItemId below = FindItem(tree, text, child); below.IsOk())
                return below;
        }
        return wxTreeItemId();
    }

    testenv::LockWaitForTest wait{1500};
};

} // namespace tablestest
