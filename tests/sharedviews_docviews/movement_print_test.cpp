// The print fields of delivery notes and invoices on both engines, over a fixture of one
// company: header and parties, consignee and transport, bank and expenses, the rows' amounts
// with their discounts and VAT, the summary row and the averages; refuelling notes; the party
// kinds of the invoices; amounts in the party's currency.
#include "SharedSchema.h"

#include "docviews/DocSummary.h"
#include "docviews/MovementPrint.h"

#include "utl/Format.h"
#include "win/currency.h"
#include "win/oledate.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using docviews::MovementKind;
using docviews::PrintFieldReader;

// Expected amounts go through the same formatter as the fields, so a test pins the value and the
// currency text, not separators or decimals. Without a second argument the amount is formatted
// with an empty currency text.
wxString Money(double value, const wxString& currency = wxString())
{
    return FormatCurrency(COleCurrency::FromDouble(value), currency);
}

// Builds one company with parties, goods and causals, then lets a test insert a document and its
// rows and read them back as print fields. SetUp fills the tables once the base has opened the
// session, and its inserts depend on order: Party needs the town, and the causals' detail rows
// need their causal's key. Document and Row write the raw columns, Read runs the code under test,
// and Printed gives the texts by field number. Nothing is totalled on insertion, so a test that
// wants a summary row writes one or calls CalcBolla.
class MovementPrintTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        // A skip or a fatal failure in the base's SetUp returns only from that function. Without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The returned key is not kept: the other rows write 1 as their IDDitta and the tests read
        // for company 1, so this has to be the company with key 1.
        Insert(L"Ditte", L"IDDitta", L"RagSoc, PerSoc", L"'TermoDitta', 0");
        comune = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", L"'Bergamo', '24100', 'BG', 'Lombardia'");
        // The rate is 2 so that a converted amount differs plainly from the stored one: 5 prints
        // as 10.
        dollaro = Insert(L"Cambi", L"IDCambio", L"Descrizione, Simbolo, Valore", L"'Dollaro', 'USD', 2");
        // The last value is IDValuta. The 0 leaves this customer without a currency, while the
        // next one is given the dollar.
        cliente = Party(L"Clienti", L"IDCliente", L"'Rossi', 'RSSMRA80A01H501U', '01234567890', 'Via Roma 1', 0");
        clienteEstero = Party(L"Clienti", L"IDCliente", L"'Smith', 'SMTJHN', '999', 'Main Street', " + N(dollaro));
        fornitore = Party(L"Fornitori", L"IDFornitore", L"'Bianchi', 'BNCLGU70', '07654321098', 'Via Po 2', 0");
        vettore = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, Nome", L"1, 'VE1', 'Trasporti Srl', 'Nord'");
        agente = Insert(L"Dipendenti", L"IDDipendente", L"IDDitta, Codice, Cognome, Nome", L"1, 'A1', 'Verdi', 'Anna'");
        articolo = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, CodForn, Descrizione", L"1, 'ART1', 'FA1', 'Caldaia'");
        um = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'pz', 'Pezzi'");
        iva = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, 'I22', 'Aliquota 22', 0.22");
        automezzo = Insert(L"Automezzi", L"IDAutomezzo", L"IDDitta, Codice, Nome, Targa", L"1, 'AM1', 'Furgone', 'AB123CD'");
        cantiere = Insert(L"Cantieri", L"IDCantiere", L"IDDitta, Codice, Descrizione", L"1, 'CA1', 'Condominio'");
        // Warehouse to customer; refuelling from the tank; invoices towards customers (kinds 0 and
        // 3) and from suppliers (kind 3).
        vendita = Causal(1);
        // TipoDa 3 and TipoA 0 are what make a note print "Magazzino" as its origin and "Cliente"
        // as its destination.
        Insert(L"CauMag", L"IDCauMag", L"IDCausale, TipoDa, TipoA", N(vendita) + L", 3, 0");
        rifornimento = Causal(3);
        Insert(L"CauAuto", L"IDCauAuto", L"IDCausale, MagFor", N(rifornimento) + L", 1");
        // Pairs of TipoFatt and side. The side goes into IDCauMag: 2 makes the customer the
        // printed party, 1 the supplier.
        for (auto [tipoFatt, side] : {std::pair{0, 2}, std::pair{3, 2}, std::pair{3, 1}}) {
            const long id = Causal(2);
            Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, IDCauMag, CauMag",
                   N(id) + L", " + N(tipoFatt) + L", " + N(side) + L", 0");
            // The key packs both numbers into one: {0, 2} is stored under 2, {3, 2} under 32 and
            // {3, 1} under 31.
            fatturazione[tipoFatt * 10 + side] = id;
        }
    }

    static std::wstring N(long value) { return std::to_wstring(value); }

    // `values` must hold exactly five values, in the order RagSoc, CodFisc, PartIva, Indirizzo,
    // IDValuta; the company and the town are appended here. `comune` must already be set, or the
    // party would point to town 0.
    long Party(const std::wstring& table, const std::wstring& key, const std::wstring& values)
    {
        return Insert(table, key, L"RagSoc, CodFisc, PartIva, Indirizzo, IDValuta, IDDitta, IDComune",
                      values + L", 1, " + N(comune));
    }
    // Writes only the causal's common row. The row that gives it a direction (CauMag, CauAuto or
    // CauFatt) is the caller's to add with the returned key. The counter gives each causal a code
    // of its own: C1, C2 and so on.
    long Causal(int tipo)
    {
        return Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Tipo, Numerazione",
                      L"1, 'C" + N(++causals) + L"', 'Causale', " + N(tipo) + L", 0");
    }

    // A document of `table` ("Bolle", "Fatture") with its header columns and values.
    long Document(const std::wstring& table, const std::wstring& columns, const std::wstring& values)
    {
        // A table name other than "Bolle" is taken for the invoices', so a misspelt one would be
        // paired with the wrong key column.
        const std::wstring key = table == L"Bolle" ? L"IDBolla" : L"IDFattura";
        return Insert(table, key, L"IDDitta, " + columns, L"1, " + values);
    }
    void Row(const std::wstring& table, long document, const std::wstring& columns, const std::wstring& values)
    {
        // The same choice for the rows: "SottoBolle" links to IDBolla, another name to IDFattura.
        // `document` has to be a key of the matching header table.
        const bool note = table == L"SottoBolle";
        Insert(table, note ? L"IDSottoBolla" : L"IDSottoFattura", std::wstring(note ? L"IDBolla" : L"IDFattura") + L", " + columns,
               N(document) + L", " + values);
    }

    // The two call forms return the text alone, which cannot tell a blank field from a number that
    // does not exist; for that a test looks at `known` on `header` itself. A row index past the
    // end throws instead of reading outside the vector.
    struct Printed {
        PrintFieldReader header;
        std::vector<PrintFieldReader> rows;
        wxString operator()(LONG field) const { return header(field).text; }
        wxString Row(size_t r, LONG field) const { return rows.at(r)(field).text; }
    };
    // ASSERT_ macros need a function returning void, so a failed read is only recorded here and
    // the test goes on with the empty reader. No lookups are passed; the test that shares them
    // between documents calls ReadMovementFields directly.
    Printed Read(MovementKind kind, long id)
    {
        Printed printed;
        printed.header = docviews::ReadMovementFields(kind, m_session, 1, id, &printed.rows);
        EXPECT_TRUE(printed.header);
        return printed;
    }

    int causals = 0;
    long comune = 0, dollaro = 0, cliente = 0, clienteEstero = 0, fornitore = 0, vettore = 0, agente = 0;
    long articolo = 0, um = 0, iva = 0, automezzo = 0, cantiere = 0, vendita = 0, rifornimento = 0;
    std::map<int, long> fatturazione; // by kind × 10 + side
};

TEST_P(MovementPrintTest, ADeliveryNoteFillsEveryGroupOfFields)
{
    // The bank has only its town's name, yet fields 640 and 642 expect the postcode and the
    // region. They have to come from the Comuni row of the same name.
    const long banca = Insert(L"Banche", L"IDBanca", L"Banca, ABI, CAB, Cin, Agenzia, Comune",
                              L"'Banca Alpina', '05034', '11101', 'X', 'Sede', 'Bergamo'");
    // The columns and the values are two long lists matched by position, so a column added to one
    // needs its value at the same place in the other. Mezzo is 2 here, which goes with "Mittente"
    // in 620 and the cross in 621 while 622 and 623 stay blank.
    const long bolla = Document(
        L"Bolle",
        L"Numero, Data, Descrizione, IDCausale, IDDa, IDA, Mezzo, IDVettore1, DataRitMerce1, DataTrasp, NumColli, "
        L"Aspetto, RagSocDest, IDComDest, SpeseTrasp, SpeseIncasso, IDAgente, ScFinale, PesoKg, IDBancaApp, "
        L"ContoBanca, Valuta",
        L"'B7', '2024-03-05 14:30:00', 'Consegna', " + N(vendita) + L", 5, " + N(cliente) + L", 2, " + N(vettore) +
            L", '2024-03-06 08:15:00', '2024-03-07 00:00:00', 4, 'Scatole', 'Cantiere Nord', " + N(comune) +
            L", 5, 2, " + N(agente) + L", 0.03, 12.5, " + N(banca) + L", 'IT00X', 1");
    // The summary is written by hand, as no save runs in this test. 43.65 is the two rows' net
    // amounts, 25.65 + 18, and 5.64 is the VAT of 5.643 to the cent. Fields 680 to 682 print these
    // stored figures, while 685 is worked out from the rows as 5.643.
    Insert(L"AppBolle", L"IDBolla", L"IDBolla, Da, A, Causale, Imponibile, Imposta, Totale",
           N(bolla) + L", 'Magazzino', 'Rossi', 'Vendita', 43.65, 5.64, 49.29");
    Row(L"SottoBolle", bolla, L"IDArticolo, IDUM, Qt, Prezzo, Sconto1, Sconto2, IDIva, Provvigione, NumLotto, IDAutoCant",
        N(articolo) + L", " + N(um) + L", 3, 10, 0.1, 0.05, " + N(iva) + L", 0.02, 'L1', " + N(cantiere));
    // This row has no article, VAT code, commission or second discount. It shows that such rows
    // stay out of those averages: the second discount's average is 5 %, not 2.5 %.
    Row(L"SottoBolle", bolla, L"Descrizione, Qt, Prezzo, Sconto1", L"'Trasporto', 1, 20, 0.1");

    const Printed p = Read(MovementKind::Note, bolla);
    ASSERT_EQ(p.rows.size(), 2u);
    const COleDateTime data(2024, 3, 5, 14, 30, 0), ritiro(2024, 3, 6, 8, 15, 0);
    // Some values appear twice because two fields print them in different formats: 0.03 is both
    // 609 and 717, with 1 and 0 as FormatNumber's second argument. Expenses add up in 683 as 5 + 2
    // = 7.
    const std::vector<std::pair<LONG, wxString>> header{
        {600, "B7"}, {601, "05/03/2024"}, {602, "Consegna"}, {700, FormatDate(data)},
        {603, "Vendita"}, {604, "Magazzino"}, {605, "Magazzino"}, {606, "Rossi"}, {607, "Cliente"},
        {686, ""}, {687, "RSSMRA80A01H501U"}, {689, "01234567890"}, {691, "Via Roma 1"}, {696, "Bergamo"},
        {697, "24100"}, {698, "BG"}, {699, "Lombardia"}, {692, ""},
        {611, "Cantiere Nord"}, {614, "Bergamo"}, {617, "Lombardia"},
        {620, "Mittente"}, {621, "X"}, {622, ""}, {623, ""}, {624, "Trasporti Srl Nord"}, {625, ""},
        {626, "06/03/2024"}, {627, FormatDate(ritiro)}, {701, "08.15.00"}, {632, "07/03/2024"}, {703, "00.00.00"},
        {630, "Scatole"}, {631, "4"}, {648, FormatNumber(12.5, 0)},
        {610, "Verdi Anna"}, {609, FormatNumber(0.03, 1)}, {717, FormatNumber(0.03, 0)},
        {634, "Banca Alpina"}, {635, "05034"}, {638, "Sede"}, {640, "24100"}, {642, "Lombardia"}, {643, "IT00X"},
        {644, Money(5)}, {645, Money(2)}, {646, ""}, {683, Money(7)},
        {680, Money(43.65)}, {681, Money(5.64)}, {682, Money(49.29)},
        // Averages over the rows: commission 2 % (one row), first discount 10 %, second 5 %.
        {672, FormatNumber(0.02, 1)}, {673, FormatNumber(0.1, 1)}, {674, FormatNumber(0.05, 1)}, {677, ""},
        {719, FormatNumber(0.1, 0)}, {718, FormatNumber(0.02, 0)},
        // S1: average row 25 × 10 % ; S2: (25 − 2.5) × 5 %.
        {675, Money(2.5)}, {676, Money(1.125)}, {678, ""},
        // The rows' discounts as taken off: (30 − 25.65) + (20 − 18).
        {679, Money(6.35)},
        // VAT over the rows with a VAT code: 22 %, and (30 − 3 − 1.35) × 22 %.
        {684, FormatNumber(0.22, 1)}, {722, FormatNumber(0.22, 0)}, {685, Money(5.643)},
        {650, ""}, {653, ""}, // row fields are not the header's
    };
    // EXPECT with the field number lets one run list all the wrong fields instead of stopping at
    // the first.
    for (const auto& [field, text] : header)
        EXPECT_EQ(p(field), text) << field;

    // The discounts apply in turn, not as a sum. 3 × 10 = 30; 10 % takes 3 and leaves 27; 5 % of
    // 27 takes 1.35 and leaves 25.65, so 4.35 is taken off in all. VAT is 25.65 × 0.22 = 5.643,
    // the total 31.293, and the commission 25.65 × 0.02 = 0.513.
    const std::vector<std::pair<LONG, wxString>> first{
        {650, "Caldaia"}, {704, "ART1"}, {705, "FA1"}, {652, "pz"}, {711, "Pezzi"}, {653, FormatNumber(3, 0)},
        {656, Money(10)}, {668, Money(30)}, {657, FormatNumber(0.1, 1)}, {658, Money(3)}, {659, FormatNumber(0.05, 1)},
        {660, Money(1.35)}, {661, ""}, {662, ""}, {669, Money(4.35)}, {670, Money(25.65)},
        {654, FormatNumber(0.22, 1)}, {712, "I22"}, {713, FormatNumber(0.22, 0)}, {655, Money(5.643)},
        {671, Money(31.293)}, {664, FormatNumber(0.02, 0)}, {665, FormatNumber(0.02, 1)}, {666, Money(0.513)},
        {667, "L1"}, {714, FormatNumber(0.1, 0)}, {706, "Condominio"}, {708, "CA1"},
        {651, ""}, {707, ""}, {710, ""}, {663, ""}, // a vehicle's fields on refuelling notes only
        {600, ""},
    };
    for (const auto& [field, text] : first)
        EXPECT_EQ(p.Row(0, field), text) << field;
    // Without an article: the row's own description, no codes.
    for (const auto& [field, text] : std::vector<std::pair<LONG, wxString>>{
             {650, "Trasporto"}, {704, ""}, {705, ""}, {668, Money(20)}, {670, Money(18)}, {655, ""}, {671, ""}})
        EXPECT_EQ(p.Row(1, field), text) << field;
}

TEST_P(MovementPrintTest, RefuellingNotesHideTheirDiscountsAndInvoicesPrintThem)
{
    const long bolla = Document(L"Bolle", L"Numero, IDCausale, Valuta", L"'R1', " + N(rifornimento) + L", 1");
    // IDAutoCant holds a vehicle here and a site on the delivery note of the first test: the
    // causal decides which table the key belongs to. Sconto1 likewise carries the odometer, so
    // taking it as a discount would ruin the row's amounts.
    Row(L"SottoBolle", bolla, L"Qt, Prezzo, Sconto1, Sconto2, Provvigione, IDAutoCant",
        L"10, 1.5, 12345, 0.05, 0.02, " + N(automezzo));
    // The same price, quantity, second discount and commission as the note, so that what differs
    // in print comes from the kind of document. Invoice rows keep their vehicle in a column of its
    // own, IDAutomezzo.
    const long fattura = Document(L"Fatture", L"Numero, IDCausale, Valuta", L"'F1', " + N(fatturazione[2]) + L", 1");
    Row(L"SottoFatture", fattura, L"Qt, Prezzo, Sconto1, Sconto2, Provvigione, IDAutomezzo",
        L"10, 1.5, 0.1, 0.05, 0.02, " + N(automezzo));

    const Printed note = Read(MovementKind::Note, bolla), invoice = Read(MovementKind::Invoice, fattura);
    ASSERT_EQ(note.rows.size(), 1u);
    ASSERT_EQ(invoice.rows.size(), 1u);
    EXPECT_EQ(note(605), "Magazzino"); // from the tank
    // Hidden on the refuelling note, printed on the invoice.
    const std::pair<LONG, LONG> marked[] = {{657, 857}, {658, 858}, {659, 859}, {660, 860}, {664, 864},
                                            {665, 865}, {666, 866}, {669, 869}, {714, 912}, {715, 913}};
    for (auto [noteField, invoiceField] : marked) {
        EXPECT_EQ(note.Row(0, noteField), "") << noteField;
        EXPECT_NE(invoice.Row(0, invoiceField), "") << invoiceField;
    }
    // The header's averages and discount totals must be blank too, although the row does hold a
    // second discount of 0.05 that could be averaged.
    for (LONG field : {673, 674, 675, 676, 677, 678, 679, 718, 719, 720, 721})
        EXPECT_EQ(note(field), "") << field;
    EXPECT_EQ(invoice(873), FormatNumber(0.1, 1));
    // What the discounts take off the row to the cent: 15,00 less 12,83 (12,825 to the cent).
    EXPECT_EQ(invoice(879), Money(15 - 12.83));
    // The refuelling note's own: the odometer in the first discount, the vehicle; no site.
    EXPECT_EQ(note.Row(0, 663), FormatNumber(12345, 0));
    // 10 × 1.5, with neither the 12345 nor the 0.05 applied.
    EXPECT_EQ(note.Row(0, 670), Money(15)); // no discount taken off
    for (auto [field, text] : std::vector<std::pair<LONG, wxString>>{{651, "Furgone"}, {707, "AM1"}, {710, "AB123CD"},
                                                                     {706, ""}, {708, ""}})
        EXPECT_EQ(note.Row(0, field), text) << field;
    // The invoice's vehicle fields (851, 906, 908) whenever the row has one.
    for (auto [field, text] : std::vector<std::pair<LONG, wxString>>{{851, "Furgone"}, {906, "AM1"}, {908, "AB123CD"}})
        EXPECT_EQ(invoice.Row(0, field), text) << field;
}

TEST_P(MovementPrintTest, InvoicesTakeTheirPartyFromTheCausalsDirection)
{
    // `codFiscField` also tells the side: 887 belongs to the destination, 886 to the origin. The
    // checks below derive from it the field that must stay blank and the one with the town.
    struct Case {
        int kind;      // TipoFatt × 10 + side
        wxString origin, destination, codFisc;
        LONG codFiscField;
    };
    const Case cases[] = {
        {2, "", "Cliente", "RSSMRA80A01H501U", 887},   // from delivery notes, towards customers
        {32, "", "Cliente", "RSSMRA80A01H501U", 887},  // a plain invoice towards customers
        {31, "Fornitore", "", "BNCLGU70", 886},        // a plain invoice from a supplier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Both a supplier and a customer are given on each invoice, so only the causal can decide
        // which of them is printed.
        const long fattura = Document(L"Fatture", L"Numero, IDCausale, IDDa, IDA, Valuta",
                                      L"'F', " + N(fatturazione[c.kind]) + L", " + N(fornitore) + L", " + N(cliente) + L", 1");
        const Printed p = Read(MovementKind::Invoice, fattura);
        EXPECT_EQ(p(805), c.origin);
        EXPECT_EQ(p(807), c.destination);
        EXPECT_EQ(p(c.codFiscField), c.codFisc);
        // The opposite party's tax code has to be blank, which catches a reader that fills both
        // sides because both keys are there.
        EXPECT_EQ(p(c.codFiscField == 887 ? 886 : 887), "");
        EXPECT_EQ(p(c.codFiscField == 887 ? 896 : 892), "Bergamo");
    }
}

TEST_P(MovementPrintTest, AmountsInThePartysCurrencyWhenTheDocumentAsks)
{
    // Valuta 0: stored in the system currency, printed converted (2 dollars a unit); Valuta 1:
    // printed as stored, with the currency's text all the same.
    for (int valuta : {0, 1}) {
        SCOPED_TRACE(valuta);
        const long fattura = Document(L"Fatture", L"Numero, IDCausale, IDA, SpeseTrasp, Valuta",
                                      L"'V', " + N(fatturazione[2]) + L", " + N(clienteEstero) + L", 5, " + N(valuta));
        Row(L"SottoFatture", fattura, L"Qt, Prezzo", L"2, 10");
        const Printed p = Read(MovementKind::Invoice, fattura);
        // With Valuta 0 the stored 5, 10 and 2 × 10 print as 10, 20 and 40; with Valuta 1 they
        // print unchanged. "USD" is expected in both cases.
        const double factor = valuta == 0 ? 2 : 1;
        EXPECT_EQ(p(844), Money(5 * factor, "USD"));
        EXPECT_EQ(p.Row(0, 856), Money(10 * factor, "USD"));
        EXPECT_EQ(p.Row(0, 868), Money(20 * factor, "USD"));
    }
    // A customer without a currency: amounts as stored, without a text.
    const long fattura = Document(L"Fatture", L"Numero, IDCausale, IDA, SpeseTrasp, Valuta",
                                  L"'W', " + N(fatturazione[2]) + L", " + N(cliente) + L", 5, 0");
    EXPECT_EQ(Read(MovementKind::Invoice, fattura)(844), Money(5));
}

// A delivery note in its customer's dollars prints at the rate of its save: its rows from their
// converted prices, its totals their sum, also once the rate has changed.
TEST_P(MovementPrintTest, ADeliveryNotePrintsAtTheRateOfItsSave)
{
    const long bolla = Document(L"Bolle", L"Numero, IDCausale, IDA, SpeseTrasp, Valuta",
                                L"'D', " + N(vendita) + L", " + N(clienteEstero) + L", 5, 0");
    Row(L"SottoBolle", bolla, L"Qt, Prezzo, IDIva", L"3, 1.0005, " + N(iva));
    Row(L"SottoBolle", bolla, L"Qt, Prezzo, IDIva", L"1, 2.4999, " + N(iva));
    // Has to follow the rows, which it totals, and precede the loop, which changes the rate: the
    // amounts expected below are those of a rate of 2.
    ASSERT_EQ(docviews::CalcBolla(m_session, 1, bolla), S_OK);
    // The first pass sets the rate it already has; the second raises it to 3 and expects the same
    // figures. A print using the current rate would then show a unit price of 1.0005 × 3 = 3.0015
    // instead of 2.001.
    for (const char* valore : {"2", "3"}) {
        SCOPED_TRACE(valore);
        ASSERT_EQ(m_session.Execute((L"UPDATE Cambi SET Valore = " + wxString(valore).ToStdWstring() +
                                     L" WHERE IDCambio = " + N(dollaro))
                                        .c_str()),
                  S_OK);
        const Printed p = Read(MovementKind::Note, bolla);
        ASSERT_EQ(p.rows.size(), 2u);
        // 2,001 × 3 = 6,003 and 4,9998: 6,00 and 5,00; VAT 22 % on 11,00.
        EXPECT_EQ(p.Row(0, 656), Money(2.001, "USD"));
        EXPECT_EQ(p.Row(0, 670), Money(6, "USD"));
        EXPECT_EQ(p.Row(1, 670), Money(5, "USD"));
        // The sum of the rows as rounded, 6.00 + 5.00. VAT is 22 % of that alone, 2.42, without
        // the transport, which enters only the total: 11 + 2.42 + 10 = 23.42.
        EXPECT_EQ(p(680), Money(11, "USD"));
        EXPECT_EQ(p(681), Money(2.42, "USD"));
        EXPECT_EQ(p(682), Money(23.42, "USD")); // with the transport of 10 dollars
        EXPECT_EQ(p(644), Money(10, "USD"));
    }
}

TEST_P(MovementPrintTest, UnknownNumbersAndUnreadableDocuments)
{
    // Only the number and the company are given, so this also covers a note without causal,
    // parties or rows.
    const long bolla = Document(L"Bolle", L"Numero", L"'X'");
    const Printed p = Read(MovementKind::Note, bolla);
    EXPECT_TRUE(p.rows.empty());
    // An unknown number is different from a blank field: 800 and 723 are no fields of a note,
    // while 605 below is known and merely empty.
    for (LONG field : {43L, 800L, 1400L, 723L})
        EXPECT_FALSE(p.header(field).known) << field;
    EXPECT_TRUE(p.header(605).known);
    EXPECT_EQ(p(605), ""); // no causal: no label
    // A document that does not exist gives a reader that tests false. The rows' argument may be
    // left out when only the header is wanted.
    EXPECT_FALSE(docviews::ReadMovementFields(MovementKind::Note, m_session, 1, 999999));
    // The numbering shifts where a note has fields for a site: 906 maps to 707, past the site's
    // 706, and 907 to 709, past 708. Asking with the kind Note for a number that is not a note's
    // gives 0.
    EXPECT_EQ(docviews::NoteFieldOf(MovementKind::Invoice, 906), 707);
    EXPECT_EQ(docviews::NoteFieldOf(MovementKind::Invoice, 907), 709);
    EXPECT_EQ(docviews::NoteFieldOf(MovementKind::Invoice, 920), 722);
    EXPECT_EQ(docviews::NoteFieldOf(MovementKind::Note, 800), 0);
}

TEST_P(MovementPrintTest, OnePrintJobsLookupsGiveEachDocumentItsOwnValues)
{
    // Two notes sharing nothing but the job: each prints its own town, agent, VAT code, unit and
    // article, read once for the job however many times they come back.
    const long comune2 = Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione", L"'Lecco', '23900', 'LC', 'Lombardia'");
    const long iva10 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, 'I10', 'Aliquota 10', 0.1");
    const long um2 = Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", L"1, 'kg', 'Chili'");
    const long articolo2 = Insert(L"Articoli", L"IDArticolo", L"IDDitta, Codice, CodForn, Descrizione", L"1, 'ART2', 'FA2', 'Radiatore'");
    const long first = Document(L"Bolle", L"Numero, IDCausale, IDA, IDComDest, IDAgente",
                                L"'1', " + N(vendita) + L", " + N(cliente) + L", " + N(comune) + L", " + N(agente));
    const long second = Document(L"Bolle", L"Numero, IDCausale, IDA, IDComDest",
                                 L"'2', " + N(vendita) + L", " + N(cliente) + L", " + N(comune2));
    // Two equal rows per document make the same unit, article and VAT code come back within one
    // reading as well as between readings.
    for (int n = 0; n < 2; ++n) {
        Row(L"SottoBolle", first, L"IDArticolo, IDUM, Qt, Prezzo, IDIva", N(articolo) + L", " + N(um) + L", 1, 10, " + N(iva));
        Row(L"SottoBolle", second, L"IDArticolo, IDUM, Qt, Prezzo, IDIva",
            N(articolo2) + L", " + N(um2) + L", 1, 10, " + N(iva10));
    }
    // A variant's row: its code, and the article's description with the variant's.
    const long variante = Insert(L"VarArt", L"IDVarArt", L"IDArticolo, Codice, Descrizione", N(articolo) + L", 'V1', 'Rossa'");
    // The row belongs to the second note but uses the first note's article, so the shared lookups
    // must serve one article to both documents. Its supplier code FA1 is the article's, as the
    // variant has none.
    Row(L"SottoBolle", second, L"IDArticolo, IDVariante, Qt", N(articolo) + L", " + N(variante) + L", 1");
    const auto lookups = std::make_shared<docviews::PrintLookups>();
    // The documents alternate within a round, so a value left over from the previous one would
    // show. The second round asks for what the first has already looked up and must print the
    // same.
    for (int round = 0; round < 2; ++round)
        for (const auto& [id, town, agent, rate, unit, article, vat] :
             {std::tuple{first, "Bergamo", "Verdi Anna", 0.22, "pz", "Caldaia", 2.2},
              std::tuple{second, "Lecco", "", 0.1, "kg", "Radiatore", 1.0}}) {
            SCOPED_TRACE(wxString::Format("document %ld, round %d", id, round).ToStdString());
            Printed p;
            p.header = docviews::ReadMovementFields(MovementKind::Note, m_session, 1, id, &p.rows, lookups);
            // Stops the test on a wrong count, since the checks below index the rows. The second
            // note has three with the variant's.
            ASSERT_EQ(p.rows.size(), id == first ? 2u : 3u);
            if (id == second) {
                EXPECT_EQ(p.Row(2, 704), "V1");
                EXPECT_EQ(p.Row(2, 705), "FA1");
                EXPECT_EQ(p.Row(2, 650), "Caldaia --> Rossa");
            }
            EXPECT_EQ(p(614), town);
            // The second note has no agent, so a blank is expected even though the lookups already
            // hold the first note's.
            EXPECT_EQ(p(610), agent);
            // Only the two equal rows; the variant's has no unit or VAT code and is checked above.
            for (size_t r = 0; r < 2; ++r) {
                EXPECT_EQ(p.Row(r, 654), FormatNumber(rate, 1));
                EXPECT_EQ(p.Row(r, 652), unit);
                EXPECT_EQ(p.Row(r, 650), article);
                EXPECT_EQ(p.Row(r, 655), Money(vat));
            }
        }
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters, here
// the engines.
SHVW_ENGINES(MovementPrintTest);

} // namespace
