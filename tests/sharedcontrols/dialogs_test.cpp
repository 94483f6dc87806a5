// The notice dialog and the progress window, shown for real under Xvfb.
#include "AvvisoDlg.h"
#include "MsgDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// The ways a user can leave the notice. No presses the wxID_CANCEL button, which is shown only for
// a question.
enum class Action { Ok, No, Escape, CloseBox };

// One row: the kind of notice, the user's answer, what DoModal must return and the expected
// m_bNoRepeat.
struct NoticeCase {
    int kind;
    Action action;
    int result;
    int noRepeat; // after the user ticked the box
};

class NoticeTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both dialogs take their title from the application's display name, so the tests set a
        // known one.
        wxTheApp->SetAppDisplayName("Brivolta Prova");
        frame = new testenv::CTestFrame;
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; pumping events lets it go before
        // the next test.
        frame->Destroy();
        testenv::PumpEvents();
    }

    testenv::CTestFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
};

TEST_F(NoticeTest, EachKindAndAnswer)
{
    // Escape and the close box mean No for a question and cancel for the other kinds. 0 and 7 lie
    // outside the known kinds and must still give a usable notice.
    const NoticeCase cases[] = {
        {AVVISO_WARNING, Action::Ok, IDOK, 1},          {AVVISO_WARNING, Action::Escape, IDCANCEL, 0},
        {AVVISO_WARNING, Action::CloseBox, IDCANCEL, 0}, {AVVISO_QUESTION, Action::Ok, IDYES, 1},
        {AVVISO_QUESTION, Action::No, IDNO, 0},          {AVVISO_QUESTION, Action::Escape, IDNO, 0},
        {AVVISO_QUESTION, Action::CloseBox, IDNO, 0},    {AVVISO_INFORMATION, Action::Ok, IDOK, 1},
        {AVVISO_INFORMATION, Action::Escape, IDCANCEL, 0}, {AVVISO_INFORMATION, Action::CloseBox, IDCANCEL, 0},
        {0, Action::Ok, IDOK, 1},                        {0, Action::Escape, IDCANCEL, 0},
        {7, Action::CloseBox, IDCANCEL, 0},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << static_cast<int>(c.action));
        CAvvisoDlg notice(frame);
        notice.m_strMessage = "Riga uno\nRiga due di Rossi & Figli";
        notice.m_nKind = c.kind;
        // Set up before DoModal, which does not return until the dialog closes; the lambda acts on
        // the dialog in the meantime.
        testenv::DriveNextModal<CAvvisoDlg>(hook, [&](CAvvisoDlg& dlg) {
            EXPECT_EQ(dlg.GetTitle(), "Brivolta Prova");
            auto* text = static_cast<wxStaticText*>(dlg.FindWindow(CAvvisoDlg::IDC_STATIC_TEXT));
            // GetLabelText removes mnemonic marks, so the & in the name survives only if the
            // dialog escaped it.
            EXPECT_EQ(text->GetLabelText(), "Riga uno\nRiga due di Rossi & Figli");
            auto* check = static_cast<wxCheckBox*>(dlg.FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO));
            EXPECT_TRUE(check->IsShown());
            EXPECT_EQ(check->GetLabel(), "&Non ripetere questo avviso in futuro");
            const bool question = c.kind == AVVISO_QUESTION;
            EXPECT_EQ(dlg.FindWindow(wxID_OK)->GetLabel(), question ? "Si" : "OK");
            EXPECT_EQ(dlg.FindWindow(wxID_CANCEL)->IsShown(), question);
            // Only the kinds 1 to 3 have an icon; the others show the notice without one.
            const bool known = c.kind >= 1 && c.kind <= 3;
            EXPECT_EQ(dlg.m_wndIcon->GetBitmap().IsOk(), known);
            // Ticked in each case, so the rows that expect 0 prove that the tick is dropped unless
            // the user confirms.
            check->SetValue(true);
            switch (c.action) {
            case Action::Ok:
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
                break;
            case Action::No:
                EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL));
                break;
            case Action::Escape: {
                // wx offers this event to the window before normal key handling, so the test needs
                // no real keyboard input.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                dlg.ProcessWindowEvent(escape);
                break;
            }
            case Action::CloseBox:
                dlg.Close();
                break;
            }
            // The answer must have ended the modal state, or DoModal would go on waiting.
            EXPECT_FALSE(dlg.IsModal());
        });
        EXPECT_EQ(notice.DoModal(), c.result);
        EXPECT_EQ(notice.m_bNoRepeat, c.noRepeat);
    }
}

TEST_F(NoticeTest, EmptyCheckTextShowsNoBox)
{
    CAvvisoDlg notice;
    notice.m_strMessage = "Fattura registrata.";
    notice.m_nKind = AVVISO_INFORMATION;
    // The empty text replaces the default wording seen in the test above and hides the box.
    notice.m_strCheckText = wxString();
    testenv::DriveNextModal<CAvvisoDlg>(hook, [&](CAvvisoDlg& dlg) {
        EXPECT_FALSE(dlg.FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO)->IsShown());
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(notice.DoModal(), IDOK);
    EXPECT_EQ(notice.m_bNoRepeat, 0);
}

TEST_F(NoticeTest, QuestionButtonsAreCentredFivePixelsApart)
{
    CAvvisoDlg notice(frame);
    notice.m_strMessage = "Codice già usato: continuare?";
    notice.m_nKind = AVVISO_QUESTION;
    notice.m_strCheckText = "&Ignora questo controllo in futuro";
    testenv::DriveNextModal<CAvvisoDlg>(hook, [&](CAvvisoDlg& dlg) {
        EXPECT_EQ(dlg.FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO)->GetLabel(), "&Ignora questo controllo in futuro");
        const wxRect yes = dlg.FindWindow(wxID_OK)->GetRect();
        const wxRect no = dlg.FindWindow(wxID_CANCEL)->GetRect();
        EXPECT_EQ(yes.width, no.width);
        EXPECT_EQ(yes.y, no.y);
        EXPECT_EQ(no.x - (yes.x + yes.width), 5);
        const int width = dlg.GetClientSize().x;
        // Compares the left margin with the right one. An odd remainder cannot be halved: 145 free
        // pixels give 72 and 73, hence the tolerance of 1.
        EXPECT_LE(std::abs(yes.x - (width - (no.x + no.width))), 1);
    });
    // The lambda presses nothing, and a question closed without an answer counts as No.
    EXPECT_EQ(notice.DoModal(), IDNO);
}

TEST_F(NoticeTest, ProgressWindowSurvivesCancelAndLaterCalls)
{
    auto* progress = new CMsgDlg;
    ASSERT_TRUE(progress->Create(frame));
    // Create only builds the window; it appears with the Show call below.
    EXPECT_FALSE(progress->IsShown());
    EXPECT_EQ(progress->GetId(), CMsgDlg::IDD);
    EXPECT_EQ(progress->GetTitle(), "Brivolta Prova");
    EXPECT_TRUE(progress->HasFlag(wxSTAY_ON_TOP));
    // The ids and the member pointers must lead to the same controls.
    EXPECT_EQ(progress->FindWindow(CMsgDlg::IDC_STATIC_MSG), progress->m_wndText);
    EXPECT_EQ(progress->FindWindow(CMsgDlg::IDC_PROGRESS_MSG), progress->m_wndProgress);
    // With a range of 10000, the 5000 set further down is half way.
    EXPECT_EQ(progress->m_wndProgress->GetRange(), 10000);
    EXPECT_EQ(progress->m_wndProgress->GetValue(), 0);
    EXPECT_EQ(progress->FindWindow(wxID_CANCEL)->GetLabel(), "&Annulla");
    progress->Show();
    testenv::PumpEvents();

    // The user presses "&Annulla", Escape and the close box: the window stays, and nothing
    // keeps asking to cancel.
    EXPECT_TRUE(testenv::ClickButton(progress, wxID_CANCEL));
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    progress->ProcessWindowEvent(escape);
    progress->Close();
    // A top-level window destroyed by the close would vanish only when pending events run, so they
    // are pumped before the checks.
    testenv::PumpEvents();
    EXPECT_TRUE(progress->IsShown());
    EXPECT_FALSE(progress->IsBeingDeleted());

    // After three attempts to dismiss the window, its controls must still take updates through the
    // same pointers.
    progress->m_wndText->SetLabelText("Creazione tabella: Clienti");
    progress->m_wndProgress->SetValue(5000);
    testenv::PumpEvents();
    EXPECT_EQ(progress->m_wndText->GetLabelText(), "Creazione tabella: Clienti");
    EXPECT_EQ(progress->m_wndProgress->GetValue(), 5000);

    progress->Hide();
    // Unlike Close, Destroy is not a request that the window can turn down.
    progress->Destroy();
    testenv::PumpEvents();
    // Neither the cancel attempts nor the updates may have raised a message box.
    EXPECT_TRUE(hook.messages().empty());
}

} // namespace
