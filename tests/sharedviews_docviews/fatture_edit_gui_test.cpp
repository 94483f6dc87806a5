// The invoices view opening a stored invoice in the tabbed sheet, and both document views
// completing a row another program wrote, under Xvfb on both engines: which invoice opens and
// with which pages, what OK stores again (the journal entry in place, the reminders replaced,
// the stock of a warehouse invoice's articles), what a completion stores into the same row and
// what doing it twice leaves, the refusals before any sheet, and cancelling.
#include "DocViewGui.h"

#include "ListFilters.h"
#include "LockWaiters.h"
#include "OwnServer.h"
#include "PostingScript.h"
#include "TwoWorkstations.h"
#include "accounting/PNPosting.h"
#include "data/FattureSet.h"
#include "db/LockWait.h"
#include "db/NumberingLock.h"
#include "docpages/DocNumbering.h"
#include "docviews/BolleView.h"
#include "docviews/DocSummary.h"
#include "docviews/FattureView.h"
#include "docviews/InvoiceSave.h"
#include "framework/BoundQuery.h"

#include "win/profile.h"

#include <wx/datectrl.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using docviewstest::DocViewGuiTest;

namespace {

using std::to_wstring;
using Told = std::vector<std::tuple<UINT, long, long>>;

class FattureEditTest : public DocViewGuiTest {
protected:
    void SetUp() override
    {
        DocViewGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A profile in memory, the posting's success notice already turned off.
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
        frame->RecordMessages(WM_UPDATESCADENZE);
        const std::wstring d = to_wstring(fx.ditta);
        // Two monthly instalments.
        rate = Insert(L"Pagamenti", L"IDPagamento", L"Codice, Descrizione, IDDitta, AggScad, Rate, TipoRate",
                      L"'R2', 'Due rate mensili', " + d + L", 1, 2, 1");
        // An accompanying invoice that leaves the warehouse with its goods.
        uscita = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                        L"'FAV', 'Fattura accompagnatoria di vendita', " + d + L", 0, 2");
        Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt",
               L"1, " + to_wstring(C("vendita")) + L", " + to_wstring(uscita) + L", 1");
        // A sale's account rows: revenues, the VAT register, the customer.
        const long clienti = Conto(L"10", (1L << 16) | 1), registro = Conto(L"20", (3L << 16) | 2),
                   ricavi = Conto(L"40", 3);
        for (long causal : {C("fatturaClienti"), uscita})
            for (const auto& [conto, dare] : {std::pair{ricavi, 0}, {registro, 0}, {clienti, 1}})
                Exec(L"INSERT INTO CauConti (IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot) SELECT IDCauFatt, " +
                     to_wstring(conto) + L", " + to_wstring(dare) + L", 0, 0 FROM CauFatt WHERE IDCausale = " +
                     to_wstring(causal));
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }
    long Conto(const std::wstring& codice, long tipo)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                      to_wstring(fx.ditta) + L", '" + codice + L"', 'Conto " + codice + L"', 'Conto " + codice +
                          L"', 0, 0, " + to_wstring(tipo));
    }

    static void Ok(CPropSheetEx& sheet) { EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_OK)); }
    static void Cancel(CPropSheetEx& sheet) { EXPECT_TRUE(testenv::ClickButton(&sheet, wxID_CANCEL)); }
    // An invoice row as another program (or an earlier save) leaves it, with a row of each
    // article at 100 each; `data` an SQL literal.
    long Invoice(long causal, const std::wstring& data, long ditta = 0, const std::wstring& numero = L"5",
                 std::vector<long> articles = {})
    {
        const bool warehouse = causal == uscita;
        const long id = Insert(
            L"Fatture", L"IDFattura",
            L"Aspetto, Data, Descrizione, IDCausale, IDDa, IDA, IDDitta, IDPagamento, NumColli, Numero, Valuta",
            L"'VISIBILE', " + data + L", 'Fattura di prova', " + to_wstring(causal) + L", " +
                (warehouse ? to_wstring(fx.magazzino) : std::wstring(L"NULL")) + L", " +
                to_wstring(fx.clienti.at("C1")) + L", " + to_wstring(ditta ? ditta : fx.ditta) + L", " +
                to_wstring(rate) + L", 1, '" + numero + L"', 1");
        for (long article : articles.empty() ? std::vector<long>{fx.articolo} : articles)
            Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, IDArticolo, IDUM, IDIva, Qt, Prezzo",
                   to_wstring(id) + L", " + to_wstring(article) + L", " + to_wstring(fx.umPezzi) + L", " +
                       to_wstring(fx.iva) + L", 1, 100");
        return id;
    }
    // The stored invoice saved as the view saves it after the sheet, committed.
    docviews::InvoiceSave SaveAs(long id, docviews::InvoiceSaveKind kind)
    {
        docviews::InvoiceSave save;
        save.kind = kind;
        EXPECT_EQ(m_session.StartTransaction(), S_OK);
        {
            MOVIMENTI::CFattureSet record;
            record.m_IDFatturaParam = id;
            EXPECT_EQ(record.OpenRowset(m_session), S_OK);
            EXPECT_EQ(record.MoveFirst(), S_OK);
            testenv::PostingScript script;
            EXPECT_EQ(docviews::SaveInvoice(m_session, fx.ditta, record, script, save), S_OK);
        }
        EXPECT_EQ(m_session.Commit(), S_OK);
        return save;
    }
    // An invoice stored with all a new one gets: its entry, stock, summary and reminders.
    long Saved(long causal, const std::wstring& numero, std::vector<long> articles = {})
    {
        const long id = Invoice(causal, L"'2026-03-16 00:00:00'", 0, numero, std::move(articles));
        SaveAs(id, docviews::InvoiceSaveKind::New);
        return id;
    }

    struct Entry {
        long id = 0;
        std::wstring numero;
        long numProt = 0;
        long long lines = 0, firstLine = 0;
    };
    std::vector<Entry> Entries(long fattura)
    {
        std::vector<LONG> ids;
        EXPECT_TRUE(shvw::ReadIds(m_session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura = ?", {LONG(fattura)},
                                  ids));
        std::vector<Entry> entries;
        for (LONG id : ids) {
            Entry e;
            e.id = id;
            shvw::CBoundQuery q;
            EXPECT_EQ(shvw::OpenBound(q, m_session, L"SELECT Numero, NumProt FROM PrimaNota WHERE IDPrimaNota = ?",
                                      {id}),
                      S_OK);
            EXPECT_EQ(q.MoveFirst(), S_OK);
            LONG prot = 0;
            q.GetValue(1, e.numero);
            q.GetValue(2, prot);
            e.numProt = prot;
            const std::wstring lines = L" FROM SottoPrimaNota WHERE IDPrimaNota = " + to_wstring(id);
            e.lines = Scalar((L"SELECT COUNT(*)" + lines).c_str());
            e.firstLine = Scalar((L"SELECT MIN(IDSottoPrimaNota)" + lines).c_str());
            entries.push_back(e);
        }
        return entries;
    }
    // The invoice's reminders by due date: key and start ("yyyy-mm-dd hh:mm").
    std::vector<std::pair<long, std::string>> Reminders(long fattura)
    {
        shvw::CBoundQuery q;
        EXPECT_EQ(shvw::OpenBound(q, m_session,
                                  L"SELECT IDScadenza, DataInit FROM Scadenze WHERE Tipo = 2 AND IDHelper = ? ORDER BY "
                                  L"DataInit",
                                  {LONG(fattura)}),
                  S_OK);
        std::vector<std::pair<long, std::string>> out;
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext()) {
            LONG id = 0;
            DBTIMESTAMP t{};
            q.GetValue(1, id);
            q.GetValue(2, t);
            char text[48];
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
            out.emplace_back(id, text);
        }
        return out;
    }
    static std::vector<std::string> Dates(const std::vector<std::pair<long, std::string>>& reminders)
    {
        std::vector<std::string> dates;
        for (const auto& r : reminders)
            dates.push_back(r.second);
        return dates;
    }
    // What the frame was told, in order.
    Told Messages() const
    {
        Told told;
        for (const auto& m : frame->GetMessages())
            if (m.message == WM_UPDATEEVASIONE || m.message == WM_UPDATEALLDATA || m.message == WM_ENDTRANSACTION ||
                m.message == WM_UPDATESCADENZE || m.message == WM_UPDATEREG)
                told.emplace_back(m.message, static_cast<long>(m.wParam), static_cast<long>(m.lParam));
        return told;
    }
    long long Rows(const std::wstring& sql) { return Scalar((L"SELECT COUNT(*) FROM " + sql).c_str()); }
    void Summary(long fattura)
    {
        wxString phrase;
        ASSERT_EQ(docviews::CalcFattura(m_session, fx.ditta, fattura, phrase), S_OK);
    }

    long rate = 0, uscita = 0;
};

TEST_P(FattureEditTest, OnlyOneListedInvoiceOpensAndCancelKeepsItAsItWas)
{
    const long a = Invoice(C("fatturaClienti"), L"'2026-04-01 00:00:00'", 0, L"5");
    const long b = Invoice(C("fatturaClienti"), L"'2026-04-02 00:00:00'", 0, L"6");
    Summary(a);
    Summary(b);
    auto* view = Show<CFattureView>();
    CListCtrl& list = view->GetListCtrl();
    ASSERT_EQ(list.GetItemCount(), 2);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, 0), 0);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, fx.fattura), 0); // stored without its summary: not listed
    EXPECT_EQ(sheets, 0);
    EXPECT_TRUE(hook.messages().empty());

    // A double click opens the row's invoice; cancel takes back what the pages wrote.
    long opened = 0;
    Driving(
        [&] {
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
            activated.SetIndex(view->GetDataRow(b));
            activated.SetEventObject(&list);
            list.GetEventHandler()->ProcessEvent(activated);
            return 0;
        },
        [&](CPropSheetEx& sheet) {
            EXPECT_FALSE(sheet.IsWizard());
            opened = Second(sheet)->m_pFattura->m_IDFattura;
            m_session.Execute((L"DELETE FROM SottoFatture WHERE IDFattura = " + to_wstring(b)).c_str());
            Cancel(sheet);
        });
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(opened, b);
    EXPECT_EQ(Rows(L"SottoFatture WHERE IDFattura = " + to_wstring(b)), 1);
    EXPECT_EQ(Rows(L"PrimaNota"), 0);
    EXPECT_EQ(Messages(), (Told{{WM_ENDTRANSACTION, 0, 0}}));
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(FattureEditTest, AnAccompanyingInvoiceWithoutTransportDataShowsHeaderAndRowsOnly)
{
    struct Case {
        const char* causal;
        int pages;
    } cases[] = {{"accompagnatoriaSemplice", 2}, {"accompagnatoria", 4}, {"fatturaClienti", 4}};
    auto* view = Show<CFattureView>();
    int n = 0;
    for (const Case& c : cases) {
        const long id = Invoice(C(c.causal), L"'2026-04-01 00:00:00'", 0, to_wstring(10 + n++));
        Summary(id);
        view->FillData();
        int pages = 0;
        bool forth = true, firstShown = true, busy = true;
        Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
            busy = wxIsBusy(); // the user edits with the plain cursor
            pages = sheet.GetPageCount();
            forth = Forth(sheet) != nullptr;
            firstShown = dynamic_cast<CFirstMov*>(sheet.GetPage(0)) != nullptr;
            EXPECT_NE(Second(sheet), nullptr);
            Cancel(sheet);
        });
        EXPECT_EQ(pages, c.pages) << c.causal;
        EXPECT_EQ(forth, c.pages == 4) << c.causal;
        EXPECT_FALSE(firstShown) << c.causal;
        EXPECT_FALSE(busy) << c.causal;
    }
}

TEST_P(FattureEditTest, SavingAgainKeepsTheEntryAndReplacesTheReminders)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    const std::vector<Entry> before = Entries(id);
    ASSERT_EQ(before.size(), 1u);
    ASSERT_GT(before[0].numProt, 0);
    const auto reminders = Reminders(id);
    ASSERT_EQ(Dates(reminders), (std::vector<std::string>{"2026-04-16 08:00", "2026-05-16 08:00"}));
    auto* view = Show<CFattureView>();

    // OK without a change.
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id, Ok), id) << hook.last();
    const std::vector<Entry> after = Entries(id);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].id, before[0].id);
    EXPECT_EQ(after[0].numero, before[0].numero);
    EXPECT_EQ(after[0].numProt, before[0].numProt);
    EXPECT_EQ(after[0].lines, before[0].lines);
    EXPECT_GT(after[0].firstLine, before[0].firstLine); // written anew
    const auto replaced = Reminders(id);
    EXPECT_EQ(Dates(replaced), Dates(reminders));
    for (const auto& r : replaced)
        EXPECT_EQ(std::count(reminders.begin(), reminders.end(), r), 0) << r.first;
    EXPECT_EQ(Messages(), (Told{{WM_UPDATESCADENZE, 0, 0}, {WM_UPDATEREG, VIEW_KIND_PRIMANOTA, before[0].id}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
    EXPECT_FALSE(m_session.IsTransactionActive());

    // Without payment terms the invoice's date is the one due date. (The header page gives a
    // header without terms the customer's own, so the customer has none either.)
    Exec(L"UPDATE Fatture SET IDPagamento = NULL WHERE IDFattura = " + to_wstring(id));
    Exec(L"UPDATE Clienti SET IDPagamento = NULL");
    frame->ClearMessages();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id, Ok), id) << hook.last();
    EXPECT_EQ(Dates(Reminders(id)), std::vector<std::string>{"2026-03-16 08:00"});
    EXPECT_EQ(Messages().front(), (std::tuple<UINT, long, long>{WM_UPDATESCADENZE, 0, 0}));

    // A total of 0: every reminder goes and none comes; the deadlines are still told.
    Exec(L"UPDATE SottoFatture SET Prezzo = 0 WHERE IDFattura = " + to_wstring(id));
    frame->ClearMessages();
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id, Ok), id) << hook.last();
    EXPECT_TRUE(Reminders(id).empty());
    EXPECT_EQ(Messages().front(), (std::tuple<UINT, long, long>{WM_UPDATESCADENZE, 0, 0}));
    EXPECT_EQ(Entries(id).size(), 1u);
}

TEST_P(FattureEditTest, AWarehouseInvoiceRefreshesTheArticleOfARemovedRowAndAPlainOneNone)
{
    const long id = Saved(uscita, L"5", {fx.articolo, fx.kit});
    const long plain = Saved(C("fatturaClienti"), L"6", {fx.articolo});
    auto* view = Show<CFattureView>();
    // Figures no refresh would leave.
    Exec(L"UPDATE Giacenze SET Scarico1 = 99, Giacenza1 = 99");
    EXPECT_EQ(Send(view, WM_RECORDOPEN, plain, Ok), plain) << hook.last();
    EXPECT_EQ(Rows(L"Giacenze WHERE Scarico1 = 99"), 2);

    EXPECT_EQ(Send(view, WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       m_session.Execute((L"DELETE FROM SottoFatture WHERE IDFattura = " + to_wstring(id) +
                                          L" AND IDArticolo = " + to_wstring(fx.articolo))
                                             .c_str());
                       Ok(sheet);
                   }),
              id)
        << hook.last();
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    EXPECT_EQ(Rows(L"Giacenze WHERE Scarico1 = 99"), 0);
    // An accompanying invoice: the frame hears of its fulfilment.
    const Told told = Messages();
    EXPECT_NE(std::count(told.begin(), told.end(), std::tuple<UINT, long, long>{WM_UPDATEEVASIONE, 2, id}), 0);
}

TEST_P(FattureEditTest, AnInvoiceMovedOutOfTheFilterIsNotSelectedAndNothingIsSaid)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    auto* view = Show<CFattureView>();
    testenv::ApplyFilter(view->GetListCtrl(), CFattureView::kData, "MINORE di #18/03/2026#");
    ASSERT_GE(view->GetDataRow(id), 0);
    EXPECT_EQ(Send(view, WM_RECORDOPEN, id,
                   [&](CPropSheetEx& sheet) {
                       sheet.SetActivePage(Second(sheet));
                       testenv::PumpEvents();
                       auto* data = static_cast<wxDatePickerCtrl*>(Second(sheet)->FindWindow(CSecondMov::IDC_DATA));
                       ASSERT_NE(data, nullptr);
                       data->SetValue(wxDateTime(20, wxDateTime::Mar, 2026));
                       Ok(sheet);
                   }),
              id)
        << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Fatture WHERE Data > '2026-03-19 00:00:00' AND IDFattura = " +
                      to_wstring(id))
                         .c_str()),
              1);
    EXPECT_EQ(view->GetDataRow(id), -1);
    EXPECT_TRUE(view->SelectedIds().empty());
    EXPECT_TRUE(hook.messages().empty());
}

// The row another program wrote, completed in the wizard: stored in place with everything a new
// invoice gets; done again, the entry is posted again in place and the reminders replaced.
TEST_P(FattureEditTest, ACompletedInvoiceIsStoredInPlaceAndCompletingItAgainAddsNothing)
{
    const long id = Invoice(C("fatturaClienti"), L"'2026-03-16 15:30:00'", 0, L"5", {fx.articolo, fx.kit});
    const long long fatture = Rows(L"Fatture");
    Exec(L"UPDATE Giacenze SET Scarico1 = 99, Giacenza1 = 99");
    auto* view = Show<CFattureView>();
    const auto complete = [&] {
        return Send(view, WM_RECORDNEWFROMOTHER, id, [&](CPropSheetEx& sheet) {
            EXPECT_TRUE(sheet.IsWizard());
            EXPECT_EQ(sheet.GetPageCount(), 5);
            EXPECT_EQ(First(sheet)->m_nCliFor, 1);
            Finish(sheet, C("fatturaClienti"));
        });
    };
    EXPECT_EQ(complete(), id) << hook.last();
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Rows(L"Fatture"), fatture);
    EXPECT_EQ(Rows(L"Fatture WHERE Data = '2026-03-16 00:00:00' AND IDFattura = " + to_wstring(id)), 1);
    EXPECT_EQ(Rows(L"AppFatture WHERE IDFattura = " + to_wstring(id)), 1);
    ExpectStock(fx.articolo);
    ExpectStock(fx.kit);
    const std::vector<Entry> entry = Entries(id);
    ASSERT_EQ(entry.size(), 1u);
    const auto reminders = Reminders(id);
    EXPECT_EQ(Dates(reminders), (std::vector<std::string>{"2026-04-16 08:00", "2026-05-16 08:00"}));
    EXPECT_EQ(Messages(), (Told{{WM_UPDATESCADENZE, 0, 0}, {WM_UPDATEREG, VIEW_KIND_PRIMANOTA, entry[0].id}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
    EXPECT_FALSE(m_session.IsTransactionActive());

    frame->ClearMessages();
    EXPECT_EQ(complete(), id) << hook.last();
    const std::vector<Entry> again = Entries(id);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].id, entry[0].id);
    EXPECT_EQ(again[0].numero, entry[0].numero);
    EXPECT_EQ(Dates(Reminders(id)), Dates(reminders));
    EXPECT_EQ(Rows(L"Fatture"), fatture);

    // One the list's filter leaves out is stored with the notice and nothing selected.
    testenv::ApplyFilter(view->GetListCtrl(), CFattureView::kDescrizione, "Trasferimento");
    const long hidden = Invoice(C("fatturaClienti"), L"'2026-03-17 00:00:00'", 0, L"6");
    EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, hidden,
                   [&](CPropSheetEx& sheet) { Finish(sheet, C("fatturaClienti")); }),
              hidden);
    EXPECT_EQ(hook.last(), L"Attenzione la fattura appena inserita ha validità fuori dal filtro e quindi non sarà "
                           L"visibile!");
    EXPECT_TRUE(view->SelectedIds().empty());
}

// Cancelled, or failing after the sheet (a summary that cannot be written), a completion in a
// transaction of its own leaves the row as the other program wrote it and nothing beside it.
TEST_P(FattureEditTest, ACompletionCancelledOrFailedLeavesTheRowAsItWas)
{
    const long id = Invoice(C("fatturaClienti"), L"'2026-03-16 15:30:00'", 0, L"5");
    auto* view = Show<CFattureView>();
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed" : "cancelled");
        if (fail) {
            Exec(L"ALTER TABLE AppFatture RENAME TO AppFattureKept");
            Exec(L"CREATE VIEW AppFatture AS SELECT DISTINCT IDFattura, Da, A, Causale, Imponibile, Imposta, Totale, "
                 L"Numerazione FROM AppFattureKept");
        }
        frame->ClearMessages();
        const size_t shown = hook.messages().size();
        EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, id,
                       [&](CPropSheetEx& sheet) {
                           if (fail)
                               Finish(sheet, C("fatturaClienti"));
                           else
                               Cancel(sheet);
                       }),
                  0);
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(hook.messages().size() > shown, fail); // the engine's message
        EXPECT_EQ(Rows(L"Fatture WHERE Data = '2026-03-16 15:30:00' AND IDFattura = " + to_wstring(id)), 1);
        EXPECT_EQ(Rows(L"PrimaNota"), 0);
        EXPECT_EQ(Rows(L"Scadenze"), 0);
        EXPECT_EQ(Messages(), (Told{{WM_ENDTRANSACTION, 0, 0}}));
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

// The header page always gives the date a value; the save itself leaves a missing date missing
// and writes no reminder for it.
TEST_P(FattureEditTest, AnInvoiceSavedWithoutADateKeepsItWithout)
{
    const long id = Invoice(C("fatturaClienti"), L"NULL", 0, L"7");
    EXPECT_FALSE(SaveAs(id, docviews::InvoiceSaveKind::Completion).tellDeadlines);
    EXPECT_EQ(Rows(L"Fatture WHERE Data IS NULL AND IDFattura = " + to_wstring(id)), 1);
    EXPECT_TRUE(Reminders(id).empty());
}

// Before any sheet: a key without its row, another company's row, a company without a causal
// that a completion accepts.
TEST_P(FattureEditTest, ACompletionIsRefusedBeforeTheSheet)
{
    const std::wstring empty = to_wstring(fx.dittaVuota);
    const long altra = Invoice(C("fatturaClienti"), L"'2026-03-16 15:30:00'", fx.dittaVuota, L"8");
    const long altraBolla = Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDitta, Numero",
                                   L"'2026-03-16 15:30:00', " + to_wstring(C("semplice")) + L", " + empty + L", '8'");
    const long missing = altra + altraBolla + 1000;
    const long long primaNota = Rows(L"PrimaNota"), summaries = Rows(L"AppFatture") + Rows(L"AppBolle");
    struct Case {
        const char* name;
        bool invoice;
        long ditta, id;
        bool message; // the engine's, after the company check
    } cases[] = {{"missing invoice", true, fx.ditta, missing, true},
                 {"missing delivery note", false, fx.ditta, missing, true},
                 {"another company's invoice", true, fx.ditta, altra, false},
                 {"another company's delivery note", false, fx.ditta, altraBolla, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t shown = hook.messages().size();
        frame->ClearMessages();
        CDocListView* view = c.invoice ? static_cast<CDocListView*>(Show<CFattureView>(c.ditta))
                                       : static_cast<CDocListView*>(Show<CBolleView>(c.ditta));
        EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, c.id), 0);
        EXPECT_EQ(sheets, 0);
        EXPECT_EQ(hook.messages().size() > shown, c.message);
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
    EXPECT_EQ(Rows(L"Fatture WHERE Data = '2026-03-16 15:30:00' AND IDFattura = " + to_wstring(altra)), 1);
    EXPECT_EQ(Rows(L"Bolle WHERE Data = '2026-03-16 15:30:00' AND IDBolla = " + to_wstring(altraBolla)), 1);
    EXPECT_EQ(Rows(L"PrimaNota"), primaNota);
    EXPECT_EQ(Rows(L"AppFatture") + Rows(L"AppBolle"), summaries);

    // The company without causals gets a plain invoicing causal (kind 3), which a new invoice
    // takes and a completion does not; and no warehouse or refuelling causal.
    const long semplice = Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, IDDitta, Numerazione, Tipo",
                                 L"'FS', 'Fattura semplice', " + empty + L", 0, 2");
    Insert(L"CauFatt", L"IDCauFatt", L"CauMag, IDCauMag, IDCausale, TipoFatt", L"1, 2, " + to_wstring(semplice) + L", 3");
    const long propria = Invoice(semplice, L"'2026-03-16 00:00:00'", fx.dittaVuota, L"9");
    const long propriaBolla = Insert(L"Bolle", L"IDBolla", L"IDDitta, Numero", empty + L", '9'");
    auto* fatture = Show<CFattureView>(fx.dittaVuota);
    EXPECT_EQ(Send(fatture, WM_RECORDNEWFROMOTHER, propria), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire una "
                           L"causale di fatturazione.");
    EXPECT_EQ(Send(fatture, WM_RECORDNEW, 0, Cancel), 0);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Send(Show<CBolleView>(fx.dittaVuota), WM_RECORDNEWFROMOTHER, propriaBolla), 0);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(hook.last(), L"ATTENZIONE!!! Nessuna causale definita! Andare in 'Tabelle --> Causali' ed inserire una "
                           L"causale di movimento magazzino.");
    EXPECT_FALSE(m_session.IsTransactionActive());
}

TEST_P(FattureEditTest, ACompletedDeliveryNoteTellsTheFrameAndTheFilterNotice)
{
    const auto note = [&](const wchar_t* numero) {
        const long id = Insert(L"Bolle", L"IDBolla", L"Aspetto, Data, IDCausale, IDDitta, NumColli, Numero, Valuta",
                               L"'VISIBILE', '2026-03-20 10:15:00', " + to_wstring(C("semplice")) + L", " +
                                   to_wstring(fx.ditta) + L", 1, '" + numero + L"', 1");
        Insert(L"SottoBolle", L"IDSottoBolla", L"IDBolla, IDArticolo, IDUM, Qt, Prezzo",
               to_wstring(id) + L", " + to_wstring(fx.articolo) + L", " + to_wstring(fx.umPezzi) + L", 2, 10");
        return id;
    };
    const long id = note(L"20");
    Exec(L"UPDATE Giacenze SET Scarico1 = 99, Giacenza1 = 99");
    auto* view = Show<CBolleView>();
    EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, id, [&](CPropSheetEx& sheet) { Finish(sheet, C("semplice")); }), id)
        << hook.last();
    EXPECT_EQ(Rows(L"Bolle WHERE Data = '2026-03-20 00:00:00' AND IDBolla = " + to_wstring(id)), 1);
    EXPECT_EQ(Rows(L"AppBolle WHERE IDBolla = " + to_wstring(id)), 1);
    ExpectStock(fx.articolo);
    EXPECT_EQ(Messages(), (Told{{WM_UPDATEEVASIONE, 1, id}, {WM_UPDATEALLDATA, VIEW_KIND_ARTICOLI, 0}}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
    EXPECT_TRUE(hook.messages().empty());

    // The list shows only the movements described so; this one has no description.
    testenv::ApplyFilter(view->GetListCtrl(), CBolleView::kDescrizione, "Trasferimento");
    const long hidden = note(L"21");
    EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, hidden, [&](CPropSheetEx& sheet) { Finish(sheet, C("semplice")); }),
              hidden);
    EXPECT_EQ(hook.last(), L"Attenzione il movimento appena inserito ha validità fuori dal filtro e quindi non sarà "
                           L"visibile!");
    EXPECT_TRUE(view->SelectedIds().empty());
}

// Inside the host's transaction the handler's savepoint takes back what the pages wrote, the
// host's own change stays, and the transaction stays the host's to end.
TEST_P(FattureEditTest, CancelInsideTheHostsTransactionTakesBackOnlyTheHandlersWork)
{
    for (bool invoice : {true, false}) {
        SCOPED_TRACE(invoice ? "fattura" : "bolla");
        const std::wstring table = invoice ? L"SottoFatture" : L"SottoBolle";
        const std::wstring key = invoice ? L"IDFattura" : L"IDBolla";
        frame->ClearMessages();
        ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
        const long id =
            invoice ? Invoice(C("fatturaClienti"), L"'2026-03-16 15:30:00'", 0, L"30")
                    : Insert(L"Bolle", L"IDBolla", L"Data, IDCausale, IDDitta, Numero",
                             L"'2026-03-16 15:30:00', " + to_wstring(C("semplice")) + L", " + to_wstring(fx.ditta) +
                                 L", '30'");
        Exec(L"UPDATE Ditte SET RagSoc = 'del chiamante' WHERE IDDitta = " + to_wstring(fx.ditta));
        const long long rows = Rows(table);
        CDocListView* view = invoice ? static_cast<CDocListView*>(Show<CFattureView>())
                                     : static_cast<CDocListView*>(Show<CBolleView>());
        EXPECT_EQ(Send(view, WM_RECORDNEWFROMOTHER, id,
                       [&](CPropSheetEx& sheet) {
                           m_session.Execute((L"INSERT INTO " + table + L" (" + key + L", Qt) VALUES (" +
                                              to_wstring(id) + L", 1)")
                                                 .c_str());
                           Cancel(sheet);
                       }),
                  0);
        EXPECT_EQ(sheets, 1);
        EXPECT_TRUE(m_session.IsTransactionActive());
        EXPECT_EQ(Rows(table), rows);
        EXPECT_EQ(Rows(L"Ditte WHERE RagSoc = 'del chiamante'"), 1);
        EXPECT_EQ(Rows(std::wstring(invoice ? L"Fatture" : L"Bolle") + L" WHERE " + key + L" = " + to_wstring(id) +
                       L" AND Data = '2026-03-16 15:30:00'"),
                  1);
        EXPECT_TRUE(Messages().empty());
        m_session.Abort();
    }
}

SHVW_ENGINES(FattureEditTest);

// On a server, where workstations meet at row locks.
using FattureEditServerTest = FattureEditTest;

// An invoice moved to another customer: its posting rewrites the former customer's balance too,
// whose row another workstation holds (another invoice of that customer at its Finish, which
// confirms its number next). OK waits for that row before it takes the invoice's series: the
// other confirms its number at once and commits, and OK then stores, the former customer's
// balance without the invoice. Held the other way round, each would wait for the other.
TEST_P(FattureEditServerTest, AnInvoiceMovedToAnotherCustomerWaitsForTheFormerOneBeforeItsSeries)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    const long c1 = fx.clienti.at("C1");
    const long c3 = Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta, IDValuta",
                           L"'C3', 'Bianchi Termica', " + to_wstring(fx.ditta) + L", 0");
    ASSERT_EQ(Rows(L"Clienti WHERE IDCliente = " + to_wstring(c1) + L" AND Dare > 0"), 1);
    short series = 0;
    ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("fatturaClienti"), series));

    // The other workstation, its wait for the series shorter than a slice of OK's wait.
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(db::SetServerLockWaitMs(other, 50), S_OK);
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(pn::LockRegisters(other, {{pn::ANA_CLIENTI, c1}}), S_OK);

    auto* view = Show<CFattureView>();
    HRESULT otherNumber = E_FAIL, otherCommit = E_FAIL;
    const LRESULT result = Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
        CSecondMov* header = Second(sheet);
        ASSERT_NE(header, nullptr);
        static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_CODA))->SetValue("C3");
        testenv::PumpEvents();
        std::atomic<bool> finished{false};
        std::thread elsewhere([&] {
            {
                testenv::LockWaiters waiters(m_dataSource, other);
                testenv::UntilWaitedForOrDone(waiters, finished);
            }
            otherNumber = db::LockNumbering(other, "Fatture", fx.ditta, series, 2026);
            otherCommit = SUCCEEDED(otherNumber) ? other.Commit() : E_FAIL;
            if (other.IsTransactionActive())
                other.Abort();
        });
        Ok(sheet);
        finished = true;
        elsewhere.join();
    });
    EXPECT_EQ(otherNumber, S_OK);
    EXPECT_EQ(otherCommit, S_OK);
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Rows(L"Fatture WHERE IDFattura = " + to_wstring(id) + L" AND IDA = " + to_wstring(c3)), 1);
    EXPECT_EQ(Rows(L"Clienti WHERE IDCliente = " + to_wstring(c1) + L" AND Dare = 0 AND Saldo = 0"), 1);
    EXPECT_EQ(Entries(id).size(), 1u);
}

// An invoice whose OK is refused (the article of a row was deleted by another workstation since it
// was chosen) after its customer and the rows its posting rewrites were held: while the user reads
// why and goes on, nothing of that attempt is held, and another workstation writes that customer's
// row at once.
TEST_P(FattureEditServerTest, ARefusedOkHoldsNothingWhileTheSheetStaysOpen)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    const long c1 = fx.clienti.at("C1");
    const long article = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione",
                                to_wstring(fx.ditta) + L", 'VL9', 'Valvola'");
    db::CSession other;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(db::SetServerLockWaitMs(other, 50), S_OK);
    auto* view = Show<CFattureView>();
    HRESULT removed = E_FAIL, meanwhile = E_FAIL;
    bool kept = false;
    Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
        // A row with the article, as the rows page writes it in the view's transaction.
        Exec(L"INSERT INTO SottoFatture (IDFattura, IDArticolo, Qt) VALUES (" + to_wstring(id) + L", " +
             to_wstring(article) + L", 1)");
        removed = other.Execute((L"DELETE FROM Articoli WHERE IDArticolo = " + to_wstring(article)).c_str());
        Ok(sheet);
        testenv::PumpEvents();
        kept = sheet.IsModal();
        meanwhile = other.Execute((L"UPDATE Clienti SET RagSoc = RagSoc WHERE IDCliente = " + to_wstring(c1)).c_str());
        Cancel(sheet);
    });
    EXPECT_EQ(removed, S_OK);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(hook.last().Contains(L"ha eliminato l'articolo")) << hook.last();
    EXPECT_EQ(meanwhile, S_OK) << "the refused attempt still holds the customer";
}

SHVW_SERVERS(FattureEditServerTest);

// On a server of the test's own, an opened invoice's commit loses its answer: the connection cut
// once the server has committed, or the server restarted just before the commit is sent. Once
// connected again the invoice as stored is compared with what the edit wrote and with what it
// held before.
class FattureEditRestartTest : public FattureEditTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("fatture") : std::wstring();
    }
    void TearDown() override
    {
        lose.reset();
        FattureEditTest::TearDown();
        server.reset();
    }
    void SetUp() override
    {
        FattureEditTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(server && server->IsRunning());
        lose = std::make_unique<testenv::LoseNextCommit>(*server, m_session);
    }
    // The edit the user makes: a description typed on the header page and a second row of the kit
    // written as the rows page writes it (in the view's transaction); then OK, its commit lost
    // as `when` says.
    void EditAndOk(CPropSheetEx& sheet, long id, testenv::LoseNextCommit::When when,
                   std::function<void()> meanwhile = nullptr)
    {
        CSecondMov* header = Second(sheet);
        ASSERT_NE(header, nullptr);
        sheet.SetActivePage(header);
        testenv::PumpEvents();
        static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_DESCRIZIONE))->SetValue("Caldaia sostituita");
        Exec(L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, IDIva, Qt, Prezzo) VALUES (" + to_wstring(id) +
             L", " + to_wstring(fx.kit) + L", " + to_wstring(fx.umPezzi) + L", " + to_wstring(fx.iva) + L", 2, 50)");
        lose->Arm(when, std::move(meanwhile));
        Ok(sheet);
    }
    // The invoice as the edit leaves it stored: its description, its rows, its one entry.
    bool StoredAsEdited(long id)
    {
        const std::wstring key = to_wstring(id);
        return Rows(L"Fatture WHERE Descrizione = 'Caldaia sostituita' AND IDFattura = " + key) == 1 &&
               Rows(L"SottoFatture WHERE IDFattura = " + key) == 2 &&
               Rows(L"SottoFatture WHERE IDArticolo = " + to_wstring(fx.kit) + L" AND IDFattura = " + key) == 1 &&
               Entries(id).size() == 1;
    }
    bool StoredAsBefore(long id)
    {
        const std::wstring key = to_wstring(id);
        return Rows(L"Fatture WHERE Descrizione = 'Fattura di prova' AND IDFattura = " + key) == 1 &&
               Rows(L"SottoFatture WHERE IDFattura = " + key) == 1 && Entries(id).size() == 1;
    }

    std::unique_ptr<testenv::OwnServer> server;
    std::unique_ptr<testenv::LoseNextCommit> lose;
};

// The server had committed the edit: the user is told it was stored, and the view goes on as
// after any OK (the list refilled with the invoice selected), nothing to enter again.
TEST_P(FattureEditRestartTest, AnEditTheServerKeptIsToldStoredAndClosesAsSaved)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    auto* view = Show<CFattureView>();
    frame->ClearMessages();
    const LRESULT result = Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
        EditAndOk(sheet, id, testenv::LoseNextCommit::When::AfterSent);
    });
    EXPECT_FALSE(lose->Armed());
    EXPECT_EQ(result, id) << hook.last();
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(hook.messages(),
              std::vector<wxString>{wxString::FromUTF8(
                  "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il "
                  "server lo aveva registrato: le modifiche sono state salvate e non vanno ripetute.\n\nFattura N.5 "
                  "del 16/03/2026")});
    EXPECT_TRUE(StoredAsEdited(id));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
    EXPECT_EQ(Messages().back(), (std::tuple<UINT, long, long>{WM_UPDATEREG, VIEW_KIND_PRIMANOTA, Entries(id)[0].id}));
    EXPECT_FALSE(m_session.IsTransactionActive());
}

// The commit never reached the server: the user is told the edit was not stored and asked whether
// to store it again. Yes shows the sheet again as it was typed (the header's description, the row
// added), whose OK stores it once; No leaves the invoice as it was.
TEST_P(FattureEditRestartTest, AnEditTheServerNeverGotIsToldNotStoredAndYesShowsItAgainAsTyped)
{
    const wxString notStored = wxString::FromUTF8(
        "Il collegamento con il server del database si è interrotto durante il salvataggio, prima che il server lo "
        "registrasse: le modifiche non sono state salvate. Salvarle di nuovo? Scegliendo Sì il documento viene "
        "mostrato di nuovo con i dati inseriti; scegliendo No le modifiche vanno perse.\n\nFattura N.");
    auto* view = Show<CFattureView>();
    for (const int answer : {wxID_YES, wxID_NO}) {
        const long id = Saved(C("fatturaClienti"), answer == wxID_YES ? L"5" : L"6");
        view->FillData();
        const std::size_t told = hook.messages().size();
        hook.Answer(answer);
        wxString shownAgain;
        int kitRows = 0;
        const LRESULT result = Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
            if (sheets == 1) {
                EditAndOk(sheet, id, testenv::LoseNextCommit::When::BeforeSent);
                return;
            }
            CSecondMov* header = Second(sheet);
            ASSERT_NE(header, nullptr);
            shownAgain = static_cast<wxTextCtrl*>(header->FindWindow(CSecondMov::IDC_EDIT_DESCRIZIONE))->GetValue();
            kitRows = static_cast<int>(Rows(L"SottoFatture WHERE IDArticolo = " + to_wstring(fx.kit) +
                                            L" AND IDFattura = " + to_wstring(id)));
            Ok(sheet);
        });
        ASSERT_EQ(hook.messages().size(), told + 1) << hook.last();
        EXPECT_TRUE(hook.last().StartsWith(notStored)) << hook.last();
        EXPECT_FALSE(m_session.IsTransactionActive());
        if (answer == wxID_YES) {
            EXPECT_EQ(sheets, 2);
            EXPECT_EQ(shownAgain, L"Caldaia sostituita");
            EXPECT_EQ(kitRows, 1);
            EXPECT_EQ(result, id) << hook.last();
            EXPECT_TRUE(StoredAsEdited(id));
        } else {
            EXPECT_EQ(sheets, 1);
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(StoredAsBefore(id));
        }
        EXPECT_EQ(Rows(L"Fatture"), answer == wxID_YES ? 2 : 3); // the fixture's invoice too
    }
}

// Another workstation changed the invoice while this one was cut off: neither what the edit wrote
// nor what it found is stored. The user is told so plainly and asked nothing; the other's change
// stays.
TEST_P(FattureEditRestartTest, AnEditWhoseInvoiceChangedElsewhereMeanwhileIsToldSoWithoutAsking)
{
    const long id = Saved(C("fatturaClienti"), L"5");
    auto* view = Show<CFattureView>();
    HRESULT elsewhere = E_FAIL;
    const LRESULT result = Send(view, WM_RECORDOPEN, id, [&](CPropSheetEx& sheet) {
        EditAndOk(sheet, id, testenv::LoseNextCommit::When::BeforeSent, [&] {
            db::CSession other;
            elsewhere = other.Open(m_dataSource);
            if (SUCCEEDED(elsewhere))
                elsewhere = other.Execute(
                    (L"UPDATE Fatture SET Descrizione = 'Cambiata altrove' WHERE IDFattura = " + to_wstring(id)).c_str());
        });
    });
    EXPECT_EQ(elsewhere, S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(hook.messages(),
              std::vector<wxString>{wxString::FromUTF8(
                  "Il collegamento con il server del database si è interrotto durante il salvataggio e nel frattempo "
                  "il documento è stato modificato o eliminato da un'altra postazione: non è possibile sapere se le "
                  "modifiche fatte qui sono state salvate. Riaprire il documento per vederlo come è ora prima di "
                  "modificarlo di nuovo.\n\nFattura N.5 del 16/03/2026")});
    EXPECT_EQ(Rows(L"Fatture WHERE Descrizione = 'Cambiata altrove' AND IDFattura = " + to_wstring(id)), 1);
    EXPECT_EQ(Rows(L"SottoFatture WHERE IDFattura = " + to_wstring(id)), 1);
    EXPECT_FALSE(m_session.IsTransactionActive());
}

SHVW_SERVERS(FattureEditRestartTest);

} // namespace
