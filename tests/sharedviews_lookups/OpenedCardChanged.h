// An opened register card saved over what another workstation stored meanwhile (two sessions on
// the server: an open SQLite card holds the file's write lock). Driven through the view's list as
// the user does: OK asks; No shows the card again as typed and its next OK writes it; changed
// again, Yes writes the card over it; unchanged, no question.
#pragma once

#include "Gui.h"
#include "MessageBoxHook.h"

#include "PropSheetEx.h"
#include "ViewProtocol.h"

#include "db/Session.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace shvwtest {

struct OpenedCardChange {
    wxWindow* list = nullptr; // the view's list, which opens the card
    long id = 0;              // the record opened
    // The other workstation's change for a round (0, 1): an UPDATE of a column the card shows.
    std::function<std::wstring(int round)> otherChange;
    int typedEdit = 0;        // the first page's text box the user types into
    wxString typed;           // what is typed there
    // How many rows hold the typed text and the card's value over the other's change (1 expected).
    std::function<long long()> cardWritten;
    wxString question;        // the question asked
};

inline void ExpectOpenedCardAskedWhenChanged(db::CSession& other, const OpenedCardChange& c)
{
    testenv::MessageBoxHook hook;
    int runs = 0;
    int round = 0;
    std::vector<wxString> shown;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(c.typedEdit, &s));
        ASSERT_NE(edit, nullptr);
        shown.push_back(edit->GetValue());
        if (++runs == 1) {
            EXPECT_EQ(other.Execute(c.otherChange(round).c_str()), S_OK);
            edit->ChangeValue(c.typed);
        }
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(c.list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(runs, 2) << hook.last();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], c.typed);
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), c.question);
    EXPECT_EQ(c.cardWritten(), 1);

    // Changed again, and Yes: the card is written over it.
    runs = 0;
    round = 1;
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(c.list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(hook.messages().size(), 2u);
    EXPECT_EQ(hook.last(), c.question);
    EXPECT_EQ(c.cardWritten(), 1);

    // Unchanged meanwhile: no question.
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
    EXPECT_EQ(SendMessage(c.list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(hook.messages().size(), 2u);
}

} // namespace shvwtest
