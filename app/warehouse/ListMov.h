// The load documents that hold the article selected in the warehouse view: the list inside
// the "Movimenti" pane, newest first.
#pragma once

#include "win/message.h"

#include <wx/listctrl.h>

class CListMov : public wxListCtrl {
public:
    CListMov() = default;
    // Writes the column widths (Settings\ColMov1, ColMov2) for the next start.
    ~CListMov() override;

    // Makes the report list (the pane inserts the columns); false when it fails.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Refills the list with the load documents of the current article.
    void FillMovimenti();

    // The article (IDArticolo) whose load documents are shown; 0 for none.
    long m_nIDArticolo = 0;

private:
    // An article selected (wParam nonzero: lParam is its IDArticolo) or left: the list
    // empties and, for a selection, fills again.
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam);
};
