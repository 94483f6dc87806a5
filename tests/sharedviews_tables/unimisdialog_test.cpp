// "Gestione Unità di Misura" run modally under Xvfb on both engines: the list's order and sort
// arrows, the commands and their messages, the stock rows renamed with a unit, the keyboard,
// and the transaction (OK keeps, Annulla takes back, a caller's transaction is left alone, a
// failed commit keeps the dialog open).
#include "TableDialogFixture.h"

#include "CommitFailure.h"
#include "Gui.h"
#include "MakerSite.h"
#include "OwnServer.h"
#include "SaveRetry.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"
#include "tables/UniMisDialog.h"
#include "ui/ListCtrl.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <memory>

namespace {

using tablestest::TableDialogTest;

constexpr long kDitta = 1;

class UniMisDialogTest : public TableDialogTest {
protected:
    void SetUp() override
    {
        TableDialogTest::SetUp();
        if (IsSkipped())
            return;
        kg = Unit(L"KG", L"'Chilogrammi'");
        pz = Unit(L"PZ", L"'Pezzi'");
        mt = Unit(L"MT", L"'Metri'");
        Unit(L"XX", L"'Altra ditta'", 2);
        // a1: base PZ, second KG; a2: base KG.
        const long a1 = Insert(L"Articoli", L"IDArticolo", L"IDDitta, IDUMBase, IDUMSecondo",
                               std::to_wstring(kDitta) + L", " + std::to_wstring(pz) + L", " + std::to_wstring(kg));
        const long a2 = Insert(L"Articoli", L"IDArticolo", L"IDDitta, IDUMBase", std::to_wstring(kDitta) + L", " +
                                                                                  std::to_wstring(kg));
        Insert(L"Giacenze", L"IDArticolo", L"IDArticolo, UM1, UM2", std::to_wstring(a1) + L", 'PZ', 'KG'");
        Insert(L"Giacenze", L"IDArticolo", L"IDArticolo, UM1, UM2", std::to_wstring(a2) + L", 'KG', NULL");
    }

    long Unit(const wchar_t* sigla, const wchar_t* descrizione, long ditta = kDitta)
    {
        return Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione",
                      std::to_wstring(ditta) + L", '" + sigla + L"', " + descrizione);
    }

    // Both tables as text, in key order.
    std::wstring Tables()
    {
        std::wstring text;
        for (const wchar_t* sql : {L"SELECT IDUM, Sigla, Descrizione FROM UnMis ORDER BY IDUM",
                                   L"SELECT IDArticolo, UM1, UM2 FROM Giacenze ORDER BY IDArticolo"}) {
            shvw::CBoundQuery query;
            if (shvw::OpenBound(query, m_session, sql, {}) != S_OK)
                return L"query failed";
            for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext())
                for (DBORDINAL c = 1; c <= 3; ++c) {
                    std::wstring value;
                    text += query.GetValue(c, value) == DBSTATUS_S_OK ? value : L"<null>";
                    text += c == 3 ? L"\n" : L"|";
                }
        }
        return text;
    }

    void Open(CUniMisDialog& dialog, long idum = 0)
    {
        dialog.m_session = m_session;
        dialog.m_nIDDitta = kDitta;
        dialog.m_nIDUM = idum;
    }

    long kg = 0, pz = 0, mt = 0;
};

TEST_P(UniMisDialogTest, ListOpensBySiglaAndTitleClicksCycleTheArrowsWithTheColumnShaded)
{
    GetAppProfile().WriteProfileInt("Lists", "ColUMis0", 100);
    GetAppProfile().WriteProfileInt("Lists", "ColUMis1", 150);
    CUniMisDialog dialog;
    Open(dialog, pz);
    Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        EXPECT_EQ(d.GetTitle(), L"Gestione Unità di Misura");
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"KG", L"MT", L"PZ"}));
        EXPECT_TRUE(d.GetHeader().IsAscending(0));
        EXPECT_EQ(Selected(d), 2);
        d.FlushRefresh();
        EXPECT_EQ(Edit(d, CUniMisDialog::IDC_SIGLA), L"PZ");
        EXPECT_EQ(Edit(d, CUniMisDialog::IDC_DESCRIZIONE), L"Pezzi");
        EXPECT_TRUE(d.GetToolBar()->GetToolEnabled(CTableDialog::ID_ELIMINA));

        // Stripes by row; the sorted column darker, more so when descending.
        wxColour text, sorted0, plain0, plain1;
        d.StripeColours(0, 0, text, sorted0);
        d.StripeColours(0, 1, text, plain0);
        d.StripeColours(1, 1, text, plain1);
        EXPECT_NE(plain0, plain1);
        EXPECT_LT(sorted0.Red() + sorted0.Green() + sorted0.Blue(), plain0.Red() + plain0.Green() + plain0.Blue());

        ClickTitle(d, 0);
        EXPECT_TRUE(d.GetHeader().IsDescending(0));
        EXPECT_EQ(Column(d, 0), (std::vector<wxString>{L"PZ", L"MT", L"KG"}));
        wxColour descending;
        d.StripeColours(0, 0, text, descending);
        EXPECT_LT(descending.Red() + descending.Green() + descending.Blue(),
                  sorted0.Red() + sorted0.Green() + sorted0.Blue());
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsNothing(0));
        EXPECT_TRUE(d.GetHeader().IsAscending(1));
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"Chilogrammi", L"Metri", L"Pezzi"}));
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsDescending(1));
        EXPECT_EQ(Column(d, 1), (std::vector<wxString>{L"Pezzi", L"Metri", L"Chilogrammi"}));
        ClickTitle(d, 1);
        EXPECT_TRUE(d.GetHeader().IsAscending(1));

        EXPECT_EQ(d.GetList()->GetColumnWidth(0), 100);
        d.GetList()->SetColumnWidth(0, 10);
        d.GetList()->SetColumnWidth(1, 170);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColUMis0", 0), 20);
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColUMis1", 0), 170);
}

TEST_P(UniMisDialogTest, CommandsCheckTheSymbolRenameTheStockAndRefuseAUnitInUse)
{
    const long giacenzeOther = Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE UM1 = 'KG'");
    ASSERT_EQ(giacenzeOther, 1);
    CUniMisDialog dialog;
    Open(dialog);
    Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"");
        Tool(d, CTableDialog::ID_INSERISCI);
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.messages(), (std::vector<wxString>{L"Il campo non può avere valore nullo!",
                                                          L"Il campo non può avere valore nullo!"}));

        // Inserted with an empty description: NULL, and the new unit is the current one.
        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"LT");
        SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"");
        Tool(d, CTableDialog::ID_INSERISCI);
        const long lt = Scalar(L"SELECT IDUM FROM UnMis WHERE Sigla = 'LT' AND Descrizione IS NULL");
        EXPECT_GT(lt, 0);
        EXPECT_EQ(d.m_nIDUM, lt);
        EXPECT_EQ(Column(d, 0).back(), L"LT");
        EXPECT_EQ(Selected(d), 3);

        // A symbol with an apostrophe renames the stock rows of exactly the articles using it.
        Select(d, 2); // PZ
        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"P'Z");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(Column(d, 0)[2], L"P'Z");
        Select(d, 0); // KG
        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"KGM");
        SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Chili");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE UM1 = 'P''Z' AND UM2 = 'KGM'"), 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE UM1 = 'KGM' AND UM2 IS NULL"), 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'KGM' AND Descrizione = 'Chili'"), 1);

        Select(d, 2);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Pezzi utilizzata negli articoli, impossibile continuare!");
        EXPECT_EQ(d.GetList()->GetItemCount(), 4);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
}

TEST_P(UniMisDialogTest, DeletesSelectTheRowBeforeAndTheLastOneLeavesNoUnit)
{
    ASSERT_EQ(m_session.Execute(L"DELETE FROM Articoli"), S_OK);
    const std::wstring before = Tables();
    CUniMisDialog dialog;
    Open(dialog);
    Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        // The first row: the new first one follows.
        Select(d, 0);
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(hook.last(), L"Eliminare definitivamente l'Unità di Misura: Chilogrammi?");
        d.FlushRefresh();
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(d.m_nIDUM, mt);
        EXPECT_EQ(Edit(d, CUniMisDialog::IDC_SIGLA), L"MT");
        // Another row: the one before it.
        Select(d, 1);
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        d.FlushRefresh();
        EXPECT_EQ(Selected(d), 0);
        EXPECT_EQ(d.m_nIDUM, mt);
        // The last one: no unit, the fields as they were.
        hook.Answer(wxID_YES);
        Tool(d, CTableDialog::ID_ELIMINA);
        EXPECT_EQ(d.GetList()->GetItemCount(), 0);
        EXPECT_EQ(d.m_nIDUM, 0);
        EXPECT_EQ(Edit(d, CUniMisDialog::IDC_SIGLA), L"MT");
        Tool(d, CTableDialog::ID_SALVA);
        EXPECT_EQ(hook.last(), L"Selezionare l'unità di misura da modificare!");
        // OK without a row does nothing.
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        EXPECT_TRUE(d.IsModal());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    EXPECT_EQ(Tables(), before);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(UniMisDialogTest, KeyboardTypesUpperCaseWithinTheMaximaAndCtrlKeysActOnDisabledButtons)
{
    CUniMisDialog dialog;
    Open(dialog);
    const int result = Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        wxUIActionSimulator sim;
        auto* sigla = static_cast<wxTextCtrl*>(d.FindWindow(CUniMisDialog::IDC_SIGLA));
        auto* descrizione = static_cast<wxTextCtrl*>(d.FindWindow(CUniMisDialog::IDC_DESCRIZIONE));
        Select(d, -1);
        EXPECT_FALSE(d.GetToolBar()->GetToolEnabled(CTableDialog::ID_SALVA));
        d.Raise();
        sigla->SetFocus();
        testenv::PumpUntil([&] { return wxWindow::FindFocus() == sigla; }, std::chrono::seconds(3));
        sim.Text("abcdefg");
        EXPECT_TRUE(testenv::PumpUntil([&] { return sigla->GetValue() == L"ABCDE"; }, std::chrono::seconds(3)))
            << sigla->GetValue();
        descrizione->SetFocus();
        testenv::PumpUntil([&] { return wxWindow::FindFocus() == descrizione; }, std::chrono::seconds(3));
        sim.Text(std::string(55, 'x').c_str());
        testenv::PumpEvents();
        EXPECT_EQ(descrizione->GetValue(), wxString(50, 'x'));

        // Ctrl+S with no row and its button disabled: the command still runs.
        EXPECT_TRUE(CtrlKey(d, 'S', [&] { return !hook.messages().empty(); }));
        EXPECT_EQ(hook.last(), L"Selezionare l'unità di misura da modificare!");
        // Ctrl+Canc with a row selected and its button disabled: the in-use check answers.
        Select(d, 2); // PZ
        d.GetToolBar()->EnableTool(CTableDialog::ID_ELIMINA, false);
        EXPECT_TRUE(CtrlKey(d, WXK_DELETE, [&] { return hook.messages().size() == 2; }));
        EXPECT_EQ(hook.last(), L"Pezzi utilizzata negli articoli, impossibile continuare!");
        // Enter in the list presses OK.
        sim.Char(WXK_RETURN);
        EXPECT_TRUE(testenv::PumpUntil([&] { return !d.IsModal(); }, std::chrono::seconds(3)));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.m_nIDUM, pz);
}

TEST_P(UniMisDialogTest, OkCommitsTellsTheFrameAndAnnullaTakesEverythingBack)
{
    const std::wstring before = Tables();
    auto* frame = new testenv::CTestFrame;
    frame->ServeViews();
    {
        CUniMisDialog cancelled(frame);
        Open(cancelled, kg);
        const int result = Run<CUniMisDialog>(cancelled, [&](CUniMisDialog& d) {
            EXPECT_TRUE(d.OwnsTransaction());
            SetEdit(d, CUniMisDialog::IDC_SIGLA, L"LT");
            Tool(d, CTableDialog::ID_INSERISCI);
            Select(d, 2);
            SetEdit(d, CUniMisDialog::IDC_SIGLA, L"NR");
            Tool(d, CTableDialog::ID_SALVA);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    EXPECT_EQ(Tables(), before);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_TRUE(frame->GetMessages().empty());

    CUniMisDialog dialog(frame);
    Open(dialog, kg);
    const int result = Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"LT");
        SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Litri");
        Tool(d, CTableDialog::ID_INSERISCI);
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(dialog.m_nIDUM, Scalar(L"SELECT IDUM FROM UnMis WHERE Sigla = 'LT' AND Descrizione = 'Litri'"));
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].message, WM_UPDATEALLDATA);
    EXPECT_EQ(frame->GetMessages()[0].wParam, 3u);
    EXPECT_EQ(frame->GetMessages()[0].lParam, 0);
    frame->Destroy();
}

TEST_P(UniMisDialogTest, ACallersTransactionIsNeitherCommittedNorAborted)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    for (int ok : {1, 0}) {
        CUniMisDialog dialog;
        Open(dialog, kg);
        Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
            EXPECT_FALSE(d.OwnsTransaction());
            SetEdit(d, CUniMisDialog::IDC_SIGLA, ok ? L"OK" : L"NO");
            Tool(d, CTableDialog::ID_INSERISCI);
            EXPECT_TRUE(testenv::ClickButton(&d, ok ? wxID_OK : wxID_CANCEL));
        });
        EXPECT_TRUE(m_session.IsTransactionActive());
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla IN ('OK', 'NO')"), 2);
    ASSERT_EQ(m_session.Abort(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla IN ('OK', 'NO')"), 0);
}

// A commit that fails (a deferred check) keeps the dialog open. Where the engine ended the
// transaction with the failure, the dialog knows it owns none, and Annulla ends nothing.
TEST_P(UniMisDialogTest, AFailedCommitKeepsTheDialogOpen)
{
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    CUniMisDialog dialog;
    Open(dialog, kg);
    Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        ASSERT_TRUE(tablestest::BreakLanding(m_session, L"UnMis", d.HasDraft()));
        // Something typed, for OK to write.
        d.FlushRefresh();
        SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Chili");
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

TEST_P(UniMisDialogTest, HelpShowsVideoTwoAndIsDisabledWithoutTheSite)
{
    std::vector<wxString> opened;
    SetAddressLauncher([&](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    CUniMisDialog dialog;
    Open(dialog);
    Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
        EXPECT_TRUE(testenv::ClickButton(&d, CUniMisDialog::IDC_AIUTO));
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    SetAddressLauncher({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].EndsWith(L"/video/viewmovie.php?idmovie=2")) << opened[0];

    const wxString server = GetMakerServer();
    GetAppProfile().WriteProfileString("Update", "Server", wxString());
    CUniMisDialog offline;
    Open(offline);
    Run<CUniMisDialog>(offline, [&](CUniMisDialog& d) {
        EXPECT_FALSE(d.FindWindow(CUniMisDialog::IDC_AIUTO)->IsEnabled());
        EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
    });
    GetAppProfile().WriteProfileString("Update", "Server", server);
}

SHVW_ENGINES(UniMisDialogTest);

// On a server of the test's own, restarted or stopped while the dialog is open: a write finds the
// dialog's transaction gone with the connection. With nothing of the dialog's in it, the write is
// tried again on the connection opened again, at once when the server is back, on Riprova while it
// is away, the typing kept; OK then stores it. With earlier writes in it, the connection kept them
// and the write goes in after them. Never the server's text.
class UniMisRestartTest : public UniMisDialogTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("unita") : std::wstring();
    }
    void TearDown() override
    {
        UniMisDialogTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(UniMisRestartTest, AWriteAfterTheServerRestartsStoresWhatWasTypedAndOnlyLostWorkIsToldLost)
{
    ASSERT_TRUE(server && server->IsRunning());
    // Both servers' connections keep the window's work across a restart.
    const bool kept = true;
    // Restarted while the dialog is open with nothing written: Inserisci stores at once.
    {
        CUniMisDialog dialog;
        Open(dialog, kg);
        const int result = Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
            ASSERT_TRUE(server->Restart());
            SetEdit(d, CUniMisDialog::IDC_SIGLA, L"LT");
            SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Litri");
            Tool(d, CTableDialog::ID_INSERISCI);
            EXPECT_TRUE(hook.messages().empty()) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(dialog.m_nIDUM, Scalar(L"SELECT IDUM FROM UnMis WHERE Sigla = 'LT' AND Descrizione = 'Litri'"));
    }
    // Stopped: Salva offers Riprova with what was typed kept; the server back, Riprova saves it.
    // OK with nothing typed after a restart closes with the unit chosen.
    {
        int lost = 0;
        hook.onMessage = [&](const wxString& message) {
            if (message == saveretry::LostMessage() && ++lost == 1) {
                EXPECT_TRUE(server->Resume());
            }
        };
        CUniMisDialog dialog;
        Open(dialog, mt);
        const int result = Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
            d.FlushRefresh();
            SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Metri lineari");
            ASSERT_TRUE(server->Halt());
            Tool(d, CTableDialog::ID_SALVA);
            EXPECT_EQ(Edit(d, CUniMisDialog::IDC_DESCRIZIONE), L"Metri lineari");
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        });
        hook.onMessage = nullptr;
        EXPECT_EQ(result, wxID_OK) << hook.last();
        EXPECT_EQ(lost, 1);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'MT' AND Descrizione = 'Metri lineari'"), 1);

        CUniMisDialog chosen;
        Open(chosen, pz);
        EXPECT_EQ(Run<CUniMisDialog>(chosen, [&](CUniMisDialog& d) {
            d.FlushRefresh();
            ASSERT_TRUE(server->Restart());
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
        }), wxID_OK) << hook.last();
        EXPECT_EQ(chosen.m_nIDUM, pz);
        EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::LostMessage()});
    }
    // A unit added, then the server restarted: the connection kept the unit added, Salva goes in
    // after it with nothing to tell, and Annulla stores nothing.
    {
        CUniMisDialog dialog;
        Open(dialog, kg);
        Run<CUniMisDialog>(dialog, [&](CUniMisDialog& d) {
            SetEdit(d, CUniMisDialog::IDC_SIGLA, L"QL");
            Tool(d, CTableDialog::ID_INSERISCI);
            ASSERT_TRUE(server->Restart());
            SetEdit(d, CUniMisDialog::IDC_DESCRIZIONE, L"Quintali");
            Tool(d, CTableDialog::ID_SALVA);
            EXPECT_EQ(hook.last(), kept ? saveretry::LostMessage() : saveretry::LostWorkMessage());
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'QL'"), 0);
    }
    EXPECT_EQ(hook.messages().size(), kept ? 1u : 2u) << hook.last();
}

SHVW_SERVERS(UniMisRestartTest);

} // namespace
