// The contact card's two pages in a real record sheet under Xvfb, on both engines, inside a
// transaction the test started: a new contact's wizard with an empty name and nationality,
// long numbers and no typing aids, its further values stored as the contacts'; the agent found
// by the start of its code, the currency of a town abroad, and the notes' hint.
#include "CardGui.h"

#include "CustDrawButton.h"
#include "EditSel.h"
#include "HyperEdit.h"
#include "PropSheetEx.h"
#include "TestListView.h"
#include "data/ContattiSet.h"
#include "registers/ContactLists.h"
#include "registers/FirstCont.h"
#include "registers/SecondCont.h"

#include <wx/combobox.h>

#include <memory>

namespace {

using F = CFirstCont;
using S = CSecondCont;
using Contatto = ANAGRAFICHE::CContattiSet;

// Each test makes a contact with NewContact and loads it with Open. It then shows the two pages
// through Run, whose script plays the user and closes the sheet. Once the sheet has closed with
// the expected button, the test calls SetData on the record itself and reads the row back with
// Scalar.
class ContactCardTest : public cardgui::CardSheetTest {
protected:
    void SetUp() override
    {
        CardSheetTest::SetUp();
        // A skip or a fatal failure in the base's SetUp ends only that function, so without this
        // check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        const std::wstring d = std::to_wstring(ditta);
        // Comune holds the state's name here, the same text as Stato in the currency row below.
        // The second test expects the franc from that match.
        lugano = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Svizzera', 'Z133', '00000', 'EE'");
        lodi = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Lodi', 'E648', '26900', 'LO'");
        franco = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Stato, Valore", L"'Franco', 'CHF', 'Svizzera', 1.05");
        const wchar_t* cols = L"IDDitta, Codice, Cognome, Nome, Tipo, Telefono, Cellulare, EMail";
        bianchi = Insert(L"Dipendenti", L"IDDipendente", cols,
                         d + L", 'AGB01', 'Bianchi', 'Luca', 2, '0342 555', '348 555', 'luca@bianchi.it'");
        // The codes are chosen for the search on "agb": AGN02 differs at the third letter, and
        // AGB00 begins alike but has Tipo 1, which the agent list leaves out.
        Insert(L"Dipendenti", L"IDDipendente", cols, d + L", 'AGN02', 'Neri', 'Anna', 2, NULL, NULL, NULL");
        Insert(L"Dipendenti", L"IDDipendente", cols, d + L", 'AGB00', 'Operaio', 'Ugo', 1, NULL, NULL, NULL");
    }

    // The columns not named here, among them Notes, IDValuta and IDAgente, are not set. The notes'
    // hint and the proposed currency depend on that.
    long NewContact(long comune)
    {
        return Insert(L"Contatti", L"IDContatto", L"IDDitta, RagSoc, Nazione, PerSoc, Sesso, Clientato, IDComune",
                      std::to_wstring(ditta) + L", 'Provvisorio', 'IT', 1, 1, 0, " + std::to_wstring(comune));
    }

    // The parameters select the row, so they are set before OpenRowset. The checks are EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value. The pages keep a
    // plain pointer to this record, so the caller holds it until Run has returned.
    std::unique_ptr<Contatto> Open(long id)
    {
        auto c = std::make_unique<Contatto>();
        c->m_IDDittaParam = ditta;
        c->m_IDContattoParam = id;
        EXPECT_EQ(c->OpenRowset(m_session), S_OK);
        EXPECT_EQ(c->MoveFirst(), S_OK);
        return c;
    }

    struct Pages {
        cardgui::CallCaught<CFirstCont> first;
        cardgui::CallCaught<CSecondCont> second;
    };

    // Blocks in DoModal until the script closes the sheet, and returns the id that closed it:
    // ID_WIZFINISH for the wizard, IDOK for the plain card. A script therefore ends by clicking
    // one of these buttons.
    int Run(Contatto& c, bool wizard, const std::function<void(CPropSheetEx&, Pages&)>& script)
    {
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        // The list has this contact's key as its one row, so row 0 is the contact.
        auto* view = new testenv::CTestListView(frame, {c.m_IDContatto});
        frame->SetActiveView(view);
        view->Select(0);
        CPropSheetEx sheet("Gestione Contatto", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        // Declared after the sheet, so destroyed before it.
        Pages pages;
        pages.first.m_pSet = &c;
        pages.second.m_pSet = &c;
        // The order here gives the page numbers: SetActivePage(1) in a script means the second
        // page. Each page gets its session and company before it joins the sheet.
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // Set up before DoModal, which does not return while the sheet is open. The lambda refers
        // to locals of Run, which live until then.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); });
        return sheet.DoModal();
    }

    long ditta = 0, lugano = 0, lodi = 0, franco = 0, bianchi = 0;
};

TEST_P(ContactCardTest, AWizardTakesAnEmptyNameLongNumbersAndNoTypingAids)
{
    const long id = NewContact(lodi);
    auto contatto = Open(id);
    const wxString longNumber = "0039 " + wxString('7', 95); // 100 characters
    const int result = Run(*contatto, true, [&](CPropSheetEx& s, Pages& p) {
        // A button that is missing, hidden or disabled counts as not shown, so EXPECT_FALSE
        // accepts all three.
        auto shown = [&](int bid) {
            wxWindow* w = s.FindWindow(bid);
            return w && w->IsShown() && w->IsEnabled();
        };
        CFirstCont& f = p.first;
        EXPECT_TRUE(shown(ID_WIZNEXT));
        EXPECT_FALSE(shown(ID_WIZFINISH));
        EXPECT_EQ(f.FindWindow(F::IDC_CHECK_PERSOC)->GetLabel(), "&Persona");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_RAGSOC)->GetLabel(), "Cognome:");
        // ChangeValue sends no text event, while SetValue does. Fields that only need a content
        // use the first; the checks on typing aids need the second, or no handler would run.
        cardgui::Edit(&f, F::IDC_EDIT_RAGSOC)->ChangeValue("");
        cardgui::Edit(&f, F::IDC_EDIT_NAZIONE)->ChangeValue("");
        // Ten digits of a VAT number or of a fiscal code stay as typed.
        cardgui::Edit(&f, F::IDC_EDIT_PARTIVA)->SetValue("0123456789");
        cardgui::Edit(&f, F::IDC_EDIT_CODFISC)->SetValue("RSSMRA85T0");
        EXPECT_EQ(cardgui::Edit(&f, F::IDC_EDIT_PARTIVA)->GetValue(), "0123456789");
        EXPECT_EQ(cardgui::Edit(&f, F::IDC_EDIT_CODFISC)->GetValue(), "RSSMRA85T0");
        // The two samples are removed again so that they are not saved with the contact.
        cardgui::Edit(&f, F::IDC_EDIT_PARTIVA)->ChangeValue("");
        cardgui::Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("");
        auto* tel = static_cast<wxComboBox*>(f.FindWindow(F::IDC_COMBO_TELUFF));
        tel->SetValue(longNumber);
        auto* fax = static_cast<wxComboBox*>(f.FindWindow(F::IDC_COMBO_FAX));
        fax->SetValue(longNumber);
        // Leaving the box adds the number to its list.
        wxFocusEvent leave(wxEVT_KILL_FOCUS, tel->GetId());
        leave.SetEventObject(tel);
        // Hands the event straight to the box's handlers; the real focus does not move.
        tel->ProcessWindowEvent(leave);
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        // A failed ASSERT in here leaves only the lambda; the check of the result after Run is
        // what stops the test.
        ASSERT_EQ(s.GetActivePage(), &p.second);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZFINISH));
        EXPECT_FALSE(shown(ID_WIZNEXT));
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
    });
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    ASSERT_EQ(contatto->SetData(1), S_OK);
    const std::wstring key = std::to_wstring(id);
    // Either form of empty is accepted, NULL or an empty string.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE (RagSoc IS NULL OR RagSoc = '') AND "
                      L"(Nazione IS NULL OR Nazione = '') AND IDContatto = " + key).c_str()),
              1);
    // Comparing with all 100 characters (5 of prefix and 95 sevens) shows that neither column cut
    // the number.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE TelUff = '" + longNumber.ToStdWstring() + L"' AND Fax = '" +
                      longNumber.ToStdWstring() + L"' AND IDContatto = " + key).c_str()),
              1);
    // The further values are the contact's (TipoAna 0), the long number whole.
    ContactValues values;
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CONTATTI, id, values));
    EXPECT_EQ(values[CK_TELUFF], std::vector<wxString>{longNumber});
    // IDAna alone does not say whose a value is, since other kinds of entry have keys of their
    // own; a row under another TipoAna would not be this contact's.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AnaData WHERE TipoAna <> 0 AND IDAna = " + key).c_str()), 0);
}

TEST_P(ContactCardTest, TheAgentIsFoundByItsCodeAndATownAbroadProposesItsCurrency)
{
    auto contatto = Open(NewContact(lugano));
    const int result = Run(*contatto, false, [&](CPropSheetEx& s, Pages& p) {
        // Switching to a company keeps the person's fields, only greyed.
        CFirstCont& f = p.first;
        cardgui::Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("RSSMRA85T05I274I");
        auto* persoc = static_cast<CCustDrawButton*>(f.FindWindow(F::IDC_CHECK_PERSOC));
        // Setting a check box from code sends no event, so the click is built by hand after the
        // new state is in place.
        persoc->SetValue(false);
        wxCommandEvent click(wxEVT_CHECKBOX, F::IDC_CHECK_PERSOC);
        click.SetEventObject(persoc);
        persoc->ProcessWindowEvent(click);
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_RAGSOC)->GetLabel(), "Rag.Soc.:");
        EXPECT_FALSE(f.FindWindow(F::IDC_DATANASC)->IsEnabled());
        // The customer's card empties this field at the same switch; the contact's must not, and
        // the last query finds the code stored with PerSoc = 0.
        EXPECT_EQ(cardgui::Edit(&f, F::IDC_EDIT_CODFISC)->GetValue(), "RSSMRA85T05I274I");

        ASSERT_TRUE(s.SetActivePage(1));
        auto& g = p.second;
        // A contact without a currency in a town abroad: that state's currency.
        EXPECT_EQ(g.Valute()->GetStringSelection(), "CHF (Franco)");
        EXPECT_EQ(cardgui::Edit(&g, S::IDC_EDIT_CODVALUTA)->GetValue(), "Svizzera");
        // The hint is only shown: the last query wants Notes still NULL after the save.
        EXPECT_EQ(cardgui::Edit(&g, S::IDC_EDIT_NOTE)->GetValue(), wxString(S::kNotesHint));
        // The agent list stays enabled, and typing the start of a code finds the agent.
        EXPECT_TRUE(g.Agenti()->IsEnabled());
        // The empty first entry stands for no agent.
        EXPECT_EQ(cardgui::Items(g.Agenti()), (std::vector<wxString>{"", "Bianchi Luca", "Neri Anna"}));
        wxTextCtrl* code = cardgui::Edit(&g, S::IDC_EDIT_CODAGENTE);
        EXPECT_TRUE(code->IsEnabled());
        code->SetValue("agb");
        EXPECT_EQ(g.Agenti()->GetStringSelection(), "Bianchi Luca");
        EXPECT_EQ(code->GetValue(), "AGB01");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        // Of "AGB01" the three characters typed stay unselected and "01", from 3 to 5, is
        // selected, so that further typing replaces it.
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(3L, 5L));
        EXPECT_EQ(cardgui::Edit(&g, S::IDC_EDIT_TELAGENTE)->GetValue(), "0342 555");
        EXPECT_EQ(cardgui::Edit(&g, S::IDC_EDIT_CELAGENTE)->GetValue(), "348 555");
        EXPECT_EQ(static_cast<CHyperEdit*>(g.FindWindow(S::IDC_EDIT_MAILAGENTE))->GetValue(), "luca@bianchi.it");
        // Ctrl+K dials the agent showing the contact's name.
        EXPECT_EQ(cardgui::CtrlKey(&g, 'K'), S::ID_CALL_TEL);
        // The space of "0342 555" is dropped before dialling.
        EXPECT_EQ(g.digits, "0342555");
        EXPECT_EQ(g.name, "Provvisorio");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    ASSERT_EQ(contatto->SetData(1), S_OK);
    const std::wstring key = std::to_wstring(contatto->m_IDContatto);
    EXPECT_EQ(Scalar((L"SELECT IDAgente FROM Contatti WHERE IDContatto = " + key).c_str()), bianchi);
    EXPECT_EQ(Scalar((L"SELECT IDValuta FROM Contatti WHERE IDContatto = " + key).c_str()), franco);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Contatti WHERE Notes IS NULL AND PerSoc = 0 AND "
                      L"CodFisc = 'RSSMRA85T05I274I' AND IDContatto = " + key).c_str()),
              1);
}

// A TEST_P suite runs only once it is instantiated, which this line does.
SHVW_ENGINES(ContactCardTest);

} // namespace
