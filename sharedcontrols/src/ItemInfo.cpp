/*
 * Holds the data of one list row: texts in a vector, and colours, control types and choice lists
 * in maps keyed by column. A column may lack a map entry; the getters then answer with -1 or
 * FALSE. The copy methods merge the maps but replace the texts.
 */
#include "ItemInfo.h"

void CItemInfo::AddSubItemText(const wxString& text, COLORREF bk, COLORREF fore)
{
    // Taken before the push, the count is the new text's index: with two texts present, the
    // colours go to index 2.
    int i = GetItemCount();
    m_SubItems.push_back(text);
    m_mapBkColor[i] = bk;
    m_mapForeColor[i] = fore;
}

void CItemInfo::SetSubItemText(int i, const wxString& text)
{
    if (i < 0)
        return;
    // Setting index 4 in a row of two texts grows it to five, with 2 and 3 left empty.
    if (static_cast<size_t>(i) >= m_SubItems.size())
        m_SubItems.resize(static_cast<size_t>(i) + 1);
    m_SubItems[static_cast<size_t>(i)] = text;
}

void CItemInfo::SetSubItemText(int i, const wxString& text, COLORREF bk, COLORREF fore)
{
    if (i < 0)
        return;
    SetSubItemText(i, text);
    m_mapBkColor[i] = bk;
    m_mapForeColor[i] = fore;
}

wxString CItemInfo::GetSubItem(int i) const
{
    if (i < 0 || i >= GetItemCount())
        throw std::invalid_argument("sub-item index out of range");
    return m_SubItems[static_cast<size_t>(i)];
}

BOOL CItemInfo::GetControlType(int col, CONTROLTYPE& type) const
{
    auto it = m_controlType.find(col);
    if (it == m_controlType.end()) {
        type = edit;
        return FALSE;
    }
    type = it->second;
    return TRUE;
}

// On success the pointer leads to the item's own list, so changes made through it stay in the
// item. On FALSE the caller's pointer is untouched.
BOOL CItemInfo::GetListData(int col, CStringList*& list)
{
    auto it = m_listData.find(col);
    if (it == m_listData.end())
        return FALSE;
    list = &it->second;
    return TRUE;
}

COLORREF CItemInfo::GetBkColor(int col) const
{
    auto it = m_mapBkColor.find(col);
    // Zero could not stand for "no colour", as it is black.
    return it == m_mapBkColor.end() ? static_cast<COLORREF>(-1) : it->second;
}

COLORREF CItemInfo::GetForeColor(int col) const
{
    auto it = m_mapForeColor.find(col);
    return it == m_mapForeColor.end() ? static_cast<COLORREF>(-1) : it->second;
}

// A choice list is copied only for a column that has a control type in the source. Columns known
// only to this item keep their entries.
void CItemInfo::CopyControls(const CItemInfo* src)
{
    for (const auto& [col, type] : src->m_controlType) {
        m_controlType[col] = type;
        auto list = src->m_listData.find(col);
        if (list != src->m_listData.end())
            m_listData[col] = list->second;
    }
}

void CItemInfo::CopyColors(const CItemInfo* src)
{
    for (int i = 0; i < src->GetItemCount(); ++i) {
        auto bk = src->m_mapBkColor.find(i);
        if (bk != src->m_mapBkColor.end())
            m_mapBkColor[i] = bk->second;
        auto fore = src->m_mapForeColor.find(i);
        if (fore != src->m_mapForeColor.end())
            m_mapForeColor[i] = fore->second;
    }
}

void CItemInfo::CopyObjects(const CItemInfo* src)
{
    m_strItemName = src->m_strItemName;
    m_SubItems = src->m_SubItems;
    CopyControls(src);
    CopyColors(src);
    m_bCheck = src->m_bCheck;
    m_iImage = src->m_iImage;
    m_nItemKind = src->m_nItemKind;
    m_clf = src->m_clf;
}
