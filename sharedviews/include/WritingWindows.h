// Every window that writes rows other workstations share, in one list: what it writes, the rows it
// shows before writing them, the rows of other tables it chooses, and what it deletes with the uses
// that must not exist when the delete lands. Several workstations work on one database, so each of
// these windows must (a) ask before writing over a row changed elsewhere since it showed it, (b) tell
// a row deleted elsewhere and never hand its key back, (c) refuse an OK naming a chosen row deleted
// elsewhere, (d) run its delete's use checks again where its work lands, and (e) write nothing on an
// OK with nothing typed.
//
// The list is what keeps that true for the next window too:
// - a test reads the sources and fails when a window class that writes shared rows is missing here;
// - the two-workstation cases run over every entry, on every engine;
// - a delete landing from a table dialog runs the uses listed here for its table, besides the
//   dialog's own checks (UsesAtLanding), so a dialog that forgets a check is still refused.
// The library lists its windows; the program adds its own at start (RegisterWritingWindows).
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace shvw {

// How a family of windows keeps its work until OK: one base class a family, one mechanism a base.
enum class WindowFamily {
    TableDialog,     // CTableDialog: a list and fields over one table (draft or transaction, landing at OK)
    TreeDialog,      // CTreeTableDialog: the same over a tree of rows
    CompanyDialog,   // the companies dialog with the company's sheet
    Card,            // a register card and its pages (CCardPage)
    NewRecordWizard, // a wizard that adds a record
    DocumentSheet,   // a document's sheet and its pages
    ProgramSheet,    // the program's own property sheets (plants, visits)
    ProgramDialog,   // the program's own dialogs (maintainers, warehouse, agenda, templates…)
    View,            // a view that writes from its commands (deletes, moves, marks)
    LibraryDialog,   // a library dialog over rows of its own (accounts, journal entries, a causal's editors)
};

// Columns of a table the window writes; none named: the columns of its record.
struct WrittenTable {
    std::string table;
    std::vector<std::string> columns;
};

// A column of a written table that holds the key of a row of another table the user chooses there
// (a payment term, a VAT code, a bank): the chosen row must still be there when the work lands.
struct ChosenRow {
    std::string table;
    std::string column;
    std::string from;
};

// Rows of `table` whose `column` names a deleted row: while one exists, the delete is refused.
// `company` names the column that holds the company, when the uses count within one company.
struct UseOf {
    std::string table;
    std::string column;
    std::string what; // how a refusal names the users: "articoli", "documenti"
};

// A table the window deletes rows of, by its key column, with the uses checked when the delete
// lands.
struct DeletedTable {
    std::string table;
    std::string key;
    std::vector<UseOf> usedBy;
};

// The database a window writes: the library's shared one, or the program's own, which has tables
// of the same names (Articoli, UnMis, Comuni).
enum class WindowDatabase { Shared, Program };

struct WritingWindow {
    std::type_index type = typeid(void);
    WindowFamily family = WindowFamily::ProgramDialog;
    std::vector<WrittenTable> writes;
    std::vector<std::string> shows;
    std::vector<ChosenRow> chooses;
    std::vector<DeletedTable> deletes;
    WindowDatabase database = WindowDatabase::Shared;

    // The class's name as the code spells it ("CCategorieDlg").
    std::string Name() const;
};

// The entry for a window class.
template <class Window>
WritingWindow Writer(WindowFamily family, std::vector<WrittenTable> writes, std::vector<std::string> shows = {},
                     std::vector<ChosenRow> chooses = {}, std::vector<DeletedTable> deletes = {})
{
    return {typeid(Window), family, std::move(writes), std::move(shows), std::move(chooses), std::move(deletes),
            WindowDatabase::Shared};
}

// Every window listed: the library's, then those the program registered.
const std::vector<WritingWindow>& WritingWindows();
// The program's windows join the list (once, at start; a second call with the same types adds
// nothing).
void RegisterWritingWindows(const std::vector<WritingWindow>& windows);
// The entry of a window class; null when it is not listed.
const WritingWindow* FindWritingWindow(const std::type_info& type);
// The uses listed for deletes of `table` of `database` by any window: what must not name a row of
// it when a delete lands.
std::vector<UseOf> UsesAtLanding(const std::string& table, WindowDatabase database = WindowDatabase::Shared);

} // namespace shvw
