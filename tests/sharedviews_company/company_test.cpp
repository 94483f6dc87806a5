// The company sheet's three pages run in the record sheet under Xvfb on both engines: every
// bound column written and read back, the new-company defaults of the hours page, the checks
// that send the user to another page, the fiscal code of a person, the activity-code
// type-ahead, the call buttons' tooltips, the wizard buttons and the working-day test on what
// the pages stored.
#include "SharedSchema.h"

#include "AccountTotals.h"
#include "ComuniDialog.h"
#include "CustDrawButton.h"
#include "EditSel.h"
#include "FotoWnd.h"
#include "Gui.h"
#include "Lookups.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "company/FirstDitta.h"
#include "company/SecondDitta.h"
#include "company/ThirdDitta.h"
#include "framework/BoundQuery.h"
#include "tables/BancheDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/TimePicker.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <memory>

namespace {

using shvwtest::SharedDbTest;
using Ditta = ANAGRAFICHE::CDitteSet;

// Each test inserts a Ditte row, opens it as a record, drives the sheet over that record with a
// script, and then checks the record or a freshly opened copy of it. The towns and activity codes
// set up here are shared by all the tests.
class CompanySheetTest : public SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be checked
        // here before the inserts use the database.
        if (IsSkipped())
            return;
        // The ids are kept because the pages store a town by its id, and the tests compare that id
        // after reading the row back.
        sondrio = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia", L"'Sondrio', 'I829', '23100', 'SO'");
        santAngelo = Insert(L"Comuni", L"IDComune", L"Comune, CF, CAP, Provincia",
                            L"'Sant''Angelo Lodigiano', 'I274', '26866', 'LO'");
        Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia", L"'Senzacodice', '11111', 'XX'");
        // Both 01110 and 01120 begin with "011", so the type-ahead test can show which of several
        // matches is taken.
        cereali = Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'01110', 'Coltivazione di cereali'");
        Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'01120', 'Coltivazione di riso'");
        Insert(L"CodIstat", L"IDCodice", L"Codice, Descrizione", L"'45210', 'Costruzioni'");
    }

    std::unique_ptr<Ditta> Open(long id)
    {
        auto ditta = std::make_unique<Ditta>();
        // The parameter selects the company and must be set before the rowset is opened.
        ditta->m_IDDittaParam = id;
        // These are EXPECT and not ASSERT because a fatal assertion cannot be used in a function
        // that returns a value. The record is therefore returned even after a failure.
        EXPECT_EQ(ditta->OpenRowset(m_session), S_OK);
        EXPECT_EQ(ditta->MoveFirst(), S_OK);
        return ditta;
    }

    struct Pages {
        CFirstDitta first;
        CThirdDitta third;
        CSecondDitta second;
    };

    // Runs the sheet (pages First, Third, Second) over the record; the script drives it.
    // Other dialogs (the pickers) go to `others`.
    int Run(Ditta& ditta, bool wizard, const std::function<void(CPropSheetEx&, Pages&)>& script,
            std::function<int(wxDialog*)> others = nullptr)
    {
        // The wizard flag is set on the sheet's header before DoModal, and the same three pages
        // serve both modes.
        CPropSheetEx sheet(wizard ? "Inserimento Ditta" : "Modifica Ditta");
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        // The pages live in this call only, so the references the script receives must not be kept
        // after Run returns.
        Pages pages;
        // This order fixes the page indexes used in the tests: 0 is the company page, 1 the hours
        // page and 2 the billing page.
        for (CDittaPage* page : std::initializer_list<CDittaPage*>{&pages.first, &pages.third, &pages.second}) {
            // All three pages work on the same record, so what one page stores is what the next
            // one finds when it checks for missing data.
            page->m_pDitta = &ditta;
            page->m_session = m_session;
            sheet.AddPage(page);
        }
        // The script is armed before DoModal, which blocks until the sheet closes; it then runs
        // while the sheet is open. Capturing locals by reference is sound because this frame stays
        // alive all that time.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); }, others);
        return sheet.DoModal();
    }

    // The cast is unchecked, here and in Check, so the id must belong to a control of that type on
    // the given page.
    static wxTextCtrl* Edit(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxCheckBox* Check(wxWindow* page, int id) { return static_cast<wxCheckBox*>(page->FindWindow(id)); }
    static void Toggle(wxWindow* page, int id, bool value)
    {
        auto* button = static_cast<CCustDrawButton*>(page->FindWindow(id));
        // SetValue alone does not run the page's handler, so the click event is built and sent by
        // hand. It carries the new value and the button itself, for handlers that read either.
        button->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(button);
        event.SetInt(value);
        button->ProcessWindowEvent(event);
    }
    // A check box clicked: its value and its event.
    static void Tick(wxWindow* page, int id, bool value)
    {
        // This works like Toggle but for a plain wxCheckBox, whose SetValue also raises no event.
        Check(page, id)->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(Check(page, id));
        event.SetInt(value);
        Check(page, id)->ProcessWindowEvent(event);
    }
    static wxString Time(wxWindow* page, int id)
    {
        // Seconds are read but dropped, and both parts are padded to two digits, so 7 and 30 give
        // "07:30".
        int h = 0, m = 0, s = 0;
        static_cast<CTimePicker*>(page->FindWindow(id))->GetTime(&h, &m, &s);
        return wxString::Format("%02d:%02d", h, m);
    }
    static void SetTime(wxWindow* page, int id, int h, int m)
    {
        static_cast<CTimePicker*>(page->FindWindow(id))->SetTime(h, m, 0);
    }
    // last() gives the latest message text, so it is checked right after the step expected to
    // raise the box. It is also streamed into failures of Run to show which message kept the sheet
    // open.
    testenv::MessageBoxHook hook;
    long sondrio = 0, santAngelo = 0, cereali = 0;
};

TEST_P(CompanySheetTest, EveryBoundColumnIsWrittenAndReadBackAndTheWorkingDayTestAgrees)
{
    // The row starts with neither working hours nor VAT months, so both redirections between pages
    // are exercised on the way to OK.
    const long id = Insert(L"Ditte", L"IDDitta", L"RagSoc, MesiIva", L"'Ditta Prova', NULL");
    auto ditta = Open(id);
    const int result = Run(*ditta, false, [&](CPropSheetEx& s, Pages& p) {
        // ChangeValue sets the text without a text event, so these lines test the binding alone
        // and no typing handler takes part.
        Edit(&p.first, CFirstDitta::IDC_EDIT_RAGSOC)->ChangeValue("Impianti Rossi");
        Edit(&p.first, CFirstDitta::IDC_EDIT_NOME)->ChangeValue("S.r.l.");
        Edit(&p.first, CFirstDitta::IDC_EDIT_INDIRIZZO)->ChangeValue("Via Roma, 1");
        Edit(&p.first, CFirstDitta::IDC_EDIT_TELEFONO)->ChangeValue("0342 212121");
        Edit(&p.first, CFirstDitta::IDC_EDIT_FAX)->ChangeValue("0342 212122");
        Edit(&p.first, CFirstDitta::IDC_EDIT_CELLULARE)->ChangeValue("333 1234567");
        Edit(&p.first, CFirstDitta::IDC_EDIT_EMAIL)->ChangeValue("info@rossi.it");
        Edit(&p.first, CFirstDitta::IDC_EDIT_WEB)->ChangeValue("www.rossi.it");
        auto* comune = static_cast<CEditSel*>(p.first.FindWindow(CFirstDitta::IDC_EDIT_COMUNE));
        // SetFound gives the edit a record id together with the shown name, as a finished lookup
        // would; the id is what is read back below.
        comune->SetFound(sondrio, "Sondrio");
        static_cast<wxChoice*>(p.first.FindWindow(CFirstDitta::IDC_COMBO_ISTAT))->SetStringSelection("Costruzioni");

        // A company without hours cannot leave its first page but for the hours page, which
        // shows the new company's day.
        EXPECT_FALSE(s.SetActivePage(2));
        EXPECT_EQ(hook.last(), "Mancano i dati sugli orari di lavoro ed i giorni lavorativi!");
        // The refused switch leaves the page change to the event loop, so events are pumped until
        // the hours page is active.
        ASSERT_TRUE(testenv::PumpUntil([&] { return s.GetActiveIndex() == 1; }));
        EXPECT_EQ(Time(&p.third, CThirdDitta::IDC_ORA_INIZIO), "08:00");
        EXPECT_EQ(Time(&p.third, CThirdDitta::IDC_PAUSA_INIZIO), "13:00");
        EXPECT_EQ(Time(&p.third, CThirdDitta::IDC_PAUSA_FINE), "14:00");
        EXPECT_EQ(Time(&p.third, CThirdDitta::IDC_ORA_FINE), "17:00");
        // The first five boxes are Monday to Friday. Saturday, Sunday and Easter Monday start
        // unticked.
        for (size_t i = 0; i < CThirdDitta::kDayIds.size(); ++i)
            EXPECT_EQ(Check(&p.third, CThirdDitta::kDayIds[i])->GetValue(), i < 5) << i;
        auto* list = static_cast<wxCheckListBox*>(p.third.FindWindow(CThirdDitta::IDC_FIX_DAYS));
        ASSERT_EQ(list->GetCount(), 366u);
        int checked = 0;
        for (unsigned n = 0; n < 366; ++n)
            checked += list->IsChecked(n) ? 1 : 0;
        EXPECT_EQ(checked, 9);
        // With Saturday at place 5 and Easter Monday at place 7 added to the default week, the
        // stored text becomes "11111101".
        Check(&p.third, CThirdDitta::IDC_SABATO)->SetValue(true);
        Check(&p.third, CThirdDitta::IDC_PASQUETTA)->SetValue(true);
        // New Year is taken out and 29 February put in. The working-day test further down depends
        // on exactly these two changes.
        list->Check(0, false);
        list->Check(59, true);
        SetTime(&p.third, CThirdDitta::IDC_ORA_INIZIO, 7, 30);
        Edit(&p.third, CThirdDitta::IDC_NOTES)->ChangeValue("Prima riga\nseconda riga");

        // Without VAT months the hours page sends the user to the billing page.
        EXPECT_FALSE(s.SetActivePage(0));
        EXPECT_EQ(hook.last(), "Mancano i dati sulla liquidazione I.V.A.!");
        // The user asked for page 0 but lands on page 2, because the missing VAT months decide the
        // destination.
        ASSERT_TRUE(testenv::PumpUntil([&] { return s.GetActiveIndex() == 2; }));
        // The database value is null, so the page proposes 3, and the edit and its spin button
        // must agree on it.
        EXPECT_EQ(Edit(&p.second, CSecondDitta::IDC_EDIT_MESIIVA)->GetValue(), "3");
        EXPECT_EQ(static_cast<wxSpinButton*>(p.second.FindWindow(CSecondDitta::IDC_SPIN_MESIIVA))->GetValue(), 3);
        // SetValue, unlike ChangeValue, raises the text event, and it is that handler which brings
        // 75 down to 60.
        Edit(&p.second, CSecondDitta::IDC_EDIT_MESIIVA)->SetValue("75"); // beyond the spin's range
        EXPECT_EQ(Edit(&p.second, CSecondDitta::IDC_EDIT_MESIIVA)->GetValue(), "60");
        Edit(&p.second, CSecondDitta::IDC_EDIT_MESIIVA)->SetValue("6");
        Edit(&p.second, CSecondDitta::IDC_EDIT_INDFATT)->ChangeValue("Via Fatture, 2");
        Edit(&p.second, CSecondDitta::IDC_EDIT_REA)->ChangeValue("SO-12345");
        Edit(&p.second, CSecondDitta::IDC_EDIT_TRIB)->ChangeValue("T-9");
        Edit(&p.second, CSecondDitta::IDC_EDIT_CAMCOM)->ChangeValue("123");
        Edit(&p.second, CSecondDitta::IDC_EDIT_CAPSOC)->ChangeValue("10000");
        Edit(&p.second, CSecondDitta::IDC_EDIT_CONTO)->ChangeValue("IT60X0542811101000000123456");
        // The billing town differs from the company's town on purpose, so that two swapped
        // bindings could not pass unnoticed.
        static_cast<CEditSel*>(p.second.FindWindow(CSecondDitta::IDC_EDIT_COMFATT))->SetFound(santAngelo, "Sant'Angelo Lodigiano");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    ASSERT_EQ(result, IDOK) << hook.last();
    // OK only fills the record in memory. This call writes the row, and without it the second Open
    // would find the old values.
    ASSERT_EQ(ditta->SetData(1), S_OK);

    // The values are compared on a new rowset, so they come from the database and not from the
    // record the pages just filled.
    auto back = Open(id);
    EXPECT_EQ(shvw::Text(back->m_RagSoc), "Impianti Rossi");
    EXPECT_EQ(shvw::Text(back->m_Nome), "S.r.l.");
    EXPECT_EQ(shvw::Text(back->m_Indirizzo), "Via Roma, 1");
    EXPECT_EQ(shvw::Text(back->m_TelUff), "0342 212121");
    EXPECT_EQ(shvw::Text(back->m_Fax), "0342 212122");
    EXPECT_EQ(shvw::Text(back->m_TelCel), "333 1234567");
    EXPECT_EQ(shvw::Text(back->m_EMail), "info@rossi.it");
    EXPECT_EQ(shvw::Text(back->m_Web), "www.rossi.it");
    EXPECT_EQ(back->m_IDComune, sondrio);
    EXPECT_EQ(back->m_IDComNascStatus, DBSTATUS_S_ISNULL); // a firm has no birthplace
    EXPECT_EQ(back->m_PerSoc, 0);
    EXPECT_EQ(back->m_IDISTATStatus, DBSTATUS_S_OK);
    EXPECT_EQ(back->m_MesiIva, 6);
    EXPECT_EQ(shvw::Text(back->m_IndirFatt), "Via Fatture, 2");
    EXPECT_EQ(back->m_IDComFatt, santAngelo);
    EXPECT_EQ(shvw::Text(back->m_REA), "SO-12345");
    EXPECT_EQ(shvw::Text(back->m_Trib), "T-9");
    EXPECT_EQ(shvw::Text(back->m_CamCom), "123");
    // The currency value is a 64-bit integer scaled by 10,000, so the 10000 typed on the page is
    // held as 100,000,000.
    EXPECT_EQ(back->m_CapSoc.int64, 10000 * 10000LL);
    EXPECT_EQ(shvw::Text(back->m_ContoBanca), "IT60X0542811101000000123456");
    EXPECT_EQ(shvw::Text(back->m_Notes), "Prima riga\nseconda riga");
    EXPECT_EQ(shvw::Text(back->m_GiorniLav), "11111101");
    // The status and the length are asserted before the bytes are looked at, since the buffer
    // means nothing when the column is null or short.
    ASSERT_EQ(back->m_FixDaysStatus, DBSTATUS_S_OK);
    ASSERT_EQ(back->m_FixDaysLength, 366u);
    EXPECT_EQ(back->m_FixDays[0], 0);
    EXPECT_EQ(back->m_FixDays[59], 1);
    // Christmas is day 359 and was not touched, so its default mark must have been stored along
    // with the two changes.
    EXPECT_EQ(back->m_FixDays[359], 1);
    // Only the time of day matters, so it is compared in minutes, 7 * 60 + 30 = 450, and the date
    // part is ignored.
    const COleDateTime start(back->m_OraInizioLavoro);
    EXPECT_EQ(start.GetHour() * 60 + start.GetMinute(), 7 * 60 + 30);
    EXPECT_EQ(back->m_OraInizioPausaStatus, DBSTATUS_S_OK);

    // The working-day test reads what the pages stored.
    struct Day {
        // Each date isolates one rule. 29 February 2024 was a Thursday, so only the holiday list
        // can make it free, and 21 April 2025 is a Monday that depends on the eighth weekday flag
        // alone.
        int y, m, d;
        bool work;
    } days[] = {
        {2025, 1, 1, true},    // New Year unchecked: a working Wednesday
        {2025, 1, 4, true},    // Saturday now works
        {2025, 1, 5, false},   // Sunday
        {2024, 2, 29, false},  // the leap day checked
        {2025, 12, 25, false}, // Christmas
        {2025, 4, 21, true},   // Easter Monday works
    };
    for (const Day& d : days)
        EXPECT_EQ(IsDittaWorkDay(&m_session, id, COleDateTime(d.y, d.m, d.d, 0, 0, 0)), d.work)
            << d.y << "-" << d.m << "-" << d.d;

    // Opened again, the pages show what was stored; clearing both pauses stores two nulls.
    auto again = Open(id);
    // The hours and months are in the row now, so the sheet can move between pages without being
    // redirected.
    EXPECT_EQ(Run(*again, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        EXPECT_TRUE(Check(&p.third, CThirdDitta::IDC_SABATO)->GetValue());
        EXPECT_FALSE(Check(&p.third, CThirdDitta::IDC_DOMENICA)->GetValue());
        auto* list = static_cast<wxCheckListBox*>(p.third.FindWindow(CThirdDitta::IDC_FIX_DAYS));
        EXPECT_FALSE(list->IsChecked(0));
        EXPECT_TRUE(list->IsChecked(59));
        EXPECT_EQ(Time(&p.third, CThirdDitta::IDC_ORA_INIZIO), "07:30");
        // Each pause picker has a check box whose id is the picker's plus kPauseCheckOffset.
        // Unticking it disables the picker and makes that time null, which leaves a pause with an
        // end and no start.
        Tick(&p.third, CThirdDitta::IDC_PAUSA_INIZIO + CThirdDitta::kPauseCheckOffset, false);
        EXPECT_FALSE(p.third.FindWindow(CThirdDitta::IDC_PAUSA_INIZIO)->IsEnabled());
        // ClickButton tells that the button was pressed, not that the sheet accepted it. Here the
        // sheet stays open with a message.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        EXPECT_EQ(hook.last(), "Vanno indicate entrambe le ore della pausa!");
        // The start picker is disabled and cannot take the focus, so the focus must go to its
        // check box.
        EXPECT_EQ(wxWindow::FindFocus(),
                  p.third.FindWindow(CThirdDitta::IDC_PAUSA_INIZIO + CThirdDitta::kPauseCheckOffset));
        // With both times absent there is simply no pause, which the checks accept.
        Tick(&p.third, CThirdDitta::IDC_PAUSA_FINE + CThirdDitta::kPauseCheckOffset, false);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    ASSERT_EQ(again->SetData(1), S_OK);
    auto cleared = Open(id);
    // Clearing the pause must null both of its columns and leave the working hours alone.
    EXPECT_EQ(cleared->m_OraInizioPausaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(cleared->m_OraFinePausaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(cleared->m_OraInizioLavoroStatus, DBSTATUS_S_OK);
}

TEST_P(CompanySheetTest, MissingHoursOrMonthsSendTheUserToTheirPage)
{
    // Neither hours nor months are given, so OK has to be pressed three times: it is refused on
    // the first page, refused again after the hours page, and accepted on the billing page.
    const long id = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Senza Orari'");
    auto ditta = Open(id);
    EXPECT_EQ(Run(*ditta, false, [&](CPropSheetEx& s, Pages&) {
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        EXPECT_EQ(hook.last(), "Mancano i dati sugli orari di lavoro ed i giorni lavorativi!");
        // The result of the wait is not used, because the check on the next line also prints the
        // index actually reached.
        testenv::PumpUntil([&] { return s.GetActiveIndex() == 1; });
        EXPECT_EQ(s.GetActiveIndex(), 1);
        // The hours page stores its day, then asks for the VAT months.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        // Pressing OK on the hours page without touching it was enough to settle the hours, since
        // the message has moved on to the next missing item.
        EXPECT_EQ(hook.last(), "Mancano i dati sulla liquidazione I.V.A.!");
        testenv::PumpUntil([&] { return s.GetActiveIndex() == 2; });
        EXPECT_EQ(s.GetActiveIndex(), 2);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); // 3 months shown, stored
    }), IDOK) << hook.last();
    // These look at the record in memory. SetData is not called here, so nothing is claimed about
    // the stored row.
    EXPECT_EQ(ditta->m_MesiIva, 3);
    EXPECT_EQ(ditta->m_OraInizioLavoroStatus, DBSTATUS_S_OK);
}

TEST_P(CompanySheetTest, APersonGetsTheFiscalCodeAndTheControlsOfAPerson)
{
    // The record starts as a firm, and "Rossi" becomes the surname once the page is switched to a
    // person. The months are given so that they play no part.
    const long id = Insert(L"Ditte", L"IDDitta", L"RagSoc, MesiIva", L"'Rossi', 3");
    auto ditta = Open(id);
    Run(*ditta, false, [&](CPropSheetEx& s, Pages& p) {
        CFirstDitta& f = p.first;
        // GetLabel keeps the ampersand of the keyboard mnemonic, which is why the expected texts
        // contain it.
        auto label = [&](int lid) { return f.FindWindow(lid)->GetLabel(); };
        EXPECT_EQ(label(CFirstDitta::IDC_STATIC_RAGSOC), "Rag.Soc.:");
        EXPECT_EQ(label(CFirstDitta::IDC_CHECK_PERSOC), "Im&presa");
        EXPECT_FALSE(f.FindWindow(CFirstDitta::IDC_CHECK_SESSO)->IsEnabled());
        EXPECT_FALSE(f.FindWindow(CFirstDitta::IDC_DATANASC)->IsEnabled());

        // Toggle sends the event as well as the value, and the page's handler is what swaps the
        // labels and enables the personal controls.
        Toggle(&f, CFirstDitta::IDC_CHECK_PERSOC, true);
        EXPECT_EQ(label(CFirstDitta::IDC_CHECK_PERSOC), "&Persona");
        EXPECT_EQ(label(CFirstDitta::IDC_STATIC_RAGSOC), "Cognome:");
        EXPECT_EQ(label(CFirstDitta::IDC_STATIC_NOME), "Nome:");
        EXPECT_TRUE(f.FindWindow(CFirstDitta::IDC_CHECK_SESSO)->IsEnabled());
        EXPECT_TRUE(f.FindWindow(CFirstDitta::IDC_EDIT_COMNASC)->IsEnabled());
        Toggle(&f, CFirstDitta::IDC_CHECK_SESSO, true);
        EXPECT_EQ(label(CFirstDitta::IDC_CHECK_SESSO), "Uomo");

        Edit(&f, CFirstDitta::IDC_EDIT_NOME)->SetValue("Mario");
        static_cast<CEditSel*>(f.FindWindow(CFirstDitta::IDC_EDIT_COMNASC))->SetFound(santAngelo, "Sant'Angelo Lodigiano");
        static_cast<CDatePickerNone*>(f.FindWindow(CFirstDitta::IDC_DATANASC))->SetValue(wxDateTime(1, wxDateTime::Jan, 1980));
        // Computing the code explicitly, once every input is in place, makes the result
        // independent of which of the setters above notify the page.
        f.UpdateCodFisc();
        // The expected code comes from the same MakeCodFisc, so this tests that the page passes
        // the right surname, name, town, date and sex, not the algorithm itself.
        const wxString expected = MakeCodFisc("Rossi", "Mario", santAngelo, COleDateTime(1980, 1, 1, 0, 0, 0), &m_session, true);
        // An empty expected code would match an edit that was never filled, so the full length is
        // required first.
        ASSERT_EQ(expected.length(), 16u);
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_CODFISC)->GetValue(), expected);

        // A code being typed stays; a birthplace without a cadastral code computes nothing.
        Edit(&f, CFirstDitta::IDC_EDIT_CODFISC)->ChangeValue("RSS");
        // SetValue raises the text event, which gives the page a chance to recompute. The three
        // characters already there are neither an empty code nor a complete one, so they must
        // survive.
        Edit(&f, CFirstDitta::IDC_EDIT_NOME)->SetValue("Maria");
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_CODFISC)->GetValue(), "RSS");
        // The code is emptied first so that it no longer blocks the computation. Surname, name and
        // date are still present, which leaves the town without a CF value as the only obstacle.
        Edit(&f, CFirstDitta::IDC_EDIT_CODFISC)->ChangeValue("");
        Edit(&f, CFirstDitta::IDC_EDIT_COMNASC)->ChangeValue("Senzacodice");
        f.UpdateCodFisc();
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_CODFISC)->GetValue(), "");

        // Back to a firm: the person's controls are disabled again.
        Toggle(&f, CFirstDitta::IDC_CHECK_PERSOC, false);
        EXPECT_EQ(label(CFirstDitta::IDC_STATIC_NOME), "Denom.:");
        EXPECT_FALSE(f.FindWindow(CFirstDitta::IDC_CHECK_SESSO)->IsEnabled());
        // Cancel ends the sheet without going through the checks of OK, and the result of Run is
        // not needed here.
        s.EndModal(wxID_CANCEL);
    });
}

TEST_P(CompanySheetTest, ActivityTypeAheadTooltipsAndTheWizardButtons)
{
    // The months are set so that Next on the hours page is not diverted. The hours may be missing,
    // because the wizard goes from the first page straight to the hours page, which stores its own
    // defaults.
    const long id = Insert(L"Ditte", L"IDDitta", L"RagSoc, MesiIva", L"'Rossi', 3");
    auto ditta = Open(id);
    Run(*ditta, true, [&](CPropSheetEx& s, Pages& p) {
        CFirstDitta& f = p.first;
        auto* code = Edit(&f, CFirstDitta::IDC_EDIT_ISTAT);
        auto* combo = static_cast<wxChoice*>(f.FindWindow(CFirstDitta::IDC_COMBO_ISTAT));
        // SetValue stands for typing, since it raises the text event that starts the completion.
        // Both 01110 and 01120 match "011", and the first one is taken.
        code->SetValue("011");
        EXPECT_EQ(code->GetValue(), "01110");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        // Only the completed part, characters 3 to 5, is selected, so the next key typed replaces
        // it and narrows the search.
        EXPECT_EQ(from, 3);
        EXPECT_EQ(to, 5);
        EXPECT_EQ(combo->GetStringSelection(), "Coltivazione di cereali");
        // No activity code begins with 9, so the edit is emptied and the list goes back to its
        // first entry.
        code->SetValue("9");
        EXPECT_EQ(code->GetValue(), "");
        EXPECT_EQ(combo->GetSelection(), 0);
        // Backspace held down: the text and the selection stay as they are.
        combo->SetStringSelection("Costruzioni");
        // The key events are sent by hand around the text change, because the page has to know
        // that Backspace is down. Otherwise "0" would be completed to a full code again and the
        // user could not delete.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_BACK;
        code->ProcessWindowEvent(down);
        code->SetValue("0");
        EXPECT_EQ(code->GetValue(), "0");
        EXPECT_EQ(combo->GetStringSelection(), "Costruzioni");
        // The release has to be sent too, or the page would go on treating later changes as
        // deletions.
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_BACK;
        code->ProcessWindowEvent(up);
        combo->SetStringSelection("Coltivazione di riso");
        // SetStringSelection raises no event, so the choice is announced by hand. That makes the
        // page copy the code of the chosen activity into the edit.
        wxCommandEvent chosen(wxEVT_CHOICE, CFirstDitta::IDC_COMBO_ISTAT);
        combo->ProcessWindowEvent(chosen);
        EXPECT_EQ(code->GetValue(), "01120");

        // The call buttons' tooltips follow the fields.
        EXPECT_EQ(f.ToolTipText(CDittaPage::ID_PHONE), "Nessun numero di telefono da chiamare (Ctrl+K)");
        // The tooltip shows the number as typed, while PhoneDigits drops the separators, so
        // "333-12 34" becomes "3331234".
        Edit(&f, CFirstDitta::IDC_EDIT_CELLULARE)->SetValue("333-12 34");
        EXPECT_EQ(f.ToolTipText(CDittaPage::ID_CELL), "Chiama il numero di cellulare: 333-12 34 (Ctrl+L)");
        EXPECT_EQ(f.PhoneDigits(CFirstDitta::IDC_EDIT_CELLULARE), "3331234");
        EXPECT_EQ(f.ToolTipText(CDittaPage::ID_GEST_COM), "Visualizza comuni (Ctrl+M)");
        EXPECT_EQ(p.second.ToolTipText(CSecondDitta::ID_GEST_BANCA), "Visualizza banche (Ctrl+H)");

        // The wizard: Next, then Back and Next, then Back and Finish.
        auto shown = [&](int bid) {
            // A button that does not exist counts as not shown, so the lambda works for Back, Next
            // and Finish on any page.
            wxWindow* w = s.FindWindow(bid);
            return w && w->IsShown() && w->IsEnabled();
        };
        // Pending events are handled first here and after each click, so that the buttons are
        // examined only once the page change has settled.
        testenv::PumpEvents();
        EXPECT_FALSE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZNEXT));
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        // The second wizard page is the hours page, following the order in which Run adds the
        // pages, not their class names.
        EXPECT_EQ(s.GetActivePage(), &p.third);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZNEXT));
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        EXPECT_EQ(s.GetActivePage(), &p.second);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZFINISH));
        s.EndModal(wxID_CANCEL);
    });
}

TEST_P(CompanySheetTest, PickersReloadOnlyTheirBindingBanksCompleteAndTheLogoIsKept)
{
    const long bank = Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin",
                             L"'Banca Alpina', 'Filiale 3', '05696', '11000', 'Via Banca 4', 'Sondrio', 'X'");
    const long id = Insert(L"Ditte", L"IDDitta", L"RagSoc, MesiIva", L"'Rossi', 3");
    auto ditta = Open(id);
    // The leave check needs working hours to be present. With them in the record, the script can
    // go from page 0 straight to page 2.
    ditta->m_OraInizioLavoro = COleDateTime(2025, 1, 2, 8, 0, 0).m_dt; // hours given: the pages can be left
    // The status must be set along with the value, because it decides whether the column counts as
    // null.
    ditta->m_OraInizioLavoroStatus = DBSTATUS_S_OK;
    int pickers = 0;
    // The pickers answer OK with their choice, as the user would.
    auto pick = [&](wxDialog* dialog) {
        // The counter proves that a command really opened its dialog, and opened it once.
        ++pickers;
        if (auto* comuni = dynamic_cast<CComuniDialog*>(dialog))
            comuni->m_nIDComune = sondrio;
        else if (auto* banche = dynamic_cast<CBancheDialog*>(dialog))
            banche->m_nIDBanca = bank;
        else
            return static_cast<int>(wxID_CANCEL);
        return static_cast<int>(wxID_OK);
    };
    EXPECT_EQ(Run(*ditta, false, [&](CPropSheetEx& s, Pages& p) {
        CFirstDitta& f = p.first;
        // This edit is not yet in the record, so a full reload of the page after the picker would
        // lose it. The check below relies on that.
        Edit(&f, CFirstDitta::IDC_EDIT_INDIRIZZO)->ChangeValue("Via Nuova");
        // The keyboard shortcut reaches the page as a menu event, so sending the event stands for
        // pressing Ctrl+M.
        wxCommandEvent ctrlM(wxEVT_MENU, CDittaPage::ID_GEST_COM);
        f.ProcessWindowEvent(ctrlM);
        EXPECT_EQ(pickers, 1);
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_COMUNE)->GetValue(), "Sondrio");
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_CAP)->GetValue(), "23100");
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_PROV)->GetValue(), "SO");
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_INDIRIZZO)->GetValue(), "Via Nuova"); // not reloaded
        // The birthplace is also a town, so it must stay empty when the picker was opened for the
        // company's own town.
        EXPECT_EQ(Edit(&f, CFirstDitta::IDC_EDIT_COMNASC)->GetValue(), "");

        // This succeeds only because the start of work was put into the record before the sheet
        // was run.
        ASSERT_TRUE(s.SetActivePage(2));
        CSecondDitta& b = p.second;
        // Typing an ABI code completes the bank and fills the other edits.
        auto* abi = static_cast<CEditSel*>(b.FindWindow(CSecondDitta::IDC_EDIT_ABI));
        abi->ChangeValue("056");
        // ChangeValue raised no event, so the lookup is started by hand. "056" is completed to
        // "05696" and the rest of the bank follows from that record.
        abi->Lookup();
        EXPECT_EQ(abi->GetValue(), "05696");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_BANCA)->GetValue(), "Banca Alpina");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_CAB)->GetValue(), "11000");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_COMBANCA)->GetValue(), "Sondrio");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_AGENZIA)->GetValue(), "Filiale 3");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_INDBANCA)->GetValue(), "Via Banca 4");
        // Ctrl+H: the banks dialog's choice.
        for (int e = CSecondDitta::IDC_EDIT_BANCA; e <= CSecondDitta::IDC_EDIT_CAB; ++e)
            Edit(&b, e)->ChangeValue(wxString());
        // The bank edits were emptied just above, so whatever they show after this event comes
        // from the dialog's choice and not from the earlier lookup.
        wxCommandEvent ctrlH(wxEVT_MENU, CSecondDitta::ID_GEST_BANCA);
        b.ProcessWindowEvent(ctrlH);
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_BANCA)->GetValue(), "Banca Alpina");
        EXPECT_EQ(Edit(&b, CSecondDitta::IDC_EDIT_CIN)->GetValue(), "X");

        ASSERT_TRUE(s.SetActivePage(1));
        wxImage logo(8, 6);
        // The picture is filled with one colour, which is enough here, as the test follows the
        // logo into the column without comparing pixels.
        logo.SetRGB(wxRect(0, 0, 8, 6), 200, 10, 10);
        ASSERT_TRUE(static_cast<CFotoWnd*>(p.third.FindWindow(CThirdDitta::IDC_LOGO))->SetPicture(logo));
        // OK is pressed from the hours page, so the logo set there and the bank chosen on the
        // billing page are both taken over in one pass.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }, pick), IDOK) << hook.last();
    // The write comes after the sheet has closed, and the checks that follow use a new rowset on
    // the same id.
    ASSERT_EQ(ditta->SetData(1), S_OK);
    auto back = Open(id);
    EXPECT_EQ(back->m_IDComune, sondrio);
    EXPECT_EQ(back->m_IDBanca, bank);
    EXPECT_EQ(shvw::Text(back->m_Indirizzo), "Via Nuova");
    ASSERT_EQ(back->m_LogoStatus, DBSTATUS_S_OK);
    // Only a non-empty value is required, not a particular number of bytes.
    EXPECT_GT(back->m_LogoLength, 0u);
}

// TEST_P bodies do nothing until the suite is given its parameters. This line supplies the
// engines, so every test above runs once on each of them.
SHVW_ENGINES(CompanySheetTest);

} // namespace
