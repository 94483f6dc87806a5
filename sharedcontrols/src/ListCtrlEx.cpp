/*
 * Keeps two long values per row in m_pairs, beside the list control's own rows.
 */
#include "ListCtrlEx.h"

void CListCtrlEx::SetItemDataEx(int nItem, long first, long second)
{
    m_pairs.Set(nItem, first, second);
}

void CListCtrlEx::GetItemDataEx(int nItem, long& first, long& second) const
{
    m_pairs.Get(nItem, first, second);
}

void CListCtrlEx::DeleteItemEx(int nItem)
{
    // A row without a stored pair is not deleted.
    if (!m_pairs.Has(nItem))
        return;
    m_pairs.RemoveIndex(nItem);
    DeleteItem(nItem);
}

void CListCtrlEx::DeleteAllItemsEx()
{
    m_pairs.Clear();
    DeleteAllItems();
}
