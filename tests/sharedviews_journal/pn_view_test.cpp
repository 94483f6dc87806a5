// The first-note journal in the test frame over a small journal, on both engines: the rows and
// their cells, the sort clicks, the filters of each column kind with awkward texts, type-ahead,
// the selection kept in the profile (also far down a longer journal), a stored condition that
// is never run, and the frame's bars around the print preview.
#include "SharedSchema.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "ModelliView.h"
#include "ViewProtocol.h"
#include "accounting/PNView.h"

#include "ui/HeaderCtrl.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<wxString>;

class PNViewTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A profile of this test's own: the kept selection and the title's texts.
        product = wxString::Format("PNViewTest%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                   GetParam() == db::Engine::SQLite ? 's' : 'p');
        SetAppProfile(CProfile::OpenUser("Velmora", product));
        GetAppProfile().WriteProfileString("Application", "AzActive", "Ditta Uno");
        GetAppProfile().WriteProfileString("Application", "Application", "Brivolta");
        GetAppProfile().WriteProfileString("Application", "AppName", "Prova");
        std::vector<wxString> titles;
        for (int i = 0; i < CPNView::kColumns; ++i)
            titles.push_back(wxString::Format("Colonna %d", i));
        testenv::AddShownColumns(layout, titles, 80);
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

    // An entry and, unless summary is empty, its summary row.
    long Entry(long ditta, const std::wstring& entry, const std::wstring& summary)
    {
        const long id = Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Numero, NumProt, Data, Descrizione, Numerazione",
                               std::to_wstring(ditta) + L", " + entry);
        if (!summary.empty())
            Insert(L"AppPN", L"IDPN", L"IDPN, RifFatt, Dare, Avere, Saldo", std::to_wstring(id) + L", " + summary);
        return id;
    }
    void SmallJournal()
    {
        a = Entry(1, L"'1', 5, '2024-01-05 00:00:00', 'Apertura', 1", L"'F 1', 100, 100, 0");
        b = Entry(1, L"'2', 12, '2024-02-10 00:00:00', 'Fattura d''acquisto', 2", L"NULL, 250.75, 0, 250.75");
        c = Entry(1, L"'3', NULL, '2024-02-10 15:30:00', 'Pagamento; DROP', 1", L"'F 2', 80, 80, 0");
        d = Entry(1, L"'10', 7, '2024-12-31 00:00:00', 'Chiusura', 1", L"NULL, NULL, 40, -40");
        Entry(1, L"'4', NULL, '2024-06-01 00:00:00', 'Senza riepilogo', 1", L"");
        Entry(1, L"'9', NULL, '2023-12-31 00:00:00', 'Anno prima', 1", L"NULL, 1, 1, 0");
        Entry(2, L"'1', NULL, '2024-03-01 00:00:00', 'Altra ditta', 1", L"NULL, 1, 1, 0");
    }

    void Show()
    {
        view = new CPNView();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        view->m_stFrom.wYear = view->m_stTo.wYear = 2024;
        view->m_stFrom.wMonth = view->m_stFrom.wDay = 1;
        view->m_stTo.wMonth = 12;
        view->m_stTo.wDay = 31;
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
    }

    CListCtrl& List() { return view->GetListCtrl(); }
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }
    CHeaderCtrl* Header() { return List().GetHeaderCtrl(); }

    // The numbers of the rows, top down; a row whose cells cannot be read shows " ".
    Numbers Listed()
    {
        Numbers out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetCellText(r, CPNView::kNumero));
        return out;
    }
    std::vector<long> Selected() { return view->SelectedIds(); }

    void HeaderEvent(wxEventType type, int item) { testenv::HeaderEvent(List(), type, item); }
    // Only this column's filter field holds a text, then the filter button.
    void ApplyFilter(int item, const wxString& text)
    {
        for (int j = 0; j < List().GetColumnCount(); ++j)
            Header()->ClearFilter(j);
        testenv::ApplyFilter(List(), item, text);
    }
    void TypeFilter(int item, const wxString& text) { testenv::TypeFilter(List(), item, text); }
    std::vector<std::pair<WPARAM, LPARAM>> Sent(UINT message)
    {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const auto& m : frame->GetMessages())
            if (m.message == message)
                out.emplace_back(m.wParam, m.lParam);
        return out;
    }

    wxString product;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CPNView* view = nullptr;
    long a = 0, b = 0, c = 0, d = 0;
};

TEST_P(PNViewTest, ListsTheCompanysSummarisedEntriesOfThePeriod)
{
    SmallJournal();
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    EXPECT_EQ(Listed(), (Numbers{"1", "2", "3", "10"})); // no sorted column: by key
    struct Cell {
        long id;
        int column;
        wxString text;
    };
    const Cell cells[] = {
        {a, CPNView::kNumProt, "5"},          {c, CPNView::kNumProt, " "},
        {a, CPNView::kData, "05/01/2024"},    {c, CPNView::kData, "10/02/2024"},
        {b, CPNView::kDescrizione, "Fattura d'acquisto"},
        {a, CPNView::kRifFatt, "F 1"},        {b, CPNView::kRifFatt, " "},
        {b, CPNView::kDare, "250,75"},        {d, CPNView::kDare, " "},
        {d, CPNView::kSaldo, "-40,00"},       {b, CPNView::kNumerazione, "Numerazione 2"},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(view->GetCellText(view->GetDataRow(cell.id), cell.column), cell.text) << cell.column;
    EXPECT_EQ(Sent(WM_UPDATENUMBER), (std::vector<std::pair<WPARAM, LPARAM>>{{VIEW_KIND_PRIMANOTA, 0}}));
    EXPECT_TRUE(view->m_header.IsAscending(0));
    EXPECT_EQ(SendMessage(&List(), WM_UPDATETITLE, 0, 0), 1);
    EXPECT_EQ(frame->GetTitle(), "Prima Nota - Ditta Uno - Brivolta ( Prova )");
}

TEST_P(PNViewTest, SortClicksCycleWithNullsFirstAndKeepTheSelection)
{
    SmallJournal();
    Show();
    view->ReselectIds({b, d});
    struct Step {
        int column;
        int state; // the clicked descriptor's sort state after the click
        Numbers numbers;
    };
    const Step steps[] = {
        {CPNView::kNumProt, 0, {"3", "1", "10", "2"}}, // the entry without a protocol first
        {CPNView::kNumProt, 1, {"2", "10", "1", "3"}}, // and last going down
        {CPNView::kNumProt, 0, {"3", "1", "10", "2"}}, // ascending again, never unsorted
        {CPNView::kNumero, 0, {"1", "10", "2", "3"}},  // the number is text
        {CPNView::kDare, 1, {"2", "1", "3", "10"}},    // first click on an unsorted column: ascending ...
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        HeaderEvent(wxEVT_HDN_ITEMCLICK, step.column);
        if (i == 4) // ... and a second one descending
            HeaderEvent(wxEVT_HDN_ITEMCLICK, step.column);
        EXPECT_EQ(Column(step.column).m_nSort, step.state);
        for (int k = 0; k < CPNView::kColumns; ++k) {
            if (k != step.column) {
                EXPECT_EQ(Column(k).m_nSort, 2) << k;
            }
        }
        EXPECT_EQ(Listed(), step.numbers);
        EXPECT_EQ(view->m_header.IsAscending(step.column), step.state == 0);
        std::vector<long> selected = Selected();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, (std::vector<long>{b, d}));
    }
}

TEST_P(PNViewTest, FiltersOfEveryColumnKindBindTheirValues)
{
    SmallJournal();
    Show();
    const Numbers all{"1", "2", "3", "10"};
    struct Case {
        int column;
        wxString text;
        Numbers numbers;
    };
    const Case cases[] = {
        {CPNView::kNumero, "1", {"1", "10"}},
        {CPNView::kNumero, "*0", {"10"}},
        {CPNView::kNumProt, "MAGGIORE di #5#", {"2", "10"}},
        {CPNView::kNumProt, "COMPRESO tra #5# e #7#", {"1", "10"}},
        {CPNView::kNumProt, "UGUALE a #12#", {"2"}},
        {CPNView::kNumProt, "dodici", all},
        // Dates: a day from midnight, or to its last second for <=, > and the end of a range. The
        // date filter takes the place of the period: last year's entry comes in.
        {CPNView::kData, "MINORE di #10/02/2024#", {"1", "9"}},
        {CPNView::kData, "MINORE o UGUALE a #10/02/2024#", {"1", "2", "3", "9"}},
        {CPNView::kData, "UGUALE a #10/02/2024#", {"2"}}, // the entry at 15:30 is not at midnight
        {CPNView::kData, "MAGGIORE di #10/02/2024#", {"10"}},
        {CPNView::kData, "MAGGIORE o UGUALE a #10/02/2024#", {"2", "3", "10"}},
        {CPNView::kData, "COMPRESO tra #01/02/2024# e #10/02/2024#", {"2", "3"}},
        {CPNView::kData, "MINORE di #01/01/2024#", {"9"}},
        {CPNView::kDescrizione, "fattura d'", {"2"}},
        {CPNView::kDescrizione, "Pagamento; DROP", {"3"}},
        {CPNView::kDescrizione, "x'; DELETE FROM AppPN; --", {}},
        {CPNView::kDescrizione, "' OR '1'='1", {}},
        {CPNView::kRifFatt, "F*", {"1", "3"}},
        {CPNView::kDare, "MAGGIORE di #100,00#", {"2"}},
        {CPNView::kDare, "COMPRESO tra #80,00# e #100,00#", {"1", "3"}},
        {CPNView::kAvere, "UGUALE a #0,00#", {"2"}},
        {CPNView::kSaldo, "MINORE di #0,00#", {"10"}},
        {CPNView::kSaldo, "MAGGIORE o UGUALE a #250,75#", {"2"}},
        {CPNView::kNumerazione, "2", {"2"}},
        {CPNView::kNumerazione, "Numerazione 2", all}, // not a whole number: no condition
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.utf8_string());
        ApplyFilter(k.column, k.text);
        EXPECT_EQ(Listed(), k.numbers);
        EXPECT_TRUE(Column(k.column).m_bFilterActive);
        EXPECT_EQ(Column(k.column).m_strFilterText, k.text);
    }
    ApplyFilter(0, "");
    EXPECT_EQ(Listed(), all);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppPN"), 6);
}

TEST_P(PNViewTest, AnApostropheFilterStaysAsTypedAndRemovingFiltersListsAll)
{
    SmallJournal();
    Show();
    ApplyFilter(CPNView::kDescrizione, "Fattura d'a");
    EXPECT_EQ(Listed(), (Numbers{"2"}));
    // The columns built again (as after the column chooser): the field shows the text as typed,
    // and applying it again gives the same rows.
    view->FillColumns();
    view->FillData();
    EXPECT_EQ(Header()->GetFilterText(CPNView::kDescrizione), "Fattura d'a");
    HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, CPNView::kDescrizione);
    EXPECT_EQ(Listed(), (Numbers{"2"}));
    EXPECT_EQ(Column(CPNView::kDescrizione).m_strFilterText, "Fattura d'a");
    // WM_DELETEFILTER lists everything while the field keeps its text.
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    EXPECT_EQ(Listed(), (Numbers{"1", "2", "3", "10"}));
    EXPECT_EQ(Header()->GetFilterText(CPNView::kDescrizione), "Fattura d'a");
}

TEST_P(PNViewTest, AConditionStoredInADescriptorIsNeverRun)
{
    SmallJournal();
    Column(CPNView::kDescrizione).m_strFilter = "1 = 0";
    Column(CPNView::kDescrizione).m_bFilterActive = true;
    Column(CPNView::kData).m_strFilter = "PrimaNota.Data < '2000-01-01'";
    Column(CPNView::kData).m_bFilterActive = true;
    Column(CPNView::kDare).m_strFilter = "AppPN.Dare > 0); DELETE FROM AppPN; --";
    Column(CPNView::kDare).m_bFilterActive = true;
    Show();
    EXPECT_EQ(Listed(), (Numbers{"1", "2", "3", "10"}));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppPN"), 6);
}

TEST_P(PNViewTest, TypingFindsTheFirstMatchInListOrder)
{
    SmallJournal();
    Show();
    // The first column shows the ascending arrow of the key order: a click sorts it going down.
    HeaderEvent(wxEVT_HDN_ITEMCLICK, CPNView::kNumero); // 3, 2, 10, 1
    view->ReselectIds({c});
    testenv::MessageBoxHook hook;
    struct Case {
        int column;
        wxString text;
        long selected; // after the typing; the selection before when nothing matches
    };
    const Case cases[] = {
        {CPNView::kNumero, "1", d},               // "10" comes before "1" in the list
        {CPNView::kDescrizione, "fattura d'", b}, // an apostrophe is searched as typed
        {CPNView::kData, "UGUALE a #05/01/2024#", a},
        {CPNView::kNumerazione, "2", b},
        {CPNView::kDare, "MINORE di #90,00#", c},
        {CPNView::kDescrizione, "nessuna", c},
        {CPNView::kDescrizione, "Anno prima", c}, // outside the period
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.utf8_string());
        TypeFilter(k.column, k.text);
        EXPECT_EQ(Selected(), std::vector<long>{k.selected});
        Header()->ClearFilter(k.column);
    }
    EXPECT_TRUE(hook.messages().empty());
    // The list itself is not filtered.
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST_P(PNViewTest, PrintPreviewHidesTheBarsAndRebuildsTheTitle)
{
    SmallJournal();
    Show();
    frame->RecordMessages(WM_SHOWBAR);
    frame->SetTitle("altro");
    wxCommandEvent preview(wxEVT_MENU, CModelliView::ID_FILE_PRINT_PREVIEW);
    view->ProcessEvent(preview);
    EXPECT_EQ(Sent(WM_SHOWBAR), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}}));
    ASSERT_NE(view->GetPreviewFrame(), nullptr);
    view->GetPreviewFrame()->Close(true);
    testenv::PumpEvents();
    EXPECT_EQ(Sent(WM_SHOWBAR), (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}, {3, 0}, {2, 1}, {1, 1}}));
    EXPECT_EQ(frame->GetTitle(), "Prima Nota - Ditta Uno - Brivolta ( Prova )");
}

// A journal longer than the pages read by their place: cells far down, and the selection kept.
class PNLongJournalTest : public PNViewTest {
protected:
    static constexpr int kEntries = 300;

    void LongJournal()
    {
        for (int i = 1; i <= kEntries; ++i) {
            const long id = Entry(1,
                                  L"'" + std::to_wstring(i) + L"', " + std::to_wstring(i) + L", '2024-05-0" +
                                      std::to_wstring(i % 9 + 1) + L" 00:00:00', 'Voce " + std::to_wstring(i) + L"', 1",
                                  L"NULL, " + std::to_wstring(i) + L", 0, " + std::to_wstring(i));
            ids.push_back(id);
        }
    }
    void Keep(const std::vector<long>& kept)
    {
        std::vector<BYTE> data;
        for (long id : kept)
            for (int s = 0; s < 32; s += 8)
                data.push_back(static_cast<BYTE>(id >> s));
        GetAppProfile().WriteProfileBinary("Settings", "LastPN", data.data(), static_cast<UINT>(data.size()));
    }

    std::vector<long> ids;
};

TEST_P(PNLongJournalTest, CellsFarDownAndTheSelectionKeptBetweenOpenings)
{
    LongJournal();
    // Sorted by the amount going down: the last entries come first.
    Column(CPNView::kDare).m_nSort = 1;
    Show();
    ASSERT_EQ(List().GetItemCount(), kEntries);
    EXPECT_EQ(view->GetCellText(0, CPNView::kNumero), "300");
    EXPECT_EQ(view->GetCellText(kEntries - 1, CPNView::kDescrizione), "Voce 1");
    EXPECT_EQ(view->GetRowData(250), ids[kEntries - 251]);
    // Two entries far down selected at close come back selected; the last one has the focus.
    view->ReselectIds({ids[10], ids[3]});
    frame->ShowView(std::make_unique<CListView>());
    Show();
    std::vector<long> selected = Selected();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<long>{ids[3], ids[10]}));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), kEntries - 1 - 3);
    // An entry that no longer exists selects the first row.
    frame->ShowView(std::make_unique<CListView>());
    Keep({999999});
    Show();
    EXPECT_EQ(Selected(), (std::vector<long>{ids[kEntries - 1]}));
}

// In the key's own order the rows far down come by the keys on a server too: the same cells.
TEST_P(PNLongJournalTest, CellsFarDownInTheKeysOrder)
{
    LongJournal();
    Show();
    ASSERT_EQ(List().GetItemCount(), kEntries);
    for (int row : {250, 140, kEntries - 1, 0}) {
        EXPECT_EQ(view->GetCellText(row, CPNView::kNumero), wxString(std::to_string(row + 1))) << row;
        EXPECT_EQ(view->GetRowData(row), ids[static_cast<size_t>(row)]) << row;
    }
}

SHVW_ENGINES(PNViewTest);
SHVW_ENGINES(PNLongJournalTest);

} // namespace
