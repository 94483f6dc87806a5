// The article card's rules without a window: the bar code drawn from its three parts, a
// reader's bytes decoded and split, the price lists' conversions and sort; and, on both engines,
// the next article code, the category tree and the kit price.
#include "SharedSchema.h"

#include "OtherWorkstation.h"
#include "articles/ArticleRules.h"
#include "db/LockWait.h"
#include "registers/CodeProposal.h"
#include "utl/BarCodeReader.h"
#include "utl/Format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace articles;

TEST(ArticleBarCode, TheDrawingFollowsThePartsByLength)
{
    struct Case {
        const char* nat;
        const char* firm;
        const char* art;
        std::optional<wxString> expected;
    } cases[] = {
        {"80", "1234", "5", wxString("8012345")},             // EAN-8
        {"80", "12345", "67890", wxString("801234567890")},   // EAN-13
        {"80", "1234", "12", std::nullopt},                   // still being typed: keep
        {"80", "12345", "", std::nullopt},                    // keep
        {"80", "123", "5", wxString()},                       // firm part of another length: clear
        {"8", "1234", "5", wxString()},                       // national part incomplete: clear
        {"", "", "", wxString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BarCodeDigits(c.nat, c.firm, c.art), c.expected) << c.nat << "/" << c.firm << "/" << c.art;
}

// What a reader sends, through the serial reader's own splitter, then decoded by the card.
TEST(ArticleBarCode, AReadersCodeIsCutDecodedAndSplit)
{
    struct Case {
        std::string bytes;
        const char* nat;
        const char* firm;
        const char* art;
    } cases[] = {
        {"8012345678901\r\n", "80", "12345", "67890"}, // EAN-13: its check digit dropped
        {"80123457\r\n", "80", "1234", "5"},           // EAN-8: the same
        {"  80123457 \r\nrest", "80", "1234", "5"},    // blanks trimmed, cut at CR LF
        {"AB+C+D1\r\n", "AB", "cd1", ""},              // the full-ASCII lower-case shift
        {"AB+1+CDEFGH\r\n", "AB", "+1cDE", "FGH"}, // "+" before a digit stays
        {"801\r\n", "80", "1", ""},                    // a short scan fills what it has
        {"8\r\n", "8", "", ""},
    };
    for (const Case& c : cases) {
        CBarCodeSplitter splitter;
        const std::vector<wxString> codes = splitter.Feed(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(codes.size(), 1u) << c.bytes;
        const BarCodeParts parts = DecodeReaderCode(codes[0]);
        EXPECT_EQ(parts.nat, c.nat) << c.bytes;
        EXPECT_EQ(parts.firm, c.firm) << c.bytes;
        EXPECT_EQ(parts.art, c.art) << c.bytes;
    }
}

TEST(ArticleVariants, TheDescriptionJoinsTheGroupsInOrder)
{
    EXPECT_EQ(VariantDescription({{"Colore", "Rosso"}, {"Taglia", "XL"}}), "Colore: Rosso - Taglia: XL");
    EXPECT_EQ(VariantDescription({{"Colore", "Rosso"}}), "Colore: Rosso");
    EXPECT_EQ(VariantDescription({}), "");
}

TEST(ArticlePriceLists, RatesConvertBothWaysAndZeroCountsAsNone)
{
    EXPECT_FALSE(UsableRate(0, false));
    EXPECT_FALSE(UsableRate(2, true));
    ASSERT_TRUE(UsableRate(2, false));
    // Valore counts units of the currency per euro: 200 of it are 100 euro, and back.
    EXPECT_EQ(FormatCurrency(Countervalue(COleCurrency(200, 0), 2)), "100,00");
    EXPECT_EQ(FormatCurrency(PriceFromCountervalue(COleCurrency(100, 0), 2)), "200,00");
    EXPECT_EQ(FormatCurrency(PriceFromCountervalue(COleCurrency(10, 0), 0.8)), "8,00");
}

TEST(ArticlePriceLists, PricesSortByAmountAndEqualRowsKeepTheirOrder)
{
    std::vector<PriceListRow> rows = {
        {{"B", "Lazio", "9,00", "9,00"}, 1},
        {{"a", "Francia", "€ 10,00", "10,00"}, 2},
        {{"C", "Svizzera", "CHF 1.200,00", "1.000,00"}, 3},
        {{"A", "Veneto", "9,00", "9,00"}, 4},
    };
    auto keys = [&rows] {
        std::vector<long> k;
        for (const auto& r : rows)
            k.push_back(r.key);
        return k;
    };
    SortPriceList(rows, 2, true);
    EXPECT_EQ(keys(), (std::vector<long>{1, 4, 2, 3})); // 9 < 10 < 1200, not as texts
    SortPriceList(rows, 3, false);
    EXPECT_EQ(keys(), (std::vector<long>{3, 2, 1, 4}));
    SortPriceList(rows, 0, true);
    EXPECT_EQ(keys(), (std::vector<long>{2, 4, 1, 3})); // case-insensitive, "a" before "A" as they stood
    EXPECT_EQ(rows[0].texts[1], "Francia");             // texts travel with their key
}

class ArticleRulesDb : public shvwtest::SharedDbTest {};

TEST_P(ArticleRulesDb, TheNextCodeCountsTheCompanysCodesWithThePrefix)
{
    for (const wchar_t* code : {L"AB001", L"AB002", L"AB003", L"X9", L"A_1", L"AX1"})
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"1, '" + std::wstring(code) + L"'");
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"2, 'AB999'"); // another company
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"AB", "AB004"}, // three match: the tail of the highest becomes 4
        {"X", "X2"},     // the only match X9: count 1, proposal X2
        {"A*0", "AB004"},// "*" the wild card
        {"A_", "A_2"},   // "_" is itself, not any character (AB..., AX1 left out)
        {"Q", ""},       // nothing to count
        {"AB003", ""},   // not shorter than the code found
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposeArticleCode(m_session, 1, c.typed), c.expected) << c.typed;
}

// A taken code is found among the company's other articles only, and the code proposed in its
// place is one no article has, past any number skipped.
TEST_P(ArticleRulesDb, ATakenCodeIsFoundAndTheNextFreeOneProposed)
{
    for (const wchar_t* code : {L"ART01", L"ART02", L"ART04"})
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", std::wstring(L"1, '") + code + L"'");
    const long mine = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"1, 'ART03'");
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"2, 'X9'");
    const struct {
        const wchar_t* code;
        HRESULT taken;
        const wchar_t* next;
    } cases[] = {
        {L"ART02", S_FALSE, L"ART05"}, // 4 codes counted: 05, free
        {L"ART03", S_OK, L""},         // the article's own
        {L"X9", S_OK, L""},            // another company's
        {L"ART99", S_OK, L""},
        {L"123", S_OK, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FindArticleCode(m_session, 1, mine, c.code), c.taken);
        if (c.taken == S_FALSE) {
            EXPECT_EQ(NextFreeArticleCode(m_session, 1, c.code), c.next);
        }
    }
    // Where the count lands on a code that exists, the number goes on to the first free one.
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice", L"1, 'ART06'");
    EXPECT_EQ(NextFreeArticleCode(m_session, 1, L"ART02"), L"ART07");
    EXPECT_EQ(NextFreeArticleCode(m_session, 1, L"123"), L"");
}

// Two workstations storing articles at once: the second's check waits for the first's commit and
// then sees its code.
TEST_P(ArticleRulesDb, TheCodeLockMakesTheSecondWorkstationSeeTheFirstsCode)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "SQLite's write transaction holds the whole file";
    const long first = Insert(L"Articoli", L"IDArticolo", L"IDDitta", L"1");
    const long second = Insert(L"Articoli", L"IDArticolo", L"IDDitta", L"1");
    testenv::LockWaitForTest wait(500);
    db::CSession a, b;
    ASSERT_EQ(a.Open(m_dataSource), S_OK);
    ASSERT_EQ(b.Open(m_dataSource), S_OK);
    ASSERT_EQ(a.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(b.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    ASSERT_EQ(LockArticleCodes(a, 1), S_OK);
    ASSERT_EQ(FindArticleCode(a, 1, first, L"ART02"), S_OK);
    ASSERT_EQ(a.Execute((L"UPDATE Articoli SET Codice = 'ART02' WHERE IDArticolo = " + std::to_wstring(first)).c_str()),
              S_OK);
    // While the first holds the lock the second cannot check; another company's codes are free.
    EXPECT_TRUE(FAILED(LockArticleCodes(b, 1)));
    EXPECT_TRUE(db::LockWaitFailed(b));
    b.Abort();
    ASSERT_EQ(b.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    EXPECT_EQ(LockArticleCodes(b, 2), S_OK);
    ASSERT_EQ(a.Commit(), S_OK);
    EXPECT_EQ(LockArticleCodes(b, 1), S_OK);
    EXPECT_EQ(FindArticleCode(b, 1, second, L"ART02"), S_FALSE);
    b.Abort();
}

TEST_P(ArticleRulesDb, CategoriesComeDepthFirstEachOnce)
{
    const long casa = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"1, 0, 'Casa'");
    const long auto_ = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"1, 0, 'Auto'");
    const long tubi = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                             L"1, " + std::to_wstring(casa) + L", 'Tubi'");
    const long rame = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                             L"1, " + std::to_wstring(tubi) + L", 'Rame'");
    const long caldaie = Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione",
                                L"1, " + std::to_wstring(casa) + L", 'Caldaie'");
    Insert(L"FamArt", L"IDFamArt", L"IDDitta, IDParent, Descrizione", L"2, 0, 'Altra ditta'");
    const std::vector<CategoryEntry> tree = ReadCategoryTree(m_session, 1);
    std::vector<std::tuple<LONG, wxString, int>> got;
    for (const auto& e : tree)
        got.emplace_back(e.id, e.text, e.depth);
    const std::vector<std::tuple<LONG, wxString, int>> expected = {
        {auto_, "Auto", 0}, {casa, "Casa", 0}, {caldaie, "Caldaie", 1}, {tubi, "Tubi", 1}, {rame, "Rame", 2}};
    EXPECT_EQ(got, expected);
}

TEST_P(ArticleRulesDb, TheKitPriceSumsItsComponentsByTheirUnits)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    // A: 10.00 the base unit 1, 4 of unit 2 to one of unit 1. B: 5.00, campaign 3.00 since yesterday.
    const long a = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, IDUMBase, IDUMSecondo, PesoSpec, Prezzo",
                          L"1, 'A', 1, 2, 4, 10");
    const long b = Insert(L"Articoli", L"IDArticolo",
                          L"IDDitta, Descrizione, IDUMBase, PesoSpec, Prezzo, PrezzoCam, CamDal",
                          L"1, 'B', 1, 1, 5, 3, '2000-01-01 00:00:00'");
    const long c = Insert(L"Articoli", L"IDArticolo",
                          L"IDDitta, Descrizione, IDUMBase, PesoSpec, Prezzo, PrezzoCam, CamDal, CamAl",
                          L"1, 'C', 1, 1, 7, 1, '2000-01-01 00:00:00', '2000-02-01 00:00:00'");
    const long v = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, Prezzo", std::to_wstring(a) + L", 'V', 6");
    const long vb = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione", std::to_wstring(b) + L", 'VB'");
    struct Component {
        long article, variant;
        const wchar_t* qt;
        long um;
    };
    struct Case {
        const char* name;
        std::vector<Component> components;
        const char* total;
    } cases[] = {
        {"base unit times the quantity", {{a, 0, L"2", 1}}, "20,00"},
        {"second unit: divided by the specific weight", {{a, 0, L"8", 2}}, "20,00"},
        {"a variant's own price, no quantity counts once", {{a, v, L"NULL", 1}}, "6,00"},
        {"the running campaign, for the article and its variant", {{b, 0, L"1", 1}, {b, vb, L"2", 1}}, "9,00"},
        {"an ended campaign leaves the list price", {{c, 0, L"1", 1}}, "7,00"},
        {"a component that is not there costs nothing", {{999999, 0, L"3", 1}}, "0,00"},
        {"no components", {}, "0,00"},
    };
    for (const Case& k : cases) {
        const long kit = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, Tipo, PesoSpec", L"1, 'Kit', 5, 1");
        for (const Component& p : k.components)
            Insert(L"ArtInKit", L"IDArtInKit", L"IDKit, IDArticolo, IDVariante, Qt, IDUM",
                   std::to_wstring(kit) + L", " + std::to_wstring(p.article) + L", " + std::to_wstring(p.variant) + L", " +
                       p.qt + L", " + std::to_wstring(p.um));
        const COleCurrency total = KitPrice(m_session, 1, kit, now);
        EXPECT_EQ(total.GetStatus(), COleCurrency::valid) << k.name;
        EXPECT_EQ(FormatCurrency(total), k.total) << k.name;
    }
}

SHVW_ENGINES(ArticleRulesDb);

} // namespace
