// The supplier card's first page in a real record sheet under Xvfb, on both engines, inside a
// transaction the test started, with the supplier's second page after it and a stand-in list
// view answering the navigation: the supplier's own controls and texts, the carrier flag kept
// in Vettore, the suppliers' code rule while typing, the duplicate question, the profile keys
// of the code checks and the contact lists of the suppliers' register.
#include "SharedSchema.h"

#include "CardGui.h"

#include "CustDrawButton.h"
#include "PropSheetEx.h"
#include "TestListView.h"
#include "data/FornitoriSet.h"
#include "registers/ContactLists.h"
#include "registers/FirstFor.h"
#include "registers/SecondFor.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

using cardgui::Edit;
using Fornitore = ANAGRAFICHE::CFornitoriSet;
using F = CFirstFor;

class SupplierCardTest : public cardgui::CardSheetTest {
protected:
    void SetUp() override
    {
        CardSheetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        const std::wstring d = std::to_wstring(ditta);
        bianchi = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, PerSoc, RagSoc, Nome, Sesso, Nazione, Vettore, TelUff",
                         d + L", 'F1', 1, 'Bianchi', 'Luca', 1, 'IT', 0, '0342 111'");
        trasporti = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, PerSoc, RagSoc, Nazione, Vettore",
                           d + L", 'F2', 0, 'Trasporti Alpini', 'IT', 1");
        ContactValues values;
        values[CK_TELUFF] = {"0342 111", "0342 999"};
        StoreContactValues(m_session, ANA_FORNITORI, bianchi, values);
        // The same key in the customers' register: not the supplier's.
        ContactValues other;
        other[CK_TELUFF] = {"02 000"};
        StoreContactValues(m_session, ANA_CLIENTI, bianchi, other);
    }

    std::unique_ptr<Fornitore> Open(long id)
    {
        auto set = std::make_unique<Fornitore>();
        set->m_IDDittaParam = ditta;
        set->m_IDFornitoreParam = id;
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        EXPECT_EQ(set->MoveFirst(), S_OK);
        return set;
    }

    struct Pages {
        CFirstFor first;
        CSecondFor second;
    };

    // Runs "Gestione Fornitore" on the record, over a stand-in list of the keys (the record's
    // row selected); the script drives it.
    int Run(Fornitore& set, std::vector<LPARAM> keys, const std::function<void(CPropSheetEx&, Pages&)>& script)
    {
        frame = new testenv::CTestFrame;
        auto* view = new testenv::CTestListView(frame, keys);
        frame->SetActiveView(view);
        view->Select(static_cast<int>(std::find(keys.begin(), keys.end(), set.m_IDFornitore) - keys.begin()));
        CPropSheetEx sheet("Gestione Fornitore", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_strRecordName = "Fornitore";
        sheet.m_bNavigation = true;
        Pages pages;
        pages.first.m_pSet = &set;
        pages.first.m_nIDDitta = ditta;
        pages.second.m_pSet = &set;
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second}) {
            page->m_session = m_session;
            sheet.AddPage(page);
        }
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); });
        return sheet.DoModal();
    }

    static wxCheckBox* Carrier(wxWindow* page) { return static_cast<wxCheckBox*>(page->FindWindow(F::IDC_CHECK_VETTORE)); }
    static wxString LabelOf(wxWindow* page, int id) { return page->FindWindow(id)->GetLabel(); }
    // Whether the page shows a label with this text.
    static bool HasLabel(wxWindow* page, const wxString& text)
    {
        for (wxWindow* child : page->GetChildren())
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == text)
                return true;
        return false;
    }
    static void Toggle(wxWindow* page, int id, bool value)
    {
        auto* button = static_cast<CCustDrawButton*>(page->FindWindow(id));
        button->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(button);
        event.SetInt(value);
        button->ProcessWindowEvent(event);
    }
    long long Vettore(long id)
    {
        return Scalar((L"SELECT Vettore FROM Fornitori WHERE IDFornitore = " + std::to_wstring(id)).c_str());
    }

    long ditta = 0, bianchi = 0, trasporti = 0;
};

TEST_P(SupplierCardTest, ShowsTheSuppliersOwnControlsTextsAndContacts)
{
    auto set = Open(bianchi);
    EXPECT_EQ(Run(*set, {bianchi, trasporti}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        EXPECT_EQ(s.GetPage(0)->GetCaption(), "Dati Anagrafici");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODICE)->GetValue(), "F1");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_RAGSOC)->GetValue(), "Bianchi");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_NOME)->GetValue(), "Luca");
        EXPECT_TRUE(HasLabel(&f, "C&odice interno:"));
        EXPECT_TRUE(HasLabel(&f, "Indiri&zzo:"));
        EXPECT_EQ(LabelOf(&f, F::IDC_CHECK_PERSOC), "&Persona");
        EXPECT_EQ(LabelOf(&f, F::IDC_STATIC_RAGSOC), "Co&gnome:"); // as loaded
        EXPECT_EQ(Carrier(&f)->GetLabel(), "Fo&rnitore di tipo Vettore");
        EXPECT_FALSE(Carrier(&f)->GetValue());
        // The suppliers' own contact rows.
        EXPECT_EQ(cardgui::Items(static_cast<wxComboBox*>(f.FindWindow(F::IDC_COMBO_TELUFF))),
                  (std::vector<wxString>{"0342 111", "0342 999"}));
        // The switch writes the supplier page's own surname label.
        Toggle(&f, F::IDC_CHECK_PERSOC, false);
        EXPECT_EQ(LabelOf(&f, F::IDC_STATIC_RAGSOC), "Ra&g.Soc.:");
        Toggle(&f, F::IDC_CHECK_PERSOC, true);
        EXPECT_EQ(LabelOf(&f, F::IDC_STATIC_RAGSOC), "Cog&nome:");
        EXPECT_EQ(LabelOf(&f, F::IDC_CHECK_PERSOC), "&Persona");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    }), IDCANCEL);
}

TEST_P(SupplierCardTest, TheCarrierFlagIsStoredAndShownAgainOnNavigation)
{
    auto set = Open(bianchi);
    EXPECT_EQ(Run(*set, {bianchi, trasporti}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        Carrier(&f)->SetValue(true);
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        s.ProcessWindowEvent(next);
        EXPECT_EQ(set->m_IDFornitore, trasporti);
        EXPECT_EQ(Vettore(bianchi), 1); // written when the card moved on
        EXPECT_TRUE(Carrier(&f)->GetValue());
        EXPECT_EQ(LabelOf(&f, F::IDC_CHECK_PERSOC), "Im&presa");
        Carrier(&f)->SetValue(false);
        wxCommandEvent previous(wxEVT_BUTTON, ID_PREVRECORD);
        s.ProcessWindowEvent(previous);
        EXPECT_EQ(set->m_IDFornitore, bianchi);
        EXPECT_TRUE(Carrier(&f)->GetValue());
        EXPECT_EQ(Vettore(trasporti), 0);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // Reopened: the flag the card kept.
    set.reset();
    auto again = Open(bianchi);
    Run(*again, {bianchi}, [&](CPropSheetEx& s, Pages& p) {
        EXPECT_TRUE(Carrier(&p.first)->GetValue());
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(SupplierCardTest, ANewCodeFollowsTheSuppliersRuleWithItsTailSelected)
{
    for (int i = 1; i <= 9; ++i)
        Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc",
               std::to_wstring(ditta) + L", 'A000" + std::to_wstring(i) + L"', 'Fornitore'");
    const long nuovo = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, PerSoc, RagSoc", std::to_wstring(ditta) + L", 0, 'Nuovo'");
    auto set = Open(nuovo);
    Run(*set, {nuovo}, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        struct Case {
            const char* typed;
            const char* shown;
        };
        const Case cases[] = {
            {"A", "A0010"},  // nine codes: the tenth takes a zero's place
            {"a0", "A0010"}, // codes compare without case
            {"F", "F3"},     // F1 and F2 of the fixture: the short code grows
            {"F1", "F2"},    // as long as the code found: still proposed
            {"9", "9"},      // a digit from 1 to 9 first: none
        };
        for (const Case& c : cases) {
            code->SetValue(c.typed);
            EXPECT_EQ(code->GetValue(), c.shown) << c.typed;
        }
        code->SetValue("A");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(SupplierCardTest, TheCodeChecksUseTheSuppliersTextsAndProfileKeys)
{
    const wxString product = wxString::Format("FornitoriCard%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                              GetParam() == db::Engine::SQLite ? 's' : 'p');
    SetAppProfile(CProfile::OpenUser("Velmora", product));
    GetAppProfile().WriteProfileInt("Settings", "ForPartIva", 0); // the VAT check turned off for suppliers
    GetAppProfile().WriteProfileInt("Settings", "CliCodFisc", 0); // the customers' key counts for nothing here
    auto set = Open(trasporti);
    std::vector<wxString> questions;
    Run(*set, {trasporti}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        hook.onDialog = [&questions](wxDialog* dialog) {
            questions.push_back(dialog->GetClassInfo()->GetClassName());
            return static_cast<int>(wxID_NO);
        };
        Edit(&f, F::IDC_EDIT_PARTIVA)->ChangeValue("123");
        EXPECT_TRUE(f.UpdateData(true));
        EXPECT_TRUE(questions.empty());
        Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("XYZ");
        EXPECT_FALSE(f.UpdateData(true)); // asked, and No keeps the card
        EXPECT_EQ(questions.size(), 1u);
        Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("");
        hook.onDialog = nullptr;
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("F1");
        hook.Answer(wxID_NO);
        EXPECT_FALSE(f.UpdateData(true));
        EXPECT_EQ(hook.last(), "Il codice scelto per il fornitore è duplicato, si desidera continuare ugualmente?");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    wxRemoveFile(CProfile::UserFile("Velmora", product));
}

SHVW_ENGINES(SupplierCardTest);

} // namespace
