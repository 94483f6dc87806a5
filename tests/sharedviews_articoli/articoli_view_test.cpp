// The articles register in the test frame over a fixture of two companies, on both engines:
// the cells of the stock summary, sort clicks, filters and type-ahead with awkward texts, the
// selection kept in the profile, the card's transactions and the summary rows it writes,
// deletes and their checks, and the side lists.
#include "RegisterListTest.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "CardOnSharedFile.h"
#include "ChoiceDeletedRound.h"
#include "OpenedCardChanged.h"
#include "WhenShown.h"
#include "PdfText.h"
#include "PgLocks.h"
#include "PrintTemplates.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "RecordSheetMessages.h"
#include "ViewProtocol.h"
#include "articles/FirstArt.h"
#include "data/ArticoliSet.h"
#include "data/Giacenza.h"
#include "data/StockRefresh.h"
#include "framework/BoundQuery.h"
#include "registers/ArticoliView.h"
#include "tables/UniMisDialog.h"
#include "ui/ListCtrl.h"

#include "db/Utf8.h"
#include "ui/HeaderCtrl.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"
#include "utl/ListObject.h"
#include "win/object.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// An SQL literal of a fixture text, NULL for none.
std::wstring Quoted(const wchar_t* text)
{
    // A null pointer and an empty text differ here: nullptr gives the bare word NULL, while L""
    // gives '' and stores an empty text. An article without a unit therefore passes nullptr.
    if (!text)
        return L"NULL";
    std::wstring quoted = L"'";
    // Each apostrophe is doubled, as SQL asks within a literal: Valvola d'aria becomes 'Valvola
    // d''aria'. Without this the fixture's own INSERT would end its text too early.
    for (const wchar_t* c = text; *c; ++c)
        quoted += *c == L'\'' ? std::wstring(L"''") : std::wstring(1, *c);
    return quoted + L"'";
}

// The fixture gives every test the same five articles, four of company 1 and one of company 2,
// with their ids kept in members. Each article exists twice, as a row of Articoli and as a row of
// Giacenze under the same id. The list reads the summary texts, while the card works on the
// Articoli row. Tests about the card set the category and unit keys that SetUp leaves out of
// Articoli.
class ArticoliViewTest : public shvwtest::RegisterListTest<CArticoliView> {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base SetUp ends only that function and not this one, so
        // it has to be asked for here. Going on would run the inserts on a session that may not be
        // open.
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The unit keys serve the tests that store an article through its card. The summary rows
        // below hold the unit as text, so they do not refer to these rows.
        kg = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'KG.', 'Chilogrammi'");
        pz = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'PZ', 'Pezzi'");
        // The three categories form a chain, each inserted after its parent because the parent's
        // new key goes into the row: Riscaldamento, then Caldaie, then Murali.
        famA = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"1, 0, 'Riscaldamento'");
        famB = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                      L"1, " + std::to_wstring(famA) + L", 'Caldaie'");
        famC = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                      L"1, " + std::to_wstring(famB) + L", 'Murali'");
        // Summary rows: code, description, type text, variants, units, Carico1, Carico2,
        // Scarico1, ValCarico.
        caldaia = Article(1, L"A001", L"Caldaia murale", 0, 0, L"KG.", nullptr, L"0", L"5", L"2.5", L"1234.5");
        // The kit is the article with both units, type 5 and variants. Its first load of 3 and its
        // value of exactly 50 are the figures that the "greater than" and "greater or equal"
        // filters look for.
        kit = Article(1, L"K001", L"Kit fumi", 5, 1, L"PZ", L"PZ", L"3", L"0", L"1", L"50");
        // NULL here is SQL text pasted in as it stands, unlike the unit, whose nullptr goes
        // through Quoted. The description carries the apostrophe that the filter and type-ahead
        // tests rely on.
        valvola = Article(1, L"A002", L"Valvola d'aria", 0, 1, L"PZ", nullptr, L"1.5", L"NULL", L"0", L"NULL");
        // The description starts with an SQL key word on purpose, and the article has neither
        // units nor quantities, only a load value. Its quantity cells must stay empty and a
        // quantity filter must pass it over.
        order = Article(1, L"A003", L"ORDER valvole", 5, 0, nullptr, nullptr, L"NULL", L"NULL", L"NULL", L"20");
        // The code repeats A001 of company 1. A query that lost its company condition would list
        // two rows with that code, and the tests that compare all the codes would fail.
        Article(2, L"A001", L"Altra ditta", 0, 0, L"PZ", nullptr, L"0", L"0", L"0", L"0");
        SetUpList({L"Codice", L"Descrizione", L"Categoria", L"Stato", L"Tipo", L"Carico", L"Carico 2",
                            L"Scarico", L"Scarico 2", L"Giacenza", L"Giacenza 2", L"Val. carico", L"Val. scarico",
                            L"Val. giacenza"});
    }

    // An article and its summary row (the type's text, "Kit" for 5).
    long Article(long ditta, const wchar_t* codice, const wchar_t* descrizione, int tipo, int hasVar, const wchar_t* um1,
                 const wchar_t* um2, const wchar_t* carico1, const wchar_t* carico2, const wchar_t* scarico1,
                 const wchar_t* valCarico)
    {
        // This row gets neither IDFamArt nor IDUMBase, although the summary row below shows a
        // category and perhaps a unit. A test that lets the view rebuild the summary from the
        // article has to set both keys first.
        const long id = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, Tipo, Stato, PesoSpec, TrexDue",
                               std::to_wstring(ditta) + L", " + Quoted(codice) + L", " + Quoted(descrizione) + L", " +
                                   std::to_wstring(tipo) + L", 0, 1, 0");
        // The texts go through Quoted, but the three quantities and the value are pasted in as
        // SQL, so a caller can pass L"1.5" or L"NULL". The columns not named here, such as
        // Giacenza1 and ValScarico, are left unset, which is why their cells are expected to be
        // empty.
        const std::wstring sql =
            L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Descrizione, FamArt, Stato, Tipo, UM1, UM2, Carico1, "
            L"Carico2, Scarico1, HasVar, ValCarico) VALUES (" +
            std::to_wstring(id) + L", " + std::to_wstring(ditta) + L", " + Quoted(codice) + L", " + Quoted(descrizione) +
            L", 'Riscaldamento Caldaie', 'Solido', " + Quoted(tipo == 5 ? L"Kit" : L"Standard") + L", " + Quoted(um1) +
            L", " + Quoted(um2) + L", " + carico1 + L", " + carico2 + L", " + scarico1 + L", " + std::to_wstring(hasVar) +
            L", " + valCarico + L")";
        // EXPECT is used because an ASSERT returns without a value and does not compile in a
        // function that returns one. The failed statement is printed with the failure.
        EXPECT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql);
        return id;
    }

    // Counts what the frame has recorded since the last ClearMessages, whatever the lParam. The
    // counts in a test therefore add up from one step to the next unless the messages are cleared
    // in between.
    int Count(UINT message, WPARAM wParam)
    {
        int n = 0;
        for (const auto& m : frame->GetMessages())
            n += m.message == message && m.wParam == wParam;
        return n;
    }
    // The card shown next: fill runs on it, then it ends with code (0: fill ends it).
    void EndCardWith(testenv::MessageBoxHook& hook, int code, std::function<void(CPropSheetEx&)> fill = {})
    {
        // This only arms the hook. It must come before the SendMessage that opens the card,
        // because that call does not return until the modal sheet has ended. Code and fill are
        // captured by value since the lambda runs after this function has returned.
        testenv::DriveNextModal<CPropSheetEx>(hook, [code, fill](CPropSheetEx& s) {
            if (fill)
                fill(s);
            if (code != 0)
                s.EndModal(code);
        });
    }
    // The cast is unchecked, so the sheet must have a CFirstArt as its first page. Writing through
    // the reference changes the card's record directly, without passing through the edit controls.
    static ANAGRAFICHE::CArticoliSet& Record(CPropSheetEx& s)
    {
        return *static_cast<CFirstArt*>(s.GetPage(0))->m_pArticoli;
    }
    // Reads one summary column as text. The two marked results keep a missing row, a null and an
    // empty text apart in a comparison. A statement that fails to prepare or run also reads as
    // "<no row>", so a misspelt column name shows up that way.
    wxString SummaryText(long id, const wchar_t* column)
    {
        std::unique_ptr<db::Statement> st;
        const std::string sql = std::string("SELECT ") + db::ToUtf8(column) + " FROM Giacenze WHERE IDArticolo = " +
                                std::to_string(id);
        if (FAILED(m_session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return "<no row>";
        if (st->IsNull(0))
            return "<null>";
        // The text is copied into a wxString while the statement still exists, since the view
        // returned by GetText does not own its characters.
        const std::string_view v = st->GetText(0);
        return wxString::FromUTF8(v.data(), v.size());
    }

    // SetUp fills these with the keys of company 1's articles, inserted in this order. Note that
    // order is the article A003, whose description begins with ORDER, and not a customer's order.
    long kg = 0, pz = 0, famA = 0, famB = 0, famC = 0;
    long caldaia = 0, kit = 0, valvola = 0, order = 0;
};

TEST_P(ArticoliViewTest, ShowsTheCompanysArticlesWithTheirCellsAndImages)
{
    // Recording has to start before Show, because the first fill of the list already sends the row
    // count that is checked below.
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    // The rows are expected in the order in which SetUp inserted them, so K001 comes before A002.
    // The A001 of company 2 must not appear a second time.
    EXPECT_EQ(Codes(), (std::vector<wxString>{"A001", "K001", "A002", "A003"}));
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_ARTICOLI), 1);
    struct Cell {
        long id;
        int column;
        const char* text;
    };
    // The column is the position in the list given to SetUpList, counted from 0, so 5 is Carico, 6
    // is Carico 2 and 11 is Val. carico. A quantity needs both a value and a unit to show: the
    // boiler's Carico 2 is 5 but has no unit, and the order article has no unit at all.
    const Cell cells[] = {
        {caldaia, 2, "Riscaldamento Caldaie"},
        {caldaia, 5, "KG. 0,00"},  // a zero quantity
        {caldaia, 6, ""},          // no second unit: nothing, although the quantity exists
        {caldaia, 7, "KG. 2,5"},
        {caldaia, 9, ""},          // a null quantity
        {caldaia, 11, "1.234,50"}, // an amount
        {caldaia, 12, ""},         // a null amount
        {kit, 6, "PZ 0,00"},
        {kit, 4, "Kit"},
        {order, 5, ""},            // no unit
        {order, 11, "20,00"},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(view->GetCellText(view->GetDataRow(c.id), c.column), wxString::FromUTF8(c.text));
    }
    // The four expected images fit one sum: 4, plus 1 for a kit, plus 4 for an article with
    // variants. The kit with variants gives 4 + 1 + 4 = 9, the valve 4 + 4 = 8 and the order
    // article, a kit without variants, 5.
    const std::pair<long, int> images[] = {{caldaia, 4}, {kit, 9}, {valvola, 8}, {order, 5}};
    for (const auto& [id, image] : images)
        EXPECT_EQ(view->GetItemImage(view->GetDataRow(id)), image) << id;
    EXPECT_TRUE(view->m_header.IsAscending(0));
    EXPECT_TRUE(view->m_header.IsNothing(1));
    // A full refresh must report the count once more, so the total grows from 1 to 2 and not
    // further.
    SendMessage(&List(), WM_UPDATEALLDATA, 0, 0);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_ARTICOLI), 2);
}

TEST_P(ArticoliViewTest, FiltersBindTheirValuesAndTheCountFollowsTheRows)
{
    Show();
    struct Case {
        int column;
        wxString text;
        std::vector<wxString> codes;
    };
    // Each case is worked out from the loads 0, 3, 1.5 and null and the load values 1234.5, 50,
    // null and 20. More than 1 keeps 3 and 1.5; between 1 and 2 keeps 1.5 alone; 50 or more
    // includes the kit, which stands exactly on the limit. A null meets none of the conditions.
    // The last text lacks the # marks around its number, so all four rows stay.
    const Case cases[] = {
        {1, "Valvola d'*", {"A002"}},          // an apostrophe and the user's wild card
        {1, "ORDER", {"A003"}},                // a value holding the word the count was cut at
        {0, "A*", {"A001", "A002", "A003"}},
        {1, "\"Kit", {}},
        {1, "x'; DELETE FROM Giacenze; --", {}},
        {0, "A00' OR '1'='1", {}},
        {1, "SELECT * FROM Articoli", {}},
        {5, "MAGGIORE di #1#", {"K001", "A002"}},       // real
        {5, "COMPRESO tra #1# e #2#", {"A002"}},        // real, between
        {11, "MAGGIORE o UGUALE a #50,00#", {"A001", "K001"}}, // currency
        {11, "COMPRESO tra #10,00# e #30,00#", {"A003"}},
        {5, "MAGGIORE di 1", {"A001", "K001", "A002", "A003"}}, // not read: no filter, the text kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.utf8_string());
        ApplyFilter(c.column, c.text);
        EXPECT_EQ(Codes(), c.codes);
        // The count is taken on a query built from the same layout and without a sort, then
        // compared with the rows the list really shows. A filter text holding words such as SELECT
        // or ORDER must not change how that count is formed.
        const listquery::Query q =
            listquery::BuildQuery(view->Rows().QueryColumns(1), layout, false, listquery::SortSlots{});
        EXPECT_EQ(view->Rows().Count(q), static_cast<long>(c.codes.size()));
        EXPECT_EQ(Column(c.column).m_strFilterText, c.text);
        // Even a text that gives no condition stays the column's filter.
        EXPECT_TRUE(Column(c.column).m_bFilterActive);
        // The header's filters are emptied first and the button event then makes the view take
        // them over. Without this pair the filter of one case would still narrow the rows of the
        // next.
        List().GetHeaderCtrl()->ClearAllFilters();
        HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, c.column);
        EXPECT_FALSE(Column(c.column).m_bFilterActive);
    }
    // Four rows of company 1 and one of company 2 are still there, so the filter text that
    // contains a DELETE was only ever compared as a value.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze"), 5);
}

TEST_P(ArticoliViewTest, HiddenColumnsClearedFiltersAndATamperedLayout)
{
    // The condition kept in the layout is not SQL the view runs.
    Column(1).m_bFilterActive = true;
    Column(1).m_strFilterText = "Valvola";
    // Put into the query as it stands, this condition would be true for every row and list four
    // articles. The single A002 expected below shows that the condition is built again from the
    // filter text.
    Column(1).m_strFilter = "1 = 1) OR (1 = 1";
    // A hidden column's filter is not part of the query.
    Column(2).m_bVisible = false;
    // No category matches this text, so the list would be empty if the hidden column took part in
    // the query.
    Column(2).m_bFilterActive = true;
    Column(2).m_strFilterText = "Zzz";
    // A descriptor past the articles' fourteen columns shows nothing, sorts and filters nothing.
    auto* extra = new CListObject(L"Oltre");
    // Each of these settings would leave a visible trace if the view used them: one more column, a
    // sort on something other than the first column, or an empty list.
    extra->m_bVisible = true;
    extra->m_nSort = 1;
    extra->m_bFilterActive = true;
    extra->m_strFilterText = "Zzz";
    layout.Add(extra);
    Show();
    EXPECT_EQ(Codes(), (std::vector<wxString>{"A002"}));
    // Fourteen columns less the hidden Categoria make 13. The descriptor added at the end is
    // marked visible and still is not counted.
    EXPECT_EQ(List().GetColumnCount(), 13);
    EXPECT_TRUE(view->m_header.IsAscending(0));
    // This message lifts the filters but leaves their texts in the layout, unlike clearing the
    // header. All four articles return although the text "Valvola" remains.
    SendMessage(&List(), WM_DELETEFILTER, 0, 0);
    EXPECT_EQ(Codes().size(), 4u);
    EXPECT_EQ(Column(1).m_strFilterText, "Valvola"); // kept for the next apply
    // The button was pressed on column 0, yet the kept text of column 1 is applied again, so one
    // press applies the texts of all visible columns. The hidden column is not switched back on:
    // its filter ends inactive and its text is emptied.
    HeaderEvent(wxEVT_HDN_FILTERBTNCLICK, 0);
    EXPECT_EQ(Codes(), (std::vector<wxString>{"A002"}));
    EXPECT_FALSE(Column(2).m_bFilterActive);
    EXPECT_TRUE(Column(2).m_strFilterText.empty());
}

TEST_P(ArticoliViewTest, SortClicksTypeAheadAndTheStoredWidths)
{
    Show();
    // Two rows are selected before the first click so that each step can check that the selection
    // follows the articles and not the row numbers.
    view->ReselectIds({kit, order});
    struct Step {
        int column;
        std::vector<int> states; // descriptors 0 and 1
        std::vector<wxString> codes;
    };
    // The states are the m_nSort values after each click. The first click on a column gives 2 and
    // sorts upwards, a second on the same column gives 1 and sorts downwards, and the column left
    // behind goes back to 0. The steps depend on one another and must stay in this order.
    const Step steps[] = {
        {1, {2, 0}, {"A001", "K001", "A003", "A002"}}, // by description
        {1, {2, 1}, {"A002", "A003", "K001", "A001"}},
        {0, {0, 2}, {"A001", "A002", "A003", "K001"}},
    };
    for (const Step& step : steps) {
        HeaderEvent(wxEVT_HDN_ITEMCLICK, step.column);
        EXPECT_EQ(Column(0).m_nSort, step.states[0]);
        EXPECT_EQ(Column(1).m_nSort, step.states[1]);
        EXPECT_EQ(Codes(), step.codes);
        std::vector<long> selected = Selected();
        // The ids are put in ascending order because the list order changes with every step. The
        // expected pair is written with the kit first, as it was inserted before the order article
        // and has the lower key.
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, (std::vector<long>{kit, order}));
    }
    // Type-ahead: the first in list order, nothing filtered.
    const std::pair<wxString, long> typed[] = {{"A", caldaia}, {"K", kit}, {"A00*3", order}, {"Z", order}};
    for (const auto& [text, expected] : typed) {
        TypeFilter(0, text);
        EXPECT_EQ(Selected(), std::vector<long>{expected}) << text;
        EXPECT_EQ(List().GetItemCount(), 4);
    }
    TypeFilter(1, "Valvola d'");
    EXPECT_EQ(Selected(), std::vector<long>{valvola});

    // A column dragged almost shut is stored with a width of 20 and not 5, so it can still be seen
    // the next time, while 150 is kept as it is. The widths reach the layout only when
    // WM_CLOSEPARAM is handled.
    List().SetColumnWidth(0, 5);
    List().SetColumnWidth(1, 150);
    EXPECT_EQ(SendMessage(&List(), WM_CLOSEPARAM, 0, 0), 1);
    EXPECT_EQ(Column(0).m_nWidth, 20u);
    EXPECT_EQ(Column(1).m_nWidth, 150u);
}

TEST_P(ArticoliViewTest, TheStoredSelectionIsRestoredByItsRules)
{
    struct Case {
        const char* name;
        bool stored;
        std::vector<long> ids;
        std::vector<long> expected;
    };
    // No stored value selects the first row, whereas a stored but empty value selects nothing. Ids
    // that are no longer listed fall back to the first row, so 99998 and 99999 together add only
    // the boiler beside the valve. The case without a value must run first, because each round
    // leaves a value behind in the profile.
    const Case cases[] = {
        {"no value", false, {}, {caldaia}},
        {"empty value", true, {}, {}},
        {"two ids", true, {kit, order}, {kit, order}},
        {"ids no longer listed", true, {99998, valvola, 99999}, {caldaia, valvola}},
    };
    // The process id and the letter of the engine make the profile name differ between runs, so
    // tests running side by side do not read each other's selection.
    const wxString product = wxString::Format("ArticoliTest%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                              GetParam() == db::Engine::SQLite ? 's' : 'p');
    SetAppProfile(CProfile::OpenUser("Velmora", product));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            // The selection is stored as the ids one after another, four bytes each with the
            // lowest byte first: 99998, which is 0x1869E, becomes 9E 86 01 00. An empty list of
            // ids gives a value of zero bytes.
            std::vector<BYTE> data;
            for (long id : c.ids)
                for (int s = 0; s < 32; s += 8)
                    data.push_back(static_cast<BYTE>(id >> s));
            GetAppProfile().WriteProfileBinary("Settings", "LastArt", data.data(), static_cast<UINT>(data.size()));
        }
        Show();
        std::vector<long> selected = Selected();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, c.expected);
        // The selection is changed and the view then replaced by a plain one, since the articles
        // view writes its selection when it goes away. One selected article must leave exactly
        // four bytes, in place of whatever this round began with.
        view->ReselectIds({order});
        frame->ShowView(std::make_unique<CListView>());
        std::vector<BYTE> kept;
        ASSERT_TRUE(GetAppProfile().GetProfileBinary("Settings", "LastArt", kept));
        EXPECT_EQ(kept.size(), 4u);
        // The size was checked with EXPECT, which lets the test go on, so an empty value has to be
        // caught before its first byte is read.
        EXPECT_EQ(kept.empty() ? 0 : kept[0], static_cast<BYTE>(order));
    }
    wxRemoveFile(CProfile::UserFile("Velmora", product));
}

TEST_P(ArticoliViewTest, TheCategoryPathIsWrittenRootFirstAndALoopEnds)
{
    // GetFamName climbs from the given category to the root and puts each parent's name in front
    // of what it has so far. Starting at Murali it passes Caldaie and Riscaldamento. Key 0, which
    // marks the lack of a parent, and a key that does not exist both give an empty text.
    Show();
    EXPECT_EQ(view->GetFamName(famC), "Riscaldamento Caldaie Murali");
    EXPECT_EQ(view->GetFamName(famA), "Riscaldamento");
    EXPECT_EQ(view->GetFamName(0), "");
    EXPECT_EQ(view->GetFamName(99999), "");
    // The loop needs two steps: Y is inserted under X, and only then can X be put under Y, because
    // Y's key is not known before. From Y the climb must take X once and stop on meeting Y again.
    // A walk that waited for parent 0 would never end.
    const long x = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"1, 0, 'X'");
    const long y = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"1, " + std::to_wstring(x) + L", 'Y'");
    ASSERT_EQ(m_session.Execute((L"UPDATE FamArt SET IDParent = " + std::to_wstring(y) + L" WHERE IDFamArt = " +
                                 std::to_wstring(x))
                                    .c_str()),
              S_OK);
    EXPECT_EQ(view->GetFamName(y), "X Y");
}

TEST_P(ArticoliViewTest, ANewArticleLeavesItsSummaryRowOrNothing)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    // Fills the new article's record in place of a user typing. Each value is set together with
    // its status, because in an OLE DB record the status tells whether the column holds a valid
    // value.
    const auto fill = [this](CPropSheetEx& s) {
        ANAGRAFICHE::CArticoliSet& a = Record(s);
        std::wcscpy(a.m_Codice, L"N001");
        a.m_CodiceStatus = DBSTATUS_S_OK;
        std::wcscpy(a.m_Descrizione, L"Nuovo bruciatore");
        a.m_DescrizioneStatus = DBSTATUS_S_OK;
        a.m_Tipo = 5;
        a.m_TipoStatus = DBSTATUS_S_OK;
        a.m_Stato = 1;
        a.m_StatoStatus = DBSTATUS_S_OK;
        // The deepest category is chosen so that the summary must hold the whole path of three
        // names and not just the last one.
        a.m_IDFamArt = famC;
        a.m_IDFamArtStatus = DBSTATUS_S_OK;
        a.m_IDUMBase = kg;
        a.m_IDUMBaseStatus = DBSTATUS_S_OK;
        // A variant added on the variants page.
        ASSERT_EQ(m_session.Execute((L"INSERT INTO VarArt (IDArticolo, Codice, Descrizione) VALUES (" +
                                     std::to_wstring(a.m_IDArticolo) + L", 'V1', 'Bianco')")
                                        .c_str()),
                  S_OK);
    };
    // The hook is armed again before each card of this test, as it drives only the next one.
    EndCardWith(hook, ID_WIZFINISH, fill);
    const long added = static_cast<long>(SendMessage(&List(), WM_RECORDNEW, 0, 0));
    ASSERT_GT(added, 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Selected(), std::vector<long>{added});
    // The summary holds texts worked out from the keys and codes set in fill: state 1 becomes
    // Liquido, type 5 becomes Kit, the unit key becomes KG. and the category key becomes its path.
    // The second unit was never chosen and must be null, not an empty text.
    const std::pair<const wchar_t*, const char*> columns[] = {
        {L"Codice", "N001"},    {L"Descrizione", "Nuovo bruciatore"}, {L"FamArt", "Riscaldamento Caldaie Murali"},
        {L"Stato", "Liquido"},  {L"Tipo", "Kit"},                     {L"UM1", "KG."},
        {L"UM2", "<null>"},
    };
    for (const auto& [column, text] : columns)
        EXPECT_EQ(SummaryText(added, column), text) << db::ToUtf8(column);
    // The nine figures must be stored as zeros. A null would fail the comparison with 0 and the
    // row would not be counted. HasVar is 1 because of the variant that fill added to VarArt while
    // the card was open.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE IDArticolo = " + std::to_wstring(added) +
                      L" AND HasVar = 1 AND IDDitta = 1 AND Carico1 = 0 AND Carico2 = 0 AND Scarico1 = 0 AND Scarico2 = 0 AND Giacenza1 = 0 "
                      L"AND Giacenza2 = 0 AND ValCarico = 0 AND ValScarico = 0 AND ValGiacenza = 0")
                         .c_str()),
              1);
    EXPECT_EQ(view->GetItemImage(view->GetDataRow(added)), 9);

    // Outside the filters: the notice, nothing selected.
    ApplyFilter(0, "A*");
    EndCardWith(hook, ID_WIZFINISH);
    // This card is finished without any data, so the new article has no code starting with A. It
    // is stored all the same and its key is returned, but it cannot be selected in the filtered
    // list.
    const long hidden = static_cast<long>(SendMessage(&List(), WM_RECORDNEW, 0, 0));
    EXPECT_GT(hidden, 0);
    EXPECT_EQ(hook.last(), "Attenzione l'articolo appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE Carico1 = 0 AND IDArticolo = " + std::to_wstring(hidden)).c_str()),
              1);

    // Cancelled in the view's own transaction: no row, and the frame hears the end.
    const long before = static_cast<long>(Scalar(L"SELECT COUNT(*) FROM Articoli"));
    // The count taken just before includes the two articles added above, so a cancelled card must
    // leave exactly that number.
    EndCardWith(hook, wxID_CANCEL);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    // The count covers the whole test, so exactly one message also means that the two finished
    // cards above sent none.
    EXPECT_EQ(Count(WM_ENDTRANSACTION, 0), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli"), before);

    // Inside the host's transaction: nothing committed or sent, no row once the host commits.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    EndCardWith(hook, wxID_CANCEL);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDNEW, 0, 0), 0);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Count(WM_ENDTRANSACTION, 0), 1);
    // The host commits on purpose. If the cancelled card had left its article to a rollback by
    // somebody else, the row would now become permanent and the count below would be one higher.
    ASSERT_EQ(m_session.Commit(), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli"), before);
    // The same number is expected from both tables because every article has one summary row: the
    // five of the fixture and the two added here.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze"), before);
}

TEST_P(ArticoliViewTest, OKRewritesTheSummaryOfEveryArticleTheCardStored)
{
    // The fixture's Articoli rows have no category or unit key. The keys are set here so that the
    // rewritten summary has a path to work out, and Murali at its end shows that the row really
    // was rewritten.
    ASSERT_EQ(m_session.Execute((L"UPDATE Articoli SET IDFamArt = " + std::to_wstring(famC) + L", IDUMBase = " +
                                 std::to_wstring(kg) + L" WHERE IDDitta = 1")
                                    .c_str()),
              S_OK);
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    view->ReselectIds({caldaia});
    bool navigation = false;
    // Code 0 is passed because the lambda closes the card itself through its OK button. The
    // navigation flag is copied out while the sheet exists, since it cannot be read after the
    // call.
    EndCardWith(hook, 0, [&navigation](CPropSheetEx& s) {
        navigation = s.m_bNavigation;
        // Each article's description typed in, the first left for the next one, then OK.
        auto* edit = dynamic_cast<wxTextCtrl*>(s.GetPage(0)->FindWindow(CFirstArt::IDC_EDIT_DESCRIZIONE));
        ASSERT_NE(edit, nullptr);
        edit->ChangeValue("Caldaia rinnovata");
        // The same edit control serves the next article, so the pointer stays good after the move
        // and the second text lands on the kit. ChangeValue sends no text event, which means the
        // card has to read the control itself when it moves on or closes.
        wxCommandEvent next(wxEVT_BUTTON, ID_NEXTRECORD);
        next.SetEventObject(&s);
        s.ProcessWindowEvent(next);
        edit->ChangeValue("Kit rinnovato");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(&s);
        s.ProcessWindowEvent(ok);
    });
    // The answer is the id the card was opened with, even though the card ended on the kit. The
    // selection checked further down stays on the boiler for the same reason.
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), caldaia);
    EXPECT_TRUE(navigation);
    // Compared at OK with the article it moved to as read: nothing asked.
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(SummaryText(caldaia, L"Descrizione"), "Caldaia rinnovata");
    EXPECT_EQ(SummaryText(kit, L"Descrizione"), "Kit rinnovato");
    EXPECT_EQ(SummaryText(caldaia, L"FamArt"), "Riscaldamento Caldaie Murali");
    EXPECT_EQ(SummaryText(kit, L"FamArt"), "Riscaldamento Caldaie Murali");
    // The quantities and values are not this view's.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE IDArticolo = " + std::to_wstring(caldaia) +
                      L" AND Carico2 = 5 AND Scarico1 = 2.5 AND ValCarico = 1234.5")
                         .c_str()),
              1);
    EXPECT_EQ(Selected(), std::vector<long>{caldaia});

    // Not listed, or two rows selected with no id given: nothing opens.
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 99999), 0);
    // With two rows selected and no id there is no single article to open, so the answer is 0. The
    // call for the kit further down does open a card under this same selection, because there the
    // id is given in lParam.
    view->ReselectIds({caldaia, kit});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), 0);
    // Cancelled: rolled back, the frame told.
    EndCardWith(hook, wxID_CANCEL);
    // A cancelled card answers 0, the same as one that never opened. The message counted next is
    // what tells the two apart.
    EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, kit), 0);
    EXPECT_EQ(Count(WM_ENDTRANSACTION, 0), 1);
}

// Another workstation changes the article while the card is open: asked at OK, nothing lost.
TEST_P(ArticoliViewTest, ACardSavedOverAnotherWorkstationsChangesAsksAndKeepsTheTypedCard)
{
    frame->ServeViews();
    Show();
    // The lambda lets the shared check run its queries on this fixture's session. The code's value
    // is passed as an SQL literal with its own quotes, while the typed description is plain text.
    shvwtest::ExpectOpenedCardAskedWhenChanged(m_dataSource, List(),
                                               [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                               {L"Articoli", L"IDArticolo", caldaia, L"Codice", L"'A001'", CFirstArt::IDC_EDIT_DESCRIZIONE,
                                                 L"Descrizione", L"Caldaia rinnovata", L"L'articolo"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A move refused with No shows the other workstation's change in the field the user left as read,
// so that the next move writes both instead of asking again.
TEST_P(ArticoliViewTest, ARefusedMoveShowsTheOtherWorkstationsChange)
{
    frame->ServeViews();
    Show();
    testenv::MessageBoxHook hook;
    // Two edit controls are named because two fields take part: the code, left as it was read, and
    // the description, typed by the user. The refused move must refresh the first and keep the
    // second.
    shvwtest::ExpectRefusedMoveShowsTheirValues(hook, m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); },
                                                {L"Articoli", L"IDArticolo", caldaia, L"Codice",
                                                 CFirstArt::IDC_EDIT_CODICE, CFirstArt::IDC_EDIT_DESCRIZIONE,
                                                 L"Descrizione", L"Caldaia rinnovata", L"L'articolo"});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A unit chosen in the article card's list, then deleted by another workstation before the card's
// OK, or a new article's Fine (no article named it yet, so its delete found no use): the OK or Fine
// refuses, naming what was deleted, stores nothing and shows the card again as typed; with another
// unit the next OK or Fine stores it. So too when the card moved on to the next article after the
// choice (the article it left is stored with the card's OK). No article is stored with the key of a
// missing unit.
TEST_P(ArticoliViewTest, AUnitAnotherWorkstationDeletedBeforeTheCardsOkIsRefusedThere)
{
    frame->ServeViews();
    Show();
    // The other workstation is a second session on the same data source, so its deletes take
    // effect outside whatever the card has open.
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const auto choose = [](CPropSheetEx& s, long unit) { testenv::PickListItem(s, CFirstArt::IDC_COMBO_UM1, unit); };
    const auto description = [](CPropSheetEx& s) {
        return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(CFirstArt::IDC_EDIT_DESCRIZIONE, &s));
    };
    // An opened article, a new one, and one the card moved away from after the choice.
    for (const auto& [isNew, moveAway] : {std::pair{false, false}, {true, false}, {false, true}}) {
        SCOPED_TRACE(isNew ? "a new article" : moveAway ? "an article the card moved away from" : "an opened article");
        testenv::MessageBoxHook hook;
        // The unit is inserted anew in every round, because the round itself deletes it.
        const long gone = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'MT', 'Metri'");
        // Each round types its own description, so the WHERE built from it finds the article of
        // that round and cannot be met by a row stored in an earlier one.
        const wxString typed = isNew ? "Nuova caldaia in metri" : moveAway ? "Caldaia lasciata in metri" : "Caldaia in metri";
        const std::wstring typedWhere = L" WHERE Descrizione = '" + typed.ToStdWstring() + L"'";
        // The counter is handed over by reference and grows while the card is open, so it must
        // live until SendMessage has returned. Exactly one refusal is expected: the second
        // attempt, made with the kept unit, has to succeed.
        int shownAgain = 0;
        testenv::ArmChoiceDeletedRound(
            hook, other,
            {.isNew = isNew,
             .begin = nullptr,
             .field = description,
             .typed = typed,
             .choose = choose,
             .gone = gone,
             .kept = pz,
             .deleteGone = L"DELETE FROM UnMis WHERE IDUM = " + std::to_wstring(gone),
             .refusal = L"Mentre la scheda era aperta, un'altra postazione ha eliminato l'unità di misura. La scheda "
                        L"non è stata salvata: sceglierne un'altra e salvare di nuovo.",
             .typedCount = wxString(L"SELECT COUNT(*) FROM Articoli" + typedWhere).utf8_string(),
             .moveAway = moveAway},
            shownAgain);
        view->ReselectIds({caldaia}); // where the card's navigation moves from
        // A new article answers with a key not known beforehand, so only its sign can be checked.
        // An opened one must answer with the id it was opened with, also when the card had moved
        // on.
        const LRESULT stored = SendMessage(&List(), isNew ? WM_RECORDNEW : WM_RECORDOPEN, 0, isNew ? 0 : caldaia);
        if (isNew) {
            EXPECT_GT(stored, 0) << hook.last();
        } else {
            EXPECT_EQ(stored, caldaia) << hook.last();
        }
        EXPECT_EQ(shownAgain, 1);
        // The typed text and the kept unit must stand together in one row. For an opened article
        // the row must also be the boiler's, which shows that the text typed before a move was not
        // written to the neighbour.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Articoli" + typedWhere + L" AND IDUMBase = " + std::to_wstring(pz) +
                          (isNew ? L"" : L" AND IDArticolo = " + std::to_wstring(caldaia)))
                             .c_str()),
                  1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Articoli WHERE IDUMBase = " + std::to_wstring(gone)).c_str()), 0);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// The units dialog opened from an article card renames the unit two articles count in; another
// workstation moves their stock before the card's OK. The card stores without a question and the
// stock stays as moved; when the unit itself was changed there too, the card asks, and writing
// over it still leaves the stock as moved.
TEST_P(ArticoliViewTest, TheUnitsDialogOfACardNeverWritesTheStockBack)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "a card keeps a draft on a file only";
    // The kit and the valve get the same unit key, so a rename of that unit concerns two summary
    // rows, one of them belonging to an article that is not open in the card.
    ASSERT_EQ(m_session.Execute((L"UPDATE Articoli SET IDUMBase = " + std::to_wstring(pz) + L" WHERE IDArticolo IN (" +
                                 std::to_wstring(kit) + L", " + std::to_wstring(valvola) + L")")
                                    .c_str()),
              S_OK);
    frame->ServeViews();
    Show();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const std::wstring both = L" WHERE IDArticolo IN (" + std::to_wstring(kit) + L", " + std::to_wstring(valvola) + L")";
    int moved = 0;
    for (const bool unitChanged : {false, true}) {
        SCOPED_TRACE(unitChanged ? "the unit changed elsewhere too" : "only the stock moved");
        // The stock figures are 10 in the first round and 20 in the second, with values of 100 and
        // 200. Figures left over from the first round therefore cannot satisfy the checks of the
        // second.
        moved += 10;
        const wxString typed = unitChanged ? "Pezzi C" : "Pezzi A";
        testenv::MessageBoxHook hook;
        view->ReselectIds({valvola});
        bool renamed = false;
        EndCardWith(hook, 0, [&](CPropSheetEx& s) {
            // The units dialog opens on top of the card and is driven by its own handler. Any
            // other dialog is cancelled at once, so an unexpected one cannot stop the test.
            hook.onDialog = [&](wxDialog* dialog) -> int {
                auto* units = dynamic_cast<CUniMisDialog*>(dialog);
                if (!units)
                    return wxID_CANCEL;
                // CallAfter puts the work off until the dialog's event loop runs, because the
                // controls are to be used as a user would use them with the dialog open. The row
                // is found by its text PZ and not by its position.
                units->CallAfter([units, typed, &renamed] {
                    CListCtrl* list = units->GetList();
                    for (int row = 0; row < list->GetItemCount(); ++row)
                        if (list->GetItemText(row, 0) == "PZ")
                            list->SelectItem(row);
                    // The pending refresh for the selected row is carried out before the
                    // description is typed. Left for later, it could fill the field again with the
                    // stored text.
                    units->FlushRefresh();
                    static_cast<wxTextCtrl*>(units->FindWindow(CUniMisDialog::IDC_DESCRIZIONE))->ChangeValue(typed);
                    wxCommandEvent save(wxEVT_TOOL, CTableDialog::ID_SALVA);
                    save.SetEventObject(units->GetToolBar());
                    units->GetToolBar()->ProcessWindowEvent(save);
                    // The rename counts only if OK was found and really closed the dialog.
                    // Otherwise the dialog is cancelled by force, so that the test fails on
                    // renamed instead of waiting for ever.
                    renamed = testenv::ClickButton(units, wxID_OK) && !units->IsModal();
                    if (units->IsModal())
                        units->EndModal(wxID_CANCEL);
                });
                return wxID_NONE;
            };
            wxCommandEvent open(wxEVT_MENU, CFirstArt::ID_GEST_UM1);
            s.GetPage(0)->ProcessWindowEvent(open);
            // The handler is removed as soon as the units dialog has closed, so a dialog that
            // appears at the card's OK is not treated as the units dialog.
            hook.onDialog = nullptr;
            // Another workstation's sale of both articles, and maybe its own name for the unit.
            EXPECT_EQ(other.Execute((L"UPDATE Giacenze SET Scarico1 = " + std::to_wstring(moved) + L", ValScarico = " +
                                     std::to_wstring(moved * 10) + both)
                                        .c_str()),
                      S_OK);
            if (unitChanged) {
                EXPECT_EQ(other.Execute(L"UPDATE UnMis SET Descrizione = 'Pezzi B' WHERE Sigla = 'PZ'"), S_OK);
            }
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(&s);
            s.ProcessWindowEvent(ok);
        });
        // The answer is set in both rounds but needed only in the second. The number of messages
        // checked below tells whether the question was really asked.
        hook.Answer(wxID_YES); // writing over, when asked
        EXPECT_EQ(SendMessage(&List(), WM_RECORDOPEN, 0, 0), valvola);
        EXPECT_TRUE(renamed);
        EXPECT_EQ(hook.messages().size(), unitChanged ? 1u : 0u) << hook.last();
        if (unitChanged) {
            EXPECT_TRUE(hook.last().Contains(L"è stato modificato in un'altra postazione"));
        }
        // In both rounds the name typed here is the one stored. In the second it replaces "Pezzi
        // B", because the question was answered with Yes.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM UnMis WHERE Sigla = 'PZ' AND Descrizione = '" + typed.ToStdWstring() +
                          L"'")
                             .c_str()),
                  1);
        // Both summary rows must carry the moved figures, for instance 20 and 200 in the second
        // round. A count of 1 would mean that one article got its old stock back.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze" + both + L" AND UM1 = 'PZ' AND Scarico1 = " +
                          std::to_wstring(moved) + L" AND ValScarico = " + std::to_wstring(moved * 10))
                             .c_str()),
                  2);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// Another workstation saves while a card is open here, new or stored: nothing waits for the card,
// which then lands with its own key; Annulla leaves nothing.
TEST_P(ArticoliViewTest, AnOpenCardLetsAnotherWorkstationSave)
{
    frame->ServeViews();
    Show();
    shvwtest::CardOnSharedFile c{L"Articoli", L"IDArticolo", caldaia,
                                 L"(IDDitta, Codice, Descrizione) VALUES (1, NULL, 'Altra postazione')",
                                 CFirstArt::IDC_EDIT_DESCRIZIONE, L"Descrizione", 0, 0};
    c.newTakesTyped = false; // a new article's page asks for more
    shvwtest::ExpectTheCardHoldsNoLockWhileOpen(m_dataSource, List(),
                                                [this](const std::wstring& sql) { return Scalar(sql.c_str()); }, c);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(ArticoliViewTest, DeleteChecksStopEverythingAndADeleteRemovesEveryRowOfTheArticle)
{
    Show();
    testenv::MessageBoxHook hook;
    struct Check {
        const wchar_t* table;
        const wchar_t* columns;
        const char* message;
    };
    // The table is listed in the order in which the view makes its checks: delivery notes,
    // invoices, orders, operations. Each message names the article by code and description.
    const Check checks[] = {
        {L"SottoBolle", L"IDBolla, IDArticolo", "Trovato l'articolo [A003] ORDER valvole nei D.D.T., eliminare tutte le "
                                                "registrazioni dell'articolo e riprovare!"},
        {L"SottoFatture", L"IDFattura, IDArticolo", "Trovato l'articolo [A003] ORDER valvole nelle fatture, eliminare "
                                                    "tutte le registrazioni dell'articolo e riprovare!"},
        {L"SottoOrdini", L"IDOrdine, IDArticolo", "Trovato l'articolo [A003] ORDER valvole negli ordini, eliminare tutte "
                                                  "le registrazioni dell'articolo e riprovare!"},
        {L"ArtOpe", L"IDOperazione, IDArticolo", "Trovato l'articolo [A003] ORDER valvole nelle operazioni, eliminare "
                                                 "tutte le registrazioni dell'articolo e riprovare!"},
    };
    // Checked in this order: each row added hides the checks after it, so they are added last first.
    for (auto it = std::rbegin(checks); it != std::rend(checks); ++it) {
        const std::wstring sql = L"INSERT INTO " + std::wstring(it->table) + L" (" + it->columns + L") VALUES (1, " +
                                 std::to_wstring(order) + L")";
        ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK);
        // The boiler is used in no document, but it is selected together with the article that is.
        // All four articles of the company must remain, so one use stops the whole delete and not
        // just its own part.
        view->ReselectIds({caldaia, order});
        EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
        EXPECT_EQ(hook.last(), wxString::FromUTF8(it->message));
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli WHERE IDDitta = 1"), 4);
    }

    // The kit: its composition, its variants, its price lists and its place in another kit.
    const std::wstring k = std::to_wstring(kit);
    // The first row makes the kit the container of the valve, the second makes it a part of the
    // order article. Deleting the kit has to clear both directions, which is why the query below
    // looks at IDArticolo and IDKit.
    Insert(L"ArtInKit", L"IDArtInKit", L"IDArticolo, IDKit, IDVariante, Qt", std::to_wstring(valvola) + L", " + k + L", 0, 2");
    Insert(L"ArtInKit", L"IDArtInKit", L"IDArticolo, IDKit, IDVariante, Qt", k + L", " + std::to_wstring(order) + L", 0, 1");
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione", k + L", 'V1', 'Bianco'");
    Insert(L"Listini", L"IDListino", L"IDDitta, IDArticolo, IDVariante, Italia, Prezzo", L"1, " + k + L", 0, 1, 10");
    view->ReselectIds({kit});
    // Refused first with one article selected, then accepted with two, so both wordings of the
    // question, singular and plural, are checked.
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    EXPECT_EQ(hook.last(), "Si desidera eliminare l'articolo selezionato? Attenzione l'operazione non potrà essere annullata!");
    hook.Answer(wxID_YES);
    view->ReselectIds({caldaia, kit});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 1);
    EXPECT_EQ(hook.last(), "Si desidera eliminare gli articoli selezionati? Attenzione l'operazione non potrà essere annullata!");
    for (const wchar_t* sql : {L"SELECT COUNT(*) FROM Articoli WHERE IDArticolo IN (%s)",
                               L"SELECT COUNT(*) FROM Giacenze WHERE IDArticolo IN (%s)",
                               L"SELECT COUNT(*) FROM ArtInKit WHERE IDArticolo IN (%s) OR IDKit IN (%s)",
                               L"SELECT COUNT(*) FROM VarArt WHERE IDArticolo IN (%s)",
                               L"SELECT COUNT(*) FROM Listini WHERE IDArticolo IN (%s)"}) {
        // Replace changes every %s in the text, which the ArtInKit query needs because it has two.
        // Each query must then find no row for either of the deleted articles.
        const wxString ids = wxString::Format("%ld, %ld", caldaia, kit);
        wxString query(sql);
        query.Replace("%s", ids);
        EXPECT_EQ(Scalar(query.wc_str()), 0) << query;
    }
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The last deleted row was the second; the list keeps two rows: the second is selected.
    EXPECT_EQ(Codes(), (std::vector<wxString>{"A002", "A003"}));
    EXPECT_EQ(Selected(), std::vector<long>{order});
}

// While the question is shown another workstation saves a delivery note with a row of one of the
// selected articles: the checks run again inside the deleting transaction and keep them all.
TEST_P(ArticoliViewTest, ADocumentSavedWhileTheQuestionWasShownKeepsEverySelectedArticle)
{
    Show();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    testenv::MessageBoxHook hook;
    // The insert runs from inside the question box, so it falls after the first round of checks
    // and before the delete. It must succeed, which on SQLite also shows that no write transaction
    // is held while the user is thinking.
    testenv::WhenShown when;
    when.On(L"Si desidera eliminare", [&] {
        const std::wstring sql = L"INSERT INTO SottoBolle (IDBolla, IDArticolo) VALUES (1, " + std::to_wstring(valvola) + L")";
        ASSERT_EQ(other.Execute(sql.c_str()), S_OK);
    });
    view->ReselectIds({caldaia, valvola});
    EXPECT_EQ(SendMessage(&List(), WM_RECORDDELETE, 0, 0), 0);
    // Two boxes are expected: the question, which means that the first checks found nothing, and
    // then the refusal raised by the second checks.
    ASSERT_EQ(hook.messages().size(), 2u);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Trovato l'articolo [A002] Valvola d'aria nei D.D.T., eliminare tutte le "
                                              "registrazioni dell'articolo e riprovare!"));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Articoli WHERE IDDitta = 1"), 4);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE IDDitta = 1"), 4);
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The boiler had no document of its own and is kept with the valve. The selection stays too,
    // so the user can repeat the delete once the note has been dealt with.
    EXPECT_EQ(Selected(), (std::vector<long>{caldaia, valvola}));
}

TEST_P(ArticoliViewTest, PrintingCountsThePagesOfTheSelectedArticles)
{
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    auto* doc = static_cast<CModelliDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    testenv::TempDir dir("articoli_print");
    struct Case {
        const char* name;
        WORD form;
        bool printed;
        std::vector<LPARAM> counts; // lParam of each WM_UPDATENUMBER (3, n), in order
    };
    // One card an article makes three pages for the three selected, reported as 3 and then as 0
    // when the printing is over. The list that cannot be printed reports only the closing 0, and
    // DoPrint answers false.
    const Case cases[] = {
        {"a card a record", TEMPLATE_FORM_CARD, true, {3, 0}},
        {"a list without a data area", TEMPLATE_FORM_LIST, false, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->ReselectIds({caldaia, kit, order});
        // The low word holds the template's kind, 3 here, and the high word the form. The messages
        // are cleared after the selection was made, so only those of the print are collected.
        doc->m_nTemplateKind = MAKELONG(3, c.form);
        frame->ClearMessages();
        EXPECT_EQ(view->DoPrint(PrintTarget::Pdf, (dir.path() / "stampa.pdf").string()), c.printed);
        std::vector<LPARAM> counts;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATENUMBER && m.wParam == VIEW_KIND_ARTICOLI)
                counts.push_back(m.lParam);
        EXPECT_EQ(counts, c.counts);
        // The ids set aside for printing must be gone after a failed print too, or the next one
        // would start with articles from this one.
        EXPECT_TRUE(view->m_arrPrintIds.empty());
        // Back to the empty document the host had.
        EXPECT_EQ(doc->m_nTemplateKind, 0);
    }
}

TEST_P(ArticoliViewTest, TheSelectedArticlesPrintOnTheirPagesWithTheirEanBars)
{
    // The boiler's EAN-13 code and the valve's EAN-8; the order's code has a letter in it.
    const auto code = [this](long id, const wchar_t* nat, const wchar_t* indicod, const wchar_t* art) {
        const std::wstring sql = L"UPDATE Articoli SET CodNat = " + Quoted(nat) + L", CodIndicod = " + Quoted(indicod) +
                                 L", CodArt = " + Quoted(art) + L" WHERE IDArticolo = " + std::to_wstring(id);
        EXPECT_EQ(m_session.Execute(sql.c_str()), S_OK);
    };
    // The three parts make the twelve digits 801234567890. With weights 1 and 3 in turn they add
    // up to 33 + 60 = 93, so the check digit is 7 and the printed code 8012345678907.
    code(caldaia, L"80", L"12345", L"67890");
    // Seven digits, 8012345, make the shorter code. Here the weights begin with 3 and the sum is
    // 57, so the check digit is 3 and the result 80123453.
    code(valvola, L"80", L"12", L"345");
    code(order, L"80", L"12345", L"6789A");
    // The boiler's variants, in the order of their descriptions: a line each in field 340.
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione", std::to_wstring(caldaia) + L", 'V2', 'Nero'");
    // Bianco is inserted after Nero, so the order expected on the page can only come from a sort
    // by description. Only this variant has a price, and the other's line ends with an empty
    // place.
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione, Prezzo",
           std::to_wstring(caldaia) + L", 'V1', 'Bianco', 10");
    Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
    frame->RecordMessages(WM_UPDATENUMBER);
    Show();
    testenv::TempDir dir("articoli_stampa");
    const wxString pdf = (dir.path() / "articoli.pdf").string();
    // Saves a template of the given form, selects the three articles again and prints them, then
    // returns the words found on each page. Both calls write to the same PDF, so the pages of the
    // first must be read before the second call, as they are here.
    const auto print = [&](WORD form, const std::vector<testenv::TemplateField>& fields) {
        const wxString path = (dir.path() / (form == TEMPLATE_FORM_CARD ? "scheda.tram" : "lista.tram")).string();
        EXPECT_TRUE(testenv::SaveListedTemplate(path, 3, form, fields));
        view->ReselectIds({caldaia, valvola, order});
        frame->ClearMessages();
        EXPECT_TRUE(view->PreparePrintDoc());
        EXPECT_TRUE(view->DoPrint(PrintTarget::Pdf, pdf));
        EXPECT_TRUE(view->m_arrPrintIds.empty());
        return testenv::ReadPdfWords(pdf);
    };

    // A card an article, in list order: the code, its EAN code with the check digit, the bars.
    const auto cards = print(TEMPLATE_FORM_CARD, {{{-300, 500, 300, 470}, 300},
                                                  {{-300, 450, 300, 420}, 301},
                                                  {{-300, 400, 300, 370}, 47},
                                                  {{-300, 350, 300, 320}, 1},
                                                  {{-350, 200, 50, 50}, 302},
                                                  {{100, 300, 400, 210}, 340}});
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(Count(WM_UPDATENUMBER, VIEW_KIND_ARTICOLI), 2); // the pages, then 0 at the end
    struct Page {
        const char* code;
        const char* ean; // field 301, and what the bars read: none for a code with a letter
    };
    const Page expected[] = {{"A001", "8012345678907"}, {"A002", "80123453"}, {"A003", ""}};
    const wxString prefix = (dir.path() / "pagina").string();
    // The pages are turned into images so that the bars can be read as a scanner would read them.
    // With three pages pdftoppm numbers its files with one digit, which the name built for zbarimg
    // below depends on.
    ASSERT_EQ(wxExecute(wxString::Format("pdftoppm -r 600 -png \"%s\" \"%s\"", pdf, prefix), wxEXEC_SYNC), 0);
    for (size_t p = 0; p < cards.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(cards[p], 500), expected[p].code);
        EXPECT_EQ(testenv::TemplateLineAt(cards[p], 450), expected[p].ean);
        EXPECT_EQ(testenv::TemplateLineAt(cards[p], 400), wxString::Format("Pagina %zu di 3", p + 1));
        EXPECT_EQ(testenv::TemplateLineAt(cards[p], 350), "TermoDitta");
        if (p == 0) {
            EXPECT_EQ(testenv::TemplateLineAt(cards[p], 300), "V1 - Bianco - 10,00");
            const testenv::PdfWord *first = cards[p].Find("V1"), *second = cards[p].Find("V2");
            ASSERT_TRUE(first && second);
            EXPECT_NEAR(second->xMin, first->xMin, 0.5); // the second variant starts its own line
            EXPECT_GT(second->yMin, first->yMax);
            // A PDF measures in points and counts downwards here, while the template counts
            // upwards in units of 0.72 points. The distance between the two variants is divided by
            // 0.72 and taken from the top of 300: a gap of 14.4 points would be 20 units and give
            // 280.
            EXPECT_EQ(testenv::TemplateLineAt(cards[p], 300 - static_cast<int>((second->yMin - first->yMin) / 0.72)),
                      "V2 - Nero -");
        }
        // The exit code is not checked, because the third page has no bars and zbarimg then
        // reports that it found nothing. The joined output is empty in that case and matches the
        // empty code expected.
        wxArrayString decoded, errors;
        wxExecute(wxString::Format("zbarimg -q --raw \"%s-%zu.png\"", prefix, p + 1), decoded, errors, wxEXEC_SYNC);
        EXPECT_EQ(wxJoin(decoded, ' '), expected[p].ean);
    }

    // A list of two rows a page (a row 300 high in the body band): the last page draws its one
    // row; the page's rows and the articles printed on every page.
    const auto list = print(TEMPLATE_FORM_LIST, {{{-300, 500, 300, 470}, 47}, {{-300, 51, -100, 21}, 43},
                                                 {{-100, 51, 300, 21}, 303}, {{-300, -400, 0, -430}, 44},
                                                 {{0, -400, 300, -430}, 45}});
    ASSERT_EQ(list.size(), 2u);
    // Three articles at two rows a page give two pages, and the row number starts again from 1 on
    // the second. The second row lies 300 below the first, so it is looked for at 51 - 300 = -249,
    // and on the last page that place must be empty.
    const std::vector<std::vector<wxString>> rows = {{"1 Caldaia murale", "2 Valvola d'aria"}, {"1 ORDER valvole", ""}};
    for (size_t p = 0; p < list.size(); ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(testenv::TemplateLineAt(list[p], 500), wxString::Format("Pagina %zu di 2", p + 1));
        EXPECT_EQ(testenv::TemplateLineAt(list[p], 51), rows[p][0]);
        EXPECT_EQ(testenv::TemplateLineAt(list[p], -249), rows[p][1]);
        // The first figure is the number of rows on this page and the second the number of
        // articles printed, so page one shows 2 of 3 and page two 1 of 3.
        EXPECT_EQ(testenv::TemplateLineAt(list[p], -400), p == 0 ? "2 3" : "1 3");
    }
}

SHVW_ENGINES(ArticoliViewTest);

// Documents holding the articles, in and out of the period.
class ArticoliSideListsTest : public ArticoliViewTest {
protected:
    // Returns the key of a new causal of company 1. Delivery notes and invoices refer to it, and
    // its description is what the side list shows in its fourth column.
    long Causale(const wchar_t* descrizione)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Descrizione, Tipo", L"1, " + Quoted(descrizione) + L", 1");
    }
    // A document dated in 2024 (month, day) or another year, with one row of the article.
    long Document(const std::wstring& table, const std::wstring& key, const std::wstring& rows,
                  const std::wstring& rowKey, long causale, const std::wstring& numero, int year, int month, int day,
                  long article)
    {
        wchar_t date[24];
        // The date is written as year-month-day text, which takes 19 characters and the closing
        // zero, so the buffer of 24 is enough for a four-digit year.
        std::swprintf(date, 24, L"%04d-%02d-%02d 00:00:00", year, month, day);
        // A causal of 0 leaves the column out altogether instead of storing 0, as the order
        // document in the test below requires.
        const std::wstring causal = causale ? L"IDCausale, " : L"";
        const std::wstring causalValue = causale ? std::to_wstring(causale) + L", " : L"";
        const long id = Insert(table, key, causal + L"IDDitta, Numero, Descrizione, Data",
                               causalValue + L"1, '" + numero + L"', 'Documento " + numero + L"', '" + date + L"'");
        // The key's column name serves twice, as the document's own key above and as the reference
        // from its row here. The row is for quantity 1 without a variant.
        Insert(rows, rowKey, key + L", IDArticolo, IDVariante, Qt", std::to_wstring(id) + L", " + std::to_wstring(article) +
                                                                         L", 0, 1");
        return id;
    }
    // Returns the first column from top to bottom, so comparing it with a list checks the order of
    // the documents as well as which ones are there.
    std::vector<wxString> Numbers(CListCtrl& list)
    {
        std::vector<wxString> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back(list.GetItemText(r, 0));
        return out;
    }
};

TEST_P(ArticoliSideListsTest, OneSelectedArticleFillsTheFourListsAndADoubleClickAsksTheFrame)
{
    const long vendita = Causale(L"Vendita");
    Document(L"Bolle", L"IDBolla", L"SottoBolle", L"IDSottoBolla", vendita, L"B1", 2024, 3, 10, caldaia);
    const long b2 = Document(L"Bolle", L"IDBolla", L"SottoBolle", L"IDSottoBolla", vendita, L"B2", 2024, 6, 1, caldaia);
    Document(L"Bolle", L"IDBolla", L"SottoBolle", L"IDSottoBolla", vendita, L"B3", 2023, 6, 1, caldaia); // out of the period
    Document(L"Bolle", L"IDBolla", L"SottoBolle", L"IDSottoBolla", vendita, L"B4", 2024, 7, 1, kit);     // another article
    Document(L"Fatture", L"IDFattura", L"SottoFatture", L"IDSottoFattura", vendita, L"F1", 2024, 2, 2, caldaia);
    const long o1 = Document(L"Ordini", L"IDOrdine", L"SottoOrdini", L"IDSottoOrdine", 0, L"O1", 2024, 4, 4, caldaia);
    // The order's progress is kept in a table of its own, joined by the order's key, and must show
    // up in the fourth column of the orders list.
    Insert(L"AppOrd", L"IDOrdine", L"IDOrdine, Evasione", std::to_wstring(o1) + L", 'Parziale'");
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione, Prezzo",
           std::to_wstring(caldaia) + L", 'V2', 'Grigio', NULL");
    const long bianco = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione, Prezzo",
                               std::to_wstring(caldaia) + L", 'V1', 'Bianco', 1490");
    ASSERT_EQ(m_session.Execute((L"UPDATE Articoli SET IDUMBase = " + std::to_wstring(kg) +
                                 L" WHERE IDArticolo = " + std::to_wstring(caldaia))
                                    .c_str()),
              S_OK);

    Show();
    CListCtrl movimenti(frame, wxID_ANY), ordini(frame, wxID_ANY), fatture(frame, wxID_ANY), varianti(frame, wxID_ANY);
    // All four lists get nine columns, as many as the variants list needs: its last checked figure
    // is in column 8.
    for (CListCtrl* side : {&movimenti, &ordini, &fatture, &varianti})
        for (int c = 0; c < 9; ++c)
            side->InsertColumn(c, "c");
    // The article is selected before the lists are handed over, and each is expected to be full
    // straight after its own call.
    view->ReselectIds({caldaia});
    view->SetListMovimenti(&movimenti);
    view->SetListOrdini(&ordini);
    view->SetListFatture(&fatture);
    view->SetListVarianti(&varianti);
    EXPECT_EQ(Numbers(movimenti), (std::vector<wxString>{"B2", "B1"}));
    EXPECT_EQ(movimenti.GetItemText(0, 1), "Documento B2");
    EXPECT_EQ(movimenti.GetItemText(0, 2), "01/06/2024");
    EXPECT_EQ(movimenti.GetItemText(0, 3), "Vendita");
    // Each row carries its document's key as item data. The double click further down has to ask
    // for this same key.
    EXPECT_EQ(static_cast<long>(movimenti.GetItemData(0)), b2);
    EXPECT_EQ(Numbers(fatture), std::vector<wxString>{"F1"});
    EXPECT_EQ(Numbers(ordini), std::vector<wxString>{"O1"});
    EXPECT_EQ(ordini.GetItemText(0, 3), "Parziale");
    // The variants by description, their figures those of the stock look-ups.
    ASSERT_EQ(Numbers(varianti), (std::vector<wxString>{"V1", "V2"}));
    EXPECT_EQ(varianti.GetItemText(0, 2), "1.490,00");
    EXPECT_EQ(varianti.GetItemText(1, 2), "");
    SYSTEMTIME now{};
    COleDateTime::GetCurrentTime().GetAsSystemTime(now);
    // One moment, taken once, is used for all the look-ups, so the expected figures belong
    // together. They come from the stock functions themselves, and column 8 must equal the load
    // value less the unload value.
    db::CSession* session = &m_session;
    EXPECT_EQ(varianti.GetItemText(0, 3), "KG. " + FormatNumber(GetCarico(session, caldaia, bianco, now), 0));
    EXPECT_EQ(varianti.GetItemText(0, 4), "KG. " + FormatNumber(GetScarico(session, caldaia, bianco, now), 0));
    EXPECT_EQ(varianti.GetItemText(0, 6), FormatCurrency(GetValCarico(session, caldaia, bianco, now), ""));
    EXPECT_EQ(varianti.GetItemText(0, 8), FormatCurrency(GetValCarico(session, caldaia, bianco, now) -
                                                             GetValScarico(session, caldaia, bianco, now),
                                                         ""));

    // Two selected: every list empties.
    view->ReselectIds({caldaia, kit});
    for (CListCtrl* side : {&movimenti, &ordini, &fatture, &varianti})
        EXPECT_EQ(side->GetItemCount(), 0);

    // A double click asks the frame with the list's kind and the document; a positive answer refills.
    view->ReselectIds({caldaia});
    frame->ServeViews();
    // One row is taken out by hand so that a refill can be seen. After the answer 0 the list still
    // has one row, and after the answer 1 it has both again.
    movimenti.DeleteItem(1);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_BOLLE, 0);
    // The wParam tells which side list was clicked: 1 asks for a delivery note and 2 for an order,
    // as the recorded messages show. Three clicks must leave three requests in this order.
    SendMessage(&List(), WM_LISTDBLCLK, 1, 0);
    EXPECT_EQ(movimenti.GetItemCount(), 1);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_BOLLE, 1);
    SendMessage(&List(), WM_LISTDBLCLK, 1, 0);
    EXPECT_EQ(movimenti.GetItemCount(), 2);
    frame->ScriptAnswer(WM_RECORDOPEN, VIEW_KIND_ORDINI, 0);
    SendMessage(&List(), WM_LISTDBLCLK, 2, 0);
    std::vector<std::pair<WPARAM, LPARAM>> asked;
    for (const auto& m : frame->GetMessages())
        if (m.message == WM_RECORDOPEN)
            asked.emplace_back(m.wParam, m.lParam);
    EXPECT_EQ(asked, (std::vector<std::pair<WPARAM, LPARAM>>{{VIEW_KIND_BOLLE, b2}, {VIEW_KIND_BOLLE, b2},
                                                            {VIEW_KIND_ORDINI, o1}}));

    // A filter that leaves nothing empties them all.
    ApplyFilter(0, "ZZZ");
    for (CListCtrl* side : {&movimenti, &ordini, &fatture, &varianti})
        EXPECT_EQ(side->GetItemCount(), 0);
    // The four lists are local to this test and the view outlives them. They are taken away from
    // it here so that it keeps no pointers to destroyed windows.
    view->SetListMovimenti(nullptr);
    view->SetListOrdini(nullptr);
    view->SetListFatture(nullptr);
    view->SetListVarianti(nullptr);
}

TEST_P(ArticoliSideListsTest, ADocumentListStopsAt500NewestFirst)
{
    const long vendita = Causale(L"Vendita");
    // One transaction holds all 502 documents and their rows, which spares a commit for each
    // insert.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    // Days stop at 28 so that every month has them. The pairs of month and day repeat every 84
    // documents, and 28 December first comes at i = 83, so the newest date is not that of the last
    // one inserted and the top row must come from a sort.
    for (int i = 0; i < 502; ++i)
        Document(L"Bolle", L"IDBolla", L"SottoBolle", L"IDSottoBolla", vendita, L"N" + std::to_wstring(i), 2024,
                 1 + i % 12, 1 + i % 28, caldaia);
    ASSERT_EQ(m_session.Commit(), S_OK);
    Show();
    CListCtrl movimenti(frame, wxID_ANY);
    for (int c = 0; c < 4; ++c)
        movimenti.InsertColumn(c, "c");
    view->ReselectIds({caldaia});
    view->SetListMovimenti(&movimenti);
    ASSERT_EQ(movimenti.GetItemCount(), 500);
    EXPECT_EQ(movimenti.GetItemText(0, 2), "28/12/2024");
    view->SetListMovimenti(nullptr);
}

SHVW_ENGINES(ArticoliSideListsTest);

// The stock summary recomputed after a save, whatever the dates of the documents.
class StockSummaryTest : public ArticoliSideListsTest {
protected:
    // A warehouse causal from origin kind `da` to destination kind `a`.
    long Mag(const wchar_t* descrizione, int da, int a)
    {
        // The two kinds decide how a movement counts. In the test below the causal from 0 to 2
        // adds to the load and the one from 3 to 0 adds to the unload.
        const long id = Causale(descrizione);
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla",
               std::to_wstring(id) + L", " + std::to_wstring(da) + L", " + std::to_wstring(a) + L", TRUE, TRUE");
        return id;
    }
    // A delivery note of the causal `days` from today, with one row of the article.
    void Note(long causale, int days, long article, const wchar_t* qt, const wchar_t* prezzo)
    {
        // The date is counted from today, so a note meant for tomorrow is in the future on
        // whatever day the test runs.
        const COleDateTime day = COleDateTime::GetCurrentTime() + COleDateTimeSpan(days, 0, 0, 0);
        wchar_t date[24];
        std::swprintf(date, 24, L"%04d-%02d-%02d 00:00:00", day.GetYear(), day.GetMonth(), day.GetDay());
        const long id = Insert(L"Bolle", L"IDBolla", L"IDCausale, IDDitta, Numero, Data",
                               std::to_wstring(causale) + L", 1, 'M', '" + date + L"'");
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, IDVariante, Qt, Prezzo",
               std::to_wstring(id) + L", " + std::to_wstring(article) + L", 0, " + qt + L", " + prezzo);
    }
};

TEST_P(StockSummaryTest, ADocumentDatedAfterItsSaveCountsAtOnceAsTheRecountDoes)
{
    // The loads come to 100 at 10, which is 1000. The two sales, dated tomorrow and in 400 days,
    // come to 40 + 5 = 45 at 25, which is 1125. The stock is thus 55 and its value 1000 - 1125 =
    // -125.
    const long carico = Mag(L"Carico", 0, 2), vendita = Mag(L"Vendita", 3, 0);
    Note(carico, -1, caldaia, L"100", L"10");
    Note(vendita, 1, caldaia, L"40", L"25"); // a sale dated tomorrow
    Note(vendita, 400, caldaia, L"5", L"25");
    ASSERT_EQ(giacenza::RefreshStock(m_session, 1, {LONG(caldaia)}), S_OK);

    // What the register lists is every movement of the article.
    shvw::CBoundQuery q;
    ASSERT_EQ(shvw::OpenBound(q, m_session,
                              L"SELECT Carico1, Scarico1, Giacenza1, ValCarico, ValScarico, ValGiacenza FROM Giacenze "
                              L"WHERE IDArticolo = ?",
                              {LONG(caldaia)}),
              S_OK);
    ASSERT_EQ(q.MoveFirst(), S_OK);
    const double quantities[] = {100, 45, 55};
    for (int i = 0; i < 3; ++i) {
        // The variable starts at -1, a figure none of the columns can rightly have here. The exact
        // comparison holds because whole numbers of this size have no rounding in a float.
        float v = -1;
        ASSERT_EQ(q.GetValue(1 + i, v), DBSTATUS_S_OK);
        EXPECT_EQ(v, quantities[i]) << "column " << 1 + i;
    }
    const COleCurrency values[] = {COleCurrency(1000, 0), COleCurrency(1125, 0), COleCurrency(-125, 0)};
    for (int i = 0; i < 3; ++i) {
        CURRENCY v{};
        ASSERT_EQ(q.GetValue(4 + i, v), DBSTATUS_S_OK);
        // Currencies are compared as their 64-bit integers, which count ten-thousandths: 1125 is
        // 11250000. No rounding can hide a difference that way.
        EXPECT_EQ(v.int64, CURRENCY(values[i]).int64) << "column " << 4 + i;
    }
    // The recount of all the article's movements, at a moment after all of them, agrees.
    SYSTEMTIME after{};
    // The recount takes a moment as its limit, so it gets one beyond every document, even the sale
    // 400 days ahead. With the present moment that sale and tomorrow's would not be in question at
    // all.
    COleDateTime(9999, 12, 31, 0, 0, 0).GetAsSystemTime(after);
    EXPECT_EQ(GetGiacenza(&m_session, caldaia, 0, after), 55.0);
    Show();
    const int row = view->GetDataRow(caldaia);
    // Columns 7 and 9 are Scarico and Giacenza. The unit before the figure is the text the fixture
    // put into the summary row, so the refresh must have left it in place.
    EXPECT_EQ(view->GetCellText(row, 7), "KG. " + FormatNumber(45.0));
    EXPECT_EQ(view->GetCellText(row, 9), "KG. " + FormatNumber(55.0));
}

SHVW_ENGINES(StockSummaryTest);

} // namespace
