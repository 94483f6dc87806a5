#include "GridEx.h"

BOOL CGridEx::OnItemExpanding(CTreeItem* pItem, int)
{
    CItemInfo* info = pItem ? GetData(pItem) : nullptr;
    if (!info)
        return TRUE;
    info->SetImage(info->m_nItemKind == 1 ? 3 : 2);
    UpdateData(pItem, info);
    return TRUE;
}

BOOL CGridEx::OnCollapsing(CTreeItem* pItem)
{
    if (!pItem)
        return TRUE;
    auto close = [this](CTreeItem* node) {
        if (CItemInfo* info = GetData(node)) {
            info->SetImage(info->m_nItemKind == 1 ? 1 : 0);
            UpdateData(node, info);
        }
    };
    close(pItem);
    // The rows below the node, in the grid's order, as long as they lie under it: those that
    // are open (they have children shown) close with it.
    const int first = NodeToIndex(pItem);
    if (first < 0)
        return TRUE;
    for (int row = first + 1; row < GetItemCount(); ++row) {
        CTreeItem* node = GetTreeItem(row);
        if (!node || !IsChildOf(pItem, node))
            break;
        if (ItemHasChildren(node))
            close(node);
    }
    return TRUE;
}
