// The fixed-asset card "Gestione Cespite" in a real record sheet under Xvfb, on both engines,
// built as the assets view builds it, on a record inside a transaction the test started: the
// main page's refusals, dates, invoice and accounts; the movements page's list, the rate and
// amount kept in step, and its toolbar after a disposal.
#include "CardGui.h"

#include "ComboBoxExExt.h"
#include "PropSheetEx.h"
#include "data/CespitiSet.h"
#include "data/ContoTexts.h"
#include "registers/FirstCesp.h"
#include "registers/SecondCesp.h"
#include "ui/ListCtrl.h"
#include "win/oledate.h"

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/toolbar.h>

#include <functional>
#include <memory>

namespace {

using namespace cardgui;
using F = CFirstCesp;
using S = CSecondCesp;

// Gives a script both pages by name, while the sheet knows them only by position.
struct Pages {
    CFirstCesp first;
    CSecondCesp second;
};

wxDateTime Day(int day, int month, int year)
{
    // wxDateTime counts months from 0, so July, passed as 7, becomes 6.
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
}

// Each test opens the asset's record, runs a script inside the modal sheet and then checks the
// record or the tables.
class CespitiCardTest : public CardSheetTest {
protected:
    void SetUp() override
    {
        CardSheetTest::SetUp();
        // The base may have skipped or failed the test; GoogleTest doesn't stop this method for
        // that, and the inserts below need a working session.
        if (IsSkipped() || HasFatalFailure())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        const std::wstring d = std::to_wstring(ditta);
        // The second argument is the parent account, 0 for one at the top. 6001 is created under
        // 60, so the parent has to come first.
        fondo = Conto(ditta, 0, L"'60'", L"'Fondi'", 0, 1);
        fondoImpianti = Conto(ditta, fondo, L"'6001'", L"'Fondo impianti'", 0, 1);
        ricavi = Conto(ditta, 0, L"'70'", L"'Ricavi'", 0, 2);
        // An invoice takes two rows: the heading, and its taxable amount in another table under
        // the same id. The arguments go into the SQL as they are, so texts and dates bring their
        // own quotes.
        const auto invoice = [&](const wchar_t* numero, const wchar_t* data, const wchar_t* imponibile) {
            const long id = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, Descrizione",
                                   d + L", " + numero + L", " + data + L", 'Acquisto'");
            Insert(L"AppFatture", L"IDFattura", L"IDFattura, Imponibile", std::to_wstring(id) + L", " + imponibile);
            return id;
        };
        // The two dates lie on either side of 1 March, the purchase date one test moves to, so
        // that one invoice drops out and the other stays.
        febbraio = invoice(L"'12'", L"'2024-02-10 00:00:00'", L"1500.25");
        giugno = invoice(L"'30'", L"'2024-06-10 00:00:00'", L"800");
        // Value 1000 and rate 0.2, stored as a fraction, are the base of the amounts on the
        // movements page: 20% is 200. No invoice and no residue or gain account is given, so those
        // choices open on their empty entry.
        asset = Insert(L"Cespiti", L"IDCespite",
                       L"IDDitta, Codice, Descrizione, Categoria, DataAcq, DataUtil, Valore, QuotaAmm, IDConto",
                       d + L", 'CES001', 'Caldaia', 'Impianti', '2024-01-15 00:00:00', '2024-02-01 00:00:00', 1000, 0.2, " +
                           std::to_wstring(fondoImpianti));
    }

    std::unique_ptr<ANAGRAFICHE::CCespitiSet> Open()
    {
        auto record = std::make_unique<ANAGRAFICHE::CCespitiSet>();
        // The two parameters select the row and must be set before the rowset is opened.
        record->m_IDDittaParam = ditta;
        record->m_IDCespiteParam = asset;
        EXPECT_EQ(record->OpenRowset(m_session), S_OK);
        // Opening doesn't yet put the row's values in the members; the pages need the record
        // standing on it.
        EXPECT_EQ(record->MoveFirst(), S_OK);
        return record;
    }

    int Run(ANAGRAFICHE::CCespitiSet& record, bool wizard, const std::function<void(CPropSheetEx&, Pages&)>& script)
    {
        // Plays the host application's main window. It is kept in a member because the scripts
        // tell it how to answer and later ask which messages it got.
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        CPropSheetEx sheet("Gestione Cespite", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        Pages pages;
        // Both pages work on the same record, so what the first stores in it is what the second
        // sees.
        pages.first.m_pSet = &record;
        pages.second.m_pSet = &record;
        // The order fixes the page numbers used by the scripts: 0 is the main page, 1 the
        // movements.
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // Must come before DoModal, which blocks until the script has closed the sheet. The
        // references it captures stay valid because this function is still running then.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); });
        return sheet.DoModal();
    }

    static wxDatePickerCtrl* Date(wxWindow* page, int id) { return static_cast<wxDatePickerCtrl*>(page->FindWindow(id)); }
    static void ChangeDate(wxDatePickerCtrl* picker, const wxDateTime& day)
    {
        // SetValue on a date picker sends no event, so the page wouldn't notice the new date. The
        // event a user's change would cause is sent by hand.
        picker->SetValue(day);
        wxDateEvent event(picker, day, wxEVT_DATE_CHANGED);
        picker->ProcessWindowEvent(event);
    }
    static CListCtrl* Rows(wxWindow* page, int id) { return static_cast<CListCtrl*>(page->FindWindow(id)); }
    static std::vector<wxString> Row(CListCtrl* list, int row)
    {
        // A whole row as texts lets one comparison cover each column and their number.
        std::vector<wxString> cells;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            cells.push_back(list->GetItemText(row, c));
        return cells;
    }
    static bool Enabled(S& page, int tool)
    {
        // Takes the toolbar by the id the card pages share, here on the movements page.
        return static_cast<wxToolBar*>(page.FindWindow(CCardPage::IDC_FIELD_TOOLBAR))->GetToolEnabled(tool);
    }

    // Filled by SetUp; zero means the row was not inserted.
    long ditta = 0, fondo = 0, fondoImpianti = 0, ricavi = 0, febbraio = 0, giugno = 0, asset = 0;
};

TEST_P(CespitiCardTest, TheMainPageRefusesWhatCannotBeStoredAndKeepsTheUserThere)
{
    auto record = Open();
    struct Case {
        const char* description;
        const char* category;
        const char* value;
        const wchar_t* message;
    };
    // One character over the limit of 200.
    const std::string longText(201, 'x');
    // Each case spoils a single field and leaves the other two valid, so the message can only come
    // from that field. An empty value is treated like zero.
    const Case cases[] = {
        {"", "Impianti", "1.000,00", L"Il campo non può avere valore nullo!"},
        {longText.c_str(), "Impianti", "1.000,00", L"Il campo non può avere più di 200 caratteri!"},
        {"Caldaia", "", "1.000,00", L"Il campo non può avere valore nullo!"},
        {"Caldaia", longText.c_str(), "1.000,00", L"Il campo non può avere un valore maggiore di 200 caratteri!"},
        {"Caldaia", "Impianti", "0", L"Il campo deve avere un valore maggiore di €. 0,00!"},
        {"Caldaia", "Impianti", "", L"Il campo deve avere un valore maggiore di €. 0,00!"},
    };
    Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        // Lets the sheet finish showing the page before its controls are used.
        testenv::PumpEvents();
        F& f = p.first;
        for (const Case& c : cases) {
            // All three fields are written in each round, which also repairs the one spoiled by
            // the round before.
            static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBOBOXEX_DESC))->SetValue(c.description);
            static_cast<wxComboBox*>(f.FindWindow(F::IDC_COMBO_CATEGORIA))->SetValue(c.category);
            Edit(&f, F::IDC_EDIT_VALORE)->ChangeValue(c.value);
            const size_t told = hook.messages().size();
            // Going to the other page makes the main page check its fields; a refusal makes the
            // call return false and the page stays.
            EXPECT_FALSE(s.SetActivePage(1)) << c.message;
            testenv::PumpEvents();
            EXPECT_EQ(s.GetActivePage(), &f);
            // One message and no more: the check stops at the first fault, and the events run
            // above must not raise it again.
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_EQ(hook.last(), wxString(c.message));
        }
        // The fields still hold the last refused value, and Cancel has to end the sheet all the
        // same.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(CespitiCardTest, DatesInvoicesAndTheValueFollowEachOther)
{
    auto record = Open();
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        testenv::PumpEvents();
        F& f = p.first;
        // The date of use starts no earlier than the purchase date.
        wxDatePickerCtrl* use = Date(&f, F::IDC_DATETIMEPICKER_DATAUTIL);
        wxDateTime low, high;
        ASSERT_TRUE(use->GetRange(&low, &high));
        // The minimum comes from the purchase date, 15 January, not from the stored date of use, 1
        // February.
        EXPECT_TRUE(low.IsSameDate(Day(15, 1, 2024)));
        // The invoices from the purchase date to today; choosing one copies its taxable amount.
        wxChoice* invoices = List(&f, F::IDC_COMBO_FATT);
        EXPECT_EQ(Items(invoices), (std::vector<wxString>{"<Nessuna>", "N.12 del 10/02/2024 - Acquisto",
                                                          "N.30 del 10/06/2024 - Acquisto"}));
        EXPECT_EQ(invoices->GetSelection(), 0);
        Choose(invoices, 1);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_VALORE)->GetValue(), "1.500,25");
        // Going back to no invoice keeps the amount already copied.
        Choose(invoices, 0);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_VALORE)->GetValue(), "1.500,25");
        Choose(invoices, 2);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_VALORE)->GetValue(), "800,00");
        // A later purchase date moves the date of use's minimum and the list; the invoice still
        // listed stays chosen, one no longer listed gives way to "<Nessuna>".
        ChangeDate(Date(&f, F::IDC_DATETIMEPICKER_DATACQ), Day(1, 3, 2024));
        ASSERT_TRUE(use->GetRange(&low, &high));
        EXPECT_TRUE(low.IsSameDate(Day(1, 3, 2024)));
        // The date of use was 1 February, now below the minimum, so it has to move up with it.
        EXPECT_FALSE(use->GetValue().IsEarlierThan(Day(1, 3, 2024)));
        EXPECT_EQ(invoices->GetStringSelection(), "N.30 del 10/06/2024 - Acquisto");
        // After the June invoice too, so only "<Nessuna>" is left.
        ChangeDate(Date(&f, F::IDC_DATETIMEPICKER_DATACQ), Day(1, 7, 2024));
        EXPECT_EQ(invoices->GetSelection(), 0);
        EXPECT_EQ(invoices->GetCount(), 1u);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // No invoice is stored as NULL, not as an id of 0, which would refer to no invoice.
    EXPECT_EQ(record->m_IDFatturaStatus, DBSTATUS_S_ISNULL);
    // The amount copied from invoice 30 stays after the invoice itself has dropped out.
    EXPECT_EQ(COleCurrency(record->m_Valore), COleCurrency(800, 0));
    const COleDateTime bought(record->m_DataAcq), used(record->m_DataUtil);
    EXPECT_EQ(bought.GetMonth(), 7);
    // The order of the two dates must hold in the stored record too, not just in the pickers.
    EXPECT_GE(used.m_dt, bought.m_dt);
}

TEST_P(CespitiCardTest, TheAccountsCompleteAsTypedAndReachTheHostsAccountCard)
{
    auto record = Open();
    // Declared outside the script because the account is created while the sheet is up and
    // compared after it has closed.
    long nuovo = 0;
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        testenv::PumpEvents();
        F& f = p.first;
        auto* conto = static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBOBOXEX_CONTO));
        auto* residuo = static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBOBOXEX_CONTO_RES));
        // "<Nessuno>" everywhere but the accumulated depreciation's account.
        EXPECT_EQ(Items(conto), (std::vector<wxString>{"[60] Fondi", "[6001] Fondo impianti", "[70] Ricavi"}));
        EXPECT_EQ(Items(residuo),
                  (std::vector<wxString>{"<Nessuno>", "[60] Fondi", "[6001] Fondo impianti", "[70] Ricavi"}));
        EXPECT_EQ(conto->GetString(conto->GetSelection()), "[6001] Fondo impianti");
        // The code shown must be the text GetContoCodice builds for the account, so the test takes
        // it from there and doesn't spell it out.
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(fondoImpianti, &m_session, 1));
        EXPECT_EQ(residuo->GetSelection(), 0);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODCONTO_RES)->GetValue(), "");
        // SetValue, unlike ChangeValue, sends the text event that starts the completion. "7"
        // begins only account 70, so that one is chosen and the field gets its full code.
        Edit(&f, F::IDC_EDIT_CODCONTO_RES)->SetValue("7");
        EXPECT_EQ(residuo->GetString(residuo->GetSelection()), "[70] Ricavi");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODCONTO_RES)->GetValue(), GetContoCodice(ricavi, &m_session, 1));
        // New and open go to the host as an account card's kind.
        nuovo = Conto(ditta, ricavi, L"'7001'", L"'Plusvalenze'", 0, 2);
        // The answer must be in place before the key is pressed, since the page asks the host
        // while handling it.
        frame->ScriptAnswer(WM_RECORDNEW, CAccountField::kViewKindConto, nuovo);
        EXPECT_EQ(CtrlKey(&f, 'F'), F::ID_NEW_CONTO_PLUS);
        auto* plus = static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBOBOXEX_CONTO_PLUS));
        // The account the host returned is added to the list and chosen in the field the command
        // belongs to.
        EXPECT_EQ(plus->GetString(plus->GetSelection()), "[7001] Plusvalenze");
        frame->ScriptAnswer(WM_RECORDOPEN, CAccountField::kViewKindConto, fondoImpianti);
        EXPECT_EQ(CtrlKey(&f, 'O'), F::ID_OPEN_CONTO);
        // The 70 here is the number of the view's kind, not account 70. A new account is asked for
        // with 0, an existing one with its id.
        EXPECT_EQ(Asked(*frame, WM_RECORDNEW), (std::vector<std::pair<WPARAM, LPARAM>>{{70, 0}}));
        EXPECT_EQ(Asked(*frame, WM_RECORDOPEN), (std::vector<std::pair<WPARAM, LPARAM>>{{70, fondoImpianti}}));
        EXPECT_EQ(f.ToolTipText(F::ID_NEW_CONTO_RES), "Nuovo Conto per Residuo(Ctrl+A)");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // Chosen by typing alone, and still stored on OK.
    EXPECT_EQ(record->m_IDContoRes, ricavi);
    EXPECT_EQ(record->m_IDContoPlus, nuovo);
}

TEST_P(CespitiCardTest, TheMovementsPageListsKeepsRateAndAmountInStepAndStopsAfterADisposal)
{
    auto record = Open();
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        // Leaving the main page runs its checks, which the record from SetUp passes.
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        CListCtrl* rows = Rows(&g, S::IDC_LIST_AMM);
        ASSERT_EQ(rows->GetItemCount(), 1);
        // The asset came without movements; the page shows its value as the first one, at 100% in
        // the year of purchase.
        EXPECT_EQ(Row(rows, 0), (std::vector<wxString>{"1", "2024", "Costo Iniziale", "100,00%", "1.000,00"}));
        // The proposal; the initial cost never enables Salva or Elimina.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_ANNO)->GetValue(), "2025");
        EXPECT_EQ(List(&g, S::IDC_COMBO_TIPOMOV)->GetStringSelection(), "Quota Ammortamento");
        // The asset's rate applied to its value: 0.2 of 1000.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_VALAMM)->GetValue(), "200,00");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_PERCAMM)->GetValue(), "20,00%");
        EXPECT_TRUE(Enabled(g, S::ID_ADD_ROW));
        EXPECT_FALSE(Enabled(g, S::ID_SAVE_ROW));
        EXPECT_FALSE(Enabled(g, S::ID_DEL_ROW));
        // Gain or loss is the disposal amount less what is left to depreciate. With no disposal
        // and nothing depreciated that is 0 - 1000.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_MINPLUS)->GetValue(), "-1.000,00");
        // Rate and amount in step, both ways; an emptied field puts 0 in the other.
        Edit(&g, S::IDC_EDIT_PERCAMM)->SetValue("25");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_VALAMM)->GetValue(), "250,00");
        Edit(&g, S::IDC_EDIT_VALAMM)->SetValue("100");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_PERCAMM)->GetValue(), "10,00%");
        Edit(&g, S::IDC_EDIT_VALAMM)->SetValue("");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_PERCAMM)->GetValue(), "0,00%");
        // Only the rate is typed; the amount of the new row, 300, has to come from it.
        Edit(&g, S::IDC_EDIT_PERCAMM)->SetValue("30");
        Command(&g, S::ID_ADD_ROW);
        ASSERT_EQ(rows->GetItemCount(), 2) << hook.last();
        EXPECT_EQ(Row(rows, 1), (std::vector<wxString>{"2", "2025", "Quota Ammortamento", "30,00%", "300,00"}));
        // After an insertion the page proposes the following year.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_ANNO)->GetValue(), "2026");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_ACCANTONATO)->GetValue(), "300,00");
        // 1000 less the 300 set aside.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_RESIDUO)->GetValue(), "700,00");
        // One row for each year: 2024 with the purchase, then 2025.
        CListCtrl* totals = Rows(&g, S::IDC_LIST_TOT);
        ASSERT_EQ(totals->GetItemCount(), 2);
        EXPECT_EQ(Row(totals, 1), (std::vector<wxString>{"2025", "300,00", "700,00"}));
        // The same year again is refused.
        Edit(&g, S::IDC_EDIT_ANNO)->SetValue("2025");
        Command(&g, S::ID_ADD_ROW);
        EXPECT_EQ(hook.last(), L"Ammortamento già effettuato per l'anno 2025");
        // A disposal in the year of the last instalment: Inserisci off for good; only the
        // disposal row enables Salva and Elimina.
        List(&g, S::IDC_COMBO_TIPOMOV)->SetSelection(4);
        // 750 against the 700 still to depreciate makes the gain of 50 checked below.
        Edit(&g, S::IDC_EDIT_VALAMM)->SetValue("750");
        Command(&g, S::ID_ADD_ROW);
        ASSERT_EQ(rows->GetItemCount(), 3) << hook.last();
        EXPECT_FALSE(Enabled(g, S::ID_ADD_ROW));
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_MINPLUS)->GetValue(), "50,00");
        // The instalment can no longer be changed now that a disposal follows it, and selecting it
        // must not turn insertion on again.
        rows->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_FALSE(Enabled(g, S::ID_SAVE_ROW));
        EXPECT_FALSE(Enabled(g, S::ID_ADD_ROW));
        rows->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_TRUE(Enabled(g, S::ID_SAVE_ROW));
        EXPECT_TRUE(Enabled(g, S::ID_DEL_ROW));
        rows->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_FALSE(Enabled(g, S::ID_SAVE_ROW));
        EXPECT_FALSE(Enabled(g, S::ID_DEL_ROW));
        // Shown again: the disposal listed keeps Inserisci off, the last row is shown.
        ASSERT_TRUE(s.SetActivePage(0));
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        EXPECT_EQ(rows->GetItemCount(), 3);
        EXPECT_FALSE(Enabled(g, S::ID_ADD_ROW));
        EXPECT_EQ(List(&g, S::IDC_COMBO_TIPOMOV)->GetStringSelection(), "Dismissione");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The initial cost is stored as a movement too, beside the instalment and the disposal. The
    // refused second instalment for 2025 left no row.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM MovCesp"), 3);
}

SHVW_ENGINES(CespitiCardTest);

} // namespace
