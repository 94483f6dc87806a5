// The program's first view: the template designer view of the main window. It keeps the
// program's database session, on which the designer reads the print-field catalogue.
#pragma once

#include "ModelliView.h"

class CMainView : public CModelliView {
public:
    CMainView() = default;
    ~CMainView() override;

    // The main frame takes the view into its array and its other views into the document.
    bool OnCreate(wxDocument* doc, long flags) override;

    void OnInitialUpdate() override;

private:
    wxDECLARE_DYNAMIC_CLASS(CMainView);
};
