/*
 * Gives the text of each numbered field on a printed delivery note or invoice. ReadMovementFields
 * reads the header, summary row, parties and rows once into a shared Document, computes the
 * amounts, and returns one function for the header's fields and, if asked, one for each row's.
 * These translate an invoice's field number to the delivery note's with NoteFieldOf and pass it to
 * HeadValue or RowValue, so both kinds share one numbering. Towns, banks, units and the like are
 * read only when a field asks for them, through PrintLookups, which keeps each answer for the
 * later documents of the same job.
 */
#include "docviews/MovementPrint.h"

#include "ListViewEx.h"
#include "Lookups.h"
#include "docpages/DocFigures.h"
#include "docviews/DocSummary.h"
#include "registers/RegisterList.h"

#include "db/DateText.h"
#include "utl/Format.h"
#include "win/oledate.h"

#include <array>
#include <memory>
#include <string>

namespace docviews {

namespace {

using registers::PrintFieldValue;

// ---- the tables of the two documents ----------------------------------------------------------

struct MovementTables {
    const char* head;     // "Bolle"
    const char* key;      // "IDBolla"
    const char* rows;     // "SottoBolle"
    const char* rowKey;   // "IDSottoBolla"
    const char* summary;  // "AppBolle"
    const char* vehicle;  // the rows' vehicle (or site) column
    LONG firstField;      // 600
};

const MovementTables& TablesOf(MovementKind kind)
{
    // The tables are static, so callers can hold the returned reference as long as they like.
    static const MovementTables note{"Bolle", "IDBolla", "SottoBolle", "IDSottoBolla", "AppBolle", "IDAutoCant", 600};
    static const MovementTables invoice{"Fatture", "IDFattura", "SottoFatture", "IDSottoFattura", "AppFatture",
                                        "IDAutomezzo", 800};
    return kind == MovementKind::Note ? note : invoice;
}

// ---- columns read by bound statements -----------------------------------------------------------

enum class Type { Text, Integer, Real, Money, Date };

// One column's value; `set` false for a null.
struct Cell {
    bool set = false;
    wxString text;
    long integer = 0;
    double real = 0;
    COleCurrency money;
    DATE date = 0;
};

Cell ReadCell(db::Statement& st, int col, Type type)
{
    // Only the member matching the column's type is filled; the others keep their defaults. Code
    // that uses a value directly must test `set` first, since a null integer reads as 0.
    Cell cell;
    if (st.IsNull(col))
        return cell;
    cell.set = true;
    switch (type) {
    case Type::Text: cell.text = registers::ColumnText(st, col); break;
    case Type::Integer: cell.integer = static_cast<long>(st.GetInt(col)); break;
    case Type::Real: cell.real = st.GetDouble(col); break;
    case Type::Money: cell.money = COleCurrency::FromScaled(st.GetCurrency(col)); break;
    case Type::Date: {
        DBTIMESTAMP stamp{};
        // A date that cannot be read or converted counts as unset and so prints as blank.
        cell.set = st.GetDate(col, stamp) && db::TimestampToOleDate(stamp, cell.date);
        break;
    }
    }
    return cell;
}

struct Column {
    const char* name;
    Type type;
};

std::string ColumnList(const std::string& table, const Column* columns, size_t count)
{
    // A name that already has a dot is left alone; the others get the table in front. For
    // SottoBolle, "Qt" and "Iva.Valore" give "SottoBolle.Qt, Iva.Valore". The prefix is needed
    // because joined tables share column names such as IDIva and Descrizione.
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i ? ", " : "") + (std::string(columns[i].name).find('.') == std::string::npos ? table + "." : "") +
                columns[i].name;
    return list;
}

template <size_t N>
std::array<Cell, N> ReadCells(db::Statement& st, const std::array<Column, N>& columns)
{
    // Cells are read by position, so the statement must select exactly these columns in this
    // order; ColumnList over the same array sees to that.
    std::array<Cell, N> cells;
    for (size_t i = 0; i < N; ++i)
        cells[i] = ReadCell(st, static_cast<int>(i), columns[i].type);
    return cells;
}

// The first row of a single-value query on one bound key; unset when it fails or finds nothing.
Cell QueryCell(db::CSession& session, const std::string& sql, long key, Type type)
{
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, sql, {registers::IntParam(key)});
    // A failed query, a missing row and a null value all come back as the same unset cell.
    if (!st || st->MoveNext() != S_OK)
        return {};
    return ReadCell(*st, 0, type);
}

// "RagSoc Nome" of a carrier, "Cognome Nome" of an agent: the first, then " " and the second
// when it is set.
wxString TwoNames(db::CSession& session, const std::string& sql, long key)
{
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, sql, {registers::IntParam(key)});
    // Without a row the name is empty, and the caller's memo keeps that answer too.
    if (!st || st->MoveNext() != S_OK)
        return wxString();
    wxString text = registers::ColumnText(*st, 0);
    if (!st->IsNull(1))
        text += " " + registers::ColumnText(*st, 1);
    return text;
}

// ---- the document's header ------------------------------------------------------------------

enum Head { hNumero, hData, hDescrizione, hIDCausale, hIDDa, hIDA, hIDPagamento, hScFinale, hIDAgente, hRagSocDest,
            hIndirDest, hNomeDest, hIDComDest, hCauTra, hPorto, hMezzo, hIDVettore1, hIDVettore2, hDataRitMerce1,
            hDataRitMerce2, hAspetto, hNumColli, hDataTrasp, hIDBancaApp, hContoBanca, hSpeseTrasp, hSpeseIncasso,
            hSpeseVarie, hEsenzBolli, hPesoKg, hNotes, hValuta, hValVal1, hValVal2, hValVal3, hTipoVal1, hTipoVal2,
            hTipoVal3, kHeadColumns };

// The entries must stand in the order of the Head enumerators: cells are stored by position here
// and fetched by enumerator. A new column goes into both at the same place. An entry left out
// would still compile, as the array would be filled up with a null name at its end.
constexpr std::array<Column, kHeadColumns> kHead{{
    {"Numero", Type::Text}, {"Data", Type::Date}, {"Descrizione", Type::Text}, {"IDCausale", Type::Integer},
    {"IDDa", Type::Integer}, {"IDA", Type::Integer}, {"IDPagamento", Type::Integer}, {"ScFinale", Type::Real},
    {"IDAgente", Type::Integer}, {"RagSocDest", Type::Text}, {"IndirDest", Type::Text}, {"NomeDest", Type::Text},
    {"IDComDest", Type::Integer}, {"CauTra", Type::Text}, {"Porto", Type::Text}, {"Mezzo", Type::Integer},
    {"IDVettore1", Type::Integer}, {"IDVettore2", Type::Integer}, {"DataRitMerce1", Type::Date},
    {"DataRitMerce2", Type::Date}, {"Aspetto", Type::Text}, {"NumColli", Type::Integer}, {"DataTrasp", Type::Date},
    {"IDBancaApp", Type::Integer}, {"ContoBanca", Type::Text}, {"SpeseTrasp", Type::Money},
    {"SpeseIncasso", Type::Money}, {"SpeseVarie", Type::Money}, {"EsenzBolli", Type::Money}, {"PesoKg", Type::Real},
    {"Notes", Type::Text}, {"Valuta", Type::Integer}, {"ValVal1", Type::Money}, {"ValVal2", Type::Money},
    {"ValVal3", Type::Money}, {"TipoVal1", Type::Text}, {"TipoVal2", Type::Text}, {"TipoVal3", Type::Text},
}};

// ---- its rows -----------------------------------------------------------------------------------

enum RowColumn { rIDArticolo, rIDVariante, rIDUM, rQt, rIDIva, rPrezzo, rSconto1, rSconto2, rSconto3, rProvvigione,
                 rNumLotto, rVehicle, rDescrizione, rIvaFound, rIvaValore, rIvaDitta, rArtCodice, rArtCodForn,
                 rArtDescrizione, kRowColumns };

std::array<Column, kRowColumns> RowColumns(const MovementTables& t)
{
    // Same order as the RowColumn enumerators. A function and not a constant because the vehicle
    // column's name depends on the document: IDAutoCant on a note, IDAutomezzo on an invoice.
    // Iva.IDIva is selected beside the row's own IDIva because it is null when the join finds no
    // code, which is what rIvaFound tells.
    return {{
        {"IDArticolo", Type::Integer}, {"IDVariante", Type::Integer}, {"IDUM", Type::Integer}, {"Qt", Type::Real},
        {"IDIva", Type::Integer}, {"Prezzo", Type::Money}, {"Sconto1", Type::Real}, {"Sconto2", Type::Real},
        {"Sconto3", Type::Real}, {"Provvigione", Type::Real}, {"NumLotto", Type::Text}, {t.vehicle, Type::Integer},
        {"Descrizione", Type::Text}, {"Iva.IDIva", Type::Integer}, {"Iva.Valore", Type::Real},
        {"Iva.IDDitta", Type::Integer}, {"Articoli.Codice", Type::Text}, {"Articoli.CodForn", Type::Text},
        {"Articoli.Descrizione", Type::Text},
    }};
}

using RowCells = std::array<Cell, kRowColumns>;

// The rows in row order with their VAT code's rate (the code of any company, as the summary
// statements join it) and their article's codes and description (a variant's are looked up
// apart).
std::string RowsSql(const MovementTables& t)
{
    const std::array<Column, kRowColumns> columns = RowColumns(t);
    const std::string rows = t.rows;
    // Both joins are left joins, so a row without a VAT code or an article still prints. The
    // company test on Articoli stands in the join's condition for the same reason: in the WHERE
    // clause it would drop the rows that have no article.
    return "SELECT " + ColumnList(rows, columns.data(), columns.size()) + " FROM " + rows + " LEFT JOIN Iva ON " +
           rows + ".IDIva = Iva.IDIva LEFT JOIN Articoli ON " + rows +
           ".IDArticolo = Articoli.IDArticolo AND Articoli.IDDitta > 0 WHERE " + rows + "." + t.key + " = ? ORDER BY " +
           rows + "." + t.rowKey;
}

// The rows of RowsSql; empty optional when they cannot be read.
std::optional<std::vector<RowCells>> ReadRows(db::CSession& session, const MovementTables& t, long id)
{
    const std::array<Column, kRowColumns> columns = RowColumns(t);
    const std::unique_ptr<db::Statement> st = registers::RunBound(session, RowsSql(t), {registers::IntParam(id)});
    if (!st)
        return std::nullopt;
    std::vector<RowCells> out;
    while (st->MoveNext() == S_OK)
        out.push_back(ReadCells(*st, columns));
    return out;
}

// The amounts of one row, as the document's figures take them (docpages/DocFigures): gross =
// price × quantity, the discounts in cascade on the net (none where the rows keep vehicle
// readings in them), the VAT at the rate of the row's code when it is the company's, and the
// commission on the net; in the currency the document is shown in.
using RowAmounts = docpages::RowFigures;

wxString IvaField(db::CSession& session, PrintLookups& lookups, long idIva, long idDitta, int n)
{
    // The company is passed to the read but is not part of the memo's key, so one PrintLookups
    // must serve a single company.
    return lookups.Get('I', idIva, n, [&] { return CListViewEx::GetIvaField(session, idIva, idDitta, n); });
}

docpages::FigureRow StoredRow(const RowCells& row, long idDitta)
{
    docpages::FigureRow stored;
    if (row[rPrezzo].set)
        stored.prezzo = row[rPrezzo].money;
    // A null column stays an unset optional, so that a missing quantity or discount is not taken
    // for a stored 0.
    const auto real = [&row](RowColumn c) { return row[c].set ? std::optional<double>(row[c].real) : std::nullopt; };
    stored.qt = real(rQt);
    stored.sconti = {real(rSconto1), real(rSconto2), real(rSconto3)};
    stored.provvigione = real(rProvvigione);
    if (row[rIDIva].set)
        stored.idIva = row[rIDIva].integer;
    // The join finds a code whatever company it belongs to; its rate counts for the row's VAT only
    // when the code is this company's. MakeSummary is wider and averages the rates of all codes
    // found.
    if (row[rIvaFound].set && row[rIvaDitta].set && row[rIvaDitta].integer == idDitta)
        stored.aliquota = real(rIvaValore);
    return stored;
}

// ---- the averages of the summary statements -----------------------------------------------------

struct Average {
    // Averages as SQL's AVG does: unset values are left out of the count, so 10, null and 20 give
    // 15. With no value at all the result is unset and prints as blank, not as 0.
    double sum = 0;
    int count = 0;
    void Add(const Cell& c) { Add(c.set, c.real); }
    void Add(bool set, double value)
    {
        if (set) {
            sum += value;
            ++count;
        }
    }
    std::optional<double> Value() const { return count ? std::optional<double>(sum / count) : std::nullopt; }
};

std::optional<double> Times(std::optional<double> a, std::optional<double> b)
{
    return a && b ? std::optional<double>(*a * *b) : std::nullopt;
}
std::optional<double> Minus(std::optional<double> a, std::optional<double> b)
{
    return a && b ? std::optional<double>(*a - *b) : std::nullopt;
}

// The average row amount and the cascade of the average discounts on it: Tot1 = TotRow × Sc1,
// Tot2 = (TotRow − Tot1) × Sc2, Tot3 = (TotRow − (Tot1 + Tot2)) × Sc3, a term unset when any of
// its parts is (as SQL's nulls go).
struct Cascade {
    std::optional<double> totRow, tot1, tot2, tot3;
};

Cascade MakeCascade(const Average& rowAmount, const Average (&discounts)[3])
{
    // Discounts are fractions. With an average row of 100 and average discounts of 0.10, 0.05 and
    // 0.02: tot1 is 10, tot2 is (100 - 10) × 0.05 = 4.5, and tot3 is (100 - 14.5) × 0.02 = 1.71.
    // If no row has a second discount, tot2 is unset, and tot3 with it even when a third discount
    // exists.
    Cascade c;
    c.totRow = rowAmount.Value();
    c.tot1 = Times(c.totRow, discounts[0].Value());
    c.tot2 = Times(Minus(c.totRow, c.tot1), discounts[1].Value());
    std::optional<double> first = c.tot1 && c.tot2 ? std::optional<double>(*c.tot1 + *c.tot2) : std::nullopt;
    c.tot3 = Times(Minus(c.totRow, first), discounts[2].Value());
    return c;
}

// The values of the summary statements over the rows: the averages of commission and discounts
// over all rows, the cascade over all rows and over the rows whose VAT code is found (with the
// average rate of those), and the total discount of the rows.
struct Summary {
    std::optional<double> provvigione, sconto[3];
    Cascade all, withVat;
    std::optional<double> vatRate;
    COleCurrency discounts = COleCurrency::FromScaled(0); // in the document's currency
};

Summary MakeSummary(const std::vector<RowCells>& rows, const std::vector<RowAmounts>& amounts)
{
    Average provvigione, amount, vatAmount, vatRate;
    Average discounts[3], vatDiscounts[3];
    Summary s;
    // Row r and amounts[r] are the same document row, so both vectors must have the same length;
    // ReadDocument fills them together.
    for (size_t r = 0; r < rows.size(); ++r) {
        const RowCells& row = rows[r];
        provvigione.Add(row[rProvvigione]);
        // A row lacking quantity or price is left out of the average amount, where counting it as
        // 0 would pull the average down. Its discounts and commission still count in their own
        // averages.
        const bool priced = row[rQt].set && row[rPrezzo].set;
        const double rowAmount = priced ? row[rQt].real * row[rPrezzo].money.ToDouble() : 0;
        amount.Add(priced, rowAmount);
        // Any company's code counts here. The rows that have one feed a second set of averages,
        // used for the VAT of field 685.
        const bool vat = row[rIvaFound].set;
        if (vat) {
            vatAmount.Add(priced, rowAmount);
            vatRate.Add(row[rIvaValore]);
        }
        const RowColumn columns[] = {rSconto1, rSconto2, rSconto3};
        for (int i = 0; i < 3; ++i) {
            discounts[i].Add(row[columns[i]]);
            if (vat)
                vatDiscounts[i].Add(row[columns[i]]);
        }
        // The row's discounts are already in the currency the document is shown in, while the
        // averages above are built from stored prices. That is why HeadValue prints this sum with
        // Money and the averages with Amount, which converts; swapping them would convert twice or
        // not at all.
        s.discounts += amounts[r].discounts;
    }
    s.provvigione = provvigione.Value();
    for (int i = 0; i < 3; ++i)
        s.sconto[i] = discounts[i].Value();
    s.all = MakeCascade(amount, discounts);
    s.withVat = MakeCascade(vatAmount, vatDiscounts);
    s.vatRate = vatRate.Value();
    return s;
}

// ---- the document read for printing -------------------------------------------------------------

using Party = PrintLookups::PartyTexts;

// The customer (customer true) or supplier of the company, by its bound key.
Party ReadParty(db::CSession& session, bool customer, long idDitta, long id)
{
    const std::string table = customer ? "Clienti" : "Fornitori";
    const std::string sql = "SELECT CodFisc, PartIva, Indirizzo, IDComune FROM " + table + " WHERE " +
                            (customer ? "IDCliente" : "IDFornitore") + " = ? AND IDDitta = ?";
    Party party;
    const std::unique_ptr<db::Statement> st =
        registers::RunBound(session, sql, {registers::IntParam(id), registers::IntParam(idDitta)});
    // The company is part of the condition, so a key belonging to another company finds nothing
    // and the party's texts stay empty.
    if (!st || st->MoveNext() != S_OK)
        return party;
    party.codFisc = registers::ColumnText(*st, 0);
    party.partIva = registers::ColumnText(*st, 1);
    party.indirizzo = registers::ColumnText(*st, 2);
    // The town's key stays unset when the column is null, and PartyTown then prints nothing
    // without a look-up.
    if (!st->IsNull(3))
        party.idComune = static_cast<long>(st->GetInt(3));
    return party;
}

// The origin's party record for origin kinds 1 (customer) and 2 (supplier), the destination's
// for destination kinds 0 (customer) and 1 (supplier); each read once a print job.
Party JobParty(db::CSession& session, PrintLookups& lookups, long idDitta, bool customer, long id)
{
    // Customers and suppliers are numbered in separate tables, so the flag goes into the memo's
    // key with the number.
    return lookups.Party(customer, id, [&] { return ReadParty(session, customer, idDitta, id); });
}
Party OriginParty(db::CSession& session, PrintLookups& lookups, long idDitta, int tipoDa, const Cell& idDa)
{
    // The other origins, such as a warehouse, a vehicle or a site, have no customer or supplier
    // record to read.
    if (!idDa.set || (tipoDa != 1 && tipoDa != 2))
        return {};
    return JobParty(session, lookups, idDitta, tipoDa == 1, idDa.integer);
}
Party DestinationParty(db::CSession& session, PrintLookups& lookups, long idDitta, int tipoA, const Cell& idA)
{
    // Destination kinds run one lower than origin kinds, which begin with the initial stock load:
    // a customer is 0 here and 1 as an origin. The two numberings must not be mixed.
    if (!idA.set || (tipoA != 0 && tipoA != 1))
        return {};
    return JobParty(session, lookups, idDitta, tipoA == 0, idA.integer);
}

struct Document {
    MovementKind kind;
    // Held by value, so the readers handed out do not refer to the caller's session object.
    // Mutable because the field helpers take the document as const, while the look-ups need a
    // session they can use.
    mutable db::CSession session; // the lookups of a field read through it
    // Shared ownership keeps the memo alive for as long as any reader of the document is.
    std::shared_ptr<PrintLookups> lookups;
    long idDitta = 0;
    long id = 0;
    std::array<Cell, kHeadColumns> head;
    MovementContext context;
    Party origin, destination;
    Cell causale, da, a, imponibile, imposta, totale; // the summary row
    Summary summary;
    // The rate the amounts are shown in when the document asks for its party's currency (Valuta
    // 0): the one it was saved with, today's for a document saved without one; and its figures
    // in that currency.
    std::optional<double> cambio;
    docpages::DocumentFigures figures;
};

// An amount of the document's currency as it shows it, with the currency's text.
wxString Money(const Document& doc, const COleCurrency& amount)
{
    // No conversion here: it takes amounts that already are in the shown currency, such as those
    // of FigureOfRow and ComputeFigures. Stored amounts go through Amount.
    return FormatCurrency(amount, doc.context.currency);
}

// A stored amount (system currency) as the document shows it: converted into the party's
// currency when the document asks for it, with the currency's text.
wxString Amount(const Document& doc, COleCurrency amount)
{
    // A stored 100.00 at a rate of 1.10 becomes 110.00. Without a rate, or with an amount that is
    // not valid, the value goes on unchanged.
    if (doc.cambio && amount.GetStatus() == COleCurrency::valid)
        amount = MulCurrency(amount, *doc.cambio);
    return Money(doc, amount);
}
wxString Amount(const Document& doc, const Cell& cell)
{
    return cell.set ? Amount(doc, cell.money) : wxString();
}
wxString Amount(const Document& doc, std::optional<double> value)
{
    // The computed average becomes a currency value first and is converted after, on the same path
    // as a stored amount.
    return value ? Amount(doc, COleCurrency::FromDouble(*value)) : wxString();
}
wxString Rate(const Cell& cell)
{
    // Rate and Number print the same value in two forms, as fields 609 and 717 do with the final
    // discount; only the second argument of FormatNumber differs.
    return cell.set ? FormatNumber(cell.real, 1) : wxString();
}
wxString Rate(std::optional<double> value)
{
    return value ? FormatNumber(*value, 1) : wxString();
}
wxString Number(const Cell& cell)
{
    return cell.set ? FormatNumber(cell.real, 0) : wxString();
}
wxString Number(std::optional<double> value)
{
    return value ? FormatNumber(*value, 0) : wxString();
}
// Two-digit parts joined by `separator`, as "%d/%m/%Y" and "%H.%M.%S" write them; written here
// digit by digit, since a page of a print job asks for several of them per document.
wxString Joined(int first, int second, int third, wchar_t separator, int thirdWidth)
{
    // The longest text asked for, a date such as 05/03/2024, takes 10 of the 16 characters.
    wchar_t text[16];
    int n = 0;
    const auto put = [&](int value, int width) {
        wchar_t digits[12];
        int count = 0;
        // Digits come out last one first, are padded with zeros up to the width, and are then
        // copied backwards: 7 at width 2 is collected as "7", "0" and written "07". The loop runs
        // at least once, so that 0 gives a digit too.
        do {
            digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
            value /= 10;
        } while (value > 0 && count < 11);
        for (; count < width; ++count)
            digits[count] = L'0';
        while (count > 0)
            text[n++] = digits[--count];
    };
    put(first, 2);
    text[n++] = separator;
    put(second, 2);
    text[n++] = separator;
    put(third, thirdWidth);
    // The buffer is not terminated, so its length goes with it.
    return wxString(text, static_cast<size_t>(n));
}

wxString DayMonthYear(const Cell& cell)
{
    OleDateParts p;
    return cell.set && OleDateToParts(cell.date, p) ? Joined(p.day, p.month, p.year, L'/', 4) : wxString();
}
wxString LongDate(const Cell& cell)
{
    return cell.set ? FormatDate(cell.date) : wxString();
}
wxString Time(const Cell& cell)
{
    OleDateParts p;
    // Dots separate the parts: five past two in the afternoon prints as 14.05.00.
    return cell.set && OleDateToParts(cell.date, p) ? Joined(p.hour, p.minute, p.second, L'.', 2) : wxString();
}
wxString Text(const Cell& cell)
{
    return cell.set ? cell.text : wxString();
}

wxString OriginLabel(int kind)
{
    static const char* const labels[] = {"Carico Iniziale Magazzino", "Cliente", "Fornitore", "Magazzino", "Automezzo",
                                         "Cantiere"};
    // A kind outside the list, such as one that could not be determined, prints nothing.
    return kind >= 0 && kind < 6 ? wxString(labels[kind]) : wxString();
}
wxString DestinationLabel(int kind)
{
    static const char* const labels[] = {"Cliente", "Fornitore", "Magazzino", "Automezzo", "Cantiere"};
    return kind >= 0 && kind < 5 ? wxString(labels[kind]) : wxString();
}

wxString MezzoText(const Cell& mezzo)
{
    if (!mezzo.set)
        return wxString();
    switch (mezzo.integer) {
    case 1: return "Destinatario";
    case 2: return "Mittente";
    case 3: return "Vettore";
    default: return wxString();
    }
}

// Fields marked "not refuelling" and "refuelling only" print on a delivery note by its flag;
// an invoice has none and prints them all.
bool NotRefuelling(const Document& doc)
{
    return doc.kind == MovementKind::Invoice || !doc.context.refuelling;
}

PrintFieldValue Known(wxString text)
{
    // `known` tells a field that exists but has no text, which prints blank, from a number this
    // document does not have, for which a default value is returned.
    PrintFieldValue value;
    value.known = true;
    value.text = std::move(text);
    return value;
}

// The look-ups of a document's fields, through the print job's memo.
wxString TownField(const Document& doc, long id, int n)
{
    // The letter stands for the table in the memo's key, since the same id and field number occur
    // in several. A new look-up needs a letter of its own: I, C, P, B, U, A, S, D and F are taken,
    // and a shared one would hand out the other table's texts.
    return doc.lookups->Get('C', id, n, [&] { return CListViewEx::GetComField(doc.session, id, n); });
}
wxString PaymentField(const Document& doc, long id, int n)
{
    return doc.lookups->Get('P', id, n, [&] { return CListViewEx::GetPagField(doc.session, id, doc.idDitta, n); });
}
wxString BankField(const Document& doc, long id, int n)
{
    return doc.lookups->Get('B', id, n, [&] { return CListViewEx::GetBanField(doc.session, id, n); });
}
wxString UnitField(const Document& doc, long id, int n)
{
    return doc.lookups->Get('U', id, n, [&] { return CListViewEx::GetUMField(doc.session, id, n); });
}
wxString VehicleField(const Document& doc, long id, int n)
{
    return doc.lookups->Get('A', id, n, [&] { return CListViewEx::GetAutoField(doc.session, id, doc.idDitta, n); });
}
wxString SiteField(const Document& doc, long id, int n)
{
    return doc.lookups->Get('S', id, n, [&] { return CListViewEx::GetCantField(doc.session, id, n); });
}
wxString AgentName(const Document& doc, long id)
{
    // Both names make one text, so the field number in the key is simply 0.
    return doc.lookups->Get('D', id, 0, [&] {
        return TwoNames(doc.session, "SELECT Cognome, Nome FROM Dipendenti WHERE IDDipendente = ?", id);
    });
}
wxString CarrierName(const Document& doc, long id)
{
    return doc.lookups->Get('F', id, 0, [&] {
        return TwoNames(doc.session, "SELECT RagSoc, Nome FROM Fornitori WHERE IDFornitore = ?", id);
    });
}

wxString PartyTown(const Document& doc, const Party& party, int n)
{
    return party.idComune ? TownField(doc, *party.idComune, n) : wxString();
}

// The header's fields by their delivery-note number; unknown for a row field or another number.
PrintFieldValue HeadValue(Document& doc, LONG field)
{
    const auto& h = doc.head;
    // `field` is a delivery-note number even for an invoice, as the reader has translated it. The
    // numbers handled here and those in RowValue must not overlap and must agree with
    // IsNoteRowField, which decides which of the two is called.
    const bool notRefuelling = NotRefuelling(doc);
    const Summary& s = doc.summary;
    switch (field) {
    case 600: return Known(Text(h[hNumero]));
    case 601: return Known(DayMonthYear(h[hData]));
    case 602: return Known(Text(h[hDescrizione]));
    // The texts come from the summary row, but each prints only if the header itself has the
    // matching key.
    case 603: return Known(h[hIDCausale].set ? Text(doc.causale) : wxString());
    case 604: return Known(h[hIDDa].set ? Text(doc.da) : wxString());
    case 605: return Known(h[hIDCausale].set ? OriginLabel(doc.context.tipoDa) : wxString());
    case 606: return Known(h[hIDA].set ? Text(doc.a) : wxString());
    case 607: return Known(h[hIDCausale].set ? DestinationLabel(doc.context.tipoA) : wxString());
    // Two fields of the same payment terms: 608 prints the look-up's field 2, and 709 its field 1.
    case 608:
    case 709:
        return Known(h[hIDPagamento].set
                         ? PaymentField(doc, h[hIDPagamento].integer, field == 608 ? 2 : 1)
                         : wxString());
    case 609: return Known(Rate(h[hScFinale]));
    case 717: return Known(Number(h[hScFinale]));
    case 610:
        return Known(h[hIDAgente].set ? AgentName(doc, h[hIDAgente].integer) : wxString());
    case 611: return Known(Text(h[hRagSocDest]));
    case 612: return Known(Text(h[hIndirDest]));
    case 613: return Known(Text(h[hNomeDest]));
    // The look-up's fields count from 1, so 614 asks for town field 1 and 617 for field 4. The
    // ranges below subtract in the same way: 634 is bank field 1 and 642 bank field 9.
    case 614: case 615: case 616: case 617:
        return Known(h[hIDComDest].set ? TownField(doc, h[hIDComDest].integer, field - 613) : wxString());
    case 618: return Known(Text(h[hCauTra]));
    case 619: return Known(Text(h[hPorto]));
    case 620: return Known(MezzoText(h[hMezzo]));
    // The three marks do not follow the order of the stored values: 621 is ticked for 2 (sender),
    // 622 for 1 (recipient) and 623 for 3 (carrier).
    case 621: return Known(registers::PrintMark(h[hMezzo].set ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL, h[hMezzo].integer == 2));
    case 622: return Known(registers::PrintMark(h[hMezzo].set ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL, h[hMezzo].integer == 1));
    case 623: return Known(registers::PrintMark(h[hMezzo].set ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL, h[hMezzo].integer == 3));
    case 624:
    case 625: {
        const Cell& carrier = h[field == 624 ? hIDVettore1 : hIDVettore2];
        return Known(carrier.set ? CarrierName(doc, carrier.integer) : wxString());
    }
    case 626: return Known(DayMonthYear(h[hDataRitMerce1]));
    case 627: return Known(LongDate(h[hDataRitMerce1]));
    case 628: return Known(DayMonthYear(h[hDataRitMerce2]));
    case 629: return Known(LongDate(h[hDataRitMerce2]));
    case 630: return Known(Text(h[hAspetto]));
    case 631: return Known(h[hNumColli].set ? FormatInteger(h[hNumColli].integer) : wxString());
    case 632: return Known(DayMonthYear(h[hDataTrasp]));
    case 633: return Known(LongDate(h[hDataTrasp]));
    case 634: case 635: case 636: case 637: case 638: case 639: case 640: case 641: case 642:
        return Known(h[hIDBancaApp].set ? BankField(doc, h[hIDBancaApp].integer, field - 633) : wxString());
    case 643: return Known(Text(h[hContoBanca]));
    case 644: return Known(Amount(doc, h[hSpeseTrasp]));
    case 645: return Known(Amount(doc, h[hSpeseIncasso]));
    case 646: return Known(Amount(doc, h[hSpeseVarie]));
    case 647: return Known(Amount(doc, h[hEsenzBolli]));
    case 648: return Known(Number(h[hPesoKg]));
    case 649: return Known(Text(h[hNotes]));
    // The average commission prints only on a document with an agent; its plain form, 718, also
    // stays blank on a refuelling note.
    case 672: return Known(h[hIDAgente].set ? Rate(s.provvigione) : wxString());
    case 718: return Known(h[hIDAgente].set && notRefuelling ? Number(s.provvigione) : wxString());
    // The third discount is 677, not 675: 675, 676 and 678 are the three discount amounts.
    case 673: return Known(notRefuelling ? Rate(s.sconto[0]) : wxString());
    case 674: return Known(notRefuelling ? Rate(s.sconto[1]) : wxString());
    case 677: return Known(notRefuelling ? Rate(s.sconto[2]) : wxString());
    case 719: return Known(notRefuelling ? Number(s.sconto[0]) : wxString());
    case 720: return Known(notRefuelling ? Number(s.sconto[1]) : wxString());
    case 721: return Known(notRefuelling ? Number(s.sconto[2]) : wxString());
    // These come from the averages of stored prices, so they still have to be converted.
    case 675: return Known(notRefuelling ? Amount(doc, s.all.tot1) : wxString());
    case 676: return Known(notRefuelling ? Amount(doc, s.all.tot2) : wxString());
    case 678: return Known(notRefuelling ? Amount(doc, s.all.tot3) : wxString());
    // The rows' discounts as they are taken off: the sum of gross minus net.
    case 679: return Known(notRefuelling ? Money(doc, s.discounts) : wxString());
    // In the party's currency the totals come from the converted rows, so that the page adds up;
    // otherwise from the summary row as it was stored.
    case 680: return Known(doc.cambio ? Money(doc, doc.figures.totals.taxable) : Amount(doc, doc.imponibile));
    case 681: return Known(doc.cambio ? Money(doc, doc.figures.totals.tax) : Amount(doc, doc.imposta));
    case 682: return Known(doc.cambio ? Money(doc, doc.figures.totals.total) : Amount(doc, doc.totale));
    // Collection, transport and other charges are added as stored and converted once at the end,
    // so that rounding happens a single time. EsenzBolli is not part of the sum.
    case 683: {
        COleCurrency total = COleCurrency::FromScaled(0);
        for (Head column : {hSpeseIncasso, hSpeseTrasp, hSpeseVarie})
            if (h[column].set)
                total += h[column].money;
        return Known(Amount(doc, total));
    }
    case 684: return Known(Rate(s.vatRate));
    case 722: return Known(Number(s.vatRate));
    case 685: {
        // (TotRow − Tot1 − Tot2 − Tot3) × IVM over the rows whose VAT code is found, each term
        // when it is set, the product only with a rate.
        const Cascade& c = s.withVat;
        // With an average row of 100, discounts of 10 and 4.5, no third one and a rate of 0.22,
        // the result is (100 - 14.5) × 0.22 = 18.81. Unset terms count as 0 here, but without a
        // rate the field is blank.
        if (!s.vatRate)
            return Known(wxString());
        double base = c.totRow.value_or(0);
        for (const std::optional<double>& term : {c.tot1, c.tot2, c.tot3})
            base -= term.value_or(0);
        return Known(Amount(doc, base * *s.vatRate));
    }
    case 686: return Known(doc.origin.codFisc);
    case 687: return Known(doc.destination.codFisc);
    case 688: return Known(doc.origin.partIva);
    case 689: return Known(doc.destination.partIva);
    case 690: return Known(doc.origin.indirizzo);
    case 691: return Known(doc.destination.indirizzo);
    // Each party has four town fields: 692 to 695 are fields 1 to 4 of the origin's town, 696 to
    // 699 those of the destination's.
    case 692: case 693: case 694: case 695: return Known(PartyTown(doc, doc.origin, field - 691));
    case 696: case 697: case 698: case 699: return Known(PartyTown(doc, doc.destination, field - 695));
    case 700: return Known(LongDate(h[hData]));
    case 701: return Known(Time(h[hDataRitMerce1]));
    case 702: return Known(Time(h[hDataRitMerce2]));
    case 703: return Known(Time(h[hDataTrasp]));
    default: return {};
    }
}

// One row's texts, read with its article, unit, VAT code and vehicle or site.
struct RowDocument {
    // Every row holds the whole document, so a row's reader goes on working after the header's
    // reader is gone.
    std::shared_ptr<Document> doc;
    RowCells row;
    RowAmounts amounts;
    wxString code, supplierCode, description;
};

PrintFieldValue RowValue(RowDocument& r, LONG field)
{
    const Document& doc = *r.doc;
    db::CSession& session = r.doc->session;
    const RowCells& row = r.row;
    const RowAmounts& a = r.amounts;
    const bool notRefuelling = NotRefuelling(doc);
    // Not the opposite of notRefuelling: on an invoice both are true and both groups of fields
    // print, while on a note exactly one of them does.
    const bool refuellingOnly = doc.kind == MovementKind::Invoice || doc.context.refuelling;
    const bool priced = row[rQt].set && row[rPrezzo].set;
    // The rows keep vehicle and site in a single column. It is read as a vehicle on an invoice or
    // a refuelling note, and as a site on any other note, so of `vehicle` and `site` at most one
    // gives a text.
    const auto vehicle = [&](int n) {
        return refuellingOnly && row[rVehicle].set
                   ? VehicleField(doc, row[rVehicle].integer, n)
                   : wxString();
    };
    const auto site = [&](int n) {
        return doc.kind == MovementKind::Note && notRefuelling && row[rVehicle].set
                   ? SiteField(doc, row[rVehicle].integer, n)
                   : wxString();
    };
    const auto iva = [&](int n) {
        return row[rIDIva].set ? IvaField(session, *doc.lookups, row[rIDIva].integer, doc.idDitta, n) : wxString();
    };
    const auto unit = [&](int n) {
        return row[rIDUM].set ? UnitField(doc, row[rIDUM].integer, n) : wxString();
    };
    // The flag chooses between the discount's rate and the amount it takes off. The amounts come
    // from FigureOfRow, already in the shown currency, so they go to Money.
    const auto discount = [&](RowColumn column, const COleCurrency& amount, bool asAmount) {
        if (!notRefuelling || !row[column].set)
            return wxString();
        return asAmount ? Money(doc, amount) : Rate(row[column]);
    };
    switch (field) {
    // A row without an article prints its own description.
    case 650: return Known(row[rIDArticolo].set ? r.description : Text(row[rDescrizione]));
    case 651: return Known(vehicle(2));
    case 652: return Known(unit(1));
    case 711: return Known(unit(2));
    case 653: return Known(Number(row[rQt]));
    case 654: return Known(iva(3));
    case 712: return Known(iva(1));
    case 713: return Known(iva(4));
    case 655: return Known(row[rIDIva].set ? Money(doc, a.vat) : wxString());
    case 656: return Known(row[rPrezzo].set ? Money(doc, a.price) : wxString());
    case 657: return Known(discount(rSconto1, a.discount[0], false));
    case 658: return Known(discount(rSconto1, a.discount[0], true));
    case 659: return Known(discount(rSconto2, a.discount[1], false));
    case 660: return Known(discount(rSconto2, a.discount[1], true));
    case 661: return Known(discount(rSconto3, a.discount[2], false));
    case 662: return Known(discount(rSconto3, a.discount[2], true));
    // The same column as 714. On a refuelling note it is not a discount and prints only here; on
    // any other note it prints only as 714; an invoice prints both.
    case 663: return Known(refuellingOnly ? Number(row[rSconto1]) : wxString());
    case 664: return Known(notRefuelling ? Number(row[rProvvigione]) : wxString());
    case 665: return Known(notRefuelling ? Rate(row[rProvvigione]) : wxString());
    case 666: return Known(notRefuelling && row[rProvvigione].set ? Money(doc, a.commission) : wxString());
    case 667: return Known(Text(row[rNumLotto]));
    case 668: return Known(priced ? Money(doc, a.gross) : wxString());
    // What the discounts take off together: gross less net, so that the row adds up.
    case 669: return Known(notRefuelling && row[rSconto1].set ? Money(doc, a.discounts) : wxString());
    case 670: return Known(priced ? Money(doc, a.net) : wxString());
    // Needs a VAT code besides price and quantity: a row without one leaves the field blank and
    // does not repeat the net.
    case 671: return Known(priced && row[rIDIva].set ? Money(doc, a.net + a.vat) : wxString());
    case 704: return Known(row[rIDArticolo].set ? r.code : wxString());
    case 705: return Known(row[rIDArticolo].set ? r.supplierCode : wxString());
    case 706: return Known(site(2));
    case 707: return Known(vehicle(1));
    case 708: return Known(site(1));
    case 710: return Known(vehicle(3));
    case 714: return Known(notRefuelling ? Number(row[rSconto1]) : wxString());
    case 715: return Known(notRefuelling ? Number(row[rSconto2]) : wxString());
    case 716: return Known(notRefuelling ? Number(row[rSconto3]) : wxString());
    default: return {};
    }
}

// The causal's kind (Causali.Tipo), or -1.
int CausalTipo(db::CSession& session, long idCausale)
{
    const Cell tipo = QueryCell(session, "SELECT Tipo FROM Causali WHERE IDCausale = ?", idCausale, Type::Integer);
    return tipo.set ? static_cast<int>(tipo.integer) : -1;
}

// CauMag's origin and destination kinds of a warehouse causal.
void WarehouseKinds(db::CSession& session, long idCausale, MovementContext& context)
{
    const std::unique_ptr<db::Statement> st =
        registers::RunBound(session, "SELECT TipoDa, TipoA FROM CauMag WHERE IDCausale = ?", {registers::IntParam(idCausale)});
    // With no row, or a null in a column, the kinds in `context` stay as they were.
    if (!st || st->MoveNext() != S_OK)
        return;
    if (!st->IsNull(0))
        context.tipoDa = static_cast<int>(st->GetInt(0));
    if (!st->IsNull(1))
        context.tipoA = static_cast<int>(st->GetInt(1));
}

void NoteKinds(db::CSession& session, long idCausale, MovementContext& context)
{
    switch (CausalTipo(session, idCausale)) {
    case 1: WarehouseKinds(session, idCausale, context); break;
    case 3: {
        // The two flags serve different ends: `refuelling` chooses which fields print, while
        // `refuellingRows` tells the figures that the discount columns hold no discounts.
        context.refuelling = context.refuellingRows = true;
        const Cell magFor = QueryCell(session, "SELECT MagFor FROM CauAuto WHERE IDCausale = ?", idCausale, Type::Integer);
        // The origin is a warehouse (3) when MagFor is set and not 0, otherwise a supplier (2). A
        // supplier then also decides the document's currency in ReadMovementContext.
        context.tipoDa = magFor.set && magFor.integer != 0 ? 3 : 2;
        break;
    }
    default: break;
    }
}

void InvoiceKinds(db::CSession& session, long idCausale, MovementContext& context)
{
    const std::unique_ptr<db::Statement> st = registers::RunBound(
        session, "SELECT TipoFatt, IDCauMag FROM CauFatt WHERE IDCausale = ?", {registers::IntParam(idCausale)});
    // Without an invoicing kind nothing can be derived, and the context keeps its defaults.
    if (!st || st->MoveNext() != S_OK || st->IsNull(0))
        return;
    const int tipoFatt = static_cast<int>(st->GetInt(0));
    const long idCauMag = st->IsNull(1) ? 0 : static_cast<long>(st->GetInt(1));
    switch (tipoFatt) {
    case 0:
    case 3: { // from delivery notes, or a plain invoice: IDCauMag is the direction
        const PartyDirection direction = InvoicePartyDirection(tipoFatt, idCauMag);
        context.tipoDa = direction.tipoDa;
        context.tipoA = direction.tipoA;
        break;
    }
    case 1:
        // For this kind IDCauMag is the key of a warehouse causal and not a direction, so the
        // parties are read as for a note. `refuelling` is left alone, since NotRefuelling lets an
        // invoice print all its fields anyway.
        WarehouseKinds(session, idCauMag, context);
        context.refuellingRows = docpages::RefuellingRows(session, idCausale, true);
        break;
    default: break;
    }
}

} // namespace

bool IsNoteRowField(LONG noteField)
{
    // Row and header numbers interleave: 672 to 703, 709 and 717 to 722 belong to the header.
    // These ranges must match the cases of RowValue, because a field sent to the wrong function
    // comes back as unknown.
    return (noteField >= 650 && noteField <= 671) || (noteField >= 704 && noteField <= 708) ||
           (noteField >= 710 && noteField <= 716);
}

LONG NoteFieldOf(MovementKind kind, LONG field)
{
    // Returns 0 for a number the document does not have; the readers treat that as an unknown
    // field.
    if (kind == MovementKind::Note)
        return field >= 600 && field <= 722 ? field : 0;
    // Up to 905 the invoice's numbers are the note's plus 200, so 800 is 600 and 905 is 705. An
    // invoice has no site fields, 706 and 708, so the numbering closes up after that: 906 is 707,
    // 907 is 709 and 920 is 722.
    if (field >= 800 && field <= 905)
        return field - 200;
    if (field == 906)
        return 707;
    if (field >= 907 && field <= 920)
        return field - 198;
    return 0;
}

MovementContext ReadMovementContext(MovementKind kind, db::CSession& session, long idDitta, long idCausale,
                                    std::optional<long> idDa, std::optional<long> idA)
{
    MovementContext context;
    if (kind == MovementKind::Note)
        NoteKinds(session, idCausale, context);
    else
        InvoiceKinds(session, idCausale, context);
    // The currency of the party whose kind chose it, looked up with that party's own key.
    std::optional<long> party;
    bool customer = false;
    // The origin is asked first, so if both ends are a customer or supplier, the origin's currency
    // is used. An origin of such a kind but without a key leaves the currency empty; the
    // destination is not tried in its place.
    if (context.tipoDa == 1 || context.tipoDa == 2) {
        party = idDa;
        customer = context.tipoDa == 1;
    } else if (context.tipoA == 0 || context.tipoA == 1) {
        party = idA;
        customer = context.tipoA == 0;
    }
    if (party) {
        // A copy, because the look-up writes the currency's key over the party's.
        long key = *party;
        context.currency = FindValutaEx(key, customer, &session, idDitta);
        // Not found: the lookup leaves the party's key where the currency's would be.
        context.currencyKey = context.currency.empty() ? 0 : key;
    }
    return context;
}

namespace {

// The summary row's texts and amounts, read with the header; each unset when the row is missing.
constexpr std::array<Column, 6> kSummary{{{"Causale", Type::Text}, {"Da", Type::Text}, {"A", Type::Text},
                                         {"Imponibile", Type::Money}, {"Imposta", Type::Money},
                                         {"Totale", Type::Money}}};

// The header with its summary row, in one statement.
std::string HeaderSql(const MovementTables& t, bool keepsRate)
{
    // ReadDocument counts on this order: the header's columns, then the rate if kept, then the
    // summary's. Cambio is named only where the column exists, as the statement would fail without
    // it. The left join lets a document without a summary row be read, with those cells unset.
    return "SELECT " + ColumnList(t.head, kHead.data(), kHead.size()) +
           (keepsRate ? ", " + std::string(t.head) + ".Cambio" : std::string()) + ", " +
           ColumnList(t.summary, kSummary.data(), kSummary.size()) + " FROM " + t.head + " LEFT JOIN " + t.summary +
           " ON " + t.summary + "." + t.key + " = " + t.head + "." + t.key + " WHERE " + t.head + "." + t.key + " = ?";
}

// The surcharge lines, the final discount and the charges of the header.
docpages::FigureHeader FigureHeaderOf(const std::array<Cell, kHeadColumns>& h)
{
    docpages::FigureHeader header;
    // A null amount is passed on as invalid and not as 0, so the computation can tell a missing
    // amount from a stored zero.
    const auto amount = [&h](Head column) {
        return h[column].set ? h[column].money : docpages::SurchargeLine::Invalid();
    };
    const Head values[] = {hValVal1, hValVal2, hValVal3}, kinds[] = {hTipoVal1, hTipoVal2, hTipoVal3};
    // Value and kind are paired by index: ValVal1 belongs to TipoVal1, and so on. A line without a
    // kind becomes LINE_NONE.
    for (int i = 0; i < docpages::kSurchargeLines; ++i) {
        header.lines[i].value = amount(values[i]);
        header.lines[i].type =
            h[kinds[i]].set ? docpages::StoredLineType(h[kinds[i]].text.wc_str()) : docpages::LINE_NONE;
    }
    if (h[hScFinale].set)
        header.scFinale = h[hScFinale].real;
    header.charges.trasporto = amount(hSpeseTrasp);
    header.charges.incasso = amount(hSpeseIncasso);
    header.charges.varie = amount(hSpeseVarie);
    header.charges.esenzBolli = amount(hEsenzBolli);
    return header;
}

// The document with its context, parties, summary row and the values over its rows (`rows`:
// them, empty when they cannot be read); null when the document cannot be read.
std::shared_ptr<Document> ReadDocument(MovementKind kind, db::CSession& session, long idDitta, long id,
                                       std::shared_ptr<PrintLookups> lookups, std::vector<RowCells>& rows,
                                       std::vector<RowAmounts>& amounts)
{
    const MovementTables& t = TablesOf(kind);
    // Without a shared memo the document gets one of its own, so the look-ups below need no test
    // for null.
    if (!lookups)
        lookups = std::make_shared<PrintLookups>();
    // The rate of the document's save comes with its header, where the database keeps it.
    const bool invoice = kind == MovementKind::Invoice;
    // Whether the column exists is asked once per memo and kind of document; the answer shapes the
    // statement and the position of every cell after the header.
    const bool keepsRate = lookups->KeepsRate(invoice, [&] { return docpages::KeepsRate(session, invoice); });
    const std::unique_ptr<db::Statement> st =
        registers::RunBound(session, HeaderSql(t, keepsRate), {registers::IntParam(id)});
    if (!st || st->MoveNext() != S_OK)
        return nullptr;
    std::vector<Cell> cells;
    for (size_t i = 0; i < kHead.size(); ++i)
        cells.push_back(ReadCell(*st, static_cast<int>(i), kHead[i].type));
    if (keepsRate)
        cells.push_back(ReadCell(*st, kHeadColumns, Type::Real));
    // The number of cells read so far is also the next column's position, so the optional rate
    // needs no case of its own. The 38 header columns are 0 to 37; the summary starts at 39 with
    // the rate at 38, or at 38 without it.
    for (size_t i = 0; i < kSummary.size(); ++i)
        cells.push_back(ReadCell(*st, static_cast<int>(cells.size()), kSummary[i].type));
    auto doc = std::make_shared<Document>();
    doc->kind = kind;
    doc->session = session;
    doc->lookups = std::move(lookups);
    doc->idDitta = idDitta;
    doc->id = id;
    std::copy(cells.begin(), cells.begin() + kHeadColumns, doc->head.begin());
    const Cell storedRate = keepsRate ? cells[kHeadColumns] : Cell();
    const auto key = [](const Cell& c) { return c.set ? std::optional<long>(c.integer) : std::nullopt; };
    // Without a causal the context keeps its defaults, and no currency is looked up.
    if (doc->head[hIDCausale].set) {
        const long idCausale = doc->head[hIDCausale].integer;
        const std::optional<long> idDa = key(doc->head[hIDDa]), idA = key(doc->head[hIDA]);
        doc->context = doc->lookups->Context(
            kind, idCausale, idDa, idA, [&] { return ReadMovementContext(kind, session, idDitta, idCausale, idDa, idA); });
    }
    // Comes after the context, whose kinds decide whether there is a party to read at all.
    doc->origin = OriginParty(session, *doc->lookups, idDitta, doc->context.tipoDa, doc->head[hIDDa]);
    doc->destination = DestinationParty(session, *doc->lookups, idDitta, doc->context.tipoA, doc->head[hIDA]);
    const Cell* summary = cells.data() + kHeadColumns + (keepsRate ? 1 : 0);
    // Same order as kSummary.
    Cell* targets[] = {&doc->causale, &doc->da, &doc->a, &doc->imponibile, &doc->imposta, &doc->totale};
    for (size_t i = 0; i < kSummary.size(); ++i)
        *targets[i] = summary[i];
    // A null Valuta counts like 0. The rate stays unset, and no amount is converted, when Valuta
    // is anything else or the party's currency was not found.
    if (!(doc->head[hValuta].set && doc->head[hValuta].integer != 0) && doc->context.currencyKey > 0) {
        // A stored rate of 0 is taken as none, since it would turn every amount into 0. Today's
        // rate then comes from the memo, so all such documents of a job use the same one.
        if (storedRate.set && storedRate.real != 0)
            doc->cambio = storedRate.real;
        else
            doc->cambio = doc->lookups->Rate(doc->context.currencyKey, [&] {
                return docpages::CurrencyRate(session, doc->context.currencyKey);
            });
    }
    rows.clear();
    // When the rows cannot be read the document still prints, with its header and no rows.
    if (std::optional<std::vector<RowCells>> read = ReadRows(session, t, id))
        rows = std::move(*read);
    std::vector<docpages::FigureRow> stored;
    amounts.clear();
    // Needs the context and the rate settled above. Each pass adds one entry to both vectors, so
    // amounts[i] belongs to rows[i].
    for (const RowCells& row : rows) {
        stored.push_back(StoredRow(row, idDitta));
        amounts.push_back(docpages::FigureOfRow(stored.back(), doc->context.refuellingRows, doc->cambio));
    }
    // The totals in the party's currency from the converted rows.
    if (doc->cambio)
        doc->figures =
            docpages::ComputeFigures(stored, FigureHeaderOf(doc->head), doc->context.refuellingRows, doc->cambio);
    doc->summary = MakeSummary(rows, amounts);
    return doc;
}

PrintFieldReader RowReader(const std::shared_ptr<Document>& doc, const RowCells& row, const RowAmounts& amounts)
{
    auto r = std::make_shared<RowDocument>();
    r->doc = doc;
    r->row = row;
    r->amounts = amounts;
    // A variant that is null or not above 0 means the plain article, whose texts the row statement
    // has already joined in; this saves a query for each such row.
    if (row[rIDArticolo].set && !(row[rIDVariante].set && row[rIDVariante].integer > 0)) {
        // The article's own texts came with the row.
        r->code = Text(row[rArtCodice]);
        r->supplierCode = Text(row[rArtCodForn]);
        r->description = Text(row[rArtDescrizione]);
    } else if (row[rIDArticolo].set) {
        const long article = row[rIDArticolo].integer, variant = row[rIDVariante].integer;
        const PrintLookups::ArticleTexts& texts = doc->lookups->Article(article, variant, [&] {
            // Units and weight are results the look-up also delivers, but only the three texts are
            // kept.
            PrintLookups::ArticleTexts t;
            long unit1 = 0, unit2 = 0;
            float weight = 0;
            GetArtInfo(&doc->session, article, variant, t.code, t.supplierCode, t.description, unit1, unit2, weight);
            return t;
        });
        r->code = texts.code;
        r->supplierCode = texts.supplierCode;
        r->description = texts.description;
    }
    // The function holds the row by shared pointer, so copies of it share one row. Nothing is
    // formatted until a field is asked for.
    return [r](LONG field) {
        const LONG note = NoteFieldOf(r->doc->kind, field);
        // A header field asked of a row is reported as unknown, so that the caller can try the
        // header's reader.
        if (note == 0 || !IsNoteRowField(note))
            return PrintFieldValue{};
        return RowValue(*r, note);
    };
}

} // namespace

wxString PrintLookups::Get(char table, long id, int field, const std::function<wxString()>& read)
{
    // The read runs only the first time a key is asked for. Its answer is kept even when empty, so
    // a missing record costs one query per job, and a change in the database during the job is not
    // seen.
    const auto key = std::make_tuple(table, id, field);
    auto found = m_values.find(key);
    if (found == m_values.end())
        found = m_values.emplace(key, read()).first;
    return found->second;
}

bool PrintLookups::KeepsRate(bool invoice, const std::function<bool()>& read)
{
    // One entry for notes and one for invoices. The optional tells "not asked yet" from an answer
    // of false, which would otherwise be asked again for every document.
    std::optional<bool>& known = m_keepsRate[invoice ? 1 : 0];
    if (!known)
        known = read();
    return *known;
}

const MovementContext& PrintLookups::Context(MovementKind kind, long idCausale, std::optional<long> idDa,
                                             std::optional<long> idA, const std::function<MovementContext()>& read)
{
    // The parties are part of the key because the context includes the currency, which depends on
    // them and not on the causal alone.
    const auto key = std::make_tuple(static_cast<int>(kind), idCausale, idDa, idA);
    auto found = m_contexts.find(key);
    if (found == m_contexts.end())
        found = m_contexts.emplace(key, read()).first;
    return found->second;
}

const PrintLookups::PartyTexts& PrintLookups::Party(bool customer, long id, const std::function<PartyTexts()>& read)
{
    // The flag keeps customer 5 and supplier 5 apart.
    const auto key = std::make_pair(customer, id);
    auto found = m_parties.find(key);
    if (found == m_parties.end())
        found = m_parties.emplace(key, read()).first;
    return found->second;
}

std::optional<double> PrintLookups::Rate(long idCambio, const std::function<std::optional<double>()>& read)
{
    // A rate that could not be found is remembered as unset and is not asked for again.
    auto found = m_rates.find(idCambio);
    if (found == m_rates.end())
        found = m_rates.emplace(idCambio, read()).first;
    return found->second;
}

const PrintLookups::ArticleTexts& PrintLookups::Article(long id, long variant, const std::function<ArticleTexts()>& read)
{
    // The variant is part of the key, since each variant of an article can have its own codes and
    // description.
    const auto key = std::make_pair(id, variant);
    auto found = m_articles.find(key);
    if (found == m_articles.end())
        found = m_articles.emplace(key, read()).first;
    return found->second;
}

MovementStatements ReadMovementStatements(MovementKind kind, bool keepsRate)
{
    const MovementTables& t = TablesOf(kind);
    // Built by the same functions ReadDocument uses, so these are the very statements a print runs
    // for the same `keepsRate`.
    return {HeaderSql(t, keepsRate), RowsSql(t)};
}

PrintFieldReader ReadMovementFields(MovementKind kind, db::CSession& session, long idDitta, long id,
                                    std::vector<PrintFieldReader>* rows, std::shared_ptr<PrintLookups> lookups)
{
    std::vector<RowCells> rowCells;
    std::vector<RowAmounts> amounts;
    std::shared_ptr<Document> doc = ReadDocument(kind, session, idDitta, id, std::move(lookups), rowCells, amounts);
    // An empty function tells the caller that the document could not be read, so it must be tested
    // before it is called. `rows` is then left untouched.
    if (!doc)
        return {};
    // A null `rows` only skips the row readers: the rows themselves have been read in any case,
    // because the header's averages and converted totals come from them.
    if (rows) {
        rows->clear();
        for (size_t r = 0; r < rowCells.size(); ++r)
            rows->push_back(RowReader(doc, rowCells[r], amounts[r]));
    }
    // The captured pointer keeps the document alive as long as the caller holds this function.
    return [doc](LONG field) {
        const LONG note = NoteFieldOf(doc->kind, field);
        // The counterpart of the test in RowReader: a row's field is unknown to the header, so
        // each number is answered by one kind of reader only.
        if (note == 0 || IsNoteRowField(note))
            return PrintFieldValue{};
        return HeadValue(*doc, note);
    };
}

} // namespace docviews
