// The order rows page under Xvfb on both engines: rows written at once and rolled back with the
// sheet, the messages for no article and no quantity, the carried row, the row numbers, the unit
// switch, the stored unit, the information box, the code lookups and the sorting.
#include "OrderSheetGui.h"

#include "ComboBoxExExt.h"
#include "OtherWorkstation.h"
#include "SaveRetry.h"
#include "db/LockWait.h"
#include "ui/HeaderCtrl.h"
#include "ui/ListCtrl.h"
#include "win/profile.h"

using docviewstest::OrderSheetGuiTest;

namespace {

using S = CSecondOrd;

// Fixture for tests that drive the rows page through its own controls and messages, inside a
// running order sheet. The helpers stand in for the user's gestures, except Row, which prepares
// data straight in the database.
class SecondOrdTest : public OrderSheetGuiTest {
protected:
    // The profile outlives a single test: the sorting test, for one, leaves a widened column and
    // an arrow on column 3, which would otherwise reach the tests after it.
    void SetUp() override
    {
        OrderSheetGuiTest::SetUp();
        CProfile& profile = GetAppProfile();
        // The list's layout is the user's: each test starts from the defaults and leaves them.
        for (const char* key : {"ColSOrd0", "ColSOrd1", "ColSOrd2", "ColSOrd3"})
            profile.WriteProfileInt("Lists", key, 100);
        profile.WriteProfileInt("Settings", "ColSOrdSort", 0);
        profile.WriteProfileInt("Settings", "ColSOrdSortType", 0);
    }

    // The rows page of a new order, reached with Next; `drive` gets it, then the sheet is
    // cancelled.
    testenv::OrderSheetRun OnNewRows(const std::function<void(CSecondOrd&)>& drive)
    {
        // Order 0 asks for a new order; tests on existing rows pass the order's id to RunOrder
        // themselves.
        return RunOrder(0, [&](CPropSheetEx& sheet) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            // The page change has to be handled before the active page is asked for, because the
            // cast below counts on finding the rows page there.
            testenv::PumpEvents();
            drive(*dynamic_cast<CSecondOrd*>(sheet.GetActivePage()));
            // An ASSERT that fails inside drive returns from drive alone, so the sheet is still
            // closed by this click.
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
    }
    // Gives a column's texts from top to bottom as displayed, so one comparison checks the number
    // of rows, their contents and their order.
    static std::vector<wxString> Column(CSecondOrd& page, int column)
    {
        std::vector<wxString> texts;
        for (int i = 0; i < page.List()->GetItemCount(); ++i)
            texts.push_back(page.List()->GetItemText(i, column));
        return texts;
    }
    // Picks the entry by its pair of ids rather than by position; a variant of 0 means the article
    // itself.
    static void ChooseArticle(CSecondOrd& page, long art, long var)
    {
        CComboBoxExExt* combo = page.ArticleCombo();
        for (unsigned i = 0; i < combo->GetCount(); ++i) {
            long a = 0, v = 0;
            combo->GetItemDataEx(static_cast<int>(i), a, v);
            if (a == art && v == var) {
                combo->SetSelection(static_cast<int>(i));
                // SetSelection sends no event in wxWidgets, so the one a user's choice would raise
                // is built and processed here; without it the page would not react to the new
                // article.
                wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
                event.SetEventObject(combo);
                combo->GetEventHandler()->ProcessEvent(event);
                return;
            }
        }
        // Reached when no entry carries the pair. The failure is not fatal, so the test goes on
        // with the article shown before.
        ADD_FAILURE() << "article " << art << "/" << var << " not in the list";
    }
    // Adds a row for whatever article and unit the page currently shows, so ChooseArticle comes
    // first when another article is wanted.
    static void Add(CSecondOrd& page, const wxString& qt)
    {
        Text(&page, S::IDC_EDIT_QT)->SetValue(qt);
        Command(&page, S::ID_ADD_ROW);
    }
    static void SelectItem(CSecondOrd& page, int item)
    {
        page.List()->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Hands the header the event of a title click directly, so neither a mouse position nor a
    // visible column matters, and the sort has been done on return.
    static void ClickTitle(CSecondOrd& page, int column)
    {
        CHeaderCtrl* header = page.List()->GetHeaderCtrl();
        CHeaderEvent event(wxEVT_HDN_ITEMCLICK, header->GetId());
        event.SetItem(column);
        event.SetEventObject(header);
        header->GetEventHandler()->ProcessEvent(event);
    }
    // Writes a row without going through the page and returns its id. It must be called before the
    // sheet opens if the page is to show the row. A variant of 0 is stored as NULL.
    long Row(long order, long art, long var, long um, double qt)
    {
        return Insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, IDArticolo, IDVariante, IDUM, Qt",
                      std::to_wstring(order) + L", " + std::to_wstring(art) + L", " +
                          (var ? std::to_wstring(var) : std::wstring(L"NULL")) + L", " + std::to_wstring(um) + L", " +
                          std::to_wstring(qt));
    }
};

// Follows one new order from its empty rows page through adding, deleting and a failed lookup,
// then checks after Cancel that nothing of it is left.
TEST_P(SecondOrdTest, RowsAreWrittenAtOnceNumberedAsAddedAndRolledBackWithTheSheet)
{
    hook.Answer(wxID_YES); // the deletion's question
    const auto run = OnNewRows([&](CSecondOrd& page) {
        EXPECT_TRUE(Shown(*page.GetSheet(), ID_WIZFINISH));
        // A new order has its article list filled at once, unlike an order with rows, where the
        // list waits for the drop-down.
        EXPECT_TRUE(page.IsArtLoaded());
        EXPECT_EQ(page.ShownArticle(), fx.articolo);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_CODART)->GetValue(), "CALD1");
        wxChoice* units = Choice(&page, S::IDC_COMBO_UM);
        ASSERT_EQ(units->GetCount(), 2u);
        EXPECT_EQ(units->GetString(0), "PZ");
        EXPECT_EQ(units->GetString(1), "KG");
        EXPECT_EQ(units->GetSelection(), 0);
        EXPECT_FALSE(page.IsToolEnabled(S::ID_ADD_ROW));
        // The command is sent although its tool is disabled, to reach the page's own check of the
        // quantity.
        Command(&page, S::ID_ADD_ROW);
        EXPECT_EQ(hook.last(), "Inserire una quantità valida!");
        Text(&page, S::IDC_EDIT_QT)->SetValue("2");
        EXPECT_TRUE(page.IsToolEnabled(S::ID_ADD_ROW));
        Command(&page, S::ID_ADD_ROW);
        ChooseArticle(page, fx.articolo, fx.variante);
        Add(page, "3");
        ChooseArticle(page, fx.kit, 0);
        Add(page, "4");
        // Counted while the sheet is still open: the three rows are in the database before
        // anything is confirmed.
        EXPECT_EQ(Rows(page.m_pOrdine->m_IDOrdine), 3);
        EXPECT_EQ(Column(page, 1), (std::vector<wxString>{"Caldaia murale", "Caldaia murale --> Caldaia murale 24 kW",
                                                          "Kit installazione"}));
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"2", "3", "4"}));
        // Item 1 is the row with the variant, so selecting it must bring the variant back into the
        // controls.
        SelectItem(page, 1);
        EXPECT_EQ(page.ShownVariant(), fx.variante);
        Command(&page, S::ID_DELETE_ROW);
        EXPECT_EQ(hook.last(), "Eliminare la riga selezionata?");
        // The remaining rows keep their numbers after a deletion, so a gap stays where 2 was.
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "3"}));
        // The selection moves to the row above the deleted one: item 1 goes, item 0 is selected.
        EXPECT_EQ(page.List()->GetNextItem(-1, LVNI_SELECTED), 0);
        Add(page, "5");
        // The new number is the count of rows plus one, not the highest number plus one: with 1
        // and 3 left, the added row is the third and shows 3 again.
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "3", "3"}));
        EXPECT_EQ(Rows(page.m_pOrdine->m_IDOrdine), 3);
        // A code that finds nothing leaves no article: a row cannot be added.
        Type(Text(&page, S::IDC_EDIT_CODART), "NESSUNO");
        // The lookup belongs to a timer; flushing it runs the search now, so the test does not
        // wait.
        page.FlushLookup(S::TIMER_CODART);
        EXPECT_EQ(page.ShownArticle(), 0);
        EXPECT_TRUE(Text(&page, S::IDC_EDIT_QT)->GetValue().empty());
        // Article and quantity are both missing here, and the message names the article: that
        // check comes before the one on the quantity.
        Command(&page, S::ID_ADD_ROW);
        EXPECT_EQ(hook.last(), "Occorre selezionare un articolo!");
    });
    EXPECT_FALSE(run.stored);
    EXPECT_EQ(Rows(run.order), 0);
    // The order itself was also written while the sheet was open, so Cancel has to take back its
    // record as well as the rows.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Ordini WHERE IDOrdine = " + std::to_wstring(run.order)).c_str()), 0);
    EXPECT_TRUE(FrameGot(WM_ENDTRANSACTION, 0));
}

TEST_P(SecondOrdTest, TheUnitSwitchConvertsAtEveryChoice)
{
    // With a specific weight of 2, one piece counts as two kilograms, which gives the numbers in
    // the steps below.
    m_session.Execute((L"UPDATE Articoli SET PesoSpec = 2 WHERE IDArticolo = " + std::to_wstring(fx.articolo)).c_str());
    OnNewRows([&](CSecondOrd& page) {
        wxChoice* units = Choice(&page, S::IDC_COMBO_UM);
        Text(&page, S::IDC_EDIT_QT)->SetValue("5");
        // Entry 0 is PZ and entry 1 is KG. From 5 pieces, KG gives 5 x 2 = 10, PZ gives 10 / 2 =
        // 5, and KG gives 10 again. The last step chooses KG while KG is already chosen, and the
        // quantity is multiplied once more, to 20.
        const struct {
            int entry;
            const char* qt;
        } steps[] = {{1, "10"}, {0, "5"}, {1, "10"}, {1, "20"}};
        for (const auto& s : steps) {
            Choose(units, s.entry);
            EXPECT_EQ(Text(&page, S::IDC_EDIT_QT)->GetValue(), s.qt) << s.entry;
        }
    });
}

TEST_P(SecondOrdTest, ARowWithoutAUnitOfTheCompanyStoresNone)
{
    // The unit belongs to one company and the article using it to another, so the page has no unit
    // to offer for that article.
    const long umAltrove = Insert(L"UnMis", L"IDUM", L"Descrizione, IDDitta, Sigla",
                                  L"'Metri', " + std::to_wstring(fx.dittaVuota) + L", 'MT'");
    const long tubo = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDUMBase, Tipo",
                             L"'TUBO', 'Tubo rame', " + std::to_wstring(fx.ditta) + L", " + std::to_wstring(umAltrove) +
                                 L", 0");
    OnNewRows([&](CSecondOrd& page) {
        ChooseArticle(page, tubo, 0);
        EXPECT_EQ(Choice(&page, S::IDC_COMBO_UM)->GetCount(), 0u);
        Add(page, "7");
        ASSERT_EQ(page.List()->GetItemCount(), 1);
        EXPECT_EQ(Column(page, 2), std::vector<wxString>{""});
        EXPECT_EQ(Column(page, 3), std::vector<wxString>{"7"});
        // The missing unit and variant must be stored as NULL, not as 0. The query runs with the
        // sheet still open, since Cancel will remove the row.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoOrdini WHERE IDArticolo = " + std::to_wstring(tubo) +
                          L" AND IDUM IS NULL AND IDVariante IS NULL")
                             .c_str()),
                  1);
    });
}

TEST_P(SecondOrdTest, ACarriedRowIsRefusedBeforeAnyQuestionAndTheOthersAreSavedOrKept)
{
    const long carried = Row(fx.ordineFornitore, fx.articolo, 0, fx.umPezzi, 10);
    const long free = Row(fx.ordineFornitore, fx.kit, 0, fx.umPezzi, 9);
    // This link, with the row's id in IDDa, is what makes the page treat the row as carried; the
    // kit's row has none and stays free.
    Insert(L"AssMov", L"IDDa", L"IDA, IDDa, Qt, TipoA, TipoDa", L"1, " + std::to_wstring(carried) + L", 5, 1, 1");
    const auto run = RunOrder(fx.ordineFornitore, [&](CPropSheetEx& sheet) {
        CSecondOrd& page = Second(sheet);
        ASSERT_EQ(page.List()->GetItemCount(), 2);
        // An order with rows shows its first row; the article list waits for its first drop-down.
        EXPECT_FALSE(page.IsArtLoaded());
        // Until the list is dropped down, the combo holds a single entry, the article of the row
        // shown.
        EXPECT_EQ(page.ArticleCombo()->GetCount(), 1u);
        EXPECT_EQ(page.ShownArticle(), fx.articolo);
        EXPECT_EQ(Text(&page, S::IDC_EDIT_QT)->GetValue(), "10");
        // Counting the messages shows that the refusal is the only one: had the deletion question
        // come first, there would be two more.
        const size_t before = hook.messages().size();
        Command(&page, S::ID_DELETE_ROW);
        EXPECT_EQ(hook.messages().size(), before + 1);
        EXPECT_EQ(hook.last(), "La riga dell'ordine è stata evasa, impossibile continuare!");
        SelectItem(page, 1);
        // Answering No must leave the row in place and selected, because the save below changes
        // that same row.
        hook.Answer(wxID_NO);
        Command(&page, S::ID_DELETE_ROW);
        EXPECT_EQ(hook.last(), "Eliminare la riga selezionata?");
        EXPECT_EQ(page.List()->GetItemCount(), 2);
        Text(&page, S::IDC_EDIT_QT)->SetValue("12");
        Command(&page, S::ID_SAVE_ROW);
        EXPECT_EQ(Column(page, 3), (std::vector<wxString>{"10", "12"}));
        // The drop-down event is sent by hand, without opening the list, and triggers the delayed
        // loading.
        wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, S::IDC_COMBOBOXEX_ART);
        drop.SetEventObject(page.ArticleCombo());
        page.ArticleCombo()->GetEventHandler()->ProcessEvent(drop);
        EXPECT_TRUE(page.IsArtLoaded());
        // The three entries are the article, its variant and the kit.
        EXPECT_EQ(page.ArticleCombo()->GetCount(), 3u);
        long art = 0, var = 0;
        // Filling the list must not lose the choice: the kit of the selected row is still the
        // current entry afterwards.
        page.ArticleCombo()->GetItemDataEx(page.ArticleCombo()->GetSelection(), art, var);
        EXPECT_EQ(art, fx.kit);
        testenv::ClickButton(&sheet, wxID_OK);
    });
    EXPECT_TRUE(run.stored) << hook.last();
    EXPECT_EQ(Rows(fx.ordineFornitore), 2);
    // The search is by the row's original id, so it also shows that saving updated the row in
    // place instead of replacing it.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoOrdini WHERE Qt = 12 AND IDSottoOrdine = " + std::to_wstring(free)).c_str()),
              1);
}

TEST_P(SecondOrdTest, TheInformationBoxShowsStockMinimumAndInvoicedPricesPerUnit)
{
    const std::wstring art = std::to_wstring(fx.articolo);
    m_session.Execute((L"UPDATE Articoli SET QtMin = 3 WHERE IDArticolo = " + art).c_str());
    // Each invoiced line has quantity 1, so a plain and a weighted average would agree on these
    // data.
    auto invoiced = [&](const std::wstring& var, long um, const wchar_t* prezzo) {
        Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDVariante, IDUM, Prezzo, Qt",
               std::to_wstring(fx.fattura) + L", " + art + L", " + var + L", " + std::to_wstring(um) + L", " + prezzo +
                   L", 1");
    };
    invoiced(L"NULL", fx.umPezzi, L"100"); // carried from an order: no variant
    // A variant stored as 0 counts like NULL, as no variant. Both lines enter the article's
    // prices: minimum 100, maximum 300, average (100 + 300) / 2 = 200.
    invoiced(L"0", fx.umPezzi, L"300");
    invoiced(L"NULL", fx.umKg, L"50");
    invoiced(std::to_wstring(fx.variante), fx.umPezzi, L"999");
    OnNewRows([&](CSecondOrd& page) {
        const wxString info = Text(&page, S::IDC_EDIT_INFO)->GetValue();
        // The stock is the stock functions' (the invoice moves the warehouse); the unit leads each number.
        EXPECT_TRUE(info.StartsWith("Giacenza: PZ ")) << info;
        EXPECT_NE(info.Find("\nScorta: PZ 3\n\n"), wxNOT_FOUND) << info;
        EXPECT_NE(info.Find("Prezzo Minimo per Pezzi = 100,00\nPrezzo Massimo per Pezzi = 300,00\n"
                            "Prezzo Medio per Pezzi = 200,00\n"),
                  wxNOT_FOUND)
            << info;
        // Prices are grouped by unit: the 50 per kilogram has its own lines and does not lower the
        // minimum per piece.
        EXPECT_NE(info.Find("Prezzo Minimo per Chilogrammi = 50,00\n"), wxNOT_FOUND) << info;
        // The variant's price of 999 must stay out of the article's own figures, and the article's
        // out of the variant's further down.
        EXPECT_EQ(info.Find("999"), wxNOT_FOUND) << info;
        ChooseArticle(page, fx.articolo, fx.variante);
        const wxString variant = Text(&page, S::IDC_EDIT_INFO)->GetValue();
        EXPECT_NE(variant.Find("Prezzo Medio per Pezzi = 999,00\n"), wxNOT_FOUND) << variant;
        EXPECT_EQ(variant.Find("100,00"), wxNOT_FOUND) << variant;
    });
}

TEST_P(SecondOrdTest, TheCodeLookupsFindTheCompanysArticleOrVariant)
{
    m_session.Execute((L"UPDATE Articoli SET CodForn = 'FK-9' WHERE IDArticolo = " + std::to_wstring(fx.kit)).c_str());
    // This code would match both KIT and FK and sorts before KIT1, so a lookup that ignored the
    // company would be noticed in those cases too.
    Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, CodForn, Tipo",
           L"'KIT0', 'Altrove', " + std::to_wstring(fx.dittaVuota) + L", 'FK-0', 0");
    // A typed text matches the beginning of a code, so KIT finds KIT1 and V2 finds V24. The star
    // stands for any characters, as in K*1, while the percent sign is not a wildcard and KIT%
    // finds nothing. With held set, the flush leaves the page on the article it opened with,
    // CALD1.
    const struct {
        int timer;
        const char* typed;
        bool held;
        const char* code; // the code edit afterwards
        int which;        // 0 none, 1 the article, 2 its variant, 3 the kit
    } cases[] = {
        {S::TIMER_CODART, "KIT", false, "KIT1", 3},
        {S::TIMER_CODART, "V2", false, "V24", 2},
        {S::TIMER_CODART, "CALD", false, "V24", 2}, // an article with variants: its first variant
        {S::TIMER_CODART, "K*1", false, "KIT1", 3},
        {S::TIMER_CODART, "KIT%", false, "", 0},
        {S::TIMER_CODART, "KIT0", false, "", 0}, // another company's
        {S::TIMER_CODFORN, "FK", false, "KIT1", 3},
        {S::TIMER_CODFORN, "FK", true, "CALD1", 1},
    };
    // Each case opens a new order, so it starts from CALD1 and not from the result of the case
    // before.
    for (const auto& c : cases)
        OnNewRows([&](CSecondOrd& page) {
            wxTextCtrl* edit = Text(&page, c.timer == S::TIMER_CODART ? S::IDC_EDIT_CODART : S::IDC_EDIT_CODFORN);
            Type(edit, c.typed, c.held);
            page.FlushLookup(c.timer);
            // Both arrays are indexed by which: entries 1 and 2 share the article and differ only
            // in the variant.
            const long art[] = {0, fx.articolo, fx.articolo, fx.kit};
            const long var[] = {0, 0, fx.variante, 0};
            EXPECT_EQ(page.ShownArticle(), art[c.which]) << c.typed;
            EXPECT_EQ(page.ShownVariant(), var[c.which]) << c.typed;
            EXPECT_EQ(Text(&page, S::IDC_EDIT_CODART)->GetValue(), c.code) << c.typed;
        });
}

TEST_P(SecondOrdTest, SortingKeepsTheSelectedRowAndTheLayoutIsFoundAgain)
{
    // The quantities 10, 9 and 100 tell a numeric sort from a textual one, which would give 10,
    // 100, 9.
    Row(fx.ordineCliente, fx.kit, 0, fx.umPezzi, 10);
    const long nine = Row(fx.ordineCliente, fx.articolo, 0, fx.umKg, 9);
    Row(fx.ordineCliente, fx.articolo, fx.variante, fx.umPezzi, 100);
    RunOrder(fx.ordineCliente, [&](CPropSheetEx& sheet) {
        CSecondOrd& page = Second(sheet);
        ASSERT_EQ(Column(page, 0), (std::vector<wxString>{"1", "2", "3"}));
        SelectItem(page, 1);
        // The clicks build on each other: a first click on a column sorts upwards, a second one on
        // the same column reverses it, and moving to another column starts upwards again.
        const struct {
            int column;
            std::vector<wxString> texts; // of the column, in order
        } clicks[] = {
            {3, {"9", "10", "100"}},
            {3, {"100", "10", "9"}},
            {2, {"KG", "PZ", "PZ"}},
            {1, {"Caldaia murale", "Caldaia murale --> Caldaia murale 24 kW", "Kit installazione"}},
            {0, {"1", "2", "3"}},
            {0, {"3", "2", "1"}},
        };
        for (const auto& c : clicks) {
            ClickTitle(page, c.column);
            EXPECT_EQ(Column(page, c.column), c.texts) << c.column;
            const int selected = page.List()->GetNextItem(-1, LVNI_SELECTED);
            ASSERT_GE(selected, 0);
            // The item data holds the row's id, which identifies the selected row wherever the
            // sort has moved it.
            EXPECT_EQ(page.List()->GetItemData(selected), nine) << c.column;
        }
        // The last click was on column 0, so this one sorts column 3 upwards; that is the arrow
        // expected when the sheet is reopened.
        ClickTitle(page, 3);
        // The width must differ from the 100 set in SetUp, or finding it again would prove
        // nothing.
        page.List()->SetColumnWidth(1, 240);
        // The layout has to survive Cancel: it is kept in the profile, apart from the order's
        // transaction.
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    RunOrder(fx.ordineCliente, [&](CPropSheetEx& sheet) {
        CSecondOrd& page = Second(sheet);
        EXPECT_EQ(page.List()->GetColumnWidth(1), 240);
        CHeaderCtrl* header = page.List()->GetHeaderCtrl();
        HDITEM item;
        // The mask asks for the format alone, the field that carries the sort arrow.
        item.mask = HDI_FORMAT;
        header->GetItem(3, item);
        EXPECT_TRUE(item.fmt & HDF_SORTUP);
        // The rows themselves open in row order whatever the arrow shows.
        EXPECT_EQ(Column(page, 0), (std::vector<wxString>{"1", "2", "3"}));
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
}

} // namespace

SHVW_ENGINES(SecondOrdTest);

namespace {

// On a server, where workstations meet at row locks: a row's save that waits past the bound for
// another workstation's lock on the row offers Riprova with the quantity kept, and saves once the
// other lets go.
using SecondOrdServerTest = SecondOrdTest;

// A second session holds the row's lock, the page's save runs into it, and the lock is released
// while the busy message is being handled, so that the retry succeeds.
TEST_P(SecondOrdServerTest, ARowSaveWaitingForAnotherWorkstationOffersRiprovaAndSavesOnceFree)
{
    const long row = Row(fx.ordineFornitore, fx.kit, 0, fx.umPezzi, 9);
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // The update leaves the quantity as it is but locks the row until the transaction ends, so a
    // 12 found later can only come from the page.
    ASSERT_EQ(other.Execute((L"UPDATE SottoOrdini SET Qt = Qt WHERE IDSottoOrdine = " + std::to_wstring(row)).c_str()),
              S_OK);
    testenv::LockWaitForTest wait(300);
    // The bound is cut to 300 ms so that the blocked save gives up quickly.
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    // Runs while the save is still pending inside the sheet. Only the busy message releases the
    // lock, so the first attempt is sure to have met it.
    hook.onMessage = [&](const wxString& message) {
        if (message == saveretry::BusyMessage()) {
            EXPECT_EQ(other.Abort(), S_OK);
        }
    };
    const auto run = RunOrder(fx.ordineFornitore, [&](CPropSheetEx& sheet) {
        CSecondOrd& page = Second(sheet);
        SelectItem(page, 0);
        Text(&page, S::IDC_EDIT_QT)->SetValue("12");
        Command(&page, S::ID_SAVE_ROW);
        // The typed quantity must outlast the failed attempt, as the retry saves what the edit
        // holds.
        EXPECT_EQ(Text(&page, S::IDC_EDIT_QT)->GetValue(), "12");
        EXPECT_EQ(Column(page, 3), std::vector<wxString>{"12"});
        testenv::ClickButton(&sheet, wxID_OK);
    });
    // The callback refers to the local session, so it is removed before that session goes out of
    // scope.
    hook.onMessage = nullptr;
    EXPECT_TRUE(run.stored) << hook.last();
    // Exactly one message is expected: one attempt that timed out, then a retry that went through.
    EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::BusyMessage()});
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoOrdini WHERE Qt = 12 AND IDSottoOrdine = " + std::to_wstring(row)).c_str()),
              1);
}

} // namespace

// The alias gives this test its own suite name, so it can be run on servers alone while sharing
// the fixture above.
SHVW_SERVERS(SecondOrdServerTest);
