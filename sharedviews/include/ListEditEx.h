// A report list whose cells are typed into (an edit laid over the clicked cell) or ticked, column
// by column. Each header item's data describes its column: the low word is the cell kind
// (0 read-only text, 1 check box shown from the text "V", 2 edited text), the high word the
// value an edited cell keeps (0 the typed text, 1 a whole number, 2 a number; others: none).
//
// After each commit of the editor the parent gets the notification LEN_VALUECHANGED
// (VmrNotifyEvent, id the list's id) and reads the row again.
#pragma once

#include "ListCtrlEx.h"
#include "win/notify.h"

class wxTextCtrl;

// The editable list's "a cell was committed" code (the same code some callers name
// LEN_SETEDITVALUE).
constexpr UINT LEN_VALUECHANGED = 1324;
constexpr UINT LEN_SETEDITVALUE = LEN_VALUECHANGED;

class CListEditEx : public CListCtrlEx {
public:
    enum CellKind { kReadOnly = 0, kCheck = 1, kEdit = 2 };
    enum ValueType { kText = 0, kInteger = 1, kNumber = 2 };

    CListEditEx() = default;
    CListEditEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD listStyle = LVS_REPORT | LVS_SINGLESEL);
    ~CListEditEx() override;

    // Creates the window (always owner-drawn report rows) and the cell editor.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, DWORD listStyle = LVS_REPORT | LVS_SINGLESEL);

    // Commits the editor into the cell under it and tells the parent; nothing while the
    // editor is hidden.
    void SetEditValue();

    wxTextCtrl* GetEditor() const { return m_pEdit; }
    COLORREF GetOddColor() const { return m_clrOdd; }
    COLORREF GetEvenColor() const { return m_clrEven; }

    // What a typed text becomes in a cell of a column with that value type; false when the
    // type keeps nothing.
    static bool CellValue(int valueType, const wxString& typed, wxString& value);

protected:
    void DrawItem(wxDC& dc, int nItem, const wxRect& bounds, const wxRect& clip) override;
    void OnLButtonDown(UINT nFlags, wxPoint point) override;
    void PreSubclassWindow();
    void OnNMClick(wxPoint point);
    void OnDestroy(wxWindowDestroyEvent& event);

private:
    wxTextCtrl* m_pEdit = nullptr;
    COLORREF m_clrOdd = 0;
    COLORREF m_clrEven = 0;
};
