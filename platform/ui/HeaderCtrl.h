// The header of the report list: a row of column titles with sort arrows, resizable and
// reorderable by drag, and under it, with HDS_FILTERBAR, a filter bar: one filter field and
// one filter button per column, following the columns' widths, display order and the
// list's horizontal scrolling.
//
// Items carry what the lists describe their columns with: title, width, format (alignment,
// and the sort arrow HDF_SORTUP or HDF_SORTDOWN, never both), the owner's data (lParam) and
// a filter: no value, or a string of at most HD_MAXFILTERTEXT characters.
//
// Filter fields: an item whose data is 0 is a text column: a click on its field opens an
// editor in place, and what the user types is written into the item's filter after a short
// pause (wxEVT_HDN_FILTERCHANGE), on Enter, or when the editor loses the focus. An item
// whose data is not 0 is a typed column: its field only shows the filter text, and its
// owner edits it by other means (a pop-up opened from the field's click).
//
// The header hands its owner texts only; owners that filter rows with them bind them as
// parameters of their queries.
//
// Notifications are CHeaderEvent events from the header window (they travel up to the list
// and on to the list's parent): item click, filter change, filter button, width change
// (live while dragging a divider, then once more at the end of the drag), end of a title's
// drag (before the order changes; a veto keeps the order), divider double click.
#pragma once

#include "win/types.h"

#include <wx/event.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <vector>

class wxTextCtrl;

// Header styles.
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FILTERBAR = 0x0100;

// Item attributes named in HDITEM::mask.
constexpr UINT HDI_WIDTH = 0x0001;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_ORDER = 0x0080;
constexpr UINT HDI_FILTER = 0x0100;

// Item formats.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_SORTDOWN = 0x0200;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_STRING = 0x4000;

// Filter kinds.
constexpr UINT HDFT_ISSTRING = 0x0000;
constexpr UINT HDFT_HASNOVALUE = 0x8000;

// Longest filter text an item keeps; longer texts are cut.
constexpr int HD_MAXFILTERTEXT = 127;

// Hit-test results.
constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
constexpr UINT HHT_ONDIVOPEN = 0x0008;
constexpr UINT HHT_ONFILTER = 0x0010;
constexpr UINT HHT_ONFILTERBUTTON = 0x0020;
constexpr UINT HHT_ABOVE = 0x0100;
constexpr UINT HHT_BELOW = 0x0200;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;

struct HDITEM {
    UINT mask = 0;
    int cxy = 0;           // HDI_WIDTH
    wxString pszText;      // HDI_TEXT
    int fmt = HDF_LEFT;    // HDI_FORMAT
    LPARAM lParam = 0;     // HDI_LPARAM
    int iOrder = 0;        // HDI_ORDER: position in display order
    UINT type = HDFT_HASNOVALUE; // HDI_FILTER: HDFT_ISSTRING or HDFT_HASNOVALUE
    wxString filter;       // HDI_FILTER: the text of a string filter
};

struct HDHITTESTINFO {
    wxPoint pt;
    UINT flags = 0;
    int iItem = -1;
};

class CHeaderEvent : public wxNotifyEvent {
public:
    CHeaderEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxNotifyEvent(type, id) {}
    // The item (column index, not display position); -1 when none.
    int GetItem() const { return m_item; }
    void SetItem(int item) { m_item = item; }
    // For width changes the new width; for the end of a drag the new display position.
    const HDITEM& GetHeaderItem() const { return m_hdItem; }
    HDITEM& GetHeaderItem() { return m_hdItem; }
    wxEvent* Clone() const override { return new CHeaderEvent(*this); }

private:
    int m_item = -1;
    HDITEM m_hdItem;
};

wxDECLARE_EVENT(wxEVT_HDN_ITEMCLICK, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_FILTERCHANGE, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_FILTERBTNCLICK, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_ITEMCHANGED, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_ENDTRACK, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_ENDDRAG, CHeaderEvent);
wxDECLARE_EVENT(wxEVT_HDN_DIVIDERDBLCLICK, CHeaderEvent);

class CHeaderCtrl : public wxWindow {
public:
    CHeaderCtrl() = default;
    CHeaderCtrl(wxWindow* parent, wxWindowID id, DWORD headerStyle = HDS_BUTTONS | HDS_DRAGDROP);
    ~CHeaderCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, DWORD headerStyle = HDS_BUTTONS | HDS_DRAGDROP);

    DWORD GetHeaderStyle() const { return m_style; }
    // Turning the filter bar on or off changes the header's height; the parent gets a size
    // event to lay out again what lies under it.
    void ModifyHeaderStyle(DWORD remove, DWORD add);

    // ---- items ----
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Without HDI_ORDER the new item takes the display position of its index.
    int InsertItem(int nPos, const HDITEM& item);
    bool DeleteItem(int nPos);
    bool GetItem(int nPos, HDITEM& item) const;
    bool SetItem(int nPos, const HDITEM& item);
    // Shorthands for one attribute.
    int GetItemWidth(int nPos) const;
    LPARAM GetItemData(int nPos) const;
    // The string filter's text; "" when the item has no value.
    wxString GetFilterText(int nPos) const;
    bool HasFilterValue(int nPos) const;
    // "" clears the filter (no value).
    bool SetFilterText(int nPos, const wxString& text);
    bool ClearFilter(int nPos);
    bool ClearAllFilters();

    // Items in display order, and back.
    std::vector<int> GetOrderArray() const { return m_order; }
    bool SetOrderArray(const std::vector<int>& order);
    int OrderToIndex(int order) const;

    // ---- geometry (client coordinates, the horizontal scroll applied) ----
    // The whole item: its title and, with the filter bar, its filter field and button.
    bool GetItemRect(int nPos, wxRect& rect) const;
    bool GetFilterFieldRect(int nPos, wxRect& rect) const;
    bool GetFilterButtonRect(int nPos, wxRect& rect) const;
    int GetTitleHeight() const;
    int GetFilterBarHeight() const;
    int HitTest(HDHITTESTINFO& info) const;

    // The header's horizontal scroll, in pixels, which the owner keeps equal to its rows'.
    int GetScrollOffset() const { return m_offset; }
    void SetScrollOffset(int offset);
    // The list scrolls its header as it scrolls its rows: sideways only.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // ---- filter editing ----
    // Opens the editor on a text column's filter field; false for a typed column or without
    // the filter bar. discardChanges ends an editor already open without keeping its text.
    bool EditFilter(int nPos, bool discardChanges = false);
    // Ends the editor, keeping what was typed (a change is notified at once) or not.
    void EndFilterEdit(bool keep);
    // The open editor (null when none) and the column it edits.
    wxTextCtrl* GetFilterEditor() const { return m_editing >= 0 ? m_editor : nullptr; }
    int GetEditedFilter() const { return m_editing; }
    // The pause after the last key before a filter change is notified, in milliseconds.
    int SetFilterChangeTimeout(int ms);

    // The header's own handling of a press of the left button (clicks, drags, filters);
    // a window that extends the press calls it first.
    virtual void OnLButtonDown(UINT nFlags, wxPoint point);

protected:
    wxSize DoGetBestSize() const override;

private:
    struct Item {
        wxString title;
        int width = 80;
        int fmt = HDF_LEFT | HDF_STRING;
        LPARAM data = 0;
        bool hasFilter = false;
        wxString filter;
    };
    enum class Drag { None, Press, Move, Resize, FilterButton };

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnEditorText(wxCommandEvent& event);
    void OnEditorEnter(wxCommandEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void OnEditorKillFocus(wxFocusEvent& event);
    void OnFilterTimer(wxTimerEvent& event);

    bool Valid(int nPos) const { return nPos >= 0 && nPos < GetItemCount(); }
    int ItemLeft(int nPos) const;
    int TotalWidth() const;
    int DropPosition(int x) const;
    void CommitEditor(bool notify);
    void PlaceEditor();
    bool Notify(wxEventType type, int item, const HDITEM* data = nullptr);
    void DrawFunnel(wxDC& dc, const wxRect& button) const;
    void EndDrag();

    DWORD m_style = HDS_BUTTONS | HDS_DRAGDROP;
    std::vector<Item> m_items;
    std::vector<int> m_order;
    int m_offset = 0;

    Drag m_drag = Drag::None;
    int m_dragItem = -1;
    wxPoint m_pressAt;
    int m_pressWidth = 0;
    int m_dropAt = -1;

    wxTextCtrl* m_editor = nullptr;
    int m_editing = -1;
    wxString m_editStart;     // the editor's text when it opened (Esc goes back to it)
    wxTimer m_filterTimer;
    int m_filterTimeout = 1000;
    bool m_ending = false;
};
