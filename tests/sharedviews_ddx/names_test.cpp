// Completion of first names and surnames from the names tables, on both engines, through a
// page that wires it as callers do.
#include "DdxTestPage.h"
#include "SharedSchema.h"

#include "Gui.h"
#include "UpdateCogNomi.h"

#include <wx/textctrl.h>

namespace {

class Names : public shvwtest::SharedDbTest {
protected:
    // The base fixture may skip or fail, but its return does not stop this override, so both
    // states are checked before any insert.
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Mario is inserted before Maria Luisa. "Mar" matches both, and the page test expects
        // Mario.
        for (const wchar_t* n : {L"Mario", L"Dario", L"Maria Luisa"})
            Insert(L"Nomi", L"IDNome", L"Nome", std::wstring(L"'") + n + L"'");
        // The values are spliced in as SQL literals, so the doubled apostrophe is stored as one:
        // D'Angelo.
        for (const wchar_t* n : {L"D''Angelo", L"Rossi"})
            Insert(L"Cognomi", L"IDCognome", L"Cognome", std::wstring(L"'") + n + L"'");
    }
};

TEST_P(Names, CompletesWithTheTailSelected)
{
    wxFrame frame(nullptr, wxID_ANY, "t");
    auto* edit = new wxTextCtrl(&frame, wxID_ANY);
    struct Case {
        bool bNome;
        const wchar_t* typed;
        const wchar_t* shown;
        // Where the selected tail starts, which is the length of what was typed: "Da" gives 2,
        // leaving "rio" selected. -1 means no selection is expected.
        long from;
    };
    const Case cases[] = {
        {true, L"Da", L"Dario", 2},
        {false, L"D'A", L"D'Angelo", 3},        // the apostrophe is plain text
        {false, L"Ro", L"Rossi", 2},
        {true, L"Maria L", L"Maria Luisa", 7},
        {true, L"Zz", L"Zz", -1},               // no match: untouched
        {false, L"'; DROP TABLE Cognomi; --", L"'; DROP TABLE Cognomi; --", -1},
        {true, L"%uisa", L"Maria Luisa", 5},    // a typed wildcard keeps its meaning
        {true, L"%%%%%%%%%%%%a", L"Mario", 0}, // longer than the completion: all selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.typed).ToStdString());
        // ChangeValue sends no text event, so only the direct call below can complete the text.
        edit->ChangeValue(c.typed);
        edit->SetSelection(0, 0);
        UpdateCogNomi(edit, m_session, c.bNome);
        EXPECT_EQ(edit->GetValue(), c.shown);
        long from = 0, to = 0;
        edit->GetSelection(&from, &to);
        if (c.from >= 0) {
            EXPECT_EQ(from, c.from);
            EXPECT_EQ(to, edit->GetLastPosition());
        } else {
            EXPECT_EQ(from, to);
        }
    }
    // Still the two rows from SetUp: the typed DROP TABLE was only ever matched as text.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cognomi"), 2);
}

TEST_P(Names, PageSkipsCompletionWhileDeleting)
{
    auto* page = new CDdxTestPage(&m_session);
    page->Show();
    testenv::PumpEvents();

    auto key = [&](wxEventType type, int code) {
        wxKeyEvent e(type);
        e.m_keyCode = code;
        e.SetEventObject(page->cognome);
        page->cognome->GetEventHandler()->ProcessEvent(e);
    };
    // Unlike ChangeValue, SetValue sends a text event, and that is what makes the page complete.
    page->cognome->SetValue("Ro");
    EXPECT_EQ(page->cognome->GetValue(), "Rossi");

    // "Ros" would become "Rossi" if no key were held. Each key is released before the next, so
    // each is tested alone.
    for (int code : {WXK_BACK, WXK_DELETE}) {
        key(wxEVT_KEY_DOWN, code);
        page->cognome->SetValue("Ros");
        EXPECT_EQ(page->cognome->GetValue(), "Ros");
        key(wxEVT_KEY_UP, code);
    }
    // With both keys up, completion works again.
    page->cognome->SetValue("Ross");
    EXPECT_EQ(page->cognome->GetValue(), "Rossi");
    page->nome->SetValue("Mar");
    EXPECT_EQ(page->nome->GetValue(), "Mario"); // the first row the engine returns
    page->Destroy();
    testenv::PumpEvents();
}

SHVW_ENGINES(Names);

} // namespace
