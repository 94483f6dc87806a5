// A register list's column layout for the list benchmarks: every column shown, none sorted (the
// library's sort state 2), no filter; a case changes what it needs.
#pragma once

#include "utl/ListObject.h"
#include "win/object.h"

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

} // namespace bench
