// The spare-parts warehouse: the list of articles, view 2 of the main window.
#pragma once

#include "ui/ListView.h"

class CMagazzinoView : public CListView {
public:
    CMagazzinoView() = default;

private:
    wxDECLARE_DYNAMIC_CLASS(CMagazzinoView);
};
