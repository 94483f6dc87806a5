// The figures of a delivery note or an invoice, as the firm hands them to its customer and to its
// accountant: each row's amount to the cent, the taxable amount of each VAT code (the final
// discount taken off it), the VAT of each code on that taxable amount to the cent, and the total
// as the sum of taxable amounts and VAT with the surcharge lines and the charges, each to the
// cent. One computation for the sheet's pages, the summary row, the print, the journal posting
// and the instalment reminders, so that none of them tells another figure.
//
// Amounts are of the currency type: a product goes through MulCurrency (four decimals) and is
// rounded to the cent, half away from zero, where it becomes a figure of the document. A
// document shown in its party's currency is worked out in that currency from its rows' converted
// prices, so that its converted rows add up to its converted totals. Quantities are doubles.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <array>
#include <optional>
#include <vector>

namespace docpages {

// The surcharge lines: the entries of their "Tipo:" and "su" lists.
enum LineType { LINE_NONE = 0, LINE_IVA = 1, LINE_IRPEF = 2, LINE_INPS = 3, LINE_CONAI = 4, LINE_RITACC = 5 };
enum LineBase { BASE_IMPONIBILE = 0, BASE_IMPOSTA = 1, BASE_TOTALE = 2, BASE_IMPONIBILE_IMPOSTA = 3 };
constexpr int kSurchargeLines = 3;

// A line as the totals see it: its type (-1 for a text that is no entry) and its value, not
// counted when the value's status is not valid.
struct SurchargeLine {
    int type = LINE_NONE;
    COleCurrency value = Invalid();
    static COleCurrency Invalid()
    {
        COleCurrency c;
        c.SetStatus(COleCurrency::invalid);
        return c;
    }
};

// The charges, not counted when their status is not valid.
struct Charges {
    COleCurrency trasporto = SurchargeLine::Invalid(), varie = SurchargeLine::Invalid(),
                 incasso = SurchargeLine::Invalid(), esenzBolli = SurchargeLine::Invalid();
};

struct Totals {
    COleCurrency taxable, tax, total;
};

// The amount to the cent, half away from zero; an amount that is not valid stays as it is.
COleCurrency ToCent(const COleCurrency& amount);

// One stored row.
struct FigureRow {
    std::optional<COleCurrency> prezzo; // unit price, in the system currency
    std::optional<double> qt;
    std::array<std::optional<double>, 3> sconti; // fractions, taken off in cascade
    std::optional<double> provvigione;
    std::optional<LONG> idIva;
    std::optional<double> aliquota; // the code's rate, when the code is the company's and has one
};

// A row's figures, in the document's currency.
struct RowFigures {
    bool priced = false;                   // price and quantity both present: only such a row counts
    COleCurrency price;                    // the unit price (four decimals)
    COleCurrency gross;                    // price × quantity, to the cent
    std::array<COleCurrency, 3> discount;  // what each discount takes off, to the cent
    COleCurrency discounts;                // gross − net: what the discounts take off together
    COleCurrency net;                      // the row's amount, to the cent
    COleCurrency vat;                      // the row's own VAT at its code's rate, to the cent
    COleCurrency commission;               // the agent's commission on the row's amount, to the cent
};

// `cambio`: the units of the document's currency per unit of the system currency, none for the
// system currency. A refuelling document keeps vehicle readings in its discount columns: they
// are not applied, and no commission is summed.
RowFigures FigureOfRow(const FigureRow& row, bool refuelling, std::optional<double> cambio);

// The rows of one VAT code, or of none.
struct VatFigures {
    std::optional<LONG> idIva;  // none: the rows without a code
    std::optional<double> rate; // none: the code is not the company's or has no rate (no VAT)
    COleCurrency rows;          // the sum of the rows' amounts
    COleCurrency discount;      // the final discount's part, to the cent
    COleCurrency taxable;       // rows − discount
    COleCurrency vat;           // taxable × rate, to the cent
};

// The sums over a document's rows, in the document's currency: the taxable amount (the rows'
// amounts) and the VAT (each code's on its rows), before the final discount, the commission and
// the discounts; and the rows of each code, without a code first, then by code.
struct RowSums {
    COleCurrency taxable, tax, commission, discounts;
    std::vector<VatFigures> codes;
};

RowSums SumRows(const std::vector<FigureRow>& rows, bool refuelling, std::optional<double> cambio);

// The codes with the final discount (a fraction, at most 1) taken off each code's taxable amount
// before its VAT.
std::vector<VatFigures> DiscountedCodes(const RowSums& sums, std::optional<double> scFinale);

// Taxable amount and VAT after the final discount, and their sum as the total.
Totals StartTotals(const RowSums& sums, std::optional<double> scFinale);
// Taxable amount and tax as they are, and their sum as the total.
Totals StartTotals(const COleCurrency& taxable, const COleCurrency& tax);
// A line with a value (to the cent): a withholding lowers the total, VAT raises tax and total,
// every other type raises the total.
void ApplyLine(Totals& totals, const SurchargeLine& line);
// The value of a line of that base and percentage (a fraction) over totals that hold the earlier
// lines, to the cent; 0 for an unknown base.
COleCurrency LineValue(const Totals& totals, int base, double percentage);
// The document's totals from its start: the lines in order, then the charges (the stamp
// exemption subtracted), each to the cent.
Totals DocumentTotals(Totals totals, const std::array<SurchargeLine, kSurchargeLines>& lines, const Charges& charges);

// What a document's header adds to its rows.
struct FigureHeader {
    std::array<SurchargeLine, kSurchargeLines> lines;
    std::optional<double> scFinale;
    Charges charges;
};

// The kind of a surcharge line by its stored text, compared exactly: "Rit.Acc." a withholding,
// "Iva" VAT, any other text another kind.
int StoredLineType(const wchar_t* text);

// The whole document in one currency.
struct DocumentFigures {
    RowSums sums;                    // before the final discount
    std::vector<VatFigures> codes;   // after it
    FigureHeader header;             // lines and charges to the cent, in the document's currency
    Totals totals;

    // The code's figures, null when no row has it.
    const VatFigures* Code(LONG idIva) const;
};

// `header` holds amounts in the system currency, converted here with `cambio`.
DocumentFigures ComputeFigures(const std::vector<FigureRow>& rows, const FigureHeader& header, bool refuelling,
                               std::optional<double> cambio);

// ---- the stored documents ------------------------------------------------------------------------

// The rows of the document, read through the session (so that the rows an open transaction
// wrote count), each with the rate of its code when the code is the company's. False when they
// cannot be read.
bool ReadFigureRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, std::vector<FigureRow>& rows);

// The sums over the document's rows; when the rows cannot be read the sums stay 0.
RowSums SumDocumentRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, bool refuelling,
                        std::optional<double> cambio = std::nullopt);

// The header's lines, final discount and charges; false when the document cannot be read.
bool ReadFigureHeader(db::CSession& session, LONG idDocument, bool invoice, FigureHeader& header);

// Whether a stored document's rows keep vehicle readings in their discount columns: a refuelling
// delivery note, or an accompanying invoice of a refuelling causal.
bool RefuellingRows(db::CSession& session, LONG idCausale, bool invoice);

// The figures of a stored document in the system currency, or in another with `cambio`; false
// when the document or its rows cannot be read. `refuelling` when the caller knows it already,
// else read from the document's causal.
bool ReadDocumentFigures(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice,
                         std::optional<double> cambio, DocumentFigures& figures,
                         std::optional<bool> refuelling = std::nullopt);

// ---- the exchange rate --------------------------------------------------------------------------

// Today's rate of a currency (Cambi.Valore): none for the system currency (0), a currency that
// is not there or one without a usable value.
std::optional<double> CurrencyRate(db::CSession& session, LONG idCambio);

// The rate a document's amounts were shown in when it was last saved (its Cambio column), so
// that it shows the same figures later whatever the rate has become: none when it was saved
// without one, or when the database was made before documents kept it.
std::optional<double> StoredRate(db::CSession& session, LONG idDocument, bool invoice);
// Keeps the rate (none: no rate) with the document; a database made before documents kept it
// stores nothing, and S_OK comes back all the same.
HRESULT StoreRate(db::CSession& session, LONG idDocument, bool invoice, std::optional<double> rate);
// Whether the database keeps the documents' rate (a database made before has no such column).
bool KeepsRate(db::CSession& session, bool invoice);

// The instalments of a total, each to the cent: the total divided by their number, the last
// taking what the others leave. Empty for no instalment.
std::vector<COleCurrency> Instalments(const COleCurrency& total, int count);

} // namespace docpages
