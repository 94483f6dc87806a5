// The completion edits and combo the pages use, and the upper-case and digits-only edits.
#include "Fixture.h"

#include "core/ComboText.h"
#include "core/EditComune.h"
#include "ui/EditStyle.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

namespace {

class CompletionTest : public PlantDatabaseTest {
protected:
    void SetUp() override
    {
        PlantDatabaseTest::SetUp();
        Exec(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('L''Aquila', 'AQ', '67100')");
        Exec(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('Albano', 'RM', '00199')");
        Exec(L"INSERT INTO Comuni (Comune, Provincia, CAP) VALUES ('Aardvark', 'XX', '00199')");
        m_town = new CEditComune(m_frame, wxID_ANY);
        m_cap = new CEditComune(m_frame, wxID_ANY);
        m_province = new wxTextCtrl(m_frame, wxID_ANY);
        m_town->m_pPartner = m_cap;
        m_cap->m_pPartner = m_town;
        m_town->m_pProvince = m_cap->m_pProvince = m_province;
        m_town->m_session = m_cap->m_session = m_session;
        m_cap->m_nMode = CEditComune::MODE_CAP;
    }

    static void Key(wxWindow* edit, int code)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        edit->ProcessWindowEvent(down);
    }

    // The edit as the last key typed leaves it: the text, the caret at its end, and the change
    // notification.
    static void Type(wxTextCtrl* edit, const wxString& text, int key = 'X')
    {
        Key(edit, key);
        edit->ChangeValue(text);
        edit->SetInsertionPointEnd();
        wxCommandEvent changed(wxEVT_TEXT, edit->GetId());
        changed.SetEventObject(edit);
        changed.SetString(text);
        edit->ProcessWindowEvent(changed);
    }

    CEditComune* m_town = nullptr;
    CEditComune* m_cap = nullptr;
    wxTextCtrl* m_province = nullptr;
};

TEST_F(CompletionTest, TownAndPostcodeCompleteFromTheFirstTownInTownOrder)
{
    const struct {
        bool cap;
        const char* typed;
        const char* town;
        const char* postcode;
        const char* province;
    } cases[] = {
        {false, "rom", "Roma", "00100", "RM"},
        {false, "Ro", "Roma", "00100", "RM"},        // Roma before Rovigo
        {false, "L'A", "L'Aquila", "67100", "AQ"},    // an apostrophe is a character of the name
        {false, "Alb", "Albano", "00199", "RM"},      // the postcode written is not looked up again
        {true, "001", "Aardvark", "00199", "XX"},     // town order, not postcode order
        {true, "451", "Rovigo", "45100", "RO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_town->ChangeValue(wxString());
        m_cap->ChangeValue(wxString());
        CEditComune* edit = c.cap ? m_cap : m_town;
        Type(edit, c.typed);
        EXPECT_EQ(m_town->GetValue(), c.town);
        EXPECT_EQ(m_cap->GetValue(), c.postcode);
        EXPECT_EQ(m_province->GetValue(), c.province);
        long from = 0, to = 0;
        edit->GetSelection(&from, &to);
        EXPECT_EQ(from, static_cast<long>(strlen(c.typed)));
        EXPECT_EQ(to, edit->GetLastPosition());
    }
}

TEST_F(CompletionTest, BackspaceAndDeleteDoNotCompleteAgain)
{
    for (int key : {WXK_BACK, WXK_DELETE}) {
        SCOPED_TRACE(key);
        m_cap->ChangeValue(wxString());
        Type(m_town, "Rom", key);
        EXPECT_EQ(m_town->GetValue(), "Rom");
        EXPECT_EQ(m_cap->GetValue(), "");
        Type(m_town, "Rom", 'M'); // another key completes again
        EXPECT_EQ(m_town->GetValue(), "Roma");
    }
}

TEST_F(CompletionTest, ComboPicksTheFirstItemInListOrder)
{
    const wxString items[] = {"Gasolio", "Gas naturale"};
    auto* combo = new CComboText(m_frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 2, items);
    combo->SetValue("gas");
    EXPECT_EQ(combo->GetValue(), "Gasolio");
    EXPECT_EQ(combo->GetSelection(), 0);
    long from = 0, to = 0;
    combo->GetSelection(&from, &to);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 7);
    combo->SetValue("gas n");
    EXPECT_EQ(combo->GetValue(), "Gas naturale");

    Key(combo, WXK_BACK);
    combo->SetValue("Gas");
    EXPECT_EQ(combo->GetValue(), "Gas");
    combo->SetValue("xyz");
    EXPECT_EQ(combo->GetValue(), "xyz");
}

// Types the keys as the user would: each goes to the edit's key handlers first, and what they
// let through is written where the caret is, as the edit itself would.
void TypeKeys(wxTextCtrl* edit, const wxString& keys)
{
    for (const wxUniChar c : keys) {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = static_cast<int>(c.GetValue());
        event.m_uniChar = static_cast<wxChar>(c.GetValue());
        event.SetEventObject(edit);
        if (!edit->ProcessWindowEvent(event))
            edit->WriteText(wxString(c));
    }
}

TEST_F(CompletionTest, UpperCaseAndDigitsOnlyEditsKeepTheCaret)
{
    auto* upper = new wxTextCtrl(m_frame, wxID_ANY);
    SetEditStyle(upper, ES_UPPERCASE);
    TypeKeys(upper, "ab1c");
    EXPECT_EQ(upper->GetValue(), "AB1C");
    EXPECT_EQ(upper->GetInsertionPoint(), 4);
    upper->SetInsertionPoint(2);
    TypeKeys(upper, "x");
    EXPECT_EQ(upper->GetValue(), "ABX1C");
    EXPECT_EQ(upper->GetInsertionPoint(), 3);
    upper->SetSelection(0, 2);
    TypeKeys(upper, "q");
    EXPECT_EQ(upper->GetValue(), "QX1C");

    auto* digits = new wxTextCtrl(m_frame, wxID_ANY);
    SetEditStyle(digits, ES_NUMBER);
    TypeKeys(digits, "1a-2 3");
    EXPECT_EQ(digits->GetValue(), "123");
    // Editing keys and shortcuts go on to the edit.
    const struct {
        int key;
        bool control;
    } keys[] = {{WXK_BACK, false}, {WXK_LEFT, false}, {WXK_DELETE, false}, {'v', true}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = k.key;
        event.m_uniChar = k.key < WXK_START ? k.key : WXK_NONE;
        event.SetControlDown(k.control);
        event.SetEventObject(digits);
        EXPECT_FALSE(digits->ProcessWindowEvent(event));
    }
    EXPECT_EQ(DigitsOnly(wxString::FromUTF8("a1-2 3½")), "123");

    // A paste: a digits-only edit keeps the digits of it, one that takes pastes as they are
    // keeps all of it, while its keys are still held to digits.
    auto* asIs = new wxTextCtrl(m_frame, wxID_ANY);
    SetEditStyle(asIs, ES_NUMBER | ES_PASTEASIS);
    TypeKeys(asIs, "4b");
    EXPECT_EQ(asIs->GetValue(), "4");
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("12*"));
    wxTheClipboard->Close();
    for (wxTextCtrl* edit : {digits, asIs}) {
        edit->SetInsertionPointEnd();
        wxClipboardTextEvent paste(wxEVT_TEXT_PASTE, edit->GetId());
        paste.SetEventObject(edit);
        edit->ProcessWindowEvent(paste);
    }
    EXPECT_EQ(digits->GetValue(), "12312");
    EXPECT_EQ(asIs->GetValue(), "412*");
}

} // namespace
