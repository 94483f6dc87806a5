// The article card "Gestione Articolo" in a real record sheet under Xvfb, on both engines,
// inside a transaction the test started, over a stand-in list view that answers the sheet's
// navigation: the general data with its lists, table dialogs, validations, code proposal, bar
// code and serial reader; the variants; the price lists; and the record navigation.
#include "SharedSchema.h"

#include "BarCodeWnd.h"
#include "ComboBoxExExt.h"
#include "Gui.h"
#include "MessageBoxHook.h"
#include "PropSheetEx.h"
#include "Pty.h"
#include "TestFrame.h"
#include "TestListView.h"
#include "ViewProtocol.h"
#include "articles/FirstArt.h"
#include "framework/BoundQuery.h"
#include "articles/KitDlg.h"
#include "articles/SecondArt.h"
#include "articles/ThirdArt.h"
#include "tables/CambiDlg.h"
#include "tables/CategorieDlg.h"
#include "tables/IvaDialog.h"
#include "tables/UniMisDialog.h"
#include "tables/VariantiDlg.h"
#include "ui/DatePickerNone.h"
#include "ui/ListCtrl.h"
#include "utl/Link.h"
#include "utl/ControlHelpers.h"
#include "utl/DdxOleDB.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <memory>

namespace {

using Articolo = ANAGRAFICHE::CArticoliSet;
using F = CFirstArt;
using S = CSecondArt;
using T = CThirdArt;

// Fixture for the card tests. SetUp seeds one company's data inside a transaction, Open reads an
// article from it, and Run shows the three pages on that article while a script drives the
// controls from within the modal loop. What the pages write lands in the same transaction, so the
// Abort in TearDown removes it together with the seed.
class ArticleCardTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        // The base may skip the test, for instance when its engine cannot be used, and then there
        // is no session to seed. TearDown runs even so, which is why it checks the frame and the
        // transaction before touching them.
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        // The profile is not part of the database transaction, so a port left there by another
        // test would survive the rollback. An empty port keeps the card from opening a reader
        // unless the test asks for one.
        GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", "");
        ditta = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Ditta'");
        // The second company owns just the unit 'LT' below. If a list forgot to filter by company,
        // that symbol would turn up among the units.
        altra = Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Altra'");
        const std::wstring d = std::to_wstring(ditta) + L", ";
        pz = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", d + L"'PZ', 'Pezzi'");
        kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", d + L"'KG', 'Chili'");
        // A unit without a symbol and, on the next line, one of another company: neither may show
        // in the unit lists, which are expected to hold PZ and KG alone.
        Insert(L"UnMis", L"IDUM", L"IDDitta, Descrizione", d + L"'Senza sigla'");
        Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", std::to_wstring(altra) + L", 'LT'");
        // Of the suppliers seeded here, two may be listed. V001 is left out because Vettore is 1,
        // and F003 because it has no RagSoc.
        rossiForn = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Nome, Vettore",
                           d + L"'F001', 'Rossi Forniture', 'S.p.A.', 0");
        bianchi = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore", d + L"'F002', 'Bianchi', 0");
        Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore", d + L"'V001', 'Trasporti', 1");
        Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, Vettore", d + L"'F003', 0");
        casa = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", d + L"0, 'Casa'");
        // Tubi hangs below Casa through IDParent, which gives the category list an entry at indent
        // 1 to check.
        tubi = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", d + std::to_wstring(casa) + L", 'Tubi'");
        // Rates are stored as fractions: 0.22 is shown as 22,00%. The row without a code further
        // down separates the first filling of the list, which omits it, from the refilling after
        // the VAT dialog, which includes it.
        iva22 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", d + L"'22', 'Ordinaria', 0.22");
        iva10 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", d + L"'10', 'Ridotta', 0.1");
        Insert(L"Iva", L"IDIva", L"IDDitta, Descrizione, Valore", d + L"'Senza codice', 0.04");
        // The three code parts join into the bar code 80 + 12345 + 67890. PesoSpec 2 with units PZ
        // and KG means that one piece weighs 2 KG, and the kit price test relies on this and on
        // the price of 100.
        caldaia = Insert(L"Articoli", L"IDArticolo",
                         L"IDDitta, Codice, Descrizione, IDUMBase, IDUMSecondo, PesoSpec, Prezzo, IDFornitore, IDIva, "
                         L"Tipo, Stato, CodNat, CodIndicod, CodArt, IDFamArt, TrexDue",
                         d + L"'A001', 'Caldaia', " + std::to_wstring(pz) + L", " + std::to_wstring(kg) + L", 2, 100, " +
                             std::to_wstring(rossiForn) + L", " + std::to_wstring(iva22) + L", 0, 0, '80', '12345', "
                             L"'67890', " + std::to_wstring(tubi) + L", 0");
        // The kit has no price, so that one can be computed from its composition, and equal units
        // with weight 1. Tipo 5 is the value the tests compare with TIPO_KIT.
        kit = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, IDUMBase, IDUMSecondo, PesoSpec, Tipo, TrexDue",
                     d + L"'A002', 'Kit caldaia', " + std::to_wstring(pz) + L", " + std::to_wstring(pz) + L", 1, 5, 0");
        // Rows with IDParent 0 are groups and the others are values of a group. Vuoto has no
        // values on purpose: ticking it must not make a variant possible.
        colore = Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + L"0, 'Colore'");
        taglia = Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + L"0, 'Taglia'");
        Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + L"0, 'Vuoto'");
        rosso = Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + std::to_wstring(colore) + L", 'Rosso'");
        blu = Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + std::to_wstring(colore) + L", 'Blu'");
        xl = Insert(L"Varianti", L"IDVariante", L"IDDitta, IDParent, Descrizione", d + std::to_wstring(taglia) + L", 'XL'");
        // Three rates for the three branches of the price conversion: 2 converts both ways, a
        // missing one (Zimbabwe) and a zero one (Atlantide) must not be used to divide.
        svizzera = Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Valore, Descrizione", L"'Svizzera', 'CHF', 2, 'Franco'");
        zimbabwe = Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Descrizione", L"'Zimbabwe', 'ZWL', 'Dollaro'");
        atlantide = Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Valore, Descrizione", L"'Atlantide', 'ATL', 0, 'X'");
        // Two towns share Lombardia, so the region list proves that it drops duplicates: three
        // towns give two regions.
        for (const wchar_t* row : {L"'Milano', 'Lombardia'", L"'Sondrio', 'Lombardia'", L"'Verona', 'Veneto'"})
            Insert(L"Comuni", L"IDComune", L"Comune, Regione", row);
        // The boiler gets an Italian row, which has no state, and a foreign one tied to Svizzera.
        // The kit gets a single row, so the price page shows two rows for the one article and one
        // for the other.
        lombardia = Insert(L"Listini", L"IDListino", L"IDDitta, IDArticolo, IDVariante, Italia, Prezzo, RegZona",
                           d + std::to_wstring(caldaia) + L", 0, 1, 50, 'Lombardia'");
        ginevra = Insert(L"Listini", L"IDListino", L"IDDitta, IDArticolo, IDVariante, Italia, IDStato, Prezzo, RegZona",
                         d + std::to_wstring(caldaia) + L", 0, 0, " + std::to_wstring(svizzera) + L", 200, 'Svizzera'");
        Insert(L"Listini", L"IDListino", L"IDDitta, IDArticolo, IDVariante, Italia, Prezzo, RegZona",
               d + std::to_wstring(kit) + L", 0, 1, 70, 'Veneto'");
    }

    // Windows go first, while the session they use is still open, then the transaction, then the
    // settings that live outside the database.
    void TearDown() override
    {
        if (frame) {
            // Destroy on a top-level window only schedules the deletion. Pumping the events lets
            // it happen now, before the session is rolled back.
            frame->Destroy();
            testenv::PumpEvents();
        }
        // Some tests have already aborted, and a skipped one never began, so the rollback depends
        // on a transaction being active.
        if (m_session.IsTransactionActive())
            m_session.Abort();
        GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", "");
        GetAppProfile().WriteProfileString("Update", "Server", "");
        // The launcher a test installs may capture that test's local variables by reference. They
        // are gone by now, so it must not stay installed.
        SetAddressLauncher(nullptr);
        SharedDbTest::TearDown();
    }

    // Reads one article of the seeded company. The parameters have to be set before OpenRowset,
    // which uses them to pick the row, and MoveFirst then loads it. The checks are EXPECT because
    // a fatal assertion cannot be used in a function that returns a value.
    std::unique_ptr<Articolo> Open(long id)
    {
        auto articolo = std::make_unique<Articolo>();
        articolo->m_IDDittaParam = ditta;
        articolo->m_IDArticoloParam = id;
        EXPECT_EQ(articolo->OpenRowset(m_session), S_OK);
        EXPECT_EQ(articolo->MoveFirst(), S_OK);
        return articolo;
    }

    // The pages live on the stack of Run, so a script may use references to them just while the
    // sheet is up. Values needed afterwards have to be copied out, as the variant's key is in one
    // test.
    struct Pages {
        F first;
        S second;
        T third;
    };

    // Runs "Gestione Articolo" on the record over a stand-in list of the keys, as the articles
    // view builds it; the script drives it.
    int Run(Articolo& articolo, std::vector<LPARAM> keys, const std::function<void(CPropSheetEx&, Pages&)>& script,
            bool wizard = false)
    {
        // Run overwrites the fixture's pointer without destroying the frame it held. A test that
        // shows a second sheet therefore destroys the first frame and clears the pointer before
        // calling Run again.
        frame = new testenv::CTestFrame;
        frame->ServeViews();
        // Recording starts before the sheet exists, so that FrameMessages can later see what the
        // pages sent to their host.
        frame->RecordMessages(WM_DATACHANGED);
        frame->RecordMessages(WM_UPDATECAMBI);
        auto* view = new testenv::CTestListView(frame, keys);
        frame->SetActiveView(view);
        // The view must stand on the record being edited, since next and previous are counted from
        // there. The article's key has to be among the keys: otherwise find returns the end and
        // the index lies one past the last row.
        view->Select(static_cast<int>(std::find(keys.begin(), keys.end(), articolo.m_IDArticolo) - keys.begin()));
        CPropSheetEx sheet("Gestione Articolo", frame);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.m_psh.dwFlags &= ~PSH_HASHELP;
        sheet.m_strRecordName = "Articolo";
        // Record navigation and wizard mode exclude each other: a wizard walks through the pages
        // of one new record and offers no way to another.
        sheet.m_bNavigation = !wizard;
        if (wizard)
            sheet.m_psh.dwFlags |= PSH_WIZARD;
        Pages pages;
        // The three pages share a single record object. What one page stores in it the others
        // read, and navigation replaces its contents for all three at once.
        pages.first.m_pArticoli = &articolo;
        pages.second.m_pArticoli = &articolo;
        pages.third.m_pArticoli = &articolo;
        for (CCardPage* page : std::initializer_list<CCardPage*>{&pages.first, &pages.second, &pages.third}) {
            page->m_session = m_session;
            page->m_nIDDitta = ditta;
            sheet.AddPage(page);
        }
        // The script is registered before DoModal because that call blocks until the sheet closes.
        // It runs inside the modal loop and ends by pressing OK or Cancel, and the result of that
        // button is what Run returns.
        testenv::DriveNextModal<CPropSheetEx>(hook, [&](CPropSheetEx& s) { script(s, pages); });
        return sheet.DoModal();
    }

    static wxTextCtrl* Edit(wxWindow* page, int id) { return static_cast<wxTextCtrl*>(page->FindWindow(id)); }
    static wxChoice* List(wxWindow* page, int id) { return static_cast<wxChoice*>(page->FindWindow(id)); }
    // Needs just GetCount and GetString, so it serves choices, list boxes and combo boxes alike.
    // The order is kept, so comparing the result also checks the sorting.
    template <class C>
    static std::vector<wxString> Items(const C* box)
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < box->GetCount(); ++i)
            items.push_back(box->GetString(i));
        return items;
    }
    // Sends the command straight to the page, past the tool bar. A disabled tool does not stop it,
    // which lets a test check that the handler itself refuses.
    static void Command(wxWindow* page, int id)
    {
        wxCommandEvent press(wxEVT_MENU, id);
        page->ProcessWindowEvent(press);
    }
    // SetSelection raises no event in wxWidgets, so the page would not notice the change. The
    // event a user's click causes is sent by hand; list boxes and combo boxes need their own type
    // passed in.
    static void Choose(wxControlWithItems* list, int entry, wxEventType type = wxEVT_CHOICE)
    {
        list->SetSelection(entry);
        wxCommandEvent event(type, list->GetId());
        event.SetEventObject(list);
        event.SetInt(entry);
        list->ProcessWindowEvent(event);
    }
    // As with Choose, Check alone is silent. The box is ticked first and the event sent
    // afterwards, so the handler finds the new state in the list.
    static void Tick(wxCheckListBox* list, int entry, bool value = true)
    {
        list->Check(static_cast<unsigned>(entry), value);
        wxCommandEvent event(wxEVT_CHECKLISTBOX, list->GetId());
        event.SetEventObject(list);
        event.SetInt(entry);
        list->ProcessWindowEvent(event);
    }
    // Delivers the key event without editing any text. Tests use it to mark a key as held down or
    // released around a SetValue that plays the effect of the typing.
    static void Key(wxWindow* edit, wxEventType type, int code)
    {
        wxKeyEvent key(type);
        key.m_keyCode = code;
        key.SetEventObject(edit);
        edit->ProcessWindowEvent(key);
    }
    // SetValue on a check box sends no event. The click that follows makes the page switch the
    // zone list between regions and states.
    static void SetItalia(wxWindow* page, bool value)
    {
        static_cast<wxCheckBox*>(page->FindWindow(T::IDC_CHECK_ITALIA))->SetValue(value);
        wxCommandEvent click(wxEVT_CHECKBOX, T::IDC_CHECK_ITALIA);
        page->ProcessWindowEvent(click);
    }
    // The second argument asks for a case-sensitive match, because FindString ignores case by
    // default.
    static int Find(const wxItemContainerImmutable* list, const wxString& text) { return list->FindString(text, true); }
    // Pumps first so that posted messages have arrived before the list is read. One element is
    // returned per match, so the size is the number of messages; the parameters are appended to
    // what the caller's vector already holds.
    std::vector<UINT> FrameMessages(UINT message, std::vector<WPARAM>* params = nullptr)
    {
        testenv::PumpEvents();
        std::vector<UINT> found;
        for (const auto& m : frame->GetMessages())
            if (m.message == message) {
                found.push_back(m.message);
                if (params)
                    params->push_back(m.wParam);
            }
        return found;
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* frame = nullptr;
    // Keys filled by SetUp from what Insert returns. The database assigns them, so tests build
    // their statements and expectations from these fields and not from fixed numbers.
    long ditta = 0, altra = 0, pz = 0, kg = 0, rossiForn = 0, bianchi = 0, casa = 0, tubi = 0, iva22 = 0, iva10 = 0;
    long caldaia = 0, kit = 0, colore = 0, taglia = 0, rosso = 0, blu = 0, xl = 0;
    long svizzera = 0, zimbabwe = 0, atlantide = 0, lombardia = 0, ginevra = 0;
};

// Checks what the first page shows without any change by the user, then the two code fields that
// complete themselves. It closes with Cancel, as it looks at nothing stored.
TEST_P(ArticleCardTest, ShowsTheArticleWithItsListsAndBarCode)
{
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        EXPECT_EQ(s.GetTitle(), "Gestione Articolo");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODICE)->GetValue(), "A001");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_DESCRIZIONE)->GetValue(), "Caldaia");
        // Country 80, maker 12345 and article 67890 in sequence: twelve digits, without a check
        // digit.
        EXPECT_EQ(f.BarCode()->GetCodix(), "801234567890");
        // Units of the company with a symbol; suppliers without carriers or a name.
        EXPECT_EQ(Items(List(&f, F::IDC_COMBO_UM1)), (std::vector<wxString>{"PZ", "KG"}));
        EXPECT_EQ(List(&f, F::IDC_COMBO_UM2)->GetStringSelection(), "KG");
        wxChoice* forn = List(&f, F::IDC_COMBO_FORN);
        EXPECT_EQ(forn->GetCount(), 3u);
        EXPECT_NE(Find(forn, "Rossi Forniture S.p.A."), wxNOT_FOUND);
        EXPECT_NE(Find(forn, "Bianchi"), wxNOT_FOUND);
        EXPECT_EQ(forn->GetStringSelection(), "Rossi Forniture S.p.A.");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODFORN)->GetValue(), "F001");
        // Categories depth first, indented.
        auto* cat = static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBO_CAT));
        ASSERT_EQ(cat->GetCount(), 3u);
        EXPECT_EQ(cat->GetString(0), "<Nessuna>");
        // The mask names the fields GetItem has to fill. Entry 2 is Tubi: entry 0 is the empty
        // choice and entry 1 its parent Casa, so one level of indent is expected.
        COMBOBOXEXITEM item;
        item.mask = CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = 2;
        ASSERT_TRUE(cat->GetItem(item));
        EXPECT_EQ(item.iIndent, 1);
        EXPECT_EQ(item.lParam, tubi);
        EXPECT_EQ(cat->GetSelection(), 2);
        // VAT: codes with a code only, as rate (description); the code beside.
        EXPECT_EQ(Items(List(&f, F::IDC_COMBO_IVA)), (std::vector<wxString>{"", "10,00% (Ridotta)", "22,00% (Ordinaria)"}));
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODIVA)->GetValue(), "22");
        // SetValue raises the text event, unlike ChangeValue, and the completion hangs on that
        // event. A typed 1 matches the code 10, so both the list and the field move to it.
        Edit(&f, F::IDC_EDIT_CODIVA)->SetValue("1");
        EXPECT_EQ(List(&f, F::IDC_COMBO_IVA)->GetStringSelection(), "10,00% (Ridotta)");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODIVA)->GetValue(), "10");
        // The supplier's code completes and selects it.
        Edit(&f, F::IDC_EDIT_CODFORN)->SetValue("F00");
        // F00 is the beginning of both F001 and F002. The first match wins, so the selection stays
        // on Rossi until the whole code F002 is typed.
        EXPECT_EQ(forn->GetStringSelection(), "Rossi Forniture S.p.A.");
        Edit(&f, F::IDC_EDIT_CODFORN)->SetValue("F002");
        EXPECT_EQ(forn->GetStringSelection(), "Bianchi");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// Covers the two ways the code parts change: typed one by one, where the picture follows only at
// certain lengths, and read by a serial reader, which fills the three fields together.
TEST_P(ArticleCardTest, BarCodePartsRedrawAndAReaderFillsThemThroughItsPort)
{
    // A pseudo terminal plays the serial reader. It is declared before the sheet runs, and its
    // name is put in the profile first, since the page has to find the port there when it opens.
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", pty.Name());
    GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", "Baud", 9600);
    GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", "Data", 8);
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        Edit(&f, F::IDC_EDIT_CODINDICOD)->SetValue("1234");
        EXPECT_EQ(f.BarCode()->GetCodix(), "801234567890"); // 4 + 5: kept
        // Now the parts have 2 + 4 + 1 digits, the short form of seven, and the picture is redrawn
        // as 8012345.
        Edit(&f, F::IDC_EDIT_CODART)->SetValue("5");
        EXPECT_EQ(f.BarCode()->GetCodix(), "8012345");
        // With 2 + 3 + 1 digits the code has six, which fits neither the long nor the short form,
        // and here the picture is emptied.
        Edit(&f, F::IDC_EDIT_CODINDICOD)->SetValue("123");
        EXPECT_EQ(f.BarCode()->GetCodix(), "");

        ASSERT_TRUE(f.IsReaderOpen());
        // The thirteen digits split into 40, 06381, 33393 and a final 1. That last one is the
        // check digit, so it goes into no field and is missing from the twelve digits expected
        // below.
        pty.Send("4006381333931\r\n");
        // The bytes come through the port asynchronously, so the test keeps the event loop running
        // until the last of the three fields is filled. Reading the fields at once could find the
        // old values.
        ASSERT_TRUE(testenv::PumpUntil([&] { return Edit(&f, F::IDC_EDIT_CODART)->GetValue() == "33393"; }));
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODNAT)->GetValue(), "40");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODINDICOD)->GetValue(), "06381");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODART)->GetValue(), "33393");
        EXPECT_EQ(f.BarCode()->GetCodix(), "400638133393");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    // Neither a keyboard reader nor an empty setting names a port, so nothing may be opened for
    // them.
    for (const wxString port : {"Tastiera", ""}) {
        GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", port);
        auto again = Open(caldaia);
        frame->Destroy();
        frame = nullptr;
        Run(*again, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
            EXPECT_FALSE(p.first.IsReaderOpen()) << port;
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
        });
    }
}

// Follows one edit across the three pages to the database: the article's own fields, a new
// variant, and a price row that refers to that variant. OK leaves the article's fields in the
// record, and SetData after it writes them, the part the view plays in the program.
TEST_P(ArticleCardTest, ChangesOnAllThreePagesAreStoredAfterOk)
{
    auto articolo = Open(caldaia);
    long variant = 0;
    EXPECT_EQ(Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        Edit(&f, F::IDC_EDIT_DESCRIZIONE)->ChangeValue("Caldaia a gas");
        // Amounts are typed with a decimal comma; 120,50 must arrive in the table as 120.5.
        Edit(&f, F::IDC_EDIT_PREZZO)->ChangeValue("120,50");
        Choose(List(&f, F::IDC_COMBO_STATO), 1);
        static_cast<wxCheckBox*>(f.FindWindow(F::IDC_CHECK_FIFO))->SetValue(true);

        ASSERT_TRUE(s.SetActivePage(1));
        S& v = p.second;
        EXPECT_EQ(Items(v.Groups()), (std::vector<wxString>{"Colore", "Taglia", "Vuoto"}));
        EXPECT_FALSE(v.ToolBar()->GetToolEnabled(S::ID_ADD_VARIANTE));
        Tick(v.Groups(), 2); // a group without values chooses nothing
        EXPECT_FALSE(v.ToolBar()->GetToolEnabled(S::ID_ADD_VARIANTE));
        // The value list belongs to the group selected on the left, so a group is chosen before
        // one of its values is ticked. Taglia comes first here on purpose: the description built
        // later must follow the order of the groups, not that of the ticks.
        Choose(v.Groups(), 1, wxEVT_LISTBOX);
        Tick(v.Values(), 0); // Taglia: XL
        Choose(v.Groups(), 0, wxEVT_LISTBOX);
        EXPECT_EQ(Items(v.Values()), (std::vector<wxString>{"Blu", "Rosso"}));
        Tick(v.Values(), 0); // Blu
        // A group contributes one value to a variant at most, so ticking Rosso takes the tick from
        // Blu while the group itself stays ticked.
        Tick(v.Values(), 1); // then Rosso: Blu is cleared
        EXPECT_FALSE(v.Values()->IsChecked(0));
        EXPECT_TRUE(v.Groups()->IsChecked(0));
        EXPECT_TRUE(v.ToolBar()->GetToolEnabled(S::ID_ADD_VARIANTE));
        // Adding a variant consumes the choices and starts it with the article's own codes, which
        // is why A001 and 80 appear without being typed.
        Command(&v, S::ID_ADD_VARIANTE);
        EXPECT_EQ(Items(v.Variants()), (std::vector<wxString>{"Colore: Rosso - Taglia: XL"}));
        EXPECT_FALSE(v.Groups()->IsChecked(0));
        EXPECT_EQ(Edit(&v, S::IDC_EDIT_CODICE)->GetValue(), "A001");
        EXPECT_EQ(Edit(&v, S::IDC_EDIT_CODNAZ)->GetValue(), "80");
        Edit(&v, S::IDC_EDIT_PREZZO)->ChangeValue("99,00");
        Edit(&v, S::IDC_EDIT_NOTES)->ChangeValue("Rossa e grande");
        // The same combination again is refused, the choices cleared all the same.
        Choose(v.Groups(), 0, wxEVT_LISTBOX);
        Tick(v.Values(), 1);
        Choose(v.Groups(), 1, wxEVT_LISTBOX);
        Tick(v.Values(), 0);
        Command(&v, S::ID_ADD_VARIANTE);
        EXPECT_TRUE(hook.saw("Variante già inserita!"));
        EXPECT_EQ(v.Variants()->GetCount(), 1u);
        EXPECT_FALSE(v.ToolBar()->GetToolEnabled(S::ID_ADD_VARIANTE));
        // The entry carries the variant's key as its item data. It is saved outside the script
        // because the query on the price row needs it once the sheet is gone.
        variant = static_cast<long>(GetComboItemData(v.Variants(), 0));

        ASSERT_TRUE(s.SetActivePage(2));
        T& t = p.third;
        // With Italia ticked the zones are the regions found among the towns, one entry for each.
        SetItalia(&t, true);
        auto* zona = static_cast<wxComboBox*>(t.FindWindow(T::IDC_COMBO_ZONA));
        EXPECT_EQ(Items(zona), (std::vector<wxString>{"Lombardia", "Veneto"}));
        zona->SetValue("Molise"); // a region typed freely
        // Entry 1 is the variant added a moment ago; the last query confirms it by comparing
        // IDVariante with the saved key.
        Choose(List(&t, T::IDC_COMBO_VARIANTE), 1);
        Edit(&t, T::IDC_EDIT_PREZZO)->SetValue("30,00");
        // An Italian price needs no exchange rate, so the countervalue repeats it.
        EXPECT_EQ(Edit(&t, T::IDC_EDIT_CONTROVALORE)->GetValue(), "30,00");
        Command(&t, T::ID_ADD_ROW);
        // Two seeded rows and the new one.
        EXPECT_EQ(t.List()->GetItemCount(), 3);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    // The article's fields have so far changed just in memory; without this call the first query
    // below would still find the old row.
    ASSERT_EQ(articolo->SetData(1), S_OK);
    const std::wstring id = std::to_wstring(caldaia);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Articoli WHERE Descrizione = 'Caldaia a gas' AND Prezzo = 120.5 AND Stato = 1 "
                    L"AND Gestione = 2 AND IDArticolo = " + id),
              1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM VarArt WHERE Descrizione = 'Colore: Rosso - Taglia: XL' AND Codice = 'A001' "
                    L"AND CodArt = '67890' AND Prezzo = 99 AND Notes = 'Rossa e grande' AND IDArticolo = " + id),
              1);
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Listini WHERE RegZona = 'Molise' AND Italia = 1 AND IDStato IS NULL AND "
                    L"Prezzo = 30 AND IDVariante = " + std::to_wstring(variant) + L" AND IDArticolo = " + id),
              1);
}

// The pages write variants and price rows while the sheet is open, so closing with Cancel is not
// enough to be rid of them: the caller has to roll the transaction back.
TEST_P(ArticleCardTest, CancelAndTheViewsAbortLeaveNoVariantOrPriceList)
{
    auto articolo = Open(kit);
    EXPECT_EQ(Run(*articolo, {kit}, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        // Ticking the group alone is enough to add a variant, because Colore has values. The same
        // tick on the empty group Vuoto leaves the Add tool disabled in the test above.
        Tick(p.second.Groups(), 0);
        Command(&p.second, S::ID_ADD_VARIANTE);
        EXPECT_EQ(p.second.Variants()->GetCount(), 1u);
        ASSERT_TRUE(s.SetActivePage(2));
        auto* zona = static_cast<wxComboBox*>(p.third.FindWindow(T::IDC_COMBO_ZONA));
        Choose(zona, Find(zona, "Svizzera"), wxEVT_COMBOBOX);
        Edit(&p.third, T::IDC_EDIT_PREZZO)->SetValue("10,00");
        Command(&p.third, T::ID_ADD_ROW);
        // The seeded row and the one just added are both in the table before any button is
        // pressed.
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Listini WHERE IDArticolo = " + std::to_wstring(kit)), 2);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    }), IDCANCEL);
    ASSERT_EQ(m_session.Abort(), S_OK); // as the articles view does after Cancel
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM VarArt"), 0);
    // Zero and not three, since the seeded price rows belong to the same transaction and go with
    // it.
    EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Listini"), 0);
}

// Walks through the refusals of the first page in turn, correcting one value at a time until OK is
// accepted. A refusal shows as a false UpdateData or as a sheet still on screen after OK.
TEST_P(ArticleCardTest, ValidationKeepsTheUserOnThePageAndEqualUnitsWeighOne)
{
    auto articolo = Open(caldaia);
    EXPECT_EQ(Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // Equal units: a weight of 0 is refused before it would become 1.
        Choose(List(&f, F::IDC_COMBO_UM2), 0);
        Edit(&f, F::IDC_EDIT_PESOSPEC)->ChangeValue("0");
        EXPECT_FALSE(f.UpdateData(true));
        EXPECT_EQ(hook.last(), "Il peso specifico deve essere maggiore di zero!");
        Edit(&f, F::IDC_EDIT_PESOSPEC)->ChangeValue("3");
        auto* dal = static_cast<CDatePickerNone*>(f.FindWindow(F::IDC_DATE_CAMDAL));
        auto* al = static_cast<CDatePickerNone*>(f.FindWindow(F::IDC_DATE_CAMAL));
        const wxDateTime today = wxDateTime::Today();
        // Only the start is set, so the campaign has one date of the two and the page has to
        // refuse it.
        dal->SetValue(today + wxDateSpan::Days(2));
        // ClickButton reports that the button could be pressed, not that the sheet accepted it.
        // The message and the sheet still being shown are the proof of the refusal.
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        testenv::PumpEvents();
        EXPECT_EQ(hook.last(), "Occorre selezionare la data di inizio e fine campagna!");
        EXPECT_TRUE(s.IsShown());
        // Start and end on the same day are refused too; seven days between them, set below, are
        // accepted.
        al->SetValue(today + wxDateSpan::Days(2));
        EXPECT_FALSE(f.UpdateData(true));
        EXPECT_EQ(hook.last(), "La data di inizio deve essere maggiore della data di fine campagna!");
        al->SetValue(today + wxDateSpan::Days(9));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
    EXPECT_EQ(articolo->m_IDUMSecondo, pz);
    // The weight typed was 3. It passed the check for being above zero and was then replaced by 1,
    // because both units are PZ.
    EXPECT_FLOAT_EQ(articolo->m_PesoSpec, 1.0f);
    EXPECT_EQ(articolo->m_CamAlStatus, DBSTATUS_S_OK);
}

// The code proposal works for an article that has no code yet. The second half repeats the typing
// on an article with a code, where the text must stay as typed.
TEST_P(ArticleCardTest, ANewArticleGetsTheNextCodeWithItsTailSelected)
{
    for (const wchar_t* code : {L"AB001", L"AB002", L"AB003"})
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, PesoSpec", std::to_wstring(ditta) + L", '" + code + L"', 1");
    // Codice is left null, which is what makes this a new article for the card.
    const long nuovo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, PesoSpec, TrexDue", std::to_wstring(ditta) + L", 1, 0");
    auto articolo = Open(nuovo);
    Run(*articolo, {nuovo}, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        // The highest code with this beginning is AB003, so AB becomes AB004. The selection from 2
        // to 5 covers the added 004, so that further typing replaces the proposal.
        code->SetValue("AB");
        EXPECT_EQ(code->GetValue(), "AB004");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        EXPECT_EQ(from, 2);
        EXPECT_EQ(to, 5);
        // While Backspace is down no proposal is made. Codes beginning with A exist, so otherwise
        // the text the user is deleting could be completed again at once.
        Key(code, wxEVT_KEY_DOWN, WXK_BACK);
        code->SetValue("A");
        EXPECT_EQ(code->GetValue(), "A");
        Key(code, wxEVT_KEY_UP, WXK_BACK);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    auto other = Open(caldaia);
    frame->Destroy();
    frame = nullptr;
    Run(*other, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        Edit(&p.first, F::IDC_EDIT_CODICE)->SetValue("AB");
        EXPECT_EQ(Edit(&p.first, F::IDC_EDIT_CODICE)->GetValue(), "AB");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// Another workstation stored the code meanwhile: the card's OK, in its own transaction, finds it
// and proposes the next free one; No keeps the card on the code, Yes stores the proposal.
TEST_P(ArticleCardTest, ACodeAnotherWorkstationStoredMeanwhileIsNotStoredTwice)
{
    const long nuovo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, PesoSpec, TrexDue", std::to_wstring(ditta) + L", 1, 0");
    // Ends the seeding transaction so that another session can see the company and write beside
    // it. With the transaction open, a second writer on SQLite would find the database locked.
    ASSERT_EQ(m_session.Commit(), S_OK);
    {
        // The block closes the second session, with its row already stored, before the card's
        // transaction begins.
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        ASSERT_EQ(other.Execute((L"INSERT INTO Articoli (IDDitta, Codice, PesoSpec) VALUES (" + std::to_wstring(ditta) +
                                 L", 'ART02', 1)")
                                    .c_str()),
                  S_OK);
    }
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    auto articolo = Open(nuovo);
    const int result = Run(*articolo, {nuovo}, [&](CPropSheetEx& s, Pages& p) {
        wxTextCtrl* code = Edit(&p.first, F::IDC_EDIT_CODICE);
        // ChangeValue raises no text event, so the proposal does not step in while typing and the
        // duplicate code reaches the check made on OK.
        code->ChangeValue("ART02");
        Edit(&p.first, F::IDC_EDIT_DESCRIZIONE)->ChangeValue("Valvola");
        // The answer must be queued before the click, because the question is asked and answered
        // inside that call.
        hook.Answer(wxID_NO);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
        ASSERT_TRUE(s.IsModal());
        EXPECT_EQ(hook.last(), wxString::FromUTF8("Il codice ART02 è già assegnato a un altro articolo. Assegnare a "
                                                  "questo articolo il codice ART03?"));
        EXPECT_EQ(code->GetValue(), "ART02");
        hook.Answer(wxID_YES);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    });
    EXPECT_EQ(result, IDOK);
    // The number is raised and its width kept: ART02 gives ART03. The proposal is already in the
    // record when the sheet closes.
    EXPECT_EQ(shvw::Text(articolo->m_Codice), "ART03");
    // The article's own code is no duplicate: OK leaves it alone.
    ASSERT_EQ(articolo->SetData(1), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    auto again = Open(nuovo);
    frame->Destroy();
    frame = nullptr;
    // The hook still holds the messages of the first run, so the count is taken here, and an
    // unchanged count after OK shows that nothing was asked.
    const size_t asked = hook.messages().size();
    EXPECT_EQ(Run(*again, {nuovo}, [&](CPropSheetEx& s, Pages&) { EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK)); }),
              IDOK);
    EXPECT_EQ(hook.messages().size(), asked);
}

// Each button must open its dialog on the entry selected in the card, and after OK the lists are
// read again without losing the selection. The hook answers for the dialogs, so none is really
// shown.
TEST_P(ArticleCardTest, TableDialogsOpenOnTheSelectionAndListsRefillKeepingIt)
{
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // Collects, in the order of opening, which dialog appeared and with which key. For units
        // 1000 is added when the company was passed as well, so that one number checks both: kg +
        // 1000.
        std::vector<std::pair<wxString, long>> opened;
        hook.onDialog = [&](wxDialog* dialog) {
            if (auto* d = dynamic_cast<CUniMisDialog*>(dialog))
                opened.emplace_back("um", d->m_nIDUM + 1000 * (d->m_nIDDitta == ditta));
            else if (auto* d = dynamic_cast<CCategorieDlg*>(dialog))
                opened.emplace_back("cat", d->m_nIDFamArt);
            else if (auto* d = dynamic_cast<CIvaDialog*>(dialog))
                opened.emplace_back("iva", d->m_nIDIva);
            else if (auto* d = dynamic_cast<CVariantiDlg*>(dialog))
                opened.emplace_back("var", d->m_nIDVariante);
            else if (auto* d = dynamic_cast<CCambiDlg*>(dialog))
                opened.emplace_back("cambi", d->m_nIDCambio);
            // OK is what makes the pages fill their lists again.
            return static_cast<int>(wxID_OK);
        };
        // Stands for a unit the user would have added in the dialog; the refilled lists have to
        // contain it.
        Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", std::to_wstring(ditta) + L", 'MT'");
        Command(&f, F::ID_GEST_UM2);
        // After OK both lists by symbol, each keeping its unit.
        EXPECT_EQ(Items(List(&f, F::IDC_COMBO_UM1)), (std::vector<wxString>{"KG", "MT", "PZ"}));
        EXPECT_EQ(List(&f, F::IDC_COMBO_UM1)->GetStringSelection(), "PZ");
        EXPECT_EQ(List(&f, F::IDC_COMBO_UM2)->GetStringSelection(), "KG");
        Command(&f, F::ID_GEST_CAT);
        Command(&f, F::ID_GEST_IVA);
        // This filling differs from the first one: rates stand in brackets, and the rate without a
        // code is listed too. The selection has to survive although the entry's text has changed.
        EXPECT_EQ(Items(List(&f, F::IDC_COMBO_IVA)),
                  (std::vector<wxString>{"", "[10,00%] (Ridotta)", "[22,00%] (Ordinaria)", "[4,00%] (Senza codice)"}));
        EXPECT_EQ(List(&f, F::IDC_COMBO_IVA)->GetStringSelection(), "[22,00%] (Ordinaria)");
        auto* cat = static_cast<CComboBoxExExt*>(f.FindWindow(F::IDC_COMBO_CAT));
        // The category is compared by its key, which does not depend on its place in the refilled
        // list.
        EXPECT_EQ(cat->GetItemData(cat->GetSelection()), tubi);
        ASSERT_TRUE(s.SetActivePage(1));
        Choose(p.second.Groups(), 1, wxEVT_LISTBOX);
        Command(&p.second, S::ID_GEST_VARIANTI);
        ASSERT_TRUE(s.SetActivePage(2));
        auto* zona = static_cast<wxComboBox*>(p.third.FindWindow(T::IDC_COMBO_ZONA));
        SetItalia(&p.third, false); // the first row shown is Italian
        Choose(zona, Find(zona, "Zimbabwe"), wxEVT_COMBOBOX);
        Command(&p.third, T::ID_GEST_CAMBIO);
        // The hook holds references to variables of this script, so it is removed before they go
        // out of scope.
        hook.onDialog = nullptr;
        const std::vector<std::pair<wxString, long>> expected = {
            {"um", kg + 1000}, {"cat", tubi}, {"iva", iva22}, {"var", taglia}, {"cambi", zimbabwe}};
        EXPECT_EQ(opened, expected);
        EXPECT_EQ(zona->GetStringSelection(), "Zimbabwe");
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// The card does not open suppliers itself but asks the host frame by message and acts on the key
// returned. The frame's answers are scripted here.
TEST_P(ArticleCardTest, NewAndOpenSupplierGoThroughTheHostFrame)
{
    const long nuovo = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Vettore",
                              std::to_wstring(ditta) + L", 'F010', 'Nuovo fornitore', 0");
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // The frame will answer the request for a new supplier with the key inserted above, and
        // the card has to select that supplier and show its code.
        frame->ScriptAnswer(WM_RECORDNEW, F::kViewKindFornitori, nuovo);
        Command(&f, F::ID_NEW_FORN);
        EXPECT_EQ(List(&f, F::IDC_COMBO_FORN)->GetStringSelection(), "Nuovo fornitore");
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_CODFORN)->GetValue(), "F010");
        // An answer of 0 means that nothing was changed, so the selection stays as it was.
        frame->ScriptAnswer(WM_RECORDOPEN, F::kViewKindFornitori, 0);
        Command(&f, F::ID_OPEN_FORN);
        EXPECT_EQ(List(&f, F::IDC_COMBO_FORN)->GetStringSelection(), "Nuovo fornitore");
        std::vector<WPARAM> kinds;
        FrameMessages(WM_DATACHANGED, &kinds);
        // One notice for the two commands together, with 2 as its parameter.
        EXPECT_EQ(kinds, (std::vector<WPARAM>{2}));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// Leaving the kit type would delete the composition, so it is refused while the kit appears in a
// delivery note. Both articles are put in the same note, so the second half shows that the check
// depends on leaving the kit type and not on the use alone.
TEST_P(ArticleCardTest, LeavingKitForAnArticleInUseIsRefusedAndOtherTypesCheckNothing)
{
    Insert(L"ArtInKit", L"IDArtInKit", L"IDKit, IDArticolo, Qt, IDUM",
           std::to_wstring(kit) + L", " + std::to_wstring(caldaia) + L", 1, " + std::to_wstring(pz));
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta", std::to_wstring(ditta));
    for (long article : {kit, caldaia})
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo", std::to_wstring(bolla) + L", " + std::to_wstring(article));
    auto articolo = Open(kit);
    Run(*articolo, {kit}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        EXPECT_EQ(List(&f, F::IDC_COMBO_TIPO)->GetSelection(), F::TIPO_KIT);
        Choose(List(&f, F::IDC_COMBO_TIPO), 0);
        EXPECT_EQ(hook.last(), "Articolo utilizzato nei d.d.t., impossibile eliminare!");
        // The refusal also puts the list back on the kit type, and the composition counted below
        // is untouched.
        EXPECT_EQ(List(&f, F::IDC_COMBO_TIPO)->GetSelection(), F::TIPO_KIT);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM ArtInKit WHERE IDKit = " + std::to_wstring(kit)), 1);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    auto standard = Open(caldaia);
    frame->Destroy();
    frame = nullptr;
    Run(*standard, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        const size_t seen = hook.messages().size();
        // The boiler is in the delivery note as well, but it is no kit and has no composition to
        // lose, so the change goes through without a message.
        Choose(List(&p.first, F::IDC_COMBO_TIPO), 3);
        EXPECT_EQ(hook.messages().size(), seen);
        EXPECT_EQ(List(&p.first, F::IDC_COMBO_TIPO)->GetSelection(), 3);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(ArticleCardTest, TheKitButtonOpensTheCompositionAndPricesAKitWithoutPrice)
{
    // Caldaia costs 100.00 a PZ and weighs 2 KG a PZ: 4 KG of it are 200.00.
    Insert(L"ArtInKit", L"IDArtInKit", L"IDKit, IDArticolo, Qt, IDUM",
           std::to_wstring(kit) + L", " + std::to_wstring(caldaia) + L", 3, " + std::to_wstring(pz));
    Insert(L"ArtInKit", L"IDArtInKit", L"IDKit, IDArticolo, Qt, IDUM",
           std::to_wstring(kit) + L", " + std::to_wstring(caldaia) + L", 4, " + std::to_wstring(kg));
    auto articolo = Open(kit);
    Run(*articolo, {kit}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        std::vector<std::pair<long, long>> opened;
        // The hook reads this variable at each opening, so changing it switches the dialogs from
        // Cancel to OK without installing another hook.
        int answer = wxID_CANCEL;
        hook.onDialog = [&](wxDialog* dialog) {
            if (auto* d = dynamic_cast<CKitDlg*>(dialog))
                opened.emplace_back(d->m_nIDKit, d->m_nIDDitta);
            return answer;
        };
        // The page has several child windows and gives no direct access to this bar, so it is
        // recognised by the tool it contains.
        wxToolBar* kitBar = nullptr;
        for (wxWindow* child : f.GetChildren())
            if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->FindById(F::ID_GEST_KIT))
                kitBar = bar;
        ASSERT_NE(kitBar, nullptr);
        EXPECT_TRUE(kitBar->GetToolEnabled(F::ID_GEST_KIT));
        Command(&f, F::ID_GEST_KIT); // Annulla: nothing computed
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PREZZO)->GetValue(), "");
        answer = wxID_OK;
        Command(&f, F::ID_GEST_KIT);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PREZZO)->GetValue(), "500,00"); // 3 × 100 + 4 × 100 ÷ 2
        // An article with its own price keeps it; another type has no kit to open.
        Edit(&f, F::IDC_EDIT_PREZZO)->ChangeValue("80,00");
        // Moves the typed 80,00 into the record, as ChangeValue alone tells the page nothing. From
        // here on the article has a price of its own.
        ASSERT_TRUE(f.UpdateData(true));
        Command(&f, F::ID_GEST_KIT);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_PREZZO)->GetValue(), "80,00");
        Choose(List(&f, F::IDC_COMBO_TIPO), 0); // the kit is used nowhere: its composition goes
        EXPECT_FALSE(kitBar->GetToolEnabled(F::ID_GEST_KIT));
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM ArtInKit WHERE IDKit = " + std::to_wstring(kit)), 0);
        // The tool is disabled, but Command goes past the bar, so this reaches the handler. It
        // must open nothing for an article that is no longer a kit.
        Command(&f, F::ID_GEST_KIT);
        hook.onDialog = nullptr;
        // Three openings, with Cancel, with OK and with a price already set; the fourth command
        // adds none.
        EXPECT_EQ(opened, (std::vector<std::pair<long, long>>(3, {kit, ditta})));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

// A variant can be used in four kinds of documents, each refused with its own message. The test
// gives it one use in each kind and removes them one at a time, until only the question remains.
TEST_P(ArticleCardTest, AVariantInUseIsNotDeletedAndAnUnusedOneAfterTheQuestion)
{
    const std::wstring a = std::to_wstring(caldaia);
    const long v = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione", a + L", 'Usata'");
    const long libera = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione", a + L", 'Libera'");
    const std::wstring d = std::to_wstring(ditta), vs = std::to_wstring(v);
    // Uses from the last check to the first: each round removes the one the page reported.
    const long bolla = Insert(L"Bolle", L"IDBolla", L"IDDitta", d);
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta", d);
    const long ordine = Insert(L"Ordini", L"IDOrdine", L"IDDitta", d);
    const long operazione = Insert(L"Operazioni", L"IDOperazione", L"IDDitta", d);
    Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, IDVariante", std::to_wstring(bolla) + L", " + a + L", " + vs);
    Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDVariante",
           std::to_wstring(fattura) + L", " + a + L", " + vs);
    Insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, IDArticolo, IDVariante", std::to_wstring(ordine) + L", " + a + L", " + vs);
    Insert(L"ArtOpe", L"IDArtOpe", L"IDOperazione, IDArticolo, IDVariante",
           std::to_wstring(operazione) + L", " + a + L", " + vs);
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(1));
        S& page = p.second;
        EXPECT_EQ(Items(page.Variants()), (std::vector<wxString>{"Libera", "Usata"}));
        // The array follows the order in which the page looks for uses. In another order the first
        // message would not match, because several uses exist at the same time.
        const struct {
            const wchar_t* table;
            const char* message;
        } checks[] = {
            {L"SottoBolle", "Impossibile eliminare la variante in quanto usata nei d.d.t. Eliminare tutte le "
                            "registrazioni e riprovare!"},
            {L"SottoFatture", "Impossibile eliminare la variante in quanto usata nelle fatture. Eliminare tutte le "
                              "registrazioni e riprovare!"},
            {L"SottoOrdini", "Impossibile eliminare la variante in quanto usata negli ordini. Eliminare tutte le "
                             "registrazioni e riprovare!"},
            {L"ArtOpe", "Impossibile eliminare la variante in quanto usata nei lavori od operazioni. Eliminare tutte "
                        "le registrazioni e riprovare!"},
        };
        Choose(page.Variants(), 1, wxEVT_LISTBOX);
        for (const auto& check : checks) {
            Command(&page, S::ID_DELETE_VARIANTE);
            EXPECT_EQ(hook.last(), check.message);
            ASSERT_EQ(Count(L"SELECT COUNT(*) FROM VarArt WHERE IDVarArt = " + vs), 1);
            // Scalar serves here just to run the statement. With this use gone, the next round
            // gets as far as the next check.
            Scalar((L"DELETE FROM " + std::wstring(check.table) + L" WHERE IDVariante = " + vs).c_str());
        }
        // With no use left the page asks before deleting. No must leave the row, and the same
        // command with Yes removes it.
        hook.Answer(wxID_NO);
        Command(&page, S::ID_DELETE_VARIANTE);
        EXPECT_EQ(hook.last(), "Eliminare la variante selezionata?");
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM VarArt WHERE IDVarArt = " + vs), 1);
        hook.Answer(wxID_YES);
        Command(&page, S::ID_DELETE_VARIANTE);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM VarArt WHERE IDVarArt = " + vs), 0);
        EXPECT_EQ(Items(page.Variants()), (std::vector<wxString>{"Libera"}));
        // Once the second entry is deleted the selection moves to the one before it.
        EXPECT_EQ(page.Variants()->GetSelection(), 0);
        // Deleting the first entry leaves none selected.
        hook.Answer(wxID_YES);
        Command(&page, S::ID_DELETE_VARIANTE);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM VarArt WHERE IDVarArt = " + std::to_wstring(libera)), 0);
        EXPECT_EQ(page.Variants()->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(page.ToolBar()->GetToolEnabled(S::ID_DELETE_VARIANTE));
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
}

TEST_P(ArticleCardTest, PriceListsCheckZonesCoupleAmountsAndSaveItalianRowsWithoutState)
{
    // A width other than the one set at the end, so the last check can tell a stored value from
    // one that was there before.
    GetAppProfile().WriteProfileInt("Settings", "ListCol1", 100);
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        ASSERT_TRUE(s.SetActivePage(2));
        T& t = p.third;
        CListCtrl* list = t.List();
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0, 0), "Caldaia");
        EXPECT_EQ(list->GetItemText(1, 2), "CHF 200,00");
        // The countervalue is the foreign price divided by the rate: 200 francs at 2 make 100,00.
        EXPECT_EQ(list->GetItemText(1, 3), "100,00");
        auto* zona = static_cast<wxComboBox*>(t.FindWindow(T::IDC_COMBO_ZONA));
        auto* italia = static_cast<wxCheckBox*>(t.FindWindow(T::IDC_CHECK_ITALIA));
        wxTextCtrl* prezzo = Edit(&t, T::IDC_EDIT_PREZZO);
        wxTextCtrl* contro = Edit(&t, T::IDC_EDIT_CONTROVALORE);
        // The first row (Lombardia) is shown: Italian, the regions listed.
        EXPECT_TRUE(italia->GetValue());
        EXPECT_EQ(zona->GetValue(), "Lombardia");
        // Select the foreign row: the states, with an empty entry first.
        list->SelectItem(1);
        EXPECT_FALSE(italia->GetValue());
        EXPECT_EQ(Items(zona), (std::vector<wxString>{"", "Atlantide", "Svizzera", "Zimbabwe"}));
        EXPECT_EQ(prezzo->GetValue(), "CHF 200,00");
        // Both ways with a rate; a null rate takes the countervalue; a zero rate divides nothing.
        prezzo->SetValue("300");
        // 300 divided by the rate of 2; the other way round, a countervalue of 50 gives a price of
        // 100 francs.
        EXPECT_EQ(contro->GetValue(), "150,00");
        contro->SetValue("50");
        EXPECT_EQ(prezzo->GetValue(), "CHF 100,00");
        Choose(zona, Find(zona, "Zimbabwe"), wxEVT_COMBOBOX);
        // Without a rate the price cannot be computed, so it takes over the countervalue of 50,
        // with no currency symbol before it.
        EXPECT_EQ(prezzo->GetValue(), "50,00");
        prezzo->SetValue("80");
        // Still the 50 typed earlier: a new price does not touch the countervalue when no rate
        // links the two.
        EXPECT_EQ(contro->GetValue(), "50");
        Choose(zona, Find(zona, "Atlantide"), wxEVT_COMBOBOX);
        EXPECT_EQ(prezzo->GetValue(), "50,00");
        prezzo->SetValue("90");
        EXPECT_EQ(contro->GetValue(), "50");
        // The zone checks.
        zona->ChangeValue("Narnia");
        Command(&t, T::ID_SAVE_ROW);
        EXPECT_EQ(hook.last(), "Occorre selezionare uno stato dalla lista!");
        // Both the selected entry and the text have to be cleared, so that the page really finds
        // an empty zone.
        zona->SetSelection(wxNOT_FOUND);
        zona->ChangeValue("");
        Command(&t, T::ID_ADD_ROW);
        EXPECT_EQ(hook.last(), "La zona non può avere valore nullo!");
        EXPECT_EQ(list->GetItemCount(), 2);
        // The foreign row switched to an Italian zone: its state goes.
        SetItalia(&t, true);
        zona->SetValue("Veneto");
        prezzo->SetValue("40");
        // Saving rewrites the selected row in place, which is why the query looks for the key of
        // the former Swiss row and the list still has it at index 1.
        Command(&t, T::ID_SAVE_ROW);
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Listini WHERE IDStato IS NULL AND Italia = 1 AND RegZona = 'Veneto' "
                        L"AND Prezzo = 40 AND IDListino = " + std::to_wstring(ginevra)),
                  1);
        EXPECT_EQ(list->GetItemText(1, 1), "Veneto");
        // Sorting by price compares amounts: 40 before 50.
        t.SortList(2, true);
        EXPECT_EQ(list->GetItemText(0, 2), "40,00");
        // F5 asks the frame to update the rates.
        Command(&t, T::ID_UPT_CAM);
        EXPECT_EQ(FrameMessages(WM_UPDATECAMBI).size(), 1u);
        // The width is written to the profile when the sheet closes, even with Cancel, and is read
        // back below after Run has returned.
        list->SetColumnWidth(1, 137);
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    EXPECT_EQ(GetAppProfile().GetProfileInt("Settings", "ListCol1", 0), 137);
}

// Moving to another record stores the current one first, and the move does not take place if
// storing is refused. Afterwards the same record object holds the next article and the three pages
// show it.
TEST_P(ArticleCardTest, NavigationStoresTheArticleAndShowsTheNextOnAllPages)
{
    const long vk = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, Prezzo, CodArt",
                           std::to_wstring(kit) + L", 'Variante del kit', 5, '11111'");
    auto articolo = Open(caldaia);
    EXPECT_EQ(Run(*articolo, {caldaia, kit}, [&](CPropSheetEx& s, Pages& p) {
        F& f = p.first;
        // Visits every page once so that their windows exist, then returns to the first. The
        // controls of the second and third page are read after the move without those pages being
        // shown again.
        ASSERT_TRUE(s.SetActivePage(1));
        ASSERT_TRUE(s.SetActivePage(2));
        ASSERT_TRUE(s.SetActivePage(0));
        // No article has the key -3, so the page answers 0 and stays where it is.
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 1, -3), 0);
        // A refused store keeps the article.
        Edit(&f, F::IDC_EDIT_PESOSPEC)->ChangeValue("0");
        // The weight of 0 fails the check of the page, so the request for an existing article is
        // answered with 0 too and the record remains the boiler.
        EXPECT_EQ(SendMessage(&f, WM_SELVAL, 1, kit), 0);
        EXPECT_EQ(articolo->m_IDArticolo, caldaia);
        Edit(&f, F::IDC_EDIT_PESOSPEC)->ChangeValue("2");
        Edit(&f, F::IDC_EDIT_DESCRIZIONE)->ChangeValue("Caldaia nuova");
        // The sheet's own button takes the whole path: it asks the list view for the key after the
        // boiler, which is the kit, and passes it on to the pages.
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        s.ProcessWindowEvent(next);
        EXPECT_EQ(articolo->m_IDArticolo, kit);
        // The test never calls SetData here, so the new description can be in the table only
        // because the navigation wrote it.
        EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Articoli WHERE Descrizione = 'Caldaia nuova' AND IDArticolo = " +
                        std::to_wstring(caldaia)),
                  1);
        EXPECT_EQ(Edit(&f, F::IDC_EDIT_DESCRIZIONE)->GetValue(), "Kit caldaia");
        EXPECT_EQ(List(&f, F::IDC_COMBO_TIPO)->GetSelection(), F::TIPO_KIT);
        EXPECT_EQ(Items(p.second.Variants()), (std::vector<wxString>{"Variante del kit"}));
        EXPECT_EQ(Edit(&p.second, S::IDC_EDIT_CODART)->GetValue(), "11111");
        ASSERT_EQ(p.third.List()->GetItemCount(), 1);
        EXPECT_EQ(p.third.List()->GetItemText(0, 1), "Veneto");
        EXPECT_EQ(p.third.List()->GetItemText(0, 0), "Kit caldaia");
        (void)vk;
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_OK));
    }), IDOK) << hook.last();
}

// Next appears on the pages that have a successor, Back on those with a predecessor, and Finish on
// the last one in place of Next.
TEST_P(ArticleCardTest, AsAWizardEachPageOffersItsButtons)
{
    const long nuovo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, PesoSpec, TrexDue", std::to_wstring(ditta) + L", 1, 0");
    auto articolo = Open(nuovo);
    Run(
        *articolo, {nuovo},
        [&](CPropSheetEx& s, Pages&) {
            auto state = [&s] {
                // The buttons are set while events are handled, so the queue is emptied before
                // they are read.
                testenv::PumpEvents();
                // A button counts as offered when it is both visible and enabled, whichever of the
                // two ways the sheet uses to withhold it.
                auto on = [&s](int id) { return s.FindWindow(id)->IsShown() && s.FindWindow(id)->IsEnabled(); };
                return std::vector<bool>{on(ID_WIZBACK), on(ID_WIZNEXT), on(ID_WIZFINISH)};
            };
            EXPECT_EQ(state(), (std::vector<bool>{false, true, false}));
            ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
            EXPECT_EQ(state(), (std::vector<bool>{true, true, false})) << hook.last();
            ASSERT_TRUE(testenv::ClickButton(&s, ID_WIZNEXT));
            EXPECT_EQ(state(), (std::vector<bool>{true, false, true}));
            EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
        },
        true);
}

// The help command builds its address from the server set in the profile. With no server nothing
// may be opened.
TEST_P(ArticleCardTest, HelpOpensTheArticlesPageOnEveryPageOnlyWithASiteHost)
{
    std::vector<wxString> opened;
    // Replaces the opening of a browser by a note of the address. It refers to a local variable,
    // so TearDown takes it out again.
    SetAddressLauncher([&opened](const wxString& address) {
        opened.push_back(address);
        return true;
    });
    auto articolo = Open(caldaia);
    Run(*articolo, {caldaia}, [&](CPropSheetEx& s, Pages& p) {
        // Both rounds visit the three pages. The first, with an empty server, must add nothing, so
        // three entries in all come from the second.
        for (const wxString server : {"", "https://sito.example"}) {
            GetAppProfile().WriteProfileString("Update", "Server", server);
            for (int page = 0; page < 3; ++page) {
                ASSERT_TRUE(s.SetActivePage(page));
                Command(s.GetPage(page), ID_HELP);
            }
        }
        EXPECT_TRUE(testenv::ClickButton(&s, wxID_CANCEL));
    });
    EXPECT_EQ(opened, std::vector<wxString>(3, "https://sito.example/video/viewmovie.php?idmovie=3"));
}

// Instantiates the parameterised tests for the engines; without an instantiation googletest would
// run none of them.
SHVW_ENGINES(ArticleCardTest);

} // namespace
