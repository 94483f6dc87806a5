// The administrator password prompt, shown for real under Xvfb.
#include "PwsDlg.h"

#include "Gui.h"
#include "MessageBoxHook.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

namespace {

// Runs the password prompt modally, with a lambda registered on the hook before DoModal acting as
// the user. What was typed reaches m_strPassword only through OK, and the tests read it after the
// dialog has closed.
class PwsTest : public testing::Test {
protected:
    testenv::MessageBoxHook hook;
};

wxTextCtrl* Edit(CPwsDlg& dlg)
{
    return dynamic_cast<wxTextCtrl*>(dlg.FindWindow(CPwsDlg::IDC_EDIT_PASSWORD));
}

} // namespace

TEST_F(PwsTest, TakesAtMostTwentyMaskedCharacters)
{
    CPwsDlg pws;
    testenv::DriveNextModal<CPwsDlg>(hook, [&](CPwsDlg& dlg) {
        wxTextCtrl* edit = Edit(dlg);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->HasFlag(wxTE_PASSWORD));
        // Written one character at a time, as a keyboard would, so the limit is met in mid-typing:
        // the first twenty stay and the last five are dropped.
        for (wxUniChar c : wxString("abcdefghij0123456789XYZWK")) // 25 typed
            edit->WriteText(wxString(c));
        EXPECT_EQ(edit->GetValue(), "abcdefghij0123456789");
        EXPECT_TRUE(testenv::ClickButton(&dlg, CPwsDlg::IDC_BUTTON_AIUTO)); // does nothing
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_OK));
    });
    EXPECT_EQ(pws.DoModal(), IDOK);
    EXPECT_EQ(pws.m_strPassword, "abcdefghij0123456789");
    EXPECT_TRUE(hook.messages().empty());
}

TEST_F(PwsTest, CancelLeavesThePasswordAsItWas)
{
    CPwsDlg pws;
    pws.m_strPassword = "vecchia";
    testenv::DriveNextModal<CPwsDlg>(hook, [&](CPwsDlg& dlg) {
        // The field really changes before Cancel, so the old value found afterwards shows that the
        // edit was not copied back.
        Edit(dlg)->ChangeValue("nuova segreta");
        EXPECT_TRUE(testenv::ClickButton(&dlg, wxID_CANCEL));
    });
    EXPECT_EQ(pws.DoModal(), IDCANCEL);
    EXPECT_EQ(pws.m_strPassword, "vecchia");
}
