// Writing one row of a delivery note or invoice: the two tables name the document's and the
// vehicle's (or site's) columns differently, the rest of the row is shared.
#pragma once

#include "data/DocumentRowColumns.h"
#include "db/Session.h"

namespace docpages {

// A row of the document with its vehicle or site.
struct NewDocRow {
    MOVIMENTI::DocumentRowColumns cols;
    LONG idVehicle = 0;
    DBSTATUS idVehicleStatus = DBSTATUS_S_ISNULL;
};

// Inserts the row into the document `idDoc` (the document key is set here) and gives its new key.
HRESULT InsertDocRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG& key);
// Inserts the row together with its link from a source row of kind `tipoDa` carrying `qt`: both
// or neither. `key` receives the new row's id.
HRESULT InsertLinkedRow(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                        short tipoDa, double qt, LONG& key);
// The same without a savepoint of its own, for a caller whose savepoint takes back all its rows
// together on a failure.
HRESULT InsertRowAndLink(db::CSession& session, bool invoice, LONG idDoc, const NewDocRow& row, LONG idSource,
                         short tipoDa, double qt, LONG& key);

// Reads the row by its key into `row`: S_OK when found, S_FALSE when absent, else the failure.
HRESULT ReadDocRow(db::CSession& session, bool invoice, LONG key, NewDocRow& row);
// Rewrites the row of this key with `row` (the document it belongs to stays).
HRESULT UpdateDocRow(db::CSession& session, bool invoice, LONG key, const NewDocRow& row);

} // namespace docpages
