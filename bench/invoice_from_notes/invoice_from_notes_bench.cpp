// One customer's 50 delivery notes of 10 rows each (articles repeating) carried into one new
// invoice as its user makes it, under Xvfb: the invoices view gets WM_RECORDNEW, the wizard's
// causal page takes the invoicing causal of delivery notes for the customer, whose notes the
// header page's fulfilment list shows; each note is opened in the fulfilment dialog, every row
// ticked and OK pressed; the wizard goes on to Finish and the view saves the invoice with its
// journal entry, stock figures, summary row and instalment reminders, and commits. Timed from
// the first OK of the fulfilment dialog to the commit (the sheet's creation and the causal and
// customer choices left out). Against it, in the same run: the same invoice by the library's
// code the windows call, without the windows; and a hand-written sequence of bound statements
// straight on sqlite3, libpq or the MariaDB client (RawStatements.h) that writes the same rows, links, entry and
// lines, stock figures (in the base unit, unpriced rows at the list price, the second unit by
// weight, each article's stock row locked first on the server), summary and reminders in one
// transaction. The library's rounds and the statements' take turns in one benchmark, and each
// round's invoice is deleted before the next, so that
// every round starts from the same rows; "ratio" is the library's median time over the
// statements' (processor time on the file, elapsed time on the server). Target: the library's
// figure (the sheet scripted without its windows) within 2 times the statements', on SQLite
// and, with BRIVOLTA_BENCH_PG or BRIVOLTA_BENCH_MARIADB naming an empty database, on that
// server. The view's figure adds building and painting the fifty dialogs and the wizard's pages,
// which no statement does: it is shown beside them, with its parts.
//
// Counters of the view's figure: "oks" the time the 50 OKs took from press to the dialog
// gone, "opens" the dialogs' opening from the command to their list shown (the first one's
// too, which lies before the span), "pages" the pages after the header on the way to Finish,
// "finish" from Finish to the commit.
#include "GenInvoicing.h"
#include "GenShared.h"

#include "docpages/DocCausals.h"
#include "docpages/DocNumbering.h"
#include "docpages/FirstMov.h"
#include "docpages/SecondMov.h"
#include "docviews/DocSheet.h"
#include "docviews/EvOrdDlg.h"
#include "docviews/EvOrdRows.h"
#include "docviews/FattureView.h"
#include "docviews/InvoiceSave.h"

#include "ModelliDoc.h"
#include "framework/BoundQuery.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "db/Dialect.h"
#include "db/NumberingLock.h"
#include "db/Savepoint.h"
#include "ui/ToolkitLanguage.h"
#include "utl/ListObject.h"
#include "win/oledate.h"
#include "win/profile.h"
#include "win/textenc.h"

#include "DocSheetRun.h"
#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "PostingScript.h"
#include "TestFrame.h"

#include "BenchGui.h"
#include "Interleave.h"
#include "RawStatements.h"
#include "SharedBenchDb.h"

#include <benchmark/benchmark.h>

#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNotes = 50;
constexpr int kRowsPerNote = 10;
constexpr int kRows = kNotes * kRowsPerNote;
constexpr int kInstalments = 3;

int Year()
{
    return COleDateTime::GetCurrentTime().GetYear();
}

struct Database : bench::SharedDb {
    std::string path; // the SQLite file, for the hand-written statements' own connection
    benchgen::InvoicingKeys keys;
};

// What a firm's database holds besides the generated documents: the unit of measure the rows
// count in (its saved invoice checks that every unit it names is stored), and the links of the
// other customers' invoices to the notes they were made from, so that the links' table has the
// size and spread a firm's has and the server plans its lookups as it would there.
bool FirmData(Database& d)
{
    const std::wstring company = std::to_wstring(d.keys.company);
    const std::wstring customer = std::to_wstring(d.keys.customer);
    const std::wstring statements[] = {
        L"INSERT INTO UnMis (IDUM, IDDitta, Sigla, Descrizione) VALUES (1, " + company + L", 'PZ', 'Pezzi')",
        L"INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) SELECT F.IDSottoFattura, B.IDSottoBolla, B.Qt, 2, 2 FROM "
        L"(SELECT IDSottoFattura, ROW_NUMBER() OVER (ORDER BY IDSottoFattura) AS N FROM SottoFatture) F INNER JOIN "
        L"(SELECT SottoBolle.IDSottoBolla, SottoBolle.Qt, ROW_NUMBER() OVER (ORDER BY SottoBolle.IDSottoBolla) AS N "
        L"FROM SottoBolle INNER JOIN Bolle ON Bolle.IDBolla = SottoBolle.IDBolla WHERE Bolle.IDA <> " + customer +
            L") B ON B.N = F.N",
    };
    for (const std::wstring& sql : statements)
        if (FAILED(d.session.Execute(sql.c_str()))) {
            d.error = "cannot store the firm's units and links";
            return false;
        }
    // Every unit a row names is stored.
    shvw::CBoundQuery missing;
    LONG count = -1;
    if (shvw::OpenBound(missing, d.session,
                        L"SELECT COUNT(*) FROM SottoBolle WHERE IDUM IS NOT NULL AND IDUM NOT IN (SELECT IDUM FROM UnMis)",
                        {}) != S_OK ||
        missing.MoveFirst() != S_OK || missing.GetValue(1, count) != DBSTATUS_S_OK || count != 0) {
        d.error = "the notes' rows name a unit of measure that is not stored";
        return false;
    }
    return true;
}

bool Fill(Database& d, const std::wstring& connection, bool pg)
{
    if (!bench::OpenSharedDb(d, connection))
        return false;
    // Other customers' notes and invoices moving the same articles in and out of warehouses.
    benchgen::SharedOptions shared;
    shared.customers = 500;
    shared.suppliers = 20;
    shared.articles = 2000;
    shared.deliveryNotes = 5000;
    shared.rowsPerNote = 5;
    shared.firstYear = Year();
    shared.warehouses = 2;
    shared.invoices = 1000;
    shared.photoBytes = 10;
    shared.notesChars = 10;
    benchgen::InvoicingOptions invoicing;
    invoicing.notes = kNotes;
    invoicing.rowsPerNote = kRowsPerNote;
    invoicing.instalments = kInstalments;
    invoicing.year = Year();
    if (!benchgen::GenerateShared(d.session, BRIVOLTA_DATA_DIR, shared, d.error) ||
        !benchgen::GenerateInvoicing(d.session, invoicing, d.keys, d.error) || !FirmData(d))
        return false;
    return pg ? bench::SettlePg(d.session) : SUCCEEDED(d.session.Execute(L"ANALYZE"));
}

Database* ForEngine(benchmark::State& state)
{
    return bench::SharedDbWithPathFor<Database>(state, "invoice_from_notes", Fill);
}

// ---- statements through the provider ----------------------------------------------------------

using Binder = std::function<void(db::Statement&)>;

// A statement prepared and run with its values bound; its rows are read by the caller.
std::unique_ptr<db::Statement> Run(db::Connection& c, const std::string& sql, const Binder& bind, std::string& error)
{
    std::unique_ptr<db::Statement> st;
    if (FAILED(c.Prepare(sql, st))) {
        error = "prepare: " + sql;
        return nullptr;
    }
    if (bind)
        bind(*st);
    if (FAILED(st->Execute())) {
        error = "execute: " + sql;
        return nullptr;
    }
    return st;
}

bool Exec(db::Connection& c, const std::string& sql, const Binder& bind, std::string& error)
{
    return Run(c, sql, bind, error) != nullptr;
}

std::int64_t Count(db::Connection& c, const std::string& sql, long id)
{
    std::string error;
    auto st = Run(c, sql, [id](db::Statement& s) { s.BindInt(1, id); }, error);
    return st && st->MoveNext() == S_OK ? st->GetInt(0) : -1;
}

// Everything an invoice wrote, deleted again in one transaction.
bool DeleteInvoice(Database& d, long id, std::string& error)
{
    db::Connection& c = *d.session.GetConnection();
    const char* const statements[] = {
        "DELETE FROM AssMov WHERE TipoA = 2 AND IDA IN (SELECT IDSottoFattura FROM SottoFatture WHERE IDFattura = ?)",
        "DELETE FROM SottoFatture WHERE IDFattura = ?",
        "DELETE FROM SottoPrimaNota WHERE IDPrimaNota IN (SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?)",
        "DELETE FROM PrimaNota WHERE IDFattura = ?",
        "DELETE FROM AppFatture WHERE IDFattura = ?",
        "DELETE FROM Scadenze WHERE Tipo = 2 AND IDHelper = ?",
        "DELETE FROM Fatture WHERE IDFattura = ?",
    };
    if (FAILED(c.BeginTransaction(db::Isolation::Default))) {
        error = "begin";
        return false;
    }
    for (const char* sql : statements)
        if (!Exec(c, sql, [id](db::Statement& s) { s.BindInt(1, id); }, error)) {
            c.Rollback();
            return false;
        }
    return SUCCEEDED(c.Commit()) || (error = "commit", false);
}

// What both sides must have written for the invoice: every row with its link, one journal entry
// of three lines, the summary and a reminder per instalment.
bool Complete(Database& d, long id, std::string& error)
{
    db::Connection& c = *d.session.GetConnection();
    const struct {
        const char* sql;
        std::int64_t expected;
    } checks[] = {
        {"SELECT COUNT(*) FROM SottoFatture WHERE IDFattura = ?", kRows},
        {"SELECT COUNT(*) FROM AssMov WHERE TipoA = 2 AND TipoDa = 2 AND IDA IN (SELECT IDSottoFattura FROM SottoFatture "
         "WHERE IDFattura = ?)",
         kRows},
        {"SELECT COUNT(*) FROM PrimaNota WHERE IDFattura = ? AND NumProt IS NOT NULL", 1},
        {"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota IN (SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?)",
         3},
        {"SELECT COUNT(*) FROM AppFatture WHERE IDFattura = ? AND Totale > 0", 1},
        {"SELECT COUNT(*) FROM Scadenze WHERE Tipo = 2 AND IDHelper = ?", kInstalments},
    };
    for (const auto& check : checks)
        if (const std::int64_t n = Count(c, check.sql, id); n != check.expected) {
            error = std::string(check.sql) + ": " + std::to_string(n);
            return false;
        }
    return true;
}

// ---- the invoice made in the invoices view -------------------------------------------------------

class InvoiceSession {
public:
    explicit InvoiceSession(Database& d) : m_d(d)
    {
        // A profile of the run's own, kept in memory; the posting's notice is not shown.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
        std::vector<wxString> titles;
        for (int i = 0; i < CFattureView::kColumns; ++i)
            titles.push_back(wxString::Format("Colonna %d", i));
        testenv::AddShownColumns(m_layout, titles, 80);
        m_frame = new testenv::CTestFrame();
        // The view tells the frame of the journal entry after its commit.
        m_frame->Bind(
            wxEVT_VMR_MESSAGE,
            [this](VmrMessageEvent& e) {
                m_committed = Clock::now();
                e.SetResult(0);
            },
            static_cast<int>(WM_UPDATEREG));
        m_view = new CFattureView();
        m_view->m_pColumns = &m_layout;
        m_view->m_session = d.session;
        m_view->m_nIDDitta = d.keys.company;
        const auto year = static_cast<WORD>(Year());
        m_view->m_stFrom = {year, 1, 0, 1, 0, 0, 0, 0};
        m_view->m_stTo = {year, 12, 0, 31, 23, 59, 59, 0};
        m_frame->ShowView(std::unique_ptr<CListView>(m_view), new CModelliDoc());
        testenv::PumpEvents();
    }
    ~InvoiceSession()
    {
        m_frame->Destroy();
        testenv::PumpEvents();
        testenv::DeleteColumns(m_layout);
    }

    // One invoice of all the notes: its id, with the times taken; 0 with the error set.
    long Make(std::string& error)
    {
        m_error.clear();
        m_oks = m_opens = Clock::duration::zero();
        m_firstOk = m_finish = m_committed = Clock::time_point();
        testenv::DriveNextModal<CPropSheetEx>(m_hook, [this](CPropSheetEx& sheet) { Drive(sheet); });
        const long id =
            static_cast<long>(SendMessage(&m_view->GetListCtrl(), WM_RECORDNEW, VIEW_KIND_FATTURE, 0));
        m_hook.onDialog = nullptr;
        error = m_error;
        if (id <= 0 && error.empty())
            error = "no invoice: " + m_hook.last().utf8_string();
        if (error.empty() && m_committed < m_finish)
            error = "the frame was not told of the entry";
        return error.empty() ? id : 0;
    }

    double Seconds() const { return std::chrono::duration<double>(m_committed - m_firstOk).count(); }
    double OkSeconds() const { return std::chrono::duration<double>(m_oks).count(); }
    double FinishSeconds() const { return std::chrono::duration<double>(m_committed - m_finish).count(); }
    double OpenSeconds() const { return std::chrono::duration<double>(m_opens).count(); }
    double PageSeconds() const { return std::chrono::duration<double>(m_finish - m_lastOk).count(); }

private:
    static bool Shown(CPropSheetEx& sheet, int id)
    {
        wxWindow* button = sheet.FindWindow(id);
        return button && button->IsShown() && button->IsEnabled();
    }
    bool Fail(const std::string& what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    // The wizard: customer, causal, every note in the fulfilment dialog, then to Finish.
    void Drive(CPropSheetEx& sheet)
    {
        testenv::PumpEvents();
        auto* first = dynamic_cast<CFirstMov*>(sheet.GetPage(0));
        auto* second = dynamic_cast<CSecondMov*>(sheet.GetPage(1));
        if (!first || !second || !Customer(*first) || !Causal(sheet, *first) || !Listed(*second) || !Notes(*second))
            return; // the sheet is cancelled
        for (int n = 0; n < 6 && !Shown(sheet, ID_WIZFINISH); ++n) {
            testenv::ClickButton(&sheet, ID_WIZNEXT);
            testenv::PumpEvents();
        }
        m_finish = Clock::now();
        if (!testenv::ClickButton(&sheet, ID_WIZFINISH))
            Fail("no Finish: " + m_hook.last().utf8_string());
    }

    bool Causal(CPropSheetEx& sheet, CFirstMov& page)
    {
        CTreeCtrlEx& tree = page.GetTree();
        const wxTreeItemId item = testenv::CausalItem(tree, m_d.keys.invoiceCausal);
        if (!item.IsOk())
            return Fail("the invoicing causal is not offered");
        tree.SelectItem(item);
        testenv::PumpEvents();
        testenv::ClickButton(&sheet, ID_WIZNEXT);
        testenv::PumpEvents();
        return true;
    }

    // The customer: choosing one in the combo empties the fulfilment list (its entries are
    // listed as the page opens), so the invoice comes to the page already made out to it.
    bool Customer(CFirstMov& page)
    {
        MOVIMENTI::DocumentColumns* record = page.Record();
        if (!record)
            return Fail("no record");
        record->m_IDA = m_d.keys.customer;
        record->m_IDAStatus = DBSTATUS_S_OK;
        return true;
    }

    bool Listed(CSecondMov& page)
    {
        return page.FulfilmentList()->GetItemCount() == kNotes || Fail("the customer's notes are not listed");
    }

    // Each note opened from the fulfilment list, every row ticked and OK pressed.
    bool Notes(CSecondMov& page)
    {
        int taken = 0;
        Clock::time_point asked;
        testenv::DriveNextModal<CEvOrdDlg>(m_hook, [this, &taken, &asked](CEvOrdDlg& dialog) {
            m_opens += Clock::now() - asked;
            CListEvOrd& list = dialog.GetList();
            for (int row = 0; row < list.GetItemCount(); ++row)
                testenv::ClickListCell(&list, row, CListEvOrd::kTotale);
            taken += list.GetItemCount();
            const Clock::time_point ok = Clock::now();
            if (m_firstOk == Clock::time_point())
                m_firstOk = ok;
            testenv::ClickButton(&dialog, wxID_OK);
            if (dialog.IsModal())
                Fail("the fulfilment dialog stayed open: " + m_hook.last().utf8_string());
            m_okPressed = ok;
        });
        CListCtrl* list = page.FulfilmentList();
        for (int item = 0; item < list->GetItemCount(); ++item) {
            list->SelectItem(item);
            m_okPressed = Clock::time_point();
            asked = Clock::now();
            page.OnEvadOrd();
            if (m_okPressed == Clock::time_point())
                return Fail("a note was not opened");
            m_oks += Clock::now() - m_okPressed;
            if (!list->GetCheck(item))
                return Fail("a note was not invoiced in full");
        }
        m_lastOk = Clock::now();
        return taken == kRows || Fail("rows taken: " + std::to_string(taken));
    }

    Database& m_d;
    CObArray m_layout;
    testenv::CTestFrame* m_frame = nullptr;
    CFattureView* m_view = nullptr;
    testenv::MessageBoxHook m_hook;
    std::string m_error;
    Clock::time_point m_firstOk, m_okPressed, m_lastOk, m_finish, m_committed;
    Clock::duration m_oks{}, m_opens{};
};

// The toolkit as the program sets it up: Italian, and narrow texts in UTF-8.
bool StartProgramGui()
{
    static const bool started = [] {
        if (!bench::StartGui())
            return false;
        wxInitAllImageHandlers();
        UseToolkitLanguage(wxLANGUAGE_ITALIAN);
        UseUtf8ForNarrowText();
        docviews::InstallEvOrdDlg();
        return true;
    }();
    return started;
}

void BM_ViewInvoice(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    Database* d = ForEngine(state);
    if (!d || !StartProgramGui())
        return state.SkipWithError("no database of this engine, or no display for the program's windows");
    InvoiceSession run(*d);
    double oks = 0, finish = 0, opens = 0, pages = 0;
    for (auto _ : state) {
        std::string error;
        const long id = run.Make(error);
        if (id <= 0 || !Complete(*d, id, error)) {
            state.SkipWithError(error.c_str());
            if (id > 0)
                DeleteInvoice(*d, id, error);
            return;
        }
        state.SetIterationTime(run.Seconds());
        oks += run.OkSeconds();
        finish += run.FinishSeconds();
        opens += run.OpenSeconds();
        pages += run.PageSeconds();
        if (!DeleteInvoice(*d, id, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["oks_ms"] = n > 0 ? oks / n * 1000 : 0;
    state.counters["finish_ms"] = n > 0 ? finish / n * 1000 : 0;
    state.counters["opens_ms"] = n > 0 ? opens / n * 1000 : 0;
    state.counters["pages_ms"] = n > 0 ? pages / n * 1000 : 0;
}

// ---- the library's own work without its windows ----------------------------------------------------

// The same invoice by the code the windows run, called in their order: the header page's
// number; per note the dialog's list read, and its OK's check and writes in a savepoint; the
// number confirmed at Finish; the save after the sheet; the commit. What of the view's figure is
// the library's work on the database rather than its windows'.
class LibraryInvoice {
public:
    explicit LibraryInvoice(Database& d) : m_s(d.session), m_keys(d.keys) {}

    long Write(std::string& error)
    {
        const long id = Run();
        if (id <= 0) {
            if (m_s.IsTransactionActive())
                m_s.Abort();
            error = "the library's invoice failed";
        }
        return id;
    }

private:
    long Run()
    {
        if (m_s.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
            return 0;
        auto record = std::make_unique<MOVIMENTI::CFattureSet>();
        record->m_IDFatturaParam = 0;
        if (record->OpenRowset(m_s) != S_OK)
            return 0;
        const auto year = static_cast<WORD>(Year());
        docviews::FillNewHeader(*record, m_keys.company, {year, 1, 0, 1, 0, 0, 0, 0}, {year, 12, 0, 31, 23, 59, 59, 0}, 0);
        record->m_IDCausale = m_keys.invoiceCausal;
        record->m_IDA = m_keys.customer;
        record->m_IDPagamento = m_keys.payment;
        record->m_IDCausaleStatus = record->m_IDAStatus = record->m_IDPagamentoStatus = DBSTATUS_S_OK;
        docpages::DocNumberToConfirm number;
        number.invoice = number.proposed = true;
        number.idDitta = m_keys.company;
        number.idCausale = m_keys.invoiceCausal;
        number.data = record->m_Data;
        number.numero = docpages::NextDocNumber(m_s, true, m_keys.company, Year(), 1);
        wcsncpy(record->m_Numero, number.numero.wc_str(), std::size(record->m_Numero) - 1);
        record->m_NumeroStatus = DBSTATUS_S_OK;
        if (record->Insert(1) != S_OK)
            return 0;
        const LONG id = record->m_IDFattura;
        for (long note : m_keys.notes)
            if (!Take(id, note))
                return 0;
        number.idDoc = id;
        if (docpages::ConfirmDocNumber(m_s, number) != docpages::NumberConfirm::Kept)
            return 0;
        testenv::PostingScript host;
        docviews::InvoiceSave save;
        if (docviews::SaveInvoice(m_s, m_keys.company, *record, host, save) != S_OK)
            return 0;
        record.reset();
        return m_s.Commit() == S_OK ? id : 0;
    }

    // One note: its open rows listed, all of them taken in a savepoint.
    bool Take(LONG id, long note)
    {
        std::vector<docviews::OpenSourceRow> rows;
        if (docviews::ReadOpenSourceRows(m_s, m_keys.company, note, true, rows) != S_OK)
            return false;
        std::vector<docpages::TakenRow> taken;
        for (const docviews::OpenSourceRow& row : rows)
            taken.push_back({row.id, row.open});
        const docpages::PartyKinds kinds = docpages::ReadPartyKinds(m_s, m_keys.invoiceCausal, true);
        docpages::FulfilDoc doc;
        doc.idDitta = m_keys.company;
        doc.invoice = true;
        doc.source = 1;
        doc.idDoc = id;
        doc.idA = m_keys.customer;
        doc.tipoFatt = kinds.tipoFatt;
        doc.tipoDa = kinds.tipoDa;
        doc.tipoA = kinds.tipoA;
        db::CSavepoint guard(m_s);
        docviews::TakenCheck check = docviews::TakenCheck::Free;
        return guard.Start() == S_OK && docviews::CheckTakenRows(m_s, true, taken, check) == S_OK &&
               check == docviews::TakenCheck::Free &&
               docpages::FulfilTakenRows(m_s, doc, note, taken, COleDateTime::GetCurrentTime()) == S_OK &&
               SUCCEEDED(guard.Release());
    }

    db::CSession& m_s;
    const benchgen::InvoicingKeys& m_keys;
};

// ---- the same writes by hand ----------------------------------------------------------------------

DBTIMESTAMP Stamp(const COleDateTime& t)
{
    DBTIMESTAMP s{};
    t.GetAsDBTIMESTAMP(s);
    return s;
}

class RawInvoice {
public:
    RawInvoice(rawsql::Connection& c, const benchgen::InvoicingKeys& keys) : m_c(c), m_keys(keys) {}

    // The invoice written in one transaction; its id, 0 with the error set.
    long Write(std::string& error)
    {
        m_error.clear();
        m_rows.clear();
        m_today = COleDateTime::GetCurrentTime();
        m_today = COleDateTime(m_today.GetYear(), m_today.GetMonth(), m_today.GetDay(), 0, 0, 0);
        const bool ok = m_c.Begin() && Header() && Rows() && Entry() && Stock() && Summary() && Reminders() &&
                        m_c.Commit();
        if (!ok) {
            m_c.Rollback();
            error = m_error.empty() ? "transaction" : m_error;
            return 0;
        }
        return m_id;
    }

private:
    struct Row {
        long article = 0, iva = 0;
        double qt = 0, discount = 0;
        std::int64_t price = 0; // ten-thousandths
    };

    using RawBinder = std::function<void(rawsql::Statement&)>;
    // A statement run with its values bound; its rows are read by the caller, who closes it.
    rawsql::Statement* Query(const std::string& sql, const RawBinder& bind)
    {
        rawsql::Statement* st = m_c.Prepare(sql);
        if (!st) {
            m_error = "prepare: " + sql;
            return nullptr;
        }
        bind(*st);
        if (!st->Execute()) {
            m_error = "execute: " + sql;
            return nullptr;
        }
        return st;
    }
    bool Do(const std::string& sql, const RawBinder& bind)
    {
        rawsql::Statement* st = Query(sql, bind);
        if (st)
            st->Close();
        return st != nullptr;
    }
    rawsql::Statement* Prepared(const std::string& sql)
    {
        rawsql::Statement* st = m_c.Prepare(sql);
        if (!st)
            m_error = "prepare: " + sql;
        return st;
    }
    // The numbering lock of a series, held to the end of the transaction (on a server: an
    // advisory lock on PostgreSQL, the series' row of the numbering table on MariaDB; the file's
    // writer lock is the transaction's own).
    bool Lock(const std::string& series)
    {
        if (Engine() == db::Engine::MariaDB)
            return Do(std::string("INSERT INTO ") + db::kNumberingTable +
                          " (Series) VALUES (?) ON DUPLICATE KEY UPDATE Series = VALUES(Series)",
                      [&series](rawsql::Statement& s) { s.BindText(1, series); });
        if (Engine() == db::Engine::SQLite)
            return true;
        const std::int64_t key = db::NumberingKey(series);
        return Do("SELECT pg_advisory_xact_lock(?)", [key](rawsql::Statement& s) { s.BindInt(1, key); });
    }
    db::Engine Engine() const
    {
        return m_c.IsMaria() ? db::Engine::MariaDB : m_c.IsServer() ? db::Engine::PostgreSQL : db::Engine::SQLite;
    }
    bool Key(std::int64_t& key) { return m_c.LastInsertedKey(key) || (m_error = "key", false); }
    // The company and the invoice's year, from its first to its last moment, from marker `first` on.
    void BindYear(rawsql::Statement& s, int first) const
    {
        const int year = m_today.GetYear();
        s.BindInt(first, m_keys.company);
        s.BindDate(first + 1, Stamp(COleDateTime(year, 1, 1, 0, 0, 0)));
        s.BindDate(first + 2, Stamp(COleDateTime(year, 12, 31, 23, 59, 59)));
    }

    // The number under the series' lock, and the header.
    bool Header()
    {
        if (!Lock(db::NumberingSeries("Fatture", m_keys.company, 1, m_today.GetYear())))
            return false;
        auto highest = Query("SELECT " + db::MaxWholeNumberSql(Engine(), "Numero") +
                                 " FROM Fatture WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND IDCausale IN (SELECT "
                                 "IDCausale FROM Causali WHERE Numerazione = 1)",
                             [&](rawsql::Statement& s) { BindYear(s, 1); });
        if (!highest)
            return false;
        const std::int64_t number = highest->MoveNext() && !highest->IsNull(0) ? highest->GetInt(0) + 1 : 1;
        highest->Close();
        m_numero = std::to_string(number);
        if (!Do("INSERT INTO Fatture (IDDitta, IDCausale, Numero, Data, IDA, IDPagamento, Valuta, NumColli, Aspetto, "
                "Descrizione) VALUES (?, ?, ?, ?, ?, ?, 1, 1, 'VISIBILE', ?)",
                [&](rawsql::Statement& s) {
                    s.BindInt(1, m_keys.company);
                    s.BindInt(2, m_keys.invoiceCausal);
                    s.BindText(3, m_numero);
                    s.BindDate(4, Stamp(m_today));
                    s.BindInt(5, m_keys.customer);
                    s.BindInt(6, m_keys.payment);
                    s.BindText(7, "Fattura differita");
                }))
            return false;
        std::int64_t key = 0;
        if (!Key(key))
            return false;
        m_id = static_cast<long>(key);
        return true;
    }

    // Each note's rows still open, copied with a link each.
    bool Rows()
    {
        rawsql::Statement* insert = Prepared("INSERT INTO SottoFatture (IDFattura, IDArticolo, Descrizione, Qt, Prezzo, IDUM, IDIva, "
                               "IDVariante, Sconto1, Sconto2, Sconto3, Provvigione, NumLotto) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?)");
        rawsql::Statement* link = Prepared("INSERT INTO AssMov (IDA, IDDa, Qt, TipoA, TipoDa) VALUES (?, ?, ?, 2, 2)");
        if (!insert || !link)
            return false;
        for (long note : m_keys.notes) {
            auto rows = Query("SELECT IDSottoBolla, IDArticolo, Descrizione, Qt, Prezzo, IDUM, IDIva, IDVariante, Sconto1, "
                              "Sconto2, Sconto3, Provvigione, NumLotto, (SELECT SUM(Qt) FROM AssMov WHERE TipoDa = 2 AND "
                              "IDDa = SottoBolle.IDSottoBolla) FROM SottoBolle WHERE IDBolla = ? ORDER BY IDSottoBolla" +
                                  // The source rows held against another workstation carrying them meanwhile.
                                  std::string(Engine() != db::Engine::SQLite ? " FOR UPDATE" : ""),
                              [note](rawsql::Statement& s) { s.BindInt(1, note); });
            if (!rows)
                return false;
            while (rows->MoveNext()) {
                const double open = rows->GetDouble(3) - (rows->IsNull(13) ? 0.0 : rows->GetDouble(13));
                if (!(open > 0))
                    continue;
                Row row{rows->GetInt(1), rows->IsNull(6) ? 0 : static_cast<long>(rows->GetInt(6)), open,
                        rows->IsNull(8) ? 0.0 : rows->GetDouble(8), rows->IsNull(4) ? 0 : rows->GetCurrency(4)};
                insert->BindInt(1, m_id);
                for (int column = 1; column <= 12; ++column) {
                    const int at = column + 1;
                    if (rows->IsNull(column))
                        insert->BindNull(at);
                    else if (column == 2 || column == 12)
                        insert->BindText(at, rows->GetText(column));
                    else if (column == 3)
                        insert->BindDouble(at, open);
                    else if (column == 4)
                        insert->BindCurrency(at, row.price);
                    else if (column >= 8 && column <= 11)
                        insert->BindDouble(at, rows->GetDouble(column));
                    else
                        insert->BindInt(at, rows->GetInt(column));
                }
                std::int64_t key = 0;
                if (!insert->Execute() || !Key(key))
                    return false;
                link->BindInt(1, key);
                link->BindInt(2, rows->GetInt(0));
                link->BindDouble(3, open);
                if (!link->Execute())
                    return false;
                m_rows.push_back(row);
            }
        }
        return true;
    }

    // The journal entry under its number's and protocol's locks: revenues, VAT, the customer.
    bool Entry()
    {
        const int year = m_today.GetYear();
        const std::string key = std::to_string(m_keys.company) + "." + std::to_string(year) + ".";
        if (!Lock("PrimaNota.Numero." + key + "1") ||
            !Lock("PrimaNota.NumProt." + key + std::to_string(m_keys.vatRegister)))
            return false;
        auto highest = Query("SELECT " + db::MaxWholeNumberSql(Engine(), "Numero") +
                                 ", (SELECT MAX(NumProt) FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND "
                                 "IDRegIva = ?) FROM PrimaNota WHERE IDDitta = ? AND Data BETWEEN ? AND ? AND "
                                 "Numerazione = 1",
                             [&](rawsql::Statement& s) {
                                 BindYear(s, 1);
                                 s.BindInt(4, m_keys.vatRegister);
                                 BindYear(s, 5);
                             });
        if (!highest || !highest->MoveNext())
            return false;
        const std::int64_t numero = highest->IsNull(0) ? 1 : highest->GetInt(0) + 1;
        const std::int64_t protocol = highest->IsNull(1) ? 1 : highest->GetInt(1) + 1;
        highest->Close();
        if (!Do("INSERT INTO PrimaNota (Data, Descrizione, IDDitta, IDFattura, Numerazione, Numero, NumProt, IDRegIva) "
                "VALUES (?, 'Fattura differita', ?, ?, 1, ?, ?, ?)",
                [&](rawsql::Statement& s) {
                    s.BindDate(1, Stamp(m_today));
                    s.BindInt(2, m_keys.company);
                    s.BindInt(3, m_id);
                    s.BindText(4, std::to_string(numero));
                    s.BindInt(5, protocol);
                    s.BindInt(6, m_keys.vatRegister);
                }))
            return false;
        std::int64_t entry = 0;
        if (!Key(entry))
            return false;
        // Each row to the cent, the VAT on their sum (one code) to the cent, as the invoice prints them.
        m_net = 0;
        for (const Row& row : m_rows)
            m_net += std::llround(static_cast<double>(row.price) * row.qt * (1 - row.discount) / 100.0) * 100;
        m_tax = std::llround(static_cast<double>(m_net) * 0.22 / 100.0) * 100;
        const struct {
            long conto;
            int dare;
            long ana;
            std::int64_t amount;
            long iva;
        } lines[] = {{m_keys.revenueAccount, 0, m_keys.customer, m_net, 0},
                     {m_keys.vatRegister, 0, m_keys.vat, m_tax, m_keys.vat},
                     {m_keys.customerAccount, 1, m_keys.customer, m_net + m_tax, 0}};
        rawsql::Statement* insert = Prepared("INSERT INTO SottoPrimaNota (Arrotondamento, DarAve, IDAna, IDConto, IDPrimaNota, Importo, "
                               "IDIva) VALUES (0, ?, ?, ?, ?, ?, ?)");
        if (!insert)
            return false;
        for (const auto& line : lines) {
            insert->BindInt(1, line.dare);
            insert->BindInt(2, line.ana);
            insert->BindInt(3, line.conto);
            insert->BindInt(4, entry);
            insert->BindCurrency(5, line.amount);
            if (line.iva)
                insert->BindInt(6, line.iva);
            else
                insert->BindNull(6);
            if (!insert->Execute())
                return false;
        }
        return true;
    }

    // Each article's loads, unloads and their values over every movement, written to its row as
    // the program keeps them: quantities in the article's base unit, a row without a price at
    // the list price, the second unit by the article's weight.
    bool Stock()
    {
        std::set<long> articles;
        for (const Row& row : m_rows)
            articles.insert(row.article);
        const db::Engine engine = Engine();
        const std::string base = "(CASE WHEN M.IDUM <> A.IDUMBase AND A.PesoSpec > 0 THEN M.Qt / A.PesoSpec ELSE M.Qt END)";
        const std::string value = "(CASE WHEN M.Prezzo IS NULL THEN COALESCE(V.Prezzo, A.Prezzo) * " + base +
                                  " ELSE M.Prezzo * M.Qt END)";
        const std::string figuresSql =
            "SELECT COALESCE(SUM(CASE WHEN M.TipoA = 2 THEN " + base + " END), 0), COALESCE(SUM(CASE WHEN M.TipoDa = 3 "
            "THEN " + base + " END), 0), " + db::ExactSumSql(engine, "CASE WHEN M.TipoA = 2 THEN " + value + " END") +
            ", " + db::ExactSumSql(engine, "CASE WHEN M.TipoDa = 3 THEN " + value + " END") +
            ", MAX(A.PesoSpec) FROM (SELECT SottoBolle.Qt AS Qt, SottoBolle.Prezzo AS Prezzo, SottoBolle.IDUM AS IDUM, "
            "SottoBolle.IDVariante AS IDVariante, CauMag.TipoDa AS TipoDa, CauMag.TipoA AS TipoA FROM (SottoBolle "
            "INNER JOIN Bolle ON SottoBolle.IDBolla = Bolle.IDBolla) INNER JOIN CauMag ON Bolle.IDCausale = "
            "CauMag.IDCausale WHERE SottoBolle.IDArticolo = ? AND Bolle.Data <= ? AND (CauMag.TipoA = 2 OR "
            "CauMag.TipoDa = 3) UNION ALL SELECT SottoFatture.Qt, SottoFatture.Prezzo, SottoFatture.IDUM, "
            "SottoFatture.IDVariante, CauMag.TipoDa, CauMag.TipoA FROM ((SottoFatture INNER JOIN Fatture ON "
            "SottoFatture.IDFattura = Fatture.IDFattura) INNER JOIN CauFatt ON Fatture.IDCausale = CauFatt.IDCausale) "
            "INNER JOIN CauMag ON CauFatt.IDCauMag = CauMag.IDCausale WHERE CauFatt.TipoFatt = 1 AND "
            "SottoFatture.IDArticolo = ? AND Fatture.Data <= ? AND (CauMag.TipoA = 2 OR CauMag.TipoDa = 3)) M "
            "LEFT JOIN Articoli A ON A.IDArticolo = ? LEFT JOIN VarArt V ON V.IDVarArt = M.IDVariante";
        rawsql::Statement* figures = Prepared(figuresSql);
        rawsql::Statement* update = Prepared("UPDATE Giacenze SET Carico1 = ?, Scarico1 = ?, Giacenza1 = ?, Carico2 = ?, Scarico2 = ?, "
                               "Giacenza2 = ?, ValCarico = ?, ValScarico = ?, ValGiacenza = ? WHERE IDArticolo = ?");
        if (!figures || !update)
            return false;
        // On the server each article's row is locked before its figures are summed: another
        // workstation refreshing the same article waits, and then sums with its movements too
        // (the file's writer lock holds the whole transaction anyway).
        rawsql::Statement* lock =
            Engine() != db::Engine::SQLite ? Prepared("SELECT IDArticolo FROM Giacenze WHERE IDArticolo = ? FOR UPDATE")
                                           : nullptr;
        if (Engine() != db::Engine::SQLite && !lock)
            return false;
        const DBTIMESTAMP now = Stamp(COleDateTime::GetCurrentTime());
        for (long article : articles) {
            if (lock) {
                lock->BindInt(1, article);
                if (!lock->Execute())
                    return false;
                lock->Close();
            }
            figures->BindInt(1, article);
            figures->BindDate(2, now);
            figures->BindInt(3, article);
            figures->BindDate(4, now);
            figures->BindInt(5, article);
            if (!figures->Execute() || !figures->MoveNext())
                return false;
            const double loaded = figures->IsNull(0) ? 0.0 : figures->GetDouble(0);
            const double unloaded = figures->IsNull(1) ? 0.0 : figures->GetDouble(1);
            const std::int64_t loadValue = figures->IsNull(2) ? 0 : figures->GetInt(2);
            const std::int64_t unloadValue = figures->IsNull(3) ? 0 : figures->GetInt(3);
            const double weight = figures->IsNull(4) ? 1.0 : figures->GetDouble(4);
            figures->Close();
            const double values[] = {loaded, unloaded, loaded - unloaded, loaded * weight, unloaded * weight,
                                     (loaded - unloaded) * weight};
            for (int i = 0; i < 6; ++i)
                update->BindDouble(i + 1, values[i]);
            update->BindCurrency(7, loadValue);
            update->BindCurrency(8, unloadValue);
            update->BindCurrency(9, loadValue - unloadValue);
            update->BindInt(10, article);
            if (!update->Execute())
                return false;
        }
        return true;
    }

    // The summary row with the parties' and the causal's names.
    bool Summary()
    {
        auto names = Query("SELECT Clienti.RagSoc, Causali.Descrizione FROM Clienti, Causali WHERE Clienti.IDCliente = ? "
                           "AND Causali.IDCausale = ?",
                           [&](rawsql::Statement& s) {
                               s.BindInt(1, m_keys.customer);
                               s.BindInt(2, m_keys.invoiceCausal);
                           });
        if (!names || !names->MoveNext())
            return false;
        m_customer = std::string(names->GetText(0));
        const std::string causal(names->GetText(1));
        names->Close();
        return Do("INSERT INTO AppFatture (IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, Numerazione) VALUES "
                  "(?, '', ?, ?, ?, ?, ?, 1)",
                  [&](rawsql::Statement& s) {
                      s.BindInt(1, m_id);
                      s.BindText(2, m_customer);
                      s.BindText(3, causal);
                      s.BindCurrency(4, m_net);
                      s.BindCurrency(5, m_tax);
                      s.BindCurrency(6, m_net + m_tax);
                  });
    }

    // A reminder a month apart per instalment, moved back off Saturdays and Sundays, from the
    // company's start of work.
    bool Reminders()
    {
        auto company = Query("SELECT GiorniLav, OraInizioLavoro FROM Ditte WHERE IDDitta = ?",
                             [&](rawsql::Statement& s) { s.BindInt(1, m_keys.company); });
        if (!company || !company->MoveNext())
            return false;
        const std::string days(company->IsNull(0) ? std::string_view() : company->GetText(0));
        DBTIMESTAMP start{};
        company->GetDate(1, start);
        company->Close();
        rawsql::Statement* insert = Prepared("INSERT INTO Scadenze (Tipo, IDHelper, IDDitta, DataInit, DataEnd, Oggetto, Descrizione, "
                               "Chiuso, Ricorsivo) VALUES (2, ?, ?, ?, ?, 'Scadenza Rata', ?, 0, 0)");
        if (!insert)
            return false;
        const std::int64_t rate = (m_net + m_tax) / kInstalments;
        for (int n = 1; n <= kInstalments; ++n) {
            const int month = m_today.GetMonth() - 1 + n;
            COleDateTime due(m_today.GetYear() + month / 12, month % 12 + 1, std::min(m_today.GetDay(), 28), 0, 0, 0);
            while (days.size() >= 7 && days[static_cast<std::size_t>((due.GetDayOfWeek() + 5) % 7)] == '0')
                due -= COleDateTimeSpan(1.0);
            const COleDateTime from = due + COleDateTimeSpan(0, start.hour, start.minute, 0);
            insert->BindInt(1, m_id);
            insert->BindInt(2, m_keys.company);
            insert->BindDate(3, Stamp(from));
            insert->BindDate(4, Stamp(from + COleDateTimeSpan(0, 2, 0, 0)));
            insert->BindText(5, "Sta per scadere la rata N." + std::to_string(n) + " dell'ammontare di " +
                                    std::to_string(rate / 10000) + " del cliente " + m_customer +
                                    ", riguardante la fattura N." + m_numero);
            if (!insert->Execute())
                return false;
        }
        return true;
    }

    rawsql::Connection& m_c;
    const benchgen::InvoicingKeys& m_keys;
    std::string m_error, m_numero, m_customer;
    COleDateTime m_today;
    long m_id = 0;
    std::vector<Row> m_rows;
    std::int64_t m_net = 0, m_tax = 0;
};

// The library's invoice against the hand-written one, their rounds interleaved. Each round's
// invoice is checked and deleted again before the next side's turn, untimed.
void BM_LibraryStatements(benchmark::State& state)
{
    if (bench::SkipWithoutServer(state, state.range(0)))
        return;
    Database* d = ForEngine(state);
    // The toolkit's texts and language as the program has them, as on the view's side.
    if (!d || !StartProgramGui())
        return state.SkipWithError("no database of this engine, or no display for the program's windows");
    const std::unique_ptr<rawsql::Connection> connection =
        rawsql::Connection::Beside(d->session, d->path);
    if (!connection) {
        state.SkipWithError("the hand-written statements cannot open the database");
        return;
    }
    LibraryInvoice library(*d);
    RawInvoice raw(*connection, d->keys);
    long written = 0;
    std::string error;
    const auto write = [&error, &written](auto& writer) {
        if (error.empty())
            written = writer.Write(error);
        return written;
    };
    // What the side before wrote: checked, then deleted.
    const auto settle = [&] {
        if (written > 0 && error.empty())
            Complete(*d, written, error);
        if (written > 0)
            DeleteInvoice(*d, written, error);
        written = 0;
    };
    bench::Interleave(
        state, bench::ClockFor(state.range(0)), [&] { return write(library); }, [&] { return write(raw); }, settle);
    settle();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

} // namespace

// Argument 0: SQLite; 1: PostgreSQL; 2: MariaDB. The view's figure is timed by the clock over the span it
// measures; the library's and the statements' as Interleave does.
BENCHMARK(BM_ViewInvoice)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LibraryStatements)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
