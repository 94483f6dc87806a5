// The "Movimenti" pane: hosts the list of the load documents of the selected article.
#pragma once

#include "plants/DockPane.h"

class CListMov;

class CMovBar : public CDockPane {
public:
    CMovBar() = default;

    const char* GetVisibleKey() const override { return "MovVisible"; }
    CListMov* GetList() const { return m_pList; }

protected:
    int OnCreate(const wxSize& size) override;

private:
    CListMov* m_pList = nullptr;
};
