/*
 * Fills the Conti table with a made-up account tree, one level after another. GenerateChart hands
 * out the keys and passes each with its parent's key to WriteAccount, which derives the rest of
 * the row from the key and the options, so no random numbers are involved. The list of parents
 * carries one level over to the next, and a single transaction holds all the rows.
 */
#include "GenChart.h"

#include "data/schema/SharedSchema.h"
#include "framework/BoundQuery.h"

namespace benchgen {

namespace {

bool WriteAccount(db::CSession& session, const ChartOptions& options, LONG id, LONG parent)
{
    // Nature in the low word, register group in the high one: key 9 gives (3 << 16) | 4, key 10
    // gives 0.
    const LONG tipo = ((id % 3 == 0 ? 3L : 0L) << 16) | (id % 5);
    // Totals in cents, so that every amount column has text to format.
    const LONGLONG cents = (static_cast<LONGLONG>(id) * 7919) % 1000000;
    // Key 200 gives 583800 cents: 5838.00 debit, 1946.00 credit (a third, cut to the cent) and a
    // balance of 3892.00.
    const double dare = static_cast<double>(cents) / 100, avere = static_cast<double>(cents / 3) / 100,
                 saldo = dare - avere;
    const std::vector<SqlParam> values{id,
                                       parent,
                                       tipo,
                                       std::to_wstring(id % 10000),
                                       L"Conto " + std::to_wstring(id),
                                       L"Descrizione del conto " + std::to_wstring(id),
                                       dare,
                                       avere,
                                       saldo,
                                       static_cast<LONG>(options.company),
                                       static_cast<LONG>(options.type)};
    return shvw::ExecuteBound(session,
                              L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, Descrizione, Dare, Avere, "
                              L"Saldo, IDDitta, Type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                              values) == S_OK;
}

} // namespace

int ChartSize(const std::vector<int>& fanOut)
{
    // level is the running product of the fan-outs: 10, 4, 7, 6 gives 10 + 40 + 280 + 1680 = 2010.
    int total = 0, level = 1;
    for (int n : fanOut)
        total += (level *= n);
    return total;
}

bool GenerateChart(db::CSession& session, const ChartOptions& options, std::string& error)
{
    std::vector<db::SchemaTable> tables;
    session.GetTables(tables);
    if (tables.empty() && FAILED(shschema::CreateSharedTables(session))) {
        error = "cannot create the shared tables";
        return false;
    }
    session.StartTransaction();
    std::vector<LONG> parents{0};
    LONG next = 1;
    for (int fanOut : options.fanOut) {
        std::vector<LONG> level(parents.size() * static_cast<std::size_t>(fanOut));
        for (LONG& id : level)
            id = next++;
        std::size_t n = 0;
        // The parent written first takes the highest keys: with fan-outs 10 and 4, account 10 gets
        // children 50 down to 47 and account 1 gets 14 down to 11.
        for (LONG parent : parents)
            for (int i = 0; i < fanOut; ++i, ++n)
                if (!WriteAccount(session, options, level[level.size() - 1 - n], parent)) {
                    session.GetConnection()->Rollback();
                    error = "cannot write the chart";
                    return false;
                }
        // The parents of the next level in the order they were written.
        parents.assign(level.rbegin(), level.rend());
    }
    if (FAILED(session.Commit())) {
        error = "cannot commit the chart";
        return false;
    }
    return true;
}

} // namespace benchgen
