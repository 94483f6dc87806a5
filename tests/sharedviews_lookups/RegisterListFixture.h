// What the suites of the library's register lists share, on both engines: the view shown in a
// test frame over a layout of shown descriptors for company 1 and the year 2024, the header's
// clicks and filter cells as a user's, and the rows and the selection read back.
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
class RegisterListFixture : public SharedDbTest {
protected:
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

    // The layout: a shown, unsorted descriptor of width 80 for each title; and the frame.
    void MakeLayoutAndFrame(const std::vector<const wchar_t*>& titles)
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
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    void ApplyFilter(int item, const wxString& text) { testenv::ApplyFilter(List(), item, text); }

    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    View* view = nullptr;
};

} // namespace shvwtest
