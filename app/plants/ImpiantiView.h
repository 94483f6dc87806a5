// The plants register: the list of plants, view 1 of the main window.
#pragma once

#include "ui/ListView.h"

class CMainFrame;

class CImpiantiView : public CListView {
public:
    CImpiantiView() = default;

    // Takes from the frame what the view works with (its column layout, the panes), right
    // after the frame has created it.
    void AttachFrame(CMainFrame* frame);
    // The category switch leaves (leaving true) or enters the plants view: keeps the panes in
    // step with the selected plant.
    void UpdatePanes(bool leaving);

private:
    wxDECLARE_DYNAMIC_CLASS(CImpiantiView);
};
