// The delivery-notes view creating and editing movements under Xvfb on both engines: the checks
// before the sheet, the new header handed to the pages, what Finish stores (the date at
// midnight, the summary row, the stock of the rows' articles) and tells the frame, cancelling,
// a summary that cannot be written failing the whole save, and an edit that refreshes the
// articles of its rows before and after.
#include "DocViewGui.h"

#include "ListFilters.h"
#include "OwnServer.h"
#include "PgLocks.h"
#include "SaveRetry.h"
#include "TwoWorkstations.h"
#include "db/DraftTables.h"
#include "db/LockWait.h"
#include "db/Parking.h"
#include "docviews/DocSheet.h"
#include "FulfilmentData.h"
#include "docpages/Fulfilment.h"
#include "docpages/SecondMov.h"
#include "docpages/StockPlacement.h"
#include "ui/ListCtrl.h"
#include "docpages/DocNumbering.h"
#include "docviews/BolleView.h"
#include "data/StockRefresh.h"
#include "db/Utf8.h"
#include "docviews/DocSummary.h"
#include "framework/BoundQuery.h"

#include <atomic>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;

class BolleViewTest : public DocViewGuiTest {
protected:
    // A row of a movement, written as the rows page writes it: on the view's session.
    void AddRow(long bolla, long article, const wchar_t* qt)
    {
        ASSERT_EQ(m_session.Execute((L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES (" +
                                     to_wstring(bolla) + L", " + to_wstring(article) + L", " + to_wstring(fx.umPezzi) +
                                     L", " + qt + L", 10)").c_str()),
                  S_OK);
    }
    std::vector<std::pair<UINT, std::pair<long, long>>> Told() const
    {
        std::vector<std::pair<UINT, std::pair<long, long>>> told;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATEEVASIONE || m.message == WM_UPDATEALLDATA || m.message == WM_ENDTRANSACTION)
                told.push_back({m.message, {static_cast<long>(m.wParam), static_cast<long>(m.lParam)}});
        return told;
    }
    long long Rows(const wchar_t* table) { return Scalar((std::wstring(L"SELECT COUNT(*) FROM ") + table).c_str()); }
    // A stored sale (number 9) from the warehouse to the customer C1, with no rows yet.
    long StoredSale()
    {
        return static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA",
                                        to_wstring(fx.ditta) + L", '9', '2026-03-22 00:00:00', " +
                                            to_wstring(C("vendita")) + L", 'VISIBILE', " + to_wstring(fx.magazzino) +
                                            L", " + to_wstring(fx.clienti.at("C1"))));
    }
    // The stored movement opened in its view's sheet, with another workstation's session on the
    // same database for `drive` beside it; the view's result.
    LRESULT OpenBesideAnother(long id, const std::function<void(CPropSheetEx&, db::CSession&)>& drive)
    {
        CBolleView* view = Show<CBolleView>();
        db::CSession other;
        if (other.Open(m_dataSource) != S_OK) {
            ADD_FAILURE() << "no second session";
            return 0;
        }
        return Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) { drive(sheet, other); });
    }
    // A stored sale to C1 with one row made from C1's order 1, placed in the warehouse.
    long SaleFromAnOrder()
    {
        docpagestest::FulfilmentData data(fx, [this](const std::wstring& t, const std::wstring& k,
                                                     const std::wstring& c, const std::wstring& v) {
            return Insert(t, k, c, v);
        });
        const long ordine = data.Ordine(1, fx.clienti.at("C1"), L"1", L"2026-02-01", L"Caldaie");
        const long id = StoredSale();
        AddRow(id, fx.articolo, L"3");
        const std::wstring row = to_wstring(
            Scalar((L"SELECT MAX(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str()));
        data.Link(std::stol(row), data.RigaOrdine(ordine, L"3"), L"3", 1, 1);
        EXPECT_EQ(m_session.Execute((L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + row + L", 3)")
                                        .c_str()),
                  S_OK);
        EXPECT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
        return id;
    }
    // A sale's customer, its rows of the article, the links from order rows (and from note rows,
    // up to `upToKind`) and the note placements.
    std::string SaleAsStored(long id, int upToKind = 2)
    {
        return Text(("SELECT IDA FROM Bolle WHERE IDBolla = " + std::to_string(id)).c_str()) + " / " +
               Text(("SELECT IDSottoBolla FROM SottoBolle WHERE IDBolla = " + std::to_string(id) +
                     " AND IDArticolo = " + std::to_string(fx.articolo))
                        .c_str()) +
               " / " +
               Text(("SELECT IDDa, IDA, TipoDa FROM AssMov WHERE TipoDa <= " + std::to_string(upToKind) +
                     " ORDER BY TipoDa")
                        .c_str()) +
               " / " + Text("SELECT IDSottoMov FROM ReordMag WHERE BollaFattura = 1");
    }
    // The header page shown and a customer chosen in it as the user does; the customer it then has.
    static long ChooseCustomer(CPropSheetEx& sheet, long customer)
    {
        CSecondMov* header = Second(sheet);
        if (!header) {
            ADD_FAILURE() << "no header page";
            return 0;
        }
        sheet.SetActivePage(header);
        testenv::PumpEvents();
        ChooseParty(header, CSecondMov::IDC_COMBOBOXEX_A, customer);
        testenv::PumpEvents();
        return Chosen(header, CSecondMov::IDC_COMBOBOXEX_A);
    }
    // What an OK is told when a note row it deletes was invoiced elsewhere since.
    static constexpr const wchar_t* kInvoicedMeanwhile =
        L"La riga del D.D.T. è stata fatturata: impossibile eliminarla!\n\nLe altre modifiche non sono ancora "
        L"state salvate: confermare di nuovo per salvarle.";
    // Every row of a query, its columns as text joined by "|", rows by "; ".
    std::string Text(const char* sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(m_session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()))
            return "error";
        std::string out;
        while (st->MoveNext() == S_OK) {
            std::string row;
            for (int c = 0; c < st->ColumnCount(); ++c)
                row += (c ? "|" : "") + (st->IsNull(c) ? std::string("-") : std::string(st->GetText(c)));
            out += (out.empty() ? "" : "; ") + row;
        }
        return out;
    }
    // The key the pages wrote under while the sheet was open, against the one stored: the same on
    // the server; on one SQLite file the draft's own, far above every stored key.
    void ExpectSheetKey(long shown, LRESULT stored)
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            EXPECT_EQ(shown, stored);
        } else {
            EXPECT_GE(shown, db::kDraftKeyFloor);
            EXPECT_LT(stored, db::kDraftKeyFloor);
        }
    }
};

TEST_P(BolleViewTest, NoSheetWithoutCausalsOrForAMissingOrder)
{
    CBolleView* empty = Show<CBolleView>(fx.dittaVuota);
    EXPECT_EQ(Send(empty, WM_RECORDNEW, 0), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire "
                           L"una causale di movimento magazzino.");
    CBolleView* view = Show<CBolleView>();
    EXPECT_EQ(Send(view, WM_RECORDNEW, fx.ordineCliente + fx.ordineFornitore + fx.ordineSenzaParte + 100), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"Ordine non trovato!");
    EXPECT_EQ(Rows(L"Bolle"), 1);
}

TEST_P(BolleViewTest, ASupplierOrderHandsItsPartyAndCancelLeavesNothing)
{
    CBolleView* view = Show<CBolleView>();
    const long long before = Rows(L"Bolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, fx.ordineFornitore,
                   [&](CPropSheetEx& sheet) {
                       EXPECT_TRUE(sheet.IsWizard());
                       EXPECT_EQ(sheet.GetPageCount(), 5);
                       EXPECT_EQ(First(sheet)->m_nCliFor, 0);
                       const MOVIMENTI::DocumentColumns* r = First(sheet)->Record();
                       ASSERT_NE(r, nullptr);
                       EXPECT_EQ(r->m_IDDaStatus, DBSTATUS_S_OK);
                       EXPECT_EQ(r->m_IDDa, fx.fornitori.at("F1"));
                       EXPECT_EQ(std::wstring(r->m_Aspetto), L"VISIBILE");
                       EXPECT_EQ(r->m_NumColli, 1);
                       EXPECT_EQ(r->m_Valuta, 1);
                       EXPECT_EQ(r->m_IDDitta, fx.ditta);
                       // Today, or the period's end when today lies outside 2026.
                       const COleDateTime now = COleDateTime::GetCurrentTime();
                       const double day = now.GetYear() == 2026 ? std::floor(now.m_dt)
                                                                : COleDateTime(2026, 12, 31, 0, 0, 0).m_dt;
                       EXPECT_EQ(std::floor(r->m_Data), day);
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Rows(L"Bolle"), before);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_ENDTRANSACTION, {0, 0}}}));
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(BolleViewTest, FinishStoresTheMovementItsSummaryAndStockAndTellsTheFrame)
{
    CBolleView* view = Show<CBolleView>();
    long shown = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        shown = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(shown, fx.articolo, L"4");
        AddRow(shown, fx.kit, L"2");
        AddRow(shown, fx.articolo, L"1.5");
        Finish(sheet, C("semplice"));
    });
    ASSERT_GT(result, 0) << hook.last();
    const long id = static_cast<long>(result);
    ExpectSheetKey(shown, result);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 3);
    EXPECT_FALSE(m_session.IsTransactionActive());
    auto stored = std::make_unique<MOVIMENTI::CBolleSet>();
    stored->m_IDBollaParam = id;
    ASSERT_EQ(stored->Open(m_session), S_OK);
    ASSERT_EQ(stored->MoveFirst(), S_OK);
    EXPECT_EQ(stored->m_Data, std::floor(stored->m_Data));
    stored.reset();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 1);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_UPDATEEVASIONE, {1, id}}, {WM_UPDATEALLDATA, {VIEW_KIND_ARTICOLI, 0}}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
}

TEST_P(BolleViewTest, AFailedSummaryWriteLeavesNoMovementRowsOrStock)
{
    ASSERT_EQ(m_session.Execute(L"ALTER TABLE AppBolle RENAME TO AppBolleKept"), S_OK);
    ASSERT_EQ(m_session.Execute(L"CREATE VIEW AppBolle AS SELECT DISTINCT IDBolla, Da, A, Causale, Imponibile, "
                                L"Imposta, Totale, Numerazione, Fatturare FROM AppBolleKept"),
              S_OK);
    CBolleView* view = Show<CBolleView>();
    const long long bolle = Rows(L"Bolle"), righe = Rows(L"SottoBolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       AddRow(First(sheet)->m_pBolla->m_IDBolla, fx.articolo, L"3");
                       Finish(sheet, C("semplice"));
                   }),
              0);
    EXPECT_FALSE(hook.last().empty()); // the engine's message
    EXPECT_EQ(Rows(L"Bolle"), bolle);
    EXPECT_EQ(Rows(L"SottoBolle"), righe);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE Carico1 IS NOT NULL OR Scarico1 IS NOT NULL")), 0);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_ENDTRANSACTION, {0, 0}}}));
}

TEST_P(BolleViewTest, AnEditRefreshesTheArticlesOfItsRowsBeforeAndAfter)
{
    // A listed movement out of the warehouse with a row of the article.
    const long id = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA",
                                             to_wstring(fx.ditta) + L", '7', '2026-03-20 00:00:00', " +
                                                 to_wstring(C("vendita")) + L", 'VISIBILE', " + to_wstring(fx.magazzino) +
                                                 L", " + to_wstring(fx.clienti.at("C1"))));
    AddRow(id, fx.articolo, L"2");
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    CBolleView* view = Show<CBolleView>();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       EXPECT_FALSE(sheet.IsWizard());
                       EXPECT_EQ(First(sheet), nullptr);
                       EXPECT_NE(Second(sheet), nullptr);
                       EXPECT_NE(Forth(sheet), nullptr);
                       EXPECT_EQ(sheet.GetPageCount(), 4); // 2, 3, 4 and 5 (DatiBolla)
                       // The article's row goes, another article's comes.
                       m_session.Execute((L"DELETE FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str());
                       AddRow(id, fx.kit, L"1");
                       EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
                   }),
              id)
        << hook.last();
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    EXPECT_EQ(Scalar((L"SELECT CAST(Scarico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.articolo)).c_str()), 0);
    EXPECT_EQ(Scalar((L"SELECT CAST(Scarico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.kit)).c_str()), 1);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_UPDATEEVASIONE, {1, id}}, {WM_UPDATEALLDATA, {VIEW_KIND_ARTICOLI, 0}}}));

    // A movement that moves no warehouse stock refreshes none.
    ASSERT_EQ(m_session.Execute(L"UPDATE Giacenze SET Carico1 = 99"), S_OK);
    const long other = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto, IDDa, IDA",
                                                to_wstring(fx.ditta) + L", '8', '2026-03-21 00:00:00', " +
                                                    to_wstring(C("completa")) + L", 'VISIBILE', " +
                                                    to_wstring(fx.clienti.at("C1")) + L", " + to_wstring(fx.automezzo)));
    AddRow(other, fx.articolo, L"2");
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, other), S_OK);
    view->FillData();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, other, [&](CPropSheetEx& sheet) { testenv::ClickButton(&sheet, wxID_OK); }),
              other)
        << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Giacenze WHERE Carico1 = 99"), 2);
}

// While a new movement's sheet is open with rows typed, another workstation saves a movement of
// its own within a short lock wait and sees nothing of the open one; Finish then stores the open
// one beside it.
TEST_P(BolleViewTest, AnotherWorkstationSavesWhileASheetIsOpen)
{
    CBolleView* view = Show<CBolleView>();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const int wait = db::LockWaitMs();
    long otherId = 0;
    HRESULT saved = E_FAIL;
    std::int64_t seen = -1;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        const long mine = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(mine, fx.articolo, L"4");
        db::SetLockWaitMs(200);
        if ((saved = other.StartTransaction()) == S_OK &&
            (saved = other.Execute((L"INSERT INTO Bolle (IDDitta, Numero, Data, IDCausale, Aspetto) VALUES (" +
                                    to_wstring(fx.ditta) + L", '50', '2026-05-04 00:00:00', " +
                                    to_wstring(C("semplice")) + L", 'VISIBILE')")
                                       .c_str())) == S_OK) {
            std::vector<LONG> last;
            shvw::ReadIds(other, L"SELECT MAX(IDBolla) FROM Bolle", {}, last);
            otherId = last.empty() ? 0 : last.front();
            seen = 0;
            shvw::CBoundQuery count;
            if (shvw::OpenBound(count, other, L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = ?",
                                {LONG(fx.articolo)}) == S_OK &&
                count.MoveFirst() == S_OK)
                count.GetValue(1, seen);
            saved = other.Commit();
        }
        db::SetLockWaitMs(wait);
        Finish(sheet, C("semplice"));
    });
    db::SetLockWaitMs(wait);
    EXPECT_EQ(saved, S_OK);
    EXPECT_EQ(seen, 0); // the open sheet's row is not the other's to see
    ASSERT_GT(result, 0) << hook.last();
    EXPECT_NE(result, otherId);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(result)).c_str()), 1);
}

// A new movement's header is inserted when its sheet opens, in the view's transaction; at OK the
// sheet and another workstation's transaction deadlock (the sheet, holding the causal it refers
// to, waits for the article of its row, which the other holds; the other then asks for the causal)
// and the server breaks the sheet's off, the lighter of the two: on MariaDB that undoes the whole
// transaction, the header included. "Riprova" is offered, nothing else is
// told, and the movement is stored once under the key its header had, with its row.
// On the server whose deadlock undoes the whole transaction.
class BolleViewMariaTest : public BolleViewTest {
protected:
    // A new movement's sheet whose work another workstation changed while it waited for its user,
    // at Finish with the answer Sì (`over`) or No.
    void FinishAfterAChangeMeanwhile(bool over);
};

TEST_P(BolleViewMariaTest, ADeadlockAtOkKeepsTheHeaderInsertedAtOpening)
{
    ASSERT_EQ(m_session.Execute(L"CREATE TABLE Peso (IDPeso INTEGER PRIMARY KEY)"), S_OK);
    const long long before = Rows(L"Bolle");
    CBolleView* view = Show<CBolleView>();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    const long causal = C("semplice");
    long mine = 0;
    HRESULT crossed = E_FAIL, committed = E_FAIL;
    std::thread elsewhere;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        mine = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(mine, fx.articolo, L"4");
        const long sheetBackend = testenv::BackendOf(m_session);
        ASSERT_NE(sheetBackend, 0);
        ASSERT_EQ(other.StartTransaction(), S_OK);
        for (int n = 1; n <= 50; ++n)
            ASSERT_EQ(other.Execute((L"INSERT INTO Peso (IDPeso) VALUES (" + to_wstring(n) + L")").c_str()), S_OK);
        std::vector<LONG> held;
        ASSERT_TRUE(shvw::ReadIds(other, L"SELECT IDArticolo FROM Articoli WHERE IDArticolo = ? FOR UPDATE",
                                  {LONG(fx.articolo)}, held));
        db::CSession watcher;
        ASSERT_EQ(watcher.Open(m_dataSource), S_OK);
        elsewhere = std::thread([&, sheetBackend, watcher = std::move(watcher)]() mutable {
            // Only once the sheet waits for the article: the server then breaks off the lighter
            // of the two, whatever the machine's load.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!testenv::WaitsForALock(watcher, sheetBackend) && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::vector<LONG> taken;
            crossed = shvw::ReadIds(other, L"SELECT IDCausale FROM Causali WHERE IDCausale = ? FOR UPDATE",
                                    {LONG(causal)}, taken)
                          ? S_OK
                          : E_FAIL;
            committed = other.Commit();
        });
        Finish(sheet, causal);
    });
    if (elsewhere.joinable())
        elsewhere.join();
    EXPECT_EQ(crossed, S_OK);
    EXPECT_EQ(committed, S_OK);
    EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::BusyMessage()}) << "Riprova, and nothing else";
    ASSERT_GT(mine, 0);
    EXPECT_EQ(result, mine) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Bolle WHERE IDBolla = " + to_wstring(mine) + L" AND IDCausale = " +
                      to_wstring(causal))
                         .c_str()),
              1);
    EXPECT_EQ(Rows(L"Bolle"), before + 1) << "stored once";
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(mine)).c_str()), 1);
    EXPECT_EQ(Rows(L"Peso"), 50);
}

// A new movement's sheet open with its rows typed (its header inserted at opening), waiting for its
// user: it holds nothing on the server, so another workstation (a process of its own, waiting a
// second at most for a lock) stores an order, a sale with its stock and an invoice of the same
// customer and articles and changes the customer's card meanwhile. Finish then stores the movement
// once, whole, under its header's key, the stock counting both.
TEST_P(BolleViewMariaTest, ASheetWaitingForItsUserHoldsNothingAndItsFinishStoresItOnce)
{
    const long long before = Rows(L"Bolle");
    const long customer = fx.clienti.at("C1");
    CBolleView* view = Show<CBolleView>();
    long mine = 0;
    bool otherStored = false;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        mine = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(mine, fx.articolo, L"4");
        AddRow(mine, fx.kit, L"1");
        // Set aside while it waits for its user (as the main window's timer does once another
        // workstation waits for its rows).
        ASSERT_TRUE(db::ParkServerTransaction(m_session)) << db::WhyNotParked(m_session);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            db::SetLockWaitMs(1000);
            db::CSession other;
            bool ok = other.Open(m_dataSource) == S_OK && other.StartTransaction() == S_OK;
            const auto insert = [&](const std::wstring& t, const std::wstring& k, const std::wstring& c,
                                    const std::wstring& v) -> long {
                std::int64_t key = 0;
                ok = ok && other.Execute((L"INSERT INTO " + t + L" (" + c + L") VALUES (" + v + L")").c_str()) == S_OK &&
                     SUCCEEDED(other.GetConnection()->LastInsertedKey(db::ToUtf8(t), db::ToUtf8(k), key));
                return static_cast<long>(key);
            };
            docpagestest::FulfilmentData data(fx, insert);
            data.RigaOrdine(data.Ordine(1, customer, L"70", L"2026-05-01"), L"2");
            const long sale = data.Bolla(C("vendita"), fx.magazzino, customer, L"71", L"2026-05-02");
            data.RigaBolla(sale, L"3");
            const long invoice = insert(L"Fatture", L"IDFattura", L"Aspetto, Data, IDA, IDCausale, IDDitta, Numero, Valuta",
                                        L"'VISIBILE', '2026-05-03 00:00:00', " + to_wstring(customer) + L", " +
                                            to_wstring(C("vendita")) + L", " + to_wstring(fx.ditta) + L", '72', 1");
            insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDUM, Qt, Prezzo",
                   to_wstring(invoice) + L", " + to_wstring(fx.articolo) + L", " + to_wstring(fx.umPezzi) + L", 1, 50");
            ok = ok && giacenza::RefreshStock(other, fx.ditta, {LONG(fx.articolo), LONG(fx.kit)}) == S_OK &&
                 docviews::CalcBolla(other, fx.ditta, sale) == S_OK &&
                 other.Execute((L"UPDATE Clienti SET RagSoc = 'Rossi Impianti srl' WHERE IDCliente = " +
                                to_wstring(customer))
                                   .c_str()) == S_OK &&
                 other.Commit() == S_OK;
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        otherStored = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        Finish(sheet, C("vendita"));
    });
    EXPECT_TRUE(otherStored) << "the other workstation waited for the open sheet";
    ASSERT_GT(mine, 0);
    EXPECT_EQ(result, mine) << hook.last();
    EXPECT_EQ(Rows(L"Bolle"), before + 2) << "stored once, beside the other's";
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(mine)).c_str()), 2);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
}

// What a new movement's sheet read under a lock and wrote before OK on a row of others' (the stock
// row of its article), another workstation changed while the sheet waited for its user: Finish
// asks in Italian whether to write over it. Sì stores the sheet's movement once, its value over
// the other's, and closes the sheet; No leaves the other's value, stores nothing and keeps the
// sheet open, saying that its rows written before are no longer there to store.
void BolleViewMariaTest::FinishAfterAChangeMeanwhile(bool over)
{
    const std::size_t told = hook.messages().size();
    const long long before = Rows(L"Bolle");
    CBolleView* view = Show<CBolleView>();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    bool kept = false;
    long mine = 0;
    HRESULT changed = E_FAIL;
    hook.Answer(over ? wxID_YES : wxID_NO);
    Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        mine = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(mine, fx.articolo, L"4");
        db::CCommand<db::CDynamicAccessor> read;
        ASSERT_EQ(read.Open(m_session, (L"SELECT Codice FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.articolo) +
                                        L" FOR UPDATE")
                                           .c_str()),
                  S_OK);
        read.Close();
        ASSERT_EQ(m_session.Execute((L"UPDATE Giacenze SET Codice = 'B' WHERE IDArticolo = " +
                                     to_wstring(fx.articolo))
                                        .c_str()),
                  S_OK);
        ToLastPage(sheet, C("semplice"));
        db::ParkServerTransaction(m_session);
        changed = other.Execute(
            (L"UPDATE Giacenze SET Codice = 'C' WHERE IDArticolo = " + to_wstring(fx.articolo))
                .c_str());
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH));
        testenv::PumpEvents();
        kept = sheet.IsModal();
        if (kept)
            testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(changed, S_OK) << "the parked sheet held the row";
    EXPECT_EQ(kept, !over);
    ASSERT_GT(hook.messages().size(), told) << hook.last();
    EXPECT_EQ(hook.messages()[told], saveretry::ChangedElsewhereQuestion());
    EXPECT_EQ(hook.messages().size(), told + (over ? 1 : 2)) << hook.last();
    if (!over) {
        EXPECT_EQ(hook.last(), saveretry::ChangedWorkDroppedMessage());
    }
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Rows(L"Bolle"), before + (over ? 1 : 0));
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(mine)).c_str()), over ? 1 : 0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE Codice = '" + std::wstring(over ? L"B" : L"C") +
                      L"' AND IDArticolo = " + to_wstring(fx.articolo))
                         .c_str()),
              1);
}

TEST_P(BolleViewMariaTest, ASheetWhoseWorkAnotherWorkstationChangedMeanwhileIsStoredOnSi)
{
    FinishAfterAChangeMeanwhile(true);
}

TEST_P(BolleViewMariaTest, ASheetWhoseWorkAnotherWorkstationChangedMeanwhileStoresNothingOnNo)
{
    FinishAfterAChangeMeanwhile(false);
}

// A stored movement another workstation changed while its sheet was open is refused at OK, the
// sheet kept with what was typed and nothing of it written; Cancel then leaves the other's change.
// The server locks the movement's row from the sheet's start, so that no other workstation
// changes it meanwhile.
TEST_P(BolleViewTest, AStoredMovementChangedElsewhereMeanwhileIsRefusedWithTheSheetKept)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "the server keeps the movement's row locked while its sheet is open";
    const long id = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale, Aspetto",
                                             to_wstring(fx.ditta) + L", '9', '2026-03-22 00:00:00', " +
                                                 to_wstring(C("semplice")) + L", 'VISIBILE'"));
    AddRow(id, fx.articolo, L"2");
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    CBolleView* view = Show<CBolleView>();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    bool kept = false;
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       m_session.Execute((L"DELETE FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str());
                       AddRow(id, fx.kit, L"5");
                       ASSERT_EQ(other.Execute((L"UPDATE Bolle SET Descrizione = 'altrove' WHERE IDBolla = " +
                                                to_wstring(id))
                                                   .c_str()),
                                 S_OK);
                       testenv::ClickButton(&sheet, wxID_OK);
                       testenv::PumpEvents();
                       kept = sheet.IsModal();
                       // What the pages wrote is still theirs to show.
                       EXPECT_EQ(Scalar((L"SELECT CAST(Qt AS INT) FROM SottoBolle WHERE IDBolla = " + to_wstring(id))
                                            .c_str()),
                                 5);
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(docviews::kChangedElsewhere)) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Bolle WHERE Descrizione = 'altrove' AND IDBolla = " + to_wstring(id)).c_str()),
              1);
    EXPECT_EQ(Scalar((L"SELECT CAST(Qt AS INT) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 2);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = " + to_wstring(fx.kit)).c_str()), 0);
    EXPECT_EQ(Told(), (decltype(Told()){{WM_ENDTRANSACTION, {0, 0}}}));
}

// On one SQLite file a movement's rows reach the file only at OK: a row deleted on the rows page
// that another workstation invoices meanwhile refuses the OK with the page's own message, and the
// delete is withdrawn (the row back with its placement), so that the next OK stores the rest with
// the row kept under the invoice's link.
TEST_P(BolleViewTest, ARowInvoicedElsewhereBeforeItsDeleteIsStoredRefusesTheOkAndStays)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the deleted row locked until the sheet ends: a workstation invoicing it "
                        "waits, then finds it gone";
    // A sale to the customer C1, with two rows, the first one placed in the warehouse.
    const long id = StoredSale();
    AddRow(id, fx.articolo, L"2");
    AddRow(id, fx.kit, L"1");
    const long row =
        static_cast<long>(Scalar((L"SELECT MIN(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str()));
    ASSERT_EQ(m_session.Execute(
                  (L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " + to_wstring(row) + L", 2)").c_str()),
              S_OK);
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    LONG invoice = 0;
    HRESULT invoiced = E_FAIL;
    bool kept = false;
    EXPECT_EQ(OpenBesideAnother(id,
                   [&](CPropSheetEx& sheet, db::CSession& other) {
                       CThirdMov* page = Third(sheet);
                       ASSERT_NE(page, nullptr);
                       sheet.SetActivePage(page);
                       testenv::PumpEvents();
                       ASSERT_EQ(page->Rows()->GetItemCount(), 2);
                       ASSERT_EQ(static_cast<long>(page->Rows()->GetItemData(0)), row);
                       page->Rows()->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                       wxCommandEvent remove(wxEVT_MENU, CThirdMov::ID_DELETE_ROW);
                       remove.SetEventObject(page);
                       page->ProcessWindowEvent(remove);
                       ASSERT_EQ(page->Rows()->GetItemCount(), 1) << hook.last();
                       invoiced = docpagestest::CarryOnElsewhere(other, fx, true, id, invoice);
                       testenv::ClickButton(&sheet, wxID_OK);
                       testenv::PumpEvents();
                       kept = sheet.IsModal();
                       // The row is shown again, as the next OK keeps it.
                       EXPECT_EQ(page->Rows()->GetItemCount(), 2);
                       if (kept)
                           testenv::ClickButton(&sheet, wxID_OK);
                   }),
              id)
        << hook.last();
    EXPECT_EQ(invoiced, S_OK);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(kInvoicedMeanwhile)) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDSottoBolla = " + to_wstring(row)).c_str()), 1);
    EXPECT_EQ(
        Scalar((L"SELECT COUNT(*) FROM ReordMag WHERE BollaFattura = 1 AND IDSottoMov = " + to_wstring(row)).c_str()), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov INNER JOIN SottoFatture ON AssMov.IDA = SottoFatture.IDSottoFattura "
                      L"WHERE AssMov.TipoDa = 2 AND AssMov.TipoA = 2 AND AssMov.IDDa = " +
                      to_wstring(row) + L" AND SottoFatture.IDFattura = " + to_wstring(invoice))
                         .c_str()),
              1);
}

// Unticking an order in a stored note's fulfilment list goes into the draft with the rows page's
// check: the note invoiced by another workstation meanwhile refuses the OK with that message, the
// untick is withdrawn whole (its rows, links and placement back, the order ticked again) and the
// next OK stores the rest of the user's work with the invoiced rows kept.
TEST_P(BolleViewTest, AnOrderUntickedWhileTheNoteIsInvoicedElsewhereRefusesTheOkAndStays)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the unticked rows locked until the sheet ends: a workstation invoicing "
                        "them waits, then finds them gone";
    docpagestest::FulfilmentData data(fx, [this](const std::wstring& t, const std::wstring& k, const std::wstring& c,
                                                 const std::wstring& v) { return Insert(t, k, c, v); });
    const long c1 = fx.clienti.at("C1");
    // A sale to C1 made from its order 1 (3 and 2 pieces), the first row placed in the warehouse.
    const long ordine = data.Ordine(1, c1, L"1", L"2026-02-01", L"Caldaie");
    const long id = StoredSale();
    std::vector<long> rows;
    for (const wchar_t* qt : {L"3", L"2"}) {
        AddRow(id, fx.articolo, qt);
        rows.push_back(static_cast<long>(
            Scalar((L"SELECT MAX(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str())));
        data.Link(rows.back(), data.RigaOrdine(ordine, qt), qt, 1, 1);
    }
    ASSERT_EQ(m_session.Execute((L"INSERT INTO ReordMag (BollaFattura, IDSottoMov, Qt) VALUES (1, " +
                                 to_wstring(rows[0]) + L", 3)")
                                    .c_str()),
              S_OK);
    ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    // The order's rows in the note, their links and the placement, in row order.
    const auto fromOrder = [&] {
        return Text(("SELECT SottoBolle.IDSottoBolla, AssMov.Qt FROM SottoBolle INNER JOIN AssMov ON AssMov.IDA = "
                     "SottoBolle.IDSottoBolla WHERE AssMov.TipoDa = 1 AND AssMov.TipoA = 1 AND SottoBolle.IDBolla = " +
                     std::to_string(id) + " ORDER BY SottoBolle.IDSottoBolla")
                        .c_str()) +
               " / " + Text("SELECT IDSottoMov FROM ReordMag WHERE BollaFattura = 1");
    };
    const std::string stored = fromOrder();
    ASSERT_EQ(stored, std::to_string(rows[0]) + "|3; " + std::to_string(rows[1]) + "|2 / " + std::to_string(rows[0]));
    LONG invoice = 0;
    HRESULT invoiced = E_FAIL;
    bool kept = false;
    std::string unticked, ticks;
    EXPECT_EQ(OpenBesideAnother(id,
                   [&](CPropSheetEx& sheet, db::CSession& other) {
                       CSecondMov* header = Second(sheet);
                       ASSERT_NE(header, nullptr);
                       sheet.SetActivePage(header);
                       testenv::PumpEvents();
                       CListCtrl* list = header->FulfilmentList();
                       ASSERT_EQ(list->GetItemCount(), 1);
                       ASSERT_TRUE(list->GetCheck(0));
                       ASSERT_TRUE(testenv::ClickListCheckBox(list, 0));
                       testenv::PumpEvents();
                       unticked = fromOrder();
                       // The rest of the user's work: another row.
                       AddRow(id, fx.kit, L"1");
                       invoiced = docpagestest::CarryOnElsewhere(other, fx, true, id, invoice);
                       testenv::ClickButton(&sheet, wxID_OK);
                       testenv::PumpEvents();
                       kept = sheet.IsModal();
                       ticks = list->GetCheck(0) ? "+" : "-";
                       if (kept)
                           testenv::ClickButton(&sheet, wxID_OK);
                   }),
              id)
        << hook.last();
    EXPECT_EQ(invoiced, S_OK);
    EXPECT_EQ(unticked, " / ");
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(kInvoicedMeanwhile)) << hook.last();
    EXPECT_EQ(ticks, "+");
    EXPECT_EQ(fromOrder(), stored);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = " + to_wstring(fx.kit) +
                      L" AND IDBolla = " + to_wstring(id))
                         .c_str()),
              1);
    // Both rows stay under the invoice's links.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AssMov INNER JOIN SottoBolle ON AssMov.IDDa = SottoBolle.IDSottoBolla "
                      L"INNER JOIN SottoFatture ON AssMov.IDA = SottoFatture.IDSottoFattura WHERE AssMov.TipoDa = 2 "
                      L"AND SottoFatture.IDFattura = " +
                      to_wstring(invoice))
                         .c_str()),
              2);
}

// Another customer for a stored sale whose row made from an order was invoiced: refused with the
// rows page's message and the customer put back, so OK stores the note under its own customer
// with every row, link and placement, and the rest of the user's work.
TEST_P(BolleViewTest, AnotherCustomerForASaleWithAnInvoicedRowIsRefusedAndTheCustomerStays)
{
    const long id = SaleFromAnOrder();
    {
        // Invoiced by another workstation.
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        LONG invoice = 0;
        ASSERT_EQ(docpagestest::CarryOnElsewhere(other, fx, true, id, invoice), S_OK);
    }
    const std::string before = SaleAsStored(id);
    long chosen = 0;
    bool stayed = false;
    EXPECT_EQ(Send(Show<CBolleView>(), WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       chosen = ChooseCustomer(sheet, fx.clienti.at("C2"));
                       // The rest of the user's work: another row.
                       AddRow(id, fx.kit, L"1");
                       testenv::ClickButton(&sheet, wxID_OK);
                       testenv::PumpEvents();
                       stayed = sheet.IsModal();
                       if (stayed)
                           testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              id)
        << hook.last();
    EXPECT_FALSE(stayed) << hook.last();
    EXPECT_TRUE(hook.saw(L"La riga del D.D.T. è stata fatturata: impossibile eliminarla!")) << hook.last();
    EXPECT_EQ(chosen, fx.clienti.at("C1"));
    EXPECT_EQ(SaleAsStored(id), before);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = " + to_wstring(fx.kit) +
                      L" AND IDBolla = " + to_wstring(id))
                         .c_str()),
              1);
}

// Another customer for a stored sale goes into the draft with the rows page's check: the note
// invoiced by another workstation meanwhile refuses the OK with that message, the removal is
// withdrawn whole and the customer comes back with it, so the next OK stores the note under its
// own customer with its rows and the rest of the user's work.
TEST_P(BolleViewTest, AnotherCustomerWhileTheNoteIsInvoicedElsewhereRefusesTheOkAndTheCustomerComesBack)
{
    if (GetParam() != db::Engine::SQLite)
        GTEST_SKIP() << "the server keeps the removed rows locked until the sheet ends: a workstation invoicing "
                        "them waits, then finds them gone";
    const long id = SaleFromAnOrder();
    const std::string before = SaleAsStored(id);
    LONG invoice = 0;
    HRESULT invoiced = E_FAIL;
    long chosen = 0, back = 0;
    bool kept = false;
    EXPECT_EQ(OpenBesideAnother(id,
                   [&](CPropSheetEx& sheet, db::CSession& other) {
                       chosen = ChooseCustomer(sheet, fx.clienti.at("C2"));
                       AddRow(id, fx.kit, L"1");
                       invoiced = docpagestest::CarryOnElsewhere(other, fx, true, id, invoice);
                       testenv::ClickButton(&sheet, wxID_OK);
                       testenv::PumpEvents();
                       kept = sheet.IsModal();
                       back = Chosen(Second(sheet), CSecondMov::IDC_COMBOBOXEX_A);
                       if (kept)
                           testenv::ClickButton(&sheet, wxID_OK);
                   }),
              id)
        << hook.last();
    EXPECT_EQ(chosen, fx.clienti.at("C2"));
    EXPECT_EQ(invoiced, S_OK);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.saw(kInvoicedMeanwhile)) << hook.last();
    EXPECT_EQ(back, fx.clienti.at("C1"));
    // As it was, but for the invoice's link to the row.
    EXPECT_EQ(SaleAsStored(id, 1), before);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = " + to_wstring(fx.kit) +
                      L" AND IDBolla = " + to_wstring(id))
                         .c_str()),
              1);
}

// What the pages show of a new sale while its sheet is open (the order's rows taken by ticking
// it in the header page's fulfilment list, their links, a placement as the placement dialog
// writes it) is what Finish stores, under the stored keys; the stored movement's fulfilment
// list shows the order ticked, and its stock and summary agree with it.
TEST_P(BolleViewTest, WhatTheSheetShowsIsWhatFinishStores)
{
    docpagestest::FulfilmentData data(fx, [this](const std::wstring& t, const std::wstring& k, const std::wstring& c,
                                                 const std::wstring& v) { return Insert(t, k, c, v); });
    const long c1 = fx.clienti.at("C1");
    const long ordine = data.Ordine(1, c1, L"1", L"2026-02-01", L"Caldaie");
    const long riga1 = data.RigaOrdine(ordine, L"3");
    const long riga2 = data.RigaOrdine(ordine, L"2", fx.kit);
    // The rows, their links and their placements, in row order, by what they hold.
    const auto document = [this](long id) {
        const std::string key = std::to_string(id);
        return Text(("SELECT IDArticolo, Qt FROM SottoBolle WHERE IDBolla = " + key + " ORDER BY IDSottoBolla").c_str()) +
               " / " +
               Text(("SELECT AssMov.IDDa, AssMov.TipoDa, AssMov.Qt FROM AssMov INNER JOIN SottoBolle ON AssMov.IDA = "
                     "SottoBolle.IDSottoBolla WHERE AssMov.TipoA = 1 AND SottoBolle.IDBolla = " +
                     key + " ORDER BY SottoBolle.IDSottoBolla")
                        .c_str()) +
               " / " +
               Text(("SELECT SottoBolle.IDArticolo, ReordMag.IDMagazzino, ReordMag.IDReparto, ReordMag.Entrata, "
                     "ReordMag.Qt FROM ReordMag INNER JOIN SottoBolle ON ReordMag.IDSottoMov = SottoBolle.IDSottoBolla "
                     "WHERE ReordMag.BollaFattura = 1 AND SottoBolle.IDBolla = " +
                     key)
                        .c_str());
    };
    CBolleView* view = Show<CBolleView>();
    std::string shown;
    std::string ticks;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("vendita")));
        testenv::PumpEvents();
        ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        CSecondMov* header = Second(sheet);
        ASSERT_EQ(sheet.GetActivePage(), header);
        static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue("C1");
        testenv::PumpEvents();
        CListCtrl* list = header->FulfilmentList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1) << hook.last();
        ASSERT_TRUE(testenv::ClickListCheckBox(list, 0));
        testenv::PumpEvents();
        ticks = list->GetItemText(0, 0).utf8_string() + (list->GetCheck(0) ? "+" : "");
        const long key = First(sheet)->m_pBolla->m_IDBolla;
        docpages::PlacedRow placed;
        placed.idSottoMov = static_cast<LONG>(
            Scalar((L"SELECT MIN(IDSottoBolla) FROM SottoBolle WHERE IDBolla = " + to_wstring(key)).c_str()));
        placed.idMagazzino = static_cast<LONG>(fx.magazzino);
        placed.idArticolo = static_cast<LONG>(fx.articolo);
        placed.idUM = static_cast<LONG>(fx.umPezzi);
        ASSERT_EQ(docpages::WritePlacement(m_session, placed, fx.reparto, false, 3, COleDateTime(2026, 2, 3, 0, 0, 0)),
                  S_OK);
        shown = document(key);
        for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
        }
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH)) << hook.last();
        testenv::PumpEvents();
    });
    ASSERT_GT(result, 0) << hook.last();
    EXPECT_EQ(ticks, "1+");
    const std::string r1 = std::to_string(riga1), r2 = std::to_string(riga2);
    EXPECT_EQ(shown, std::to_string(fx.articolo) + "|3; " + std::to_string(fx.kit) + "|2 / " + r1 + "|1|3; " + r2 +
                         "|1|2 / " + std::to_string(fx.articolo) + "|" + std::to_string(fx.magazzino) + "|" +
                         std::to_string(fx.reparto) + "|0|3");
    EXPECT_EQ(document(static_cast<long>(result)), shown);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AssMov"), 2);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM ReordMag"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(result)).c_str()), 1);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    // The stored movement's fulfilment list: the order taken in full by it.
    docpages::FulfilDoc doc;
    doc.idDitta = fx.ditta;
    doc.idDoc = static_cast<LONG>(result);
    doc.tipoDa = 3;
    doc.tipoA = 0;
    doc.idA = c1;
    std::vector<docpages::FulfilEntry> entries;
    ASSERT_TRUE(docpages::ReadFulfilEntries(m_session, doc, c1, true, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].checked);
}

// A customer card the header page asks the host for while a new movement's sheet is open saves on
// the view's session as a card does (in a transaction of its own when the session has none): the
// page takes the new customer, and cancelling the sheet leaves the customer stored. On the server
// the card saves inside the sheet's transaction, whose cancel takes it back with the rest.
TEST_P(BolleViewTest, ACustomerSavedFromTheSheetStaysWhenTheSheetIsCancelled)
{
    if (GetParam() == db::Engine::PostgreSQL)
        GTEST_SKIP() << "on the server the card saves inside the sheet's transaction";
    const long long customers = Rows(L"Clienti");
    bool ownTransaction = false;
    long customer = 0;
    frame->SetCardOpener(VIEW_KIND_CLIENTI, [&](UINT message, LPARAM) -> LRESULT {
        if (message != WM_RECORDNEW)
            return 0;
        ownTransaction = !m_session.IsTransactionActive();
        if (ownTransaction && m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
            return 0;
        customer = static_cast<long>(Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc",
                                            to_wstring(fx.ditta) + L", 'C9', 'Nuovo Cliente'"));
        if (ownTransaction && m_session.Commit() != S_OK)
            return 0;
        return customer;
    });
    CBolleView* view = Show<CBolleView>();
    wxString chosen;
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       CTreeCtrlEx& tree = First(sheet)->GetTree();
                       tree.SelectItem(ItemOf(tree, C("vendita")));
                       testenv::PumpEvents();
                       ASSERT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
                       testenv::PumpEvents();
                       CSecondMov* header = Second(sheet);
                       wxCommandEvent command(wxEVT_MENU, CSecondMov::ID_NEW_A);
                       header->ProcessWindowEvent(command);
                       testenv::PumpEvents();
                       chosen = static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_CODA))->GetValue();
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_TRUE(ownTransaction);
    EXPECT_GT(customer, 0);
    EXPECT_EQ(chosen, "C9");
    EXPECT_EQ(Rows(L"Clienti"), customers + 1);
    EXPECT_EQ(Rows(L"Bolle"), 1);
}

TEST_P(BolleViewTest, AMovementTheFiltersLeaveOutIsStoredWithTheNotice)
{
    CBolleView* view = Show<CBolleView>();
    // The list shows only the movements described so; the new one has no description.
    testenv::ApplyFilter(view->GetListCtrl(), CBolleView::kDescrizione, "Trasferimento");
    long shown = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        shown = First(sheet)->m_pBolla->m_IDBolla;
        AddRow(shown, fx.articolo, L"1"); // the rows page lets the wizard go on with a row
        Finish(sheet, C("semplice"));
    });
    ASSERT_GT(result, 0) << hook.last();
    const long id = static_cast<long>(result);
    ExpectSheetKey(shown, result);
    EXPECT_EQ(hook.last(), L"Attenzione il movimento appena inserito ha validità fuori dal filtro e quindi non sarà "
                           L"visibile!");
    EXPECT_EQ(view->GetDataRow(id), -1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 1);
}

TEST_P(BolleViewTest, OpenNeedsOneListedMovement)
{
    for (const wchar_t* numero : {L"'5'", L"'6'"}) {
        const long id = static_cast<long>(Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero, Data, IDCausale",
                                                 to_wstring(fx.ditta) + L", " + numero + L", '2026-04-01 00:00:00', " +
                                                     to_wstring(C("semplice"))));
        ASSERT_EQ(docviews::CalcBolla(m_session, fx.ditta, id), S_OK);
    }
    CBolleView* view = Show<CBolleView>();
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 2);
    view->GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    view->GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, 0), 0);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, fx.bolla), 0); // stored without its summary: not listed
    EXPECT_EQ(sheets, 0);
}

TEST_P(BolleViewTest, CancelInsideTheHostsTransactionTakesBackTheNewHeaderOnly)
{
    CBolleView* view = Show<CBolleView>();
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(m_session.Execute(L"UPDATE Bolle SET Descrizione = 'del chiamante'"), S_OK);
    const long long before = Rows(L"Bolle");
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       AddRow(First(sheet)->m_pBolla->m_IDBolla, fx.articolo, L"1");
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Rows(L"Bolle"), before);
    EXPECT_EQ(Rows(L"SottoBolle"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Bolle WHERE Descrizione = 'del chiamante'"), before);
    EXPECT_TRUE(Told().empty()); // the host's transaction is the host's to end
    m_session.Abort();
}

// Two workstations save a movement of one series with the same proposed number: this one through
// the view, the other through the same steps on a connection of its own (on a thread: in one
// process a second modal sheet cannot wait for the first). The other confirms the number first
// and keeps its transaction until the view's Finish waits for it; that Finish then takes the next.
TEST_P(BolleViewTest, TwoMovementsOfOneProposedNumberEndConsecutive)
{
    CBolleView* view = Show<CBolleView>();
    const long causal = C("semplice");
    wxString proposal;
    long id = 0, otherId = 0;
    HRESULT otherResult = E_FAIL;
    std::atomic<bool> confirmed{false}, finished{false};
    // The other workstation: header, the number confirmed under its series' lock, the summary
    // row, then the commit once this one waits for it (or has finished without meeting it).
    const auto saveElsewhere = [&](DATE data) {
        // Whatever stops the other workstation, this one is let go (and the test fails).
        struct LetGo {
            std::atomic<bool>& flag;
            ~LetGo() { flag = true; }
        } letGo{confirmed};
        db::CSession session;
        if (session.Open(m_dataSource) != S_OK || session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
            return;
        docpages::DocNumberToConfirm doc;
        doc.idDitta = fx.ditta;
        doc.idCausale = causal;
        doc.data = data;
        doc.numero = proposal;
        doc.proposed = true;
        if (shvw::ExecuteBound(session,
                               L"INSERT INTO Bolle (Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta) VALUES "
                               L"('VISIBILE', ?, ?, ?, 1, ?, 1)",
                               {COleDateTime(data), LONG(causal), LONG(fx.ditta), proposal.ToStdWstring()}) != S_OK)
            return;
        shvw::CBoundQuery last;
        if (shvw::OpenBound(last, session, L"SELECT MAX(IDBolla) FROM Bolle", {}) != S_OK || last.MoveFirst() != S_OK ||
            last.GetValue(1, otherId) != DBSTATUS_S_OK)
            return;
        doc.idDoc = otherId;
        const docpages::NumberConfirm result = docpages::ConfirmDocNumber(session, doc);
        if (result != docpages::NumberConfirm::Kept || docviews::CalcBolla(session, fx.ditta, otherId) != S_OK) {
            session.Abort();
            return;
        }
        testenv::LockWaiters waiters(m_dataSource, session);
        confirmed = true;
        testenv::UntilWaitedForOrDone(waiters, finished);
        otherResult = session.Commit();
    };
    std::thread other;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        MOVIMENTI::CBolleSet& record = *First(sheet)->m_pBolla;
        id = record.m_IDBolla;
        AddRow(id, fx.articolo, L"2");
        ToLastPage(sheet, causal);
        // Both workstations hold the number the header page proposed.
        proposal = static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_NUMERO))->GetValue();
        other = std::thread(saveElsewhere, record.m_Data);
        while (!confirmed.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH)) << hook.last();
        finished = true;
        testenv::PumpEvents();
    });
    finished = true;
    other.join();
    ASSERT_EQ(otherResult, S_OK);
    ASSERT_GT(result, 0) << hook.last();
    ExpectSheetKey(id, result);
    id = static_cast<long>(result);
    ASSERT_FALSE(proposal.empty());
    const long number = std::stol(proposal.ToStdString());
    EXPECT_EQ(Scalar((L"SELECT CAST(Numero AS INTEGER) FROM Bolle WHERE IDBolla = " + to_wstring(otherId)).c_str()), number);
    EXPECT_EQ(Scalar((L"SELECT CAST(Numero AS INTEGER) FROM Bolle WHERE IDBolla = " + to_wstring(id)).c_str()), number + 1);
}

SHVW_ENGINES(BolleViewTest);

// On a server of the test's own: the commit of an opened sale made from an order (its row linked to
// the order's and placed in the warehouse) never reaches the server, restarted just before it is
// sent. The user is told the edit was not stored and chooses to store it again: the sheet shows
// the row added as it was typed, and its OK stores the sale once, the link and the placement kept.
class BolleViewRestartTest : public BolleViewTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("bolle") : std::wstring();
    }
    void TearDown() override
    {
        BolleViewTest::TearDown();
        server.reset();
    }

    std::unique_ptr<testenv::OwnServer> server;
};

TEST_P(BolleViewRestartTest, AnEditTheServerNeverGotIsStoredOnceWhenTheUserStoresItAgain)
{
    ASSERT_TRUE(server && server->IsRunning());
    const long id = SaleFromAnOrder();
    const std::string before = SaleAsStored(id);
    CBolleView* view = Show<CBolleView>();
    testenv::LoseNextCommit lose(*server, m_session);
    long long kitRowsShown = -1;
    std::string shownAgain;
    const LRESULT result = Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
        if (sheets == 1) {
            AddRow(id, fx.kit, L"4");
            lose.Arm(testenv::LoseNextCommit::When::BeforeSent);
            EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
            return;
        }
        kitRowsShown = Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDArticolo = " + to_wstring(fx.kit) +
                               L" AND IDBolla = " + to_wstring(id))
                                  .c_str());
        shownAgain = SaleAsStored(id);
        EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK));
    });
    EXPECT_FALSE(lose.Armed());
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_EQ(sheets, 2);
    ASSERT_EQ(hook.messages().size(), 1u) << hook.last();
    EXPECT_TRUE(hook.messages()[0].EndsWith(L"\n\nD.D.T. N.9 del 22/03/2026")) << hook.messages()[0];
    EXPECT_TRUE(hook.messages()[0].Contains(L"le modifiche non sono state salvate. Salvarle di nuovo?"));
    EXPECT_EQ(kitRowsShown, 1);
    EXPECT_EQ(shownAgain, before);
    EXPECT_EQ(SaleAsStored(id), before);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 2);
    ExpectStock(fx.kit);
    EXPECT_EQ(Scalar((L"SELECT CAST(Scarico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(fx.kit)).c_str()), 4);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A new movement's sheet with its rows typed, set aside while its user waits (parked) or not,
// when the server restarts: Finish stores the movement once, whole, on the connection opened
// again, with nothing to tell (never that the sheet's work was lost); and the workstation goes on,
// its next movement stored as any other.
TEST_P(BolleViewRestartTest, ASheetsFinishAfterARestartStoresItsWorkOnceWithNothingToTell)
{
    ASSERT_TRUE(server && server->IsRunning());
    // Nothing parks on PostgreSQL: there the sheet's work is on the server until the restart.
    const bool parks = GetParam() == db::Engine::MariaDB;
    CBolleView* view = Show<CBolleView>();
    for (const bool parked : {true, false, true}) {
        SCOPED_TRACE(parked ? "parked" : "not parked");
        const std::size_t told = hook.messages().size();
        const long long before = Rows(L"Bolle");
        long mine = 0;
        const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            mine = First(sheet)->m_pBolla->m_IDBolla;
            AddRow(mine, fx.articolo, L"4");
            AddRow(mine, fx.kit, L"1");
            if (parked && parks) {
                EXPECT_TRUE(db::ParkServerTransaction(m_session)) << db::WhyNotParked(m_session);
            }
            EXPECT_TRUE(server->Restart());
            Finish(sheet, C("vendita"));
        });
        ASSERT_GT(mine, 0);
        EXPECT_EQ(result, mine) << hook.last();
        EXPECT_EQ(hook.messages().size(), told) << hook.last();
        EXPECT_EQ(Rows(L"Bolle"), before + 1) << "stored once";
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoBolle WHERE IDBolla = " + to_wstring(mine)).c_str()), 2);
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

SHVW_SERVERS(BolleViewRestartTest);
INSTANTIATE_TEST_SUITE_P(Server, BolleViewMariaTest, ::testing::Values(db::Engine::MariaDB), ::shvwtest::EngineName);

} // namespace
