// A private draft of some tables of an SQLite file, for one session: while it is open, every
// statement of the session that names one of those tables, unchanged, reads the shared rows with
// the draft's changes laid over them and writes only into the draft, which lives in the
// connection's temporary database. Nothing reaches the shared file, and no lock of it is held,
// until WriteBack, which the caller runs inside its own short transaction; Discard (or the end
// of the process) leaves the file as it was.
//
// Each drafted table is stood in for by a virtual table of the temporary schema with the shared
// table's name (an unqualified name finds the temporary schema first) and its declared columns,
// so that column types and the key read back after an insert behave as on the shared table.
// Reads pass their conditions on to the shared table's own indexes; the draft's new rows get keys
// from kDraftKeyFloor up, far above any key the shared table hands out, so that rows other
// workstations add meanwhile never meet them.
//
// WriteBack first checks that every shared row the draft changed or deleted, and every row the
// watches named when the draft opened, is still as the draft found it (a row shown to the user
// before the change, as it was shown), and that no row has joined a watch since: otherwise
// nothing is written (another workstation changed them meanwhile). Rows a window's fill read
// (CShowing) count as a set too: a row the draft deletes that such a read would have shown but
// did not (stored elsewhere after it), and a shown row deleted elsewhere that the draft makes
// again, are changes made elsewhere as well. A table without a counter gives the key of the row
// stored last, once deleted, to the next row stored: there a row is told from one stored later
// under its key by the columns of its unique indexes and those naming the row it belongs to, and
// the draft never writes into, nor deletes, such a row.
// Then it writes the changes with real keys: new rows numbered by the shared table, in the order
// the draft numbered them, and the columns that refer to new rows of another drafted table set
// to their stored keys. The draft's tables are dropped inside the caller's transaction, so that
// a rollback brings the draft back as it was.
//
// A draft opened on a connection whose draft is open already (a dialog opened from a card that
// keeps its work in one) joins it as a level of its own: its tables are added to the draft's,
// and what the draft held when the level opened is kept aside. Its WriteBack writes nothing to
// the file: the level's work becomes the outer draft's, to be stored with it (or dropped with
// it); its Discard brings the draft back as the level found it. Only the outermost draft
// reaches the file. A column named like the key column of another drafted table refers to it,
// besides the references the setups name, so that a new row made in a level and chosen by the
// card is stored with its real key.
//
// What a user of the draft checked against the shared rows while the draft was open (a delete's
// in-use checks, a row a new one names) may no longer hold when the draft lands: another
// workstation may have stored meanwhile. Such checks go with the draft (DraftCheck) and run again
// inside the transaction that writes it back, after its rows are written; one that fails refuses
// the whole landing. A level's checks become the draft's with its work, and go with it.
#pragma once

#include "db/Session.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace db {

constexpr std::int64_t kDraftKeyFloor = 1500000000;

// A column of a drafted table that holds a key of another drafted table: on every row, or only
// on rows whose `kindColumn` equals `kindValue`.
struct DraftReference {
    std::string table, column, target;
    std::string kindColumn;
    std::int64_t kindValue = 0;
};

// Rows of a drafted table that must be unchanged at WriteBack, touched by the draft or not:
// those meeting `condition` (an SQL condition over the table's columns, "?" for the values in
// order). The condition is read with the draft's tables out of the way, on the shared rows.
struct DraftWatch {
    std::string table;
    std::string condition;
    std::vector<std::int64_t> values;
    // The rows compared by their values, not their keys: rows another workstation stored again
    // as they were (deleted and inserted anew, as a party's lists are stored) are no change, and
    // what the draft does to the rows it found it does to those that stand in for them. A draft
    // that replaced the set as a whole, written over, leaves it as the draft holds it: rows another
    // workstation stored in it meanwhile go. Only for rows no other table names by key (their keys
    // move in the draft's own tables alone).
    bool byValues = false;
};

// The columns of a drafted table that are the draft's to write in a shared row: WriteBack compares
// only them with the row as the draft found it and writes only them, leaving the others as they
// are stored (columns that other work keeps up meanwhile, such as a party's balances). A level
// naming a table the draft already holds in some columns adds its own to them; one the draft
// holds whole stays whole.
struct DraftColumns {
    std::string table;
    std::vector<std::string> columns;
};

struct DraftSetup {
    // The tables, in the order WriteBack writes them: a table before those referring to it.
    std::vector<std::string> tables;
    std::vector<DraftReference> references;
    std::vector<DraftWatch> watches;
    // Tables written only in some columns; a table not named here is written whole.
    std::vector<DraftColumns> written;
};

// Where a drafted table's rows are, for a read its stand-in serves badly: the stand-in is given
// conditions on columns only, so an index on an expression never reaches the shared rows through
// it. `shared` names the shared table, `hidden` a table whose column k holds the keys of its rows
// the draft changed or deleted (to be left out of them), `draft` the draft's own rows (those
// changed and the new ones, with every column).
struct DraftParts {
    std::string shared, hidden, draft;
};

struct DraftOutcome {
    // Another workstation changed, deleted or added a watched row, or a row the draft changed,
    // meanwhile: nothing was written. `table` names where it was seen, `changed` the rows the
    // draft changed or deleted that were changed or deleted there (by table, their keys).
    bool changedElsewhere = false;
    std::string table;
    std::map<std::string, std::set<std::int64_t>> changed;
    // Of those, the rows the draft changed that are no longer in the file (deleted there): a
    // landing that writes over writes them again, with their keys.
    std::map<std::string, std::set<std::int64_t>> deleted;
    // The rows of other drafted tables that those belong to through the references (a causal whose
    // detail row changed), by table, their keys: what a window names for a changed detail.
    std::map<std::string, std::set<std::int64_t>> owners;
    // A check refused the landing: nothing was written; why, the refusing checks' texts one a line.
    std::string refusal;
    // Some of the refused changes are taken out of the draft (Withdraw): the next landing goes
    // without them.
    bool withdrawn = false;
    // The stored key of each new row, by table and draft key.
    std::map<std::string, std::map<std::int64_t, std::int64_t>> keys;

    // The stored key of a draft key of the table; any other key as it is.
    std::int64_t StoredKey(const std::string& table, std::int64_t key) const;
};

// Shared rows by table (their keys).
using DraftRows = std::map<std::string, std::set<std::int64_t>>;

// A check run again when the draft lands, inside the caller's transaction, after the draft's rows
// are written (`outcome` holds their stored keys). It must not refer to a window that may be gone
// by then: it holds what it checks by value and is handed the session.
struct DraftCheck {
    // S_OK passes; S_FALSE refuses, with `refusal` telling why; a failure otherwise.
    std::function<HRESULT(CSession& session, const DraftOutcome& outcome, std::string& refusal)> run;
    // The shared rows the checked change deleted from the draft. A refusal withdraws that change
    // (the rows are put back, the check goes) so that the next landing stores the rest; a check
    // without them refuses every landing until what it checks holds again.
    DraftRows deleted;
};

class CDraftTables {
public:
    explicit CDraftTables(const CSession& session);
    // Discards a draft still open (not written back).
    ~CDraftTables();
    CDraftTables(const CDraftTables&) = delete;
    CDraftTables& operator=(const CDraftTables&) = delete;

    // Whether the session's engine can keep a draft (SQLite).
    static bool Supported(const CSession& session);
    // Whether a draft is open on the session's connection (a card's, say, that a draft opened
    // now would be a level of).
    static bool IsOpenOn(const CSession& session);
    // The parts of `table` in the draft open on the session's connection; false when it is not
    // drafted there, or is drafted in some of its columns only (its draft rows then lack others).
    static bool Parts(const CSession& session, const std::string& table, DraftParts& parts);

    // Opens the draft over the setup's tables, or a level of the draft already open on the
    // connection; fails (nothing left behind) when the engine has none, or a table is missing or
    // its keys come near kDraftKeyFloor. The watched rows are read as they are now.
    HRESULT Open(const DraftSetup& setup);
    // The draft's tables are in place: opened and neither written back nor discarded (a
    // rollback of the transaction that wrote it back brings it back). Of a level: the level is
    // still its own.
    bool IsOpen() const;
    // A level of a draft opened before it on the connection: its WriteBack only hands its work
    // to that draft, and needs no transaction.
    bool IsNested() const { return m_level > 0; }
    // Inside the session's transaction: the comparisons, the changes written, the checks run
    // again and the draft's tables dropped. S_OK when written; S_FALSE when
    // `outcome.changedElsewhere` or a check refused (`outcome.refusal`): nothing written, the
    // draft's tables out of the way until the caller rolls the transaction back, which it must;
    // a failure otherwise (the caller rolls back likewise). With `writeOver` (the user chose to
    // write over another workstation's changes) nothing is compared, and a changed row deleted
    // meanwhile is written again with its key (a new one when another row took it); the checks
    // still run. A row the draft only deletes
    // that is gone already is no change of another workstation's.
    HRESULT WriteBack(DraftOutcome& outcome, bool writeOver = false);
    // Drops the draft: nothing of it reaches the shared file.
    HRESULT Discard();

    // The shared row `key` of a drafted table as the user is shown it now (a dialog's fields filled
    // from it): what a change of it made later is compared with at WriteBack, so that another
    // workstation's change in between is not written over unasked. Nothing for a row the draft has
    // changed already, one a watch keeps, or a table the draft does not hold.
    static HRESULT Shown(const CSession& session, const std::string& table, std::int64_t key);
    // The same for the shared rows of a drafted table meeting `rows.condition` now ("?" for
    // `rows.values` in order; a subquery's tables read as the session reads them): the rows that go
    // with the one a dialog shows, which its save rewrites without showing them.
    static HRESULT Shown(const CSession& session, const DraftWatch& rows);
    // The draft open on the session's connection gives up its changes of these shared rows (a
    // landing found them deleted elsewhere and the user leaves them so): they read as stored
    // again. Outside a transaction (after the landing's was rolled back).
    static HRESULT Forget(const CSession& session, const DraftRows& rows);
    // The shared rows that the draft open on the session's connection deletes now.
    static HRESULT DeletedRows(const CSession& session, DraftRows& rows);
    // Adds a check to the draft open on the session's connection; it belongs to the level opened
    // last (dropped with it, handed on with its work).
    static HRESULT AddCheck(const CSession& session, DraftCheck check);
    // After a landing whose refusal withdrew changes, once its transaction is rolled back: they
    // are taken out of the draft now (else by the next landing or level), so that what the user
    // sees again is what the next landing stores.
    static HRESULT Withdraw(const CSession& session);

    // While one lives on a session's connection (a window filling its controls), every shared row
    // of a drafted table that a read of the connection meets is kept as shown, as Shown keeps a
    // row: a dialog's fields, detail lists and tree nodes are compared at WriteBack with the rows
    // they were filled from, whenever the user changes them. Reads made outside one (a save
    // reading its row again) keep nothing. Nothing without a draft; they may nest.
    class CShowing {
    public:
        explicit CShowing(const CSession& session);
        ~CShowing();
        CShowing(const CShowing&) = delete;
        CShowing& operator=(const CShowing&) = delete;

    private:
        void* m_handle = nullptr;
    };

private:
    HRESULT Join(const DraftSetup& setup);
    HRESULT DiscardLevel();

    CSession m_session;
    DraftSetup m_setup;
    // 0 the outermost draft; else the level this one opened.
    int m_level = 0;
};

} // namespace db
