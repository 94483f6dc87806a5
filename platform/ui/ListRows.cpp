#include "ui/ListRows.h"

#include <algorithm>

int CListRows::InsertItem(const LVITEM& item)
{
    int at = std::clamp(item.iItem, 0, GetItemCount());
    Row row;
    if (item.mask & LVIF_TEXT)
        row.text = item.pszText;
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_INDENT)
        row.indent = item.iIndent;
    if (item.mask & LVIF_STATE)
        row.state = item.state & item.stateMask;
    if (!(row.state & LVIS_STATEIMAGEMASK))
        row.state |= INDEXTOSTATEIMAGEMASK(m_defaultStateImage);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    return at;
}

int CListRows::InsertItem(int nItem, const wxString& text, int image)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = text;
    item.iImage = image;
    return InsertItem(item);
}

bool CListRows::DeleteItem(int nItem)
{
    if (!IsValid(nItem))
        return false;
    m_rows.erase(m_rows.begin() + nItem);
    return true;
}

void CListRows::DeleteAllItems()
{
    m_rows.clear();
}

bool CListRows::SetItem(const LVITEM& item)
{
    if (!IsValid(item.iItem) || item.iSubItem < 0)
        return false;
    Row& row = m_rows[static_cast<size_t>(item.iItem)];
    if (item.iSubItem > 0)
        return !(item.mask & LVIF_TEXT) || SetItemText(item.iItem, item.iSubItem, item.pszText);
    if (item.mask & LVIF_TEXT)
        row.text = item.pszText;
    if (item.mask & LVIF_IMAGE)
        row.image = item.iImage;
    if (item.mask & LVIF_PARAM)
        row.data = item.lParam;
    if (item.mask & LVIF_INDENT)
        row.indent = item.iIndent;
    if (item.mask & LVIF_STATE)
        row.state = (row.state & ~item.stateMask) | (item.state & item.stateMask);
    return true;
}

bool CListRows::GetItem(LVITEM& item) const
{
    if (!IsValid(item.iItem))
        return false;
    const Row& row = At(item.iItem);
    if (item.mask & LVIF_TEXT)
        item.pszText = GetItemText(item.iItem, item.iSubItem);
    if (item.mask & LVIF_IMAGE)
        item.iImage = row.image;
    if (item.mask & LVIF_PARAM)
        item.lParam = row.data;
    if (item.mask & LVIF_INDENT)
        item.iIndent = row.indent;
    if (item.mask & LVIF_STATE)
        item.state = row.state & item.stateMask;
    return true;
}

bool CListRows::SetItemText(int nItem, int nSubItem, const wxString& text)
{
    if (!IsValid(nItem) || nSubItem < 0)
        return false;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    if (nSubItem == 0) {
        row.text = text;
        return true;
    }
    auto i = static_cast<size_t>(nSubItem - 1);
    if (row.subItems.size() <= i)
        row.subItems.resize(i + 1);
    row.subItems[i] = text;
    return true;
}

wxString CListRows::GetItemText(int nItem, int nSubItem) const
{
    if (!IsValid(nItem) || nSubItem < 0)
        return wxString();
    const Row& row = At(nItem);
    if (nSubItem == 0)
        return row.text;
    auto i = static_cast<size_t>(nSubItem - 1);
    return i < row.subItems.size() ? row.subItems[i] : wxString();
}

bool CListRows::SetItemData(int nItem, LPARAM data)
{
    if (!IsValid(nItem))
        return false;
    m_rows[static_cast<size_t>(nItem)].data = data;
    return true;
}

LPARAM CListRows::GetItemData(int nItem) const
{
    return IsValid(nItem) ? At(nItem).data : 0;
}

bool CListRows::SetItemState(int nItem, UINT state, UINT mask)
{
    if (!IsValid(nItem))
        return false;
    Row& row = m_rows[static_cast<size_t>(nItem)];
    row.state = (row.state & ~mask) | (state & mask);
    return true;
}

UINT CListRows::GetItemState(int nItem, UINT mask) const
{
    return IsValid(nItem) ? At(nItem).state & mask : 0;
}

int CListRows::GetItemIndent(int nItem) const
{
    return IsValid(nItem) ? At(nItem).indent : 0;
}

int CListRows::GetItemImage(int nItem) const
{
    return IsValid(nItem) ? At(nItem).image : -1;
}

bool CListRows::SetCheck(int nItem, bool check)
{
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool CListRows::GetCheck(int nItem) const
{
    return STATEIMAGEMASKTOINDEX(GetItemState(nItem, LVIS_STATEIMAGEMASK)) == 2;
}

int CListRows::GetNextItem(int nStart, UINT flags) const
{
    UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0);
    for (int i = std::max(nStart + 1, 0); i < GetItemCount(); ++i)
        if ((At(i).state & wanted) == wanted)
            return i;
    return -1;
}

int CListRows::GetSelectedCount() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

void CListRows::InsertColumnAt(int nCol)
{
    if (nCol < 1)
        return; // a new first column keeps the row texts where they are
    auto i = static_cast<size_t>(nCol - 1);
    for (Row& row : m_rows)
        if (i < row.subItems.size())
            row.subItems.insert(row.subItems.begin() + static_cast<std::ptrdiff_t>(i), wxString());
}

void CListRows::DeleteColumnAt(int nCol)
{
    if (nCol < 1)
        return;
    auto i = static_cast<size_t>(nCol - 1);
    for (Row& row : m_rows)
        if (i < row.subItems.size())
            row.subItems.erase(row.subItems.begin() + static_cast<std::ptrdiff_t>(i));
}
