// Orders and first-note entries as their users rely on them, on both engines: the next order
// number, the counters' empty values, the account total's left-out entry, the caller's texts,
// the read-only counters and the lists across the end of a transaction.
#include "Records.h"

#include "data/NextNumeroOrdine.h"

#include <cwchar>
#include <memory>
#include <vector>

namespace {

using namespace recordstest;
using namespace MOVIMENTI;

// Writes orders and first-note entries through their record classes, then reads them back through
// the counters, the total and the lists that depend on them. The helpers open a rowset, null its
// columns, put the given values and insert, and Ordine and Entry return the new key, which later
// rows use as their parent. Everything runs on the m_session inherited from RecordsDb, so what one
// step stores the next one sees. Parameters are set before OpenRowset, and MoveFirst must succeed
// before a member is read.
class OrdersJournal : public RecordsDb {
protected:
    // An order through its record class; numero null when not given.
    LONG Ordine(LONG ditta, const wchar_t* numero, DATE data)
    {
        auto set = std::make_unique<COrdiniSet>();
        EXPECT_EQ(set->OpenRowset(m_session), S_OK);
        // The nulling has to come before the Puts, so that a column not given, such as m_Numero
        // for a null numero, goes in as null and not with leftover content.
        NullAccessorOne(*set);
        Put(set->m_IDDitta, set->m_IDDittaStatus, ditta);
        Put(set->m_Data, set->m_DataStatus, data);
        if (numero) {
            // At most ten characters are copied, and wcsncpy adds a terminator only for shorter
            // texts. The wcslen on the next line reads up to that terminator, so numero must stay
            // under ten characters; the longest order number used here has six.
            std::wcsncpy(set->m_Numero, numero, 10);
            // The length is in bytes, two per character: "0012" gives 8. An empty text gives
            // length 0 with an OK status, so it is stored as an empty text and not as null.
            set->m_NumeroLength = static_cast<DBLENGTH>(std::wcslen(set->m_Numero) * 2);
            set->m_NumeroStatus = DBSTATUS_S_OK;
        }
        EXPECT_EQ(set->Insert(1), S_OK);
        return *KeyOf(*set);
    }

    LONG Entry(LONG ditta, DATE data, const wchar_t* numero, short numerazione, LONG regIva = 0, LONG numProt = 0,
               LONG fattura = 0)
    {
        auto set = std::make_unique<CPNSet>();
        // The text is named because CPNSet is opened with different ones: kEmpty here for
        // inserting, kByFattura further down for reading by invoice.
        EXPECT_EQ(set->OpenRowset(m_session, CPNSet::kEmpty), S_OK);
        NullAccessorOne(*set);
        Put(set->m_IDDitta, set->m_IDDittaStatus, ditta);
        Put(set->m_Data, set->m_DataStatus, data);
        Put(set->m_Numerazione, set->m_NumerazioneStatus, numerazione);
        if (numero) {
            std::wcsncpy(set->m_Numero, numero, 10);
            set->m_NumeroLength = static_cast<DBLENGTH>(std::wcslen(set->m_Numero) * 2);
            set->m_NumeroStatus = DBSTATUS_S_OK;
        }
        // Zero stands for no register, and then numProt is dropped too, so both columns stay null.
        // The test that reads an entry by its invoice relies on this.
        if (regIva) {
            Put(set->m_IDRegIva, set->m_IDRegIvaStatus, regIva);
            Put(set->m_NumProt, set->m_NumProtStatus, numProt);
        }
        if (fattura)
            Put(set->m_IDFattura, set->m_IDFatturaStatus, fattura);
        EXPECT_EQ(set->Insert(1), S_OK);
        return *KeyOf(*set);
    }

    // This helper returns nothing, so it can use ASSERT, which needs a void function; Ordine and
    // Entry return a key and must use EXPECT. A failed ASSERT leaves only Line, and the calling
    // test goes on.
    void Line(LONG entry, LONG conto, std::int64_t importo, bool rounding, bool debit)
    {
        auto set = std::make_unique<CSottoPNSet>();
        ASSERT_EQ(set->OpenRowset(m_session), S_OK);
        NullAccessorOne(*set);
        Put(set->m_IDPrimaNota, set->m_IDPrimaNotaStatus, entry);
        Put(set->m_IDConto, set->m_IDContoStatus, conto);
        // importo is in ten-thousandths, the scale of CURRENCY: 30000 is 3.00 and 1234500 is
        // 123.45.
        Put(set->m_Importo, set->m_ImportoStatus, CURRENCY{importo});
        Put(set->m_Arrotondamento, set->m_ArrotondamentoStatus, static_cast<short>(rounding ? 1 : 0));
        // A true flag is stored as 1 here, while the account total below is asked for with -1.
        Put(set->m_DarAve, set->m_DarAveStatus, static_cast<short>(debit ? 1 : 0));
        ASSERT_EQ(set->Insert(1), S_OK);
    }
};

TEST_P(OrdersJournal, NextOrderNumberCountsOnlyNumbersMadeOfDigits)
{
    // The valid numbers are 3, 10, 2 and 0012, so the highest is 12. They have to be compared as
    // numbers: as texts "3" would come last and give 4. Counting " 40" would give 41.
    for (const wchar_t* numero : {L"3", L"10", L"2", L"0012", L"12/A", L"7b", L"99999X", L"12.5", L" 40", L""})
        Ordine(1, numero, Day(2024, 5, 2));
    // An order without a number in the same year must neither count nor turn the maximum into
    // null.
    Ordine(1, nullptr, Day(2024, 6, 1));
    Ordine(1, L"99", Day(2023, 12, 31, 23, 59, 59));
    Ordine(1, L"500", Day(2025, 1, 1));
    Ordine(2, L"50", Day(2024, 3, 1));
    const struct {
        long ditta;
        int year;
        const wchar_t* next;
    } rows[] = {
        {1, 2024, L"13"},  // "0012" is twelve; texts with other characters do not count
        {1, 2023, L"100"}, // the last instant of the year belongs to it
        {1, 2025, L"501"},
        {1, 2026, L"1"},   // an empty year
        {2, 2024, L"51"},  // another company
        {3, 2024, L"1"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(NextNumeroOrdine(m_session, r.ditta, r.year), r.next) << r.ditta << " " << r.year;

    // The record's own text over an empty year: a null maximum.
    CNumOrdiniSet num;
    // No order is dated 2030. The query still returns one row, so MoveFirst succeeds and emptiness
    // shows only in the status of m_Tot, which has to be checked before the value is used.
    num.m_IDDittaParam = 1;
    num.m_DataInizioParam = Day(2030, 1, 1);
    num.m_DataFineParam = Day(2030, 12, 31, 23, 59, 59);
    ASSERT_EQ(num.OpenRowset(m_session), S_OK);
    ASSERT_EQ(num.MoveFirst(), S_OK);
    EXPECT_EQ(num.m_TotStatus, DBSTATUS_S_ISNULL);
}

TEST_P(OrdersJournal, RowsAndLinesComeBackInTheOrderTheyWereAdded)
{
    const LONG ordine = Ordine(1, L"1", Day(2024, 1, 2));
    auto rows = std::make_unique<CSottoOrdiniSet>();
    ASSERT_EQ(rows->OpenRowset(m_session), S_OK);
    // The quantities are neither ascending nor descending, so a list sorted by quantity could not
    // pass for one in insertion order.
    for (double qt : {3.0, 1.0, 2.0}) {
        // The same object serves for the three inserts, so it is nulled again each time to keep
        // values of the previous row out of the next.
        NullAccessorOne(*rows);
        Put(rows->m_IDOrdine, rows->m_IDOrdineStatus, ordine);
        Put(rows->m_Qt, rows->m_QtStatus, qt);
        ASSERT_EQ(rows->Insert(1), S_OK);
    }
    // The rowset is closed and opened again because the order's key takes part only when the query
    // runs.
    rows->Close();
    rows->m_IDOrdineParam = ordine;
    ASSERT_EQ(rows->OpenRowset(m_session), S_OK);
    std::vector<double> qts;
    LONG last = 0;
    // The loop stops at the first result other than S_OK, a failure included. A list cut short
    // that way is caught by the comparison of the whole vector below.
    for (HRESULT hr = rows->MoveFirst(); hr == S_OK; hr = rows->MoveNext()) {
        EXPECT_GT(rows->m_IDSottoOrdine, last);
        last = rows->m_IDSottoOrdine;
        qts.push_back(rows->m_Qt);
    }
    EXPECT_EQ(qts, (std::vector<double>{3.0, 1.0, 2.0}));

    const LONG entry = Entry(1, Day(2024, 1, 2), L"1", 1);
    for (std::int64_t importo : {30000, 10000, 20000})
        Line(entry, 5, importo, false, true);
    auto lines = std::make_unique<CSottoPNSet>();
    lines->m_IDPrimaNotaParam = entry;
    ASSERT_EQ(lines->OpenRowset(m_session), S_OK);
    std::vector<std::int64_t> amounts;
    for (HRESULT hr = lines->MoveFirst(); hr == S_OK; hr = lines->MoveNext())
        amounts.push_back(lines->m_Importo.int64);
    EXPECT_EQ(amounts, (std::vector<std::int64_t>{30000, 10000, 20000}));
}

TEST_P(OrdersJournal, CountersGiveTheirEmptyValuesAndTheTotalLeavesOutTheEntryGiven)
{
    // Both counters are first read with no entry stored. The highest protocol number is then null,
    // while the count of entries is a real 0 with an OK status, so callers have to treat the two
    // differently.
    CNumProtPNSet prot;
    prot.m_IDDittaParam = 1;
    prot.m_DataInizioParam = Day(2024, 1, 1);
    prot.m_DataFineParam = Day(2024, 12, 31, 23, 59, 59);
    prot.m_IDRegIvaParam = 9;
    ASSERT_EQ(prot.OpenRowset(m_session), S_OK);
    ASSERT_EQ(prot.MoveFirst(), S_OK);
    EXPECT_EQ(prot.m_TotStatus, DBSTATUS_S_ISNULL);

    CNumPNSet count;
    count.m_IDDittaParam = 1;
    count.m_DataInizioParam = Day(2024, 1, 1);
    count.m_DataFineParam = Day(2024, 12, 31, 23, 59, 59);
    count.m_NumerazioneParam = 1;
    ASSERT_EQ(count.OpenRowset(m_session), S_OK);
    ASSERT_EQ(count.MoveFirst(), S_OK);
    EXPECT_EQ(count.m_TotStatus, DBSTATUS_S_OK);
    EXPECT_EQ(count.m_Tot, 0);

    // Two entries share register 9 with protocols 4 and 7, so the highest is 7. The third has
    // protocol 30 but sits in register 8 and in numbering 2, so it must change neither counter.
    const LONG a = Entry(1, Day(2024, 2, 1), L"1", 1, 9, 4);
    const LONG b = Entry(1, Day(2024, 3, 1), nullptr, 1, 9, 7);
    Entry(1, Day(2024, 3, 2), L"2", 2, 8, 30);
    Line(a, 5, 1234500, false, true);
    Line(b, 5, 100, false, true);
    Line(b, 5, 999, true, true);  // another rounding kind
    Line(b, 5, 777, false, false); // another side

    // The parameter members keep their values across Close, so opening again repeats the same
    // query over the rows added since.
    prot.Close();
    ASSERT_EQ(prot.OpenRowset(m_session), S_OK);
    ASSERT_EQ(prot.MoveFirst(), S_OK);
    EXPECT_EQ(prot.m_TotStatus, DBSTATUS_S_OK);
    EXPECT_EQ(prot.m_Tot, 7);
    count.Close();
    ASSERT_EQ(count.OpenRowset(m_session), S_OK);
    ASSERT_EQ(count.MoveFirst(), S_OK);
    EXPECT_EQ(count.m_Tot, 1); // the entry without a number is not counted

    // Opens a new total for each call and hands back the status beside the amount, because the
    // amount means nothing when the status is null. leaveOut is the key of an entry whose lines
    // are skipped; 0 matches no entry.
    const auto total = [&](LONG conto, LONG leaveOut, DBSTATUS& status) {
        CTotContoSet tot;
        tot.m_IDContoParam = conto;
        tot.m_ArrotondamentoParam = 0;
        // The debit lines were stored with 1, yet -1 has to find them: the side is matched as true
        // or false, not by its exact value.
        tot.m_DarAveParam = -1;
        tot.m_DataDaParam = Day(2024, 1, 1);
        tot.m_DataAParam = Day(2024, 12, 31, 23, 59, 59);
        tot.m_IDPrimaNotaParam = leaveOut;
        EXPECT_EQ(tot.OpenRowset(m_session), S_OK);
        EXPECT_EQ(tot.MoveFirst(), S_OK);
        status = tot.m_TotStatus;
        return tot.m_Tot.int64;
    };
    DBSTATUS status = 0;
    // 1234500 of the first entry plus 100 of the second. The 999 and 777 lines are kept out by
    // rounding and side; leaving out the first entry then gives 100.
    EXPECT_EQ(total(5, 0, status), 1234600);
    EXPECT_EQ(total(5, a, status), 100);
    total(6, 0, status);
    EXPECT_EQ(status, DBSTATUS_S_ISNULL);
}

// The invoice editor's text names IDFattura before IDDitta: each member gets its own column.
TEST_P(OrdersJournal, AnEntryReadByItsInvoiceFillsEachMemberFromItsOwnColumn)
{
    // Invoice 41, company 3 and numbering 2 all differ, so a value that landed in the wrong member
    // would show.
    Entry(3, Day(2024, 4, 5), L"17", 2, 0, 0, 41);
    auto set = std::make_unique<CPNSet>();
    // With kByFattura this parameter carries the invoice's key, despite its name.
    set->m_IDPrimaNotaParam = 41;
    ASSERT_EQ(set->OpenRowset(m_session, CPNSet::kByFattura), S_OK);
    ASSERT_EQ(set->MoveFirst(), S_OK);
    EXPECT_EQ(set->m_IDFattura, 41);
    EXPECT_EQ(set->m_IDDitta, 3);
    EXPECT_EQ(set->m_Numerazione, 2);
    EXPECT_STREQ(set->m_Numero, L"17");
    EXPECT_EQ(set->m_IDRegIvaStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(set->m_NumProtStatus, DBSTATUS_S_ISNULL);
}

// The counters cannot be written: a write fails and changes no row.
TEST_P(OrdersJournal, TheCountersAreReadOnly)
{
    const LONG a = Entry(1, Day(2024, 2, 1), L"1", 1, 9, 4);
    Line(a, 5, 100, false, true);
    CNumProtPNSet prot;
    prot.m_IDDittaParam = 1;
    prot.m_DataInizioParam = Day(2024, 1, 1);
    prot.m_DataFineParam = Day(2024, 12, 31);
    prot.m_IDRegIvaParam = 9;
    ASSERT_EQ(prot.OpenRowset(m_session), S_OK);
    ASSERT_EQ(prot.MoveFirst(), S_OK);
    // The value is changed first, so a write that got through would have something different to
    // store.
    prot.m_Tot = 99;
    EXPECT_TRUE(FAILED(prot.SetData(0)));
    EXPECT_TRUE(FAILED(prot.Insert(0)));

    CNumPNSet count;
    count.m_IDDittaParam = 1;
    count.m_DataInizioParam = Day(2024, 1, 1);
    count.m_DataFineParam = Day(2024, 12, 31);
    count.m_NumerazioneParam = 1;
    ASSERT_EQ(count.OpenRowset(m_session), S_OK);
    // The rowset must stand on its row, so that the failure of SetData comes from the write and
    // not from a missing position.
    ASSERT_EQ(count.MoveFirst(), S_OK);
    EXPECT_TRUE(FAILED(count.SetData(0)));

    CTotContoSet tot;
    tot.m_IDContoParam = 5;
    tot.m_DarAveParam = -1;
    tot.m_DataDaParam = Day(2024, 1, 1);
    tot.m_DataAParam = Day(2024, 12, 31);
    ASSERT_EQ(tot.OpenRowset(m_session), S_OK);
    ASSERT_EQ(tot.MoveFirst(), S_OK);
    EXPECT_TRUE(FAILED(tot.SetData(0)));
    // The tables are read directly: one entry, still with protocol 4 and not 99, and one line.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM PrimaNota"), 1);
    EXPECT_EQ(Scalar(L"SELECT NumProt FROM PrimaNota"), 4);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM SottoPrimaNota"), 1);
}

// The lists join the summary rows (a row without one is not listed) and stay readable after a
// commit and after a rollback.
TEST_P(OrdersJournal, ListsStayReadableAfterTheTransactionEnds)
{
    const LONG listed = Ordine(1, L"1", Day(2024, 1, 2));
    Ordine(1, L"2", Day(2024, 1, 3)); // no summary row
    // The summary row is written in plain SQL with the order's key, which is what lets the list
    // join the two.
    ASSERT_EQ(m_session.Execute((L"INSERT INTO AppOrd (IDOrdine, RagSoc, Evasione, TipoSped, CliFor) VALUES (" +
                                 std::to_wstring(listed) + L", 'Rossi Mario', 'Nessuna', 'Fax', 'Cliente')")
                                    .c_str()),
              S_OK);
    const LONG entry = Entry(1, Day(2024, 1, 2), L"1", 1);
    ASSERT_EQ(m_session.Execute((L"INSERT INTO AppPN (IDPN, RifFatt, Dare, Avere, Saldo) VALUES (" +
                                 std::to_wstring(entry) + L", 'Fatt. 3', 12.5, 12.5, 0)")
                                    .c_str()),
              S_OK);

    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    auto orders = std::make_unique<COrdiniList>();
    orders->m_IDDittaParam = 1;
    orders->m_DataInizioParam = Day(2024, 1, 1);
    orders->m_DataFineParam = Day(2024, 12, 31);
    ASSERT_EQ(orders->OpenRowset(m_session, kOrdiniListText), S_OK);
    // The list is opened inside the transaction but first read after Commit, so it has to survive
    // the end of the transaction it was opened in.
    ASSERT_EQ(m_session.Commit(), S_OK);
    ASSERT_EQ(orders->MoveFirst(), S_OK);
    EXPECT_EQ(orders->m_IDOrdine, listed);
    EXPECT_STREQ(orders->m_RagSoc, L"Rossi Mario");
    EXPECT_STREQ(orders->m_CliFor, L"Cliente");
    EXPECT_NE(orders->MoveNext(), S_OK);

    ASSERT_EQ(m_session.StartTransaction(), S_OK);
    auto journal = std::make_unique<CPNList>();
    journal->m_IDDittaParam = 1;
    journal->m_DataInizioParam = Day(2024, 1, 1);
    journal->m_DataFineParam = Day(2024, 12, 31);
    ASSERT_EQ(journal->OpenRowset(m_session, kPNListText), S_OK);
    // The entry and its summary were stored before this transaction began, so the rollback removes
    // neither and only the open list is put to the test.
    ASSERT_EQ(m_session.Abort(), S_OK);
    ASSERT_EQ(journal->MoveFirst(), S_OK);
    EXPECT_EQ(journal->m_IDPrimaNota, entry);
    EXPECT_STREQ(journal->m_RifFatt, L"Fatt. 3");
    // 12.5 in ten-thousandths.
    EXPECT_EQ(journal->m_Dare.int64, 125000);
    EXPECT_EQ(journal->m_Saldo.int64, 0);
}

// A TEST_P body runs only when its suite is instantiated, so without this line none of the tests
// above would run.
SHVW_ENGINES(OrdersJournal);

} // namespace
