// "Gestione Cambi" run modally under Xvfb on both engines: the euro text following the value,
// the checks with their focus, insert, save and delete with the three use checks, F5 reaching
// the frame and refilling in the same order with the same currency, and the transaction.
#include "TableDialogFixture.h"

#include "CommitFailure.h"
#include "Gui.h"
#include "OwnServer.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/CambiDlg.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <memory>

namespace {

using tablestest::TableDialogTest;
using D = CCambiDlg;

// Seeds three currencies and drives the dialog by control identifiers. The rows are inserted as
// USA, Switzerland, Japan, but the dialog lists them by Stato, so at opening row 0 is GIAPPONE,
// row 1 STATI UNITI and row 2 SVIZZERA. The tests rely on those row numbers.
class CambiDlgTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        TableDialogTest::SetUp();
        // A skip raised in the base set-up returns from that function alone, so it has to be
        // tested here before the inserts use the session.
        if (IsSkipped())
            return;
        usa = Currency(L"STATI UNITI", L"USD", L"1.08");
        svizzera = Currency(L"SVIZZERA", L"CHF", L"0.94");
        giappone = Currency(L"GIAPPONE", L"JPY", L"160");
    }

    // Returns the key of the new row. The texts are pasted between quotes without escaping, so
    // they must hold no apostrophe, and valore goes in bare, so it must be an SQL number with a
    // decimal point ("1.08"), not the comma the dialog shows.
    long Currency(const wchar_t* stato, const wchar_t* simbolo, const wchar_t* valore)
    {
        return Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Valore, Aggiornabile",
                      std::wstring(L"'") + stato + L"', '" + simbolo + L"', " + valore + L", 1");
    }

    // Only sets the inputs; Run shows the dialog afterwards. m_nIDCambio works both ways: it names
    // the currency to select at opening and later holds the one selected, with 0 for none.
    void Open(D& dialog, long id = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDCambio = id;
    }

    // SetValue, unlike ChangeValue, sends the text event that a keystroke would, and the euro text
    // depends on it.
    static void Type(D& d, int id, const wxString& text) { static_cast<wxTextCtrl*>(d.FindWindow(id))->SetValue(text); }
    static wxString Euro(D& d) { return static_cast<wxStaticText*>(d.FindWindow(D::IDC_EURO))->GetLabel(); }
    // Focus changes arrive through the event loop, so the check pumps events until the control has
    // the focus and gives false after three seconds.
    static bool Focused(D& d, int id)
    {
        return testenv::PumpUntil([&] { return wxWindow::FindFocus() == d.FindWindow(id); }, std::chrono::seconds(3));
    }

    long usa = 0, svizzera = 0, giappone = 0;
};

TEST_P(CambiDlgTest, TheEuroTextFollowsTheValueAndAZeroOrEmptyValueIsRefused)
{
    D dialog;
    Open(dialog, svizzera);
    Run<D>(dialog, [&](D& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Cambi");
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"GIAPPONE", L"STATI UNITI", L"SVIZZERA"}));
        // The stored 1.08 is shown with a decimal comma and without trailing zeros, as 160 shows.
        EXPECT_EQ(Column(d, 2), (std::vector<wxString>{L"160", L"1,08", L"0,94"}));
        d.FlushRefresh();
        EXPECT_EQ(Edit(d, D::IDC_SIMBOLO), L"CHF");
        EXPECT_EQ(Edit(d, D::IDC_VALORE), L"0,94");
        // The expected text is divided in single precision and then widened. Eight decimals are
        // more than a float holds, so 1 / 0.94 worked out in double would print different last
        // digits.
        EXPECT_EQ(Euro(d), wxString::Format(L"Valore in Euro = %.8f", static_cast<double>(1.0f / 0.94f)));
        EXPECT_TRUE(static_cast<wxCheckBox*>(d.FindWindow(D::IDC_AGGIORNABILE))->GetValue());
        // The euro text is the reciprocal: 0,5 gives 1 / 0.5 = 2 and 4 gives 0.25. Empty, zero,
        // negative and non-numeric input all give a dash.
        const struct {
            const wchar_t* typed;
            const wchar_t* euro;
        } cases[] = {
            {L"0,5", L"Valore in Euro = 2.00000000"}, {L"4", L"Valore in Euro = 0.25000000"},
            {L"", L"Valore in Euro = -"},             {L"0", L"Valore in Euro = -"},
            {L"-2", L"Valore in Euro = -"},           {L"abc", L"Valore in Euro = -"},
        };
        for (const auto& c : cases) {
            Type(d, D::IDC_VALORE, c.typed);
            EXPECT_EQ(Euro(d), c.euro) << c.typed;
        }
        d.Raise();
        const struct {
            const wchar_t* stato;
            const wchar_t* simbolo;
            const wchar_t* valore;
            const wchar_t* message;
            int focus;
        } refusals[] = {
            {L"", L"EUR", L"1", L"Il campo non può avere valore nullo!", D::IDC_STATO},
            {L"EUROPA", L"", L"1", L"Il campo non può avere valore nullo!", D::IDC_SIMBOLO},
            {L"EUROPA", L"EUR", L"", L"Il campo non può avere valore nullo!", D::IDC_VALORE},
            {L"EUROPA", L"EUR", L"0", L"Il valore deve essere maggiore di zero!", D::IDC_VALORE},
            {L"EUROPA", L"EUR", L"-1", L"Il valore deve essere maggiore di zero!", D::IDC_VALORE},
        };
        // Insert and save must refuse alike, so each of the five cases runs under both tools,
        // making ten messages.
        for (int tool : {CTableDialog::ID_INSERISCI, CTableDialog::ID_SALVA})
            for (const auto& r : refusals) {
                // Moves the focus away first. The last three cases all expect the value field, and
                // without this a focus left by the case before would satisfy the check.
                d.FindWindow(D::IDC_DESCRIZIONE)->SetFocus();
                SetEdit(d, D::IDC_STATO, r.stato);
                SetEdit(d, D::IDC_SIMBOLO, r.simbolo);
                SetEdit(d, D::IDC_VALORE, r.valore);
                const std::size_t before = hook.messages().size();
                Tool(d, tool);
                EXPECT_EQ(hook.messages().size(), before + 1);
                EXPECT_EQ(hook.last(), r.message);
                EXPECT_TRUE(Focused(d, r.focus)) << r.message;
            }
        // Still the three seeded rows, so none of the refused inserts stored anything.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi"), 3);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(CambiDlgTest, InsertSaveAndDeleteAndACurrencyInUseIsKept)
{
    D dialog;
    Open(dialog, usa);
    Run<D>(dialog, [&](D& d) {
        SetEdit(d, D::IDC_STATO, L"REGNO UNITO");
        SetEdit(d, D::IDC_SIMBOLO, L"GBP");
        SetEdit(d, D::IDC_VALORE, L"0,85");
        SetEdit(d, D::IDC_DESCRIZIONE, L"");
        static_cast<wxCheckBox*>(d.FindWindow(D::IDC_AGGIORNABILE))->SetValue(false);
        Tool(d, CTableDialog::ID_INSERISCI);
        // The lookup also proves how the fields are stored: the empty description as NULL and the
        // cleared box as 0.
        const long gbp = Scalar(L"SELECT IDCambio FROM Cambi WHERE Simbolo = 'GBP' AND Descrizione IS NULL AND "
                                L"Aggiornabile = 0 AND Stato = 'REGNO UNITO'");
        EXPECT_GT(gbp, 0);
        EXPECT_EQ(d.m_nIDCambio, gbp);
        // The new row goes to the end and is not sorted in: REGNO UNITO would come before STATI
        // UNITI by name, yet it sits at row 3. That is why STATI UNITI is still row 1 below.
        EXPECT_EQ(Column(d, 1).back(), L"GBP");
        EXPECT_EQ(Selected(d), 3);

        Select(d, 1); // STATI UNITI
        SetEdit(d, D::IDC_VALORE, L"1,1");
        SetEdit(d, D::IDC_DESCRIZIONE, L"Dollaro");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(Column(d, 2)[1], L"1,1");
        // A range is used because a stored fraction such as 1.1 may not compare equal to its
        // decimal literal.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Simbolo = 'USD' AND Descrizione = 'Dollaro' AND "
                         L"Valore > 1.09 AND Valore < 1.11"),
                  1);

        // Each use, the first in the checks' order naming it; any company's use counts.
        const struct {
            const wchar_t* table;
            const wchar_t* key;
            const wchar_t* column;
            const wchar_t* message;
        } uses[] = {
            {L"Listini", L"IDListino", L"IDStato", L"USD utilizzata nei listini, impossibile continuare!"},
            {L"Fornitori", L"IDFornitore", L"IDValuta", L"USD utilizzata nei fornitori, impossibile continuare!"},
            {L"Clienti", L"IDCliente", L"IDValuta", L"USD utilizzata nei clienti, impossibile continuare!"},
        };
        for (const auto& use : uses) {
            // The uses pile up, since no round removes its row. In the second round both a price
            // list and a supplier use USD and the supplier is named; in the third the customer is.
            // The table therefore runs against the order of the checks, so that each new use takes
            // over the message.
            Insert(use.table, use.key, std::wstring(L"IDDitta, ") + use.column, L"2, " + std::to_wstring(usa));
            Tool(d, CTableDialog::ID_ELIMINA);
            EXPECT_EQ(hook.last(), use.message);
        }
        // Three seeded currencies plus GBP: none of the refused deletes removed a row.
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi"), 4);

        // Deleting the first row selects the new first one; Ctrl+Canc asks as the tool does.
        Select(d, 0);
        // The answer is queued before the key is sent, because the question is modal and would
        // otherwise wait.
        hook.Answer(wxID_YES);
        EXPECT_TRUE(CtrlKey(d, WXK_DELETE, [&] { return d.GetList()->GetItemCount() == 3; }));
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente la valuta: JPY?");
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(d.m_nIDCambio, usa);
        EXPECT_EQ(Edit(d, D::IDC_SIMBOLO), L"USD");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Simbolo = 'JPY'"), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(CambiDlgTest, DeletingTheOnlyCurrencyLeavesNone)
{
    ASSERT_EQ(m_session.Execute(L"DELETE FROM Cambi WHERE Simbolo <> 'CHF'"), S_OK);
    D dialog;
    // With no key given the dialog still has the only row selected, so the delete below needs no
    // Select.
    Open(dialog);
    Run<D>(dialog, [&](D& d) {
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(d.GetList()->GetItemCount(), 0);
        EXPECT_EQ(d.m_nIDCambio, 0);
        EXPECT_EQ(Edit(d, D::IDC_SIMBOLO), L"");
        EXPECT_EQ(Euro(d), L"Valore in Euro = -");
        // With no currency selected there is no row to save to, so the tool reports it.
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Impossibile salvare i dati della valuta!");
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(CambiDlgTest, F5ReachesTheFrameAndTheRefillKeepsTheOrderAndTheCurrency)
{
    // The frame lives on the heap because Destroy deletes it later, from the event loop. The
    // dialog on the stack is thus gone before its frame.
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    frame->RecordMessages(WM_UPDATECAMBI);
    // Starts from a width other than the 5 set below, so the final check can pass only if the
    // dialog wrote the new width on closing, even by Annulla.
    GetAppProfile().WriteProfileInt("Lists", "ColCam1", 70);
    D dialog(frame);
    Open(dialog, usa);
    Run<D>(dialog, [&](D& d) {
        // The first click sorts the column ascending, the second turns it to descending.
        ClickTitle(d, 2);
        ClickTitle(d, 2);
        EXPECT_TRUE(d.GetHeader().IsDescending(2));
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"JPY", L"USD", L"CHF"}));
        EXPECT_EQ(Selected(d), 1);
        // Another user's new currency shows after the refill.
        Currency(L"BRASILE", L"BRL", L"6");
        // The simulated key goes to whichever window has the focus, so the dialog is raised and
        // the list focused before F5.
        d.Raise();
        d.GetList()->SetFocus();
        testenv::PumpUntil([&] { return wxWindow::FindFocus() == d.GetList(); }, std::chrono::seconds(3));
        wxUIActionSimulator().Char(WXK_F5);
        EXPECT_TRUE(testenv::PumpUntil([&] { return d.GetList()->GetItemCount() == 4; }, std::chrono::seconds(3)));
        EXPECT_TRUE(d.GetHeader().IsDescending(2));
        // The value 6 tells a numeric sort from a textual one: descending by number gives 160, 6,
        // 1.08, 0.94, while as text "6" would come before "160".
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"JPY", L"BRL", L"USD", L"CHF"}));
        // The selection follows the currency, not the row: USD moves from row 1 to row 2.
        EXPECT_EQ(Selected(d), 2);
        d.FlushRefresh();
        EXPECT_EQ(d.m_nIDCambio, usa);
        // The sorted column is not shaded.
        wxColour text, sorted, plain;
        d.StripeColours(0, 2, text, sorted);
        d.StripeColours(0, 1, text, plain);
        EXPECT_EQ(sorted, plain);
        d.GetList()->SetColumnWidth(1, 5);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_UPDATECAMBI);
    EXPECT_EQ(frame->GetMessages()[0].wParam, 0u);
    EXPECT_EQ(frame->GetMessages()[0].lParam, 0);
    // The widths are kept as they are.
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColCam1", 0), 5);
    frame->Destroy();
}

TEST_P(CambiDlgTest, AnnullaRestoresTheCurrenciesAndOkCommits)
{
    // Annulla runs first on purpose: it must bring JPY back, or the OK round would have no JPY in
    // row 0 to delete.
    for (bool ok : {false, true}) {
        D dialog;
        Open(dialog, usa);
        const int result = Run<D>(dialog, [&](D& d) {
            EXPECT_TRUE(d.OwnsTransaction());
            SetEdit(d, D::IDC_STATO, ok ? L"SI" : L"NO");
            SetEdit(d, D::IDC_SIMBOLO, L"X");
            SetEdit(d, D::IDC_VALORE, L"2");
            Tool(d, CTableDialog::ID_INSERISCI);
            Select(d, 0);
            hook.Answer(wxID_YES);
            Tool(d, CTableDialog::ID_ELIMINA);
            EXPECT_TRUE(testenv::ClickButton(&d, ok ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_EQ(result, ok ? wxID_OK : wxID_CANCEL);
        EXPECT_FALSE(m_session.IsTransactionActive());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Simbolo = 'JPY'"), ok ? 0 : 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Stato = 'NO'"), 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Stato = 'SI'"), ok ? 1 : 0);
    }
}

// A failed commit keeps the dialog open; where the engine ended the transaction the dialog owns
// none, and Annulla leaves nothing running.
TEST_P(CambiDlgTest, AFailedCommitKeepsTheDialogOpen)
{
    // Must come before the dialog opens, and is undone at the end of the test once the dialog has
    // closed.
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    D dialog;
    Open(dialog, usa);
    Run<D>(dialog, [&](D& d) {
        // A draft writes back only what changed: a row saved.
        d.FlushRefresh();
        Tool(d, CTableDialog::ID_SALVA);
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"Cambi", d.HasDraft()));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_EQ(hook.messages().size(), 1u);
        // A draft the failed landing brought back is still the dialog's own.
        EXPECT_EQ(d.OwnsTransaction(), m_session.IsTransactionActive() || d.HasDraft());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Probe"), 0);
    tablestest::DisarmCommitFailure(m_session);
}

SHVW_ENGINES(CambiDlgTest);

// On a server of the test's own, restarted while the dialog is open with nothing written: a
// change typed and saved goes in on the connection opened again, with no message, and OK keeps it.
class CambiRestartTest : public CambiDlgTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("cambi") : std::wstring();
    }
    // The base tears down first, while the server its session used is still running; only then is
    // the server dropped.
    void TearDown() override
    {
        CambiDlgTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(CambiRestartTest, AChangeSavedAfterTheServerRestartsGoesInAndOkKeepsIt)
{
    // The pointer is null until OwnDatabase has run, so it is tested before the call.
    ASSERT_TRUE(server && server->IsRunning());
    D dialog;
    Open(dialog, svizzera);
    const int result = Run<D>(dialog, [&](D& d) {
        d.FlushRefresh();
        ASSERT_TRUE(server->Restart());
        SetEdit(d, D::IDC_VALORE, L"0,95");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK) << hook.last();
    // The seeded 0.94 lies outside this range, so only the value typed after the restart can
    // satisfy it.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Cambi WHERE Simbolo = 'CHF' AND Valore > 0.949 AND Valore < 0.951"), 1);
}

SHVW_SERVERS(CambiRestartTest);

} // namespace
