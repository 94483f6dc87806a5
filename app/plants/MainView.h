// The program's first view: the template designer view of the main window.
#pragma once

#include "ModelliView.h"

class CMainView : public CModelliView {
public:
    CMainView() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CMainView);
};
