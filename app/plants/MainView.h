// The program's first view: the template designer view of the main window. It keeps the
// program's database session, on which the designer reads the print-field catalogue.
#pragma once

#include "ModelliView.h"

class CMainView : public CModelliView {
public:
    CMainView() = default;

    void OnInitialUpdate() override;

private:
    wxDECLARE_DYNAMIC_CLASS(CMainView);
};
