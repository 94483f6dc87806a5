// The posting with the program's own dialogs, in real windows on both engines: the success
// notice with its text and box (ticked, it does not come again), and the message of a chain of
// linked causals that comes back on itself.
#include "PostingFixture.h"

#include "AvvisoDlg.h"
#include "Gui.h"
#include "MessageBoxHook.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace {

using postingtest::CRow;

class PostingGuiTest : public postingtest::PostingFixture {
protected:
    // Posts in a transaction of its own through the dialogs of the program, the notice once committed.
    LONG PostShown(long fattura)
    {
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        docviews::CDialogPostingHost host(m_session, 1);
        docviews::CFatturaPosting posting(m_session, 1, host);
        LONG entry = 0;
        EXPECT_EQ(posting.Post(fattura, entry), S_OK);
        EXPECT_EQ(m_session.Commit(), S_OK);
        docviews::ShowPostingNotice(host, posting.Notice());
        return entry;
    }
    long Sale(long causale, const wchar_t* data)
    {
        const long fattura = Fattura(causale, data, c1, 0);
        Riga(fattura, L"100", L"1", iva22);
        return fattura;
    }

    testenv::MessageBoxHook hook;
};

TEST_P(PostingGuiTest, TheNoticeTellsTheNumbersAndItsTickedBoxKeepsItAway)
{
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    wxString text, box;
    int shown = 0;
    testenv::DriveNextModal<CAvvisoDlg>(hook, [&](CAvvisoDlg& dlg) {
        ++shown;
        auto* label = static_cast<wxStaticText*>(dlg.FindWindow(CAvvisoDlg::IDC_STATIC_TEXT));
        text = label ? label->GetLabelText() : wxString();
        auto* check = static_cast<wxCheckBox*>(dlg.FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO));
        box = check ? check->GetLabel() : wxString();
        if (GetParam() == db::Engine::SQLite)
            testenv::SaveWindowPicture(dlg, "posting_notice");
        if (check)
            check->SetValue(true);
        testenv::ClickButton(&dlg, wxID_OK);
    });
    EXPECT_GT(PostShown(Sale(vendita, L"2026-06-01 00:00:00")), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(text, L"La Fattura è stata registrata con successo.\n\nData: 01/06/2026\nNumero: 1\nNumero di Protocollo: 1");
    EXPECT_EQ(box, L"&Non mostrare più questa informazione");
    EXPECT_EQ(GetAppProfile().GetProfileInt(L"Settings", L"AvvRPN", 0), 1);

    EXPECT_GT(PostShown(Sale(vendita, L"2026-06-02 00:00:00")), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hook.messages().empty());
}

TEST_P(PostingGuiTest, AChainOfLinkedCausalsThatComesBackIsEndedWithItsMessage)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    // The transfer accounts have no register: the chooser answers at once with none.
    const long anello = Causale({{giroDare, true, 0}});
    const long ritorno = Causale({{giroAvere, false, 0, false, anello}});
    Exec(L"UPDATE CauConti SET IDCauFattColl = " + postingtest::N(ritorno) + L" WHERE IDConto = " +
         postingtest::N(giroDare));
    const long vendita = Causale({{ricavi, false, 0, false, anello}, {registro, false, 0}, {clienti, true, 0}});
    const LONG entry = PostShown(Sale(vendita, L"2026-06-03 00:00:00"));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Errore nell'elaborazione di una causale collegata!"}));
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + postingtest::N(entry)).c_str()), 5);
}

SHVW_ENGINES(PostingGuiTest);

} // namespace
