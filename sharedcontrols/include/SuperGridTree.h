// The tree of the tree grid and the operations that keep the list's rows in step with it:
// the rows are always the pre-order sequence of the roots and of every node whose ancestors
// are all expanded, each row's item data is its node, and each node knows its row.
//
// The model works on a row store alone (no window), so that it runs headless; the grid
// window derives from it and from the report list, and adapts the hooks below (repaint,
// selection, scrolling, wait cursor) to the window.
#pragma once

#include "ItemInfo.h"
#include "ui/ListRows.h"

#include <list>

class CSuperGridTree {
public:
    class CTreeItem {
    public:
        CTreeItem() = default;
        // Destroys the child nodes, each after releasing its row data.
        virtual ~CTreeItem();
        CTreeItem(const CTreeItem&) = delete;
        CTreeItem& operator=(const CTreeItem&) = delete;

        std::list<CTreeItem*> m_listChild;
        CTreeItem* m_pParent = nullptr;
        CItemInfo* m_lpNodeInfo = nullptr;
        int m_bHideChildren = 0;
        int m_nIndex = -1;
        int m_nIndent = -1;
        int m_bSetChildFlag = -1;
    };

    // A place in a list of nodes (the roots, or a node's children); compares equal to
    // nullptr past either end.
    class POSITION {
    public:
        POSITION() = default;
        POSITION(std::nullptr_t) {}
        POSITION(std::list<CTreeItem*>* list, std::list<CTreeItem*>::iterator it)
            : m_list(list)
            , m_it(it)
        {
        }
        bool operator==(std::nullptr_t) const { return m_list == nullptr; }
        bool operator!=(std::nullptr_t) const { return m_list != nullptr; }
        explicit operator bool() const { return m_list != nullptr; }

    private:
        friend class CSuperGridTree;
        std::list<CTreeItem*>* m_list = nullptr;
        std::list<CTreeItem*>::iterator m_it;
    };

    explicit CSuperGridTree(CListRows& rows);
    virtual ~CSuperGridTree();
    CSuperGridTree(const CSuperGridTree&) = delete;
    CSuperGridTree& operator=(const CSuperGridTree&) = delete;

    // ---- building ----
    CTreeItem* InsertRootItem(CItemInfo* lpInfo);
    CTreeItem* InsertItem(CTreeItem* pParent, CItemInfo* lpInfo, BOOL bUpdate = FALSE);
    void AddTail(CTreeItem* pParent, CTreeItem* pChild);
    // Hands the info to the node; the info it replaces is not released (the caller may hold it).
    void UpdateData(CTreeItem* pItem, CItemInfo* lpInfo);
    CItemInfo* GetData(const CTreeItem* pItem) const;

    // ---- node fields ----
    CTreeItem* GetParentItem(const CTreeItem* pItem) const;
    void SetParentItem(CTreeItem* pItem, CTreeItem* pParent);
    int GetIndent(const CTreeItem* pItem) const;
    void SetIndent(CTreeItem* pItem, int indent);
    int GetCurIndex(const CTreeItem* pItem) const;
    void SetCurIndex(CTreeItem* pItem, int index);
    BOOL IsCollapsed(const CTreeItem* pItem) const;
    void Hide(CTreeItem* pItem, BOOL bFlag);
    void SetChildrenFlag(CTreeItem* pItem, int nFlag);
    BOOL ItemHasChildren(const CTreeItem* pItem) const;
    int NumChildren(const CTreeItem* pItem) const;

    // ---- walking ----
    POSITION GetRootHeadPosition();
    POSITION GetRootTailPosition();
    CTreeItem* GetNextRoot(POSITION& pos);
    CTreeItem* GetPrevRoot(POSITION& pos);
    POSITION GetHeadPosition(CTreeItem* pItem);
    POSITION GetTailPosition(CTreeItem* pItem);
    CTreeItem* GetNextChild(CTreeItem* pItem, POSITION& pos);
    CTreeItem* GetPrevChild(CTreeItem* pItem, POSITION& pos);
    CTreeItem* GetRootItem(int nIndex);
    int GetRootIndex(const CTreeItem* pRoot) const;
    int GetRootCount() const { return static_cast<int>(m_RootItems.size()); }
    BOOL IsRoot(const CTreeItem* pItem) const;
    // Pre-order within the subtree of pStart: the node after pNode (pNode itself when none
    // follows) and the node before it. bInit is kept for callers; the walk keeps its state
    // per call, so both are re-entrant.
    CTreeItem* GetNext(CTreeItem* pStart, CTreeItem* pNode, BOOL bInit = TRUE, BOOL bDontIncludeHidden = TRUE);
    CTreeItem* GetPrev(CTreeItem* pStart, CTreeItem* pNode, BOOL bInit = TRUE, BOOL bDontIncludeHidden = TRUE);
    BOOL IsChildOf(const CTreeItem* pParent, const CTreeItem* pChild) const;

    // ---- rows ----
    int NodeToIndex(const CTreeItem* pNode) const;
    CTreeItem* GetTreeItem(int nIndex) const;
    int GetSelectedItem() const;
    void InternaleUpdateTree();

    // ---- changing rows ----
    int Expand(CTreeItem* pSelItem, int nIndex);
    void Collapse(CTreeItem* pItem);
    void ExpandAll(CTreeItem* pItem, int& nScroll);
    void ExpandUntil(CTreeItem* pItem, CTreeItem* pStartAt);
    int SelectNode(CTreeItem* pLocateNode);
    void DeleteItemEx(CTreeItem* pSelItem, int nItem);
    void DeleteAll();
    BOOL Delete(CTreeItem* pNode, BOOL bClean = TRUE);
    void DeleteRootItem(CTreeItem* pRoot);
    void Sort(CTreeItem* pParent, BOOL bSortChildren);
    BOOL DoDragDrop(CTreeItem* pTarget, CTreeItem* pSource);
    void CopyChildren(CTreeItem* pDest, CTreeItem* pSrc);

    // Every node of the tree, shown or not.
    int GetCount() const;

    // The row data of a copied node; the default gives none, so a copy is an empty row.
    virtual CItemInfo* CopyData(CItemInfo* lpSrc);

protected:
    // Window hooks; the defaults do what a list without a window needs.
    virtual void SetRowsRedraw(bool on);
    virtual void OnRowsChanged();
    // Selects and focuses one row, the others losing selection and focus (−1: none).
    virtual void SelectRow(int nItem);
    virtual void EnsureRowVisible(int nItem, bool partialOK);
    virtual void ShowWaitCursor(bool on);

    CListRows& RowStore() { return m_rows; }
    const CListRows& RowStore() const { return m_rows; }
    void HideChildren(CTreeItem* pItem, BOOL bHide, int nItem);
    // Inserts the row of a node at nItem: text, item data, indent, check and sub-item texts.
    void InsertNodeRow(int nItem, CTreeItem* pNode);

private:
    BOOL DeleteFrom(CTreeItem* pParent, CTreeItem* pNode, BOOL bClean);
    void DestroyNode(CTreeItem* pNode);
    static int CountBelow(const CTreeItem* pItem);

    CListRows& m_rows;
    std::list<CTreeItem*> m_RootItems;
};
