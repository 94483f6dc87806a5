// The calendar pane in the program's main window: the shown month bolds the days holding an
// appointment or a maintenance falling due, marks again when the user turns the page, takes
// the agenda to the day picked, and remembers being closed.
#include "AgendaFrame.h"

#include "agenda/CalAppBar.h"
#include "plants/MainMessages.h"
#include "res/resource.h"

#include <wx/aui/framemanager.h>
#include <wx/ribbon/bar.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

using agendatest::AgendaFrameTest;

class CalendarPaneTest : public AgendaFrameTest {
protected:
    void Exec(const std::wstring& sql) { EXPECT_EQ(run.App()->m_session.Execute(sql.c_str()), S_OK) << sql; }

    void AddPlantWithVisit(int plant, const std::wstring& visit)
    {
        const std::wstring id = std::to_wstring(plant);
        Exec(L"INSERT INTO Impianti (IDImpianto, AnniVer, RagSocOcc) VALUES (" + id + L", 1, 'Condominio " + id + L"')");
        Exec(L"INSERT INTO Interventi (IDImpianto, DataIntervento, Pulizia, Controllo) VALUES (" + id + L", '" +
             visit + L" 00:00:00', 0, 0)");
    }

    void AddAppointment(int id, const std::wstring& start, const std::wstring& end, const std::wstring& subject)
    {
        Exec(L"INSERT INTO Appuntamenti (IDAppuntamento, DataInit, DataEnd, Oggetto, Chiuso, Tipo, IDCliente) "
             L"VALUES (" + std::to_wstring(id) + L", '" + start + L"', '" + end + L"', '" + subject + L"', 0, 1, 0)");
    }

    // The program on a database without plants, visits or appointments.
    void StartEmpty()
    {
        Start();
        for (const wchar_t* table : {L"Interventi", L"Impianti", L"Appuntamenti"})
            Exec(std::wstring(L"DELETE FROM ") + table);
    }

    // The ribbon category "Agenda", as the user chooses it: the view and its pane show.
    void ShowAgenda()
    {
        wxRibbonBar* ribbon = Frame()->GetRibbonBar();
        ribbon->SetActivePage(static_cast<size_t>(2));
        wxRibbonBarEvent changed(wxEVT_RIBBONBAR_PAGE_CHANGED, ribbon->GetId(), ribbon->GetPage(2));
        changed.SetEventObject(ribbon);
        ribbon->ProcessWindowEvent(changed);
        testenv::PumpEvents();
    }

    CCalAppBar* Pane() { return dynamic_cast<CCalAppBar*>(Frame()->FindWindow(ID_VIEW_SCADENZE)); }
    wxGenericCalendarCtrl* Calendar() { return dynamic_cast<wxGenericCalendarCtrl*>(Frame()->FindWindow(IDC_MONTHCAL)); }
    CAppuntamentiView* Agenda() { return static_cast<CAppuntamentiView*>(Frame()->GetView(MAIN_VIEW_AGENDA)); }

    // A key as the calendar receives it from the keyboard.
    void Key(int code)
    {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = code;
        key.SetEventObject(Calendar());
        Calendar()->ProcessWindowEvent(key);
        testenv::PumpEvents();
    }

    // A point in each day cell of the shown page, by the day as yyyymmdd.
    std::map<int, wxPoint> Cells()
    {
        std::map<int, wxPoint> cells;
        wxGenericCalendarCtrl* calendar = Calendar();
        const wxSize size = calendar->GetClientSize();
        // The six weeks take far less than the pane's height; the cells are wider and taller
        // than the step.
        for (int y = 0; y < std::min(size.y, 400); y += 4)
            for (int x = 0; x < size.x; x += 4) {
                wxDateTime date;
                const wxCalendarHitTestResult hit = calendar->HitTest(wxPoint(x, y), &date);
                if (hit == wxCAL_HITTEST_DAY || hit == wxCAL_HITTEST_SURROUNDING_WEEK)
                    cells.emplace(DayKey(date), wxPoint(x, y));
            }
        return cells;
    }
    static int DayKey(const wxDateTime& date) { return date.GetYear() * 10000 + (date.GetMonth() + 1) * 100 + date.GetDay(); }

    // A click on the cell of `day` of the shown page; false when no cell shows it.
    bool ClickDay(const wxDateTime& day)
    {
        const std::map<int, wxPoint> cells = Cells();
        const auto cell = cells.find(DayKey(day));
        if (cell == cells.end())
            return false;
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(cell->second);
        press.SetEventObject(Calendar());
        Calendar()->ProcessWindowEvent(press);
        testenv::PumpEvents();
        return true;
    }

    std::set<int> BoldDays()
    {
        std::set<int> days;
        for (size_t day = 1; day <= 31; ++day)
            if (const wxCalendarDateAttr* attr = Calendar()->GetAttr(day))
                if (attr->HasFont() && attr->GetFont().GetWeight() == wxFONTWEIGHT_BOLD)
                    days.insert(static_cast<int>(day));
        return days;
    }
};

TEST_F(CalendarPaneTest, BoldsTheMarkedDaysOfEachPageTurnedTo)
{
    StartEmpty();
    AddAppointment(1, L"2025-06-12 10:00:00", L"2025-06-12 11:00:00", L"Sopralluogo");
    AddAppointment(2, L"2025-05-31 09:00:00", L"2025-06-02 18:00:00", L"Fiera"); // its start day only
    AddAppointment(3, L"2025-07-21 08:30:00", L"2025-07-21 09:00:00", L"Collaudo");
    AddPlantWithVisit(1, L"2024-06-14"); // due Saturday 14 June 2025, shown on Monday 16
    AddPlantWithVisit(2, L"2024-07-08"); // due Tuesday 8 July 2025
    ShowAgenda();
    ASSERT_NE(Calendar(), nullptr);
    EXPECT_EQ(Pane()->GetMonthCal(), Calendar());

    // Set without notice, then turned a page by the keyboard as the user turns it.
    Calendar()->SetDate(wxDateTime(15, wxDateTime::May, 2025));
    Key(WXK_PAGEDOWN);
    ASSERT_EQ(Calendar()->GetDate().GetMonth(), wxDateTime::Jun);
    EXPECT_EQ(BoldDays(), (std::set<int>{12, 16}));
    // The marks were read for the days the page shows, 26 May to 6 July.
    const std::map<int, wxPoint> cells = Cells();
    EXPECT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells.begin()->first, 20250526);
    EXPECT_EQ(cells.rbegin()->first, 20250706);

    Key(WXK_PAGEDOWN);
    ASSERT_EQ(Calendar()->GetDate().GetMonth(), wxDateTime::Jul);
    EXPECT_EQ(BoldDays(), (std::set<int>{8, 21}));

    // An appointment added meanwhile shows when the page is shown again.
    AddAppointment(4, L"2025-06-03 14:00:00", L"2025-06-03 15:00:00", L"Preventivo");
    Key(WXK_PAGEUP);
    EXPECT_EQ(BoldDays(), (std::set<int>{3, 12, 16}));
}

// The marks are read when the calendar first shows, not while the program starts: what was
// written in between is marked on the first page.
TEST_F(CalendarPaneTest, TheFirstPageShownIsMarked)
{
    StartEmpty();
    const wxDateTime today = wxDateTime::Today();
    const std::wstring day = today.Format("%Y-%m-%d").ToStdWstring();
    AddAppointment(9, day + L" 10:00:00", day + L" 11:00:00", L"Sopralluogo");
    ShowAgenda();
    ASSERT_NE(Calendar(), nullptr);
    Calendar()->Update();
    testenv::PumpEvents();
    EXPECT_EQ(BoldDays().count(today.GetDay()), 1u);
}

TEST_F(CalendarPaneTest, PickingADayShowsItInTheAgenda)
{
    StartEmpty();
    AddAppointment(7, L"2025-06-12 10:00:00", L"2025-06-12 11:00:00", L"Sopralluogo");
    AddPlantWithVisit(5, L"2024-06-12"); // due Thursday 12 June 2025
    ShowAgenda();
    ASSERT_NE(Calendar(), nullptr);
    Calendar()->SetDate(wxDateTime(1, wxDateTime::Jun, 2025));

    ASSERT_TRUE(ClickDay(wxDateTime(12, wxDateTime::Jun, 2025)));
    const COleDateTime shown(Agenda()->GetDate());
    EXPECT_EQ(shown.GetYear(), 2025);
    EXPECT_EQ(shown.GetMonth(), 6);
    EXPECT_EQ(shown.GetDay(), 12);
    std::set<std::pair<LONG, int>> items;
    for (const CAppuntamento& item : Agenda()->GetDay().m_items)
        items.insert({item.m_nID, item.m_nTipo});
    EXPECT_EQ(items, (std::set<std::pair<LONG, int>>{{7, APPUNTAMENTO_APPUNTAMENTO}, {5, APPUNTAMENTO_CALCOLATO}}));

    // Without the view the pane changes nothing.
    Pane()->SetAppuntamentiView(nullptr);
    ASSERT_TRUE(ClickDay(wxDateTime(20, wxDateTime::Jun, 2025)));
    EXPECT_EQ(COleDateTime(Agenda()->GetDate()).GetDay(), 12);
}

TEST_F(CalendarPaneTest, ClosingThePaneWritesCalVisible)
{
    StartEmpty();
    ShowAgenda();
    wxAuiManager* manager = wxAuiManager::GetManager(Pane());
    ASSERT_NE(manager, nullptr);
    wxAuiPaneInfo& info = manager->GetPane(Pane());
    ASSERT_TRUE(info.IsShown());

    // The caption's close button, as the pane manager handles a click on it.
    wxAuiManagerEvent close(wxEVT_AUI_PANE_CLOSE);
    close.SetManager(manager);
    close.SetPane(&info);
    manager->ProcessEvent(close);
    ASSERT_FALSE(close.GetVeto());
    manager->ClosePane(info);

    EXPECT_FALSE(manager->GetPane(Pane()).IsShown());
    CProfile file(GetAppProfile().GetFile(), true);
    EXPECT_EQ(file.GetProfileInt("Settings", "CalVisible", -1), 0);
}

} // namespace
