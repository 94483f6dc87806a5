// The "Interventi" pane: hosts the interventions list of the selected plant.
#pragma once

#include "plants/DockPane.h"

class CListOut;

class CManBar : public CDockPane {
public:
    CManBar() = default;

    const char* GetVisibleKey() const override { return "ManVisible"; }
    CListOut* GetList() const { return m_pList; }

protected:
    int OnCreate(const wxSize& size) override;

private:
    CListOut* m_pList = nullptr;
};
