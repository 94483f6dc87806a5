// The tree grid whose row pictures follow the open or closed state of each node: images 0 and
// 1 are the closed pictures, 2 and 3 the open ones, one of each pair per row kind (the row
// data's m_nItemKind, 0 or 1; its meaning belongs to the grid's user).
#pragma once

#include "SuperGridCtrl.h"

class CGridEx : public CSuperGridCtrl {
public:
    CGridEx() = default;
    ~CGridEx() override = default;

    BOOL OnItemExpanding(CTreeItem* pItem, int iItem) override;
    BOOL OnCollapsing(CTreeItem* pItem) override;
};
