// The order sheet driven as its user would, over the documents' fixture on either engine: the
// sheet run as the orders view runs it, with the host frame, the message-box hook and the
// helpers the header and rows suites share.
#pragma once

#include "DocSheetGui.h"

#include "OrderSheetRun.h"
#include "docviews/FirstOrd.h"
#include "docviews/SecondOrd.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace docviewstest {

class OrderSheetGuiTest : public docpagestest::DocSheetGuiTest {
protected:
    // Runs the sheet on a new order (id 0, a wizard) or on order `id` (tabs); `drive` gets the
    // sheet once it shows.
    testenv::OrderSheetRun RunOrder(long id, std::function<void(CPropSheetEx&)> drive, long ditta = 0)
    {
        testenv::OrderSheetRun run;
        run.session = &m_session;
        run.ditta = ditta ? ditta : fx.ditta;
        run.from = SYSTEMTIME{2026, 1, 0, 1, 0, 0, 0, 0};
        run.to = SYSTEMTIME{2026, 12, 0, 31, 0, 0, 0, 0};
        run.frame = frame;
        run.id = id;
        testenv::DriveNextModal<CPropSheetEx>(
            hook,
            [drive](CPropSheetEx& sheet) {
                testenv::PumpEvents();
                drive(sheet);
            },
            [this](wxDialog* dialog) { return others ? others(dialog) : static_cast<int>(wxID_CANCEL); });
        run.Run();
        hook.onDialog = nullptr;
        return run;
    }

    static CFirstOrd& First(CPropSheetEx& sheet) { return *dynamic_cast<CFirstOrd*>(sheet.GetPage(0)); }
    static CSecondOrd& Second(CPropSheetEx& sheet)
    {
        sheet.SetActivePage(1);
        testenv::PumpEvents();
        return *dynamic_cast<CSecondOrd*>(sheet.GetPage(1));
    }
    static wxTextCtrl* Text(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxChoice* Choice(wxWindow* page, int id) { return static_cast<wxChoice*>(page->FindWindow(id)); }
    // A command of a page's toolbar or keys, as a click sends it.
    static void Command(wxWindow* page, int id)
    {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(page);
        page->GetEventHandler()->ProcessEvent(event);
    }
    // An entry chosen in a list as the user chooses it.
    static void Choose(wxChoice* choice, int entry)
    {
        choice->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(entry);
        choice->GetEventHandler()->ProcessEvent(event);
    }
    // Text typed into an edit, with Backspace held down or not.
    static void Type(wxTextCtrl* edit, const wxString& text, bool backspaceHeld = false)
    {
        wxKeyEvent key(backspaceHeld ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
        key.m_keyCode = WXK_BACK;
        key.SetEventObject(edit);
        edit->ProcessWindowEvent(key);
        edit->SetValue(text);
    }
    long long Rows(long order)
    {
        return Scalar((L"SELECT COUNT(*) FROM SottoOrdini WHERE IDOrdine = " + std::to_wstring(order)).c_str());
    }

    // Dialogs other than the sheet (the article search): wxID_CANCEL unless set.
    std::function<int(wxDialog*)> others;
};

} // namespace docviewstest
