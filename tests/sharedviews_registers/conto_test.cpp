// An account's complete code and name on the shared chart of accounts, on both engines.
#include "SharedSchema.h"

#include "data/ContoTexts.h"

#include <string>

namespace {

// Each test builds its own small chart through Conto, which returns the new row's key so that the
// next account can name it as its parent. SetMastro rewires a parent afterwards, which is how a
// cycle gets in.
class ContoTexts : public shvwtest::SharedDbTest {
protected:
    // An account of company 1 in tree `type`; codice null when empty.
    long Conto(const std::wstring& codice, const std::wstring& nome, long mastro, int type = 0)
    {
        // An empty codice goes in as the SQL word NULL without quotes, while nome is quoted even
        // when empty.
        const std::wstring code = codice.empty() ? L"NULL" : L"'" + codice + L"'";
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, IDMastro, Type",
                      L"1, " + code + L", '" + nome + L"', " + std::to_wstring(mastro) + L", " + std::to_wstring(type));
    }
    void SetMastro(long conto, long mastro)
    {
        // A failed ASSERT leaves this helper, not the test that called it.
        ASSERT_EQ(m_session.Execute((L"UPDATE Conti SET IDMastro = " + std::to_wstring(mastro) +
                                     L" WHERE IDConto = " + std::to_wstring(conto))
                                        .c_str()),
                  S_OK);
    }
};

TEST_P(ContoTexts, TheCompleteCodeJoinsTheSegmentsFromTheTopAndTheNameIsTheAccountsOwn)
{
    const long top = Conto(L"1000", L"Attività", 0);
    const long child = Conto(L"01", L"Cassa", top);
    const long leaf = Conto(L"003", L"Cassa contanti", child);
    // The climb goes from 003 to 01 to 1000, whose parent 0 ends it, and the codes are joined in
    // reverse.
    EXPECT_EQ(GetContoCodice(leaf, &m_session, 1), L"1000.01.003");
    EXPECT_EQ(GetContoCodice(top, &m_session, 1), L"1000");
    EXPECT_EQ(GetContoDescrizione(leaf, &m_session, 1), L"Cassa contanti");

    // Not an account of the chart (another tree, or none at all): nothing.
    const long centro = Conto(L"7", L"Centro", 0, 1);
    EXPECT_EQ(GetContoCodice(centro, &m_session, 1), L"");
    EXPECT_EQ(GetContoDescrizione(centro, &m_session, 1), L"");
    EXPECT_EQ(GetContoCodice(centro, &m_session, 2), L"7");
    // Four accounts exist here, so a key 100 above the leaf's belongs to none.
    EXPECT_EQ(GetContoCodice(leaf + 100, &m_session, 1), L"");
    EXPECT_EQ(GetContoCodice(leaf, nullptr, 1), L"");
}

TEST_P(ContoTexts, AnAncestorWithoutCodeBreaksTheChainAndAnAccountWithoutCodeHasNone)
{
    const long top = Conto(L"", L"Senza codice", 0);
    const long child = Conto(L"01", L"Figlio", top);
    const long leaf = Conto(L"003", L"Nipote", child);
    // The codeless top adds neither a segment nor a leading dot.
    EXPECT_EQ(GetContoCodice(leaf, &m_session, 1), L"01.003");
    EXPECT_EQ(GetContoCodice(top, &m_session, 1), L"");
    EXPECT_EQ(GetContoDescrizione(top, &m_session, 1), L"Senza codice");
}

TEST_P(ContoTexts, AChartWithACycleEnds)
{
    const long a = Conto(L"1", L"A", 0);
    const long b = Conto(L"2", L"B", a);
    const long c = Conto(L"3", L"C", b);
    SetMastro(a, c); // a damaged chart: each of the three is its own ancestor
    EXPECT_EQ(GetContoCodice(c, &m_session, 1), L"1.2.3");
    // From a the parents are c and then b, whose parent a was already met, so 1, 3, 2 reads 2.3.1.
    EXPECT_EQ(GetContoCodice(a, &m_session, 1), L"2.3.1");
    const long self = Conto(L"9", L"Se stesso", 0);
    SetMastro(self, self);
    EXPECT_EQ(GetContoCodice(self, &m_session, 1), L"9");
}

SHVW_ENGINES(ContoTexts);

} // namespace
