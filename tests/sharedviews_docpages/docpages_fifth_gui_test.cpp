// The carrier and invoicing page under Xvfb on both engines: what the causal and the means of
// transport enable, the surcharge lines and totals as the user edits them, the amounts in the
// party's currency, the bank, bad input, the second carrier, and the wizard's last page.
#include "DocSheetGui.h"

#include "docpages/FifthMov.h"
#include "tables/BancheDialog.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

using docpagestest::DocSheetGuiTest;
using testenv::DocSheetKind;
using testenv::DocSheetMode;

namespace {

using F = CFifthMov;
using D = MOVIMENTI::DocumentColumns;

// Two ways of running are used here. RunPage shows page 5 alone over columns filled by the test
// and leaves the outcome in `saved`, while the inherited Run opens the whole document sheet, whose
// result is read back from the Bolle table.
class FifthMovTest : public DocSheetGuiTest {
protected:
    // Page 5 alone in a wizard over a document of this causal; `drive` gets the page once shown.
    int RunPage(bool invoice, long causal, const std::function<void(CPropSheetEx&, CFifthMov&)>& drive,
                const std::function<void(D&)>& fill = nullptr)
    {
        // `others` goes along with this call, so a test that expects further dialogs must assign
        // it before running the page.
        return RunPageAlone<CFifthMov>(invoice, causal, true, drive, fill, others);
    }
    // The cast is unchecked, so the id must belong to a text control on the page. This includes
    // the three totals, which are read through it despite the STATIC in their ids.
    static wxTextCtrl* Text(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxString Shows(wxWindow* page, int id) { return Text(page, id)->GetValue(); }
    // The controls of the surcharge lines repeat with a fixed id distance, and n counts from 0:
    // Line(F::IDC_EDIT_TOTVAL1, 2) is the third line's amount, whose columns end in Val3.
    static int Line(int first, int n) { return first + F::kLineStep * n; }
    // A line's type or base chosen in its list, as the user does.
    static void Choose(CFifthMov& page, int id, int index)
    {
        // SetSelection changes a list without sending an event, so the one a user's click would
        // cause is built and sent by hand. Without it the page would not learn of the choice.
        wxWindow* window = page.FindWindow(id);
        wxCommandEvent chosen(wxEVT_CHOICE, id);
        // The combo box is tested for first because on wxGTK wxComboBox derives from wxChoice. The
        // event type must fit the control, or the page's handler is not found.
        if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
            combo->SetSelection(index);
            chosen.SetEventType(wxEVT_COMBOBOX);
        } else {
            static_cast<wxChoice*>(window)->SetSelection(index);
        }
        chosen.SetEventObject(window);
        chosen.SetInt(index);
        // The event is handled before this returns, so a test can read the recomputed fields at
        // once, without pumping events.
        window->ProcessWindowEvent(chosen);
    }
    // Types a text one key at a time.
    static void Type(CFifthMov& page, int id, const wxString& text)
    {
        // SetValue sends a text event for each prefix, so "20" reaches the page first as 2 and
        // then as 20, and every step recomputes. Each step replaces the whole field, whatever the
        // page wrote there meanwhile.
        for (size_t n = 1; n <= text.length(); ++n)
            Text(&page, id)->SetValue(text.Left(n));
    }
    // The order is taxable amount, tax, total, as the page formats them.
    std::vector<wxString> Totals(CFifthMov& page)
    {
        return {Shows(&page, F::IDC_STATIC_IMPONIBILE), Shows(&page, F::IDC_STATIC_IMPOSTA),
                Shows(&page, F::IDC_STATIC_TOTALE)};
    }
    void InvoiceRow(const wchar_t* prezzo, const wchar_t* qt)
    {
        // Price and quantity go into the SQL as they are, so they must be numeric literals with a
        // point for decimals. The row belongs to the fixture's invoice and uses its VAT rate, 22%
        // by the figures below (1000 gives 220).
        Insert(L"SottoFatture", L"IDSottoFattura", L"Descrizione, IDFattura, Prezzo, Qt, IDIva",
               L"'Caldaia', " + std::to_wstring(fx.fattura) + L", " + prezzo + L", " + qt + L", " +
                   std::to_wstring(fx.iva));
    }
    // COleCurrency counts its fraction in ten-thousandths, hence the factor 100: Money(56, 80)
    // passes 8000 and means 56.80.
    static COleCurrency Money(long long units, long cents) { return COleCurrency(units, cents * 100); }

    std::function<int(wxDialog*)> others;
};

// Two independent questions are crossed here: whether the causal and the means of transport allow
// a carrier, and whether the causal invoices. "completa" keeps its invoicing fields for any means
// of transport but loses the carrier ones when it is not 3.
TEST_P(FifthMovTest, TheCausalAndTheMeansOfTransportEnableThePageAndTheWizardEndsHere)
{
    const long ve01 = fx.fornitori.at("VE01"), ve02 = fx.fornitori.at("VE'02");
    // A mezzo of -1 stands for an empty column and a vettore2 of 0 for no second carrier. The
    // first pick-up date goes with the carrier fields, and the second also needs a second carrier,
    // as the two "bolla" rows show.
    const struct {
        const char* causal;
        bool invoice;
        short mezzo;
        long vettore2;
        bool carrier, pickUp1, pickUp2, invoicing;
    } cases[] = {
        // "Movimenti Semplici": nothing at all.
        {"semplice", false, 3, ve02, false, false, false, false},
        {"bolla", false, 3, 0, true, true, false, false},
        {"bolla", false, 3, ve02, true, true, true, false},
        {"fatturazione", false, 3, ve02, false, false, false, true},
        {"completa", false, 3, ve02, true, true, true, true},
        // Not by carrier: second carrier and pick-up dates stay disabled.
        {"completa", false, 1, ve02, false, false, false, true},
        {"completa", false, -1, ve02, false, false, false, true},
        {"autoFornitore", false, 3, ve02, false, false, false, true},
        {"autoMagazzino", false, 3, ve02, false, false, false, false},
        {"ddtClienti", true, 3, ve02, false, false, false, true},
        {"accompagnatoria", true, 3, ve02, true, true, true, true},
        {"movimento", true, 3, ve02, false, false, false, false},
    };
    for (const auto& c : cases) {
        const int result = RunPage(
            c.invoice, C(c.causal),
            [&](CPropSheetEx& sheet, CFifthMov& page) {
                const std::string what = std::string(c.causal) + " mezzo " + std::to_string(c.mezzo);
                for (int id : {F::IDC_EDIT_CODVETT, F::IDC_COMBO_VETTORE2})
                    EXPECT_EQ(page.FindWindow(id)->IsEnabled(), c.carrier) << what << " " << id;
                EXPECT_EQ(page.GetToolState(F::ID_NEW_VETT) != kToolStateNone, c.carrier) << what;
                // There is a card to open just when a second carrier is chosen, so this tool
                // follows the second pick-up date, while the tool for a new carrier follows the
                // carrier fields.
                EXPECT_EQ(page.GetToolState(F::ID_OPEN_VETT) != kToolStateNone, c.pickUp2) << what;
                EXPECT_EQ(page.FindWindow(F::IDC_DATA_RITIRO1)->IsEnabled(), c.pickUp1) << what;
                EXPECT_EQ(page.FindWindow(F::IDC_DATA_RITIRO2)->IsEnabled(), c.pickUp2) << what;
                // A sample from each group of invoicing controls: the bank, the charges, and the
                // type, percentage and base of different surcharge lines.
                for (int id : std::vector<int>{F::IDC_EDIT_BANCA, F::IDC_EDIT_ABI, F::IDC_EDIT_CONTO, F::IDC_EDIT_SPESETRASP,
                               F::IDC_EDIT_ESENZBOLLI, Line(F::IDC_COMBO_TIPOVAL1, 0), Line(F::IDC_EDIT_PRECVAL1, 2),
                               Line(F::IDC_COMBO_TIPOTOT1, 1)})
                    EXPECT_EQ(page.FindWindow(id)->IsEnabled(), c.invoicing) << what << " " << id;
                EXPECT_EQ(page.GetToolState(F::ID_GEST_BANCA) != kToolStateNone, c.invoicing) << what;
                EXPECT_TRUE(Shown(sheet, ID_WIZBACK)) << what;
                EXPECT_TRUE(Shown(sheet, ID_WIZFINISH)) << what;
                EXPECT_FALSE(Shown(sheet, ID_WIZNEXT)) << what;
                // Finish ends the page's run, and without it RunPage would not return to the test.
                EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
            },
            [&](D& r) {
                r.m_Mezzo = c.mezzo;
                r.m_MezzoStatus = c.mezzo < 0 ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
                r.m_IDVettore1 = ve01;
                r.m_IDVettore1Status = DBSTATUS_S_OK;
                // The second carrier is set even where the causal disables its list, as for
                // "semplice", and must still be there after Finish: a disabled control does not
                // empty its column.
                r.m_IDVettore2 = c.vettore2;
                r.m_IDVettore2Status = c.vettore2 ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            });
        EXPECT_EQ(result, ID_WIZFINISH) << c.causal << hook.last();
        // Finish keeps the second carrier it showed.
        EXPECT_EQ(saved->m_IDVettore2Status == DBSTATUS_S_OK ? saved->m_IDVettore2 : 0, c.vettore2) << c.causal;
    }
}

TEST_P(FifthMovTest, EditingALineRecomputesItAndTheTotalsAsTheArithmeticDoes)
{
    // The row must exist before the page is opened, since the totals it first shows are built on
    // it.
    InvoiceRow(L"500", L"2"); // taxable 1000, VAT 220
    const int result = RunPage(true, C("fatturaClienti"), [&](CPropSheetEx& sheet, CFifthMov& page) {
        EXPECT_EQ(Totals(page), (std::vector<wxString>{"1.000,00", "220,00", "1.220,00"}));
        // A withholding of 20% on the taxable amount, typed a key at a time.
        Choose(page, Line(F::IDC_COMBO_TIPOVAL1, 0), docpages::LINE_RITACC);
        Choose(page, Line(F::IDC_COMBO_TIPOTOT1, 0), docpages::BASE_IMPONIBILE);
        EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_PRECVAL1, 0)), "0,00%"); // the base rewrote it
        Text(&page, Line(F::IDC_EDIT_PRECVAL1, 0))->Clear();
        Type(page, Line(F::IDC_EDIT_PRECVAL1, 0), "20");
        // 20% of 1000 is 200. A withholding is taken off the total, so 1000 + 220 - 200 = 1020,
        // and the tax stays as it was.
        EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_TOTVAL1, 0)), "200,00");
        EXPECT_EQ(Totals(page), (std::vector<wxString>{"1.000,00", "220,00", "1.020,00"}));
        // The type becomes VAT: the percentage is rewritten, tax and total rise.
        Choose(page, Line(F::IDC_COMBO_TIPOVAL1, 0), docpages::LINE_IVA);
        // The same 200 now counts as tax: 220 + 200 = 420, and 1000 + 420 = 1420. Choosing the
        // type also rewrites the typed "20" in the page's own format.
        EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_PRECVAL1, 0)), "20,00%");
        EXPECT_EQ(Totals(page), (std::vector<wxString>{"1.000,00", "420,00", "1.420,00"}));
        // Line 2 on the total includes line 1; a long percentage typed fast.
        Choose(page, Line(F::IDC_COMBO_TIPOVAL1, 1), docpages::LINE_INPS);
        Choose(page, Line(F::IDC_COMBO_TIPOTOT1, 1), docpages::BASE_TOTALE);
        Type(page, Line(F::IDC_EDIT_PRECVAL1, 1), "4,0000000");
        EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_TOTVAL1, 1)), "56,80");
        EXPECT_EQ(Totals(page), (std::vector<wxString>{"1.000,00", "420,00", "1.476,80"}));
        // Without a base or a type a line is worth nothing.
        Choose(page, Line(F::IDC_COMBO_TIPOVAL1, 2), docpages::LINE_CONAI);
        EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_TOTVAL1, 2)), "0,00");
        // The charges and the stamp exemption.
        Type(page, F::IDC_EDIT_SPESETRASP, "10");
        Type(page, F::IDC_EDIT_ESENZBOLLI, "2");
        // The transport charge is added and the stamp exemption taken off: 1476.80 + 10 - 2 =
        // 1484.80.
        EXPECT_EQ(Totals(page), (std::vector<wxString>{"1.000,00", "420,00", "1.484,80"}));
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    EXPECT_EQ(std::wstring(saved->m_TipoVal1), L"Iva");
    // The percentage is stored as a fraction, 0.2 for the 20,00% shown, in a float column, hence
    // the tolerant comparison.
    EXPECT_FLOAT_EQ(saved->m_PercVal1, 0.2f);
    EXPECT_EQ(saved->m_SuVal1, docpages::BASE_IMPONIBILE);
    EXPECT_EQ(COleCurrency(saved->m_ValVal1), Money(200, 0));
    EXPECT_EQ(COleCurrency(saved->m_ValVal2), Money(56, 80));
    // The third line was given a type but no base, so its base column goes back empty.
    EXPECT_EQ(saved->m_SuVal3Status, DBSTATUS_S_ISNULL);
    EXPECT_EQ(COleCurrency(saved->m_SpeseTrasp), Money(10, 0));
    EXPECT_EQ(COleCurrency(saved->m_EsenzBolli), Money(2, 0));
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
}

// The page works in francs while the columns hold the system currency, here at 0.95 francs for one
// unit: 1000 shows as 950 and its VAT of 220 as 209.
TEST_P(FifthMovTest, AmountsShowAndStoreInTheCurrencyOfTheInvoicesParty)
{
    InvoiceRow(L"1000", L"1"); // 950 and 209 in francs
    const int result = RunPage(
        true, C("fatturaClienti"),
        [&](CPropSheetEx& sheet, CFifthMov& page) {
            // Stored charges shown converted, with the symbol.
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_SPESETRASP), L"CHF 95,00");
            // 33.33 at 0.95 is 31.6635, shown as 31,66. This loss of precision is what makes the
            // stored value worth checking after Finish.
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_SPESEVARIE), L"CHF 31,66");
            // A withholding of 20% computed in francs.
            Choose(page, Line(F::IDC_COMBO_TIPOVAL1, 0), docpages::LINE_RITACC);
            Choose(page, Line(F::IDC_COMBO_TIPOTOT1, 0), docpages::BASE_IMPONIBILE);
            Type(page, Line(F::IDC_EDIT_PRECVAL1, 0), "20");
            // 20% of 950 francs is 190, which at the same rate goes back as 200, the amount the
            // line would have without any conversion.
            EXPECT_EQ(Shows(&page, Line(F::IDC_EDIT_TOTVAL1, 0)), L"CHF 190,00");
            Type(page, F::IDC_EDIT_SPESEINCASSO, "19");
            // 950 + 209 - 190 + 95 + 31,66 + 19.
            EXPECT_EQ(Totals(page),
                      (std::vector<wxString>{L"CHF 950,00", L"CHF 209,00", L"CHF 1.114,66"}));
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        },
        [&](D& r) {
            // The customer set here as destination is the party whose currency the page shows. The
            // two charges are given in the system currency, as the columns hold them.
            r.m_Valuta = 0;
            r.m_ValutaStatus = DBSTATUS_S_OK;
            r.m_IDA = fx.clienti.at("C2");
            r.m_IDAStatus = DBSTATUS_S_OK;
            r.m_SpeseTrasp = Money(100, 0);
            r.m_SpeseTraspStatus = DBSTATUS_S_OK;
            r.m_SpeseVarie = Money(33, 33);
            r.m_SpeseVarieStatus = DBSTATUS_S_OK;
        });
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    // Left as shown, the charges are the same amounts; what was typed or computed goes back
    // into the system currency.
    EXPECT_EQ(COleCurrency(saved->m_SpeseTrasp), Money(100, 0));
    // Converting the shown 31,66 back would give 33.3263, and COleCurrency keeps four decimals, so
    // a plain conversion would not equal 33.33.
    EXPECT_EQ(COleCurrency(saved->m_SpeseVarie), Money(33, 33));
    // The 19 francs typed are 19 / 0.95 = 20 in the system currency.
    EXPECT_EQ(COleCurrency(saved->m_SpeseIncasso), Money(20, 0));
    EXPECT_EQ(COleCurrency(saved->m_ValVal1), Money(200, 0));
}

TEST_P(FifthMovTest, ABankChosenInTheDialogFillsTheBankAndBadChargesAreStoredEmpty)
{
    const long bank = Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin",
                             L"'Banca Alpina', 'Filiale 3', '05696', '11000', 'Via Banca 4', 'Sondrio', 'X'");
    int pickers = 0;
    // Stands in for the user in the dialogs the page opens: the bank dialog is answered OK with
    // the new bank's id, and another one would be cancelled. The lambda holds `pickers` and `bank`
    // by reference, so both must outlive the run.
    others = [&](wxDialog* dialog) {
        if (auto* banche = dynamic_cast<CBancheDialog*>(dialog)) {
            ++pickers;
            banche->m_nIDBanca = bank;
            return static_cast<int>(wxID_OK);
        }
        return static_cast<int>(wxID_CANCEL);
    };
    const int result = RunPage(
        false, C("completa"),
        [&](CPropSheetEx& sheet, CFifthMov& page) {
            // The tool's command is sent straight to the page and handled before the call returns,
            // so the dialog has come and gone by the next line.
            wxCommandEvent gest(wxEVT_MENU, F::ID_GEST_BANCA);
            page.ProcessWindowEvent(gest);
            EXPECT_EQ(pickers, 1);
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_BANCA), "Banca Alpina");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_ABI), "05696");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_CAB), "11000");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_COMUNEBANCA), "Sondrio");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_AGENZIA), "Filiale 3");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_INDIRIZZO), "Via Banca 4");
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_CIN), "X");
            // The bank alone was reloaded: the charge typed before stays as typed.
            EXPECT_EQ(Shows(&page, F::IDC_EDIT_SPESETRASP), "12,50");
            // Text that is no amount, put in a field whose column held 7. Finish must accept it
            // without a message and store NULL, neither the old 7 nor a zero.
            Text(&page, F::IDC_EDIT_SPESEVARIE)->SetValue("non so");
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        },
        [&](D& r) {
            // A charge already stored here lets the test tell a column that was emptied from one
            // that was never filled.
            r.m_SpeseVarie = Money(7, 0);
            r.m_SpeseVarieStatus = DBSTATUS_S_OK;
            r.m_SpeseTrasp = Money(12, 50);
            r.m_SpeseTraspStatus = DBSTATUS_S_OK;
        });
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(saved->m_IDBancaAppStatus, DBSTATUS_S_OK);
    EXPECT_EQ(saved->m_IDBancaApp, bank);
    EXPECT_EQ(saved->m_SpeseVarieStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(COleCurrency(saved->m_SpeseTrasp), Money(12, 50));
}

// Pages 4 and 5 must offer the same carriers, and the cards are the host's business: the page asks
// the frame for a new or an open card and takes over the carrier it answers with.
TEST_P(FifthMovTest, TheSecondCarrierListsPage4sCarriersAndAsksTheHostForCards)
{
    // Vettore = 1 makes the supplier a carrier. It is inserted before the sheet opens, so both
    // lists contain it from the start.
    const long nuovo = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta, Vettore",
                              L"'VN05', 'Nuovi Trasporti', " + std::to_wstring(fx.ditta) + L", 1");
    frame->ScriptAnswer(WM_RECORDNEW, VIEW_KIND_FORNITORI, nuovo);
    // The answer is deliberately a carrier other than the one whose card is asked for, so the
    // selection must be seen to move to what the frame returned.
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_FORNITORI, fx.fornitori.at("VE01"));
    auto strings = [](wxWindow* page, int id) {
        auto* combo = static_cast<wxChoice*>(page->FindWindow(id));
        std::vector<wxString> all;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            all.push_back(combo->GetString(i));
        return all;
    };
    // The opened delivery note: pages 4 and 5 side by side in the sheet.
    Run(DocSheetKind::Bolla, DocSheetMode::Open, fx.bolla, [&](CPropSheetEx& sheet) {
        // Page 5 is found by its type, since its index depends on the sheet. An ASSERT in here
        // leaves just this lambda, not the test.
        CFifthMov* fifth = nullptr;
        for (int n = 0; n < sheet.GetPageCount(); ++n)
            if (auto* page = dynamic_cast<CFifthMov*>(sheet.GetPage(n))) {
                ASSERT_TRUE(sheet.SetActivePage(n));
                fifth = page;
            }
        ASSERT_NE(fifth, nullptr);
        ASSERT_NE(Forth(sheet), nullptr);
        ASSERT_TRUE(sheet.SetActivePage(Forth(sheet)));
        const auto carriers = strings(Forth(sheet), CForthMov::IDC_COMBO_VETTORE1);
        EXPECT_EQ(carriers.size(), 6u); // the empty entry, four carriers and the new one
        ASSERT_TRUE(sheet.SetActivePage(fifth));
        EXPECT_EQ(strings(fifth, F::IDC_COMBO_VETTORE2), carriers);
        // The code typed completes a carrier, as on page 4.
        Type(*fifth, F::IDC_EDIT_CODVETT, "VE;");
        // The semicolon is part of the carrier's code and name and must not be taken for a
        // separator, neither in completing the code nor in the list's text.
        EXPECT_EQ(static_cast<wxChoice*>(fifth->FindWindow(F::IDC_COMBO_VETTORE2))->GetStringSelection(),
                  "VE;03 (Corrieri; Uniti)");
        wxCommandEvent add(wxEVT_MENU, F::ID_NEW_VETT);
        fifth->ProcessWindowEvent(add);
        EXPECT_EQ(static_cast<wxChoice*>(fifth->FindWindow(F::IDC_COMBO_VETTORE2))->GetStringSelection(),
                  "VN05 (Nuovi Trasporti)");
        EXPECT_EQ(Shows(fifth, F::IDC_EDIT_CODVETT), "VN05");
        wxCommandEvent show(wxEVT_MENU, F::ID_OPEN_VETT);
        fifth->ProcessWindowEvent(show);
        // The selection was VN05 until the frame answered with VE01, and the code field has to
        // follow it.
        EXPECT_EQ(Shows(fifth, F::IDC_EDIT_CODVETT), "VE01");
        testenv::PumpEvents();
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
    });
    EXPECT_TRUE(FrameGot(WM_RECORDNEW, VIEW_KIND_FORNITORI));
    EXPECT_TRUE(FrameGot(WM_RECORDOPEN, VIEW_KIND_FORNITORI));
    EXPECT_TRUE(FrameGot(WM_DATACHANGED, VIEW_KIND_FORNITORI));
    // What is stored is the last carrier shown, the one from the opened card, and not the one
    // typed or the new one.
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", fx.bolla, L"IDVettore2"), fx.fornitori.at("VE01"));
}

TEST_P(FifthMovTest, ANewDocumentsWizardEndsOnThisPage)
{
    const auto run = Run(DocSheetKind::Bolla, DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("completa")));
        testenv::PumpEvents();
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        PastRows(sheet);
        EXPECT_EQ(sheet.GetActivePage(), Forth(sheet)) << hook.last();
        // For "completa" the transport page is not the last one, so it has Next, and the wizard
        // goes on to this page.
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        CFifthMov* fifth = dynamic_cast<CFifthMov*>(sheet.GetActivePage());
        ASSERT_NE(fifth, nullptr);
        EXPECT_TRUE(Shown(sheet, ID_WIZBACK));
        EXPECT_TRUE(Shown(sheet, ID_WIZFINISH));
        EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
        // No rows and no charges: every total zero.
        EXPECT_EQ(Shows(fifth, F::IDC_STATIC_TOTALE), "0,00");
        Type(*fifth, F::IDC_EDIT_SPESETRASP, "8");
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    EXPECT_EQ(run.result, ID_WIZFINISH) << hook.last();
    ASSERT_TRUE(run.stored);
    // The cast makes the charge a whole number, which can be compared directly with the 8 typed.
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", run.document, L"CAST(SpeseTrasp AS INTEGER)"), 8);
}

TEST_P(FifthMovTest, AFinalDiscountPastTheWholeIsRefusedOnTheHeaderPage)
{
    const wxString message = "Inserire uno sconto finale valido, non oltre il 100%!";
    auto finalDiscount = [](CPropSheetEx& sheet) {
        return static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_SCFINALE));
    };
    // A new document's wizard: the header page is not left while the discount is past 100 %.
    const struct {
        // The bound itself is allowed, and 100,01 is the nearest refusal in two decimals. The
        // accepted text must stay last, because the loop stops there with it in the field for the
        // rest of the wizard.
        const char* text;
        bool refused;
    } cases[] = {{"150", true}, {"100,01", true}, {"100", false}};
    const auto run = Run(DocSheetKind::Bolla, DocSheetMode::New, 0, [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("completa")));
        testenv::PumpEvents();
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            ASSERT_EQ(sheet.GetActivePage(), Second(sheet));
            // ChangeValue sends no text event, so the discount is judged when the page is left and
            // not while it is typed.
            finalDiscount(sheet)->ChangeValue(c.text);
            // Counting the messages beforehand shows that a refused click brings exactly one more,
            // even after earlier refusals.
            const size_t messages = hook.messages().size();
            if (!c.refused)
                break;
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            ASSERT_EQ(hook.messages().size(), messages + 1);
            EXPECT_EQ(hook.last(), message);
            EXPECT_EQ(finalDiscount(sheet)->GetValue(), c.text); // what was typed stays
        }
        PastRows(sheet);
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_NE(dynamic_cast<CFifthMov*>(sheet.GetActivePage()), nullptr);
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    EXPECT_EQ(run.result, ID_WIZFINISH) << hook.last();
    ASSERT_TRUE(run.stored);
    // The discount is stored as a fraction, so 100% is 1 in the column and 100 after the factor.
    // In the same way 20% is checked below as 0.2 * 100.
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", run.document, L"CAST(ScFinale * 100 AS INTEGER)"), 100);

    // A stored document in tabs, the transport and invoicing pages never shown: OK keeps the
    // header page with what was typed.
    const auto open = Run(DocSheetKind::Bolla, DocSheetMode::Open, fx.bolla, [&](CPropSheetEx& sheet) {
        ASSERT_EQ(sheet.GetActivePage(), Second(sheet));
        finalDiscount(sheet)->ChangeValue("120");
        const size_t messages = hook.messages().size();
        // The refused OK must leave the sheet open on the header page, as the checks after it need
        // its controls. The second OK, with 20, is the one that closes it.
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        testenv::PumpEvents();
        ASSERT_EQ(hook.messages().size(), messages + 1);
        EXPECT_EQ(hook.last(), message);
        EXPECT_EQ(sheet.GetActivePage(), Second(sheet));
        EXPECT_EQ(finalDiscount(sheet)->GetValue(), "120");
        finalDiscount(sheet)->ChangeValue("20");
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
    });
    EXPECT_EQ(open.result, IDOK) << hook.last();
    EXPECT_EQ(Value(L"Bolle", L"IDBolla", fx.bolla, L"CAST(ScFinale * 100 AS INTEGER)"), 20);
}

} // namespace

SHVW_ENGINES(FifthMovTest);
