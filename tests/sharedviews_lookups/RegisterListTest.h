// What the library's register list suites share: a view of the list shown in the test frame
// over the shared database of either engine, its layout of descriptors (all shown, none
// sorted), and the header's sort clicks, filters and type-ahead as the user gives them.
#pragma once

#include "SharedSchema.h"

#include "Gui.h"
#include "ListFilters.h"
#include "TestFrame.h"

#include "ModelliDoc.h"

#include "utl/ListObject.h"
#include "win/object.h"

#include <memory>
#include <vector>

namespace shvwtest {

template <class View>
class RegisterListTest : public SharedDbTest {
protected:
    // The descriptors with these titles, and the frame.
    void SetUpList(const std::vector<const wchar_t*>& titles)
    {
        for (size_t i = 0; i < titles.size(); ++i) {
            auto* c = new CListObject(titles[i]);
            c->m_bVisible = true;
            c->m_nSort = 2;
            c->m_nOrder = static_cast<UINT>(i);
            c->m_nWidth = 80;
            layout.Add(c);
        }
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        for (INT_PTR i = 0; i < layout.GetSize(); ++i)
            delete layout[i];
        SharedDbTest::TearDown();
    }

    // The view of company 1 over the year 2024, shown.
    void Show()
    {
        view = new View();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = 2024;
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wYear = 2024;
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }

    // The first column's texts, top down.
    std::vector<wxString> Codes()
    {
        std::vector<wxString> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetCellText(r, 0));
        return out;
    }
    std::vector<long> Selected() { return view->SelectedIds(); }

    void HeaderEvent(wxEventType type, int item) { testenv::HeaderEvent(List(), type, item); }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    // The messages of the frame with these values.
    int Count(UINT message, WPARAM wParam, LPARAM lParam)
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == message && m.wParam == wParam && m.lParam == lParam;
        return n;
    }

    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    View* view = nullptr;
};

} // namespace shvwtest
