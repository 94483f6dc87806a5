// The "Bruciatori" pane: the burners of the selected plant, which the plants view fills.
#pragma once

#include "plants/DockPane.h"

class wxListEvent;

class CBruciatoriBar : public CDockPane {
public:
    CBruciatoriBar() = default;
    // Writes the column widths (Lists\Bruciatori1 .. 3, at least 20) for the next start.
    ~CBruciatoriBar() override;

    const char* GetVisibleKey() const override { return "BrucVisible"; }
    wxListCtrl* GetList() const { return m_pList; }

    // The window told of a double click and of a selected row (none: nothing is told).
    void SetTarget(wxEvtHandler* target) { m_pTarget = target; }

protected:
    int OnCreate(const wxSize& size) override;

private:
    void OnDblClk(wxListEvent& event);
    void OnItemChanged(wxListEvent& event);

    wxListCtrl* m_pList = nullptr;
    wxEvtHandler* m_pTarget = nullptr;
    bool m_bSaveWidths = true;
};
