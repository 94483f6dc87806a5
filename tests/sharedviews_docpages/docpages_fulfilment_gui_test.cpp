// The header page's fulfilment list under Xvfb on both engines: ticking and unticking an entry
// with the mouse, what invalid page data stop, the context menu and its commands, the fulfilment
// dialog through its seam, the sort by a column and the list's colours.
#include "DocSheetGui.h"
#include "FulfilmentData.h"

#include "db/Utf8.h"
#include "docpages/FulfilmentDialog.h"
#include "docpages/SecondMov.h"
#include "docpages/ThirdMovLayout.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "utl/Color.h"
#include "win/profile.h"

#include <wx/datectrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

using docpagestest::DocSheetGuiTest;

namespace {

using S = CSecondMov;

// Runs the header page alone on a sheet over the fixture's note and drives its fulfilment list by
// mouse, menu command or header click. Cases first write orders and links through data, then call
// RunPage, whose list already holds them when the drive callback starts. Results are read twice:
// from the list, through Numbers, and from the tables SottoBolle (note rows) and AssMov (links),
// through NoteRows and Links on the same session. Seeding after RunPage has opened the page would
// test a list that was filled without those orders.
class FulfilmentGuiTest : public docpagestest::WithFulfilmentData<DocSheetGuiTest> {
protected:
    void SetUp() override
    {
        // The base fills fx, so it must run first. After a skip or a fatal failure the map may
        // lack "C1" and at() would throw, hiding the real reason.
        WithFulfilmentData::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            c1 = fx.clienti.at("C1");
    }
    void TearDown() override
    {
        // The doubles capture locals of the test body by reference, and those are gone by now. The
        // seam is a free function outside the fixture, so a double left there would outlast its
        // case.
        docpages::SetFulfilmentDialog(nullptr);
        WithFulfilmentData::TearDown();
    }
    static std::wstring N(long v) { return std::to_wstring(v); }

    // The page alone over the fixture's delivery note with the "vendita" causal (a warehouse to
    // customer C1), inside the view's transaction; `drive` gets the page once shown.
    void RunPage(const std::function<void(CPropSheetEx&, CSecondMov&)>& drive, bool invoice = false,
                 long causal = 0)
    {
        // A transaction that is already open is kept. When the start fails, ASSERT_EQ returns from
        // RunPage alone: no page is shown, and the test body goes on.
        if (!m_session.IsTransactionActive()) {
            ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        }
        // A causal of 0 stands for "vendita". The false after it opens the page without the
        // wizard.
        RunPageAlone<CSecondMov>(
            invoice, causal ? causal : C("vendita"), false,
            [&](CPropSheetEx& sheet, CSecondMov& page) {
                // Clears the header-changed mark left by the opening, so that a later
                // HeaderChanged of 1 comes from what drive did.
                sheet.QuerySiblings(nullptr, QUERYSIB_SETINTESTAZIONE, 0);
                drive(sheet, page);
                // Ends the modal sheet, without which the call would not return. A failed ASSERT
                // inside drive returns from drive alone, so this line is still reached.
                testenv::ClickButton(&sheet, wxID_CANCEL);
            },
            [&](MOVIMENTI::DocumentColumns& r) {
                // Value and status go in pairs: the status decides whether the column counts as
                // filled or as NULL. The customer is the destination (IDA) and the warehouse the
                // origin (IDDa); the other origin is NULL.
                r.m_IDA = c1;
                r.m_IDAStatus = DBSTATUS_S_OK;
                r.m_IDDa = fx.magazzino;
                r.m_IDDaStatus = DBSTATUS_S_OK;
                r.m_IDDaOther = 0;
                r.m_IDDaOtherStatus = DBSTATUS_S_ISNULL;
            },
            nullptr,
            [](CSecondMov& page) {
                // The fields run year, month, day of week, day, so the period is 1 January to 31
                // December 2026. The orders' dates fall within it, and a document date outside it
                // fails the page's data exchange.
                page.m_stInizio = {2026, 1, 0, 1, 0, 0, 0, 0};
                page.m_stFine = {2026, 12, 0, 31, 0, 0, 0, 0};
            });
    }
    static int HeaderChanged(CPropSheetEx& sheet)
    {
        // The page answers through the pointer passed as LPARAM. The -1 stays when nobody answers,
        // which a comparison with 1 tells apart from an unchanged header.
        int changed = -1;
        sheet.QuerySiblings(nullptr, QUERYSIB_INTESTAZIONE, reinterpret_cast<LPARAM>(&changed));
        return changed;
    }
    // Finds the row by the text of its first column, because sorting moves entries to other
    // indexes. Returns -1 when no entry has that number.
    static int Entry(CSecondMov& page, const wxString& numero)
    {
        for (int i = 0; i < page.FulfilmentList()->GetItemCount(); ++i)
            if (page.FulfilmentList()->GetItemText(i, 0) == numero)
                return i;
        return -1;
    }
    static void Command(CSecondMov& page, int id)
    {
        // The event is handled before ProcessWindowEvent returns, so list and tables can be
        // checked on the next line. It goes straight to the page and does not pass through the
        // menu's enabled state.
        wxCommandEvent command(wxEVT_MENU, id);
        page.ProcessWindowEvent(command);
    }
    // The numbers in list order, a '+' after a checked one.
    static std::string Numbers(CSecondMov& page)
    {
        // Two entries with the first one ticked give "1+ 2", which checks order and marks in one
        // comparison.
        std::string out;
        CListCtrl* list = page.FulfilmentList();
        for (int i = 0; i < list->GetItemCount(); ++i)
            out += (i ? " " : "") + list->GetItemText(i, 0).utf8_string() + (list->GetCheck(i) ? "+" : "");
        return out;
    }
    // Counts the rows of the fixture's note alone, whereas Links counts the whole table. Expected
    // link counts therefore include links that the case seeded for other documents.
    long long NoteRows() { return Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()); }
    long long Links() { return Scalar(L"SELECT COUNT(*) FROM AssMov"); }

    // Two open orders of C1: one with rows of 10 (taken by another note) and 5, one of 3.
    void TwoOpenOrders()
    {
        // Another note of the same customer takes the whole row of 10, so order 1 has just its row
        // of 5 left to fulfil. This seeds one link, the count that remains after everything is
        // unticked.
        const long altra = data->Bolla(C("vendita"), 0, c1, L"90", L"2026-01-05");
        const long ordine = data->Ordine(1, c1, L"1", L"2026-02-01", L"Caldaie");
        // The first row is the one that takes (stored as IDA), the second the one taken from
        // (IDDa). The closing 1, 1 goes with an order row taken by a note; a note row taken by an
        // invoice is linked with 2, 2.
        data->Link(data->RigaBolla(altra, L"10"), data->RigaOrdine(ordine, L"10"), L"10", 1, 1);
        data->RigaOrdine(ordine, L"5");
        data->RigaOrdine(data->Ordine(1, c1, L"2", L"2026-02-02", L"bruciatori"), L"3");
    }

    // Zero until SetUp has found the customer.
    long c1 = 0;
};

TEST_P(FulfilmentGuiTest, TickingCopiesTheOpenRowsAndUntickingTakesThemAway)
{
    TwoOpenOrders();
    RunPage([&](CPropSheetEx& sheet, CSecondMov& page) {
        CListCtrl* list = page.FulfilmentList();
        // Order 1 starts unticked although one of its rows is already taken, since its row of 5 is
        // still open.
        ASSERT_EQ(Numbers(page), "1 2");
        EXPECT_EQ(list->GetItemText(0, 1), "01/02/2026");
        EXPECT_EQ(list->GetItemText(0, 2), "Caldaie");
        ASSERT_TRUE(testenv::ClickListCheckBox(list, 0));
        EXPECT_EQ(Numbers(page), "1+ 2");
        // One row and not two: the 10 was used up by the other note, so just the 5 is copied.
        EXPECT_EQ(NoteRows(), 1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE Qt = 5 AND IDBolla = " + N(fx.bolla)).c_str()), 1);
        // The seeded link of the other note plus the one made for the copied row.
        EXPECT_EQ(Links(), 2);
        EXPECT_EQ(HeaderChanged(sheet), 1);

        // Cleared again so that the 1 expected below must come from the unticking and not from the
        // tick before it.
        sheet.QuerySiblings(nullptr, QUERYSIB_SETINTESTAZIONE, 0);
        ASSERT_TRUE(testenv::ClickListCheckBox(list, 0));
        EXPECT_EQ(Numbers(page), "1 2");
        EXPECT_EQ(NoteRows(), 0);
        EXPECT_EQ(Links(), 1); // the other note's
        EXPECT_EQ(HeaderChanged(sheet), 1);
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
    });
}

TEST_P(FulfilmentGuiTest, InvalidPageDataStopTicksAndCommands)
{
    TwoOpenOrders();
    int opened = 0;
    // This double would accept and take the order in full, so a command that got past the data
    // check would show up both in the counter and as a tick.
    docpages::SetFulfilmentDialog([&](const docpages::FulfilmentRequest&, wxWindow*) {
        ++opened;
        return docpages::FulfilmentAnswer{IDOK, true};
    });
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        // A date outside the period does not pass the page's data exchange.
        static_cast<wxDatePickerCtrl*>(page.FindWindow(S::IDC_DATA))->SetValue(wxDateTime(1, wxDateTime::Jan, 2025));
        CListCtrl* list = page.FulfilmentList();
        ASSERT_TRUE(testenv::ClickListCheckBox(list, 0));
        EXPECT_EQ(Numbers(page), "1 2");
        const size_t messages = hook.messages().size();
        EXPECT_GE(messages, 1u);
        // An entry is selected so that the commands working on the selection have something to act
        // on. Otherwise they could leave the list alone for that reason and not because of the bad
        // date.
        list->SelectItem(1);
        for (int id : {S::ID_EVAS_SELECT, S::ID_EVAS_SELECTALL, S::ID_EVAS_OPEN, S::ID_EVAD_ORD})
            Command(page, id);
        EXPECT_EQ(Numbers(page), "1 2");
        // Each of the four commands runs the data exchange once and gives one message, with
        // nothing further from the command itself.
        EXPECT_EQ(hook.messages().size(), messages + 4) << "only the data exchange's messages";
        EXPECT_EQ(NoteRows(), 0);
        EXPECT_EQ(opened, 0);
    });
}

TEST_P(FulfilmentGuiTest, MenuAndCommandsFollowTheSelectionAndTheDialog)
{
    TwoOpenOrders();
    RunPage([&](CPropSheetEx& sheet, CSecondMov& page) {
        CListCtrl* list = page.FulfilmentList();
        auto enabled = [&](int id) {
            // The menu is built anew at each question because its enabled items depend on the
            // selection at that moment.
            std::unique_ptr<wxMenu> menu = page.CreateEvasMenu();
            return menu && menu->IsEnabled(id);
        };
        // Index -1 leaves nothing selected. The two commands on the whole list stay enabled, as
        // they need no selection.
        list->SelectItem(-1);
        EXPECT_FALSE(enabled(S::ID_EVAS_OPEN));
        EXPECT_FALSE(enabled(S::ID_EVAS_SELECT));
        EXPECT_FALSE(enabled(S::ID_EVAS_DESELECT));
        EXPECT_TRUE(enabled(S::ID_EVAS_SELECTALL));
        EXPECT_TRUE(enabled(S::ID_EVAS_DESELECTALL));
        list->SelectItem(0);
        EXPECT_TRUE(enabled(S::ID_EVAS_OPEN));
        EXPECT_TRUE(enabled(S::ID_EVAS_SELECT));
        // Adds the second entry to the selection and keeps the first. Opening needs exactly one
        // entry, while deselecting accepts several.
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_FALSE(enabled(S::ID_EVAS_OPEN));
        EXPECT_TRUE(enabled(S::ID_EVAS_DESELECT));

        // No dialog behind the seam: opening does nothing.
        list->SelectItem(1);
        Command(page, S::ID_EVAD_ORD);
        Command(page, S::ID_EVAS_OPEN);
        EXPECT_EQ(Numbers(page), "1 2");
        EXPECT_TRUE(hook.messages().empty()) << hook.last();

        // The dialog's double writes a row and its link as the dialog would and takes the
        // order in full.
        docpages::FulfilmentRequest seen;
        // Order 2 has a single row, so the query for its row id gives one value. The new row goes
        // into the note named by the request, which also proves that the page passed the right
        // document.
        docpages::SetFulfilmentDialog([&](const docpages::FulfilmentRequest& request, wxWindow*) {
            seen = request;
            const long row = data->RigaBolla(request.bolla->m_IDBolla, L"3");
            data->Link(row, static_cast<long>(Scalar((L"SELECT IDSottoOrdine FROM SottoOrdini WHERE IDOrdine = " +
                                                      N(request.idSource))
                                                         .c_str())),
                       L"3", 1, 1);
            return docpages::FulfilmentAnswer{IDOK, true};
        });
        Command(page, S::ID_EVAD_ORD);
        EXPECT_EQ(Numbers(page), "1 2+");
        // The item data of an entry holds the id of its order, and this is what the dialog
        // receives as its source.
        EXPECT_EQ(seen.idSource, list->GetItemData(1));
        EXPECT_EQ(seen.idDitta, fx.ditta);
        EXPECT_EQ(seen.fattura, nullptr);
        EXPECT_FALSE(seen.fromNote);
        EXPECT_EQ(HeaderChanged(sheet), 1);
        // Order 2 is now ticked, so opening it again is refused with a message. The row count
        // checked further down shows that the double was not run a second time.
        Command(page, S::ID_EVAS_OPEN);
        EXPECT_EQ(hook.last(), "Ordine già evaso, togliere la spunta per cancellare l'evasione!");

        // Everything in, then everything out again.
        Command(page, S::ID_EVAS_SELECTALL);
        EXPECT_EQ(Numbers(page), "1+ 2+");
        // The double's row of 3 and the copied row of 5 from order 1. Order 2 was already ticked,
        // so selecting everything adds nothing to it.
        EXPECT_EQ(NoteRows(), 2);
        list->SelectItem(1);
        Command(page, S::ID_EVAS_DESELECT);
        EXPECT_EQ(Numbers(page), "1+ 2");
        Command(page, S::ID_EVAS_DESELECTALL);
        EXPECT_EQ(Numbers(page), "1 2");
        EXPECT_EQ(NoteRows(), 0);
        // What is left is the link seeded for the other note; the double's own link went with its
        // row.
        EXPECT_EQ(Links(), 1);
    });
}

// An order whose rows in this note were invoiced since: unticking it, by the mouse or by
// "Deseleziona Tutto", is refused with the rows page's own message, the tick stays and every row
// and link stays with it.
TEST_P(FulfilmentGuiTest, UntickingAnOrderWhoseRowWasInvoicedIsRefusedAndTheTickStays)
{
    const long ordine = data->Ordine(1, c1, L"1", L"2026-02-01");
    data->RigaOrdine(ordine, L"4");
    data->RigaOrdine(ordine, L"5");
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        ASSERT_TRUE(testenv::ClickListCheckBox(page.FulfilmentList(), 0));
        ASSERT_EQ(Numbers(page), "1+");
        ASSERT_EQ(NoteRows(), 2);
        // The highest id is the row copied last. Invoicing a single row of the two shows that the
        // refusal keeps the uninvoiced one as well.
        const long invoiced = static_cast<long>(
            Scalar((L"SELECT MAX(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()));
        // The third link: two tie the note's rows to the order, and this one ties the invoice to
        // the note.
        data->Link(data->RigaFattura(fx.fattura, L"5"), invoiced, L"5", 2, 2);
        const auto refused = [&](const std::function<void()>& untick) {
            // Counting from here makes each attempt answer for exactly one message, even though
            // the two attempts run one after the other.
            const size_t told = hook.messages().size();
            untick();
            testenv::PumpEvents();
            EXPECT_EQ(hook.messages().size(), told + 1);
            EXPECT_EQ(hook.last(), wxString::FromUTF8("La riga del D.D.T. è stata fatturata: impossibile eliminarla!"));
            EXPECT_EQ(Numbers(page), "1+");
            EXPECT_EQ(NoteRows(), 2);
            EXPECT_EQ(Links(), 3);
        };
        refused([&] { testenv::ClickListCheckBox(page.FulfilmentList(), 0); });
        refused([&] { Command(page, S::ID_EVAS_DESELECTALL); });
    });
}

// Another customer takes away the rows its predecessor's orders made, as the rows page deletes
// rows: while one of them is invoiced the change is refused with that page's message, the combo
// and the code go back to the note's customer and every row, link and placement stays; once the
// invoice lets go of it, the change is made and they go.
TEST_P(FulfilmentGuiTest, AnotherCustomerIsRefusedWhileARowMadeFromItsOrderIsInvoiced)
{
    const long ordine = data->Ordine(1, c1, L"1", L"2026-02-01");
    data->RigaOrdine(ordine, L"4");
    data->RigaOrdine(ordine, L"5");
    const long c2 = fx.clienti.at("C2");
    // Puts rows, links and placements into one text, so that a single comparison shows whether
    // anything moved, and a failure prints all three numbers.
    const auto stored = [&] {
        return std::to_string(NoteRows()) + " rows, " + std::to_string(Links()) + " links, " +
               std::to_string(Scalar(L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = 1")) + " placed";
    };
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        ASSERT_TRUE(testenv::ClickListCheckBox(page.FulfilmentList(), 0));
        const long invoiced = static_cast<long>(
            Scalar((L"SELECT MAX(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + N(fx.bolla)).c_str()));
        // A placement for the row about to be invoiced, to check that it stays with the refused
        // change and goes with the accepted one.
        ASSERT_EQ(m_session.Execute((L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + N(invoiced) +
                                     L", 5)").c_str()),
                  S_OK);
        data->Link(data->RigaFattura(fx.fattura, L"5"), invoiced, L"5", 2, 2);
        ASSERT_EQ(stored(), "2 rows, 3 links, 1 placed");
        wxTextCtrl* code = static_cast<wxTextCtrl*>(page.FindWindow(S::IDC_EDIT_CODA));
        // The customer's code is remembered because the refusal must restore the text field as
        // well as the combo.
        const wxString c1Code = code->GetValue();
        const size_t told = hook.messages().size();
        ChooseParty(&page, S::IDC_COMBOBOXEX_A, c2);
        testenv::PumpEvents();
        EXPECT_EQ(hook.messages().size(), told + 1);
        EXPECT_EQ(hook.last(), wxString::FromUTF8("La riga del D.D.T. è stata fatturata: impossibile eliminarla!"));
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_A), c1);
        EXPECT_EQ(code->GetValue(), c1Code);
        EXPECT_EQ(Numbers(page), "1+");
        EXPECT_EQ(stored(), "2 rows, 3 links, 1 placed");

        // Removes just the invoice's link, which has the note row as its origin. The link to the
        // order has that row in IDA and stays, so the row still counts as made from the order when
        // the customer changes.
        ASSERT_EQ(m_session.Execute((L"DELETE FROM AssMov WHERE TipoDa = 2 AND IDDa = " + N(invoiced)).c_str()), S_OK);
        ChooseParty(&page, S::IDC_COMBOBOXEX_A, c2);
        testenv::PumpEvents();
        // The same total as after the refusal: the second change went through without a message.
        EXPECT_EQ(hook.messages().size(), told + 1) << hook.last();
        EXPECT_EQ(Chosen(&page, S::IDC_COMBOBOXEX_A), c2);
        EXPECT_NE(code->GetValue(), c1Code);
        EXPECT_EQ(stored(), "0 rows, 0 links, 0 placed");
    });
}

TEST_P(FulfilmentGuiTest, AnInvoicedDeliveryNoteIsRefusedByTheDialog)
{
    // An invoice lists delivery notes where a note lists orders. This one is linked in full to the
    // fixture's invoice, so it is already ticked when the page opens.
    const long nota = data->Bolla(C("vendita"), 0, c1, L"7", L"2026-03-01");
    data->Link(data->RigaFattura(fx.fattura, L"2"), data->RigaBolla(nota, L"2"), L"2", 2, 2);
    // Opening does nothing when no dialog is behind the seam, so one is installed, with a default
    // answer.
    docpages::SetFulfilmentDialog([](const docpages::FulfilmentRequest&, wxWindow*) { return docpages::FulfilmentAnswer{}; });
    RunPage(
        [&](CPropSheetEx&, CSecondMov& page) {
            ASSERT_EQ(Numbers(page), "7+");
            page.FulfilmentList()->SelectItem(0);
            Command(page, S::ID_EVAD_ORD);
            EXPECT_EQ(hook.last(), "D.D.T. già fatturato, togliere la spunta per cancellare la fatturazione!");
        },
        true, C("ddtClienti"));
}

TEST_P(FulfilmentGuiTest, SortingKeepsMarksAndSelectionAndColoursTheSortedColumn)
{
    data->RigaOrdine(data->Ordine(1, c1, L"10", L"2026-02-03", L"caldaia"), L"1");
    data->RigaOrdine(data->Ordine(1, c1, L"9", L"2026-02-01", L"Bruciatore"), L"1");
    // The link belongs to the fixture's own note and covers the whole quantity, which makes order
    // 2 appear ticked from the start.
    data->Link(data->RigaBolla(fx.bolla, L"1"), data->RigaOrdine(data->Ordine(1, c1, L"2", L"2026-02-02", L"anello"), L"1"),
               L"1", 1, 1);
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        CListCtrl* list = page.FulfilmentList();
        // Before any header click the entries stand by date: 1, 2 and 3 February.
        ASSERT_EQ(Numbers(page), "9 2+ 10");
        wxColour text, back;
        ASSERT_TRUE(page.FulfilmentCellColours(0, 0, text, back));
        // The expected colours are derived from the system's highlight colour, so the checks hold
        // under any theme. Rows 0 and 1 have different backgrounds, 85 against 95.
        const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        EXPECT_EQ(back, ToWxColour(AdjustColor(highlight, 85, 0)));
        EXPECT_EQ(text, ToWxColour(AdjustColor(highlight, -50, 0)));
        page.FulfilmentCellColours(1, 0, text, back);
        EXPECT_EQ(back, ToWxColour(AdjustColor(highlight, 95, 0)));

        // The selection must follow the entry and not its index: "9" is in row 0 now and in row 1
        // after the first sort.
        list->SelectItem(Entry(page, "9"));
        // Sends the header's click event directly, so no mouse position or column edge is
        // involved.
        auto click = [&](int column) {
            CHeaderEvent event(wxEVT_HDN_ITEMCLICK, list->GetHeaderCtrl()->GetId());
            event.SetEventObject(list->GetHeaderCtrl());
            event.SetItem(column);
            list->GetHeaderCtrl()->ProcessWindowEvent(event);
        };
        click(0);
        // The numbers compare as numbers; as text, "10" would come before "2".
        EXPECT_EQ(Numbers(page), "2+ 9 10");
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), Entry(page, "9"));
        testenv::SavePicture(list->GrabClient(), "fulfilment_list_sorted");
        // The sorted column is shaded, the others not.
        const COLORREF shadow = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        page.FulfilmentCellColours(1, 0, text, back);
        // Column 0 is now the sorted one, so its row colour is blended with the shadow colour. The
        // next check shows column 1 of the same row unblended.
        EXPECT_EQ(back, ToWxColour(BlendColor(AdjustColor(highlight, 95, 0), shadow, 90)));
        page.FulfilmentCellColours(1, 1, text, back);
        EXPECT_EQ(back, ToWxColour(AdjustColor(highlight, 95, 0)));
        // A second click on the same column reverses the order, while the first click on another
        // column starts ascending.
        click(0);
        EXPECT_EQ(Numbers(page), "10 9 2+");
        click(1);
        EXPECT_EQ(Numbers(page), "9 2+ 10");
        click(2);
        // Letter case is ignored: by character code the capital B of Bruciatore would come before
        // anello.
        EXPECT_EQ(Numbers(page), "2+ 9 10"); // anello, Bruciatore, caldaia
        click(2);
        EXPECT_EQ(Numbers(page), "10 9 2+");
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), Entry(page, "9"));

        // A change of the system's colours recomputes them.
        wxSysColourChangedEvent changed;
        page.ProcessWindowEvent(changed);
        // The sort is on column 2 by now, so column 1 must show the plain row colour.
        page.FulfilmentCellColours(0, 1, text, back);
        EXPECT_EQ(back, ToWxColour(AdjustColor(highlight, 85, 0)));
    });
}

TEST_P(FulfilmentGuiTest, TheColumnWidthsAreReadFromTheProfileAndKeptThere)
{
    CProfile& profile = GetAppProfile();
    const char* const keys[] = {"ColRifOrd0", "ColRifOrd1", "ColRifOrd2"};
    const int stored[] = {130, 90, 160};
    // Written before the page opens, since the widths are read while its list is set up. The three
    // values differ, so a swapped column would be noticed.
    for (int i = 0; i < 3; ++i)
        profile.WriteProfileInt("Lists", keys[i], stored[i]);
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        CListCtrl* list = page.FulfilmentList();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(list->GetColumnWidth(i), stored[i]) << keys[i];
        list->SetColumnWidth(1, 5); // kept at the least width
        list->SetColumnWidth(2, 210);
    });
    // Read after RunPage has returned, when the closed page has stored its widths. Column 0 was
    // not touched and keeps 130; the 5 set for column 1 was raised to the minimum.
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColRifOrd0", 0), 130);
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColRifOrd1", 0), docpages::kMinColumnWidth);
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColRifOrd2", 0), 210);
    // Other cases use the same profile, so the widths are put back to these values.
    const int defaults[] = {120, 150, 150};
    for (int i = 0; i < 3; ++i)
        profile.WriteProfileInt("Lists", keys[i], defaults[i]);
}

TEST_P(FulfilmentGuiTest, AFailureHalfWayLeavesTheEntryUntickedWithWhatWasMade)
{
    // RAISE and this form of trigger are SQLite's own, so the other engine cannot run the case.
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the failure is forced with an SQLite trigger";
    const long ordine = data->Ordine(1, c1, L"1", L"2026-02-01");
    data->RigaOrdine(ordine, L"4");
    data->RigaOrdine(ordine, L"5");
    data->RigaOrdine(ordine, L"6");
    // The trigger lets links of 4 and 6 through and stops the 5. It acts on the link, so the note
    // row of 5 may already be written and must be taken back by the page: ABORT undoes the failing
    // statement alone and leaves the transaction open. A temporary trigger belongs to its
    // connection, so it must be created on the session the page uses.
    ASSERT_EQ(m_session.Execute(L"CREATE TEMP TRIGGER Rifiuta BEFORE INSERT ON AssMov WHEN NEW.Qt = 5 "
                                L"BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"),
              S_OK);
    RunPage([&](CPropSheetEx&, CSecondMov& page) {
        ASSERT_TRUE(testenv::ClickListCheckBox(page.FulfilmentList(), 0));
        // The entry stays unticked although one of its rows was copied, because the order was not
        // taken in full.
        EXPECT_EQ(Numbers(page), "1");
        EXPECT_FALSE(hook.messages().empty());
        // The first row with its link; the second went back with its link.
        EXPECT_EQ(NoteRows(), 1);
        EXPECT_EQ(Links(), 1);
        // The join ties the two counts together: the surviving row is the one of 4, and the
        // surviving link is its own.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle INNER JOIN AssMov ON AssMov.IDA = SottoBolle.IDSottoBolla "
                          L"WHERE SottoBolle.Qt = 4 AND IDBolla = " +
                          N(fx.bolla))
                             .c_str()),
                  1);
    });
}

// Runs the cases once per engine; GetParam gives the current one.
SHVW_ENGINES(FulfilmentGuiTest);

} // namespace
