// Every accessor class of the lookups on both engines: a row inserted through accessor 1
// gets its key back through accessor 0, and reopened by that key every column comes back
// with its value (texts at their full length) and status 0; a row of nulls reads status 3.
#include "RecordValues.h"
#include "SharedSchema.h"

#include "db/Utf8.h"

#include "data/ArticoliSet.h"
#include "data/AutomezziSet.h"
#include "data/BancheSet.h"
#include "data/CambiSet.h"
#include "data/ClientiSet.h"
#include "data/ComuniSet.h"
#include "data/ContiSet.h"
#include "data/DipendentiSet.h"
#include "data/DitteSet.h"
#include "data/FornitoriSet.h"
#include "data/IvaSet.h"
#include "data/MovCespSet.h"
#include "data/PagamentiSet.h"
#include "data/UnMisSet.h"
#include "data/VarArtSet.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <memory>

namespace {

using shvwtest::AnyClass;
using shvwtest::Fill;
using shvwtest::Make;
using shvwtest::Same;
using shvwtest::SharedDbTest;

struct Case {
    const char* name;
    std::function<std::unique_ptr<AnyClass>()> make;
};

const std::vector<Case>& Cases()
{
    using namespace ANAGRAFICHE;
    using namespace TABELLE;
    using namespace MOVIMENTI;
    // The company column is whatever Fill wrote: the tests open by key alone where the
    // class also asks for the company, so they read the company back from the inserted row.
    static const std::vector<Case> cases = {
        {"CComuniSet", Make<CComuniSet>([](CComuniSet& s, LONG k) { s.m_IDComuneParam = k; })},
        {"CBancheSet", Make<CBancheSet>([](CBancheSet& s, LONG k) { s.m_IDBancaParam = k; })},
        {"CContiSet", Make<CContiSet>([](CContiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDContoParam = k;
             s.m_TypeParam = s.m_Type;
         })},
        {"CDipendentiSet", Make<CDipendentiSet>([](CDipendentiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDDipendenteParam = k;
         })},
        {"CAutomezziSet", Make<CAutomezziSet>([](CAutomezziSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDAutomezzoParam = k;
         })},
        {"CDitteSet", Make<CDitteSet>([](CDitteSet& s, LONG k) { s.m_IDDittaParam = k; })},
        {"CArticoliSet", Make<CArticoliSet>([](CArticoliSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDArticoloParam = k;
         })},
        {"CVarArtSet", Make<CVarArtSet>([](CVarArtSet& s, LONG k) {
             s.m_IDArticoloParam = k == 0 ? -1 : s.m_IDArticolo; // selects by article
         })},
        {"CClientiSet", Make<CClientiSet>([](CClientiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDClienteParam = k;
         })},
        {"CFornitoriSet", Make<CFornitoriSet>([](CFornitoriSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDFornitoreParam = k;
         })},
        {"CPagamentiSet", Make<CPagamentiSet>([](CPagamentiSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDPagamentoParam = k;
         })},
        {"CIvaSet", Make<CIvaSet>([](CIvaSet& s, LONG k) {
             s.m_IDDittaParam = s.m_IDDitta;
             s.m_IDIvaParam = k;
         })},
        {"CCambiSet", Make<CCambiSet>([](CCambiSet& s, LONG k) { s.m_IDCambioParam = k; })},
        {"CUnMisSet", Make<CUnMisSet>([](CUnMisSet& s, LONG k) { s.m_IDUMParam = k; })},
        {"CMovCespSet", Make<CMovCespSet>([](CMovCespSet& s, LONG k) {
             s.m_IDCespiteParam = k == 0 ? -1 : s.m_IDCespite; // selects by asset
         })},
    };
    return cases;
}

class AccessorClasses : public SharedDbTest {};

TEST_P(AccessorClasses, InsertThroughAccessorOneReadsTheKeyBackAndEveryColumnRoundTrips)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto written = c.make();
        ASSERT_EQ(written->Open(m_session, 0), S_OK) << c.name;
        EXPECT_NE(written->MoveFirst(), S_OK);
        int i = 0;
        const db::Binding* key = nullptr;
        for (const auto& b : written->Map().columns) {
            if (b.accessor == 0)
                key = &b;
            else
                Fill(b, i++);
        }
        ASSERT_NE(key, nullptr);
        // The columns of a second accessor (a register's balances) belong to the postings: an
        // insert through accessor one leaves them empty.
        const auto postings = [](const db::Binding& b) { return b.accessor == 2; };
        ASSERT_EQ(written->Insert(), S_OK) << c.name;
        const LONG newKey = *static_cast<const LONG*>(key->value);
        EXPECT_GT(newKey, 0);
        EXPECT_EQ(newKey, Scalar((L"SELECT MAX(" + db::FromUtf8(key->name) + L") FROM " +
                                  db::FromUtf8(std::string(c.name).substr(1, std::string(c.name).size() - 4)))
                                     .c_str()));

        auto read = c.make();
        // The reader asks for the company and the other keys the writer stored.
        for (std::size_t k = 0; k < read->Map().columns.size(); ++k) {
            const auto& from = written->Map().columns[k];
            std::memcpy(read->Map().columns[k].value, from.value, from.ValueBytes());
        }
        ASSERT_EQ(read->Open(m_session, newKey), S_OK);
        ASSERT_EQ(read->MoveFirst(), S_OK);
        for (std::size_t k = 0; k < read->Map().columns.size(); ++k) {
            if (postings(read->Map().columns[k]))
                EXPECT_EQ(read->Map().columns[k].Status(), DBSTATUS_S_ISNULL) << read->Map().columns[k].name;
            else
                EXPECT_TRUE(Same(written->Map().columns[k], read->Map().columns[k]));
        }
    }
}

TEST_P(AccessorClasses, ARowOfNullsReadsStatusNullInEveryColumn)
{
    // The columns a class selects by keep a value, so that the class finds its row again.
    const std::set<std::string> selectors = {"IDDitta", "IDArticolo", "IDCespite", "Type"};
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto written = c.make();
        ASSERT_EQ(written->Open(m_session, 0), S_OK);
        int i = 0;
        for (const auto& b : written->Map().columns) {
            if (b.accessor != 1)
                continue;
            if (selectors.count(b.name))
                Fill(b, i++);
            else
                b.SetStatus(DBSTATUS_S_ISNULL);
        }
        ASSERT_EQ(written->Insert(), S_OK);
        const LONG newKey = *static_cast<const LONG*>(written->Map().columns.front().value);

        auto read = c.make();
        for (std::size_t k = 0; k < read->Map().columns.size(); ++k) {
            const auto& from = written->Map().columns[k];
            std::memcpy(read->Map().columns[k].value, from.value, from.ValueBytes());
        }
        ASSERT_EQ(read->Open(m_session, newKey), S_OK);
        ASSERT_EQ(read->MoveFirst(), S_OK);
        for (const auto& b : read->Map().columns) {
            if (b.accessor == 1 && !selectors.count(b.name)) {
                EXPECT_EQ(b.Status(), DBSTATUS_S_ISNULL) << b.name;
            }
        }
    }
}

SHVW_ENGINES(AccessorClasses);

} // namespace
