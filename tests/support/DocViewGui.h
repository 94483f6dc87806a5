// The document views in the test frame over the documents' fixture on either engine: a view of
// the company and the year 2026 shown as the host shows it, a message sent to it while the sheet
// it opens is driven, the wizard taken to Finish, and the stock summary of an article checked
// against its movements. The articles of the fixture start with an empty stock row.
#pragma once

#include "DocSheetGui.h"

#include "ListViewTest.h"
#include "ModelliDoc.h"
#include "data/Giacenza.h"
#include "docviews/DocListView.h"
#include "framework/BoundQuery.h"

#include "utl/ListObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace docviewstest {

class DocViewGuiTest : public docpagestest::DocSheetGuiTest {
protected:
    void SetUp() override
    {
        DocSheetGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frame->RecordMessages(WM_UPDATEEVASIONE);
        for (long article : {fx.articolo, fx.kit})
            ASSERT_EQ(m_session.Execute((L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice) VALUES (" +
                                         std::to_wstring(article) + L", " + std::to_wstring(fx.ditta) + L", 'A')")
                                            .c_str()),
                      S_OK);
    }
    void TearDown() override
    {
        DocSheetGuiTest::TearDown();
        testenv::DeleteColumns(layout);
    }

    // The view over the company (the fixture's unless given) and the year 2026, shown in the frame.
    template <class View>
    View* Show(long ditta = 0)
    {
        if (layout.GetSize() == 0) {
            std::vector<wxString> titles;
            for (int i = 0; i < View::kColumns; ++i)
                titles.push_back(wxString::Format("Colonna %d", i));
            testenv::AddShownColumns(layout, titles, 80);
        }
        auto* view = new View();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = ditta ? ditta : fx.ditta;
        view->m_stFrom = {2026, 1, 0, 1, 0, 0, 0, 0};
        view->m_stTo = {2026, 12, 0, 31, 23, 59, 59, 0};
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        return view;
    }
    // Runs `act` while `drive` gets the sheet it shows (none: no sheet may show); `sheets`
    // counts the sheets shown.
    template <class Act>
    auto Driving(Act act, std::function<void(CPropSheetEx&)> drive)
    {
        sheets = 0;
        testenv::DriveNextModal<CPropSheetEx>(hook, [this, drive](CPropSheetEx& sheet) {
            ++sheets;
            testenv::PumpEvents();
            if (drive)
                drive(sheet);
        });
        const auto result = act();
        hook.onDialog = nullptr;
        return result;
    }
    // Sends the view its message (the handlers read no wParam) while `drive` gets the sheet.
    LRESULT Send(CDocListView* view, UINT message, LPARAM lParam, std::function<void(CPropSheetEx&)> drive = nullptr)
    {
        return Driving([&] { return SendMessage(&view->GetListCtrl(), message, 0, lParam); }, std::move(drive));
    }
    // The wizard from the causal page to its last page.
    void ToLastPage(CPropSheetEx& sheet, long causal)
    {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, causal));
        testenv::PumpEvents();
        for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
        }
    }
    // The wizard from the causal page to Finish.
    void Finish(CPropSheetEx& sheet, long causal)
    {
        ToLastPage(sheet, causal);
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH)) << hook.last();
        testenv::PumpEvents();
    }
    // The article's stock summary equals the figures computed from the movements.
    void ExpectStock(long article)
    {
        SYSTEMTIME now{};
        COleDateTime::GetCurrentTime().GetAsSystemTime(now);
        const double c = GetCarico(&m_session, article, 0, now), s = GetScarico(&m_session, article, 0, now);
        shvw::CBoundQuery q;
        ASSERT_EQ(shvw::OpenBound(q, m_session,
                                  L"SELECT Carico1, Scarico1, Giacenza1, Carico2 FROM Giacenze WHERE IDArticolo = ?",
                                  {LONG(article)}),
                  S_OK);
        ASSERT_EQ(q.MoveFirst(), S_OK);
        float v[4] = {-1, -1, -1, -1};
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(q.GetValue(1 + i, v[i]), DBSTATUS_S_OK) << "column " << i + 1;
        EXPECT_FLOAT_EQ(v[0], static_cast<float>(c)) << "article " << article;
        EXPECT_FLOAT_EQ(v[1], static_cast<float>(s)) << "article " << article;
        EXPECT_FLOAT_EQ(v[2], static_cast<float>(c - s)) << "article " << article;
        EXPECT_FLOAT_EQ(v[3], static_cast<float>(c)) << "article " << article; // no PesoSpec: as the first unit
    }

    CObArray layout;
    int sheets = 0;
};

} // namespace docviewstest
