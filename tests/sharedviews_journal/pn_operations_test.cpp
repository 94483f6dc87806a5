// The journal's record operations in the test frame on both engines, with the chart of accounts
// open beside it on the same session: a new entry with its date, numbers, summary, register
// balances, chart totals and messages; opening, deleting and cancelling; an invoice's entry
// posted through the frame; a failure injected at each write, which must leave the database and
// the chart's figures as they were; another workstation saving while an entry's dialog is open,
// a save that met its lock tried again, an entry it changed meanwhile left as it made it; and, on
// the server, two workstations numbering at once.
#include "PostingScript.h"
#include "SharedSchema.h"

#include "Gui.h"
#include "ListViewTest.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "OwnServer.h"
#include "TestFrame.h"
#include "TwoWorkstations.h"

#include "ElabDlg.h"
#include "ModelliDoc.h"
#include "PropSheetEx.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "accounting/ContiView.h"
#include "accounting/PNDlg.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "accounting/PNView.h"
#include "data/NextNumeroPN.h"
#include "data/PNSet.h"
#include "docviews/FatturaPosting.h"
#include "framework/BoundQuery.h"

#include "db/LockWait.h"
#include "db/Reconnect.h"

#include "utl/Format.h"
#include "utl/ListObject.h"
#include "win/hostapp.h"
#include "win/oledate.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long kClienti = (1L << 16) | 1;
constexpr long kRegistro = (3L << 16) | 2;

std::wstring N(long v)
{
    return std::to_wstring(v);
}

// The message-box hook that also lets a test act when a box comes up, before it is answered (the
// other workstation lets its lock go while the user reads that the database was busy).
class ActingHook : public testenv::MessageBoxHook {
public:
    std::function<void(const wxString& message)> onMessage;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog); box && onMessage)
            onMessage(box->GetMessage());
        return MessageBoxHook::Enter(dialog);
    }
};

class PNOperationsTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        product = wxString::Format("PNOperationsTest%lu%c", static_cast<unsigned long>(wxGetProcessId()),
                                   GetParam() == db::Engine::SQLite ? 's' : 'p');
        SetAppProfile(CProfile::OpenUser("Velmora", product));
        std::vector<wxString> titles;
        for (int i = 0; i < CPNView::kColumns; ++i)
            titles.push_back(wxString::Format("Colonna %d", i));
        testenv::AddShownColumns(layout, titles, 80);

        // Two chart roots of the customers' kind (a register balance spans both), the VAT register
        // and the revenues.
        clienti = Conto(L"10", 0, kClienti);
        cliItalia = Conto(L"01", clienti, kClienti);
        cliEstero = Conto(L"11", 0, kClienti);
        registro = Conto(L"20", 0, kRegistro);
        ricavi = Conto(L"40", 0, 3);
        cliente = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", L"1, 'C1', 'Rossi'");
        altro = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", L"1, 'C2', 'Bianchi'");
        // The VAT code's id equals the customer's: a VAT-register line must not touch the customer.
        iva = cliente;
        e1 = Entry(L"'2024-02-01 00:00:00'", L"'1'", true);
        Line(e1, cliItalia, true, L"100", cliente);
        Line(e1, ricavi, false, L"100");
        e2 = Entry(L"'2024-03-01 00:00:00'", L"'2'", true);
        Line(e2, cliEstero, true, L"50", cliente);
        Line(e2, ricavi, false, L"50");

        frame = new testenv::CTestFrame();
        frame->ServeViews();
        OpenChart();
    }
    void TearDown() override
    {
        if (frame) {
            frame->SetUpdateRegTarget(VIEW_KIND_CONTI, nullptr);
            chart.reset();
            if (chartFrame)
                chartFrame->Destroy();
            frame->Destroy();
            testenv::PumpEvents();
        }
        testenv::DeleteColumns(layout);
        if (!product.empty())
            wxRemoveFile(CProfile::UserFile("Velmora", product));
        SharedDbTest::TearDown();
    }

    long Conto(const std::wstring& codice, long mastro, long tipo)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, IDMastro, Type, Tipo",
                      L"1, '" + codice + L"', 'Conto " + codice + L"', " + N(mastro) + L", 0, " + N(tipo));
    }
    long Entry(const std::wstring& data, const std::wstring& numero, bool summary, const std::wstring& fattura = L"NULL")
    {
        const long id = Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data, Numero, Numerazione, IDFattura",
                               L"1, " + data + L", " + numero + L", 0, " + fattura);
        if (summary)
            Insert(L"AppPN", L"IDPN", L"IDPN, RifFatt, Dare, Avere, Saldo", N(id) + L", NULL, 0, 0, 0");
        return id;
    }
    long Line(long pn, long conto, bool dare, const wchar_t* importo, long ana = 0, bool rounding = false)
    {
        return Insert(L"SottoPrimaNota", L"IDSottoPrimaNota",
                      L"IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo, IDAna",
                      N(pn) + L", " + N(conto) + (dare ? L", 1, " : L", 0, ") + (rounding ? L"1, " : L"0, ") + importo +
                          L", " + (ana ? N(ana) : L"NULL"));
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql); }

    // The chart of accounts, in a window of its own on the same session; the frame passes the
    // accounts' notifications to it through a relay that also notes the progress window shown
    // at each of them. Its stored totals start right.
    void OpenChart()
    {
        chartFrame = new wxFrame(nullptr, wxID_ANY, "Piano dei conti", wxDefaultPosition, wxSize(700, 400));
        auto* pane = new wxPanel(chartFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL);
        chart = std::make_unique<CContiView>();
        chart->m_session = &m_session;
        chart->m_lIDDitta = 1;
        chart->m_nMode = 1;
        chart->m_pScrollWnd = pane;
        chart->Create(pane);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(chart->GetWindow(), 1, wxEXPAND);
        pane->SetSizer(sizer);
        chart->OnInitialUpdate();
        relay.Bind(wxEVT_VMR_MESSAGE, [this](VmrMessageEvent& e) {
            for (auto node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext())
                if (auto* progress = dynamic_cast<CElabDlg*>(node->GetData()); progress && progress->IsShown())
                    progressSeen.push_back(progress->GetTitle() + "|" + progress->m_Title->GetLabelText());
            e.SetResult(SendMessage(chart->GetWindow(), WM_UPDATEREG, e.GetWParam(), e.GetLParam()));
        }, static_cast<int>(WM_UPDATEREG));
        frame->SetUpdateRegTarget(VIEW_KIND_CONTI, &relay);
        RefreshChart();
    }
    void RefreshChart()
    {
        for (long id : {clienti, cliItalia, cliEstero, registro, ricavi})
            SendMessage(chart->GetWindow(), WM_UPDATEREG, VIEW_KIND_CONTI, id);
    }

    // The journal shown, the chart's stored totals right for the rows the test added.
    void Show()
    {
        RefreshChart();
        view = new CPNView();
        view->m_pColumns = &layout;
        view->m_session = m_session;
        view->m_nIDDitta = 1;
        // A period without today, ending in the evening.
        COleDateTime(2024, 1, 1, 0, 0, 0).GetAsSystemTime(view->m_stFrom);
        COleDateTime(2024, 6, 30, 18, 30, 0).GetAsSystemTime(view->m_stTo);
        frame->ShowView(std::unique_ptr<CListView>(view), new CModelliDoc());
        frame->SetUpdateRegTarget(VIEW_KIND_PRIMANOTA, &view->GetListCtrl());
        frame->ClearMessages();
    }
    LRESULT Send(UINT message, LPARAM lParam = 0) { return SendMessage(&view->GetListCtrl(), message, 0, lParam); }

    // The entry dialog, when it opens: `lines` added as the user's would be, `more` (while it is
    // still up), then OK. A dialog that OK left open is then cancelled.
    void OkWith(std::vector<pn::Line> lines, std::function<void(CPNDlg&)> more = nullptr)
    {
        testenv::DriveNextModal<CPNDlg>(hook, [this, lines, more](CPNDlg& d) mutable {
            dialogDate = COleDateTime(d.m_pRecord->m_Data);
            for (const pn::Line& line : lines)
                d.AppendLine(line);
            d.CheckBalance();
            if (more)
                more(d);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d.FindWindow(wxID_OK));
            d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
            stillOpen = d.IsModal();
        });
    }
    void CancelDialog(std::function<void(CPNDlg&)> more = nullptr)
    {
        testenv::DriveNextModal<CPNDlg>(hook, [this, more](CPNDlg& d) {
            d.AppendLine(pn::Line{0, static_cast<LONG>(ricavi), true, false, 0, COleCurrency(5, 0)});
            if (more)
                more(d);
            d.EndModal(wxID_CANCEL);
        });
    }
    // Another workstation: a session of its own on the same database, opened with the wait for
    // locks the test has set.
    std::unique_ptr<db::CSession> OtherSession()
    {
        auto other = std::make_unique<db::CSession>();
        EXPECT_EQ(other->Open(m_dataSource), S_OK);
        return other;
    }
    // The invoice of the causal that posts it (customer, revenue, VAT) on `data`, ready to post.
    long InvoiceToPost(const std::wstring& data)
    {
        GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
        const long codice =
            Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, '22', 'Ordinaria', 0.22");
        Exec(L"UPDATE Clienti SET IDConto = " + N(cliItalia) + L" WHERE IDCliente = " + N(cliente));
        const long causale = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
                                    L"1, 'FV', 'Fattura di vendita', 0, 2");
        const long cauFatt =
            Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag, IDCauMag", N(causale) + L", 3, 0, 2");
        for (const auto& [conto, dare] : {std::pair{ricavi, 0}, std::pair{registro, 0}, std::pair{clienti, 1}})
            Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot",
                   N(cauFatt) + L", " + N(conto) + L", " + N(dare) + L", 0, 0");
        const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, Descrizione, IDCausale, IDA",
                                    L"1, '7', '" + data + L"', 'Manutenzione caldaia', " + N(causale) + L", " +
                                        N(cliente));
        Insert(L"SottoFatture", L"IDSottoFattura", L"IDFattura, Prezzo, Qt, IDIva", N(fattura) + L", 100, 1, " + N(codice));
        return fattura;
    }
    // An entry's number and protocol as stored, "number/protocol".
    std::wstring Numbers(long id)
    {
        MOVIMENTI::CPNSet saved;
        saved.m_IDPrimaNotaParam = id;
        if (saved.OpenRowset(m_session) != S_OK || saved.MoveFirst() != S_OK)
            return L"?";
        return std::wstring(saved.m_NumeroStatus == DBSTATUS_S_OK ? saved.m_Numero : L"-") + L"/" +
               (saved.m_NumProtStatus == DBSTATUS_S_OK ? std::to_wstring(saved.m_NumProt) : L"-");
    }
    static pn::Line L(long conto, bool dare, long units, long ana = 0, bool rounding = false, long tenThousandths = 0)
    {
        return pn::Line{0, static_cast<LONG>(conto), dare, rounding, static_cast<LONG>(ana), COleCurrency(units, tenThousandths)};
    }

    // An amount column as ten-thousandths, -1 when null or without the row.
    long long Amount(const std::wstring& table, const std::wstring& column, const std::wstring& where)
    {
        return Scalar((L"SELECT CAST(ROUND(" + column + L" * 10000) AS BIGINT) FROM " + table + L" WHERE " + where +
                       L" AND " + column + L" IS NOT NULL")
                          .c_str());
    }
    std::vector<long long> Stored(const std::wstring& table, const std::wstring& where)
    {
        return {Amount(table, L"Dare", where), Amount(table, L"Avere", where), Amount(table, L"Saldo", where)};
    }
    // A register record's balance written by hand: its lines on every chart account of the kind,
    // rounding lines at their cents.
    std::vector<long long> CustomerByHand(long id)
    {
        const auto side = [&](const wchar_t* test) {
            return Scalar((L"SELECT COALESCE(SUM(CASE WHEN s.Arrotondamento <> 0 THEN CAST(ROUND(s.Importo * 100) AS "
                           L"BIGINT) * 100 ELSE CAST(ROUND(s.Importo * 10000) AS BIGINT) END), 0) FROM SottoPrimaNota s "
                           L"INNER JOIN Conti c ON c.IDConto = s.IDConto WHERE c.IDDitta = 1 AND c.Type = 0 AND c.Tipo = " +
                           N(kClienti) + L" AND s.IDAna = " + N(id) + L" AND " + test)
                              .c_str());
        };
        const long long dare = side(L"s.DarAve <> 0"), avere = side(L"s.DarAve = 0");
        return {dare, avere, dare - avere};
    }
    // An account's subtree totals by hand, as the chart stores them.
    std::vector<long long> ChartByHand(long id)
    {
        const auto side = [&](const wchar_t* test) {
            return Scalar((L"WITH RECURSIVE T(IDConto) AS (SELECT CAST(" + N(id) +
                           L" AS INTEGER) UNION SELECT Conti.IDConto FROM Conti INNER JOIN T ON Conti.IDMastro = "
                           L"T.IDConto) SELECT COALESCE(SUM(CASE WHEN s.Arrotondamento <> 0 THEN CAST(ROUND(s.Importo * "
                           L"100) AS BIGINT) * 100 ELSE CAST(ROUND(s.Importo * 10000) AS BIGINT) END), 0) FROM "
                           L"SottoPrimaNota s WHERE s.IDConto IN (SELECT IDConto FROM T) AND " +
                           std::wstring(test))
                              .c_str());
        };
        const long long dare = side(L"s.DarAve <> 0"), avere = side(L"s.DarAve = 0");
        return {dare, avere, dare - avere};
    }
    // Every chart account stores and shows its figures from the committed lines.
    void ExpectChartRight()
    {
        for (long id : {clienti, cliItalia, cliEstero, registro, ricavi}) {
            SCOPED_TRACE(id);
            const std::vector<long long> byHand = ChartByHand(id);
            EXPECT_EQ(Stored(L"Conti", L"IDConto = " + N(id)), byHand);
            ASSERT_TRUE(chart->FindItem(id));
            EXPECT_EQ(chart->FindItem(id)->GetText(3), FormatCurrency(COleCurrency::FromScaled(byHand[0]), wxString()));
        }
    }
    // What every operation keeps true: each entry has one summary, which agrees with its lines
    // (the dialog's totals, or the plain sums of an invoice's posted entry); each customer's
    // balance is what its lines make; no line lacks its entry.
    void ExpectInvariants()
    {
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota p WHERE (SELECT COUNT(*) FROM AppPN a WHERE a.IDPN = "
                         L"p.IDPrimaNota) <> 1"),
                  0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota s WHERE NOT EXISTS (SELECT 1 FROM PrimaNota p WHERE "
                         L"p.IDPrimaNota = s.IDPrimaNota)"),
                  0);
        std::vector<LONG> entries;
        ASSERT_TRUE(shvw::ReadIds(m_session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura IS NULL OR IDFattura < ?",
                                  {LONG(1)}, entries));
        for (LONG id : entries) {
            SCOPED_TRACE(id);
            pn::Totals totals;
            ASSERT_TRUE(pn::ComputeBalance(m_session, id, totals));
            EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(id)),
                      (std::vector<long long>{CURRENCY(totals.dare).int64, CURRENCY(totals.avere).int64,
                                              CURRENCY(totals.dare - totals.avere).int64}));
        }
        entries.clear();
        ASSERT_TRUE(shvw::ReadIds(m_session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDFattura >= ?", {LONG(1)}, entries));
        for (LONG id : entries) {
            std::vector<pn::Line> lines;
            ASSERT_TRUE(pn::ReadEntryLines(m_session, id, lines));
            const pn::Totals plain = pn::PlainTotals(lines);
            EXPECT_EQ(Amount(L"AppPN", L"Dare", L"IDPN = " + N(id)), CURRENCY(plain.dare).int64);
            EXPECT_EQ(Amount(L"AppPN", L"Avere", L"IDPN = " + N(id)), CURRENCY(plain.avere).int64);
        }
        for (long id : {cliente, altro}) {
            const std::vector<long long> byHand = CustomerByHand(id);
            const std::vector<long long> stored = Stored(L"Clienti", L"IDCliente = " + N(id));
            // A customer no operation has touched keeps no balance at all.
            if (stored != std::vector<long long>{-1, -1, -1} || byHand != std::vector<long long>{0, 0, 0}) {
                EXPECT_EQ(stored, byHand) << id;
            }
        }
    }
    // The tables an operation writes, row by row.
    std::wstring Dump()
    {
        std::wstring out;
        for (const char* sql : {"SELECT * FROM PrimaNota ORDER BY IDPrimaNota",
                                "SELECT * FROM SottoPrimaNota ORDER BY IDSottoPrimaNota", "SELECT * FROM AppPN ORDER BY IDPN",
                                "SELECT IDCliente, Dare, Avere, Saldo FROM Clienti ORDER BY IDCliente",
                                "SELECT IDConto, Dare, Avere, Saldo FROM Conti ORDER BY IDConto"}) {
            std::unique_ptr<db::Statement> st;
            EXPECT_EQ(m_session.GetConnection()->Prepare(sql, st), S_OK);
            if (!st || FAILED(st->Execute()))
                return L"?";
            while (st->MoveNext() == S_OK) {
                for (int c = 0; c < st->ColumnCount(); ++c)
                    out += st->IsNull(c) ? L"-" : wxString::FromUTF8(std::string(st->GetText(c))).ToStdWstring();
                out += L"\n";
            }
        }
        return out;
    }
    // The frame's messages of the journal's kinds, as "name wParam lParam".
    std::vector<std::string> Told()
    {
        std::vector<std::string> out;
        for (const auto& m : frame->GetMessages()) {
            const char* name = m.message == WM_UPDATEREG       ? "REG"
                               : m.message == WM_UPDATEALLDATA ? "ALL"
                               : m.message == WM_UPDATENUMBER  ? "NUM"
                                                               : "OTHER";
            out.push_back(std::string(name) + " " + std::to_string(m.wParam) + " " + std::to_string(m.lParam));
        }
        return out;
    }
    bool Shown(const wxString& part)
    {
        return std::any_of(hook.messages().begin(), hook.messages().end(),
                           [&](const wxString& m) { return m.Contains(part); });
    }
    void Select(std::vector<long> ids)
    {
        CListCtrl& list = view->GetListCtrl();
        for (int r = 0; r < list.GetItemCount(); ++r)
            list.SetItemState(r, 0, LVIS_SELECTED);
        for (long id : ids)
            list.SetItemState(view->GetDataRow(id), LVIS_SELECTED, LVIS_SELECTED);
    }
    // A test-only trigger that makes one kind of write on a table fail.
    void Refuse(const std::wstring& when, const std::wstring& table)
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            Exec(L"CREATE OR REPLACE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; "
                 L"END $$ LANGUAGE plpgsql");
            Exec(L"CREATE TRIGGER guasto " + when + L" ON " + table + L" FOR EACH ROW EXECUTE FUNCTION guasto()");
        } else {
            Exec(L"CREATE TRIGGER guasto " + when + L" ON " + table + L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        }
    }
    void Allow(const std::wstring& table)
    {
        Exec(L"DROP TRIGGER guasto" + (GetParam() == db::Engine::PostgreSQL ? L" ON " + table : std::wstring()));
    }

    wxString product;
    CObArray layout;
    testenv::CTestFrame* frame = nullptr;
    CPNView* view = nullptr;
    wxFrame* chartFrame = nullptr;
    std::unique_ptr<CContiView> chart;
    wxEvtHandler relay;
    std::vector<wxString> progressSeen;
    ActingHook hook;
    COleDateTime dialogDate;
    bool stillOpen = false;
    long clienti = 0, cliItalia = 0, cliEstero = 0, registro = 0, ricavi = 0, cliente = 0, altro = 0, iva = 0;
    long e1 = 0, e2 = 0;
};

TEST_P(PNOperationsTest, NewEntryIsDatedNumberedSummedAndPostedToRegistersAndChart)
{
    // Series 0 of 2024 is empty (an entry of another series and one of the year before only);
    // the protocol follows the year's highest of the register-less entries.
    Exec(L"DELETE FROM SottoPrimaNota");
    Exec(L"DELETE FROM AppPN");
    Exec(L"DELETE FROM PrimaNota");
    Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data, Numero, Numerazione, NumProt, IDRegIva",
           L"1, '2024-01-10 00:00:00', '7', 1, 6, 0");
    const long before = Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data, Numero, Numerazione",
                               L"1, '2023-05-10 00:00:00', '9', 0");
    Line(before, cliEstero, true, L"40", cliente);
    Show();
    OkWith({L(cliItalia, true, 122, cliente), L(registro, false, 22, iva), L(ricavi, false, 100),
            L(cliItalia, true, 0, cliente, true, 149)});
    const std::vector<long long> altroBefore = Stored(L"Clienti", L"IDCliente = " + N(altro));
    const long id = static_cast<long>(Send(WM_RECORDNEW));
    ASSERT_GT(id, 0);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();

    // Dated at the period's end while the dialog was open, at midnight once saved.
    EXPECT_EQ(dialogDate.Format("%Y-%m-%d %H:%M"), "2024-06-30 18:30");
    MOVIMENTI::CPNSet saved;
    saved.m_IDPrimaNotaParam = id;
    ASSERT_EQ(saved.OpenRowset(m_session), S_OK);
    ASSERT_EQ(saved.MoveFirst(), S_OK);
    EXPECT_EQ(COleDateTime(saved.m_Data).Format("%Y-%m-%d %H:%M:%S"), "2024-06-30 00:00:00");
    EXPECT_EQ(std::wstring(saved.m_Numero), L"1");
    EXPECT_EQ(saved.m_NumProt, 7);
    // The summary holds the dialog's totals: the rounding line at its cent.
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(id)), (std::vector<long long>{1220100, 1220000, 100}));
    // The customer's balance spans both customer roots; the VAT line touched no customer.
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    EXPECT_EQ(CustomerByHand(cliente)[0], 1220100 + 400000);
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(altro)), altroBefore);
    ExpectChartRight();
    // The progress window while the chart was told, each line's account in order, the
    // registers after the commit, then the refill; the new row selected.
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), HostAppName() + "|Contabilizzazione Movimento N.1 del 30/06/2024");
    EXPECT_EQ(Told(), (std::vector<std::string>{"REG 7 " + std::to_string(cliItalia), "REG 7 " + std::to_string(registro),
                                                "REG 7 " + std::to_string(ricavi), "REG 7 " + std::to_string(cliItalia),
                                                "ALL 1 0", "ALL 1 0", "NUM 15 0"}));
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{id});
}

TEST_P(PNOperationsTest, NewEntryOutsideTheFilterIsToldAndCancelLeavesNothing)
{
    Show();
    // The number filtered on one no entry has.
    testenv::ApplyFilter(view->GetListCtrl(), CPNView::kNumero, "999");
    ASSERT_EQ(view->GetListCtrl().GetItemCount(), 0);
    const std::wstring start = Dump();
    CancelDialog();
    EXPECT_EQ(Send(WM_RECORDNEW), 0);
    EXPECT_EQ(Dump(), start);
    EXPECT_TRUE(hook.messages().empty());

    OkWith({L(ricavi, true, 10), L(ricavi, false, 10)});
    EXPECT_GT(Send(WM_RECORDNEW), 0);
    EXPECT_EQ(hook.last(),
              L"Attenzione il movimento appena inserito ha validità fuori dal filtro e quindi non sarà visibile!");
}

// Inside a transaction the host opened first, a cancelled or failed entry takes back only its
// own work: the host's earlier write stays.
TEST_P(PNOperationsTest, InsideTheHostsTransactionOnlyTheEntrysOwnWorkIsTakenBack)
{
    Show();
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        Exec(L"UPDATE Clienti SET RagSoc = 'Scritto dall''host' WHERE IDCliente = " + N(altro));
        const std::wstring start = Dump();
        if (fail) {
            Refuse(L"BEFORE INSERT", L"AppPN");
            OkWith({L(cliItalia, true, 10, cliente), L(ricavi, false, 10)});
        } else {
            CancelDialog();
        }
        EXPECT_EQ(Send(WM_RECORDNEW), 0);
        EXPECT_TRUE(m_session.IsTransactionActive());
        EXPECT_EQ(Dump(), start);
        EXPECT_EQ(Shown(L"guasto iniettato"), fail);
        EXPECT_EQ(m_session.Commit(), S_OK);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti WHERE RagSoc = 'Scritto dall''host' AND IDCliente = " +
                          N(altro))
                             .c_str()),
                  1);
        if (fail)
            Allow(L"AppPN");
        ExpectChartRight();
    }
}

TEST_P(PNOperationsTest, OpenRewritesTheSummaryAndOnlyListedEntriesOpen)
{
    const long elsewhere = Entry(L"'2025-01-01 00:00:00'", L"'1'", true); // outside the period
    Show();
    int dialogs = 0;
    hook.onDialog = [&](wxDialog*) {
        ++dialogs;
        return static_cast<int>(wxID_CANCEL);
    };
    EXPECT_EQ(Send(WM_RECORDOPEN, elsewhere), 0);
    EXPECT_EQ(dialogs, 0);

    OkWith({L(cliEstero, true, 7, cliente), L(ricavi, false, 7)});
    EXPECT_EQ(Send(WM_RECORDOPEN, e1), e1);
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(e1)), (std::vector<long long>{1070000, 1070000, 0}));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    ExpectChartRight();
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{e1});
}

// An opened entry whose customer line now names another customer: both balances follow, the one
// the line no longer names losing it.
TEST_P(PNOperationsTest, AnEntryMovedToAnotherCustomerLeavesTheFormerBalanceRight)
{
    Show();
    // Its customer's line removed as the user removes it, and one for the other customer added.
    OkWith({L(cliItalia, true, 100, altro)}, [&](CPNDlg& d) {
        CListCtrl* rows = d.GetRighe();
        for (int r = 0; r < rows->GetItemCount(); ++r)
            rows->SetItemState(r, r == 0 ? LVIS_SELECTED : 0, LVIS_SELECTED);
        d.OnCommand(CPNDlg::ID_RIMUOVI);
    });
    EXPECT_EQ(Send(WM_RECORDOPEN, e1), e1);
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), (std::vector<long long>{500000, 0, 500000}));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(altro)), (std::vector<long long>{1000000, 0, 1000000}));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
}

TEST_P(PNOperationsTest, DeleteAsksThenRemovesTheEntriesWithTheirBalancesAndTellsEachAccountOnce)
{
    const long e3 = Entry(L"'2024-04-01 00:00:00'", L"'3'", true);
    Line(e3, ricavi, true, L"1");
    Show();
    Select({e1, e2});
    hook.Answer(wxID_NO);
    EXPECT_EQ(Send(WM_RECORDDELETE), 0);
    EXPECT_EQ(hook.last(),
              L"Si desidera eliminare le registrazioni selezionate? Attenzione l'operazione non potrà essere annullata.");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 3);

    EXPECT_EQ(Send(WM_RECORDDELETE), 1);
    for (const wchar_t* sql : {L"SELECT COUNT(*) FROM PrimaNota", L"SELECT COUNT(*) FROM AppPN"})
        EXPECT_EQ(Scalar(sql), 1);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota"), 1);
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), (std::vector<long long>{0, 0, 0}));
    ExpectChartRight();
    EXPECT_EQ(Told(), (std::vector<std::string>{"REG 7 " + std::to_string(cliItalia), "REG 7 " + std::to_string(ricavi),
                                                "REG 7 " + std::to_string(cliEstero), "ALL 1 0", "ALL 1 0",
                                                "NUM 15 0"}));
    // The remaining row, where the last deleted one was or above it.
    EXPECT_EQ(view->SelectedIds(), std::vector<long>{e3});

    Select({e3});
    hook.Answer(wxID_NO);
    Send(WM_RECORDDELETE);
    EXPECT_EQ(hook.last(),
              L"Si desidera eliminare la registrazione selezionata? Attenzione l'operazione non potrà essere annullata.");
}

TEST_P(PNOperationsTest, PostingAnInvoicesEntryThroughTheFrame)
{
    const long fattura = Insert(L"Fatture", L"IDFattura", L"IDDitta, Numero, Data, Descrizione",
                                L"1, '12/A', '2024-03-05 00:00:00', 'Caldaia dell''ingegner D''Amico'");
    const long posted = Entry(L"'2024-03-05 00:00:00'", L"'3'", false, N(fattura));
    Line(posted, cliItalia, true, L"122", cliente);
    Line(posted, cliItalia, true, L"0.0149", cliente, true);
    Line(posted, registro, false, L"22", iva);
    Line(posted, ricavi, false, L"100");
    const long empty = Entry(L"'2024-03-06 00:00:00'", L"'4'", false);
    Show();

    EXPECT_EQ(SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, 0), 0);
    EXPECT_EQ(SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, posted), 1);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    const wxString rif = L"N.12/A del 05/03/2024 - Caldaia dell'ingegner D'Amico";
    ASSERT_FALSE(progressSeen.empty());
    EXPECT_EQ(progressSeen.front(), HostAppName() + "|Contabilizzazione Fattura " + rif);
    std::unique_ptr<db::Statement> st;
    ASSERT_EQ(m_session.GetConnection()->Prepare("SELECT RifFatt FROM AppPN WHERE IDPN = " + std::to_string(posted), st),
              S_OK);
    ASSERT_EQ(st->Execute(), S_OK);
    ASSERT_EQ(st->MoveNext(), S_OK);
    EXPECT_EQ(wxString::FromUTF8(std::string(st->GetText(0))), rif);
    // The rounding line counts whole in the summary and at its cent in the balance.
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(posted)), (std::vector<long long>{1220149, 1220000, 149}));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente))[0], 1000000 + 500000 + 1220000 + 100);
    ExpectChartRight();
    EXPECT_GE(view->GetDataRow(posted), 0);

    EXPECT_EQ(SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, empty), 1);
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(empty)), (std::vector<long long>{0, 0, 0}));
}

// An invoice posted by its accounting causal: the journal lists it with its totals, and the
// customer's balance counts its lines, as soon as it is committed (the program that posted it
// may end before anyone hears of it); once the frame forwards the entry, the chart counts it too
// and its summary is left as it was written.
TEST_P(PNOperationsTest, AnInvoicePostedByItsCausalIsListedWithItsTotals)
{
    const long fattura = InvoiceToPost(L"2024-03-08 00:00:00");
    Show();
    testenv::PostingScript script;
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    docviews::CFatturaPosting posting(m_session, 1, script);
    LONG entry = 0;
    ASSERT_EQ(posting.Post(fattura, entry), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(entry)), (std::vector<long long>{1220000, 1220000, 0}));
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    SendMessage(&view->GetListCtrl(), WM_UPDATEALLDATA);
    EXPECT_GE(view->GetDataRow(entry), 0);

    EXPECT_EQ(SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, entry), 1);
    EXPECT_TRUE(hook.messages().empty()) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppPN WHERE IDPN = " + N(entry)).c_str()), 1);
    EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(entry)), (std::vector<long long>{1220000, 1220000, 0}));
    EXPECT_GE(view->GetDataRow(entry), 0);
    EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    ExpectChartRight();
}

// A failure at each write of each operation leaves the database as it was, is shown, and the
// chart shows the committed figures again.
TEST_P(PNOperationsTest, AFailureAtAnyWriteKeepsNothing)
{
    const long posted = Entry(L"'2024-03-05 00:00:00'", L"'3'", false);
    Line(posted, cliItalia, true, L"9", cliente);
    Line(posted, ricavi, false, L"9");
    Show();
    struct Case {
        const char* operation;
        const wchar_t* when;
        const wchar_t* table;
    };
    const Case cases[] = {
        {"new", L"BEFORE INSERT", L"PrimaNota"},  {"new", L"BEFORE INSERT", L"SottoPrimaNota"},
        {"new", L"BEFORE INSERT", L"AppPN"},      {"new", L"BEFORE UPDATE", L"Clienti"},
        {"open", L"BEFORE UPDATE", L"PrimaNota"}, {"open", L"BEFORE INSERT", L"SottoPrimaNota"},
        {"open", L"BEFORE UPDATE", L"AppPN"},
        {"open", L"BEFORE UPDATE", L"Clienti"},   {"delete", L"BEFORE UPDATE", L"SottoPrimaNota"},
        {"delete", L"BEFORE UPDATE", L"Clienti"}, {"delete", L"BEFORE DELETE", L"SottoPrimaNota"},
        {"delete", L"BEFORE DELETE", L"PrimaNota"}, {"delete", L"BEFORE DELETE", L"AppPN"},
        {"post", L"BEFORE INSERT", L"AppPN"},     {"post", L"BEFORE UPDATE", L"Clienti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + wxString(c.when).ToStdString() + " " +
                     wxString(c.table).ToStdString());
        hook.onDialog = nullptr;
        const std::wstring start = Dump();
        const std::vector<wxString> shownBefore = hook.messages();
        Refuse(c.when, c.table);
        const std::string op = c.operation;
        LRESULT answer = -1;
        if (op == "new") {
            OkWith({L(cliItalia, true, 30, cliente), L(ricavi, false, 30)});
            answer = Send(WM_RECORDNEW);
        } else if (op == "open") {
            OkWith({L(cliEstero, true, 3, cliente), L(ricavi, false, 3)});
            answer = Send(WM_RECORDOPEN, e1);
        } else if (op == "delete") {
            Select({e1, e2});
            answer = Send(WM_RECORDDELETE);
        } else {
            answer = SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, posted);
        }
        Allow(c.table);
        EXPECT_EQ(answer, 0);
        // A failed save keeps the dialog and what was typed in it.
        if (op == "new" || op == "open") {
            EXPECT_TRUE(stillOpen);
        }
        EXPECT_FALSE(m_session.IsTransactionActive());
        EXPECT_EQ(Dump(), start);
        ASSERT_GT(hook.messages().size(), shownBefore.size());
        EXPECT_TRUE(hook.last().Contains(L"guasto iniettato")) << hook.last();
        ExpectChartRight();
    }
    // Then each operation once without a failure, a cancelled one among them: everything agrees.
    hook.onDialog = nullptr;
    EXPECT_EQ(SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, posted), 1);
    CancelDialog();
    EXPECT_EQ(Send(WM_RECORDNEW), 0);
    OkWith({L(cliItalia, true, 30, cliente), L(ricavi, false, 30), L(cliItalia, false, 0, cliente, true, 51)});
    EXPECT_GT(Send(WM_RECORDNEW), 0);
    OkWith({L(cliEstero, true, 3, altro), L(ricavi, false, 3)});
    EXPECT_EQ(Send(WM_RECORDOPEN, e2), e2);
    Select({e1});
    EXPECT_EQ(Send(WM_RECORDDELETE), 1);
    ExpectInvariants();
    ExpectChartRight();
}

// Two workstations on the server number a new entry of the same series and year at once: the
// second waits for the first's commit and takes the next number.
TEST_P(PNOperationsTest, TwoWorkstationsNeverShareANumber)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    Exec(L"DELETE FROM SottoPrimaNota");
    Exec(L"DELETE FROM AppPN");
    Exec(L"DELETE FROM PrimaNota");
    std::wstring numbers[2];
    const auto results = testenv::RunTwoWorkstations(m_dataSource, [&](int which, db::CSession& session) {
        MOVIMENTI::CPNSet record;
        const HRESULT hr = pn::InsertNewEntry(session, 1, COleDateTime(2024, 5, 5, 10, 0, 0), record);
        numbers[which] = record.m_Numero;
        return hr;
    });
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    EXPECT_EQ(numbers[0], L"1");
    EXPECT_EQ(numbers[1], L"2");
}

// Two workstations give a protocol of the same VAT register at once to entries of different
// series: the register's own lock makes the second wait for the first's commit and take the next
// protocol.
TEST_P(PNOperationsTest, TwoWorkstationsNeverShareAProtocol)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    const long entries[2] = {Entry(L"'2024-05-05 00:00:00'", L"'3'", false),
                             Entry(L"'2024-05-06 00:00:00'", L"'1'", false)};
    Exec(L"UPDATE PrimaNota SET Numerazione = 1 WHERE IDPrimaNota = " + N(entries[1]));
    LONG protocols[2] = {0, 0};
    const auto results = testenv::RunTwoWorkstations(m_dataSource, [&](int which, db::CSession& session) {
        MOVIMENTI::CPNSet record;
        record.m_IDPrimaNotaParam = entries[which];
        if (record.OpenRowset(session) != S_OK || record.MoveFirst() != S_OK)
            return E_FAIL;
        // The entry takes the register in its dialog; its protocol is given as it is saved.
        HRESULT hr = pn::GiveRegister(session, record, registro) ? S_OK : E_FAIL;
        if (SUCCEEDED(hr))
            hr = pn::GiveNumbers(session, record, false, true);
        protocols[which] = record.m_NumProt;
        if (SUCCEEDED(hr))
            hr = record.SetData(1);
        return hr;
    });
    EXPECT_EQ(results[0], S_OK);
    EXPECT_EQ(results[1], S_OK);
    EXPECT_EQ(protocols[0], 1);
    EXPECT_EQ(protocols[1], 2);
}

// While a new entry's dialog is open, another workstation posts an invoice and saves a new entry
// of the same year and series at once, without meeting a lock; the open entry, saved after, takes
// the next number and protocol; cancelled, it leaves no row and no number used.
TEST_P(PNOperationsTest, AnOpenEntryDialogLetsAnotherWorkstationSaveAndNumbersAtOk)
{
    const long fattura = InvoiceToPost(L"2024-03-08 00:00:00");
    Show();
    // A wait that would end in a failure, not the office's 15 seconds.
    testenv::LockWaitForTest wait(300);
    struct Case {
        const char* what;
        bool ok;      // the dialog's OK, else Annulla
        bool during;  // the other workstation works while the dialog is up, else after its OK
        bool invoice; // and posts the invoice first
        const wchar_t* other;
        const wchar_t* mine;
    } cases[] = {{"OK, the other while open", true, true, true, L"4/1", L"5/2"},
                 {"Annulla, the other while open", false, true, false, L"6/3", nullptr},
                 {"OK, the other after", true, false, false, L"8/5", L"7/4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        long otherEntry = 0;
        std::vector<LONG> invoiceEntry;
        const auto others = [&] {
            auto other = OtherSession();
            if (c.invoice) {
                ASSERT_EQ(other->StartTransaction(), S_OK);
                testenv::PostingScript script;
                docviews::CFatturaPosting posting(*other, 1, script);
                LONG entry = 0;
                const HRESULT posted = posting.Post(fattura, entry);
                EXPECT_EQ(posted, S_OK);
                EXPECT_FALSE(db::LockWaitFailed(*other));
                EXPECT_EQ(posted == S_OK ? other->Commit() : other->Abort(), S_OK);
                invoiceEntry.push_back(entry);
            }
            ASSERT_EQ(other->StartTransaction(), S_OK);
            MOVIMENTI::CPNSet record;
            const HRESULT saved = pn::InsertNewEntry(*other, 1, COleDateTime(2024, 6, 30, 0, 0, 0), record);
            EXPECT_EQ(saved, S_OK);
            EXPECT_FALSE(db::LockWaitFailed(*other));
            otherEntry = record.m_IDPrimaNota;
            record.Close();
            EXPECT_EQ(saved == S_OK ? other->Commit() : other->Abort(), S_OK);
        };
        const long rows = Scalar(L"SELECT COUNT(*) FROM PrimaNota");
        std::function<void(CPNDlg&)> whileOpen;
        if (c.during)
            whileOpen = [&](CPNDlg&) { others(); };
        if (c.ok)
            OkWith({L(ricavi, true, 10), L(ricavi, false, 10)}, whileOpen);
        else
            CancelDialog(whileOpen);
        const long id = static_cast<long>(Send(WM_RECORDNEW));
        if (!c.during)
            others();
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
        ASSERT_GT(otherEntry, 0);
        EXPECT_EQ(Numbers(otherEntry), c.other);
        if (c.invoice) {
            ASSERT_EQ(invoiceEntry.size(), 1U);
            EXPECT_EQ(Numbers(invoiceEntry[0]), L"3/1");
        }
        if (c.mine) {
            ASSERT_GT(id, 0);
            EXPECT_EQ(Numbers(id), c.mine);
        } else {
            EXPECT_EQ(id, 0);
        }
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), rows + (c.invoice ? 1 : 0) + 1 + (c.mine ? 1 : 0));
    }
}

// Another workstation holds the lock the save needs: the save waits, says so and offers Riprova;
// Riprova, once the other has let go, saves everything typed; Annulla keeps the dialog as it was.
TEST_P(PNOperationsTest, RiprovaAfterAnotherWorkstationsLockSavesWhatWasTyped)
{
    Show();
    testenv::LockWaitForTest wait(300);
    if (GetParam() == db::Engine::PostgreSQL)
        Exec(L"SET lock_timeout = 300");
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "Riprova" : "Annulla");
        auto other = OtherSession();
        ASSERT_EQ(other->StartTransaction(), S_OK);
        // The year's numbering on the server; on one file the file itself.
        if (GetParam() == db::Engine::PostgreSQL) {
            ASSERT_EQ(LockNumeroPN(*other, 1, 2024, 0), S_OK);
        }
        int busy = 0;
        hook.onMessage = [&](const wxString& message) {
            if (message != saveretry::BusyMessage())
                return;
            ++busy;
            if (retry) {
                EXPECT_EQ(other->Abort(), S_OK);
            }
        };
        hook.Answer(retry ? wxID_OK : wxID_CANCEL);
        const std::wstring start = Dump();
        OkWith({L(cliItalia, true, 30, cliente), L(ricavi, false, 30)},
               [](CPNDlg& d) { d.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue(L"Incasso Rossi"); });
        const long id = static_cast<long>(Send(WM_RECORDNEW));
        hook.onMessage = nullptr;
        if (other->IsTransactionActive()) {
            EXPECT_EQ(other->Abort(), S_OK);
        }
        EXPECT_EQ(busy, 1);
        EXPECT_EQ(stillOpen, !retry);
        if (!retry) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(Dump(), start);
            continue;
        }
        ASSERT_GT(id, 0);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE Descrizione = 'Incasso Rossi' AND IDPrimaNota = " + N(id))
                             .c_str()),
                  1);
        EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + N(id)).c_str()), 2);
        EXPECT_EQ(Numbers(id), L"3/1");
        EXPECT_EQ(Stored(L"AppPN", L"IDPN = " + N(id)), (std::vector<long long>{300000, 300000, 0}));
        EXPECT_EQ(Stored(L"Clienti", L"IDCliente = " + N(cliente)), CustomerByHand(cliente));
    }
    ExpectChartRight();
}

// An entry that another workstation changed or deleted while it was open here is not overwritten:
// OK says so, keeps the dialog and writes nothing.
TEST_P(PNOperationsTest, AnEntryChangedMeanwhileIsNotOverwritten)
{
    Show();
    testenv::LockWaitForTest wait(300);
    struct Case {
        const char* what;
        std::vector<std::wstring> meanwhile;
        const wchar_t* said;
    } cases[] = {
        {"its description", {L"UPDATE PrimaNota SET Descrizione = 'Scritto altrove' WHERE IDPrimaNota = " + N(e1)},
         L"modificato da un'altra postazione"},
        {"a line", {L"UPDATE SottoPrimaNota SET Importo = 99 WHERE DarAve = 1 AND IDPrimaNota = " + N(e1)},
         L"modificato da un'altra postazione"},
        {"the entry",
         {L"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = " + N(e1), L"DELETE FROM AppPN WHERE IDPN = " + N(e1),
          L"DELETE FROM PrimaNota WHERE IDPrimaNota = " + N(e1)},
         L"eliminato da un'altra postazione"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring expected;
        OkWith({L(cliEstero, true, 7, cliente), L(ricavi, false, 7)}, [&](CPNDlg&) {
            auto other = OtherSession();
            ASSERT_EQ(other->StartTransaction(), S_OK);
            for (const std::wstring& sql : c.meanwhile)
                ASSERT_EQ(other->Execute(sql.c_str()), S_OK) << wxString(sql);
            ASSERT_EQ(other->Commit(), S_OK);
            expected = Dump();
        });
        EXPECT_EQ(Send(WM_RECORDOPEN, e1), 0);
        EXPECT_TRUE(stillOpen);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Dump(), expected);
        EXPECT_TRUE(hook.last().Contains(c.said)) << hook.last();
        EXPECT_FALSE(m_session.IsTransactionActive());
    }
}

SHVW_ENGINES(PNOperationsTest);

// On both servers: a delete or a register update that meets a row another workstation holds waits
// through the program's bound, says so in Italian and offers Riprova, never the server's text;
// Riprova, once the other has let go, does it; Annulla leaves everything as it was.
class PNServerLockTest : public PNOperationsTest {};

TEST_P(PNServerLockTest, ADeleteOrARegisterUpdateBehindAnotherWorkstationsRowOffersRiprova)
{
    const long posted = Entry(L"'2024-03-05 00:00:00'", L"'3'", false);
    Line(posted, cliItalia, true, L"9", cliente);
    Line(posted, ricavi, false, L"9");
    Show();
    testenv::LockWaitForTest wait(300);
    // The session opened with the whole wait: without the program's bound a statement would wait
    // this long and fail with the server's text.
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    struct Case {
        const char* operation;
        const wchar_t* held; // the row the other workstation holds
    } cases[] = {
        {"post", L"UPDATE Clienti SET RagSoc = RagSoc WHERE IDCliente = "},
        {"delete", L"UPDATE PrimaNota SET Descrizione = Descrizione WHERE IDPrimaNota = "},
    };
    for (const Case& c : cases)
        for (const bool retry : {false, true}) {
            const bool del = std::string(c.operation) == "delete";
            SCOPED_TRACE(std::string(c.operation) + (retry ? " Riprova" : " Annulla"));
            auto other = OtherSession();
            ASSERT_EQ(other->StartTransaction(), S_OK);
            ASSERT_EQ(other->Execute((c.held + N(del ? e1 : cliente)).c_str()), S_OK);
            int busy = 0;
            hook.onMessage = [&](const wxString& message) {
                if (message != saveretry::BusyMessage())
                    return;
                ++busy;
                if (retry) {
                    EXPECT_EQ(other->Abort(), S_OK);
                }
            };
            const std::wstring start = Dump();
            const std::size_t shownBefore = hook.messages().size();
            LRESULT answer = -1;
            if (del) {
                Select({e1});
                hook.Answer(wxID_YES);
                hook.Answer(retry ? wxID_OK : wxID_CANCEL);
                answer = Send(WM_RECORDDELETE);
            } else {
                hook.Answer(retry ? wxID_OK : wxID_CANCEL);
                answer = SendMessage(frame, WM_UPDATEREG, VIEW_KIND_PRIMANOTA, posted);
            }
            hook.onMessage = nullptr;
            if (other->IsTransactionActive()) {
                EXPECT_EQ(other->Abort(), S_OK);
            }
            EXPECT_EQ(busy, 1);
            for (std::size_t i = shownBefore; i < hook.messages().size(); ++i) {
                EXPECT_FALSE(hook.messages()[i].Lower().Contains("lock")) << hook.messages()[i];
                EXPECT_FALSE(hook.messages()[i].Lower().Contains("timeout")) << hook.messages()[i];
            }
            EXPECT_FALSE(m_session.IsTransactionActive());
            EXPECT_EQ(answer, retry ? 1 : 0);
            if (!retry) {
                EXPECT_EQ(Dump(), start);
                continue;
            }
            if (del) {
                EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE IDPrimaNota = " + N(e1)).c_str()), 0);
                EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + N(e1)).c_str()), 0);
            } else {
                EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppPN WHERE IDPN = " + N(posted)).c_str()), 1);
                EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Clienti WHERE Dare > 0 AND IDCliente = " + N(cliente)).c_str()),
                          1);
            }
        }
}

SHVW_SERVERS(PNServerLockTest);

// On a server of the test's own, stopped, started again and restarted while one workstation
// stores entries and another has an entry's dialog open.
class PNRestartTest : public PNOperationsTest {
protected:
    std::wstring OwnDatabase() override
    {
        server = std::make_unique<testenv::OwnServer>(GetParam());
        return server->IsRunning() ? server->CreateDatabase("giornale") : std::wstring();
    }
    void TearDown() override
    {
        db::SetCommitSentHook(nullptr);
        db::SetCommitSendingHook(nullptr);
        PNOperationsTest::TearDown();
        server.reset();
    }
    // Another workstation's save of a new numbered entry, as the journal's OK makes it.
    int StoreElsewhere(db::CSession& other)
    {
        return saveretry::FinishWrite(other, nullptr, [&] {
            HRESULT hr = other.StartTransaction();
            if (FAILED(hr))
                return hr;
            auto record = std::make_unique<MOVIMENTI::CPNSet>();
            hr = pn::InsertNewEntry(other, 1, COleDateTime(2024, 4, 2, 0, 0, 0), *record);
            record.reset();
            if (SUCCEEDED(hr))
                hr = other.Commit();
            if (other.IsTransactionActive())
                other.Abort();
            return FAILED(hr) ? hr : S_OK;
        });
    }
    long long Described(const wchar_t* description)
    {
        return Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE Descrizione = '" + std::wstring(description) + L"'").c_str());
    }

    std::unique_ptr<testenv::OwnServer> server;
};

// The dialog's OK finds the server down: it says so in Italian and offers Riprova, keeping what
// was typed; once the server is back, Riprova stores the entry on the session opened again. The
// other workstation's next save, and after a restart both, store at once; no server text shown.
TEST_P(PNRestartTest, AfterTheServerRestartsTheNextSaveConnectsAgainAndAnOpenDialogStoresOnRiprova)
{
    ASSERT_TRUE(server && server->IsRunning());
    Show();
    auto other = OtherSession();
    EXPECT_EQ(StoreElsewhere(*other), CPropSheetEx::kFinishClose) << hook.last();
    int lost = 0;
    hook.onMessage = [&](const wxString& message) {
        if (message != saveretry::LostMessage())
            return;
        ++lost;
        EXPECT_TRUE(server->Resume());
    };
    hook.Answer(wxID_OK); // "Riprova"
    OkWith({L(cliItalia, true, 30, cliente), L(ricavi, false, 30)}, [&](CPNDlg& d) {
        d.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue(L"Incasso Rossi");
        ASSERT_TRUE(server->Halt());
    });
    const long id = static_cast<long>(Send(WM_RECORDNEW));
    hook.onMessage = nullptr;
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(stillOpen);
    ASSERT_GT(id, 0) << hook.last();
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE Descrizione = 'Incasso Rossi' AND IDPrimaNota = " + N(id))
                         .c_str()),
              1);
    EXPECT_EQ(hook.messages(), std::vector<wxString>{saveretry::LostMessage()});

    // The other workstation's session went with the server: its next save opens it again.
    EXPECT_EQ(StoreElsewhere(*other), CPropSheetEx::kFinishClose) << hook.last();
    // Restarted while both are idle: each one's next save stores.
    ASSERT_TRUE(server->Restart());
    EXPECT_EQ(StoreElsewhere(*other), CPropSheetEx::kFinishClose) << hook.last();
    OkWith({L(cliEstero, true, 5, cliente), L(ricavi, false, 5)},
           [](CPNDlg& d) { d.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue(L"Incasso Verdi"); });
    EXPECT_GT(Send(WM_RECORDNEW), 0) << hook.last();
    EXPECT_EQ(Described(L"Incasso Verdi"), 1);
    EXPECT_EQ(hook.messages().size(), 1u) << hook.last();
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 7);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota p WHERE p.IDPrimaNota IN (SELECT IDPrimaNota FROM "
                     L"PrimaNota WHERE Descrizione LIKE 'Incasso%')"),
              4);
}

// The commit of a new entry loses its answer: the server committed, and was then restarted. Once
// connected again the entry is looked for by its key, the user is told it was stored, and the
// dialog closes: it is never entered a second time.
TEST_P(PNRestartTest, ACommitWhoseAnswerIsLostIsLookedForAndToldStored)
{
    ASSERT_TRUE(server && server->IsRunning());
    Show();
    bool armed = false;
    db::SetCommitSentHook([&] {
        if (!armed)
            return;
        armed = false;
        testenv::LoseTheAnswer(testenv::SessionSocket(m_session));
        EXPECT_TRUE(server->Restart());
    });
    OkWith({L(cliItalia, true, 30, cliente), L(ricavi, false, 30)}, [&](CPNDlg& d) {
        d.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue(L"Incasso Rossi");
        armed = true;
    });
    const long id = static_cast<long>(Send(WM_RECORDNEW));
    db::SetCommitSentHook(nullptr);
    EXPECT_FALSE(armed);
    EXPECT_FALSE(stillOpen);
    ASSERT_GT(id, 0) << hook.last();
    ASSERT_EQ(hook.messages().size(), 1u) << hook.last();
    EXPECT_TRUE(hook.last().StartsWith(wxString::FromUTF8(
        "Il collegamento con il server del database si è interrotto durante il salvataggio, dopo che il server lo "
        "aveva registrato: il salvataggio è avvenuto e non va ripetuto.\n\nMovimento N.3 del 30/06/2024")))
        << hook.last();
    EXPECT_EQ(Described(L"Incasso Rossi"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + N(id)).c_str()), 2);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppPN WHERE IDPN = " + N(id)).c_str()), 1);
    EXPECT_GE(view->GetDataRow(id), 0);
}

// The commit of a new entry never reaches the server (restarted just before it is sent). Once
// connected again the entry is looked for by its key, the user is told it was not stored, and the
// dialog stays with what was typed: OK stores it, once.
TEST_P(PNRestartTest, ACommitThatNeverReachedTheServerIsToldNotStoredAndOkStoresItOnce)
{
    ASSERT_TRUE(server && server->IsRunning());
    Show();
    bool armed = false;
    db::SetCommitSendingHook([&] {
        if (!armed)
            return;
        armed = false;
        EXPECT_TRUE(server->Restart());
    });
    bool kept = false;
    long long before = -1;
    testenv::DriveNextModal<CPNDlg>(hook, [&](CPNDlg& d) {
        d.AppendLine(L(cliItalia, true, 30, cliente));
        d.AppendLine(L(ricavi, false, 30));
        d.CheckBalance();
        d.GetField(CPNDlg::IDC_DESCRIZIONE)->ChangeValue(L"Incasso Rossi");
        const auto ok = [&] {
            wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
            event.SetEventObject(d.FindWindow(wxID_OK));
            d.FindWindow(wxID_OK)->ProcessWindowEvent(event);
        };
        armed = true;
        ok();
        kept = d.IsModal();
        before = Described(L"Incasso Rossi");
        ok();
    });
    const long id = static_cast<long>(Send(WM_RECORDNEW));
    db::SetCommitSendingHook(nullptr);
    EXPECT_FALSE(armed);
    EXPECT_TRUE(kept);
    EXPECT_EQ(before, 0);
    ASSERT_GT(id, 0) << hook.last();
    ASSERT_EQ(hook.messages().size(), 1u) << hook.last();
    EXPECT_TRUE(hook.messages()[0].StartsWith(wxString::FromUTF8(
        "Il collegamento con il server del database si è interrotto durante il salvataggio, prima che il server lo "
        "registrasse: il salvataggio non è avvenuto.\n\nMovimento N.")))
        << hook.messages()[0];
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE Descrizione = 'Incasso Rossi' AND IDPrimaNota = " + N(id))
                         .c_str()),
              1);
    EXPECT_EQ(Described(L"Incasso Rossi"), 1);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + N(id)).c_str()), 2);
}

SHVW_SERVERS(PNRestartTest);

} // namespace
