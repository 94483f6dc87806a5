// The description of one column of a sortable, filterable list: what the user chose for it
// (shown or not, position, width, sort, filter). The owner of a list keeps an array of these
// (CObArray of CListObject*) and saves it through the archive as the list's column layout.
//
// Sort state: its meaning belongs to the owner of the list. The program's own lists keep
// 0 not sorted, 1 descending, 2 ascending; the shared library's list views keep 0 ascending,
// 1 descending, 2 not sorted. Both take -1 for a hidden column, which is also unsorted in
// both, so a new descriptor, hidden, starts at -1.
//
// Archive layout (schema 1), after the class record:
//   title, filter condition, filter text   strings (wide)
//   display order                          DWORD
//   sort state                             LONG
//   width                                  DWORD (read as at most kMaxWidth)
//   visible, filter active                 BYTE each (0 or 1)
// A layout file is one object array: the count, then each descriptor (ReadListLayout).
//
// The filter condition is SQL text in the files that earlier versions wrote. It is read and
// written back so that a file keeps its form, and it is never given to the database: a file
// is the user's to edit or to receive from anyone, so a list builds its condition from the
// typed filter text (ParseFilterText) with bound parameters, whatever the condition holds.
#pragma once

#include "win/object.h"

#include <wx/string.h>

class CObArray;

class CListObject : public CObject {
    DECLARE_SERIAL(CListObject)
public:
    static constexpr size_t kMaxFilterText = 127;
    static constexpr int kHidden = -1;
    static constexpr UINT kDefaultWidth = 100;
    // Wider than any screen: a larger stored width is cut to this when a layout is read, so
    // that a list adding its columns up stays far from the limits of an int.
    static constexpr UINT kMaxWidth = 8192;

    CListObject() = default;
    explicit CListObject(const wxString& title) : m_strTitle(title) {}

    // Keeps at most kMaxFilterText characters, as the header's filter field holds.
    void SetFilterText(const wxString& text);

    void Serialize(CArchive& ar) override;

    wxString m_strTitle;       // header text
    wxString m_strFilter;      // stored SQL condition, kept for the file only (see above)
    wxString m_strFilterText;  // the filter as the header's filter field shows it
    UINT m_nOrder = 0;         // position among the shown columns, from 0
    int m_nSort = kHidden;     // see above
    UINT m_nWidth = kDefaultWidth; // pixels
    bool m_bVisible = false;
    bool m_bFilterActive = false;
};

// Reads a column layout into an empty array whose owner deletes its descriptors. Each
// descriptor has that one owner: a null element, another class or a reference back to a
// descriptor already read is a damaged layout, which throws CArchiveException with the
// array left as it was and nothing read kept.
void ReadListLayout(CArchive& ar, CObArray& layout);

// Reads a layout file into an empty array. False, with the array still empty and the reason
// (English) in *pError, when the file is missing or damaged: the list then shows its default
// layout.
bool LoadListLayoutFile(const wxString& strPath, CObArray& layout, wxString* pError = nullptr);
