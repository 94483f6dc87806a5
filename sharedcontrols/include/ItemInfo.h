// The data of one row of the tree grid: texts, colours, check state, image and the editing
// hints of its cells.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <map>
#include <stdexcept>
#include <vector>

using CStringList = std::vector<wxString>;

class CItemInfo {
public:
    // Editing hint of a cell: plain text, or a choice from a drop-down list.
    enum CONTROLTYPE { edit = 0, combobox = 1 };

    CItemInfo() = default;

    void SetItemText(const wxString& text) { m_strItemName = text; }
    void SetItemText(const wxString& text, COLORREF clr)
    {
        m_strItemName = text;
        m_clf = clr;
    }
    const wxString& GetItemText() const { return m_strItemName; }
    wxString& GetItemText() { return m_strItemName; }

    void AddSubItemText(const wxString& text) { m_SubItems.push_back(text); }
    void AddSubItemText(const wxString& text, COLORREF bk, COLORREF fore);
    void SetSubItemText(int i, const wxString& text);
    void SetSubItemText(int i, const wxString& text, COLORREF bk, COLORREF fore);
    // Throws std::invalid_argument for an index outside 0 .. GetItemCount() − 1.
    wxString GetSubItem(int i) const;
    int GetItemCount() const { return static_cast<int>(m_SubItems.size()); }

    void SetCheck(int check) { m_bCheck = check; }
    int GetCheck() const { return m_bCheck; }
    void SetImage(int image) { m_iImage = image; }
    int GetImage() const { return m_iImage; }
    COLORREF GetItemClr() const { return m_clf; }

    void SetControlType(CONTROLTYPE type, int col) { m_controlType[col] = type; }
    BOOL GetControlType(int col, CONTROLTYPE& type) const;
    // Keeps a copy of the list; the caller keeps its own.
    void SetListData(int col, const CStringList& list) { m_listData[col] = list; }
    BOOL GetListData(int col, CStringList*& list);

    // The recorded colour of sub-item col, or −1 (none).
    COLORREF GetBkColor(int col) const;
    COLORREF GetForeColor(int col) const;

    void CopyControls(const CItemInfo* src);
    void CopyColors(const CItemInfo* src);
    // Texts, controls, colours, check, image, kind and item colour (not the key).
    void CopyObjects(const CItemInfo* src);

    int m_nItemKind = 0;
    long m_nItemKey = 0;

private:
    int m_iImage = -1;
    std::map<int, CONTROLTYPE> m_controlType;
    std::map<int, COLORREF> m_mapBkColor;
    std::map<int, COLORREF> m_mapForeColor;
    std::map<int, CStringList> m_listData;
    wxString m_strItemName;
    std::vector<wxString> m_SubItems;
    int m_bCheck = 0;
    COLORREF m_clf = static_cast<COLORREF>(-1);
};
