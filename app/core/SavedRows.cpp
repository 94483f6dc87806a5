/*
 * Detects that another workstation changed rows while a sheet had them open, and lets the user
 * settle which data stays. Remember takes a snapshot into m_read; Check reads the same rows again
 * into m_found and compares; Resolve asks the user when they differ. The parent row and its child
 * lists each hold both snapshots, and choosing to save makes the found one the new baseline. The
 * two functions at the end work on bound record columns instead, to find what was typed and carry
 * it onto another record.
 */
#include "core/SavedRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <utility>

namespace savedrows {

HRESULT Read(const db::CSession& session, const char* table, const char* key, LONG id, bool lock, Row& out)
{
    return db::ReadRow(session, table, key, id, lock ? db::RowLock::Update : db::RowLock::None, out);
}

HRESULT Exists(const db::CSession& session, const char* table, const char* key, LONG id)
{
    return db::RowExists(session, table, key, id, db::RowLock::Share);
}

} // namespace savedrows

#include "PropSheetEx.h"
#include "win/msgbox.h"

#include <wx/string.h>

namespace savedrows {

void CChildRows::WritesAll()
{
    m_writes = Writes::All;
}

// Names the child rows the coming save will change and delete, so that Unchanged judges these and
// ignores edits to the others.
void CChildRows::WritesRows(std::vector<LONG> changes, std::vector<LONG> deletes)
{
    m_writes = Writes::Rows;
    m_changes = std::move(changes);
    m_deletes = std::move(deletes);
}

void CChildRows::WritesNone()
{
    m_writes = Writes::None;
}

HRESULT CChildRows::Read(const db::CSession& session, LONG parentId, bool lock, std::map<LONG, Row>& out) const
{
    // Emptied before the read, so rows of an earlier snapshot cannot survive in the map.
    out.clear();
    std::map<std::int64_t, Row> rows;
    const HRESULT hr = db::ReadRowsOf(session, m_table, m_key, m_parent, parentId,
                                      lock ? db::RowLock::Update : db::RowLock::None, rows);
    for (auto& [key, row] : rows)
        out[static_cast<LONG>(key)] = std::move(row);
    return hr;
}

// Takes the snapshot before `read` loads the rows for display. A change falling between the two
// then shows up later as a difference; in the opposite order it would enter the baseline and go
// unnoticed. When `read` returns false the baseline stays empty.
HRESULT CChildRows::RememberShown(const db::CSession& session, LONG parentId, const std::function<bool()>& read)
{
    std::map<LONG, Row> before;
    const HRESULT hr = Read(session, parentId, false, before);
    if (FAILED(hr))
        return hr;
    m_read.clear();
    if (read())
        m_read = std::move(before);
    return S_OK;
}

// Compares the two snapshots as far as the save touches them. With rows 1, 2 and 3 read, 2 to be
// changed and 3 to be deleted, another user's edit of row 1 does not matter, but an edit of 2 or 3
// does.
bool CChildRows::Unchanged()
{
    m_gone = 0;
    switch (m_writes) {
    case Writes::None:
        return true;
    case Writes::All:
        // Compares whole maps, so a row added or removed elsewhere counts as a change too.
        return m_found == m_read;
    case Writes::Rows:
        break;
    }
    // A row the sheet lists but had not read when it opened was added since: changed too.
    auto same = [this](LONG key) {
        const auto read = m_read.find(key);
        return read != m_read.end() && read->second == m_found.at(key);
    };
    for (LONG key : m_changes) {
        if (!m_found.contains(key)) {
            // Tells a row deleted elsewhere apart from one merely edited; 0 means that none was
            // found missing.
            m_gone = key;
            return false;
        }
        if (!same(key))
            return false;
    }
    // A row to be deleted that is already gone is no conflict, since the result is the same.
    for (LONG key : m_deletes)
        if (m_found.contains(key) && !same(key))
            return false;
    return true;
}

HRESULT CEditedRow::Remember(const db::CSession& session)
{
    HRESULT hr = Read(session, m_table, m_key, m_id, false, m_read);
    for (CChildRows* children : m_children)
        if (SUCCEEDED(hr))
            hr = children->Read(session, m_id, false, children->m_read);
    return FAILED(hr) ? hr : S_OK;
}

// Reads with update locks, unlike Remember, because a write is meant to follow. S_OK means the
// rows are as remembered; S_FALSE means the row is gone or something differs, and m_gone tells
// which.
HRESULT CEditedRow::Check(const db::CSession& session)
{
    m_gone = false;
    HRESULT hr = Read(session, m_table, m_key, m_id, true, m_found);
    if (FAILED(hr))
        return hr;
    m_gone = hr == S_FALSE;
    if (m_gone)
        return S_FALSE;
    bool unchanged = m_found == m_read;
    for (CChildRows* children : m_children) {
        if (FAILED(hr = children->Read(session, m_id, true, children->m_found)))
            return hr;
        // Unchanged stands first so that it runs for each list even after a difference was found.
        // The loop does not stop early either, because TakeFound needs every list's m_found to be
        // fresh.
        unchanged = children->Unchanged() && unchanged;
    }
    return unchanged ? S_OK : S_FALSE;
}

// Relies on the results of the last Check. An empty result means that the save may go on;
// otherwise the value tells the sheet whether to close or stay. `reload` is set only on the answer
// No, so the caller has to start it as false.
std::optional<int> CEditedRow::Resolve(wxWindow* window, const wxString& deleted, const wxString& changed,
                                       bool& reload, bool keepsTyped)
{
    if (m_gone) {
        AfxMessageBox(deleted, MB_ICONWARNING, window);
        return CPropSheetEx::kFinishAbandon;
    }
    const wxString question =
        changed + wxString::FromUTF8("\n\nSì: salvare i dati inseriti, sostituendo quelli salvati dall'altra "
                                     "postazione.\nNo: riaprire la scheda con i dati salvati dall'altra postazione") +
        (keepsTyped ? wxString::FromUTF8(", tenendo i dati inseriti qui.")
                    : wxString::FromUTF8(" (i dati inseriti andranno persi).")) +
        wxString::FromUTF8("\nAnnulla: tornare alla scheda.");
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONWARNING, window)) {
    case IDYES:
        // The user accepted overwriting these rows, so the next Check complains only about changes
        // made after them.
        TakeFound();
        return std::nullopt;
    case IDNO:
        reload = true;
        return CPropSheetEx::kFinishAbandon;
    default:
        return CPropSheetEx::kFinishStay;
    }
}

void CEditedRow::TakeFound()
{
    m_read = m_found;
    for (CChildRows* children : m_children)
        children->m_read = children->m_found;
}

namespace {

// Moves a member's address from the probe to the same member of another record. With the probe at
// 1000, its member at 1024 and the record at 5000, the result is 5024. Both must therefore be
// records of the same type.
const char* At(const void* record, const void* probe, const void* member)
{
    return static_cast<const char*>(record) + (static_cast<const char*>(member) - static_cast<const char*>(probe));
}

// A column's value in one record. Null, empty text and zero are alike: the pages show them
// alike (an empty field, a box not ticked) and give back the latter for the former.
struct ColumnValue {
    // The binding's pointers lead into the probe record, so they are used only through At.
    const db::Binding& b;
    const void* probe;
    const void* record;

    DBSTATUS Status() const
    {
        return b.status ? *reinterpret_cast<const std::uint32_t*>(At(record, probe, b.status)) : DBSTATUS_S_OK;
    }
    const char* Value() const { return At(record, probe, b.value); }
    bool Empty() const
    {
        if (Status() == DBSTATUS_S_ISNULL)
            return true;
        switch (b.type) {
        case db::BindType::WStr:
            return *reinterpret_cast<const wchar_t*>(Value()) == L'\0';
        case db::BindType::Bytes:
            return Length() == 0;
        default: {
            const char* value = Value();
            return std::all_of(value, value + b.ValueBytes(), [](char c) { return c == 0; });
        }
        }
    }
    bool operator==(const ColumnValue& other) const
    {
        // Decided before the status is compared, otherwise a null and a zero would differ by their
        // status alone.
        if (Empty() || other.Empty())
            return Empty() == other.Empty();
        if (Status() != other.Status())
            return false;
        switch (b.type) {
        case db::BindType::WStr:
            // Stops at the terminator, so leftover characters behind it do not count as a
            // difference.
            return std::wcsncmp(reinterpret_cast<const wchar_t*>(Value()),
                                reinterpret_cast<const wchar_t*>(other.Value()), b.capacity) == 0;
        case db::BindType::Bytes: {
            const std::uint64_t n = Length();
            // The length may exceed the buffer when data was cut, so the comparison is limited to
            // the bytes the record holds.
            return n == other.Length() &&
                   std::memcmp(Value(), other.Value(), std::min<std::uint64_t>(n, b.capacity)) == 0;
        }
        default:
            return std::memcmp(Value(), other.Value(), b.ValueBytes()) == 0;
        }
    }
    std::uint64_t Length() const
    {
        // A bytes column bound without a length member therefore counts as empty.
        if (!b.length)
            return 0;
        const char* at = At(record, probe, b.length);
        return b.lengthSize == 8 ? *reinterpret_cast<const std::uint64_t*>(at)
                                 : *reinterpret_cast<const std::uint32_t*>(at);
    }
};

} // namespace

bool ColumnsTyped(const db::RecordMap& map, const void* probe, const void* read, const void* typed)
{
    return std::any_of(map.columns.begin(), map.columns.end(), [&](const db::Binding& b) {
        return !(ColumnValue{b, probe, typed} == ColumnValue{b, probe, read});
    });
}

// Merges by column: one that differs between `read` and `typed` is copied into `stored`, the
// others keep the stored value. If the user typed a new phone number and another workstation
// changed the city, `stored` ends with both.
void KeepTypedColumns(const db::RecordMap& map, const void* probe, const void* read, const void* typed, void* stored)
{
    for (const db::Binding& b : map.columns) {
        if (ColumnValue{b, probe, typed} == ColumnValue{b, probe, read})
            continue;
        auto copy = [&](const void* member, std::size_t bytes) {
            if (member)
                std::memcpy(const_cast<char*>(At(stored, probe, member)), At(typed, probe, member), bytes);
        };
        // Value, length and status go together; a typed value copied over a stored null would
        // otherwise still be marked null. Members that are not bound are skipped.
        copy(b.value, b.ValueBytes());
        copy(b.length, b.lengthSize);
        copy(b.status, b.statusSize);
    }
}

} // namespace savedrows
