// The row store of the report list: texts, images, check state, indent, item data and the
// selection states of each row, with the list operations that work on rows alone. It knows
// no window, so that models built on a list (the tree grid's tree) run and test headless.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <set>
#include <vector>

class wxColour;

// Item states, as the list's callers test and set them.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) { return i << 12; }
constexpr UINT STATEIMAGEMASKTOINDEX(UINT s) { return (s & LVIS_STATEIMAGEMASK) >> 12; }

// Which fields of an LVITEM are meant.
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;

// GetNextItem relations.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

// One row or cell as the list's set and get operations exchange it. iSubItem 0 is the row
// itself (text, image, state, item data, indent); a sub-item carries its text and its image.
// Without LVIF_TEXT in mask there is no text (an edit ended with Escape says so).
struct LVITEM {
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    wxString pszText;
    int iImage = -1;
    LPARAM lParam = 0;
    int iIndent = 0;
};

// The owner of a virtual list: it keeps the rows and is asked for a cell only when the list
// needs it (a visible row painted, an event's row, a hit test), so the list holds nothing per
// row but the selection and the focus.
class CListRowSource {
public:
    virtual ~CListRowSource() = default;
    virtual wxString GetCellText(int nItem, int nSubItem) const = 0;
    // Colours of a cell; false keeps the list's own (an invalid colour keeps that one only).
    virtual bool GetCellColours(int /*nItem*/, int /*nSubItem*/, wxColour& /*text*/, wxColour& /*back*/) const { return false; }
    // The row's image in the list's small image list (−1: none).
    virtual int GetItemImage(int /*nItem*/) const { return -1; }
    // The image of a cell of column 1 or later, drawn before its text when the list has
    // LVS_EX_SUBITEMIMAGES (−1: none).
    virtual int GetSubItemImage(int /*nItem*/, int /*nSubItem*/) const { return -1; }
    // The row's indent, in image widths.
    virtual int GetItemIndent(int /*nItem*/) const { return 0; }
    // The row's item data (a record key, for instance).
    virtual LPARAM GetItemData(int /*nItem*/) const { return 0; }
    // The row's state image: with check boxes 1 is an empty box and 2 a checked one; 0 gives
    // the list's default (an empty box while it shows check boxes). A click or Space on a box
    // does not change it: the list raises its item-changed event and the owner keeps the state.
    virtual UINT GetStateImage(int /*nItem*/) const { return 0; }
};

class CListRows {
public:
    struct Row {
        wxString text;
        std::vector<wxString> subItems; // columns 1, 2, … at 0, 1, …
        std::vector<int> subImages;     // their images, the same way (−1: none)
        int image = -1;
        int indent = 0;
        UINT state = 0;
        LPARAM data = 0;
    };

    int GetItemCount() const { return m_virtual ? m_count : static_cast<int>(m_rows.size()); }
    bool IsValid(int item) const { return item >= 0 && item < GetItemCount(); }

    // Inserts a row before nItem (at the end when nItem is past it); returns its index or −1.
    int InsertItem(const LVITEM& item);
    int InsertItem(int nItem, const wxString& text, int image = -1);
    bool DeleteItem(int nItem);
    void DeleteAllItems();

    bool SetItem(const LVITEM& item);
    bool GetItem(LVITEM& item) const;
    bool SetItemText(int nItem, int nSubItem, const wxString& text);
    // The texts of columns 1, 2, … of a row at once, in place of those it had.
    bool SetSubItems(int nItem, std::vector<wxString>&& texts);
    wxString GetItemText(int nItem, int nSubItem) const;
    bool SetItemData(int nItem, LPARAM data);
    LPARAM GetItemData(int nItem) const;
    bool SetItemState(int nItem, UINT state, UINT mask);
    UINT GetItemState(int nItem, UINT mask) const;
    int GetItemIndent(int nItem) const;
    int GetItemImage(int nItem) const;
    // The image of a cell of column 1 or later (−1: none); a virtual list asks its source.
    int GetSubItemImage(int nItem, int nSubItem) const;

    // Check boxes are state images 1 (unchecked) and 2 (checked).
    bool SetCheck(int nItem, bool check = true);
    bool GetCheck(int nItem) const;

    // The next row after nStart (from the first when nStart is −1) with the relation's states.
    int GetNextItem(int nStart, UINT flags) const;
    int GetSelectedCount() const;

    // The stored rows put in a new order: order[i] is the row that comes to place i (each row
    // named once). Texts, images, indents and item data move; the states stay with the places.
    bool Reorder(const std::vector<int>& order);

    // Sub-item columns: a deleted column takes its texts with it, an inserted one shifts them.
    void InsertColumnAt(int nCol);
    void DeleteColumnAt(int nCol);

    // A stored row (never for a virtual list, which stores none).
    const Row& At(int nItem) const { return m_rows[static_cast<size_t>(nItem)]; }

    // Virtual rows: the count is the owner's, texts, images, indents, item data and state
    // images come from the source, and only the selected rows and the focused one are kept, by
    // index. Turning it on drops stored rows; inserting, deleting and setting texts, data,
    // images or check boxes then refuse.
    void SetVirtual(bool isVirtual);
    bool IsVirtual() const { return m_virtual; }
    void SetSource(const CListRowSource* source) { m_source = source; }
    const CListRowSource* GetSource() const { return m_source; }
    // A smaller count forgets the selection and focus past its end.
    void SetItemCount(int count);
    // Selects exactly the rows from..to (none when from > to).
    void SelectRange(int from, int to);

    // The state image a new row gets when it brings none (1, an empty check box, while the
    // list shows check boxes; 0 otherwise).
    void SetDefaultStateImage(UINT index) { m_defaultStateImage = index; }

private:
    std::vector<Row> m_rows;
    UINT m_defaultStateImage = 0;
    bool m_virtual = false;
    int m_count = 0;
    const CListRowSource* m_source = nullptr;
    std::set<int> m_selected; // virtual rows only
    int m_focused = -1;       // virtual rows only
};
