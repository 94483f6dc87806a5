// The depreciation plan's writes on a server while another workstation holds a movement: each
// waits through the bound, offers Riprova in Italian and stores once the other has let go.
#include "SharedSchema.h"

#include "HeldElsewhere.h"
#include "MessageBoxHook.h"
#include "OtherWorkstation.h"
#include "db/LockWait.h"
#include "registers/DepreciationPlan.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cespiti;

// Checks that two writes of the plan get through a lock held on another connection: Load aligning
// the initial-cost row, and Insert of a revaluation. Each case makes its own asset with a cost and
// an instalment, has HeldElsewhere hold one of the two, then runs the write inside a transaction.
// The message hook records the prompt, and a count in MovCesp shows the result.
class DepreciationSaveLoop : public shvwtest::SharedDbTest {
protected:
    CDepreciationPlan Plan(long long value)
    {
        COleDateTime use;
        use.SetDate(2020, 3, 1);
        return CDepreciationPlan(m_session, asset, use, COleCurrency(value, 0), 0.2f);
    }

    testenv::MessageBoxHook hook;
    long asset = 0;
};

TEST_P(DepreciationSaveLoop, AWriteBehindAnotherWorkstationsMovementOffersRiprovaAndStoresOnce)
{
    testenv::LockWaitForTest wait(300);
    // The fixture's session is already open, so its server-side bound is set here explicitly.
    ASSERT_EQ(db::SetServerLockWaitMs(m_session, 300), S_OK);
    struct Case {
        const char* name;
        const wchar_t* held;                                // the movements the other holds
        std::function<bool(CDepreciationPlan&)> write;      // on the plan of a cost of 1500
        const wchar_t* stored;                              // counts 1 once written
    };
    const Case cases[] = {
        {"the initial cost following the card", L"TipoMov = 0",
         [](CDepreciationPlan& plan) {
             std::vector<Movement> rows;
             return plan.Load(rows);
         },
         L"TipoMov = 0 AND ValoreAmm = 1500"},
        {"a revaluation recomputing an instalment", L"TipoMov = 1",
         [](CDepreciationPlan& plan) {
             return plan.Insert({kRivalutazione, "2021", "10", "100"}, nullptr).status == InsertOutcome::Inserted;
         },
         L"TipoMov = 2"},
    };
    for (const Case& c : cases) {
        // The code is built from the previous round's key, starting at C1, so the rounds do not
        // share one.
        asset = Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice, Descrizione, DataUtil, Valore, QuotaAmm",
                       L"1, 'C" + std::to_wstring(asset + 1) + L"', 'Caldaia', '2020-03-01 00:00:00', 1000, 0.2");
        CDepreciationPlan before = Plan(1000);
        std::vector<Movement> rows;
        ASSERT_TRUE(before.Load(rows));
        // Both movements must exist before the hold, since one case locks the cost and the other
        // the instalment.
        ASSERT_EQ(before.Insert({kQuotaAmmortamento, "2021", "20", "200"}, nullptr).status, InsertOutcome::Inserted);

        const std::wstring movements = L" FROM MovCesp WHERE IDCespite = " + std::to_wstring(asset) + L" AND ";
        testenv::HeldElsewhere other(hook, m_dataSource);
        // Setting Anno to itself changes no value, yet on the server it locks the row until that
        // transaction ends.
        ASSERT_TRUE(other.Hold(L"UPDATE MovCesp SET Anno = Anno WHERE IDCespite = " + std::to_wstring(asset) +
                               L" AND " + c.held));
        // Messages add up over the cases, so each one is measured from here.
        const size_t told = hook.messages().size();
        // As the card's page does, inside the card's transaction.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        // 1500 differs from the stored 1000, which gives Load something to write.
        CDepreciationPlan plan = Plan(1500);
        EXPECT_TRUE(c.write(plan)) << c.name;
        EXPECT_EQ(m_session.Commit(), S_OK) << c.name;
        EXPECT_EQ(other.Busy(), 1) << c.name;
        EXPECT_EQ(hook.messages().size(), told + 1) << c.name << " " << hook.last();
        EXPECT_EQ(hook.last(), saveretry::BusyMessage()) << c.name;
        // Exactly one row: the retry neither lost the write nor doubled it.
        EXPECT_EQ(Scalar((L"SELECT COUNT(*)" + movements + c.stored).c_str()), 1) << c.name;
    }
}

SHVW_SERVERS(DepreciationSaveLoop);

} // namespace
