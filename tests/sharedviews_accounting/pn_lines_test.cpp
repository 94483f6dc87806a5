// The first-note entry's plain work on both engines: the entry numbering and the VAT protocol,
// the VAT register of an account, the balance, the VAT split, the register chooser's records and
// search, and accounting causals turned into lines in memory through a stand-in for the dialog,
// with the protocol they call for given only when the entry is saved.
#include "SharedSchema.h"

#include "accounting/PNLines.h"
#include "accounting/PNPosting.h"
#include "accounting/SceltaAnaDlg.h"
#include "data/NextNumeroPN.h"
#include "data/PNSet.h"

#include "utl/Format.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// The high half of an account's Tipo holds its kind and the low half its nature, so kRegistro | 2
// is 196610. Kind 3 marks the VAT accounts here, kind 1 the customer accounts.
constexpr long kRegistro = 3L << 16;

// The dialog's part in a causal: the choices it is given in order (0 when none is left), and
// what it was told.
class StandIn : public pn::CausalHost {
public:
    // One entry is consumed for each causal row, in row order, so a test lists a value even for
    // rows that need no record. Zero stands for no record, a negative value for a cancelled
    // choice.
    std::deque<LONG> choices;
    std::vector<std::size_t> appended;
    int changed = 0;
    int pending = 0;
    int errors = 0;
    int linkedFailures = 0;

    LONG ChooseAna(LONG) override
    {
        if (choices.empty())
            return 0;
        // The value is copied before pop_front(), which destroys the element front() refers to.
        const LONG c = choices.front();
        choices.pop_front();
        return c;
    }
    void LineAppended(std::size_t index) override { appended.push_back(index); }
    void LineChanged(std::size_t) override { ++changed; }
    void ProtocolPending() override { ++pending; }
    void ReportError(HRESULT) override { ++errors; }
    void ReportLinkedFailure() override { ++linkedFailures; }
};

COleCurrency Amount(const wchar_t* text)
{
    return ParseCurrency(text, 1);
}

// The fixture builds a small chart of accounts, two VAT codes and one empty entry. Its members
// hold the generated keys, so tests refer to accounts by key and do not depend on what the engine
// assigned.
class PNLinesTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its session. Masters are
        // inserted before their sub-accounts, since each call returns the key the next one stores
        // as IDMastro.
        shvwtest::SharedDbTest::SetUp();
        clienti = Conto(L"10", L"Clienti", 0, (1L << 16) | 1);
        cliItalia = Conto(L"01", L"Clienti Italia", clienti, (1L << 16) | 1);
        ricavi = Conto(L"40", L"Ricavi", 0, 3);
        passivo = Conto(L"20", L"Debiti", 0, 2);
        // The register sits under an account whose kind is zero. That boundary is what ends the
        // climb in the register test: passivo is its master but is not a register.
        registro = Conto(L"05", L"Registro IVA vendite", passivo, kRegistro | 2);
        ivaVendite = Conto(L"01", L"IVA su vendite", registro, kRegistro | 2);
        indetraibile = Conto(L"60", L"IVA indetraibile", 0, 4);
        iva22 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, '22', 'Ordinaria', 0.22");
        // Half of this code's VAT is not deductible and goes to the account in IDContoInd, so that
        // account has to exist already. Rates and shares are stored as fractions: 0.22, 0.5.
        ivaMezza = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Indetraibile, IDContoInd",
                          L"1, '22I', 'Metà indetraibile', 0.22, 0.5, " + std::to_wstring(indetraibile));
        // The entry starts with no number, no protocol, no register and series 0, so whatever a
        // test later finds in those fields was put there by the code under test.
        entry = Entry(L"2026-03-10 00:00:00", L"NULL", 0);
    }

    LONG Conto(const std::wstring& codice, const std::wstring& nome, long mastro, long tipo, long ditta = 1)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                      std::to_wstring(ditta) + L", '" + codice + L"', '" + nome + L"', '" + nome + L"', " +
                          std::to_wstring(mastro) + L", 0, " + std::to_wstring(tipo));
    }
    // The number, protocol and register are pasted in as SQL text, so a caller writes NULL or
    // supplies its own quotes, as in L"'12/B'". Only the date is quoted here.
    LONG Entry(const std::wstring& data, const std::wstring& numero, int series, const std::wstring& numProt = L"NULL",
               const std::wstring& regIva = L"NULL", long ditta = 1)
    {
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data, Numero, Numerazione, NumProt, IDRegIva",
                      std::to_wstring(ditta) + L", '" + data + L"', " + numero + L", " + std::to_wstring(series) +
                          L", " + numProt + L", " + regIva);
    }
    // Returns the key in Causali but also leaves the key of its CauFatt row in cauFatt, which
    // Row() reads. Each causal's rows must therefore be added before the next call to this method.
    LONG Causale(const wchar_t* codice, short series = 0)
    {
        const LONG id = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
                               L"1, '" + std::wstring(codice) + L"', 'Causale " + codice + L"', " +
                                   std::to_wstring(series) + L", 2");
        cauFatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag", std::to_wstring(id) + L", 2, 0");
        return id;
    }
    // A row of the causal made last.
    void Row(long conto, bool dare, long collegata = 0, bool arrotondamento = false)
    {
        // A linked causal is given by the key Causale() returned; zero is stored as NULL, meaning
        // no link.
        Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot, IDCauFattColl",
               std::to_wstring(cauFatt) + L", " + std::to_wstring(conto) + L", " + (dare ? L"1" : L"0") + L", " +
                   (arrotondamento ? L"1" : L"0") + L", 0, " + (collegata ? std::to_wstring(collegata) : L"NULL"));
    }

    // The entry as the dialog has it: read, with no transaction open.
    MOVIMENTI::CPNSet& OpenEntry()
    {
        // The parameter is set before opening because it selects the entry to read. The checks are
        // EXPECT and not ASSERT, as a fatal assertion cannot be used in a function that returns a
        // value.
        m_entry.m_IDPrimaNotaParam = entry;
        EXPECT_EQ(m_entry.OpenRowset(m_session), S_OK);
        EXPECT_EQ(m_entry.MoveFirst(), S_OK);
        return m_entry;
    }
    // Lines as "D|A account amount", in order, amounts in ten-thousandths.
    static std::vector<std::wstring> Text(const std::vector<pn::Line>& lines)
    {
        // CURRENCY keeps its value as an integer scaled by 10000, so 100,01 becomes 1000100.
        // Comparing that integer shows differences that two-decimal text would hide. The record is
        // appended as " #key" only when it is not zero.
        std::vector<std::wstring> out;
        for (const pn::Line& line : lines)
            out.push_back((line.dare ? L"D " : L"A ") + std::to_wstring(line.conto) + L" " +
                          std::to_wstring(CURRENCY(line.importo).int64) +
                          (line.ana ? L" #" + std::to_wstring(line.ana) : L""));
        return out;
    }
    // Counts what is in the database and not the lines in memory, so a test can prove that
    // applying a causal wrote nothing.
    long long StoredLines()
    {
        return Scalar((L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + std::to_wstring(entry)).c_str());
    }
    // Builds the expected text of one line and must keep exactly the format of Text(), or every
    // comparison fails.
    std::wstring Ln(bool dare, long conto, long long scaled, long ana = 0)
    {
        return (dare ? L"D " : L"A ") + std::to_wstring(conto) + L" " + std::to_wstring(scaled) +
               (ana ? L" #" + std::to_wstring(ana) : L"");
    }

    LONG clienti = 0, cliItalia = 0, ricavi = 0, passivo = 0, registro = 0, ivaVendite = 0, indetraibile = 0;
    LONG iva22 = 0, ivaMezza = 0, entry = 0, cauFatt = 0;
    MOVIMENTI::CPNSet m_entry;
};

TEST_P(PNLinesTest, NumeroAndProtocolNeverRepeatAnExistingOne)
{
    // Entry 3 of 2026 was deleted: a count would hand out 4 again.
    Entry(L"2026-01-05 00:00:00", L"'1'", 0);
    // These rows each differ in one respect that must keep them out of some count: another
    // register (40), a number that is not purely digits (12/B), another series (9), the year
    // before (30) and another company (50).
    Entry(L"2026-02-05 00:00:00", L"'2'", 0, L"3", std::to_wstring(registro));
    Entry(L"2026-03-05 00:00:00", L"'4'", 0, L"7", std::to_wstring(registro));
    Entry(L"2026-04-05 00:00:00", L"'12/B'", 0, L"40", std::to_wstring(passivo));
    Entry(L"2026-05-05 00:00:00", L"'9'", 1);
    Entry(L"2025-12-31 00:00:00", L"'30'", 0, L"30", std::to_wstring(registro));
    Entry(L"2026-06-05 00:00:00", L"'50'", 0, L"50", std::to_wstring(registro), 2);
    const LONG own = Entry(L"2026-07-01 00:00:00", L"'20'", 0, L"20", std::to_wstring(registro));

    struct Case {
        short series;
        int year;
        // The key of an entry to leave out, so that an entry being renumbered does not count
        // itself. Leaving out own, which holds 20, brings the next number from 21 down to 5, one
        // above 4; 12/B does not make it 13.
        LONG escludi;
        const wchar_t* numero;
    } cases[] = {
        {0, 2026, 0, L"21"}, {0, 2026, own, L"5"}, {1, 2026, 0, L"10"}, {2, 2026, 0, L"1"}, {0, 2024, 0, L"1"}};
    for (const Case& c : cases)
        EXPECT_EQ(NextNumeroPN(m_session, 1, c.year, c.series, c.escludi), c.numero) << c.series << " " << c.year;

    // Without own the register's protocols for 2026 are 3 and 7, so 8 follows; with own's 20 the
    // next is 21.
    EXPECT_EQ(NextNumProtPN(m_session, 1, 2026, registro, own), 8);
    EXPECT_EQ(NextNumProtPN(m_session, 1, 2026, registro, 0), 21);
    // Protocols are counted under the exact account passed, with no climb to its register. No
    // entry is stored under ivaVendite, so it starts at 1; callers have to resolve the register
    // first.
    EXPECT_EQ(NextNumProtPN(m_session, 1, 2026, ivaVendite, 0), 1);
}

TEST_P(PNLinesTest, RegisterIsTheTopmostMasterWithARegisterKind)
{
    // This makes three levels of register kind: sub, ivaVendite, registro. All three must resolve
    // to registro, while alone, placed directly under passivo, is its own register.
    const LONG sub = Conto(L"01", L"Sottoconto IVA", ivaVendite, kRegistro | 2);
    const LONG alone = Conto(L"07", L"IVA sciolta", passivo, kRegistro | 2);
    struct Case {
        long conto, registro;
    } cases[] = {{ivaVendite, registro}, {sub, registro}, {registro, registro}, {alone, alone}};
    for (const Case& c : cases)
        EXPECT_EQ(pn::GetRegIva(m_session, c.conto), c.registro) << c.conto;
}

TEST_P(PNLinesTest, BalanceCountsRoundingLinesRoundedAndComparesAsShown)
{
    // The steps build on each other: each adds one line to the same entry, and the totals cover
    // all the lines so far.
    struct Step {
        bool dare;
        bool arrotondamento;
        const wchar_t* importo;
        const wchar_t* dareTot;
        const wchar_t* avereTot;
        bool balanced;
    } steps[] = {
        {true, false, L"100,0049", L"100,00", L"0,00", false},
        {false, false, L"100", L"100,00", L"100,00", true},
        {true, true, L"0,005", L"100,01", L"100,00", false},
        {false, true, L"0,0051", L"100,01", L"100,01", true},
    };
    for (const Step& s : steps) {
        // The leading zero is the line's key, zero because it is not stored yet.
        pn::Line line{0, ricavi, s.dare, s.arrotondamento, 0, Amount(s.importo)};
        ASSERT_EQ(pn::InsertLine(m_session, entry, line), S_OK);
        pn::Totals totals;
        ASSERT_TRUE(pn::ComputeBalance(m_session, entry, totals));
        EXPECT_EQ(FormatCurrency(totals.dare), s.dareTot) << s.importo;
        EXPECT_EQ(FormatCurrency(totals.avere), s.avereTot) << s.importo;
        EXPECT_EQ(totals.Balanced(), s.balanced) << s.importo;
    }
}

TEST_P(PNLinesTest, HandVatSplitsTheNonDeductiblePart)
{
    struct Case {
        long iva;
        const wchar_t* vat;
        const wchar_t* ind;
        long contoInd;
    } cases[] = {{iva22, L"22,00", L"0,00", 0}, {ivaMezza, L"11,00", L"11,00", indetraibile}};
    for (const Case& c : cases) {
        pn::VatCode code;
        ASSERT_TRUE(pn::ReadVatCode(m_session, c.iva, code));
        // VAT on 100 at 0.22 is 22. With a non-deductible share of 0.5 it splits into 11 and 11;
        // with no share the whole 22 stays deductible and contoInd reads as 0.
        const pn::VatSplit split = pn::SplitVat(MulCurrency(Amount(L"100"), code.valore), code);
        EXPECT_EQ(FormatCurrency(split.iva), c.vat);
        EXPECT_EQ(FormatCurrency(split.indetraibile), c.ind);
        EXPECT_EQ(code.contoInd, c.contoInd);
    }
    pn::VatCode missing;
    // An unknown key must be reported as a failure, so that a caller does not go on with an empty
    // code.
    EXPECT_FALSE(pn::ReadVatCode(m_session, 9999, missing));
}

TEST_P(PNLinesTest, CausalWithVatOfMoreThanTwoDecimalsBalancesToTheTenThousandth)
{
    const LONG vendita = Causale(L"VEN", 3);
    Row(cliItalia, true);
    Row(ricavi, false);
    Row(ivaVendite, false);
    // Another entry already holds protocol 4 in this register and year, which is why the entry
    // under test is given 5 below.
    Entry(L"2026-01-02 00:00:00", L"'1'", 3, L"4", std::to_wstring(registro));
    MOVIMENTI::CPNSet& e = OpenEntry();
    StandIn host;
    // The first two rows take no record; the third, on the VAT account, takes the VAT code that
    // sets the rate.
    host.choices = {0, 0, iva22};
    std::vector<pn::Line> lines;
    ASSERT_TRUE(pn::ApplyCausal(m_session, e, vendita, Amount(L"100,01"), lines, host));

    // 100,01 × 0,22 = 22,0022: the revenue gives up exactly that.
    EXPECT_EQ(Text(lines), (std::vector<std::wstring>{Ln(true, cliItalia, 1000100), Ln(false, ricavi, 780078),
                                                      Ln(false, ivaVendite, 220022, iva22)}));
    EXPECT_EQ(host.appended, (std::vector<std::size_t>{0, 1, 2}));
    // The revenue line is first appended with the full 100,01 and then reduced to 78,0078 when the
    // VAT row is reached. That reduction is the single change the host is told about.
    EXPECT_EQ(host.changed, 1);
    EXPECT_TRUE(pn::LinesTotals(lines).Balanced());
    // Nothing written, no protocol read: the register is the entry's, its protocol given at saving.
    EXPECT_EQ(StoredLines(), 0);
    EXPECT_EQ(e.m_Numerazione, 3);
    // The causal's row names ivaVendite, but the entry receives the register above it, the same
    // account that protocols are counted under.
    EXPECT_EQ(e.m_IDRegIva, registro);
    EXPECT_EQ(e.m_NumProtStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(host.pending, 1);
    // The protocol is given inside a transaction, which is aborted at the end of the test so that
    // nothing is kept. The two flags ask for the number and for the protocol separately; here only
    // the protocol is wanted.
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(pn::GiveNumbers(m_session, e, false, true), S_OK);
    EXPECT_EQ(e.m_NumProt, 5);
    EXPECT_EQ(e.m_NumeroStatus, DBSTATUS_S_ISNULL); // not asked for
    EXPECT_EQ(m_session.Abort(), S_OK);
}

TEST_P(PNLinesTest, CausalVatRowWritesTheNonDeductibleLineFirst)
{
    const LONG acquisto = Causale(L"ACQ");
    Row(ricavi, true);
    Row(ivaVendite, true);
    Row(passivo, false);
    MOVIMENTI::CPNSet& e = OpenEntry();
    StandIn host;
    // The second row is the VAT row, so the code goes in second place. Its split adds a line that
    // has no causal row of its own, and no choice is used up for it.
    host.choices = {0, ivaMezza, 0};
    std::vector<pn::Line> lines;
    ASSERT_TRUE(pn::ApplyCausal(m_session, e, acquisto, Amount(L"100"), lines, host));
    // The cost gives up the whole VAT (22), half of which is not deductible.
    EXPECT_EQ(Text(lines),
              (std::vector<std::wstring>{Ln(true, ricavi, 780000), Ln(true, indetraibile, 110000),
                                         Ln(true, ivaVendite, 110000, ivaMezza), Ln(false, passivo, 1000000)}));
}

TEST_P(PNLinesTest, LinkedCausalIsAppliedWithItsRowsAmount)
{
    // The linked causal is completed first, because Row() adds to the causal made last and the
    // link needs its key.
    const LONG incasso = Causale(L"INC");
    Row(ricavi, true);
    Row(passivo, false);
    const LONG vendita = Causale(L"VEN");
    Row(cliItalia, true, incasso);
    Row(ricavi, false);
    MOVIMENTI::CPNSet& e = OpenEntry();
    StandIn host;
    std::vector<pn::Line> lines;
    ASSERT_TRUE(pn::ApplyCausal(m_session, e, vendita, Amount(L"50"), lines, host));
    // The linked causal's two lines come directly after the row that calls for it and before the
    // outer causal's next row, so line order follows the nesting. They use that row's 50.
    EXPECT_EQ(Text(lines), (std::vector<std::wstring>{Ln(true, cliItalia, 500000), Ln(true, ricavi, 500000),
                                                  Ln(false, passivo, 500000), Ln(false, ricavi, 500000)}));
}

TEST_P(PNLinesTest, CycleOfLinkedCausalsEndsOnceReported)
{
    const LONG a = Causale(L"A");
    // Kept because the next Causale() call overwrites cauFatt, and A's row can be written only
    // once B has a key.
    const LONG cauA = cauFatt;
    const LONG b = Causale(L"B");
    Row(passivo, false, a);
    // Written directly, since Row() would by now add it to B. It closes the loop: A calls B, and B
    // calls A.
    Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot, IDCauFattColl",
           std::to_wstring(cauA) + L", " + std::to_wstring(ricavi) + L", 1, 0, 0, " + std::to_wstring(b));
    MOVIMENTI::CPNSet& e = OpenEntry();
    StandIn host;
    std::vector<pn::Line> lines;
    EXPECT_FALSE(pn::ApplyCausal(m_session, e, a, Amount(L"10"), lines, host));
    // The failure passes back through every nested level, but the host must hear of it once, and
    // as a linked failure, not as a database error.
    EXPECT_EQ(host.linkedFailures, 1);
    EXPECT_EQ(host.errors, 0);
}

TEST_P(PNLinesTest, CancelledChoiceFailsTheCausal)
{
    const LONG vendita = Causale(L"VEN");
    Row(cliItalia, true);
    Row(ricavi, false);
    MOVIMENTI::CPNSet& e = OpenEntry();
    StandIn host;
    // The first row is accepted and the second cancelled. The false result stops the causal, but
    // the line already appended stays in the vector, so a caller cannot take a failed call to mean
    // that lines is unchanged.
    host.choices = {0, -1};
    std::vector<pn::Line> lines;
    EXPECT_FALSE(pn::ApplyCausal(m_session, e, vendita, Amount(L"10"), lines, host));
    EXPECT_EQ(lines.size(), 1U);
}

// At saving, a stored entry is compared with what its dialog read: any change another workstation
// made to its row or its lines since, or its deletion, is told apart; then its lines are written as
// the dialog leaves them, the stored ones keeping their keys.
TEST_P(PNLinesTest, SavingChecksTheEntryAgainstWhatWasReadThenWritesItsLines)
{
    const std::wstring key = std::to_wstring(entry);
    const LONG l1 = Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo",
                           key + L", " + std::to_wstring(ricavi) + L", 1, 0, 10");
    const LONG l2 = Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo",
                           key + L", " + std::to_wstring(passivo) + L", 0, 0, 10");
    // A separate copy of the record plays what the dialog read, so it stays available after the
    // fixture's own rowset is closed.
    auto read = std::make_unique<MOVIMENTI::CPNSet>();
    *read = OpenEntry();
    m_entry.Close();
    std::vector<pn::Line> stored;
    ASSERT_TRUE(pn::ReadEntryLines(m_session, entry, stored));
    ASSERT_EQ(stored.size(), 2U);

    struct Case {
        const char* what;
        // SQL that ends in "= " so that the entry's key can be appended; null means nobody touched
        // the entry.
        const wchar_t* meanwhile;
        HRESULT expected;
    } cases[] = {
        {"nothing", nullptr, S_OK},
        {"description", L"UPDATE PrimaNota SET Descrizione = 'Altrove' WHERE IDPrimaNota = ", S_FALSE},
        {"notes", L"UPDATE PrimaNota SET Notes = 'Nota' WHERE IDPrimaNota = ", S_FALSE},
        {"number", L"UPDATE PrimaNota SET Numero = '8' WHERE IDPrimaNota = ", S_FALSE},
        {"a line's amount", L"UPDATE SottoPrimaNota SET Importo = 11 WHERE IDPrimaNota = ", S_FALSE},
        {"a line more",
         L"INSERT INTO SottoPrimaNota (IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo) SELECT IDPrimaNota, "
         L"IDConto, DarAve, Arrotondamento, Importo FROM SottoPrimaNota WHERE IDPrimaNota = ",
         S_FALSE},
        {"its lines gone", L"DELETE FROM SottoPrimaNota WHERE IDPrimaNota = ", S_FALSE},
        {"the entry gone", L"DELETE FROM PrimaNota WHERE IDPrimaNota = ", DB_E_DELETEDROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each change runs in its own transaction, in the same session as the check, so the check
        // sees it uncommitted. The abort then restores the entry for the next case, even after a
        // deletion.
        ASSERT_EQ(m_session.StartTransaction(), S_OK);
        if (c.meanwhile) {
            ASSERT_EQ(m_session.Execute((c.meanwhile + key).c_str()), S_OK);
        }
        MOVIMENTI::CPNSet record;
        // The result has three outcomes: S_OK for unchanged, S_FALSE for changed, in the row or in
        // the lines, and DB_E_DELETEDROW when the entry itself is gone.
        EXPECT_EQ(pn::CheckEntryUnchanged(m_session, *read, stored, record), c.expected);
        record.Close();
        ASSERT_EQ(m_session.Abort(), S_OK);
    }

    // The first line removed, the second changed, a new one after it.
    std::vector<pn::Line> lines{stored[1], pn::Line{0, cliItalia, true, false, 0, Amount(L"12")}};
    lines[0].importo = Amount(L"12");
    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    ASSERT_EQ(pn::WriteEntryLines(m_session, entry, stored, lines), S_OK);
    ASSERT_EQ(m_session.Commit(), S_OK);
    // The generated key is written back into the caller's vector, so a later save can treat this
    // line as a stored one.
    EXPECT_GT(lines[1].id, l2);
    std::vector<pn::Line> now;
    ASSERT_TRUE(pn::ReadEntryLines(m_session, entry, now));
    EXPECT_EQ(Text(now), (std::vector<std::wstring>{Ln(false, passivo, 120000), Ln(true, cliItalia, 120000)}));
    ASSERT_EQ(now.size(), 2U);
    EXPECT_EQ(now[0].id, l2);
    EXPECT_EQ(now[1].id, lines[1].id);
    EXPECT_NE(now[0].id, l1);
}

TEST_P(PNLinesTest, ChooserOffersTheAccountsRecordsThenItsSubAccountsDepthFirst)
{
    // Created before deep on purpose: in order of creation, or level by level, Neri would come
    // before Verdi. Depth first, Verdi comes earlier, because its account lies under cliItalia.
    const LONG sub2 = Conto(L"02", L"Clienti Estero", clienti, (1L << 16) | 1);
    const LONG deep = Conto(L"01", L"Clienti UE", cliItalia, (1L << 16) | 1);
    // Code and names are SQL text, either quoted or NULL, so that a missing field can be tested
    // too.
    auto cliente = [this](const wchar_t* codice, const wchar_t* ragSoc, const wchar_t* nome, long conto, long ditta) {
        return Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc, Nome, IDConto",
                      std::to_wstring(ditta) + L", " + codice + L", " + ragSoc + L", " + nome + L", " +
                          std::to_wstring(conto));
    };
    const LONG rossi = cliente(L"'C1'", L"'Rossi Srl'", L"NULL", clienti, 1);
    // It shares the account but belongs to another company, so it must not be offered.
    cliente(L"'C9'", L"'Altra ditta'", L"NULL", clienti, 2);
    const LONG bianchi = cliente(L"'C2'", L"'Bianchi'", L"'Mario'", cliItalia, 1);
    const LONG verdi = cliente(L"NULL", L"'Verdi'", L"NULL", deep, 1);
    cliente(L"NULL", L"NULL", L"NULL", sub2, 1); // nothing to show: left out
    const LONG neri = cliente(L"'C4'", L"'Neri'", L"NULL", sub2, 1);

    std::vector<std::wstring> got;
    // The key is joined to the text so that one comparison checks order, identity and wording. A
    // record with no code loses the brackets too, as Verdi shows.
    for (const AnaChoice& c : ReadAnaChoices(m_session, 1, clienti, pn::ANA_CLIENTI))
        got.push_back(std::to_wstring(c.id) + L":" + c.text.ToStdWstring());
    EXPECT_EQ(got, (std::vector<std::wstring>{
                       std::to_wstring(rossi) + L":[C1] Rossi Srl", std::to_wstring(bianchi) + L":[C2] Bianchi Mario",
                       std::to_wstring(verdi) + L":Verdi", std::to_wstring(neri) + L":[C4] Neri"}));
    EXPECT_TRUE(ReadAnaChoices(m_session, 1, ricavi, pn::ANA_CLIENTI).empty());
    // The same account that gave four records gives none when the kind asked for is none: the kind
    // decides, not the account alone.
    EXPECT_TRUE(ReadAnaChoices(m_session, 1, clienti, pn::ANA_NESSUNA).empty());
    EXPECT_EQ(pn::AnaText(m_session, cliItalia, bianchi), L"[C2] Bianchi Mario");
    // The account's kind decides which table the key is looked up in. Under a VAT account the key
    // is a VAT code, and its stored 0.22 is shown as 22,00%.
    EXPECT_EQ(pn::AnaText(m_session, ivaVendite, iva22), L"[22] Ordinaria (22,00%)");
}

// A plain TEST with no fixture, as the search works on a list of texts and needs no database.
TEST(SceltaAnaSearch, FindsAnyCaseAfterNessuno)
{
    const std::vector<wxString> texts{L"<Nessuno>", L"[C1] Rossi Srl", L"[C2] Bianchi Mario", L"[C3] Rossini"};
    struct Case {
        const wchar_t* typed;
        int found;
    } cases[] = {{L"ROSS", 1}, {L"mario", 2}, {L"ini", 3}, {L"nessuno", -1}, {L"", -1}, {L"zz", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindAnaChoice(texts, c.typed), c.found) << c.typed;
}

// Tests declared with TEST_P run only once instantiated with parameters, which here are the
// engines.
SHVW_ENGINES(PNLinesTest);

} // namespace
