// The article of a bar code on both engines: the article's own code first, then a variant's;
// the company and the code bound; found through an index, not by joining every article's parts.
#include "SharedSchema.h"

#include "db/Utf8.h"
#include "devices/BarCodeLookup.h"

namespace {

class BarCodeLookup : public shvwtest::SharedDbTest {};

TEST_P(BarCodeLookup, FindsTheArticleBeforeAVariantAndOnlyInTheCompany)
{
    // 80 + 12345 + 67890: the article's own EAN-13 code.
    const long own = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                            L"1, 'Caldaia', '80', '12345', '67890'");
    // A variant of another article gives the same digits: the article's own code wins.
    const long other = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                              L"1, 'Radiatore', '80', '12345', '00001'");
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt", std::to_wstring(other) + L", 'Bianca', '67890'");
    const long variant = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt",
                                std::to_wstring(other) + L", 'Nera', '55555'");
    // EAN-8: 80 + 1234 + 5.
    const long eight = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                              L"1, 'Valvola', '80', '1234', '5'");
    // Another company's article with the same code, and an article without a code.
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
           L"2, 'Altra ditta', '80', '99999', '11111'");
    Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione", L"1, 'Senza codice'");
    // 8 + 1234 + 567: parts of other lengths than a reader's code has.
    const long split = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                              L"1, 'Spezzato', '8', '1234', '567'");
    // An empty (not null) first part: 81123 + 45 is the whole code.
    const long emptyPart = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                                  L"1, 'Vuoto', '', '81123', '45'");
    // 81234000001 twice, split two ways; a variant of each (00009 after the same beginning).
    const long firstTwin = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                                  L"1, 'Primo', '81', '2340', '00001'");
    const long secondTwin = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
                                   L"1, 'Secondo', '8', '12340', '00001'");
    const long twinVariant = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt",
                                    std::to_wstring(firstTwin) + L", 'Uno', '00009'");
    Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Descrizione, CodArt", std::to_wstring(secondTwin) + L", 'Due', '00009'");
    const long twinVariantArticle = firstTwin;

    struct Case {
        const char* code;
        long company;
        bool found;
        long article, variant;
    };
    const Case cases[] = {
        {"801234567890", 1, true, own, 0},
        {"801234555555", 1, true, other, variant},
        {"8012345", 1, true, eight, 0},
        {"809999911111", 1, false, 0, 0},
        {"809999911111", 2, true, -1, 0}, // found in its own company (id checked below)
        {"801234567891", 1, false, 0, 0},
        {"80' OR '1'='1", 1, false, 0, 0},
        // The same digits split otherwise between the parts, a part stored as an empty text,
        // and two articles with one code: the lower key, as when every article was read in
        // key order.
        {"81234567", 1, true, split, 0},
        {"8112345", 1, true, emptyPart, 0},
        {"81234000001", 1, true, firstTwin, 0},
        {"81234000009", 1, true, twinVariantArticle, twinVariant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        long article = 0, varArt = 0;
        EXPECT_EQ(devices::FindArticleByBarCode(m_session, c.company, c.code, article, varArt), c.found);
        if (c.article >= 0)
            EXPECT_EQ(article, c.article);
        else
            EXPECT_GT(article, 0);
        EXPECT_EQ(varArt, c.variant);
    }
}

// Both statements find their candidates through the company's index on the code's first two
// parts, on a company of many articles; the whole code is still compared on each.
TEST_P(BarCodeLookup, FindsTheCandidatesThroughTheIndex)
{
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    for (int i = 0; i < 200; ++i)
        Insert(L"Articoli", L"IDArticolo", L"IDDitta, Descrizione, CodNat, CodIndicod, CodArt",
               L"1, 'Articolo', '80', '" + std::to_wstring(10000 + i) + L"', '00001'");
    ASSERT_EQ(m_session.Commit(), S_OK);
    if (GetParam() == db::Engine::PostgreSQL) {
        // The server's statistics, as its autovacuum keeps them; so few rows would be read whole.
        ASSERT_EQ(m_session.Execute(L"ANALYZE Articoli"), S_OK);
        ASSERT_EQ(m_session.Execute(L"SET enable_seqscan = off"), S_OK);
    }
    for (const std::wstring code : {L"801000500001", L"8010005"}) {
        SCOPED_TRACE(db::ToUtf8(code));
        const std::vector<SqlParam> values = devices::BarCodeValues(1, code);
        for (const std::wstring& sql :
             {devices::ArticleBarCodeQuery(code.size()), devices::VariantBarCodeQuery(code.size())}) {
            const std::string plan = Plan(sql, values);
            EXPECT_NE(plan.find(GetParam() == db::Engine::SQLite ? "Articoli_CodNat" : "articoli_codnat"),
                      std::string::npos)
                << plan;
        }
    }
    long article = 0, variant = 0;
    EXPECT_TRUE(devices::FindArticleByBarCode(m_session, 1, "801000500001", article, variant));
    EXPECT_EQ(article, Scalar(L"SELECT IDArticolo FROM Articoli WHERE CodIndicod = '10005'"));
}

SHVW_ENGINES(BarCodeLookup);

} // namespace
