// A report list with a filter bar in a frame of its own, one column of each filter type,
// its header taken over by a CHeaderCtrlEx; mouse presses are sent to the header as the
// toolkit sends them (through the handlers pushed on it).
#pragma once

#include "HeaderCtrlEx.h"

#include "Gui.h"
#include "InputLock.h"
#include "MessageBoxHook.h"

#include "ui/ListCtrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

class HeaderFixture : public testing::Test {
protected:
    // Each value serves both as column index and, through SetColumnData, as the column's
    // FILTER_TYPE, so the order must follow that enumeration. kColumns is the count and must stay
    // last.
    enum { kText, kInteger, kReal, kCurrency, kDate, kDuration, kColumns };

    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "intestazione", wxPoint(600, 400), wxSize(500, 300));
        wxTheApp->SetTopWindow(frame);
        list = new CListCtrl(frame, 3232, wxPoint(0, 0), frame->GetClientSize(), LVS_REPORT | LVS_OWNERDATA);
        const char* titles[] = {"Codice", "Quantità", "Prezzo", "Importo", "Data", "Durata"};
        for (int i = 0; i < kColumns; ++i) {
            list->InsertColumn(i, titles[i], i == kText ? LVCFMT_LEFT : LVCFMT_RIGHT, 100);
            list->SetColumnData(i, i); // the column's FILTER_TYPE
        }
        list->SetItemCountEx(20);
        header()->ModifyHeaderStyle(0, HDS_FILTERBAR);
        ex.SubclassWindow(header());
        frame->Show();
        // The point helpers read the header's live geometry, so no test may start before the list
        // is on screen and the header is taller than 30 pixels.
        testenv::PumpUntil([this] { return list->IsShownOnScreen() && header()->GetSize().y > 30; });
        // Bound on the frame, which the header's events reach by propagating up, and only after
        // the set-up above, so its own events are not recorded.
        for (auto type : {wxEVT_HDN_ITEMCLICK, wxEVT_HDN_FILTERCHANGE, wxEVT_HDN_FILTERBTNCLICK, wxEVT_HDN_ENDDRAG,
                          wxEVT_HDN_ITEMCHANGED})
            frame->Bind(type, [this](CHeaderEvent& e) {
                // The filter text is read at the moment of the event, so a test sees what the
                // header held then, not what it holds at the end.
                events.push_back({e.GetEventType(), e.GetItem(), header()->GetFilterText(e.GetItem())});
                if (e.GetEventType() == wxEVT_HDN_ENDDRAG && vetoDrag)
                    e.Veto();
            });
        frame->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { colClicks.push_back(e.GetColumn()); });
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }

    CHeaderCtrl* header() const { return list->GetHeaderCtrl(); }

    // ProcessEvent runs the handlers before it returns, so the effects of a press, including a
    // modal pop-up it opens, are over when the helper comes back.
    void Mouse(wxEventType type, wxPoint at, bool leftDown)
    {
        wxMouseEvent event(type);
        event.SetEventObject(header());
        event.SetId(header()->GetId());
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = leftDown;
        header()->GetEventHandler()->ProcessEvent(event);
    }
    void Press(wxPoint at) { Mouse(wxEVT_LEFT_DOWN, at, true); }
    void Release(wxPoint at) { Mouse(wxEVT_LEFT_UP, at, false); }
    void Click(wxPoint at)
    {
        Press(at);
        Release(at);
    }
    void Drag(wxPoint from, wxPoint to)
    {
        Press(from);
        const int steps = 4;
        // Moves in equal steps with the button held and ends exactly on the target: from x 100 to
        // x 180 the moves are at 120, 140, 160 and 180.
        for (int i = 1; i <= steps; ++i)
            Mouse(wxEVT_MOTION, from + (to - from) * i / steps, true);
        Release(to);
    }

    wxRect ItemRect(int item) const
    {
        wxRect r;
        header()->GetItemRect(item, r);
        return r;
    }
    // Half the title height keeps the point in the title row, above the filter bar.
    wxPoint TitlePoint(int item) const { return {ItemRect(item).x + ItemRect(item).width / 2, header()->GetTitleHeight() / 2}; }
    wxPoint FieldPoint(int item) const
    {
        wxRect r;
        header()->GetFilterFieldRect(item, r);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    wxPoint ButtonPoint(int item) const
    {
        wxRect r;
        header()->GetFilterButtonRect(item, r);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // One pixel inside the item's last one: an item at x 100 with width 100 has GetRight 199, so
    // the press lands at 198.
    wxPoint DividerPoint(int item) const { return {ItemRect(item).GetRight() - 1, header()->GetTitleHeight() / 2}; }

    struct Event {
        wxEventType type;
        int item;
        wxString filter;
    };
    int Count(wxEventType type) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.type == type;
        return n;
    }

    // Declared first, so it is taken before SetUp builds the frame and released after the other
    // members are gone.
    testenv::DisplayInputLock inputLock;
    wxFrame* frame = nullptr;
    CListCtrl* list = nullptr;
    // As a member it outlives the header, which goes away with the frame in TearDown.
    CHeaderCtrlEx ex;
    std::vector<Event> events;
    std::vector<int> colClicks;
    bool vetoDrag = false;
};
