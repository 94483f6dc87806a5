// The money of a document as the sheet's pages show it: the sums over its rows, the currency
// of its party, the surcharge or withholding lines and the totals with the final discount and
// the charges. All amounts are of the currency type; every product goes through MulCurrency
// and every sum is exact.
#pragma once

#include "data/DocumentColumns.h"
#include "db/Session.h"
#include "win/currency.h"
#include "win/types.h"

#include <wx/string.h>

#include <array>
#include <optional>

namespace docpages {

// The sums over a document's rows, in the system currency.
struct RowSums {
    COleCurrency taxable, tax, commission, discounts;
};

// Sums the rows of the document read through the session, so that the rows an open
// transaction wrote count. A row counts only with both price and quantity; its discounts
// apply in cascade and its own VAT code gives its tax (none when the code is missing or not
// the company's). A refuelling document applies no discounts and sums no commission (its
// first discount column holds an odometer reading). When the rows cannot be read the sums
// stay as far as they got.
RowSums SumDocumentRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, bool automezzi);

// The currency a document's amounts are shown in: none (id 0, no symbol) unless the record
// keeps them in the party's currency (Valuta present and 0) and the party has a currency
// with a symbol.
struct PartyCurrency {
    LONG id = 0;
    wxString symbol;
};

// The currency of one party, a customer of the company or a supplier, whatever the record keeps.
PartyCurrency FindPartyCurrency(db::CSession& session, LONG idDitta, LONG idParty, bool customer);
// The currency of the party the kinds name, whatever the record keeps: the first that holds of
// the origin customer or supplier and the destination customer or supplier, or with lastWins
// the last that holds of origin customer, destination customer, origin supplier, destination
// supplier (the rows page's rule). A party whose column is empty does not count.
PartyCurrency KindsCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, int tipoDa,
                            int tipoA, bool lastWins);
// The currency of one party: a customer of the company or a supplier.
PartyCurrency FindValuta(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record, LONG idParty,
                         bool customer);
// The currency of the document's party, chosen by the origin and destination kinds: the
// origin customer or supplier IDDa, else the destination customer or supplier IDA.
PartyCurrency DocumentCurrency(db::CSession& session, LONG idDitta, const MOVIMENTI::DocumentColumns& record,
                               int tipoDa, int tipoA);

// The surcharge lines: the entries of their "Tipo:" and "su" lists.
enum LineType { LINE_NONE = 0, LINE_IVA = 1, LINE_IRPEF = 2, LINE_INPS = 3, LINE_CONAI = 4, LINE_RITACC = 5 };
enum LineBase { BASE_IMPONIBILE = 0, BASE_IMPOSTA = 1, BASE_TOTALE = 2, BASE_IMPONIBILE_IMPOSTA = 3 };
constexpr int kSurchargeLines = 3;

struct Totals {
    COleCurrency taxable, tax, total;
};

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

// Taxable amount and tax, and their sum as the total.
Totals StartTotals(const COleCurrency& taxable, const COleCurrency& tax);
// A line with a value: a withholding lowers the total, VAT raises tax and total, every other
// type raises the total.
void ApplyLine(Totals& totals, const SurchargeLine& line);
// The value of a line of that base and percentage (a fraction) over totals that hold the
// earlier lines; 0 for an unknown base.
COleCurrency LineValue(const Totals& totals, int base, double percentage);

// The charges, not counted when their status is not valid.
struct Charges {
    COleCurrency trasporto = SurchargeLine::Invalid(), varie = SurchargeLine::Invalid(),
                 incasso = SurchargeLine::Invalid(), esenzBolli = SurchargeLine::Invalid();
};

// The document's totals from its start: the lines in order, then the final discount, then
// the charges (the stamp exemption subtracted).
Totals DocumentTotals(Totals totals, const std::array<SurchargeLine, kSurchargeLines>& lines,
                      std::optional<double> scFinale, const Charges& charges);

} // namespace docpages
