/*
 * Keeps row keys and an ordered set of selected rows, and answers the navigation messages bound in
 * the constructor from them. TryBefore logs private messages before dispatch, so unbound ones
 * appear too. Backward moves start from the lowest selected row, forward moves from the highest.
 */
#include "TestListView.h"

#include "RecordSheetMessages.h"

namespace testenv {

CTestListView::CTestListView(wxWindow* parent, std::vector<LPARAM> keys)
    : wxWindow(parent, wxID_ANY), m_keys(std::move(keys))
{
    BindMessage(this, WM_RECORDFIRST, &CTestListView::OnFirst);
    BindMessage(this, WM_RECORDPREV, &CTestListView::OnPrev);
    BindMessage(this, WM_RECORDNEXT, &CTestListView::OnNext);
    BindMessage(this, WM_RECORDLAST, &CTestListView::OnLast);
    BindMessage(this, WM_UPDATERECORDFIRST, &CTestListView::OnUpdateFirst);
    BindMessage(this, WM_UPDATERECORDPREV, &CTestListView::OnUpdateFirst);
    BindMessage(this, WM_UPDATERECORDNEXT, &CTestListView::OnUpdateLast);
    BindMessage(this, WM_UPDATERECORDLAST, &CTestListView::OnUpdateLast);
    BindMessage(this, WM_GETITEMDATA, &CTestListView::OnGetItemData);
}

bool CTestListView::TryBefore(wxEvent& event)
{
    if (event.GetEventType() == wxEVT_VMR_MESSAGE)
        m_messages.push_back(static_cast<UINT>(event.GetId()));
    return wxWindow::TryBefore(event);
}

void CTestListView::Select(int row)
{
    m_selected.clear();
    if (row >= 0 && row < GetRowCount())
        m_selected.insert(row);
}

LRESULT CTestListView::OnFirst(WPARAM, LPARAM)
{
    if (GetRowCount() < 2)
        return 0;
    Select(0);
    return 0;
}

LRESULT CTestListView::OnUpdateFirst(WPARAM, LPARAM)
{
    return GetRowCount() > 1 && !m_selected.empty() && *m_selected.begin() > 0;
}

// With {2, 4} selected it goes to row 1. From row 0, or with nothing selected, the selection is
// emptied and the answer is -1.
LRESULT CTestListView::OnPrev(WPARAM, LPARAM)
{
    if (GetRowCount() < 2)
        return 0;
    const int first = m_selected.empty() ? 0 : *m_selected.begin();
    m_selected.clear();
    if (first - 1 < 0)
        return -1;
    Select(first - 1);
    return first - 1;
}

// No selection counts as row 0, so row 1 is next. On the last of 5 rows the selection is emptied
// and the answer is 5.
LRESULT CTestListView::OnNext(WPARAM, LPARAM)
{
    if (GetRowCount() < 2)
        return 0;
    const int last = m_selected.empty() ? 0 : *m_selected.rbegin();
    m_selected.clear();
    if (last + 1 < GetRowCount())
        Select(last + 1);
    return last + 1;
}

LRESULT CTestListView::OnUpdateLast(WPARAM, LPARAM)
{
    const int last = m_selected.empty() ? -1 : *m_selected.rbegin();
    return GetRowCount() > 1 && last < GetRowCount() - 1;
}

// Answers 0 for one row and -1 for none, leaving the selection alone in both cases.
LRESULT CTestListView::OnLast(WPARAM, LPARAM)
{
    if (GetRowCount() > 1)
        Select(GetRowCount() - 1);
    return GetRowCount() - 1;
}

LRESULT CTestListView::OnGetItemData(WPARAM wParam, LPARAM)
{
    return wParam < m_keys.size() ? m_keys[wParam] : 0;
}

} // namespace testenv
