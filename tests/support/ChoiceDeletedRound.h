// A register card whose choice another workstation deletes before the card is stored: inside the
// card (a stored record's, or a new record's wizard) the text is typed and the row chosen, and the
// card may move on to the next record, which writes the one it leaves into the card's work; the
// other workstation deletes that row; the card's OK (Fine of a wizard) refuses, naming what was
// deleted, stores nothing and shows the card again as typed; another row chosen there (back on the
// record the card left) is stored.
#pragma once

#include "Gui.h"
#include "MessageBoxHook.h"
#include "PgLocks.h"

#include "PropSheetEx.h"

#include "db/Session.h"
#include "utl/DdxOleDB.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace testenv {

// The card's list `id` set to the item that holds `data`, as the user picks it.
inline void PickListItem(CPropSheetEx& sheet, int id, long data)
{
    auto* list = dynamic_cast<wxChoice*>(wxWindow::FindWindowById(id, &sheet));
    ASSERT_NE(list, nullptr);
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (GetComboItemData(list, i) == data) {
            list->SetSelection(static_cast<int>(i));
            wxCommandEvent event(wxEVT_CHOICE, list->GetId());
            event.SetEventObject(list);
            event.SetInt(static_cast<int>(i));
            list->ProcessWindowEvent(event);
            return;
        }
    ADD_FAILURE() << data << " not listed";
}

// A press of one of a record card's navigation buttons (ID_NEXTRECORD, ...).
inline void PressNavigation(CPropSheetEx& sheet, int button)
{
    wxCommandEvent event(wxEVT_BUTTON, button);
    event.SetEventObject(&sheet);
    sheet.ProcessWindowEvent(event);
    PumpEvents();
}

// OK of an opened card, Fine of a new record's wizard (on its last page).
inline void EndCard(CPropSheetEx& sheet, bool isNew)
{
    if (isNew) {
        ASSERT_TRUE(sheet.SetActivePage(sheet.GetPageCount() - 1));
        EXPECT_TRUE(ClickButton(&sheet, ID_WIZFINISH));
    } else {
        EXPECT_TRUE(ClickButton(&sheet, wxID_OK));
    }
}

struct ChoiceDeletedRound {
    bool isNew = false;
    // What a new record's wizard needs before its first page is left (none: nothing).
    std::function<void(CPropSheetEx&)> begin;
    // The text box typed into, and the text typed.
    std::function<wxTextCtrl*(CPropSheetEx&)> field;
    wxString typed;
    // The choice as the user makes it: `gone` first, which the other workstation deletes with
    // `deleteGone`, then `kept`.
    std::function<void(CPropSheetEx&, long)> choose;
    long gone = 0, kept = 0;
    std::wstring deleteGone;
    // The card's refusal, and the count of records holding the typed text (none stored).
    wxString refusal;
    std::string typedCount;
    // An opened card moves on to the next record once the row is chosen, and back after the
    // refusal.
    bool moveAway = false;
};

// Arms the hook for the card the caller then opens; the card runs the round inside it. `shownAgain`
// counts the times the card was shown again after the refusal (once when all went well).
inline void ArmChoiceDeletedRound(MessageBoxHook& hook, db::CSession& other, const ChoiceDeletedRound& r,
                                  int& shownAgain)
{
    DriveNextModal<CPropSheetEx>(hook, [&hook, &other, r, &shownAgain](CPropSheetEx& s) {
        if (r.begin)
            r.begin(s);
        ASSERT_NE(r.field(s), nullptr);
        r.field(s)->ChangeValue(r.typed);
        r.choose(s, r.gone);
        if (r.moveAway)
            PressNavigation(s, ID_NEXTRECORD);
        ASSERT_EQ(other.Execute(r.deleteGone.c_str()), S_OK);
        DriveNextModal<CPropSheetEx>(hook, [&hook, &other, r, &shownAgain](CPropSheetEx& again) {
            ++shownAgain;
            EXPECT_EQ(hook.last(), r.refusal);
            if (r.moveAway)
                PressNavigation(again, ID_PREVRECORD);
            ASSERT_NE(r.field(again), nullptr);
            EXPECT_EQ(r.field(again)->GetValue(), r.typed);
            // Nothing stored: as the other workstation reads the file.
            EXPECT_EQ(ServerScalar(other, r.typedCount), 0);
            r.choose(again, r.kept);
            EndCard(again, r.isNew);
        });
        EndCard(s, r.isNew);
    });
}

} // namespace testenv
