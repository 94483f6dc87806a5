// The print fields of a delivery note (600 to 722) and of an invoice (800 to 920): the document,
// its causal and parties, consignee, transport, bank, expenses, summary and averages, and its
// rows (gross, discounts, net, VAT, commission). One table for both documents: an invoice's
// field is the delivery note's field of the same place. Everything a document needs is read
// once per printed document, so that the views only walk the template and draw it.
#pragma once

#include "docviews/OrderPrint.h"

#include "win/currency.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace docviews {

enum class MovementKind { Note, Invoice };

// What is worked out once per document: the kinds of its two parties (origin 0 initial load,
// 1 customer, 2 supplier, 3 warehouse, 4 vehicle, 5 site; destination 0 customer, 1 supplier,
// 2 warehouse, 3 vehicle, 4 site; -1 none), refuelling (delivery notes only), and the currency
// of the party whose kind chose it (text and exchange key, empty and 0 when none).
struct MovementContext {
    int tipoDa = -1;
    int tipoA = -1;
    bool refuelling = false;
    // The rows keep vehicle readings in their discount columns (a refuelling note, an
    // accompanying invoice of a refuelling causal): their amounts take no discount off.
    bool refuellingRows = false;
    wxString currency;
    long currencyKey = 0;
};

MovementContext ReadMovementContext(MovementKind kind, db::CSession& session, long idDitta, long idCausale,
                                    std::optional<long> idDa, std::optional<long> idA);

// The delivery-note field of an invoice field (806 -> 606, 906 -> 707, 907 -> 709); the number
// itself for a delivery note. 0 for a number outside the document's table.
LONG NoteFieldOf(MovementKind kind, LONG field);

// Whether a delivery-note field number is one of a row's (the others are the header's).
bool IsNoteRowField(LONG noteField);

// The looked-up texts of a print job (a VAT code's, a unit's, a town's, a bank's fields, an
// agent's or carrier's name, an article's codes), each read once: the documents printed together
// mostly share them, and each field would otherwise be one more query.
class PrintLookups {
public:
    wxString Get(char table, long id, int field, const std::function<wxString()>& read);

    struct ArticleTexts {
        wxString code, supplierCode, description;
    };
    // An article's (or its variant's) codes and description.
    const ArticleTexts& Article(long id, long variant, const std::function<ArticleTexts()>& read);

    // Whether the database keeps the documents' exchange rate (delivery notes or invoices), read
    // once a job.
    bool KeepsRate(bool invoice, const std::function<bool()>& read);

    // The context of a document of this kind, causal and parties: the documents of a job mostly
    // share their causal and their party.
    const MovementContext& Context(MovementKind kind, long idCausale, std::optional<long> idDa, std::optional<long> idA,
                                   const std::function<MovementContext()>& read);

    // A customer's or supplier's fields that a document prints.
    struct PartyTexts {
        wxString codFisc, partIva, indirizzo;
        std::optional<long> idComune;
    };
    const PartyTexts& Party(bool customer, long id, const std::function<PartyTexts()>& read);

    // Today's rate of a currency.
    std::optional<double> Rate(long idCambio, const std::function<std::optional<double>()>& read);

private:
    std::map<std::tuple<char, long, int>, wxString> m_values;
    std::map<std::pair<long, long>, ArticleTexts> m_articles;
    std::optional<bool> m_keepsRate[2];
    std::map<std::tuple<int, long, std::optional<long>, std::optional<long>>, MovementContext> m_contexts;
    std::map<std::pair<bool, long>, PartyTexts> m_parties;
    std::map<long, std::optional<double>> m_rates;
};

// The two statements a printed document is read by, each on the document's key: its header with
// its summary row (the header's columns, its stored rate when the database keeps one, then the
// summary's Causale, Da, A, Imponibile, Imposta, Totale), and its rows in row order with their
// VAT code and article. A hand-written reader of the same documents sends the same texts.
struct MovementStatements {
    std::string header, rows;
};
MovementStatements ReadMovementStatements(MovementKind kind, bool keepsRate);

// The fields of the document `id` (its rows' fields are unknown); empty when it cannot be read.
// With `rows`, also the fields of its rows in row order (none when they cannot be read). The
// look-ups go through `lookups` when given (the print job's), else through the document's own.
PrintFieldReader ReadMovementFields(MovementKind kind, db::CSession& session, long idDitta, long id,
                                    std::vector<PrintFieldReader>* rows = nullptr,
                                    std::shared_ptr<PrintLookups> lookups = nullptr);

} // namespace docviews
