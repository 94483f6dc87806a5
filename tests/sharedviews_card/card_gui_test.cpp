// The customer card's first page in a real record sheet under Xvfb, on both engines, inside a
// transaction the test started, over a stand-in list view that answers the sheet's navigation:
// what it shows of a fixture customer, the code proposal and the duplicate question, the fiscal
// code and VAT aids, the person/company switch, the contact boxes and their AnaData rows, the
// navigation with a second page following, the keys, tooltips, addresses and dialling.
#include "SharedSchema.h"

#include "CardGui.h"

#include "CustDrawButton.h"
#include "EditSel.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PgLocks.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "data/ClientiSet.h"
#include "framework/BoundQuery.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "db/NumberingLock.h"
#include "registers/ContactLists.h"
#include "registers/FirstCli.h"
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"
#include "utl/Link.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using shvwtest::SharedDbTest;
using Cliente = ANAGRAFICHE::CClientiSet;

// The check character of a fiscal code by the published rule, written apart from the library's.
wxString IndependentCheck(const wxString& first15)
{
    static const int odd[36] = {1,  0, 5,  7,  9,  13, 15, 17, 19, 21, 1,  0,  5,  7,  9, 13, 15, 17,
                                19, 21, 2, 4, 18, 20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (size_t i = 0; i < 15; ++i) {
        const wxUniChar c = first15[i];
        const int index = c >= '0' && c <= '9' ? int(c.GetValue() - '0') : 10 + int(c.GetValue() - 'A');
        const int even = c >= '0' && c <= '9' ? int(c.GetValue() - '0') : int(c.GetValue() - 'A');
        sum += i % 2 == 0 ? odd[index] : even;
    }
    return wxString(wxUniChar('A' + sum % 26));
}

// A later page of the card: the customer's notes, loaded again whenever the card moves.
class CNotesPage : public CCardPage {
public:
    enum { IDC_EDIT_NOTES = 5001 };
    CNotesPage() : CCardPage(520, "Note") {}
    Cliente* m_pSet = nullptr;
    int m_nLoads = 0;
    wxString ToolTipText(int) const override { return wxString(); }

protected:
    void BuildControls() override
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, wxSize(300, 100),
                                  wxTE_MULTILINE),
                   1, wxEXPAND);
        EndLayout(sizer);
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        if (!m_pSet)
            return;
        if (!pDX->m_bSaveAndValidate)
            ++m_nLoads;
        DDX_OleDBText(pDX, IDC_EDIT_NOTES, m_pSet->m_Notes, m_pSet->m_NotesLength, m_pSet->m_NotesStatus, 150000, TRUE,
                      FALSE);
    }
};

// The first page with its call caught instead of dialled.
using CFirstCliCall = cardgui::CallCaught<CFirstCli>;

class CustomerCardTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
        sondrio = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Sondrio', 'I829', '23100', 'SO'");
        santAngelo = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia",
                            L"'Sant''Angelo Lodigiano', 'I274', '26866', 'LO'");
        termici = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'43220', 'Impianti termici'");
        Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'62010', 'Produzione di software'");
        const std::wstring d = std::to_wstring(ditta);
        rossi = Insert(L"Clienti", L"IDCliente",
                       L"IDDitta, Codice, PerSoc, RagSoc, Nome, Indirizzo, IDComune, IDComNasc, Sesso, Nazione, "
                       L"TelUff, TelCel, EMail, Web, IDISTAT, Notes",
                       d + L", 'C0001', 1, 'Rossi', 'Mario', 'Via Roma 1', " + std::to_wstring(sondrio) + L", " +
                           std::to_wstring(santAngelo) + L", 1, 'IT', '0342 111', '333 111', 'mario@rossi.it', "
                           L"'www.rossi.it', " + std::to_wstring(termici) + L", 'Note di Rossi'");
        verdi = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, PerSoc, RagSoc, Nome, PartIva, Nazione, TelUff, Notes",
                       d + L", 'C0002', 0, 'Impianti Verdi', 'S.r.l.', '01234567897', 'IT', '02 222', 'Note di Verdi'");
        Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", std::to_wstring(altra) + L", 'C0500', 'Altro'");
        ContactValues r;
        r[CK_TELUFF] = {"0342 111", "0342 999"};
        r[CK_TELCEL] = {"333 111"};
        r[CK_EMAIL] = {"mario@rossi.it", "m.rossi@lavoro.it"};
        r[CK_WEB] = {"www.rossi.it"};
        StoreContactValues(m_session, ANA_CLIENTI, rossi, r);
        ContactValues v;
        v[CK_TELUFF] = {"02 222"};
        v[CK_FAX] = {"02 223"};
        StoreContactValues(m_session, ANA_CLIENTI, verdi, v);
    }

    void TearDown() override
    {
        SetAddressLauncher(nullptr);
        if (frame) {
            frame->Destroy();
            testenv::PumpEvents();
        }
        if (m_session.IsTransactionActive())
            m_session.Abort();
        SharedDbTest::TearDown();
    }

    std::unique_ptr<Cliente> Open(long id)
    {
        auto cliente = std::make_unique<Cliente>();
        cliente->m_IDDittaParam = ditta;
        cliente->m_IDClienteParam = id;
        EXPECT_EQ(cliente->OpenRowset(m_session), S_OK);
        EXPECT_EQ(cliente->MoveFirst(), S_OK);
        return cliente;
    }

    struct Pages {
        CFirstCliCall first;
        CNotesPage notes;
    };

    // Runs "Gestione Cliente" on the record with the two pages, over a stand-in list of the
    // keys (the record's row selected); the script drives it, other dialogs go to `others`.
    int Run(Cliente& cliente, std::vector<LPARAM> keys, const std::function<void(CPropSheetEx&, Pages&)>& script,
            std::function<int(wxDialog*)> others = nullptr)
    {
        frame = new testenv::CTestFrame;
        auto* view = new testenv::CTestListView(frame, keys);
        frame->SetActiveView(view);
        view->Select(static_cast<int>(std::find(keys.begin(), keys.end(), cliente.m_IDCliente) - keys.begin()));
        CPropSheetEx sheet("Gestione Cliente", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.m_strRecordName = "Cliente";
        sheet.m_bNavigation = true;
        Pages pages;
        pages.first.m_pSet = &cliente;
        pages.first.m_nIDDitta = ditta;
        pages.first.m_nCurrentYear = 2026;
        pages.notes.m_pSet = &cliente;
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.notes}) {
            page->m_session = m_session;
            sheet.AddPage(page);
        }
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); }, others);
        return sheet.DoModal();
    }

    static wxTextCtrl* Edit(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxComboBox* Box(wxWindow* page, int id) { return static_cast<wxComboBox*>(page->FindWindow(id)); }
    static CCustDrawButton* Button(wxWindow* page, int id) { return static_cast<CCustDrawButton*>(page->FindWindow(id)); }
    static std::vector<wxString> Items(wxComboBox* box)
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            items.push_back(box->GetString(i));
        return items;
    }
    // The box sorts as the desktop's collation does; the stored rows by code point.
    static std::vector<wxString> Sorted(std::vector<wxString> items)
    {
        std::sort(items.begin(), items.end());
        return items;
    }
    static void Toggle(wxWindow* page, int id, bool value)
    {
        auto* button = Button(page, id);
        button->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(button);
        event.SetInt(value);
        button->ProcessWindowEvent(event);
    }
    static void Key(wxWindow* edit, wxEventType type, int code)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetEventObject(edit);
        edit->ProcessWindowEvent(key);
    }
    static void Leave(wxComboBox* box)
    {
        wxFocusEvent leave(wxEVT_KILL_FOCUS, box->GetId());
        leave.SetEventObject(box);
        box->ProcessWindowEvent(leave);
    }
    // Presses Ctrl+key on the page through its accelerator table; the command it gave.
    static int CtrlKey(wxWindow* page, int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = true;
        const int command = page->GetAcceleratorTable()->GetCommand(event);
        if (command != -1) {
            wxCommandEvent press(wxEVT_MENU, command);
            page->ProcessWindowEvent(press);
        }
        return command;
    }
    std::vector<wxString> Stored(long id, int kind)
    {
        ContactValues values;
        EXPECT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, id, values));
        return values[kind];
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    long ditta = 0, altra = 0, sondrio = 0, santAngelo = 0, termici = 0, rossi = 0, verdi = 0;
};

using F = CFirstCli;

TEST_P(CustomerCardTest, OpensOnTheCustomerWithItsFieldsListsAndActivity)
{
    auto cliente = Open(rossi);
    EXPECT_EQ(Run(*cliente, {rossi, verdi}, [&](CPropSheetEx& s, Pages& p) {
        EXPECT_EQ(s.GetTitle(), "Gestione Cliente");
        F& f = p.first;
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODICE)->GetValue(), "C0001");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_RAGSOC)->GetValue(), "Rossi");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_COMUNE)->GetValue(), "Sondrio");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PROV)->GetValue(), "SO");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_COMNASC)->GetValue(), "Sant'Angelo Lodigiano");
        // A person: the labels and the birth fields.
        EXPECT_EQ(Button(&f, F::IDC_CHECK_PERSOC)->GetLabel(), "Per&sona");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_RAGSOC)->GetLabel(), "Co&gnome:");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_NOME)->GetLabel(), "No&me:");
        EXPECT_EQ(Button(&f, F::IDC_CHECK_SESSO)->GetLabel(), "&Uomo");
        EXPECT_TRUE(f.FindWindow(F::IDC_EDIT_COMNASC)->IsEnabled());
        EXPECT_TRUE(f.FindWindow(F::IDC_DATANASC)->IsEnabled());
        // The five lists from AnaData, the current values selected.
        EXPECT_EQ(Items(Box(&f, F::IDC_COMBO_TELUFF)), (std::vector<wxString>{"0342 111", "0342 999"}));
        EXPECT_EQ(Box(&f, F::IDC_COMBO_TELUFF)->GetSelection(), 0);
        EXPECT_EQ(Box(&f, F::IDC_COMBO_TELUFF)->GetValue(), "0342 111");
        EXPECT_EQ(Sorted(Items(Box(&f, F::IDC_COMBO_MAIL))),
                  (std::vector<wxString>{"m.rossi@lavoro.it", "mario@rossi.it"}));
        EXPECT_EQ(Box(&f, F::IDC_COMBO_MAIL)->GetStringSelection(), "mario@rossi.it");
        EXPECT_EQ(Box(&f, F::IDC_COMBO_MAIL)->GetValue(), "mario@rossi.it");
        EXPECT_EQ(Box(&f, F::IDC_COMBO_FAX)->GetCount(), 0u);
        // The activity and its code in step, both ways.
        auto* istat = static_cast<wxChoice*>(f.FindWindow(F::IDC_COMBO_ISTAT));
        EXPECT_EQ(istat->GetStringSelection(), "Impianti termici");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_ISTAT)->GetValue(), "43220");
        Edit(&f, F::IDC_EDIT_ISTAT)->SetValue("62*");
        EXPECT_EQ(istat->GetStringSelection(), "Produzione di software");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_ISTAT)->GetValue(), "62010");
        // Ctrl+M, N, K, L press their buttons; mail and web have none.
        int pickers = 0;
        hook.onDialog = [&](wxDialog*) { ++pickers; return wxID_CANCEL; };
        EXPECT_EQ(CtrlKey(&f, 'M'), F::ID_GEST_COM);
        EXPECT_EQ(CtrlKey(&f, 'N'), F::ID_GEST_COM_NASC);
        EXPECT_EQ(pickers, 2);
        EXPECT_EQ(CtrlKey(&f, 'K'), F::ID_PHONE);
        EXPECT_EQ(p.first.digits, "0342111");
        EXPECT_EQ(p.first.name, "Rossi Mario");
        EXPECT_EQ(CtrlKey(&f, 'L'), F::ID_CELL);
        EXPECT_EQ(p.first.digits, "333111");
        EXPECT_EQ(p.first.calls, 2);
        EXPECT_EQ(CtrlKey(&f, 'E'), -1);
        EXPECT_EQ(CtrlKey(&f, 'W'), -1);
        hook.onDialog = nullptr;
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    }), IDCANCEL);
}

TEST_P(CustomerCardTest, ACompanyShowsItsLabelsWithTheBirthFieldsDisabled)
{
    auto cliente = Open(verdi);
    Run(*cliente, {rossi, verdi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        EXPECT_EQ(Button(&f, F::IDC_CHECK_PERSOC)->GetLabel(), "Im&presa");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_RAGSOC)->GetLabel(), "Ra&g.Soc.:");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_NOME)->GetLabel(), "Deno&m.:");
        for (int id : {F::IDC_CHECK_SESSO, F::IDC_STATIC_COMNASC, F::IDC_EDIT_COMNASC, F::IDC_STATIC_DATANASC,
                       F::IDC_DATANASC})
            EXPECT_FALSE(f.FindWindow(id)->IsEnabled()) << id;
        EXPECT_EQ(static_cast<wxChoice*>(f.FindWindow(F::IDC_COMBO_ISTAT))->GetSelection(), 0);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_ISTAT)->GetValue(), "");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(CustomerCardTest, ANewCodeGetsTheNextFreeCodeWithItsTailSelected)
{
    for (int i = 3; i <= 9; ++i)
        Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
               std::to_wstring(ditta) + L", 'C000" + std::to_wstring(i) + L"', 'Cliente'");
    const long nuovo = Insert(L"Clienti", L"IDCliente", L"IDDitta, PerSoc, RagSoc", std::to_wstring(ditta) + L", 0, 'Nuovo'");
    auto cliente = Open(nuovo);
    Run(*cliente, {nuovo}, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        code->SetValue("C");
        EXPECT_EQ(code->GetValue(), "C0010");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);
        code->SetValue("*9"); // the star is a wildcard: one code ends in 9
        EXPECT_EQ(code->GetValue(), "C0002");
        code->SetValue("5");
        EXPECT_EQ(code->GetValue(), "5");
        // Backspace held down: no proposal until it is let go.
        Key(code, wxEVT_KEY_DOWN, WXK_BACK);
        code->SetValue("C");
        EXPECT_EQ(code->GetValue(), "C");
        Key(code, wxEVT_KEY_UP, WXK_BACK);
        code->SetValue("C0");
        EXPECT_EQ(code->GetValue(), "C0010");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    // A customer that has a code gets no proposal.
    auto other = Open(rossi);
    Run(*other, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        code->SetValue("C");
        EXPECT_EQ(code->GetValue(), "C");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(CustomerCardTest, ADuplicateCodeAsksAndNoKeepsTheCardWritingNothing)
{
    auto cliente = Open(rossi);
    const long long rowsBefore = Count(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND IDAna = " +
                                       std::to_wstring(rossi));
    EXPECT_EQ(Run(*cliente, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("C0002");
        Box(&f, F::IDC_COMBO_FAX)->SetValue("0342 555");
        Leave(Box(&f, F::IDC_COMBO_FAX));
        hook.Answer(wxID_NO);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        testenv::PumpEvents();
        EXPECT_TRUE(hook.saw("Il codice scelto per il cliente è duplicato, si desidera continuare ugualmente?"));
        EXPECT_TRUE(s.IsShown());
        EXPECT_EQ(wxWindow::FindFocus(), f.FindWindow(F::IDC_EDIT_CODICE));
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM AnaData WHERE TipoAna = 1 AND IDAna = " + std::to_wstring(rossi)),
                  rowsBefore);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Clienti WHERE Codice = 'C0002'"), 1);
        // Another company's code passes without a question.
        const size_t asked = hook.messages().size();
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("C0500");
        EXPECT_TRUE(f.UpdateData(true));
        EXPECT_EQ(hook.messages().size(), asked);
        // Yes stores the duplicate.
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("C0002");
        hook.Answer(wxID_YES);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    ASSERT_EQ(cliente->SetData(1), S_OK);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Clienti WHERE Codice = 'C0002' AND IDDitta = " + std::to_wstring(ditta)), 2);
    EXPECT_EQ(Stored(rossi, CK_FAX), (std::vector<wxString>{"0342 555"}));
}

TEST_P(CustomerCardTest, FiscalCodeAndVatAidsFillAndCompleteWithoutOverwriting)
{
    auto cliente = Open(rossi);
    Run(*cliente, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        wxTextCtrl* cf = Edit(&f, F::IDC_EDIT_CODFISC);
        auto* data = static_cast<CDatePickerNone*>(f.FindWindow(F::IDC_DATANASC));
        // A person's code composes itself once the data are complete; the town has an apostrophe.
        EXPECT_EQ(cf->GetValue(), "");
        data->SetValue(wxDateTime(5, wxDateTime::Dec, 1985));
        Edit(&f, F::IDC_EDIT_NOME)->SetValue("Mario");
        const wxString composed = cf->GetValue();
        ASSERT_EQ(composed.length(), 16u) << composed;
        EXPECT_TRUE(composed.StartsWith("RSSMRA85T05I274")) << composed;
        EXPECT_EQ(composed.Right(1), IndependentCheck(composed.Left(15)));
        // A code being typed by hand is left alone.
        cf->ChangeValue("RSS");
        Edit(&f, F::IDC_EDIT_NOME)->SetValue("Maria");
        EXPECT_EQ(cf->GetValue(), "RSS");
        // Eleven characters: the birth date and the sex.
        cf->SetValue("RSSMRA85T45");
        EXPECT_FALSE(Button(&f, F::IDC_CHECK_SESSO)->GetValue());
        EXPECT_EQ(Button(&f, F::IDC_CHECK_SESSO)->GetLabel(), "&Donna");
        EXPECT_EQ(data->GetValue().FormatISODate(), "1985-12-05");
        cf->SetValue("RSSMRA02A10");
        EXPECT_TRUE(Button(&f, F::IDC_CHECK_SESSO)->GetValue());
        EXPECT_EQ(data->GetValue().FormatISODate(), "2002-01-10");
        cf->SetValue("RSSMRA25F10"); // no month: the picker keeps its date
        EXPECT_EQ(data->GetValue().FormatISODate(), "2002-01-10");
        // Fifteen characters: the town of the cadastral code and the check character, selected.
        Edit(&f, F::IDC_EDIT_COMNASC)->ChangeValue(wxString());
        cf->SetValue("RSSMRA85T05I829");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_COMNASC)->GetValue(), "Sondrio");
        EXPECT_EQ(cf->GetValue(), "RSSMRA85T05I829" + IndependentCheck("RSSMRA85T05I829"));
        long from = 0, to = 0;
        cf->GetSelection(&from, &to);
        EXPECT_EQ(from, 15);
        EXPECT_EQ(to, 16);
        // Delete held down: nothing completes.
        Key(cf, wxEVT_KEY_DOWN, WXK_DELETE);
        cf->SetValue("RSSMRA85T05I274");
        EXPECT_EQ(cf->GetValue(), "RSSMRA85T05I274");
        Key(cf, wxEVT_KEY_UP, WXK_DELETE);
        // A company: ten digits in the fiscal code take the VAT check digit; the VAT edit too.
        Toggle(&f, F::IDC_CHECK_PERSOC, false);
        cf->SetValue("0123456789");
        EXPECT_EQ(cf->GetValue(), "01234567897");
        cf->GetSelection(&from, &to);
        EXPECT_EQ(from, 10);
        EXPECT_EQ(to, 11);
        Edit(&f, F::IDC_EDIT_PARTIVA)->SetValue("0123456789");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PARTIVA)->GetValue(), "01234567897");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(CustomerCardTest, ThePersonCompanySwitchEmptiesAndDisablesUntilTheNextSave)
{
    auto cliente = Open(rossi);
    Run(*cliente, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("RSSMRA85T05I274X");
        static_cast<CDatePickerNone*>(f.FindWindow(F::IDC_DATANASC))->SetValue(wxDateTime(5, wxDateTime::Dec, 1985));
        Toggle(&f, F::IDC_CHECK_PERSOC, false);
        EXPECT_EQ(Button(&f, F::IDC_CHECK_PERSOC)->GetLabel(), "Im&presa");
        EXPECT_EQ(f.FindWindow(F::IDC_STATIC_RAGSOC)->GetLabel(), "Ra&g.Soc.:");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODFISC)->GetValue(), "");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_COMNASC)->GetValue(), "");
        EXPECT_FALSE(static_cast<CDatePickerNone*>(f.FindWindow(F::IDC_DATANASC))->HasDate());
        for (int id : {F::IDC_CHECK_SESSO, F::IDC_EDIT_COMNASC, F::IDC_DATANASC})
            EXPECT_FALSE(f.FindWindow(id)->IsEnabled()) << id;
        EXPECT_FALSE(f.FindWindow(F::IDC_FIELD_TOOLBAR) == nullptr);
        EXPECT_EQ(cliente->m_PerSoc, 1); // the record changes at the next save only
        Edit(&f, F::IDC_EDIT_PARTIVA)->ChangeValue("01234567897");
        Toggle(&f, F::IDC_CHECK_PERSOC, true);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PARTIVA)->GetValue(), "");
        EXPECT_TRUE(f.FindWindow(F::IDC_EDIT_COMNASC)->IsEnabled());
        Toggle(&f, F::IDC_CHECK_PERSOC, false);
        EXPECT_TRUE(f.UpdateData(true));
        EXPECT_EQ(cliente->m_PerSoc, 0);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(CustomerCardTest, ContactBoxesKeepTheirListsAndStoreThemAsTyped)
{
    auto cliente = Open(rossi);
    std::vector<wxString> launched;
    SetAddressLauncher([&](const wxString& address) { launched.push_back(address); return true; });
    EXPECT_EQ(Run(*cliente, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        wxComboBox* tel = Box(&f, F::IDC_COMBO_TELUFF);
        wxComboBox* mail = Box(&f, F::IDC_COMBO_MAIL);
        wxComboBox* web = Box(&f, F::IDC_COMBO_WEB);
        EXPECT_EQ(f.ToolTipText(F::ID_PHONE), "Chiama il numero di telefono: 0342 111 (Ctrl+K)");
        // A new number joins on focus loss, selected; one that begins another's text does not.
        tel->SetValue("0342 123");
        Leave(tel);
        EXPECT_EQ(Items(tel), (std::vector<wxString>{"0342 111", "0342 123", "0342 999"}));
        EXPECT_EQ(tel->GetStringSelection(), "0342 123");
        tel->SetValue("0342 1");
        Leave(tel);
        EXPECT_EQ(tel->GetCount(), 3u);
        // The tooltip follows the box.
        tel->SetValue("0342 123");
        EXPECT_EQ(f.ToolTipText(F::ID_PHONE), "Chiama il numero di telefono: 0342 123 (Ctrl+K)");
        // E-mail needs "@", web "." and two characters; opening the list adds as leaving does.
        mail->SetValue("senza.chiocciola");
        Leave(mail);
        EXPECT_EQ(mail->GetCount(), 2u);
        mail->SetValue("o'brien;\"x\"@example.it");
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, F::IDC_COMBO_MAIL);
        drop.SetEventObject(mail);
        mail->ProcessWindowEvent(drop);
        EXPECT_EQ(mail->GetCount(), 3u);
        web->SetValue("x");
        Leave(web);
        web->SetValue("nopunto");
        Leave(web);
        EXPECT_EQ(web->GetCount(), 1u);
        // Emptying the edit deletes the entry selected; the one before is selected.
        tel->SetSelection(1);
        wxCommandEvent chosen(wxEVT_COMBOBOX, F::IDC_COMBO_TELUFF);
        chosen.SetEventObject(tel);
        tel->ProcessWindowEvent(chosen);
        tel->SetValue(wxString());
        testenv::PumpEvents();
        EXPECT_EQ(Items(tel), (std::vector<wxString>{"0342 111", "0342 999"}));
        EXPECT_EQ(tel->GetSelection(), 0);
        // Cut at the box's limit: 40 for e-mail, 100 for the web. GTK's own limit (the one the
        // exchange set, the same) is lifted, so that the box's cut is what is seen.
        mail->SetMaxLength(0);
        web->SetMaxLength(0);
        mail->SetValue(wxString('a', 45));
        web->SetValue(wxString('w', 120));
        testenv::PumpEvents();
        EXPECT_EQ(mail->GetValue(), wxString('a', 40));
        EXPECT_EQ(web->GetValue(), wxString('w', 100));
        EXPECT_EQ(mail->GetCount(), 3u); // the edit emptied on the way removed nothing
        EXPECT_EQ(web->GetCount(), 1u);
        // Mail and web reach the launcher by the safe rule.
        mail->ChangeValue("o'brien@example.it?attach=/etc/passwd");
        wxCommandEvent sendMail(wxEVT_MENU, F::ID_MAIL);
        f.ProcessWindowEvent(sendMail);
        web->ChangeValue("file:///etc/passwd#http://x");
        wxCommandEvent openWeb(wxEVT_MENU, F::ID_WEB);
        f.ProcessWindowEvent(openWeb);
        EXPECT_EQ(launched, (std::vector<wxString>{"mailto:o%27brien@example.it", "http://file:///etc/passwd#http://x"}));
        mail->SetSelection(static_cast<int>(mail->FindString("mario@rossi.it")));
        web->SetSelection(0);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(Stored(rossi, CK_TELUFF), (std::vector<wxString>{"0342 111", "0342 999"}));
    EXPECT_EQ(Stored(rossi, CK_EMAIL),
              (std::vector<wxString>{"m.rossi@lavoro.it", "mario@rossi.it", "o'brien;\"x\"@example.it"}));
    EXPECT_EQ(Stored(rossi, CK_WEB), (std::vector<wxString>{"www.rossi.it"}));
    EXPECT_EQ(Stored(verdi, CK_FAX), (std::vector<wxString>{"02 223"})); // another customer's rows stay
}

TEST_P(CustomerCardTest, NavigationWritesTheRecordLeftAndShowsTheNextOnBothPages)
{
    auto cliente = Open(rossi);
    EXPECT_EQ(Run(*cliente, {rossi, verdi}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        ASSERT_TRUE(s.SetActivePage(1));
        EXPECT_EQ(Edit(&p.notes, CNotesPage::IDC_EDIT_NOTES)->GetValue(), "Note di Rossi");
        ASSERT_TRUE(s.SetActivePage(0));
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 0, 0), 0);
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 1, -3), 0);
        Edit(&f, F::IDC_EDIT_INDIRIZZO)->ChangeValue("Via Nuova 2");

        // A refused save keeps the old record.
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("C0002");
        hook.Answer(wxID_NO);
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 1, verdi), 0);
        EXPECT_EQ(cliente->m_IDCliente, rossi);
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("C0001");

        // A record that cannot be opened: the card goes back to the one it left, answer 0.
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 0, verdi + 1000), 0);
        EXPECT_EQ(cliente->m_IDCliente, rossi);
        EXPECT_TRUE(s.IsShown());

        ASSERT_NE(s.FindWindow(ID_NEXTRECORD), nullptr);
        EXPECT_TRUE(s.FindWindow(ID_NEXTRECORD)->IsEnabled());
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        s.ProcessWindowEvent(next);
        EXPECT_EQ(cliente->m_IDCliente, verdi);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Clienti WHERE Indirizzo = 'Via Nuova 2' AND IDCliente = " +
                        std::to_wstring(rossi)),
                  1);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODICE)->GetValue(), "C0002");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_RAGSOC)->GetValue(), "Impianti Verdi");
        EXPECT_EQ(Button(&f, F::IDC_CHECK_PERSOC)->GetLabel(), "Im&presa");
        EXPECT_EQ(Items(Box(&f, F::IDC_COMBO_TELUFF)), (std::vector<wxString>{"02 222"}));
        EXPECT_EQ(Items(Box(&f, F::IDC_COMBO_FAX)), (std::vector<wxString>{"02 223"}));
        EXPECT_EQ(Box(&f, F::IDC_COMBO_MAIL)->GetCount(), 0u);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_ISTAT)->GetValue(), "");
        EXPECT_EQ(Edit(&p.notes, CNotesPage::IDC_EDIT_NOTES)->GetValue(), "Note di Verdi");
        EXPECT_EQ(f.ToolTipText(F::ID_MAIL), "Nessun indirizzo mail per invio (Ctrl+E)");
        // Dialling from the record now shown: digits, name and no photo.
        wxCommandEvent call(wxEVT_MENU, F::ID_PHONE);
        f.ProcessWindowEvent(call);
        EXPECT_EQ(p.first.digits, "02222");
        EXPECT_EQ(p.first.name, "Impianti Verdi S.r.l.");
        EXPECT_EQ(p.first.photo, wxSize());
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
}

TEST_P(CustomerCardTest, DiallingGetsThePhotoFromTheRecordsBytes)
{
    auto cliente = Open(rossi);
    wxImage image(4, 3);
    wxMemoryOutputStream out;
    ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    cliente->m_FotoLength = out.CopyTo(reinterpret_cast<char*>(cliente->m_Foto), sizeof cliente->m_Foto);
    cliente->m_FotoStatus = DBSTATUS_S_OK;
    Run(*cliente, {rossi}, [&](CPropSheetEx& s, Pages& p) {
        wxCommandEvent call(wxEVT_MENU, F::ID_CELL);
        p.first.ProcessWindowEvent(call);
        EXPECT_EQ(p.first.digits, "333111");
        EXPECT_EQ(p.first.photo, wxSize(4, 3));
        Box(&p.first, F::IDC_COMBO_TELCEL)->ChangeValue("nessuna cifra");
        p.first.ProcessWindowEvent(call);
        EXPECT_EQ(p.first.calls, 1);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

SHVW_ENGINES(CustomerCardTest);

// A card's contact lists stored on a server while another workstation works on the same entry.
class ContactListsServerTest : public SharedDbTest {
protected:
    long long Count(const std::wstring& where)
    {
        return Scalar((L"SELECT COUNT(*) FROM AnaData WHERE " + where).c_str());
    }

    testenv::MessageBoxHook hook;
};

// The card's store of an entry's lists and another workstation's transaction deadlock, and the
// server breaks the card's off (the lighter of the two): on MariaDB that undoes the card's whole
// transaction. It is a wait all the same: "Riprova" is offered in Italian, nothing else is shown,
// the card's earlier work is there again, and the lists are stored once, as typed.
TEST_P(ContactListsServerTest, ADeadlockWhileStoringTheListsOffersRiprovaAndStoresThemOnce)
{
    db::CSession card, other;
    ASSERT_EQ(card.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ContactValues before;
    before[CK_TELUFF] = {"0342 0"};
    ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, 7, before), S_OK);
    ASSERT_EQ(card.StartTransaction(), S_OK);
    ASSERT_EQ(card.Execute(L"INSERT INTO AnaData (Data, IDAna, Tipo, TipoAna) VALUES ('prima', 9, 0, 1)"), S_OK);
    // PostgreSQL breaks off the session whose own check finds the cycle first, a second after its
    // wait began; on a loaded machine the card's check can come late. The other workstation
    // checks only after a long wait, so the card is always the one broken off.
    if (GetParam() == db::Engine::PostgreSQL) {
        ASSERT_EQ(other.Execute(L"SET deadlock_timeout = '60s'"), S_OK);
    }
    ASSERT_EQ(other.StartTransaction(), S_OK);
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(other.Execute(L"INSERT INTO AnaData (Data, IDAna, Tipo, TipoAna) VALUES ('peso', 100, 0, 1)"), S_OK);
    ASSERT_EQ(other.Execute(L"DELETE FROM AnaData WHERE TipoAna = 1 AND IDAna = 7"), S_OK);

    HRESULT crossed = E_FAIL, committed = E_FAIL;
    const long cardBackend = testenv::BackendOf(card);
    ASSERT_NE(cardBackend, 0);
    std::thread elsewhere([&] {
        // Only once the card waits for the rows: the one that waited first is the one the server
        // breaks off (PostgreSQL looks for a deadlock a second after a wait began), whatever the
        // machine's load.
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!testenv::WaitsForALock(m_session, cardBackend) && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        crossed = db::LockNumbering(other, "AnaData 1 7");
        committed = other.Commit();
    });
    ContactValues typed;
    typed[CK_TELUFF] = {"0342 1", "0342 2"};
    typed[CK_EMAIL] = {"ufficio@esempio.it"};
    const bool stored = SaveContactValues(card, nullptr, ANA_CLIENTI, 7, typed);
    elsewhere.join();
    EXPECT_TRUE(stored);
    EXPECT_EQ(crossed, S_OK);
    EXPECT_EQ(committed, S_OK);
    const bool maria = GetParam() == db::Engine::MariaDB;
    if (maria) {
        EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::BusyMessage()}) << "Riprova, and nothing else";
    }
    ASSERT_EQ(card.Commit(), S_OK);
    ContactValues read;
    ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
    EXPECT_EQ(read[CK_TELUFF], (std::vector<wxString>{"0342 1", "0342 2"}));
    EXPECT_EQ(read[CK_EMAIL], (std::vector<wxString>{"ufficio@esempio.it"}));
    EXPECT_EQ(Count(L"Data = 'prima'"), 1);
    EXPECT_EQ(Count(L"Data = 'peso'"), 50);
}

// A card stored an entry's lists at a tab switch and waits for its user. On MariaDB it holds
// nothing meanwhile: another workstation stores the same entry's lists at once, without waiting
// for the card. The card's next save asks in Italian whether to write over the other's lists: Sì
// stores the card's lists once, over the other's; No leaves the other's, stores nothing of the
// card's and keeps its typing, which the card's next save (its OK) stores.
TEST_P(ContactListsServerTest, ListsStoredElsewhereWhileTheCardWaitedAreWrittenOverOnlyOnSi)
{
    if (GetParam() != db::Engine::MariaDB)
        GTEST_SKIP() << "PostgreSQL keeps the card's lists held while the card is open";
    for (const bool over : {true, false}) {
        SCOPED_TRACE(over ? "Sì" : "No");
        const std::size_t told = hook.messages().size();
        ASSERT_EQ(StoreContactValues(m_session, ANA_CLIENTI, 7, {}), S_OK);
        db::CSession card, other;
        ASSERT_EQ(card.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        ASSERT_EQ(db::SetServerLockWaitMs(other, 1000), S_OK);
        ASSERT_EQ(card.StartTransaction(), S_OK);
        ContactValues typed;
        typed[CK_TELUFF] = {"0342 1"};
        ASSERT_TRUE(SaveContactValues(card, nullptr, ANA_CLIENTI, 7, typed));
        db::ParkServerTransaction(card); // as the main window's timer does for a card left open
        ContactValues theirs;
        theirs[CK_EMAIL] = {"altrove@esempio.it"};
        ASSERT_EQ(other.StartTransaction(), S_OK);
        EXPECT_EQ(StoreContactValues(other, ANA_CLIENTI, 7, theirs), S_OK) << "the idle card held the lists";
        ASSERT_EQ(other.Commit(), S_OK);
        typed[CK_TELUFF].push_back("0342 2");
        hook.Answer(over ? wxID_YES : wxID_NO);
        EXPECT_EQ(SaveContactValues(card, nullptr, ANA_CLIENTI, 7, typed), over);
        ASSERT_EQ(hook.messages().size(), told + 1) << "the question, and nothing else";
        EXPECT_EQ(hook.last(), saveretry::ChangedElsewhereQuestion());
        ContactValues read;
        if (!over) {
            ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
            EXPECT_TRUE(read[CK_TELUFF].empty());
            EXPECT_EQ(read[CK_EMAIL], (std::vector<wxString>{"altrove@esempio.it"}));
            // The card's OK: its lists as typed.
            EXPECT_TRUE(SaveContactValues(card, nullptr, ANA_CLIENTI, 7, typed));
            EXPECT_EQ(hook.messages().size(), told + 1) << hook.last();
        }
        ASSERT_EQ(card.Commit(), S_OK);
        ASSERT_TRUE(LoadContactValues(m_session, ANA_CLIENTI, 7, read));
        EXPECT_EQ(read[CK_TELUFF], (std::vector<wxString>{"0342 1", "0342 2"}));
        EXPECT_TRUE(read[CK_EMAIL].empty()) << "the card's lists stored whole, as it shows them";
        EXPECT_EQ(Count(L"TipoAna = 1 AND IDAna = 7"), 2) << "stored once";
    }
}

SHVW_SERVERS(ContactListsServerTest);

} // namespace
