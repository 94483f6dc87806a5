// The employee card "Gestione Dipendente" in a real record sheet under Xvfb, on both engines,
// built as the employees view builds it on a record inside a transaction the test started: the
// two pages loading and storing every column, the code proposal, the fiscal code composed under
// its conditions (checked by a check-character computation of the test's own), the working time
// as a time of day, the kind and the commission, the e-mail check and the employees' accounts.
#include "CardGui.h"

#include "AvvisoDlg.h"
#include "ComboBoxExExt.h"
#include "CustDrawButton.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "PropSheetEx.h"
#include "data/ContoTexts.h"
#include "data/DipendentiSet.h"
#include "framework/BoundQuery.h"
#include "registers/AccountField.h"
#include "registers/DipendentiView.h"
#include "registers/FirstDip.h"
#include "registers/SecondDip.h"
#include "ui/DatePickerNone.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/timectrl.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>

namespace {

using namespace cardgui;
using Dipendente = ANAGRAFICHE::CDipendentiSet;
using F = CFirstDip;
using S = CSecondDip;

// Both pages live in Run's frame until the sheet closes, so a script can reach either one but must
// not keep a reference to it.
struct Pages {
    CallCaught<CFirstDip> first;
    CSecondDip second;
};

// The check character of a fiscal code from its first fifteen characters, as the tax office
// publishes the rule.
wxChar CheckCharacter(const wxString& code)
{
    // The first ten entries serve the digits 0 to 9 and the other 26 the letters A to Z, hence the
    // offset of 10 for a letter. The code must consist of digits and capitals, since any other
    // character has no entry.
    static const int odd[36] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 1, 0, 5, 7, 9, 13, 15, 17,
                                19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (size_t i = 0; i < 15; ++i) {
        const wxChar c = code[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : -1;
        const int letter = c >= 'A' && c <= 'Z' ? c - 'A' : -1;
        // An even index is an odd position counted from one and goes through the table; the others
        // count at face value, with A as 0. For RSSMRA80A15I274 the sum is 121, and 121 % 26 = 17
        // gives R, the last character of the stored code in the fixture.
        if (i % 2 == 0)
            sum += digit >= 0 ? odd[digit] : odd[10 + letter];
        else
            sum += digit >= 0 ? digit : letter;
    }
    return static_cast<wxChar>('A' + sum % 26);
}

// Each test gets its own company with towns, accounts, nine bare employees and one with its
// columns filled. Open makes the record, Run shows the sheet on it, and the test then reads the
// record that the pages have stored into.
class EmployeeCardTest : public CardSheetTest {
protected:
    void SetUp() override
    {
        CardSheetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        const std::wstring d = std::to_wstring(ditta);
        lodi = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, CF", L"'Lodi', '26900', 'LO', 'E648'");
        santAngelo = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, CF",
                            L"'Sant''Angelo Lodigiano', '26866', 'LO', 'I274'");
        // This town has no cadastral code at all, so a fiscal code cannot be completed from it.
        Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia", L"'Senza Codice', '00000', 'XX'");
        personale = Conto(ditta, 0, L"'70'", L"'Personale'", 4, 2);
        operai = Conto(ditta, personale, L"'01'", L"'Operai'", 4, 2);
        // An account with other kind values than the two above; the employee's account list must
        // leave it out.
        Conto(ditta, 0, L"'10'", L"'Clienti'", 1, 1);
        // DIP001 to DIP009 are taken, so the next code has to go from one digit to two within the
        // same width.
        for (int i = 1; i <= 9; ++i)
            Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Codice", d + L", 'DIP00" + std::to_wstring(i) + L"'");
        // Working time is a fraction of a day: 0.3125 * 24 = 7.5 hours. The commission is a
        // fraction too, 0.05, and the leaving date is null. The birthplace differs from the town
        // of residence, so that a mix-up of the two keys would show.
        rossi = Insert(L"Dipendenti", L"IDDipendente",
                       L"IDDitta, Codice, Matricola, Cognome, Nome, Contratto, Qualifica, Livello, Indirizzo, "
                       L"IDComune, Telefono, Cellulare, EMail, Sesso, IDComNasc, DataNasc, CodFisc, DataAss, "
                       L"DataLic, OreLav, Stipendio, INPS, INAIL, Tipo, Provvigione, IDConto, Notes",
                       d + L", 'E01', 'M-7', 'Rossi', 'Mario', 'Metalmeccanico', 'Installatore', '3S', "
                           L"'Via Roma 1', " + std::to_wstring(lodi) +
                           L", '0371 1', '333 2', 'mario@rossi.it', 1, " + std::to_wstring(santAngelo) +
                           L", '1980-01-15 00:00:00', 'RSSMRA80A15I274R', '2010-09-01 00:00:00', NULL, 0.3125, 18.5, "
                           L"'INPS1', 'INAIL1', 2, 0.05, " + std::to_wstring(operai) + L", 'Note'");
    }

    // A positive id loads that employee. With 0 there is no row to move to, and the record is
    // filled by the view's own routine for new employees, so the pages start from the same values
    // as in the program.
    std::unique_ptr<Dipendente> Open(long id)
    {
        auto record = std::make_unique<Dipendente>();
        record->m_IDDittaParam = ditta;
        record->m_IDDipendenteParam = id;
        EXPECT_EQ(record->OpenRowset(m_session), S_OK);
        if (id > 0) {
            EXPECT_EQ(record->MoveFirst(), S_OK);
        } else {
            CDipendentiView::InitNewDipendente(*record, m_session, ditta);
        }
        return record;
    }

    // Shows the sheet modally, runs the script inside it and returns the button that closed it.
    // The others function is handed to the driver for further dialogs. The tests pass wizard as
    // true for a new record and false for a stored one.
    int Run(Dipendente& record, bool wizard, const std::function<void(CPropSheetEx&, Pages&)>& script,
            std::function<int(wxDialog*)> others = nullptr)
    {
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        CPropSheetEx sheet("Gestione Dipendente", frame);
        // The sheet has neither an Apply nor a Help button, so values are taken over by changing
        // page or closing it.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        Pages pages;
        // Both pages point at one record, so whatever either of them stores is found there after
        // the sheet has closed.
        pages.first.m_pSet = &record;
        pages.second.m_pSet = &record;
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // Armed before DoModal, which does not return until the script has closed the sheet.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); }, others);
        return sheet.DoModal();
    }

    // The cast is unchecked: the id must be that of a date picker on this page.
    static CDatePickerNone* Date(wxWindow* page, int id) { return static_cast<CDatePickerNone*>(page->FindWindow(id)); }
    // Months are given from 1 to 12, while wxDateTime counts them from 0, so 12 becomes December
    // as 11.
    static wxDateTime Day(int day, int month, int year)
    {
        return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
    }
    static wxString Ymd(DATE date)
    {
        COleDateTime d(date);
        return wxString::Format("%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    }
    static wxString Clock(wxTimePickerCtrl* picker)
    {
        int h = 0, m = 0, s = 0;
        picker->GetTime(&h, &m, &s);
        return wxString::Format("%02d:%02d:%02d", h, m, s);
    }

    long ditta = 0, lodi = 0, santAngelo = 0, personale = 0, operai = 0, rossi = 0;
};

// The fields are changed with ChangeValue, which raises no event. The code proposal and the
// composing of the fiscal code therefore stay out of the way, and only loading and storing are
// tested.
TEST_P(EmployeeCardTest, BothPagesLoadAndStoreEveryColumn)
{
    auto record = Open(rossi);
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        EXPECT_EQ(s.GetTitle(), "Gestione Dipendente");
        F& f = p.first;
        // Town, postcode and province are not columns of the employee: they are looked up from the
        // town's key, and the birthplace from a second key.
        const std::pair<int, const char*> texts[] = {
            {F::IDC_EDIT_CODICE, "E01"},        {F::IDC_EDIT_MATRICOLA, "M-7"},
            {F::IDC_EDIT_COGNOME, "Rossi"},      {F::IDC_EDIT_NOME, "Mario"},
            {F::IDC_EDIT_CONTRATTO, "Metalmeccanico"}, {F::IDC_EDIT_QUALIFICA, "Installatore"},
            {F::IDC_EDIT_LIVELLO, "3S"},         {F::IDC_EDIT_INDIRIZZO, "Via Roma 1"},
            {F::IDC_EDIT_COMUNE, "Lodi"},        {F::IDC_EDIT_CAP, "26900"},
            {F::IDC_EDIT_PROV, "LO"},            {F::IDC_EDIT_TELEFONO, "0371 1"},
            {F::IDC_EDIT_CELLULARE, "333 2"},    {F::IDC_EDIT_MAIL, "mario@rossi.it"},
            {F::IDC_EDIT_COMNASC, "Sant'Angelo Lodigiano"}, {F::IDC_EDIT_CODFISC, "RSSMRA80A15I274R"},
        };
        for (const auto& [id, text] : texts)
            EXPECT_EQ(Edit(&f, id)->GetValue(), text) << id;
        EXPECT_EQ(static_cast<CHyperEdit*>(f.FindWindow(F::IDC_EDIT_MAIL))->GetURL(), "mailto:mario@rossi.it");
        EXPECT_EQ(f.FindWindow(F::IDC_CHECK_SESSO)->GetLabel(), "Uomo");
        EXPECT_EQ(Date(&f, F::IDC_DATETIMEPICKER_DATANASC)->GetValue(), Day(15, 1, 1980));
        EXPECT_EQ(Date(&f, F::IDC_DATETIMEPICKER_DATAASS)->GetValue(), Day(1, 9, 2010));
        EXPECT_FALSE(Date(&f, F::IDC_DATETIMEPICKER_DATALIC)->HasDate());
        // Every column of the first page changed.
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("E02");
        // An emptied text has to be stored as null and not as an empty string; the telephone and
        // the fiscal code below are emptied for the same check.
        Edit(&f, F::IDC_EDIT_MATRICOLA)->ChangeValue("");
        Edit(&f, F::IDC_EDIT_NOME)->ChangeValue("Luigi");
        Edit(&f, F::IDC_EDIT_LIVELLO)->ChangeValue("4");
        Edit(&f, F::IDC_EDIT_TELEFONO)->ChangeValue("");
        Edit(&f, F::IDC_EDIT_MAIL)->ChangeValue("luigi@rossi.it");
        Edit(&f, F::IDC_EDIT_CODFISC)->ChangeValue("");
        // An invalid date is the picker's way of holding none, and it must end up as null in the
        // record.
        Date(&f, F::IDC_DATETIMEPICKER_DATAASS)->SetValue(wxInvalidDateTime);
        Date(&f, F::IDC_DATETIMEPICKER_DATALIC)->SetValue(Day(31, 12, 2024));

        // The first page is left here and OK is pressed on the second, so the changes above must
        // reach the record although their page is no longer in front.
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        // 0.3125 of a day is 7.5 hours, shown as half past seven.
        EXPECT_EQ(Clock(static_cast<wxTimePickerCtrl*>(g.FindWindow(S::IDC_DATETIMEPICKER_ORELAV))), "07:30:00");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_STIPENDIO)->GetValue(), "18,50");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_INPS)->GetValue(), "INPS1");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_INAIL)->GetValue(), "INAIL1");
        EXPECT_EQ(List(&g, S::IDC_COMBO_TIPO)->GetStringSelection(), "Agente");
        EXPECT_TRUE(g.FindWindow(S::IDC_EDIT_PROVVIGIONE)->IsEnabled());
        EXPECT_FALSE(Edit(&g, S::IDC_EDIT_PROVVIGIONE)->GetValue().empty());
        EXPECT_EQ(g.Conti()->GetString(g.Conti()->GetSelection()), "01 (Operai)");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_NOTES)->GetValue(), "Note");
        static_cast<wxTimePickerCtrl*>(g.FindWindow(S::IDC_DATETIMEPICKER_ORELAV))->SetTime(6, 15, 0);
        Edit(&g, S::IDC_EDIT_STIPENDIO)->ChangeValue("20,25");
        Edit(&g, S::IDC_EDIT_INPS)->ChangeValue("");
        // A text of 5000 characters shows that long notes are neither cut by the control nor by
        // the record.
        Edit(&g, S::IDC_EDIT_NOTES)->ChangeValue(wxString('n', 5000));
        g.Conti()->SetSelection(0); // "<Nessuno>"
        ASSERT_TRUE(static_cast<CFotoWnd*>(g.FindWindow(S::IDC_STATIC_FOTO))->SetPicture(wxImage(4, 3)));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    const auto& d = *record;
    EXPECT_EQ(shvw::Text(d.m_Codice), "E02");
    EXPECT_EQ(d.m_MatricolaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(shvw::Text(d.m_Nome), "Luigi");
    EXPECT_EQ(shvw::Text(d.m_Livello), "4");
    EXPECT_EQ(d.m_TelefonoStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(shvw::Text(d.m_EMail), "luigi@rossi.it");
    EXPECT_EQ(d.m_CodFiscStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_DataAssStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(Ymd(d.m_DataLic), "2024-12-31");
    // The sex and the two towns were not touched, so they must come through the load and the store
    // unchanged.
    EXPECT_EQ(d.m_Sesso, 1);
    EXPECT_EQ(d.m_IDComune, lodi);
    EXPECT_EQ(d.m_IDComNasc, santAngelo);
    // 6:15 is 6.25 hours, stored as 6.25 / 24, about 0.2604 of a day.
    EXPECT_NEAR(d.m_OreLav, 6.25 / 24, 1e-9);
    // A currency value is an integer in ten-thousandths: 20.25 * 10000 = 202500.
    EXPECT_EQ(d.m_Stipendio.int64, 202500);
    EXPECT_EQ(d.m_INPSStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_Tipo, 2);
    EXPECT_NEAR(d.m_Provvigione, 0.05, 1e-6);
    EXPECT_EQ(d.m_IDContoStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(shvw::Text(d.m_Notes), wxString('n', 5000));
    EXPECT_EQ(d.m_FotoStatus, DBSTATUS_S_OK);
    // What the view then stores reads back the same.
    ASSERT_EQ(record->SetData(1), S_OK);
    // The count is 1 only if this one row meets each condition, the nulls included.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Dipendenti WHERE IDDipendente = " + std::to_wstring(rossi) +
                      L" AND Codice = 'E02' AND Matricola IS NULL AND DataAss IS NULL AND IDConto IS NULL AND Tipo = 2")
                         .c_str()),
              1);
}

// SetValue is used throughout, because the proposal is triggered by the text event that
// ChangeValue does not raise.
TEST_P(EmployeeCardTest, TheCodeProposalKeepsTheDigitsOfTheLastCode)
{
    auto record = Open(0);
    Run(*record, true, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        const struct {
            const char* typed;
            const char* shown;
        } cases[] = {
            {"DIP", "DIP010"}, // DIP001 to DIP009: the tenth keeps the width
            {"D", "DIP010"},
            {"0", "0"},        // a 0 first is completed like any text; no code begins with it
            {"QQ", "QQ"},      // no code begins with it
            {"5", "5"},        // a digit from 1 to 9 first: none
        };
        for (const auto& c : cases) {
            code->SetValue(c.typed);
            EXPECT_EQ(code->GetValue(), c.shown) << c.typed;
        }
        code->SetValue("DIP");
        // The three proposed characters after DIP are selected, from 3 to 6, so the next key typed
        // replaces them.
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 3);
        EXPECT_EQ(to, 6);
        // Backspace held down: no proposal.
        Key(code, wxEVT_KEY_DOWN, WXK_BACK);
        code->SetValue("DI");
        EXPECT_EQ(code->GetValue(), "DI");
        // The release ends the held state that the key-down event began.
        Key(code, wxEVT_KEY_UP, WXK_BACK);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    // An employee whose code is stored gets none.
    auto stored = Open(rossi);
    Run(*stored, false, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        code->SetValue("DIP");
        EXPECT_EQ(code->GetValue(), "DIP");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(EmployeeCardTest, TheFiscalCodeIsComposedOnlyUnderItsConditions)
{
    // The test writes a setting, so it gets a profile of its own. The process id and the engine's
    // letter keep parallel runs and the two engines from sharing a file.
    const wxString product = wxString::Format("DipendentiCard%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                              GetParam() == db::Engine::SQLite ? 's' : 'p');
    SetAppProfile(CProfile::OpenUser("Velmora", product));
    auto record = Open(0);
    Run(*record, true, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        wxTextCtrl* codFisc = Edit(&f, F::IDC_EDIT_CODFISC);
        // The conditions are met one at a time: date, birthplace and surname first, then the first
        // name. The code stays empty until the last of them is there.
        Date(&f, F::IDC_DATETIMEPICKER_DATANASC)->SetValue(Day(15, 1, 1980));
        Edit(&f, F::IDC_EDIT_COMNASC)->SetValue("Sant'Angelo Lodigiano");
        Edit(&f, F::IDC_EDIT_COGNOME)->SetValue("Rossi");
        EXPECT_TRUE(codFisc->GetValue().empty()); // no first name yet
        Edit(&f, F::IDC_EDIT_NOME)->SetValue("Anna");
        // A woman's code: her day plus 40, the town's cadastral code, a right check character.
        const wxString woman = codFisc->GetValue();
        ASSERT_EQ(woman.length(), 16u) << woman;
        // 80 is the year, A stands for January and 55 is day 15 plus 40.
        EXPECT_EQ(woman.Mid(6, 5), "80A55");
        EXPECT_EQ(woman.Mid(11, 4), "I274");
        EXPECT_EQ(woman[15], CheckCharacter(woman));
        // Ticking the sex button rebuilds the code as a man's.
        auto* sesso = static_cast<CCustDrawButton*>(f.FindWindow(F::IDC_CHECK_SESSO));
        // Setting the value in code raises no event, so the click is sent by hand afterwards;
        // without it the page would not rebuild the code.
        sesso->SetValue(true);
        wxCommandEvent click(wxEVT_CHECKBOX, F::IDC_CHECK_SESSO);
        click.SetEventObject(sesso);
        click.SetInt(1);
        sesso->ProcessWindowEvent(click);
        EXPECT_EQ(sesso->GetLabel(), "Uomo");
        const wxString man = codFisc->GetValue();
        EXPECT_EQ(man.Mid(6, 5), "80A15");
        EXPECT_EQ(man[15], CheckCharacter(man));
        // A code being typed is left alone; a whole one is rebuilt.
        const struct {
            const char* field;
            const char* birthplace;
            bool rebuilt;
        } cases[] = {
            {"RSSNNA80A", "Sant'Angelo Lodigiano", false},
            {"XXXXXXXXXXXXXXXX", "Sant'Angelo Lodigiano", true},
            {"", "Lodi", true},
            {"", "Ignota", false},       // not among the towns
            {"", "Senza Codice", false}, // a town without a cadastral code
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.birthplace);
            // Birthplace and code are set silently, so that setting the surname is the single
            // event that can trigger a rebuild.
            Edit(&f, F::IDC_EDIT_COMNASC)->ChangeValue(c.birthplace);
            codFisc->ChangeValue(c.field);
            Edit(&f, F::IDC_EDIT_COGNOME)->SetValue("Rossi");
            if (c.rebuilt) {
                EXPECT_EQ(codFisc->GetValue().length(), 16u);
                EXPECT_NE(codFisc->GetValue(), c.field);
            } else {
                EXPECT_EQ(codFisc->GetValue(), c.field);
            }
        }
        // A wrong check character asks; Yes with "Ignora…" ticked stores it and ends the check.
        wxString wrong = man;
        // The replacement differs from the right character whatever that is, and the first fifteen
        // stay as composed, so only the check character is wrong.
        wrong[15] = man[15] == 'A' ? 'B' : 'A';
        codFisc->ChangeValue(wrong);
        int asked = 0;
        // Only the warning dialog is counted, though every dialog is answered with Yes. The tick
        // is set in the box as well as in the dialog's member.
        hook.onDialog = [&asked](wxDialog* dialog) {
            if (auto* question = dynamic_cast<CAvvisoDlg*>(dialog)) {
                ++asked;
                if (auto* ignore = dynamic_cast<wxCheckBox*>(dialog->FindWindow(CAvvisoDlg::IDC_CHECK_AVVISO)))
                    ignore->SetValue(true);
                question->m_bNoRepeat = 1;
            }
            return static_cast<int>(wxID_YES);
        };
        EXPECT_TRUE(f.UpdateData(true));
        EXPECT_EQ(asked, 1);
        // The default passed is 1, so reading 0 proves that the setting was really written.
        EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "DipCodFisc", 1), 0);
        EXPECT_EQ(shvw::Text(record->m_CodFisc), wrong);
        // The handler refers to the local counter, so it must be removed before this script
        // returns.
        hook.onDialog = nullptr;
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    // Removed only after the sheet has closed, so that no page still needs the settings.
    wxRemoveFile(CProfile::UserFile("Velmora", product));
}

TEST_P(EmployeeCardTest, TheWorkingTimeTheKindAndTheAddressAreChecked)
{
    auto record = Open(0);
    // The column is made null so that the page has to show its own default time, whatever a new
    // record starts with.
    record->m_OreLavStatus = DBSTATUS_S_ISNULL;
    Run(*record, true, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // A bad e-mail address is refused.
        Edit(&f, F::IDC_EDIT_MAIL)->ChangeValue("mario.rossi.it");
        EXPECT_FALSE(f.UpdateData(true));
        EXPECT_EQ(hook.last(), "Indirizzo di posta elettronica errato!");
        // An empty address is accepted, which lets the page be left for the next step.
        Edit(&f, F::IDC_EDIT_MAIL)->ChangeValue("");
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        // No working time shows 8 hours; none at all is refused.
        auto* hours = static_cast<wxTimePickerCtrl*>(g.FindWindow(S::IDC_DATETIMEPICKER_ORELAV));
        EXPECT_EQ(Clock(hours), "08:00:00");
        // Midnight is the fraction 0, which counts as no working time. One second, 1 / 86400 of a
        // day, is already accepted.
        hours->SetTime(0, 0, 0);
        EXPECT_FALSE(g.UpdateData(true));
        EXPECT_EQ(hook.last(), "Immettere un valore delle ore di lavoro valido!");
        hours->SetTime(0, 0, 1);
        EXPECT_TRUE(g.UpdateData(true));
        EXPECT_NEAR(record->m_OreLav, 1.0 / 86400, 1e-12);
        // Only an agent has a commission.
        wxChoice* tipo = List(&g, S::IDC_COMBO_TIPO);
        wxTextCtrl* provvigione = Edit(&g, S::IDC_EDIT_PROVVIGIONE);
        EXPECT_EQ(tipo->GetStringSelection(), "Impiegato");
        EXPECT_FALSE(provvigione->IsEnabled());
        // Entry 2 is the agent, the same number the Tipo column holds. Going back to entry 1 has
        // to empty the commission as well as disable it, so no stale rate is kept.
        Choose(tipo, 2);
        EXPECT_TRUE(provvigione->IsEnabled());
        EXPECT_TRUE(g.FindWindow(S::IDC_STATIC_PROVVIGIONE)->IsEnabled());
        provvigione->ChangeValue("5");
        Choose(tipo, 1);
        EXPECT_FALSE(provvigione->IsEnabled());
        EXPECT_TRUE(provvigione->GetValue().empty());
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// The record starts on the account Operai and ends on Personale, so the final check can only pass
// if the choice made by code was stored.
TEST_P(EmployeeCardTest, TheAccountIsAnEmployeesAccountChosenByCodeOrThroughTheHost)
{
    auto record = Open(rossi);
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        CComboBoxExExt* conti = g.Conti();
        // The customers' account from the fixture is missing, and the sub-account comes after its
        // parent.
        EXPECT_EQ(Items(conti), (std::vector<wxString>{"<Nessuno>", "70 (Personale)", "01 (Operai)"}));
        wxTextCtrl* code = Edit(&g, S::IDC_EDIT_CODCONTO);
        // The single digit is completed to 70, and the list follows to entry 1, the first one
        // after the empty choice.
        code->SetValue("7");
        EXPECT_EQ(conti->GetSelection(), 1);
        EXPECT_EQ(code->GetValue(), "70");
        // New and open go to the host's account card.
        frame->ScriptAnswer(WM_RECORDNEW, CAccountField::kViewKindConto, 0);
        EXPECT_EQ(CtrlKey(&g, 'N'), S::ID_NEW_CONTO);
        frame->ScriptAnswer(WM_RECORDOPEN, CAccountField::kViewKindConto, 0);
        EXPECT_EQ(CtrlKey(&g, 'O'), S::ID_OPEN_CONTO);
        // Both requests carry the key of the account selected at that moment as their second
        // value.
        EXPECT_EQ(Asked(*frame, WM_RECORDNEW), (std::vector<std::pair<WPARAM, LPARAM>>{{70, personale}}));
        EXPECT_EQ(Asked(*frame, WM_RECORDOPEN), (std::vector<std::pair<WPARAM, LPARAM>>{{70, personale}}));
        EXPECT_EQ(g.ToolTipText(S::ID_NEW_CONTO), "Nuovo conto (Ctrl+N)");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(record->m_IDConto, personale);
}

// Runs each test above once per engine; the parameter is what GetParam returns in the profile's
// name.
SHVW_ENGINES(EmployeeCardTest);

} // namespace
