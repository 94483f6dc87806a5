// The depreciation plan of one asset and its summary row, headless on both engines: the
// initial-cost row made and kept in step, the proposal, every refusal, the cap at the residual,
// the missing years, the disposal year, the recalculation after a change of cost, the totals.
#include "SharedSchema.h"

#include "registers/CodeProposal.h"
#include "registers/DepreciationPlan.h"
#include "utl/Format.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cespiti;

// Exercises CDepreciationPlan against a database session and reads its effects back through the
// plan or with SQL on MovCesp and AppCespiti. SetUp stores one asset in Cespiti and no movement.
// The plan tests then build a plan with Plan() and call Rows(), whose Load writes the initial-cost
// row, before they insert further movements through Add() or Insert. Several plans can stand on
// the same asset, since the movements they share live in the database. Two tests near the end
// leave the plan aside and check how the next asset code is proposed.
COleCurrency Eur(long long units)
{
    return COleCurrency(units, 0);
}

DATE Day(int year, int month, int day)
{
    COleDateTime d;
    d.SetDate(year, month, day);
    return d;
}

class DepreciationPlanTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the insert below would still run, perhaps with no session to run on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The defaults of Plan() repeat this date, cost and rate; change them together, as the
        // expected amounts rest on a cost of 1000 from 2020.
        asset = Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice, Descrizione, DataUtil, Valore, QuotaAmm",
                       L"1, 'CES001', 'Caldaia', '2020-03-01 00:00:00', 1000, 0.2");
    }

    // The plan takes date and value as arguments, so a test plays an edited card by passing other
    // values, with no UPDATE of Cespiti.
    CDepreciationPlan Plan(DATE use = Day(2020, 3, 1), long long value = 1000)
    {
        return CDepreciationPlan(m_session, asset, use, Eur(value), 0.2f);
    }
    std::vector<Movement> Rows(CDepreciationPlan& plan)
    {
        // Load also writes: it makes a missing initial-cost row and brings an existing one in line
        // with the plan's date and value. Tests therefore call this first even when they drop the
        // result.
        std::vector<Movement> rows;
        EXPECT_TRUE(plan.Load(rows));
        return rows;
    }
    // Inserts and expects it done; the ids inserted.
    std::vector<long> Add(CDepreciationPlan& plan, int type, const wxString& year, const wxString& rate,
                          const wxString& amount, bool fill = true)
    {
        // Year, rate and amount travel as typed text, the rate as a percentage ("20") and the
        // amount with a decimal comma. The callback is the user's answer to the question about
        // missing years.
        const InsertOutcome out = plan.Insert({type, year, rate, amount}, [fill](const wxString&) { return fill; });
        EXPECT_EQ(out.status, InsertOutcome::Inserted) << out.message;
        return out.ids;
    }
    // The instalments by year as "year:amount".
    std::vector<std::string> Instalments()
    {
        std::vector<std::string> out;
        // This fresh plan has the default date and value, and its Load aligns the initial-cost row
        // with them. Use the helper only in tests that keep 2020 and 1000.
        CDepreciationPlan plan = Plan();
        std::vector<Movement> rows;
        plan.Load(rows);
        for (const Movement& m : rows)
            if (m.type == kQuotaAmmortamento)
                out.push_back(std::to_string(m.year) + ":" + FormatCurrency(m.amount).utf8_string());
        return out;
    }

    // Key of the row SetUp inserts, and what ties each plan to its movements.
    long asset = 0;
};

TEST_P(DepreciationPlanTest, TheInitialCostIsMadeAndFollowsTheCardButNeverOverwritesAnInstalment)
{
    CDepreciationPlan plan = Plan();
    std::vector<Movement> rows = Rows(plan);
    // Nothing was inserted by the test, so this single row comes from Load itself: the year of the
    // date of use, the whole cost, and a rate of 1, which is 100%.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, kCostoIniziale);
    EXPECT_EQ(rows[0].year, 2020);
    EXPECT_FLOAT_EQ(rows[0].rate, 1.0f);
    EXPECT_EQ(rows[0].amount, Eur(1000));
    EXPECT_EQ(plan.FirstMovementId(), rows[0].id);
    const long cost = rows[0].id;
    const long instalment = Add(plan, kQuotaAmmortamento, "2021", "20", "200").front();

    // The date of use moves past the instalment's year and the value changes: the instalment,
    // now first by year, keeps its amount; the cost row takes the new year and value.
    CDepreciationPlan moved = Plan(Day(2022, 5, 1), 1500);
    rows = Rows(moved);
    // Rows come ordered by year, so the cost row, now in 2022, is second. The update has to find
    // it by its type and not by its place, or the instalment of 200 would become 1500.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, instalment);
    EXPECT_EQ(rows[0].year, 2021);
    EXPECT_EQ(rows[0].amount, Eur(200));
    // The same id and a count of 2 show that the row was updated in place, not deleted and made
    // again.
    EXPECT_EQ(rows[1].id, cost);
    EXPECT_EQ(rows[1].year, 2022);
    EXPECT_EQ(rows[1].amount, Eur(1500));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM MovCesp"), 2);
}

TEST_P(DepreciationPlanTest, TheProposalAndTheRateAmountCoupling)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    // The proposal is the year after the last movement: 2021 after the cost of 2020, then 2022
    // once the 2021 instalment is in.
    EXPECT_EQ(plan.ProposedYear(), 2021);
    // Rates are fractions here, and the two calls are inverse on a cost of 1000: 0.2 gives 200,
    // and 300 gives 0.3.
    EXPECT_EQ(plan.AmountOfRate(0.2), Eur(200));
    EXPECT_EQ(plan.AmountOfRate(0), Eur(0));
    EXPECT_FLOAT_EQ(plan.RateOfAmount(Eur(300)), 0.3f);
    EXPECT_FLOAT_EQ(plan.RateOfAmount(Eur(0)), 0.0f);
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    EXPECT_EQ(plan.ProposedYear(), 2022);
    // A cost of 0: no rate from an amount (not a division by zero).
    CDepreciationPlan nothing(m_session, Insert(L"Cespiti", L"IDCespite", L"IDDitta, DataUtil, Valore",
                                                L"1, '2020-01-01 00:00:00', 0"),
                              Day(2020, 1, 1), Eur(0), 0.2f);
    Rows(nothing);
    EXPECT_FLOAT_EQ(nothing.RateOfAmount(Eur(100)), 0.0f);
    // An asset without movements nor date proposes -1.
    CDepreciationPlan undated(m_session, 999999, 0, Eur(0), 0.2f);
    EXPECT_EQ(undated.ProposedYear(), -1);
}

TEST_P(DepreciationPlanTest, EachRefusalNamesItsFieldAndWritesNothing)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    // These two instalments are what the later cases run into: 2022 is already taken, and it is
    // also the only year a disposal may have.
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    Add(plan, kQuotaAmmortamento, "2022", "20", "200");
    struct Case {
        InsertRequest request;
        const wchar_t* message;
        // The field the outcome must point to. It is 0 where the year is well formed but does not
        // fit the movements, as with 2019 or a second 2022.
        int focus;
    };
    // An instalment for 2023 at 20 and 200 would be the regular next one, so the cases that blank
    // or spoil one of its values meet the check on that value.
    const Case cases[] = {
        {{kQuotaAmmortamento, "", "20", "200"}, L"Inserire un anno valido, ad esempio 2008 o 2009!",
         CDepreciationPlan::kFieldYear},
        {{kQuotaAmmortamento, "20230", "20", "200"}, L"Inserire un anno valido, ad esempio 2008 o 2009!",
         CDepreciationPlan::kFieldYear},
        {{kQuotaAmmortamento, "2019", "20", "200"}, L"Anno non valido, immettere un anno superiore o uguale a 2020!", 0},
        {{kQuotaAmmortamento, "2023", "", "200"}, L"Inserire una percentuale valida!", CDepreciationPlan::kFieldRate},
        {{kQuotaAmmortamento, "2023", "0", "200"}, L"Inserire una percentuale maggiore di 0,00%!",
         CDepreciationPlan::kFieldRate},
        {{kQuotaAmmortamento, "2023", "20", ""}, L"Inserire un valore valido!", CDepreciationPlan::kFieldAmount},
        {{kQuotaAmmortamento, "2023", "20", "-5"}, L"Inserire un valore maggiore di 0,00!",
         CDepreciationPlan::kFieldAmount},
        {{kCostoIniziale, "2021", "100", "50"},
         L"Anno non valido, probabilmente si intendeva il periodo del 2020; se si intende rivalutare il bene usare il "
         L"movimento 'Rivalutazione'.",
         0},
        {{kQuotaAmmortamento, "2022", "20", "200"}, L"Ammortamento già effettuato per l'anno 2022", 0},
        {{kDismissione, "2023", "10", "100"}, L"Errore, occorre inserire un anno valido, 2022 in questo caso!", 0},
    };
    for (const Case& c : cases) {
        // The callback would answer yes, so a refusal that came only after the question would show
        // here.
        bool asked = false;
        const InsertOutcome out = plan.Insert(c.request, [&asked](const wxString&) { return asked = true; });
        EXPECT_EQ(out.status, InsertOutcome::Refused) << c.message;
        EXPECT_EQ(out.message, wxString(c.message));
        EXPECT_EQ(out.focus, c.focus) << c.message;
        EXPECT_FALSE(asked);
    }
    // The initial cost and the two instalments; no refused request added a row.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM MovCesp"), 3);
}

TEST_P(DepreciationPlanTest, AnInstalmentBeyondTheResidualIsCutAndThenTheAssetIsConcluded)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    Add(plan, kQuotaAmmortamento, "2021", "80", "800");
    // Of 1000, 800 is already taken, so the 500 asked for is cut to 200. The stored rate follows
    // the cut amount, 200 / 1000 = 0.2, and not the 50 typed.
    const long cut = Add(plan, kQuotaAmmortamento, "2022", "50", "500").front();
    Movement row;
    ASSERT_TRUE(plan.ReadMovement(cut, row));
    EXPECT_EQ(row.amount, Eur(200));
    EXPECT_FLOAT_EQ(row.rate, 0.2f);
    // 2023 directly follows the last instalment, so there is no gap to ask about and no callback
    // is needed.
    const InsertOutcome concluded = plan.Insert({kQuotaAmmortamento, "2023", "20", "200"}, nullptr);
    EXPECT_EQ(concluded.status, InsertOutcome::Refused);
    EXPECT_EQ(concluded.message,
              L"Cespite concluso, inserimento consentito solo rivalutazione, svalutazione o dismissione!");
    // A revaluation is still taken, whole: it is not cut to the residual of nothing.
    const long revalued = Add(plan, kRivalutazione, "2023", "30", "300").front();
    ASSERT_TRUE(plan.ReadMovement(revalued, row));
    EXPECT_EQ(row.amount, Eur(300));
    Figures all;
    ASSERT_TRUE(plan.GetFigures(0, all));
    // The figures over the whole plan: 1000 + 300 of cost less 800 + 200 of instalments leaves
    // 300.
    EXPECT_EQ(all.Residual(), Eur(300));
}

TEST_P(DepreciationPlanTest, TheMissingYearsAreFilledOnlyWhenTheUserSaysSo)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    Add(plan, kQuotaAmmortamento, "2021", "10", "100");
    wxString question;
    // Builds a callback that gives a fixed answer and keeps the text of the question, so that the
    // wording can be checked after the insert.
    const auto answer = [&question](bool fill) {
        return [&question, fill](const wxString& q) {
            question = q;
            return fill;
        };
    };
    // The last instalment is 2021, so 2022 and 2023 are missing. Declining drops the whole
    // request, the 2024 instalment included, and the count stays at 1.
    InsertOutcome no = plan.Insert({kQuotaAmmortamento, "2024", "10", "100"}, answer(false));
    EXPECT_EQ(no.status, InsertOutcome::Declined);
    EXPECT_EQ(question, L"Richiesta di inserimento anni successivi al 2021, continuo automaticamente completando gli "
                        L"anni mancanti?");
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM MovCesp WHERE TipoMov = 1"), 1);
    InsertOutcome yes = plan.Insert({kQuotaAmmortamento, "2024", "10", "100"}, answer(true));
    ASSERT_EQ(yes.status, InsertOutcome::Inserted);
    // The years filled in and the one requested come back in ascending order, with ids in step.
    // Each gets the requested 10% of 1000.
    EXPECT_EQ(yes.years, (std::vector<short>{2022, 2023, 2024}));
    ASSERT_EQ(yes.ids.size(), 3u);
    EXPECT_LT(yes.ids[0], yes.ids[1]);
    EXPECT_LT(yes.ids[1], yes.ids[2]);
    EXPECT_EQ(Instalments(), (std::vector<std::string>{"2021:100,00", "2022:100,00", "2023:100,00", "2024:100,00"}));
    // The next year after the last one asks nothing.
    question.clear();
    Add(plan, kQuotaAmmortamento, "2025", "10", "100");
    EXPECT_TRUE(question.empty());
}

TEST_P(DepreciationPlanTest, ADisposalGoesOnlyInTheYearOfTheLastInstalmentOrOfTheCost)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    // No instalment yet: the year of the initial cost.
    InsertOutcome early = plan.Insert({kDismissione, "2021", "10", "100"}, nullptr);
    // With only the 2020 cost stored, 2021 is refused. The same year is accepted below, once an
    // instalment stands in it.
    EXPECT_EQ(early.message, L"Errore, occorre inserire un anno valido, 2020 in questo caso!");
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    const InsertOutcome out = plan.Insert({kDismissione, "2021", "70", "700"}, nullptr);
    ASSERT_EQ(out.status, InsertOutcome::Inserted);
    EXPECT_TRUE(out.disposed);
    EXPECT_EQ(plan.DisposalId(), out.ids.front());
    // A disposal is not cut to the residual (800): it is what the asset was sold for.
    Figures all;
    ASSERT_TRUE(plan.GetFigures(0, all));
    EXPECT_EQ(all.disposal, Eur(700));
}

TEST_P(DepreciationPlanTest, AChangeOfCostRecomputesTheInstalmentsFromItsYear)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    // Each instalment keeps its own rate, 20, 20 and 10%; a change of cost recomputes only the
    // amounts.
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    Add(plan, kQuotaAmmortamento, "2022", "20", "200");
    Add(plan, kQuotaAmmortamento, "2023", "10", "100");
    // The 2022 instalment comes before the revaluation in its year: it keeps the old cost.
    Add(plan, kRivalutazione, "2022", "50", "500");
    // From the revaluation on the cost is 1000 + 500, so 2023 becomes 10% of 1500 = 150.
    EXPECT_EQ(Instalments(), (std::vector<std::string>{"2021:200,00", "2022:200,00", "2023:150,00"}));
    Add(plan, kSvalutazione, "2023", "10", "100");
    // The 2023 instalment is listed before the devaluation of its own year, and no later one
    // exists, so nothing changes.
    EXPECT_EQ(Instalments(), (std::vector<std::string>{"2021:200,00", "2022:200,00", "2023:150,00"}));
    // Inserted last but dated 2021: the recalculation runs by year, not by order of entry. The
    // 2022 instalment becomes 20% of 900, and the 500 revaluation still counts for 2023.
    Add(plan, kSvalutazione, "2021", "10", "100");
    // 2021's instalment, listed before the devaluation, keeps 1000; 2022's takes 900, 2023's 1400.
    EXPECT_EQ(Instalments(), (std::vector<std::string>{"2021:200,00", "2022:180,00", "2023:140,00"}));
}

TEST_P(DepreciationPlanTest, TheYearlyTotalsAndTheThreeTotalFields)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    Add(plan, kQuotaAmmortamento, "2022", "30", "300");
    std::vector<YearTotal> totals = plan.YearTotals();
    ASSERT_EQ(totals.size(), 3u);
    // Year, then depreciation of that year alone, then residual at its end: 1000, less 200 is 800,
    // less 300 is 500.
    const std::pair<short, std::pair<long long, long long>> expected[] = {
        {2020, {0, 1000}}, {2021, {200, 800}}, {2022, {300, 500}}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(totals[i].year, expected[i].first);
        EXPECT_EQ(totals[i].accantonato, Eur(expected[i].second.first));
        EXPECT_EQ(totals[i].residuo, Eur(expected[i].second.second));
    }
    Figures all;
    ASSERT_TRUE(plan.GetFigures(0, all));
    // At activation the gain or loss is the disposal less the residual also without a disposal;
    // after an insert only with one.
    TotalFields shown = CDepreciationPlan::Totals(all, false);
    EXPECT_EQ(shown.accantonato, Eur(500));
    EXPECT_EQ(shown.residuo, Eur(500));
    // No disposal is stored, so this is 0 - 500.
    EXPECT_EQ(shown.minusPlus, -Eur(500));
    EXPECT_EQ(CDepreciationPlan::Totals(all, true).minusPlus, Eur(0));
    const InsertOutcome sold = plan.Insert({kDismissione, "2022", "60", "600"}, nullptr);
    ASSERT_EQ(sold.status, InsertOutcome::Inserted);
    ASSERT_TRUE(plan.GetFigures(0, all));
    // Sold for 600 against a residual of 500, a gain of 100.
    EXPECT_EQ(CDepreciationPlan::Totals(all, true).minusPlus, Eur(100));
    // After an insert the years inserted take their depreciation and the overall residual.
    Add(plan, kRivalutazione, "2023", "10", "100");
    plan.UpdateTotals(totals, {2023});
    ASSERT_EQ(totals.size(), 4u);
    EXPECT_EQ(totals[3].year, 2023);
    EXPECT_EQ(totals[3].accantonato, Eur(0));
    // The residual is 1000 + 100 - 500 = 600. The disposal, also 600, is not taken off it. The
    // year's depreciation is 0 because 2023 holds only a revaluation.
    EXPECT_EQ(totals[3].residuo, Eur(600));
}

TEST_P(DepreciationPlanTest, TheSummaryRowIsInsertedWhenMissingAndUpdatedOtherwise)
{
    CDepreciationPlan plan = Plan();
    Rows(plan);
    Add(plan, kQuotaAmmortamento, "2021", "20", "200");
    ASSERT_EQ(StoreSummary(m_session, asset), S_OK);
    const std::wstring where = L" FROM AppCespiti WHERE IDCespite = " + std::to_wstring(asset);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*)" + where).c_str()), 1);
    // Amounts are compared as whole cents, rounded before the cast, so that both engines give
    // Scalar the same integer: 200 becomes 20000.
    EXPECT_EQ(Scalar((L"SELECT CAST(ROUND(Accantonato * 100) AS INTEGER)" + where).c_str()), 20000);
    EXPECT_EQ(Scalar((L"SELECT CAST(ROUND(Residuo * 100) AS INTEGER)" + where).c_str()), 80000);
    // Without a disposal the stored gain or loss stays 0, although the residual is 800.
    EXPECT_EQ(Scalar((L"SELECT CAST(ROUND(MinPlus * 100) AS INTEGER)" + where).c_str()), 0);
    Add(plan, kDismissione, "2021", "90", "900,55");
    ASSERT_EQ(StoreSummary(m_session, asset), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*)" + where).c_str()), 1);
    // 900.55 less the residual of 800 is 100.55, and the count of 1 above shows that the second
    // store updated the row.
    EXPECT_EQ(Scalar((L"SELECT CAST(ROUND(MinPlus * 100) AS INTEGER)" + where).c_str()), 10055);
}

// The asset code proposed while typing: the customers' rule, except that a number as long as the
// highest code found follows the typed text.
TEST(CespiteCode, TheProposalFollowsTheTypedBeginning)
{
    struct Case {
        const char* typed;
        const char* found;
        // How many codes were found, not the number inside the highest one. The proposal writes
        // count + 1 over the end of the found code: CES010 with 10 gives CES0 + 11, and CES1 with
        // 99 gives C + 100.
        long count;
        const char* proposal;
    };
    const Case cases[] = {
        {"CES", "CES010", 10, "CES011"},
        {"CES", "CES002", 2, "CES003"},
        {"C", "C9", 9, "C10"},     // the number as long as the code: after the typed text
        {"CE", "CES", 99, "CE100"},
        {"CE", "CES1", 99, "C100"},
        {"CES001", "CES001", 1, ""}, // the typed text is the whole code
        {"CES", "", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeCode(c.typed, c.found, c.count, true), wxString(c.proposal)) << c.typed << " " << c.found;
    // The customers keep the found code before such a number.
    EXPECT_EQ(ProposeCode("C", "C9", 9), "C910");
}

TEST_P(DepreciationPlanTest, TheCodeProposalReadsTheCompanysAssetCodes)
{
    // With CES001 from SetUp this makes ten codes for company 1, CES001 to CES010.
    for (int i = 2; i <= 10; ++i)
        Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice", L"1, 'CES" + std::wstring(i < 10 ? L"00" : L"0") +
                                                                 std::to_wstring(i) + L"'");
    Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice", L"2, 'CES099'");
    Insert(L"Cespiti", L"IDCespite", L"IDDitta, Codice", L"1, 'O''K1'");
    EXPECT_EQ(ProposeCespiteCode(m_session, 1, "CES"), "CES011");
    // The star in the typed text stands for any text, so this finds the same ten codes.
    EXPECT_EQ(ProposeCespiteCode(m_session, 1, "C*S"), "CES011");
    // Company 2 has one code, CES099, so the number is 1 + 1 = 2 and replaces just the last digit:
    // CES092.
    EXPECT_EQ(ProposeCespiteCode(m_session, 2, "CES"), "CES092");
    // The apostrophe has to reach the search as plain text: it finds O'K1 and proposes O'K2.
    EXPECT_EQ(ProposeCespiteCode(m_session, 1, "O'"), "O'K2");
    EXPECT_EQ(ProposeCespiteCode(m_session, 1, "X"), "");
}

// TEST_P bodies run only through an instantiation, which supplies the engine as parameter; the
// plain TEST above needs none.
SHVW_ENGINES(DepreciationPlanTest);

} // namespace
