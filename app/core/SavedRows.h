// What a window read when it opened, checked again where it stores: that the rows it refers to
// are still there, and that the row it edits is as it was read, so that another workstation's
// deletion or save is told instead of being overwritten or leaving rows that hang on nothing.
// Read inside the writer's transaction: on the file that transaction holds the write lock, on a
// server the rows read are locked until it ends.
#pragma once

#include "db/ColumnMap.h"
#include "db/RowImage.h"
#include "db/Session.h"
#include "win/types.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace savedrows {

// A row, column by column as text (bytes as they are), null apart.
using Row = db::RowImage;

// The row of `table` whose column `key` is `id` (names of the program's own, never typed):
// S_OK with the row, S_FALSE when there is none, a failure otherwise. With `lock` it is locked
// for the session's transaction.
HRESULT Read(const db::CSession& session, const char* table, const char* key, LONG id, bool lock, Row& out);

// The row is there, kept from a deletion until the transaction ends: S_OK, S_FALSE when it is
// not, a failure otherwise.
HRESULT Exists(const db::CSession& session, const char* table, const char* key, LONG id);

} // namespace savedrows

class wxWindow;
class wxString;

namespace savedrows {

// Rows of another table that hang on an edited row (their column `parent` holds its key) and
// are written with it, each known by its own key `key`: a visit's documentation, regional and
// spare-part rows.
class CChildRows {
public:
    CChildRows(const char* table, const char* key, const char* parent) : m_table(table), m_key(key), m_parent(parent)
    {
    }

    // What the next write touches, said before each check: every row of the parent (a row
    // added meanwhile counts too: the write would store a second one beside it); only the
    // rows with these keys (one it changes must still be there, one it deletes may be gone);
    // or none.
    void WritesAll();
    void WritesRows(std::vector<LONG> changes, std::vector<LONG> deletes);
    void WritesNone();
    // After a check that found the rows changed: a row the write changes that another
    // workstation deleted, else 0.
    LONG Gone() const { return m_gone; }

    // The rows as a later dialog of the window shows them, in place of those read when the
    // window opened: `read` reads the dialog's values and answers whether they are the stored
    // row's (else none is taken as read). The rows are read just before the dialog's reading,
    // so that a save in between is asked about at the write, never written over.
    HRESULT RememberShown(const db::CSession& session, LONG parentId, const std::function<bool()>& read);

private:
    friend class CEditedRow;
    HRESULT Read(const db::CSession& session, LONG parentId, bool lock, std::map<LONG, Row>& out) const;
    // The rows found against those read, as far as the write touches them.
    bool Unchanged();

    enum class Writes { All, Rows, None };
    const char* m_table;
    const char* m_key;
    const char* m_parent;
    Writes m_writes = Writes::All;
    std::vector<LONG> m_changes;
    std::vector<LONG> m_deletes;
    std::map<LONG, Row> m_read;
    std::map<LONG, Row> m_found;
    LONG m_gone = 0;
};

// The row a window edits, as it was read when the window opened.
class CEditedRow {
public:
    CEditedRow(const char* table, const char* key, LONG id) : m_table(table), m_key(key), m_id(id) {}

    // Rows of other tables written with this one: read and checked with it. They stay the
    // caller's and must live as long as this.
    void AddChildren(CChildRows& rows) { m_children.push_back(&rows); }

    // Reads the row (and its children) as the window reads it, when it opens.
    HRESULT Remember(const db::CSession& session);
    // Inside the write's transaction, before the row is written: S_OK when it and the children
    // that the write touches are as they were read (and now locked); S_FALSE when another
    // workstation deleted the row (Gone), deleted a child the write changes (the child's Gone)
    // or changed any of them.
    HRESULT Check(const db::CSession& session);
    bool Gone() const { return m_gone; }

    // After a Check that found it deleted or changed (nothing written, the transaction ended):
    // tells the user and asks what to do. The answer for the sheet (a CPropSheetEx::FinishAnswer):
    // back to it with what was typed (kFinishStay), or closed (kFinishAbandon) when the row was
    // deleted (told) or when the sheet is to be opened again on the row as stored (`reload`
    // set); nothing when the row as it is now is to be overwritten knowingly (the next Check
    // takes it and its children as read). With `keepsTyped` the window opened again carries what
    // was typed onto the rows as stored (KeepTyped), and the question says so.
    std::optional<int> Resolve(wxWindow* window, const wxString& deleted, const wxString& changed, bool& reload,
                               bool keepsTyped = false);
    // After a Check that found it changed, the user choosing to write over it: the row (and its
    // children) as found is taken as read, so that the next Check passes unless it changes again.
    void TakeFound();

private:
    const char* m_table;
    const char* m_key;
    LONG m_id;
    Row m_read;
    Row m_found;
    bool m_gone = false;
    std::vector<CChildRows*> m_children;
};

// What a window typed, carried onto a record as stored now: every column that `typed` holds
// other than `read` (what the window read) is copied into `stored`; the rest stays as stored.
// Null, empty text and zero count as the same. T is a record's accessor class (its columns those
// its BindColumns names).
void KeepTypedColumns(const db::RecordMap& map, const void* probe, const void* read, const void* typed, void* stored);

// Whether `typed` holds a column other than `read` (null, empty text and zero alike).
bool ColumnsTyped(const db::RecordMap& map, const void* probe, const void* read, const void* typed);

template <class T>
bool Typed(const T& read, const T& typed)
{
    T probe{};
    db::RecordMap map;
    db::ColumnMap columns(map);
    probe.BindColumns(columns);
    return ColumnsTyped(map, &probe, &read, &typed);
}

template <class T>
void KeepTyped(const T& read, const T& typed, T& stored)
{
    T probe{};
    db::RecordMap map;
    db::ColumnMap columns(map);
    probe.BindColumns(columns);
    KeepTypedColumns(map, &probe, &read, &typed, &stored);
}

} // namespace savedrows
