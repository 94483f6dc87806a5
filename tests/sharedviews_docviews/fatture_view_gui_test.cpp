// The invoices view creating invoices under Xvfb on both engines: the checks before the sheet,
// the new header handed to the pages, what Finish stores in one transaction (the date at
// midnight, the journal entry, the summary row, the stock of the rows' articles, one reminder
// per instalment moved off the company's days off) and what the frame is told and when,
// cancelling (also inside the host's transaction), a failure at any step taking everything
// back, the posting's notice only once the invoice is kept, and the invoices of one series
// numbered without gaps, also by two workstations at once; a register choice of the posting asked
// with nothing of the save held.
#include "DocViewGui.h"

#include "AvvisoDlg.h"
#include "CommitFailure.h"
#include "ListFilters.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "PgLocks.h"
#include "PostingScript.h"
#include "SaveRetry.h"
#include "TwoWorkstations.h"
#include "db/LockWait.h"
#include "db/NumberingLock.h"
#include "db/Reconnect.h"
#include "docviews/DocSheet.h"
#include "docpages/DocNumbering.h"
#include "docpages/Fulfilment.h"
#include "docviews/DocSummary.h"
#include "docviews/FatturaPosting.h"
#include "docviews/FattureView.h"
#include "framework/BoundQuery.h"
#include "tables/IvaDialog.h"

#include "win/profile.h"

#include <wx/datectrl.h>

#include <array>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <string>
#include <vector>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;

constexpr const wchar_t* kNoCausal = L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed "
                                     L"inserire una causale di fatturazione.";

// A message the frame got, and whether a transaction was running when it came.
struct Told {
    UINT message;
    long wParam, lParam;
    bool inTransaction;
    bool operator==(const Told&) const = default;
};

void PrintTo(const Told& t, std::ostream* os)
{
    *os << "{" << t.message - WM_USER << ", " << t.wParam << ", " << t.lParam << (t.inTransaction ? ", open}" : "}");
}

class FattureViewTest : public DocViewGuiTest {
protected:
    void SetUp() override
    {
        DocViewGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(inv.Build(m_session, fx, error)) << error;
        // A profile kept in memory, the posting's notice already ticked away.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
        // Monday to Friday from 08:30; customer C1 pays in three monthly instalments.
        ASSERT_TRUE(testenv::SetWorkingCalendar(m_session, fx.ditta, L"11111000", true, {}, 8.5 / 24.0));
        Exec(L"UPDATE Clienti SET IDPagamento = " + to_wstring(inv.treRate) + L" WHERE IDCliente = " +
             to_wstring(fx.clienti.at("C1")));
        for (UINT message : {WM_UPDATESCADENZE, WM_UPDATEEVASIONE, WM_UPDATEREG, WM_ENDTRANSACTION})
            frame->Bind(
                wxEVT_VMR_MESSAGE,
                [this](VmrMessageEvent& e) {
                    told.push_back({e.GetMessage(), static_cast<long>(e.GetWParam()), static_cast<long>(e.GetLParam()),
                                    m_session.IsTransactionActive()});
                    e.Skip();
                },
                static_cast<int>(message));
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }

    // The view over the company and a year, shown in the frame.
    CFattureView* Show(long ditta = 0, int year = 2026)
    {
        CFattureView* view = DocViewGuiTest::Show<CFattureView>(ditta);
        view->m_stFrom.wYear = view->m_stTo.wYear = static_cast<WORD>(year);
        return view;
    }
    // Sends the view its message while `drive` gets the sheet, the frame's log started anew.
    LRESULT Send(CFattureView* view, UINT message, LPARAM lParam, std::function<void(CPropSheetEx&)> drive = nullptr)
    {
        told.clear();
        return DocViewGuiTest::Send(view, message, lParam, std::move(drive));
    }
    // A row of the invoice at 20 % VAT, written as the rows page writes it: on the view's session.
    void AddRow(long fattura, long article, const wchar_t* qt, const wchar_t* prezzo)
    {
        Exec(L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, IDIva, Qt, Prezzo) VALUES (" + to_wstring(fattura) +
             L", " + to_wstring(article) + L", " + to_wstring(fx.umPezzi) + L", " + to_wstring(inv.iva20) + L", " + qt +
             L", " + prezzo + L")");
    }
    // The wizard of a sale to customer C1 dated `data`, from the causal page to its last page:
    // two of the boiler at 100 and one kit at 50 (300,00 with VAT).
    void SaleToLastPage(CPropSheetEx& sheet, const wxDateTime& data = wxDateTime(2, wxDateTime::Jul, 2026))
    {
        CTreeCtrlEx& tree = First(sheet)->GetTree();
        tree.SelectItem(ItemOf(tree, C("fatturaClienti")));
        testenv::PumpEvents();
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZNEXT));
        testenv::PumpEvents();
        CSecondMov* header = Second(sheet);
        ASSERT_EQ(sheet.GetActivePage(), header);
        static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue("C1");
        static_cast<wxDatePickerCtrl*>(header->FindWindow(CSecondMov::IDC_DATA))->SetValue(data);
        testenv::PumpEvents();
        const long id = First(sheet)->m_pFattura->m_IDFattura;
        AddRow(id, fx.articolo, L"2", L"100");
        AddRow(id, fx.kit, L"1", L"50");
        for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
        }
    }
    // A row of 2 pieces of the article in the fixture's customer order.
    long OrderRow()
    {
        return Insert(L"SottoOrdini", L"IDSottoOrdine", L"IDOrdine, IDArticolo, IDUM, Qt",
                      to_wstring(fx.ordineCliente) + L", " + to_wstring(fx.articolo) + L", " +
                          to_wstring(fx.umPezzi) + L", 2");
    }
    // The sheet's first row made from that order row, all of it.
    void LinkFirstRow(CPropSheetEx& sheet, long riga)
    {
        const long mine = static_cast<long>(Scalar((L"SELECT MIN(IDSottoFattura) FROM SottoFatture WHERE IDFattura = " +
                                                    to_wstring(First(sheet)->m_pFattura->m_IDFattura))
                                                       .c_str()));
        Exec(L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" + to_wstring(mine) + L", " +
             to_wstring(riga) + L", 2, 2, 1)");
    }
    void ClickFinish(CPropSheetEx& sheet)
    {
        EXPECT_TRUE(testenv::ClickButton(&sheet, ID_WIZFINISH)) << hook.last();
        testenv::PumpEvents();
    }
    // A new sale through the whole wizard; its id (0 when the view stored none).
    // `id` gets the key stored, or the one the pages wrote under when none was.
    LRESULT NewSale(CFattureView* view, long* id = nullptr, std::function<void()> beforeFinish = nullptr)
    {
        long shown = 0;
        const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
            shown = First(sheet)->m_pFattura->m_IDFattura;
            SaleToLastPage(sheet);
            if (beforeFinish)
                beforeFinish();
            ClickFinish(sheet);
        });
        if (result > 0)
            ExpectSheetKey(shown, result);
        if (id)
            *id = result > 0 ? static_cast<long>(result) : shown;
        return result;
    }
    // The key the pages wrote under while the sheet was open, against the one stored: the same on
    // a server; on one SQLite file the draft's own, far above every stored key.
    void ExpectSheetKey(long shown, LRESULT stored)
    {
        if (GetParam() != db::Engine::SQLite) {
            EXPECT_EQ(shown, stored);
        } else {
            EXPECT_GE(shown, db::kDraftKeyFloor);
            EXPECT_LT(stored, db::kDraftKeyFloor);
        }
    }

    long long Rows(const std::wstring& table) { return Scalar((L"SELECT COUNT(*) FROM " + table).c_str()); }
    std::wstring TextOf(const std::wstring& sql)
    {
        shvw::CBoundQuery query;
        std::wstring text;
        if (shvw::OpenBound(query, m_session, sql.c_str(), {}) == S_OK && query.MoveFirst() == S_OK)
            query.GetValue(1, text);
        return text;
    }
    long Number(const std::wstring& sql) { return std::stol(L"0" + TextOf(sql)); }
    // Of each invoice in order: its number, its journal entry's number and the entry's protocol.
    using Numbers = std::array<std::vector<long>, 3>;
    Numbers Numbering(const std::vector<long>& ids)
    {
        Numbers out;
        for (long id : ids) {
            const std::wstring key = to_wstring(id);
            out[0].push_back(Number(L"SELECT Numero FROM Fatture WHERE IDFattura = " + key));
            out[1].push_back(Number(L"SELECT Numero FROM PrimaNota WHERE IDFattura = " + key));
            out[2].push_back(static_cast<long>(Scalar((L"SELECT NumProt FROM PrimaNota WHERE IDFattura = " + key).c_str())));
        }
        return out;
    }
    // Everything an invoice's save writes, counted.
    std::vector<long long> Written()
    {
        return {Rows(L"Fatture"),
                Rows(L"SottoFatture"),
                Rows(L"AppFatture"),
                Rows(L"PrimaNota"),
                Rows(L"SottoPrimaNota"),
                Rows(L"Scadenze"),
                Rows(L"Giacenze WHERE Carico1 IS NOT NULL OR Scarico1 IS NOT NULL")};
    }
    std::vector<std::string> Reminders(long fattura) { return testenv::InvoiceReminders(m_session, fx.ditta, fattura); }

    testenv::InvoicingFixture inv;
    std::vector<Told> told;
};

TEST_P(FattureViewTest, NoSheetWithoutAnInvoicingCausalOrForAMissingOrder)
{
    // A company whose only invoicing causal is a journal one (kind 2).
    const long contabile = static_cast<long>(Insert(L"Ditte", L"IDDitta", L"RagSoc", L"'Solo contabilità'"));
    const long causale = static_cast<long>(Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                                  L"'MOV', 'Movimento', " + to_wstring(contabile) + L", 0, 2"));
    Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt", L"0, 0, " + to_wstring(causale) + L", 2");
    const struct {
        const char* name;
        long ditta;
        long order;
        const wchar_t* message;
    } cases[] = {
        {"no causal at all", fx.dittaVuota, 0, kNoCausal},
        {"only a journal causal", contabile, 0, kNoCausal},
        {"an order that is not there", fx.ditta, fx.ordineCliente + fx.ordineFornitore + fx.ordineSenzaParte, L"Ordine non trovato!"},
    };
    const auto before = Written();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFattureView* view = Show(c.ditta);
        EXPECT_EQ(Send(view, WM_RECORDNEW, c.order), 0);
        EXPECT_EQ(sheets, 0);
        EXPECT_EQ(hook.last(), c.message);
        EXPECT_TRUE(told.empty());
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
    EXPECT_EQ(Written(), before);
}

// From a supplier's order: the order's party and kind; without an order and with today outside
// the period: the period's last day, no party and the customers' kind. Cancel keeps nothing.
TEST_P(FattureViewTest, TheNewHeaderAndCancelLeavesNothing)
{
    const auto before = Written();
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const struct {
        const char* name;
        int year;
        long order;
        long cliFor;
        long idDa; // 0: null
    } cases[] = {
        {"a supplier's order", 2026, fx.ordineFornitore, 0, fx.fornitori.at("F1")},
        {"no order, today outside the period", now.GetYear() - 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFattureView* view = Show(0, c.year);
        EXPECT_EQ(Send(view, WM_RECORDNEW, c.order,
                       [&](CPropSheetEx& sheet) {
                           EXPECT_TRUE(sheet.IsWizard());
                           EXPECT_EQ(sheet.GetTitle(), "Gestione Fattura");
                           EXPECT_EQ(sheet.GetPageCount(), 5);
                           ASSERT_NE(First(sheet), nullptr);
                           EXPECT_EQ(First(sheet)->m_nCliFor, c.cliFor);
                           const MOVIMENTI::CFattureSet* r = First(sheet)->m_pFattura;
                           ASSERT_NE(r, nullptr);
                           EXPECT_GT(r->m_IDFattura, 0);
                           EXPECT_EQ(r->m_IDDaStatus, c.idDa ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL);
                           if (c.idDa) {
                               EXPECT_EQ(r->m_IDDa, c.idDa);
                           }
                           EXPECT_EQ(std::wstring(r->m_Aspetto), L"VISIBILE");
                           EXPECT_EQ(r->m_NumColli, 1);
                           EXPECT_EQ(r->m_Valuta, 1);
                           EXPECT_EQ(r->m_IDDitta, fx.ditta);
                           EXPECT_EQ(r->m_IDCausaleStatus, DBSTATUS_S_ISNULL);
                           const double day = now.GetYear() == c.year ? std::floor(now.m_dt)
                                                                      : COleDateTime(c.year, 12, 31, 0, 0, 0).m_dt;
                           EXPECT_EQ(std::floor(r->m_Data), day);
                           testenv::ClickButton(&sheet, wxID_CANCEL);
                       }),
                  0);
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(told, (std::vector<Told>{{WM_ENDTRANSACTION, 0, 0, false}}));
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

TEST_P(FattureViewTest, FinishStoresTheInvoiceWithEverythingThatFollowsAndTellsTheFrameInOrder)
{
    CFattureView* view = Show();
    long id = 0;
    const LRESULT result = NewSale(view, &id);
    ASSERT_GT(id, 0);
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_FALSE(m_session.IsTransactionActive());

    auto stored = std::make_unique<MOVIMENTI::CFattureSet>();
    stored->m_IDFatturaParam = id;
    ASSERT_EQ(stored->Open(m_session), S_OK);
    ASSERT_EQ(stored->MoveFirst(), S_OK);
    EXPECT_EQ(stored->m_Data, COleDateTime(2026, 7, 2, 0, 0, 0).m_dt); // at midnight
    EXPECT_EQ(stored->m_IDA, fx.clienti.at("C1"));
    EXPECT_EQ(stored->m_IDPagamento, inv.treRate);
    stored.reset();
    const std::wstring key = to_wstring(id);
    const std::wstring numero = TextOf(L"SELECT Numero FROM Fatture WHERE IDFattura = " + key);
    EXPECT_FALSE(numero.empty());

    // One journal entry of the invoice; the summary row with its total.
    ASSERT_EQ(Rows(L"PrimaNota WHERE IDFattura = " + key), 1);
    const long entry = static_cast<long>(Scalar((L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = " + key).c_str()));
    EXPECT_EQ(Rows(L"SottoPrimaNota WHERE IDPrimaNota = " + to_wstring(entry)), 3);
    EXPECT_EQ(Rows(L"AppFatture WHERE IDFattura = " + key + L" AND Totale = 300"), 1);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);

    // Three monthly instalments of 100,00 from 2 July: 2 August is a Sunday and goes back to
    // Friday 31 July; each from the company's 08:30 for two hours.
    const std::string tail = " a Rossi Impianti, riguardante la fattura N." + wxString(numero).ToStdString() + " del 02/07/2026";
    const std::string head = "Scadenza Rata | Sta per scadere la rata N.";
    EXPECT_EQ(Reminders(id),
              (std::vector<std::string>{
                  "2 ditta 2026-07-31 08:30:00-2026-07-31 10:30:00 0 0 null | " + head + "1 dell'ammontare di 100,00 " + tail,
                  "2 ditta 2026-09-02 08:30:00-2026-09-02 10:30:00 0 0 null | " + head + "2 dell'ammontare di 100,00 " + tail,
                  "2 ditta 2026-10-02 08:30:00-2026-10-02 10:30:00 0 0 null | " + head + "3 dell'ammontare di 100,00 " + tail}));

    // The deadlines view hears once the invoice is committed: nothing the frame does then can keep
    // another workstation waiting. A sale is no accompanying invoice.
    EXPECT_EQ(told, (std::vector<Told>{{WM_UPDATESCADENZE, 0, 0, false}, {WM_UPDATEREG, VIEW_KIND_PRIMANOTA, entry, false}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});

    // An accompanying invoice makes the frame recompute the orders' fulfilment; it posts nothing.
    long shown = 0;
    const LRESULT accompagnatoria = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        shown = First(sheet)->m_pFattura->m_IDFattura;
        AddRow(shown, fx.articolo, L"1", L"10");
        Finish(sheet, C("accompagnatoria"));
    });
    ASSERT_GT(accompagnatoria, 0) << hook.last();
    ExpectSheetKey(shown, accompagnatoria);
    std::vector<Told> after;
    for (const Told& t : told)
        if (t.message != WM_UPDATESCADENZE)
            after.push_back(t);
    EXPECT_EQ(after, (std::vector<Told>{{WM_UPDATEEVASIONE, 2, static_cast<long>(accompagnatoria), false},
                                        {WM_UPDATEREG, VIEW_KIND_PRIMANOTA, 0, false}}));
}

TEST_P(FattureViewTest, CancelInsideTheHostsTransactionTakesBackTheNewInvoiceOnly)
{
    CFattureView* view = Show();
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    Exec(L"UPDATE Fatture SET Descrizione = 'del chiamante'");
    const long long before = Rows(L"Fatture");
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       AddRow(First(sheet)->m_pFattura->m_IDFattura, fx.articolo, L"1", L"10");
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    EXPECT_EQ(sheets, 1);
    EXPECT_TRUE(m_session.IsTransactionActive());
    EXPECT_EQ(Rows(L"Fatture"), before);
    EXPECT_EQ(Rows(L"SottoFatture"), 0);
    EXPECT_EQ(Rows(L"Fatture WHERE Descrizione = 'del chiamante'"), before);
    EXPECT_TRUE(told.empty()); // the host's transaction is the host's to end
    m_session.Abort();
}

// A failure at each step after the sheet: nothing of the invoice is kept, the frame hears the
// transaction ended and none is left open.
TEST_P(FattureViewTest, AFailureAtAnyStepOfTheSaveLeavesNothing)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    if (pg)
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    const struct {
        const char* step;
        const wchar_t* trigger; // null: the commit fails
    } cases[] = {
        {"write-back", L"BEFORE UPDATE ON Fatture"},
        {"posting", L"BEFORE INSERT ON SottoPrimaNota"},
        {"stock", L"BEFORE UPDATE ON Giacenze"},
        {"summary", L"BEFORE INSERT ON AppFatture"},
        {"reminders pass, commit fails", nullptr},
    };
    CFattureView* view = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (c.trigger)
            Exec(pg ? L"CREATE TRIGGER guasto " + std::wstring(c.trigger) + L" FOR EACH ROW EXECUTE FUNCTION guasto()"
                    : L"CREATE TRIGGER guasto " + std::wstring(c.trigger) +
                          L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        // The commit made to fail: on the server by a dangling row written inside the transaction
        // the view runs while the sheet is open; on one SQLite file, whose transaction begins at
        // Finish, by the same row written there by the save's last step.
        if (!c.trigger && !pg)
            Exec(L"CREATE TRIGGER guasto AFTER INSERT ON AppFatture BEGIN INSERT INTO Probe (ID, Ref) VALUES (1, 99); "
                 L"END");
        const auto before = Written();
        const std::size_t shown = hook.messages().size();
        EXPECT_EQ(NewSale(view, nullptr, [&] {
                      if (!c.trigger && pg) {
                          EXPECT_TRUE(tablestest::BreakCommit(m_session));
                      }
                  }),
                  0);
        EXPECT_GT(hook.messages().size(), shown); // the engine's message
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Rows(L"Probe"), 0);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), (Told{WM_ENDTRANSACTION, 0, 0, false}));
        EXPECT_EQ(told.size(), 1u); // nor the deadlines view of reminders that were not kept
        EXPECT_FALSE(m_session.IsTransactionActive());
        if (c.trigger || !pg)
            Exec(pg ? L"DROP TRIGGER guasto ON " + std::wstring(c.trigger).substr(std::wstring(c.trigger).rfind(L' ') + 1)
                    : std::wstring(L"DROP TRIGGER guasto"));
    }
    tablestest::DisarmCommitFailure(m_session);
}

// The posting's success notice comes once the invoice is committed and the frame told of its
// entry: another workstation then finds the invoice and the entry in the journal, and the notice
// tells the entry's stored date, number and protocol. A save that fails, or whose commit fails,
// shows none.
TEST_P(FattureViewTest, TheNoticeComesOnceTheInvoiceIsKeptAndOnlyThen)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 0);
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    if (pg)
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
    ASSERT_TRUE(tablestest::ArmCommitFailure(m_session));
    const struct {
        const char* name;
        bool saved;
        const wchar_t* trigger; // a step after the posting that fails
        bool breakCommit;
    } cases[] = {
        {"saved", true, nullptr, false},
        {"the summary fails after the posting", false, L"BEFORE INSERT ON AppFatture", false},
        {"the commit fails", false, nullptr, true},
    };
    // What the notice found when it came.
    struct Seen {
        wxString text;
        bool inTransaction = true;
        std::vector<Told> toldBefore;
        long long invoices = -1, listed = -1; // as another workstation reads them
    };
    CFattureView* view = Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trigger)
            Exec(pg ? L"CREATE TRIGGER guasto " + std::wstring(c.trigger) + L" FOR EACH ROW EXECUTE FUNCTION guasto()"
                    : L"CREATE TRIGGER guasto " + std::wstring(c.trigger) +
                          L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        // On one SQLite file the transaction begins at Finish: the dangling row that fails the
        // commit is written there by the save's last step.
        if (c.breakCommit && !pg)
            Exec(L"CREATE TRIGGER guasto AFTER INSERT ON AppFatture BEGIN INSERT INTO Probe (ID, Ref) VALUES (1, 99); "
                 L"END");
        long id = 0;
        std::vector<Seen> notices;
        told.clear();
        testenv::DriveNextModal<CPropSheetEx>(
            hook,
            [&](CPropSheetEx& sheet) {
                testenv::PumpEvents();
                SaleToLastPage(sheet);
                if (c.breakCommit && pg) {
                    EXPECT_TRUE(tablestest::BreakCommit(m_session));
                }
                ClickFinish(sheet);
                // The stored key, which a sheet working on a draft learns at Finish.
                id = First(sheet)->m_pFattura->m_IDFattura;
            },
            [&](wxDialog* dialog) -> int {
                auto* notice = dynamic_cast<CAvvisoDlg*>(dialog);
                if (!notice)
                    return wxID_CANCEL;
                Seen seen{notice->m_strMessage, m_session.IsTransactionActive(), told};
                // Not kept waiting by a transaction left open under the notice.
                const testenv::LockWaitForTest shortWait(300);
                db::CSession other;
                if (other.Open(m_dataSource) == S_OK) {
                    const std::wstring key = to_wstring(id);
                    std::vector<LONG> rows;
                    if (shvw::ReadIds(other, (L"SELECT COUNT(*) FROM Fatture WHERE IDFattura = " + key).c_str(), {}, rows))
                        seen.invoices = rows.at(0);
                    rows.clear();
                    if (shvw::ReadIds(other,
                                      (L"SELECT COUNT(*) FROM PrimaNota INNER JOIN AppPN ON PrimaNota.IDPrimaNota = "
                                       L"AppPN.IDPN WHERE PrimaNota.IDFattura = " +
                                       key)
                                          .c_str(),
                                      {}, rows))
                        seen.listed = rows.at(0);
                }
                notices.push_back(seen);
                return wxID_OK;
            });
        const LRESULT result = SendMessage(&view->GetListCtrl(), WM_RECORDNEW, 0, 0);
        hook.onDialog = nullptr;
        if (c.trigger || (c.breakCommit && !pg))
            Exec(pg ? L"DROP TRIGGER guasto ON " + std::wstring(c.trigger).substr(std::wstring(c.trigger).rfind(L' ') + 1)
                    : std::wstring(L"DROP TRIGGER guasto"));
        EXPECT_FALSE(m_session.IsTransactionActive());
        if (!c.saved) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_GT(id, 0);
        EXPECT_EQ(result, id) << hook.last();
        ASSERT_EQ(notices.size(), 1u);
        const Seen& seen = notices[0];
        const std::wstring key = to_wstring(id);
        const long entry = static_cast<long>(Scalar((L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = " + key).c_str()));
        EXPECT_FALSE(seen.inTransaction);
        EXPECT_EQ(seen.toldBefore, (std::vector<Told>{{WM_UPDATESCADENZE, 0, 0, false},
                                                      {WM_UPDATEREG, VIEW_KIND_PRIMANOTA, entry, false}}));
        EXPECT_EQ(seen.invoices, 1);
        EXPECT_EQ(seen.listed, 1);
        EXPECT_EQ(seen.text,
                  wxString::Format(L"La Fattura è stata registrata con successo.\n\nData: 02/07/2026\nNumero: %s\n"
                                   L"Numero di Protocollo: %ld",
                                   TextOf(L"SELECT Numero FROM PrimaNota WHERE IDPrimaNota = " + to_wstring(entry)),
                                   static_cast<long>(Scalar(
                                       (L"SELECT NumProt FROM PrimaNota WHERE IDPrimaNota = " + to_wstring(entry)).c_str()))));
    }
    tablestest::DisarmCommitFailure(m_session);
}

// A run of invoices of one series and year: a cancelled wizard and a failed save in between
// leave no gap, in the invoices' numbers nor in their entries' numbers and protocols.
TEST_P(FattureViewTest, InvoicesOfASeriesAreNumberedWithoutGaps)
{
    CFattureView* view = Show();
    std::vector<long> ids;
    long id = 0;
    ASSERT_GT(NewSale(view, &id), 0) << hook.last();
    ids.push_back(id);
    EXPECT_EQ(Send(view, WM_RECORDNEW, 0,
                   [&](CPropSheetEx& sheet) {
                       SaleToLastPage(sheet);
                       testenv::ClickButton(&sheet, wxID_CANCEL);
                   }),
              0);
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    if (pg)
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
    Exec(pg ? L"CREATE TRIGGER guasto BEFORE INSERT ON AppFatture FOR EACH ROW EXECUTE FUNCTION guasto()"
            : L"CREATE TRIGGER guasto BEFORE INSERT ON AppFatture BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
    EXPECT_EQ(NewSale(view), 0);
    Exec(pg ? L"DROP TRIGGER guasto ON AppFatture" : L"DROP TRIGGER guasto");
    for (int n = 0; n < 2; ++n) {
        ASSERT_GT(NewSale(view, &id), 0) << hook.last();
        ids.push_back(id);
    }
    // The fixture's invoice of the year holds number 1.
    EXPECT_EQ(Numbering(ids), (Numbers{{{2, 3, 4}, {1, 2, 3}, {1, 2, 3}}}));
}

// Two workstations save an invoice of one series with the same proposed number: this one through
// the view, the other through the same steps on a connection of its own (on a thread: in one
// process a second modal sheet cannot wait for the first). The other confirms the number and
// posts first and keeps its transaction until the view's Finish waits for it; that Finish then
// takes the next number, entry number and protocol.
TEST_P(FattureViewTest, TwoInvoicesOfOneProposedNumberEndConsecutive)
{
    CFattureView* view = Show();
    const long causal = C("fatturaClienti");
    wxString proposal;
    long id = 0, otherId = 0;
    HRESULT otherResult = E_FAIL;
    // The other workstation: header and row, the number confirmed under its series' lock, the
    // summary row and the journal entry.
    const auto saveElsewhere = [&](db::CSession& session, DATE data) -> HRESULT {
        std::vector<LONG> last;
        HRESULT hr = shvw::ExecuteBound(session,
                                        L"INSERT INTO Fatture (Aspetto, Data, IDA, IDCausale, IDDitta, NumColli, Numero, "
                                        L"Valuta) VALUES ('VISIBILE', ?, ?, ?, ?, 1, ?, 1)",
                                        {COleDateTime(data), LONG(fx.clienti.at("C1")), LONG(causal), LONG(fx.ditta),
                                         proposal.ToStdWstring()});
        if (hr != S_OK || !shvw::ReadIds(session, L"SELECT MAX(IDFattura) FROM Fatture", {}, last) || last.empty())
            return E_FAIL;
        otherId = last[0];
        docpages::DocNumberToConfirm doc;
        doc.invoice = true;
        doc.idDitta = fx.ditta;
        doc.idDoc = otherId;
        doc.idCausale = causal;
        doc.data = data;
        doc.numero = proposal;
        doc.proposed = true;
        if (docpages::ConfirmDocNumber(session, doc) != docpages::NumberConfirm::Kept)
            return E_FAIL;
        hr = shvw::ExecuteBound(session,
                                L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, IDIva, Qt, Prezzo) VALUES "
                                L"(?, ?, ?, ?, 1, 100)",
                                {LONG(otherId), LONG(fx.articolo), LONG(fx.umPezzi), LONG(inv.iva20)});
        wxString phrase;
        if (hr == S_OK)
            hr = docviews::CalcFattura(session, fx.ditta, otherId, phrase);
        testenv::PostingScript script;
        LONG entry = 0;
        if (hr == S_OK)
            hr = docviews::CFatturaPosting(session, fx.ditta, script).Post(otherId, entry);
        return hr == S_OK && entry > 0 ? S_OK : E_FAIL;
    };
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        MOVIMENTI::CFattureSet& record = *First(sheet)->m_pFattura;
        id = record.m_IDFattura;
        SaleToLastPage(sheet);
        // Both workstations hold the number the header page proposed.
        proposal = static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_NUMERO))->GetValue();
        otherResult = testenv::WhileAnotherWorkstationHolds(
            m_dataSource, [&](db::CSession& session) { return saveElsewhere(session, record.m_Data); },
            [&] { ClickFinish(sheet); });
    });
    ASSERT_EQ(otherResult, S_OK);
    ASSERT_GT(result, 0) << hook.last();
    ExpectSheetKey(id, result);
    id = static_cast<long>(result);
    ASSERT_FALSE(proposal.empty());
    const long number = std::stol(proposal.ToStdString());
    EXPECT_EQ(Numbering({otherId, id}), (Numbers{{{number, number + 1}, {1, 2}, {1, 2}}}));
}

// Another workstation holds the series' numbering lock past the wait at Finish (on one SQLite
// file, the file's write lock): the sheet stays with everything typed and "Annulla" writes
// nothing; once the other lets go, Finish saves.
TEST_P(FattureViewTest, ABusySeriesAtFinishKeepsTheSheetAndSavesOnceFree)
{
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    CFattureView* view = Show();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    short series = 0;
    ASSERT_TRUE(docpages::ReadNumerazione(other, C("fatturaClienti"), series));
    ASSERT_EQ(db::LockNumbering(other, "Fatture", fx.ditta, series, 2026), S_OK);
    const int wait = db::LockWaitMs();
    if (pg)
        Exec(L"SET lock_timeout = 200");
    else
        db::SetLockWaitMs(200);
    const auto before = Written();
    long id = 0;
    bool kept = false;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        id = First(sheet)->m_pFattura->m_IDFattura;
        SaleToLastPage(sheet);
        hook.Answer(wxID_CANCEL); // "Annulla"
        ClickFinish(sheet);
        kept = sheet.IsModal() && hook.saw(saveretry::BusyMessage());
        EXPECT_EQ(Rows(L"PrimaNota"), before[3]);
        EXPECT_EQ(Rows(L"AppFatture"), before[2]);
        ASSERT_EQ(other.Commit(), S_OK);
        ClickFinish(sheet);
    });
    db::SetLockWaitMs(wait);
    EXPECT_TRUE(kept);
    ASSERT_GT(result, 0) << hook.last();
    ExpectSheetKey(id, result);
    id = static_cast<long>(result);
    EXPECT_EQ(Rows(L"PrimaNota WHERE IDFattura = " + to_wstring(id)), 1);
    EXPECT_EQ(Rows(L"AppFatture WHERE IDFattura = " + to_wstring(id)), 1);
}

// The sale's revenue row links a causal whose row is on the VAT register: the posting asks for a
// VAT code. While the user chooses, another workstation takes the invoices' series and writes the
// customer at once (the save holds neither); the choice, made once, is posted with the invoice.
TEST_P(FattureViewTest, ARegisterChoiceOfThePostingIsAskedWithNothingHeld)
{
    const std::wstring d = to_wstring(fx.ditta);
    const long collegata = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
                                  d + L", 'GI', 'Giroconto IVA', 0, 2");
    const long cauFatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag, IDCauMag",
                                to_wstring(collegata) + L", 3, 0, 2");
    Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot",
           to_wstring(cauFatt) + L", " + to_wstring(inv.registro) + L", 1, 0, 0");
    Exec(L"UPDATE CauConti SET IDCauFattColl = " + to_wstring(collegata) + L" WHERE IDConto = " +
         to_wstring(inv.ricavi));
    short series = 0;
    ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("fatturaClienti"), series));
    CFattureView* view = Show();
    testenv::LockWaitForTest wait(300);
    const bool maria = GetParam() == db::Engine::MariaDB;
    const long backend = maria ? testenv::BackendOf(m_session) : 0;
    int asked = 0;
    long id = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        id = First(sheet)->m_pFattura->m_IDFattura;
        SaleToLastPage(sheet);
        testenv::DriveNextModal<CIvaDialog>(hook, [&](CIvaDialog& dialog) {
            ++asked;
            db::CSession other;
            ASSERT_EQ(other.Open(m_dataSource), S_OK);
            // On MariaDB not even the header and rows the sheet wrote before OK.
            if (maria) {
                EXPECT_FALSE(testenv::MariaTransactionActive(other, backend));
            }
            ASSERT_EQ(other.StartTransaction(), S_OK);
            EXPECT_EQ(db::LockNumbering(other, "Fatture", fx.ditta, series, 2026), S_OK);
            const std::wstring write =
                L"UPDATE Clienti SET RagSoc = RagSoc WHERE IDCliente = " + to_wstring(fx.clienti.at("C1"));
            EXPECT_EQ(other.Execute(write.c_str()), S_OK);
            EXPECT_EQ(other.Abort(), S_OK);
            dialog.m_nIDIva = inv.iva20;
            dialog.EndModal(wxID_OK);
        });
        ClickFinish(sheet);
    });
    EXPECT_EQ(asked, 1);
    ASSERT_GT(result, 0) << hook.last();
    ExpectSheetKey(id, result);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    // The linked row: the revenue's 250,00 at 20 % in Dare on the register, with the chosen code.
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota s INNER JOIN PrimaNota p ON p.IDPrimaNota = "
                      L"s.IDPrimaNota WHERE p.IDFattura = " + to_wstring(result) + L" AND s.IDConto = " +
                      to_wstring(inv.registro) + L" AND s.DarAve <> 0 AND s.Importo = 50 AND s.IDAna = " +
                      to_wstring(inv.iva20))
                         .c_str()),
              1);
}

// The rows of the sale fulfil order 1; meanwhile another workstation fulfils the same order
// row and commits. Finish tells it, keeps the sheet on the header page and writes nothing.
TEST_P(FattureViewTest, AnOrderFulfilledElsewhereMeanwhileKeepsTheSheet)
{
    const long riga = OrderRow();
    const long altra = Insert(L"Fatture", L"IDFattura", L"Data, IDCausale, IDDitta, Numero, Valuta",
                              L"'2026-03-12 00:00:00', " + to_wstring(C("fatturaClienti")) + L", " +
                                  to_wstring(fx.ditta) + L", '99', 1");
    const long rigaAltra = Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Qt",
                                  to_wstring(altra) + L", 2");
    CFattureView* view = Show();
    const auto before = Written();
    bool kept = false;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        SaleToLastPage(sheet);
        LinkFirstRow(sheet, riga);
        db::CSession other;
        ASSERT_EQ(other.Open(m_dataSource), S_OK);
        const std::wstring link = L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (" +
                                  to_wstring(rigaAltra) + L", " + to_wstring(riga) + L", 2, 2, 1)";
        ASSERT_EQ(other.Execute(link.c_str()), S_OK);
        ClickFinish(sheet);
        kept = sheet.IsModal() && sheet.GetActivePage() == Second(sheet);
        EXPECT_TRUE(hook.saw(wxString::FromUTF8("Mentre il documento era aperto, un'altra postazione ha già evaso "
                                                "l'ordine N.1 del 10/02/2026: le quantità riportate in questo "
                                                "documento non sono più disponibili. Togliere l'ordine "
                                                "dall'evasione nella pagina \"Intestazione\" e salvare di nuovo.")))
            << hook.last();
        EXPECT_EQ(Rows(L"PrimaNota"), before[3]);
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Written(), before);
}

// Two workstations over one order row on the server: the other took it for its invoice and holds
// it (as its fulfilment dialog holds the rows it took for the sheet's life); this one links it too,
// and its Finish waits for the row holding nothing the company's other invoices wait for: a third
// workstation takes the series' lock at once, and the other confirms its number and stores. This
// one is then told that the order was fulfilled meanwhile, and keeps its sheet.
TEST_P(FattureViewTest, AFinishWaitingForASourceRowHoldsNoSeriesLock)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    const long riga = OrderRow();
    const long causal = C("fatturaClienti");
    short series = 0;
    ASSERT_TRUE(docpages::ReadNumerazione(m_session, causal, series));
    const std::wstring seriesLock = L"SELECT CASE WHEN pg_try_advisory_xact_lock(" +
                                    to_wstring(db::NumberingKey("Fatture", fx.ditta, series, 2026)) +
                                    L") THEN 1 ELSE 0 END";
    // The other workstation's invoice, with the order row taken and held.
    db::CSession other, third;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(third.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    const COleDateTime data(2026, 7, 2, 0, 0, 0);
    ASSERT_EQ(shvw::ExecuteBound(other,
                                 L"INSERT INTO Fatture (Aspetto, Data, IDA, IDCausale, IDDitta, NumColli, Numero, Valuta) "
                                 L"VALUES ('VISIBILE', ?, ?, ?, ?, 1, '77', 1)",
                                 {data, LONG(fx.clienti.at("C1")), LONG(causal), LONG(fx.ditta)}),
              S_OK);
    std::vector<LONG> ids;
    ASSERT_TRUE(shvw::ReadIds(other, L"SELECT MAX(IDFattura) FROM Fatture", {}, ids) && ids.size() == 1);
    const LONG otherInvoice = ids[0];
    ASSERT_EQ(shvw::ExecuteBound(other, L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, Qt) VALUES (?, ?, ?, 2)",
                                 {otherInvoice, LONG(fx.articolo), LONG(fx.umPezzi)}),
              S_OK);
    ids.clear();
    ASSERT_TRUE(shvw::ReadIds(other, L"SELECT MAX(IDSottoFattura) FROM SottoFatture", {}, ids) && ids.size() == 1);
    ASSERT_EQ(shvw::ExecuteBound(other, L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (?, ?, 2, 2, 1)",
                                 {ids[0], LONG(riga)}),
              S_OK);
    std::map<LONG, docpages::SourceRowNow> held;
    ASSERT_EQ(docpages::LockSourceRows(other, 1, {LONG(riga)}, true, held), S_OK);

    CFattureView* view = Show();
    bool kept = false;
    long thirdTook = -1;
    docpages::NumberConfirm otherNumber = docpages::NumberConfirm::Failed;
    HRESULT otherCommit = E_FAIL;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        SaleToLastPage(sheet);
        LinkFirstRow(sheet, riga);
        std::atomic<bool> finished{false};
        std::thread elsewhere([&] {
            {
                testenv::LockWaiters waiters(m_dataSource, other);
                testenv::UntilWaitedForOrDone(waiters, finished);
            }
            // While this Finish waits for the row: another invoice of the series is not kept waiting.
            std::vector<LONG> took;
            if (third.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) == S_OK &&
                shvw::ReadIds(third, seriesLock.c_str(), {}, took) && took.size() == 1)
                thirdTook = took[0];
            if (third.IsTransactionActive())
                third.Abort();
            // Nor is the workstation that holds the row, which stores its invoice.
            other.Execute(L"SET lock_timeout = 2000");
            docpages::DocNumberToConfirm doc;
            doc.invoice = true;
            doc.idDitta = fx.ditta;
            doc.idDoc = otherInvoice;
            doc.idCausale = causal;
            doc.data = data;
            doc.numero = L"77";
            otherNumber = docpages::ConfirmDocNumber(other, doc);
            otherCommit = otherNumber == docpages::NumberConfirm::Kept ? other.Commit() : E_FAIL;
            if (other.IsTransactionActive())
                other.Abort();
        });
        ClickFinish(sheet);
        finished = true;
        elsewhere.join();
        kept = sheet.IsModal() && sheet.GetActivePage() == Second(sheet);
        EXPECT_TRUE(hook.last().Contains(wxString::FromUTF8("un'altra postazione ha già evaso l'ordine N.1")))
            << hook.last();
        testenv::ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(thirdTook, 1);
    EXPECT_EQ(otherNumber, docpages::NumberConfirm::Kept);
    EXPECT_EQ(otherCommit, S_OK);
    EXPECT_TRUE(kept);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Rows(L"Fatture WHERE IDFattura = " + to_wstring(otherInvoice) + L" AND Numero = '77'"), 1);
    EXPECT_EQ(Rows(L"AssMov WHERE IDDa = " + to_wstring(riga)), 1);
}

// A stored invoice open for change on another workstation is not opened a second time.
TEST_P(FattureViewTest, AnInvoiceOpenElsewhereIsNotOpenedForChange)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    CFattureView* view = Show();
    long id = 0;
    ASSERT_GT(NewSale(view, &id), 0) << hook.last();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(), S_OK);
    ASSERT_TRUE(docviews::TakeDocumentForEdit(other, docviews::DocTable::Fatture, id, nullptr));
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Il documento è aperto per la modifica in un'altra postazione: "
                                              "riprovare quando sarà chiuso."));
    ASSERT_EQ(other.Abort(), S_OK);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) { testenv::ClickButton(&sheet, wxID_CANCEL); }),
              0);
    EXPECT_EQ(sheets, 1);
}

// An invoice the list's filters leave out is stored, and the user is told why it is not shown.
TEST_P(FattureViewTest, AnInvoiceTheFiltersLeaveOutIsStoredWithTheNotice)
{
    CFattureView* view = Show();
    testenv::ApplyFilter(view->GetListCtrl(), CFattureView::kDescrizione, "Trasferimento");
    long id = 0;
    const LRESULT result = NewSale(view, &id);
    ASSERT_GT(id, 0);
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_EQ(hook.last(), L"Attenzione la fattura appena inserita ha validità fuori dal filtro e quindi non sarà "
                           L"visibile!");
    EXPECT_EQ(view->GetDataRow(id), -1);
    EXPECT_TRUE(view->SelectedIds().empty());
    EXPECT_EQ(Rows(L"AppFatture WHERE IDFattura = " + to_wstring(id)), 1);
}

SHVW_ENGINES(FattureViewTest);

// On both servers: another workstation's open invoice holds the order's row it took (as its
// fulfilment dialog holds the rows it took for the sheet's life). This Finish waits through the
// program's bound, then names the order that a document open elsewhere uses and offers Riprova,
// keeping the sheet with everything typed and writing nothing; once the other is cancelled,
// Finish stores.
class FattureViewServerTest : public FattureViewTest {};

TEST_P(FattureViewServerTest, AFinishWaitingForRowsAnOpenDocumentHoldsNamesTheOrder)
{
    const long riga = OrderRow();
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    std::map<LONG, docpages::SourceRowNow> held;
    ASSERT_EQ(docpages::LockSourceRows(other, 1, {LONG(riga)}, true, held), S_OK);
    testenv::LockWaitForTest wait(300);
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    const wxString inUse = wxString::FromUTF8(
        "L'ordine N.1 del 10/02/2026 da cui sono state riportate alcune righe è usato da un documento aperto su "
        "un'altra postazione: questo documento non può essere salvato finché l'altro non viene salvato o annullato. "
        "I dati inseriti non sono andati persi: scegliere Riprova per salvarli di nuovo.");
    CFattureView* view = Show();
    const auto before = Written();
    bool kept = false;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        SaleToLastPage(sheet);
        LinkFirstRow(sheet, riga);
        hook.Answer(wxID_CANCEL); // "Annulla"
        ClickFinish(sheet);
        kept = sheet.IsModal();
        EXPECT_EQ(hook.last(), inUse);
        EXPECT_FALSE(hook.saw(saveretry::BusyMessage()));
        EXPECT_EQ(Rows(L"PrimaNota"), before[3]);
        EXPECT_EQ(Rows(L"AppFatture"), before[2]);
        // The other document cancelled: Finish stores.
        ASSERT_EQ(other.Abort(), S_OK);
        ClickFinish(sheet);
    });
    EXPECT_TRUE(kept);
    ASSERT_GT(result, 0) << hook.last();
    EXPECT_EQ(Rows(L"AssMov WHERE IDDa = " + to_wstring(riga) + L" AND TipoDa = 1"), 1);
    EXPECT_EQ(Rows(L"AppFatture WHERE IDFattura = " + to_wstring(result)), 1);
}

// The commit of a new invoice loses its answer (the connection cut once the server has committed
// it): connected again, the invoice is looked for by its key, the user is told it was stored, and
// the view lists it, so that nobody enters it a second time.
TEST_P(FattureViewServerTest, ANewInvoiceWhoseCommitLostItsAnswerIsLookedForAndToldStored)
{
    CFattureView* view = Show();
    bool armed = false;
    db::SetCommitSentHook([&] {
        if (!armed)
            return;
        armed = false;
        testenv::LoseTheAnswer(testenv::SessionSocket(m_session));
    });
    long shown = 0;
    const LRESULT result = NewSale(view, &shown, [&] { armed = true; });
    db::SetCommitSentHook(nullptr);
    EXPECT_FALSE(armed);
    ASSERT_GT(result, 0) << hook.last();
    EXPECT_TRUE(hook.last().StartsWith(wxString::FromUTF8(
        "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il server lo "
        "aveva registrato: il salvataggio è avvenuto e non va ripetuto.\n\nFattura N.")))
        << hook.last();
    EXPECT_TRUE(hook.last().EndsWith(L" del 02/07/2026")) << hook.last();
    EXPECT_EQ(Rows(L"Fatture WHERE IDFattura = " + to_wstring(result)), 1);
    EXPECT_EQ(Rows(L"PrimaNota WHERE IDFattura = " + to_wstring(result)), 1);
    EXPECT_GE(view->GetDataRow(static_cast<long>(result)), 0);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// A new invoice's OK refused (its number, typed by hand, is another invoice's): while the user reads
// why, the sheet's work holds nothing on the server (MariaDB: no transaction of its connection there
// at all), so another workstation takes the series and writes the customer at once; with a free
// number typed, OK then stores the invoice once.
TEST_P(FattureViewServerTest, ARefusedNewInvoiceHoldsNothingAndOkAfterTheFixStoresIt)
{
    if (GetParam() != db::Engine::MariaDB)
        GTEST_SKIP() << "PostgreSQL keeps what the sheet wrote before OK locked, as it wrote it";
    long first = 0;
    CFattureView* view = Show();
    ASSERT_GT(NewSale(view, &first), 0) << hook.last();
    const std::wstring taken = TextOf(L"SELECT Numero FROM Fatture WHERE IDFattura = " + to_wstring(first));
    short series = 0;
    ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("fatturaClienti"), series));
    const long backend = testenv::BackendOf(m_session);
    db::CSession other, watcher;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(watcher.Open(m_dataSource), S_OK);
    ASSERT_EQ(db::SetServerLockWaitMs(other, 300), S_OK);
    int refusals = 0;
    HRESULT meanwhile = E_FAIL;
    long long serverTransactions = -1;
    long id = 0;
    const LRESULT result = Send(view, WM_RECORDNEW, 0, [&](CPropSheetEx& sheet) {
        id = First(sheet)->m_pFattura->m_IDFattura;
        SaleToLastPage(sheet);
        auto* numero = static_cast<wxTextCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_EDIT_NUMERO));
        numero->SetValue(taken);
        hook.onMessage = [&](const wxString&) {
            ++refusals;
            serverTransactions = testenv::MariaTransactionActive(watcher, backend) ? 1 : 0;
            meanwhile = other.StartTransaction();
            if (meanwhile == S_OK)
                meanwhile = db::LockNumbering(other, "Fatture", fx.ditta, series, 2026);
            if (meanwhile == S_OK)
                meanwhile = other.Execute((L"UPDATE Clienti SET RagSoc = RagSoc WHERE IDCliente = " +
                                           to_wstring(fx.clienti.at("C1")))
                                              .c_str());
            if (meanwhile == S_OK)
                meanwhile = other.Commit();
            if (other.IsTransactionActive())
                other.Abort();
        };
        ClickFinish(sheet);
        hook.onMessage = nullptr;
        EXPECT_TRUE(sheet.IsModal()) << "kept with what was typed";
        numero->SetValue("99");
        for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
        }
        ClickFinish(sheet);
    });
    EXPECT_EQ(refusals, 1) << hook.last();
    EXPECT_EQ(serverTransactions, 0) << "the refused sheet's work held on the server";
    EXPECT_EQ(meanwhile, S_OK);
    ASSERT_GT(result, 0) << hook.last();
    EXPECT_EQ(result, id);
    EXPECT_EQ(Rows(L"Fatture WHERE Numero = '99' AND IDFattura = " + to_wstring(id)), 1);
    EXPECT_EQ(Rows(L"Fatture WHERE Numero = '" + taken + L"'"), 1);
    EXPECT_EQ(Rows(L"PrimaNota WHERE IDFattura = " + to_wstring(id)), 1);
}

SHVW_SERVERS(FattureViewServerTest);

} // namespace
