// An opened register card saved over what another workstation stored meanwhile (two sessions on
// the server: an open SQLite card holds the file's write lock). Driven through the view's list as
// the user does: OK asks; No shows the card again as typed, with the other workstation's value in
// the field the user left, and its next OK writes both; changed again, Yes writes the card over it;
// unchanged, no question.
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

// A record of a register, a column the other workstation changes, and a text box the user types
// into (with its column).
struct OpenedCardChange {
    const wchar_t* table;
    const wchar_t* key;
    long id;
    const wchar_t* otherColumn;
    const wchar_t* stored; // its value as stored at first, an SQL literal
    int typedEdit;         // the first page's text box
    const wchar_t* typedColumn;
    const wchar_t* typed;
    const wchar_t* record; // as the question names it: "Il dipendente"
};

// The card opened from the view's list (`count` runs a SELECT COUNT(*) on the test's session).
inline void ExpectOpenedCardAskedWhenChanged(db::CDataSource& source, wxWindow& list,
                                             const std::function<long long(const std::wstring&)>& count,
                                             const OpenedCardChange& c)
{
    db::CSession other;
    ASSERT_EQ(other.Open(source), S_OK);
    const std::wstring key = std::to_wstring(c.id);
    const std::wstring where = std::wstring(L" WHERE ") + c.key + L" = " + key;
    const auto otherChange = [&](int round) {
        return std::wstring(L"UPDATE ") + c.table + L" SET " + c.otherColumn + L" = 'Altro " + std::to_wstring(round) +
               L"'" + where;
    };
    // What the user types in each round: a card left as read writes nothing of its own, so the
    // second round types anew.
    int round = 0;
    const auto typedIn = [&] { return std::wstring(c.typed) + (round == 0 ? L"" : L" 2"); };
    // The typed text stored, and the other column as the card showed it last: the other
    // workstation's first change, which the card took after No and wrote over the second one.
    const auto cardWritten = [&] {
        return count(std::wstring(L"SELECT COUNT(*) FROM ") + c.table + where + L" AND " + c.typedColumn + L" = '" +
                     typedIn() + L"' AND " + c.otherColumn + L" = 'Altro 0'");
    };
    const wxString question = wxString(c.record) +
                              L" è stato modificato in un'altra postazione dopo l'apertura della scheda. Salvare "
                              L"comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla scheda.";
    testenv::MessageBoxHook hook;
    int runs = 0;
    std::vector<wxString> shown;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(c.typedEdit, &s));
        ASSERT_NE(edit, nullptr);
        shown.push_back(edit->GetValue());
        if (++runs == 1) {
            EXPECT_EQ(other.Execute(otherChange(round).c_str()), S_OK);
            edit->ChangeValue(typedIn());
        }
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(runs, 2) << hook.last();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], wxString(c.typed));
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), question);
    EXPECT_EQ(cardWritten(), 1);

    // Changed again, and Yes: the card is written over it.
    runs = 0;
    round = 1;
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(&list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(hook.messages().size(), 2u);
    EXPECT_EQ(hook.last(), question);
    EXPECT_EQ(cardWritten(), 1);

    // Unchanged meanwhile: no question.
    testenv::DriveNextModal<CPropSheetEx>(hook, [](CPropSheetEx& s) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); });
    EXPECT_EQ(SendMessage(&list, WM_RECORDOPEN, 0, c.id), c.id);
    EXPECT_EQ(hook.messages().size(), 2u);
}

// A record a card's toolbar leaves, changed by another workstation in a column the first page
// shows (`otherEdit`) while the user typed into another: the move asks; No keeps the card on the
// record as typed, writes nothing, and shows the other workstation's value there; the next move
// then writes both without a question, and the card's OK stores the record it moved to unasked.
struct RefusedMove {
    const wchar_t* table;
    const wchar_t* key;
    long id; // a record with another listed after it
    const wchar_t* otherColumn;
    int otherEdit;
    int typedEdit;
    const wchar_t* typedColumn;
    const wchar_t* typed;
    const wchar_t* record; // as the question names it: "Il contatto"
};

inline void ExpectRefusedMoveShowsTheirValues(testenv::MessageBoxHook& hook, db::CDataSource& source, wxWindow& list,
                                              const std::function<long long(const std::wstring&)>& count,
                                              const RefusedMove& c)
{
    db::CSession other;
    ASSERT_EQ(other.Open(source), S_OK);
    const std::wstring where = std::wstring(L" WHERE ") + c.key + L" = " + std::to_wstring(c.id);
    const auto both = [&] {
        return std::wstring(L"SELECT COUNT(*) FROM ") + c.table + where + L" AND " + c.typedColumn + L" = '" + c.typed +
               L"' AND " + c.otherColumn + L" = 'Altrove'";
    };
    const wxString question = wxString(c.record) +
                              L" è stato modificato in un'altra postazione dopo l'apertura della scheda. Salvare "
                              L"comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla scheda.";
    const size_t start = hook.messages().size();
    std::vector<size_t> asked; // the questions asked by each move
    long long writtenOnNo = -1;
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        const auto box = [&s](int id) { return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(id, &s)); };
        ASSERT_NE(box(c.typedEdit), nullptr);
        ASSERT_NE(box(c.otherEdit), nullptr);
        const auto next = [&] {
            const size_t before = hook.messages().size();
            wxCommandEvent click(wxEVT_BUTTON, ID_NEXTRECORD);
            click.SetEventObject(&s);
            s.ProcessWindowEvent(click);
            testenv::PumpEvents();
            asked.push_back(hook.messages().size() - before);
        };
        ASSERT_EQ(other.Execute((std::wstring(L"UPDATE ") + c.table + L" SET " + c.otherColumn + L" = 'Altrove'" + where)
                                    .c_str()),
                  S_OK);
        box(c.typedEdit)->ChangeValue(c.typed);
        hook.Answer(wxID_NO);
        next();
        EXPECT_EQ(box(c.typedEdit)->GetValue(), c.typed);
        EXPECT_EQ(box(c.otherEdit)->GetValue(), L"Altrove");
        writtenOnNo = count(std::wstring(L"SELECT COUNT(*) FROM ") + c.table + where + L" AND " + c.typedColumn +
                            L" = '" + c.typed + L"'");
        // The card shows their change now: the next move writes both without a question.
        next();
        EXPECT_NE(box(c.typedEdit)->GetValue(), c.typed);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&list, WM_RECORDOPEN, 0, c.id), c.id) << hook.last();
    EXPECT_EQ(asked, (std::vector<size_t>{1, 0}));
    ASSERT_EQ(hook.messages().size(), start + 1) << hook.last();
    EXPECT_EQ(hook.last(), question);
    EXPECT_EQ(writtenOnNo, 0);
    EXPECT_EQ(count(both()), 1);
}

} // namespace shvwtest
