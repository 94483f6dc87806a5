// What a window read when it opened, checked again where it stores: that the rows it refers to
// are still there, and that the row it edits is as it was read, so that another workstation's
// deletion or save is told instead of being overwritten or leaving rows that hang on nothing.
// Read inside the writer's transaction: on the file that transaction holds the write lock, on a
// server the rows read are locked until it ends.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <optional>
#include <string>
#include <vector>

namespace savedrows {

// A row, column by column as text (bytes as they are), null apart.
using Row = std::vector<std::optional<std::string>>;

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

// The row a window edits, as it was read when the window opened.
class CEditedRow {
public:
    CEditedRow(const char* table, const char* key, LONG id) : m_table(table), m_key(key), m_id(id) {}

    // Reads the row as the window reads it, when it opens.
    HRESULT Remember(const db::CSession& session);
    // Inside the write's transaction, before the row is written: S_OK when it is as it was read
    // (and now locked); S_FALSE when another workstation deleted it (Gone) or changed it.
    HRESULT Check(const db::CSession& session);
    bool Gone() const { return m_gone; }

    // After a Check that found it deleted or changed (nothing written, the transaction ended):
    // tells the user and asks what to do. The answer for the sheet (a CPropSheetEx::FinishAnswer):
    // back to it with what was typed (kFinishStay), or closed (kFinishAbandon) when the row was
    // deleted (told) or when the sheet is to be opened again on the row as stored (`reload`
    // set); nothing when the row as it is now is to be overwritten knowingly (the next Check
    // takes it as read).
    std::optional<int> Resolve(wxWindow* window, const wxString& deleted, const wxString& changed, bool& reload);

private:
    const char* m_table;
    const char* m_key;
    LONG m_id;
    Row m_read;
    Row m_found;
    bool m_gone = false;
};

} // namespace savedrows
