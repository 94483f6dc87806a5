/*
 * Tests the display check at start-up limits, the notice dialog with its "do not repeat" box, the
 * system name read from an os-release file, and the text of the about dialog. No dialog waits for
 * a user: a MessageBoxHook passes each wxDialog to a callback, which sets the check box and
 * returns the button id that ends it. Plain message boxes are read back from the hook instead. The
 * display tests and the about test share the global application profile, so each installs its own
 * before calling the code that uses it.
 */
#include "core/AboutDlg.h"
#include "AvvisoDlg.h"
#include "core/DisplayCheck.h"
#include "core/SystemInfo.h"

#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {

class DisplayCheckTest : public testing::Test {
protected:
    // Needed because ticked notices leave marks in the global profile, and a mark left from
    // another test would silence the notices that Thresholds counts.
    void SetUp() override { SetAppProfile(std::make_unique<CProfile>()); }

    // Answers every notice, ticking its box when asked, and records the notices' texts.
    void AnswerNotices(bool tick)
    {
        hook.onDialog = [this, tick](wxDialog* dialog) {
            auto* notice = dynamic_cast<CAvvisoDlg*>(dialog);
            // Any other dialog is cancelled and left out of the list, so the counts cover notices
            // alone.
            if (!notice)
                return static_cast<int>(wxID_CANCEL);
            notices.push_back(notice->m_strMessage);
            if (auto* box = dynamic_cast<wxCheckBox*>(notice->FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO)))
                box->SetValue(tick);
            return static_cast<int>(wxID_OK);
        };
    }

    testenv::MessageBoxHook hook;
    std::vector<wxString> notices;
};

TEST_F(DisplayCheckTest, Thresholds)
{
    AnswerNotices(false);
    EXPECT_TRUE(CheckDisplaySettings(1024, 768, 32));
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_TRUE(notices.empty());

    EXPECT_FALSE(CheckDisplaySettings(639, 479, 32));
    EXPECT_EQ(hook.last(), "La risoluzione del video è 639x479.\nLa risoluzione minima è di 640x480 per lavorare!");

    // Only both dimensions below the minimum refuse; one of them gives the notice.
    EXPECT_TRUE(CheckDisplaySettings(800, 479, 32));
    // Exactly the minimum size is accepted with a notice, and 16 bits add no colour notice, so the
    // total is two.
    EXPECT_TRUE(CheckDisplaySettings(640, 480, 16));
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], "La risoluzione del video è 640x480.\nSi consiglia almeno una risoluzione di 800x600 per lavorare al meglio!");

    // 800x600 meets the recommended size, so the third notice is about colours alone: 8 bits give
    // 2^8 = 256.
    EXPECT_TRUE(CheckDisplaySettings(800, 600, 8));
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[2], "La scheda video è configurata a 256 colori per pixel.\nSi consiglia di impostarla ad almeno 65.536 colori!");

    EXPECT_FALSE(CheckDisplaySettings(800, 600, 4));
    EXPECT_EQ(hook.last(), "La scheda video è configurata a 16 colori per pixel.\nImpostarla ad almeno 256 colori per lavorare!");
}

TEST_F(DisplayCheckTest, TickedNoticeIsNotRepeated)
{
    AnswerNotices(true);
    // One call falls short on both counts, size below 800x600 and 256 colours below 65,536, hence
    // two notices and two separate marks.
    EXPECT_TRUE(CheckDisplaySettings(640, 480, 8));
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "disavv", 0), 1);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "pixavv", 0), 1);
    // With both marks set even a tiny screen passes without a word.
    EXPECT_TRUE(CheckDisplaySettings(320, 240, 4));
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_TRUE(hook.messages().empty());
}

TEST(AvvisoDlg, QuestionReadsTheBoxOnlyOnYes)
{
    testenv::MessageBoxHook hook;
    // Captured by reference, so changing it later makes the same callback give the second dialog
    // another answer.
    int answer = wxID_NO;
    hook.onDialog = [&](wxDialog* dialog) {
        // The box is ticked whatever the answer, so a zero m_bNoRepeat after No means the tick was
        // ignored.
        static_cast<wxCheckBox*>(dialog->FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO))->SetValue(true);
        return answer;
    };
    CAvvisoDlg no;
    no.m_nKind = CAvvisoDlg::KIND_QUESTION;
    EXPECT_EQ(no.DoModal(), IDNO);
    EXPECT_EQ(no.m_bNoRepeat, 0);
    answer = wxID_YES;
    CAvvisoDlg yes;
    yes.m_nKind = CAvvisoDlg::KIND_QUESTION;
    EXPECT_EQ(yes.DoModal(), IDYES);
    EXPECT_EQ(yes.m_bNoRepeat, 1);
}

TEST(AvvisoDlg, WarningKeepsTheBoxOnlyOnOk)
{
    testenv::MessageBoxHook hook;
    int answer = wxID_CANCEL; // Escape or the close box
    hook.onDialog = [&](wxDialog* dialog) {
        static_cast<wxCheckBox*>(dialog->FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO))->SetValue(true);
        return answer;
    };
    // The kind is left at its default, which ends with OK or Cancel rather than Yes or No.
    CAvvisoDlg escaped;
    EXPECT_EQ(escaped.DoModal(), IDCANCEL);
    EXPECT_EQ(escaped.m_bNoRepeat, 0);
    answer = wxID_OK;
    CAvvisoDlg confirmed;
    EXPECT_EQ(confirmed.DoModal(), IDOK);
    EXPECT_EQ(confirmed.m_bNoRepeat, 1);
}

TEST(SystemInfo, VersionFromOsRelease)
{
    testenv::TempDir dir;
    testenv::WriteFile(dir / "a", "NAME=\"Debian GNU/Linux\"\nVERSION=\"12 (bookworm)\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    testenv::WriteFile(dir / "b", "NAME=Fedora\nVERSION=\"40\"\n");
    EXPECT_EQ(GetWindowsVersionFrom((dir / "a").string()), "Debian GNU/Linux 12 (bookworm)");
    // Without PRETTY_NAME the result is NAME, a space and VERSION, with the quotes stripped:
    // Fedora and "40" give Fedora 40.
    EXPECT_EQ(GetWindowsVersionFrom((dir / "b").string()), "Fedora 40");
    EXPECT_EQ(GetWindowsVersionFrom((dir / "missing").string()), "");
}

TEST(AboutDlg, ShowsComputerAndDatabaseKind)
{
    SetAppProfile(std::make_unique<CProfile>());
    // Written before the dialog is constructed, since its text is read straight after
    // construction, without showing it.
    GetAppProfile().WriteProfileString("Application", "DBMS", "SQLite");
    CAboutDlg dlg;
    EXPECT_EQ(dlg.GetTitle(), "Informazioni su Brivolta");
    const wxString text = static_cast<wxTextCtrl*>(dlg.FindWindow(CAboutDlg::IDC_EDIT_SYSTEM))->GetValue();
    EXPECT_TRUE(text.StartsWith("Nome Computer:\t\t" + wxGetHostName())) << text;
    EXPECT_NE(text.Find("\nTipo Base Dati:\t\tSQLite"), wxNOT_FOUND) << text;
    // The processor count depends on the machine, so just the label is checked, at the start of
    // its line.
    EXPECT_NE(text.Find("\nNumero Processori:\t\t"), wxNOT_FOUND);
}

} // namespace
