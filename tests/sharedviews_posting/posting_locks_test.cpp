// Two workstations on the server posting at once invoices whose causals name two VAT registers
// in opposite row orders (a register row and an "Iva" surcharge row on the other register): each
// posting takes its registers' locks in one order before reading a protocol, so that both end
// without the server breaking a deadlock, with distinct protocols.
#include "PostingFixture.h"

#include "db/Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using postingtest::CRow;
using PostingLocksTest = postingtest::PostingFixture;

// The posting's window part, meeting the other workstation at the first register choice of a
// linked causal (reached once the posting holds the protocol lock of its first register): it
// goes on when the other has arrived too, or when the other waits for a lock held here.
class MeetingHost : public testenv::PostingScript {
public:
    MeetingHost(std::atomic<int>& arrived, db::CSession& watcher) : m_arrived(arrived), m_watcher(watcher) {}

    LONG ChooseAna(LONG conto) override
    {
        if (!m_met) {
            m_met = true;
            ++m_arrived;
            while (m_arrived.load() < 2 && !SomeoneWaits())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return PostingScript::ChooseAna(conto);
    }

private:
    bool SomeoneWaits()
    {
        std::unique_ptr<db::Statement> st;
        return SUCCEEDED(m_watcher.GetConnection()->Prepare(
                   "SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND database = "
                   "(SELECT oid FROM pg_database WHERE datname = current_database())",
                   st)) &&
               SUCCEEDED(st->Execute()) && st->MoveNext() == S_OK && st->GetInt(0) > 0;
    }

    std::atomic<int>& m_arrived;
    db::CSession& m_watcher;
    bool m_met = false;
};

TEST_P(PostingLocksTest, CrossedRegistersOfTwoPostingsAtOnceEndWithoutADeadlock)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long giro = Causale({{giroDare, true, 0}, {giroAvere, false, 0}});
    // Series of their own: the entry numbers' locks do not order the two postings.
    const long primo = Causale({{ricavi, false, 0}, {registro, false, 0, false, giro}, {registroAcq, false, 1},
                                {clienti, true, 0}},
                               2, 1);
    const long secondo = Causale({{ricavi, false, 0}, {registroAcq, false, 0, false, giro}, {registro, false, 1},
                                  {clienti, true, 0}},
                                 2, 2);
    // A customer each: two postings to one customer take its row first and so go one after the other.
    long fatture[2];
    for (int i = 0; i < 2; ++i) {
        fatture[i] = Fattura(i == 0 ? primo : secondo, L"2026-05-05 00:00:00", i == 0 ? c1 : c2, 0,
                             {{L"TipoVal1", L"'Iva'"}, {L"ValVal1", L"5"}});
        Riga(fatture[i], L"100", L"1", iva22);
    }

    std::atomic<int> arrived{0};
    HRESULT results[2] = {E_FAIL, E_FAIL};
    LONG entries[2] = {0, 0};
    const auto workstation = [&](int which) {
        db::CSession session, watcher;
        if (session.Open(m_dataSource) != S_OK || watcher.Open(m_dataSource) != S_OK ||
            session.StartTransaction() != S_OK)
            return;
        MeetingHost host(arrived, watcher);
        docviews::CFatturaPosting posting(session, 1, host);
        results[which] = posting.Post(fatture[which], entries[which]);
        if (results[which] != S_OK || session.Commit() != S_OK) {
            results[which] = FAILED(results[which]) ? results[which] : E_FAIL;
            session.Abort();
        }
    };
    std::thread first(workstation, 0), second(workstation, 1);
    first.join();
    second.join();
    EXPECT_EQ(results[0], S_OK) << "the server broke a deadlock";
    EXPECT_EQ(results[1], S_OK) << "the server broke a deadlock";
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota WHERE NumProt = 1"), 2);
}

SHVW_ENGINES(PostingLocksTest);

} // namespace
