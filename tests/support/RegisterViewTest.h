// What the register views' GUI suites share: a program object that is not the running
// application, a list's default column layout, and a fixture over a host frame that shows the
// view (its list, the header's filter events, the selected rows, the host torn down after each
// test). Only suites that link the program take it.
#pragma once

#include "core/MainApp.h"
#include "plants/ColumnLayouts.h"
#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include "Gui.h"
#include "ListFilters.h"
#include "LocalMainApp.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <memory>
#include <vector>

namespace testenv {

// A list's default columns, completed as the program loads them.
struct DefaultLayout {
    CObArray a;
    explicit DefaultLayout(layouts::Which which)
    {
        layouts::FillDefaults(which, a);
        layouts::Complete(which, a);
    }
    ~DefaultLayout() { layouts::Free(a); }
    DefaultLayout(const DefaultLayout&) = delete;
    DefaultLayout& operator=(const DefaultLayout&) = delete;
    CListObject& operator[](int i) { return *static_cast<CListObject*>(a[i]); }
};

// A value of the program's "Settings" section.
inline int Profile(const wxString& entry, int fallback)
{
    return GetAppProfile().GetProfileInt("Settings", entry, fallback);
}

// Host: a frame with the view as `view`, destroyed by Destroy().
template <class Host> class RegisterViewTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        host->Destroy();
        PumpEvents();
    }
    CListCtrl& List() { return host->view->GetListCtrl(); }
    // The keys of the selected rows, top down, as idOf(row) gives them.
    template <class IdOf> std::vector<long> SelectedBy(IdOf idOf)
    {
        std::vector<long> out;
        for (int r = List().GetNextItem(-1, LVNI_SELECTED); r >= 0; r = List().GetNextItem(r, LVNI_SELECTED))
            out.push_back(idOf(r));
        return out;
    }
    void HeaderEvent(wxEventType type, int item) { testenv::HeaderEvent(List(), type, item); }
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }

    LocalMainApp app;
    Host* host = nullptr;
};

} // namespace testenv
