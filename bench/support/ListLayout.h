// A register list's column layout for the list benchmarks: every column shown, none sorted (the
// library's sort state 2), no filter; a case changes what it needs. And a screenful's cells.
#pragma once

#include "registers/RegisterList.h"
#include "utl/ListObject.h"
#include "win/object.h"

#include <algorithm>
#include <cstddef>

namespace bench {

struct ListLayout {
    CObArray a;
    explicit ListLayout(int columns)
    {
        for (int i = 0; i < columns; ++i) {
            auto* c = new CListObject("c");
            c->m_bVisible = true;
            c->m_nSort = 2;
            a.Add(c);
        }
    }
    ~ListLayout()
    {
        for (INT_PTR i = 0; i < a.GetSize(); ++i)
            delete a[i];
    }
    ListLayout(const ListLayout&) = delete;
    ListLayout& operator=(const ListLayout&) = delete;
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
};

// The characters of `count` rows from `top` (0 when before the first) as the list shows them:
// what painting a screenful costs.
inline std::size_t ScreenCells(registers::CRegisterRows& rows, int top, int count)
{
    std::size_t work = 0;
    for (int r = std::max(0, top); r < top + count && r < rows.GetRowCount(); ++r)
        for (int col = 0; col < rows.ColumnCount(); ++col)
            work += rows.GetCellText(r, col).length();
    return work;
}

} // namespace bench
