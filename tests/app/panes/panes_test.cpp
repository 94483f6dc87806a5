// The main window's dockable panes in the real program: started on a temporary profile and
// database, the panes made around the work area, then driven through their commands, close
// buttons and the frame's messages, with the profile and the database read back.
#include <wx/calctrl.h> // before the agenda view's header, which names the calendar class

#include "agenda/AppuntamentiView.h"
#include "agenda/CalAppBar.h"
#include "core/MainApp.h"
#include "core/WriteRetry.h"
#include "core/SplashWnd.h"
#include "interventions/ListOut.h"
#include "interventions/VisitDateText.h"
#include "plants/BruciatoriBar.h"
#include "plants/MainFrame.h"
#include "plants/MainMessages.h"
#include "plants/NoteBar.h"
#include "res/resource.h"
#include "warehouse/ListMov.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "ProgramRun.h"
#include "TestEnv.h"
#include "db/Command.h"
#include "db/DynamicAccessor.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/calctrl.h>
#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <chrono>
#include <string>

namespace {

class Panes : public testing::Test {
protected:
    void SetUp() override
    {
        testenv::WriteMachineProfile();
        hook.onDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    }

    void TearDown() override
    {
        run.Stop();
    }

    // Starts the program as its process does and makes sure the panes exist: when the frame
    // does not make them itself, they are made here around a work area of their own, with an
    // agenda view in the document for the calendar.
    void Start()
    {
        ASSERT_TRUE(run.Start()) << hook.last();
        if (CSplashWnd::Current())
            CSplashWnd::Current()->CloseSplash();
        if (!Frame()->GetListOut()) {
            wxDocument* document = Frame()->GetDocumentManager()->GetCurrentDocument();
            ASSERT_NE(document, nullptr);
            auto* agenda = new CAppuntamentiView;
            agenda->SetDocument(document);
            auto* host = new wxPanel(Frame());
            auto* workArea = new wxPanel(host);
            host->SetSize(Frame()->GetClientSize());
            ASSERT_TRUE(Frame()->CreatePanes(workArea));
        }
        testenv::PumpEvents();
    }

    // Ends the run: the main window closes and every pane goes with it.
    void Exit()
    {
        run.App()->GetMainFrame()->Close(true);
        testenv::PumpEvents();
        ASSERT_EQ(run.App()->GetMainFrame(), nullptr);
    }

    CMainFrame* Frame() { return run.Frame(); }

    CProfile& Profile() { return GetAppProfile(); }
    int Key(const char* key) { return Profile().GetProfileInt("Settings", key, -1); }

    template <class T>
    T* Find(int id)
    {
        return dynamic_cast<T*>(Frame()->FindWindow(id));
    }

    wxAuiManager& Manager()
    {
        wxAuiManager* manager = wxAuiManager::GetManager(Find<wxWindow>(ID_VIEW_NOTE));
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    wxAuiPaneInfo& Pane(int id) { return Manager().GetPane(Find<wxWindow>(id)); }
    bool Shown(int id) { return Pane(id).IsShown(); }

    // The caption's close button, as the pane manager handles a click on it.
    void PressClose(int id)
    {
        wxAuiPaneInfo& pane = Pane(id);
        wxAuiManagerEvent event(wxEVT_AUI_PANE_CLOSE);
        event.SetManager(&Manager());
        event.SetPane(&pane);
        Manager().ProcessEvent(event);
        if (!event.GetVeto())
            Manager().ClosePane(pane);
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        Frame()->ProcessWindowEvent(event);
    }

    wxUpdateUIEvent Update(int id)
    {
        wxUpdateUIEvent event(id);
        Frame()->ProcessWindowEvent(event);
        return event;
    }

    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessage(Frame(), message, wParam, lParam); }

    // The notes editor's id is 1: looked for inside its own pane.
    wxTextCtrl* Notes() { return dynamic_cast<wxTextCtrl*>(Find<wxWindow>(ID_VIEW_NOTE)->FindWindow(IDC_NOTE_EDIT)); }

    long NewPlant(const wchar_t* insert)
    {
        EXPECT_EQ(run.App()->m_session.Execute(insert), S_OK);
        return Number(L"SELECT MAX(IDImpianto) FROM Impianti");
    }

    long Number(const std::wstring& sql)
    {
        db::CCommand<db::CDynamicAccessor> q;
        LONG n = -1;
        if (q.Open(run.App()->m_session, sql.c_str()) == S_OK && q.MoveFirst() == S_OK)
            q.GetValue(1, n);
        return n;
    }

    // The notes of a plant; "<NULL>" for a null column.
    std::wstring NoteOf(long id)
    {
        db::CCommand<db::CDynamicAccessor> q;
        const std::wstring sql = L"SELECT Note FROM Impianti WHERE IDImpianto = " + std::to_wstring(id);
        std::wstring note;
        if (q.Open(run.App()->m_session, sql.c_str()) != S_OK || q.MoveFirst() != S_OK)
            return L"<no row>";
        return q.GetValue(1, note) == DBSTATUS_S_ISNULL ? L"<NULL>" : note;
    }

    // The program's database file.
    std::string DatabaseFile()
    {
        db::CCommand<db::CDynamicAccessor> q;
        std::wstring file;
        if (q.Open(run.App()->m_session, L"SELECT file FROM pragma_database_list WHERE name = 'main'") == S_OK &&
            q.MoveFirst() == S_OK)
            q.GetValue(1, file);
        return wxString(file).utf8_string();
    }

    testenv::MessageBoxHook hook;
    testenv::ProgramRun run;
};

TEST_F(Panes, FirstStartMakesFivePanesWithTheirControlsSidesAndVisibility)
{
    Start();
    const struct {
        int id;
        const char* caption;
        int direction;
        bool shown;
    } panes[] = {
        {ID_VIEW_MANUTENZIONI, "Interventi", wxAUI_DOCK_RIGHT, true},
        {ID_VIEW_MOVIMENTI, "Movimenti", wxAUI_DOCK_RIGHT, false},
        {ID_VIEW_NOTE, "Note", wxAUI_DOCK_BOTTOM, true},
        {ID_VIEW_BRUCIATORI, "Bruciatori", wxAUI_DOCK_RIGHT, true},
        {ID_VIEW_SCADENZE, "Calendario", wxAUI_DOCK_LEFT, false},
    };
    for (const auto& p : panes) {
        wxAuiPaneInfo& pane = Pane(p.id);
        ASSERT_TRUE(pane.IsOk()) << p.caption;
        EXPECT_EQ(pane.caption, p.caption);
        EXPECT_EQ(pane.dock_direction, p.direction) << p.caption;
        EXPECT_EQ(pane.IsShown(), p.shown) << p.caption;
        EXPECT_TRUE(pane.HasCloseButton()) << p.caption;
    }
    // The burners sit below the interventions, in the same dock.
    EXPECT_EQ(Pane(ID_VIEW_BRUCIATORI).dock_layer, Pane(ID_VIEW_MANUTENZIONI).dock_layer);
    EXPECT_EQ(Pane(ID_VIEW_BRUCIATORI).dock_row, Pane(ID_VIEW_MANUTENZIONI).dock_row);
    EXPECT_GT(Pane(ID_VIEW_BRUCIATORI).dock_pos, Pane(ID_VIEW_MANUTENZIONI).dock_pos);
    EXPECT_LT(Find<wxWindow>(ID_VIEW_MANUTENZIONI)->GetScreenRect().GetBottom(),
              Find<wxWindow>(ID_VIEW_BRUCIATORI)->GetScreenRect().GetTop());

    // The hosted controls, with their ids, filling their panes inside a one-pixel frame.
    auto* listOut = Find<CListOut>(IDC_LIST_OUT);
    ASSERT_NE(listOut, nullptr);
    EXPECT_EQ(listOut, Frame()->GetListOut());
    EXPECT_EQ(listOut->GetParent()->GetId(), ID_VIEW_MANUTENZIONI);
    EXPECT_EQ(listOut->GetPosition(), wxPoint(1, 1));
    EXPECT_EQ(listOut->GetSize(), listOut->GetParent()->GetClientSize() - wxSize(2, 2));
    ASSERT_NE(Find<CListMov>(IDC_LIST_MOV), nullptr);
    EXPECT_EQ(Find<CListMov>(IDC_LIST_MOV), Frame()->GetListMov());
    ASSERT_NE(Notes(), nullptr);
    EXPECT_TRUE(Notes()->IsMultiLine());
    EXPECT_EQ(Notes()->GetParent()->GetId(), ID_VIEW_NOTE);
    ASSERT_NE(Find<wxListCtrl>(IDC_LIST_BRUCIATORI), nullptr);
    auto* calendar = Find<wxGenericCalendarCtrl>(IDC_MONTHCAL);
    ASSERT_NE(calendar, nullptr);

    // The calendar and the agenda view know each other.
    auto* calBar = Find<CCalAppBar>(ID_VIEW_SCADENZE);
    ASSERT_NE(calBar, nullptr);
    EXPECT_EQ(calBar->GetMonthCal(), calendar);
    EXPECT_NE(calBar->GetAppuntamentiView(), nullptr);

    // Focus given to a pane goes on to its control.
    Find<wxWindow>(ID_VIEW_NOTE)->SetFocus();
    EXPECT_TRUE(testenv::PumpUntil([this] { return wxWindow::FindFocus() == Notes(); }));

    // The columns the panes insert, with the widths of an empty profile.
    auto columns = [](wxListCtrl* list) {
        std::string text;
        for (int i = 0; i < list->GetColumnCount(); ++i) {
            wxListItem item;
            item.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(i, item);
            text += item.GetText().ToStdString() + ":" + std::to_string(list->GetColumnWidth(i)) + " ";
        }
        return text;
    };
    EXPECT_EQ(columns(listOut), "Data:145 P.Fumi:75 Pulizia:50 Controllo:70 ");
    // The movements' dates are long ("Mer 25 Settembre 2024"): their column shows them whole.
    wxListCtrl* movements = Frame()->GetListMov();
    const int dates = movements->GetTextExtent(VisitDateText(2024, 9, 25)).x;
    EXPECT_EQ(movements->GetColumnWidth(0), 145);
    EXPECT_GT(movements->GetColumnWidth(1), dates);
    EXPECT_TRUE(columns(movements).find("Data:") != std::string::npos);
    EXPECT_EQ(columns(Find<wxListCtrl>(IDC_LIST_BRUCIATORI)), "Matricola:100 Costruttore:100 Modello:100 ");
}

TEST_F(Panes, StoredWidthsAndKeysAreReadAtStart)
{
    // The program's own profile, as the start will open it.
    SetAppProfile(CProfile::OpenUser("Velmora", "Brivolta"));
    CProfile& profile = Profile();
    profile.WriteProfileInt("Settings", "Col1", 10);   // below the minimum of 50
    profile.WriteProfileInt("Settings", "Col3", 29);   // below the minimum of 30
    profile.WriteProfileInt("Settings", "Col4", 120);
    profile.WriteProfileInt("Settings", "ColMov1", 49);
    profile.WriteProfileInt("Settings", "ColMov2", 31);
    profile.WriteProfileInt("Lists", "Bruciatori2", 7); // the burners have no minimum
    profile.WriteProfileInt("Settings", "ManVisible", 0);
    profile.WriteProfileInt("Settings", "NoteVisible", 0);
    profile.WriteProfileInt("Settings", "LastArt", 12);
    Start();
    wxListCtrl* listOut = Frame()->GetListOut();
    EXPECT_EQ(listOut->GetColumnWidth(0), 50);
    EXPECT_EQ(listOut->GetColumnWidth(1), 75);
    EXPECT_EQ(listOut->GetColumnWidth(2), 30);
    EXPECT_EQ(listOut->GetColumnWidth(3), 120);
    EXPECT_EQ(Frame()->GetListMov()->GetColumnWidth(0), 50);
    EXPECT_GT(Frame()->GetListMov()->GetColumnWidth(1), 31); // never narrower than its dates
    EXPECT_EQ(Find<wxListCtrl>(IDC_LIST_BRUCIATORI)->GetColumnWidth(1), 7);
    EXPECT_EQ(Frame()->GetListMov()->m_nIDArticolo, 12);
    EXPECT_FALSE(Shown(ID_VIEW_MANUTENZIONI));
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));
    EXPECT_TRUE(Shown(ID_VIEW_BRUCIATORI));
}

TEST_F(Panes, TogglesWriteTheirKeysAndAreCheckedByThem)
{
    Start();
    // The burners pane answers two commands, each remembered under its own key.
    EXPECT_TRUE(Update(ID_VIEW_BRUCIATORI).GetChecked());
    Command(ID_VIEW_BRUCIATORI);
    EXPECT_FALSE(Shown(ID_VIEW_BRUCIATORI));
    EXPECT_EQ(Key("BrucVisible"), 0);
    EXPECT_EQ(Key("CircVisible"), -1);
    EXPECT_FALSE(Update(ID_VIEW_BRUCIATORI).GetChecked());
    EXPECT_TRUE(Update(ID_VIEW_CIRCUITI).GetChecked()); // its key is missing: default 1
    Command(ID_VIEW_CIRCUITI);
    EXPECT_TRUE(Shown(ID_VIEW_BRUCIATORI));
    EXPECT_EQ(Key("CircVisible"), 1);
    EXPECT_EQ(Key("BrucVisible"), 0);
    EXPECT_FALSE(Update(ID_VIEW_BRUCIATORI).GetChecked());

    // The calendar: hidden at start, shown by its command.
    Command(ID_VIEW_SCADENZE);
    EXPECT_TRUE(Shown(ID_VIEW_SCADENZE));
    EXPECT_EQ(Key("CalVisible"), 1);
    Command(ID_VIEW_SCADENZE);
    EXPECT_FALSE(Shown(ID_VIEW_SCADENZE));
    EXPECT_EQ(Key("CalVisible"), 0);
    EXPECT_FALSE(Update(ID_VIEW_SCADENZE).GetChecked());

    // The views' panes: checked while shown, enabled while they exist.
    const struct {
        int id;
        const char* key;
    } viewToggles[] = {{ID_VIEW_NOTE, "NoteVisible"}, {ID_VIEW_MANUTENZIONI, "ManVisible"}, {ID_VIEW_MOVIMENTI, "MovVisible"}};
    for (const auto& t : viewToggles) {
        const bool before = Shown(t.id);
        EXPECT_EQ(Update(t.id).GetChecked(), before) << t.key;
        EXPECT_TRUE(Update(t.id).GetEnabled()) << t.key;
        Command(t.id);
        EXPECT_EQ(Shown(t.id), !before) << t.key;
        EXPECT_EQ(Key(t.key), before ? 0 : 1) << t.key;
        EXPECT_EQ(Update(t.id).GetChecked(), !before) << t.key;
    }
}

TEST_F(Panes, CloseButtonsWriteZeroUnderThePanesKey)
{
    Start();
    Command(ID_VIEW_MOVIMENTI); // shown, so that its close button can be pressed
    Command(ID_VIEW_SCADENZE);
    const struct {
        int id;
        const char* key;
    } panes[] = {{ID_VIEW_MANUTENZIONI, "ManVisible"}, {ID_VIEW_MOVIMENTI, "MovVisible"}, {ID_VIEW_NOTE, "NoteVisible"},
                 {ID_VIEW_BRUCIATORI, "BrucVisible"}, {ID_VIEW_SCADENZE, "CalVisible"}};
    for (const auto& p : panes) {
        ASSERT_TRUE(Shown(p.id)) << p.key;
        PressClose(p.id);
        EXPECT_FALSE(Shown(p.id)) << p.key;
        EXPECT_EQ(Key(p.key), 0) << p.key;
    }
    // The next change to the plants keeps them closed.
    Frame()->ShowPanesForView(MAIN_VIEW_PLANTS);
    EXPECT_FALSE(Shown(ID_VIEW_MANUTENZIONI));
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));
    EXPECT_FALSE(Shown(ID_VIEW_BRUCIATORI));
}

TEST_F(Panes, EachViewShowsItsPanesAsTheirKeysSay)
{
    Start();
    Profile().WriteProfileInt("Settings", "MovVisible", 1);
    Frame()->ShowPanesForView(MAIN_VIEW_WAREHOUSE);
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));
    EXPECT_FALSE(Shown(ID_VIEW_MANUTENZIONI));
    EXPECT_FALSE(Shown(ID_VIEW_BRUCIATORI));
    EXPECT_TRUE(Shown(ID_VIEW_MOVIMENTI));
    EXPECT_FALSE(Shown(ID_VIEW_SCADENZE));

    Profile().WriteProfileInt("Settings", "MovVisible", 0);
    Frame()->ShowPanesForView(MAIN_VIEW_WAREHOUSE);
    EXPECT_FALSE(Shown(ID_VIEW_MOVIMENTI));

    Frame()->ShowPanesForView(MAIN_VIEW_AGENDA); // CalVisible missing: 1
    EXPECT_TRUE(Shown(ID_VIEW_SCADENZE));
    EXPECT_FALSE(Shown(ID_VIEW_MOVIMENTI));
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));

    // The template view leaves every pane as it is.
    Frame()->ShowPanesForView(MAIN_VIEW_TEMPLATE);
    EXPECT_TRUE(Shown(ID_VIEW_SCADENZE));

    Profile().WriteProfileInt("Settings", "BrucVisible", 0);
    Frame()->ShowPanesForView(MAIN_VIEW_PLANTS);
    EXPECT_TRUE(Shown(ID_VIEW_NOTE));
    EXPECT_TRUE(Shown(ID_VIEW_MANUTENZIONI));
    EXPECT_FALSE(Shown(ID_VIEW_BRUCIATORI));
    EXPECT_FALSE(Shown(ID_VIEW_SCADENZE));
    EXPECT_EQ(Pane(ID_VIEW_BRUCIATORI).caption, "Bruciatori");

    // A view switch touches the notes pane only.
    Frame()->ShowNotesForSwitch(MAIN_VIEW_AGENDA);
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));
    EXPECT_TRUE(Shown(ID_VIEW_MANUTENZIONI));
    Profile().WriteProfileInt("Settings", "NoteVisible", 0);
    Frame()->ShowNotesForSwitch(MAIN_VIEW_PLANTS); // the key says no: it keeps its state
    EXPECT_FALSE(Shown(ID_VIEW_NOTE));
    Profile().WriteProfileInt("Settings", "NoteVisible", 1);
    Frame()->ShowNotesForSwitch(MAIN_VIEW_PLANTS);
    EXPECT_TRUE(Shown(ID_VIEW_NOTE));
}

TEST_F(Panes, SelectingAndLeavingAPlantLoadsAndStoresItsNotes)
{
    Start();
    const long rossi = NewPlant(L"INSERT INTO Impianti (CognomeTit, Note) VALUES ('Rossi', 'Caldaia in cantina')");
    const long bianchi = NewPlant(L"INSERT INTO Impianti (CognomeTit) VALUES ('Bianchi')");
    ASSERT_GT(bianchi, rossi);

    // Selected (kind 1, HIWORD 1): the list follows and the notes show.
    EXPECT_EQ(Send(WM_SELECTRECORD, MAKELONG(1, 1), rossi), 0);
    EXPECT_EQ(Notes()->GetValue(), L"Caldaia in cantina");
    EXPECT_EQ(Frame()->GetListOut()->m_nIDImpianto, rossi);

    // Left (kind 1, HIWORD 0): the text is stored and the pane emptied.
    Notes()->SetValue(L"Chiave dal vicino\nsuonare due volte");
    Send(WM_SELECTRECORD, 1, rossi);
    EXPECT_EQ(NoteOf(rossi), L"Chiave dal vicino\nsuonare due volte");
    EXPECT_EQ(Notes()->GetValue(), L"");
    EXPECT_EQ(Frame()->GetListOut()->m_nIDImpianto, rossi); // wParam 1 is not 0: the list fills for it

    // A plant without notes shows an empty pane; left empty, its notes stay null.
    Notes()->SetValue(L"resto");
    Send(WM_SELECTRECORD, MAKELONG(1, 1), bianchi);
    EXPECT_EQ(Notes()->GetValue(), L"");
    Send(WM_SELECTRECORD, 0, bianchi);
    EXPECT_EQ(NoteOf(bianchi), L"<NULL>");
    EXPECT_EQ(Frame()->GetListOut()->m_nIDImpianto, bianchi); // wParam 0 passes nothing to the list

    // Emptying the notes of a plant stores null, not an empty text.
    Send(WM_SELECTRECORD, MAKELONG(1, 1), rossi);
    Notes()->Clear();
    Send(WM_SELECTRECORD, 0, rossi);
    EXPECT_EQ(NoteOf(rossi), L"<NULL>");

    // A plant that does not exist changes nothing, and the pane keeps its text.
    Notes()->SetValue(L"bozza");
    Send(WM_SELECTRECORD, 1, 999999);
    EXPECT_EQ(Notes()->GetValue(), L"bozza");
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Impianti WHERE Note = 'bozza'"), 0);

    // An article goes to the movements list and leaves the notes alone.
    Send(WM_SELECTRECORD, MAKELONG(2, 1), 42);
    EXPECT_EQ(Frame()->GetListMov()->m_nIDArticolo, 42);
    EXPECT_EQ(Notes()->GetValue(), L"bozza");
}

TEST_F(Panes, NotesNeverGrowPastTheColumn)
{
    Start();
    const long plant = NewPlant(L"INSERT INTO Impianti (CognomeTit) VALUES ('Verdi')");
    Send(WM_SELECTRECORD, MAKELONG(1, 1), plant);

    // A paste longer than the column takes what fits.
    Notes()->SetValue(L"ab");
    Notes()->SetInsertionPoint(1);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString(L'x', 60000)));
    wxTheClipboard->Close();
    Notes()->Paste();
    testenv::PumpEvents();
    ASSERT_EQ(Notes()->GetLastPosition(), CNoteBar::kMaxNote);
    EXPECT_EQ(Notes()->GetValue().Left(2), L"ax");
    EXPECT_TRUE(Notes()->GetValue().EndsWith("b")); // the text after the insertion point stays
    Send(WM_SELECTRECORD, 1, plant);
    EXPECT_EQ(Number(L"SELECT LENGTH(Note) FROM Impianti WHERE IDImpianto = " + std::to_wstring(plant)), 49999);

    // Text that reaches the editor another way is cut back to the column too.
    Notes()->Clear();
    Notes()->WriteText(wxString(L'y', 50010));
    testenv::PumpEvents();
    EXPECT_EQ(Notes()->GetLastPosition(), CNoteBar::kMaxNote);

    // And whatever the editor holds, no more than the column is written.
    Notes()->ChangeValue(wxString(L'z', 50010));
    Send(WM_SELECTRECORD, 1, plant);
    EXPECT_EQ(Number(L"SELECT LENGTH(Note) FROM Impianti WHERE IDImpianto = " + std::to_wstring(plant)), 49999);
    EXPECT_EQ(Number(L"SELECT COUNT(*) FROM Impianti WHERE Note LIKE 'zzz%'"), 1);
}

TEST_F(Panes, AnArticleFillsTheMovementsListWithItsLoadsNewestFirst)
{
    Start();
    ASSERT_EQ(run.App()->m_session.Execute(L"INSERT INTO Carichi (Numero, Data) VALUES ('B-7', '2023-01-05 00:00:00')"), S_OK);
    const long older = Number(L"SELECT MAX(IDCarico) FROM Carichi");
    ASSERT_EQ(run.App()->m_session.Execute(L"INSERT INTO Carichi (Numero, Data) VALUES ('B-9', '2024-03-11 00:00:00')"), S_OK);
    const long newer = Number(L"SELECT MAX(IDCarico) FROM Carichi");
    for (long load : {older, newer})
        ASSERT_EQ(run.App()->m_session.Execute((L"INSERT INTO SottoCarichi (IDCarico, IDArticolo, Qt) VALUES (" +
                                          std::to_wstring(load) + L", 12, 1)").c_str()),
                  S_OK);

    CListMov* list = Frame()->GetListMov();
    Send(WM_SELECTRECORD, MAKELONG(2, 1), 12);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "B-9");
    EXPECT_EQ(list->GetItemText(0, 1), "Lun 11 Marzo 2024");
    EXPECT_EQ(list->GetItemText(1, 1), "Gio 5 Gennaio 2023");
    EXPECT_EQ(static_cast<long>(list->GetItemData(1)), older);
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED);

    // Another article without loads empties it.
    Send(WM_SELECTRECORD, MAKELONG(2, 1), 13);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->m_nIDArticolo, 13);
}

TEST_F(Panes, TheFrameHandsOutThePaneLists)
{
    Start();
    EXPECT_EQ(reinterpret_cast<wxWindow*>(Send(WM_GETLISTOUT, 0, 0)), Find<wxWindow>(IDC_LIST_OUT));
    EXPECT_EQ(reinterpret_cast<wxWindow*>(Send(WM_GETBRUCLIST, 0, 0)), Find<wxWindow>(IDC_LIST_BRUCIATORI));
    EXPECT_NE(Send(WM_GETLISTOUT, 0, 0), 0);
}

TEST_F(Panes, WidthsAndWorkspaceAreWrittenAtExit)
{
    Start();
    auto* burners = Find<wxListCtrl>(IDC_LIST_BRUCIATORI);
    burners->SetColumnWidth(0, 300);
    burners->SetColumnWidth(1, 5);
    Frame()->GetListOut()->SetColumnWidth(0, 210);
    Frame()->GetListMov()->SetColumnWidth(1, 66);
    Frame()->SavePanes();
    Exit();
    CProfile& profile = Profile();
    EXPECT_EQ(profile.GetProfileInt("Lists", "Bruciatori1", -1), 300);
    EXPECT_EQ(profile.GetProfileInt("Lists", "Bruciatori2", -1), 20); // never narrower than 20
    EXPECT_EQ(profile.GetProfileInt("Lists", "Bruciatori3", -1), 100);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Col1", -1), 210);
    EXPECT_EQ(profile.GetProfileInt("Settings", "Col4", -1), 70);
    EXPECT_EQ(profile.GetProfileInt("Settings", "ColMov2", -1), 66);
    const struct {
        int id;
        int visible;
    } workspace[] = {{32066, 1}, {32060, 1}, {32047, 1}, {32059, 0}, {32062, 0}};
    for (const auto& w : workspace)
        EXPECT_EQ(profile.GetProfileInt(wxString::Format("Workspace\\BasePane-%d", w.id), "IsVisible", -1), w.visible)
            << w.id;
}

TEST_F(Panes, EachStyleGivesThePanesItsColours)
{
    Start();
    wxAuiDockArt* art = Manager().GetArtProvider();
    Frame()->ApplyPanesStyle(3);
    const wxColour blue = art->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR);
    Frame()->ApplyPanesStyle(4);
    const wxColour silver = art->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR);
    EXPECT_NE(blue, silver);
    // A value outside the styles changes nothing.
    Frame()->ApplyPanesStyle(7);
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR), silver);
    Frame()->ApplyPanesStyle(-1);
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR), silver);
    // Every style docks with the translucent hint.
    EXPECT_NE(Manager().GetFlags() & wxAUI_MGR_TRANSPARENT_HINT, 0u);
}

} // namespace

// Another workstation (another process) holds the file's write lock when a plant is left: the
// notes stay in the pane until "Riprova" has written them.
TEST_F(Panes, NotesLeftWhileAnotherWorkstationWritesAreWrittenAtRiprova)
{
    Start();
    const long rossi = NewPlant(L"INSERT INTO Impianti (CognomeTit) VALUES ('Rossi')");
    Send(WM_SELECTRECORD, MAKELONG(1, 1), rossi);
    Notes()->SetValue(L"Chiave dal vicino");
    const testenv::LockWaitForTest shortWait(200);
    testenv::OtherWorkstation other(DatabaseFile());
    ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200)));
    // Every message box is answered with its first button: "Riprova" until the write goes in.
    Send(WM_SELECTRECORD, 1, rossi);
    EXPECT_TRUE(other.Finished());
    EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
    EXPECT_EQ(NoteOf(rossi), L"Chiave dal vicino");
    EXPECT_EQ(Notes()->GetValue(), L"");
}
