// Large rewrites on the file through the program's own session: a statement that changes again
// pages its transaction had already changed, and every statement inside a savepoint, keep a
// journal of their own, which the engine moves from memory to a temporary file once it grows.
// The move must never be taken for a full disk.
#include "DbFixture.h"

#include "db/ErrorInfo.h"
#include "db/Savepoint.h"
#include "db/Utf8.h"

#include <memory>
#include <string>

namespace {

class JournalTest : public dbtest::DbEngineTest {
protected:
    void SetUp() override
    {
        DbEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // 20,000 rows of 100 characters: some 3 MB of pages.
        Exec(L"CREATE TABLE T (ID INTEGER PRIMARY KEY, pad MEMO)");
        std::unique_ptr<db::Statement> insert;
        ASSERT_EQ(m_session.GetConnection()->Prepare("INSERT INTO T (ID, pad) VALUES (?, ?)", insert), S_OK);
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        for (int i = 1; i <= kRows; ++i) {
            const std::string pad = std::to_string(i) + std::string(100 - std::to_string(i).size(), 'x');
            ASSERT_EQ(insert->BindInt(1, i), S_OK);
            ASSERT_EQ(insert->BindText(2, pad), S_OK);
            ASSERT_EQ(insert->Execute(), S_OK);
        }
        ASSERT_EQ(m_session.Commit(), S_OK);
    }

    HRESULT Run(const wchar_t* sql)
    {
        const HRESULT hr = m_session.Execute(sql);
        if (FAILED(hr)) {
            ADD_FAILURE() << db::ToUtf8(sql) << ": "
                          << (m_session.GetErrorRecords().empty() ? "" : m_session.GetErrorRecords()[0].message);
        }
        return hr;
    }

    static constexpr int kRows = 20000;
};

// Each row grown by 40 characters and cut back to 100 in one transaction, by plain statements
// and inside a savepoint; the rows are as the last statement left them once committed.
TEST_P(JournalTest, LargeRewritesInsideATransactionAndASavepointSucceed)
{
    for (const bool savepoint : {false, true}) {
        SCOPED_TRACE(savepoint ? "inside a savepoint" : "statements of the transaction");
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        std::unique_ptr<db::CSavepoint> guard;
        if (savepoint) {
            guard = std::make_unique<db::CSavepoint>(m_session);
            ASSERT_EQ(guard->Start(), S_OK);
        }
        EXPECT_EQ(Run(L"UPDATE T SET pad = pad || '0123456789012345678901234567890123456789'"), S_OK);
        EXPECT_EQ(Run(L"UPDATE T SET pad = substr(pad, 1, 100)"), S_OK);
        if (guard) {
            EXPECT_EQ(guard->Release(), S_OK);
            guard.reset();
        }
        ASSERT_EQ(m_session.Commit(), S_OK);
        EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM T WHERE LENGTH(pad) = 100 AND pad LIKE '%xxx'"), kRows);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, JournalTest, ::testing::Values(db::Engine::SQLite), dbtest::EngineName);

} // namespace
