// A new company's base rows on both engines: every seeded row against its table (codes,
// names, parent links, the packed account kinds, the causals' details, the accounting lines'
// sides, the payment columns and the VAT rates), two companies that share nothing, and the
// rows skipped after a failed parent.
#include "SharedSchema.h"

#include "data/SeedDitta.h"
#include "framework/BoundQuery.h"

#include <wx/string.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using shvwtest::SharedDbTest;
using Table = std::vector<std::vector<wxString>>;

// Calls SeedDitta directly, without dialog or wizard, and reads the tables back as texts, so whole
// sets of rows can be compared with tables written out in the test.
class SeedDittaTest : public SharedDbTest {
protected:
    // Stores a bare company row with nothing but its name, so the rows found under its key later
    // come from the seed. The quotes are added here; the name must not contain an apostrophe.
    long NewCompany(const wchar_t* name)
    {
        return Insert(L"Ditte", L"IDDitta", L"RagSoc", std::wstring(L"'") + name + L"'");
    }

    // The rows of a query whose markers all take `id`, each column as text: 't' a text, 'n' an
    // integer, 'f' a real to two decimals; NULL as "NULL".
    Table Rows(const wchar_t* sql, const char* kinds, long id)
    {
        // The question marks are counted in the text itself and each gets the same key. One inside
        // a quoted literal would be counted too and would upset the number of parameters.
        const auto markers = std::count(sql, sql + wcslen(sql), L'?');
        shvw::CBoundQuery query;
        EXPECT_EQ(shvw::OpenBound(query, m_session, sql,
                                  std::vector<SqlParam>(static_cast<std::size_t>(markers), SqlParam(static_cast<LONG>(id)))),
                  S_OK)
            << wxString(sql);
        Table rows;
        // Stops at the first result other than S_OK, be it the end of the rows or an error. A read
        // that breaks off shows as a table shorter than expected.
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::vector<wxString> row;
            // The length of `kinds` sets how many columns are read: "tnnnt" reads five, at
            // ordinals 1 to 5. It must have a letter for each selected column, as columns beyond
            // it are left unread.
            for (std::size_t c = 0; kinds[c]; ++c) {
                const DBORDINAL ordinal = c + 1;
                wxString cell = "NULL";
                if (kinds[c] == 't') {
                    std::wstring text;
                    // The cell keeps its "NULL" unless the value was read with DBSTATUS_S_OK, so a
                    // value that does not convert to the kind asked for reads as "NULL" too.
                    if (query.GetValue(ordinal, text) == DBSTATUS_S_OK)
                        cell = text;
                } else if (kinds[c] == 'n') {
                    LONG value = 0;
                    if (query.GetValue(ordinal, value) == DBSTATUS_S_OK)
                        cell = wxString::Format("%ld", static_cast<long>(value));
                } else {
                    double value = 0;
                    if (query.GetValue(ordinal, value) == DBSTATUS_S_OK)
                        cell = wxString::Format("%.2f", value);
                }
                row.push_back(cell);
            }
            rows.push_back(row);
        }
        return rows;
    }

    static const wchar_t* const kAccounts;
};

// Each account with its parent's name ("NULL" for a root, whose IDMastro is 0).
const wchar_t* const SeedDittaTest::kAccounts =
    L"SELECT c.Codice, c.Nome, c.Tipo, c.Type, c.IDMastro, p.Nome, c.Descrizione, c.Saldo FROM Conti c "
    L"LEFT JOIN Conti p ON p.IDConto = c.IDMastro WHERE c.IDDitta = ? ORDER BY c.IDConto";

TEST_P(SeedDittaTest, EverySeededRowMatchesItsTable)
{
    const long id = NewCompany(L"Rossi Impianti");
    EXPECT_EQ(SeedDitta(m_session, id, 0), S_OK);

    const Table accounts = Rows(kAccounts, "ttnnntnn", id);
    // Rows stand in the order they were created. Some kinds pack two numbers, the second in the
    // upper 16 bits: 65537 is 1 * 65536 + 1 and 196613 is 3 * 65536 + 5. The lower part equals the
    // parent's kind, as with "CLIENTI" (1) under "ATTIVO" (1).
    const Table expectedAccounts = {
        {"1000", "PATRIMONIALE", "0", "0", "0", "NULL", "NULL", "NULL"},
        {"02", "ATTIVO", "1", "0", "x", "PATRIMONIALE", "NULL", "NULL"},
        {"01", "CASSA", "1", "0", "x", "ATTIVO", "NULL", "NULL"},
        {"02", "BANCHE", "1", "0", "x", "ATTIVO", "NULL", "NULL"},
        {"03", "AFFITTI", "1", "0", "x", "ATTIVO", "NULL", "NULL"},
        {"04", "CLIENTI", "65537", "0", "x", "ATTIVO", "NULL", "NULL"},
        {"01", "PASSIVO", "2", "0", "x", "PATRIMONIALE", "NULL", "NULL"},
        {"01", "FORNITORI", "131074", "0", "x", "PASSIVO", "NULL", "NULL"},
        {"2000", "ECONOMICO", "0", "0", "0", "NULL", "NULL", "NULL"},
        {"02", "ATTIVO", "3", "0", "x", "ECONOMICO", "NULL", "NULL"},
        {"01", "VENDITE", "3", "0", "x", "ATTIVO", "NULL", "NULL"},
        {"01", "PASSIVO", "4", "0", "x", "ECONOMICO", "NULL", "NULL"},
        {"01", "DIPENDENTI", "262148", "0", "x", "PASSIVO", "NULL", "NULL"},
        {"03", "ASSICURAZIONI", "4", "0", "x", "PASSIVO", "NULL", "NULL"},
        {"04", "SPESE", "4", "0", "x", "PASSIVO", "NULL", "NULL"},
        {"02", "ACQUISTI", "4", "0", "x", "PASSIVO", "NULL", "NULL"},
        {"3000", "TRANSITORIO", "0", "0", "0", "NULL", "NULL", "NULL"},
        {"02", "IVA", "5", "0", "x", "TRANSITORIO", "NULL", "NULL"},
        {"01", "VENDITE", "196613", "0", "x", "IVA", "NULL", "NULL"},
        {"02", "ACQUISTI", "196613", "0", "x", "IVA", "NULL", "NULL"},
    };
    // Ends the test on a different number of rows, because the loop uses one index for both
    // tables.
    ASSERT_EQ(accounts.size(), expectedAccounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        std::vector<wxString> row = accounts[i];
        // Only a row that expects "x" has its key masked. The three roots expect a literal "0", so
        // a root that pointed to some parent would still be caught.
        if (expectedAccounts[i][4] == "x") // a generated key: the parent's name checks the link
            row[4] = "x";
        EXPECT_EQ(row, expectedAccounts[i]) << "account " << i + 1;
    }

    // The causals with their warehouse details and accepted article types. A yes written as -1
    // reads back as the engine's true, 1.
    const Table causals = Rows(
        L"SELECT c.Codice, c.Descrizione, c.Tipo, c.Numerazione, m.TipoDa, m.TipoA, m.DatiBolla, m.Fatturare, "
        L"m.ImmArt, m.ContoLav, m.DescGen, m.Lettore, m.TipoDest, "
        L"(SELECT COUNT(*) FROM TypeInMov t WHERE t.IDCausale = c.IDCausale AND t.Tipo = 0) "
        L"FROM Causali c LEFT JOIN CauMag m ON m.IDCausale = c.IDCausale WHERE c.IDDitta = ? ORDER BY c.IDCausale",
        "ttnnnnnnnnnnnn", id);
    // The CF causals have no row in CauMag, and the LEFT JOIN gives NULL for its columns. The last
    // column counts the accepted article types of kind 0: five causals have one, which matches the
    // 5 rows of TypeInMov counted in the next test.
    const Table expectedCausals = {
        {"CM001", "Carico Iniziale", "1", "0", "0", "2", "0", "0", "1", "0", "0", "0", "NULL", "1"},
        {"CM002", "Carico Semplice", "1", "1", "2", "2", "0", "0", "0", "0", "0", "0", "NULL", "1"},
        {"CM003", "Carico Merce", "1", "1", "2", "2", "1", "0", "0", "0", "0", "0", "NULL", "1"},
        {"CM004", "Acquisto Merce", "1", "1", "2", "2", "1", "1", "0", "0", "0", "0", "NULL", "0"},
        {"SM003", "Vendita Merce", "1", "2", "3", "0", "1", "1", "0", "0", "0", "0", "NULL", "0"},
        {"SM001", "Scarico Semplice", "1", "2", "3", "0", "0", "0", "0", "0", "0", "0", "NULL", "1"},
        {"SM002", "Scarico Merce", "1", "2", "3", "0", "1", "0", "0", "0", "0", "0", "NULL", "1"},
        {"CF001", "Acquisto Merce", "2", "1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
        {"CF002", "Vendita Merce", "2", "2", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "0"},
        {"CF003", "Fattura da Bolle Acquisto", "2", "1", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
         "NULL", "0"},
        {"CF004", "Fattura da Bolle Vendita", "2", "2", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
         "NULL", "0"},
    };
    EXPECT_EQ(causals, expectedCausals);

    // The invoicing details: the movement model of CF001 and CF002 is a warehouse causal's key.
    const Table invoicing = Rows(
        L"SELECT c.Codice, f.TipoFatt, f.CauMag, f.IDCauMag, m.Codice FROM CauFatt f "
        L"JOIN Causali c ON c.IDCausale = f.IDCausale LEFT JOIN Causali m ON m.IDCausale = f.IDCauMag "
        L"AND m.IDDitta = c.IDDitta AND f.TipoFatt = 1 WHERE c.IDDitta = ? ORDER BY f.IDCauFatt",
        "tnnnt", id);
    ASSERT_EQ(invoicing.size(), 4u);
    // The warehouse causal is looked up only where TipoFatt is 1. CF003 and CF004 hold the plain
    // values 1 and 2 in IDCauMag; without that condition in the join, they could match a causal
    // whose key happens to be 1 or 2.
    const Table expectedInvoicing = {{"CF001", "1", "1", "x", "CM004"},
                                     {"CF002", "1", "1", "x", "SM003"},
                                     {"CF003", "0", "1", "1", "NULL"},
                                     {"CF004", "0", "1", "2", "NULL"}};
    for (std::size_t i = 0; i < invoicing.size(); ++i) {
        std::vector<wxString> row = invoicing[i];
        // CF001 and CF002 hold a generated key that differs from run to run. It is masked, and the
        // code joined through it, CM004 or SM003, checks that it points to the right causal.
        if (expectedInvoicing[i][3] == "x")
            row[3] = "x";
        EXPECT_EQ(row, expectedInvoicing[i]);
    }

    // The accounting lines: each account named with its parent, and its side.
    const Table lines = Rows(
        L"SELECT c.Codice, k.Nome, p.Nome, l.DarAve, l.Arrotondamento, l.TipoTot, l.IDCauFattColl FROM CauConti l "
        L"JOIN CauFatt f ON f.IDCauFatt = l.IDCauFatt JOIN Causali c ON c.IDCausale = f.IDCausale "
        L"JOIN Conti k ON k.IDConto = l.IDConto AND k.IDDitta = c.IDDitta JOIN Conti p ON p.IDConto = k.IDMastro "
        L"WHERE c.IDDitta = ? ORDER BY l.IDCauConti",
        "tttnnnn", id);
    // Four causals with three lines each make 12. The parent is needed to tell accounts of the
    // same name apart: "ACQUISTI" stands once under "PASSIVO" and once under "IVA". The join also
    // asks for the same company, so a line posting to another company's account would be missing
    // here.
    Table expectedLines;
    for (const char* code : {"CF001", "CF002", "CF003", "CF004"}) {
        // `code` is a plain pointer, so one side is made a std::string to compare the characters
        // and not the addresses.
        const bool purchase = code == std::string("CF001") || code == std::string("CF003");
        if (purchase) {
            // DarAve is 1 on the two purchase lines and 0 on the supplier's; a sale has it the
            // other way round, with the customer's line at 1.
            expectedLines.push_back({code, "ACQUISTI", "PASSIVO", "1", "0", "0", "NULL"});
            expectedLines.push_back({code, "ACQUISTI", "IVA", "1", "0", "0", "NULL"});
            expectedLines.push_back({code, "FORNITORI", "PASSIVO", "0", "0", "0", "NULL"});
        } else {
            expectedLines.push_back({code, "VENDITE", "ATTIVO", "0", "0", "0", "NULL"});
            expectedLines.push_back({code, "VENDITE", "IVA", "0", "0", "0", "NULL"});
            expectedLines.push_back({code, "CLIENTI", "ATTIVO", "1", "0", "0", "NULL"});
        }
    }
    EXPECT_EQ(lines, expectedLines);

    EXPECT_EQ(Rows(L"SELECT Sigla, Descrizione FROM UnMis WHERE IDDitta = ? ORDER BY IDUM", "tt", id),
              (Table{{"MT.", "Metro"},
                     {"KM.", "Chilometro"},
                     {"CM.", "Centimetro"},
                     {"GR.", "Grammo"},
                     {"KG.", "Chilogrammo"},
                     {"LT.", "Litro"}}));

    EXPECT_EQ(Rows(L"SELECT Codice, Descrizione, AggScad, Durata, TipoDurata, Rate, TipoRate, FirstPag, TipoFirstPag, "
                   L"GiornoPag, EscMese1, EscMese2, EscMese3, Riba FROM Pagamenti WHERE IDDitta = ? ORDER BY IDPagamento",
                   "ttnnnnnnnnnnnn", id),
              (Table{{"PAG001", "Rimessa Diretta", "0", "NULL", "0", "NULL", "NULL", "NULL", "0", "1", "NULL", "NULL",
                      "NULL", "0"},
                     {"PAG002", "Pagamento 30-60-90", "1", "3", "1", "3", "1", "10", "0", "5", "8", "NULL", "NULL",
                      "0"}}));

    // The rate is stored as a fraction, 4% as 0.04. Both joins are inner ones, so a rate without
    // an account, or with an account that has no parent, would drop out and leave fewer than six
    // rows.
    EXPECT_EQ(Rows(L"SELECT v.Codice, v.Descrizione, v.Valore, k.Nome, p.Nome, v.Ventilazione, v.Indetraibile, "
                   L"v.IDContoInd FROM Iva v JOIN Conti k ON k.IDConto = v.IDConto JOIN Conti p ON p.IDConto = k.IDMastro "
                   L"WHERE v.IDDitta = ? ORDER BY v.IDIva",
                   "ttfttnnn", id),
              (Table{{"IV001", "I.v.a. 4% Acquisto", "0.04", "ACQUISTI", "IVA", "0", "NULL", "NULL"},
                     {"IV002", "I.v.a. 10% Acquisto", "0.10", "ACQUISTI", "IVA", "0", "NULL", "NULL"},
                     {"IV003", "I.v.a. 21% Acquisto", "0.21", "ACQUISTI", "IVA", "0", "NULL", "NULL"},
                     {"IV004", "I.v.a. 4% Vendita", "0.04", "VENDITE", "IVA", "0", "NULL", "NULL"},
                     {"IV005", "I.v.a. 10% Vendita", "0.10", "VENDITE", "IVA", "0", "NULL", "NULL"},
                     {"IV006", "I.v.a. 21% Vendita", "0.21", "VENDITE", "IVA", "0", "NULL", "NULL"}}));
}

// Two companies seeded one after the other: the same codes, no row in common.
TEST_P(SeedDittaTest, TwoCompaniesShareNoSeededRow)
{
    // Both companies exist before either is seeded, so a row written under the wrong one of the
    // two keys would change the counts of both.
    const long first = NewCompany(L"Prima");
    const long second = NewCompany(L"Seconda");
    ASSERT_EQ(SeedDitta(m_session, first, 0), S_OK);
    ASSERT_EQ(SeedDitta(m_session, second, first), S_OK);
    struct Count {
        const wchar_t* sql;
        long long rows;
    };
    // Detail tables without a company column are reached through their causal. For the accounting
    // lines and the VAT rates the account must also be of the same company: a line of the second
    // company posting to an account of the first would lower its 12.
    const Count counts[] = {
        {L"SELECT COUNT(*) FROM Conti WHERE IDDitta = %ld", 20},
        {L"SELECT COUNT(*) FROM Causali WHERE IDDitta = %ld", 11},
        {L"SELECT COUNT(*) FROM CauMag m JOIN Causali c ON c.IDCausale = m.IDCausale WHERE c.IDDitta = %ld", 7},
        {L"SELECT COUNT(*) FROM TypeInMov m JOIN Causali c ON c.IDCausale = m.IDCausale WHERE c.IDDitta = %ld", 5},
        {L"SELECT COUNT(*) FROM CauFatt m JOIN Causali c ON c.IDCausale = m.IDCausale WHERE c.IDDitta = %ld", 4},
        {L"SELECT COUNT(*) FROM CauConti l JOIN CauFatt f ON f.IDCauFatt = l.IDCauFatt JOIN Causali c "
         L"ON c.IDCausale = f.IDCausale JOIN Conti k ON k.IDConto = l.IDConto AND k.IDDitta = c.IDDitta "
         L"WHERE c.IDDitta = %ld",
         12},
        {L"SELECT COUNT(*) FROM UnMis WHERE IDDitta = %ld", 6},
        {L"SELECT COUNT(*) FROM Pagamenti WHERE IDDitta = %ld", 2},
        {L"SELECT COUNT(*) FROM Iva v JOIN Conti k ON k.IDConto = v.IDConto AND k.IDDitta = v.IDDitta "
         L"WHERE v.IDDitta = %ld",
         6},
    };
    for (const Count& count : counts)
        for (long id : {first, second})
            EXPECT_EQ(Scalar(wxString::Format(count.sql, id).wc_str()), count.rows) << wxString(count.sql);
    // Totals over both companies, twice 20, 12 and 5. They catch rows that hang on neither
    // company, which the counts by key above cannot see.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM Conti"), 40);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM CauConti"), 24);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM TypeInMov"), 10);
}

// A failed parent account loses its children, the next root is still written, and a key never
// read back is written as 0; a failed causal gets no details. The first failure is returned.
TEST_P(SeedDittaTest, AFailedParentSkipsItsChildrenAndTheNextRootIsTried)
{
    const long id = NewCompany(L"Guasta");
    // The account "ATTIVO" of kind 1 and the causal "CM003" already taken: their inserts fail.
    Insert(L"Conti", L"IDConto", L"Codice, Nome, Tipo, Type, IDMastro, IDDitta",
           wxString::Format(L"'99', 'ATTIVO', 1, 0, 0, %ld", id).ToStdWstring());
    // With the index created below, this row makes the seed's own "CM003" fail, while codes that
    // differ from it go in.
    Insert(L"Causali", L"IDCausale", L"Codice, Descrizione, Tipo, Numerazione, IDDitta",
           wxString::Format(L"'CM003', 'Altro', 1, 1, %ld", id).ToStdWstring());
    // The kind is part of the index because the seed uses some names twice. "ATTIVO" of kind 1
    // collides with the row stored above, while "ATTIVO" of kind 3, under "ECONOMICO", is still
    // accepted.
    ASSERT_EQ(shvw::ExecuteBound(m_session, L"CREATE UNIQUE INDEX SeedFailConti ON Conti (IDDitta, Nome, Tipo)", {}),
              S_OK);
    ASSERT_EQ(shvw::ExecuteBound(m_session, L"CREATE UNIQUE INDEX SeedFailCausali ON Causali (IDDitta, Codice)", {}),
              S_OK);

    // Only failure is asked for, as the code comes from the engine. SeedDitta does not undo what
    // it wrote: the rows checked below are still there, so taking them back is left to its caller.
    EXPECT_TRUE(FAILED(SeedDitta(m_session, id, 0)));

    // Code '99' is the row stored by the test itself and is left out, so that only the seed's
    // accounts remain.
    Table names = Rows(L"SELECT Nome FROM Conti WHERE IDDitta = ? AND Codice <> '99' ORDER BY IDConto", "t", id);
    // Fifteen of the twenty: missing are "ATTIVO" of kind 1 and its four children "CASSA",
    // "BANCHE", "AFFITTI" and "CLIENTI". "PASSIVO" follows "PATRIMONIALE" directly, so a failed
    // account does not stop the others under the same parent.
    const Table expected = {{"PATRIMONIALE"}, {"PASSIVO"}, {"FORNITORI"},  {"ECONOMICO"}, {"ATTIVO"},
                            {"VENDITE"},      {"PASSIVO"}, {"DIPENDENTI"}, {"ASSICURAZIONI"}, {"SPESE"},
                            {"ACQUISTI"},     {"TRANSITORIO"}, {"IVA"},    {"VENDITE"},   {"ACQUISTI"}};
    EXPECT_EQ(names, expected);
    // "CLIENTI" was never written: the customer lines of CF002 and CF004 post to account 0.
    EXPECT_EQ(Rows(L"SELECT c.Codice FROM CauConti l JOIN CauFatt f ON f.IDCauFatt = l.IDCauFatt "
                   L"JOIN Causali c ON c.IDCausale = f.IDCausale WHERE c.IDDitta = ? AND l.IDConto = 0 "
                   L"ORDER BY l.IDCauConti",
                   "t", id),
              (Table{{"CF002"}, {"CF004"}}));
    // The failed "CM003" has no details; the other ten causals are complete.
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM Causali WHERE IDDitta = %ld", id).wc_str()), 11);
    // Six in place of seven. The "CM003" stored by the test has no details either, so the failed
    // causal's details were not hung on the row that took its code.
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM CauMag m JOIN Causali c ON c.IDCausale = m.IDCausale "
                                      L"WHERE c.IDDitta = %ld",
                                      id)
                         .wc_str()),
              6);
    // "CM003" would have accepted one article type, which leaves four of the five.
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM TypeInMov m JOIN Causali c ON c.IDCausale = m.IDCausale "
                                      L"WHERE c.IDDitta = %ld",
                                      id)
                         .wc_str()),
              4);
    // The VAT accounts stand under "TRANSITORIO", which the failure did not touch, so the six
    // rates are all written.
    EXPECT_EQ(Scalar(wxString::Format(L"SELECT COUNT(*) FROM Iva WHERE IDDitta = %ld", id).wc_str()), 6);
}

SHVW_ENGINES(SeedDittaTest);

} // namespace
