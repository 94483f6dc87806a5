// A customer card on a MariaDB server while its work is parked (set aside on the server while the
// card waits for its user) and another workstation changes the same entry's contact lists: what
// the card's commands say meanwhile, and its OK's question, in a real sheet under Xvfb.
#include "SharedSchema.h"

#include "CardGui.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "data/ClientiSet.h"
#include "db/Parking.h"
#include "registers/ContactLists.h"
#include "registers/FirstCli.h"

#include <wx/combobox.h>

#include <memory>
#include <vector>

namespace {

using Cliente = ANAGRAFICHE::CClientiSet;
using F = CFirstCli;

// A later page of the card, with nothing of its own to store: a tab to switch to.
class CBlankPage : public CCardPage {
public:
    CBlankPage() : CCardPage(521, "Altro") {}
    wxString ToolTipText(int) const override { return wxString(); }

protected:
    void BuildControls() override { EndLayout(new wxBoxSizer(wxVERTICAL)); }
    void DoDataExchange(CDataExchange*) override {}
};

class ParkedCardTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        rossi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, PerSoc, RagSoc, Nome, Nazione, TelUff",
                       std::to_wstring(ditta) + L", 'C0001', 1, 'Rossi', 'Mario', 'IT', '0342 111'");
        ContactValues r;
        r[CK_TELUFF] = {"0342 111"};
        ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, rossi, r), S_OK);
        ASSERT_EQ(card.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
    }
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        if (card.IsTransactionActive())
            card.Abort();
        SharedDbTest::TearDown();
    }

    // "Gestione Cliente" on the card's session, over a stand-in list of the customer; the script
    // drives it.
    int Run(Cliente& cliente, const std::function<void(CPropSheetEx&, CFirstCli&)>& script)
    {
        frame = new testenv::CTestFrame;
        auto* view = new testenv::CTestListView(frame, {rossi});
        frame->SetActiveView(view);
        view->Select(0);
        CPropSheetEx sheet("Gestione Cliente", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.m_strRecordName = "Cliente";
        CFirstCli first;
        CBlankPage blank;
        first.m_pSet = &cliente;
        first.m_nIDDitta = ditta;
        first.m_nCurrentYear = 2026;
        for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &blank}) {
            page->m_session = card;
            sheet.AddPage(page);
        }
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, first); });
        return sheet.DoModal();
    }

    std::vector<wxString> Stored(int kind)
    {
        ContactValues values;
        EXPECT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, rossi, values));
        return values[kind];
    }

    static void Type(CFirstCli& f, int box, const wxString& text)
    {
        auto* combo = static_cast<wxComboBox*>(f.FindWindow(box));
        combo->SetValue(text);
        wxFocusEvent leave(wxEVT_KILL_FOCUS, combo->GetId());
        leave.SetEventObject(combo);
        combo->ProcessWindowEvent(leave);
    }

    db::CSession card, other;
    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    long ditta = 0, rossi = 0;
};

// The card stored the entry's lists at a tab switch and its work was parked; another workstation
// then stored the same entry's lists. The next tab switch takes the card's work up before its page
// reads anything, meets the change and asks at once (never "Annullare e inserire di nuovo i
// dati"). Sì stores the card's lists there; No keeps the card as typed with the other's lists
// stored, and its OK stores the card's lists after. Either way the card's lists are stored once,
// whole, as typed.
TEST_P(ParkedCardTest, ATabSwitchMeetingAChangeMeanwhileAsksAndKeepsTheTyping)
{
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "Sì" : "No");
        ContactValues first;
        first[CK_TELUFF] = {"0342 111"};
        ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, rossi, first), S_OK);
        ASSERT_EQ(card.StartTransaction(), S_OK);
        auto cliente = std::make_unique<Cliente>();
        cliente->m_IDDittaParam = ditta;
        cliente->m_IDClienteParam = rossi;
        ASSERT_EQ(cliente->OpenRowset(card), S_OK);
        ASSERT_EQ(cliente->MoveFirst(), S_OK);
        const std::size_t before = hook.messages().size();
        EXPECT_EQ(Run(*cliente, [&](CPropSheetEx& s, CFirstCli& f) {
            Type(f, F::IDC_COMBO_TELUFF, "0342 222");
            ASSERT_TRUE(s.SetActivePage(1));
            ASSERT_EQ(hook.messages().size(), before) << hook.last();
            // The main window's timer, the card left open.
            ASSERT_TRUE(db::ParkServerTransaction(card)) << db::WhyNotParked(card);
            ASSERT_TRUE(db::IsParked(card));
            ContactValues theirs;
            theirs[CK_EMAIL] = {"altrove@esempio.it"};
            ASSERT_EQ(other.StartTransaction(), S_OK);
            ASSERT_EQ(StoreContactValues(other, ANA_CLIENTI, rossi, theirs), S_OK) << "the idle card held the lists";
            ASSERT_EQ(other.Commit(), S_OK);

            ASSERT_TRUE(s.SetActivePage(0));
            Type(f, F::IDC_COMBO_TELUFF, "0342 333");
            hook.Answer(over ? wxID_YES : wxID_NO);
            s.SetActivePage(1);
            EXPECT_EQ(std::vector<wxString>(hook.messages().begin() + static_cast<std::ptrdiff_t>(before),
                                            hook.messages().end()),
                      std::vector<wxString>{saveretry::ChangedElsewhereQuestion()});
            EXPECT_EQ(cardgui::Items(static_cast<wxComboBox*>(f.FindWindow(F::IDC_COMBO_TELUFF))),
                      (std::vector<wxString>{"0342 111", "0342 222", "0342 333"}))
                << "the card keeps its typing";
            if (!over) {
                EXPECT_TRUE(Stored(CK_TELUFF).empty()) << "nothing of the card's stored on No";
                EXPECT_EQ(Stored(CK_EMAIL), std::vector<wxString>{"altrove@esempio.it"});
            }
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        }), IDOK) << hook.last();
        EXPECT_EQ(hook.messages().size(), before + 1) << hook.last();
        ASSERT_EQ(card.Commit(), S_OK);
        EXPECT_EQ(Stored(CK_TELUFF), (std::vector<wxString>{"0342 111", "0342 222", "0342 333"}));
        EXPECT_TRUE(Stored(CK_EMAIL).empty()) << "the card's lists stored whole, as it shows them";
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND IDAna = " + std::to_wstring(rossi))
                             .c_str()),
                  3)
            << "stored once";
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
            frame = nullptr;
        }
    }
}

// The other workstation's card stored the entry's lists again as they were (its OK stores them
// whole, under new keys) while this card's work was parked: the card's next tab switch and its OK
// ask nothing, and its lists are stored once, as typed.
TEST_P(ParkedCardTest, ListsStoredAgainUnchangedElsewhereAskNothing)
{
    ASSERT_EQ(card.StartTransaction(), S_OK);
    auto cliente = std::make_unique<Cliente>();
    cliente->m_IDDittaParam = ditta;
    cliente->m_IDClienteParam = rossi;
    ASSERT_EQ(cliente->OpenRowset(card), S_OK);
    ASSERT_EQ(cliente->MoveFirst(), S_OK);
    ContactValues asStored;
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, rossi, asStored));
    const std::size_t before = hook.messages().size();
    EXPECT_EQ(Run(*cliente, [&](CPropSheetEx& s, CFirstCli& f) {
        Type(f, F::IDC_COMBO_TELUFF, "0342 222");
        ASSERT_TRUE(s.SetActivePage(1));
        ASSERT_TRUE(db::ParkServerTransaction(card)) << db::WhyNotParked(card);
        ASSERT_EQ(other.StartTransaction(), S_OK);
        ASSERT_EQ(StoreContactValues(other, ANA_CLIENTI, rossi, asStored), S_OK);
        ASSERT_EQ(other.Commit(), S_OK);
        ASSERT_TRUE(s.SetActivePage(0));
        Type(f, F::IDC_COMBO_TELUFF, "0342 333");
        s.SetActivePage(1);
        EXPECT_EQ(hook.messages().size(), before) << hook.last();
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(hook.messages().size(), before) << hook.last();
    ASSERT_EQ(card.Commit(), S_OK);
    EXPECT_EQ(Stored(CK_TELUFF), (std::vector<wxString>{"0342 111", "0342 222", "0342 333"}));
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND IDAna = " + std::to_wstring(rossi)).c_str()),
              3)
        << "stored once";
}

// What the card's code check says of the change met: nothing lost while the card's work waits for
// the question; lost once a commit with the change unanswered gave the work up.
TEST_P(ParkedCardTest, TheChangeMetIsToldLostOnlyOnceTheWorkIsGone)
{
    ASSERT_EQ(card.StartTransaction(), S_OK);
    ContactValues typed;
    typed[CK_TELUFF] = {"0342 222"};
    ASSERT_EQ(StoreContactValues(card, ANA_CLIENTI, rossi, typed), S_OK);
    ASSERT_TRUE(db::ParkServerTransaction(card)) << db::WhyNotParked(card);
    ContactValues theirs;
    theirs[CK_EMAIL] = {"altrove@esempio.it"};
    ASSERT_EQ(StoreContactValues(other, ANA_CLIENTI, rossi, theirs), S_OK);
    const std::wstring check = L"SELECT IDCliente FROM Clienti WHERE Codice = ? AND IDDitta = ? AND IDCliente <> ?";
    const std::vector<SqlParam> params = {std::wstring(L"C0001"), LONG(ditta), LONG(0)};
    EXPECT_EQ(IsUnique(&card, check, params), 1);
    EXPECT_EQ(hook.last(), shvw::ChangedMeanwhileKeptMessage());
    EXPECT_TRUE(db::MetChangeMeanwhile(card));
    EXPECT_TRUE(db::IsParked(card)) << "still kept for the question";
    // Committed unanswered: never written over unasked, the work given up.
    const HRESULT committed = card.Commit();
    ASSERT_TRUE(FAILED(committed));
    GetOleError(committed);
    EXPECT_EQ(hook.last(), shvw::ChangedMeanwhileLostMessage());
    EXPECT_EQ(Stored(CK_EMAIL), std::vector<wxString>{"altrove@esempio.it"});
    EXPECT_TRUE(Stored(CK_TELUFF).empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, ParkedCardTest, ::testing::Values(db::Engine::MariaDB), ::shvwtest::EngineName);

} // namespace
