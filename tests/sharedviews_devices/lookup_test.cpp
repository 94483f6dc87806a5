// The article of a bar code on both engines: the article's own code first, then a variant's;
// the company and the code bound.
#include "SharedSchema.h"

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

SHVW_ENGINES(BarCodeLookup);

} // namespace
