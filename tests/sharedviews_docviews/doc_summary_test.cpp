// The summary rows of delivery notes and invoices and the stock refresh of articles, headless
// on both engines: the amounts of every rule (discounts, VAT, surcharge lines, final discount,
// charges, documents not to be invoiced, refuelling), the party texts of every kind, the
// invoices' counter-party phrase, a failed write reported, and the stock figures recomputed,
// also by two workstations saving movements of one article at the same time.
#include "SharedSchema.h"

#include "data/Giacenza.h"
#include "data/StockRefresh.h"
#include "docpages/DocFigures.h"
#include "docviews/DocSummary.h"
#include "framework/BoundQuery.h"

#include "win/currency.h"

#include "PgLocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using std::to_wstring;

// Fixture of the summary tests. SetUp stores one company's registers and causals, a test adds its
// document with Document and Row, runs CalcBolla or CalcFattura on it, and Read fetches the stored
// summary for comparison. The calculation reads the database, so the rows have to be stored before
// it is called.
class DocSummaryTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        // A skip or fatal failure in the base SetUp returns only from that function. Without the
        // check below it, the inserts would run on a session that may not be open.
        SharedDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        iva = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Valore", L"1, '21', 0.21");
        // A VAT code of company 2, while the documents belong to company 1: a row that names it
        // must be taxed as if it had no code.
        ivaAltrui = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Valore", L"2, '10', 0.1");
        rossi = Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc, Nome", L"1, 'Rossi', 'Mario'");
        // The doubled apostrophe is SQL quoting, so the stored name is D'Angelo. The empty first
        // name checks that the party's text ends without a trailing space.
        dangelo = Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc, Nome", L"1, 'D''Angelo', ''");
        fornitore = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, RagSoc", L"1, 'Fornitore Spa'");
        magazzino = Insert(L"Magazzini", L"IDMagazzino", L"IDDitta, Descrizione, Indirizzo", L"1, 'Centrale', 'Via Roma 1'");
        reparto = Insert(L"Reparti", L"IDReparto", L"IDMagazzino, Descrizione", to_wstring(magazzino) + L", 'Scaffale A'");
        automezzo = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Nome, Targa", L"1, 'Furgone', 'AB123CD'");
        cantiere = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Descrizione, Indirizzo", L"1, 'Cantiere Nord', 'Via Po 2'");
        // The two numbers after the name are the kinds of origin and destination, and they are
        // numbered differently. Origins: 0 initial load, 1 customer, 2 supplier, 3 warehouse, 4
        // vehicle, 5 site. Destinations: 0 customer, 1 supplier, 2 warehouse, 3 vehicle, 4 site, 5
        // waste disposal. So 3, 0 is warehouse to customer, and 4, 4 is vehicle to site.
        vendita = Mag(L"Vendita", 3, 0, true, 4);
        nonFatt = Mag(L"Reso", 3, 0, false);
        carico = Mag(L"Carico", 0, 2, true);
        mezzoCantiere = Mag(L"Al cantiere", 4, 4, true);
        cantiereMezzo = Mag(L"Dal cantiere", 5, 3, true);
        smaltimento = Mag(L"Smaltimento", 1, 5, true);
        fornFornitore = Mag(L"Resa a fornitore", 2, 1, true);
        fornCliente = Mag(L"Triangolazione", 2, 0, true);
        rifornimento = Causal(L"Rifornimento", 3);
        // A refuelling takes its supplier from this row of the causal and not from the document,
        // whose IDDa may be null.
        Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor, IDMagFor, Fatturare",
               to_wstring(rifornimento) + L", FALSE, " + to_wstring(fornitore) + L", TRUE");
    }

    // Returns the key of the new Causali row. The counter gives each causal of a test its own
    // code. The name goes into the SQL as it is, so an apostrophe in it would have to be doubled
    // by the caller.
    long Causal(const std::wstring& name, int tipo, int numerazione = 0)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                      L"1, 'C" + to_wstring(++causals) + L"', '" + name + L"', " + to_wstring(tipo) + L", " + to_wstring(numerazione));
    }
    // Writes a causal of type 1 and its CauMag row, and returns the key in Causali, which is what
    // documents and linked invoice causals refer to, not the key of the CauMag row.
    long Mag(const std::wstring& name, int da, int a, bool fatturare, int numerazione = 0)
    {
        const long id = Causal(name, 1, numerazione);
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA, Fatturare, DatiBolla",
               to_wstring(id) + L", " + to_wstring(da) + L", " + to_wstring(a) + (fatturare ? L", TRUE" : L", FALSE") +
                   L", TRUE");
        return id;
    }
    // The meaning of idCauMag depends on tipoFatt. For types 0 and 3 it is a direction: 1 from a
    // supplier, 2 to a customer, 0 none. For type 1 it is the key of another causal, with linked
    // true for a delivery note's causal and false for the refuelling one.
    long Fatt(const std::wstring& name, int tipoFatt, long idCauMag, bool linked)
    {
        const long id = Causal(name, 2);
        Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag",
               to_wstring(id) + L", " + to_wstring(tipoFatt) + L", " + to_wstring(idCauMag) +
                   (linked ? L", TRUE" : L", FALSE"));
        return id;
    }
    // A document's header: its causal and its further columns and values (each with a
    // leading comma), dated in 2024.
    long Document(bool invoice, long causal, const std::wstring& columns = L"", const std::wstring& values = L"")
    {
        return Insert(invoice ? L"Fatture" : L"Bolle", invoice ? L"IDFattura" : L"IDBolla",
                      L"IDDitta, Numero, Data, IDCausale" + columns,
                      L"1, '1', '2024-03-01 00:00:00', " + to_wstring(causal) + values);
    }
    // The columns come here without a leading comma, unlike those of Document, because the
    // document's key is written before them.
    void Row(bool invoice, long doc, const std::wstring& columns, const std::wstring& values)
    {
        Insert(invoice ? L"SottoFatture" : L"SottoBolle", invoice ? L"IDSottoFattura" : L"IDSottoBolla",
               std::wstring(invoice ? L"IDFattura, " : L"IDBolla, ") + columns, to_wstring(doc) + L", " + values);
    }

    // The defaults tell a missing value from a stored one: found stays false when there is no
    // summary row, and fatturare stays -1 when the column is null or the document is an invoice.
    struct Summary {
        bool found = false;
        std::wstring da, a, causale;
        long long imponibile = 0, imposta = 0, totale = 0; // ten-thousandths
        short numerazione = 0;
        short fatturare = -1;
    };
    // Reads the stored summary back by the document's key. A CURRENCY holds its amount as an
    // integer of ten-thousandths, so taking int64 allows exact comparison: 98.01 is read as
    // 980100.
    Summary Read(bool invoice, long id)
    {
        Summary s;
        shvw::CBoundQuery q;
        const wchar_t* sql = invoice
                                 ? L"SELECT Da, A, Causale, Imponibile, Imposta, Totale, Numerazione FROM AppFatture WHERE IDFattura = ?"
                                 : L"SELECT Da, A, Causale, Imponibile, Imposta, Totale, Numerazione, Fatturare FROM AppBolle WHERE IDBolla = ?";
        if (shvw::OpenBound(q, m_session, sql, {LONG(id)}) != S_OK || q.MoveFirst() != S_OK)
            return s;
        s.found = true;
        q.GetValue(1, s.da);
        q.GetValue(2, s.a);
        q.GetValue(3, s.causale);
        CURRENCY c{};
        q.GetValue(4, c);
        s.imponibile = c.int64;
        q.GetValue(5, c);
        s.imposta = c.int64;
        q.GetValue(6, c);
        s.totale = c.int64;
        q.GetValue(7, s.numerazione);
        // Any nonzero value counts as 1, so the expected figures don't depend on how an engine
        // returns a true boolean. AppFatture is read without this column, hence the test on
        // invoice.
        if (!invoice && q.GetValue(8, s.fatturare) == DBSTATUS_S_OK)
            s.fatturare = s.fatturare != 0 ? 1 : 0;
        return s;
    }

    int causals = 0;
    long iva = 0, ivaAltrui = 0, rossi = 0, dangelo = 0, fornitore = 0, magazzino = 0, reparto = 0, automezzo = 0,
         cantiere = 0;
    long vendita = 0, nonFatt = 0, carico = 0, mezzoCantiere = 0, cantiereMezzo = 0, smaltimento = 0,
         fornFornitore = 0, fornCliente = 0, rifornimento = 0;
};

constexpr long long k = 10000; // one unit in ten-thousandths

// Each case stores a new document, so no summary is influenced by the case before. Cascaded
// discounts apply one after the other: 100 less 10% is 90, less 10% again is 81, not 80; VAT at
// 21% adds 17.01 and gives 98.01. The refuelling row carries two discounts of 50% and still counts
// in full: 10 x 3 = 30, plus 6.30 VAT, gives 36.30.
TEST_P(DocSummaryTest, DeliveryNoteAmountsFollowEveryRule)
{
    const std::wstring ivaId = to_wstring(iva), altrui = to_wstring(ivaAltrui);
    const std::wstring rowCols = L"Prezzo, Qt, Sconto1, Sconto2, Sconto3, IDIva";
    struct Case {
        const char* name;
        long causal;
        // An empty list leaves the document without rows. Its taxable amount is then zero, but its
        // extra lines and charges still make up a total: 7 + 3 = 10.
        std::vector<std::wstring> rows; // values of rowCols
        std::wstring headerCols, headerValues;
        // In ten-thousandths, as Read returns them.
        long long imponibile, imposta, totale;
        short fatturare;
    };
    // The kind of an extra line decides where its amount goes. 'Rit.Acc.' is taken off the total
    // and 'Iva' is added to the tax: 100 - 20 + 20 = 100, with a tax of 20. Another kind is added
    // to the total alone, and the kind is matched by case: 'iva' in small letters is such a kind,
    // so 100 + 5 + 3 = 108 with no tax. A causal not to be invoiced brings all three amounts to
    // zero, lines and charges included.
    const std::vector<Case> cases = {
        {"cascaded discounts with VAT", vendita, {L"100, 1, 0.1, 0.1, NULL, " + ivaId}, L"", L"", 81 * k, 170100,
         980100, 1},
        {"cascaded discounts without VAT", vendita, {L"100, 1, 0.1, 0.1, NULL, NULL"}, L"", L"", 81 * k, 0, 81 * k, 1},
        {"null price or quantity adds nothing", vendita,
         {L"NULL, 5, NULL, NULL, NULL, " + ivaId, L"7, NULL, NULL, NULL, NULL, NULL", L"10, 2, NULL, NULL, NULL, NULL"},
         L"", L"", 20 * k, 0, 20 * k, 1},
        {"an unknown VAT code adds no tax", vendita, {L"50, 1, NULL, NULL, NULL, " + altrui}, L"", L"", 50 * k, 0,
         50 * k, 1},
        // 37,0368: the row's amount to the cent.
        {"each row's amount to the cent", vendita, {L"12.3456, 3, NULL, NULL, NULL, NULL"}, L"", L"", 370400, 0,
         370400, 1},
        {"the three lines by kind, a null amount ignored", vendita, {L"100, 1, NULL, NULL, NULL, NULL"},
         L", ValVal1, TipoVal1, ValVal2, TipoVal2, ValVal3, TipoVal3", L", 20, 'Rit.Acc.', 20, 'Iva', NULL, 'Iva'",
         100 * k, 20 * k, 100 * k, 1},
        {"another kind raises the total only", vendita, {L"100, 1, NULL, NULL, NULL, NULL"},
         L", ValVal1, TipoVal1, ValVal2, TipoVal2", L", 5, 'Inps', 3, 'iva'", 100 * k, 0, 108 * k, 1},
        // The final discount lowers the taxable amount (190,00 less 9,50); the line and the charges
        // come after it: 180,50 + 10 + 10 + 2 + 3 - 1.
        {"final discount on the taxable amount, the lines and charges after it", vendita,
         {L"190, 1, NULL, NULL, NULL, NULL"},
         L", ValVal1, TipoVal1, ScFinale, SpeseTrasp, SpeseIncasso, SpeseVarie, EsenzBolli",
         L", 10, 'Bollo', 0.05, 10, 2, 3, 1", 1805000, 0, 2045000, 1},
        {"a document without rows", vendita, {}, L", ValVal1, TipoVal1, SpeseTrasp", L", 7, 'Altro', 3", 0, 0, 10 * k,
         1},
        {"a causal not to be invoiced", nonFatt, {L"100, 1, NULL, NULL, NULL, " + ivaId},
         L", ValVal1, TipoVal1, SpeseTrasp", L", 7, 'Altro', 3", 0, 0, 0, 0},
        {"refuelling ignores discounts", rifornimento, {L"10, 3, 0.5, 0.5, NULL, " + ivaId}, L"", L"", 30 * k, 63000,
         363000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long id = Document(false, c.causal, c.headerCols, c.headerValues);
        for (const std::wstring& row : c.rows)
            Row(false, id, rowCols, row);
        ASSERT_EQ(docviews::CalcBolla(m_session, 1, id), S_OK);
        const Summary s = Read(false, id);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.imponibile, c.imponibile);
        EXPECT_EQ(s.imposta, c.imposta);
        EXPECT_EQ(s.totale, c.totale);
        EXPECT_EQ(s.fatturare, c.fatturare);
    }
}

// A department takes the place of the warehouse's address, giving "Centrale Scaffale A" instead of
// "Centrale Via Roma 1". Initial load and refuelling use fixed phrases for the side that has no
// single party. Waste disposal leaves the destination empty even though the document has an IDA.
TEST_P(DocSummaryTest, DeliveryNotePartyTextsOfEveryKind)
{
    struct Case {
        const char* name;
        long causal;
        long idDa, idDaOther, idA, idAOther; // 0: null
        std::wstring da, a;
    };
    const std::vector<Case> cases = {
        {"warehouse to customer", vendita, magazzino, 0, rossi, 0, L"Centrale Via Roma 1", L"Rossi Mario"},
        {"department, empty first name, apostrophe", vendita, magazzino, reparto, dangelo, 0, L"Centrale Scaffale A",
         L"D'Angelo"},
        {"initial load", carico, 0, 0, magazzino, reparto, L"Carico Iniziale Magazzini", L"Centrale Scaffale A"},
        {"refuelling: the causal's supplier", rifornimento, 0, 0, automezzo, 0, L"Fornitore Spa",
         L"Automezzi per Rifornimento"},
        {"vehicle to site", mezzoCantiere, automezzo, 0, cantiere, 0, L"Furgone AB123CD", L"Cantiere Nord Via Po 2"},
        {"site to vehicle", cantiereMezzo, cantiere, 0, automezzo, 0, L"Cantiere Nord Via Po 2", L"Furgone AB123CD"},
        {"customer to waste disposal", smaltimento, rossi, 0, rossi, 0, L"Rossi Mario", L""},
        {"supplier to supplier", fornFornitore, fornitore, 0, fornitore, 0, L"Fornitore Spa", L"Fornitore Spa"},
        {"a null origin", vendita, 0, 0, rossi, 0, L"", L"Rossi Mario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring cols, values;
        for (auto [column, id] : {std::pair{L"IDDa", c.idDa}, std::pair{L"IDDaOther", c.idDaOther},
                                  std::pair{L"IDA", c.idA}, std::pair{L"IDAOther", c.idAOther}}) {
            // A zero key is left out of the INSERT so that the column stays null; writing 0 would
            // store a reference to a row that doesn't exist.
            if (id == 0)
                continue;
            cols += L", " + std::wstring(column);
            values += L", " + to_wstring(id);
        }
        const long id = Document(false, c.causal, cols, values);
        ASSERT_EQ(docviews::CalcBolla(m_session, 1, id), S_OK);
        const Summary s = Read(false, id);
        EXPECT_EQ(s.da, c.da);
        EXPECT_EQ(s.a, c.a);
    }
}

// The first run creates the summary row and the second has to replace its figures: 10 + 5 = 15 in
// one row, not a second row beside the first.
TEST_P(DocSummaryTest, TwoRunsLeaveOneRowWithTheLatestFigures)
{
    const long id = Document(false, vendita, L", IDA", L", " + to_wstring(dangelo));
    Row(false, id, L"Prezzo, Qt", L"10, 1");
    ASSERT_EQ(docviews::CalcBolla(m_session, 1, id), S_OK);
    Row(false, id, L"Prezzo, Qt", L"5, 1");
    ASSERT_EQ(docviews::CalcBolla(m_session, 1, id), S_OK);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM AppBolle WHERE IDBolla = " + to_wstring(id)).c_str()), 1);
    const Summary s = Read(false, id);
    EXPECT_EQ(s.totale, 15 * k);
    EXPECT_EQ(s.causale, L"Vendita");
    EXPECT_EQ(s.numerazione, 4);
    EXPECT_EQ(s.a, L"D'Angelo");
    // A document that cannot be read writes nothing.
    EXPECT_EQ(docviews::CalcBolla(m_session, 1, id + 1000), S_FALSE);
    // Counts the whole table and not one key, so a row written for the unknown document would show
    // under whatever key it had.
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppBolle"), 1);
}

// Types 0 and 3 fill only the side of their direction, although the document holds both parties.
// Accompanying invoices fill both sides, and the phrase names the customer, or the supplier for a
// refuelling. An accounting movement has two fixed texts and no phrase. The phrase begins with a
// space and its preposition, ready to be appended to other text.
TEST_P(DocSummaryTest, InvoiceTextsAndCounterPartyPhraseOfEveryKind)
{
    struct Case {
        const char* name;
        long causal;
        std::wstring da, a, phrase;
        long idDa = 0; // the supplier when 0
    };
    // The causals are inserted while this list is being built, so they all exist before the first
    // document is stored.
    const std::vector<Case> cases = {
        {"invoice from a supplier", Fatt(L"Fattura acquisto", 3, 1, false), L"Fornitore Spa", L"", L" da Fornitore Spa"},
        {"invoice to a customer", Fatt(L"Fattura vendita", 3, 2, false), L"", L"Rossi Mario", L" a Rossi Mario"},
        {"from delivery notes of a supplier", Fatt(L"Da DDT fornitore", 0, 1, false), L"Fornitore Spa", L"",
         L" da Fornitore Spa"},
        {"from delivery notes of a customer", Fatt(L"Da DDT cliente", 0, 2, false), L"", L"Rossi Mario",
         L" a Rossi Mario"},
        {"accompanying, warehouse to customer", Fatt(L"Accompagnatoria", 1, vendita, true), L"Centrale Via Roma 1",
         L"Rossi Mario", L" a Rossi Mario", magazzino},
        {"accompanying, supplier to customer", Fatt(L"Triangolare", 1, fornCliente, true), L"Fornitore Spa",
         L"Rossi Mario", L" a Rossi Mario"},
        {"accompanying refuelling", Fatt(L"Carburante", 1, rifornimento, false), L"Fornitore Spa",
         L"Automezzi per Rifornimento", L" da Fornitore Spa"},
        {"accounting movement", Fatt(L"Giroconto", 2, 0, false), L"Carico Iniziale Magazzini",
         L"Automezzi per Rifornimento", L""},
        {"no direction", Fatt(L"Senza verso", 3, 0, false), L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The supplier (or the warehouse) in IDDa, the customer in IDA, as the header page keeps them.
        const long id = Document(true, c.causal, L", IDDa, IDA", L", " + to_wstring(c.idDa ? c.idDa : fornitore) + L", " + to_wstring(rossi));
        // Starts with a text no case expects. The cases without a counter-party want an empty
        // phrase, and an initially empty string would pass even if CalcFattura never set it.
        wxString phrase = L"?";
        ASSERT_EQ(docviews::CalcFattura(m_session, 1, id, phrase), S_OK);
        const Summary s = Read(true, id);
        ASSERT_TRUE(s.found);
        EXPECT_EQ(s.da, c.da);
        EXPECT_EQ(s.a, c.a);
        EXPECT_EQ(phrase.ToStdWstring(), c.phrase);
    }
}

// Both invoices have the same row, 100 x 2 with a 50% discount. The plain one gives 100 plus 21 of
// VAT, 121; the refuelling one ignores the discount and gives 200 plus 42, 242.
TEST_P(DocSummaryTest, InvoiceAmountsAlwaysCountAndRefuellingIgnoresDiscounts)
{
    const long plain = Document(true, Fatt(L"Fattura", 3, 2, false));
    Row(true, plain, L"Prezzo, Qt, Sconto1, IDIva", L"100, 2, 0.5, " + to_wstring(iva));
    const long fuel = Document(true, Fatt(L"Carburante", 1, rifornimento, false));
    Row(true, fuel, L"Prezzo, Qt, Sconto1, IDIva", L"100, 2, 0.5, " + to_wstring(iva));
    wxString phrase;
    ASSERT_EQ(docviews::CalcFattura(m_session, 1, plain, phrase), S_OK);
    ASSERT_EQ(docviews::CalcFattura(m_session, 1, fuel, phrase), S_OK);
    EXPECT_EQ(Read(true, plain).totale, 121 * k);
    EXPECT_EQ(Read(true, fuel).totale, 242 * k);
    // A second run on the same invoice: the count below must still be two, one row for each
    // invoice.
    ASSERT_EQ(docviews::CalcFattura(m_session, 1, plain, phrase), S_OK);
    EXPECT_EQ(Scalar(L"SELECT COUNT(*) FROM AppFatture"), 2);
    // The sum is larger than either key, so it belongs to no invoice.
    EXPECT_EQ(docviews::CalcFattura(m_session, 1, plain + fuel + 1000, phrase), S_FALSE);
    EXPECT_TRUE(phrase.empty());
}

// A document kept in its party's currency keeps the rate of its save (so that it prints the same
// later); one in the system currency keeps none; a database made before documents kept their
// rate saves them all the same.
TEST_P(DocSummaryTest, ADocumentInItsPartysCurrencyKeepsTheRateOfItsSave)
{
    const long franco = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Valore", L"'Franco', 'CHF', 0.95");
    const long dupont =
        Insert(L"Clienti", L"IDCliente", L"IDDitta, RagSoc, IDValuta", L"1, 'Dupont', " + to_wstring(franco));
    const long vendite = Fatt(L"Fattura vendita", 3, 2, false);
    // The rate as text in thousandths, so that "none" and a number compare in the same way.
    // Rounding absorbs the inexact binary form of the rate: 0.95 becomes "950" and 1.1 becomes
    // "1100".
    const auto rate = [&](bool invoice, long id) {
        const std::optional<double> r = docpages::StoredRate(m_session, id, invoice);
        return r ? std::to_string(std::lround(*r * 1000)) : std::string("none");
    };
    const auto save = [&](bool invoice, long id) {
        wxString phrase;
        return invoice ? docviews::CalcFattura(m_session, 1, id, phrase) : docviews::CalcBolla(m_session, 1, id);
    };
    const struct {
        const char* name;
        bool invoice;
        long causal, customer;
        // 0 keeps the document's amounts in the party's currency, 1 in the system currency. With 1
        // no rate is kept, even for a customer who has a currency.
        int valuta;
        const char* kept;
    } cases[] = {
        {"a delivery note in francs", false, vendita, dupont, 0, "950"},
        {"an invoice in francs", true, vendite, dupont, 0, "950"},
        {"amounts in the system currency", true, vendite, dupont, 1, "none"},
        {"a customer without a currency", false, vendita, rossi, 0, "none"},
    };
    // The documents that kept a rate, one delivery note and one invoice, so the steps after the
    // loop go through both tables.
    std::vector<std::pair<bool, long>> kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long id = Document(c.invoice, c.causal, L", IDA, Valuta", L", " + to_wstring(c.customer) + L", " +
                                                                          to_wstring(c.valuta));
        ASSERT_EQ(save(c.invoice, id), S_OK);
        EXPECT_EQ(rate(c.invoice, id), c.kept);
        if (std::string(c.kept) != "none")
            kept.emplace_back(c.invoice, id);
    }
    // The rate changes: kept until the document is saved again.
    ASSERT_EQ(m_session.Execute((L"UPDATE Cambi SET Valore = 1.1 WHERE IDCambio = " + to_wstring(franco)).c_str()),
              S_OK);
    // The new rate in the register must not reach a stored document by itself. It is read once
    // before the save, still 950, and once after it, 1100.
    for (const auto& [invoice, id] : kept) {
        EXPECT_EQ(rate(invoice, id), "950");
        ASSERT_EQ(save(invoice, id), S_OK);
        EXPECT_EQ(rate(invoice, id), "1100");
    }
    // Without the column: saved, nothing kept.
    for (const wchar_t* table : {L"Bolle", L"Fatture"})
        ASSERT_EQ(m_session.Execute((std::wstring(L"ALTER TABLE ") + table + L" DROP COLUMN Cambio").c_str()), S_OK);
    for (const auto& [invoice, id] : kept) {
        // The same session saved these documents while the column was still there, so an answer
        // remembered from then would be wrong here.
        EXPECT_FALSE(docpages::KeepsRate(m_session, invoice));
        EXPECT_EQ(save(invoice, id), S_OK);
        EXPECT_EQ(rate(invoice, id), "none");
    }
}

TEST_P(DocSummaryTest, AFailedSummaryWriteIsReported)
{
    // A summary table that takes no writes: a view over the kept rows.
    ASSERT_EQ(m_session.Execute(L"ALTER TABLE AppBolle RENAME TO AppBolleKept"), S_OK);
    // DISTINCT makes the view read-only on all the engines, while it can still be read with the
    // usual columns. Only the write of the summary fails, not a query for a missing table.
    ASSERT_EQ(m_session.Execute(L"CREATE VIEW AppBolle AS SELECT DISTINCT IDBolla, Da, A, Causale, Imponibile, "
                                L"Imposta, Totale, Numerazione, Fatturare FROM AppBolleKept"),
              S_OK);
    const long id = Document(false, vendita);
    EXPECT_TRUE(FAILED(docviews::CalcBolla(m_session, 1, id)));
    // The session must still hold the error's details after the failed call, so that the caller
    // can show the reason.
    EXPECT_FALSE(m_session.GetErrorRecords().empty());
}

// ---- the stock refresh ----

struct Figures {
    double c, s, vc, vs;
};

// Adds articles and their stock rows to the registers and causals of DocSummaryTest. Move stores a
// movement without touching Giacenze, RefreshStock recomputes the figures, and ExpectRecomputed
// compares them. Deriving from the fixture doesn't run the summary tests again, since gtest binds
// each test to the fixture it names.
class StockRefreshTest : public DocSummaryTest {
protected:
    void SetUp() override
    {
        DocSummaryTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        um = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla", L"1, 'pz'");
        // The three articles differ in what the refresh finds: a specific weight of 2.5, a null
        // weight that counts as a factor of 1, and, for senzaRiga, no row in Giacenze.
        pesante = Article(L"2.5");
        leggero = Article(L"NULL");
        senzaRiga = Article(L"NULL");
        Giacenze(pesante);
        Giacenze(leggero);
    }
    long Article(const std::wstring& peso)
    {
        return Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, Descrizione, IDUMBase, PesoSpec, Prezzo",
                      L"1, 'A', 'Articolo', " + to_wstring(um) + L", " + peso + L", 3");
    }
    // The row starts with 99 in its first three figures, which no test's movements add up to, so a
    // refresh that left them alone would be noticed.
    void Giacenze(long article)
    {
        ASSERT_EQ(m_session.Execute((L"INSERT INTO Giacenze (IDArticolo, IDDitta, Codice, Carico1, Scarico1, Giacenza1) "
                                     L"VALUES (" + to_wstring(article) + L", 1, 'A', 99, 99, 99)").c_str()),
                  S_OK);
    }
    // A movement of the article on the session: a load into the warehouse or an unload to a
    // customer.
    void Move(db::CSession& session, long article, bool load, const std::wstring& qt, const std::wstring& price)
    {
        const std::wstring causal = to_wstring(load ? carico : vendita);
        ASSERT_EQ(session.Execute((L"INSERT INTO Bolle (IDDitta, Numero, Data, IDCausale) VALUES (1, 'M', "
                                   L"'2024-03-01 00:00:00', " + causal + L")").c_str()),
                  S_OK);
        // Finds the note just inserted by its highest key, on the session that inserted it. This
        // holds inside an open transaction too: the session sees its own uncommitted row, and
        // under read committed it doesn't see the other session's. Another session must not commit
        // a note between the two statements.
        shvw::CBoundQuery q;
        ASSERT_EQ(shvw::OpenBound(q, session, L"SELECT MAX(IDBolla) FROM Bolle", {}), S_OK);
        ASSERT_EQ(q.MoveFirst(), S_OK);
        LONG bolla = 0;
        q.GetValue(1, bolla);
        ASSERT_EQ(session.Execute((L"INSERT INTO SottoBolle (IDBolla, IDArticolo, IDUM, Qt, Prezzo) VALUES (" +
                                   to_wstring(bolla) + L", " + to_wstring(article) + L", " + to_wstring(um) + L", " +
                                   qt + L", " + price + L")").c_str()),
                  S_OK);
    }
    // Compares the stored row with figures computed afresh from the movements. f is the article's
    // specific weight, the factor from the first set of quantities to the second: 10 loaded and 4
    // unloaded leave 6, and with 2.5 the second set is 25, 10 and 15.
    void ExpectRecomputed(long article, double f)
    {
        // Taken once, so that the four figures are computed for the same moment.
        SYSTEMTIME now{};
        COleDateTime::GetCurrentTime().GetAsSystemTime(now);
        const double c = GetCarico(&m_session, article, 0, now), s = GetScarico(&m_session, article, 0, now);
        const COleCurrency vc = GetValCarico(&m_session, article, 0, now), vs = GetValScarico(&m_session, article, 0, now);
        shvw::CBoundQuery q;
        ASSERT_EQ(shvw::OpenBound(q, m_session,
                                  L"SELECT Carico1, Scarico1, Giacenza1, Carico2, Scarico2, Giacenza2, ValCarico, "
                                  L"ValScarico, ValGiacenza FROM Giacenze WHERE IDArticolo = ?",
                                  {LONG(article)}),
                  S_OK);
        ASSERT_EQ(q.MoveFirst(), S_OK);
        // In the order of the SELECT's first six columns; the three values follow from column 7.
        const double expected[] = {c, s, c - s, c * f, s * f, (c - s) * f};
        for (int i = 0; i < 6; ++i) {
            float v = -1;
            ASSERT_EQ(q.GetValue(1 + i, v), DBSTATUS_S_OK);
            // The quantities are read as float, so the expected double is narrowed first and
            // compared with a tolerance. The money values below are integers and must match
            // exactly.
            EXPECT_FLOAT_EQ(v, static_cast<float>(expected[i])) << "column " << i + 1;
        }
        const long long values[] = {CURRENCY(vc).int64, CURRENCY(vs).int64, CURRENCY(vc - vs).int64};
        for (int i = 0; i < 3; ++i) {
            CURRENCY v{};
            ASSERT_EQ(q.GetValue(7 + i, v), DBSTATUS_S_OK);
            EXPECT_EQ(v.int64, values[i]) << "column " << 7 + i;
        }
    }

    LONG um = 0, pesante = 0, leggero = 0, senzaRiga = 0;
};

// The list holds a zero key, a duplicate and an article without a stock row, and the refresh must
// accept all three. The last has a movement of its own, yet no row may be created for it.
TEST_P(StockRefreshTest, FiguresRecomputedOnceAndOnlyWhereTheRowExists)
{
    Move(m_session, pesante, true, L"10", L"2.5");
    Move(m_session, pesante, false, L"4", L"3");
    Move(m_session, leggero, true, L"7.5", L"1.1111");
    Move(m_session, senzaRiga, true, L"1", L"1");
    ASSERT_EQ(giacenza::RefreshStock(m_session, 1, {leggero, pesante, 0, pesante, senzaRiga}), S_OK);
    ExpectRecomputed(pesante, 2.5);
    ExpectRecomputed(leggero, 1.0);
    EXPECT_EQ(Scalar((L"SELECT COUNT(*) FROM Giacenze WHERE IDArticolo = " + to_wstring(senzaRiga)).c_str()), 0);
    // The figures are not adjusted by a movement: a second refresh writes the same.
    ASSERT_EQ(giacenza::RefreshStock(m_session, 1, {pesante}), S_OK);
    ExpectRecomputed(pesante, 2.5);
}

// Two connections meet on a server only (an SQLite transaction holds the whole file).
class StockRefreshServerTest : public StockRefreshTest {};

// The first session refreshes and keeps its transaction open, the second stores its own movement
// and refreshes on a thread, and the first commits only when the second is seen waiting. The
// second must then count both movements, which requires it to sum them after its wait and not
// before.
TEST_P(StockRefreshServerTest, TwoWorkstationsMovingOneArticleCountBothMovements)
{
    // A third connection looks for the wait, because the first is inside its transaction and the
    // other is in use by the thread.
    db::CSession other, watcher;
    ASSERT_EQ(other.Open(m_dataSource), S_OK);
    ASSERT_EQ(watcher.Open(m_dataSource), S_OK);
    // Asked before the thread starts: from then on the connection belongs to the thread, blocked
    // in its refresh.
    const long backend = testenv::BackendOf(other);
    ASSERT_GT(backend, 0);
    ASSERT_EQ(m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    Move(m_session, pesante, true, L"10", L"2");
    // Not committed yet, so the changed stock rows stay locked and the other session's refresh has
    // to wait for them.
    ASSERT_EQ(giacenza::RefreshStock(m_session, 1, {leggero, pesante}), S_OK);

    // The other workstation saves its movement meanwhile; its refresh waits for this one.
    ASSERT_EQ(other.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED), S_OK);
    Move(other, pesante, true, L"5", L"2");
    // A plain variable is enough: the thread writes it and this one reads it only after join. The
    // loop below polls otherDone, which therefore has to be atomic.
    HRESULT otherResult = E_FAIL;
    std::atomic<bool> otherDone{false};
    std::thread second([&] {
        // The same two articles in the opposite order; the outcome must not depend on the order in
        // which a caller lists them.
        otherResult = giacenza::RefreshStock(other, 1, {pesante, leggero});
        if (SUCCEEDED(otherResult))
            otherResult = other.Commit();
        // Set after a failure too, otherwise the loop below would go on waiting for a lock that
        // never comes.
        otherDone = true;
    });
    // This one commits once the other waits for it (or has ended without meeting it).
    while (!otherDone.load() && !testenv::WaitsForALock(watcher, backend))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(m_session.Commit(), S_OK);
    second.join();
    ASSERT_EQ(otherResult, S_OK);
    ExpectRecomputed(pesante, 2.5);
    // 10 + 5. A refresh that had summed before the first session's commit would have seen only its
    // own movement and stored 5. The cast gives Scalar a whole number from a column of decimals.
    EXPECT_EQ(Scalar((L"SELECT CAST(Carico1 AS INT) FROM Giacenze WHERE IDArticolo = " + to_wstring(pesante)).c_str()), 15);
}

// gtest runs a parameterised fixture only where it is instantiated by name, so the derived
// fixtures need lines of their own. The last one is limited to the servers, because its two open
// transactions can't both write to one SQLite file.
SHVW_ENGINES(DocSummaryTest);
SHVW_ENGINES(StockRefreshTest);
SHVW_SERVERS(StockRefreshServerTest);

} // namespace
