// The agenda's commands in a real view under Xvfb: a double click on the day creates or edits
// an item through the item dialog, "Nuova Scadenza" proposes the selected rows, "Elimina" asks
// first; each checked on the Appuntamenti rows of the SQLite file.
#include "AgendaDb.h"

#include "agenda/AppDialog.h"
#include "agenda/AppuntamentiView.h"
#include "core/WriteRetry.h"
#include "core/records/AppuntamentiSet.h"
#include "plants/MainMessages.h"
#include "res/resource.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "db/Utf8.h"

#include <gtest/gtest.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <chrono>
#include <functional>
#include <vector>

namespace {

using agendatest::AgendaDb;

// Monday 9 June 2025, 15:20.
const COleDateTime kNow(2025, 6, 9, 15, 20, 0);
// Compared as a whole with the text of the last box shown, so a change of wording in the view's
// question must be made here too.
const wxString kAsk = "Si desidera eliminare definitivamente la scadenza selezionata?";

// Turns a stored date into day/month/year text with seconds, so the expectations compare strings
// and a mismatch prints readably. Seconds matter: the end of an all-day item is 23:59:59.
std::string Text(DATE date)
{
    return std::string(COleDateTime(date).Format("%d/%m/%Y %H:%M:%S").mb_str());
}

// One Appuntamenti row copied out of the rowset, with dates and texts as plain strings, so it
// stays valid after the rowset has moved on or closed.
struct Row {
    LONG id;
    std::string start, end, subject, description;
    LONG tipo;
    int chiuso;
    LONG cliente;
};

// Holds a real view on its own database and drives it by events at pixel positions. In the
// unscrolled view y = 20 is the header, y = 60 the all-day band, and the half-hour rows start at
// 80 and are 20 pixels high: row n covers 80 + 20n up to 80 + 20(n + 1). So hour h starts at 80 +
// 40h, and 48 rows end at 1040.
class AgendaCommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set before the view exists, so nothing the view does from its creation on
        // can read the real time. It is shared by all views, hence the reset in TearDown.
        CAppuntamentiView::SetClock([] { return kNow.m_dt; });
        std::string error;
        // Engine() is asked here and not in a constructor, where a derived fixture's override
        // would not be reached yet. A failed open ends SetUp and skips the test body, but TearDown
        // still runs, with view and frame null.
        ASSERT_TRUE(db.Open(Engine(), error)) << error;
        frame = new wxFrame(nullptr, wxID_ANY, "Brivolta");
        view = new CAppuntamentiView;
        ASSERT_TRUE(view->Create(frame));
        view->SetFrame(frame);
        // The session is handed over before the first events are pumped, so a handler run by them
        // already finds the test's database.
        view->SetSession(db.Session());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view->GetWindow(), 1, wxEXPAND);
        frame->SetSizer(sizer);
        // A fixed size keeps the scroll limits the same from run to run; Layout then gives the
        // view that size at once through the sizer.
        frame->SetClientSize(700, 584);
        frame->Layout();
        testenv::PumpEvents();
    }

    // The engine the database lives on: the file, unless a case runs on both.
    virtual db::Engine Engine() const { return db::Engine::SQLite; }

    void TearDown() override
    {
        // The view goes while its frame and the database still exist. Deleting a null pointer is
        // harmless, but Destroy needs the test, because SetUp may have stopped before the frame
        // was made.
        delete view;
        if (frame)
            frame->Destroy();
        // Destroy only queues a top-level window for deletion; the pending events have to run for
        // the frame to be gone before the next test.
        testenv::PumpEvents();
        CAppuntamentiView::SetClock(nullptr);
    }

    // Hands the event straight to the window's handlers, in client coordinates and without the
    // display server, so a position below the visible part works as well. The call returns when
    // the handler does: if a dialog opens, it has been answered and closed by then, which is why
    // answers are prepared beforehand.
    void Mouse(wxEventType type, int x, int y)
    {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(x, y));
        event.SetEventObject(view->GetWindow());
        view->GetWindow()->ProcessWindowEvent(event);
    }

    // Sends the command to the view itself, as a menu would. It does not ask Enabled() first, so a
    // test can also send a command that is disabled.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        view->ProcessEvent(event);
    }

    // True only when a handler of the view has set the state and set it to enabled; a command that
    // no handler answers for counts as disabled.
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        view->ProcessEvent(event);
        return event.GetSetEnabled() && event.GetEnabled();
    }

    // Reads the table afresh on each call, through the test's session and not from the view's
    // items, so the stored rows and the shown day are checked separately. The order by key makes
    // index 0 the lowest id. A rowset that does not open gives an empty vector.
    std::vector<Row> Rows()
    {
        std::vector<Row> rows;
        CAppuntamentiSet set;
        if (set.OpenRowset(db.Session(), L"SELECT * FROM Appuntamenti ORDER BY IDAppuntamento") != S_OK)
            return rows;
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
            rows.push_back({set.m_IDAppuntamento, Text(set.m_DataInit), Text(set.m_DataEnd),
                            std::string(wxString(set.m_Oggetto).utf8_str()),
                            std::string(wxString(set.m_Descrizione).utf8_str()), set.m_Tipo, set.m_Chiuso,
                            set.m_IDCliente});
        return rows;
    }

    // Answers the next item dialog with these texts (and, when given, another day in June);
    // `beforeOk` runs just before OK is pressed.
    void Fill(const wxString& subject, const wxString& description, int moveToDay = 0,
              std::function<void()> beforeOk = nullptr)
    {
        // The callback runs after Fill has returned, so the texts and beforeOk are captured by
        // copy; a reference to a parameter would dangle. The start and end are noted before any
        // field is changed: they are what the view proposed, not what the test enters.
        testenv::DriveNextModal<CAppDialog>(hook, [=, this](CAppDialog& dlg) {
            seenStart = dlg.m_dtInit;
            seenEnd = dlg.m_dtEnd;
            dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CAppDialog::IDC_EDIT_OGGETTO))->ChangeValue(subject);
            dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CAppDialog::IDC_EDIT_DESCRIZIONE))->ChangeValue(description);
            // Zero leaves the dates alone. Otherwise start and end move to the same day, so the
            // end does not fall before the start and the item keeps its length.
            if (moveToDay)
                for (int id : {CAppDialog::IDC_DATA_INIZIO, CAppDialog::IDC_DATA_FINE})
                    dynamic_cast<wxDatePickerCtrlBase*>(dlg.FindWindow(id))->SetValue(
                        wxDateTime(static_cast<wxDateTime::wxDateTime_t>(moveToDay), wxDateTime::Jun, 2025));
            // Runs with the dialog already open and filled in, so what it does to the database
            // comes after the view has read the item and before it saves.
            if (beforeOk)
                beforeOk();
            EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
        });
    }

    // Declared first and therefore destroyed last, so the database outlives the other members.
    AgendaDb db;
    wxFrame* frame = nullptr;
    CAppuntamentiView* view = nullptr;
    testenv::MessageBoxHook hook;
    // The times the last dialog driven by Fill opened with.
    COleDateTime seenStart, seenEnd;
};

} // namespace

TEST_F(AgendaCommandsTest, ADoubleClickOnAnEmptyRowCreatesAnItemShownAtOnce)
{
    view->LoadDay(kNow.m_dt, false);
    // The apostrophe would end an SQL literal and the rest would read as a second statement. The
    // row comes back letter for letter only if the view passes the text on as data.
    Fill("L'impianto; DELETE FROM Appuntamenti", "Rossi");
    Mouse(wxEVT_LEFT_DCLICK, 200, 80 + 20 * 20 + 5); // row 20: 10:00
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].start, "09/06/2025 10:00:00");
    // One row stands for half an hour, so without a dragged range the proposal ends where row 20
    // ends: 21 x 30 minutes = 10:30.
    EXPECT_EQ(rows[0].end, "09/06/2025 10:30:00");
    EXPECT_EQ(rows[0].subject, "L'impianto; DELETE FROM Appuntamenti");
    EXPECT_EQ(rows[0].description, "Rossi");
    EXPECT_EQ(rows[0].tipo, 0);
    EXPECT_EQ(rows[0].chiuso, 0);
    EXPECT_EQ(rows[0].cliente, 0);
    ASSERT_EQ(view->GetItemCount(), 1);
    // The shown item carries the key of the stored row, without the day having been loaded again
    // by the test.
    EXPECT_EQ(view->GetDay().m_items[0].m_nID, rows[0].id);

    // The all-day band: the whole day.
    Fill("Ferie", "Chiuso");
    Mouse(wxEVT_LEFT_DCLICK, 200, 60);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[1].start, "09/06/2025 00:00:00");
    EXPECT_EQ(Rows()[1].end, "09/06/2025 23:59:59");
    EXPECT_EQ(view->GetItemCount(), 2);

    // Below the last row nothing is created.
    view->GetWindow()->Scroll(0, 1000);
    // The scroll asked for exceeds the range, so the offset really reached is read back. The click
    // is then placed at 1042 of the whole drawing, two pixels below the end of row 47 at 80 + 20 x
    // 48 = 1040.
    const int s = view->GetWindow()->CalcUnscrolledPosition(wxPoint(0, 0)).y;
    Mouse(wxEVT_LEFT_DCLICK, 200, 1040 - s + 2);
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(AgendaCommandsTest, EditingByDoubleClickUpdatesOrReloads)
{
    db.AddAppointment(5, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
    view->LoadDay(kNow.m_dt, false);
    ASSERT_EQ(view->GetItemCount(), 1);
    // 530, inside row 22, which begins at 11:00 (520 to 540); the item covers rows 22 and 23.
    const int y = 80 + 40 * 11 + 10;

    Fill("Visita", "Bianchi Luigi");
    Mouse(wxEVT_LEFT_DCLICK, 200, y);
    EXPECT_EQ(Text(seenStart.m_dt), "09/06/2025 11:00:00");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].description, "Bianchi Luigi");
    // Fill never touches the type, so the 1 the row was added with must survive the save.
    EXPECT_EQ(Rows()[0].tipo, 1);
    // Still one item: the edit replaces the shown one and does not add a second beside it.
    ASSERT_EQ(view->GetItemCount(), 1);
    EXPECT_EQ(view->GetDay().m_items[0].m_strDescrizione, "Bianchi Luigi");

    // Its start moves to another day: the day reloads and the item leaves it.
    Fill("Visita", "Bianchi Luigi", 10);
    Mouse(wxEVT_LEFT_DCLICK, 200, y);
    EXPECT_EQ(Rows()[0].start, "10/06/2025 11:00:00");
    EXPECT_EQ(view->GetItemCount(), 0);
}

TEST_F(AgendaCommandsTest, NewItemProposesTheDraggedRows)
{
    view->LoadDay(kNow.m_dt, false);
    // Dragged from row 20 up to row 17: 08:30 to 10:30.
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 20 * 20 + 5);
    // The drag ends above its starting row, so the view has to put the two in order: the start
    // comes from row 17 (17 x 30 minutes = 08:30) and the end from the lower edge of row 20 (21 x
    // 30 minutes = 10:30).
    Mouse(wxEVT_MOTION, 200, 80 + 20 * 17 + 5);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 20 * 17 + 5);
    Fill("Giro", "Zona nord");
    Command(ID_NEW_SCADENZA);
    EXPECT_EQ(Text(seenStart.m_dt), "09/06/2025 08:30:00");
    EXPECT_EQ(Text(seenEnd.m_dt), "09/06/2025 10:30:00");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(view->GetItemCount(), 1);
}

TEST_F(AgendaCommandsTest, DeleteAsksAndRemovesTheRow)
{
    db.AddAppointment(7, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
    view->LoadDay(kNow.m_dt, false);
    // Loading a day selects nothing, so there is nothing to delete until the item is clicked.
    EXPECT_FALSE(Enabled(ID_DEL_SCADENZA));
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 11 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 11 + 10);
    EXPECT_EQ(view->GetSelectedID(), 7);
    EXPECT_TRUE(Enabled(ID_DEL_SCADENZA));
    EXPECT_TRUE(Enabled(ID_OPEN_SCADENZA));

    // The answer is set before the command, because the question is asked and answered inside the
    // call.
    hook.Answer(wxID_NO);
    Command(ID_DEL_SCADENZA);
    EXPECT_EQ(hook.last(), kAsk);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(view->GetItemCount(), 1);

    hook.Answer(wxID_YES);
    Command(ID_DEL_SCADENZA);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(view->GetItemCount(), 0);
    EXPECT_EQ(view->GetSelectedID(), 7); // a delete keeps the selection
}

TEST_F(AgendaCommandsTest, ModificaWritesTheRowAndTheCalendarDateShowsADay)
{
    db.AddAppointment(9, "2025-06-12 09:00:00", "2025-06-12 10:00:00", "Collaudo", 2, "Verdi");
    // 30 February does not exist. The view answers 0 to a date it refuses and 1 to one it shows,
    // and SendMessage returns only after the handler has finished, so the address of a local is
    // enough.
    SYSTEMTIME bad;
    bad.wYear = 2025;
    bad.wMonth = 2;
    bad.wDay = 30;
    EXPECT_EQ(SendMessage(view, WM_AGENDASETDATE, 0, reinterpret_cast<LPARAM>(&bad)), 0);
    SYSTEMTIME day;
    day.wYear = 2025;
    day.wMonth = 6;
    day.wDay = 12;
    EXPECT_EQ(SendMessage(view, WM_AGENDASETDATE, 0, reinterpret_cast<LPARAM>(&day)), 1);
    EXPECT_EQ(Text(view->GetDate()).substr(0, 10), "12/06/2025");
    ASSERT_EQ(view->GetItemCount(), 1);

    // 450 lies in row 18, where 09:00 begins.
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 9 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 9 + 10);
    ASSERT_EQ(view->GetSelectedID(), 9);
    Fill("Collaudo finale", "Verdi");
    Command(ID_OPEN_SCADENZA);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].subject, "Collaudo finale");
    EXPECT_EQ(Rows()[0].tipo, 2);
    ASSERT_EQ(view->GetItemCount(), 1);
    EXPECT_EQ(view->GetDay().m_items[0].m_strOggetto, "Collaudo finale");
}

TEST_F(AgendaCommandsTest, KeysWheelAndScrollBarStayInTheRange)
{
    view->LoadDay(kNow.m_dt, false);
    CAppuntamentiView::Window* window = view->GetWindow();
    // The furthest the view scrolls down: for a client height of 584 it would be 1037 - 584 = 453.
    const int limit = 1037 - window->GetClientSize().GetHeight();
    // The drawing's y at the top edge of the window, that is, the current scroll offset.
    auto s = [&] { return window->CalcUnscrolledPosition(wxPoint(0, 0)).y; };
    auto key = [&](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    };
    struct Step {
        const char* what;
        int code;
        int anchor, scroll;
    };
    // The steps build on each other: each starts from the anchor and offset the one before left,
    // so their order matters. An anchor of -1 means no row; 47 is the last of the 48 half hours.
    // Going up from 47 to 46 does not scroll, as row 46 is already in view.
    const Step steps[] = {
        {"up without anchor", WXK_UP, -1, 0},
        {"down without anchor", WXK_DOWN, 0, 0},
        {"page down", WXK_PAGEDOWN, 47, limit},
        {"up from the last row", WXK_UP, 46, limit},
        {"page up", WXK_PAGEUP, 0, 0},
        {"up on the first row", WXK_UP, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        key(step.code);
        EXPECT_EQ(view->GetAnchorRow(), step.anchor);
        EXPECT_EQ(s(), step.scroll);
    }
    // Down from row 24 brings row 25's bottom into view.
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 20 * 24 + 5);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 20 * 24 + 5);
    key(WXK_DOWN);
    EXPECT_EQ(view->GetAnchorRow(), 25);
    // A key press leaves a single row selected, with no range end.
    EXPECT_EQ(view->GetEndRow(), -1);
    // Row 25 ends at 80 + 20 x 26 = 600, so the view scrolls just far enough for that edge to meet
    // the bottom: 16 pixels for a height of 584.
    EXPECT_EQ(s(), 80 + 20 * 26 - window->GetClientSize().GetHeight());
    // A page up with no anchor also selects the first row.
    Mouse(wxEVT_LEFT_DOWN, 200, 20); // the header: no row
    EXPECT_EQ(view->GetAnchorRow(), -1);
    key(WXK_PAGEUP);
    EXPECT_EQ(view->GetAnchorRow(), 0);

    auto wheel = [&](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return s();
    };
    // One notch of 120 moves 120 pixels. Two notches back from there would reach -120 and stop at
    // 0; ten notches down would pass the end and stop at the limit.
    EXPECT_EQ(wheel(-120), 120);
    EXPECT_EQ(wheel(240), 0);
    EXPECT_EQ(wheel(-1200), limit);

    auto bar = [&](wxEventType type, int position = 0) {
        wxScrollWinEvent event(type, position, wxVERTICAL);
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
        return s();
    };
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_TOP), 0);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_LINEUP), 0);
    // A line is one row, 20 pixels. The calls below continue from each other's offset, and those
    // that would leave the range stop at its ends.
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_LINEDOWN), 20);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_THUMBTRACK, 5000), limit);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_LINEDOWN), limit);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_LINEUP), limit - 20);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_PAGEUP), 0);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_PAGEDOWN), limit);
    EXPECT_EQ(bar(wxEVT_SCROLLWIN_THUMBRELEASE, 100), 100);
}

TEST_F(AgendaCommandsTest, AComputedDeadlineIsNeverEditedNorDeleted)
{
    // Plant 12 falls due on Tuesday 10 June 2025 (08:00-10:00); the appointment with key 12
    // lies later the same day.
    db.AddPlant({.id = 12, .anniVer = "1", .ragSocOcc = "Cliente"});
    // One year after this visit, as the plant's anniVer of 1 asks, is 10 June 2025. The deadline
    // takes its id from the plant, so the day holds two items with id 12.
    db.AddVisit(12, "2024-06-10");
    db.AddAppointment(12, "2025-06-10 18:00:00", "2025-06-10 19:00:00", "Visita", 1, "Bianchi");
    view->LoadDay(COleDateTime(2025, 6, 10, 0, 0, 0).m_dt, false);
    ASSERT_EQ(view->GetItemCount(), 2);

    int dialogs = 0;
    // Counts whatever dialog opens and cancels it, so a dialog opened by mistake fails the check
    // below and does not leave the test waiting.
    hook.onDialog = [&](wxDialog*) {
        ++dialogs;
        return static_cast<int>(wxID_CANCEL);
    };
    // Row 36, 18:00: the click is on the stored appointment, not on the deadline. As both answer
    // to 12, the view keeps its commands disabled for either of them.
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 18 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 18 + 10);
    ASSERT_EQ(view->GetSelectedID(), 12);
    EXPECT_FALSE(Enabled(ID_OPEN_SCADENZA));
    EXPECT_FALSE(Enabled(ID_DEL_SCADENZA));
    Command(ID_OPEN_SCADENZA);
    EXPECT_EQ(dialogs, 0);

    // With the deadline selected, a double click on it or on the all-day band opens nothing.
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 8 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 8 + 10);
    Mouse(wxEVT_LEFT_DCLICK, 200, 80 + 40 * 8 + 10);
    Mouse(wxEVT_LEFT_DCLICK, 200, 60);
    EXPECT_EQ(dialogs, 0);
    // The deadline is worked out from the visit and has no row of its own; only the appointment is
    // in the table.
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(AgendaCommandsTest, AWriteTheDatabaseRefusesIsToldAndTheItemStays)
{
    db.AddAppointment(4, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
    // The triggers make SQLite refuse the statement and leave the row as it was. This is an error
    // and not a lock, so the view reports a failed save and offers no retry.
    db.Exec("CREATE TRIGGER NoDelete BEFORE DELETE ON Appuntamenti BEGIN SELECT RAISE(ABORT, 'no'); END");
    db.Exec("CREATE TRIGGER NoUpdate BEFORE UPDATE ON Appuntamenti BEGIN SELECT RAISE(ABORT, 'no'); END");
    view->LoadDay(kNow.m_dt, false);
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 11 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 11 + 10);
    ASSERT_EQ(view->GetSelectedID(), 4);

    hook.Answer(wxID_YES);
    Command(ID_DEL_SCADENZA);
    EXPECT_EQ(hook.last(), "Impossibile salvare i dati in agenda!");
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(view->GetItemCount(), 1);

    // "Modifica" tells its failed write as well.
    const size_t before = hook.messages().size();
    Fill("Visita", "Bianchi Luigi");
    Command(ID_OPEN_SCADENZA);
    // Exactly one new box: the item dialog itself is not counted among the messages, and the
    // failure is told once.
    ASSERT_EQ(hook.messages().size(), before + 1);
    EXPECT_EQ(hook.last(), "Impossibile salvare i dati in agenda!");
    EXPECT_EQ(Rows()[0].description, "Bianchi");
}

// Another workstation (another process) holds the file's write lock when OK is pressed: every
// save of the agenda keeps what was typed and writes it at "Riprova"; "Annulla" writes nothing
// and says nothing more.
TEST_F(AgendaCommandsTest, ASaveThatFindsTheDatabaseBusyOffersRiprova)
{
    // Shorter than the time the other process keeps the lock, so the save gives up and asks while
    // the file is still held. The object has to live through all the cases.
    const testenv::LockWaitForTest shortWait(200);
    const int itemY = 80 + 40 * 11 + 10; // the item at 11:00
    // The row counts include the appointment with id 5 that each case starts with: a new item
    // makes two, an edit leaves one. The new item is found last because its key sorts after 5.
    const struct {
        const char* name;
        std::function<void()> open; // opens the item dialog
        bool retry;
        size_t rows;
        const char* subject; // of the last row
    } cases[] = {
        {"new item", [&] { Mouse(wxEVT_LEFT_DCLICK, 200, 80 + 20 * 20 + 5); }, true, 2, "Giro"},
        {"double click on an item", [&] { Mouse(wxEVT_LEFT_DCLICK, 200, itemY); }, true, 1, "Giro"},
        {"Modifica",
         [&] {
             Mouse(wxEVT_LEFT_DOWN, 200, itemY);
             Mouse(wxEVT_LEFT_UP, 200, itemY);
             Command(ID_OPEN_SCADENZA);
         },
         true, 1, "Giro"},
        {"new item, then Annulla", [&] { Mouse(wxEVT_LEFT_DCLICK, 200, 80 + 20 * 20 + 5); }, false, 1, "Visita"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same single row, and the day is loaded again so that the view
        // does not keep items of the case before.
        db.Exec("DELETE FROM Appuntamenti");
        db.AddAppointment(5, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
        view->LoadDay(kNow.m_dt, false);
        testenv::OtherWorkstation other(db.File());
        const std::chrono::milliseconds hold(c.retry ? 1200 : 1000);
        // The lock is taken from inside the dialog, just before OK. Taken earlier, it would also
        // meet the reset of the table above.
        Fill("Giro", "Zona nord", 0, [&] { ASSERT_TRUE(other.HoldWriteLock(hold)); });
        const size_t before = hook.messages().size();
        if (!c.retry)
            hook.Answer(wxID_CANCEL);
        // Every other message box is answered with its first button: "Riprova" until the write goes in.
        c.open();
        EXPECT_TRUE(other.Finished());
        // How many times the box comes back depends on timing, so the test asks for at least one
        // and then checks that each new message is the busy one; a failure message or any other
        // would show up here.
        ASSERT_GT(hook.messages().size(), before);
        for (size_t i = before; i < hook.messages().size(); ++i)
            EXPECT_EQ(hook.messages()[i], writeretry::BusyMessage());
        const std::vector<Row> rows = Rows();
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.back().subject, c.subject);
        if (c.retry) {
            EXPECT_EQ(rows.back().description, "Zona nord");
        }
    }
}

// The same for a delete: "Riprova" until the other workstation lets go, then the item goes.
TEST_F(AgendaCommandsTest, ADeleteThatFindsTheDatabaseBusyOffersRiprova)
{
    const testenv::LockWaitForTest shortWait(200);
    db.AddAppointment(7, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
    view->LoadDay(kNow.m_dt, false);
    Mouse(wxEVT_LEFT_DOWN, 200, 80 + 40 * 11 + 10);
    Mouse(wxEVT_LEFT_UP, 200, 80 + 40 * 11 + 10);
    ASSERT_EQ(view->GetSelectedID(), 7);
    testenv::OtherWorkstation other(db.File());
    ASSERT_TRUE(other.HoldWriteLock(std::chrono::milliseconds(1200)));
    // Answers the question whether to delete. The busy boxes that follow get their first button,
    // as above, until the lock is released.
    hook.Answer(wxID_YES);
    Command(ID_DEL_SCADENZA);
    EXPECT_TRUE(other.Finished());
    EXPECT_TRUE(hook.saw(writeretry::BusyMessage()));
    // A retry that succeeds must not be followed by the message of a failed save.
    EXPECT_NE(hook.last(), "Impossibile salvare i dati in agenda!");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(view->GetItemCount(), 0);
}

namespace {

// The same view while another workstation (a process of its own on the file, a session of its
// own on the server) changes or deletes the item being edited.
class AgendaWorkstations : public AgendaCommandsTest, public testing::WithParamInterface<db::Engine> {
protected:
    db::Engine Engine() const override { return GetParam(); }
    // Returns once the statement has been carried out, so the caller can press OK knowing that the
    // change is stored. A failed assertion here leaves only this function, not the test that
    // called it.
    void Other(const std::string& sql)
    {
        if (!db.IsServer()) {
            testenv::OtherWorkstation other(db.File());
            ASSERT_TRUE(other.Run(sql + ";", std::chrono::seconds(5))) << sql;
            return;
        }
        // The server session is opened at the first statement and kept for the later cases; on the
        // file each statement gets a process of its own.
        if (!otherSession.IsOpen()) {
            ASSERT_EQ(otherSource.OpenFromInitializationString(db.Connection().c_str()), S_OK);
            ASSERT_EQ(otherSession.Open(otherSource), S_OK);
        }
        ASSERT_EQ(otherSession.Execute(db::FromUtf8(sql).c_str()), S_OK) << sql;
    }
    // Declared before the session opened on it, so that the session is destroyed first.
    db::CDataSource otherSource;
    db::CSession otherSession;
};

// The item opened by double click or with "Modifica" while B changes or deletes it: a plain OK
// writes nothing (B's change stays); what was typed over B's change is asked about (Yes writes
// it, No keeps B's); a deleted item is told and not stored again.
TEST_P(AgendaWorkstations, AnEditedItemIsComparedWithWhatTheDialogShowed)
{
    struct Case {
        const char* name;
        const char* theirs;      // B's statement
        const char* description; // what A types; null: nothing
        int answer;
        const char* told;        // a piece of what A is told; null: nothing
        const char* stored;      // the description stored; null: the item is gone
    };
    // Three texts decide each case: the one the dialog showed ("Bianchi"), the one stored
    // meanwhile ("Verdi") and the one typed. With nothing typed, the dialog still holds "Bianchi",
    // which equals what it showed, so there is nothing to save and "Verdi" stays. With "Bianchi
    // Luigi" typed, both sides have changed the item and the user has to choose.
    const Case cases[] = {
        {"plain OK", "UPDATE Appuntamenti SET Descrizione = 'Verdi' WHERE IDAppuntamento = 4", nullptr, wxID_OK,
         nullptr, "Verdi"},
        {"changed, No", "UPDATE Appuntamenti SET Descrizione = 'Verdi' WHERE IDAppuntamento = 4", "Bianchi Luigi",
         wxID_NO, "modificata da un'altra postazione", "Verdi"},
        {"changed, Yes", "UPDATE Appuntamenti SET Descrizione = 'Verdi' WHERE IDAppuntamento = 4", "Bianchi Luigi",
         wxID_YES, "modificata da un'altra postazione", "Bianchi Luigi"},
        {"deleted", "DELETE FROM Appuntamenti WHERE IDAppuntamento = 4", "Bianchi Luigi", wxID_OK,
         "eliminata da un'altra postazione", nullptr},
    };
    for (const bool modifica : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (modifica ? " (Modifica)" : " (double click)"));
            db.Exec("DELETE FROM Appuntamenti");
            db.AddAppointment(4, "2025-06-09 11:00:00", "2025-06-09 12:00:00", "Visita", 1, "Bianchi");
            view->LoadDay(kNow.m_dt, false);
            ASSERT_EQ(view->GetItemCount(), 1);
            const int y = 80 + 40 * 11 + 10;
            std::size_t told = 0;
            // Capturing by reference works here, unlike in Fill: the dialog opens and closes
            // within this pass of the loop, while c and told still exist.
            testenv::DriveNextModal<CAppDialog>(hook, [&](CAppDialog& dlg) {
                if (c.description)
                    dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CAppDialog::IDC_EDIT_DESCRIZIONE))
                        ->ChangeValue(c.description);
                Other(c.theirs);
                // Counted after the other workstation's statement and just before OK, so only what
                // the save itself tells is compared below.
                told = hook.messages().size();
                // An answer is prepared only where a box is expected, so none is left over for a
                // later case.
                if (c.told)
                    hook.Answer(c.answer);
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
            });
            if (modifica) {
                Mouse(wxEVT_LEFT_DOWN, 200, y);
                Mouse(wxEVT_LEFT_UP, 200, y);
                ASSERT_EQ(view->GetSelectedID(), 4);
                Command(ID_OPEN_SCADENZA);
            } else {
                Mouse(wxEVT_LEFT_DCLICK, 200, y);
            }
            if (c.told) {
                EXPECT_EQ(hook.messages().size(), told + 1);
                // The count check above does not stop the test, so the size is tested again before
                // the message is read by index.
                EXPECT_TRUE(hook.messages().size() > told &&
                            hook.messages()[told].Contains(wxString::FromUTF8(c.told)))
                    << hook.last();
            } else {
                EXPECT_EQ(hook.messages().size(), told) << hook.last();
            }
            const std::vector<Row> rows = Rows();
            // For the deleted item a row here would mean that the save had inserted it again.
            ASSERT_EQ(rows.size(), c.stored ? 1u : 0u) << "stored again";
            if (c.stored) {
                EXPECT_EQ(rows[0].description, c.stored);
                // Neither side changes the subject, so it must be intact whichever description
                // wins.
                EXPECT_EQ(rows[0].subject, "Visita");
            }
            // After what was told, the day shows what is stored.
            if (c.told) {
                ASSERT_EQ(view->GetItemCount(), c.stored ? 1 : 0);
                if (c.stored) {
                    EXPECT_EQ(view->GetDay().m_items[0].m_strDescrizione, wxString::FromUTF8(c.stored));
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AgendaWorkstations, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& info) {
                             // Becomes the last part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores, and must differ for each
                             // engine.
                             return std::string(info.param == db::Engine::PostgreSQL ? "Postgres" : "Sqlite");
                         });

} // namespace
