// The texts a customer or supplier template prints: the page fields (page number and count,
// row and record counts) and the fields of one customer or supplier record, by the print
// field number of the catalogue (Stampe). Plain functions over a record and a page state, so
// that the register views only walk the template's objects and draw them.
#pragma once

#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "db/Session.h"

#include <wx/image.h>
#include <wx/string.h>

#include <memory>

namespace registers {

// Where a data field lies in the template being printed.
enum class PrintPlace {
    Card,     // a card template: one record per page
    ListBody, // a list template's body band: the record rows
    ListBand, // a list template's header or footer band
};

// The page being printed.
struct PrintPageState {
    int page = 1;    // from 1
    int pages = 1;   // the page count
    int perPage = 0; // records per page of a list template
    int records = 0; // records printed in the whole job
};

// One field's value: known is false for a number outside the table asked. A photo field sets
// photo; its image is null when the record has no photo.
struct PrintFieldValue {
    bool known = false;
    wxString text;
    bool photo = false;
    std::unique_ptr<wxImage> image;
};

// Page fields 41 to 45 and 47; row is the field's row number in a list body.
PrintFieldValue PageFieldValue(LONG field, PrintPlace place, const PrintPageState& state, UINT row = 0);
// The records on the page (field 44).
int RecordsOnPage(const PrintPageState& state);

// Customer fields 100 to 174 and supplier fields 200 to 258 of the record the set stands on;
// the lookups run on session within the company idDitta. A null column gives an empty text.
PrintFieldValue ClienteFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CClientiSet& set, LONG field);
PrintFieldValue FornitoreFieldValue(db::CSession& session, long idDitta, const ANAGRAFICHE::CFornitoriSet& set,
                                    LONG field);

} // namespace registers
