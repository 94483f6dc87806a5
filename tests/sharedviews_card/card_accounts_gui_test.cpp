// The accounting page of the customer and supplier cards, and the supplier's second page, in a
// real record sheet under Xvfb on both engines: the account tree of the party's kind over a
// fixture chart, the code edits completing as the user types (the card's company only), the
// table dialogs and the host's account card, the default currency of a foreign state, the
// discounts and the photo, and the refresh when the card moves.
#include "SharedSchema.h"

#include "ComboBoxExExt.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "data/ClientiSet.h"
#include "data/ContoTexts.h"
#include "data/FornitoriSet.h"
#include "framework/BoundQuery.h"
#include "registers/ForthCli.h"
#include "registers/SecondFor.h"
#include "registers/ThirdFor.h"
#include "tables/BancheDialog.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using shvwtest::SharedDbTest;
using Cliente = ANAGRAFICHE::CClientiSet;
using Fornitore = ANAGRAFICHE::CFornitoriSet;
using C = CForthCli;
using F = CThirdFor;

// Plays the user on the accounting pages and the supplier's second page inside a modal sheet, and
// checks both what the controls show and what ends up in the record. SetUp fills a chart and its
// tables for two companies in an open transaction, Open reads one card into a rowset, and Run
// shows a page over that rowset while a script drives it. Stored values are checked after Run
// returns, because OK writes them. The page and the rowset use the fixture's session, so they see
// its uncommitted rows until TearDown aborts the transaction.
class AccountingPageTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to return by itself or
        // the inserts would go on. TearDown runs for a skipped test too, which is why it checks
        // the frame and the transaction before using them.
        if (IsSkipped())
            return;
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
        // The chart: Tipo is the association in the high word, the nature in the low one.
        crediti = Conto(ditta, 0, L"'10'", L"'Crediti'", 1, 1);
        italia = Conto(ditta, crediti, L"'01'", L"'Clienti Italia'", 1, 1);
        // A customers' account without a code: the tree leaves it out but keeps its child. Terzo
        // is still listed at indent 2, its depth in the chart below Crediti and this account.
        senzaCodice = Conto(ditta, crediti, L"NULL", L"'Senza codice'", 1, 2);
        terzo = Conto(ditta, senzaCodice, L"'03'", L"'Terzo'", 1, 2);
        debiti = Conto(ditta, 0, L"'20'", L"'Debiti'", 2, 2);
        fornItalia = Conto(ditta, debiti, L"'01'", L"'Fornitori Italia'", 2, 2);
        // Belongs to the suppliers (2) while its child on the next line belongs to the customers
        // (1), so each party's tree takes only one of the two. Customers see Clienti Esteri at
        // indent 0, as its parent is not in their list; suppliers see this account as a bare "30",
        // since its name is NULL.
        misto = Conto(ditta, 0, L"'30'", L"NULL", 2, 1);
        esteri = Conto(ditta, misto, L"'07'", L"'Clienti Esteri'", 1, 3);
        // The same code '10' as Crediti, but in the other company: a list that did not filter by
        // company would show one entry too many.
        Conto(altra, 0, L"'10'", L"'Crediti altrui'", 1, 1);
        const std::wstring d = std::to_wstring(ditta), a = std::to_wstring(altra);
        iva22 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", d + L", 'IV22', 'Ordinaria', 0.22");
        iva10 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", d + L", 'IV10', 'Ridotta', 0.1");
        // The NULL code keeps this rate out of the VAT list, and the next rate is left out because
        // it is the other company's. Of the four rates, two are listed after the empty entry.
        Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", d + L", NULL, 'Senza codice', 0.04");
        Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", a + L", 'IV05', 'Altrui', 0.05");
        rimessa = Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", d + L", 'RD', 'Rimessa diretta'");
        riba = Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", d + L", 'RB60', 'Ri.Ba. 60 gg'");
        Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione", a + L", 'RX', 'Altrui'");
        dollaro = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Dollaro', '$', 'USA', 1.1");
        // The doubled quote is SQL's escape, so the stored state is Costa d'Avorio. It equals the
        // name of the place inserted below, which is how a card without a currency gets this one.
        franco = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore",
                        L"'Franco', 'CHF', 'Costa d''Avorio', 0.9");
        // Without a symbol the currency is not listed. Its state gives the tests a code that is in
        // the table but has no entry to select.
        Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Vecchia', NULL, 'VECCHIO', 1");
        avorio = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Costa d''Avorio', 'Z313', NULL, 'EE'");
        // This card has its account, currency, payment, VAT rate and first discount set. The next
        // one has none of them, only a place, so that the page's defaults show.
        rossi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, IDConto, IDValuta, IDPagamento, IDIva, Sconto1",
                       d + L", 'C0001', 'Rossi', " + std::to_wstring(italia) + L", " + std::to_wstring(dollaro) + L", " +
                           std::to_wstring(riba) + L", " + std::to_wstring(iva10) + L", 0.05");
        ivoriano = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, IDComune",
                          d + L", 'C0002', 'Kouassi', " + std::to_wstring(avorio));
        fornitore = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, IDConto",
                           d + L", 'F0001', 'Grossista', " + std::to_wstring(fornItalia));
    }

    // The code and name are pasted into the statement as SQL, so a text brings its own quotes and
    // NULL can be passed as it is. The mastro is the ID of the parent account, 0 for a root, so a
    // parent must be inserted before its children. Association 2 with nature 1 gives Tipo (2 <<
    // 16) | 1 = 131073.
    long Conto(long company, long mastro, const wchar_t* codice, const wchar_t* nome, int associa, int natura)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, IDMastro, Codice, Nome, Tipo, Type",
                      std::to_wstring(company) + L", " + std::to_wstring(mastro) + L", " + codice + L", " + nome + L", " +
                          std::to_wstring((associa << 16) | natura) + L", 0");
    }

    void TearDown() override
    {
        if (frame) {
            // Destroying a top-level window only queues its deletion, so the events are pumped to
            // complete it before the transaction and the base fixture go away.
            frame->Destroy();
            testenv::PumpEvents();
        }
        if (m_session.IsTransactionActive())
            m_session.Abort();
        SharedDbTest::TearDown();
    }

    // There is no general body: each record type needs its own specialisation, like the two after
    // the class, because the parameter members differ in name.
    template <class TSet>
    std::unique_ptr<TSet> Open(long id);

    // Runs a sheet with the page over the record; the script drives it, other dialogs go to
    // `others`.
    template <class TPage, class TSet>
    int Run(TSet& record, const std::function<void(CPropSheetEx&, TPage&)>& script,
            std::function<int(wxDialog*)> others = nullptr)
    {
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        CPropSheetEx sheet("Gestione", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        TPage page;
        // The page works directly on the caller's record, so the record must outlive the sheet,
        // and the caller reads the result from it afterwards. Record, session and company are set
        // before DoModal because the page fills its controls from them.
        page.m_pSet = &record;
        page.m_session = m_session;
        page.m_nIDDitta = ditta;
        sheet.AddPage(&page);
        // Armed before DoModal, which blocks until the sheet closes. The script runs inside that
        // call and must therefore end by clicking OK or Cancel itself. The captures by reference
        // hold because the page and the script both live until DoModal returns.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, page); }, others);
        return sheet.DoModal();
    }

    static wxTextCtrl* Edit(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxChoice* List(wxWindow* page, int id) { return static_cast<wxChoice*>(page->FindWindow(id)); }
    static std::vector<wxString> Items(const wxItemContainerImmutable* box)
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            items.push_back(box->GetString(i));
        return items;
    }
    static void Command(wxWindow* page, int id)
    {
        wxCommandEvent press(wxEVT_MENU, id);
        page->ProcessWindowEvent(press);
    }
    // Types the text into the edit as the user would: the change handler runs.
    static void Type(wxWindow* page, int id, const wxString& text)
    {
        // SetValue raises the text event that starts the completion; ChangeValue would set the
        // text silently. The tests use ChangeValue where no handler should run.
        Edit(page, id)->SetValue(text);
    }
    static void Choose(wxChoice* list, int entry)
    {
        // SetSelection raises no event, so the choice event is built and sent by hand; without it
        // the code edit beside the list would not follow.
        list->SetSelection(entry);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(entry);
        list->ProcessWindowEvent(event);
    }
    std::vector<WPARAM> Changed()
    {
        // Pumped first so that notices still in the queue reach the frame. The log is not cleared
        // here, so the result grows with each call in a test: {7}, then {7, 7}, then {7, 7, 7}.
        testenv::PumpEvents();
        std::vector<WPARAM> kinds;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_DATACHANGED)
                kinds.push_back(m.wParam);
        return kinds;
    }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    long ditta = 0, altra = 0, crediti = 0, italia = 0, senzaCodice = 0, terzo = 0, debiti = 0, fornItalia = 0;
    long misto = 0, esteri = 0, iva22 = 0, iva10 = 0, rimessa = 0, riba = 0, dollaro = 0, franco = 0, avorio = 0;
    long rossi = 0, ivoriano = 0, fornitore = 0;
};

template <>
std::unique_ptr<Cliente> AccountingPageTest::Open<Cliente>(long id)
{
    auto r = std::make_unique<Cliente>();
    r->m_IDDittaParam = ditta;
    r->m_IDClienteParam = id;
    // EXPECT rather than ASSERT: a failed ASSERT returns without a value, which does not compile
    // in a function that returns a pointer. The parameters must be set before the rowset opens,
    // since they select the company and the card.
    EXPECT_EQ(r->OpenRowset(m_session), S_OK);
    EXPECT_EQ(r->MoveFirst(), S_OK);
    return r;
}

template <>
std::unique_ptr<Fornitore> AccountingPageTest::Open<Fornitore>(long id)
{
    auto r = std::make_unique<Fornitore>();
    r->m_IDDittaParam = ditta;
    r->m_IDFornitoreParam = id;
    EXPECT_EQ(r->OpenRowset(m_session), S_OK);
    EXPECT_EQ(r->MoveFirst(), S_OK);
    return r;
}

TEST_P(AccountingPageTest, EachPartyListsItsAccountsAsATreeWithTheRecordsChoices)
{
    auto cliente = Open<Cliente>(rossi);
    Run<C>(*cliente, [&](CPropSheetEx& s, C& p) {
        CComboBoxExExt* conti = p.Conti();
        EXPECT_EQ(Items(conti), (std::vector<wxString>{"<Nessuno>", "10 (Crediti)", "01 (Clienti Italia)", "03 (Terzo)",
                                                       "07 (Clienti Esteri)"}));
        // Indents and images: "<Nessuno>", a parent of nature 1, leaves of natures 1, 2 and 3.
        const int indents[] = {0, 0, 1, 2, 0};
        // Runs parallel to the five entries. Terzo has nature 2 and its own leaf image, while
        // natures 1 and 3 share one; Crediti is drawn as a parent because Clienti Italia is listed
        // below it.
        const int images[] = {AI_NONE, AI_PARENT_13, AI_LEAF_13, AI_LEAF_24, AI_LEAF_13};
        for (int i = 0; i < 5; ++i) {
            COMBOBOXEXITEM item;
            item.mask = CBEIF_IMAGE | CBEIF_INDENT;
            item.iItem = i;
            ASSERT_TRUE(conti->GetItem(item));
            EXPECT_EQ(item.iIndent, indents[i]) << i;
            EXPECT_EQ(item.iImage, images[i]) << i;
        }
        // Entry 2 is Clienti Italia, the card's account, counting "<Nessuno>" as 0.
        EXPECT_EQ(conti->GetSelection(), 2);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(italia, &m_session, 1));
        // Sorted by their text, the empty entry first.
        EXPECT_EQ(Items(p.Iva()), (std::vector<wxString>{"", FormatNumber(0.1, 1) + " (Ridotta)",
                                                         FormatNumber(0.22, 1) + " (Ordinaria)"}));
        EXPECT_EQ(p.Iva()->GetStringSelection(), FormatNumber(0.1, 1) + " (Ridotta)");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "IV10");
        EXPECT_EQ(Items(p.Pagamenti()), (std::vector<wxString>{"", "Ri.Ba. 60 gg", "Rimessa diretta"}));
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODPAG)->GetValue(), "RB60");
        EXPECT_EQ(Items(p.Valute()), (std::vector<wxString>{"€. (Euro) [Comunità Economica Europea]", "$ (Dollaro)",
                                                            "CHF (Franco)"}));
        // The code of a currency is its state, not its symbol: the dollar shows "USA".
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "USA");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_SCONTO1)->GetValue(), FormatNumber(0.05, 1));
        EXPECT_EQ(p.ToolTipText(C::ID_GEST_CAMBIO), "Visualizza valute (Ctrl+R)");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    auto supplier = Open<Fornitore>(fornitore);
    Run<F>(*supplier, [&](CPropSheetEx& s, F& p) {
        EXPECT_EQ(Items(p.Conti()), (std::vector<wxString>{"<Nessuno>", "20 (Debiti)", "01 (Fornitori Italia)", "30"}));
        EXPECT_EQ(p.Conti()->GetSelection(), 2);
        // The supplier page's help is the host's.
        Command(&p, ID_HELP);
        // Searches the whole log for one match, so other messages recorded around it do not
        // matter.
        bool help = false;
        for (const auto& m : frame->GetMessages())
            help = help || (m.message == WM_ONLINEHELP && m.wParam == 2 && m.lParam == 3);
        EXPECT_TRUE(help);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(AccountingPageTest, CodeEditsCompleteFromTheCardsCompanyAndKeepTheChoiceWhenEmptied)
{
    auto cliente = Open<Cliente>(rossi);
    ASSERT_EQ(Run<C>(*cliente, [&](CPropSheetEx& s, C& p) {
        // The account: the first entry whose complete code begins with the text.
        Type(&p, C::IDC_EDIT_CODCONTO, "10.0");
        // Crediti has only the code 10, which does not begin with "10.0", so the completion passes
        // over it to its child Clienti Italia and replaces the typed text with the child's
        // complete code.
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(italia, &m_session, 1));
        EXPECT_EQ(p.Conti()->GetSelection(), 2);
        Type(&p, C::IDC_EDIT_CODCONTO, "");
        EXPECT_EQ(p.Conti()->GetSelection(), 2); // emptied: the account stays
        // VAT: "*" is a wildcard; another company's code is never offered.
        Type(&p, C::IDC_EDIT_CODIVA, "IV*2");
        // IV10 has no 2 after the "IV", so the pattern leaves only IV22, and the edit takes the
        // full code in place of the pattern.
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "IV22");
        EXPECT_EQ(p.Iva()->GetStringSelection(), FormatNumber(0.22, 1) + " (Ordinaria)");
        Type(&p, C::IDC_EDIT_CODIVA, "IV05");
        // IV05 exists, but only in the other company, so nothing matches and the rate chosen
        // before stays.
        EXPECT_EQ(p.Iva()->GetStringSelection(), FormatNumber(0.22, 1) + " (Ordinaria)");
        Type(&p, C::IDC_EDIT_CODIVA, "IV'");
        // The apostrophe must reach the search as plain text and not break its statement; with no
        // match, the edit keeps what was typed.
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "IV'");
        Type(&p, C::IDC_EDIT_CODPAG, "RX");
        EXPECT_EQ(p.Pagamenti()->GetStringSelection(), "Ri.Ba. 60 gg");
        Type(&p, C::IDC_EDIT_CODPAG, "R*D");
        // RB60 also begins with R but has no D, so only RD fits.
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODPAG)->GetValue(), "RD");
        EXPECT_EQ(p.Pagamenti()->GetStringSelection(), "Rimessa diretta");
        // A currency the list leaves out: the euro with "UE".
        Type(&p, C::IDC_EDIT_CODVALUTA, "VEC");
        EXPECT_EQ(p.Valute()->GetSelection(), 0);
        Choose(p.Valute(), 2);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "Costa d'Avorio");
        Choose(p.Valute(), 0);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "UE");
        Choose(p.Iva(), 0);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The euro and the empty VAT entry are both stored as NULL rather than as an ID. The payment
    // found by typing is stored just like one picked from the list.
    EXPECT_EQ(cliente->m_IDValutaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(cliente->m_IDIvaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(cliente->m_IDPagamento, rimessa);
    EXPECT_EQ(cliente->m_IDConto, italia);
}

TEST_P(AccountingPageTest, AForeignStateBringsItsCurrencyAndTheHostAnswersForAccounts)
{
    auto cliente = Open<Cliente>(ivoriano);
    ASSERT_EQ(Run<C>(*cliente, [&](CPropSheetEx& s, C& p) {
        // The card has no currency of its own; its place Costa d'Avorio matches the franc's state,
        // and the page proposes that currency when it opens.
        EXPECT_EQ(p.Valute()->GetStringSelection(), "CHF (Franco)");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "Costa d'Avorio");
        EXPECT_EQ(p.Conti()->GetSelection(), 0);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "");
        // Open with "<Nessuno>" does nothing; new asks with context 0.
        Command(&p, C::ID_OPEN_CONTO);
        // An answer of 0 means that no account was created, so the page must not report a change
        // of the chart.
        frame->ScriptAnswer(WM_RECORDNEW, 70, 0);
        Command(&p, C::ID_NEW_CONTO);
        EXPECT_TRUE(Changed().empty());
        // Inserted after the page filled its list, so the entry can appear only if the page reads
        // the accounts again after the host's answer.
        const long nuovo = Conto(ditta, crediti, L"'09'", L"'Nuovo'", 1, 1);
        frame->ScriptAnswer(WM_RECORDNEW, 70, nuovo);
        Command(&p, C::ID_NEW_CONTO);
        EXPECT_EQ(p.Conti()->GetString(p.Conti()->GetSelection()), "09 (Nuovo)");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(nuovo, &m_session, 1));
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{7}));
        // A new account of the suppliers: not listed, nothing selected, nothing stored for it;
        // the chart changed all the same.
        const long altro = Conto(ditta, 0, L"'40'", L"'Altro'", 2, 1);
        frame->ScriptAnswer(WM_RECORDNEW, 70, altro);
        Command(&p, C::ID_NEW_CONTO);
        EXPECT_EQ(p.Conti()->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{7, 7}));
        // Open: the host's account card renamed the account.
        p.Conti()->SetSelection(1);
        // Stands in for the host's card, which would save the new name before it answers. The old
        // label stays in the list until the page reads the accounts again.
        ASSERT_EQ(shvw::ExecuteBound(m_session, L"UPDATE Conti SET Nome = ? WHERE IDConto = ?",
                                     {std::wstring(L"Crediti verso clienti"), static_cast<LONG>(crediti)}),
                  S_OK);
        frame->ScriptAnswer(WM_RECORDOPEN, 70, crediti);
        Command(&p, C::ID_OPEN_CONTO);
        EXPECT_EQ(p.Conti()->GetString(1), "10 (Crediti verso clienti)");
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{7, 7, 7}));
        std::vector<std::pair<UINT, LPARAM>> asked;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_RECORDNEW || m.message == WM_RECORDOPEN)
                asked.emplace_back(m.message, m.lParam);
        // The third request carries the account selected at that moment, nuovo, as its context.
        // The single open request shows that the earlier open on "<Nessuno>" never reached the
        // host.
        EXPECT_EQ(asked, (std::vector<std::pair<UINT, LPARAM>>{
                             {WM_RECORDNEW, 0}, {WM_RECORDNEW, 0}, {WM_RECORDNEW, nuovo}, {WM_RECORDOPEN, crediti}}));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The proposed currency is stored on OK although nobody touched the list.
    EXPECT_EQ(cliente->m_IDValuta, franco);
    EXPECT_EQ(cliente->m_IDConto, crediti);
}

TEST_P(AccountingPageTest, TableDialogsRefillOnlyAfterOk)
{
    auto cliente = Open<Cliente>(rossi);
    int step = 0;
    // Answers the four table dialogs in the order the script opens them. The ID is set on the
    // dialog as a user's pick would leave it, and the return value says whether the page may use
    // it.
    auto dialogs = [&](wxDialog* dialog) {
        ++step;
        if (auto* iva = dynamic_cast<CIvaDialog*>(dialog)) {
            if (step == 1) {
                iva->m_nIDIva = 0; // as Cancel reports it
                return static_cast<int>(wxID_CANCEL);
            }
            iva->m_nIDIva = iva22;
            return static_cast<int>(wxID_OK);
        }
        if (auto* pag = dynamic_cast<CPagamentiDialog*>(dialog)) {
            // A real ID with Cancel: a page that looked at the ID instead of the result would
            // switch to Rimessa diretta, but RB60 has to stay.
            pag->m_nIDPagamento = rimessa;
            return static_cast<int>(wxID_CANCEL);
        }
        if (auto* cambi = dynamic_cast<CCambiDlg*>(dialog)) {
            cambi->m_nIDCambio = franco;
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    };
    ASSERT_EQ(Run<C>(*cliente, [&](CPropSheetEx& s, C& p) {
        Command(&p, C::ID_GEST_IVA);
        EXPECT_EQ(p.Iva()->GetStringSelection(), FormatNumber(0.1, 1) + " (Ridotta)");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "IV10");
        Command(&p, C::ID_GEST_IVA);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "IV22");
        Command(&p, C::ID_GEST_PAG);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODPAG)->GetValue(), "RB60");
        Command(&p, C::ID_GEST_CAMBIO);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "Costa d'Avorio");
        // One dialog for each command: VAT twice, payments once, currencies once.
        EXPECT_EQ(step, 4);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }, dialogs), IDOK) << hook.last();
    EXPECT_EQ(cliente->m_IDIva, iva22);
    EXPECT_EQ(cliente->m_IDPagamento, riba);
    EXPECT_EQ(cliente->m_IDValuta, franco);
}

TEST_P(AccountingPageTest, DiscountsAndPhotoRoundTripAndALoadRefreshesTheCodes)
{
    auto cliente = Open<Cliente>(rossi);
    wxImage image(5, 4);
    wxMemoryOutputStream out;
    ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::vector<BYTE> photo(out.GetSize());
    out.CopyTo(photo.data(), photo.size());
    // Bytes, length and status together make up the photo in the record. They are set in memory
    // only, before the page opens, and the comparison at the end expects the same PNG bytes back,
    // so the page must not encode the image anew.
    std::copy(photo.begin(), photo.end(), cliente->m_Foto);
    cliente->m_FotoLength = photo.size();
    cliente->m_FotoStatus = DBSTATUS_S_OK;
    ASSERT_EQ(Run<C>(*cliente, [&](CPropSheetEx& s, C& p) {
        Edit(&p, C::IDC_EDIT_SCONTO2)->ChangeValue(FormatNumber(0.125, 1));
        // The card moves to another record: the page loads it and its codes follow.
        ASSERT_EQ(SendMessage(&p, PSM_QUERYSIBLINGS, 1, 0), 1);
        cliente->m_IDConto = esteri;
        cliente->m_IDContoStatus = DBSTATUS_S_OK;
        cliente->m_IDIvaStatus = DBSTATUS_S_ISNULL;
        // Only the ID changes, for the currency as well: the card already had both, so their
        // status is still OK.
        cliente->m_IDPagamento = rimessa;
        cliente->m_IDValuta = franco;
        ASSERT_EQ(SendMessage(&p, PSM_QUERYSIBLINGS, 0, 0), 1);
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(esteri, &m_session, 1));
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODIVA)->GetValue(), "");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODPAG)->GetValue(), "RD");
        EXPECT_EQ(Edit(&p, C::IDC_EDIT_CODVALUTA)->GetValue(), "Costa d'Avorio");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The discounts are floats, so they are compared with a rounding tolerance, not bit for bit.
    EXPECT_FLOAT_EQ(cliente->m_Sconto1, 0.05f);
    EXPECT_FLOAT_EQ(cliente->m_Sconto2, 0.125f);
    ASSERT_EQ(cliente->m_FotoStatus, DBSTATUS_S_OK);
    EXPECT_EQ(std::vector<BYTE>(cliente->m_Foto, cliente->m_Foto + cliente->m_FotoLength), photo);
}

TEST_P(AccountingPageTest, TheSuppliersSecondPageTakesTheBankKeepsTypedFieldsAndStoresCapital)
{
    const long bank = Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin",
                             L"'Banca Alpina', 'Filiale 3', '05696', '11000', 'Via Banca 4', 'Sondrio', 'X'");
    auto supplier = Open<Fornitore>(fornitore);
    auto pick = [&](wxDialog* dialog) {
        if (auto* banche = dynamic_cast<CBancheDialog*>(dialog)) {
            banche->m_nIDBanca = bank;
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    };
    ASSERT_EQ(Run<CSecondFor>(*supplier, [&](CPropSheetEx& s, CSecondFor& p) {
        using P = CSecondFor;
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_NOTE)->GetValue(),
                  "Inserire le note sul fornitore qui...\r\nPer andare a nuova riga basta premere INVIO.");
        // Typed but not yet stored when the bank is picked. Filling in the bank's fields must not
        // reload these two from the record, where they are still without the typed values.
        Edit(&p, P::IDC_EDIT_TRIB)->ChangeValue("TR-9");
        Edit(&p, P::IDC_EDIT_CAPSOC)->ChangeValue("10000,50");
        Command(&p, P::ID_GEST_BANCA);
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_BANCA)->GetValue(), "Banca Alpina");
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_CIN)->GetValue(), "X");
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_INDBANCA)->GetValue(), "Via Banca 4");
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_TRIB)->GetValue(), "TR-9");
        EXPECT_EQ(Edit(&p, P::IDC_EDIT_CAPSOC)->GetValue(), "10000,50");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }, pick), IDOK) << hook.last();
    EXPECT_EQ(supplier->m_IDBanca, bank);
    // The comma in the typed text is the decimal mark: "10000,50" is stored as ten thousand and a
    // half, and the formatter adds the point for the thousands.
    EXPECT_EQ(FormatCurrency(COleCurrency(supplier->m_CapSoc)), "10.000,50");
    // The note shown at the start is only a prompt. Left as it was, it must not be saved as the
    // supplier's note.
    EXPECT_EQ(supplier->m_NotesStatus, DBSTATUS_S_ISNULL);
}

// The TEST_P bodies are only patterns until a suite is instantiated from them; this line does it
// for the engines.
SHVW_ENGINES(AccountingPageTest);

} // namespace
