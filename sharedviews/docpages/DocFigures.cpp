/*
 * Computes a document's money: each row's net after its discounts, the sums per VAT code, the
 * final discount, then surcharge lines and charges up to the total. Rows come from SottoFatture or
 * SottoBolle and the header from Fatture or Bolle. ComputeFigures does the arithmetic without a
 * database, and ReadDocumentFigures reads its input and calls it. An optional rate converts prices
 * and header amounts on the way in, and figures are rounded to the cent at fixed points, so the
 * order of the steps affects the result. The rate stored with a document and the split into
 * instalments are handled here too.
 */
#include "docpages/DocFigures.h"

#include "docpages/DocCausals.h"
#include "framework/BoundQuery.h"
#include "db/Dialect.h"
#include "utl/Format.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <map>
#include <string>
#include <utility>

namespace docpages {

namespace {

COleCurrency Zero()
{
    return COleCurrency::FromScaled(0);
}

bool Valid(const COleCurrency& amount)
{
    return amount.GetStatus() == COleCurrency::valid;
}

COleCurrency Convert(const COleCurrency& amount, std::optional<double> cambio)
{
    // Without a rate the amount passes unchanged, and one that is not valid is kept out of the
    // multiplication.
    return cambio && Valid(amount) ? MulCurrency(amount, *cambio) : amount;
}

// A line's or a charge's amount in the document's currency, to the cent; not valid stays so.
COleCurrency HeaderAmount(const COleCurrency& amount, std::optional<double> cambio)
{
    return Valid(amount) ? ToCent(Convert(amount, cambio)) : amount;
}

Totals FromCodes(const std::vector<VatFigures>& codes)
{
    Totals totals{Zero(), Zero(), Zero()};
    for (const VatFigures& code : codes) {
        totals.taxable += code.taxable;
        totals.tax += code.vat;
    }
    totals.total = totals.taxable + totals.tax;
    return totals;
}

// The rows with the rate of their code: one statement instead of a VAT lookup per row. No order:
// the sums come out the same in any.
const wchar_t* RowsSql(bool invoice)
{
    // The LEFT JOIN keeps rows without a code or with a code the company lacks; their Valore is
    // NULL, which means no rate. The company's test belongs in the ON clause, since in the WHERE
    // it would drop those rows. The first marker is the company, the second the document.
    return invoice ? L"SELECT SottoFatture.Prezzo, SottoFatture.Qt, SottoFatture.Sconto1, SottoFatture.Sconto2, "
                     L"SottoFatture.Sconto3, SottoFatture.Provvigione, SottoFatture.IDIva, Iva.Valore FROM SottoFatture "
                     L"LEFT JOIN Iva ON Iva.IDIva = SottoFatture.IDIva AND Iva.IDDitta = ? WHERE "
                     L"SottoFatture.IDFattura = ?"
                   : L"SELECT SottoBolle.Prezzo, SottoBolle.Qt, SottoBolle.Sconto1, SottoBolle.Sconto2, "
                     L"SottoBolle.Sconto3, SottoBolle.Provvigione, SottoBolle.IDIva, Iva.Valore FROM SottoBolle "
                     L"LEFT JOIN Iva ON Iva.IDIva = SottoBolle.IDIva AND Iva.IDDitta = ? WHERE SottoBolle.IDBolla = ?";
}

// Numbered from 1 in the order of the SELECT lists in RowsSql; a change to one needs the same
// change in the other.
enum { COL_PREZZO = 1, COL_QT, COL_SCONTO1, COL_SCONTO2, COL_SCONTO3, COL_PROVVIGIONE, COL_IDIVA, COL_ALIQUOTA };

template <class T>
std::optional<T> Column(const shvw::CBoundQuery& q, int col)
{
    T value{};
    // A NULL column becomes an empty optional, which keeps "no value" apart from a stored 0.
    return q.GetValue(col, value) == DBSTATUS_S_OK ? std::optional<T>(value) : std::nullopt;
}

FigureRow ReadRow(const shvw::CBoundQuery& q)
{
    FigureRow row;
    if (const auto prezzo = Column<CURRENCY>(q, COL_PREZZO))
        row.prezzo = COleCurrency(*prezzo);
    row.qt = Column<double>(q, COL_QT);
    row.sconti = {Column<double>(q, COL_SCONTO1), Column<double>(q, COL_SCONTO2), Column<double>(q, COL_SCONTO3)};
    row.provvigione = Column<double>(q, COL_PROVVIGIONE);
    row.idIva = Column<LONG>(q, COL_IDIVA);
    row.aliquota = Column<double>(q, COL_ALIQUOTA);
    return row;
}

struct DocTable {
    const wchar_t* header;
    const wchar_t* key;
};

DocTable TableOf(bool invoice)
{
    return invoice ? DocTable{L"Fatture", L"IDFattura"} : DocTable{L"Bolle", L"IDBolla"};
}

} // namespace

COleCurrency ToCent(const COleCurrency& amount)
{
    return RoundCurrency(amount);
}

// Discounts, VAT and commission are fractions, 0.10 for ten per cent. A price of 10.00, a quantity
// of 3 and discounts of 0.10 and 0.05 give gross 30.00, then 27.00, then net 25.65, with discounts
// of 4.35; VAT at 0.22 is 5.64.
RowFigures FigureOfRow(const FigureRow& row, bool refuelling, std::optional<double> cambio)
{
    RowFigures f{false, Zero(), Zero(), {Zero(), Zero(), Zero()}, Zero(), Zero(), Zero(), Zero()};
    f.price = Convert(row.prezzo.value_or(Zero()), cambio);
    // A row lacking price or quantity keeps its converted price but stays unpriced, which makes
    // RowSummer pass over it.
    if (!row.prezzo || !row.qt)
        return f;
    f.priced = true;
    // The cascade runs on four decimals; the row's figures are its results to the cent.
    const COleCurrency gross = MulCurrency(f.price, *row.qt);
    COleCurrency net = gross;
    if (!refuelling)
        for (int i = 0; i < 3; ++i) {
            if (!row.sconti[i])
                continue;
            // Each discount is taken from what the one before left, and the unrounded value is
            // subtracted; only the stored copy is rounded.
            const COleCurrency discount = MulCurrency(net, *row.sconti[i]);
            f.discount[i] = ToCent(discount);
            net -= discount;
        }
    f.gross = ToCent(gross);
    f.net = ToCent(net);
    // Taken as a difference so that gross less discounts is exactly net. Adding the rounded
    // discounts can miss a cent: 1.00 with 0.044 twice stores 0.04 and 0.04, while net is 0.91 and
    // this gives 0.09.
    f.discounts = f.gross - f.net;
    if (row.aliquota)
        f.vat = ToCent(MulCurrency(f.net, *row.aliquota));
    if (!refuelling && row.provvigione)
        f.commission = ToCent(MulCurrency(f.net, *row.provvigione));
    return f;
}

namespace {

// Row sums added up one row at a time: a document's rows need not be kept to be summed.
class RowSummer {
public:
    RowSummer(bool refuelling, std::optional<double> cambio) : m_refuelling(refuelling), m_cambio(cambio) {}

    void Add(const FigureRow& row)
    {
        const RowFigures f = FigureOfRow(row, m_refuelling, m_cambio);
        // An unpriced row leaves no trace, not even an entry for its VAT code.
        if (!f.priced)
            return;
        m_sums.taxable += f.net;
        m_sums.discounts += f.discounts;
        m_sums.commission += f.commission;
        // The flag in the key keeps rows without a code apart from rows whose code is 0.
        const auto key = std::make_pair(row.idIva.has_value(), row.idIva.value_or(0));
        auto [found, added] = m_codes.try_emplace(key);
        VatFigures& code = found->second;
        if (added) {
            code.idIva = row.idIva;
            // The first priced row of a code fixes its rate; later ones add only their net. Rows
            // without a code get no rate, hence no tax.
            code.rate = row.idIva ? row.aliquota : std::nullopt;
            code.rows = code.discount = code.taxable = code.vat = Zero();
        }
        code.rows += f.net;
    }

    // Tax is worked out on the sum of a code, not row by row: three nets of 0.10 at 0.22 give 0.07
    // on 0.30, where single rows would give 0.02 each and 0.06 in all. To be called once, since a
    // second call would add the tax and the codes again.
    RowSums Finish()
    {
        for (auto& [key, code] : m_codes) {
            code.taxable = code.rows;
            if (code.rate)
                code.vat = ToCent(MulCurrency(code.rows, *code.rate));
            m_sums.tax += code.vat;
            m_sums.codes.push_back(code);
        }
        return m_sums;
    }

private:
    bool m_refuelling;
    std::optional<double> m_cambio;
    RowSums m_sums{Zero(), Zero(), Zero(), Zero(), {}};
    // Without a code first, then by code.
    std::map<std::pair<bool, LONG>, VatFigures> m_codes;
};

} // namespace

RowSums SumRows(const std::vector<FigureRow>& rows, bool refuelling, std::optional<double> cambio)
{
    RowSummer summer(refuelling, cambio);
    for (const FigureRow& row : rows)
        summer.Add(row);
    return summer.Finish();
}

std::vector<VatFigures> DiscountedCodes(const RowSums& sums, std::optional<double> scFinale)
{
    std::vector<VatFigures> codes = sums.codes;
    if (!scFinale)
        return codes;
    // Nothing beyond the whole amount can be taken off.
    const double discount = std::min(*scFinale, 1.0);
    for (VatFigures& code : codes) {
        // At a full discount the rows' sum is used as it is, so taxable comes out as exactly zero.
        // Otherwise 100.00 with 0.05 gives a discount of 5.00, taxable 95.00 and, at 0.22, VAT of
        // 20.90.
        code.discount = discount >= 1.0 ? code.rows : ToCent(MulCurrency(code.rows, discount));
        code.taxable = code.rows - code.discount;
        code.vat = code.rate ? ToCent(MulCurrency(code.taxable, *code.rate)) : Zero();
    }
    return codes;
}

Totals StartTotals(const RowSums& sums, std::optional<double> scFinale)
{
    return FromCodes(DiscountedCodes(sums, scFinale));
}

Totals StartTotals(const COleCurrency& taxable, const COleCurrency& tax)
{
    return {taxable, tax, taxable + tax};
}

// Withholding (LINE_RITACC) lowers the total, any other type raises it, and LINE_IVA raises the
// tax as well. Taxable does not change, and a value that is not valid leaves all three alone.
void ApplyLine(Totals& totals, const SurchargeLine& line)
{
    if (!Valid(line.value))
        return;
    const COleCurrency value = ToCent(line.value);
    if (line.type == LINE_RITACC) {
        totals.total -= value;
        return;
    }
    totals.total += value;
    if (line.type == LINE_IVA)
        totals.tax += value;
}

// The result depends on the totals at the time of the call, thus on the lines already applied.
// From 100.00 and 22.00, a plain line of 5.00 makes BASE_TOTALE 127.00 while
// BASE_IMPONIBILE_IMPOSTA remains 122.00. An unknown base gives zero.
COleCurrency LineValue(const Totals& totals, int base, double percentage)
{
    switch (base) {
    case BASE_IMPONIBILE: return ToCent(MulCurrency(totals.taxable, percentage));
    case BASE_IMPOSTA: return ToCent(MulCurrency(totals.tax, percentage));
    case BASE_TOTALE: return ToCent(MulCurrency(totals.total, percentage));
    case BASE_IMPONIBILE_IMPOSTA: return ToCent(MulCurrency(totals.taxable + totals.tax, percentage));
    default: return Zero();
    }
}

// Works on its own copy of the totals. From 100.00 plus 22.00 of tax, a withholding of 20.00, a
// collection charge of 3.00 and an esenzBolli of 2.00 lead to 103.00.
Totals DocumentTotals(Totals totals, const std::array<SurchargeLine, kSurchargeLines>& lines, const Charges& charges)
{
    for (const SurchargeLine& line : lines)
        ApplyLine(totals, line);
    for (const COleCurrency* add : {&charges.trasporto, &charges.varie, &charges.incasso})
        if (Valid(*add))
            totals.total += ToCent(*add);
    if (Valid(charges.esenzBolli))
        totals.total -= ToCent(charges.esenzBolli);
    return totals;
}

int StoredLineType(const wchar_t* text)
{
    // Null is read as an empty text. The match is exact, case and full stops included; anything
    // else becomes LINE_NONE, whose value ApplyLine still adds to the total.
    const std::wstring kind(text ? text : L"");
    if (kind == L"Rit.Acc.")
        return LINE_RITACC;
    if (kind == L"Iva")
        return LINE_IVA;
    return LINE_NONE;
}

const VatFigures* DocumentFigures::Code(LONG idIva) const
{
    // Figures without a code do not match, even when 0 is asked for. The pointer returned leads
    // into codes and lasts only as long as that vector is left unchanged.
    for (const VatFigures& code : codes)
        if (code.idIva && *code.idIva == idIva)
            return &code;
    return nullptr;
}

DocumentFigures ComputeFigures(const std::vector<FigureRow>& rows, const FigureHeader& header, bool refuelling,
                               std::optional<double> cambio)
{
    DocumentFigures figures;
    figures.sums = SumRows(rows, refuelling, cambio);
    figures.codes = DiscountedCodes(figures.sums, header.scFinale);
    figures.header = header;
    // Lines and charges are converted in the copy kept in the result, before the totals use them.
    // The header passed in must therefore be unconverted: feeding figures.header back with the
    // same rate would convert it twice. The final discount is a fraction and needs no conversion.
    for (SurchargeLine& line : figures.header.lines)
        line.value = HeaderAmount(line.value, cambio);
    Charges& charges = figures.header.charges;
    for (COleCurrency* amount : {&charges.trasporto, &charges.varie, &charges.incasso, &charges.esenzBolli})
        *amount = HeaderAmount(*amount, cambio);
    figures.totals = DocumentTotals(FromCodes(figures.codes), figures.header.lines, figures.header.charges);
    return figures;
}

bool ReadFigureRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, std::vector<FigureRow>& rows)
{
    rows.clear();
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, RowsSql(invoice), {idDitta, idDocument}) != S_OK)
        return false;
    for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext())
        rows.push_back(ReadRow(q));
    return true;
}

RowSums SumDocumentRows(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice, bool refuelling,
                        std::optional<double> cambio)
{
    // Each row is summed as it is read: a long document's rows are never all held at once.
    RowSummer summer(refuelling, cambio);
    shvw::CBoundQuery q;
    // A query that does not open gives the same zero sums as a document without rows; a caller
    // that must tell them apart needs ReadFigureRows.
    if (shvw::OpenBound(q, session, RowsSql(invoice), {idDitta, idDocument}) == S_OK)
        for (HRESULT hr = q.MoveFirst(); hr == S_OK; hr = q.MoveNext())
            summer.Add(ReadRow(q));
    return summer.Finish();
}

namespace {

// The header's figures, and its causal (0 when it has none).
bool ReadHeaderOfFigures(db::CSession& session, LONG idDocument, bool invoice, FigureHeader& header, LONG& idCausale)
{
    const DocTable t = TableOf(invoice);
    // Table and key names cannot be bound as markers, so they come from the constants in TableOf.
    // The column numbers used below follow this list: 1 to 3 values, 4 to 6 types, 7 the discount,
    // 8 to 11 the charges, 12 the causal.
    const std::wstring sql = std::wstring(L"SELECT ValVal1, ValVal2, ValVal3, TipoVal1, TipoVal2, TipoVal3, ScFinale, "
                                          L"SpeseIncasso, SpeseTrasp, SpeseVarie, EsenzBolli, IDCausale FROM ") +
                             t.header + L" WHERE " + t.key + L" = ?";
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, sql.c_str(), {idDocument}) != S_OK || q.MoveFirst() != S_OK)
        return false;
    const auto amount = [&q](int col) {
        const auto value = Column<CURRENCY>(q, col);
        // An empty column becomes an amount that is not valid, which ApplyLine and DocumentTotals
        // then skip.
        return value ? COleCurrency(*value) : SurchargeLine::Invalid();
    };
    header = FigureHeader();
    for (int i = 0; i < kSurchargeLines; ++i) {
        header.lines[i].value = amount(1 + i);
        const auto text = Column<std::wstring>(q, 4 + i);
        header.lines[i].type = text ? StoredLineType(text->c_str()) : LINE_NONE;
    }
    header.scFinale = Column<double>(q, 7);
    header.charges.incasso = amount(8);
    header.charges.trasporto = amount(9);
    header.charges.varie = amount(10);
    header.charges.esenzBolli = amount(11);
    idCausale = Column<LONG>(q, 12).value_or(0);
    return true;
}

} // namespace

bool ReadFigureHeader(db::CSession& session, LONG idDocument, bool invoice, FigureHeader& header)
{
    LONG idCausale = 0;
    return ReadHeaderOfFigures(session, idDocument, invoice, header, idCausale);
}

bool RefuellingRows(db::CSession& session, LONG idCausale, bool invoice)
{
    const PartyKinds kinds = ReadPartyKinds(session, idCausale, invoice);
    // An invoice's refuelling causal counts only when its own row is there.
    return invoice ? kinds.automezzi && kinds.origin : kinds.automezzi;
}

bool ReadDocumentFigures(db::CSession& session, LONG idDitta, LONG idDocument, bool invoice,
                         std::optional<double> cambio, DocumentFigures& figures, std::optional<bool> refuelling)
{
    FigureHeader header;
    LONG idCausale = 0;
    std::vector<FigureRow> rows;
    if (!ReadHeaderOfFigures(session, idDocument, invoice, header, idCausale) ||
        !ReadFigureRows(session, idDitta, idDocument, invoice, rows))
        return false;
    // A caller that already knows the answer spares the queries on the causal.
    if (!refuelling)
        refuelling = RefuellingRows(session, idCausale, invoice);
    // Assigned after all reads succeeded, so a failure leaves the caller's figures as they were.
    figures = ComputeFigures(rows, header, *refuelling, cambio);
    return true;
}

std::optional<double> CurrencyRate(db::CSession& session, LONG idCambio)
{
    // No currency means no rate, and the amounts then pass through Convert unchanged.
    if (idCambio <= 0)
        return std::nullopt;
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, L"SELECT Valore FROM Cambi WHERE IDCambio = ?", {idCambio}) != S_OK ||
        q.MoveFirst() != S_OK)
        return std::nullopt;
    const std::optional<double> valore = Column<double>(q, 1);
    // A rate of 0 would turn every amount into nothing.
    return valore && *valore != 0 ? valore : std::nullopt;
}

// Tells whether the document table has a Cambio column. StoredRate and StoreRate ask this first,
// because a statement that names a missing column would fail.
bool KeepsRate(db::CSession& session, bool invoice)
{
    // A light look into the engine's catalogue: the schema rowset describes every column at
    // length, and a save or a print job asks this each time.
    const wchar_t* table = TableOf(invoice).header;
    shvw::CBoundQuery q;
    HRESULT hr = E_FAIL;
    switch (session.GetEngine()) {
    case db::Engine::SQLite:
        hr = shvw::OpenBound(q, session, L"SELECT name FROM pragma_table_info(?) WHERE name = 'Cambio' COLLATE NOCASE",
                             {std::wstring(table)});
        break;
    case db::Engine::PostgreSQL: {
        // PostgreSQL folds unquoted names to lower case, so the catalogue is searched for
        // "fatture" or "bolle" and for "cambio".
        std::wstring folded(table);
        std::transform(folded.begin(), folded.end(), folded.begin(), [](wchar_t c) { return std::towlower(c); });
        hr = shvw::OpenBound(q, session,
                             L"SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON "
                             L"c.oid = a.attrelid WHERE c.relname = ? AND a.attname = 'cambio' AND NOT "
                             L"a.attisdropped AND pg_catalog.pg_table_is_visible(c.oid)",
                             {folded});
        break;
    }
    default: {
        std::vector<db::SchemaColumn> columns;
        // A failure to list the columns counts as having no such column.
        if (FAILED(session.GetColumns(table, columns)))
            return false;
        return std::any_of(columns.begin(), columns.end(), [](const db::SchemaColumn& c) {
            std::string name = c.name;
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
            return name == "cambio";
        });
    }
    }
    // The catalogue queries return a row exactly when the column exists, so the first row settles
    // it.
    return hr == S_OK && q.MoveFirst() == S_OK;
}

std::optional<double> StoredRate(db::CSession& session, LONG idDocument, bool invoice)
{
    if (!KeepsRate(session, invoice))
        return std::nullopt;
    const DocTable t = TableOf(invoice);
    const std::wstring sql = std::wstring(L"SELECT Cambio FROM ") + t.header + L" WHERE " + t.key + L" = ?";
    shvw::CBoundQuery q;
    if (shvw::OpenBound(q, session, sql.c_str(), {idDocument}) != S_OK || q.MoveFirst() != S_OK)
        return std::nullopt;
    const std::optional<double> rate = Column<double>(q, 1);
    // A stored 0 counts as no rate, as it does in CurrencyRate.
    return rate && *rate != 0 ? rate : std::nullopt;
}

HRESULT StoreRate(db::CSession& session, LONG idDocument, bool invoice, std::optional<double> rate)
{
    // Without the column nothing is written and the result is still a success, so S_OK does not
    // prove that the rate was kept.
    if (!KeepsRate(session, invoice))
        return S_OK;
    const DocTable t = TableOf(invoice);
    // Without a rate NULL stands in the text itself, leaving one marker in place of two; the
    // values passed below must match that choice.
    const std::wstring sql = std::wstring(L"UPDATE ") + t.header + L" SET Cambio = " + (rate ? L"?" : L"NULL") +
                             L" WHERE " + t.key + L" = ?";
    return rate ? shvw::ExecuteBound(session, sql.c_str(), {*rate, idDocument})
                : shvw::ExecuteBound(session, sql.c_str(), {idDocument});
}

std::vector<COleCurrency> Instalments(const COleCurrency& total, int count)
{
    std::vector<COleCurrency> out;
    if (count <= 0)
        return out;
    // The share is rounded once and repeated; the last instalment takes whatever remains, so the
    // sum is exactly the total. With shares of 33.33, a total of 100.00 in three parts ends with
    // 33.34. A count of 1 returns the total as it is, and 0 or less gives an empty list.
    const COleCurrency share = ToCent(ConvertCurrency(total, static_cast<double>(count)));
    COleCurrency rest = total;
    for (int n = 1; n < count; ++n) {
        out.push_back(share);
        rest -= share;
    }
    out.push_back(rest);
    return out;
}

} // namespace docpages
