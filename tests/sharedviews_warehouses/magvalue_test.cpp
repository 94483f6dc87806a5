// The stock value of a warehouse and the exact sum of amounts it is computed with, on both engines.
#include "WarehouseFixture.h"

#include "db/Dialect.h"
#include "framework/BoundQuery.h"
#include "warehouses/MagValue.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace magtest;

// Two warehouses and one causal for each direction of movement. The tests add documents to these
// and read the value of mag, where goods received add and goods sent out subtract.
class MagValTest : public WarehouseRows<shvwtest::SharedDbTest> {
protected:
    void SetUp() override
    {
        WarehouseRows::SetUp();
        mag = Magazzino(L"MAG001", L"Centrale");
        altro = Magazzino(L"MAG002", L"Periferico");
        carico = CausaleMag(kNessuno, kVersoMagazzino);
        scarico = CausaleMag(kDaMagazzino, kNessuno);
        trasferimento = CausaleMag(kDaMagazzino, kVersoMagazzino);
        vendita = CausaleMag(kNessuno, 1); // to a customer: no warehouse receives the goods
    }
    // The value in ten-thousandths.
    std::int64_t Value(long magazzino)
    {
        // A currency value is an integer count of ten-thousandths, so 12.5 reads as 125000 and the
        // tests can compare without any rounding.
        return magazzini::GetMagVal(m_session, kDitta, magazzino).m_cur.int64;
    }

    long mag = 0, altro = 0, carico = 0, scarico = 0, trasferimento = 0, vendita = 0;
};

struct ValueCase {
    const char* name;
    // Takes the base fixture because the derived one is declared only further down.
    std::function<void(MagValTest&)> rows;
    std::int64_t expected; // ten-thousandths
};

// Makes the protected helpers and keys public, so that the lambdas of the case table can use them.
class MagValCases : public MagValTest {
public:
    using MagValTest::Articolo;
    using MagValTest::Bolla;
    using MagValTest::CausaleFatt;
    using MagValTest::Fattura;
    using MagValTest::RigaBolla;
    using MagValTest::RigaFattura;
    using MagValTest::Variante;
    using MagValTest::altro;
    using MagValTest::carico;
    using MagValTest::mag;
    using MagValTest::scarico;
    using MagValTest::trasferimento;
    using MagValTest::vendita;
};

// Each case writes its documents and compares the value of mag with an amount worked out by hand.
// The causals and articles may stay from one case to the next, since without documents they add
// nothing.
TEST_P(MagValCases, EachFixtureGivesItsValue)
{
    const ValueCase cases[] = {
        {"notes in and out (10 at 2.50 in, 4 at 3.00 out)",
         [](MagValTest& t) {
             // The cast holds because the object passed in is the running test, whose class
             // derives from MagValCases.
             auto& c = static_cast<MagValCases&>(t);
             // Received 10 x 2.50 = 25, sent out 4 x 3 = 12 and transferred 1 x 1 = 1, which
             // leaves 12, or 120000 ten-thousandths.
             c.RigaBolla(c.Bolla(c.carico, 0, c.mag), L"10", L"2.5");
             c.RigaBolla(c.Bolla(c.scarico, c.mag, 0), L"4", L"3");
             // A transfer out of the warehouse into another one counts for both.
             c.RigaBolla(c.Bolla(c.trasferimento, c.mag, c.altro), L"1", L"1");
         },
         120000},
        {"accompanying invoice against other invoice kinds",
         [](MagValTest& t) {
             auto& c = static_cast<MagValCases&>(t);
             // Only invoices of kind 1 move stock here: 2 x 10 in less 1 x 3 out is 17. The two of
             // kinds 2 and 0 would add 50 each if they counted.
             c.RigaFattura(c.Fattura(c.CausaleFatt(c.carico, 1), 0, c.mag), L"2", L"10");
             c.RigaFattura(c.Fattura(c.CausaleFatt(c.carico, 2), 0, c.mag), L"5", L"10");
             c.RigaFattura(c.Fattura(c.CausaleFatt(c.carico, 0), 0, c.mag), L"5", L"10");
             c.RigaFattura(c.Fattura(c.CausaleFatt(c.scarico, 1), c.mag, 0), L"1", L"3");
         },
         170000},
        {"destination matches but the causal moves nothing to a warehouse",
         [](MagValTest& t) {
             auto& c = static_cast<MagValCases&>(t);
             // The document's warehouse and the causal's direction must agree. Here the warehouse
             // is the destination, but the causal sends the goods to a customer.
             c.RigaBolla(c.Bolla(c.vendita, 0, c.mag), L"3", L"1");
             c.RigaBolla(c.Bolla(c.carico, c.mag, 0), L"3", L"1"); // a receipt that names it as origin
         },
         0},
        {"rows without price: variant, article, zero",
         [](MagValTest& t) {
             // A row without a price takes the variant's, then the article's, then 0. The sum is
             // 14 + 5 + 15 = 34.
             auto& c = static_cast<MagValCases&>(t);
             const long articolo = c.Articolo(L"5");
             const long senzaPrezzo = c.Articolo(L"NULL");
             // This article belongs to company 2, so its price of 9 is not used for a row of this
             // company.
             const long altraDitta = c.Articolo(L"9", 2);
             const long bolla = c.Bolla(c.carico, 0, c.mag);
             c.RigaBolla(bolla, L"2", L"NULL", articolo, c.Variante(articolo, L"7"));     // 14
             c.RigaBolla(bolla, L"1", L"NULL", articolo, c.Variante(articolo, L"NULL"));  // 5
             c.RigaBolla(bolla, L"3", L"NULL", articolo, 0);                              // 15
             c.RigaBolla(bolla, L"4", L"NULL", senzaPrezzo, 0);                           // 0
             c.RigaBolla(bolla, L"6", L"NULL", altraDitta, 0);                            // 0
             // Falling back to the article here would add 5 and give 39.
             c.RigaBolla(bolla, L"1", L"0", articolo, 0);                                 // a price of 0 is a price
         },
         340000},
        {"null or non-positive quantities and rows without a unit",
         [](MagValTest& t) {
             // Only the last row counts, 1 x 1.25. The quantity of -2 is left out and not
             // subtracted, and the row of 5 at 4 is left out because its unit is null.
             auto& c = static_cast<MagValCases&>(t);
             const long bolla = c.Bolla(c.carico, 0, c.mag);
             c.RigaBolla(bolla, L"NULL", L"1");
             c.RigaBolla(bolla, L"0", L"2");
             c.RigaBolla(bolla, L"-2", L"3");
             c.RigaBolla(bolla, L"5", L"4", 0, 0, L"NULL");
             c.RigaBolla(bolla, L"1", L"1.25");
             c.Bolla(c.carico, 0, c.mag); // a note without rows
         },
         12500},
        {"rows summed within their group before they are priced",
         [](MagValTest& t) {
             auto& c = static_cast<MagValCases&>(t);
             const long bolla = c.Bolla(c.carico, 0, c.mag);
             // 1.5 + 1.5 at 0.0001: 3 ten-thousandths for the group, where each row alone rounds to 2.
             c.RigaBolla(bolla, L"1.5", L"0.0001");
             // This row is in a different note, yet it falls into the same group as the one above,
             // so a group is not bound to a single document.
             c.RigaBolla(c.Bolla(c.carico, 0, c.mag), L"1.5", L"0.0001");
             // 5 and -3 of the same group count as 2.
             c.RigaBolla(bolla, L"5", L"10");
             // Taken alone this row would be dropped as negative and leave 50; summed first, the
             // group is 2 x 10 = 20.
             c.RigaBolla(bolla, L"-3", L"10");
             // Out: the same grouping.
             const long uscita = c.Bolla(c.scarico, c.mag, 0);
             // Two halves at 1 make 1 going out, so the whole case gives 20.0003 - 1 = 19.0003.
             c.RigaBolla(uscita, L"0.5", L"1");
             c.RigaBolla(uscita, L"0.5", L"1");
         },
         200003 - 10000},
        {"other warehouses' documents do not count",
         [](MagValTest& t) {
             auto& c = static_cast<MagValCases&>(t);
             // Both documents are complete and valid for the other warehouse, so a query that
             // forgot to filter by warehouse would show up here.
             c.RigaBolla(c.Bolla(c.carico, 0, c.altro), L"10", L"1");
             c.RigaFattura(c.Fattura(c.CausaleFatt(c.scarico, 1), c.altro, 0), L"1", L"1");
         },
         0},
    };
    for (const ValueCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Nothing is rolled back between cases, so the documents of the previous one are deleted,
        // rows before the headers they belong to.
        for (const wchar_t* table : {L"SottoBolle", L"Bolle", L"SottoFatture", L"Fatture"})
            ASSERT_EQ(m_session.Execute((std::wstring(L"DELETE FROM ") + table).c_str()), S_OK);
        test.rows(*this);
        EXPECT_EQ(Value(mag), test.expected);
    }
}

TEST_P(MagValCases, KeyZeroIsZeroAtOnce)
{
    // Rows that name warehouse 0 would count if a query ran.
    RigaBolla(Bolla(carico, 0, 0), L"10", L"1");
    // A key of zero or below stands for no warehouse, and the result is 0 even though a matching
    // note exists.
    EXPECT_EQ(Value(0), 0);
    EXPECT_EQ(Value(-1), 0);
    // A failing statement gives zero too (the value is information only).
    ASSERT_EQ(m_session.Execute(L"DROP TABLE SottoFatture"), S_OK);
    RigaBolla(Bolla(carico, 0, mag), L"10", L"1");
    // The note alone is worth 10, but with the invoice table gone the result is 0 and not a
    // partial value.
    EXPECT_EQ(Value(mag), 0);
}

SHVW_ENGINES(MagValCases);

// Amounts whose plain SUM drifts on SQLite (REAL) summed exactly through the dialect's form.
class ExactSumTest : public shvwtest::SharedDbTest {};

// The same amounts are added up twice, as integers here and by the database, and the two totals
// must be equal to the last digit.
TEST_P(ExactSumTest, LargeAmountsSumToTheirTenThousandths)
{
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    // The total comes to about 1.23e18, which fits in 64 bits but lies far above 2^53, where a
    // double stops holding each integer.
    std::int64_t exact = 0;
    for (int i = 0; i < 1000; ++i) {
        // 123,456,789,012.xxxx and up: exact as ten-thousandths, close to the last bits of a double.
        const std::int64_t scaled = 1234567890120000LL + static_cast<std::int64_t>(i) * 7919 * 10000 + (i * 2731) % 10000;
        exact += scaled;
        // The fraction is padded to four digits: for i = 11 it is 41 and must be written .0041, as
        // .41 would be a different amount.
        const std::wstring text = std::to_wstring(scaled / 10000) + L"." + [&] {
            std::wstring f = std::to_wstring(scaled % 10000);
            return std::wstring(4 - f.size(), L'0') + f;
        }();
        ASSERT_EQ(m_session.Execute((L"INSERT INTO SottoBolle (IDBolla, Prezzo) VALUES (1, " + text + L")").c_str()), S_OK);
    }
    ASSERT_EQ(m_session.Commit(), S_OK);
    // The expression depends on the engine. Its result is already in ten-thousandths, so it is
    // read as an integer and never passes through a double.
    const std::string sum = db::ExactSumSql(GetParam(), "Prezzo");
    shvw::CBoundQuery query;
    const std::wstring sql = L"SELECT " + std::wstring(sum.begin(), sum.end()) + L" FROM SottoBolle";
    ASSERT_EQ(shvw::OpenBound(query, m_session, sql.c_str(), {}), S_OK);
    ASSERT_EQ(query.MoveFirst(), S_OK);
    std::int64_t total = 0;
    ASSERT_EQ(query.GetValue(1, total), DBSTATUS_S_OK);
    EXPECT_EQ(total, exact);
    query.Close();
    if (GetParam() == db::Engine::SQLite) {
        // The fixture is one where a plain SUM goes wrong.
        shvw::CBoundQuery plain;
        ASSERT_EQ(shvw::OpenBound(plain, m_session, L"SELECT SUM(Prezzo) * 10000 FROM SottoBolle", {}), S_OK);
        ASSERT_EQ(plain.MoveFirst(), S_OK);
        double drifted = 0;
        plain.GetValue(1, drifted);
        // If the plain sum were right as well, the amounts would be too easy and the check above
        // would prove nothing.
        EXPECT_NE(static_cast<std::int64_t>(std::llround(drifted)), exact);
    }
    // No row adds: 0.
    shvw::CBoundQuery none;
    ASSERT_EQ(shvw::OpenBound(none, m_session, (sql + L" WHERE IDBolla = 2").c_str(), {}), S_OK);
    // An aggregate without GROUP BY returns one row even when nothing matches.
    ASSERT_EQ(none.MoveFirst(), S_OK);
    // Preset to a wrong value, so that a read that stores nothing cannot pass for 0.
    total = -1;
    none.GetValue(1, total);
    EXPECT_EQ(total, 0);
}

SHVW_ENGINES(ExactSumTest);

} // namespace
