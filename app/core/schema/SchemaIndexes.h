// The indexes of the current schema on a database made before some of them were added.
#pragma once

#include "core/schema/Schema.h"

#include <wx/string.h>

#include <string_view>
#include <vector>

namespace db {
class CSession;
}

namespace schema {

// What the making of a unique index removed, and where the removed rows were kept.
struct RemovedRepeats {
    // In: the folder of the file that keeps the removed rows (made when missing), and how the
    // file names the database (its path, or the server's database).
    wxString folder;
    wxString database;
    // Out: the file, and each visit cleaned, as the user knows it (plant, date, document).
    wxString file;
    std::vector<wxString> visits;
};

// The file, in `folder`, that keeps the rows removed.
wxString RemovedRepeatsFile(const wxString& folder);
// What the user is told, once, after visits were cleaned; empty when none was.
wxString RemovedRepeatsMessage(const RemovedRepeats& removed);

// Creates every index of the current schema that the database open on the session lacks
// (found by name, without regard to case), after MakeIndexesUnique. An index changes no
// result, so a failure is only reported: false when one could not be made.
bool CreateMissingIndexes(db::CSession& session, RemovedRepeats& removed);

// On the servers, the indexes of the lists' own orders by texts (db::TextOrderIndex) on those of
// `tables` that have them, made when missing: with the database and at every opening, as the
// definition's indexes are. Nothing on the file. An index changes no result: false
// when one could not be made, and the caller goes on.
bool CreateExpressionIndexes(db::CSession& session, const std::vector<TableDef>& tables);

// The indexes that the current schema has unique and databases made before hold plain (a
// visit's one documentation row): each is made unique in one transaction, after the rows that
// share its value are cut to the one the program reads and edits (the lowest key). Every row
// removed is written, with all its values and the visit it belonged to, to the file of
// `removed` before the transaction commits. A database another workstation is writing is left
// as it is at once, without waiting: the next opening tries again. The server's own upkeep of
// the table (PostgreSQL's autovacuum) is no such workstation: the opening waits for the server
// to stop it. False when one could not be made (that table is left as it was).
bool MakeIndexesUnique(db::CSession& session, RemovedRepeats& removed);
// The index is one of those: the layouts of the schema's versions have it plain.
bool UniqueOnOpening(std::string_view index);

} // namespace schema
