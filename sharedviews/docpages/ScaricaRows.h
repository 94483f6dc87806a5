// What the rows import reads and writes: the earlier delivery notes and accompanying invoices
// that delivered to the current document's origin party, with each row's quantity still left
// (its Qt less what links took from it), and the copy of a ticked row into the document with
// its link to the source.
#pragma once

#include "db/Session.h"
#include "win/currency.h"
#include "win/oledate.h"
#include "win/types.h"

#include <wx/string.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace docpages {

// The document being edited, as the import sees it.
struct ImportTarget {
    LONG idDitta = 0;
    bool invoice = false; // else a delivery note
    bool hasRecord = true;
    LONG idCausale = 0;
    LONG idDa = 0;
    COleDateTime data; // the reference date: the document's, or the caller's without a record
};

// One row still open of an earlier document, with the texts and figures the list shows.
struct ImportRow {
    LONG id = 0;
    int kind = 1; // 1 a delivery-note row, 2 an invoice row
    double left = 0;
    wxString text, um;
    bool amounts = false; // the price columns are shown
    COleCurrency prezzo, importo, sconti, imponibile, imposta, totale;

    // Moved, never copied, when the lists of thousands of rows grow. The toolkit's string has
    // no move of its own (a defaulted move copies its text): its texts are swapped.
    ImportRow() = default;
    ImportRow(const ImportRow&) = default;
    ImportRow(ImportRow&& o) noexcept { *this = std::move(o); }
    ImportRow& operator=(const ImportRow&) = default;
    ImportRow& operator=(ImportRow&& o) noexcept
    {
        id = o.id;
        kind = o.kind;
        left = o.left;
        text.swap(o.text);
        um.swap(o.um);
        amounts = o.amounts;
        prezzo = o.prezzo;
        importo = o.importo;
        sconti = o.sconti;
        imponibile = o.imponibile;
        imposta = o.imposta;
        totale = o.totale;
        return *this;
    }
};

struct ImportDocument {
    LONG id = 0;
    bool invoice = false;
    wxString text; // "D.D.T. N.…" or "Fattura N.…"
    COleDateTime data;
    std::vector<ImportRow> rows;

    ImportDocument() = default;
    ImportDocument(const ImportDocument&) = default;
    ImportDocument(ImportDocument&& o) noexcept { *this = std::move(o); }
    ImportDocument& operator=(const ImportDocument&) = default;
    ImportDocument& operator=(ImportDocument&& o) noexcept
    {
        id = o.id;
        invoice = o.invoice;
        text.swap(o.text);
        data = o.data;
        rows.swap(o.rows);
        return *this;
    }
};

// The causal of the current document: the origin kind (-1 unreadable) and whether it is to be
// invoiced (always for an invoice). S_OK, or the failing result (E_FAIL without a causal row).
HRESULT ReadImportCausal(db::CSession& session, const ImportTarget& target, int& tipoDa, bool& fatturare);

// The earlier documents to the origin party dated up to the reference date, delivery notes
// first, each with its rows of the allowed articles that have a quantity left (documents
// without such rows left out). S_OK or the failing result of a documents statement.
HRESULT ReadImportable(db::CSession& session, const ImportTarget& target, int tipoDa, bool fatturare,
                       const std::set<LONG>& articles, std::vector<ImportDocument>& out);

// Copies an earlier row into the document with the quantity taken and links it to its source
// (TipoDa 2 or 3); prices, VAT, commission and discounts only when `prices`. `key` receives the
// new row's id. S_FALSE when the source row is gone (nothing written), else S_OK or the failing
// result.
HRESULT ImportRowInto(db::CSession& session, bool invoice, LONG idDoc, LONG idSource, int kind, double qt, bool prices,
                      LONG& key);

} // namespace docpages
