// What the document-list tests share: the shared database on both engines, a profile of the
// test's own, the test frame and a document list shown in it over the host's descriptors.
#pragma once

#include "SharedSchema.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "docviews/DocListView.h"

#include "utl/ListObject.h"
#include "win/profile.h"

#include <wx/filefn.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace docviewstest {

class DocViewsTest : public shvwtest::SharedDbTest {
protected:
    // name: the profile's, per process and engine.
    explicit DocViewsTest(const char* name) : m_name(name) {}

    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        product = wxString::Format("%s%lu%c", m_name, static_cast<unsigned long>(wxGetProcessId()),
                                   GetParam() == db::Engine::SQLite ? 's' : 'p');
        SetAppProfile(CProfile::OpenUser("Velmora", product));
        GetAppProfile().WriteProfileString("Application", "AzActive", "Ditta Uno");
        GetAppProfile().WriteProfileString("Application", "Application", "Brivolta");
        GetAppProfile().WriteProfileString("Application", "AppName", "Prova");
        frame = new testenv::CTestFrame();
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        testenv::DeleteColumns(layout);
        if (!product.empty())
            wxRemoveFile(CProfile::UserFile("Velmora", product));
        SharedDbTest::TearDown();
    }

    // The host's descriptors, all shown and unsorted, unless the test made them first.
    void MakeLayout(int columns)
    {
        if (layout.GetSize() > 0)
            return;
        std::vector<wxString> titles;
        for (int i = 0; i < columns; ++i)
            titles.push_back(wxString::Format("Colonna %d", i));
        testenv::AddShownColumns(layout, titles, 80);
    }
    // The view over company 1 and the year 2024, shown in the frame.
    template <class View>
    View* Show(int columns)
    {
        MakeLayout(columns);
        auto* shown = new View();
        shown->m_pColumns = &layout;
        shown->m_session = m_session;
        shown->m_nIDDitta = 1;
        shown->m_stFrom.wYear = shown->m_stTo.wYear = 2024;
        shown->m_stFrom.wMonth = shown->m_stFrom.wDay = 1;
        shown->m_stTo.wMonth = 12;
        shown->m_stTo.wDay = 31;
        shown->m_stTo.wHour = 23;
        shown->m_stTo.wMinute = shown->m_stTo.wSecond = 59;
        view = shown;
        frame->ShowView(std::unique_ptr<CListView>(shown), new CModelliDoc());
        return shown;
    }

    wxString product;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CDocListView* view = nullptr;

private:
    const char* m_name;
};

} // namespace docviewstest
