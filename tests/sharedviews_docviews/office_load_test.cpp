// An office on one server database: four workstations at once, each on a connection of its own,
// finish invoices, delivery notes and payments of the same customers and articles, each in its
// own transaction as its sheet or dialog does, trying again when another workstation's lock held
// it past the wait (as the user's "Riprova" does). At the end no number is used twice, every
// customer's stored balance is the sum of its journal lines and every stock row is what its
// movements recompute to. On PostgreSQL and MariaDB.
#include "DocFixtureTest.h"

#include "PostingScript.h"
#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "data/FattureSet.h"
#include "data/Giacenza.h"
#include "data/PNSet.h"
#include "data/StockRefresh.h"
#include "docpages/DocNumbering.h"
#include "docviews/DocSummary.h"
#include "docviews/InvoiceSave.h"
#include "framework/BoundQuery.h"

#include "db/LockWait.h"
#include "db/Utf8.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::to_wstring;

constexpr int kWorkstations = 4, kRounds = 6, kTries = 30;

class OfficeLoadTest : public docpagestest::DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(inv.Build(m_session, fx, error)) << error;
        const std::wstring d = to_wstring(fx.ditta);
        customers = {fx.clienti.at("C1"),
                     Insert(L"Clienti", L"IDCliente", L"Codice, RagSoc, IDDitta, IDValuta", L"'C3', 'Bianchi Termica', " +
                                                                                                 d + L", 0")};
        articles = {fx.articolo, Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, IDUMBase, Prezzo",
                                        L"'VALV1', 'Valvola', " + d + L", " + to_wstring(fx.umPezzi) + L", 30")};
        for (long article : articles)
            Exec(L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Carico1, Scarico1, Giacenza1) VALUES (" +
                 to_wstring(article) + L", " + d + L", 'G', 0, 0, 0)");
        ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("fatturaClienti"), serieFatture));
        ASSERT_TRUE(docpages::ReadNumerazione(m_session, C("vendita"), serieBolle));
    }

    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }

    // A new document's header with the proposed number; `id` its key.
    HRESULT Header(db::CSession& session, bool invoice, const COleDateTime& data, long customer,
                   const wxString& proposal, LONG& id)
    {
        const std::wstring sql = std::wstring(L"INSERT INTO ") + (invoice ? L"Fatture" : L"Bolle") +
                                 L" (Aspetto, Data, IDA, IDCausale, IDDitta, NumColli, Numero, Valuta) VALUES "
                                 L"('VISIBILE', ?, ?, ?, ?, 1, ?, 1)";
        HRESULT hr = shvw::ExecuteBound(session, sql.c_str(),
                                        {data, LONG(customer), LONG(C(invoice ? "fatturaClienti" : "vendita")),
                                         LONG(fx.ditta), proposal.ToStdWstring()});
        std::int64_t key = 0;
        if (SUCCEEDED(hr))
            hr = session.GetConnection()->LastInsertedKey(invoice ? "Fatture" : "Bolle", invoice ? "IDFattura" : "IDBolla",
                                                         key);
        id = static_cast<LONG>(key);
        return hr;
    }

    // The number the sheet proposes when it opens, confirmed under the series' lock at Finish.
    HRESULT Confirm(db::CSession& session, bool invoice, LONG id, const wxString& proposal, DATE data)
    {
        docpages::DocNumberToConfirm doc;
        doc.invoice = invoice;
        doc.idDitta = fx.ditta;
        doc.idDoc = id;
        doc.idCausale = C(invoice ? "fatturaClienti" : "vendita");
        doc.data = data;
        doc.numero = proposal;
        doc.proposed = true;
        switch (docpages::ConfirmDocNumber(session, doc)) {
        case docpages::NumberConfirm::Kept: return S_OK;
        case docpages::NumberConfirm::Replaced:
            return shvw::ExecuteBound(session,
                                      invoice ? L"UPDATE Fatture SET Numero = ? WHERE IDFattura = ?"
                                              : L"UPDATE Bolle SET Numero = ? WHERE IDBolla = ?",
                                      {doc.numero.ToStdWstring(), id});
        default: return E_FAIL;
        }
    }

    // An invoice of one row: header, row, number, then what follows the sheet (the header
    // written back, the journal entry, the stock, the summary row, the reminders).
    HRESULT Invoice(db::CSession& session, const wxString& proposal, long customer, long article)
    {
        const COleDateTime data(2026, 5, 5, 0, 0, 0);
        LONG id = 0;
        HRESULT hr = Header(session, true, data, customer, proposal, id);
        if (SUCCEEDED(hr))
            hr = shvw::ExecuteBound(session,
                                    L"INSERT INTO SottoFatture (IDFattura, IDArticolo, IDUM, IDIva, Qt, Prezzo) VALUES "
                                    L"(?, ?, ?, ?, 1, 100)",
                                    {id, LONG(article), LONG(fx.umPezzi), LONG(inv.iva20)});
        if (SUCCEEDED(hr))
            hr = Confirm(session, true, id, proposal, data);
        if (FAILED(hr))
            return hr;
        auto record = std::make_unique<MOVIMENTI::CFattureSet>();
        record->m_IDFatturaParam = id;
        if (record->OpenRowset(session) != S_OK || record->MoveFirst() != S_OK)
            return session.Failed(E_FAIL);
        testenv::PostingScript host;
        docviews::InvoiceSave save;
        return docviews::SaveInvoice(session, fx.ditta, *record, host, save);
    }

    // A delivery note selling two of the article: header, row, number, stock and summary row.
    HRESULT Note(db::CSession& session, const wxString& proposal, long customer, long article)
    {
        const COleDateTime data(2026, 5, 6, 0, 0, 0);
        LONG id = 0;
        HRESULT hr = Header(session, false, data, customer, proposal, id);
        if (SUCCEEDED(hr))
            hr = shvw::ExecuteBound(session,
                                    L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES (?, ?, ?, 2, 40)",
                                    {id, LONG(article), LONG(fx.umPezzi)});
        if (SUCCEEDED(hr))
            hr = Confirm(session, false, id, proposal, data);
        if (SUCCEEDED(hr))
            hr = giacenza::RefreshStock(session, fx.ditta, {LONG(article)});
        if (SUCCEEDED(hr))
            hr = docviews::CalcBolla(session, fx.ditta, id);
        return hr;
    }

    // A payment of the customer in the first-note journal, as its dialog saves it: a new entry,
    // its lines, its summary and the customer's balance.
    HRESULT Payment(db::CSession& session, long customer)
    {
        auto values = std::make_unique<MOVIMENTI::CPNSet>();
        values->m_IDDitta = fx.ditta;
        values->m_Numerazione = 0;
        values->m_Data = COleDateTime(2026, 5, 7, 0, 0, 0);
        values->m_IDDittaStatus = values->m_NumerazioneStatus = values->m_DataStatus = DBSTATUS_S_OK;
        values->m_IDPrimaNotaStatus = values->m_DescrizioneStatus = values->m_IDFatturaStatus =
            values->m_IDRegIvaStatus = values->m_NotesStatus = values->m_NumeroStatus = values->m_NumProtStatus =
                DBSTATUS_S_ISNULL;
        const COleCurrency amount(50, 0);
        std::vector<pn::Line> lines(2);
        lines[0].conto = inv.ricavi;
        lines[0].importo = amount;
        lines[1].conto = inv.clienti;
        lines[1].dare = false;
        lines[1].ana = customer;
        lines[1].importo = amount;
        pn::EntryToSave save;
        save.values = values.get();
        save.numero = save.protocol = true;
        save.totals = pn::Totals{amount, amount};
        auto record = std::make_unique<MOVIMENTI::CPNSet>();
        std::vector<int> kinds;
        const HRESULT hr = pn::SaveEntry(session, fx.ditta, save, lines, *record, kinds);
        return FAILED(hr) ? hr : hr == S_OK ? S_OK : E_FAIL;
    }

    // One workstation's day: invoices, notes and payments in turn, each until it is stored.
    void Workstation(int which)
    {
        db::CSession session;
        if (session.Open(m_dataSource) != S_OK) {
            Fail(which, "cannot connect");
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            const int kind = (which + round) % 3;
            const long customer = customers[(which + round) % 2];
            const long article = articles[round % 2];
            for (int attempt = 1;; ++attempt) {
                // Proposed as the sheet opens, before anything is locked.
                const wxString proposal = kind == 2 ? wxString()
                                                    : docpages::NextDocNumber(session, kind == 0, fx.ditta, 2026,
                                                                              kind == 0 ? serieFatture : serieBolle);
                session.ClearErrors();
                HRESULT hr = session.StartTransaction();
                if (SUCCEEDED(hr))
                    hr = kind == 0 ? Invoice(session, proposal, customer, article)
                         : kind == 1 ? Note(session, proposal, customer, article)
                                     : Payment(session, customer);
                const bool waited = FAILED(hr) && db::LockWaitFailed(session);
                const std::string why = FAILED(hr) && !session.GetErrorRecords().empty()
                                            ? session.GetErrorRecords().front().message
                                            : std::string();
                if (SUCCEEDED(hr))
                    hr = session.Commit();
                if (FAILED(hr) && session.IsTransactionActive())
                    session.Abort();
                if (SUCCEEDED(hr)) {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++stored[kind];
                    break;
                }
                if (!waited || attempt == kTries) {
                    Fail(which, "kind " + std::to_string(kind) + ": " + why);
                    break;
                }
            }
        }
    }

    void Fail(int which, const std::string& why)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        failures.push_back("workstation " + std::to_string(which) + ": " + why);
    }

    // Numbers used more than once by the query's groups.
    long long Twice(const std::wstring& groups)
    {
        return Scalar((L"SELECT COUNT(*) FROM (" + groups + L" HAVING COUNT(*) > 1) Twice").c_str());
    }

    double Real(const std::wstring& sql, const std::vector<SqlParam>& params)
    {
        shvw::CBoundQuery q;
        double value = 0;
        EXPECT_EQ(shvw::OpenBound(q, m_session, sql.c_str(), params), S_OK) << db::ToUtf8(sql);
        EXPECT_EQ(q.MoveFirst(), S_OK) << db::ToUtf8(sql);
        q.GetValue(1, value);
        return value;
    }

    static long long Cents(double euros) { return std::llround(euros * 100); }

    testenv::InvoicingFixture inv;
    std::vector<long> customers, articles;
    short serieFatture = 0, serieBolle = 0;
    int stored[3] = {0, 0, 0};
    std::vector<std::string> failures;
    std::mutex m_mutex;
};

TEST_P(OfficeLoadTest, WorkstationsFinishingAtOnceKeepNumbersBalancesAndStockRight)
{
    std::vector<std::thread> threads;
    for (int n = 0; n < kWorkstations; ++n)
        threads.emplace_back([this, n] { Workstation(n); });
    for (std::thread& t : threads)
        t.join();
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(stored[0] + stored[1] + stored[2], kWorkstations * kRounds);

    const std::wstring d = to_wstring(fx.ditta);
    EXPECT_EQ(Twice(L"SELECT Numero FROM Fatture WHERE IDCausale = " + to_wstring(C("fatturaClienti")) +
                    L" GROUP BY Numero"),
              0)
        << "invoices";
    EXPECT_EQ(Twice(L"SELECT Numero FROM Bolle WHERE IDCausale = " + to_wstring(C("vendita")) + L" GROUP BY Numero"), 0)
        << "delivery notes";
    EXPECT_EQ(Twice(L"SELECT Numero FROM PrimaNota WHERE IDDitta = " + d + L" GROUP BY Numerazione, Numero"), 0)
        << "journal entries";
    EXPECT_EQ(Twice(L"SELECT NumProt FROM PrimaNota WHERE IDDitta = " + d +
                    L" AND NumProt IS NOT NULL GROUP BY IDRegIva, NumProt"),
              0)
        << "VAT protocols";
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE IDDitta = " + d).c_str()), stored[0] + stored[2]);

    for (long customer : customers) {
        SCOPED_TRACE(customer);
        const auto side = [&](bool dare) {
            return Cents(Real(std::wstring(L"SELECT COALESCE(SUM(Importo), 0) FROM SottoPrimaNota WHERE IDConto = ? AND "
                                           L"IDAna = ? AND DarAve ") +
                                  (dare ? L"<> 0" : L"= 0"),
                              {LONG(inv.clienti), LONG(customer)}));
        };
        const long long dare = side(true), avere = side(false);
        EXPECT_GT(dare + avere, 0);
        EXPECT_EQ(Cents(Real(L"SELECT Dare FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), dare);
        EXPECT_EQ(Cents(Real(L"SELECT Avere FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), avere);
        EXPECT_EQ(Cents(Real(L"SELECT Saldo FROM Clienti WHERE IDCliente = ?", {LONG(customer)})), dare - avere);
    }

    SYSTEMTIME now{};
    COleDateTime(9999, 12, 31, 23, 59, 59).GetAsSystemTime(now);
    for (long article : articles) {
        SCOPED_TRACE(article);
        const double carico = GetCarico(&m_session, article, 0, now), scarico = GetScarico(&m_session, article, 0, now);
        EXPECT_GT(scarico, 0);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Carico1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), carico);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Scarico1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), scarico);
        EXPECT_DOUBLE_EQ(Real(L"SELECT Giacenza1 FROM Giacenze WHERE IDArticolo = ?", {LONG(article)}), carico - scarico);
    }
}

SHVW_SERVERS(OfficeLoadTest);

} // namespace
