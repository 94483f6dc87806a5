// A stand-in for a list view of the shared views: rows with record keys and a selection,
// answering the record-navigation messages as the list-view base does (moving and enabling
// messages, WM_GETITEMDATA), and keeping a log of what it was sent.
#pragma once

#include "win/message.h"

#include <wx/window.h>

#include <set>
#include <vector>

namespace testenv {

class CTestListView : public wxWindow {
public:
    CTestListView(wxWindow* parent, std::vector<LPARAM> keys);

    // Selects only this row (none for -1).
    void Select(int row);
    std::vector<int> GetSelectedRows() const { return {m_selected.begin(), m_selected.end()}; }
    int GetRowCount() const { return static_cast<int>(m_keys.size()); }

    // The messages received, in order.
    const std::vector<UINT>& Messages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }

protected:
    bool TryBefore(wxEvent& event) override;

private:
    LRESULT OnFirst(WPARAM, LPARAM);
    LRESULT OnPrev(WPARAM, LPARAM);
    LRESULT OnNext(WPARAM, LPARAM);
    LRESULT OnLast(WPARAM, LPARAM);
    LRESULT OnUpdateFirst(WPARAM, LPARAM);
    LRESULT OnUpdateLast(WPARAM, LPARAM);
    LRESULT OnGetItemData(WPARAM, LPARAM);

    std::vector<LPARAM> m_keys;
    std::set<int> m_selected;
    std::vector<UINT> m_messages;
};

} // namespace testenv
