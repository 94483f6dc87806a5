// The field catalogue's record classes and the column kinds, on both engines.
#include "CatalogueDb.h"

#include "PgTest.h"
#include "core/records/CampiSet.h"
#include "core/records/TabUtenteSet.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"
#include "db/Utf8.h"
#include "export/CampiCategoriaSet.h"
#include "export/TipoCampo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using exporttest::CatalogueDb;

// Each test gets its own freshly filled database, so rows changed by one test cannot reach
// another.
class CatalogueTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        m_db = std::make_unique<CatalogueDb>(GetParam());
        // The constructor reports failure through ok(), so it has to be checked before any test
        // uses the session.
        ASSERT_TRUE(m_db->ok()) << m_db->error();
    }
    db::CSession& session() { return m_db->session(); }
    std::unique_ptr<CatalogueDb> m_db;
};

TEST_P(CatalogueTest, CategoriesComeOnceEachInOrder)
{
    // The set removes the repeats, since many catalogue fields can share a category. The
    // apostrophe category is added by hand because CatalogueDb inserts it outside
    // FieldCatalogue().
    std::set<std::wstring> expected{exporttest::kApostropheCategory};
    for (const schema::CampoDef& c : schema::FieldCatalogue())
        expected.insert(db::FromUtf8(c.tabUtente));

    CTabUtenteSet set;
    ASSERT_EQ(set.OpenRowset(session()), S_OK);
    std::vector<std::wstring> read;
    while (set.MoveNext() == S_OK) {
        ASSERT_EQ(set.m_TabUtenteStatus, DBSTATUS_S_OK);
        read.emplace_back(set.m_TabUtente);
    }
    EXPECT_EQ(std::set<std::wstring>(read.begin(), read.end()), expected);
    // Comparing sets alone would hide duplicates; the equal count is what proves that no category
    // was read twice.
    EXPECT_EQ(read.size(), expected.size()) << "a category came twice";
    // Ordered as the database compares texts (case-insensitively on both engines).
    for (std::size_t i = 1; i < read.size(); ++i)
        EXPECT_LE(wxString(read[i - 1]).CmpNoCase(wxString(read[i])), 0) << i;
}

TEST_P(CatalogueTest, CampiSetReadsOneRowByKey)
{
    const long id = m_db->IdOf(L"Impianti", L"CognomeTit");
    ASSERT_GT(id, 0);
    // The editor test stores a special field under key 1001, so catalogue keys are expected to
    // stay below that range.
    ASSERT_LT(id, 1000);
    CCampiSet set;
    set.m_IDCampoParam = id;
    ASSERT_EQ(set.OpenRowset(session()), S_OK);
    ASSERT_EQ(set.MoveNext(), S_OK);
    EXPECT_EQ(set.m_IDCampo, id);
    EXPECT_STREQ(set.m_TabOriginale, L"Impianti");
    EXPECT_STREQ(set.m_Originale, L"CognomeTit");
    EXPECT_STREQ(set.m_TabUtente, L"Proprietario");
    EXPECT_STREQ(set.m_Utente, L"Cognome");
    // The key selects a single row, so a second move finds nothing.
    EXPECT_NE(set.MoveNext(), S_OK);

    CCampiSet missing;
    // An absent key is not an error: the rowset opens and is simply empty.
    missing.m_IDCampoParam = 999;
    ASSERT_EQ(missing.OpenRowset(session()), S_OK);
    EXPECT_NE(missing.MoveNext(), S_OK);
}

// The category is a value, not part of the text: an apostrophe lists its own fields, and a
// text that would widen the query lists nothing.
TEST_P(CatalogueTest, FieldsOfACategoryByName)
{
    // Returns the user names of a category's fields in the order read. A failure gives a marker
    // entry instead of an empty list, so the check for an empty result below cannot pass because
    // the query failed.
    auto fields = [&](const wxString& category) {
        CCampiCategoriaSet set;
        set.m_IDCampoParam = 0;
        std::vector<std::wstring> names;
        if (!set.SetCategoria(category) || set.OpenRowset(session()) != S_OK)
            return std::vector<std::wstring>{L"<failed>"};
        while (set.MoveNext() == S_OK)
            names.emplace_back(set.m_Utente);
        return names;
    };
    EXPECT_EQ(fields(exporttest::kApostropheCategory), std::vector<std::wstring>{L"Matricola dell'impianto"});
    // Pasted into the query text, this would close the quote and make the condition true for every
    // row; bound as a value, it is just a category nobody has.
    EXPECT_TRUE(fields("x' OR '1'='1").empty());

    std::vector<std::wstring> expected;
    for (const schema::CampoDef& c : schema::FieldCatalogue())
        if (std::string(c.tabUtente) == "Proprietario")
            expected.push_back(db::FromUtf8(c.utente));
    const std::vector<std::wstring> read = fields("Proprietario");
    ASSERT_EQ(read.size(), expected.size());
    // The catalogue's own order is not the query's order, so the contents are compared as a
    // permutation and the sorting is checked separately. The size check above is needed first, as
    // this form of is_permutation takes the second range's length from the first.
    EXPECT_TRUE(std::is_permutation(read.begin(), read.end(), expected.begin()));
    for (std::size_t i = 1; i < read.size(); ++i)
        EXPECT_LE(wxString(read[i - 1]).CmpNoCase(wxString(read[i])), 0) << i;
}

// The expected kind, worked out from the declared column type alone and not from the database.
// Several types share a kind: Counter, Integer and SmallInt all give Intero, while Text and Memo
// both give Testo. A declaration that cannot be parsed gives Altro.
TipoCampo KindOfDeclaration(const char* declared)
{
    db::JetType jet;
    int size = 0;
    if (!db::ParseJetType(declared, jet, size))
        return TipoCampo::Altro;
    switch (jet) {
    case db::JetType::Counter:
    case db::JetType::Integer:
    case db::JetType::SmallInt: return TipoCampo::Intero;
    case db::JetType::Real:
    case db::JetType::Float: return TipoCampo::Decimale;
    case db::JetType::Currency: return TipoCampo::Valuta;
    case db::JetType::DateTime: return TipoCampo::Data;
    case db::JetType::Bit: return TipoCampo::VeroFalso;
    case db::JetType::Text:
    case db::JetType::Memo: return TipoCampo::Testo;
    default: return TipoCampo::Altro;
    }
}

// Every catalogue field reports the kind its schema declaration gives, on either engine
// (a yes/no column is not a small integer, a currency column not a real, a date not a text).
TEST_P(CatalogueTest, EveryCatalogueFieldHasTheKindOfItsDeclaration)
{
    // Counts the fields met of each kind, so the test can show at the end that the loop really
    // covered them.
    std::map<TipoCampo, int> seen;
    for (const schema::CampoDef& c : schema::FieldCatalogue()) {
        const auto& tables = schema::MainSchema();
        // Finds the table's definition by exact name; a catalogue entry naming a table or column
        // missing from the schema fails here, before the probe.
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&](const schema::TableDef& d) { return std::string(d.name) == c.tabOriginale; });
        ASSERT_NE(t, tables.end()) << c.tabOriginale;
        const schema::ColumnDef* column = t->Column(c.originale);
        ASSERT_NE(column, nullptr) << c.originale;
        TipoCampo kind = TipoCampo::Altro;
        ASSERT_TRUE(ProbeTipoCampo(session(), c.tabOriginale, c.originale, kind)) << c.originale;
        EXPECT_EQ(kind, KindOfDeclaration(schema::Declaration(*column).c_str())) << c.tabOriginale << "." << c.originale;
        ++seen[kind];
    }
    // operator[] yields 0 for a kind not met, which fails the check. Valuta is not in the list;
    // KindOfACurrencyColumn probes such a column directly.
    for (TipoCampo kind : {TipoCampo::Intero, TipoCampo::Decimale, TipoCampo::Data, TipoCampo::VeroFalso,
                           TipoCampo::Testo})
        EXPECT_GT(seen[kind], 0) << static_cast<int>(kind);
}

TEST_P(CatalogueTest, KindOfACurrencyColumn)
{
    TipoCampo kind = TipoCampo::Altro;
    ASSERT_TRUE(ProbeTipoCampo(session(), "Articoli", "Prezzo", kind));
    EXPECT_EQ(kind, TipoCampo::Valuta);
}

// The probe runs only for a table and a column the schema has; anything else learns nothing.
TEST_P(CatalogueTest, ProbeRefusesNamesOutsideTheSchema)
{
    // Unknown column, unknown table, SQL appended to either name, and empty names.
    const char* cases[][2] = {
        {"Impianti", "NonEsiste"},
        {"NonEsiste", "Matricola"},
        {"Impianti", "Matricola FROM Impianti; DROP TABLE Campi; --"},
        {"Impianti; DROP TABLE Campi", "Matricola"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Speciale is no result of KindOfDeclaration, so finding it unchanged shows that a refused
        // probe leaves the output parameter alone.
        TipoCampo kind = TipoCampo::Speciale;
        EXPECT_FALSE(ProbeTipoCampo(session(), c[0], c[1], kind)) << c[0] << "." << c[1];
        EXPECT_EQ(kind, TipoCampo::Speciale);
    }
    // Two of the cases carry a DROP TABLE Campi; a key still found there proves that the statement
    // did not run.
    EXPECT_GT(m_db->IdOf(L"Impianti", L"CognomeTit"), 0) << "Campi is gone";
    // Names compare as the engines compare them.
    TipoCampo kind = TipoCampo::Altro;
    // The schema spells these names Impianti and Matricola, so the lookup has to ignore case.
    EXPECT_TRUE(ProbeTipoCampo(session(), "impianti", "MATRICOLA", kind));
    EXPECT_EQ(kind, TipoCampo::Testo);
}

std::string EngineName(const testing::TestParamInfo<db::Engine>& info)
{
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// The generator turns the engine into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogueTest, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         EngineName);

} // namespace
