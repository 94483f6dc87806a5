/*
 * Keeps a tree in which each item is owned by its parent's child list, or by m_roots at the top,
 * while parent links and returned pointers merely refer to it. Items live on the heap, so those
 * pointers survive growing lists and end when Delete removes the item or an ancestor. The row
 * functions walk from the first root with GetNextVisible, so finding a row number costs a walk
 * over the rows before it.
 */
#include "ContiTree.h"

#include <algorithm>

CContiTree::CItem* CContiTree::Append(CItem* parent, long data, bool texts, const wxString& text, int image)
{
    auto item = std::make_unique<CItem>();
    item->m_pParent = parent;
    item->m_lData = data;
    item->m_bTexts = texts;
    item->m_nImage = image;
    if (texts)
        item->m_texts[0] = text;
    // Taken before the move below, which leaves the unique_ptr empty.
    CItem* made = item.get();
    (parent ? parent->m_children : m_roots).push_back(std::move(item));
    ++m_nCount;
    return made;
}

int CContiTree::CountOf(const CItem* item)
{
    int count = 1;
    for (const auto& child : item->m_children)
        count += CountOf(child.get());
    return count;
}

const std::vector<std::unique_ptr<CContiTree::CItem>>& CContiTree::Siblings(const CItem* item) const
{
    return item->m_pParent ? item->m_pParent->m_children : m_roots;
}

void CContiTree::Delete(CItem* item)
{
    if (!item)
        return;
    // Siblings returns a const list for the read-only lookups; Delete itself is not const, so it
    // may change the list.
    auto& siblings = const_cast<std::vector<std::unique_ptr<CItem>>&>(Siblings(item));
    const auto found = std::find_if(siblings.begin(), siblings.end(), [item](const auto& p) { return p.get() == item; });
    if (found == siblings.end())
        return;
    // Counted before the erase, which destroys the item together with its descendants.
    m_nCount -= CountOf(item);
    siblings.erase(found);
}

void CContiTree::DeleteAfterFirst()
{
    // Removing from the back leaves the first root at index 0.
    while (m_roots.size() > 1)
        Delete(m_roots.back().get());
}

bool CContiTree::SetText(CItem* item, int column, const wxString& text)
{
    if (!item || !item->m_bTexts || column < 0 || column > 5)
        return false;
    item->m_texts[static_cast<size_t>(column)] = text;
    return true;
}

void CContiTree::SetExpanded(CItem* item, bool expanded)
{
    // An item without children stays collapsed, so children must be appended before their parent
    // is expanded.
    if (item)
        item->m_bExpanded = expanded && item->HasChildren();
}

int CContiTree::GetDepth(const CItem* item)
{
    int depth = 0;
    for (const CItem* p = item ? item->m_pParent : nullptr; p; p = p->m_pParent)
        ++depth;
    return depth;
}

CContiTree::CItem* CContiTree::GetNextSibling(const CItem* item) const
{
    if (!item)
        return nullptr;
    const auto& siblings = Siblings(item);
    // Comparing i + 1 avoids size() - 1, which would wrap around for an empty list.
    for (size_t i = 0; i + 1 < siblings.size(); ++i)
        if (siblings[i].get() == item)
            return siblings[i + 1].get();
    return nullptr;
}

CContiTree::CItem* CContiTree::GetPrevSibling(const CItem* item) const
{
    if (!item)
        return nullptr;
    const auto& siblings = Siblings(item);
    for (size_t i = 1; i < siblings.size(); ++i)
        if (siblings[i].get() == item)
            return siblings[i - 1].get();
    return nullptr;
}

CContiTree::CItem* CContiTree::GetLastChild(const CItem* item)
{
    return item && !item->m_children.empty() ? item->m_children.back().get() : nullptr;
}

CContiTree::CItem* CContiTree::GetNextVisible(const CItem* item) const
{
    if (!item)
        return nullptr;
    if (item->m_bExpanded && item->HasChildren())
        return item->m_children.front().get();
    // With no open children, the next row is the next sibling of the item or of the nearest
    // ancestor that has one.
    for (const CItem* p = item; p; p = p->m_pParent)
        if (CItem* next = GetNextSibling(p))
            return next;
    return nullptr;
}

CContiTree::CItem* CContiTree::GetPrevVisible(const CItem* item) const
{
    if (!item)
        return nullptr;
    CItem* prev = GetPrevSibling(item);
    if (!prev)
        return item->m_pParent;
    // The row above is the last open descendant of the previous sibling, not the sibling itself
    // when that is expanded.
    while (prev->m_bExpanded && prev->HasChildren())
        prev = prev->m_children.back().get();
    return prev;
}

int CContiTree::GetVisibleCount() const
{
    int count = 0;
    for (const CItem* item = GetFirstRoot(); item; item = GetNextVisible(item))
        ++count;
    return count;
}

CContiTree::CItem* CContiTree::GetVisibleItem(int row) const
{
    if (row < 0)
        return nullptr;
    CItem* item = GetFirstRoot();
    // A row past the end runs the walk out to null.
    for (; item && row > 0; --row)
        item = GetNextVisible(item);
    return item;
}

int CContiTree::GetVisibleRow(const CItem* item) const
{
    if (!item)
        return -1;
    // Checking the ancestors first spares a full walk for an item that is not shown.
    for (const CItem* p = item->m_pParent; p; p = p->m_pParent)
        if (!p->m_bExpanded)
            return -1;
    int row = 0;
    for (const CItem* walk = GetFirstRoot(); walk; walk = GetNextVisible(walk), ++row)
        if (walk == item)
            return row;
    return -1;
}

CContiTree::CItem* CContiTree::GetLastVisible() const
{
    if (m_roots.empty())
        return nullptr;
    CItem* item = m_roots.back().get();
    while (item->m_bExpanded && item->HasChildren())
        item = item->m_children.back().get();
    return item;
}
