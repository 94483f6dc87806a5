/*
 * Keeps a pair of longs for tree items in m_pairs, keyed by item id. DeleteItemEx and
 * DeleteAllItemsEx remove the pairs together with the items, so a reused id does not start with
 * old values.
 */
#include "TreeCtrlEx.h"

void CTreeCtrlEx::SetItemDataEx(const wxTreeItemId& item, long first, long second)
{
    m_pairs.Set(item.GetID(), first, second);
}

void CTreeCtrlEx::GetItemDataEx(const wxTreeItemId& item, long& first, long& second) const
{
    m_pairs.Get(item.GetID(), first, second);
}

void CTreeCtrlEx::ForgetSubtree(const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = GetFirstChild(item, cookie); child.IsOk(); child = GetNextChild(item, cookie))
        ForgetSubtree(child);
    m_pairs.Erase(item.GetID());
}

void CTreeCtrlEx::DeleteItemEx(const wxTreeItemId& item)
{
    // A valid item that has no pair stays in the tree.
    if (!item.IsOk() || !m_pairs.Has(item.GetID()))
        return;
    // The children go with the item, and so must their pairs: the tree reuses item ids.
    ForgetSubtree(item);
    // Comes last because the walk above needs the children still in the tree.
    Delete(item);
}

void CTreeCtrlEx::DeleteAllItemsEx()
{
    m_pairs.Clear();
    DeleteAllItems();
}
