// The copy of the base tables into a new shared database: the municipalities, banks, ISTAT
// codes, currencies and the print-field catalogue, read from the model database and
// inserted row by row with bound values, in transactions of a few hundred rows. A row the
// new database refuses is reported and skipped; the user may stop between rows, and what
// was inserted until then stays.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>

namespace db {
class CSession;
}

namespace shvw::conn {

// Rows inserted between two commits.
constexpr int kCopyBatchRows = 250;

struct CopyHooks {
    // A table starts: its progress text ("Inizializzazione tabella comuni" ...); the bar is at 0.
    std::function<void(const wxString& text)> onTable;
    // The bar's position (0 to 10000) after a row.
    std::function<void(int pos)> onProgress;
    // A row was refused: the statement as the user reads it, values written as literals.
    std::function<void(const wxString& statement)> onRowFailed;
    // After each row: true stops the whole copy.
    std::function<bool()> afterRow;
    // For tests: true takes the row's insert (the statement as shown) as refused.
    std::function<bool(const wxString& statement)> refused;
};

enum class CopyEnd { Done, Stopped };

// The name case of towns, regions, banks and descriptions: blanks trimmed at both ends,
// every character after the first in lower case, the first as it is.
wxString NameCase(const wxString& text);

// Copies the five base tables from the model to the new database. Nothing it meets makes
// it fail: a table that cannot be read is skipped.
CopyEnd CopyBaseTables(db::CSession& model, db::CSession& target, const CopyHooks& hooks);

} // namespace shvw::conn
