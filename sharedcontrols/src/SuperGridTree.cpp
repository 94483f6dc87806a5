/*
 * Keeps a forest of nodes and mirrors its visible part as a flat list of rows. Each row carries
 * its node's pointer as item data, and a node's row follows from its pre-order place among the
 * nodes whose ancestors are open; a node below a collapsed one has no row. Operations that add or
 * remove rows change nodes and rows together, then renumber the nodes through InternaleUpdateTree
 * and report through OnRowsChanged. The tree owns its nodes and their data, while the window is
 * reached through hooks that a control overrides.
 */
#include "SuperGridTree.h"

#include <algorithm>
#include <vector>

using CTreeItem = CSuperGridTree::CTreeItem;

// Frees the whole branch below, with the children's data, but not the node's own data. Whoever
// deletes a node deals with that first, as DestroyNode does.
CSuperGridTree::CTreeItem::~CTreeItem()
{
    for (CTreeItem* child : m_listChild) {
        delete child->m_lpNodeInfo;
        child->m_lpNodeInfo = nullptr;
        delete child;
    }
    m_listChild.clear();
}

CSuperGridTree::CSuperGridTree(CListRows& rows)
    : m_rows(rows)
{
}

CSuperGridTree::~CSuperGridTree()
{
    for (CTreeItem* root : m_RootItems)
        DestroyNode(root);
    m_RootItems.clear();
}

void CSuperGridTree::DestroyNode(CTreeItem* pNode)
{
    delete pNode->m_lpNodeInfo;
    pNode->m_lpNodeInfo = nullptr;
    delete pNode;
}

// ---- window hooks (headless defaults) --------------------------------------------------

void CSuperGridTree::SetRowsRedraw(bool) {}
void CSuperGridTree::OnRowsChanged() {}
void CSuperGridTree::EnsureRowVisible(int, bool) {}
void CSuperGridTree::ShowWaitCursor(bool) {}

void CSuperGridTree::SelectRow(int nItem)
{
    // Clears selection and focus on the other rows, so one row at most holds both; an index out of
    // range, such as -1, clears them all.
    for (int i = 0; i < m_rows.GetItemCount(); ++i)
        m_rows.SetItemState(i, i == nItem ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
}

CItemInfo* CSuperGridTree::CopyData(CItemInfo*)
{
    // Null makes InsertItem create an empty CItemInfo for the copy.
    return nullptr;
}

// ---- building --------------------------------------------------------------------------

void CSuperGridTree::InsertNodeRow(int nItem, CTreeItem* pNode)
{
    // Makes the row of a node from its data: sub item i goes to column i + 1 because column 0
    // holds the item text. The pointer in lParam is what GetTreeItem later returns, so the node
    // must outlive its row.
    CItemInfo* info = pNode->m_lpNodeInfo;
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
    item.iItem = nItem;
    item.pszText = info->GetItemText();
    item.lParam = reinterpret_cast<LPARAM>(pNode);
    item.iIndent = pNode->m_nIndent;
    int row = m_rows.InsertItem(item);
    if (info->GetCheck())
        m_rows.SetCheck(row, true);
    for (int i = 0; i < info->GetItemCount(); ++i)
        m_rows.SetItemText(row, i + 1, info->GetSubItem(i));
}

CTreeItem* CSuperGridTree::InsertRootItem(CItemInfo* lpInfo)
{
    // The tree takes over lpInfo and deletes it with the node; null stands for empty data.
    if (!lpInfo)
        lpInfo = new CItemInfo;
    auto* root = new CTreeItem;
    root->m_lpNodeInfo = lpInfo;
    root->m_nIndent = 1;
    // Read before the insertion, so the count is the number of the row about to be added.
    root->m_nIndex = m_rows.GetItemCount();
    // The root's row is appended; its check box is left as the list makes it.
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_INDENT;
    item.iItem = m_rows.GetItemCount();
    item.pszText = lpInfo->GetItemText();
    item.lParam = reinterpret_cast<LPARAM>(root);
    item.iIndent = 1;
    int row = m_rows.InsertItem(item);
    for (int i = 0; i < lpInfo->GetItemCount(); ++i)
        m_rows.SetItemText(row, i + 1, lpInfo->GetSubItem(i));
    m_RootItems.push_back(root);
    OnRowsChanged();
    return root;
}

// Adds a node as the last child of pParent and takes over lpInfo. Without a parent it returns null
// and lpInfo stays with the caller.
CTreeItem* CSuperGridTree::InsertItem(CTreeItem* pParent, CItemInfo* lpInfo, BOOL bUpdate)
{
    if (!pParent)
        return nullptr;
    if (!lpInfo)
        lpInfo = new CItemInfo;
    auto* node = new CTreeItem;
    node->m_lpNodeInfo = lpInfo;
    node->m_nIndent = pParent->m_nIndent + 1;
    node->m_pParent = pParent;
    pParent->m_listChild.push_back(node);
    if (!bUpdate) {
        // Building a tree before it is shown: the parent waits, collapsed, to be expanded.
        pParent->m_bHideChildren = TRUE;
        return node;
    }
    // The node is already in its parent's list, which NodeToIndex needs in order to find it. Under
    // a root at row 0 with two shown leaves, the third child gets row 3.
    int row = NodeToIndex(node);
    if (row >= 0) { // no row while an ancestor is collapsed
        InsertNodeRow(row, node);
        InternaleUpdateTree();
        OnRowsChanged();
    }
    return node;
}

void CSuperGridTree::AddTail(CTreeItem* pParent, CTreeItem* pChild)
{
    // Makes the list link alone: the child's parent pointer, indent and row stay as they are.
    if (pParent && pChild)
        pParent->m_listChild.push_back(pChild);
}

void CSuperGridTree::UpdateData(CTreeItem* pItem, CItemInfo* lpInfo)
{
    // The former data is not deleted, so the same pointer may be handed back, as
    // OnUpdateListViewItem does. A caller that passes other data stays responsible for the old.
    if (pItem)
        pItem->m_lpNodeInfo = lpInfo;
}

CItemInfo* CSuperGridTree::GetData(const CTreeItem* pItem) const
{
    return pItem ? pItem->m_lpNodeInfo : nullptr;
}

// ---- node fields ----------------------------------------------------------------------

CTreeItem* CSuperGridTree::GetParentItem(const CTreeItem* pItem) const
{
    return pItem ? pItem->m_pParent : nullptr;
}

void CSuperGridTree::SetParentItem(CTreeItem* pItem, CTreeItem* pParent)
{
    if (pItem)
        pItem->m_pParent = pParent;
}

int CSuperGridTree::GetIndent(const CTreeItem* pItem) const
{
    return pItem ? pItem->m_nIndent : -1;
}

void CSuperGridTree::SetIndent(CTreeItem* pItem, int indent)
{
    if (pItem)
        pItem->m_nIndent = indent;
}

int CSuperGridTree::GetCurIndex(const CTreeItem* pItem) const
{
    return pItem ? pItem->m_nIndex : -1;
}

void CSuperGridTree::SetCurIndex(CTreeItem* pItem, int index)
{
    if (pItem)
        pItem->m_nIndex = index;
}

BOOL CSuperGridTree::IsCollapsed(const CTreeItem* pItem) const
{
    return pItem && pItem->m_bHideChildren;
}

void CSuperGridTree::Hide(CTreeItem* pItem, BOOL bFlag)
{
    if (pItem)
        pItem->m_bHideChildren = bFlag;
}

void CSuperGridTree::SetChildrenFlag(CTreeItem* pItem, int nFlag)
{
    if (pItem)
        pItem->m_bSetChildFlag = nFlag;
}

BOOL CSuperGridTree::ItemHasChildren(const CTreeItem* pItem) const
{
    if (!pItem)
        return FALSE;
    // Any flag other than -1 makes the node count as a parent even when its list is empty, so it
    // can show a sign and be expanded before it has children.
    if (pItem->m_bSetChildFlag != -1)
        return TRUE;
    return !pItem->m_listChild.empty();
}

int CSuperGridTree::NumChildren(const CTreeItem* pItem) const
{
    return pItem ? static_cast<int>(pItem->m_listChild.size()) : 0;
}

// ---- walking ---------------------------------------------------------------------------

namespace {
CSuperGridTree::POSITION Head(std::list<CTreeItem*>* list)
{
    // An empty list gives an empty position, which ends a walk before its first step.
    return list->empty() ? CSuperGridTree::POSITION() : CSuperGridTree::POSITION(list, list->begin());
}
CSuperGridTree::POSITION Tail(std::list<CTreeItem*>* list)
{
    return list->empty() ? CSuperGridTree::POSITION() : CSuperGridTree::POSITION(list, std::prev(list->end()));
}
} // namespace

CSuperGridTree::POSITION CSuperGridTree::GetRootHeadPosition()
{
    return Head(&m_RootItems);
}

CSuperGridTree::POSITION CSuperGridTree::GetRootTailPosition()
{
    return Tail(&m_RootItems);
}

CTreeItem* CSuperGridTree::GetNextRoot(POSITION& pos)
{
    if (!pos)
        return nullptr;
    // Returns the node at pos and moves pos on. After the last node pos becomes empty, so a list
    // of A and B yields A, B and then null.
    CTreeItem* item = *pos.m_it;
    if (std::next(pos.m_it) == pos.m_list->end())
        pos = POSITION();
    else
        ++pos.m_it;
    return item;
}

CTreeItem* CSuperGridTree::GetPrevRoot(POSITION& pos)
{
    if (!pos)
        return nullptr;
    CTreeItem* item = *pos.m_it;
    // Tested before stepping back, because an iterator must not go before begin.
    if (pos.m_it == pos.m_list->begin())
        pos = POSITION();
    else
        --pos.m_it;
    return item;
}

CSuperGridTree::POSITION CSuperGridTree::GetHeadPosition(CTreeItem* pItem)
{
    return pItem ? Head(&pItem->m_listChild) : POSITION();
}

CSuperGridTree::POSITION CSuperGridTree::GetTailPosition(CTreeItem* pItem)
{
    return pItem ? Tail(&pItem->m_listChild) : POSITION();
}

CTreeItem* CSuperGridTree::GetNextChild(CTreeItem*, POSITION& pos)
{
    return GetNextRoot(pos); // the same step over any list of nodes
}

CTreeItem* CSuperGridTree::GetPrevChild(CTreeItem*, POSITION& pos)
{
    return GetPrevRoot(pos);
}

CTreeItem* CSuperGridTree::GetRootItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetRootCount())
        return nullptr;
    return *std::next(m_RootItems.begin(), nIndex);
}

int CSuperGridTree::GetRootIndex(const CTreeItem* pRoot) const
{
    int i = 0;
    for (const CTreeItem* root : m_RootItems) {
        if (root == pRoot)
            return i;
        ++i;
    }
    return -1;
}

BOOL CSuperGridTree::IsRoot(const CTreeItem* pItem) const
{
    return GetRootIndex(pItem) != -1;
}

BOOL CSuperGridTree::IsChildOf(const CTreeItem* pParent, const CTreeItem* pChild) const
{
    // The walk starts at pChild itself, so a node counts as a child of itself. DoDragDrop relies
    // on this to refuse a drop of a node on itself.
    for (const CTreeItem* node = pChild; node; node = node->m_pParent)
        if (node == pParent)
            return TRUE;
    return FALSE;
}

CTreeItem* CSuperGridTree::GetNext(CTreeItem* pStart, CTreeItem* pNode, BOOL, BOOL bDontIncludeHidden)
{
    // Steps through the branch of pStart in pre-order: first child, else next sibling, else the
    // next sibling of the nearest ancestor that has one. The end is signalled by returning pNode
    // itself, so a loop must compare the result with what it passed in.
    if (!pStart || !pNode || !IsChildOf(pStart, pNode))
        return pNode;
    if (!pNode->m_listChild.empty() && !(bDontIncludeHidden && pNode->m_bHideChildren))
        return pNode->m_listChild.front();
    // Stops at pStart, so the walk does not leave the branch for the siblings of pStart.
    for (CTreeItem* node = pNode; node != pStart && node->m_pParent; node = node->m_pParent) {
        auto& siblings = node->m_pParent->m_listChild;
        auto it = std::find(siblings.begin(), siblings.end(), node);
        if (it != siblings.end() && std::next(it) != siblings.end())
            return *std::next(it);
    }
    return pNode;
}

CTreeItem* CSuperGridTree::GetPrev(CTreeItem* pStart, CTreeItem* pNode, BOOL, BOOL bDontIncludeHidden)
{
    if (!pStart)
        return pNode;
    // The subtree in pre-order: the node before pNode, or the last one when pNode is not there.
    std::vector<CTreeItem*> order;
    std::vector<CTreeItem*> stack{pStart};
    while (!stack.empty()) {
        CTreeItem* node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (bDontIncludeHidden && node->m_bHideChildren)
            continue;
        // Pushed from last to first, so that the first child is taken off the stack first.
        for (auto it = node->m_listChild.rbegin(); it != node->m_listChild.rend(); ++it)
            stack.push_back(*it);
    }
    // For the order S, A, B the node before B is A, the one before S is S itself, and a node not
    // in the list gives B.
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == pNode)
            return i == 0 ? pStart : order[i - 1];
    return order.back();
}

// ---- rows ------------------------------------------------------------------------------

int CSuperGridTree::NodeToIndex(const CTreeItem* pNode) const
{
    if (!pNode)
        return -1;
    // Walk the shown nodes in pre-order, counting rows, with an explicit stack (no shared state).
    int row = 0;
    std::vector<const CTreeItem*> stack;
    for (auto it = m_RootItems.rbegin(); it != m_RootItems.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        const CTreeItem* node = stack.back();
        stack.pop_back();
        if (node == pNode)
            return row;
        // Each node visited before pNode takes one row, but the children of a collapsed node are
        // not visited. For a root holding a collapsed A and then B, the rows are 0, 1 and 2, and a
        // child of A gives -1.
        ++row;
        if (node->m_bHideChildren)
            continue;
        for (auto it = node->m_listChild.rbegin(); it != node->m_listChild.rend(); ++it)
            stack.push_back(*it);
    }
    return -1;
}

CTreeItem* CSuperGridTree::GetTreeItem(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_rows.GetItemCount())
        return nullptr;
    return reinterpret_cast<CTreeItem*>(m_rows.GetItemData(nIndex));
}

int CSuperGridTree::GetSelectedItem() const
{
    return m_rows.GetNextItem(-1, LVNI_SELECTED);
}

void CSuperGridTree::InternaleUpdateTree()
{
    // Nodes without a row keep their last m_nIndex, so ask NodeToIndex when a node may be hidden.
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
        if (CTreeItem* node = GetTreeItem(row))
            node->m_nIndex = row;
}

// ---- changing rows ---------------------------------------------------------------------

int CSuperGridTree::Expand(CTreeItem* pSelItem, int nIndex)
{
    // Opens one level: the children are inserted below row nIndex, which must be the node's own
    // row. Children that have children must be collapsed themselves, as InsertItem without update
    // and HideChildren leave them, since no rows are made for the level below. With nIndex 2 and
    // three children, rows 3 to 5 are added and 5 is returned; with nothing to insert the result
    // is nIndex.
    int inserted = 0;
    if (pSelItem && ItemHasChildren(pSelItem) && pSelItem->m_bHideChildren) {
        LVITEM item;
        item.mask = LVIF_INDENT;
        item.iItem = nIndex;
        item.iIndent = pSelItem->m_nIndent;
        m_rows.SetItem(item);
        pSelItem->m_bHideChildren = FALSE;
        for (CTreeItem* child : pSelItem->m_listChild) {
            ++inserted;
            child->m_nIndent = pSelItem->m_nIndent + 1;
            InsertNodeRow(nIndex + inserted, child);
        }
    }
    InternaleUpdateTree();
    if (inserted)
        OnRowsChanged();
    return nIndex + inserted;
}

void CSuperGridTree::HideChildren(CTreeItem* pItem, BOOL bHide, int nItem)
{
    // A collapsed or childless node has no rows below it, so there is nothing to remove.
    if (!pItem || pItem->m_bHideChildren || !ItemHasChildren(pItem))
        return;
    pItem->m_bHideChildren = bHide;
    for (CTreeItem* child : pItem->m_listChild) {
        // The rows below a child go first, then the child's own. nItem does not advance because
        // each deletion moves the next sibling up into its place. With children at rows 2 and 5
        // and grandchildren at 3 and 4, the rows deleted are 3, 3, 2 and 2.
        HideChildren(child, bHide, nItem + 1);
        m_rows.DeleteItem(nItem);
    }
}

void CSuperGridTree::Collapse(CTreeItem* pItem)
{
    if (!pItem || !ItemHasChildren(pItem))
        return;
    SetRowsRedraw(false);
    // The node must have a row of its own, since its first child is taken to be in the row below.
    // Open nodes further down are marked collapsed too, so a later Expand shows one level.
    HideChildren(pItem, TRUE, NodeToIndex(pItem) + 1);
    InternaleUpdateTree();
    OnRowsChanged();
    SetRowsRedraw(true);
}

void CSuperGridTree::ExpandAll(CTreeItem* pItem, int& nScroll)
{
    if (!pItem)
        return;
    if (ItemHasChildren(pItem)) {
        // The row is looked up afresh for each node because earlier expansions have moved it.
        // Parents are opened before their children, which otherwise would have no row yet. nScroll
        // ends as the result of the last Expand call.
        int row = NodeToIndex(pItem);
        if (row >= 0)
            nScroll = Expand(pItem, row);
    }
    for (CTreeItem* child : pItem->m_listChild)
        ExpandAll(child, nScroll);
}

void CSuperGridTree::ExpandUntil(CTreeItem* pItem, CTreeItem* pStartAt)
{
    if (!pItem || !pStartAt)
        return;
    for (CTreeItem* child : pItem->m_listChild) {
        if (child != pStartAt)
            continue;
        // Open every ancestor below the root level, topmost first, each at its own row.
        std::vector<CTreeItem*> path;
        for (CTreeItem* node = pStartAt->m_pParent; node && !IsRoot(node); node = node->m_pParent)
            path.push_back(node);
        // An ancestor gets a row once the one above it is open, so any other order would find -1
        // and skip it. The root is left out here because SelectNode has opened it already.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            int row = NodeToIndex(*it);
            if (row >= 0)
                Expand(*it, row);
        }
        return;
    }
    for (CTreeItem* child : pItem->m_listChild)
        ExpandUntil(child, pStartAt);
}

int CSuperGridTree::SelectNode(CTreeItem* pLocateNode)
{
    if (!pLocateNode)
        return -1;
    if (IsRoot(pLocateNode)) {
        SelectRow(NodeToIndex(pLocateNode));
        return 0;
    }
    // Climbs to the node just below the root, the starting point for ExpandUntil. If that is the
    // wanted node itself, opening the root is enough and ExpandUntil finds nothing to do.
    CTreeItem* below = pLocateNode;
    while (below->m_pParent && !IsRoot(below->m_pParent))
        below = below->m_pParent;
    CTreeItem* root = below->m_pParent;
    if (!root)
        return -1; // a node that belongs to no tree of this grid
    SetRowsRedraw(false);
    ShowWaitCursor(true);
    if (root->m_bHideChildren)
        Expand(root, NodeToIndex(root));
    ExpandUntil(below, pLocateNode);
    int row = NodeToIndex(pLocateNode);
    SelectRow(row);
    ShowWaitCursor(false);
    SetRowsRedraw(true);
    // Done after redraw is back on and with the final row number.
    EnsureRowVisible(row, false);
    return row;
}

// Removes a node with its branch; nItem must be the row of pSelItem. Rows go before nodes because
// they hold node pointers, which InternaleUpdateTree follows.
void CSuperGridTree::DeleteItemEx(CTreeItem* pSelItem, int nItem)
{
    if (!pSelItem)
        return;
    SetRowsRedraw(false);
    m_rows.DeleteItem(nItem);
    // With its own row gone, the first child has moved up to nItem, so the start is nItem and not
    // nItem + 1.
    HideChildren(pSelItem, TRUE, nItem);
    if (pSelItem->m_pParent)
        Delete(pSelItem, TRUE);
    else
        DeleteRootItem(pSelItem);
    InternaleUpdateTree();
    // Selects the row that moved into the gap, or the last one: deleting row 4 of 5 selects row 3.
    // After a deletion at row 0, as in DeleteAll, no row is selected.
    if (nItem >= 1) {
        int count = m_rows.GetItemCount();
        SelectRow(nItem < count ? nItem : count - 1);
    }
    OnRowsChanged();
    SetRowsRedraw(true);
}

void CSuperGridTree::DeleteAll()
{
    // The first root is at row 0 in each round.
    while (!m_RootItems.empty())
        DeleteItemEx(m_RootItems.front(), 0);
}

BOOL CSuperGridTree::DeleteFrom(CTreeItem* pParent, CTreeItem* pNode, BOOL bClean)
{
    auto& children = pParent->m_listChild;
    auto it = std::find(children.begin(), children.end(), pNode);
    if (it != children.end()) {
        // Without bClean the node is only taken out of its parent's list and belongs to the
        // caller, with its branch and data.
        children.erase(it);
        if (bClean)
            DestroyNode(pNode);
        return TRUE;
    }
    for (CTreeItem* child : children)
        if (DeleteFrom(child, pNode, bClean))
            return TRUE;
    return FALSE;
}

BOOL CSuperGridTree::Delete(CTreeItem* pNode, BOOL bClean)
{
    if (!pNode)
        return FALSE;
    // Searches below the roots; a root itself is not found here and goes through DeleteRootItem.
    for (CTreeItem* root : m_RootItems)
        if (DeleteFrom(root, pNode, bClean))
            return TRUE;
    return FALSE;
}

void CSuperGridTree::DeleteRootItem(CTreeItem* pRoot)
{
    auto it = std::find(m_RootItems.begin(), m_RootItems.end(), pRoot);
    if (it == m_RootItems.end())
        return;
    m_RootItems.erase(it);
    DestroyNode(pRoot);
}

void CSuperGridTree::Sort(CTreeItem* pParent, BOOL bSortChildren)
{
    if (!pParent)
        return;
    // Reorders the nodes but not the rows, while NodeToIndex counts in node order. Sort before the
    // children's rows are made, or while the parent is collapsed.
    auto& children = pParent->m_listChild;
    if (children.size() > 1) {
        std::vector<CTreeItem*> sorted(children.begin(), children.end());
        // Case-sensitive, by character code.
        std::sort(sorted.begin(), sorted.end(), [](const CTreeItem* a, const CTreeItem* b) {
            // By character code "Z" comes before "a". Nodes with equal texts may change places, as
            // std::sort is not stable.
            return a->m_lpNodeInfo->GetItemText().Cmp(b->m_lpNodeInfo->GetItemText()) < 0;
        });
        children.assign(sorted.begin(), sorted.end());
    }
    if (bSortChildren)
        for (CTreeItem* child : children)
            Sort(child, TRUE);
}

BOOL CSuperGridTree::DoDragDrop(CTreeItem* pTarget, CTreeItem* pSource)
{
    if (!pTarget)
        return FALSE;
    // A copy into the source's own subtree would copy itself without end.
    if (pSource && IsChildOf(pSource, pTarget))
        return FALSE;
    // The source stays where it is, so a move needs a separate deletion. The copy gets a row at
    // once if the target is open; otherwise it waits for the target to be expanded.
    CTreeItem* copy = InsertItem(pTarget, CopyData(pSource ? pSource->m_lpNodeInfo : nullptr), !pTarget->m_bHideChildren);
    if (pSource && ItemHasChildren(pSource))
        CopyChildren(copy, pSource);
    return TRUE;
}

void CSuperGridTree::CopyChildren(CTreeItem* pDest, CTreeItem* pSrc)
{
    if (!pDest || !pSrc)
        return;
    for (CTreeItem* child : pSrc->m_listChild) {
        // Copies are added without rows, which marks each copied parent as collapsed, the state
        // Expand needs.
        CTreeItem* copy = InsertItem(pDest, CopyData(child->m_lpNodeInfo), FALSE);
        CopyChildren(copy, child);
    }
}

int CSuperGridTree::CountBelow(const CTreeItem* pItem)
{
    int count = 0;
    for (const CTreeItem* child : pItem->m_listChild)
        count += 1 + CountBelow(child);
    return count;
}

int CSuperGridTree::GetCount() const
{
    // Counts collapsed nodes too, so the result can exceed the number of rows: a root with two
    // children, one of them holding three, gives 6 whether open or not.
    int count = 0;
    for (const CTreeItem* root : m_RootItems)
        count += 1 + CountBelow(root);
    return count;
}
