// The spare-parts warehouse: the list of articles, view 2 of the main window.
#pragma once

#include "ui/ListView.h"
#include "win/object.h"

class CMagazzinoView : public CListView {
public:
    CMagazzinoView();

    // The column layout of the list (the frame's spare-parts layout).
    void SetLayout(CObArray* layout) { m_pLayout = layout; }

    // The frame asks for the title, the columns before the layouts are written, and the stock.
    LRESULT OnUpdateTitle(WPARAM wParam, LPARAM lParam);
    LRESULT OnStoreColumns(WPARAM wParam, LPARAM lParam);
    LRESULT OnUpdateGiacenze(WPARAM wParam, LPARAM lParam);

private:
    // Tells the frame how many articles the list shows.
    void ReportCount();

    CObArray* m_pLayout = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CMagazzinoView);
};
