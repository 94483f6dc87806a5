// The article a typed code gives the rows page, on both engines: the code equal to the text
// before the longer ones whatever their descriptions, the variants after the articles, the
// causal's rules, and only "*" read as a wild card.
#include "DocFixtureTest.h"

#include "docpages/ArticleLookup.h"

#include "db/Utf8.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

class ArticleCodeTest : public docpagestest::DocFixtureTest {
protected:
    void SetUp() override
    {
        DocFixtureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Descriptions in the opposite order of the codes: a longer code never wins by its name.
        for (const auto& [code, name, tipo] : std::vector<std::tuple<const char*, const wchar_t*, int>>{
                 {"A1", L"Caldaia murale a condensazione", 0},
                 {"A10", L"Bruciatore", 0},
                 {"ABC1", L"Bollitore", 0},
                 {"A%Z", L"Raccordo", 0},
                 {"A!Z", L"Flessibile", 0},
                 {"A\\B", L"Valvola", 0},
                 {"B2", L"Termostato", 0},
                 {"B20", L"Anello", 0},
                 {"D4", L"Tubo", 5},
                 {"D40", L"Guarnizione", 0}})
            art[code] = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, Tipo",
                               L"'" + db::FromUtf8(code) + L"', '" + name + L"', " + std::to_wstring(fx.ditta) + L", " +
                                   std::to_wstring(tipo));
        // Variants of B2: one whose code is a longer article code's beginning, one of its own.
        var["B2X"] = Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo",
                            L"'B2X', 'Termostato ambiente', " + std::to_wstring(art["B2"]));
        var["C3"] = Insert(L"VarArt", L"IDVarArt", L"Codice, Descrizione, IDArticolo",
                           L"'C3', 'Termostato digitale', " + std::to_wstring(art["B2"]));
        art["C30"] = Insert(L"Articoli", L"IDArticolo", L"Codice, Descrizione, IDDitta, Tipo",
                            L"'C30', 'Accessorio', " + std::to_wstring(fx.ditta) + L", 0");
    }
    docpages::ArticleHit Find(const wchar_t* typed, bool onlyPlain = false)
    {
        return docpages::FindArticleByCode(m_session, fx.ditta, typed,
                                           [onlyPlain](LONG tipo, bool hasTipo, LONG, bool) {
                                               return !onlyPlain || (hasTipo && tipo == 0);
                                           });
    }

    std::map<std::string, long> art, var;
};

TEST_P(ArticleCodeTest, TheCodeTypedWinsOverLongerOnesAndOnlyTheStarIsAWildcard)
{
    const struct {
        const wchar_t* typed;
        const char* article; // null: none found
        const char* variant; // null: the article itself
        bool onlyPlain;
    } cases[] = {
        {L"A1", "A1", nullptr, false},
        {L"A10", "A10", nullptr, false},
        {L"B2", "B2", nullptr, false},
        {L"AB_1", nullptr, nullptr, false},
        {L"A_", nullptr, nullptr, false},
        {L"A%", "A%Z", nullptr, false},
        {L"A\\", "A\\B", nullptr, false},
        {L"A*0", "A10", nullptr, false},
        {L"*Z", "A!Z", nullptr, false},
        {L"AB", "ABC1", nullptr, false},
        // No article's code begins with the text: the variant's does.
        {L"B2X", "B2", "B2X", false},
        // A variant's code equal to the text before an article's longer one.
        {L"C3", "B2", "C3", false},
        {L"C*", "C30", nullptr, false},
        // The causal's rules: an article not allowed gives way to the next one by code.
        {L"D4", "D4", nullptr, false},
        {L"D4", "D40", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(db::ToUtf8(c.typed) + (c.onlyPlain ? " (plain articles only)" : ""));
        const docpages::ArticleHit hit = Find(c.typed, c.onlyPlain);
        EXPECT_EQ(hit.article, c.article ? art.at(c.article) : 0);
        EXPECT_EQ(hit.variant, c.variant ? var.at(c.variant) : 0);
    }
}

SHVW_ENGINES(ArticleCodeTest);

} // namespace
