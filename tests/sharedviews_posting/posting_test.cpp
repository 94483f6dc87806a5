// An invoice posted to the first-note journal by its accounting causal, on both engines: the
// lines of each pair of causal and invoice, every complete entry balanced, the entry number and
// the VAT protocol at creation and at each new save, two workstations posting at once, the
// success notice and its profile value, and a failing line insert that leaves nothing.
#include "PostingFixture.h"
#include "TwoWorkstations.h"

#include "accounting/PNLines.h"
#include "data/PNSet.h"
#include "db/Dialect.h"
#include "docviews/FatturaPosting.h"
#include "framework/BoundQuery.h"

#include "utl/Format.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using postingtest::CRow;
using postingtest::Expected;
using postingtest::N;
using PostingTest = postingtest::PostingFixture;

// Amounts are compared as whole numbers at this scale, so a line matches exactly or not at all: 22
// * E stands for 22,00 and 396000 for 39,60.
constexpr long long E = 10000; // one euro in ten-thousandths

// Each case gets its own causal and invoice in one shared database and is posted on its own. The
// entries stay there, so the balance query at the end can look at all of them together.
TEST_P(PostingTest, EachCausalAndInvoiceGiveTheirLinesAndCompleteEntriesBalance)
{
    // With this value at 1 a post adds no success notice, as the notice test further down shows,
    // so the cases run without one.
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    // Linked causals: a complete one (debit and credit), one whose second choice is cancelled,
    // and two that link to each other.
    const long giro = Causale({{giroDare, true, 0}, {giroAvere, false, 0}});
    // Its rows are the same as those of giro. Only the scripted choices of the case that uses it,
    // 0 and then -1, cut it off after the first line.
    const long annullata = Causale({{giroDare, true, 0}, {giroAvere, false, 0}});
    const long anello = Causale({{giroDare, true, 0}});
    // The fifth value of a row is the linked causal, so anello must exist before this one. The
    // link back needs a key that only now exists, hence the UPDATE. That UPDATE is limited to
    // anello's own row, because anelloB has a giroDare row too and would otherwise be linked to
    // itself.
    const long anelloB = Causale({{giroDare, true, 0, false, anello}});
    Exec(L"UPDATE CauConti SET IDCauFattColl = " + N(anelloB) + L" WHERE IDConto = " + N(giroDare) +
         L" AND IDCauFatt = (SELECT IDCauFatt FROM CauFatt WHERE IDCausale = " + N(anello) + L")");

    // A row gives the account, whether it goes on the debit side, and which amount it takes; 0 is
    // the ordinary amount for the account. The sale credits revenue and VAT and debits the client,
    // and the purchase mirrors it.
    const std::vector<CRow> vendita = {{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}};
    const std::vector<CRow> acquisto = {{costi, true, 0}, {registroAcq, true, 0}, {fornitori, false, 0}};
    // One pair of causal and invoice with what posting must make of it. Sales use side 2 with a
    // client in ida, purchases side 1 with a supplier in idda, and the unused key is 0.
    struct Case {
        const char* name;
        std::vector<CRow> rows;
        int side;
        long ida, idda;
        std::vector<std::tuple<std::wstring, std::wstring, long>> righe; // price, quantity, VAT code
        // Column and value pairs for the invoice row. The values are SQL text, so a string brings
        // its own quotes, as 'Rit.Acc.' does, while a number stands bare.
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        // Answers given in order when a linked causal asks for a choice; -1 cancels. Left empty in
        // the cases that script no answer.
        std::deque<LONG> choices;
        std::vector<Expected> lines; // empty: no entry
        // False where a linked causal stops halfway. In the cancelled one the debits are 100 + 122
        // and the credits 100 + 22, so the entry is 100,00 apart.
        bool balanced = true;
        // The causals that link to each other give one failure: each adds its giroDare line once,
        // then the chain stops where it would start again. The post itself still returns S_OK.
        int linkedFailures = 0;
    };
    // The rows name the general account clienti, but c1 has an account of its own, so its lines
    // expect cliItalia; c2 has none and stays on clienti. A register row gives one line for each
    // VAT code: 100 at 22 % and 2 × 25 at 10 % make 22 and 5, and the supplier takes 150 + 27 =
    // 177. The client or supplier line takes what balances the rest: with the withholding at -20
    // on the debit side, the client gets 100 + 22 + 5,01 + 20 = 147,01.
    const std::vector<Case> cases = {
        {"vendita, una aliquota", vendita, 2, c1, 0, {{L"100", L"1", iva22}}, {}, {},
         {{ricavi, false, 100 * E, c1, 0, false}, {registro, false, 22 * E, iva22, iva22, false},
          {cliItalia, true, 122 * E, c1, 0, false}}},
        {"acquisto, due aliquote", acquisto, 1, 0, f1, {{L"100", L"1", iva22}, {L"25", L"2", iva10}}, {}, {},
         {{costi, true, 150 * E, f1, 0, false}, {registroAcq, true, 22 * E, iva22, iva22, false},
          {registroAcq, true, 5 * E, iva10, iva10, false}, {fornitori, false, 177 * E, f1, 0, false}}},
        {"indetraibile con conto", acquisto, 1, 0, f1, {{L"100", L"1", ivaInd}}, {}, {},
         {{costi, true, 100 * E, f1, 0, false}, {indetraibile, true, 11 * E, 0, 0, false},
          {registroAcq, true, 11 * E, ivaInd, ivaInd, false}, {fornitori, false, 122 * E, f1, 0, false}}},
        {"indetraibile senza conto", acquisto, 1, 0, f1, {{L"100", L"1", ivaIndSenzaConto}}, {}, {},
         {{costi, true, 100 * E, f1, 0, false}, {registroAcq, true, 22 * E, ivaIndSenzaConto, ivaIndSenzaConto, false},
          {fornitori, false, 122 * E, f1, 0, false}}},
        {"sconto finale", vendita, 2, c1, 0, {{L"200", L"1", iva22}}, {{L"ScFinale", L"0.1"}}, {},
         {{ricavi, false, 180 * E, c1, 0, false}, {registro, false, 396000, iva22, iva22, false},
          {cliItalia, true, 2196000, c1, 0, false}}},
        {"sconto finale totale", vendita, 2, c1, 0, {{L"200", L"1", iva22}}, {{L"ScFinale", L"1"}}, {}, {}},
        // Each row's amount to the cent, the code's VAT on their sum: 30,00 and 6,60, not 30,0102
        // and 6,6022.
        {"righe al centesimo", vendita, 2, c1, 0, {{L"10.0034", L"1", iva22}, {L"10.0034", L"1", iva22},
                                                   {L"10.0034", L"1", iva22}}, {}, {},
         {{ricavi, false, 30 * E, c1, 0, false}, {registro, false, 66000, iva22, iva22, false},
          {cliItalia, true, 366000, c1, 0, false}}},
        // 10,05 × 22 % = 2,21, half of it non-deductible to the cent: 1,11 and 1,10.
        {"indetraibile al centesimo", acquisto, 1, 0, f1, {{L"10.05", L"1", ivaInd}}, {}, {},
         {{costi, true, 100500, f1, 0, false}, {indetraibile, true, 11100, 0, 0, false},
          {registroAcq, true, 11000, ivaInd, ivaInd, false}, {fornitori, false, 122600, f1, 0, false}}},
        {"ritenuta e IVA in maggiorazione",
         {{ricavi, false, 0}, {registro, false, 0}, {ritenute, true, 1}, {registro, false, 2}, {clienti, true, 0}},
         2, c1, 0, {{L"100", L"1", iva22}},
         {{L"TipoVal1", L"'Rit.Acc.'"}, {L"ValVal1", L"20"}, {L"TipoVal2", L"'Iva'"}, {L"ValVal2", L"5.005"}}, {},
         // The surcharge to the cent (5,01), as the invoice's total takes it.
         {{ricavi, false, 100 * E, c1, 0, false}, {registro, false, 22 * E, iva22, iva22, false},
          {ritenute, true, -20 * E, 0, 0, false}, {registro, false, 50100, 0, 0, false},
          {cliItalia, true, 1470100, c1, 0, false}}},
        {"spese sui due lati, righe in ogni ordine, causale collegata al saldo",
         {{trasporto, false, 4, true}, {ricavi, false, 0}, {registro, false, 0, true}, {clienti, true, 0, false, giro},
          {bolli, true, 7}},
         2, c1, 0, {{L"10.05", L"1", iva22}}, {{L"SpeseTrasp", L"10.005"}, {L"EsenzBolli", L"2"}}, {},
         // The VAT of the code to the cent (10,05 × 22 % = 2,211), as the invoice prints it.
         {{trasporto, false, 100100, 0, 0, true}, {ricavi, false, 100500, c1, 0, false},
          {registro, false, 22100, iva22, iva22, true}, {cliItalia, true, 202700, c1, 0, false},
          {bolli, true, 2 * E, 0, 0, false}, {giroDare, true, 202700, 0, 0, false},
          {giroAvere, false, 202700, 0, 0, false}}},
        {"aliquota sconosciuta", vendita, 2, c1, 0, {{L"100", L"1", 9999}}, {}, {},
         {{ricavi, false, 100 * E, c1, 0, false}, {registro, false, 0, 9999, 9999, false},
          {cliItalia, true, 100 * E, c1, 0, false}}},
        {"nota di credito", vendita, 2, c1, 0, {{L"100", L"-1", iva22}}, {}, {},
         {{ricavi, false, -100 * E, c1, 0, false}, {registro, false, -22 * E, iva22, iva22, false},
          {cliItalia, true, -122 * E, c1, 0, false}}},
        {"cliente senza conto", vendita, 2, c2, 0, {{L"100", L"1", iva22}}, {}, {},
         {{ricavi, false, 100 * E, c2, 0, false}, {registro, false, 22 * E, iva22, iva22, false},
          {clienti, true, 122 * E, c2, 0, false}}},
        {"registro IVA annidato", {{ricavi, false, 0}, {registroSub, false, 0}, {clienti, true, 0}}, 2, c1, 0,
         {{L"100", L"1", iva22}}, {}, {},
         {{ricavi, false, 100 * E, c1, 0, false}, {registroSub, false, 22 * E, iva22, iva22, false},
          {cliItalia, true, 122 * E, c1, 0, false}}},
        {"causale collegata annullata a metà",
         {{ricavi, false, 0, false, annullata}, {registro, false, 0}, {clienti, true, 0}}, 2, c1, 0,
         {{L"100", L"1", iva22}}, {}, {0, -1},
         {{ricavi, false, 100 * E, c1, 0, false}, {giroDare, true, 100 * E, 0, 0, false},
          {registro, false, 22 * E, iva22, iva22, false}, {cliItalia, true, 122 * E, c1, 0, false}},
         false},
        {"catena di causali che torna su se stessa",
         {{ricavi, false, 0, false, anello}, {registro, false, 0}, {clienti, true, 0}}, 2, c1, 0,
         {{L"100", L"1", iva22}}, {}, {},
         {{ricavi, false, 100 * E, c1, 0, false}, {giroDare, true, 100 * E, 0, 0, false},
          {giroDare, true, 100 * E, 0, 0, false}, {registro, false, 22 * E, iva22, iva22, false},
          {cliItalia, true, 122 * E, c1, 0, false}},
         false, 1},
    };
    // Filled in posting order and later compared with a list sorted by key, so it relies on entry
    // keys that grow with each post.
    std::vector<LONG> unbalanced;
    for (const Case& c : cases) {
        // Names the case in every failure below; without it a failed line comparison would not
        // tell which row of the table it came from.
        SCOPED_TRACE(c.name);
        const long causale = Causale(c.rows, c.side);
        const long fattura = Fattura(causale, L"2026-03-10 00:00:00", c.ida, c.idda, c.extra);
        for (const auto& [prezzo, qt, iva] : c.righe)
            Riga(fattura, prezzo, qt, iva);
        // The script object serves the whole loop, so the choices and the failure count are set
        // again before each post. Otherwise an answer left over from one case would steer the
        // next. The errors are not reset, as no case may add one.
        script.choices = c.choices;
        script.linkedFailures = 0;
        // Starts at a value Post must replace: the 0 expected when there is no entry then comes
        // from Post and not from this initialisation.
        LONG entry = -1;
        ASSERT_EQ(Post(fattura, entry), S_OK);
        EXPECT_TRUE(script.errors.empty());
        EXPECT_EQ(script.linkedFailures, c.linkedFailures);
        // A final discount of 1 takes the whole 200 away, so there is nothing to post. That counts
        // as success: S_OK, key 0 and no header row left for the invoice.
        if (c.lines.empty()) {
            EXPECT_EQ(entry, 0);
            EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM PrimaNota WHERE IDFattura = " + N(fattura)).c_str()), 0);
            continue;
        }
        ASSERT_GT(entry, 0);
        // The order of the lines counts as well as their content. In the case with costs on both
        // sides the client's 20,27 already allows for the stamp row after it: 10,01 + 10,05 + 2,21
        // - 2,00.
        EXPECT_EQ(Lines(entry), c.lines);
        EXPECT_EQ(Scalar((L"SELECT IDFattura FROM PrimaNota WHERE IDPrimaNota = " + N(entry)).c_str()), fattura);
        if (!c.balanced)
            unbalanced.push_back(entry);
    }
    // One query over every entry: the sides, each rounding line at its cent, differ only where
    // a linked causal was cut short.
    const std::string term = "CASE WHEN DarAve <> 0 THEN 1 ELSE -1 END * CASE WHEN Arrotondamento <> 0 THEN "
                             "ROUND(Importo, 2) ELSE Importo END";
    std::vector<LONG> found;
    // Debits count as plus and credits as minus, so a complete sale gives 122 - 100 - 22 = 0 and
    // drops out of the HAVING. The cancelled link gives 100 + 122 - 100 - 22 = 100 and is listed.
    ASSERT_TRUE(shvw::ReadIds(m_session,
                              wxString("SELECT IDPrimaNota FROM SottoPrimaNota GROUP BY IDPrimaNota HAVING " +
                                       db::ExactSumSql(m_session.GetEngine(), term) + " <> 0 ORDER BY IDPrimaNota")
                                  .wc_str(),
                              {}, found));
    // Equality checks both directions: a complete entry that fails to balance would be an extra
    // key here, and a cut one that happened to balance would be a missing key.
    EXPECT_EQ(found, unbalanced);
}

// The sale of the table above, as the VAT register and the entry numbering see it.
TEST_P(PostingTest, NumbersAndProtocolsNeverRepeatAndAnEditKeepsThem)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}}, 2, 3);
    // Differs from vendita only in its register row, so a protocol that carries on from vendita's
    // can only come from counting under the parent register.
    const long nidificata = Causale({{ricavi, false, 0}, {registroSub, false, 0}, {clienti, true, 0}}, 2, 3);
    // Returns the keys of the invoice and of its entry. The check inside is EXPECT because a gtest
    // ASSERT returns without a value, which a lambda with a result does not allow.
    const auto post = [&](long causale, const wchar_t* data) {
        const long fattura = Fattura(causale, data, c1, 0);
        Riga(fattura, L"100", L"1", iva22);
        LONG entry = 0;
        EXPECT_EQ(Post(fattura, entry), S_OK);
        return std::make_pair(fattura, static_cast<long>(entry));
    };
    // Puts entry number, protocol and register into one string, such as 2/2/ and the register's
    // key, so one comparison covers all three.
    const auto numbers = [&](long entry) {
        return Text(L"SELECT Numero FROM PrimaNota WHERE IDPrimaNota = " + N(entry)) + L"/" +
               N(static_cast<long>(Scalar((L"SELECT NumProt FROM PrimaNota WHERE IDPrimaNota = " + N(entry)).c_str()))) +
               L"/" + N(static_cast<long>(Scalar((L"SELECT IDRegIva FROM PrimaNota WHERE IDPrimaNota = " + N(entry)).c_str())));
    };
    const auto [f1st, e1st] = post(vendita, L"2026-01-10 00:00:00");
    EXPECT_EQ(numbers(e1st), L"1/1/" + N(registro)); // an empty series and register start at 1
    const auto [f2nd, e2nd] = post(nidificata, L"2026-01-11 00:00:00");
    EXPECT_EQ(numbers(e2nd), L"2/2/" + N(registro)); // the nested register counts under its parent
    const auto [f3rd, e3rd] = post(vendita, L"2026-01-12 00:00:00");
    EXPECT_EQ(numbers(e3rd), L"3/3/" + N(registro));
    EXPECT_EQ(Lines(e1st).size(), 3u);

    // The middle entry goes: the next number repeats none.
    Exec(L"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = " + N(e2nd));
    Exec(L"DELETE FROM PrimaNota WHERE IDPrimaNota = " + N(e2nd));
    // Numbers 1 and 3 are left at this point. Counting the entries would give 3 again; the next
    // number has to follow the highest one, which gives 4.
    const auto [f4th, e4th] = post(vendita, L"2026-01-13 00:00:00");
    EXPECT_EQ(numbers(e4th), L"4/4/" + N(registro));

    // Saved again: the same entry, number and protocol, its lines written once.
    Exec(L"UPDATE SottoFatture SET Prezzo = 200 WHERE IDFattura = " + N(f1st));
    LONG again = 0;
    // The last argument marks the invoice as saved before, so its entry is rewritten and not added
    // a second time.
    ASSERT_EQ(Post(f1st, again, true), S_OK);
    EXPECT_EQ(again, e1st);
    EXPECT_EQ(numbers(e1st), L"1/1/" + N(registro));
    // The new price runs through all the lines: 200, its VAT 44 and the total 244. The revenue
    // line carries 0 where a newly created entry has the client's key, while the client line keeps
    // c1.
    EXPECT_EQ(Lines(e1st), (std::vector<Expected>{{ricavi, false, 200 * E, 0, 0, false},
                                                  {registro, false, 44 * E, iva22, iva22, false},
                                                  {cliItalia, true, 244 * E, c1, 0, false}}));
    // The first, third and fourth entries; the second was deleted and the edit added none.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 3);
    EXPECT_TRUE(script.notices.empty());

    // Moved into the next year: that year's first protocol; its number stays.
    Exec(L"UPDATE Fatture SET Data = '2027-02-01 00:00:00' WHERE IDFattura = " + N(f3rd));
    ASSERT_EQ(Post(f3rd, again, true), S_OK);
    EXPECT_EQ(again, e3rd);
    // The protocol counts within register and year, and 2027 has none yet, so it restarts at 1.
    // The entry number is not tied to the year here and stays 3.
    EXPECT_EQ(numbers(e3rd), L"3/1/" + N(registro));
    auto record = std::make_unique<MOVIMENTI::CPNSet>();
    // The key selects the record to read, so it is set before the rowset opens.
    record->m_IDPrimaNotaParam = e3rd;
    ASSERT_EQ(record->OpenRowset(m_session), S_OK);
    ASSERT_EQ(record->MoveFirst(), S_OK);
    // The entry's own date must follow the invoice into the new year, or its new protocol would
    // sit beside a date of the old one.
    EXPECT_EQ(COleDateTime(record->m_Data).GetYear(), 2027);
    (void)f2nd;
    (void)f4th;
}

// The profile value is not written beforehand, so the notices start out on. Three posts follow:
// one without the tick, one with it, and one that must be silent.
TEST_P(PostingTest, TheNoticeShowsTheNumbersUntilTheUserTicksItsBox)
{
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    // Without a register row the entry takes no protocol, and the notice shows 0 for it. The entry
    // number still goes on from the other causal's, to 2.
    const long senzaRegistro = Causale({{ricavi, false, 0}, {clienti, true, 0}});
    LONG entry = 0;
    long fattura = Fattura(vendita, L"2026-04-02 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    ASSERT_EQ(Post(fattura, entry), S_OK);
    fattura = Fattura(senzaRegistro, L"2026-04-03 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    // The tick is given in the notice of the second post, so that notice still appears and only
    // later ones are held back.
    script.tick = true;
    ASSERT_EQ(Post(fattura, entry), S_OK);
    EXPECT_EQ(script.notices,
              (std::vector<wxString>{
                  L"La Fattura è stata registrata con successo.\n\nData: 02/04/2026\nNumero: 1\nNumero di Protocollo: 1",
                  L"La Fattura è stata registrata con successo.\n\nData: 03/04/2026\nNumero: 2\nNumero di Protocollo: 0"}));
    // The default asked for is 0, so reading 1 proves that the tick was written to the profile.
    EXPECT_EQ(GetAppProfile().GetProfileInt(L"Settings", L"AvvRPN", 0), 1);
    fattura = Fattura(vendita, L"2026-04-04 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    ASSERT_EQ(Post(fattura, entry), S_OK);
    // Still the two notices from before: the third post succeeded without adding one.
    EXPECT_EQ(script.notices.size(), 2u);
}

// A line insert refused by the engine: its message is told and the caller's abort leaves
// nothing of the entry (the invoice's own rows go with the same transaction).
TEST_P(PostingTest, AFailingLineInsertKeepsNothing)
{
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    const long fattura = Fattura(vendita, L"2026-04-02 00:00:00", c1, 0);
    Riga(fattura, L"100", L"1", iva22);
    // Both triggers refuse each insert into SottoPrimaNota and leave PrimaNota alone, so the
    // failure can come after the header is written. PostgreSQL needs a function for the trigger to
    // call, while SQLite takes the statement in the trigger itself.
    if (GetParam() == db::Engine::PostgreSQL) {
        Exec(L"CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'guasto iniettato'; END $$ "
             L"LANGUAGE plpgsql");
        Exec(L"CREATE TRIGGER guasto BEFORE INSERT ON SottoPrimaNota FOR EACH ROW EXECUTE FUNCTION guasto()");
    } else {
        // ABORT undoes only the failing statement in SQLite and leaves the transaction open, so a
        // header already inserted disappears only when the caller rolls back.
        Exec(L"CREATE TRIGGER guasto BEFORE INSERT ON SottoPrimaNota BEGIN SELECT RAISE(ABORT, 'guasto iniettato'); END");
    }
    LONG entry = 0;
    EXPECT_TRUE(FAILED(Post(fattura, entry)));
    // Exactly one message for one failure. The ASSERT also guards the index on the next line.
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_TRUE(FAILED(script.errors[0]));
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 0);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota"), 0);
}

// Two workstations on the server post an invoice each at once: the second waits for the first's
// commit and takes the next number and protocol.
TEST_P(PostingTest, TwoWorkstationsPostingAtOnceTakeConsecutiveNumbers)
{
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a SQLite transaction holds the whole file";
    GetAppProfile().WriteProfileInt(L"Settings", L"AvvRPN", 1);
    const long vendita = Causale({{ricavi, false, 0}, {registro, false, 0}, {clienti, true, 0}});
    // The invoices are written before the two sessions start, so only the posting itself competes
    // for the numbers.
    long fatture[2];
    for (long& f : fatture) {
        f = Fattura(vendita, L"2026-05-05 00:00:00", c1, 0);
        Riga(f, L"100", L"1", iva22);
    }
    LONG entries[2] = {0, 0};
    // Each workstation has its own session and its own script, and writes only to the array slot
    // of its index, so the two calls share nothing but the database.
    const auto results = testenv::RunTwoWorkstations(m_dataSource, [&](int which, db::CSession& session) {
        testenv::PostingScript host;
        docviews::CFatturaPosting posting(session, 1, host);
        return posting.Post(fatture[which], entries[which]);
    });
    ASSERT_EQ(results[0], S_OK);
    ASSERT_EQ(results[1], S_OK);
    // Workstation 0 must hold number and protocol 1 and workstation 1 the next, so the check
    // depends on the order in which the two are let in as well as on the numbers being different.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Text(L"SELECT Numero FROM PrimaNota WHERE IDPrimaNota = " + N(entries[i])), N(i + 1));
        EXPECT_EQ(Scalar((L"SELECT NumProt FROM PrimaNota WHERE IDPrimaNota = " + N(entries[i])).c_str()), i + 1);
    }
}

// Creates the runs of the tests above for the engines; a TEST_P that is never instantiated does
// not run. The tests read their engine from GetParam.
SHVW_ENGINES(PostingTest);

} // namespace
