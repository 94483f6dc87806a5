// The orders view's commands under Xvfb on both engines, over the documents' fixture: a new
// order in the wizard, cancelled in the view's transaction or in the caller's, an order opened,
// completed from another program, deleted, its fulfilment state, the context menu, the
// number that two workstations never both keep, and a failing statement at each step.
#include "OrderSheetGui.h"

#include "ChooseAnother.h"
#include "FulfilmentData.h"
#include "ListFilters.h"
#include "ListViewTest.h"
#include "LockWaiters.h"
#include "OwnServer.h"
#include "TwoWorkstations.h"
#include "ModelliDoc.h"
#include "SaveRetry.h"
#include "data/NextNumeroOrdine.h"
#include "db/LockWait.h"
#include "db/NumberingLock.h"
#include "docviews/DocSheet.h"
#include "framework/BoundQuery.h"
#include "docviews/OrderCommands.h"
#include "docviews/OrdiniView.h"

#include "ui/ListCtrl.h"
#include "utl/ListObject.h"

#include <wx/menu.h>

#include <atomic>
#include <thread>

using docviewstest::OrderSheetGuiTest;

namespace {

// The table walks the bounds between the four states. Nothing carried of something ordered gives
// "Nessuna", less than ordered "Parziale", the same "Totale". One unit too many (16 of 15),
// nothing ordered at all or a negative quantity gives "Indefinita", so a zero order is not taken
// for a complete one.
TEST(OrderCommands, TheFulfilmentStateFollowsTheQuantitiesAtFourDecimals)
{
    struct Case {
        double ordered, carried;
        const char* state;
    };
    const Case cases[] = {
        {15, 0, "Nessuna"},     {15, 6, "Parziale"},   {15, 15, "Totale"},       {15, 16, "Indefinita"},
        {0, 0, "Indefinita"},   {-1, 0, "Indefinita"}, {5, -1, "Indefinita"},
        // Single-precision sums: 0,1 and 0,2 carried for 0,3 ordered.
        {0.3f, 0.1f + 0.2f, "Totale"}, {0.3f, 0.1f, "Parziale"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(docviews::FulfilmentState(c.ordered, c.carried), c.state) << c.ordered << " " << c.carried;
}

// A moment inside the period is kept with its time of day; one outside it, on either side, becomes
// the day the period ends on.
TEST(OrderCommands, ANewOrderIsDatedNowOrAtThePeriodsEnd)
{
    // SYSTEMTIME lists its fields as year, month, day of the week, day, hour, minute, second,
    // milliseconds: the 0 in third place is the unused weekday and the day of the month comes
    // fourth.
    const SYSTEMTIME from{2025, 1, 0, 1, 0, 0, 0, 0};
    const SYSTEMTIME to{2025, 12, 0, 31, 0, 0, 0, 0};
    EXPECT_EQ(docviews::NewOrderDate(COleDateTime(2025, 6, 3, 10, 30, 0), from, to).Format("%Y-%m-%d %H:%M"),
              "2025-06-03 10:30");
    // The period's end is given as midnight of 31 December, yet 18:00 of that day still counts as
    // inside: a plain comparison of the two moments would have thrown it out.
    EXPECT_EQ(docviews::NewOrderDate(COleDateTime(2025, 12, 31, 18, 0, 0), from, to).Format("%Y-%m-%d %H:%M"),
              "2025-12-31 18:00");
    // One hour before the first day and midnight after the last. The earlier one also goes to the
    // end of the period, not to its start, and the time of day is dropped.
    for (const COleDateTime& outside : {COleDateTime(2024, 12, 31, 23, 0, 0), COleDateTime(2026, 1, 1, 0, 0, 0)})
        EXPECT_EQ(docviews::NewOrderDate(outside, from, to).Format("%Y-%m-%d %H:%M"), "2025-12-31 00:00");
}

// Shows an orders view in the fixture's frame, sends it commands as window messages and checks the
// answer, the tables, the texts the hook caught and the messages the frame recorded. The view
// works on m_session, the same session the helpers write and count through, so a test can see what
// the view has not yet committed and can put the view inside a transaction of its own. Tests call
// Show before they send anything, as `view` is null until then.
class OrdersViewTest : public OrderSheetGuiTest {
protected:
    void SetUp() override
    {
        OrderSheetGuiTest::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function alone, so it
        // has to be looked at here; otherwise the inserts below would run without the fixture they
        // rely on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The fixture's orders get their summary rows, so that the list shows them.
        for (long id : {fx.ordineCliente, fx.ordineFornitore, fx.ordineSenzaParte})
            Exec(L"INSERT INTO AppOrd (IDOrdine, RagSoc, Evasione, TipoSped, CliFor) VALUES (" + std::to_wstring(id) +
                 L", 'Parte', 'Nessuna', '', 'Cliente')");
        // The order of the names matters: the tests filter by column index, 0 for "Numero" and 2
        // for "Descrizione".
        testenv::AddShownColumns(layout, {"Numero", "Data", "Descrizione", "Cli/For", "Ragione sociale", "Evasione",
                                          "Spedizione"},
                                 80);
    }
    void TearDown() override
    {
        OrderSheetGuiTest::TearDown(); // the frame and its view first
        // The view reads its columns through a pointer to `layout`, so they can be deleted once
        // the view is gone and not before.
        testenv::DeleteColumns(layout);
    }

    // The assertion leaves Exec alone, not the test that called it: after a failed statement the
    // test runs on, already marked as failed.
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }
    // The argument is spliced in after FROM, so it may carry a join or a WHERE clause besides the
    // table's name.
    long long Count(const std::wstring& sql) { return Scalar((L"SELECT COUNT(*) FROM " + sql).c_str()); }
    // Gives the key of the row just inserted as the highest one in the table, which holds as long
    // as keys grow and nobody else inserts in between. Call it straight after the insert.
    long LastKey(const wchar_t* table, const wchar_t* key)
    {
        return static_cast<long>(Scalar((std::wstring(L"SELECT MAX(") + key + L") FROM " + table).c_str()));
    }
    // A row of an order with its quantity; its key.
    long OrderRow(long order, const wchar_t* qt)
    {
        // The quantity goes in as a bare SQL number, so it is written with a decimal point, as in
        // "0.3".
        Exec(L"INSERT INTO SottoOrdini (IDOrdine, IDArticolo, Qt) VALUES (" + std::to_wstring(order) + L", " +
             std::to_wstring(fx.articolo) + L", " + qt + L")");
        return LastKey(L"SottoOrdini", L"IDSottoOrdine");
    }
    // A link carrying `qt` of an order row into a delivery-note (1) or invoice (2) row.
    void Link(long orderRow, int into, long documentRow, const wchar_t* qt)
    {
        // The two type columns count differently: 1 in TipoDa is an order row, while 1 in TipoA is
        // a delivery-note row.
        Exec(L"INSERT INTO AssMov (TipoDa, IDDa, TipoA, IDA, Qt) VALUES (1, " + std::to_wstring(orderRow) + L", " +
             std::to_wstring(into) + L", " + std::to_wstring(documentRow) + L", " + qt + L")");
    }
    // Adds a fresh row to the fixture's invoice or delivery note and returns its key. Its own
    // quantity of 1 plays no part in the tests here: what was carried is the quantity given to
    // Link.
    long DocumentRow(bool invoice)
    {
        if (invoice) {
            Exec(L"INSERT INTO SottoFatture (IDFattura, Qt) VALUES (" + std::to_wstring(fx.fattura) + L", 1)");
            return LastKey(L"SottoFatture", L"IDSottoFattura");
        }
        Exec(L"INSERT INTO SottoBolle (IDBolla, Qt) VALUES (" + std::to_wstring(fx.bolla) + L", 1)");
        return LastKey(L"SottoBolle", L"IDSottoBolla");
    }
    // Asks for exactly one matching summary, so a missing row and a doubled one both fail.
    bool StateIs(long order, const wchar_t* state)
    {
        return Count(L"AppOrd WHERE IDOrdine = " + std::to_wstring(order) + L" AND Evasione = '" + state + L"'") == 1;
    }

    // The orders view over the fixture's company and one year, shown in the frame.
    COrdiniView* Show(int year = 2026)
    {
        // The frame takes ownership below; `view` is a borrowed pointer, and each call of Show
        // points it at the new view.
        auto* shown = new COrdiniView();
        shown->m_pColumns = &layout;
        shown->m_session = m_session;
        shown->m_nIDDitta = fx.ditta;
        shown->m_stFrom = SYSTEMTIME{static_cast<WORD>(year), 1, 0, 1, 0, 0, 0, 0};
        // The period runs to the last second of the year, unlike the midnight end in the date test
        // above.
        shown->m_stTo = SYSTEMTIME{static_cast<WORD>(year), 12, 0, 31, 23, 59, 59, 0};
        view = shown;
        frame->ShowView(std::unique_ptr<CListView>(shown), new CModelliDoc());
        // Lets the events queued by showing the view run, so that the test starts from a settled
        // list.
        testenv::PumpEvents();
        return shown;
    }
    // Messages go to the list control inside the view, not to the view itself.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(&view->GetListCtrl(), message, wParam, lParam);
    }
    // A command of the view with its sheet driven by `drive` (nothing: cancelled).
    LRESULT WithSheet(UINT message, LPARAM lParam, std::function<void(CPropSheetEx&)> drive)
    {
        // The driver has to be in place before the message is sent: the command opens its sheet
        // modally and does not return until the sheet has ended, so the driver runs from inside
        // the Send below.
        testenv::DriveNextModal<CPropSheetEx>(hook, [drive](CPropSheetEx& sheet) {
            testenv::PumpEvents();
            if (drive)
                drive(sheet);
        });
        const LRESULT answer = Send(message, 0, lParam);
        // A command that is refused opens no sheet and leaves its driver unused. Cleared here, the
        // driver cannot fire on a dialog of some later command.
        hook.onDialog = nullptr;
        return answer;
    }
    // Goes through the wizard's two pages. The events pumped in between let the page change take
    // effect before Finish is clicked.
    static void Finish(CPropSheetEx& sheet)
    {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    }
    static void Ok(CPropSheetEx& sheet) { ASSERT_TRUE(testenv::ClickButton(&sheet, wxID_OK)); }
    // Looks for a recorded message equal in all three parts. The record grows until ClearMessages
    // is called, so a test that repeats a command clears it first to tell the second run from the
    // first.
    bool Sent(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        for (const auto& m : frame->GetMessages())
            if (m.message == message && m.wParam == wParam && m.lParam == lParam)
                return true;
        return false;
    }

    // Shared with the view by address, so it has to outlive it; see TearDown.
    CObArray layout;
    // Owned by the frame, null before the first Show.
    COrdiniView* view = nullptr;
};

// The cases run in one database and build on each other. The first stores number 1 of 2025, so the
// third, again in 2025, gets 2. The current year gives 4 in 2026, after the fixture's three
// orders, and 1 in a year that has none.
TEST_P(OrdersViewTest, ANewOrderIsDatedNumberedSummarisedAndSelected)
{
    struct Case {
        int year;
        const char* filter; // the number's filter, active
        const wchar_t* numero;
        bool listed;
    };
    const wxString today = COleDateTime::GetCurrentTime().Format("%Y-%m-%d 00:00:00");
    // Read once so that the period, the expected number and the expected date all speak of the
    // same year.
    const int thisYear = COleDateTime::GetCurrentTime().GetYear();
    for (const Case& c : {Case{2025, "", L"1", true}, Case{thisYear, "", thisYear == 2026 ? L"4" : L"1", true},
                          Case{2025, "ZZ", L"2", false}}) {
        Show(c.year);
        // "ZZ" is found in no order number, so the new order is stored but falls outside the list,
        // which leads to the notice checked below.
        if (*c.filter)
            testenv::ApplyFilter(view->GetListCtrl(), 0, c.filter);
        // The command answers with the new order's key, or 0 when nothing was stored.
        const long id = static_cast<long>(WithSheet(WM_RECORDNEW, 0, Finish));
        ASSERT_GT(id, 0) << hook.last();
        const std::wstring key = std::to_wstring(id);
        // The stored date has no time of day in either case: today at midnight inside the current
        // year, and 31 December at midnight for a period that today lies outside.
        const wxString data = c.year == thisYear ? today : wxString::Format("%d-12-31 00:00:00", c.year);
        EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + key + L" AND Numero = '" + c.numero + L"' AND Data = '" +
                        data.ToStdWstring() + L"' AND Descrizione = 'Ordine Merce'"),
                  1)
            << c.year;
        // The first supplier of the list: a name with an apostrophe, stored as typed.
        EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + key +
                        L" AND RagSoc = 'Autotrasporti L''Aquila Mario' AND Evasione = 'Nessuna' AND CliFor = "
                        L"'Fornitore' AND (TipoSped = '' OR TipoSped IS NULL)"),
                  1);
        // The count above matches on the contents; this one would also catch a second summary with
        // other contents.
        EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + key), 1);
        if (c.listed) {
            EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
        } else {
            EXPECT_TRUE(view->SelectedIds().empty());
            EXPECT_EQ(hook.last(),
                      "Attenzione l'ordine appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
        }
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// Another workstation holds the orders' numbering past the wait at Finish: the sheet stays with
// what was typed and "Annulla" writes nothing; once the other lets go, Finish stores the order.
// On one SQLite file the other workstation holds the file's write lock, which the sheet takes only
// at Finish.
TEST_P(OrdersViewTest, ABusyNumberingAtFinishKeepsTheSheetAndStoresOnceFree)
{
    // The period is the current year's, so the new order needs a number from the very series
    // locked below.
    Show(COleDateTime::GetCurrentTime().GetYear());
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    // The lock lasts as long as the transaction of `other`, which is committed from inside the
    // sheet's driver further down.
    ASSERT_EQ(db::LockNumbering(other, "Ordini", fx.ditta, 0, COleDateTime::GetCurrentTime().GetYear()), S_OK);
    // Kept to be put back after the sheet: the wait is a setting outside any session, and a short
    // one left behind would reach the tests that follow.
    const int wait = db::LockWaitMs();
    // The short wait is set in the place where each engine looks for it: on the server in the
    // view's own session, on SQLite in the program's setting. Without it Finish would sit out the
    // normal wait before it gives up.
    if (GetParam() == db::Engine::PostgreSQL)
        ASSERT_EQ(m_session.Execute(L"SET lock_timeout = 200"), S_OK);
    else
        db::SetLockWaitMs(200);
    const long long orders = Count(L"Ordini"), summaries = Count(L"AppOrd");
    bool kept = false;
    const long id = static_cast<long>(WithSheet(WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        // The answer is queued before the click, because the question about the busy numbering
        // comes up while the click is still being handled.
        hook.Answer(wxID_CANCEL); // "Annulla"
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        testenv::PumpEvents();
        // Both are needed: the sheet still open, and open because of the busy lock rather than
        // some other refusal.
        kept = sheet.IsModal() && hook.saw(saveretry::BusyMessage());
        EXPECT_EQ(Count(L"AppOrd"), summaries);
        // The lock is released while the sheet is still open, so the second Finish is a retry from
        // the same sheet with the same data.
        ASSERT_EQ(other.Commit(), S_OK);
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
    }));
    db::SetLockWaitMs(wait);
    EXPECT_TRUE(kept);
    ASSERT_GT(id, 0) << hook.last();
    // Finish was clicked twice and one order was added: the failed attempt left no header behind.
    EXPECT_EQ(Count(L"Ordini"), orders + 1);
    EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + std::to_wstring(id)), 1);
}

// While a new order's sheet is open with a row typed, another workstation saves an order of its
// own within a short lock wait and sees nothing of the open one; Finish then stores the open one
// beside it, its row under its stored key.
TEST_P(OrdersViewTest, AnotherWorkstationSavesWhileAnOrderSheetIsOpen)
{
    Show(COleDateTime::GetCurrentTime().GetYear());
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const int wait = db::LockWaitMs();
    HRESULT saved = E_FAIL;
    // Starts at -1 so that a read that never took place cannot pass for the expected 0.
    long long seen = -1;
    const long id = static_cast<long>(WithSheet(WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        // The key the order has while its sheet is open. It need not be the one it is stored
        // under, so the last checks use the key returned by the command.
        const long mine = First(sheet).m_pOrdine->m_IDOrdine;
        // Written through the sheet's own session. The quantity 7 marks the row so that it can be
        // looked for from the other session.
        OrderRow(mine, L"7");
        // With a short wait, a lock held by the open sheet shows as an error in `saved` and does
        // not stall the test.
        db::SetLockWaitMs(200);
        // The assignments inside the condition keep the first HRESULT that is not S_OK, so the
        // check after the sheet reports which failure stopped the other workstation.
        if ((saved = other.StartTransaction()) == S_OK &&
            (saved = other.Execute((L"INSERT INTO Ordini (IDDitta, Numero, Data) VALUES (" + std::to_wstring(fx.ditta) +
                                    L", 'altrove', '2026-05-04 00:00:00')")
                                       .c_str())) == S_OK) {
            std::vector<LONG> count;
            if (shvw::ReadIds(other, L"SELECT COUNT(*) FROM SottoOrdini WHERE CAST(Qt AS INTEGER) = 7", {}, count) &&
                !count.empty())
                seen = count.front();
            saved = other.Commit();
        }
        // The normal wait is back before Finish, so the sheet's own save is not cut short by the
        // 200 ms meant for the other session.
        db::SetLockWaitMs(wait);
        Finish(sheet);
    }));
    db::SetLockWaitMs(wait);
    EXPECT_EQ(saved, S_OK);
    EXPECT_EQ(seen, 0); // the open sheet's row is not the other's to see
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Count(L"Ordini WHERE Numero = 'altrove'"), 1);
    // Finds the row under the returned key: had the order changed its key at Finish without its
    // rows, this count would be 0.
    EXPECT_EQ(Count(L"SottoOrdini WHERE CAST(Qt AS INTEGER) = 7 AND IDOrdine = " + std::to_wstring(id)), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// While a new order's sheet is open another workstation deletes its supplier, or the article of its
// row (nothing of the order is stored yet, so that delete is allowed): Finish refuses naming it,
// writes nothing and keeps the sheet.
TEST_P(OrdersViewTest, APartyOrArticleDeletedMeanwhileRefusesTheFinish)
{
    Show(COleDateTime::GetCurrentTime().GetYear());
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    enum class Deleted { Supplier, Article, Variant };
    struct Case {
        const char* name;
        Deleted deleted;
        // The article and noun as they stand in the message, used both for what was deleted and
        // for the advice on what to choose.
        const wchar_t* named;
    };
    for (const Case& c : {Case{"supplier", Deleted::Supplier, L"il fornitore"},
                          Case{"article", Deleted::Article, L"l'articolo di una riga"},
                          Case{"variant", Deleted::Variant, L"la variante di una riga"}}) {
        SCOPED_TRACE(c.name);
        // Each case gets an article and a variant of its own, as one case deletes the article and
        // another the variant. The counts are taken after these inserts.
        Exec(L"INSERT INTO Articoli (IDDitta, Codice, Descrizione) VALUES (" + std::to_wstring(fx.ditta) +
             L", 'VL9', 'Valvola')");
        const long article = LastKey(L"Articoli", L"IDArticolo");
        Exec(L"INSERT INTO VarArt (Codice, Descrizione, IDArticolo) VALUES ('VL9R', 'Rossa', " + std::to_wstring(article) +
             L")");
        const long variant = LastKey(L"VarArt", L"IDVarArt");
        const long long orders = Count(L"Ordini"), rows = Count(L"SottoOrdini"), summaries = Count(L"AppOrd");
        bool kept = false;
        const LRESULT id = WithSheet(WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            // The row goes straight into the open order through the sheet's session, with the
            // article and the variant both set, so that either can be deleted from under it.
            Exec(L"INSERT INTO SottoOrdini (IDOrdine, IDArticolo, IDVariante, Qt) VALUES (" +
                 std::to_wstring(First(sheet).m_pOrdine->m_IDOrdine) + L", " + std::to_wstring(article) + L", " +
                 std::to_wstring(variant) + L", 2)");
            ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
            testenv::PumpEvents();
            // Read after Next, when the order has its party. The value 0 in m_CliFor marks a
            // supplier, so m_IDCliFor is a key of Fornitori and the DELETE below goes to the right
            // table.
            const MOVIMENTI::COrdiniSet& order = *First(sheet).m_pOrdine;
            ASSERT_EQ(order.m_IDCliForStatus, DBSTATUS_S_OK);
            ASSERT_EQ(order.m_CliFor, 0);
            // The supplier case comes first and removes its supplier for good, so the two later
            // cases rely on the list having another one to propose.
            const std::wstring remove =
                c.deleted == Deleted::Article   ? L"DELETE FROM Articoli WHERE IDArticolo = " + std::to_wstring(article)
                : c.deleted == Deleted::Variant ? L"DELETE FROM VarArt WHERE IDVarArt = " + std::to_wstring(variant)
                                                : L"DELETE FROM Fornitori WHERE IDFornitore = " +
                                                      std::to_wstring(order.m_IDCliFor);
            // Outside any transaction of `other` the delete is committed at once, before Finish
            // looks at the references.
            ASSERT_EQ(other.Execute(remove.c_str()), S_OK);
            EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
            testenv::PumpEvents();
            // Read before the cancel below, which closes the sheet and makes the command answer 0.
            kept = sheet.IsModal();
            testenv::ClickButton(&sheet, wxID_CANCEL);
        });
        EXPECT_EQ(id, 0);
        EXPECT_TRUE(kept);
        // The same phrase fills both gaps, the second time through ChooseAnother, which words the
        // advice to pick a different one.
        EXPECT_EQ(hook.last(), wxString::Format(L"Mentre il documento era aperto, un'altra postazione ha eliminato %s. "
                                                L"Il documento non è stato salvato: %s e salvare di nuovo.",
                                                c.named, testenv::ChooseAnother(c.named)));
        EXPECT_EQ(Count(L"Ordini"), orders);
        EXPECT_EQ(Count(L"SottoOrdini"), rows);
        EXPECT_EQ(Count(L"AppOrd"), summaries);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// A stored order another workstation changed while its sheet was open is refused at OK, the
// sheet kept with what was typed and nothing of it written; Cancel then leaves the other's change.
// The server locks the order's row from the sheet's start, so that no other workstation changes
// it meanwhile.
TEST_P(OrdersViewTest, AStoredOrderChangedElsewhereMeanwhileIsRefusedWithTheSheetKept)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "the server keeps the order's row locked while its sheet is open";
    Show();
    // Stored before the sheet opens, with quantity 3: the value the row must return to after the
    // cancel.
    const long row = OrderRow(fx.ordineCliente, L"3");
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    bool kept = false;
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, fx.ordineCliente,
                        [&](CPropSheetEx& sheet) {
                            // Typed into the control and not written to the database yet, unlike
                            // the row below.
                            Text(&First(sheet), CFirstOrd::IDC_EDIT_DESCRIZIONE)->SetValue("Mio testo");
                            // Stands for a change made on the rows page: it runs in the sheet's
                            // session, so it stays pending until the sheet ends.
                            Exec(L"UPDATE SottoOrdini SET Qt = 4 WHERE IDSottoOrdine = " + std::to_wstring(row));
                            // The other session changes the same header and commits at once, so
                            // the order on disk is no longer the one the sheet read.
                            ASSERT_EQ(other.Execute((L"UPDATE Ordini SET Descrizione = 'altrove' WHERE IDOrdine = " +
                                                     std::to_wstring(fx.ordineCliente))
                                                        .c_str()),
                                      S_OK);
                            Ok(sheet);
                            testenv::PumpEvents();
                            kept = sheet.IsModal();
                            // What the pages wrote is still theirs to show.
                            EXPECT_EQ(Count(L"SottoOrdini WHERE CAST(Qt AS INTEGER) = 4"), 1);
                            testenv::ClickButton(&sheet, wxID_CANCEL);
                        }),
              0);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(docviews::kChangedElsewhere)) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());
    // The header keeps the other workstation's text, not "Mio testo", and the next check finds the
    // row at 3 again, the pending 4 undone by the cancel.
    EXPECT_EQ(Count(L"Ordini WHERE Descrizione = 'altrove' AND IDOrdine = " + std::to_wstring(fx.ordineCliente)), 1);
    EXPECT_EQ(Count(L"SottoOrdini WHERE CAST(Qt AS INTEGER) = 3 AND IDSottoOrdine = " + std::to_wstring(row)), 1);
}

// On one SQLite file an order's rows reach the file only at OK: a row deleted in the sheet that
// another workstation carries into a delivery note meanwhile refuses the OK with the rows page's
// own message, and the delete is withdrawn, so that the next OK stores the rest with the row kept
// under the note's link.
TEST_P(OrdersViewTest, ARowCarriedElsewhereBeforeItsDeleteIsStoredRefusesTheOkAndStays)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the deleted row locked until the sheet ends: a workstation carrying it "
                        "waits, then finds it gone";
    Show();
    const long carried = OrderRow(fx.ordineCliente, L"3");
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    LONG note = 0;
    HRESULT stored = E_FAIL;
    bool kept = false;
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, fx.ordineCliente,
                        [&](CPropSheetEx& sheet) {
                            Text(&First(sheet), CFirstOrd::IDC_EDIT_DESCRIZIONE)->SetValue("Mio testo");
                            CSecondOrd& page = Second(sheet);
                            // The fixture's order has no rows of its own, so the one added above
                            // is the whole list.
                            ASSERT_EQ(page.List()->GetItemCount(), 1);
                            Command(&page, CSecondOrd::ID_DELETE_ROW);
                            ASSERT_EQ(page.List()->GetItemCount(), 0) << hook.last();
                            // The delete is still unknown outside the sheet, so the other
                            // workstation finds the row in the file and can link it to a new note,
                            // whose key comes back in `note`.
                            stored = docpagestest::CarryOnElsewhere(other, fx, false, carried, note);
                            Ok(sheet);
                            testenv::PumpEvents();
                            kept = sheet.IsModal();
                            // The row is shown again, as the next OK keeps it.
                            EXPECT_EQ(page.List()->GetItemCount(), 1);
                            // Clicked again only if the first OK was refused; a sheet that had
                            // already closed must not be clicked.
                            if (kept)
                                Ok(sheet);
                        }),
              fx.ordineCliente);
    EXPECT_EQ(stored, S_OK);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(L"La riga dell'ordine è stata evasa, impossibile continuare!\n\nLe altre modifiche non "
                         L"sono ancora state salvate: confermare di nuovo per salvarle."))
        << hook.last();
    // The text typed before the refusal is stored by the second OK: withdrawing the delete did not
    // cost the user the other changes.
    EXPECT_EQ(Count(L"Ordini WHERE Descrizione = 'Mio testo' AND IDOrdine = " + std::to_wstring(fx.ordineCliente)), 1);
    EXPECT_EQ(Count(L"SottoOrdini WHERE IDSottoOrdine = " + std::to_wstring(carried)), 1);
    // The join through the note's row proves that the link still leads from this order row to this
    // very note.
    EXPECT_EQ(Count(L"AssMov INNER JOIN SottoBolle ON AssMov.IDA = SottoBolle.IDSottoBolla WHERE AssMov.TipoDa = 1 "
                    L"AND AssMov.IDDa = " +
                    std::to_wstring(carried) + L" AND SottoBolle.IDBolla = " + std::to_wstring(note)),
              1);
}

TEST_P(OrdersViewTest, ACancelledNewOrderLeavesNothingInTheViewsTransactionOrInTheCallers)
{
    Show();
    const long long orders = Count(L"Ordini");
    EXPECT_EQ(WithSheet(WM_RECORDNEW, 0, nullptr), 0);
    EXPECT_EQ(Count(L"Ordini"), orders);
    // The frame is told that the transaction ended after a cancel too, not just after a save.
    EXPECT_TRUE(Sent(WM_ENDTRANSACTION, 0, 0));
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Inside the caller's transaction: its own write stays, nothing of the order, no notice.
    frame->ClearMessages();
    // The view works on this same session, so it finds a transaction already open that is not its
    // own to end.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    Exec(L"UPDATE Ordini SET Descrizione = 'Scritto prima' WHERE IDOrdine = " + std::to_wstring(fx.ordineCliente));
    EXPECT_EQ(WithSheet(WM_RECORDNEW, 0, nullptr), 0);
    // The command may undo its own work but neither commits nor aborts what the caller began.
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Count(L"Ordini"), orders);
    EXPECT_EQ(Count(L"Ordini WHERE Descrizione = 'Scritto prima'"), 1);
    // Ends the transaction the test opened and undoes the changed description.
    m_session.Abort();
}

TEST_P(OrdersViewTest, OpeningNeedsOneListedOrderAndOkRewritesTheSummaryWithTheState)
{
    Show();
    // With two orders selected and no key in the message there is no single order to open, so the
    // command answers 0; so it does for the key 999999, which the list does not hold.
    view->ReselectIds({fx.ordineCliente, fx.ordineFornitore});
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, 0, Ok), 0);
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, 999999, Ok), 0);
    // SetUp gives the summaries the name 'Parte', so a summary rewritten by mistake would show its
    // party's real name here.
    EXPECT_EQ(Count(L"AppOrd WHERE RagSoc <> 'Parte'"), 0);

    // The order asks for 10 and 5, and 6 are carried: 6 of 15, hence 'Parziale' in the summary
    // that OK rewrites.
    Link(OrderRow(fx.ordineCliente, L"10"), 1, DocumentRow(false), L"6");
    OrderRow(fx.ordineCliente, L"5");
    view->ReselectIds({fx.ordineCliente});
    // A key of 0 means the selected order. The answer is the key of the order saved.
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, 0, Ok), fx.ordineCliente) << hook.last();
    EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + std::to_wstring(fx.ordineCliente) +
                    L" AND RagSoc = 'Rossi Impianti' AND Evasione = 'Parziale' AND CliFor = 'Cliente'"),
              1);
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{fx.ordineCliente});
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Filtered out by the change: saved, and no row selected.
    testenv::ApplyFilter(view->GetListCtrl(), 2, "Ordine");
    // All three fixture orders pass the filter, so it is the edit below that takes one of them
    // out.
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 3);
    // Opened by its key while another order may be selected: a key in the message comes before the
    // selection.
    EXPECT_EQ(WithSheet(WM_RECORDOPEN, fx.ordineFornitore,
                        [](CPropSheetEx& sheet) {
                            Text(&First(sheet), CFirstOrd::IDC_EDIT_DESCRIZIONE)->SetValue("Altro testo");
                            Ok(sheet);
                        }),
              fx.ordineFornitore);
    EXPECT_EQ(Count(L"Ordini WHERE Descrizione = 'Altro testo'"), 1);
    EXPECT_TRUE(view->SelectedIds().empty());
}

TEST_P(OrdersViewTest, TheFulfilmentStateFollowsRowsAndLinks)
{
    struct Case {
        std::vector<const wchar_t*> rows;  // quantities ordered
        std::vector<const wchar_t*> links; // quantities carried from the first row
        const char* state;
    };
    // The state compares the order's totals, not row with row. In the third case 10 and 5 are both
    // carried from the first row, which asked for 10, and the order still counts as "Totale"
    // because 15 were carried of 15. A link with quantity 0 counts as nothing carried, and an
    // order without rows has 0 ordered, hence "Indefinita".
    const Case cases[] = {
        {{L"10", L"5"}, {L"0"}, "Nessuna"},   {{L"10", L"5"}, {L"6"}, "Parziale"},
        {{L"10", L"5"}, {L"10", L"5"}, "Totale"}, {{L"10", L"5"}, {L"16"}, "Indefinita"},
        {{}, {}, "Indefinita"},               {{L"0.3"}, {L"0.1", L"0.2"}, "Totale"},
    };
    for (const Case& c : cases) {
        Exec(L"INSERT INTO Ordini (IDDitta, Numero, Data) VALUES (" + std::to_wstring(fx.ditta) +
             L", 'S', '2026-05-05 00:00:00')");
        const long order = LastKey(L"Ordini", L"IDOrdine");
        long first = 0;
        for (const wchar_t* qt : c.rows) {
            const long row = OrderRow(order, qt);
            // Keys start above 0, so 0 means that no row has been added yet. The case without rows
            // has no links either, so Link is not reached with 0.
            first = first ? first : row;
        }
        for (const wchar_t* qt : c.links)
            Link(first, 2, DocumentRow(true), qt);
        // Computed straight from the rows and links; these orders have no summary row at all.
        EXPECT_EQ(docviews::ReadFulfilmentState(m_session, order), c.state) << c.state;
    }
}

TEST_P(OrdersViewTest, ADocumentsChangeRecomputesEachOrderOnceAndBadRequestsAreRefused)
{
    Show();
    // The document kind must be 1 or 2, so 0 and 3 are refused, and the key must be positive, so 0
    // and -1 are.
    for (auto bad : {std::pair<WPARAM, LPARAM>{0, fx.bolla}, {3, fx.bolla}, {1, 0}, {2, -1}})
        EXPECT_EQ(Send(WM_UPDATEEVASIONE, bad.first, bad.second), 0);
    const long cliente = OrderRow(fx.ordineCliente, L"10");
    const long fornitore = OrderRow(fx.ordineFornitore, L"5");
    // Two rows of the same note carry the same order row, so a plain join would give this order
    // twice; the list expected below names it once.
    Link(cliente, 1, DocumentRow(false), L"4");
    Link(cliente, 1, DocumentRow(false), L"6");
    Link(fornitore, 1, DocumentRow(false), L"2");
    EXPECT_EQ(docviews::OrdersOfDocument(m_session, fx.ditta, 1, fx.bolla),
              (std::vector<LONG>{static_cast<LONG>(fx.ordineCliente), static_cast<LONG>(fx.ordineFornitore)}));
    // The same key asked for as an invoice finds nothing, as the links lead to delivery-note rows;
    // under the other company it finds nothing either.
    EXPECT_TRUE(docviews::OrdersOfDocument(m_session, fx.ditta, 2, fx.bolla).empty());
    EXPECT_TRUE(docviews::OrdersOfDocument(m_session, fx.dittaVuota, 1, fx.bolla).empty());
    EXPECT_EQ(Send(WM_UPDATEEVASIONE, 1, fx.bolla), 1);
    // 4 and 6 carried make the 10 ordered; for the other order it is 2 of 5.
    EXPECT_TRUE(StateIs(fx.ordineCliente, L"Totale"));
    EXPECT_TRUE(StateIs(fx.ordineFornitore, L"Parziale"));
    EXPECT_TRUE(StateIs(fx.ordineSenzaParte, L"Nessuna")); // not concerned
}

TEST_P(OrdersViewTest, ACarriedOrderKeepsEverySelectedOrderFromBeingDeleted)
{
    Show();
    // One unit carried of five is enough to protect the order from deletion.
    Link(OrderRow(fx.ordineFornitore, L"5"), 2, DocumentRow(true), L"1");
    view->ReselectIds({fx.ordineCliente, fx.ordineFornitore, fx.ordineSenzaParte});
    // Only the second of the three selected orders is carried, yet none is deleted: the check
    // covers the whole selection before anything is removed.
    EXPECT_EQ(Send(WM_RECORDDELETE), 0);
    EXPECT_EQ(hook.last(), "L'ordine N. 2 del 10/02/2026 è stato evaso nella fattura N. 1 del 11/03/2026! Eliminare "
                           "tutti i movimenti associati all'ordine e riprovare.");
    EXPECT_EQ(Count(L"AppOrd"), 3);

    // Without the invoice link, the next refusal can come only from the delivery note, whose
    // message has a wording of its own.
    Exec(L"DELETE FROM AssMov");
    Link(OrderRow(fx.ordineCliente, L"5"), 1, DocumentRow(false), L"1");
    view->ReselectIds({fx.ordineCliente});
    EXPECT_EQ(Send(WM_RECORDDELETE), 0);
    EXPECT_EQ(hook.last(), "L'ordine N. 1 del 10/02/2026 è stato evaso nel D.D.T. N. 1 del 10/03/2026! Eliminare "
                           "tutti i movimenti associati all'ordine e riprovare.");
    EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + std::to_wstring(fx.ordineCliente)), 1);
}

TEST_P(OrdersViewTest, DeletingAsksThenRemovesSummaryRowsAndHeaderAndMovesTheSelection)
{
    Show();
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 3);
    OrderRow(fx.ordineFornitore, L"5");
    OrderRow(fx.ordineSenzaParte, L"1");
    // GetRowData gives the key behind a list row. Keys are read before the deletes because the
    // rows move up afterwards.
    const long last = view->GetRowData(2);
    view->ReselectIds({last});
    hook.Answer(wxID_NO);
    EXPECT_EQ(Send(WM_RECORDDELETE), 0);
    EXPECT_EQ(hook.last(), "Eliminare l'ordine selezionato? Attenzione l'operazione non potrà essere annullata!");
    // Orders of other companies are counted apart, so the 3 stands for the fixture company's
    // orders, all still there after the "No".
    EXPECT_EQ(Count(L"Ordini"), 3 + Count(L"Ordini WHERE IDDitta <> " + std::to_wstring(fx.ditta)));

    // Read while all three rows are listed: these keys are needed after the list has shrunk to
    // one.
    const long second = view->GetRowData(1);
    const long first = view->GetRowData(0);
    view->ReselectIds({second, last});
    hook.Answer(wxID_YES);
    EXPECT_EQ(Send(WM_RECORDDELETE), 1);
    EXPECT_EQ(hook.last(), "Eliminare gli ordini selezionati? Attenzione l'operazione non potrà essere annullata!");
    // Checks that the details and the summary went with the header, so no row is left pointing at
    // a deleted order.
    for (const wchar_t* table : {L"AppOrd", L"SottoOrdini", L"Ordini"})
        EXPECT_EQ(Count(std::wstring(table) + L" WHERE IDOrdine IN (" + std::to_wstring(second) + L", " +
                        std::to_wstring(last) + L")"),
                  0)
            << wxString(table);
    // The list is shorter than the last deleted row: its new last row.
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{first});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(OrdersViewTest, TheContextMenuStartsADocumentOnlyFromOneOrderLeftToCarry)
{
    Show();
    struct Case {
        // `row` is the list row the menu is opened on, -1 for none; `start` stands for both
        // commands that begin a document from the order.
        std::vector<long> selected;
        const wchar_t* state;
        int row;
        bool open, del, start;
    };
    // A new document needs exactly one selected order with something left to carry, so "Totale"
    // and "Indefinita" rule it out even though the order can still be opened and deleted. With two
    // orders selected, delete is the one command of these left.
    const Case cases[] = {
        {{}, L"Parziale", -1, false, false, false},
        {{fx.ordineCliente}, L"Parziale", 0, true, true, true},
        {{fx.ordineCliente}, L"Nessuna", 0, true, true, true},
        {{fx.ordineCliente}, L"Totale", 0, true, true, false},
        {{fx.ordineCliente}, L"Indefinita", 0, true, true, false},
        {{fx.ordineCliente, fx.ordineFornitore}, L"Parziale", 0, false, true, false},
    };
    for (const Case& c : cases) {
        // Without a WHERE clause, so the state is the same whichever order the case selects.
        Exec(std::wstring(L"UPDATE AppOrd SET Evasione = '") + c.state + L"'");
        view->ReselectIds(c.selected);
        std::unique_ptr<wxMenu> menu = view->BuildContextMenu(c.row);
        EXPECT_EQ(menu->IsEnabled(ID_LIST_OPEN), c.open) << wxString(c.state);
        EXPECT_EQ(menu->IsEnabled(ID_LIST_DELETE), c.del);
        EXPECT_EQ(menu->IsEnabled(COrdiniView::ID_EVAS_BOLLE), c.start) << wxString(c.state) << c.selected.size();
        EXPECT_EQ(menu->IsEnabled(COrdiniView::ID_EVAS_FATTURE), c.start);
        EXPECT_EQ(menu->FindItem(COrdiniView::ID_EVAS_BOLLE)->GetItemLabel(), "&Nuovo D.D.T.");
        EXPECT_EQ(menu->FindItem(COrdiniView::ID_EVAS_FATTURE)->GetItemLabel(), "Nuova &Fattura");
    }
    view->ReselectIds({fx.ordineFornitore});
    // Both commands send the frame the same message; the view kind tells the delivery note from
    // the invoice, and the order's key travels in lParam.
    for (int command : {COrdiniView::ID_EVAS_BOLLE, COrdiniView::ID_EVAS_FATTURE}) {
        wxCommandEvent event(wxEVT_MENU, command);
        view->ProcessEvent(event);
    }
    EXPECT_TRUE(Sent(WM_RECORDNEW, VIEW_KIND_BOLLE, fx.ordineFornitore));
    EXPECT_TRUE(Sent(WM_RECORDNEW, VIEW_KIND_FATTURE, fx.ordineFornitore));
}

TEST_P(OrdersViewTest, AnOrderMadeElsewhereIsNumberedAndCompletedOnlyForTheViewsCompany)
{
    Show();
    const int year = COleDateTime::GetCurrentTime().GetYear();
    // Read before the order is inserted: the number that completing it is expected to give.
    const wxString next = NextNumeroOrdine(m_session, fx.ditta, year);
    Exec(L"INSERT INTO Ordini (IDDitta, Data, Descrizione, CliFor) VALUES (" + std::to_wstring(fx.ditta) +
         L", '2026-05-05 00:00:00', 'Da altro programma', 0)");
    const long mine = LastKey(L"Ordini", L"IDOrdine");
    Exec(L"INSERT INTO AppOrd (IDOrdine, Evasione) VALUES (" + std::to_wstring(mine) + L", 'Nessuna')");
    // An order of another company, equally without a number, to show that the command looks at the
    // company and not just at the missing number.
    Exec(L"INSERT INTO Ordini (IDDitta, Data, Descrizione, CliFor) VALUES (" + std::to_wstring(fx.dittaVuota) +
         L", '2026-05-05 00:00:00', 'Altra ditta', 0)");
    const long other = LastKey(L"Ordini", L"IDOrdine");

    // The refusal answers 0 and leaves the order's number NULL, for its own company to complete.
    EXPECT_EQ(WithSheet(WM_RECORDNEWFROMOTHER, other, Ok), 0);
    EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + std::to_wstring(other) + L" AND Numero IS NULL"), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());

    EXPECT_EQ(WithSheet(WM_RECORDNEWFROMOTHER, mine, Ok), mine) << hook.last();
    EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + std::to_wstring(mine) + L" AND Numero = '" + next.ToStdWstring() +
                    L"' AND Data = '2026-05-05 00:00:00'"),
              1);
    // The summary came with 'Nessuna' and no party type. Completing it works both out anew: the
    // order has no rows, so nothing is ordered and the state is 'Indefinita', and CliFor 0 reads
    // 'Fornitore'.
    EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + std::to_wstring(mine) +
                    L" AND CliFor = 'Fornitore' AND Evasione = 'Indefinita'"),
              1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(OrdersViewTest, AProposedNumberTakenMeanwhileGivesWayATypedOneIsRefused)
{
    Show();
    const long long before = Count(L"Ordini");
    // Another workstation stores the proposed number while the wizard is open.
    wxString proposed;
    const long id = static_cast<long>(WithSheet(WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        proposed = Text(&First(sheet), CFirstOrd::IDC_EDIT_NUMERO)->GetValue();
        // Goes through the sheet's own session, so no lock gets in the way, with the same company
        // and today's date so that it uses up a number of the same series.
        Exec(L"INSERT INTO Ordini (IDDitta, Numero, Data) VALUES (" + std::to_wstring(fx.ditta) + L", '" +
             proposed.ToStdWstring() + L"', '" +
             COleDateTime::GetCurrentTime().Format("%Y-%m-%d 00:00:00").ToStdWstring() + L"')");
        Finish(sheet);
    }));
    ASSERT_GT(id, 0) << hook.last();
    long number = 0;
    ASSERT_TRUE(proposed.ToLong(&number));
    // The next one of the series: with 4 proposed and then taken, the order is stored as 5.
    const wxString stored = wxString::Format("%ld", number + 1);
    EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + std::to_wstring(id) + L" AND Numero = '" + stored.ToStdWstring() +
                    L"'"),
              1);
    // Two more than before: the order inserted from the driver and the wizard's own.
    EXPECT_EQ(Count(L"Ordini"), before + 2);
    EXPECT_EQ(Count(L"Ordini WHERE IDDitta = " + std::to_wstring(fx.ditta) + L" AND Numero = '" +
                    stored.ToStdWstring() + L"'"),
              1);
    // The user is not told of the change of a number that was merely proposed.
    EXPECT_TRUE(hook.messages().empty()) << hook.last();

    // A typed number another order holds.
    EXPECT_EQ(WithSheet(WM_RECORDNEW, 0,
                        [&](CPropSheetEx& sheet) {
                            // Once typed over, the number is the user's choice, so it is refused
                            // instead of being replaced. The check comes at Next, and the wizard
                            // stays on its first page.
                            Text(&First(sheet), CFirstOrd::IDC_EDIT_NUMERO)->SetValue(stored);
                            testenv::ClickButton(&sheet, ID_WIZNEXT);
                            testenv::PumpEvents();
                            EXPECT_EQ(sheet.GetActiveIndex(), 0);
                        }),
              0);
    EXPECT_EQ(hook.last(), "Numero di ordine duplicato!");
    EXPECT_EQ(Count(L"Ordini"), before + 2);
}

TEST_P(OrdersViewTest, AFailingSummaryRowRollsTheNewOrderBackAndTellsTheFrame)
{
    Show();
    const long long before = Count(L"Ordini");
    // With the table gone under its name, the summary can't be written, while the order's header,
    // in a different table, still can: the failure comes in the middle of the save.
    Exec(L"ALTER TABLE AppOrd RENAME TO AppOrdAltrove");
    EXPECT_EQ(WithSheet(WM_RECORDNEW, 0, Finish), 0);
    EXPECT_FALSE(hook.messages().empty());
    EXPECT_EQ(Count(L"Ordini"), before);
    EXPECT_TRUE(Sent(WM_ENDTRANSACTION, 0, 0));
    EXPECT_FALSE(m_session.IsTransactionActive());
    // Put back so that whatever uses the table after the command finds it again.
    Exec(L"ALTER TABLE AppOrdAltrove RENAME TO AppOrd");
}

// A statement made to fail at each write of the create, edit, complete and delete commands: the
// engine's message is shown, nothing of the command is kept, and the frame is told that the
// transaction ended only when the sheet had been shown (never by a delete).
TEST_P(OrdersViewTest, AStatementFailingAtEachStepKeepsNothingAndShowsTheEnginesMessage)
{
    enum class Command { New, Open, FromOther, Delete };
    struct Case {
        Command command;
        const wchar_t* event;
        const wchar_t* table;
        // False where the command fails before a sheet is shown, as with the first INSERT into
        // Ordini, and for the deletes, which show none.
        bool ended; // WM_ENDTRANSACTION sent
    };
    const Case cases[] = {
        {Command::New, L"INSERT", L"Ordini", false},      {Command::New, L"UPDATE", L"Ordini", true},
        {Command::New, L"INSERT", L"AppOrd", true},       {Command::Open, L"UPDATE", L"Ordini", true},
        {Command::Open, L"UPDATE", L"AppOrd", true},      {Command::FromOther, L"UPDATE", L"Ordini", true},
        {Command::FromOther, L"UPDATE", L"AppOrd", true}, {Command::Delete, L"DELETE", L"SottoOrdini", false},
        {Command::Delete, L"DELETE", L"AppOrd", false},   {Command::Delete, L"DELETE", L"Ordini", false},
    };
    Show();
    // A row trigger fires only if there is a row to touch: without this one the DELETE on
    // SottoOrdini would pass and the step would test nothing.
    OrderRow(fx.ordineFornitore, L"5");
    // An order another program made, without a number.
    Exec(L"INSERT INTO Ordini (IDDitta, Data, Descrizione, CliFor) VALUES (" + std::to_wstring(fx.ditta) +
         L", '2026-05-05 00:00:00', 'Da altro programma', 0)");
    const long other = LastKey(L"Ordini", L"IDOrdine");
    // Named 'Parte' like those of SetUp, so that `written` notices if completing this order
    // rewrites its summary.
    Exec(L"INSERT INTO AppOrd (IDOrdine, RagSoc, Evasione) VALUES (" + std::to_wstring(other) + L", 'Parte', 'Nessuna')");
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    // PostgreSQL triggers call a function, made once here for all cases; SQLite takes the failing
    // statement in the trigger's own body.
    if (pg)
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
    // What the commands write: rows of each table, summaries and numbers left as they were.
    const auto written = [&] {
        // Row counts alone would miss an update. A rewritten summary lowers the count of 'Parte',
        // and an order given its number lowers the count of those without one.
        return std::vector<long long>{Count(L"Ordini"), Count(L"AppOrd"), Count(L"SottoOrdini"),
                                      Count(L"AppOrd WHERE RagSoc = 'Parte'"), Count(L"Ordini WHERE Numero IS NULL")};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.event) + " " + c.table);
        const std::wstring when = std::wstring(L" BEFORE ") + c.event + L" ON " + c.table;
        // Put in place before the counts and the command, so that the first statement of this kind
        // on this table fails, whichever step of the command issues it.
        Exec(pg ? L"CREATE TRIGGER guasto" + when + L" FOR EACH ROW EXECUTE FUNCTION guasto()"
                : L"CREATE TRIGGER guasto" + when + L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        const auto before = written();
        frame->ClearMessages();
        // Not a value the checks accept, so a command that was not run can't pass for one that
        // answered 0.
        LRESULT answer = -1;
        switch (c.command) {
        case Command::New:
            answer = WithSheet(WM_RECORDNEW, 0, Finish);
            break;
        case Command::Open:
            answer = WithSheet(WM_RECORDOPEN, fx.ordineFornitore, Ok);
            break;
        case Command::FromOther:
            answer = WithSheet(WM_RECORDNEWFROMOTHER, other, Ok);
            break;
        case Command::Delete:
            view->ReselectIds({fx.ordineFornitore});
            hook.Answer(wxID_YES);
            answer = Send(WM_RECORDDELETE);
            break;
        }
        EXPECT_EQ(answer, 0);
        EXPECT_NE(hook.last().Find("guasto iniettato"), wxNOT_FOUND) << hook.last();
        // Equal counts also let the cases share their orders: as each one leaves things as it
        // found them, the next can open, complete or delete the same ones.
        EXPECT_EQ(written(), before);
        // On one SQLite file a new order reaches the file only at Finish, in the transaction begun there.
        EXPECT_EQ(Sent(WM_ENDTRANSACTION, 0, 0), c.ended || (!pg && c.command == Command::New));
        EXPECT_FALSE(m_session.IsTransactionActive());
        // The triggers share one name, so each is dropped before the next case creates its own.
        // PostgreSQL wants the table named as well, SQLite the trigger alone.
        Exec(pg ? L"DROP TRIGGER guasto ON " + std::wstring(c.table) : std::wstring(L"DROP TRIGGER guasto"));
    }
}

} // namespace

SHVW_ENGINES(OrdersViewTest);

namespace {

// On a server, where workstations meet at row locks.
using OrdersViewServerTest = OrdersViewTest;

// A new order's Finish waits for its supplier's row, which another workstation holds: meanwhile a
// third one takes the company's order series at once (the number is confirmed last, after the
// order's references), and once the row is let go the order is stored with its number.
TEST_P(OrdersViewServerTest, AnOrderWaitingForItsPartyHoldsNoOrderSeries)
{
    const int year = COleDateTime::GetCurrentTime().GetYear();
    Show(year);
    db::CSession other, third;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(third.Open(m_dataSource), S_OK);
    // At 50 ms a series that is already held makes the third workstation fail quickly, and the
    // failure shows in `thirdNumber`.
    ASSERT_EQ(db::SetServerLockWaitMs(third, 50), S_OK);
    HRESULT thirdNumber = E_FAIL, otherCommit = E_FAIL;
    const long id = static_cast<long>(WithSheet(WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        const MOVIMENTI::COrdiniSet& order = *First(sheet).m_pOrdine;
        ASSERT_EQ(order.m_IDCliForStatus, DBSTATUS_S_OK);
        ASSERT_EQ(order.m_CliFor, 0);
        ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        // FOR UPDATE keeps the supplier's row locked until `other` commits, which makes Finish
        // wait when it comes to check the order's party.
        ASSERT_EQ(other.Execute((L"SELECT IDFornitore FROM Fornitori WHERE IDFornitore = " +
                                 std::to_wstring(order.m_IDCliFor) + L" FOR UPDATE")
                                    .c_str()),
                  S_OK);
        // Ends the other thread's watch if Finish comes back without having waited for anybody;
        // otherwise that thread would look for a waiter that is not coming.
        std::atomic<bool> finished{false};
        // A second thread is needed because the click on Finish blocks this one on the supplier's
        // row, and something has to let that row go meanwhile.
        std::thread elsewhere([&] {
            {
                testenv::LockWaiters waiters(m_dataSource, other);
                // Holds the thread until a session is seen waiting on `other`, so the third
                // workstation tries the series while the order is really stuck and not before it
                // got there.
                testenv::UntilWaitedForOrDone(waiters, finished);
            }
            if (third.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) == S_OK) {
                // The same table, company and year as the order being saved, so it would be
                // refused if the order already held its series.
                thirdNumber = db::LockNumbering(third, "Ordini", fx.ditta, 0, year);
                // The series is given back before the supplier's row is released below. Kept
                // longer, it would make the order wait a second time, now for its number.
                third.Abort();
            }
            otherCommit = other.Commit();
        });
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        finished = true;
        // The thread writes to variables of this test and uses its sessions, so it has to be over
        // before the results are read.
        elsewhere.join();
    }));
    EXPECT_EQ(thirdNumber, S_OK) << "the order series held while the order waited for its party";
    EXPECT_EQ(otherCommit, S_OK);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Count(L"Ordini WHERE IDOrdine = " + std::to_wstring(id) + L" AND Numero IS NOT NULL"), 1);
    EXPECT_EQ(Count(L"AppOrd WHERE IDOrdine = " + std::to_wstring(id)), 1);
}

} // namespace

// TEST_P registers a suite under the name as written, so the alias makes one apart from
// OrdersViewTest with the same fixture class. It can thus be limited to servers, which the FOR
// UPDATE above needs.
SHVW_SERVERS(OrdersViewServerTest);

namespace {

// On a server of the test's own, the commit of an opened order's OK loses its answer once the
// server has committed it: connected again, the order is found as the edit wrote it, the user is
// told it was stored, and the view goes on as after any OK, the order selected.
class OrdersViewRestartTest : public OrdersViewTest {
protected:
    // Starts a server for this test and gives the base a database on it. If the server does not
    // run the result is an empty string, and the test stops at its first assertion.
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("ordini") : std::wstring();
    }
    // The server goes last, after the base has taken down the frame, the view and what else used
    // the connection.
    void TearDown() override
    {
        OrdersViewTest::TearDown();
        server.reset();
    }

    // Owned here for the length of one test, since the commit's answer is to be lost on it without
    // disturbing other tests.
    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(OrdersViewRestartTest, AnEditTheServerKeptIsToldStoredAndClosesAsSaved)
{
    ASSERT_TRUE(server && server->IsRunning());
    Show();
    // Set up before the sheet but armed later, inside the driver, so that no earlier commit is the
    // one hit.
    testenv::LoseNextCommit lose(*server, m_session);
    const LRESULT result = WithSheet(WM_RECORDOPEN, fx.ordineCliente, [&](CPropSheetEx& sheet) {
        Text(&First(sheet), CFirstOrd::IDC_EDIT_DESCRIZIONE)->SetValue("Caldaie e bruciatori");
        // AfterSent loses the answer and not the commit: the server has the edit, while the
        // program can't know it until it connects again and reads the order.
        lose.Arm(testenv::LoseNextCommit::When::AfterSent);
        Ok(sheet);
    });
    // Shows that the loss really happened; without this check an ordinary save would satisfy most
    // of what follows.
    EXPECT_FALSE(lose.Armed());
    EXPECT_EQ(result, fx.ordineCliente) << hook.last();
    // Compares the whole list, so the notice must be the one message shown, with no error before
    // or after it.
    EXPECT_EQ(hook.messages(),
              std::vector<wxString>{wxString::FromUTF8(
                  "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il "
                  "server lo aveva registrato: le modifiche sono state salvate e non vanno ripetute.\n\nOrdine N.1 "
                  "del 10/02/2026")});
    // Read through the session after the break, which also shows that it is connected again.
    EXPECT_EQ(Count(L"Ordini WHERE Descrizione = 'Caldaie e bruciatori' AND IDOrdine = " +
                    std::to_wstring(fx.ordineCliente)),
              1);
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{fx.ordineCliente});
    EXPECT_FALSE(m_session.IsTransactionActive());
}

} // namespace

SHVW_SERVERS(OrdersViewRestartTest);
