// The plant sheet's eight pages in a real record sheet over a plant of a small database: the
// wizard of a new plant, the list look of an edited one, and each page's rules, read back from
// the database.
#include "Fixture.h"

#include "FotoWnd.h"
#include "InfoWizard.h"
#include "PropSheetEx.h"
#include "plants/ConformeDlg.h"
#include "plants/ImpExPage.h"
#include "plants/ImpFoto.h"
#include "plants/ImpiantoPage.h"
#include "plants/PersonPage.h"
#include "win/profile.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/listbook.h>
#include <wx/textctrl.h>

#include <cstring>

namespace {

using Field = CPersonPage::Field;

// Each person page has its own control ids, so the id is looked up in the page's definition. The
// page must be a CPersonPage (pages 0 to 3), because the cast result is used without a test.
int Id(CPlantSheetPage* page, Field f)
{
    return dynamic_cast<CPersonPage*>(page)->GetDefinition().ids[f];
}

// wxTextEntry is the interface that text controls and editable combos share. It is not a wxWindow,
// so the window found has to be cast across to it. A missing control marks the test failed but
// does not stop it, so callers must be ready for null.
wxTextEntry* Entry(wxWindow* page, int id)
{
    auto* entry = dynamic_cast<wxTextEntry*>(page->FindWindow(id));
    EXPECT_NE(entry, nullptr) << "edit " << id;
    return entry;
}

// An absent control gives an empty text once Entry has recorded the failure, so the comparison
// that follows can still run.
wxString Value(wxWindow* page, int id)
{
    wxTextEntry* entry = Entry(page, id);
    return entry ? entry->GetValue() : wxString();
}

// Writes a text as a program would (no completion).
void Put(wxWindow* page, int id, const wxString& text)
{
    // ChangeValue sends no wxEVT_TEXT, so writing "Roma" here leaves the postcode and province as
    // they were.
    if (wxTextEntry* entry = Entry(page, id))
        entry->ChangeValue(text);
}

// Types a text: the edit's change notification runs.
void Type(wxWindow* page, int id, const wxString& text)
{
    // SetValue sends wxEVT_TEXT. Use this instead of Put when the page's reaction is what is being
    // tested, such as a completion or a change of the power.
    if (wxTextEntry* entry = Entry(page, id))
        entry->SetValue(text);
}

// The fields a person needs besides a name: address, house number, town and province.
void PutAddress(CPlantSheetPage* page)
{
    // Written without notifications, so no town lookup runs and the postcode field is left alone.
    Put(page, Id(page, CPersonPage::INDIRIZZO), "Garibaldi");
    Put(page, Id(page, CPersonPage::NUMCIV), "1");
    Put(page, Id(page, CPersonPage::COMUNE), "Roma");
    Put(page, Id(page, CPersonPage::PROVINCIA), "RM");
}

// Fills the three members of a text column together. N is deduced from the column's own array, so
// a text that is too long is cut to N - 1 characters.
template <std::size_t N>
void SetText(wchar_t (&value)[N], DBLENGTH& length, DBSTATUS& status, const wchar_t* text)
{
    // wcsncpy adds no terminator when the text fills the space, hence the explicit zero on the
    // next line.
    std::wcsncpy(value, text, N - 1);
    value[N - 1] = L'\0';
    // The length is in bytes at two per character, without the terminator: "Roma" gives 8. It is
    // measured after the copy, so a cut text is counted as it was kept.
    length = std::wcslen(value) * 2;
    // A column counts as holding a value only with this status; with a null status COLUMN_TEXT
    // would answer "<null>" whatever the array holds.
    status = DBSTATUS_S_OK;
}
// Builds the three member names from one column name: RagSocTit becomes m_RagSocTit,
// m_RagSocTitLength and m_RagSocTitStatus. The record expression is evaluated three times, so pass
// a plain variable.
#define SET_TEXT(set, name, text) SetText((set).m_##name, (set).m_##name##Length, (set).m_##name##Status, text)

// A plant with a complete owner, everyone else the same person, and the plant's codes.
void FillPlant(CImpiantiSet& s)
{
    SET_TEXT(s, RagSocTit, L"Rossi Srl");
    SET_TEXT(s, TipoIndTit, L"Via");
    SET_TEXT(s, IndirizzoTit, L"Garibaldi");
    SET_TEXT(s, NumCivTit, L"1");
    SET_TEXT(s, PianoTit, L"2");
    SET_TEXT(s, InternoTit, L"B");
    SET_TEXT(s, ComuneTit, L"Roma");
    SET_TEXT(s, CapTit, L"00100");
    SET_TEXT(s, ProvinciaTit, L"RM");
    // The plant page does not let go of a plant without its two codes, so a test that presses OK
    // there needs them filled in.
    SET_TEXT(s, CodGruppo, L"G1");
    SET_TEXT(s, CodCat, L"C1");
    // Zero leaves the box of each later person clear: the page then shows the previous person's
    // data. Tests that need a separate person set the flag to 1 after calling this.
    s.m_Occupante = s.m_TerzoResponsabile = s.m_AmmDiverso = 0;
    s.m_OccupanteStatus = s.m_TerzoResponsabileStatus = s.m_AmmDiversoStatus = DBSTATUS_S_OK;
    s.m_CatImp = 0;
    s.m_CatImpStatus = DBSTATUS_S_OK;
    // 20 lies below the powers at which the plant page disables the draught and the details page
    // enables the fluid or shows the fumes date.
    s.m_Potenza = 20;
    s.m_PotenzaStatus = DBSTATUS_S_OK;
}

// A missing button marks the test failed and answers null; the test itself goes on.
wxWindow* Button(CPropSheetEx& sheet, int id)
{
    wxWindow* button = sheet.FindWindow(id);
    EXPECT_NE(button, nullptr) << "button " << id;
    return button;
}

// A hidden button and a disabled one both count as unusable, so the wizard checks do not depend on
// which of the two the sheet uses to withdraw Next or Finish.
bool Usable(CPropSheetEx& sheet, int id)
{
    wxWindow* button = Button(sheet, id);
    return button && button->IsShown() && button->IsEnabled();
}

// Adds a message box hook and an edit run to the database fixture. The usual path is AddPlant,
// Edit, then OpenPlant: the last reads the row into a new record, so the values compared come from
// the database and not from the controls or the edited record.
class PlantPagesTest : public PlantDatabaseTest {
protected:
    // Runs an edit sheet (list look) over the plant; answers DoModal's result. The record is
    // written back when the sheet ends with OK.
    int Edit(LONG id, std::function<void(CPropSheetEx&, PlantSheet&)> drive)
    {
        // Declared before the sheet on purpose: PlantSheet is given the raw pointer, and locals
        // are destroyed in reverse order, so the record outlives the pages.
        auto set = OpenPlant(id);
        PlantSheet plant(set.get(), m_session, false, m_frame);
        // RunSheet hands over the sheet alone; the wrapper adds the PlantSheet so that a driver
        // can reach the pages as well.
        const int result = RunSheet(plant, hook, [&](CPropSheetEx& sheet) { drive(sheet, plant); });
        // After any other result the row keeps its old values. The tests on refused codes rely on
        // this when they read the column back.
        if (result == IDOK) {
            EXPECT_EQ(set->SetData(1), S_OK);
        }
        return result;
    }

    // One hook serves the whole test and its messages pile up over several Edit calls, so tests
    // that run more than one sheet compare the count before and after.
    testenv::MessageBoxHook hook;
};

// Drives pages 0 to 7 in one modal run, then inserts the record and reads it back. RunSheet writes
// nothing to the database by itself, so the insert after it is part of the test.
TEST_F(PlantPagesTest, WizardRunsTheEightPagesOfANewPlantInOrder)
{
    auto set = OpenPlant(0);
    WriteNewPlantDefaults(*set);
    PlantSheet plant(set.get(), m_session, true, m_frame);
    const int result = RunSheet(plant, hook, [&](CPropSheetEx& sheet) {
        testenv::PumpEvents();
        // Checks the state of the page just reached. The index counts from 0 and the title from 1,
        // so n = 4 expects "Scheda 5 di 8". Back is disabled on the first page, and Finish takes
        // the place of Next at n = 7.
        auto expectPage = [&](int n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(sheet.GetActiveIndex(), n);
            EXPECT_EQ(plant.page(n)->GetInfoWizard()->GetText(), wxString::Format("Scheda %d di 8", n + 1));
            EXPECT_EQ(Button(sheet, ID_WIZBACK)->IsEnabled(), n > 0);
            EXPECT_EQ(Usable(sheet, ID_WIZNEXT), n < 7);
            EXPECT_EQ(Usable(sheet, ID_WIZFINISH), n == 7);
            // Each call adds one help topic to m_helpTopics; the whole list is compared after the
            // run, so calling expectPage twice for a page would break that comparison.
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_HELP));
        };
        // Succeeds as soon as the button could be pressed, even if the page refuses to be left.
        // The caller has to check the active page afterwards.
        auto next = [&] {
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
        };

        CPlantSheetPage* owner = plant.page(0);
        expectPage(0);
        auto* kind = Ctrl<wxComboBox>(owner, Id(owner, CPersonPage::TIPOIND));
        EXPECT_EQ(kind->GetValue(), "Via");
        EXPECT_EQ(kind->GetCount(), 9u);
        // A narrow literal is otherwise converted with the current locale, which could spoil the
        // accented letter; FromUTF8 makes the comparison independent of it.
        EXPECT_EQ(kind->GetString(4), wxString::FromUTF8("Località"));
        EXPECT_EQ(kind->GetString(8), "Galleria");
        Put(owner, Id(owner, CPersonPage::RAGSOC), "Rossi Srl");
        Put(owner, Id(owner, CPersonPage::INDIRIZZO), "Garibaldi");
        Put(owner, Id(owner, CPersonPage::NUMCIV), "1");
        // Type and not Put, since the completion answers the change notification. "Ro" fits both
        // Roma and Rovigo, and the first in town order wins.
        Type(owner, Id(owner, CPersonPage::COMUNE), "Ro"); // completes town, postcode and province
        EXPECT_EQ(Value(owner, Id(owner, CPersonPage::CAP)), "00100");
        next();

        // The later persons are the owner unless their box says otherwise.
        for (int n = 1; n <= 3; ++n) {
            CPlantSheetPage* person = plant.page(n);
            expectPage(n);
            // The company passes from person to person: page 1 shows the owner's, and pages 2 and
            // 3 show that of the person before them, so "Rossi Srl" is expected on each.
            const int company = Id(person, CPersonPage::RAGSOC);
            EXPECT_EQ(Value(person, company), "Rossi Srl");
            // A clear box and disabled fields go together: the data belongs to the previous person
            // and cannot be changed here.
            EXPECT_FALSE(person->FindWindow(company)->IsEnabled());
            EXPECT_FALSE(Ctrl<wxCheckBox>(person, dynamic_cast<CPersonPage*>(person)->GetDefinition().nDiversoId)->GetValue());
            next();
        }

        CPlantSheetPage* data = plant.page(4);
        expectPage(4);
        // Nothing has been entered on this page yet, so these are the starting values of a new
        // plant. Several of them, such as "Murale" and "Naturale", are checked again in the stored
        // row.
        EXPECT_TRUE(Ctrl<wxCheckBox>(data, CImpiantoPage::IDC_ACQUACALDA)->GetValue());
        EXPECT_TRUE(Ctrl<wxCheckBox>(data, CImpiantoPage::IDC_RISCALDAMENTO)->GetValue());
        EXPECT_EQ(Value(data, CImpiantoPage::IDC_POTENZA), "0");
        EXPECT_TRUE(data->FindWindow(CImpiantoPage::IDC_TIRAGGIO)->IsEnabled());
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_CALDAIA)->GetStringSelection(), "Murale");
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_TIRAGGIO)->GetStringSelection(), "Naturale");
        EXPECT_EQ(Value(data, CImpiantoPage::IDC_TIPO), "B (a focolare aperto)");
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_CATIMP)->GetStringSelection(), "Gruppo termico singolo");
        EXPECT_EQ(Value(data, CImpiantoPage::IDC_COMBUSTIBILE), "Gas di rete o naturale");
        EXPECT_EQ(Value(data, CImpiantoPage::IDC_ALTROLOMB), "Tradizionale");
        // The two codes are required.
        next();
        // The button was pressed, but the page refused to be left. Both codes are empty at this
        // point, and the message looked for is the one about the group code.
        EXPECT_EQ(sheet.GetActiveIndex(), 4);
        EXPECT_TRUE(hook.saw(wxString::FromUTF8("Il codice del gruppo termico è necessario!")));
        Put(data, CImpiantoPage::IDC_CODGRUPPO, "G1");
        Put(data, CImpiantoPage::IDC_CODCAT, "C1");
        // 40 is above the limit for a single small unit as the page treats it: the draught is
        // disabled and the type moves from entry 0 to entry 1.
        Type(data, CImpiantoPage::IDC_POTENZA, "40");
        EXPECT_FALSE(data->FindWindow(CImpiantoPage::IDC_TIRAGGIO)->IsEnabled());
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_CATIMP)->GetSelection(), 1);
        // The comma is the decimal mark, and the value is stored as 34.5. Going back below the
        // limit undoes both effects: the draught is enabled and the type returns to entry 0.
        Type(data, CImpiantoPage::IDC_POTENZA, "34,5");
        EXPECT_TRUE(data->FindWindow(CImpiantoPage::IDC_TIRAGGIO)->IsEnabled());
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_CATIMP)->GetSelection(), 0);
        next();

        CPlantSheetPage* details = plant.page(5);
        expectPage(5);
        EXPECT_EQ(Ctrl<wxChoice>(details, CImpExPage::IDC_ANNIVER)->GetStringSelection(), "Anno");
        EXPECT_EQ(Value(details, CImpExPage::IDC_LOCALE), "Tecnico");
        // With the 34.5 entered on the page before, the fumes date stays hidden and the fluid
        // disabled. DetailsFollowThePowerAndKeepTheInterval tries the powers around both limits.
        EXPECT_FALSE(details->FindWindow(CImpExPage::IDC_DATAFUMI)->IsShown());
        EXPECT_FALSE(details->FindWindow(CImpExPage::IDC_FLUIDOTERM)->IsEnabled());
        next();

        expectPage(6);
        // A new wxImage is black, so colouring the left half gives a picture with some content to
        // encode.
        wxImage picture(64, 48);
        picture.SetRGB(wxRect(0, 0, 32, 48), 200, 40, 40);
        // Hands the picture straight to the photo window, so no file has to be chosen.
        EXPECT_TRUE(plant.get<CImpFoto>(6)->m_pFoto->SetPicture(picture));
        next();

        CPlantSheetPage* conformity = plant.page(7);
        expectPage(7);
        EXPECT_EQ(Value(conformity, CConformeDlg::IDC_INTESO), "Nuovo Impianto");
        EXPECT_EQ(Ctrl<wxChoice>(conformity, CConformeDlg::IDC_ADIBITO)->GetStringSelection(), "Industriale");
        // Finish ends the modal loop with its own id, which is why the result expected below is
        // ID_WIZFINISH and not IDOK.
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    });
    ASSERT_EQ(result, ID_WIZFINISH);
    // One topic for each page, in page order. The numbers are not consecutive: the photo and
    // conformity pages have 23 and 24.
    EXPECT_EQ(m_helpTopics, (std::vector<long>{2, 3, 4, 5, 6, 7, 23, 24}));

    // The wizard has only filled the record in memory. The insert creates the row and leaves its
    // key in m_IDImpianto, which the next line needs.
    ASSERT_EQ(set->Insert(1), S_OK);
    auto stored = OpenPlant(set->m_IDImpianto);
    EXPECT_EQ(COLUMN_TEXT(*stored, RagSocTit), "Rossi Srl");
    EXPECT_EQ(COLUMN_TEXT(*stored, ComuneTit), "Roma");
    EXPECT_EQ(COLUMN_TEXT(*stored, CapTit), "00100");
    EXPECT_EQ(COLUMN_TEXT(*stored, ProvinciaTit), "RM");
    // A person whose box is clear still gets columns of its own, filled with the data shown, so
    // the row can be read without following the flags.
    EXPECT_EQ(COLUMN_TEXT(*stored, RagSocOcc), "Rossi Srl");
    EXPECT_EQ(COLUMN_TEXT(*stored, RagSocAmm), "Rossi Srl");
    EXPECT_EQ(COLUMN_TEXT(*stored, CodGruppo), "G1");
    EXPECT_DOUBLE_EQ(stored->m_Potenza, 34.5);
    EXPECT_EQ(stored->m_CatImp, 0);
    EXPECT_EQ(COLUMN_TEXT(*stored, Tiraggio), "Naturale");
    EXPECT_EQ(COLUMN_TEXT(*stored, Caldaia), "Murale");
    EXPECT_NE(stored->m_AcquaCalda, 0);
    // The one-year interval, shown as "Anno" on the details page, is stored as 1.
    EXPECT_EQ(stored->m_AnniVer, 1);
    EXPECT_EQ(stored->m_SchedaSucc, 0);
    EXPECT_EQ(COLUMN_TEXT(*stored, Locale), "Tecnico");
    EXPECT_EQ(COLUMN_TEXT(*stored, Inteso), "Nuovo Impianto");
    EXPECT_EQ(stored->m_Adibito, 0);
    EXPECT_NE(stored->m_Progetto57, 0);
    EXPECT_EQ(stored->m_Progetto, 0);
    // Length and bytes mean something only when the column is not null, so the test stops here
    // otherwise. The length above 2 then covers the two bytes read at the end, FF D8, with which a
    // JPEG stream starts.
    ASSERT_EQ(stored->m_FotoStatus, DBSTATUS_S_OK);
    EXPECT_GT(stored->m_FotoLength, 2u);
    EXPECT_LE(stored->m_FotoLength, kMaxFotoBytes);
    EXPECT_EQ(stored->m_Foto[0], 0xFF); // a JPEG
    EXPECT_EQ(stored->m_Foto[1], 0xD8);
}

TEST_F(PlantPagesTest, ListLookEditsAPlantAndReloadsWhatItStored)
{
    const LONG id = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        SET_TEXT(s, CodFiscTit, L"XXX"); // an old code that fails its check
    });
    ASSERT_EQ(Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
                  // The book control tells the two looks apart: a sheet built with wizard = false
                  // has to use a list book.
                  EXPECT_NE(dynamic_cast<wxListbook*>(sheet.GetBookCtrl()), nullptr);
                  EXPECT_EQ(plant.page(0)->GetInfoWizard()->GetText(), "Scheda 1 di 8");
                  for (int n = 0; n < 8; ++n) {
                      // ASSERT inside the driver returns from the driver only. RunSheet then
                      // cancels the sheet that is still up, and the IDOK expected outside fails
                      // and ends the test.
                      ASSERT_TRUE(sheet.SetActivePage(n)) << n;
                      EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_HELP));
                  }
                  Put(plant.page(0), Id(plant.page(0), CPersonPage::TELEFONO), "06 123");
                  Put(plant.page(4), CImpiantoPage::IDC_MATRICOLA, "M-7");
                  // SetSelection sends no event, so this works only if the page reads the choice
                  // when it stores its data. Entry 0 is "6 Mesi".
                  Ctrl<wxChoice>(plant.page(5), CImpExPage::IDC_ANNIVER)->SetSelection(0);
                  Put(plant.page(7), CConformeDlg::IDC_DESCRIZIONE, "Centrale termica");
                  // The stored value is the position in the list: entry 2, "Commercio", comes back
                  // as m_Adibito = 2.
                  Ctrl<wxChoice>(plant.page(7), CConformeDlg::IDC_ADIBITO)->SetSelection(2);
                  EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
              }),
              IDOK);
    // The untouched old code asked nothing and stays.
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(m_helpTopics, (std::vector<long>{2, 3, 4, 5, 6, 7, 23, 24}));

    // A second sheet over a newly opened record, so the values shown now come from the row the
    // first one wrote.
    ASSERT_EQ(Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
                  EXPECT_EQ(Value(plant.page(0), Id(plant.page(0), CPersonPage::TELEFONO)), "06 123");
                  EXPECT_EQ(Value(plant.page(0), Id(plant.page(0), CPersonPage::CODFISC)), "XXX");
                  sheet.SetActivePage(4);
                  EXPECT_EQ(Value(plant.page(4), CImpiantoPage::IDC_MATRICOLA), "M-7");
                  sheet.SetActivePage(5);
                  EXPECT_EQ(Ctrl<wxChoice>(plant.page(5), CImpExPage::IDC_ANNIVER)->GetStringSelection(), "6 Mesi");
                  sheet.SetActivePage(7);
                  EXPECT_EQ(Value(plant.page(7), CConformeDlg::IDC_DESCRIZIONE), "Centrale termica");
                  EXPECT_EQ(Ctrl<wxChoice>(plant.page(7), CConformeDlg::IDC_ADIBITO)->GetStringSelection(), "Commercio");
                  // The owner's code corrected and confirmed at once is stored.
                  sheet.SetActivePage(0);
                  Put(plant.page(0), Id(plant.page(0), CPersonPage::CODFISC), "RSSMRA80A01H501U");
                  EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
              }),
              IDOK);
    // The list covers the whole test, so this also confirms that the corrected code raised no
    // question.
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    auto stored = OpenPlant(id);
    EXPECT_EQ(COLUMN_TEXT(*stored, CodFiscTit), "RSSMRA80A01H501U");
    // Six months is stored as 60 and not as a number of years; the choices in years store their
    // number, as "8 Anni" stores 8.
    EXPECT_EQ(stored->m_AnniVer, 60);
    EXPECT_EQ(stored->m_Adibito, 2);
}

// A plain TEST: both checks are static and need neither a database nor a sheet.
TEST(PersonCodes, AcceptedByTheirCheckCharacters)
{
    // The last digit of a VAT number follows from the ten before it. For 0123456789 the digits in
    // odd places add up to 0+2+4+6+8 = 20. Those in even places are doubled, less 9 when above 9:
    // 2+6+1+5+9 = 23. The sum is 43, and 7 brings it to 50, so 01234567897 passes and 01234567890
    // fails. An empty text passes both checks, as the codes are optional.
    const struct {
        const char* text;
        bool fiscal; // as a fiscal code
        bool vat;    // as a VAT number
    } cases[] = {
        {"", true, true},
        {"RSSMRA80A01H501U", true, false},
        {"rssmra80a01h501u", true, false},  // typed in lower case
        {"RSSMRA80A01H501A", false, false}, // wrong check letter
        {"01234567897", true, true},        // a company's code: the VAT check digit
        {"01234567890", false, false},      // wrong check digit
        {"0123456789", false, false},       // ten digits
        {"RSSMRA80A01H501", false, false},  // fifteen characters
        {"RSSMRA80A01H501UX", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both checks run on the same text, so the table also shows where they differ: a personal
        // code is no VAT number, while a valid VAT number is accepted as a fiscal code.
        EXPECT_EQ(CPersonPage::IsCodiceFiscaleValid(c.text), c.fiscal);
        EXPECT_EQ(CPersonPage::IsPartitaIvaValid(c.text), c.vat);
    }
}

TEST_F(PlantPagesTest, AWrongCodeAsksAndSiKeepsItWhileNoKeepsThePage)
{
    const LONG id = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        // With the flags at 1, pages 1 and 2 work on their own columns. With them clear, a code
        // would belong to the previous person and raise no question.
        s.m_Occupante = s.m_TerzoResponsabile = 1; // both persons of their own
        SET_TEXT(s, RagSocOcc, L"Bianchi Spa");
        SET_TEXT(s, RagSocTR, L"Verdi Snc");
        // Both columns must have arrays of the same size, or the braced list would not have a
        // single pointer type.
        for (auto* block : {&s.m_TipoIndOcc, &s.m_TipoIndTR})
            std::wcscpy(*block, L"Via");
        s.m_TipoIndOccStatus = s.m_TipoIndTRStatus = DBSTATUS_S_OK;
        SET_TEXT(s, IndirizzoOcc, L"Po");
        SET_TEXT(s, NumCivOcc, L"2");
        SET_TEXT(s, ComuneOcc, L"Roma");
        SET_TEXT(s, ProvinciaOcc, L"RM");
        SET_TEXT(s, IndirizzoTR, L"Po");
        SET_TEXT(s, NumCivTR, L"3");
        SET_TEXT(s, ComuneTR, L"Roma");
        SET_TEXT(s, ProvinciaTR, L"RM");
    });
    // The texts are kept in named strings because the table below stores pointers to them.
    const wxString fiscal = wxString::FromUTF8(CPersonPage::kFiscalQuestion);
    const wxString vat = wxString::FromUTF8(CPersonPage::kVatQuestion);
    // The responsible person's page is expected to ask with this wording, so it is spelled out
    // here and not taken from the constant used for page 1.
    const wxString fiscalTR = wxString::FromUTF8("Codice Fiscale non valido, se controllando il campo ritenete che "
                                                 "questi sia giusto, potete scegliere 'Si' per andare avanti ugualmente.");
    // The cases share one plant and their order matters. A refused text is expected to differ from
    // the stored one, so "RSSMRA80A01H501A" is first refused while the column still holds the code
    // ending in U, and accepted only in the next case. Swapping the two would make the refusal
    // find its own text in the row.
    const struct {
        int page;
        Field field;
        const char* text;
        const wxString* question; // null: none
        int answer;
    } cases[] = {
        {1, CPersonPage::CODFISC, "RSSMRA80A01H501U", nullptr, 0},
        {1, CPersonPage::CODFISC, "RSSMRA80A01H501A", &fiscal, wxID_NO},
        {1, CPersonPage::CODFISC, "RSSMRA80A01H501A", &fiscal, wxID_YES},
        {1, CPersonPage::CODFISC, "01234567897", nullptr, 0},
        {1, CPersonPage::PARTIVA, "01234567897", nullptr, 0},
        {1, CPersonPage::PARTIVA, "0123456789", &vat, wxID_NO},
        {1, CPersonPage::PARTIVA, "01234567890", &vat, wxID_YES},
        {2, CPersonPage::CODFISC, "ABC", &fiscalTR, wxID_YES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::Format("page %d %s", c.page, c.text).ToStdString());
        // The answer must be waiting before the sheet runs, because the question comes up inside
        // the modal loop. Zero means that no question is expected.
        if (c.answer)
            hook.Answer(c.answer);
        const std::size_t asked = hook.messages().size();
        bool stayed = false;
        const int result = Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
            ASSERT_TRUE(sheet.SetActivePage(c.page));
            Put(plant.page(c.page), Id(plant.page(c.page), c.field), c.text);
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
            // Read right after the click: a sheet that accepted OK has left its modal state, while
            // a refused one is still running.
            stayed = sheet.IsModal();
            EXPECT_EQ(sheet.GetActiveIndex(), c.page);
        });
        EXPECT_EQ(hook.messages().size(), asked + (c.question ? 1 : 0));
        // The second condition keeps last() from being compared with a question of an earlier
        // case, or with none, when this one asked nothing.
        if (c.question && hook.messages().size() > asked) {
            EXPECT_EQ(hook.last(), *c.question);
        }
        const bool refused = c.answer == wxID_NO;
        EXPECT_EQ(stayed, refused);
        // A refused sheet is still up when the driver returns, so RunSheet cancels it and nothing
        // is written.
        EXPECT_EQ(result, refused ? IDCANCEL : IDOK);
        auto stored = OpenPlant(id);
        // Picks the column that belongs to the case. Page 2 appears with the fiscal code only, so
        // the field matters just for page 1.
        const wxString column = c.page == 2 ? COLUMN_TEXT(*stored, CodFiscTR)
                                : c.field == CPersonPage::CODFISC ? COLUMN_TEXT(*stored, CodFiscOcc)
                                                                  : COLUMN_TEXT(*stored, PartIvaOcc);
        if (!refused) {
            EXPECT_EQ(column, c.text);
        } else {
            EXPECT_NE(column, c.text);
        }
    }
}

TEST_F(PlantPagesTest, AWrongCodeShownForThePreviousPersonPassesSilently)
{
    const LONG id = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        // Both of the owner's codes are wrong, and the occupant's flag is 0, so page 1 shows them
        // greyed out as the owner's data.
        SET_TEXT(s, CodFiscTit, L"XXX");
        SET_TEXT(s, PartIvaTit, L"123");
    });
    ASSERT_EQ(Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
                  ASSERT_TRUE(sheet.SetActivePage(1));
                  EXPECT_EQ(Value(plant.page(1), Id(plant.page(1), CPersonPage::CODFISC)), "XXX");
                  EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
              }),
              IDOK);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    auto stored = OpenPlant(id);
    // The code is copied into the occupant's column unchanged, although it would fail the check if
    // entered there.
    EXPECT_EQ(COLUMN_TEXT(*stored, CodFiscOcc), "XXX");
}

// One wizard run serves all the cases: each rewrites the three names on page 0 and presses Next. A
// first name or a surname alone is not enough; both together or a company are.
TEST_F(PlantPagesTest, APersonNeedsACompanyOrBothNames)
{
    auto set = OpenPlant(0);
    WriteNewPlantDefaults(*set);
    PlantSheet plant(set.get(), m_session, true, m_frame);
    const struct {
        const char* nome;
        const char* cognome;
        const char* ragSoc;
        bool passes;
    } cases[] = {
        {"", "", "", false},
        {"Mario", "", "", false},
        {"", "Rossi", "", false},
        {"Mario", "Rossi", "", true},
        {"", "", "Rossi Srl", true},
    };
    const wxString text = wxString::FromUTF8(CPersonPage::kBalloonText);
    RunSheet(plant, hook, [&](CPropSheetEx& sheet) {
        CPlantSheetPage* owner = plant.page(0);
        // With the address complete, the names alone decide whether the page can be left.
        PutAddress(owner);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.nome) + "/" + c.cognome + "/" + c.ragSoc);
            // The list is global and grows with each balloon, so it is emptied before each
            // attempt.
            g_balloons.clear();
            Put(owner, Id(owner, CPersonPage::NOME), wxString::FromUTF8(c.nome));
            Put(owner, Id(owner, CPersonPage::COGNOME), wxString::FromUTF8(c.cognome));
            Put(owner, Id(owner, CPersonPage::RAGSOC), wxString::FromUTF8(c.ragSoc));
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            EXPECT_EQ(sheet.GetActiveIndex(), c.passes ? 1 : 0);
            // A refusal must show exactly one balloon, and a page that passes none. The entry
            // joins title and text with a bar.
            EXPECT_EQ(g_balloons, c.passes ? std::vector<wxString>{}
                                           : std::vector<wxString>{"Brivolta: dati proprietario|" + text});
            // Only a case that passed has left page 0, so only then is Back needed to give the
            // next case the same start.
            if (c.passes) {
                EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZBACK));
                testenv::PumpEvents();
            }
        }
        // The occupant's own data, with its own title.
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        // The last case left the owner with a company and went back to page 0, so the Next just
        // pressed leads to the occupant.
        CPlantSheetPage* occupant = plant.page(1);
        // 154 is the box that gives the occupant data of its own. Left clear, the page would show
        // the owner's company and pass.
        Click(occupant, 154, true);
        for (Field f : {CPersonPage::NOME, CPersonPage::COGNOME, CPersonPage::RAGSOC})
            Put(occupant, Id(occupant, f), wxString());
        PutAddress(occupant);
        g_balloons.clear();
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(g_balloons, std::vector<wxString>{"Brivolta: dati occupante|" + text});
    });
}

TEST_F(PlantPagesTest, DifferentPersonBoxesShowOwnOrPreviousData)
{
    CProfile& profile = GetAppProfile();
    const std::pair<const char*, const char*> firm[] = {
        {"Nome", "Luca"},          {"Cognome", "Neri"},       {"RagSoc", "Neri Impianti"}, {"Via", "Piazza"},
        {"Indirizzo", "Duomo"},    {"NumCiv", "5"},           {"Telefono", "02 555"},     {"Cellulare", "333 1"},
        {"CAP", "45100"},          {"Comune", "Rovigo"},      {"Provincia", "RO"},        {"PartIva", "01234567897"},
    };
    // The firm's data are settings, written before a sheet is opened. The responsible person's
    // page offers them when its box is ticked.
    for (const auto& [key, value] : firm)
        profile.WriteProfileString("Settings", key, value);
    const LONG id = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        // The occupant differs from the owner here, which shows that page 2 takes its data from
        // the person just before it and not from the owner.
        s.m_Occupante = 1;
        SET_TEXT(s, RagSocOcc, L"Bianchi Spa");
        SET_TEXT(s, TipoIndOcc, L"Corso");
        SET_TEXT(s, IndirizzoOcc, L"Po");
        SET_TEXT(s, NumCivOcc, L"2");
        SET_TEXT(s, PianoOcc, L"3");
        SET_TEXT(s, InternoOcc, L"C");
        SET_TEXT(s, ComuneOcc, L"Rovigo");
        SET_TEXT(s, ProvinciaOcc, L"RO");
    });
    // The driver never presses OK, so RunSheet cancels this sheet and the row is unchanged for the
    // second run below.
    Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        CPlantSheetPage* tr = plant.page(2);
        auto field = [&](Field f) { return tr->FindWindow(Id(tr, f)); };
        // Clear: the occupant's data, greyed out.
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::RAGSOC)), "Bianchi Spa");
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::PIANO)), "3");
        EXPECT_FALSE(field(CPersonPage::NOME)->IsEnabled());

        // 176 is the box on the responsible person's page. The row has no data of its own for that
        // person, so ticking it brings in the firm's settings.
        Click(tr, 176, true);
        // Floor and flat must become empty. If they were merely skipped, the occupant's "3" and
        // "C" would stay next to the firm's address.
        const std::pair<Field, const char*> shown[] = {
            {CPersonPage::NOME, "Luca"},        {CPersonPage::COGNOME, "Neri"},   {CPersonPage::RAGSOC, "Neri Impianti"},
            {CPersonPage::TIPOIND, "Piazza"},   {CPersonPage::INDIRIZZO, "Duomo"}, {CPersonPage::NUMCIV, "5"},
            {CPersonPage::TELEFONO, "02 555"},  {CPersonPage::CELLULARE, "333 1"}, {CPersonPage::CAP, "45100"},
            {CPersonPage::COMUNE, "Rovigo"},    {CPersonPage::PROVINCIA, "RO"},   {CPersonPage::PARTIVA, "01234567897"},
            {CPersonPage::PIANO, ""}, // the firm's floor and flat: it keeps none
            {CPersonPage::INTERNO, ""},
        };
        for (const auto& [f, text] : shown) {
            EXPECT_EQ(Value(tr, Id(tr, f)), text) << f;
            EXPECT_TRUE(field(f)->IsEnabled()) << f;
        }

        // Clearing the box brings the occupant back in full: the floor and flat return, and the
        // first name goes from "Luca" to empty because the occupant has none.
        Click(tr, 176, false);
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::RAGSOC)), "Bianchi Spa");
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::TIPOIND)), "Corso");
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::PIANO)), "3");
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::INTERNO)), "C");
        EXPECT_EQ(Value(tr, Id(tr, CPersonPage::NOME)), "");
        EXPECT_FALSE(field(CPersonPage::PIANO)->IsEnabled());

        // The occupant's box ticked shows its own columns, enabled.
        ASSERT_TRUE(sheet.SetActivePage(1));
        CPlantSheetPage* occ = plant.page(1);
        // Clear, the page shows the owner. Ticked again, it shows "Bianchi Spa" once more, so
        // clearing the box does not lose the occupant's own data.
        Click(occ, 154, false);
        EXPECT_EQ(Value(occ, Id(occ, CPersonPage::RAGSOC)), "Rossi Srl");
        Click(occ, 154, true);
        EXPECT_EQ(Value(occ, Id(occ, CPersonPage::RAGSOC)), "Bianchi Spa");
        EXPECT_TRUE(occ->FindWindow(Id(occ, CPersonPage::RAGSOC))->IsEnabled());
    });

    // Stored, the responsible person is the firm: not the occupant's floor and flat.
    EXPECT_EQ(Edit(id,
                   [&](CPropSheetEx& sheet, PlantSheet& plant) {
                       ASSERT_TRUE(sheet.SetActivePage(2));
                       Click(plant.page(2), 176, true);
                       EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                   }),
              IDOK);
    auto stored = OpenPlant(id);
    EXPECT_EQ(stored->m_TerzoResponsabile, 1);
    EXPECT_EQ(wxString(stored->m_RagSocTR), "Neri Impianti");
    // The columns must be null; "3" or "C" here would mean that the occupant's values had been
    // carried over to the firm.
    EXPECT_EQ(stored->m_PianoTRStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(stored->m_InternoTRStatus, DBSTATUS_S_ISNULL);
}

TEST_F(PlantPagesTest, NamesCompleteFromTheNamesTablesUnlessDeleting)
{
    auto set = OpenPlant(0);
    WriteNewPlantDefaults(*set);
    PlantSheet plant(set.get(), m_session, true, m_frame);
    RunSheet(plant, hook, [&](CPropSheetEx&) {
        CPlantSheetPage* owner = plant.page(0);
        const int nome = Id(owner, CPersonPage::NOME);
        Type(owner, nome, "Mar");
        EXPECT_EQ(Value(owner, nome), "Mario");
        long from = 0, to = 0;
        Entry(owner, nome)->GetSelection(&from, &to);
        // The completed part, characters 3 to 5 of "Mario", stays selected, so the next key typed
        // replaces it.
        EXPECT_EQ(from, 3);
        EXPECT_EQ(to, 5);
        // The match ignores case, and the result takes the spelling of the table: "ros" becomes
        // "Rossi".
        Type(owner, Id(owner, CPersonPage::COGNOME), "ros");
        EXPECT_EQ(Value(owner, Id(owner, CPersonPage::COGNOME)), "Rossi");

        // Backspace held down: no completion until it is released.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_BACK;
        // The event goes to the control's handlers directly. The page remembers the key from its
        // down event to its up event, so the two must be sent as a pair.
        owner->FindWindow(nome)->ProcessWindowEvent(down);
        Type(owner, nome, "Ma");
        EXPECT_EQ(Value(owner, nome), "Ma");
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_BACK;
        owner->FindWindow(nome)->ProcessWindowEvent(up);
        // The same text as at the start completes again, which shows that the release ended the
        // pause.
        Type(owner, nome, "Mar");
        EXPECT_EQ(Value(owner, nome), "Mario");
    });
}

TEST_F(PlantPagesTest, AStoredTypeNeverFollowsThePower)
{
    const LONG id = AddPlant(FillPlant); // type 0 stored
    Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
        ASSERT_TRUE(sheet.SetActivePage(4));
        CPlantSheetPage* data = plant.page(4);
        // 50 disables the draught as it does for a new plant, but the type stays at entry 0,
        // whereas 40 moved it to entry 1 in the wizard. Only a type not yet stored follows the
        // power.
        Type(data, CImpiantoPage::IDC_POTENZA, "50");
        EXPECT_FALSE(data->FindWindow(CImpiantoPage::IDC_TIRAGGIO)->IsEnabled());
        EXPECT_EQ(Ctrl<wxChoice>(data, CImpiantoPage::IDC_CATIMP)->GetSelection(), 0);
    });
}

// Two plants are set up, and one code at a time of the first is entered in the second.
TEST_F(PlantPagesTest, CodesOfAnotherPlantAreRefusedWithTheOption)
{
    const LONG first = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        // The apostrophe is deliberate: it would end an SQL string early if the lookup did not
        // handle it.
        SET_TEXT(s, CodiceImpianto, L"INT'1");
        SET_TEXT(s, CodCat, L"CAT1");
        SET_TEXT(s, CodGruppo, L"GT1");
        SET_TEXT(s, Matricola, L"MAT1");
    });
    // Its own codes differ from those of the first plant, so each case below brings in a single
    // conflict.
    const LONG second = AddPlant([](CImpiantiSet& s) {
        FillPlant(s);
        SET_TEXT(s, CodCat, L"CAT2");
        SET_TEXT(s, CodGruppo, L"GT2");
    });
    // "mat1" is refused because of the stored "MAT1": the comparison ignores case, while the
    // message quotes the code as it was entered.
    const struct {
        int id;
        const char* code;
        const char* message;
    } cases[] = {
        {CImpiantoPage::IDC_CODICEIMPIANTO, "INT'1", "Il codice interno INT'1 è già stato utilizzato, impossibile continuare!"},
        {CImpiantoPage::IDC_CODCAT, "CAT1", "Il codice catasto CAT1 è già stato utilizzato, impossibile continuare!"},
        {CImpiantoPage::IDC_CODGRUPPO, "GT1", "Il codice dell'impianto GT1 è già stato utilizzato, impossibile continuare!"},
        {CImpiantoPage::IDC_MATRICOLA, "mat1", "La matricola mat1 è già stata utilizzata, impossibile continuare!"},
    };
    // Writes one code on the plant page and confirms. IDOK means it was stored, IDCANCEL that the
    // page refused and RunSheet closed the sheet.
    auto store = [&](LONG plant, int id, const char* code) {
        return Edit(plant, [&](CPropSheetEx& sheet, PlantSheet& p) {
            ASSERT_TRUE(sheet.SetActivePage(4));
            Put(p.page(4), id, code);
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        });
    };
    // Without the option nothing is checked.
    EXPECT_EQ(store(second, CImpiantoPage::IDC_MATRICOLA, "MAT1"), IDOK);
    EXPECT_TRUE(hook.messages().empty());
    // Takes the duplicate away again. Left in place, it would add a conflict to the cases below
    // and make the first plant clash over its own number at the end.
    store(second, CImpiantoPage::IDC_MATRICOLA, "");

    // Set between two sheets, so the next one opened works with the option on.
    GetAppProfile().WriteProfileInt("Settings", "DoppiaMatricola", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::size_t before = hook.messages().size();
        // A refusal writes nothing, so the second plant enters each case with its own codes
        // intact.
        EXPECT_EQ(store(second, c.id, c.code), IDCANCEL);
        ASSERT_EQ(hook.messages().size(), before + 1);
        EXPECT_EQ(hook.last(), wxString::FromUTF8(c.message));
    }
    // A plant never conflicts with its own codes, and an empty code is not checked.
    const std::size_t before = hook.messages().size();
    EXPECT_EQ(store(first, CImpiantoPage::IDC_MATRICOLA, "MAT1"), IDOK);
    EXPECT_EQ(store(second, CImpiantoPage::IDC_CODICEIMPIANTO, ""), IDOK);
    EXPECT_EQ(hook.messages().size(), before);
}

// Runs two tables, each case on a new plant: first the check interval against its stored number,
// then the fields that depend on the power.
TEST_F(PlantPagesTest, DetailsFollowThePowerAndKeepTheInterval)
{
    const struct {
        const char* choice; // null: leave as loaded
        LONG stored;
        LONG expected;
    } intervals[] = {
        {"6 Mesi", 1, 60},
        {"8 Anni", 1, 8},
        {"Anno", 60, 1},
        {nullptr, 12, 12}, // not in the list: kept
    };
    for (const auto& c : intervals) {
        SCOPED_TRACE(c.stored);
        const LONG id = AddPlant([&](CImpiantiSet& s) {
            FillPlant(s);
            s.m_AnniVer = c.stored;
        });
        Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
            ASSERT_TRUE(sheet.SetActivePage(5));
            auto* combo = Ctrl<wxChoice>(plant.page(5), CImpExPage::IDC_ANNIVER);
            // 12 matches no entry, so the list shows no selection. Confirming must then keep the
            // loaded 12 and not replace it with a default.
            if (c.choice) {
                combo->SetStringSelection(c.choice);
            } else {
                EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
            }
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        });
        EXPECT_EQ(OpenPlant(id)->m_AnniVer, c.expected);
        // Opened once more to see that the stored number maps back to the same entry, as 60 does
        // to "6 Mesi". This run is cancelled by RunSheet and writes nothing.
        if (c.choice) {
            Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
                sheet.SetActivePage(5);
                EXPECT_EQ(Ctrl<wxChoice>(plant.page(5), CImpExPage::IDC_ANNIVER)->GetStringSelection(), c.choice);
            });
        }
    }

    const DBDATE installed{2020, 5, 4};
    // Stored in each plant, so that a null found afterwards can only come from the page.
    const DBDATE fumi{2021, 10, 15};
    // The values sit at the limits: the fluid is enabled at 35 but not at 20, and the fumes date
    // appears at 160 but not at 159.9. The first row is a plant whose power is null, which behaves
    // like a low one.
    const struct {
        bool power;
        double kw;
        bool fumiShown;
        bool fluidEnabled;
    } powers[] = {
        {false, 0, false, false}, {true, 20, false, false}, {true, 35, false, true},
        {true, 159.9, false, true}, {true, 160, true, true},
    };
    for (const auto& c : powers) {
        SCOPED_TRACE(c.kw);
        const LONG id = AddPlant([&](CImpiantiSet& s) {
            FillPlant(s);
            s.m_Potenza = c.kw;
            s.m_PotenzaStatus = c.power ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL;
            s.m_DataInstallazione = installed;
            s.m_DataInstallazioneStatus = DBSTATUS_S_OK;
            s.m_DataFumi = fumi;
            s.m_DataFumiStatus = DBSTATUS_S_OK;
        });
        Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
            ASSERT_TRUE(sheet.SetActivePage(5));
            CPlantSheetPage* details = plant.page(5);
            EXPECT_EQ(details->FindWindow(CImpExPage::IDC_DATAFUMI)->IsShown(), c.fumiShown);
            EXPECT_EQ(details->FindWindow(CImpExPage::IDC_STATIC_FUMI)->IsShown(), c.fumiShown);
            EXPECT_EQ(details->FindWindow(CImpExPage::IDC_FLUIDOTERM)->IsEnabled(), c.fluidEnabled);
            // Installed, never said to be fired: fired when installed.
            const wxDateTime first = Ctrl<wxDatePickerCtrl>(details, CImpExPage::IDC_DATAREALIZZO)->GetValue();
            ASSERT_TRUE(first.IsValid());
            EXPECT_EQ(first.FormatISODate(), "2020-05-04");
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
        });
        auto stored = OpenPlant(id);
        // Confirming while the date is hidden clears it: the plant of 159.9 loses its stored fumes
        // date, and that of 160 keeps one.
        EXPECT_EQ(stored->m_DataFumiStatus, c.fumiShown ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL);
        // The first-firing date that the page proposed is stored too, even though nobody touched
        // the field.
        EXPECT_EQ(stored->m_DataRealizzoStatus, DBSTATUS_S_OK);
    }
}

TEST_F(PlantPagesTest, PhotoShowsAgainAndRemovingItStoresNull)
{
    const LONG id = AddPlant(FillPlant);
    Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
        ASSERT_TRUE(sheet.SetActivePage(6));
        // FillPlant writes no photo, so the page must start with an empty box.
        EXPECT_FALSE(plant.get<CImpFoto>(6)->m_pFoto->HasPhoto());
        wxImage picture(320, 200);
        picture.SetRGB(wxRect(10, 10, 100, 80), 10, 120, 200);
        EXPECT_TRUE(plant.get<CImpFoto>(6)->m_pFoto->SetPicture(picture));
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
    });
    auto stored = OpenPlant(id);
    ASSERT_EQ(stored->m_FotoStatus, DBSTATUS_S_OK);
    // The stored photo has to stay within the column's limit.
    EXPECT_LE(stored->m_FotoLength, kMaxFotoBytes);
    Edit(id, [&](CPropSheetEx& sheet, PlantSheet& plant) {
        ASSERT_TRUE(sheet.SetActivePage(6));
        CFotoWnd* box = plant.get<CImpFoto>(6)->m_pFoto;
        ASSERT_TRUE(box->HasPhoto());
        // The picture comes back at its full width of 320, so storing it did not scale it down.
        EXPECT_EQ(box->GetImage()->GetWidth(), 320);
        // Clearing changes only the page; the OK that follows makes Edit write the record, and the
        // column must then be null and not an empty photo.
        box->ClearPhoto();
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
    });
    EXPECT_EQ(OpenPlant(id)->m_FotoStatus, DBSTATUS_S_ISNULL);
}

} // namespace
