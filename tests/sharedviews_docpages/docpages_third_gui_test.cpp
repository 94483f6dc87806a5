// The rows page under Xvfb on both engines: its chrome, the layout each causal gives, the
// parties' defaults, every figure of a row, the totals, prices and the party's currency.
#include "ThirdMovTest.h"

#include "ComboBoxExExt.h"
#include "StatementElsewhere.h"
#include "db/Utf8.h"
#include "docpages/ThirdMov.h"
#include "ui/ListCtrl.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcscreen.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

using docpagestest::DocSheetGuiTest;
using testenv::DocSheetKind;
using testenv::DocSheetMode;

namespace {

using docpagestest::ThirdMovTest;
using T = CThirdMov;
using D = MOVIMENTI::DocumentColumns;

// Most checks run inside the callback handed to RunPage, which gets the live page. An ASSERT that
// fails there returns only from that callback, so code after the RunPage call still runs.
TEST_P(ThirdMovTest, SetUpPlacesTheToolbarsFillsTheCombosAndNamesTheKeys)
{
    // A VAT code without a rate shows its description alone; one without description is left out.
    Exec(L"INSERT INTO Iva (Codice, Descrizione, IDDitta) VALUES ('ES', 'Esente', " + N(fx.ditta) + L")");
    Exec(L"INSERT INTO Iva (Codice, IDDitta, Valore) VALUES ('ZZ', " + N(fx.ditta) + L", 0.1)");
    RunPage(false, rows.contoLavoro, [&](T& page) {
        EXPECT_EQ(page.ArticleCombo()->GetString(0), T::kDescrizioneGenerica);
        std::vector<wxString> vat;
        for (unsigned n = 0; n < page.VatCombo()->GetCount(); ++n)
            vat.push_back(page.VatCombo()->GetString(n));
        // The blank first entry is the choice of no code. The rate is stored as a fraction, so
        // 0.22 reads 22,00%, and 'ZZ' with its 0.1 appears nowhere because it has no text to show.
        EXPECT_EQ(vat, (std::vector<wxString>{"", "Aliquota 22% (22,00%)", "Esente"}));

        const wxRect list = page.Rows()->GetRect();
        const wxRect bar = page.RowsToolBar()->GetRect();
        // GetBottom is the last pixel inside the list, so the + 1 steps to the first pixel below
        // it and the 5 is the gap. The same reckoning with GetRight places the article's toolbar
        // beside its combo.
        EXPECT_EQ(bar.y, list.GetBottom() + 1 + 5);
        // Centring halves an odd difference now and then, so one pixel either way is accepted.
        EXPECT_NEAR(bar.x, list.x + (list.width - bar.width) / 2, 1);
        EXPECT_EQ(page.RowsToolBar()->GetToolsCount(), 6u);
        const wxRect combo = page.ArticleCombo()->GetRect();
        const wxWindow* articleBar = nullptr;
        // The page has several toolbars among its children. The one wanted is recognised by a tool
        // it holds, and the cast gives null for children of other kinds, which are passed over.
        for (wxWindow* child : page.GetChildren())
            if (auto* toolbar = dynamic_cast<wxToolBar*>(child); toolbar && toolbar->FindById(T::ID_NEW_ART))
                articleBar = toolbar;
        ASSERT_NE(articleBar, nullptr);
        // Beside the combo and centred on it, clear of the commission field on the next line.
        const wxRect bar3 = articleBar->GetRect();
        EXPECT_EQ(bar3.x, combo.GetRight() + 1 + 5);
        EXPECT_NEAR(bar3.y + bar3.height / 2, combo.y + combo.height / 2, 1);
        EXPECT_FALSE(bar3.Intersects(page.FindWindow(T::IDC_EDIT_PROVVIGIONE)->GetRect()));
        EXPECT_FALSE(bar3.Intersects(page.FindWindow(T::IDC_EDIT_DESCRIZIONE)->GetRect()));

        // A wider sheet (its widest page decides) gives the list the page's width, margins kept,
        // and the rows toolbar stays centred under it.
        page.SetSize(page.GetSize() + wxSize(300, 0));
        const wxRect wide = page.Rows()->GetRect();
        EXPECT_EQ(wide.x, list.x);
        // The right margin has to equal the left one. With a list at x 8 and 600 wide, GetRight is
        // 607, and 607 + 1 + 8 gives a client width of 616.
        EXPECT_EQ(wide.GetRight() + 1 + wide.x, page.GetClientSize().x);
        EXPECT_EQ(wide.width, list.width + 300);
        const wxRect wideBar = page.RowsToolBar()->GetRect();
        EXPECT_NEAR(wideBar.x, wide.x + (wide.width - wideBar.width) / 2, 1);

        EXPECT_EQ(page.ToolTip(T::ID_ESPLOSIONE), "Esplodi Righe (Ctrl+E)");
        EXPECT_EQ(page.ToolTip(T::ID_NEW_CANT), "Nuovo Cantiere (Ctrl+A)");
        // The site layout takes Ctrl+A and Ctrl+B for its own commands.
        EXPECT_EQ(page.KeyCommand('A'), T::ID_NEW_CANT);
        EXPECT_EQ(page.KeyCommand('B'), T::ID_OPEN_CANT);
        EXPECT_FALSE(page.HasReader());
    });
    // The same key means something else under another causal: with "completa" Ctrl+A makes a new
    // vehicle entry instead of a site, so the key table has to follow the layout.
    RunPage(false, C("completa"), [&](T& page) { EXPECT_EQ(page.KeyCommand('A'), T::ID_NEW_AUTO); });
}

// The discounts and the commission are painted in a tint, not in the grey of a disabled field,
// whatever the tooltips' colour of the theme (a black one on GTK).
TEST_P(ThirdMovTest, TheDiscountAndCommissionFieldsShowATint)
{
    // The distance between the strongest and the weakest channel tells a tint from a grey. Any
    // grey gives 0, while (255, 240, 200) gives 55.
    auto spread = [](const wxColour& c) {
        return std::max({c.Red(), c.Green(), c.Blue()}) - std::min({c.Red(), c.Green(), c.Blue()});
    };
    RunPage(false, C("completa"), [&](T& page) {
        // The test reads pixels from the display, so the pending paint events must be handled
        // first; otherwise the screen may still show what was there before the fields were drawn.
        testenv::PumpEvents();
        for (int id : {T::IDC_EDIT_SCONTO1, T::IDC_EDIT_SCONTO2, T::IDC_EDIT_SCONTO3, T::IDC_EDIT_PROVVIGIONE}) {
            wxWindow* field = page.FindWindow(id);
            ASSERT_TRUE(field->IsShownOnScreen()) << id;
            const wxColour set = field->GetBackgroundColour();
            EXPECT_GE(spread(set), 40) << id;
            // The three channels must add up to more than 510, an average above 170 each. Together
            // with the spread this asks for a colour that is both visible and light.
            EXPECT_GT(set.Red() + set.Green() + set.Blue(), 3 * 170) << id; // pale: the text stays readable
            // What the display shows inside the field, left of any text.
            const wxRect r = field->GetScreenRect();
            // The colour set on the control does not prove what gets painted, since the theme may
            // draw over it. The field's area is therefore copied from the screen and looked at as
            // well.
            wxBitmap shot(r.width, r.height);
            wxMemoryDC dc(shot);
            wxScreenDC screen;
            dc.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
            // The bitmap must be taken out of the memory DC before it is converted; while it is
            // still selected there its contents may not be read reliably.
            dc.SelectObject(wxNullBitmap);
            const wxImage image = shot.ConvertToImage();
            // Three pixels in from the left and halfway down lies past the border and ahead of the
            // text, so the sample is the field's background.
            const wxColour shown(image.GetRed(3, r.height / 2), image.GetGreen(3, r.height / 2), image.GetBlue(3, r.height / 2));
            EXPECT_GE(spread(shown), 40) << id << " " << shown.GetAsString(wxC2S_HTML_SYNTAX);
        }
    });
}

// What the display shows at a point of the screen.
wxColour ShownAt(const wxPoint& at)
{
    // A single pixel is copied from the real display, so the point is in screen coordinates and
    // whatever window covers it is what gets read. Callers need the page visible and already
    // painted.
    wxBitmap shot(1, 1);
    wxMemoryDC dc(shot);
    wxScreenDC screen;
    dc.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = shot.ConvertToImage();
    return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

// On a tab page the toolbars show the page under them, not a band of the toolbars' grey.
TEST_P(ThirdMovTest, TheToolbarsShowThePageUnderThem)
{
    RunPage(false, C("completa"), [&](T& page) {
        testenv::PumpEvents();
        int checked = 0;
        for (wxWindow* child : page.GetChildren()) {
            auto* toolbar = dynamic_cast<wxToolBar*>(child);
            // A hidden toolbar has to be skipped: the screen at its place shows something else,
            // and the comparison would say nothing about the toolbar.
            if (!toolbar || !toolbar->IsShownOnScreen())
                continue;
            // The count keeps the test from passing with nothing compared, as it would if no
            // toolbar were found or shown.
            ++checked;
            // Both samples lie on the same line, one pixel below the toolbar's top. For a toolbar
            // at (100, 50) they are (101, 51) inside it and (98, 51) on the page.
            const wxRect r = toolbar->GetScreenRect();
            // The toolbar's corner against the page just left of it.
            EXPECT_EQ(ShownAt(r.GetTopLeft() + wxPoint(1, 1)).GetAsString(wxC2S_HTML_SYNTAX),
                      ShownAt(wxPoint(r.x - 2, r.y + 1)).GetAsString(wxC2S_HTML_SYNTAX))
                << toolbar->GetToolsCount() << " tools at " << r.x << "," << r.y;
        }
        EXPECT_GE(checked, 4); // the rows', the article's, the VAT's and the lot's at least
    });
}

TEST_P(ThirdMovTest, AReaderPortThatIsNoTerminalGivesNoReaderAndNoPoll)
{
    // CreateTempFileName also creates the file, so the configured port exists and can be opened.
    // The page has to turn it down for not being a terminal, not merely for being absent.
    const wxString file = wxFileName::CreateTempFileName("lettore");
    GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", file);
    GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", "Parity", 0x400); // a flag, not a byte
    RunPage(false, C("completa"), [&](T& page) {
        EXPECT_FALSE(page.HasReader());
        EXPECT_FALSE(page.IsReaderPolling());
    });
    // The file goes only after RunPage has returned, when the page no longer has any use for the
    // port.
    wxRemoveFile(file);
}

TEST_P(ThirdMovTest, WidthsAndOrderAreSavedPerLayoutAndADamagedOrderIsIgnored)
{
    CProfile& profile = GetAppProfile();
    // A stored order of the right length that names each column once is applied.
    std::vector<int> order(16);
    // The reversed order, 15 down to 0, names each of the sixteen columns once, which is what
    // makes a stored order acceptable.
    for (int n = 0; n < 16; ++n)
        order[n] = 15 - n;
    auto bytes = docpages::EncodeOrder(order);
    profile.WriteProfileBinary("Lists", "NormFABolle", bytes.data(), static_cast<UINT>(bytes.size()));
    profile.WriteProfileInt("Lists", "ColMovRow3", 140);
    RunDocument(rows.bollaRighe, [&](T& page) {
        EXPECT_EQ(page.Rows()->GetColumnOrderArray(), order);
        EXPECT_EQ(page.Rows()->GetColumnWidth(3), 140);
        // Five pixels would leave the column all but invisible. The width is raised to
        // kMinColumnWidth when it is stored, as the profile shows after the document is closed.
        page.Rows()->SetColumnWidth(2, 5);
        std::vector<int> changed(16);
        // Each column moves one place: 1, 2, up to 15, then 0. Unlike the reversal above, this
        // order is not its own inverse, so a first entry of 1 also shows which way it is stored;
        // the inverse would begin with 15.
        for (int n = 0; n < 16; ++n)
            changed[n] = (n + 1) % 16;
        page.Rows()->SetColumnOrderArray(changed);
    });
    // Widths and order are read back only after RunDocument has returned, because the page writes
    // them by the time it is gone.
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColMovRow2", 0), docpages::kMinColumnWidth);
    std::vector<BYTE> saved;
    ASSERT_TRUE(profile.GetProfileBinary("Lists", "NormFABolle", saved));
    const auto decoded = docpages::DecodeOrder(saved, 16);
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)[0], 1);

    // Too short, a column missing or repeated: ignored, the natural order shown.
    std::vector<int> natural(16);
    for (int n = 0; n < 16; ++n)
        natural[n] = n;
    std::vector<int> repeated = natural;
    // Column 4 now stands twice and column 3 is missing, while the length is still right, so a
    // check of the length alone would let it through.
    repeated[3] = 4;
    for (const std::vector<BYTE>& damaged : {docpages::EncodeOrder({1, 0}), docpages::EncodeOrder(repeated),
                                             std::vector<BYTE>(63, 0)}) {
        // Each damaged value is written just before its own run, since a page that closes stores
        // its order and would overwrite one written earlier. The last value, 63 bytes, cannot be
        // split into sixteen entries of equal size.
        profile.WriteProfileBinary("Lists", "NormFABolle", damaged.data(), static_cast<UINT>(damaged.size()));
        RunDocument(rows.bollaRighe, [&](T& page) { EXPECT_EQ(page.Rows()->GetColumnOrderArray(), natural); });
    }
}

// What each causal makes of the page: flags, kinds, layout and the columns' captions.
struct Activation {
    // This name is looked up with C(), except for "contoLavoro", whose id comes from the fixture's
    // rows. It also labels the failures of its case through SCOPED_TRACE.
    const char* causal;
    bool invoice, fatturare, automezzi, contoLav, descGen;
    // In this table tipoFatt is -1 for every document that is not an invoice, and 0, 1 or 3 for
    // the invoices.
    long tipoDa, tipoA, tipoFatt;
    size_t columns;
    // Null where the layout has just five columns, so that there is no caption at index 5 to
    // compare.
    const wchar_t* column5;
};

TEST_P(ThirdMovTest, EachCausalGivesItsFlagsKindsLayoutAndColumns)
{
    // The number of columns follows from the flags. An invoiced document has 16, or 12 when it
    // concerns vehicles or contract work; one not invoiced has 5, or 7 with vehicles.
    const Activation cases[] = {
        {"semplice", false, false, false, false, false, 1, 3, -1, 5, nullptr},
        {"completa", false, true, false, false, false, 1, 3, -1, 16, L"Prezzo/Costo"},
        {"vendita", false, true, false, false, false, 3, 0, -1, 16, L"Prezzo/Costo"},
        {"autoFornitore", false, true, true, false, false, 2, -1, -1, 12, L"Automezzo"},
        {"autoMagazzino", false, false, true, false, false, 3, -1, -1, 7, L"Automezzo"},
        {"contoLavoro", false, true, false, true, true, 3, 4, -1, 12, L"Codice Cantiere"},
        {"ddtFornitori", true, true, false, false, true, 2, -1, 0, 16, L"Prezzo/Costo"},
        {"ddtClienti", true, true, false, false, true, -1, 0, 0, 16, L"Prezzo/Costo"},
        {"accompagnatoria", true, true, false, false, false, 1, 3, 1, 16, L"Prezzo/Costo"},
        {"carburante", true, true, true, false, true, 2, -1, 1, 12, L"Automezzo"},
        {"fatturaFornitori", true, true, false, false, true, 2, -1, 3, 16, L"Prezzo/Costo"},
        {"fatturaClienti", true, true, false, false, true, 0, 0, 3, 16, L"Prezzo/Costo"},
    };
    for (const Activation& c : cases) {
        SCOPED_TRACE(c.causal);
        // The name is made a std::string before it is compared, because == on two char pointers
        // would compare their addresses and not their text.
        const long causal = std::string(c.causal) == "contoLavoro" ? rows.contoLavoro : C(c.causal);
        RunPage(c.invoice, causal, [&](T& page) {
            EXPECT_EQ(page.IsFatturare(), c.fatturare);
            EXPECT_EQ(page.IsAutomezzi(), c.automezzi);
            EXPECT_EQ(page.IsContoLav(), c.contoLav);
            EXPECT_EQ(page.IsDescGen(), c.descGen);
            EXPECT_EQ(page.TipoDa(), c.tipoDa);
            EXPECT_EQ(page.TipoA(), c.tipoA);
            EXPECT_EQ(page.TipoFatt(), c.tipoFatt);
            const auto captions = Captions(page);
            // This has to be an ASSERT: the lines below index the captions, and a layout with too
            // few columns must leave the callback before they do.
            ASSERT_EQ(captions.size(), c.columns);
            EXPECT_EQ(captions[0], "Riga");
            if (c.column5) {
                EXPECT_EQ(captions[5], c.column5);
            }
            // Item data: 1 for the columns sorted as numbers.
            if (c.fatturare && !c.automezzi && !c.contoLav) {
                // These indexes hold for the full layout of 16 columns only. There column 5 is the
                // price, sorted as a number, and column 12 the VAT rate, whose cell is text such
                // as 22,00%.
                EXPECT_EQ(page.Rows()->GetColumnData(5), 1);
                EXPECT_EQ(page.Rows()->GetColumnData(12), 0);
            }
            EXPECT_TRUE(page.Header().IsAscending(0));
        });
    }
}

TEST_P(ThirdMovTest, LeavingARefuellingCausalStoresTheVehicleColumnsUnderTheirOwnEntries)
{
    CProfile& profile = GetAppProfile();
    // The ordinary layout gets a width of its own beforehand. If the vehicle layout read or wrote
    // this entry, the 77 would be lost or the 130 would turn up in its place.
    profile.WriteProfileInt("Lists", "ColMovRow5", 77);
    RunPage(false, C("autoFornitore"), [&](T& page) {
        // The widths are changed while the vehicle layout is still shown, because the switch to
        // another layout is the moment that has to store them under the vehicle entries.
        page.Rows()->SetColumnWidth(5, 130);
        page.Rows()->SetColumnWidth(6, 10);
        MOVIMENTI::DocumentColumns* record = saved;
        // The causal is changed straight in the record and the page activated by hand, which has
        // the effect of choosing another causal elsewhere in the sheet and coming back to this
        // page.
        record->m_IDCausale = C("completa");
        page.OnSetActive();
        EXPECT_FALSE(page.IsAutomezzi());
        EXPECT_EQ(page.Rows()->GetColumnWidth(5), 77);
        EXPECT_EQ(page.Rows()->GetColumnText(5), "Prezzo/Costo");
        // One build for the first activation and one for the change of layout.
        EXPECT_EQ(page.ColumnBuilds(), 2);
    });
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColMARow5", 0), 130);
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColMARow6", 0), docpages::kMinColumnWidth);
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColMovRow5", 0), 77);
}

TEST_P(ThirdMovTest, ASecondActivationWithNothingChangedRebuildsNothing)
{
    // This test drives the whole sheet, because it has to leave the page and return to it by the
    // sheet's own page changes instead of calling OnSetActive itself.
    Run(DocSheetKind::Bolla, DocSheetMode::Open, rows.bollaRighe, [&](CPropSheetEx& sheet) {
        T* page = nullptr;
        for (int n = 0; n < sheet.GetPageCount(); ++n)
            if (auto* third = dynamic_cast<T*>(sheet.GetPage(n)))
                page = third;
        ASSERT_NE(page, nullptr);
        sheet.SetActivePage(page);
        testenv::PumpEvents();
        // The counter is the only sign of a needless rebuild: columns built a second time would
        // look just the same. It must still be 1 after the visit to page 0.
        EXPECT_EQ(page->ColumnBuilds(), 1);
        EXPECT_EQ(page->Rows()->GetItemCount(), 3);
        sheet.SetActivePage(0);
        testenv::PumpEvents();
        sheet.SetActivePage(page);
        testenv::PumpEvents();
        EXPECT_EQ(page->ColumnBuilds(), 1);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

TEST_P(ThirdMovTest, ThePartiesGiveVatCodeDiscountsAndCommissionAndMissingValuesLeaveTheFields)
{
    // Discounts are stored as fractions, 0.1 for 10 %. The second one is left unset on purpose: a
    // missing value must leave its field empty, not show 0,00%.
    Exec(L"UPDATE Clienti SET IDIva = " + N(fx.iva) + L", Sconto1 = 0.1, Sconto3 = 0.05 WHERE IDCliente = " +
         N(fx.clienti.at("C1")));
    Exec(L"UPDATE Fornitori SET Sconto2 = 0.2 WHERE IDFornitore = " + N(fx.fornitori.at("F1")));
    RunPage(false, C("vendita"), [&](T& page) {
        EXPECT_EQ(Data(page.VatCombo()), fx.iva);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_SCONTO1), "10,00%");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_SCONTO2), "");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_SCONTO3), "5,00%");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PROVVIGIONE), "5,00%");
        EXPECT_TRUE(page.FindWindow(T::IDC_EDIT_PROVVIGIONE)->IsEnabled());
    }, [&](D& r) {
        // The record is filled before the page shows itself. With OLE DB a column's value counts
        // only together with its status, so each id is given with DBSTATUS_S_OK.
        r.m_IDA = fx.clienti.at("C1");
        r.m_IDAStatus = DBSTATUS_S_OK;
        r.m_IDAgente = fx.agente;
        r.m_IDAgenteStatus = DBSTATUS_S_OK;
    });
    // The supplier's: only its second discount; no VAT code leaves the combo empty.
    RunPage(false, C("fatturazione"), [&](T& page) {
        // The helper gives -1 when no VAT code is chosen.
        EXPECT_EQ(Data(page.VatCombo()), -1);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_SCONTO1), "");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_SCONTO2), "20,00%");
        EXPECT_FALSE(page.FindWindow(T::IDC_EDIT_PROVVIGIONE)->IsEnabled());
    }, [&](D& r) {
        // Here the party that matters is the sender, a supplier, while in the case above it was
        // the customer who receives.
        r.m_IDDa = fx.fornitori.at("F1");
        r.m_IDDaStatus = DBSTATUS_S_OK;
    });
}

TEST_P(ThirdMovTest, ANoteNotInvoicedShowsNoPricesZeroTotalsAndStoresTheSystemCurrency)
{
    RunPage(false, C("semplice"), [&](T& page) {
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO), "");
        // The price field stays empty but the totals show a zero, so the two cases must not be
        // treated alike.
        for (int id : {T::IDC_EDIT_IMPONIBILE, T::IDC_EDIT_IMPOSTA, T::IDC_EDIT_TOTALE})
            EXPECT_EQ(Shows(page, id), "0,00");
        auto* check = static_cast<wxCheckBox*>(page.FindWindow(T::IDC_CHECK_VALSIS));
        EXPECT_TRUE(check->GetValue());
        EXPECT_FALSE(check->IsEnabled());
        EXPECT_FALSE(page.FindWindow(T::IDC_EDIT_PREZZO)->IsEnabled());
    }, [](D& r) {
        // The record starts with the box unticked. The page ticks it, locks it and writes 1 back,
        // which the check after the run finds in the saved record.
        r.m_Valuta = 0;
        r.m_ValutaStatus = DBSTATUS_S_OK;
    });
    EXPECT_EQ(saved->m_Valuta, 1);
}

TEST_P(ThirdMovTest, EveryRowShowsItsFiguresAndTheTotalsSumThem)
{
    RunDocument(rows.bollaRighe, [&](T& page) {
        // The cells below are read by index, so the count must hold first. In order the rows are
        // the generic one, the boiler and the kit.
        ASSERT_EQ(page.Rows()->GetItemCount(), 3);
        // A generic row: its text, image 2, no unit, a price of 0.
        const auto generic = Cells(page, 0);
        EXPECT_EQ(generic[0], "1");
        EXPECT_EQ(generic[1], "Trasporto in cantiere");
        EXPECT_EQ(generic[2], "");
        EXPECT_EQ(generic[5], "0,00");
        EXPECT_EQ(generic[15], "0,00");
        EXPECT_EQ(Image(page, 0), 2);
        // Discounts in cascade: 100, 90, 81 of 1000; commission 5 % of the taxable.
        EXPECT_EQ(Cells(page, 1), (std::vector<wxString>{"2", "Caldaia murale", "PZ", "1", "L1", "1.000,00", "1.000,00",
                                                          "100,00", "90,00", "81,00", "271,00", "729,00", "22,00%",
                                                          "160,38", "36,45", "889,38"}));
        // A kit's variant: image 7 and the joined description.
        const auto kit = Cells(page, 2);
        EXPECT_EQ(kit[1], "Kit installazione --> Kit con valvole");
        EXPECT_EQ(kit[6], "200,00");
        // The taxable 200,00 plus 22 % VAT, 44,00.
        EXPECT_EQ(kit[15], "244,00");
        EXPECT_EQ(Image(page, 2), 7);
        // The item data holds the id of the stored row, which ties the line in the list to its
        // record whatever its position.
        EXPECT_EQ(page.Rows()->GetItemData(1), rows.rigaArticolo);

        // The totals are sums over the rows: 0 + 729 + 200 = 929 taxable, 160,38 + 44 = 204,38
        // VAT, and both together 1.133,38. The commission of 36,45 is shown in its row but enters
        // neither the row's total nor these.
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE), "929,00");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPOSTA), "204,38");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_TOTALE), "1.133,38");

        // An updated item keeps its number; one past the end is numbered after it.
        ASSERT_EQ(m_session.Execute((L"UPDATE SottoBolle SET Qt = 3 WHERE IDSottoBolla = " + N(rows.rigaKit)).c_str()), S_OK);
        // FillRow takes the position in the list and the stored row's id, and reads the row again.
        // Both cells then show 3 for different reasons: column 0 is the position plus one, column
        // 3 the new quantity.
        page.FillRow(2, rows.rigaKit);
        EXPECT_EQ(page.Rows()->GetItemText(2, 0), "3");
        EXPECT_EQ(page.Rows()->GetItemText(2, 3), "3");
        page.FillRow(3, rows.rigaGenerica);
        EXPECT_EQ(page.Rows()->GetItemText(3, 0), "4");

        // Alternate rows; the sorted column blended.
        wxColour text, even, odd, sorted;
        // Column 1 is not the sorted one, so its cells in rows 0 and 1 show the plain alternation.
        // The third call stays in row 0 and moves to column 0, the sorted one, so that only the
        // blending can make a difference.
        page.CellColours(0, 1, text, even);
        page.CellColours(1, 1, text, odd);
        page.CellColours(0, 0, text, sorted);
        EXPECT_NE(even, odd);
        EXPECT_NE(even, sorted);
    });
}

// The page reads the articles, variants and VAT codes of all its rows at once: each row must
// still show its own, another company's article or code none, and a reload what is stored then.
TEST_P(ThirdMovTest, EachRowShowsItsOwnVariantAndVatCodeAndAReloadWhatIsStoredThen)
{
    const std::wstring d = N(fx.ditta), altra = N(fx.dittaVuota);
    // The new id is found as the highest in the table, so the query has to follow its insert at
    // once, with no other row added in between.
    auto insert = [&](const std::wstring& sql, const wchar_t* last) {
        Exec(sql);
        return static_cast<long>(Scalar(last));
    };
    const long rossa = insert(L"INSERT INTO VarArt (Codice, Descrizione, IDArticolo, Prezzo) VALUES ('R', 'Rossa', " +
                                  N(fx.articolo) + L", 1600)",
                              L"SELECT MAX(IDVarArt) FROM VarArt");
    const long blu = insert(L"INSERT INTO VarArt (Codice, Descrizione, IDArticolo, Prezzo) VALUES ('B', 'Blu', " +
                                N(fx.articolo) + L", 1700)",
                            L"SELECT MAX(IDVarArt) FROM VarArt");
    const long iva10 = insert(L"INSERT INTO Iva (Codice, Descrizione, IDDitta, Valore) VALUES ('10', 'Aliquota 10%', " + d +
                                  L", 0.1)",
                              L"SELECT MAX(IDIva) FROM Iva");
    const long ivaAltra = insert(L"INSERT INTO Iva (Codice, Descrizione, IDDitta, Valore) VALUES ('50', 'Altra ditta', " +
                                     altra + L", 0.5)",
                                 L"SELECT MAX(IDIva) FROM Iva");
    const long articoloAltra = insert(L"INSERT INTO Articoli (Codice, Descrizione, IDDitta) VALUES ('ALT', 'Altra ditta', " +
                                          altra + L")",
                                      L"SELECT MAX(IDArticolo) FROM Articoli");
    const long bolla = insert(L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDa, IDA, IDDitta, Numero, Valuta) VALUES "
                              L"('VISIBILE', '2026-04-02 00:00:00', " + N(fx.causali.at("completa")) + L", " +
                                  N(fx.clienti.at("C1")) + L", " + N(fx.clienti.at("C1")) + L", " + d + L", '900', 1)",
                              L"SELECT MAX(IDBolla) FROM Bolle");
    struct Stored {
        long articolo, variante, iva;
        // The price is a piece of SQL and not a number, so that a row can be stored with NULL.
        const wchar_t* prezzo;
    };
    // One article twice in two variants and two codes, once with a variant that is not there, an
    // article and a code of another company.
    const Stored stored[] = {{fx.articolo, rossa, fx.iva, L"1000"},
                             {fx.articolo, blu, iva10, L"500"},
                             {fx.articolo, 999999, fx.iva, L"NULL"},
                             {articoloAltra, 0, fx.iva, L"NULL"},
                             {fx.articolo, 0, ivaAltra, L"100"}};
    // Only the row with the blue variant has a quantity of 2. Its 500 × 2 makes 1000, the same
    // taxable as the first row, so the two differ in VAT through their rates alone.
    for (const Stored& r : stored)
        Exec(L"INSERT INTO SottoBolle (IDArticolo, IDBolla, IDIva, IDUM, IDVariante, Prezzo, Qt) VALUES (" + N(r.articolo) +
             L", " + N(bolla) + L", " + N(r.iva) + L", " + N(fx.umPezzi) + L", " + N(r.variante) + L", " + r.prezzo +
             L", " + (r.articolo == fx.articolo && r.variante == blu ? L"2" : L"1") + L")");
    struct Shown {
        const char* text;
        int image;
        const char* rate;
        const char* tax;
    };
    auto check = [&](T& page, const std::vector<Shown>& expected, const char* imponibile, const char* imposta) {
        ASSERT_EQ(page.Rows()->GetItemCount(), static_cast<int>(expected.size()));
        for (size_t n = 0; n < expected.size(); ++n) {
            const auto cells = Cells(page, static_cast<int>(n));
            EXPECT_EQ(cells[1], wxString::FromUTF8(expected[n].text)) << n;
            EXPECT_EQ(Image(page, static_cast<int>(n)), expected[n].image) << n;
            EXPECT_EQ(cells[12], expected[n].rate) << n;
            EXPECT_EQ(cells[13], expected[n].tax) << n;
        }
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE), imponibile);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPOSTA), imposta);
    };
    // The taxable is 1000 + 1000 + 0 + 0 + 100 = 2100 and the VAT 220 + 100 = 320. The row with
    // another company's code still counts in the taxable but carries no VAT; had that code's 50 %
    // been used, 50 would be added.
    RunDocument(bolla, [&](T& page) {
        check(page,
              {{"Caldaia murale --> Rossa", 3, "22,00%", "220,00"},
               {"Caldaia murale --> Blu", 3, "10,00%", "100,00"},
               {"Caldaia murale", 2, "22,00%", "0,00"},
               {"", 2, "22,00%", "0,00"},
               {"Caldaia murale", 2, "0,00%", "0,00"}},
              "2.100,00", "320,00");
        // The first row is in the edit area with its own price, not the variant's, and what it
        // fulfils, not the stock.
        EXPECT_EQ(ParseCurrency(Shows(page, T::IDC_EDIT_PREZZO), 0), COleCurrency(1000, 0));
        EXPECT_EQ(Shows(page, T::IDC_EDIT_INFO), "Nessuna Informazione Disponibile.");

        // Both changes are made while the page is open. Values kept from the first load would
        // still give 100,00 and "Blu"; read again, the second row has 4 % of 1000, 40, and the VAT
        // falls to 260.
        Exec(L"UPDATE Iva SET Valore = 0.04 WHERE IDIva = " + N(iva10));
        Exec(L"UPDATE VarArt SET Descrizione = 'Verde' WHERE IDVarArt = " + N(blu));
        page.ShowRowsAgain();
        check(page,
              {{"Caldaia murale --> Rossa", 3, "22,00%", "220,00"},
               {"Caldaia murale --> Verde", 3, "4,00%", "40,00"},
               {"Caldaia murale", 2, "22,00%", "0,00"},
               {"", 2, "22,00%", "0,00"},
               {"Caldaia murale", 2, "0,00%", "0,00"}},
              "2.100,00", "260,00");
    });
}

TEST_P(ThirdMovTest, AForeignCustomerSeesPricesAndTotalsInItsCurrencyUnlessTheBoxIsTicked)
{
    RunDocument(rows.bollaEstera, [&](T& page) {
        const auto article = Cells(page, 1);
        // The customer's rate turns 1000 into 950, a factor of 0.95. The row's taxable follows it,
        // 729 × 0.95 = 692,55, and so does the document's, 929 × 0.95 = 882,55.
        EXPECT_EQ(article[5], "CHF 950,00");
        EXPECT_EQ(article[6], "CHF 950,00");
        EXPECT_EQ(article[11], "CHF 692,55");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE), "CHF 882,55");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_TOTALE).Left(4), "CHF ");
        page.SelectArt(fx.articolo, 0, 0);
        // A price just fetched for a chosen article is converted too: 1200 × 0.95 = 1140.
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO), "CHF 1.140,00");
    });
    RunDocument(rows.bollaEstera, [&](T& page) {
        EXPECT_EQ(Cells(page, 1)[5], "1.000,00");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE), "929,00");
        page.SelectArt(fx.articolo, 0, 0);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO), "1.200,00");
        // The id is passed by reference and serves both ways: it goes in as the customer's and
        // comes back as 0, together with an empty symbol, when the amounts stay in the system's
        // currency.
        long id = fx.clienti.at("C2");
        EXPECT_EQ(page.FindValuta(id, true), "");
        EXPECT_EQ(id, 0);
    }, [](D& r) { r.m_Valuta = 1; });
}

TEST_P(ThirdMovTest, TheVehicleAndSiteLayoutsShowTheirColumns)
{
    // In the vehicle layout the field of the first discount holds the meter reading, here 12500.
    // The row is worth 1.5 × 40 = 60; taken as a discount, the reading would wreck that amount.
    Exec(L"INSERT INTO SottoBolle (IDArticolo, IDAutoCant, IDBolla, IDIva, Prezzo, Qt, Sconto1) VALUES (" +
         N(fx.articolo) + L", " + N(fx.automezzo) + L", " + N(rows.bolle.at("autoFornitore")) + L", " + N(fx.iva) +
         L", 1.5, 40, 12500)");
    RunDocument(rows.bolle.at("autoFornitore"), [&](T& page) {
        const auto cells = Cells(page, 0);
        EXPECT_EQ(cells[5], "[A1] Furgone (AB123CD)");
        EXPECT_EQ(cells[6], "12.500");
        EXPECT_EQ(cells[7], "1,50");
        EXPECT_EQ(cells[8], "60,00"); // the reading is no discount
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE), "60,00");
        // The fields of the edit area change with the columns: the one for the reading is shown
        // and the second discount is hidden.
        EXPECT_TRUE(page.FindWindow(T::IDC_EDIT_CONTA)->IsShown());
        EXPECT_FALSE(page.FindWindow(T::IDC_EDIT_SCONTO2)->IsShown());
    });
    // In the site layout the same field is a discount again: 10 × 2 = 20, less a half, leaves 10.
    // The row has no VAT code, so the last column shows 10,00 as well.
    Exec(L"INSERT INTO SottoBolle (IDArticolo, IDAutoCant, IDBolla, Prezzo, Qt, Sconto1) VALUES (" + N(fx.articolo) +
         L", " + N(fx.cantiere) + L", " + N(rows.bolle.at("contoLavoro")) + L", 10, 2, 0.5)");
    RunDocument(rows.bolle.at("contoLavoro"), [&](T& page) {
        const auto cells = Cells(page, 0);
        EXPECT_EQ(cells[5], "K1");
        EXPECT_EQ(cells[6], "Cantiere via Roma");
        EXPECT_EQ(cells[7], "10,00");
        EXPECT_EQ(cells[8], "10,00");
        EXPECT_EQ(cells[11], "10,00");
    });
}

// The price shown for an article by its campaign (days from today; none when null).
struct PriceCase {
    const char* name;
    // The letter y stands for yesterday and t for a day still to come; null stores no date. The
    // test turns them into SQL for the engine in use.
    const wchar_t* camDal;
    const wchar_t* camAl;
    bool variant;
    const char* shows;
};

TEST_P(ThirdMovTest, ThePriceRuleTakesTheVariantsTheArticlesOrTheCampaignRunningNow)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    const std::wstring yesterday = pg ? L"CURRENT_DATE - 1" : L"datetime('now', '-1 day')";
    // Two days ahead and not one: SQLite's 'now' is in UTC, and with this distance the date is
    // still in the future in any local time zone.
    const std::wstring tomorrow = pg ? L"CURRENT_DATE + 2" : L"datetime('now', '+2 day')";
    // A running campaign beats even the variant's price, as the third case shows. It needs a start
    // date but no end, and without a start or after its end the ordinary price returns.
    const PriceCase cases[] = {
        {"article", nullptr, nullptr, false, "1.200,00"},
        {"variant", nullptr, nullptr, true, "1.350,00"},
        {"campaign now", L"y", L"t", true, "999,00"},
        {"campaign without end", L"y", nullptr, false, "999,00"},
        {"campaign without start", nullptr, L"t", false, "1.200,00"},
        {"campaign over", L"y", L"y", false, "1.200,00"},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto date = [&](const wchar_t* d) {
            return !d ? std::wstring(L"NULL") : std::wstring(d) == L"y" ? yesterday : tomorrow;
        };
        Exec(L"UPDATE Articoli SET PrezzoCam = 999, CamDal = " + date(c.camDal) + L", CamAl = " + date(c.camAl) +
             L" WHERE IDArticolo = " + N(fx.articolo));
        // Each case opens a page of its own after the update, so no price from the case before can
        // linger.
        RunPage(false, C("completa"), [&](T& page) {
            page.SelectArt(fx.articolo, c.variant ? fx.variante : 0, 0);
            EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO), c.shows);
        });
    }
}

TEST_P(ThirdMovTest, ChoosingAnArticleKeepsAChosenVatCodeAndOffersItsTwoUnits)
{
    // The second code gives the combo something to choose other than the article's own, without
    // which a kept choice could not be told from a replaced one.
    Exec(L"INSERT INTO Iva (Codice, Descrizione, IDDitta, Valore) VALUES ('10', 'Aliquota 10%', " + N(fx.ditta) + L", 0.1)");
    RunPage(false, C("completa"), [&](T& page) {
        // The arguments are the article, the variant and the unit, with 0 for none. The VAT combo
        // is still empty at this point, so the article's code fills it.
        page.SelectArt(fx.articolo, 0, fx.umKg);
        EXPECT_EQ(Data(page.VatCombo()), fx.iva);
        ASSERT_EQ(page.UnitCombo()->GetCount(), 2u);
        EXPECT_EQ(page.UnitCombo()->GetString(0), "PZ");
        EXPECT_EQ(page.UnitCombo()->GetStringSelection(), "KG");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_CODART), "CALD1");
        EXPECT_EQ(page.ArticleCombo()->GetString(0), "Caldaia murale");
        EXPECT_EQ(page.ArticoloCorrente(), fx.articolo);
        // A code already chosen stays.
        page.VatCombo()->SetSelection(page.VatCombo()->FindString("Aliquota 10% (10,00%)"));
        const long chosen = Data(page.VatCombo());
        page.SelectArt(fx.kit, rows.varianteKit, 0);
        // The kit is chosen after the 10 % code was picked by hand, so only an empty combo is
        // filled from the article.
        EXPECT_EQ(Data(page.VatCombo()), chosen);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO), "1.600,00");
        EXPECT_EQ(page.VarianteCorrente(), rows.varianteKit);
    });
}

TEST_P(ThirdMovTest, WithoutGenericRowsTheFirstAllowedArticleIsChosenOrNoneWhenNoneIsAllowed)
{
    // "semplice" allows no generic row; its rules admit articles of type 0 in family 7.
    const std::wstring causal = N(C("semplice"));
    // The rules for articles by type and by family are stored per causal in two tables. Both are
    // filled, and the article is moved to family 7, before the page opens and looks for its first
    // article.
    Exec(L"INSERT INTO TypeInMov (IDCausale, Tipo) VALUES (" + causal + L", 0)");
    Exec(L"INSERT INTO CatInMov (IDCausale, IDFamArt) VALUES (" + causal + L", 7)");
    Exec(L"UPDATE Articoli SET IDFamArt = 7 WHERE IDArticolo = " + N(fx.articolo));
    RunPage(false, C("semplice"), [&](T& page) {
        EXPECT_EQ(page.ArticoloCorrente(), fx.articolo);
        EXPECT_EQ(page.ArticleCombo()->GetString(0), "Caldaia murale");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_CODART), "CALD1");
    });
    // "bolla" lists no rule: no article is allowed, the row stays without one.
    RunPage(false, C("bolla"), [&](T& page) {
        // With nothing allowed the current article is 0 and the combo's first entry is blank, not
        // the text for a generic row.
        EXPECT_EQ(page.ArticoloCorrente(), 0);
        EXPECT_EQ(page.ArticleCombo()->GetString(0), "");
        EXPECT_EQ(Shows(page, T::IDC_EDIT_CODART), "");
    });
}

// The page's activations on the three engines, another workstation's changes between them.
class ThirdMovActivationTest : public ThirdMovTest {};

// What an activation reads once and passes along (the party's currency and rate, the first row
// the load selects) is read again by the next: what another workstation changed meanwhile shows
// in the rows, the totals and the edit area.
TEST_P(ThirdMovActivationTest, TheNextActivationShowsTheCurrencyAndTheFirstRowAsAnotherWorkstationLeftThem)
{
    const long riga = static_cast<long>(Scalar(
        (L"SELECT MIN(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + N(rows.bollaEstera)).c_str()));
    const std::wstring valuta = L"(SELECT IDValuta FROM Clienti WHERE IDCliente = " + N(fx.clienti.at("C2")) + L")";
    struct Expected {
        std::string price;     // the article's row, its price cell
        // Four characters are enough to tell the currency's symbol, "CHF " or "SFr ", from a bare
        // amount such as "989,".
        std::string taxable;   // the first characters of the taxable total
        std::string editPrice; // the first row's price in the edit area
        std::string editQt;
        std::string description;
    };
    auto check = [&](T& page, const Expected& e) {
        ASSERT_EQ(page.Rows()->GetItemCount(), 3);
        EXPECT_EQ(page.Rows()->GetItemData(0), riga);
        EXPECT_EQ(Cells(page, 1)[5].utf8_string(), e.price);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_IMPONIBILE).Left(4).utf8_string(), e.taxable);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_PREZZO).utf8_string(), e.editPrice);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_QT).utf8_string(), e.editQt);
        EXPECT_EQ(Shows(page, T::IDC_EDIT_DESCRIZIONE).utf8_string(), e.description);
    };
    RunDocument(rows.bollaEstera, [&](T& page) {
        check(page, {"CHF 950,00", "CHF ", "CHF 0,00", "1", "Trasporto in cantiere"});
        // The statements run outside the page's own session, as another workstation's would, so
        // nothing tells the page of the change. Only reading again at the next activation can
        // bring it in.
        for (const std::wstring& sql :
             {L"UPDATE Cambi SET Simbolo = 'SFr', Valore = 0.5 WHERE IDCambio = " + valuta,
              L"UPDATE SottoBolle SET Descrizione = 'Trasporto in officina', Qt = 3, Prezzo = 20 WHERE IDSottoBolla = " +
                  N(riga)})
            ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource, sql));
        page.OnSetActive();
        // At the new rate of 0.5 the article's 1000 becomes 500 and the first row's new price of
        // 20 becomes 10.
        check(page, {"SFr 500,00", "SFr ", "SFr 10,00", "3", "Trasporto in officina"});
        // The party's currency taken away: no symbol, the stored amounts.
        ASSERT_TRUE(testenv::RunElsewhere(GetParam(), SqliteFile(), m_dataSource,
                                          L"UPDATE Clienti SET IDValuta = NULL WHERE IDCliente = " + N(fx.clienti.at("C2"))));
        page.OnSetActive();
        // Without a currency the stored amounts return. The first row now counts 20 × 3 = 60, so
        // the taxable is 60 + 729 + 200 = 989.
        check(page, {"1.000,00", "989,", "20,00", "3", "Trasporto in officina"});
    });
}

} // namespace

SHVW_ENGINES(ThirdMovTest);
// GoogleTest binds a parameterized test to its own fixture class. The derived class therefore
// takes only its single test to these three engines, and the tests of ThirdMovTest are not run
// again with it.
INSTANTIATE_TEST_SUITE_P(AllEngines, ThirdMovActivationTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL, db::Engine::MariaDB),
                         ::shvwtest::EngineName);
