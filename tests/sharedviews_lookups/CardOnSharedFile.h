// A register card on one SQLite file that another workstation writes too (two connections): while
// the card is open, new or stored, the other connection saves at once, as nothing of the card is
// written and no lock of the file held; Finish or OK then lands the card in a short transaction,
// a new record with its own stored key and a stored one with its contact list; Annulla leaves
// nothing of the card. Driven through the view's list as the user does.
#pragma once

#include "Gui.h"
#include "MessageBoxHook.h"

#include "PropSheetEx.h"
#include "ViewProtocol.h"

#include "db/DraftTables.h"
#include "db/Session.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

namespace shvwtest {

struct CardOnSharedFile {
    const wchar_t* table;
    const wchar_t* key;
    long stored;               // a listed record of the view's company
    const wchar_t* otherRow;   // the other workstation's new row: "(columns) VALUES (...)"
    int typedEdit;             // a text box of the first page, and its column
    const wchar_t* typedColumn;
    int telBox;                // the first page's office telephone box; 0 when the card keeps no lists
    int contactLists;          // their AnaData register
    // Whether the first page of a new card takes the typed box alone (a page that asks for more
    // keeps the new record's typed value unchecked).
    bool newTakesTyped = true;
};

inline void ExpectTheCardHoldsNoLockWhileOpen(db::CDataSource& source, wxWindow& list,
                                              const std::function<long long(const std::wstring&)>& count,
                                              const CardOnSharedFile& c)
{
    db::CSession other;
    ASSERT_EQ(other.Open(source), S_OK);
    const std::wstring table = c.table;
    const auto otherSaves = [&] { return other.Execute((L"INSERT INTO " + table + L" " + c.otherRow).c_str()); };
    const auto rows = [&](const std::wstring& where) { return count(L"SELECT COUNT(*) FROM " + table + where); };
    const auto lists = [&](long id, const std::wstring& value) {
        return count(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = " + std::to_wstring(c.contactLists) +
                     L" AND Tipo = 0 AND IDAna = " + std::to_wstring(id) + L" AND Data = '" + value + L"'");
    };
    const auto type = [&](CPropSheetEx& s, const wchar_t* text, const wchar_t* tel) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(c.typedEdit, &s));
        ASSERT_NE(edit, nullptr);
        edit->ChangeValue(text);
        if (!c.telBox)
            return;
        auto* box = dynamic_cast<wxComboBox*>(wxWindow::FindWindowById(c.telBox, &s));
        ASSERT_NE(box, nullptr);
        box->SetValue(tel);
        wxFocusEvent leave(wxEVT_KILL_FOCUS, box->GetId());
        leave.SetEventObject(box);
        box->ProcessWindowEvent(leave);
    };
    const long long all = rows(L"");
    const long long allLists = count(L"SELECT COUNT(*) FROM AnaData");
    testenv::MessageBoxHook hook;

    // Annulla of a new card: the other workstation's row stays, nothing of the card's.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        type(s, L"Annullata", L"0371 100");
        if (c.newTakesTyped) {
            EXPECT_TRUE(s.GetPage(0)->UpdateData(true)) << hook.last();
        }
        EXPECT_EQ(otherSaves(), S_OK);
        s.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(SendMessage(&list, WM_RECORDNEW, 0, 0), 0) << hook.last();
    EXPECT_EQ(rows(L""), all + 1);
    EXPECT_EQ(rows(L" WHERE " + std::wstring(c.typedColumn) + L" = 'Annullata'"), 0);
    EXPECT_EQ(count(L"SELECT COUNT(*) FROM AnaData"), allLists);

    // A new card finished after the other workstation saved: stored with a key of the table's own,
    // its list with it.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        type(s, L"Nuova", L"0371 200");
        if (c.newTakesTyped) {
            EXPECT_TRUE(s.GetPage(0)->UpdateData(true)) << hook.last();
        }
        EXPECT_EQ(otherSaves(), S_OK);
        s.EndModal(ID_WIZFINISH);
    });
    const long added = static_cast<long>(SendMessage(&list, WM_RECORDNEW, 0, 0));
    EXPECT_GT(added, 0) << hook.last();
    EXPECT_LT(added, db::kDraftKeyFloor);
    EXPECT_EQ(rows(L""), all + 3);
    const std::wstring addedKey = L" WHERE " + std::wstring(c.key) + L" = " + std::to_wstring(added);
    EXPECT_EQ(rows(addedKey), 1);
    if (c.newTakesTyped) {
        EXPECT_EQ(rows(addedKey + L" AND " + c.typedColumn + L" = 'Nuova'"), 1);
    }
    if (c.telBox) {
        EXPECT_EQ(lists(added, L"0371 200"), 1);
    }

    // A stored card: the other workstation saves while it is open; OK writes the card and its list.
    testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) {
        EXPECT_EQ(otherSaves(), S_OK);
        type(s, L"Aperta", L"0371 300");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(SendMessage(&list, WM_RECORDOPEN, 0, c.stored), c.stored) << hook.last();
    EXPECT_EQ(rows(L""), all + 4);
    EXPECT_EQ(rows(L" WHERE " + std::wstring(c.key) + L" = " + std::to_wstring(c.stored) + L" AND " + c.typedColumn +
                   L" = 'Aperta'"),
              1);
    if (c.telBox) {
        EXPECT_EQ(lists(c.stored, L"0371 300"), 1);
    }
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
}

} // namespace shvwtest
