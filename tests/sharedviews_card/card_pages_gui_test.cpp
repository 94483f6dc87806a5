// The customer card's second and third pages in a real record sheet under Xvfb, on both
// engines, inside a transaction the test started, over a stand-in list view: the goods
// destination and the billing data following the address in a new customer's wizard, the
// agent and its host messages, the notes' hint, the bank chosen in the banks dialog, the
// credit line in the record's currency and the refresh when the card moves.
#include "SharedSchema.h"

#include "EditSel.h"
#include "Gui.h"
#include "HyperEdit.h"
#include "InputLock.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "ViewProtocol.h"
#include "data/ClientiSet.h"
#include "framework/BoundQuery.h"
#include "registers/FirstCli.h"
#include "registers/ForthCli.h"
#include "registers/SecondCli.h"
#include "registers/ThirdCli.h"
#include "tables/BancheDialog.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>

namespace {

using shvwtest::SharedDbTest;
using Cliente = ANAGRAFICHE::CClientiSet;
using S = CSecondCli;
using T = CThirdCli;

// The second page with its call caught instead of dialled.
class CSecondCliCall : public CSecondCli {
public:
    // Each call overwrites these, so they describe the last call only and stay empty until the
    // page has placed one.
    wxString digits, name;
    // Keeps just the size of the image handed over, so nothing here depends on how long that image
    // lives; a call without one leaves the default size.
    wxSize photo;

protected:
    void PlaceCall(const wxString& d, const wxString& n, wxImage* p) override
    {
        digits = d;
        name = n;
        photo = p ? p->GetSize() : wxSize();
    }
};

// Every test works on rows that SetUp inserts inside an open transaction and TearDown aborts, so
// nothing is left for the next test. The pages get the same session, which is how they can see
// rows that are not yet committed.
class CustomerPagesTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked again
        // here before the session is used.
        if (IsSkipped())
            return;
        // Must come before the first Insert: rows written ahead of the transaction would survive
        // the Abort in TearDown.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        // A second company, there only to own an agent that must not turn up in the first
        // company's list.
        altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
        const std::wstring d = std::to_wstring(ditta);
        sondrio = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Sondrio', 'I829', '23100', 'SO'");
        tirano = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Tirano', 'L175', '23037', 'SO'");
        dollaro = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Dollaro', '$', 'USA', 1.1");
        // The null symbol is deliberate: an amount in this currency must be shown with no prefix
        // at all.
        sterlina = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Sterlina', NULL, 'UK', 0.9");
        bank = Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin",
                      L"'Banca Alpina', 'Filiale 3', '05696', '11000', 'Via Banca 4', 'Sondrio', 'X'");
        // The last rows decide who is listed as an agent. Those with Tipo 2 and both names are
        // expected in the combo; the one with Tipo 1, the one without Nome and the one of the
        // other company must be left out.
        const wchar_t* cols = L"IDDitta, Codice, Cognome, Nome, Tipo, Telefono, Cellulare, EMail";
        bianchi = Insert(L"Dipendenti", L"IDDipendente", cols,
                         d + L", 'AG01', 'Bianchi', 'Luca', 2, '0342 555', '348 555', 'luca@bianchi.it'");
        neri = Insert(L"Dipendenti", L"IDDipendente", cols, d + L", 'AG02', 'Neri', 'Anna', 2, NULL, NULL, NULL");
        Insert(L"Dipendenti", L"IDDipendente", cols, d + L", 'DP01', 'Gialli', 'Carlo', 1, NULL, NULL, NULL");
        Insert(L"Dipendenti", L"IDDipendente", cols, d + L", 'AG03', 'Senzanome', NULL, 2, NULL, NULL, NULL");
        Insert(L"Dipendenti", L"IDDipendente", cols,
               std::to_wstring(altra) + L", 'AG09', 'Altrove', 'Ugo', 2, NULL, NULL, NULL");
        // The id is fetched by code and company together, the pair that identifies the row among
        // those inserted above.
        operaio = Scalar((L"SELECT IDDipendente FROM Dipendenti WHERE Codice = 'DP01' AND IDDitta = " + d).c_str());
        // This customer has a valid agent, a currency with a symbol and a credit line of 1234.5,
        // but no notes and no bank, so the notes tests start from a null column.
        rossi = Insert(L"Clienti", L"IDCliente",
                       L"IDDitta, Nazione, Codice, PerSoc, RagSoc, Nome, Indirizzo, IDComune, IDAgente, IDValuta, Fido, TelUff",
                       d + L", 'IT', 'C0001', 1, 'Rossi', 'Mario', 'Via Roma 1', " + std::to_wstring(sondrio) + L", " +
                           std::to_wstring(bianchi) + L", " + std::to_wstring(dollaro) + L", 1234.5, '0342 111'");
        // The counterpart for moving between records: notes filled in, no credit line, and an
        // agent of Tipo 1 that the combo does not offer.
        verdi = Insert(L"Clienti", L"IDCliente",
                       L"IDDitta, Nazione, Codice, RagSoc, IndirDest, IDComDest, IndirFatt, IDAgente, Notes, Fido",
                       d + L", 'IT', 'C0002', 'Impianti Verdi', 'Via Dest 2', " + std::to_wstring(tirano) +
                           L", 'Via Fatt 3', " + std::to_wstring(operaio) + L", 'Note di Verdi', NULL");
    }

    // Also runs after a skip or a failed SetUp, so both the frame and the transaction are checked
    // before they are closed. The windows go first, while the session their pages use is still in
    // its transaction.
    void TearDown() override
    {
        if (frame) {
            frame->Destroy();
            // Destroy on a top-level window only schedules its deletion; pumping the events lets
            // it happen before the transaction is aborted.
            testenv::PumpEvents();
        }
        if (m_session.IsTransactionActive())
            m_session.Abort();
        SharedDbTest::TearDown();
    }

    // Returns a rowset placed on the customer's row. The parameters must be set before the
    // opening, which filters by them. Failures are recorded with EXPECT because the fatal ASSERT
    // macros cannot be used in a function that returns a value.
    std::unique_ptr<Cliente> Open(long id)
    {
        auto cliente = std::make_unique<Cliente>();
        cliente->m_IDDittaParam = ditta;
        cliente->m_IDClienteParam = id;
        EXPECT_EQ(cliente->OpenRowset(m_session), S_OK);
        EXPECT_EQ(cliente->MoveFirst(), S_OK);
        return cliente;
    }

    // The four pages of one sheet, in the order in which Run adds them, so SetActivePage(1) is
    // `second` and SetActivePage(2) is `third`. The script receives them to reach their controls
    // directly.
    struct Pages {
        CFirstCli first;
        CSecondCliCall second;
        CThirdCli third;
        CForthCli forth;
    };

    // "Gestione Cliente" (or its wizard) on the record with the three pages, over a stand-in
    // list of the keys; the script drives it, other dialogs go to `others`.
    int Run(Cliente& cliente, std::vector<LPARAM> keys, bool wizard,
            const std::function<void(CPropSheetEx&, Pages&)>& script, std::function<int(wxDialog*)> others = nullptr)
    {
        // Kept in the fixture rather than in a local, so the messages it recorded can still be
        // read through Changed, and TearDown can destroy it even when a test ends early.
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        auto* view = new testenv::CTestListView(frame, keys);
        frame->SetActiveView(view);
        // Turns the record's key into its position in the list: with keys {rossi, verdi} and the
        // record on rossi the index is 0. The key must be among `keys`, otherwise the index is one
        // past the last row.
        view->Select(static_cast<int>(std::find(keys.begin(), keys.end(), cliente.m_IDCliente) - keys.begin()));
        CPropSheetEx sheet("Gestione Cliente", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        sheet.m_strRecordName = "Cliente";
        // Only the card moves between records; the wizard works on the single new one.
        sheet.m_bNavigation = !wizard;
        Pages pages;
        // All pages point to the same rowset, so what one page leaves in it the others read when
        // they are shown. The wizard's address and the change of currency both depend on this.
        pages.first.m_pSet = &cliente;
        pages.second.m_pSet = &cliente;
        pages.third.m_pSet = &cliente;
        pages.forth.m_pSet = &cliente;
        for (CCardPage* page :
             std::initializer_list<CCardPage*>{&pages.first, &pages.second, &pages.third, &pages.forth}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // Has to be armed before DoModal, which does not return until the sheet is closed. The
        // script runs while that call is in progress, so the locals captured by reference are
        // still alive.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); }, others);
        // The result is the id of the button that closed the sheet: IDOK, IDCANCEL or, in the
        // wizard, ID_WIZFINISH.
        return sheet.DoModal();
    }

    // The cast is unchecked: the id must belong to a text control on that page, and a missing one
    // gives a null pointer.
    static wxTextCtrl* Edit(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxChoice* Agenti(wxWindow* page) { return static_cast<wxChoice*>(page->FindWindow(S::IDC_COMBO_AGENTE)); }
    static std::vector<wxString> Items(wxChoice* box)
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            items.push_back(box->GetString(i));
        return items;
    }
    // Hands the page the event of a menu or shortcut command. It is processed before the call
    // returns, so its effects can be checked on the next line.
    static void Command(wxWindow* page, int id)
    {
        wxCommandEvent press(wxEVT_MENU, id);
        page->ProcessWindowEvent(press);
    }
    // Runs the control's focus handlers without moving the real focus, which makes the result
    // independent of the window manager. wxWindow::FindFocus does not reflect these events.
    static void Focus(wxWindow* edit, wxEventType type)
    {
        wxFocusEvent event(type, edit->GetId());
        event.SetEventObject(edit);
        edit->ProcessWindowEvent(event);
    }
    // The kinds of the register changes announced to the top window so far.
    std::vector<WPARAM> Changed()
    {
        // Lets posted messages reach the frame before they are counted. The list is cumulative:
        // after two announcements it holds both, not just the latest.
        testenv::PumpEvents();
        std::vector<WPARAM> kinds;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_DATACHANGED)
                kinds.push_back(m.wParam);
        return kinds;
    }
    // The column name is spliced into the statement, since only values can be bound, so it must be
    // a literal of the test. The text is also empty when no row is found; a null is therefore
    // checked with IsNull.
    std::wstring Column(const wchar_t* column, long id)
    {
        shvw::CBoundQuery query;
        std::wstring text;
        const std::wstring sql = std::wstring(L"SELECT ") + column + L" FROM Clienti WHERE IDCliente = ?";
        if (shvw::OpenBound(query, m_session, sql.c_str(), {static_cast<LONG>(id)}) == S_OK && query.MoveFirst() == S_OK)
            query.GetValue(1, text);
        return text;
    }
    // True only if the row exists and its column is null: a missing customer gives a count of 0
    // and so false.
    bool IsNull(const wchar_t* column, long id)
    {
        return Scalar((std::wstring(L"SELECT COUNT(*) FROM Clienti WHERE ") + column + L" IS NULL AND IDCliente = " +
                       std::to_wstring(id)).c_str()) == 1;
    }

    // Drives the modal dialogs for Run; its last() is added to the failed result checks to help
    // explain why a sheet closed differently.
    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    // Ids given by the database during SetUp; they differ from run to run, so the tests compare
    // against these and not against fixed numbers.
    long ditta = 0, altra = 0, sondrio = 0, tirano = 0, dollaro = 0, sterlina = 0, bank = 0;
    long bianchi = 0, neri = 0, operaio = 0, rossi = 0, verdi = 0;
};

TEST_P(CustomerPagesTest, ANewCustomersWizardCarriesTheAddressToDestinationAndBilling)
{
    // The new customer has no address, destination or billing data of its own, so whatever the
    // later pages show must come from the first one.
    const long id = Insert(L"Clienti", L"IDCliente", L"IDDitta, Nazione, Codice, RagSoc",
                           std::to_wstring(ditta) + L", 'IT', 'C0009', 'Nuovo'");
    auto cliente = Open(id);
    const int result = Run(*cliente, {id}, true, [&](CPropSheetEx& s, Pages& p) {
        // A wizard button counts as available only if it exists, is visible and is enabled.
        auto shown = [&](int bid) {
            wxWindow* w = s.FindWindow(bid);
            return w && w->IsShown() && w->IsEnabled();
        };
        // ChangeValue sends no text event, so nothing reacts to the typing itself; for the town
        // the lookup is called explicitly below.
        Edit(&p.first, CFirstCli::IDC_EDIT_INDIRIZZO)->ChangeValue("Via Nuova 5");
        auto* comune = static_cast<CEditSel*>(p.first.FindWindow(CFirstCli::IDC_EDIT_COMUNE));
        comune->ChangeValue("Tir");
        // Completes the prefix "Tir" to the one town that matches. It also has to settle the
        // town's id, which the final query checks on all three addresses.
        comune->Lookup();
        ASSERT_EQ(comune->GetValue(), "Tirano");
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_EQ(s.GetActivePage(), &p.second);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZNEXT));
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_INDIRIZZO)->GetValue(), "Via Nuova 5");
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_COMUNE)->GetValue(), "Tirano");
        // The wizard was given only the town; postcode and province come from its row in Comuni.
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_CAP)->GetValue(), "23037");
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_PROV)->GetValue(), "SO");
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_EQ(s.GetActivePage(), &p.third);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_EQ(Edit(&p.third, T::IDC_EDIT_INDFATT)->GetValue(), "Via Nuova 5");
        EXPECT_EQ(Edit(&p.third, T::IDC_EDIT_COMFATT)->GetValue(), "Tirano");
        EXPECT_EQ(Edit(&p.third, T::IDC_EDIT_CAPFATT)->GetValue(), "23037");
        EXPECT_EQ(Edit(&p.third, T::IDC_EDIT_FIDO)->GetValue(), ""); // no credit line
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_EQ(s.GetActivePage(), &p.forth);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZFINISH));
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
    });
    // An ASSERT that fails inside the script leaves only the lambda, not the test, so the result
    // of the sheet is checked again here.
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    // Writes the rowset's current values to the row, so the checks that follow read the table and
    // not the controls.
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_EQ(Column(L"Indirizzo", id), L"Via Nuova 5");
    EXPECT_EQ(Column(L"IndirDest", id), L"Via Nuova 5");
    EXPECT_EQ(Column(L"IndirFatt", id), L"Via Nuova 5");
    // The equalities are chained to the inserted town's id, so the count is 1 only if address,
    // destination and billing all hold that same id.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti WHERE IDComune = IDComDest AND IDComDest = IDComFatt AND "
                      L"IDComFatt = " + std::to_wstring(tirano) + L" AND IDCliente = " + std::to_wstring(id)).c_str()),
              1);
    EXPECT_TRUE(IsNull(L"Notes", id)); // the hint is never stored
}

TEST_P(CustomerPagesTest, TheAgentListShowsTheCompanysAgentsAndTheHostAnswersNewAndOpen)
{
    auto cliente = Open(rossi);
    const int result = Run(*cliente, {rossi, verdi}, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        CSecondCliCall& g = p.second;
        wxChoice* agenti = Agenti(&g);
        // The empty first entry stands for no agent; the two names follow in alphabetical order,
        // built from surname and name.
        EXPECT_EQ(Items(agenti), (std::vector<wxString>{"", "Bianchi Luca", "Neri Anna"}));
        // The combo and the code are read-only here: in this test the agent changes only through
        // the new and open commands.
        EXPECT_FALSE(agenti->IsEnabled());
        EXPECT_FALSE(Edit(&g, S::IDC_EDIT_CODAGENTE)->IsEnabled());
        EXPECT_EQ(agenti->GetStringSelection(), "Bianchi Luca");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_CODAGENTE)->GetValue(), "AG01");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_TELAGENTE)->GetValue(), "0342 555");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_CELAGENTE)->GetValue(), "348 555");
        auto* mail = static_cast<CHyperEdit*>(g.FindWindow(S::IDC_EDIT_MAILAGENTE));
        EXPECT_EQ(mail->GetValue(), "luca@bianchi.it");
        EXPECT_EQ(mail->GetURL(), "mailto:luca@bianchi.it");

        // Dialling the agent shows the customer's name.
        Command(&g, S::ID_CALL_CELL);
        // The number is stored as "348 555"; the space is dropped before the call.
        EXPECT_EQ(g.digits, "348555");
        EXPECT_EQ(g.name, "Rossi Mario");

        // The host refuses: nothing changes, nothing is announced.
        frame->ScriptAnswer(WM_RECORDNEW, S::kViewKindDipendenti, 0);
        Command(&g, S::ID_NEW_AGENTE);
        EXPECT_EQ(agenti->GetStringSelection(), "Bianchi Luca");
        EXPECT_TRUE(Changed().empty());
        // A new agent: the list again, that agent selected and shown, the change announced.
        frame->ScriptAnswer(WM_RECORDNEW, S::kViewKindDipendenti, neri);
        Command(&g, S::ID_NEW_AGENTE);
        EXPECT_EQ(agenti->GetStringSelection(), "Neri Anna");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_CODAGENTE)->GetValue(), "AG02");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_TELAGENTE)->GetValue(), "");
        EXPECT_EQ(mail->GetValue(), "");
        // Only the second request is announced, as the refused one left the list empty; 4 is the
        // kind carried by the change.
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{4}));
        frame->ScriptAnswer(WM_RECORDOPEN, S::kViewKindDipendenti, bianchi);
        Command(&g, S::ID_OPEN_AGENTE);
        EXPECT_EQ(agenti->GetStringSelection(), "Bianchi Luca");
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{4, 4}));
        std::vector<std::pair<WPARAM, LPARAM>> asked;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_RECORDNEW || m.message == WM_RECORDOPEN)
                asked.emplace_back(m.wParam, m.lParam);
        // In order: the refused request, the accepted one, and the opening. A new record is asked
        // for with 0, an opening with the id of the agent selected at that moment, which was still
        // neri.
        EXPECT_EQ(asked, (std::vector<std::pair<WPARAM, LPARAM>>{{4, 0}, {4, 0}, {4, neri}}));
        EXPECT_EQ(g.ToolTipText(S::ID_NEW_AGENTE), "Nuovo agente (Ctrl+N)");
        EXPECT_EQ(g.ToolTipText(S::ID_GEST_COM), "visualizza comuni (Ctrl+M)");

        // The next record: an agent of another kind shows as none, and is dropped at the save.
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        s.ProcessWindowEvent(next);
        ASSERT_EQ(cliente->m_IDCliente, verdi);
        // The agent's id is in the record but not in the list, so the selection falls back to
        // entry 0, the empty one.
        EXPECT_EQ(agenti->GetSelection(), 0);
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_CODAGENTE)->GetValue(), "");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_INDIRIZZO)->GetValue(), "Via Dest 2");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_NOTE)->GetValue(), "Note di Verdi");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_TRUE(IsNull(L"IDAgente", verdi));
    // Neri was selected only in passing; the agent chosen last before moving on is the one the
    // record keeps.
    EXPECT_EQ(Scalar((L"SELECT IDAgente FROM Clienti WHERE IDCliente = " + std::to_wstring(rossi)).c_str()), bianchi);
}

// Follows the notes through focus gained, lost with nothing typed, gained again and lost with
// text. The colour is checked with the value, because it is what tells the hint from real notes on
// screen.
TEST_P(CustomerPagesTest, NotesShowAGreyHintThatIsNeverStored)
{
    auto cliente = Open(rossi);
    const int result = Run(*cliente, {rossi}, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        wxTextCtrl* note = Edit(&p.second, S::IDC_EDIT_NOTE);
        const wxString hint = "Inserire le note sul cliente qui...\r\nPer andare a nuova riga premere INVIO.";
        EXPECT_EQ(note->GetValue(), hint);
        EXPECT_EQ(note->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        Focus(note, wxEVT_SET_FOCUS);
        EXPECT_EQ(note->GetValue(), "");
        EXPECT_EQ(note->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        Focus(note, wxEVT_KILL_FOCUS);
        EXPECT_EQ(note->GetValue(), hint);
        Focus(note, wxEVT_SET_FOCUS);
        // The text includes a line break and an apostrophe, which must both come back unchanged
        // from the column at the end.
        note->ChangeValue("Cancello verde;\nchiamare prima d'arrivare");
        Focus(note, wxEVT_KILL_FOCUS);
        EXPECT_EQ(note->GetForegroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_EQ(Column(L"Notes", rossi), L"Cancello verde;\nchiamare prima d'arrivare");
}

TEST_P(CustomerPagesTest, TheHintIsNeverStoredWhateverTheOrderOfFocusAndPages)
{
    // Declared first and so destroyed last, after the sheet that receives the real mouse input is
    // closed.
    testenv::DisplayInputLock inputLock;
    auto cliente = Open(rossi);
    const int result = Run(*cliente, {rossi}, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        wxTextCtrl* note = Edit(&p.second, S::IDC_EDIT_NOTE);
        // The customer has no notes, so what the control holds on first showing is the hint
        // itself.
        const wxString hint = note->GetValue();
        // The cursor in the notes with a click, then away to another page and back.
        wxUIActionSimulator sim;
        // Aims at the middle of the control, in screen coordinates as the simulator expects, away
        // from borders and scrollbars.
        sim.MouseMove(note->GetScreenPosition() + note->GetSize() / 2);
        testenv::PumpEvents();
        sim.MouseClick();
        // A real click arrives asynchronously, so the wait is for both effects: the focus on the
        // control and the hint cleared by it.
        ASSERT_TRUE(testenv::PumpUntil([&] { return wxWindow::FindFocus() == note && note->IsEmpty(); }));
        // Leaves the page while the notes are empty and focused, the state in which the hint could
        // be put back and then read as text.
        ASSERT_TRUE(s.SetActivePage(0));
        testenv::PumpEvents();
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        // Wherever the focus went, the hint is either shown greyed or gone, never the user's text.
        if (wxWindow::FindFocus() == note)
            EXPECT_TRUE(note->IsEmpty());
        else
            EXPECT_EQ(note->GetValue(), hint);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_TRUE(IsNull(L"Notes", rossi));
}

// The page has to be shown once, or the hint would not be on screen when OK reads the controls; no
// text is entered before that.
TEST_P(CustomerPagesTest, AnUntouchedHintStoresNullNotes)
{
    auto cliente = Open(rossi);
    ASSERT_EQ(Run(*cliente, {rossi}, false, [&](CPropSheetEx& s, Pages&) {
        ASSERT_TRUE(s.SetActivePage(1));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_TRUE(IsNull(L"Notes", rossi));
}

TEST_P(CustomerPagesTest, TheBankFromItsDialogAndTheCreditLineInTheRecordsCurrency)
{
    auto cliente = Open(rossi);
    int pickers = 0;
    // Answers whatever dialog opens over the sheet: the banks dialog gets the inserted bank and
    // OK, others are cancelled. The counter shows that the command opened exactly one.
    auto pick = [&](wxDialog* dialog) {
        ++pickers;
        if (auto* banche = dynamic_cast<CBancheDialog*>(dialog)) {
            banche->m_nIDBanca = bank;
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    };
    const int result = Run(*cliente, {rossi, verdi}, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(2));
        T& t = p.third;
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_FIDO)->GetValue(), "$ 1.234,50");
        ASSERT_TRUE(s.SetActivePage(0)); // read back with its symbol, shown again the same
        ASSERT_TRUE(s.SetActivePage(2));
        // COleCurrency takes units and ten-thousandths, so (1234, 5000) is 1234.50: the symbol and
        // the thousands point were parsed away without changing the amount.
        EXPECT_EQ(COleCurrency(cliente->m_Fido), COleCurrency(1234, 5000));
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_FIDO)->GetValue(), "$ 1.234,50");
        Edit(&t, T::IDC_EDIT_REA)->ChangeValue("SO-12345");
        Edit(&t, T::IDC_EDIT_CONTO)->ChangeValue("IT60X0542811101000000123456");
        EXPECT_EQ(static_cast<int>(Edit(&t, T::IDC_EDIT_CONTO)->GetValue().length()), 27);
        // The code entered is already 27 characters long; WriteText inserts at the cursor as
        // typing would, and the limit must refuse the extra character.
        Edit(&t, T::IDC_EDIT_CONTO)->WriteText("9");
        EXPECT_EQ(static_cast<int>(Edit(&t, T::IDC_EDIT_CONTO)->GetValue().length()), 27);
        // The banks dialog is modal and is answered by `pick` within this call, so the fields are
        // already filled on the next line.
        Command(&t, T::ID_GEST_BANCA);
        EXPECT_EQ(pickers, 1);
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_BANCA)->GetValue(), "Banca Alpina");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_ABI)->GetValue(), "05696");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_CAB)->GetValue(), "11000");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_CIN)->GetValue(), "X");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_AGENZIA)->GetValue(), "Filiale 3");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_INDBANCA)->GetValue(), "Via Banca 4");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_COMBANCA)->GetValue(), "Sondrio");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_REA)->GetValue(), "SO-12345"); // kept as typed
        EXPECT_EQ(t.ToolTipText(T::ID_GEST_BANCA), "Visualizza banche (Ctrl+H)");

        // Another currency in the record (as the accounting page leaves it): the new symbol at
        // the next showing; one without a symbol shows none.
        Edit(&t, T::IDC_EDIT_FIDO)->ChangeValue("2.000,25");
        ASSERT_TRUE(s.SetActivePage(0));
        // Set while another page is active: the credit line is formatted again only when its page
        // is shown, and leaving it first has already saved the typed amount.
        cliente->m_IDValuta = sterlina;
        ASSERT_TRUE(s.SetActivePage(2));
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_FIDO)->GetValue(), "2.000,25");
        ASSERT_TRUE(s.SetActivePage(0));
        cliente->m_IDValuta = dollaro;
        ASSERT_TRUE(s.SetActivePage(2));
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_FIDO)->GetValue(), "$ 2.000,25");

        // The next record: its billing and its null credit line; the record left is stored.
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        s.ProcessWindowEvent(next);
        ASSERT_EQ(cliente->m_IDCliente, verdi);
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_FIDO)->GetValue(), "");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_INDFATT)->GetValue(), "Via Fatt 3");
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_BANCA)->GetValue(), "");
        // Cancel concerns the record now shown. The one left behind was written when the card
        // moved on, so its bank, account and credit line are expected in the table without a
        // SetData here.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    }, pick);
    EXPECT_EQ(result, IDCANCEL) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT IDBanca FROM Clienti WHERE IDCliente = " + std::to_wstring(rossi)).c_str()), bank);
    EXPECT_EQ(Column(L"ContoBanca", rossi), L"IT60X0542811101000000123456");
    EXPECT_EQ(Column(L"REA", rossi), L"SO-12345");
    // The first rowset has moved to the other customer, so the stored amount is read through a new
    // one; FormatCurrency without a currency gives no symbol.
    auto stored = Open(rossi);
    EXPECT_EQ(FormatCurrency(COleCurrency(stored->m_Fido)), "2.000,25");
}

// Parameterised tests run only once they are instantiated; this supplies the engines for all the
// tests above.
SHVW_ENGINES(CustomerPagesTest);

} // namespace
