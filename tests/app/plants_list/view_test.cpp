// The plants view in a stand-in main window: columns, status, selection and the notes rule,
// the burners pane, sorting, filters, column widths and order, an unreachable database.
#include "core/MainApp.h"
#include "plants/ColumnLayouts.h"
#include "plants/ImpiantiView.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "utl/ListObject.h"
#include "win/folders.h"
#include "win/profile.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "PgTest.h"
#include "PlantsFixture.h"
#include "PlantsHost.h"
#include "RegisterViewTest.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace {

using plantstest::Plant;
using plantstest::PlantsDb;
using Msg = PlantsHost::Message;

// The wParam that comes with WM_SELECTRECORD for a plant just selected. The plant left is reported
// with 1 when its note is stored, and with 0 when the whole category is left.
constexpr WPARAM kSelected = 65537;

using testenv::Profile;

// The default plant columns, built anew for each test. The view works on the array a, and the
// tests read back through the index what the view wrote into each column.
struct Layout : testenv::DefaultLayout {
    Layout() : DefaultLayout(layouts::Impianti) {}
};

class PlantsView : public testenv::RegisterViewTest<PlantsHost> {
protected:
    // Opens no view: a test first writes the profile or adds burners, which the view reads as it
    // loads, and then calls Open.
    void SetUp() override
    {
        app->m_nActiveView = MAIN_VIEW_PLANTS;
        db = PlantsDb::Sqlite();
        // Sorted by name: Anna, Bruno, Carla, Dario.
        ids = db->Add({{"Carla", "Verdi", {}, {}, {}, {}, {}, {}, {}, 0, "note di Carla"},
                       {"Anna", "Rossi", {}, {}, {}, {}, {}, {}, {}, 0, "note di Anna"},
                       {"Bruno", "Bianchi"},
                       {"Dario", "Neri"},
                       {"Elena", "Gialli", {}, {}, {}, {}, {}, {}, {}, 2}}); // not a boiler
        // The ids come back in the order of insertion, not of the names, so ids[0] is Carla
        // although she is shown in row 2.
        carla = ids[0], anna = ids[1], bruno = ids[2], dario = ids[3], elena = ids[4];
        host = new PlantsHost(db->session);
    }
    CImpiantiView& Open() { return host->OpenView(layout.a); }
    // Gives the ids in the order of the rows, so an expected list must name Bruno before Dario.
    std::vector<long> SelectedIds()
    {
        return SelectedBy([this](int r) { return host->view->GetPlantId(r); });
    }

    std::unique_ptr<PlantsDb> db;
    std::vector<long> ids;
    long carla = 0, anna = 0, bruno = 0, dario = 0, elena = 0;
    Layout layout;
};

TEST_F(PlantsView, FirstStartShowsTheDefaultColumnsSortedByName)
{
    CImpiantiView& view = Open();
    CListCtrl& list = List();
    ASSERT_EQ(list.GetColumnCount(), 10);
    EXPECT_EQ(list.GetColumnText(0), "Nome Titolare");
    EXPECT_EQ(list.GetColumnText(9), "Codice Impianto");
    EXPECT_EQ(list.GetColumnWidth(9), 100);
    // Five plants are stored but Elena is of kind 2, which leaves four rows. The check is fatal
    // because the next lines read rows 0 and 3.
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(view.GetCellText(0, 0), "Anna");
    EXPECT_EQ(view.GetCellText(3, 1), "Neri");
    EXPECT_EQ(host->status, "Clienti visualizzati: 4");
    // No plant remembered: nothing selected, and no plant named to the frame.
    EXPECT_TRUE(SelectedIds().empty());
    for (const Msg& m : host->messages) {
        EXPECT_NE(m.message, WM_SELECTRECORD);
    }
    // The sorted column is shaded; its neighbours are not.
    wxColour text, sortedBack, plainBack;
    view.GetCellColours(0, 0, text, sortedBack);
    view.GetCellColours(0, 1, text, plainBack);
    EXPECT_NE(sortedBack, plainBack);
}

TEST_F(PlantsView, SelectingAnotherPlantStoresTheNotesIntoThePlantLeft)
{
    // Must come before Open, since the remembered plant is looked up while the list loads.
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(anna));
    Open();
    EXPECT_EQ(SelectedIds(), std::vector<long>{anna});
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, anna}));
    EXPECT_EQ(host->note->GetValue(), "note di Anna");
    // ChangeValue sends no text event, so the new note can reach the database only through the
    // change of selection.
    host->note->ChangeValue("Anna: chiamare");
    // Drops the messages sent while opening, so that the comparison below sees just those of the
    // new selection.
    host->messages.clear();
    List().SelectItem(2); // Carla
    // The plant left is reported first, while its text is still in the note box. In the other
    // order Carla's note would already have replaced Anna's text.
    EXPECT_EQ(host->messages, (std::vector<Msg>{{WM_SELECTRECORD, 1, anna}, {WM_SELECTRECORD, kSelected, carla}}));
    EXPECT_EQ(db->NoteOf(anna), "Anna: chiamare");
    EXPECT_EQ(host->note->GetValue(), "note di Carla");
    EXPECT_EQ(Profile("LastClient", 0), carla);
    // The plant left had only the focus afterwards: moving on stores nothing more into it.
    host->note->ChangeValue("Carla: ok");
    List().SelectItem(1);
    EXPECT_EQ(db->NoteOf(carla), "Carla: ok");
    EXPECT_EQ(db->NoteOf(anna), "Anna: chiamare");
}

TEST_F(PlantsView, WithTwoPlantsSelectedNothingIsStored)
{
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(anna));
    Open();
    // Sets the state of Bruno's row without clearing Anna's, so both are selected and the panes,
    // which show a single plant, go empty.
    List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); // Ctrl+click Bruno
    EXPECT_EQ(host->note->GetValue(), "");
    EXPECT_EQ(host->burners->GetItemCount(), 0);
    host->note->ChangeValue("scritto con due selezionati");
    host->messages.clear();
    // Typing moves the selection to the match and does not narrow the list: Bruno does not contain
    // "ner" and is still there, selected, afterwards.
    TypeFilter(1, "ner"); // finds Dario by surname
    // Anna is dropped and Dario joins Bruno, so the count goes from two selected plants to two
    // others without passing through a single one.
    EXPECT_EQ(SelectedIds(), (std::vector<long>{bruno, dario}));
    // A wParam of 1 would be the report that stores the note box into a plant, here a text that
    // belongs to none of them. The loop also accepts that no message was sent.
    for (const Msg& m : host->messages) {
        EXPECT_TRUE(m.wParam == kSelected) << m.wParam;
    }
    EXPECT_EQ(db->NoteOf(anna), "note di Anna");
    EXPECT_EQ(db->NoteOf(bruno), "");
    EXPECT_EQ(db->NoteOf(dario), "");
    // The remembered plant follows the row found, even while two are selected.
    EXPECT_EQ(Profile("LastClient", 0), dario);
}

TEST_F(PlantsView, TypingFindsTheRowAndLeavesTheOnlySelectedPlant)
{
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(anna));
    Open();
    host->note->ChangeValue("nuove note");
    host->messages.clear();
    // The match ignores case and may lie inside the name: "RL" is found in "Carla".
    TypeFilter(0, "RL"); // Carla
    EXPECT_EQ(SelectedIds(), std::vector<long>{carla});
    EXPECT_EQ(host->messages, (std::vector<Msg>{{WM_SELECTRECORD, 1, anna}, {WM_SELECTRECORD, kSelected, carla}}));
    EXPECT_EQ(db->NoteOf(anna), "nuove note");
}

TEST_F(PlantsView, RememberedPlantFilteredOutSelectsTheFirstRow)
{
    // Elena exists in the database but her kind keeps her out of the list. A remembered plant that
    // is not listed falls back to row 0, whereas with none remembered nothing is selected.
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(elena));
    Open();
    EXPECT_EQ(SelectedIds(), std::vector<long>{anna});
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, anna}));
    EXPECT_EQ(host->note->GetValue(), "note di Anna");
}

TEST_F(PlantsView, EmptyResultStoresTheLastPlantsNotesAndEmptiesThePanes)
{
    // Added before Open, because the burners pane is filled when the remembered plant is selected.
    db->AddBurners({{anna, "M1", "Calorix", "Eco"}});
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(anna));
    Open();
    // Shows that the pane held something, so the zero further down proves that it was emptied.
    ASSERT_EQ(host->burners->GetItemCount(), 1);
    host->note->ChangeValue("ultime note");
    host->messages.clear();
    // Unlike TypeFilter, this narrows the list itself, and no name matches.
    ApplyFilter(0, "nessuno");
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(host->status, "Clienti visualizzati: 0");
    EXPECT_EQ(db->NoteOf(anna), "ultime note");
    EXPECT_EQ(host->note->GetValue(), "");
    EXPECT_EQ(host->interventions->GetItemCount(), 0);
    EXPECT_EQ(host->burners->GetItemCount(), 0);
    // With no row left there is no new plant to name, so a record message may only concern Anna,
    // the one left.
    for (const Msg& m : host->messages) {
        if (m.message == WM_SELECTRECORD) {
            EXPECT_EQ(m.lParam, anna);
        }
    }
    EXPECT_EQ(db->NoteOf(bruno), "");
}

TEST_F(PlantsView, BurnersPaneListsTheSelectedPlantsBurnersWithASerial)
{
    // The fields are plant, serial, make and model. Bruno's second burner has no serial and is
    // skipped; the third has no make and is shown with an empty cell.
    db->AddBurners({{bruno, "B-1", "Calorix", "Eco 28"}, {bruno, {}, "Senza", "Matricola"}, {bruno, "B-2", {}, "Pro"},
                    {anna, "A-1", "Altro", "X"}});
    Open();
    List().SelectItem(1); // Bruno
    wxListCtrl& burners = *host->burners;
    ASSERT_EQ(burners.GetItemCount(), 2);
    EXPECT_EQ(burners.GetItemText(0, 0), "B-1");
    EXPECT_EQ(burners.GetItemText(0, 1), "Calorix");
    EXPECT_EQ(burners.GetItemText(0, 2), "Eco 28");
    EXPECT_EQ(burners.GetItemText(1, 0), "B-2");
    EXPECT_EQ(burners.GetItemText(1, 1), "");
    EXPECT_EQ(burners.GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);
    // Leaving the category reports the plant left and empties the panes; coming back fills them.
    host->view->UpdatePanes(true);
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, 0, bruno}));
    EXPECT_EQ(burners.GetItemCount(), 0);
    host->view->UpdatePanes(false);
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, bruno}));
    EXPECT_EQ(burners.GetItemCount(), 2);
}

TEST_F(PlantsView, SortClicksToggleMoveTheArrowAndFillTheRing)
{
    CImpiantiView& view = Open();
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 1); // Cognome: ascending, the only sorted column
    // In m_nSort 0 means unsorted, 2 ascending and 1 descending.
    EXPECT_EQ(layout[0].m_nSort, 0);
    EXPECT_EQ(layout[1].m_nSort, 2);
    EXPECT_EQ(view.GetCellText(0, 1), "Bianchi");
    // "Ultimo Ordinamento" holds the number of the slot written last, and the slot holds the
    // column clicked, negative when descending. The default of -1000 cannot be mistaken for a
    // column if the slot is missing.
    EXPECT_EQ(Profile("Ultimo Ordinamento", 0), 1);
    EXPECT_EQ(Profile("Ordinamento1", -1000), 1);
    HeaderEvent(wxEVT_HDN_ITEMCLICK, 1); // again: descending
    EXPECT_EQ(layout[1].m_nSort, 1);
    EXPECT_EQ(view.GetCellText(0, 1), "Verdi");
    EXPECT_EQ(Profile("Ordinamento2", -1000), -1);
    wxColour text, back, shaded;
    view.GetCellColours(0, 1, text, shaded);
    view.GetCellColours(0, 0, text, back);
    EXPECT_NE(shaded, back);
    // The two clicks on column 1 filled slots 1 and 2. Columns 0, 4 and 5 go into slots 3, 4 and
    // 5, and column 6 wraps round to slot 1.
    for (int click : {0, 4, 5, 6}) // three more slots, then the sixth click overwrites slot 1
        HeaderEvent(wxEVT_HDN_ITEMCLICK, click);
    EXPECT_EQ(Profile("Ultimo Ordinamento", 0), 1);
    EXPECT_EQ(Profile("Ordinamento1", -1000), 6);
    EXPECT_EQ(Profile("Ordinamento5", -1000), 5);
    EXPECT_EQ(layout[6].m_nSort, 2);
    // Column 0 was sorted by the third click, and each later click on another column cleared the
    // one before.
    EXPECT_EQ(layout[0].m_nSort, 0);
}

TEST_F(PlantsView, FilterTextsComeBackAsTypedAfterARestart)
{
    Open();
    ApplyFilter(1, "ro*");
    EXPECT_EQ(List().GetItemCount(), 1);
    // The typed text is kept apart from the SQL condition, since "ro*" could not be told from
    // "ro%" once converted.
    EXPECT_EQ(layout[1].m_strFilterText, "ro*");
    // The file keeps the condition as it always did: "*" became "%", and "%" follows the text.
    EXPECT_EQ(layout[1].m_strFilter, "CognomeTit LIKE 'ro%%'");
    testenv::TempDir dir;
    const wxString file = (dir / "Settings.dat").string();
    ASSERT_TRUE(layouts::Save(file, layout.a));
    host->CloseView();

    // Loaded into a second array, so what the view shows can come only from the file and not from
    // the layout still in memory.
    CObArray again;
    ASSERT_EQ(layouts::Load(file, layouts::Impianti, again), layouts::LoadResult::Loaded);
    host->OpenView(again);
    EXPECT_EQ(List().GetHeaderCtrl()->GetFilterText(1), "ro*");
    EXPECT_EQ(List().GetItemCount(), 1);
    // The view was opened on this array, so it is closed before the columns are freed.
    host->CloseView();
    layouts::Free(again);
}

TEST_F(PlantsView, WidthsAndOrderGoIntoTheLayout)
{
    Open();
    List().SetColumnWidth(1, 222);
    // Column 1 is drawn first and column 0 second, hence the stored orders 0 for column 1 and 1
    // for column 0.
    List().SetColumnOrderArray({1, 0, 2, 3, 4, 5, 6, 7, 8, 9});
    // The list is changed directly above; this message has the view copy widths and order into the
    // layout.
    EXPECT_EQ(SendMessage(&List(), WM_STORECOLUMNS), 1);
    EXPECT_EQ(layout[1].m_nWidth, 222u);
    EXPECT_EQ(layout[0].m_nOrder, 1u);
    EXPECT_EQ(layout[1].m_nOrder, 0u);
    // Shown again in that order.
    host->OpenView(layout.a);
    EXPECT_EQ(List().GetColumnOrderArray(), (std::vector<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(List().GetColumnWidth(1), 222);
}

TEST_F(PlantsView, UnreachableDatabaseKeepsTheList)
{
    Open();
    ASSERT_EQ(List().GetItemCount(), 4);
    // Makes the next query fail while the connection itself stays open.
    ASSERT_TRUE(db->Exec("DROP TABLE Impianti"));
    // Must be in place before LoadList, or the error box would wait for a user.
    testenv::MessageBoxHook hook;
    host->view->LoadList();
    EXPECT_EQ(hook.messages(),
              std::vector<wxString>{"Impossibile ottenere i dati degli impianti, contattare l'assistenza tecnica!"});
    // A failed load leaves the earlier rows in place rather than an empty list.
    EXPECT_EQ(List().GetItemCount(), 4);
}

TEST(MainFrameLayouts, FirstStartWritesTheFiveFilesThatLoadBackEqual)
{
    const wxString folder = GetUserDataFolder("Velmora", "Brivolta");
    {
        CMainFrame frame;
        frame.LoadColumnLayouts();
        ASSERT_EQ(frame.GetLayout(CMainFrame::LAYOUT_IMPIANTI).GetSize(), 38);
        ASSERT_EQ(frame.GetLayout(CMainFrame::LAYOUT_MAGAZZINO).GetSize(), 10);
        // A width other than the default, so that the second frame can show 77 only by reading the
        // file.
        static_cast<CListObject*>(frame.GetLayout(CMainFrame::LAYOUT_IMPIANTI)[3])->m_nWidth = 77;
        frame.SaveColumnLayouts();
        // Saving also empties the arrays, so a layout must not be used after it without loading
        // again.
        EXPECT_TRUE(frame.GetLayout(CMainFrame::LAYOUT_IMPIANTI).IsEmpty());
    }
    for (int w = 0; w < layouts::Count; ++w)
        EXPECT_TRUE(wxFileName::FileExists(wxFileName(folder, layouts::FileName(static_cast<layouts::Which>(w))).GetFullPath()));
    CMainFrame frame;
    frame.LoadColumnLayouts();
    EXPECT_EQ(static_cast<CListObject*>(frame.GetLayout(CMainFrame::LAYOUT_IMPIANTI)[3])->m_nWidth, 77u);
    frame.SaveColumnLayouts();
}

// On the server the list opens by its count, its keys read only when a row needs them: the
// remembered plant far down comes up selected and shown, and every row then holds the plant
// of the register's order, the plants of another kind left out.
class PlantsViewOnServer : public testenv::RegisterViewTest<PlantsHost> {
protected:
    // Creates no database: the test does so itself after REQUIRE_PG. The connection type is
    // written here, before any host exists.
    void SetUp() override
    {
        app->m_nActiveView = MAIN_VIEW_PLANTS;
        GetAppProfile().WriteProfileInt("Settings", "TypeConnection", 1);
    }
    std::unique_ptr<PlantsDb> db;
    Layout layout;
};

TEST_F(PlantsViewOnServer, OpensByItsCountWithTheRememberedPlantFarDownSelected)
{
    REQUIRE_PG();
    db = PlantsDb::Postgres();
    // Stored out of the names' order, so that the keys' order is not the list's.
    constexpr int kPlants = 300;
    std::vector<Plant> plants;
    for (int i = 0; i < kPlants; ++i) {
        // 7 and 300 share no factor, so each number from 0 to 299 comes up once: i = 1 gives
        // P0007, i = 43 gives P0001.
        const int n = (i * 7) % kPlants;
        plants.push_back({wxString::Format("P%04d", n).utf8_string(), "Rossi"});
    }
    // Shares its name with a listed plant. If it were not left out, the count would be 301 and the
    // rows after P0100 would be shifted by one.
    plants.push_back({"P0100", "Altro", {}, {}, {}, {}, {}, {}, {}, 2}); // not a boiler
    const std::vector<long> ids = db->Add(plants);
    // Undoes the shuffle with the same formula: byName[1] is ids[43], the plant named P0001. The
    // extra plant's id, the last in ids, is not used.
    std::vector<long> byName(kPlants);
    for (int i = 0; i < kPlants; ++i)
        byName[static_cast<size_t>((i * 7) % kPlants)] = ids[static_cast<size_t>(i)];
    GetAppProfile().WriteProfileInt("Settings", "LastClient", static_cast<int>(byName[250]));
    host = new PlantsHost(db->session);
    CImpiantiView& view = host->OpenView(layout.a);
    ASSERT_EQ(List().GetItemCount(), kPlants);
    EXPECT_EQ(host->status, "Clienti visualizzati: 300");
    EXPECT_EQ(SelectedBy([&](int r) { return view.GetPlantId(r); }), std::vector<long>{byName[250]});
    EXPECT_EQ(List().GetNextItem(-1, LVNI_SELECTED), 250);
    EXPECT_EQ(host->messages.back(), (Msg{WM_SELECTRECORD, kSelected, byName[250]}));
    // Row 250 is read before row 0, so the keys around the remembered plant must be right without
    // the rows above having been read.
    EXPECT_EQ(view.GetCellText(250, 0), "P0250");
    EXPECT_EQ(view.GetCellText(0, 0), "P0000");
    // Walks through every row, so a key repeated, skipped or misplaced where two reads meet would
    // show up with its row number.
    for (int r = 0; r < kPlants; ++r) {
        EXPECT_EQ(view.GetPlantId(r), byName[static_cast<size_t>(r)]) << r;
        EXPECT_EQ(view.GetCellText(r, 0), wxString::Format("P%04d", r)) << r;
    }
}

} // namespace
