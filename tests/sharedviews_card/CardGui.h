// What the card-page tests do to a page as its user would: find its controls, choose an entry,
// press keys and commands, and read what the host frame was told.
#pragma once

#include "SharedSchema.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"
#include "ViewProtocol.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

namespace cardgui {

// A card page whose calls are caught instead of dialled.
template <class TPage>
class CallCaught : public TPage {
public:
    wxString digits, name;
    wxSize photo;
    int calls = 0;

protected:
    void PlaceCall(const wxString& d, const wxString& n, wxImage* p) override
    {
        ++calls;
        digits = d;
        name = n;
        photo = p ? p->GetSize() : wxSize();
    }
};

// A card test on both engines inside a transaction it started: the host frame it opens the
// sheet over and the hook of its dialogs; the transaction is rolled back at the end.
class CardSheetTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (!IsSkipped()) {
            ASSERT_EQ(m_session.StartTransaction(), S_OK);
        }
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        if (m_session.IsTransactionActive())
            m_session.Abort();
        SharedDbTest::TearDown();
    }
    // An account of the chart: the association in the high word of Tipo, the nature in the low one.
    long Conto(long company, long mastro, const wchar_t* codice, const wchar_t* nome, int associa, int natura)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                      std::to_wstring(company) + L", " + std::to_wstring(mastro) + L", " + codice + L", " + nome + L", " +
                          std::to_wstring((associa << 16) | natura) + L", 0");
    }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
};

inline wxTextCtrl* Edit(wxWindow* page, int id)
{
    return static_cast<wxTextCtrl*>(page->FindWindow(id));
}

inline wxChoice* List(wxWindow* page, int id)
{
    return static_cast<wxChoice*>(page->FindWindow(id));
}

inline std::vector<wxString> Items(const wxItemContainerImmutable* box)
{
    std::vector<wxString> items;
    for (unsigned i = 0; i < box->GetCount(); ++i)
        items.push_back(box->GetString(i));
    return items;
}

// A command of the page (a toolbar button, a menu entry).
inline void Command(wxWindow* page, int id)
{
    wxCommandEvent press(wxEVT_MENU, id);
    page->ProcessWindowEvent(press);
}

// The user's choice of an entry: the list's handler runs.
inline void Choose(wxChoice* list, int entry)
{
    list->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetEventObject(list);
    event.SetInt(entry);
    list->ProcessWindowEvent(event);
}

// A key going down or up in the edit.
inline void Key(wxWindow* edit, wxEventType type, int code)
{
    wxKeyEvent key(type);
    key.m_keyCode = code;
    key.SetEventObject(edit);
    edit->ProcessWindowEvent(key);
}

// Presses Ctrl+key on the page through its accelerator table; the command it gave (-1: none).
inline int CtrlKey(wxWindow* page, int key)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_controlDown = true;
    const int command = page->GetAcceleratorTable()->GetCommand(event);
    if (command != -1)
        Command(page, command);
    return command;
}

// The kinds of the WM_DATACHANGED notices the frame was sent (it must record them).
inline std::vector<WPARAM> Changed(const testenv::CTestFrame& frame)
{
    testenv::PumpEvents();
    std::vector<WPARAM> kinds;
    for (const auto& m : frame.GetMessages())
        if (m.message == WM_DATACHANGED)
            kinds.push_back(m.wParam);
    return kinds;
}

// The wParam and lParam of each such message the frame answered, in order.
inline std::vector<std::pair<WPARAM, LPARAM>> Asked(const testenv::CTestFrame& frame, UINT message)
{
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    for (const auto& m : frame.GetMessages())
        if (m.message == message)
            asked.emplace_back(m.wParam, m.lParam);
    return asked;
}

} // namespace cardgui
