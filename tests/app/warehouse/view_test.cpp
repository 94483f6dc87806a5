// The spare-parts view in a stand-in main window: columns and cells, status, selection and the
// movements pane, finding, filters, sorting, the column chooser, widths and order, the stock.
#include "PropertiesDlg.h"
#include "core/MainApp.h"
#include "plants/ColumnLayouts.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "utl/ListObject.h"
#include "warehouse/MagazzinoView.h"
#include "win/profile.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "RegisterViewTest.h"
#include "TestEnv.h"
#include "WarehouseFixture.h"
#include "WarehouseHost.h"

#include <gtest/gtest.h>
#include <wx/checklst.h>

namespace {

using warehousetest::Article;
using warehousetest::WarehouseDb;
using Msg = WarehouseHost::Message;

// Low word 2 and high word 1, so 65538. The tests expect it when one row is clicked or selected on
// opening. A bare 2 has the same low word with a zero high word, and is expected for two selected
// rows or for a row found by typing.
constexpr WPARAM kSelected = MAKELONG(2, 1);

using testenv::Profile;

// Indexed by data column, not by list column: the stock is `layout[8]` although it is the third
// column shown. The view is opened on its array `a`, so the tests read filters, sorting, widths
// and order back from here.
struct Layout : testenv::DefaultLayout {
    Layout() : DefaultLayout(layouts::Magazzino) {}
};

void SetProfile(const wxString& entry, int value)
{
    GetAppProfile().WriteProfileInt("Settings", entry, value);
}

// Each test starts from two units and five articles, with the host built but the view not yet
// open. That leaves room to write the profile or change the tables first, since opening reads
// both.
class WarehouseView : public testenv::RegisterViewTest<WarehouseHost> {
protected:
    void SetUp() override
    {
        db = WarehouseDb::Sqlite();
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        // Sorted by code: A1, A2, B1, C1, D1.
        ids = db->Add({
            {"B1", "Filtro aria", pz, {}, {}, {}, {}, 3},
            {"A1", "Valvola gas", pz, 2, 1.5, "Rossi", {}, 5},
            {"A2", "Guarnizione", kg, {}, 3, {}, {}, 12.5},
            {"C1", "valvolina", pz, {}, {}, {}, {}, 0},
            {"D1", "Ugello", pz, {}, {}, {}, {}, 1},
        });
        // The keys come back in the order of insertion, which differs from the order by code: B1
        // was added first and is `ids[0]`, yet it shows in row 2.
        b1 = ids[0], a1 = ids[1], a2 = ids[2], c1 = ids[3], d1 = ids[4];
        host = new WarehouseHost(db->session);
    }
    CMagazzinoView& Open() { return host->OpenView(layout.a); }
    // Row numbers shift with sorting and filtering, so selections are compared by article key.
    std::vector<long> SelectedIds()
    {
        return SelectedBy([this](int r) { return host->view->GetIDArticolo(r); });
    }
    // Takes the position in the list, not the data column, and returns the texts as displayed,
    // from the top row down.
    std::vector<std::string> Column(int listColumn)
    {
        std::vector<std::string> out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(host->view->GetCellText(r, listColumn).utf8_string());
        return out;
    }
    void Command(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        host->view->ProcessEvent(e);
    }
    // The event starts out disabled, so true means that a handler enabled the command; a command
    // nobody answers counts as disabled.
    bool Enabled(int id)
    {
        wxUpdateUIEvent e(id);
        e.Enable(false);
        host->view->ProcessEvent(e);
        return e.GetEnabled();
    }
    // Keeps the order of arrival, so `back()` is the latest selection reported to the frame.
    std::vector<Msg> Selections()
    {
        std::vector<Msg> out;
        for (const Msg& m : host->messages)
            if (m.message == WM_SELECTRECORD)
                out.push_back(m);
        return out;
    }

    std::unique_ptr<WarehouseDb> db;
    long pz = 0, kg = 0;
    std::vector<long> ids;
    long a1 = 0, a2 = 0, b1 = 0, c1 = 0, d1 = 0;
    Layout layout;
};

TEST_F(WarehouseView, DefaultColumnsCountAndTheLastArticleSelected)
{
    // Must be written before the view opens. C1 is in row 3, so its selection cannot be mistaken
    // for a default first row.
    SetProfile("LastArt", static_cast<int>(c1));
    CMagazzinoView& view = Open();
    CListCtrl& list = List();
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.GetColumnText(0), "Codice");
    EXPECT_EQ(list.GetColumnText(1), "Descrizione");
    EXPECT_EQ(list.GetColumnText(2), "Giacenza");
    EXPECT_EQ(list.GetColumnWidth(1), 150);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "A2", "B1", "C1", "D1"}));
    // The cell joins unit and quantity, with a decimal comma: 12.5 in KG reads "KG 12,5".
    EXPECT_EQ(Column(2), (std::vector<std::string>{"PZ 5", "KG 12,5", "PZ 3", "PZ 0", "PZ 1"}));
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 5");
    EXPECT_EQ(SelectedIds(), std::vector<long>{c1});
    EXPECT_EQ(Selections().back(), (Msg{WM_SELECTRECORD, kSelected, c1}));
    EXPECT_EQ(host->movements->GetItemCount(), 1);
    // The sorted column is shaded; its neighbours are not.
    wxColour text, sortedBack, plainBack;
    view.GetCellColours(0, 0, text, sortedBack);
    view.GetCellColours(0, 1, text, plainBack);
    EXPECT_NE(sortedBack, plainBack);
    EXPECT_EQ(view.GetItemImage(0), 0);
}

TEST_F(WarehouseView, TheFrameHearsOfOneArticleAndOfTwo)
{
    Open();
    CListCtrl& list = List();
    // Drops what opening the view sent, so the message found below can only come from the click.
    host->messages.clear();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_FALSE(Selections().empty());
    EXPECT_EQ(Selections().back(), (Msg{WM_SELECTRECORD, kSelected, a2}));
    EXPECT_EQ(host->movements->GetItemCount(), 1);
    // Row 3 joins row 1, which stays selected. With two articles there is no single key to report,
    // so the key is 0 and the pane empties.
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Selections().back(), (Msg{WM_SELECTRECORD, 2, 0}));
    EXPECT_EQ(host->movements->GetItemCount(), 0);
    // One row again: its loads come back.
    list.SetItemState(3, 0, LVIS_SELECTED);
    // Row 1 has to go before row 4 is selected, otherwise two rows would be reported again.
    list.SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(Selections().back(), (Msg{WM_SELECTRECORD, kSelected, d1}));

    // Select all and invert report no row one by one.
    host->messages.clear();
    Command(IDCM_SELECTALL);
    EXPECT_EQ(list.GetSelectedCount(), 5);
    Command(IDCM_INVERTSEL);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    for (const Msg& m : Selections())
        EXPECT_NE(m.wParam, kSelected);
}

TEST_F(WarehouseView, TypingInAFilterFieldFindsARow)
{
    Open();
    host->messages.clear();
    // "Valvola gas" and "valvolina" both match when case is ignored; A1 wins because it is the
    // first of them in row order.
    TypeFilter(1, "VALV");
    EXPECT_EQ(SelectedIds(), std::vector<long>{a1});
    EXPECT_EQ(Profile("LastArt", 0), a1);
    EXPECT_EQ(Selections().back(), (Msg{WM_SELECTRECORD, 2, a1}));
    // The text occurs only inside "valvolina", so the search is not tied to the start of the cell.
    TypeFilter(1, "olina");
    EXPECT_EQ(SelectedIds(), std::vector<long>{c1});
    EXPECT_EQ(Profile("LastArt", 0), c1);
    // The quantity column is searched as it shows.
    TypeFilter(2, "kg");
    EXPECT_EQ(SelectedIds(), std::vector<long>{a2});
    // No match changes nothing; the list is not filtered.
    TypeFilter(1, "nessuno");
    EXPECT_EQ(SelectedIds(), std::vector<long>{a2});
    EXPECT_EQ(List().GetItemCount(), 5);
}

TEST_F(WarehouseView, FiltersAndRemovingThem)
{
    Open();
    ApplyFilter(1, "valv");
    // Unlike the search while typing, the applied filter matches from the start of the text, here
    // in either case.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "C1"}));
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 2");
    EXPECT_TRUE(layout[1].m_bFilterActive);
    EXPECT_EQ(layout[1].m_strFilter, "Descrizione LIKE 'valv%'");
    // A typed column, with the pop-up's form.
    ApplyFilter(2, "MAGGIORE di #0#");
    // The two filters combine: "valv" leaves A1 with 5 and C1 with 0, and only A1 is above 0.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1"}));
    // A text that is no comparison leaves that filter off, with its text kept.
    ApplyFilter(2, "molti");
    EXPECT_FALSE(layout[8].m_bFilterActive);
    EXPECT_EQ(layout[8].m_strFilterText, "molti");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A1", "C1"}));

    Command(IDIMP_REMOVE_FILTER);
    EXPECT_EQ(List().GetItemCount(), 5);
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 5");
    // Removing the filters switches them off but keeps their text, both in the header and in the
    // layout.
    EXPECT_EQ(List().GetHeaderCtrl()->GetFilterText(1), "valv");
    EXPECT_EQ(layout[1].m_strFilterText, "valv");
    EXPECT_FALSE(layout[1].m_bFilterActive);

    // A filter that matches nothing: no rows, and no article for the movements pane.
    ApplyFilter(1, "zzz");
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 0");
    EXPECT_EQ(host->movements->GetItemCount(), 0);
}

TEST_F(WarehouseView, SortClicksRecordTheDataColumn)
{
    Open();
    // "Giacenza" is the third list column but data column 8.
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 2);
    // Ascending stock: 0, 1, 3, 5, 12.5.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"C1", "D1", "B1", "A1", "A2"}));
    EXPECT_EQ(Profile("Ultimo Ordinamento Magazzino", 0), 1);
    // The sort is recorded in numbered entries, and "Ultimo Ordinamento Magazzino" tells which was
    // written last. The first click puts 8 in entry 1; the second puts -8 in entry 2, the minus
    // sign meaning descending.
    EXPECT_EQ(Profile("OrdinamentoMag1", 0), 8);
    // In the layout 2 is ascending, 1 descending and 0 not sorted.
    EXPECT_EQ(layout[8].m_nSort, 2);
    EXPECT_EQ(layout[0].m_nSort, 0);
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A2", "A1", "B1", "D1", "C1"}));
    EXPECT_EQ(Profile("OrdinamentoMag2", 0), -8);
    EXPECT_EQ(Profile("Ultimo Ordinamento Magazzino", 0), 2);
    EXPECT_EQ(layout[8].m_nSort, 1);
}

TEST_F(WarehouseView, TheColumnChooserRebuildsTheColumns)
{
    Open();
    testenv::MessageBoxHook hook;
    // Armed before the command, because the modal dialog holds up `Command` until it is closed.
    testenv::DriveNextModal<CPropertiesDlg>(hook, [](CPropertiesDlg& dialog) {
        dialog.GetList()->Check(4, true); // Marca
        dialog.GetList()->Check(1, false); // Descrizione
        testenv::ClickButton(&dialog, wxID_OK);
    });
    Command(IDCM_PROPERTIES);
    // One column added and one removed, so still three. Marca is data column 4 and therefore comes
    // before the stock, data column 8.
    ASSERT_EQ(List().GetColumnCount(), 3);
    EXPECT_EQ(List().GetColumnText(1), "Marca");
    EXPECT_EQ(List().GetColumnText(2), "Giacenza");
    EXPECT_EQ(host->view->GetCellText(0, 1), "Rossi");
    EXPECT_EQ(List().GetItemCount(), 5);
}

TEST_F(WarehouseView, WidthsAndOrderGoToTheLayoutFile)
{
    Open();
    List().SetColumnWidth(1, 220);
    // Entry i becomes the `m_nOrder` of list column i: 2 for the code, 0 for the description and 1
    // for the stock, which is data column 8.
    List().SetColumnOrderArray({2, 0, 1});
    // Copies the list's widths and order into the layout; `Save` writes only the layout, so this
    // has to come first.
    EXPECT_EQ(SendMessage(host->view, WM_STORECOLUMNS), 1);
    testenv::TempDir dir("magsettings");
    const wxString path = wxString((dir.path() / "MagSettings.dat").string());
    ASSERT_TRUE(layouts::Save(path, layout.a));
    CObArray read;
    ASSERT_EQ(layouts::Load(path, layouts::Magazzino, read), layouts::LoadResult::Loaded);
    auto at = [&](int i) { return static_cast<CListObject*>(read[i]); };
    EXPECT_EQ(at(1)->m_nWidth, 220u);
    EXPECT_EQ(at(0)->m_nOrder, 2u);
    EXPECT_EQ(at(1)->m_nOrder, 0u);
    EXPECT_EQ(at(8)->m_nOrder, 1u);
    // The objects filled in by `Load` belong to this test and are released here.
    layouts::Free(read);

    // Opened again, the list shows the stored order.
    Layout again;
    // Only order and width are carried over to a fresh default layout, so these alone must bring
    // back the arrangement.
    for (int i = 0; i < 10; ++i) {
        again[i].m_nOrder = layout[i].m_nOrder;
        again[i].m_nWidth = layout[i].m_nWidth;
    }
    host->OpenView(again.a);
    EXPECT_EQ(List().GetColumnOrderArray(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(List().GetColumnWidth(1), 220);
    // The view was opened on the array of `again`, a local of this test, so it is closed before
    // that goes out of scope.
    host->CloseView();
}

TEST_F(WarehouseView, PrintCommandsNeedASelectedRow)
{
    Open();
    // The cast makes all the entries `int`, as the braced list needs a single type.
    for (int id : {ID_FILE_PREVRIC, ID_FILE_PRINTRIC, ID_FILE_PRINTRIC_DIRECT, static_cast<int>(CMagazzinoView::ID_FILE_PRINT)})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDCM_SELECTALL));
    List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    for (int id : {ID_FILE_PREVRIC, ID_FILE_PRINTRIC, ID_FILE_PRINTRIC_DIRECT, static_cast<int>(CMagazzinoView::ID_FILE_PRINT)})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(WarehouseView, StockRecomputedOnTheFramesRequest)
{
    db->Load(a1, 10);
    db->Unload(a1, 4);
    Open();
    // Opening shows the stored quantity; the movements added above do not count until the frame
    // asks.
    EXPECT_EQ(host->view->GetCellText(0, 2), "PZ 5");
    EXPECT_EQ(SendMessage(host->view, WM_UPDATEGIACENZE, 1, 0), 0);
    EXPECT_EQ(host->view->GetCellText(0, 2), "PZ 6");
    // A2 has no movements, so its stored 12.5 is replaced by 0.
    EXPECT_EQ(host->view->GetCellText(1, 2), "KG 0");
}

TEST_F(WarehouseView, AnEmptyTableEmptiesTheMovementsPane)
{
    ASSERT_TRUE(db->Exec("DELETE FROM Articoli"));
    // A leftover row, so that an empty pane at the end proves it was cleared.
    host->movements->InsertItem(0, "vecchio");
    Open();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(host->statuses.back(), "Articoli visualizzati: 0");
    EXPECT_EQ(host->movements->GetItemCount(), 0);
}

TEST_F(WarehouseView, ARefusedQueryKeepsTheList)
{
    SetProfile("LastArt", static_cast<int>(a2));
    Open();
    const size_t statuses = host->statuses.size();
    // Makes the next query fail while the view still holds its five rows.
    ASSERT_TRUE(db->Exec("DROP TABLE Articoli"));
    Command(ID_FILE_AGGIORNA);
    EXPECT_EQ(List().GetItemCount(), 5);
    // No new status text either: the failed refresh leaves the old count standing.
    EXPECT_EQ(host->statuses.size(), statuses);
    EXPECT_EQ(SelectedIds(), std::vector<long>{a2});
}

TEST_F(WarehouseView, TheLastArticleIsKeptAtTheEnd)
{
    Open();
    List().SelectItem(3);
    host->CloseView();
    // Row 3 in code order is C1.
    EXPECT_EQ(Profile("LastArt", 0), c1);
}

} // namespace
