// An invoice's journal entry as another workstation finds it right after the commit, with no
// journal ever told of it (the program that posted it may have died there): listed by the journal
// with its summary, the customer's balance counting it; posted again after an edit, the summary
// follows and a customer the invoice no longer names loses its lines; and two workstations
// posting to one customer at once both count in its balance. On both engines (the last on the
// servers only, PostgreSQL and MariaDB), as are an invoice's Finish meeting a payment of its
// customer, or the deletion of its entry, at once: both end, neither broken off as a deadlock.
#include "PostingFixture.h"

#include "accounting/PNPosting.h"
#include "data/PNSet.h"
#include "docpages/DocReferences.h"

#include "db/Session.h"
#include "win/oledate.h"

#include "PgLocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using postingtest::N;
using PostingJournalTest = postingtest::PostingFixture;

constexpr long long E = 10000; // one euro in ten-thousandths

// What a workstation that did not post reads, on a connection of its own.
class Reader {
public:
    explicit Reader(db::CDataSource& source) { EXPECT_EQ(m_session.Open(source), S_OK); }

    // The journal's row of the entry (its list joins the summary): reference, debit, credit,
    // balance; empty when the journal does not list it.
    std::vector<std::wstring> Listed(long entry)
    {
        shvw::CBoundQuery q;
        std::vector<std::wstring> row;
        if (shvw::OpenBound(q, m_session,
                            L"SELECT AppPN.RifFatt, AppPN.Dare, AppPN.Avere, AppPN.Saldo FROM PrimaNota INNER JOIN "
                            L"AppPN ON PrimaNota.IDPrimaNota = AppPN.IDPN WHERE PrimaNota.IDDitta = ? AND "
                            L"PrimaNota.IDPrimaNota = ?",
                            {LONG(1), LONG(entry)}) != S_OK ||
            q.MoveFirst() != S_OK)
            return row;
        std::wstring rif;
        q.GetValue(1, rif);
        row.push_back(rif);
        for (DBORDINAL column : {2, 3, 4})
            row.push_back(std::to_wstring(Cents(q, column)));
        return row;
    }
    // A customer's stored debit, credit and balance, in cents.
    std::vector<long long> Customer(long id)
    {
        shvw::CBoundQuery q;
        if (shvw::OpenBound(q, m_session, L"SELECT Dare, Avere, Saldo FROM Clienti WHERE IDCliente = ?", {LONG(id)}) !=
                S_OK ||
            q.MoveFirst() != S_OK)
            return {};
        return {Cents(q, 1), Cents(q, 2), Cents(q, 3)};
    }

private:
    static long long Cents(shvw::CBoundQuery& q, DBORDINAL column)
    {
        CURRENCY value{};
        return q.GetValue(column, value) == DBSTATUS_S_OK ? value.int64 / 100 : 0;
    }

    db::CSession m_session;
};

// Each step posts in a transaction of its own and commits; nothing else runs before another
// workstation looks.
TEST_P(PostingJournalTest, TheEntryIsListedAndTheBalancesRightAtTheCommit)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    // Another customer on the customers' account, as the first.
    const long c3 = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, IDConto", L"1, 'C3', 'Neri', " + N(cliItalia));
    const long fattura = Fattura(vendita, L"2026-04-02 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    const std::wstring rif = L"N.1 del 02/04/2026 - Fattura di prova";
    const struct {
        const char* step;
        std::wstring change; // before the posting; none for the first one
        std::vector<std::wstring> listed;
        std::vector<long long> c1, c3;
    } steps[] = {
        {"first posting", L"", {rif, L"12200", L"12200", L"0"}, {12200, 0, 12200}, {0, 0, 0}},
        {"posted again at a new price",
         L"UPDATE SottoFatture SET Prezzo = 200",
         {rif, L"24400", L"24400", L"0"},
         {24400, 0, 24400},
         {0, 0, 0}},
        {"posted again to another customer",
         L"UPDATE Fatture SET IDA = " + N(c3),
         {rif, L"24400", L"24400", L"0"},
         {0, 0, 0},
         {24400, 0, 24400}},
    };
    LONG entry = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (!s.change.empty())
            Exec(s.change);
        ASSERT_EQ(Post(fattura, entry, !s.change.empty()), S_OK);
        ASSERT_GT(entry, 0);
        Reader other(m_dataSource);
        EXPECT_EQ(other.Listed(entry), s.listed);
        EXPECT_EQ(other.Customer(c1), s.c1);
        EXPECT_EQ(other.Customer(c3), s.c3);
    }
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppPN"), 1);
}

// A save that fails after its entry was written keeps no summary and no balance.
TEST_P(PostingJournalTest, AFailedSummaryOrBalanceKeepsNothing)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    if (pg)
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
    for (const wchar_t* trigger : {L"BEFORE INSERT ON AppPN", L"BEFORE UPDATE ON Clienti"}) {
        SCOPED_TRACE(wxString(trigger).ToStdString());
        Exec(pg ? L"CREATE TRIGGER guasto " + std::wstring(trigger) + L" FOR EACH ROW EXECUTE FUNCTION guasto()"
                : L"CREATE TRIGGER guasto " + std::wstring(trigger) + L" BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
        const long fattura = Fattura(vendita, L"2026-04-02 00:00:00", c1, 0);
        Riga(fattura, L"100", L"1", iva22);
        LONG entry = 0;
        const std::size_t told = script.errors.size();
        EXPECT_TRUE(FAILED(Post(fattura, entry)));
        EXPECT_EQ(script.errors.size(), told + 1);
        EXPECT_TRUE(script.notices.empty());
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 0);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppPN"), 0);
        EXPECT_EQ(Reader(m_dataSource).Customer(c1), (std::vector<long long>{0, 0, 0}));
        Exec(pg ? L"DROP TRIGGER guasto ON " + std::wstring(trigger).substr(std::wstring(trigger).rfind(L' ') + 1)
                : std::wstring(L"DROP TRIGGER guasto"));
    }
}

// Two workstations post an invoice each to one customer, in series and VAT registers of their
// own, so that nothing else orders them: the first has posted and not yet committed when the
// second reaches the customer's balance; the second must count the first's lines once it may go
// on, not write a balance summed before them.
// On a server only: a SQLite transaction holds the whole file.
class PostingJournalServerTest : public PostingJournalTest {
protected:
    // An invoice's Finish meeting another workstation: `finish` runs once the Finish holds the
    // customer's row as its references do and `other` (on a session of its own, in a thread of its
    // own) waits for a lock it holds, or has ended; then the Finish commits (or aborts, failed).
    // The results of both come back.
    void Meet(const std::function<HRESULT(db::CSession&)>& finish, const std::function<HRESULT(db::CSession&)>& other,
              HRESULT& finishResult, HRESULT& otherResult)
    {
        db::CSession invoicing, second, watcher;
        ASSERT_EQ(invoicing.Open(m_dataSource), S_OK);
        ASSERT_EQ(second.Open(m_dataSource), S_OK);
        ASSERT_EQ(watcher.Open(m_dataSource), S_OK);
        const long backend = testenv::BackendOf(second);
        ASSERT_GT(backend, 0);
        ASSERT_EQ(invoicing.StartTransaction(), S_OK);
        docpages::DocReference party;
        party.kind = docpages::DocReference::Kind::Customer;
        party.id = c1;
        party.exclusive = true;
        wxString refusal;
        ASSERT_EQ(docpages::HoldReferences(invoicing, {party}, refusal), S_OK);
        std::atomic<bool> ended{false};
        std::thread thread([&] {
            otherResult = other(second);
            ended = true;
        });
        while (!ended.load() && !testenv::WaitsForALock(watcher, backend))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        finishResult = finish(invoicing);
        EXPECT_EQ(finishResult == S_OK ? invoicing.Commit() : invoicing.Abort(), S_OK);
        thread.join();
    }
};

TEST_P(PostingJournalServerTest, TwoWorkstationsPostingToOneCustomerBothCountInItsBalance)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long primo = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}}, 2, 1);
    const long secondo = Causale({{ricavi, false, 0}, {registroAcq, false, 0}, {clienti, true, 0}}, 2, 2);
    long fatture[2];
    for (int i = 0; i < 2; ++i) {
        fatture[i] = Fattura(i == 0 ? primo : secondo, L"2026-05-05 00:00:00", c1, 0);
        Riga(fatture[i], i == 0 ? L"100" : L"200", L"1", iva22);
    }

    db::CSession first, second, watcher;
    ASSERT_EQ(first.Open(m_dataSource), S_OK);
    ASSERT_EQ(second.Open(m_dataSource), S_OK);
    ASSERT_EQ(watcher.Open(m_dataSource), S_OK);
    const long backend = testenv::BackendOf(second);
    ASSERT_GT(backend, 0);
    ASSERT_EQ(first.StartTransaction(), S_OK);
    testenv::PostingScript firstHost;
    LONG entries[2] = {0, 0};
    ASSERT_EQ(docviews::CFatturaPosting(first, 1, firstHost).Post(fatture[0], entries[0]), S_OK);

    std::atomic<bool> secondDone{false};
    HRESULT secondResult = E_FAIL;
    std::thread other([&] {
        testenv::PostingScript host;
        if (second.StartTransaction() == S_OK) {
            secondResult = docviews::CFatturaPosting(second, 1, host).Post(fatture[1], entries[1]);
            if (secondResult == S_OK && second.Commit() != S_OK)
                secondResult = E_FAIL;
            if (second.IsTransactionActive())
                second.Abort();
        }
        secondDone = true;
    });
    // The second goes on as far as it can; the first commits once the second waits for it (or
    // has ended without meeting it).
    while (!secondDone.load() && !testenv::WaitsForALock(watcher, backend))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(first.Commit(), S_OK);
    other.join();
    ASSERT_EQ(secondResult, S_OK);

    Reader reader(m_dataSource);
    EXPECT_EQ(reader.Customer(c1), (std::vector<long long>{12200 + 24400, 0, 12200 + 24400}));
    EXPECT_EQ(reader.Listed(entries[0]).size(), 4u);
    EXPECT_EQ(reader.Listed(entries[1]).size(), 4u);
}

// A payment of the customer as the journal's entry dialog saves it, in a transaction of its own,
// committed on success: a new entry numbered at the save, the customer's line and the cash line.
HRESULT SavePayment(db::CSession& session, long conto, long customer, long cassa, LONG& entry)
{
    HRESULT hr = session.StartTransaction();
    if (FAILED(hr))
        return hr;
    auto values = std::make_unique<MOVIMENTI::CPNSet>();
    values->m_IDDitta = 1;
    values->m_Numerazione = 0;
    values->m_Data = COleDateTime(2026, 5, 6, 0, 0, 0);
    values->m_IDDittaStatus = values->m_NumerazioneStatus = values->m_DataStatus = DBSTATUS_S_OK;
    values->m_IDPrimaNotaStatus = values->m_DescrizioneStatus = values->m_IDFatturaStatus = values->m_IDRegIvaStatus =
        values->m_NotesStatus = values->m_NumeroStatus = values->m_NumProtStatus = DBSTATUS_S_ISNULL;
    const COleCurrency amount(50, 0);
    pn::EntryToSave save;
    save.values = values.get();
    save.numero = save.protocol = true;
    save.totals = pn::Totals{amount, amount};
    std::vector<pn::Line> lines{{0, static_cast<LONG>(cassa), true, false, 0, amount},
                                {0, static_cast<LONG>(conto), false, false, static_cast<LONG>(customer), amount}};
    auto record = std::make_unique<MOVIMENTI::CPNSet>();
    std::vector<int> kinds;
    hr = pn::SaveEntry(session, 1, save, lines, *record, kinds);
    entry = record->m_IDPrimaNota;
    record.reset();
    if (hr == S_OK)
        return session.Commit();
    session.Abort();
    return FAILED(hr) ? hr : E_FAIL;
}

// An invoice's Finish holds its customer's row from its start (its references), and numbers its
// journal entry only later; a payment of that customer saved meanwhile must wait for the row
// before it takes the journal's numbering. Otherwise each would hold what the other waits for,
// and the server would break one off as a deadlock ("Riprova" for the user).
TEST_P(PostingJournalServerTest, AnInvoiceAndAPaymentOfOneCustomerAtOnceBothStore)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    const long fattura = Fattura(vendita, L"2026-05-05 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);

    HRESULT invoice = E_FAIL, payment = E_FAIL;
    LONG entries[2] = {0, 0};
    Meet(
        [&](db::CSession& session) {
            testenv::PostingScript host;
            return docviews::CFatturaPosting(session, 1, host).Post(fattura, entries[0]);
        },
        [&](db::CSession& session) { return SavePayment(session, cliItalia, c1, ricavi, entries[1]); }, invoice,
        payment);
    EXPECT_EQ(invoice, S_OK);
    EXPECT_EQ(payment, S_OK);

    EXPECT_EQ(Reader(m_dataSource).Customer(c1), (std::vector<long long>{12200, 5000, 7200}));
    EXPECT_EQ(Text(L"SELECT Numero FROM PrimaNota WHERE IDPrimaNota = " + N(entries[0])), L"1");
    EXPECT_EQ(Text(L"SELECT Numero FROM PrimaNota WHERE IDPrimaNota = " + N(entries[1])), L"2");
}

// The same between an invoice posted again (its Finish holding its customer, then rewriting its
// entry) and the journal deleting that entry at once: the deletion waits for the customer before
// it takes the entry's row, and goes on once the invoice is stored.
TEST_P(PostingJournalServerTest, AnInvoicePostedAgainAndItsEntryDeletedAtOnceBothEnd)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    const long fattura = Fattura(vendita, L"2026-05-05 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    LONG entry = 0;
    ASSERT_EQ(Post(fattura, entry), S_OK);

    HRESULT invoice = E_FAIL, deletion = E_FAIL;
    Meet(
        [&](db::CSession& session) {
            testenv::PostingScript host;
            LONG again = 0;
            return docviews::CFatturaPosting(session, 1, host).Repost(fattura, again);
        },
        [&](db::CSession& session) {
            std::vector<int> kinds;
            HRESULT hr = session.StartTransaction();
            if (SUCCEEDED(hr))
                hr = pn::DeleteEntry(session, 1, entry, kinds);
            if (hr == S_OK)
                return session.Commit();
            session.Abort();
            return FAILED(hr) ? hr : E_FAIL;
        },
        invoice, deletion);
    EXPECT_EQ(invoice, S_OK);
    EXPECT_EQ(deletion, S_OK);

    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE IDPrimaNota = " + N(entry)).c_str()), 0);
    EXPECT_EQ(Reader(m_dataSource).Customer(c1), (std::vector<long long>{0, 0, 0}));
}

SHVW_ENGINES(PostingJournalTest);
SHVW_SERVERS(PostingJournalServerTest);

} // namespace
