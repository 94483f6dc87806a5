// The program's main document: the page template shown by the template view.
#pragma once

#include "ModelliDoc.h"

class CMainDoc : public CModelliDoc {
public:
    CMainDoc() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CMainDoc);
};
