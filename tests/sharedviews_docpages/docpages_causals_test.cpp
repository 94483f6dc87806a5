// What a causal decides in the document sheet, on both engines: the groups of causals offered
// for a new document, and the pages, transport and wizard end that a document's causal gives.
#include "DocFixtureTest.h"

#include "docpages/DocCausals.h"

#include <algorithm>
#include <map>
#include <set>

using docpages::CausalGroup;
using docpages::DocCausal;

namespace {

class DocCausalsTest : public docpagestest::DocFixtureTest {
protected:
    // The groups as caption -> the fixture's names of their causals.
    std::vector<std::pair<std::string, std::set<std::string>>> Groups(bool invoice, bool party, long cliFor,
                                                                      long ditta = 0)
    {
        std::vector<CausalGroup> groups;
        EXPECT_TRUE(docpages::ReadCausalGroups(m_session, ditta ? ditta : fx.ditta, invoice, party, cliFor, groups));
        std::vector<std::pair<std::string, std::set<std::string>>> named;
        for (const CausalGroup& group : groups) {
            std::set<std::string> names;
            for (const auto& item : group.items)
                for (const auto& [name, id] : fx.causali)
                    if (id == item.id)
                        names.insert(name);
            named.emplace_back(group.caption.utf8_string(), names);
        }
        return named;
    }
};

TEST_P(DocCausalsTest, TheGroupsOfferedFollowTheDocumentThePartyAndTheDirection)
{
    using G = std::vector<std::pair<std::string, std::set<std::string>>>;
    const struct {
        const char* what;
        bool invoice, party;
        long cliFor;
        G expected;
    } cases[] = {
        {"delivery note", false, false, 1,
         {{"Movimenti Semplici", {"semplice"}},
          {"Movimenti con Bolla", {"bolla"}},
          {"Movimenti con Fatturazione", {"fatturazione"}},
          {"Movimenti Completi", {"completa", "vendita"}},
          {"Rifornimento Automezzi da Fornitore", {"autoFornitore"}},
          {"Rifornimento Automezzi da Magazzino", {"autoMagazzino"}}}},
        {"delivery note from a customer's order", false, true, 1,
         {{"Movimenti Semplici", {"semplice"}}, {"Movimenti Completi", {"completa"}}}},
        {"delivery note from a supplier's order", false, true, 0,
         {{"Movimenti con Bolla", {"bolla"}}, {"Movimenti con Fatturazione", {"fatturazione"}}}},
        {"invoice", true, false, 1,
         {{"Fatture da D.D.T.", {"ddtFornitori", "ddtClienti"}},
          {"Fatture Accompagnatorie", {"accompagnatoria", "accompagnatoriaSemplice"}},
          {"Fatture", {"fatturaFornitori", "fatturaClienti"}},
          {"Fatture per Rifornimento Carburante", {"carburante"}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Groups(c.invoice, c.party, c.cliFor), c.expected) << c.what;

    // From an order, an invoice offers the accompanying causals through their warehouse
    // causal's direction, and neither the invoices from delivery notes nor the refuelling ones.
    for (long cliFor : {1L, 0L}) {
        const auto groups = Groups(true, true, cliFor);
        const auto accompanying = std::find_if(groups.begin(), groups.end(),
                                               [](const auto& g) { return g.first == "Fatture Accompagnatorie"; });
        ASSERT_NE(accompanying, groups.end()) << cliFor;
        EXPECT_EQ(accompanying->second,
                  (std::set<std::string>{cliFor ? "accompagnatoria" : "accompagnatoriaSemplice"}));
        for (const auto& [caption, names] : groups)
            EXPECT_TRUE(caption == "Fatture Accompagnatorie" || caption == "Fatture") << caption;
    }
    // A company without causals has no group at all.
    EXPECT_TRUE(Groups(false, false, 1, fx.dittaVuota).empty());
    EXPECT_TRUE(Groups(true, false, 1, fx.dittaVuota).empty());
}

TEST_P(DocCausalsTest, ACausalDecidesThePagesTheTransportAndTheWizardsEnd)
{
    const struct {
        const char* causal;
        bool invoice;
        std::vector<int> openPages;
        bool transport, next;
    } cases[] = {
        {"semplice", false, {2, 3, 4}, false, false},
        {"bolla", false, {2, 3, 4, 5}, true, true},
        {"fatturazione", false, {2, 3, 4}, false, false},
        {"completa", false, {2, 3, 4, 5}, true, true},
        {"autoFornitore", false, {2, 3, 4, 5}, false, true},
        {"autoMagazzino", false, {2, 3, 4}, false, false},
        {"ddtFornitori", true, {2, 3, 4, 5}, false, false},
        {"ddtClienti", true, {2, 3, 4, 5}, false, false},
        {"fatturaClienti", true, {2, 3, 4, 5}, false, true},
        {"accompagnatoria", true, {2, 3, 4, 5}, true, true},
        {"accompagnatoriaSemplice", true, {2, 3}, false, false},
        {"carburante", true, {2, 3, 4, 5}, false, true},
    };
    for (const auto& c : cases) {
        const DocCausal causal = docpages::ReadDocCausal(m_session, C(c.causal), c.invoice);
        EXPECT_EQ(causal.OpenPages(), c.openPages) << c.causal;
        EXPECT_EQ(causal.Transport(), c.transport) << c.causal;
        EXPECT_EQ(causal.TransportNeedsNext(), c.next) << c.causal;
    }
    // No causal yet (or one that is gone): no transport, the wizard ends on the transport page.
    for (bool invoice : {false, true}) {
        const DocCausal none = docpages::ReadDocCausal(m_session, 0, invoice);
        EXPECT_FALSE(none.Transport()) << invoice;
        EXPECT_FALSE(none.TransportNeedsNext()) << invoice;
    }
}

} // namespace

SHVW_ENGINES(DocCausalsTest);
