// The interventions of the plant selected in the plants list: the list inside the
// "Interventi" pane, newest first.
#pragma once

#include "win/message.h"

#include <wx/listctrl.h>

class CListOut : public wxListCtrl {
public:
    CListOut() = default;
    // Writes the column widths (Settings\Col1 .. Col4) for the next start.
    ~CListOut() override;

    // Makes the report list (the pane inserts the columns); false when it fails.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Refills the list for the current plant. The interventions are not read here yet: for
    // now it leaves the list empty.
    void FillList();

    // The plant whose interventions are shown; 0 for none.
    int m_nIDImpianto = 0;

private:
    // A plant selected (wParam nonzero: lParam is its IDImpianto) or left: the list empties
    // and, for a selection, fills again.
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
};
