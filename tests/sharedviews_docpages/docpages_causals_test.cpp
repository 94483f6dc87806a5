// What a causal decides in the document sheet, on both engines: the groups of causals offered
// for a new document, and the pages, transport and wizard end that a document's causal gives.
#include "DocFixtureTest.h"

#include "docpages/DocCausals.h"

#include "db/Utf8.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

using docpages::CausalGroup;
using docpages::DocCausal;

namespace {

// The tests name causals by the fixture's keys ("bolla", "completa") and turn them into ids, or
// ids back into names, so the tables below hold no id that a database engine has to assign.
class DocCausalsTest : public docpagestest::DocFixtureTest {
protected:
    // The groups as caption -> the fixture's names of their causals.
    std::vector<std::pair<std::string, std::set<std::string>>> Groups(bool invoice, bool party, long cliFor,
                                                                      long ditta = 0)
    {
        // A ditta of 0 stands for the fixture's own company, so a test asking about another one
        // passes its real id, as it does with dittaVuota.
        std::vector<CausalGroup> groups;
        EXPECT_TRUE(docpages::ReadCausalGroups(m_session, ditta ? ditta : fx.ditta, invoice, party, cliFor, groups));
        std::vector<std::pair<std::string, std::set<std::string>>> named;
        // Groups and captions stay in the order in which they were read, so that order is part of
        // what is compared. The causals inside a group go into a set, so theirs is not.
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

// With a party the direction filters the causals: cliFor 1 keeps "semplice" and "completa", whose
// origin kind is 1 in the party kinds table further down, and 0 keeps "bolla" and "fatturazione",
// whose kind is 2. "vendita" has origin kind 3 and is offered for neither.
TEST_P(DocCausalsTest, TheGroupsOfferedFollowTheDocumentThePartyAndTheDirection)
{
    using G = std::vector<std::pair<std::string, std::set<std::string>>>;
    // A group left without causals is expected to be absent, not present and empty: the customer's
    // order has no "Movimenti con Bolla" entry at all.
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
        // The group is looked up by caption because its position is not the point here, and the
        // ASSERT that follows must come before the iterator is dereferenced.
        const auto accompanying = std::find_if(groups.begin(), groups.end(),
                                               [](const auto& g) { return g.first == "Fatture Accompagnatorie"; });
        ASSERT_NE(accompanying, groups.end()) << cliFor;
        // "accompagnatoria" goes through a warehouse causal with origin kind 1, like "completa",
        // and so answers to cliFor 1. "accompagnatoriaSemplice" goes through one of kind 2, like
        // "fatturazione", and answers to 0.
        EXPECT_EQ(accompanying->second,
                  (std::set<std::string>{cliFor ? "accompagnatoria" : "accompagnatoriaSemplice"}));
        for (const auto& [caption, names] : groups)
            EXPECT_TRUE(caption == "Fatture Accompagnatorie" || caption == "Fatture") << caption;
    }
    // A company without causals has no group at all.
    EXPECT_TRUE(Groups(false, false, 1, fx.dittaVuota).empty());
    EXPECT_TRUE(Groups(true, false, 1, fx.dittaVuota).empty());
}

// The three answers are separate: "ddtClienti" opens page 5 and yet needs no Next on the transport
// page, while "autoFornitore" needs Next without having any transport. In the rows below, a causal
// with transport also needs Next.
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
        // The id alone does not say which kind of causal it is. The invoice flag has to match it,
        // or the causal is read as one that does not exist.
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

// Writes the kinds as one text, such as "da 2 a 3 fatt -1 auto 0 ...", so that a failed comparison
// prints the whole expected and actual state at once. The refuelling origin's ids and their
// statuses are not part of it, so a test that cares about them checks them directly.
std::string Kinds(const docpages::PartyKinds& k)
{
    std::ostringstream out;
    out << "da " << k.tipoDa << " a " << k.tipoA << " fatt " << k.tipoFatt << " auto " << k.automezzi << " cl "
        << k.contoLav << " enable " << k.fatturare << " origin " << k.origin << " pickup " << k.pickUp << " invoicing "
        << k.invoicing;
    return out.str();
}

TEST_P(DocCausalsTest, ACausalGivesThePartyKindsInvoicingPickUpAndRefuelling)
{
    // The default-constructed value is the expected answer whenever no causal row is found.
    docpages::PartyKinds none;
    // The arguments follow the order of the table's columns. Since int and bool convert to each
    // other silently, a swapped pair would still compile. contoLav is not a parameter and keeps
    // its default in these rows.
    const auto kinds = [](int da, int a, int fatt, bool automezzi, int fatturare, bool origin, bool pickUp,
                          bool invoicing) {
        docpages::PartyKinds k;
        k.tipoDa = da;
        k.tipoA = a;
        k.tipoFatt = fatt;
        k.automezzi = automezzi;
        k.fatturare = fatturare;
        k.origin = origin;
        k.pickUp = pickUp;
        k.invoicing = invoicing;
        return k;
    };
    // -1 means that the causal gives no value, which differs from 0, a valid kind or a plain no.
    // For example "vendita" has destination kind 0 and "autoMagazzino" has none. With fatturare at
    // 0 or 1, invoicing follows it. At -1 the invoice's own causal decides: yes for
    // "fatturaClienti", no for "movimento".
    const struct {
        const char* causal;
        bool invoice;
        docpages::PartyKinds expected;
    } cases[] = {
        {"semplice", false, kinds(1, 3, -1, false, 0, false, false, false)},
        {"bolla", false, kinds(2, 3, -1, false, 0, false, true, false)},
        {"fatturazione", false, kinds(2, 3, -1, false, 1, false, false, true)},
        {"completa", false, kinds(1, 3, -1, false, 1, false, true, true)},
        {"vendita", false, kinds(3, 0, -1, false, 1, false, true, true)},
        {"autoFornitore", false, kinds(2, -1, -1, true, 1, true, false, true)},
        {"autoMagazzino", false, kinds(3, -1, -1, true, 0, true, false, false)},
        // Side code 1 is the suppliers' (origin), 2 the customers' (destination).
        {"ddtFornitori", true, kinds(2, -1, 0, false, -1, false, false, true)},
        {"ddtClienti", true, kinds(-1, 0, 0, false, -1, false, false, true)},
        {"fatturaFornitori", true, kinds(2, -1, 3, false, -1, false, false, true)},
        {"fatturaClienti", true, kinds(0, 0, 3, false, -1, false, false, true)},
        // Accompanying invoices take their warehouse causal's kinds; an unlinked one refuels.
        {"accompagnatoria", true, kinds(1, 3, 1, false, 1, false, true, true)},
        {"accompagnatoriaSemplice", true, kinds(2, 3, 1, false, 1, false, false, true)},
        {"carburante", true, kinds(2, -1, 1, true, 1, true, false, true)},
        {"movimento", true, kinds(-1, -1, 2, false, -1, false, false, false)},
        // An invoicing causal on a delivery note has no warehouse row: nothing is decided.
        {"fatturaClienti", false, none},
    };
    // The message adds the document type because "fatturaClienti" stands in the table twice, with
    // different expectations for an invoice and for a note.
    for (const auto& c : cases)
        EXPECT_EQ(Kinds(docpages::ReadPartyKinds(m_session, C(c.causal), c.invoice)), Kinds(c.expected))
            << c.causal << (c.invoice ? " (invoice)" : " (note)");
    // No causal yet, or one that is gone, and a warehouse causal read as an invoice's.
    for (bool invoice : {false, true})
        EXPECT_EQ(Kinds(docpages::ReadPartyKinds(m_session, 0, invoice)), Kinds(none)) << invoice;
    EXPECT_EQ(Kinds(docpages::ReadPartyKinds(m_session, C("completa"), true)), Kinds(none));
}

TEST_P(DocCausalsTest, PartyKindsReadStoredYesEmptyColumnsAndTheRefuellingOrigin)
{
    // ASSERT_EQ needs a function returning void and leaves just this lambda, so the failing
    // statement's text is added to the message to tell which update it was.
    const auto exec = [&](const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); };
    // A yes stored as -1, work on account, an empty destination kind.
    exec(L"UPDATE CauMag SET Fatturare = -1, ContoLav = -1, TipoA = NULL WHERE IDCausale = " +
         std::to_wstring(C("vendita")));
    // The refuelling origin with its department; an empty origin flag counts as a supplier.
    exec(L"UPDATE CauAuto SET IDMagFor = " + std::to_wstring(fx.magazzino) + L", IDReparto = " +
         std::to_wstring(fx.reparto) + L" WHERE IDCausale = " + std::to_wstring(C("autoMagazzino")));
    // This row serves two readers below: a note with "autoFornitore", and the refuelling invoice,
    // which reaches it through "carburante".
    exec(L"UPDATE CauAuto SET MagFor = NULL, IDReparto = NULL, Fatturare = NULL WHERE IDCausale = " +
         std::to_wstring(C("autoFornitore")));

    // Before the update this causal had fatturare 1 and destination kind 0. The stored -1 must
    // still come out as 1, and the NULL kind as -1 rather than as the valid kind 0. The origin
    // kind was not touched and stays 3.
    const docpages::PartyKinds sale = docpages::ReadPartyKinds(m_session, C("vendita"), false);
    EXPECT_EQ(sale.fatturare, 1);
    EXPECT_TRUE(sale.invoicing);
    EXPECT_TRUE(sale.contoLav);
    EXPECT_EQ(sale.tipoA, -1);
    EXPECT_EQ(sale.tipoDa, 3);

    // The note reads the warehouse's refuelling causal, whose origin was just filled in, and the
    // invoice the supplier's, whose columns were just emptied.
    for (bool invoice : {false, true}) {
        const docpages::PartyKinds tank =
            docpages::ReadPartyKinds(m_session, invoice ? C("carburante") : C("autoMagazzino"), invoice);
        SCOPED_TRACE(invoice);
        if (invoice) {
            // The refuelling invoice names the supplier's refuelling causal.
            EXPECT_EQ(tank.tipoDa, 2);
            // An empty department is reported by its status, and the id beside it means something
            // just when the status is DBSTATUS_S_OK.
            EXPECT_EQ(tank.idRepartoStatus, DBSTATUS_S_ISNULL);
            // Fatturare is NULL in the causal that this invoice names, yet the invoice reads 1.
            // The same row read for a note gives -1, as checked after the loop.
            EXPECT_EQ(tank.fatturare, 1);
            continue;
        }
        EXPECT_EQ(tank.tipoDa, 3);
        // Status and value are checked together, since an id alone would not tell a stored value
        // from one left over.
        EXPECT_EQ(tank.idMagForStatus, DBSTATUS_S_OK);
        EXPECT_EQ(tank.idMagFor, fx.magazzino);
        EXPECT_EQ(tank.idRepartoStatus, DBSTATUS_S_OK);
        EXPECT_EQ(tank.idReparto, fx.reparto);
    }
    // Fatturare empty: nothing read for the enabling, and no invoicing.
    const docpages::PartyKinds supplier = docpages::ReadPartyKinds(m_session, C("autoFornitore"), false);
    // An empty Fatturare gives -1, where a stored no gives 0 as for "autoMagazzino" in the table
    // above. Both mean no invoicing, but just the second is an answer from the causal.
    EXPECT_EQ(supplier.fatturare, -1);
    EXPECT_FALSE(supplier.invoicing);
}

} // namespace

// A TEST_P body runs only when its suite is instantiated with parameters, so this line has to stay
// with the tests.
SHVW_ENGINES(DocCausalsTest);
