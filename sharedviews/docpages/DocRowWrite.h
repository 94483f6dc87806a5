// Writing one row of a delivery note or invoice: the two tables name the document's and the
// vehicle's (or site's) columns differently, the rest of the row is shared.
#pragma once

#include "data/DocumentRowColumns.h"
#include "db/Session.h"

#include <memory>

namespace MOVIMENTI {
class CSottoFattureSet;
class CSottoBolleSet;
} // namespace MOVIMENTI

namespace docpages {

// A row of the document with its vehicle or site.
struct NewDocRow {
    MOVIMENTI::DocumentRowColumns cols;
    LONG idVehicle = 0;
    DBSTATUS idVehicleStatus = DBSTATUS_S_ISNULL;
};

// Rows written one after another into one document through one set of its rows, opened at the
// first and kept open: a document made from others writes hundreds of rows at once.
class CDocRowWriter {
public:
    CDocRowWriter(db::CSession& session, bool invoice, LONG idDoc);
    ~CDocRowWriter();
    CDocRowWriter(const CDocRowWriter&) = delete;
    CDocRowWriter& operator=(const CDocRowWriter&) = delete;

    // Inserts the row (the document key is set here) and gives its new key.
    HRESULT Insert(const NewDocRow& row, LONG& key);
    // Inserts the row and its link from a source row of kind `tipoDa` carrying `qt`, in the
    // caller's savepoint: a failure between the two leaves the row for the caller to take back.
    HRESULT InsertWithLink(const NewDocRow& row, LONG idSource, short tipoDa, double qt, LONG& key);

private:
    db::CSession& m_session;
    bool m_invoice;
    LONG m_idDoc;
    std::unique_ptr<MOVIMENTI::CSottoFattureSet> m_invoiceRows;
    std::unique_ptr<MOVIMENTI::CSottoBolleSet> m_noteRows;
    std::unique_ptr<db::Statement> m_link; // the link's insert, prepared at the first
};

// Inserts the row into the document `idDoc` (the document key is set here) and gives its new key.
HRESULT InsertDocRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG& key);
// Inserts the row together with its link from a source row of kind `tipoDa` carrying `qt`: both
// or neither. `key` receives the new row's id.
HRESULT InsertLinkedRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                        short tipoDa, double qt, LONG& key);
// Reads the row by its key into `row`: S_OK when found, S_FALSE when absent, else the failure.
HRESULT ReadDocRow(db::CSession& session, bool invoice, LONG key, NewDocRow& row);
// Rewrites the row of this key with `row` (the document it belongs to stays).
HRESULT UpdateDocRow(db::CSession& session, bool invoice, LONG key, const NewDocRow& row);

} // namespace docpages
