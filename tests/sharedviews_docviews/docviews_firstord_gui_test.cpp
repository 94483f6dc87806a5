// The order header page under Xvfb on both engines: the wizard and the tabs, the party list
// and its radios, the duplicate number, the shipment check, the code completion, the party
// cards asked of the host and the help video.
#include "OrderSheetGui.h"

#include "ComboBoxExExt.h"

#include "utl/DdxOleDB.h"
#include "utl/Link.h"
#include "win/profile.h"

#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/toolbar.h>

using docviewstest::OrderSheetGuiTest;

namespace {

using F = CFirstOrd;

// Helpers that read and drive the order header page through its control ids. The setters also send
// the matching command event, because changing a wx control from code with SetValue or
// SetSelection does not notify the handlers the way a user's click does.
class FirstOrdTest : public OrderSheetGuiTest {
protected:
    static CComboBoxExExt* Parties(CFirstOrd& page)
    {
        // The cast gives null when the control is missing or of another class, and the callers use
        // the result without a check.
        return dynamic_cast<CComboBoxExExt*>(page.FindWindow(F::IDC_COMBO_CF));
    }
    static wxString Party(CFirstOrd& page)
    {
        // Reads through the item container interface, so the result is the text of the selected
        // entry; it is empty when nothing is selected, which the code completion test relies on.
        const wxItemContainer* list = Parties(page);
        return list->GetStringSelection();
    }
    static wxString Code(CFirstOrd& page) { return Text(&page, F::IDC_EDIT_CODCF)->GetValue(); }
    static wxString Tip(CFirstOrd& page, int id)
    {
        auto* toolbar = static_cast<wxToolBar*>(page.FindWindow(CCardPage::IDC_FIELD_TOOLBAR));
        return toolbar->GetToolShortHelp(id);
    }
    static void Radio(CFirstOrd& page, int id)
    {
        auto* radio = static_cast<wxRadioButton*>(page.FindWindow(id));
        // Setting the value only moves the mark; the event built below is what makes the page
        // react to the new choice.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    // The name must be in the list: FindString returns wxNOT_FOUND otherwise, and that value would
    // go on into both the selection and the event.
    static void ChooseParty(CFirstOrd& page, const wxString& name)
    {
        CComboBoxExExt* list = Parties(page);
        const int entry = list->FindString(name);
        list->SetSelection(entry);
        wxCommandEvent event(wxEVT_COMBOBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(entry);
        list->GetEventHandler()->ProcessEvent(event);
    }
};

// Key 0 opens a new order. The page starts on suppliers, is switched to customers, and the
// finished order is then read back from the database to prove that the switch was saved and not
// just shown.
TEST_P(FirstOrdTest, ANewOrderIsAWizardOfSuppliersAndTheRadiosSwitchListCodeAndTooltips)
{
    const auto run = RunOrder(0, [&](CPropSheetEx& sheet) {
        CFirstOrd& page = First(sheet);
        EXPECT_TRUE(static_cast<wxRadioButton*>(page.FindWindow(F::IDC_RADIO_FOR))->GetValue());
        // The first supplier of the list is preselected. Its name and its code both hold an
        // apostrophe, so quoting is exercised from the start.
        EXPECT_EQ(Party(page), "Autotrasporti L'Aquila Mario");
        EXPECT_EQ(Code(page), "VE'02");
        EXPECT_EQ(Tip(page, F::ID_NEW_CF), "Nuovo Fornitore (Ctrl+N)");
        EXPECT_EQ(Tip(page, F::ID_OPEN_CF), "Visualizza Fornitore (Ctrl+O)");
        EXPECT_TRUE(Shown(sheet, ID_WIZNEXT));
        EXPECT_FALSE(Shown(sheet, ID_WIZFINISH));
        // The calendar offers the view's period only.
        wxDateTime lower, upper;
        static_cast<wxDatePickerCtrl*>(page.FindWindow(F::IDC_DATA))->GetRange(&lower, &upper);
        EXPECT_EQ(lower.FormatISODate(), "2026-01-01");
        EXPECT_EQ(upper.FormatISODate(), "2026-12-31");

        // Switching to customers must refill the list, select its first entry, copy that entry's
        // code and change both tooltips.
        Radio(page, F::IDC_RADIO_CLI);
        EXPECT_EQ(Party(page), "Dupont Chauffage");
        EXPECT_EQ(Code(page), "C2");
        EXPECT_EQ(Tip(page, F::ID_NEW_CF), "Nuovo Cliente (Ctrl+N)");
        EXPECT_EQ(Tip(page, F::ID_OPEN_CF), "Visualizza Cliente (Ctrl+O)");
        Text(&page, F::IDC_EDIT_DESCRIZIONE)->SetValue("Caldaie per il cantiere");
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        // Lets the events queued by the click run before the active page is read.
        testenv::PumpEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_TRUE(Shown(sheet, ID_WIZBACK));
        EXPECT_TRUE(Shown(sheet, ID_WIZFINISH));
        EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
        testenv::ClickButton(&sheet, ID_WIZFINISH);
    });
    EXPECT_EQ(run.result, ID_WIZFINISH) << hook.last();
    // The order key is used below only if the order was stored; stopping here avoids a misleading
    // second failure.
    ASSERT_TRUE(run.stored);
    // CliFor = 1 marks a customer order, and IDCliFor is then a key of Clienti. The test never
    // types a number, so '4' is the one the new order received by itself.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Ordini WHERE IDOrdine = " + std::to_wstring(run.order) +
                      L" AND CliFor = 1 AND IDCliFor = " + std::to_wstring(fx.clienti.at("C2")) +
                      L" AND Descrizione = 'Caldaie per il cantiere' AND Numero = '4'")
                         .c_str()),
              1);
}

TEST_P(FirstOrdTest, ThePartiesAreSortedByTheirTextWithoutCaseAndCarryTheirKeys)
{
    // Ordered by name, then first name, the query gives "ALFA Gamma", "alfa Zeta", "Alfa Beta".
    const std::wstring ditta = std::to_wstring(fx.ditta);
    // The three names differ in case and in how they are split between RagSoc and Nome, so sorting
    // by column and sorting by the joined text give different orders.
    const long zeta = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, Nome, IDDitta", L"'S1', 'alfa', 'Zeta', " + ditta);
    const long beta = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta", L"'S2', 'Alfa Beta', " + ditta);
    const long gamma = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, Nome, IDDitta", L"'S3', 'ALFA', 'Gamma', " + ditta);
    // This row belongs to another company and would sort first, so a missing company filter would
    // show at once at the top of the list.
    Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta", L"'S4', 'Aaa Altrove', " + std::to_wstring(fx.dittaVuota));
    // Each text is paired with its key, so a sort that moved the texts without their item data
    // would fail: "Alfa Beta" must still carry beta.
    const std::vector<std::pair<wxString, long>> expected = {{"Alfa Beta", beta},
                                                             {"ALFA Gamma", gamma},
                                                             {"alfa Zeta", zeta},
                                                             {"Dupont Chauffage", fx.clienti.at("C2")},
                                                             {"Rossi Impianti", fx.clienti.at("C1")}};
    RunOrder(fx.ordineCliente, [&](CPropSheetEx& sheet) {
        CFirstOrd& page = First(sheet);
        CComboBoxExExt* list = Parties(page);
        std::vector<std::pair<wxString, long>> shown;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            shown.emplace_back(list->GetString(i), GetComboItemData(list, i));
        EXPECT_EQ(shown, expected);
        // The order's own party, found by its key after the sort.
        EXPECT_EQ(Party(page), "Rossi Impianti");
        ChooseParty(page, "ALFA Gamma");
        EXPECT_EQ(Code(page), "S3");
        testenv::ClickButton(&sheet, wxID_OK);
    });
    // The saved key is the one attached to the chosen entry, not its position in the sorted list.
    EXPECT_EQ(Value(L"Ordini", L"IDOrdine", fx.ordineCliente, L"IDCliFor"), gamma);
}

TEST_P(FirstOrdTest, InTabsLeavingThePageStoresItsFieldsAndHelpShowsTheOrdersVideo)
{
    std::vector<wxString> opened;
    // The launcher records the addresses instead of opening them. It holds a reference to a local
    // vector, so it has to be removed before the test ends.
    SetAddressLauncher([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    CProfile& profile = GetAppProfile();
    // The profile is shared by the application, so the server value is kept here and written back
    // after both rounds.
    const wxString server = profile.GetProfileString("Update", "Server", wxString());
    // The first round has a help server and the second has none. The list of addresses is emptied
    // each time so that the rounds don't mix.
    for (const char* host : {"https://aiuto.example", ""}) {
        opened.clear();
        profile.WriteProfileString("Update", "Server", host);
        const auto run = RunOrder(fx.ordineCliente, [&](CPropSheetEx& sheet) {
            CFirstOrd& page = First(sheet);
            EXPECT_TRUE(static_cast<wxRadioButton*>(page.FindWindow(F::IDC_RADIO_CLI))->GetValue());
            EXPECT_EQ(Party(page), "Rossi Impianti");
            EXPECT_EQ(Code(page), "C1");
            EXPECT_FALSE(Shown(sheet, ID_WIZNEXT));
            wxWindow* help = sheet.FindWindow(wxID_HELP);
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->IsEnabled(), *host != 0);
            // The command goes straight to the page, past the button. In the round without a
            // server this shows that the handler itself opens nothing, even though the button is
            // already disabled.
            wxCommandEvent ask(wxEVT_MENU, ID_HELP);
            page.ProcessWindowEvent(ask);
            Text(&page, F::IDC_EDIT_DESCRIZIONE)->SetValue("Cambiata");
            Text(&page, F::IDC_EDIT_NOTE)->SetValue("Consegna al mattino");
            // Going to the second page is the only step between typing and the check below, so it
            // is what makes the first page write its fields to the order, before OK is pressed.
            CSecondOrd& rows = Second(sheet);
            EXPECT_EQ(std::wstring(page.m_pOrdine->m_Descrizione), L"Cambiata");
            rows.ProcessWindowEvent(ask);
            testenv::ClickButton(&sheet, wxID_OK);
        });
        EXPECT_TRUE(run.stored) << hook.last();
        // Two equal addresses, one asked from each page: both pages lead to the same video.
        if (*host)
            EXPECT_EQ(opened, (std::vector<wxString>(2, "https://aiuto.example/video/viewmovie.php?idmovie=4")));
        else
            EXPECT_TRUE(opened.empty());
    }
    profile.WriteProfileString("Update", "Server", server);
    SetAddressLauncher(nullptr);
    // Besides the edited texts, the party is checked again: saving from the tabs must not disturb
    // the customer the order already had.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Ordini WHERE IDOrdine = " + std::to_wstring(fx.ordineCliente) +
                      L" AND Descrizione = 'Cambiata' AND Notes = 'Consegna al mattino' AND CliFor = 1 AND IDCliFor = " +
                      std::to_wstring(fx.clienti.at("C1")))
                         .c_str()),
              1);
}

TEST_P(FirstOrdTest, ANumberTakenInTheSameCompanyAndYearIsRefused)
{
    // Same company but the year before, so '7' stays free for a 2026 order.
    Insert(L"Ordini", L"IDOrdine", L"CliFor, Data, Descrizione, IDDitta, Numero",
           L"0, '2025-05-05 00:00:00', 'Vecchio', " + std::to_wstring(fx.ditta) + L", '7'");
    // Same year but another company, so '8' stays free too.
    Insert(L"Ordini", L"IDOrdine", L"CliFor, Data, Descrizione, IDDitta, Numero",
           L"0, '2026-05-05 00:00:00', 'Altra ditta', " + std::to_wstring(fx.dittaVuota) + L", '8'");
    // Numbers are compared by value, not by spelling: "01", " 1" and "1." all equal 1 and are
    // refused, "002" equals 2. "1A" is not a number and "10" merely begins like 1, so both pass.
    const struct {
        const char* numero;
        bool refused;
    } cases[] = {{"1", true},    {"2", true},    {"7", false},  {"8", false},  {"9", false},
                 // The same number in another spelling; the spellings of another year or company.
                 {"01", true},   {"002", true},  {" 1", true},  {"2 ", true},  {"1.", true},
                 {"07", false},  {"08", false},  {"1A", false}, {"10", false}};
    for (const auto& c : cases) {
        const size_t before = hook.messages().size();
        // Every case opens its own new order and cancels it, so no accepted number is stored to
        // disturb the cases that follow.
        RunOrder(0, [&](CPropSheetEx& sheet) {
            CFirstOrd& page = First(sheet);
            Text(&page, F::IDC_EDIT_NUMERO)->SetValue(c.numero);
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
            EXPECT_EQ(sheet.GetActiveIndex(), c.refused ? 0 : 1) << c.numero;
            EXPECT_EQ(hook.messages().size(), before + (c.refused ? 1 : 0)) << c.numero;
            if (c.refused) {
                EXPECT_EQ(hook.last(), "Numero di ordine duplicato!");
            }
            if (c.refused) {
                // After a refusal the whole text is selected as it was typed, ready to be
                // overwritten: for "002" the selection is 3 characters long.
                long from = 0, to = 0;
                Text(&page, F::IDC_EDIT_NUMERO)->GetSelection(&from, &to);
                EXPECT_EQ(to - from, static_cast<long>(strlen(c.numero))) << c.numero;
            }
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
    }
    // The order's own number, unchanged, passes.
    const size_t before = hook.messages().size();
    // An existing order must not count itself as a duplicate, or it could never be saved again
    // without a new number.
    const auto run = RunOrder(fx.ordineCliente, [&](CPropSheetEx& sheet) { testenv::ClickButton(&sheet, wxID_OK); });
    EXPECT_TRUE(run.stored);
    EXPECT_EQ(hook.messages().size(), before) << hook.last();
}

TEST_P(FirstOrdTest, TheShipmentNeedsTheFaxOrEmailOfTheParty)
{
    const std::wstring f2 = std::to_wstring(fx.fornitori.at("F2")), ve01 = std::to_wstring(fx.fornitori.at("VE01"));
    m_session.Execute((L"UPDATE Fornitori SET Fax = '0612345' WHERE IDFornitore = " + f2).c_str());
    // The fields are set to empty strings, not left NULL; the last part of the test depends on
    // that difference.
    m_session.Execute((L"UPDATE Fornitori SET Fax = '', EMail = '' WHERE IDFornitore = " + ve01).c_str());
    const auto run = RunOrder(0, [&](CPropSheetEx& sheet) {
        CFirstOrd& page = First(sheet);
        wxChoice* sped = Choice(&page, F::IDC_COMBO_SPED);
        Choose(sped, F::SPED_FAX); // the first supplier has no fax
        EXPECT_EQ(hook.last(), "Il fornitore selezionato non possiede il numero di fax!");
        // A refused choice puts the combo back to no shipment, so the invalid type does not stay
        // selected.
        EXPECT_EQ(sped->GetSelection(), F::SPED_NESSUNA);
        ChooseParty(page, "Schmidt Heizung");
        Choose(sped, F::SPED_EMAIL);
        EXPECT_EQ(hook.last(), "Il fornitore selezionato non possiede l'indirizzo di posta elettronica!");
        EXPECT_EQ(sped->GetSelection(), F::SPED_NESSUNA);
        // Counted after the two refusals above, so that exactly one more message can be expected
        // from the page itself.
        const size_t shown = hook.messages().size();
        Choose(sped, F::SPED_FAX);
        EXPECT_EQ(sped->GetSelection(), F::SPED_FAX);
        // On leaving the page the combo stays as it is and the page refuses.
        sped->SetSelection(F::SPED_EMAIL);
        // The selection was changed without an event, so the combo's own check never ran. The
        // check made on leaving the page has to catch the missing e-mail.
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(hook.messages().size(), shown + 1);
        EXPECT_EQ(sped->GetSelection(), F::SPED_EMAIL);
        // An empty fax and e-mail are there: they pass.
        ChooseParty(page, "Trasporti Veloci");
        Choose(sped, F::SPED_EMAIL);
        EXPECT_EQ(sped->GetSelection(), F::SPED_EMAIL);
        // The count has not moved since the page's refusal, so this choice raised no message.
        EXPECT_EQ(hook.messages().size(), shown + 1) << hook.last();
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, ID_WIZFINISH);
    });
    ASSERT_TRUE(run.stored) << hook.last();
    // The SPED_ constants serve both as positions in the combo and as the values stored in
    // TipoSped, so the entries of the combo can't be reordered without changing what is saved.
    EXPECT_EQ(Value(L"Ordini", L"IDOrdine", run.order, L"TipoSped"), F::SPED_EMAIL);
    EXPECT_EQ(Value(L"Ordini", L"IDOrdine", run.order, L"IDCliFor"), fx.fornitori.at("VE01"));
}

TEST_P(FirstOrdTest, TheTypedCodeCompletesWithinTheCompanyAndMatchesItsCharactersLiterally)
{
    // A supplier of another company: typing "ZZ" must not find it.
    Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta", L"'ZZ1', 'Altrove', " + std::to_wstring(fx.dittaVuota));
    // An asterisk stands for a run of characters, so "V*9" reaches "VE99". The SQL wildcards % and
    // _ and the apostrophe are plain characters: "VE%" and "F_" find nothing, "VE'" finds "VE'02".
    // With held set, the "F" that otherwise becomes "F1" stays as typed.
    const struct {
        const char* typed;
        bool held;
        const char* code;  // the edit afterwards
        const char* party; // the party selected afterwards, "" for none
    } cases[] = {
        {"F", false, "F1", "Bianchi Caldaie"},
        {"*2", false, "F2", "Schmidt Heizung"},
        {"V*9", false, "VE99", "Verdi Ricambi"},
        {"VE'", false, "VE'02", "Autotrasporti L'Aquila Mario"},
        {"VE%", false, "VE%", ""},
        {"F_", false, "F_", ""},
        {"ZZ", false, "ZZ", ""},
        {"F", true, "F", ""},
    };
    RunOrder(0, [&](CPropSheetEx& sheet) {
        CFirstOrd& page = First(sheet);
        wxTextCtrl* edit = Text(&page, F::IDC_EDIT_CODCF);
        for (const auto& c : cases) {
            // Clears what the case before left, so the party read afterwards can only come from
            // this typing. ChangeValue, unlike SetValue, sends no text event, so emptying the edit
            // does not start a completion.
            Parties(page)->SetSelection(wxNOT_FOUND);
            edit->ChangeValue(wxString());
            Type(edit, c.typed, c.held);
            EXPECT_EQ(edit->GetValue(), c.code) << c.typed;
            EXPECT_EQ(Party(page), c.party) << c.typed;
            if (*c.party) {
                long from = 0, to = 0;
                edit->GetSelection(&from, &to);
                // The selection runs from the typed length to the end of the code, so further
                // typing replaces the completed tail. "VE'" gives 3 to 5 in "VE'02"; "*2" gives 2
                // to 2, an empty selection.
                EXPECT_EQ(from, static_cast<long>(strlen(c.typed))) << c.typed;
                EXPECT_EQ(to, static_cast<long>(strlen(c.code))) << c.typed;
            }
        }
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(FirstOrdTest, NewAndOpenGoThroughTheHostWhoseAnswerRefillsAndSelects)
{
    // The row is already in the table before the sheet opens; the scripted host only has to answer
    // with its key.
    const long nuovo = Insert(L"Fornitori", L"IDFornitore", L"Codice, RagSoc, IDDitta",
                              L"'NUOVO', 'Zucchi Nuova', " + std::to_wstring(fx.ditta));
    frame->RecordMessages(WM_RECORDOPEN);
    RunOrder(0, [&](CPropSheetEx& sheet) {
        CFirstOrd& page = First(sheet);
        // An answer of 0 means that no record was created, and the party selected before must
        // stay.
        frame->ScriptAnswer(WM_RECORDNEW, VIEW_KIND_FORNITORI, 0);
        Command(&page, F::ID_NEW_CF);
        EXPECT_EQ(Party(page), "Autotrasporti L'Aquila Mario");
        // With a real key the page selects that party and shows its code as well.
        frame->ScriptAnswer(WM_RECORDNEW, VIEW_KIND_FORNITORI, nuovo);
        Command(&page, F::ID_NEW_CF);
        EXPECT_EQ(Party(page), "Zucchi Nuova");
        EXPECT_EQ(Code(page), "NUOVO");
        // Opening a card answered with 0 must likewise leave the chosen party in place.
        frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_FORNITORI, 0);
        ChooseParty(page, "Bianchi Caldaie");
        Command(&page, F::ID_OPEN_CF);
        EXPECT_EQ(Party(page), "Bianchi Caldaie");
        EXPECT_TRUE(FrameGot(WM_RECORDOPEN, VIEW_KIND_FORNITORI));
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    bool askedF1 = false;
    // The open request carries the key of the selected party in lParam, here that of F1, Bianchi
    // Caldaie. The results are OR-ed together, so other recorded messages do no harm.
    for (const auto& m : frame->GetMessages())
        askedF1 |= m.message == WM_RECORDOPEN && m.lParam == fx.fornitori.at("F1");
    EXPECT_TRUE(askedF1);
}

} // namespace

// TEST_P bodies run only once the suite is instantiated; this line does it for the engines.
SHVW_ENGINES(FirstOrdTest);
