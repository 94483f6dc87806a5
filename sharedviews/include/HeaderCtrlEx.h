// The header of the library's sortable and filterable lists. It attaches to a report list's
// header window (the list keeps owning the window) and adds two things to it:
// - the sort arrows, kept only in the header items' formats while the list is shown (the
//   owner copies them to and from its column descriptors);
// - for typed columns (item data = FILTER_TYPE above 0: numbers, amounts, dates,
//   durations), a click on the column's filter field opens the pop-up CFilterDlg, in which
//   the user builds a comparison that is written into the item's filter as its fixed text.
// Text columns keep the header's own filter editor; the filter button only raises the
// header's notification, and the owner applies the filters. A date column whose filter names
// a day the calendar does not have stops that notification here, with a message: the owner
// never applies such filters, so its list stays as it was, whatever list it is.
//
// Owners read the items' filter texts (typed ones through ParseFilterText) and bind the
// values as query parameters: the header hands out texts, never SQL.
#pragma once

#include "ui/HeaderCtrl.h"

#include <wx/event.h>

class CHeaderCtrlEx : public wxEvtHandler {
public:
    CHeaderCtrlEx();
    ~CHeaderCtrlEx() override;
    CHeaderCtrlEx(const CHeaderCtrlEx&) = delete;
    CHeaderCtrlEx& operator=(const CHeaderCtrlEx&) = delete;

    // Takes over the clicks of the list's header window until the window goes or Unsubclass.
    bool SubclassWindow(CHeaderCtrl* header);
    CHeaderCtrl* UnsubclassWindow();
    // The header window, or null before SubclassWindow.
    CHeaderCtrl* GetSafeHwnd() const { return m_pHeader; }

    void SetAscending(int nItem);
    void SetDescending(int nItem);
    void SetNothing(int nItem);
    BOOL IsAscending(int nItem) const;
    BOOL IsDescending(int nItem) const;
    BOOL IsNothing(int nItem) const;

    // The header's own press first; then, on a typed column's filter field, the pop-up.
    void OnLButtonDown(UINT nFlags, wxPoint point);

protected:
    // Called before the header is taken over; nothing of its own.
    virtual void PreSubclassWindow() {}

private:
    int GetFormat(int nItem) const;
    void SetFormat(int nItem, int fmt);
    void OnLeftDown(wxMouseEvent& event);
    void OnFilterButton(CHeaderEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);

    CHeaderCtrl* m_pHeader = nullptr;

    wxDECLARE_EVENT_TABLE();
};
