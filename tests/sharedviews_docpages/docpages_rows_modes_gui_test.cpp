// The rows page's list under Xvfb on both engines: sorted by a click on a column title,
// grouped, with kits exploded, the writing commands while a mode is on, and articles read
// from a bar-code reader on a pseudo-terminal.
#include "ThirdMovTest.h"

#include "Pty.h"
#include "articles/ArticleImages.h"
#include "framework/BoundQuery.h"
#include "ui/HeaderCtrl.h"

#include <wx/toolbar.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

using T = CThirdMov;

// The helpers act on the page as a user would, through header and toolbar events, and read the
// result back from the list control. Documents are seeded with plain SQL, so the tests do not
// depend on the page's own saving code.
class RowsModesTest : public docpagestest::ThirdMovTest {
protected:
    // The event is built by hand and handed to the header, which handles it before
    // ProcessWindowEvent returns. The caller can therefore check the new order on the next line,
    // without pumping events.
    static void ClickTitle(T& page, int column)
    {
        wxWindow* header = page.Rows()->GetHeaderCtrl();
        CHeaderEvent event(wxEVT_HDN_ITEMCLICK, header->GetId());
        event.SetEventObject(header);
        event.SetItem(column);
        header->ProcessWindowEvent(event);
    }
    // The command goes to the toolbar whatever state the tool is in, so a disabled command is
    // reached as well. Tests that need the tool to be enabled have to check GetToolState
    // themselves.
    static void Command(T& page, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(page.RowsToolBar());
        page.RowsToolBar()->ProcessWindowEvent(event);
    }
    // Texts come from top to bottom as displayed, so comparing the vector checks the order of the
    // rows and their number as well as their content.
    static std::vector<wxString> Column(T& page, int column)
    {
        std::vector<wxString> texts;
        for (int i = 0; i < page.Rows()->GetItemCount(); ++i)
            texts.push_back(page.Rows()->GetItemText(i, column));
        return texts;
    }
    // Gives the index of the first selected item, or -1 when nothing is selected. It is a
    // position, which changes with sorting; GetItemData gives the identity of the row.
    static int Selected(T& page) { return page.Rows()->GetNextItem(-1, LVNI_SELECTED); }
    static void Select(T& page, int item)
    {
        page.Rows()->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The writing commands' states: insert, delete, save, placement.
    static std::vector<int> Writing(T& page)
    {
        return {page.GetToolState(T::ID_ADD_ROW), page.GetToolState(T::ID_DELETE_ROW),
                page.GetToolState(T::ID_SAVE_ROW), page.GetToolState(T::ID_REORD_MAG)};
    }
    // The document has customer C1 on both sides and Valuta 1. Tests that need a warehouse, a
    // supplier or a foreign customer update the record afterwards, before they open the page.
    long NewDocument(bool invoice, const char* causal)
    {
        const std::wstring table = invoice ? L"Fatture" : L"Bolle";
        Exec(L"INSERT INTO " + table + L" (Aspetto, Data, IDCausale, IDDa, IDA, IDDitta, Numero, Valuta) VALUES "
             L"('VISIBILE', '2026-04-02 00:00:00', " + N(C(causal)) + L", " + N(fx.clienti.at("C1")) + L", " +
             N(fx.clienti.at("C1")) + L", " + N(fx.ditta) + L", '900', 1)");
        // The new id is read back as the highest in the table, which holds only while nothing else
        // inserts documents between the two statements.
        return static_cast<long>(Scalar((L"SELECT MAX(ID" + std::wstring(invoice ? L"Fattura" : L"Bolla") + L") FROM " +
                                         table)
                                            .c_str()));
    }
    // A row of a delivery note (or invoice): article, unit, quantity, price and the rest as SQL values.
    void AddRow(bool invoice, long document, long article, const std::wstring& qt, const std::wstring& price,
                const std::wstring& more = L"", const std::wstring& moreValues = L"")
    {
        // The extra columns and values are spliced in as they are: both texts must begin with a
        // comma and list the same number of items in the same order.
        Exec(std::wstring(invoice ? L"INSERT INTO SottoFatture (IDFattura" : L"INSERT INTO SottoBolle (IDBolla") +
             L", IDArticolo, IDUM, Qt, Prezzo" + more + L") VALUES (" + N(document) + L", " + N(article) + L", " +
             N(fx.umPezzi) + L", " + qt + L", " + price + moreValues + L")");
    }
    // The price is SQL text, and the two names go between quotes unescaped, so a quote inside them
    // would have to be doubled by the caller. The tests pass tipo 5 for an article that is to be
    // exploded as a kit.
    long NewArticle(const std::wstring& codice, const std::wstring& descrizione, const std::wstring& prezzo,
                    int tipo = 0)
    {
        Exec(L"INSERT INTO Articoli (Codice, Descrizione, IDDitta, IDUMBase, Prezzo, Tipo) VALUES ('" + codice +
             L"', '" + descrizione + L"', " + N(fx.ditta) + L", " + N(fx.umPezzi) + L", " + prezzo + L", " +
             N(tipo) + L")");
        // The id is looked up by code and company, so a test must give each new article a code of
        // its own.
        return static_cast<long>(Scalar(
            (L"SELECT IDArticolo FROM Articoli WHERE Codice = '" + codice + L"' AND IDDitta = " + N(fx.ditta)).c_str()));
    }
    // The stored rows of a document, one text each, to compare before and after.
    std::vector<std::wstring> Stored(bool invoice, long document)
    {
        // Rows are ordered by id, so two snapshots differ only if the stored data does. The price
        // is compared as the scaled integer of CURRENCY, four decimals: 10 reads as 100000.
        std::vector<std::wstring> out;
        shvw::CBoundQuery query;
        const wchar_t* sql = invoice ? L"SELECT IDSottoFattura, IDArticolo, Qt, Prezzo, Descrizione FROM SottoFatture "
                                       L"WHERE IDFattura = ? ORDER BY IDSottoFattura"
                                     : L"SELECT IDSottoBolla, IDArticolo, Qt, Prezzo, Descrizione FROM SottoBolle "
                                       L"WHERE IDBolla = ? ORDER BY IDSottoBolla";
        // EXPECT is used because the fatal ASSERT macros work only in functions that return void.
        EXPECT_EQ(shvw::OpenBound(query, m_session, sql, {LONG(document)}), S_OK);
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            // The variables are declared inside the loop so that each row starts from zero and
            // empty text, and no value can be carried over from the row before.
            LONG id = 0, article = 0;
            float qt = 0;
            CURRENCY price{};
            std::wstring text;
            query.GetValue(1, id);
            query.GetValue(2, article);
            query.GetValue(3, qt);
            query.GetValue(4, price);
            query.GetValue(5, text);
            out.push_back(N(id) + L"|" + N(article) + L"|" + std::to_wstring(qt) + L"|" +
                          std::to_wstring(price.int64) + L"|" + text);
        }
        return out;
    }
};

TEST_P(RowsModesTest, ATitleClickSortsAndKeepsTheSelectedRow)
{
    RunDocument(rows.bollaRighe, [&](T& page) {
        // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on after
        // RunDocument.
        ASSERT_EQ(page.Rows()->GetItemCount(), 3);
        // Item 1 is the row numbered 2, "Caldaia murale". It comes first in the ascending order of
        // descriptions, so the selection has to move from index 1 to index 0.
        Select(page, 1);
        ClickTitle(page, 1);
        EXPECT_EQ(Column(page, 1), (std::vector<wxString>{"Caldaia murale", "Kit installazione --> Kit con valvole",
                                                          "Trasporto in cantiere"}));
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"2", "3", "1"}));
        ASSERT_EQ(Selected(page), 0);
        // Item data holds the row's id, which proves that the selection followed the row and did
        // not merely land on an index.
        EXPECT_EQ(page.Rows()->GetItemData(0), rows.rigaArticolo);
        EXPECT_EQ(Image(page, 0), AIM_ARTICLE);
        EXPECT_EQ(Image(page, 1), AIM_KIT_VARIANT);
        EXPECT_TRUE(page.Header().IsAscending(1));

        // A second click on the same title reverses the order: the selected row goes from the
        // first place to the last, index 2.
        ClickTitle(page, 1);
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "3", "2"}));
        EXPECT_EQ(Selected(page), 2);
        EXPECT_TRUE(page.Header().IsDescending(1));
        // The selected row must also be within the visible part of the list. The max keeps the
        // range at one row at least, should the list be too low to show a full one.
        EXPECT_GE(Selected(page), page.Rows()->GetTopIndex());
        EXPECT_LT(Selected(page), page.Rows()->GetTopIndex() + std::max(1, page.Rows()->GetCountPerPage()));

        // Quantities 1, 1, 2: the two equal ones keep the order they had.
        ClickTitle(page, 3);
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "2", "3"}));
        ClickTitle(page, 3);
        // Descending is a stable sort too, not the ascending list read backwards: the row of
        // quantity 2 comes first, then 1 and 2 in their former order. A plain reversal would give
        // 3, 2, 1.
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"3", "1", "2"}));
        // Only the column sorted last carries an arrow, so sorting by column 3 has cleared the one
        // on column 1.
        EXPECT_FALSE(page.Header().IsAscending(1) || page.Header().IsDescending(1));

        // Column 0 ascending gives the insertion order back, the selection still on its row.
        ClickTitle(page, 0);
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "2", "3"}));
        EXPECT_EQ(page.Rows()->GetItemData(Selected(page)), rows.rigaArticolo);
        testenv::SavePicture(page.Rows()->GrabClient(), "rows_sorted");
    });
    // No rows: the click changes only the arrow.
    RunDocument(rows.bolle.at("vendita"), [&](T& page) {
        ASSERT_EQ(page.Rows()->GetItemCount(), 0);
        ClickTitle(page, 5);
        EXPECT_TRUE(page.Header().IsAscending(5));
        EXPECT_EQ(Selected(page), -1);
    });
}

// Rows are grouped when article and price agree. The modes change only what the list shows: the
// stored rows are compared before and after, and the commands that write stay off as long as an
// item may not stand for one stored row.
TEST_P(RowsModesTest, GroupingSumsEqualRowsAndTheCommandsThatWriteWait)
{
    // A sale from the warehouse: the placement command is offered.
    const long bolla = NewDocument(false, "vendita");
    for (const wchar_t* qt : {L"1", L"2", L"3"})
        AddRow(false, bolla, fx.articolo, qt, L"10");
    // The same article at another price: it must stay an item of its own and not be added to the
    // three rows at 10.
    AddRow(false, bolla, fx.articolo, L"1", L"12");
    const auto before = Stored(false, bolla);
    RunDocument(bolla, [&](T& page) {
        ASSERT_EQ(page.Rows()->GetItemCount(), 4);
        Select(page, 0);
        const std::vector<int> on{kToolStateEnabled, kToolStateEnabled, kToolStateEnabled, kToolStateEnabled};
        // kToolStateNone means neither enabled nor pressed, so a command that is off must not look
        // pressed either.
        const std::vector<int> off(4, kToolStateNone);
        // A plain selection offers delete and save.
        EXPECT_EQ(page.GetToolState(T::ID_DELETE_ROW), kToolStateEnabled);
        EXPECT_EQ(page.GetToolState(T::ID_SAVE_ROW), kToolStateEnabled);
        Command(page, T::ID_GROUP_ROW);
        EXPECT_TRUE(page.IsRaggruppate());
        EXPECT_EQ(page.GetToolState(T::ID_GROUP_ROW), kToolStatePressed);
        EXPECT_EQ(Writing(page), off);
        // Selecting a grouped row, another, or none loads the fields but leaves delete and save off.
        for (int item : {1, 0}) {
            Select(page, item);
            EXPECT_EQ(Selected(page), item);
            EXPECT_EQ(page.ArticoloCorrente(), fx.articolo);
            EXPECT_EQ(Writing(page), off) << item;
        }
        // A state of 0 under this mask clears both selection and focus. Losing the selection is a
        // path of its own through the page, and it must not turn the commands on again.
        page.Rows()->SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        EXPECT_EQ(Selected(page), -1);
        EXPECT_EQ(Writing(page), off);
        Select(page, 0);
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "2"}));
        // 1 + 2 + 3 = 6 pieces at 10 make 60; the row at 12 keeps its quantity of 1.
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"6", "1"}));
        EXPECT_EQ(Column(page, 5), (std::vector<wxString>{"10,00", "12,00"}));
        EXPECT_EQ(Column(page, 6), (std::vector<wxString>{"60,00", "12,00"}));
        testenv::SavePicture(page.Rows()->GrabClient(), "rows_grouped");

        // Exploded as well (no kit here), then grouping off: the commands wait for both.
        Command(page, T::ID_ESPLOSIONE);
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"6", "1"}));
        // Grouping goes off while the explosion is still on. The four rows are listed singly
        // again, yet the commands stay off, because each mode blocks them by itself.
        Command(page, T::ID_GROUP_ROW);
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"1", "2", "3", "1"}));
        EXPECT_EQ(Writing(page), off);
        // The row is selected before the last mode goes off, so the four commands must come back
        // with that click alone, without a new selection.
        Select(page, 0);
        Command(page, T::ID_ESPLOSIONE);
        EXPECT_EQ(page.GetToolState(T::ID_ESPLOSIONE), kToolStateEnabled);
        EXPECT_EQ(Writing(page), on);

        // Ungrouping reloads the rows as they are stored.
        Command(page, T::ID_GROUP_ROW);
        Command(page, T::ID_GROUP_ROW);
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"1", "2", "3", "1"}));
        EXPECT_EQ(Column(page, 6), (std::vector<wxString>{"10,00", "20,00", "30,00", "12,00"}));
    });
    EXPECT_EQ(Stored(false, bolla), before);
}

// The placement command reached while the rows are grouped or exploded (a menu or accelerator
// does not look at the tool's state) says why and places nothing; with both modes off it places.
TEST_P(RowsModesTest, ThePlacementCommandRefusesGroupedOrExplodedRows)
{
    // Out of a department without sub-departments: placed directly, without the dialog.
    const long bolla = NewDocument(false, "vendita");
    // The goods leave the warehouse, with the sub-department as the exact place of departure. This
    // replaces the customer that NewDocument put there.
    Exec(L"UPDATE Bolle SET IDDa = " + N(fx.magazzino) + L", IDDaOther = " + N(fx.sottoReparto) +
         L" WHERE IDBolla = " + N(bolla));
    AddRow(false, bolla, fx.articolo, L"2", L"10");
    AddRow(false, bolla, fx.articolo, L"3", L"10");
    // Counts the placements of all rows of this document. The filter on BollaFattura is needed
    // because an invoice row may have the same id as a delivery-note row.
    const auto placements = [&] {
        return Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = 1 AND IDSottoMov IN (SELECT IDSottoBolla "
                       L"FROM SottoBolle WHERE IDBolla = " + N(bolla) + L")")
                          .c_str());
    };
    // Both texts are compared letter by letter with the message shown, so they have to change
    // together with the page's.
    const wxString grouped = "Le righe sono raggruppate, impossibile modoficare il magazzino!";
    const wxString exploded = "Le righe sono esplose, impossibile modoficare il magazzino!";
    const struct {
        std::vector<int> modes; // commands given before the placement
        wxString message;
    } cases[] = {
        {{T::ID_GROUP_ROW}, grouped},
        {{T::ID_ESPLOSIONE}, exploded},
        {{T::ID_ESPLOSIONE, T::ID_GROUP_ROW}, grouped}, // grouping is looked at first
    };
    for (const auto& c : cases) {
        // Messages pile up in the hook across the cases; counting from here shows that each
        // refusal gives exactly one.
        const size_t seen = hook.messages().size();
        RunDocument(bolla, [&](T& page) {
            for (int mode : c.modes)
                Command(page, mode);
            // Selected once the modes are on, so that a missing selection cannot be the reason why
            // nothing is placed.
            Select(page, 0);
            Command(page, T::ID_REORD_MAG);
            EXPECT_EQ(placements(), 0) << c.message;
        });
        ASSERT_EQ(hook.messages().size(), seen + 1) << c.message;
        EXPECT_EQ(hook.messages().back(), c.message);
    }
    // Modes off again: the same command places the selected row.
    const size_t seen = hook.messages().size();
    // The command given twice turns grouping on and off again: the refusal must depend on the
    // current mode, not on grouping having been used.
    RunDocument(bolla, [&](T& page) {
        Command(page, T::ID_GROUP_ROW);
        Command(page, T::ID_GROUP_ROW);
        Select(page, 0);
        Command(page, T::ID_REORD_MAG);
        EXPECT_EQ(placements(), 1);
    });
    EXPECT_EQ(hook.messages().size(), seen);
}

// In a delivery note the price of the kit row is divided among its components, while discount, VAT
// and commission are repeated on each of them.
TEST_P(RowsModesTest, AKitShowsItsComponentsWithTheirFigures)
{
    // A kit of three articles, one each in the kit's unit; an article without components.
    const long kit = NewArticle(L"KIT3", L"Kit caldaia", L"0", 5);
    long parts[3];
    const wchar_t* names[] = {L"Valvola", L"Tubo", L"Raccordo"};
    for (int n = 0; n < 3; ++n) {
        // The components' own prices are 5, 10 and 15. None of them is the 30 expected below, so a
        // page that used them here would be noticed.
        parts[n] = NewArticle(L"P" + N(n), names[n], N(5 * (n + 1)));
        Exec(L"INSERT INTO ArtInKit (IDArticolo, IDKit, Qt, IDUM) VALUES (" + N(parts[n]) + L", " + N(kit) + L", 1, " +
             N(fx.umPezzi) + L")");
    }
    const long bolla = NewDocument(false, "completa");
    AddRow(false, bolla, kit, L"2", L"90", L", IDIva, Sconto1, Provvigione",
           L", " + N(fx.iva) + L", 0.1, 0.05");
    AddRow(false, bolla, fx.articolo, L"1", L"1000");
    const auto before = Stored(false, bolla);
    RunDocument(bolla, [&](T& page) {
        Command(page, T::ID_ESPLOSIONE);
        ASSERT_EQ(page.Rows()->GetItemCount(), 4);
        // The components of a kit carry the id of the kit row as item data, so several items share
        // one id; the plain article below keeps its own.
        const long kitRow = page.Rows()->GetItemData(0);
        // 90 over three components of quantity 1: 30 each, times 2; a 10 % discount, 22 % VAT.
        EXPECT_EQ(Cells(page, 0), (std::vector<wxString>{"1", "Valvola", "PZ", "2", "", "30,00", "60,00", "10,00%",
                                                          "0,00%", "0,00%", "6,00", "54,00", "22,00%", "11,88", "5,00%",
                                                          "65,88"}));
        // Each component is 2 × 30 = 60, less 6 of discount is 54, plus 11,88 of VAT is 65,88. The
        // article without components stays as one item after them.
        EXPECT_EQ(Column(page, 1), (std::vector<wxString>{"Valvola", "Tubo", "Raccordo", "Caldaia murale"}));
        EXPECT_EQ(page.Rows()->GetItemData(2), kitRow);
        EXPECT_NE(page.Rows()->GetItemData(3), kitRow);
        EXPECT_EQ(Cells(page, 3)[6], "1.000,00");
        EXPECT_EQ(Image(page, 1), AIM_ARTICLE);
        testenv::SavePicture(page.Rows()->GrabClient(), "rows_exploded");

        // Off again: the stored rows.
        Command(page, T::ID_ESPLOSIONE);
        EXPECT_EQ(page.Rows()->GetItemCount(), 2);
    });
    // A second, equal kit row: exploded, the document now has 3 + 1 + 3 = 7 items.
    AddRow(false, bolla, kit, L"2", L"90", L", IDIva, Sconto1, Provvigione", L", " + N(fx.iva) + L", 0.1, 0.05");
    // Exploded and grouped: equal components of two kit rows become one item.
    RunDocument(bolla, [&](T& page) {
        Command(page, T::ID_ESPLOSIONE);
        EXPECT_EQ(page.Rows()->GetItemCount(), 7);
        Command(page, T::ID_GROUP_ROW);
        EXPECT_EQ(Column(page, 1), (std::vector<wxString>{"Valvola", "Tubo", "Raccordo", "Caldaia murale"}));
        // Each component adds up 2 + 2 = 4 across the two kit rows, and its total doubles from
        // 65,88 to 131,76.
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"4", "4", "4", "1"}));
        EXPECT_EQ(Column(page, 15)[0], "131,76");
    });
    // The one row more is the kit added by the test itself; exploding and grouping have stored
    // nothing.
    EXPECT_EQ(Stored(false, bolla).size(), before.size() + 1);

    // The foreign customer: every figure in the customer's currency.
    Exec(L"UPDATE Bolle SET IDDa = " + N(fx.clienti.at("C2")) + L", IDA = " + N(fx.clienti.at("C2")) +
         L", Valuta = 0 WHERE IDBolla = " + N(bolla));
    RunDocument(bolla, [&](T& page) {
        Command(page, T::ID_ESPLOSIONE);
        // The share of 30 is shown as 28,50, a factor of 0,95, and the amount for two pieces is
        // 57,00. The conversion applies to the computed figures of a component too.
        EXPECT_EQ(Cells(page, 0)[5], "CHF 28,50");
        EXPECT_EQ(Cells(page, 0)[6], "CHF 57,00");
    });
}

// In the vehicle layout the first discount field holds the odometer, so the components must show
// it as a number and not take it off the price.
TEST_P(RowsModesTest, AVehicleRowsComponentsRepeatItsVehicleAndOdometer)
{
    const long kit = NewArticle(L"KIT5", L"Kit rifornimento", L"0", 5);
    Exec(L"INSERT INTO ArtInKit (IDArticolo, IDKit, Qt, IDUM) VALUES (" + N(fx.articolo) + L", " + N(kit) + L", 2, " +
         N(fx.umPezzi) + L")");
    const long bolla = NewDocument(false, "autoFornitore");
    Exec(L"UPDATE Bolle SET IDDa = " + N(fx.fornitori.at("F1")) + L" WHERE IDBolla = " + N(bolla));
    // 1200 is stored in Sconto1 and appears as "1.200"; the 0.5 in Sconto2 would halve the amount
    // if it were applied, but 6 × 30 stays 180.
    AddRow(false, bolla, kit, L"3", L"60", L", IDAutoCant, Sconto1, Sconto2", L", " + N(fx.automezzo) + L", 1200, 0.5");
    RunDocument(bolla, [&](T& page) {
        ASSERT_TRUE(page.IsAutomezzi());
        Command(page, T::ID_ESPLOSIONE);
        ASSERT_EQ(page.Rows()->GetItemCount(), 1);
        // 60 over one component of 2: 30, times 6; the vehicle layout applies no discount.
        EXPECT_EQ(Cells(page, 0), (std::vector<wxString>{"1", "Caldaia murale", "PZ", "6", "", "Furgone [AB123CD]",
                                                          "1.200", "30,00", "180,00", "0,00%", "0,00", "180,00"}));
    });
}

// Unlike a delivery note, an invoice does not divide the kit's price: the 5 on the row appears
// nowhere, and each component is charged at its own price.
TEST_P(RowsModesTest, AnInvoiceKitTakesTheComponentsOwnPrices)
{
    const long kit = NewArticle(L"KIT4", L"Kit fatturato", L"0", 5);
    const long tubo = NewArticle(L"T1", L"Tubo", L"8");
    // The component in kilograms, its price per piece, 2 kg a piece: the price per kilogram.
    Exec(L"UPDATE Articoli SET PesoSpec = 2 WHERE IDArticolo = " + N(tubo));
    Exec(L"INSERT INTO ArtInKit (IDArticolo, IDKit, Qt, IDUM) VALUES (" + N(fx.articolo) + L", " + N(kit) + L", 1, " +
         N(fx.umPezzi) + L")");
    // The same article again, as a variant: it must be a separate component with the variant's
    // code, description, price and icon.
    Exec(L"INSERT INTO ArtInKit (IDArticolo, IDKit, IDVariante, Qt, IDUM) VALUES (" + N(fx.articolo) + L", " + N(kit) +
         L", " + N(fx.variante) + L", 2, " + N(fx.umPezzi) + L")");
    Exec(L"INSERT INTO ArtInKit (IDArticolo, IDKit, Qt, IDUM) VALUES (" + N(tubo) + L", " + N(kit) + L", 3, " +
         N(fx.umKg) + L")");
    const long fattura = NewDocument(true, "fatturaClienti");
    AddRow(true, fattura, kit, L"1", L"5");
    RunPage(true, C("fatturaClienti"), [&](T& page) {
        Command(page, T::ID_ESPLOSIONE);
        ASSERT_EQ(page.Rows()->GetItemCount(), 3);
        EXPECT_EQ(Column(page, 1), (std::vector<wxString>{"[CALD1] Caldaia murale",
                                                          "[V24] Caldaia murale (Caldaia murale 24 kW)", "[T1] Tubo"}));
        // The variant has its own price, 1.350. The tube costs 8 a piece and a piece weighs 2 kg,
        // so a kilogram costs 4 and the three kilograms make 12.
        EXPECT_EQ(Column(page, 5), (std::vector<wxString>{"1.200,00", "1.350,00", "4,00"}));
        EXPECT_EQ(Column(page, 6), (std::vector<wxString>{"1.200,00", "2.700,00", "12,00"}));
        EXPECT_EQ(Column(page, 2), (std::vector<wxString>{"PZ", "PZ", "KG"}));
        // No VAT on the kit row: a rate of 0 and the total is the taxable amount.
        EXPECT_EQ(Cells(page, 0)[12], "0,00%");
        EXPECT_EQ(Cells(page, 0)[15], "1.200,00");
        EXPECT_EQ(Image(page, 1), AIM_VARIANT);
    }, nullptr, fattura);
}

// A reading is matched against CodNat, CodIndicod and CodArt joined together, after its last
// character has been dropped. Each case sends raw text to the terminal and waits for the page's
// poll to handle it.
TEST_P(RowsModesTest, TheReaderSelectsTheArticleOfTheCodeItReads)
{
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    // The joined code is 801234567890; the reader sends 8012345678901, whose final 1 is not part
    // of the match.
    Exec(L"UPDATE Articoli SET CodNat = '80', CodIndicod = '12345', CodArt = '67890' WHERE IDArticolo = " +
         N(fx.articolo));
    // With 80 and 12345 in front, the variant is read as 801234555555 and one last digit; finding
    // it must set both the article and the variant.
    Exec(L"UPDATE VarArt SET CodArt = '55555' WHERE IDVarArt = " + N(fx.variante));
    const long eight = NewArticle(L"OTTO", L"Codice a otto", L"1");
    Exec(L"UPDATE Articoli SET CodNat = 'AB', CodIndicod = '+CDEF', CodArt = '' WHERE IDArticolo = " + N(eight));
    const long shifted = NewArticle(L"SHIFT", L"Codice 39", L"1");
    Exec(L"UPDATE Articoli SET CodNat = 'AB', CodIndicod = 'Cd', CodArt = '' WHERE IDArticolo = " + N(shifted));
    const long plus = NewArticle(L"PLUS", L"Codice con più", L"1");
    Exec(L"UPDATE Articoli SET CodNat = '12', CodIndicod = '+456', CodArt = '' WHERE IDArticolo = " + N(plus));
    GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", wxString(pty.Name()));
    // The four settings are cleared first, so nothing left in the profile can affect the port;
    // parity and stop stay at 0.
    for (const char* key : {"Baud", "Data", "Parity", "Stop"})
        GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", key, 0);
    GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", "Baud", 9600);
    GetAppProfile().WriteProfileInt("Hardware\\LetCodBarre", "Data", 8);
    RunPage(false, rows.contoLavoro, [&](T& page) {
        ASSERT_TRUE(page.HasReader());
        ASSERT_TRUE(page.IsReaderPolling());
        auto* qt = static_cast<wxTextCtrl*>(page.FindWindow(T::IDC_EDIT_QT));
        const struct {
            std::string read;
            long article, variant;
        } cases[] = {
            {"8012345678901\r\n", fx.articolo, 0},
            {"AB+CDEFG\r\n", eight, 0},      // eight characters keep their "+"
            {"ABC+DE\r\n", shifted, 0},      // "+D" is "d", and "ABCd" is searched
            {"12+4567\r\n", plus, 0},        // "+4" stays
            {"8012345555551\r\n8012345678901\r\n", fx.articolo, fx.variante}, // the first code only
            {"9999999999999\r\n", 0, 0},
            {"O'B;1X\r\n", 0, 0},
        };
        // All cases run on the same page, so a code that is not found must also clear the article
        // selected by the case before it.
        for (const auto& c : cases) {
            // The 7 is a marker: every reading, found or not, sets the quantity to 1,00, and that
            // change tells the test that the reading was handled. ChangeValue sends no text event,
            // so the marker itself sets nothing off.
            qt->ChangeValue("7");
            pty.Send(c.read);
            ASSERT_TRUE(testenv::PumpUntil([&] { return qt->GetValue() == "1,00"; }, 3s)) << c.read;
            EXPECT_EQ(page.ArticoloCorrente(), c.article) << c.read;
            EXPECT_EQ(page.VarianteCorrente(), c.variant) << c.read;
            long from = 0, to = 0;
            qt->GetSelection(&from, &to);
            // All four characters of "1,00" are selected, so a quantity typed next replaces it.
            EXPECT_EQ(to - from, 4);
        }
        // Blanks only: nothing happens.
        qt->ChangeValue("7");
        pty.Send("   \r\n");
        // Polled on this thread: the reading waits at the device end until a poll takes it.
        ASSERT_TRUE(pty.WaitArrived(5));
        // An empty queue proves only that the poll took the bytes. The further pump lets events
        // already queued run before the quantity is checked, or a late change would go unseen.
        ASSERT_TRUE(testenv::PumpUntil([&] { return pty.Waiting() == 0; }, 3s));
        testenv::PumpEvents();
        EXPECT_EQ(qt->GetValue(), "7");
    });
    // A code with a quote and a semicolon is a plain value to match.
    const long quoted = NewArticle(L"QUOTE", L"Codice strano", L"1");
    // The doubled quote is SQL escaping: CodNat is stored as O'. The reading that found nothing
    // above now matches O'B;1 once its last character is dropped.
    Exec(L"UPDATE Articoli SET CodNat = 'O''', CodIndicod = 'B;1', CodArt = '' WHERE IDArticolo = " + N(quoted));
    RunPage(false, rows.contoLavoro, [&](T& page) {
        auto* qt = static_cast<wxTextCtrl*>(page.FindWindow(T::IDC_EDIT_QT));
        qt->ChangeValue("7");
        pty.Send("O'B;1X\r\n");
        ASSERT_TRUE(testenv::PumpUntil([&] { return qt->GetValue() == "1,00"; }, 3s));
        EXPECT_EQ(page.ArticoloCorrente(), quoted);
    });
    // Neither the keyboard setting nor an empty port opens a reader, and no polling starts. This
    // comes last because it overwrites the port the readings above depend on.
    for (const char* port : {"Tastiera", ""}) {
        GetAppProfile().WriteProfileString("Hardware\\LetCodBarre", "Port", port);
        RunPage(false, rows.contoLavoro, [&](T& page) {
            EXPECT_FALSE(page.HasReader()) << port;
            EXPECT_FALSE(page.IsReaderPolling()) << port;
        });
    }
}

} // namespace

// The TEST_P cases above run only for the engines this instantiates.
SHVW_ENGINES(RowsModesTest);
