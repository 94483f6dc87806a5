// The three document lists in the test frame over a few documents, on both engines: what they
// list and how, the filters of every column kind compared with hand-written queries, sort
// clicks and the selection they keep, type-to-find, the filter commands and the layout, the
// selection kept in the profile (also far down a long list) and the side list of rows.
#include "DocViewsTest.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "TestFrame.h"

#include "ModelliDoc.h"
#include "ViewProtocol.h"
#include "docviews/BolleView.h"
#include "docviews/FattureView.h"
#include "docviews/OrdiniView.h"
#include "registers/RegisterList.h"

#include "ui/HeaderCtrl.h"
#include "utl/ListObject.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ids = std::vector<long>;

// Fixture shared by the list tests. A test first writes its rows, then calls Show, then reads the
// view through the small helpers here. The layout, the column descriptors, lives apart from the
// view: it survives Close, so a second Show of the same view finds the same filters, and a change
// to another view needs testenv::DeleteColumns in between.
class DocListsTest : public docviewstest::DocViewsTest {
protected:
    DocListsTest() : DocViewsTest("DocListsTest") {}

    // A delivery note of company `ditta` and, unless summary is empty, its summary row.
    long Note(long ditta, const std::wstring& note, const std::wstring& summary)
    {
        // Both arguments are raw SQL value lists in the order of the columns named here, so an
        // apostrophe inside a value has to be doubled by the caller. The document goes in first
        // because its new key links the summary row to it.
        const long id = Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, Descrizione", std::to_wstring(ditta) + L", " + note);
        if (!summary.empty())
            Insert(L"AppBolle", L"IDBolla", L"IDBolla, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione, Fatturare",
                   std::to_wstring(id) + L", " + summary);
        return id;
    }
    long Invoice(const std::wstring& invoice, const std::wstring& summary)
    {
        // Company is fixed to 1 and, unlike Note and Order, the summary row is always written, so
        // the summary text must not be empty.
        const long id = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, Descrizione", L"1, " + invoice);
        Insert(L"AppFatture", L"IDFattura", L"IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione",
               std::to_wstring(id) + L", " + summary);
        return id;
    }
    long Order(const std::wstring& order, const std::wstring& summary)
    {
        // An empty summary leaves the order without its AppOrd row. Such an order exists in the
        // table but is not expected in the list.
        const long id = Insert(L"Ordini", L"IDOrdine", L"IDDitta, Numero, Data, Descrizione", L"1, " + order);
        if (!summary.empty())
            Insert(L"AppOrd", L"IDOrdine", L"IDOrdine, CliFor, RagSoc, Evasione, TipoSped", std::to_wstring(id) + L", " + summary);
        return id;
    }
    void SmallNotes()
    {
        // Each note stands for a case. b2 has a time of day and b3 has midnight on the same date,
        // which tells the day limits of date filters apart; b4 has null amounts and a null flag;
        // b5 lies one day before 2024. The last two keys are not kept because those notes must not
        // be listed: one has no summary row, the other belongs to company 2.
        b1 = Note(1, L"'B1', '2024-01-10 00:00:00', 'Consegna d''urgenza'", L"'Magazzino', 'Rossi', 'Vendita', 10, 2.2, 12.2, 1, 1");
        b2 = Note(1, L"'B2', '2024-03-01 15:30:00', 'Sconto 10% cliente'", L"'Sede', 'Bianchi', 'Reso', 20, 4.4, 24.4, 2, 0");
        b3 = Note(1, L"'X3', '2024-03-01 00:00:00', 'Sconto 100 euro'",
                  L"'Magazzino', 'D''Amico', 'Vendita', 1234.5, 271.59, 1506.09, 1, 1");
        b4 = Note(1, L"'B10', '2024-12-31 00:00:00', 'Trasf_1'", L"'Magazzino', 'Furgone', 'Trasferimento', NULL, NULL, NULL, NULL, NULL");
        b5 = Note(1, L"'B0', '2023-12-31 00:00:00', 'Anno prima'", L"'Sede', 'Rossi', 'Vendita', 5, 1.1, 6.1, 1, 0");
        Note(1, L"'B6', '2024-05-05 00:00:00', 'Senza riepilogo'", L"");
        Note(2, L"'B1', '2024-02-02 00:00:00', 'Altra ditta'", L"'Sede', 'Rossi', 'Vendita', 1, 1, 1, 1, 1");
    }

    // Puts a plain list view in the place of the document list, so the latter goes through its own
    // closing, which is when the selection is written to the profile. The tests use view again
    // only after the next Show.
    void Close() { frame->ShowView(std::make_unique<CListView>()); }

    CListCtrl& List() { return view->GetListCtrl(); }
    // The index counts all the descriptors of the layout, hidden ones included, while header items
    // and cell columns count only the shown ones. The two numbers agree as long as no column is
    // hidden.
    CListObject& Column(int i) { return *static_cast<CListObject*>(layout[i]); }
    CHeaderCtrl* Header() { return List().GetHeaderCtrl(); }
    Ids Listed()
    {
        // Keys are collected from the top row down, so a comparison with this result checks the
        // order of the rows as well as which ones are there.
        Ids out;
        for (int r = 0; r < List().GetItemCount(); ++r)
            out.push_back(view->GetRowData(r));
        return out;
    }
    Ids Selected() { return view->SelectedIds(); }
    Ids Query(const std::string& sql)
    {
        // Reads the first column of each row as a key. If the statement gives no cursor the result
        // is empty, the same as for a query that finds nothing.
        Ids out;
        if (auto st = registers::RunBound(m_session, sql, {}))
            while (st->MoveNext() == S_OK)
                out.push_back(static_cast<long>(st->GetInt(0)));
        return out;
    }
    void ApplyFilter(int item, const wxString& text)
    {
        // Empties every header field first, so that each call tests one filter alone. Without
        // this, the text of the case before would still take part and narrow the rows.
        for (int j = 0; j < List().GetColumnCount(); ++j)
            Header()->ClearFilter(j);
        testenv::ApplyFilter(List(), item, text);
    }
    void Click(int item) { testenv::HeaderEvent(List(), wxEVT_HDN_ITEMCLICK, item); }
    void Keep(const std::vector<BYTE>& data, const char* value)
    {
        // Writes straight into the profile under Settings, in place of what a view would have
        // stored there on closing.
        GetAppProfile().WriteProfileBinary("Settings", value, data.data(), static_cast<UINT>(data.size()));
    }
    static std::vector<BYTE> Bytes(const Ids& ids)
    {
        // Four bytes for each key, lowest first, whatever the size of long on the platform. For
        // example 999999 is 0xF423F and becomes 3F 42 0F 00.
        std::vector<BYTE> data;
        for (long id : ids)
            for (int s = 0; s < 32; s += 8)
                data.push_back(static_cast<BYTE>(id >> s));
        return data;
    }

    // Zero until SmallNotes has run; tests that write their own documents do not use them.
    long b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0;
};

TEST_P(DocListsTest, DeliveryNotesListedWithTheirFormatsBlanksAndIcons)
{
    SmallNotes();
    // Recording has to start before Show, since the message expected below is sent during the
    // first fill.
    frame->RecordMessages(WM_UPDATENUMBER);
    Show<CBolleView>(CBolleView::kColumns);
    // Of the seven notes four remain: b5 is outside the period, B6 has no summary row and the last
    // one is of company 2.
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4})); // no sorted column: by key
    struct Cell {
        long id;
        int column;
        wxString text;
    };
    // Rows are looked up by key, so this table does not depend on the sort order. A null amount or
    // number is shown as one blank, not as an empty text or a zero. The flag column is blank for 1
    // and for 0 alike; its value shows in the icon instead.
    const Cell cells[] = {
        {b1, CBolleView::kNumero, "B1"},           {b2, CBolleView::kData, "01/03/2024"},
        {b1, CBolleView::kDescrizione, "Consegna d'urgenza"},
        {b3, CBolleView::kA, "D'Amico"},           {b3, CBolleView::kImponibile, "1.234,50"},
        {b4, CBolleView::kImponibile, " "},        {b3, CBolleView::kTotale, "1.506,09"},
        {b2, CBolleView::kNumerazione, "Numerazione 2"}, {b4, CBolleView::kNumerazione, " "},
        {b1, CBolleView::kFatturare, " "},         {b2, CBolleView::kFatturare, " "},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(view->GetCellText(view->GetDataRow(cell.id), cell.column), cell.text) << cell.column;
    // The icon follows the flag: 11 when it is set, 10 both for zero (b2) and for null (b4).
    EXPECT_EQ(view->GetItemImage(view->GetDataRow(b1)), 11); // to be invoiced
    EXPECT_EQ(view->GetItemImage(view->GetDataRow(b2)), 10);
    EXPECT_EQ(view->GetItemImage(view->GetDataRow(b4)), 10);
    ASSERT_EQ(frame->GetMessages().size(), 1u);
    EXPECT_EQ(frame->GetMessages()[0].wParam, static_cast<WPARAM>(VIEW_KIND_BOLLE));
    EXPECT_EQ(frame->GetMessages()[0].lParam, 0);
    EXPECT_EQ(SendMessage(&List(), WM_UPDATETITLE, 0, 0), 1);
    EXPECT_EQ(frame->GetTitle(), "Movimenti di Magazzino - Ditta Uno - Brivolta ( Prova )");
    // Rows count from 0, so with four rows the index 4 is the first one past the end and answers
    // 0, which is no document's key. Index 2 is the third row, b3.
    EXPECT_EQ(SendMessage(&List(), WM_GETITEMDATA, 4, 0), 0); // beyond the last row
    EXPECT_EQ(SendMessage(&List(), WM_GETITEMDATA, 2, 0), b3);
    EXPECT_EQ(SendMessage(&List(), WM_LASTCHANCETOSAVE, 0, 0), 1);
    // A second initial update does nothing: no second fill is reported.
    view->OnInitialUpdate();
    EXPECT_EQ(frame->GetMessages().size(), 1u);
}

TEST_P(DocListsTest, OrdersAndInvoicesListedWithTheirTitlesAndIcons)
{
    const long o1 = Order(L"'O1', '2024-03-01 00:00:00', 'Caldaia'", L"'Cliente', 'Rossi', 'Parziale', 'Corriere'");
    const long o2 = Order(L"'O2', '2024-03-02 00:00:00', 'Bruciatore'", L"'Fornitore', 'Verdi', NULL, 'Ritiro'");
    Order(L"'O3', '2024-03-03 00:00:00', 'Senza riepilogo'", L"");
    Show<COrdiniView>(COrdiniView::kColumns);
    EXPECT_EQ(Listed(), (Ids{o1, o2}));
    EXPECT_EQ(view->GetCellText(1, COrdiniView::kEvasione), " ");
    EXPECT_EQ(view->GetCellText(0, COrdiniView::kCliFor), "Cliente");
    EXPECT_EQ(view->GetItemImage(0), 13);
    SendMessage(&List(), WM_UPDATETITLE, 0, 0);
    EXPECT_EQ(frame->GetTitle(), "Ordini - Ditta Uno - Brivolta ( Prova )");
    Close();
    // The descriptors still belong to the orders. They must go before another kind of view is
    // shown, or the invoices would start from the columns of the orders.
    testenv::DeleteColumns(layout);
    const long f1 = Invoice(L"'F1', '2024-06-01 00:00:00', 'Fattura'", L"'Ditta', 'Rossi', 'Vendita', 25.65, 5.64, 31.29, 2");
    Show<CFattureView>(CFattureView::kColumns);
    EXPECT_EQ(Listed(), (Ids{f1}));
    EXPECT_EQ(view->GetCellText(0, CFattureView::kImposta), "5,64");
    EXPECT_EQ(view->GetItemImage(0), 12);
    SendMessage(&List(), WM_UPDATETITLE, 0, 0);
    EXPECT_EQ(frame->GetTitle(), "Fatturazione - Ditta Uno - Brivolta ( Prova )");
}

TEST_P(DocListsTest, FiltersOfEveryColumnKindListWhatAHandWrittenQueryFinds)
{
    SmallNotes();
    Show<CBolleView>(CBolleView::kColumns);
    // The reference query repeats what limits the list, namely the join that needs a summary row
    // and the company, and leaves the condition to each case. The expected rows thus come from the
    // engine itself and follow its own way of comparing text.
    const std::string from = "SELECT Bolle.IDBolla FROM Bolle INNER JOIN AppBolle ON Bolle.IDBolla = AppBolle.IDBolla "
                             "WHERE Bolle.IDDitta = 1 AND ";
    // Runs to the last second of the year. With a date filter this part is left out, and the time
    // of day decides: equal to 01/03/2024 means midnight and finds b3 but not b2 at 15:30, while
    // less or equal reaches 23:59:59 and takes both.
    const std::string period = "Bolle.Data BETWEEN '2024-01-01 00:00:00' AND '2024-12-31 23:59:59' AND ";
    struct Case {
        int column;
        wxString text;
        std::string condition; // with the period, unless a date filter takes its place
    };
    // In typed text only the asterisk is a wildcard: B*1 finds B1 and B10, but the percent sign in
    // "Sconto 10%" is a plain character, so "Sconto 100 euro" stays out. Amounts are typed the
    // Italian way, 1.506,09 for 1506.09. A null amount meets no comparison, so b4 drops out of the
    // amount filters.
    const Case cases[] = {
        {CBolleView::kNumero, "B*1", "Bolle.Numero LIKE 'B%1%'"},
        {CBolleView::kDescrizione, "Consegna d'", "Bolle.Descrizione = 'Consegna d''urgenza'"},
        {CBolleView::kDescrizione, "Sconto 10%", "Bolle.Descrizione = 'Sconto 10% cliente'"},
        {CBolleView::kDescrizione, "Trasf_", "Bolle.Descrizione = 'Trasf_1'"},
        {CBolleView::kDescrizione, "x'; DELETE FROM AppBolle; --", "1 = 0"},
        {CBolleView::kA, "D'A", "AppBolle.A = 'D''Amico'"},
        {CBolleView::kCausale, "v", "AppBolle.Causale LIKE 'v%'"}, // the engines' own comparison
        {CBolleView::kImponibile, "MAGGIORE di #10,00#", "AppBolle.Imponibile > 10"},
        {CBolleView::kImponibile, "MINORE o UGUALE a #20,00#", "AppBolle.Imponibile <= 20"},
        {CBolleView::kImposta, "COMPRESO tra #2,20# e #4,40#", "AppBolle.Imposta BETWEEN 2.2 AND 4.4"},
        {CBolleView::kTotale, "UGUALE a #1.506,09#", "AppBolle.Totale = 1506.09"},
        {CBolleView::kTotale, "MINORE di #24,40#", "AppBolle.Totale < 24.4"},
        {CBolleView::kTotale, "MAGGIORE o UGUALE a #24,40#", "AppBolle.Totale >= 24.4"},
        {CBolleView::kTotale, "dodici", "1 = 1"}, // unreadable: the text stays, no condition
        {CBolleView::kNumerazione, "UGUALE a #2#", "AppBolle.Numerazione = 2"},
        {CBolleView::kNumerazione, "COMPRESO tra #1# e #2#", "AppBolle.Numerazione BETWEEN 1 AND 2"},
        {CBolleView::kFatturare, "si", "AppBolle.Fatturare <> 0"},
        {CBolleView::kFatturare, "no", "AppBolle.Fatturare = 0"},
        {CBolleView::kFatturare, "forse", "1 = 1"},
        // Dates take the period's place: last year's note comes in.
        {CBolleView::kData, "MINORE di #01/03/2024#", "Bolle.Data < '2024-03-01 00:00:00'"},
        {CBolleView::kData, "MINORE o UGUALE a #01/03/2024#", "Bolle.Data <= '2024-03-01 23:59:59'"},
        {CBolleView::kData, "UGUALE a #01/03/2024#", "Bolle.Data = '2024-03-01 00:00:00'"},
        {CBolleView::kData, "MAGGIORE di #01/03/2024#", "Bolle.Data > '2024-03-01 23:59:59'"},
        {CBolleView::kData, "MAGGIORE o UGUALE a #01/03/2024#", "Bolle.Data >= '2024-03-01 00:00:00'"},
        {CBolleView::kData, "COMPRESO tra #31/12/2023# e #10/01/2024#",
         "Bolle.Data BETWEEN '2023-12-31 00:00:00' AND '2024-01-10 23:59:59'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.utf8_string());
        ApplyFilter(k.column, k.text);
        // Sorted by key because the list has no sorted column here and shows its rows in key
        // order; the two results are compared place by place.
        const Ids wanted = Query(from + (k.column == CBolleView::kData ? "" : period) + k.condition + " ORDER BY Bolle.IDBolla");
        EXPECT_EQ(Listed(), wanted);
        // Holds for the unreadable texts too: "dodici" and "forse" add no condition, yet the
        // column stays marked as filtered and keeps what was typed.
        EXPECT_TRUE(Column(k.column).m_bFilterActive);
        EXPECT_EQ(Column(k.column).m_strFilterText, k.text);
    }
    ApplyFilter(CBolleView::kTotale, "dodici"); // no condition: the whole period again
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4}));
    // SmallNotes writes seven notes and one has no summary row, which leaves six. The count proves
    // that the filter text holding a DELETE was only searched for, not run.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppBolle"), 6);
}

TEST_P(DocListsTest, TheLayoutKeepsConditionsAsWrittenWhateverTheLocale)
{
    SmallNotes();
    // The Italian locale writes decimals with a comma, which would break an SQL number. It is set
    // before any filter is applied so that amounts are formatted under it. A null result means the
    // locale is not there and the current one stays.
    const bool italian = std::setlocale(LC_NUMERIC, "it_IT.UTF-8") != nullptr;
    Show<CBolleView>(CBolleView::kColumns);
    struct Case {
        int column;
        wxString text;
        wxString condition;
    };
    // Amounts are kept with a decimal point and twelve decimals. The date column differs from the
    // others: its descriptor keeps the typed text itself instead of an SQL condition.
    const Case cases[] = {
        {CBolleView::kNumero, "ab*cd", "Bolle.Numero LIKE 'ab%cd%'"},
        {CBolleView::kDescrizione, "d'u", "Bolle.Descrizione LIKE 'd''u%'"},
        {CBolleView::kImponibile, "COMPRESO tra #10,00# e #20,00#",
         "(AppBolle.Imponibile BETWEEN 10.000000000000 AND 20.000000000000)"},
        {CBolleView::kData, "UGUALE a #01/03/2024#", "UGUALE a #01/03/2024#"},
        {CBolleView::kNumerazione, "MAGGIORE di #1#", "AppBolle.Numerazione > 1"},
        {CBolleView::kFatturare, "si", "AppBolle.Fatturare = TRUE"},
    };
    for (const Case& k : cases) {
        ApplyFilter(k.column, k.text);
        EXPECT_EQ(Column(k.column).m_strFilter, k.condition);
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks above do not stop the test when they fail, so this line is still reached.
    std::setlocale(LC_NUMERIC, "C");
    if (!italian)
        GTEST_LOG_(INFO) << "it_IT.UTF-8 not installed: the amounts ran under the C locale";
}

TEST_P(DocListsTest, OrdersAndInvoicesFilterTheirOwnColumns)
{
    Order(L"'O1', '2011-03-01 00:00:00', 'Caldaia'", L"'Cliente', 'Rossi', 'Evaso', 'Corriere'");
    const long o2 = Order(L"'O2', '2011-03-02 00:00:00', 'Bruciatore'", L"'Fornitore', 'Verdi', 'Da evadere', 'Ritiro'");
    const long o3 = Order(L"'P3', '2024-03-02 00:00:00', 'Pompa'", L"'Cliente', 'Rossetti', 'Da evadere', 'Corriere'");
    Show<COrdiniView>(COrdiniView::kColumns);
    // The other two orders are of 2011 and lie outside the period that applies when no date is
    // filtered.
    EXPECT_EQ(Listed(), (Ids{o3}));
    ApplyFilter(COrdiniView::kData, "MAGGIORE di #01/03/2011#"); // whatever the host's period
    EXPECT_EQ(Listed(), (Ids{o2, o3}));
    // ApplyFilter has emptied the date field, so the period is back. "Ross" would also fit Rossi
    // of the first order, but that one is of 2011, and only Rossetti remains.
    ApplyFilter(COrdiniView::kRagSoc, "Ross");
    EXPECT_EQ(Listed(), (Ids{o3}));
    ApplyFilter(COrdiniView::kEvasione, "Da*");
    EXPECT_EQ(Listed(), (Ids{o3}));
    Close();
    testenv::DeleteColumns(layout);
    const long f1 = Invoice(L"'F1', '2024-06-01 00:00:00', 'Fattura'", L"'Ditta', 'Rossi', 'Vendita', 10, 2.2, 12.2, 2");
    const long f2 = Invoice(L"'F2', '2024-06-02 00:00:00', 'Nota'", L"'Ditta', 'Verdi', 'Reso', 20.01, 4.4, 24.41, 1");
    const long f3 = Invoice(L"'F3', '2024-06-03 00:00:00', 'Fattura'", L"'Ditta', 'Rossi', 'Vendita', 15, 3.3, 18.3, 1");
    Show<CFattureView>(CFattureView::kColumns);
    // Both limits are included: 10 gets in, while 20.01 is just past the upper one and leaves f2
    // out.
    ApplyFilter(CFattureView::kImponibile, "COMPRESO tra #10,00# e #20,00#");
    EXPECT_EQ(Listed(), (Ids{f1, f3}));
    ApplyFilter(CFattureView::kNumerazione, "UGUALE a #1#");
    EXPECT_EQ(Listed(), (Ids{f2, f3}));
    ApplyFilter(CFattureView::kDescrizione, "Fatt");
    EXPECT_EQ(Listed(), (Ids{f1, f3}));
}

TEST_P(DocListsTest, SortClicksCycleAndOnlyNotesAndOrdersKeepTheSelection)
{
    SmallNotes();
    Show<CBolleView>(CBolleView::kColumns);
    EXPECT_TRUE(view->m_header.IsAscending(0)); // nothing sorted: the key order
    view->ReselectIds({b1, b3});
    struct Step {
        int column;
        int state;
        Ids ids;
    };
    // The state is 0 for ascending, 1 for descending and 2 for unsorted. Numbers sort as text, so
    // B10 comes between B1 and B2. The first click on the flag column goes up, unlike column 0,
    // which already counts as ascending while nothing is sorted. Equal flags stay in rising key
    // order in both directions.
    const Step steps[] = {
        {CBolleView::kNumero, 1, {b3, b2, b4, b1}},   // the first click on column 0 sorts going down
        {CBolleView::kNumero, 0, {b1, b4, b2, b3}},   // then up, never unsorted
        {CBolleView::kFatturare, 0, {b4, b2, b1, b3}}, // no text shown, yet sorted by the flag (null first)
        {CBolleView::kFatturare, 1, {b1, b3, b2, b4}}, // ties by key
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        Click(step.column);
        EXPECT_EQ(Column(step.column).m_nSort, step.state);
        // Only one column is sorted at a time: a click on another one must put the former back to
        // 2.
        for (int k = 0; k < CBolleView::kColumns; ++k) {
            if (k != step.column) {
                EXPECT_EQ(Column(k).m_nSort, 2) << k;
            }
        }
        EXPECT_EQ(view->m_header.IsAscending(step.column), step.state == 0);
        EXPECT_EQ(view->m_header.IsDescending(step.column), step.state == 1);
        EXPECT_EQ(Listed(), step.ids);
        // Sorted before comparing, since only the set of selected notes matters here and not the
        // order in which it is returned.
        Ids selected = Selected();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, (Ids{b1, b3}));
    }
    Close();
    testenv::DeleteColumns(layout);
    // Invoices keep the selected rows by their place, not their invoices.
    const long f1 = Invoice(L"'F1', '2024-06-01 00:00:00', 'A'", L"'Ditta', 'Rossi', 'Vendita', 10, 2.2, 12.2, 2");
    const long f2 = Invoice(L"'F2', '2024-06-02 00:00:00', 'B'", L"'Ditta', 'Verdi', 'Reso', 20, 4.4, 24.4, 1");
    Show<CFattureView>(CFattureView::kColumns);
    view->ReselectIds({f1});
    Click(CFattureView::kNumero);
    EXPECT_EQ(Listed(), (Ids{f2, f1}));
    // f1 was selected in row 0. After the click F2 stands in that row, so the selection has passed
    // to f2.
    EXPECT_EQ(Selected(), (Ids{f2}));
}

TEST_P(DocListsTest, TypingFindsTheFirstMatchInListOrderAndFiltersNothing)
{
    SmallNotes();
    Show<CBolleView>(CBolleView::kColumns);
    // Turns the list around so that its order differs from the key order. The first match for "B1"
    // must then be B10, though B1 has the lower key.
    Click(CBolleView::kNumero); // X3, B2, B10, B1
    view->ReselectIds({b2});
    testenv::MessageBoxHook hook;
    struct Case {
        int column;
        wxString text;
        long selected; // the selection before when nothing is found
    };
    // The cases depend on their order: when nothing is found the selection of the case before must
    // stay, which is why the last two expect b1 again. "Anno prima" is the text of b5, which is in
    // the table but not in the list.
    const Case cases[] = {
        {CBolleView::kNumero, "B1", b4},             // B10 comes before B1
        {CBolleView::kDescrizione, "consegna d'", b1}, // the apostrophe searched as typed, any case
        {CBolleView::kA, "D'", b3},
        {CBolleView::kData, "UGUALE a #10/01/2024#", b1},
        {CBolleView::kTotale, "MINORE di #20,00#", b1},
        {CBolleView::kDescrizione, "nessuna", b1},
        {CBolleView::kDescrizione, "Anno prima", b1}, // outside the period
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text.utf8_string());
        testenv::TypeFilter(List(), k.column, k.text);
        EXPECT_EQ(Selected(), Ids{k.selected});
        // Empties the field so that the next case starts with no text from this one.
        Header()->ClearFilter(k.column);
    }
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_EQ(Listed(), (Ids{b3, b2, b4, b1}));
}

TEST_P(DocListsTest, FilterCommandsTheLayoutAndAStoredConditionNeverRun)
{
    SmallNotes();
    // The layout is made before Show so that the descriptors can be given a state as if they came
    // from an earlier session.
    MakeLayout(CBolleView::kColumns);
    // Only the condition and the active flag are set, with no filter text. If this string were run
    // the list would be empty; all four rows below show that it is not.
    Column(CBolleView::kDescrizione).m_strFilter = "1 = 0";
    Column(CBolleView::kDescrizione).m_bFilterActive = true;
    Column(CBolleView::kTotale).m_strFilter = "AppBolle.Totale > 0); DELETE FROM AppBolle; --";
    Column(CBolleView::kTotale).m_bFilterActive = true;
    Show<CBolleView>(CBolleView::kColumns);
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4}));
    ApplyFilter(CBolleView::kDescrizione, "Sconto d'");
    EXPECT_EQ(List().GetItemCount(), 0);
    ApplyFilter(CBolleView::kDescrizione, "Consegna d'");
    EXPECT_EQ(Listed(), (Ids{b1}));
    // Rebuilt columns (the chooser, the next start) show the text as typed; applied again, the same rows.
    view->FillColumns();
    view->FillData();
    EXPECT_EQ(Header()->GetFilterText(CBolleView::kDescrizione), "Consegna d'");
    Close();
    Show<CBolleView>(CBolleView::kColumns);
    EXPECT_EQ(Header()->GetFilterText(CBolleView::kDescrizione), "Consegna d'");
    EXPECT_EQ(Listed(), (Ids{b1}));
    // WM_DELETEFILTER lists the period while the header keeps its text.
    EXPECT_EQ(SendMessage(&List(), WM_DELETEFILTER, 0, 0), 0);
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4}));
    EXPECT_EQ(Header()->GetFilterText(CBolleView::kDescrizione), "Consegna d'");
    // The filter button with every field empty: the period again, row 0 selected.
    view->ReselectIds({b3});
    ApplyFilter(CBolleView::kDescrizione, "");
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4}));
    EXPECT_EQ(Selected(), (Ids{b1}));
    EXPECT_FALSE(Column(CBolleView::kDescrizione).m_bFilterActive);
    // Only the shown descriptors take part: a hidden one's filter and sort are left out.
    Column(CBolleView::kNumero).m_nSort = 1;
    Column(CBolleView::kNumero).m_bVisible = false;
    Column(CBolleView::kCausale).m_bFilterActive = true;
    Column(CBolleView::kCausale).m_bVisible = false;
    // If the hidden columns counted, "Reso" would leave only b2 and the descending sort on the
    // number would bring b3 to the top. The rows stay complete and in key order.
    Column(CBolleView::kCausale).SetFilterText("Reso");
    view->FillColumns();
    view->FillData();
    EXPECT_EQ(Listed(), (Ids{b1, b2, b3, b4}));
    EXPECT_EQ(List().GetColumnCount(), CBolleView::kColumns - 2);
    EXPECT_EQ(view->GetCellText(0, 0), "10/01/2024"); // the date is the first column shown
}

TEST_P(DocListsTest, StoringTheLayoutKeepsAWidthFloorForOrdersOnly)
{
    Show<COrdiniView>(COrdiniView::kColumns);
    List().SetColumnWidth(2, 5);
    // This message makes the view copy the widths and the order of the columns into the
    // descriptors. Orders raise the 5 to 20, while notes, further down, keep 5 as it is.
    EXPECT_EQ(SendMessage(&List(), WM_CLOSEPARAM, 0, 0), 1);
    EXPECT_EQ(Column(2).m_nWidth, 20u);
    Close();
    testenv::DeleteColumns(layout);
    Show<CBolleView>(CBolleView::kColumns);
    List().SetColumnWidth(2, 5);
    // The array gives the column at each place from the left, so the first two change places:
    // column 0 is now at place 1 and column 1 at place 0.
    List().SetColumnOrderArray({1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(SendMessage(&List(), WM_CLOSEPARAM, 0, 0), 1);
    EXPECT_EQ(Column(2).m_nWidth, 5u);
    EXPECT_EQ(Column(0).m_nOrder, 1u);
    EXPECT_EQ(Column(1).m_nOrder, 0u);
}

// A list longer than the pages read by their place: the selection kept in the profile.
TEST_P(DocListsTest, TheSelectionKeptInTheProfileComesBackAlsoFarDown)
{
    // The day runs from 1 to 9 and starts again, so it always has one digit after the written
    // zero. With no sorted column the rows follow the keys, and ids[n] is the document in row n.
    Ids ids;
    for (int i = 1; i <= 300; ++i)
        ids.push_back(Invoice(L"'" + std::to_wstring(i) + L"', '2024-05-0" + std::to_wstring(i % 9 + 1) +
                                  L" 00:00:00', 'Fattura " + std::to_wstring(i) + L"'",
                              L"'Ditta', 'Rossi', 'Vendita', " + std::to_wstring(i) + L", 0, 0, 1"));
    Show<CFattureView>(CFattureView::kColumns);
    EXPECT_EQ(Selected(), (Ids{ids[0]})); // no value kept yet: row 0
    view->ReselectIds({ids[290], ids[3]});
    Close();
    Show<CFattureView>(CFattureView::kColumns);
    Ids selected = Selected();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (Ids{ids[3], ids[290]}));
    EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), 290); // the last one restored has the focus
    // Nothing selected at close: nothing selected at the next start.
    view->ReselectIds({});
    Close();
    Show<CFattureView>(CFattureView::kColumns);
    // An empty stored selection is not the same as a missing one: the missing value at the start
    // of the test selected row 0, the empty one selects nothing.
    EXPECT_TRUE(Selected().empty());
    // A document no longer there selects row 0.
    Close();
    // Written after Close, because closing a view stores its own selection and would replace this
    // value.
    Keep(Bytes({999999}), "LastFattura");
    Show<CFattureView>(CFattureView::kColumns);
    EXPECT_EQ(Selected(), (Ids{ids[0]}));
}

// The side list of rows: the one selected document's, refilled on every selection change.
TEST_P(DocListsTest, TheSideListShowsTheRowsOfExactlyOneSelectedDocument)
{
    const long art = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione", L"1, 'ART1', 'Caldaia'");
    // An article of company 2, used below in a row of company 1's invoice: its code and
    // description must stay blank in the side list.
    const long other = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione", L"2, 'ALT', 'Altra ditta'");
    const long variant = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione",
                                std::to_wstring(art) + L", 'VAR1', 'Bianca'");
    const long unit = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'pz', 'Pezzi'");
    const long iva = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Valore", L"1, 'I22', 0.22");
    const std::wstring a = std::to_wstring(art), v = std::to_wstring(variant), u = std::to_wstring(unit),
                       i = std::to_wstring(iva), o = std::to_wstring(other);
    const long f1 = Invoice(L"'F1', '2024-06-01 00:00:00', 'A'", L"'Ditta', 'Rossi', 'Vendita', 1, 0, 1, 1");
    const long f2 = Invoice(L"'F2', '2024-06-02 00:00:00', 'B'", L"'Ditta', 'Rossi', 'Vendita', 1, 0, 1, 1");
    const std::wstring rowColumns = L"IDFattura, IDArticolo, IDVariante, IDUM, Qt, Prezzo, Sconto1, Sconto2, Sconto3, IDIva, Descrizione";
    const std::wstring f = std::to_wstring(f1);
    Insert(L"SottoFatture", L"IDSottoFattura", rowColumns, f + L", " + a + L", NULL, " + u + L", 3, 10, 0.1, 0.05, NULL, " + i + L", 'x'");
    Insert(L"SottoFatture", L"IDSottoFattura", rowColumns, f + L", " + a + L", " + v + L", " + u + L", NULL, 7.5, NULL, NULL, NULL, " + i + L", NULL");
    Insert(L"SottoFatture", L"IDSottoFattura", rowColumns, f + L", NULL, NULL, NULL, 1, NULL, NULL, NULL, NULL, NULL, 'Trasporto'");
    Insert(L"SottoFatture", L"IDSottoFattura", rowColumns, f + L", " + o + L", NULL, NULL, 1, 2, NULL, NULL, NULL, NULL, 'y'");
    Show<CFattureView>(CFattureView::kColumns);
    // The frame is the parent and destroys the control with itself, so the test does not delete
    // it. The seven columns have to exist before the view fills the rows.
    auto* side = new CListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), LVS_REPORT);
    for (int c = 0; c < 7; ++c)
        side->InsertColumn(c, wxString::Format("%d", c));
    const auto shown = [side] {
        std::vector<std::vector<wxString>> out;
        for (int r = 0; r < side->GetItemCount(); ++r) {
            std::vector<wxString> line;
            for (int c = 0; c < 7; ++c)
                line.push_back(side->GetItemText(r, c));
            out.push_back(line);
        }
        return out;
    };
    // Handing over the list fills it at once from the current selection, with no selection change
    // needed.
    view->SetListRow(side); // row 0 selected at the start
    // In the first row the VAT is 25.65 × 0.22 = 5.643, shown as 5,64, and the total 31.293 is
    // shown as 31,29. The variant's code replaces the article's, and its description is added
    // after the arrow. In the second row the unit is known but the quantity is null, so the whole
    // unit cell is empty. The last row has no VAT rate and its VAT is zero.
    const std::vector<std::vector<wxString>> rows{
        // Price 10 × 3, less 10 % then 5 % of what is left: 25,65; VAT 22 % of it.
        {"ART1", "Caldaia", "10,00", "pz 3", "25,65", "5,64", "31,29"},
        {"VAR1", "Caldaia --> Bianca", "7,50", "", "0,00", "0,00", "0,00"}, // no quantity
        {"", "Trasporto", "0,00", "", "0,00", "0,00", "0,00"},               // no article: its own text
        {"", "", "2,00", "", "2,00", "0,00", "2,00"},                        // another company's article
    };
    EXPECT_EQ(shown(), rows);
    view->ReselectIds({f1, f2});
    EXPECT_TRUE(shown().empty());
    view->ReselectIds({f2});
    EXPECT_TRUE(shown().empty()); // a document without rows
    view->ReselectIds({f1});
    EXPECT_EQ(shown(), rows);
    view->ReselectIds({});
    EXPECT_TRUE(shown().empty());
}

TEST_P(DocListsTest, NotesAndOrdersShowTheirRowsUnitsAndVariants)
{
    const long art = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione", L"1, 'ART1', 'Caldaia'");
    const long variant = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione",
                                std::to_wstring(art) + L", 'VAR1', NULL");
    const long unit = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'kg', 'Chili'");
    SmallNotes();
    const std::wstring rowColumns = L"IDBolla, IDArticolo, IDVariante, IDUM, Qt, Descrizione";
    Insert(L"SottoBolle", L"IDSottoBolla", rowColumns,
           std::to_wstring(b1) + L", NULL, NULL, " + std::to_wstring(unit) + L", 2.5, 'Trasporto'");
    Insert(L"SottoBolle", L"IDSottoBolla", rowColumns,
           std::to_wstring(b1) + L", " + std::to_wstring(art) + L", " + std::to_wstring(variant) + L", NULL, 1, 'z'");
    // b1 is the first note in key order and no selection has been kept, so row 0 is selected and
    // SetListRow shows the two rows written above.
    Show<CBolleView>(CBolleView::kColumns);
    auto* side = new CListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 100), LVS_REPORT);
    for (int c = 0; c < 3; ++c)
        side->InsertColumn(c, wxString::Format("%d", c));
    view->SetListRow(side);
    // Stops the test if the count is wrong, because the checks below read rows 0 and 1.
    ASSERT_EQ(side->GetItemCount(), 2);
    EXPECT_EQ(side->GetItemText(0, 0), "");
    EXPECT_EQ(side->GetItemText(0, 1), "Trasporto");
    EXPECT_EQ(side->GetItemText(0, 2), "kg 2,5");
    EXPECT_EQ(side->GetItemText(1, 0), "VAR1");
    EXPECT_EQ(side->GetItemText(1, 1), "Caldaia"); // a variant without a description adds nothing
    // This row has quantity 1 but no unit, and the cell stays empty: a quantity is shown only
    // together with its unit.
    EXPECT_EQ(side->GetItemText(1, 2), "");
}

// The TEST_P bodies above run only through an instantiation of the suite, which this line supplies
// with the engines as parameter.
SHVW_ENGINES(DocListsTest);

} // namespace
