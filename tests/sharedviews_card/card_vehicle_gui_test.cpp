// The vehicle card "Gestione Automezzo" in a real record sheet under Xvfb, on both engines,
// built as the vehicles view builds it (a plain sheet for a vehicle, a wizard for a new one)
// on a record inside a transaction the test started: the two pages loading and storing every
// column, the date rules, the insurer chosen by list or code with its numbers to dial and the
// host's supplier card, the vehicles' accounts with the host's account card, and the code
// proposal.
#include "CardGui.h"

#include "ComboBoxExExt.h"
#include "FotoWnd.h"
#include "HyperEdit.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/AutomezziSet.h"
#include "data/ContoTexts.h"
#include "data/FornitoriSet.h"
#include "framework/BoundQuery.h"
#include "registers/FirstAuto.h"
#include "registers/SecondAuto.h"
#include "win/oledate.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using namespace cardgui;
using Automezzo = ANAGRAFICHE::CAutomezziSet;
using F = CFirstAuto;
using S = CSecondAuto;

// The pages Run shows. The first is wrapped in CallCaught, whose digits, name, photo and calls the
// dialling test reads; the second is the plain page.
struct Pages {
    CallCaught<CFirstAuto> first;
    CSecondAuto second;
};

// SetUp stores the same small set of companies, suppliers, accounts and one vehicle before a test
// runs, and keeps their keys in the members. A test then calls Open for the record and Run for the
// card, and after Run returns checks what the pages left in the record.
class VehicleCardTest : public CardSheetTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the rows below go through its session. A skip or
        // fatal failure inside it returns only from that function, so it has to be tested for here
        // before anything is inserted.
        CardSheetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        // The second company owns only rows that must stay out of the card: supplier AS002 and
        // account 61.
        altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
        const std::wstring d = std::to_wstring(ditta);
        // The separators in the two numbers matter: the dialling test expects "02/123.45 6" to
        // become 02123456 and "333 777" to become 333777.
        alfa = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Nome, TelUff, TelCel, EMail, Vettore",
                      d + L", 'AS001', 'Assicurazioni Alfa', 'S.p.A.', '02/123.45 6', '333 777', 'info@alfa.it', 0");
        // Beta has an office number without a digit and no mobile, so neither dial command has
        // anything to send.
        beta = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, TelUff, Vettore",
                      d + L", 'BE001', 'Beta Polizze', 'non presente', 0");
        // These two share the prefix AS with Alfa but must never be offered: AS000 is a carrier
        // (Vettore 1), AS002 belongs to the other company.
        Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore", d + L", 'AS000', 'Trasporti', 1");
        Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore",
               std::to_wstring(altra) + L", 'AS002', 'Altrui', 0");
        // The chart: Tipo is the association in the high word, the nature in the low one.
        mezzi = Conto(ditta, 0, L"'60'", L"'Automezzi'", 5, 1);
        furgoni = Conto(ditta, mezzi, L"'01'", L"'Furgoni'", 5, 1);
        clienti = Conto(ditta, 0, L"'10'", L"'Clienti'", 1, 1);
        // Association 5 under a parent of association 1: the account is listed while its parent is
        // not, so it has to appear without indent.
        escavatori = Conto(ditta, clienti, L"'02'", L"'Escavatori'", 5, 2);
        Conto(altra, 0, L"'61'", L"'Mezzi altrui'", 5, 1);
        // Its code AUT001 also starts the series the proposal test continues, and its insurer and
        // account are the ones the choosers must show when the card opens.
        furgone = Insert(L"Automezzi", L"IDAutomezzo",
                         L"IDDitta, Codice, Nome, Targa, Tipo, DataAcq, DataImm, Notes, IDAssicuratore, IDConto, "
                         L"DataBollo, MesiBollo, DataAss, MesiAss, DataCambioOlio, KmCambioOlio, AnniPrimaRev, "
                         L"AnniDopoRev, Dismesso",
                         d + L", 'AUT001', 'Furgone Ducato', 'AB123CD', 1, '2020-03-05', '2020-04-01', 'In officina', " +
                             std::to_wstring(alfa) + L", " + std::to_wstring(furgoni) +
                             L", '2021-01-31', 12, '2020-03-05', 6, '2020-09-01', 15000, 4, 2, 0");
    }

    // The record as the view opens it: an existing vehicle, or (id 0) a new one with the
    // company and "not out of service" and every other column null.
    std::unique_ptr<Automezzo> Open(long id)
    {
        // The pages hold a bare pointer to this record, so the caller must keep it until Run has
        // returned.
        auto record = std::make_unique<Automezzo>();
        record->m_IDDittaParam = ditta;
        record->m_IDAutomezzoParam = id;
        // EXPECT and not ASSERT, here and below: an ASSERT needs a function that returns void.
        EXPECT_EQ(record->OpenRowset(m_session), S_OK);
        if (id > 0) {
            EXPECT_EQ(record->MoveFirst(), S_OK);
        } else {
            // Key 0 names no stored vehicle, so there is no row to move to and the defaults are
            // put straight into the record.
            InitNewAutomezzo(*record, ditta);
        }
        return record;
    }

    // "Gestione Automezzo" with its two pages over the record, a wizard for a new vehicle; the
    // script drives it, other dialogs go to `others`.
    int Run(Automezzo& record, bool wizard, const std::function<void(CPropSheetEx&, Pages&)>& script,
            std::function<int(wxDialog*)> others = nullptr)
    {
        // The frame is the host the card talks to. It must exist before the sheet, which takes it
        // as its parent, and Changed and Asked read from it afterwards, so they are of use only
        // once Run has been called.
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        frame->RecordMessages(WM_DATACHANGED);
        CPropSheetEx sheet("Gestione Automezzo", frame);
        // A plain sheet is left with OK and Cancel: no Apply, no Help. With PSH_WIZARD it has
        // Back, Next and Finish instead, and DoModal then ends with ID_WIZFINISH where the plain
        // sheet gives IDOK.
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        Pages pages;
        // Both pages work on one record, so after DoModal the caller finds the columns of the two
        // pages together in it.
        pages.first.m_pSet = &record;
        pages.second.m_pSet = &record;
        // Session and company are set before the sheet runs, since the pages read their lists with
        // them. The order here is also the page number: 0 for the first, 1 for the second, as
        // SetActivePage(1) in the tests expects.
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // The script has to be armed before DoModal, which does not return until the sheet is
        // closed. It must therefore end by pressing a button of the sheet. An ASSERT that fails in
        // the script leaves the script only, not the test.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); }, others);
        return sheet.DoModal();
    }

    // The cast is not checked at run time: the id must be that of a date picker on this page.
    static wxDatePickerCtrl* Date(wxWindow* page, int id) { return static_cast<wxDatePickerCtrl*>(page->FindWindow(id)); }
    static wxDateTime Day(int day, int month, int year)
    {
        // wxDateTime counts months from 0, so March is passed as 3 and becomes 2.
        return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year);
    }
    static wxString Ymd(DATE date)
    {
        // Gives the same form as wxDateTime::FormatISODate, for example 2019-01-02, so the two can
        // be compared as text.
        COleDateTime d(date);
        return wxString::Format("%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    }
    // The member hides the function of the same name in cardgui, hence the qualified call; the
    // same holds for Asked.
    std::vector<WPARAM> Changed() { return cardgui::Changed(*frame); }
    std::vector<std::pair<WPARAM, LPARAM>> Asked(UINT message) { return cardgui::Asked(*frame, message); }

    long ditta = 0, altra = 0, alfa = 0, beta = 0, mezzi = 0, furgoni = 0, clienti = 0, escavatori = 0, furgone = 0;
};

// Follows the values both ways: from the stored row to the controls, from changed controls to the
// record on OK, and from the record back to the row.
TEST_P(VehicleCardTest, BothPagesLoadAndStoreEveryColumn)
{
    auto record = Open(furgone);
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        EXPECT_EQ(s.GetTitle(), "Gestione Automezzo");
        F& f = p.first;
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODICE)->GetValue(), "AUT001");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_NOME)->GetValue(), "Furgone Ducato");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TARGA)->GetValue(), "AB123CD");
        EXPECT_EQ(List(&f, F::IDC_COMBO_TIPO)->GetStringSelection(), "Furgone");
        EXPECT_EQ(Date(&f, F::IDC_DATETIMEPICKER_DATACQ)->GetValue(), Day(5, 3, 2020));
        EXPECT_EQ(Date(&f, F::IDC_DATETIMEPICKER_DATIMM)->GetValue(), Day(1, 4, 2020));
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_NOTES)->GetValue(), "In officina");
        EXPECT_EQ(List(&f, F::IDC_COMBO_ASSICURATORE)->GetStringSelection(), "Assicurazioni Alfa S.p.A.");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODASS)->GetValue(), "AS001");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TELUFF)->GetValue(), "02/123.45 6");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TELCEL)->GetValue(), "333 777");
        auto* mail = static_cast<CHyperEdit*>(f.FindWindow(F::IDC_EDIT_EMAIL));
        EXPECT_EQ(mail->GetValue(), "info@alfa.it");
        EXPECT_EQ(mail->GetURL(), "mailto:info@alfa.it");
        // Every column of the first page changed.
        Edit(&f, F::IDC_EDIT_CODICE)->ChangeValue("AUT002");
        Edit(&f, F::IDC_EDIT_NOME)->ChangeValue("Escavatore");
        Edit(&f, F::IDC_EDIT_TARGA)->ChangeValue("ZZ999ZZ");
        // The kind is stored as the position in the list: entry 5 is expected back as m_Tipo 5,
        // just as the stored 1 showed "Furgone".
        List(&f, F::IDC_COMBO_TIPO)->SetSelection(5);
        Date(&f, F::IDC_DATETIMEPICKER_DATACQ)->SetValue(Day(2, 1, 2019));
        // A picker without a date has to store NULL, not some default day.
        Date(&f, F::IDC_DATETIMEPICKER_DATIMM)->SetValue(wxInvalidDateTime);
        // A long text, compared whole further down, to show that the notes are not cut on their
        // way to the record.
        Edit(&f, F::IDC_EDIT_NOTES)->ChangeValue(wxString('n', 5000));
        Choose(List(&f, F::IDC_COMBO_ASSICURATORE), List(&f, F::IDC_COMBO_ASSICURATORE)->FindString("Beta Polizze"));
        ASSERT_TRUE(static_cast<CFotoWnd*>(f.FindWindow(F::IDC_STATIC_FOTO))->SetPicture(wxImage(4, 3)));

        // The events are pumped so that the second page is up before its controls are read.
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        EXPECT_EQ(Date(&g, S::IDC_DATETIMEPICKER_DATABOLLO)->GetValue(), Day(31, 1, 2021));
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_MESIBOLLO)->GetValue(), "12");
        EXPECT_EQ(Date(&g, S::IDC_DATETIMEPICKER_DATAASS)->GetValue(), Day(5, 3, 2020));
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_MESIASS)->GetValue(), "6");
        EXPECT_EQ(Date(&g, S::IDC_DATETIMEPICKER_DATACAMBIOOLIO)->GetValue(), Day(1, 9, 2020));
        // The kilometres are shown with a point between the thousands, 15000 as "15.000"; below
        // they are typed without it, as 20000.
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_KMCAMBIOOLIO)->GetValue(), "15.000");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_ANNIPRIMAREV)->GetValue(), "4");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_ANNIDOPOREV)->GetValue(), "2");
        // The spin buttons must start from the number beside them, or the first click would jump
        // away from the loaded value.
        const std::pair<int, int> spins[] = {{S::IDC_SPIN_MESIBOLLO, 12}, {S::IDC_SPIN_MESIASS, 6},
                                             {S::IDC_SPIN_ANNIPRIMAREV, 4}, {S::IDC_SPIN_ANNIDOPOREV, 2}};
        for (const auto& [id, value] : spins)
            EXPECT_EQ(static_cast<wxSpinButton*>(g.FindWindow(id))->GetValue(), value) << id;
        EXPECT_FALSE(static_cast<wxCheckBox*>(g.FindWindow(S::IDC_CHECK_DISMESSO))->GetValue());
        // The list shows an account's own code and name, while the code field shows what
        // GetContoCodice builds for it, so the expected text is taken from that function.
        EXPECT_EQ(g.Conti()->GetString(g.Conti()->GetSelection()), "01 (Furgoni)");
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_CODCONTO)->GetValue(), GetContoCodice(furgoni, &m_session, 1));
        // Every column of the second page changed; a spin sets its buddy's number.
        Date(&g, S::IDC_DATETIMEPICKER_DATABOLLO)->SetValue(wxInvalidDateTime);
        auto* spin = static_cast<wxSpinButton*>(g.FindWindow(S::IDC_SPIN_MESIBOLLO));
        // Setting the position by code sends no event, so the one a click would cause is made by
        // hand, with the same position 24 and the button as its source.
        spin->SetValue(24);
        wxSpinEvent up(wxEVT_SPIN, S::IDC_SPIN_MESIBOLLO);
        up.SetPosition(24);
        up.SetEventObject(spin);
        spin->ProcessWindowEvent(up);
        EXPECT_EQ(Edit(&g, S::IDC_EDIT_MESIBOLLO)->GetValue(), "24");
        Date(&g, S::IDC_DATETIMEPICKER_DATAASS)->SetValue(Day(6, 3, 2020));
        // An emptied number must become NULL and not 0; the years before the first inspection are
        // emptied below for the same reason.
        Edit(&g, S::IDC_EDIT_MESIASS)->ChangeValue("");
        Date(&g, S::IDC_DATETIMEPICKER_DATACAMBIOOLIO)->SetValue(Day(2, 9, 2020));
        Edit(&g, S::IDC_EDIT_KMCAMBIOOLIO)->ChangeValue("20000");
        Edit(&g, S::IDC_EDIT_ANNIPRIMAREV)->ChangeValue("");
        Edit(&g, S::IDC_EDIT_ANNIDOPOREV)->ChangeValue("1");
        static_cast<wxCheckBox*>(g.FindWindow(S::IDC_CHECK_DISMESSO))->SetValue(true);
        g.Conti()->SetSelection(0); // "<Nessuno>"
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // Nothing has been written to the database yet: these checks see only what the pages put in
    // the record. For a NULL column the status is what counts, as its value then means nothing.
    const auto& d = *record;
    EXPECT_EQ(shvw::Text(d.m_Codice), "AUT002");
    EXPECT_EQ(shvw::Text(d.m_Nome), "Escavatore");
    EXPECT_EQ(shvw::Text(d.m_Targa), "ZZ999ZZ");
    EXPECT_EQ(d.m_Tipo, 5);
    EXPECT_EQ(Ymd(d.m_DataAcq), "2019-01-02");
    EXPECT_EQ(d.m_DataImmStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(shvw::Text(d.m_Notes), wxString('n', 5000));
    EXPECT_EQ(d.m_IDAssicuratore, beta);
    EXPECT_EQ(d.m_FotoStatus, DBSTATUS_S_OK);
    // Only a length above zero is asked for, since the size of the encoded picture depends on the
    // encoder.
    EXPECT_GT(d.m_FotoLength, 0u);
    EXPECT_EQ(d.m_DataBolloStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_MesiBollo, 24);
    EXPECT_EQ(Ymd(d.m_DataAss), "2020-03-06");
    EXPECT_EQ(d.m_MesiAssStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(Ymd(d.m_DataCambioOlio), "2020-09-02");
    EXPECT_FLOAT_EQ(d.m_KmCambioOlio, 20000.0f);
    EXPECT_EQ(d.m_AnniPrimaRevStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_AnniDopoRev, 1);
    EXPECT_EQ(d.m_Dismesso, 1);
    // The first entry, "<Nessuno>", must leave the account NULL and not a key of 0.
    EXPECT_EQ(d.m_IDContoStatus, DBSTATUS_S_ISNULL);
    // What the view then stores reads back the same.
    ASSERT_EQ(record->SetData(1), S_OK);
    // The count is 1 only if the one row meets all the conditions together. NULL columns need IS
    // NULL, because a comparison with = would never be true for them.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Automezzi WHERE IDAutomezzo = " + std::to_wstring(furgone) +
                      L" AND Codice = 'AUT002' AND Tipo = 5 AND MesiBollo = 24 AND MesiAss IS NULL AND Dismesso = 1 "
                      L"AND DataImm IS NULL AND IDConto IS NULL AND IDAssicuratore = " + std::to_wstring(beta))
                         .c_str()),
              1);
}

TEST_P(VehicleCardTest, ANewVehicleRunsAsAWizardWithTheDateRulesAndTheCodeProposal)
{
    // With AUT001 from SetUp the series runs unbroken to AUT009, so the next code has to carry
    // from 9 to 10 and still keep its three digits.
    for (int i = 2; i <= 9; ++i)
        Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome",
               std::to_wstring(ditta) + L", 'AUT00" + std::to_wstring(i) + L"', 'Mezzo'");
    auto record = Open(0);
    const int result = Run(*record, true, [&](CPropSheetEx& s, Pages& p) {
        // A button that is missing, hidden or disabled counts as not shown, as the user could not
        // press it in any of these cases.
        auto shown = [&](int id) {
            wxWindow* w = s.FindWindow(id);
            return w && w->IsShown() && w->IsEnabled();
        };
        testenv::PumpEvents();
        F& f = p.first;
        EXPECT_TRUE(shown(ID_WIZNEXT));
        EXPECT_FALSE(shown(ID_WIZBACK));
        EXPECT_FALSE(shown(ID_WIZFINISH));
        // A null kind shows "Automobile"; no insurer: the empty entry, the fields empty.
        EXPECT_EQ(List(&f, F::IDC_COMBO_TIPO)->GetStringSelection(), "Automobile");
        EXPECT_EQ(List(&f, F::IDC_COMBO_ASSICURATORE)->GetStringSelection(), "");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TELUFF)->GetValue(), "");
        // The code: AUT with AUT001 to AUT009 proposes AUT010, the tail selected.
        wxTextCtrl* code = Edit(&f, F::IDC_EDIT_CODICE);
        // SetValue, unlike ChangeValue, sends the text event that typing would, and the proposal
        // hangs on that event. The three typed letters stay and 010 is selected from 3 to 6, so
        // that going on typing replaces it.
        code->SetValue("AUT");
        EXPECT_EQ(code->GetValue(), "AUT010");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 3);
        EXPECT_EQ(to, 6);
        // Nothing while Backspace is held, nor for a code that begins with a digit 1 to 9.
        Key(code, wxEVT_KEY_DOWN, WXK_BACK);
        // Without this rule the part just deleted would be filled in again at once and the user
        // could not shorten a code.
        code->SetValue("AU");
        EXPECT_EQ(code->GetValue(), "AU");
        // The key must be released before the next checks, or they would pass merely because
        // Backspace still holds the proposal back.
        Key(code, wxEVT_KEY_UP, WXK_BACK);
        code->SetValue("9AUT");
        EXPECT_EQ(code->GetValue(), "9AUT");
        code->SetValue("0");
        EXPECT_EQ(code->GetValue(), "0"); // no code begins with 0
        // The whole code is typed for the rest of the run; no stored code begins with it, so it
        // stays as it is and is expected in the record at the end.
        code->SetValue("AUT010");
        // The purchase date may not be later than today.
        Date(&f, F::IDC_DATETIMEPICKER_DATACQ)->SetValue(wxDateTime::Today() + wxDateSpan::Day());
        // Messages are counted from here, so that one refused Next must add exactly one and the
        // second refusal exactly one more.
        const size_t told = hook.messages().size();
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        // A refused Next leaves the first page showing.
        EXPECT_EQ(s.GetActivePage(), &f);
        ASSERT_EQ(hook.messages().size(), told + 1);
        EXPECT_TRUE(hook.last().Contains(wxDateTime::Today().Format("%d/%m/%Y"))) << hook.last();
        // Today itself is the last day allowed: with this date Next goes through further down.
        Date(&f, F::IDC_DATETIMEPICKER_DATACQ)->SetValue(wxDateTime::Today());
        // So may the registration date, which may stay empty.
        Date(&f, F::IDC_DATETIMEPICKER_DATIMM)->SetValue(wxDateTime::Today() + wxDateSpan::Day());
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        EXPECT_EQ(s.GetActivePage(), &f);
        EXPECT_EQ(hook.messages().size(), told + 2);
        // Emptied and not set to today, to show that this date, unlike a future one, passes when
        // missing.
        Date(&f, F::IDC_DATETIMEPICKER_DATIMM)->SetValue(wxInvalidDateTime);
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
        testenv::PumpEvents();
        // ASSERT, because the checks that follow make sense only on the second page.
        ASSERT_EQ(s.GetActivePage(), &p.second);
        EXPECT_TRUE(shown(ID_WIZBACK));
        EXPECT_TRUE(shown(ID_WIZFINISH));
        EXPECT_FALSE(shown(ID_WIZNEXT));
        // No account yet: "<Nessuno>", no code; the pickers without a date show none.
        EXPECT_EQ(p.second.Conti()->GetSelection(), 0);
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_CODCONTO)->GetValue(), "");
        EXPECT_FALSE(Date(&p.second, S::IDC_DATETIMEPICKER_DATABOLLO)->GetValue().IsValid());
        ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZFINISH));
    });
    ASSERT_EQ(result, ID_WIZFINISH) << hook.last();
    const auto& d = *record;
    EXPECT_EQ(shvw::Text(d.m_Codice), "AUT010");
    // The kind was NULL and nobody touched the list, yet the shown "Automobile" is stored: status
    // OK with value 0.
    EXPECT_EQ(d.m_TipoStatus, DBSTATUS_S_OK);
    EXPECT_EQ(d.m_Tipo, 0);
    EXPECT_EQ(d.m_DataAcqStatus, DBSTATUS_S_OK);
    EXPECT_EQ(Ymd(d.m_DataAcq), wxDateTime::Today().FormatISODate());
    EXPECT_EQ(d.m_DataImmStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_IDAssicuratoreStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(d.m_IDContoStatus, DBSTATUS_S_ISNULL);
    // Fields left empty on the second page must stay NULL. The index printed on a failure tells
    // which column of this array it was.
    const DBSTATUS statuses[] = {d.m_DataBolloStatus, d.m_DataAssStatus, d.m_DataCambioOlioStatus, d.m_MesiBolloStatus,
                                 d.m_MesiAssStatus, d.m_AnniPrimaRevStatus, d.m_AnniDopoRevStatus, d.m_KmCambioOlioStatus};
    for (size_t i = 0; i < std::size(statuses); ++i)
        EXPECT_EQ(statuses[i], DBSTATUS_S_ISNULL) << i;
    EXPECT_EQ(d.m_Dismesso, 0);
}

// The proposal is for a record that has no code yet. Here the same typed "AUT" must stay, although
// the series in the table would allow a next code.
TEST_P(VehicleCardTest, AVehicleWithACodeGetsNoProposal)
{
    auto record = Open(furgone);
    Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        code->SetValue("AUT");
        EXPECT_EQ(code->GetValue(), "AUT");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(VehicleCardTest, TheInsurerIsChosenByListOrCodeAndThroughTheHostsSupplierCard)
{
    auto record = Open(furgone);
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        wxChoice* list = List(&f, F::IDC_COMBO_ASSICURATORE);
        // No carriers, no other company's suppliers.
        EXPECT_EQ(Items(list), (std::vector<wxString>{"", "Assicurazioni Alfa S.p.A.", "Beta Polizze"}));
        // The empty entry empties the four fields.
        Choose(list, 0);
        for (int id : {F::IDC_EDIT_TELUFF, F::IDC_EDIT_TELCEL, F::IDC_EDIT_EMAIL, F::IDC_EDIT_CODASS})
            EXPECT_EQ(Edit(&f, id)->GetValue(), "") << id;
        // A typed code selects its insurer, the completed part highlighted.
        wxTextCtrl* code = Edit(&f, F::IDC_EDIT_CODASS);
        // Upper and lower case do not matter: "b" finds BE001 and takes the case of the stored
        // code. The selection from 1 to 5 covers the four characters the user did not type.
        code->SetValue("b");
        EXPECT_EQ(list->GetStringSelection(), "Beta Polizze");
        EXPECT_EQ(code->GetValue(), "BE001");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 1);
        EXPECT_EQ(to, 5);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TELUFF)->GetValue(), "non presente");
        // No supplier with that code, or only a carrier or another company's: nothing changes.
        for (const char* typed : {"Z", "AS000", "AS002"}) {
            // AS000 and AS002 do exist in the table, so only the limits on carriers and company
            // keep them from being found. The typed text is left alone and the earlier insurer
            // stays chosen.
            code->SetValue(typed);
            EXPECT_EQ(list->GetStringSelection(), "Beta Polizze") << typed;
            EXPECT_EQ(code->GetValue(), typed);
        }
        // The asterisk stands for any characters in between: AS*1 matches AS001, with 00 in its
        // place.
        code->SetValue("AS*1");
        EXPECT_EQ(list->GetStringSelection(), "Assicurazioni Alfa S.p.A.");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_EMAIL)->GetValue(), "info@alfa.it");
        // New and open go to the host's supplier card; its answer is selected.
        frame->ScriptAnswer(WM_RECORDNEW, F::kViewKindFornitori, 0);
        // The host answers 0, as when its card is closed without a record, and the choice must not
        // change.
        EXPECT_EQ(CtrlKey(&f, 'N'), F::ID_NEW_ASSICURATORE);
        EXPECT_EQ(list->GetStringSelection(), "Assicurazioni Alfa S.p.A.");
        // Stored only now, after the list was filled, so it can be selected only if the page reads
        // its list again after the host's answer.
        const long gamma = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, TelUff, Vettore",
                                  std::to_wstring(ditta) + L", 'GA001', 'Gamma', '06 1', 0");
        frame->ScriptAnswer(WM_RECORDNEW, F::kViewKindFornitori, gamma);
        Command(&f, F::ID_NEW_ASSICURATORE);
        EXPECT_EQ(list->GetStringSelection(), "Gamma");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODASS)->GetValue(), "GA001");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_TELUFF)->GetValue(), "06 1");
        // The card is opened on Gamma but the host answers with Alfa: the answer decides the
        // selection, not the key that was sent.
        frame->ScriptAnswer(WM_RECORDOPEN, F::kViewKindFornitori, alfa);
        EXPECT_EQ(CtrlKey(&f, 'O'), F::ID_OPEN_ASSICURATORE);
        EXPECT_EQ(list->GetStringSelection(), "Assicurazioni Alfa S.p.A.");
        // New was asked for twice, by key and by command, without a record; Open carried the key
        // of the insurer chosen at that moment.
        EXPECT_EQ(Asked(WM_RECORDNEW), (std::vector<std::pair<WPARAM, LPARAM>>{{2, 0}, {2, 0}}));
        EXPECT_EQ(Asked(WM_RECORDOPEN), (std::vector<std::pair<WPARAM, LPARAM>>{{2, gamma}}));
        EXPECT_EQ(f.ToolTipText(F::ID_OPEN_ASSICURATORE), "Visualizza Assicuratore (Ctrl+O)");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(record->m_IDAssicuratore, alfa);
}

TEST_P(VehicleCardTest, DiallingSendsTheDigitsWithTheInsurersNameAndPhoto)
{
    {
        // The photo is stored through a rowset of its own in an inner block, so that it is closed
        // before the card reads the supplier.
        auto fornitore = std::make_unique<ANAGRAFICHE::CFornitoriSet>();
        fornitore->m_IDDittaParam = ditta;
        fornitore->m_IDFornitoreParam = alfa;
        ASSERT_EQ(fornitore->OpenRowset(m_session), S_OK);
        ASSERT_EQ(fornitore->MoveFirst(), S_OK);
        wxImage image(4, 3);
        wxMemoryOutputStream out;
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
        // CopyTo writes at most the size of the buffer and returns how many bytes it copied, which
        // is the length to store. The status has to be set too, or the column could still count as
        // NULL.
        fornitore->m_FotoLength = out.CopyTo(reinterpret_cast<char*>(fornitore->m_Foto), sizeof fornitore->m_Foto);
        fornitore->m_FotoStatus = DBSTATUS_S_OK;
        ASSERT_EQ(fornitore->SetData(1), S_OK);
    }
    auto record = Open(furgone);
    Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // Ctrl+K dials the office number and Ctrl+W the mobile. CallCaught keeps what would be
        // dialled, and the 4 by 3 size shows that the stored photo came along.
        EXPECT_EQ(CtrlKey(&f, 'K'), F::ID_PHONE_ASSICURATORE);
        EXPECT_EQ(p.first.digits, "02123456");
        EXPECT_EQ(p.first.name, "Assicurazioni Alfa S.p.A.");
        EXPECT_EQ(p.first.photo, wxSize(4, 3));
        EXPECT_EQ(CtrlKey(&f, 'W'), F::ID_CELL_ASSICURATORE);
        EXPECT_EQ(p.first.digits, "333777");
        EXPECT_EQ(p.first.calls, 2);
        // Beta: a number without digits and no mobile dial nothing.
        Choose(List(&f, F::IDC_COMBO_ASSICURATORE), 2);
        // "non presente" leaves no digit once the other characters are dropped, and the mobile is
        // NULL; the count of calls must stay at 2.
        Command(&f, F::ID_PHONE_ASSICURATORE);
        Command(&f, F::ID_CELL_ASSICURATORE);
        EXPECT_EQ(p.first.calls, 2);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(VehicleCardTest, TheAccountIsAVehiclesAccountChosenByCodeOrThroughTheHost)
{
    auto record = Open(furgone);
    // Declared outside the script because the account is created inside it and compared with the
    // record after the card has closed.
    long rimorchi = 0;
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        S& g = p.second;
        CComboBoxExExt* conti = g.Conti();
        // Only association 5, each under its parent; one whose parent is not at the top.
        EXPECT_EQ(Items(conti), (std::vector<wxString>{"<Nessuno>", "60 (Automezzi)", "01 (Furgoni)", "02 (Escavatori)"}));
        std::vector<int> indents;
        for (int i = 0; i < static_cast<int>(conti->GetCount()); ++i) {
            COMBOBOXEXITEM item;
            // The mask says which fields GetItem is to fill in; only the indent is wanted here.
            item.mask = CBEIF_INDENT;
            item.iItem = i;
            ASSERT_TRUE(conti->GetItem(item));
            indents.push_back(item.iIndent);
        }
        // Only 01 is indented, below 60. Account 02 has a parent too, but that one is a customers'
        // account and not in the list, so it stands at the top level.
        EXPECT_EQ(indents, (std::vector<int>{0, 0, 1, 0}));
        wxTextCtrl* code = Edit(&g, S::IDC_EDIT_CODCONTO);
        const wxString escavatoriCode = GetContoCodice(escavatori, &m_session, 1);
        code->SetValue("6");
        EXPECT_EQ(conti->GetSelection(), 1); // the first in combo order: 60, not its sub-account
        EXPECT_EQ(code->GetValue(), "60");
        code->SetValue(escavatoriCode);
        EXPECT_EQ(conti->GetString(conti->GetSelection()), "02 (Escavatori)");
        // New asks for a sub-account of the chosen one; the chart is announced as changed.
        frame->ScriptAnswer(WM_RECORDNEW, CAccountField::kViewKindConto, 0);
        EXPECT_EQ(CtrlKey(&g, 'N'), S::ID_NEW_CONTO);
        // A New that brought no account has changed nothing in the chart, so nothing may be
        // announced.
        EXPECT_TRUE(Changed().empty());
        // Created under 60 although New was asked for with 02 chosen: the chooser has to find the
        // returned account wherever it stands in the chart.
        rimorchi = Conto(ditta, mezzi, L"'03'", L"'Rimorchi'", 5, 1);
        frame->ScriptAnswer(WM_RECORDNEW, CAccountField::kViewKindConto, rimorchi);
        Command(&g, S::ID_NEW_CONTO);
        EXPECT_EQ(conti->GetString(conti->GetSelection()), "03 (Rimorchi)");
        EXPECT_EQ(code->GetValue(), GetContoCodice(rimorchi, &m_session, 1));
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{7}));
        // Open: the host's account card renamed the account.
        ASSERT_EQ(shvw::ExecuteBound(m_session, L"UPDATE Conti SET Nome = ? WHERE IDConto = ?",
                                     {std::wstring(L"Carrelli"), static_cast<LONG>(rimorchi)}),
                  S_OK);
        // The host returns the key that is already selected, so the new name appears only if the
        // list is read again even when the choice is the same.
        frame->ScriptAnswer(WM_RECORDOPEN, CAccountField::kViewKindConto, rimorchi);
        EXPECT_EQ(CtrlKey(&g, 'O'), S::ID_OPEN_CONTO);
        EXPECT_EQ(conti->GetString(conti->GetSelection()), "03 (Carrelli)");
        // The recorded messages add up over the run: the second 7 is the one sent after Open.
        EXPECT_EQ(Changed(), (std::vector<WPARAM>{7, 7}));
        // The cancelled New left 02 chosen, which is why the second request carries the same
        // parent as the first.
        EXPECT_EQ(Asked(WM_RECORDNEW), (std::vector<std::pair<WPARAM, LPARAM>>{{70, escavatori}, {70, escavatori}}));
        EXPECT_EQ(Asked(WM_RECORDOPEN), (std::vector<std::pair<WPARAM, LPARAM>>{{70, rimorchi}}));
        EXPECT_EQ(g.ToolTipText(S::ID_NEW_CONTO), "Nuovo Conto (Ctrl+N)");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The account returned by the host is the one stored, not the one the vehicle had when the
    // card opened.
    EXPECT_EQ(record->m_IDConto, rimorchi);
}

TEST_P(VehicleCardTest, AnAccountThatIsNotListedLeavesTheChooserWithoutSelection)
{
    ASSERT_EQ(shvw::ExecuteBound(m_session, L"UPDATE Automezzi SET IDConto = ? WHERE IDAutomezzo = ?",
                                 {static_cast<LONG>(clienti), static_cast<LONG>(furgone)}),
              S_OK);
    // Opened after the update, so that the record already carries the customers' account.
    auto record = Open(furgone);
    ASSERT_EQ(Run(*record, false, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        testenv::PumpEvents();
        // No selection, and not entry 0: that is "<Nessuno>", and OK would then store NULL over an
        // account the user never touched.
        EXPECT_EQ(p.second.Conti()->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_CODCONTO)->GetValue(), "");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(record->m_IDConto, clienti); // kept as it was
}

// Tests written with TEST_P run only for the parameters they are instantiated with; this line
// gives the fixture its engines.
SHVW_ENGINES(VehicleCardTest);

} // namespace
