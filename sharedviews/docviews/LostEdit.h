// An opened document's edit whose commit lost its answer on a server (the connection cut between
// the commit sent and the server's reply). The documents carry no version column, so what the
// edit wrote is told from what was there before by the rows themselves: the document's header,
// rows and the rows' links and placements, read before the sheet and again before the commit,
// are compared, once connected again, with what the server holds.
#pragma once

#include "db/DraftTables.h"
#include "db/Session.h"
#include "utl/Format.h"
#include "win/oledate.h"

#include <wx/string.h>

#include <string>
#include <vector>

class wxWindow;

namespace docviews {

// The rows a document's tables hold for it (the watches of its draft setup: its header, its rows
// and what hangs on them), every column, as read.
class DocState {
public:
    // Reads every watched table's rows for the document.
    HRESULT Read(db::CSession& session, const db::DraftSetup& setup);
    // The same rows in every table, whatever their order.
    bool operator==(const DocState& other) const;
    // Puts these rows in place of those the document holds now, in the running transaction: the
    // watched tables' rows deleted (the last table first), then these inserted with their keys.
    HRESULT WriteOver(db::CSession& session, const db::DraftSetup& setup) const;

private:
    struct Table {
        std::vector<std::string> columns;
        std::vector<db::DBTYPE> types;
        // Each row's values, each encoded with its kind first so that rows compare as read.
        std::vector<std::vector<std::string>> rows;
    };
    std::vector<Table> m_tables;
};

// A document's name in the messages: "<kind> N.<number> del <date>".
template <class Record>
wxString DocumentName(const wchar_t* kind, const Record& r)
{
    return wxString::Format(L"%s N.%s del %s", kind, r.m_NumeroStatus == DBSTATUS_S_OK ? wxString(r.m_Numero) : wxString(),
                            r.m_DataStatus == DBSTATUS_S_OK ? FormatDate(COleDateTime(r.m_Data)) : wxString());
}

// What the server holds of an edit whose commit lost its answer.
enum class LostEdit {
    Stored,           // what the edit wrote
    NotStored,        // what was there before it
    ChangedElsewhere, // neither: another workstation changed or deleted the document meanwhile
    Unknown,          // the server is still out of reach
};

// Looked for once the lost transaction is rolled back: the document as stored now against
// `written` and `before`.
LostEdit LookForLostEdit(db::CSession& session, const db::DraftSetup& setup, const DocState& before,
                         const DocState& written);

// Tells the user what became of the edit (`what` names the document); for an edit not stored,
// asks whether to store it again: true when the user chooses to, the sheet then shown again as
// it was typed.
bool TellLostEdit(wxWindow* parent, LostEdit outcome, const wxString& what);

// An opened document's edit on a server, in a transaction of the view's own: what the document
// held before the sheet and what the edit wrote, read only where a commit can lose its answer.
struct EditWatch {
    db::DraftSetup setup;
    DocState before, written;
    bool active = false;

    // Starts watching the document of `documentSetup` when `own` (the card's transaction the
    // view's own, without a draft) on a server: reads it as it is. False when the read failed.
    bool Start(db::CSession& session, const db::DraftSetup& documentSetup, bool own);
    // Before the commit: reads what the edit wrote. False when the read failed.
    bool Written(db::CSession& session);
};

} // namespace docviews
