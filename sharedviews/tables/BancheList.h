// The banks dialog's list: its rowset (the bank's record over a statement whose markers are the
// filters in force) and its SQL, composed once for the list and its count. Kept apart so that
// the tests and the benchmark read the rows the same way the dialog does.
#pragma once

#include "framework/BoundQuery.h"
#include "data/BancheSet.h"
#include "db/Dialect.h"

#include <wx/string.h>

#include <vector>

constexpr int kBancheColumns = 5;
// The listed columns, in the list's order.
extern const wchar_t* const kBancheColumnName[kBancheColumns];
// A filter text keeps at most this many characters.
constexpr std::size_t kBancheMaxFilter = 128;

// A filter text as a LIKE pattern (escape character '\'): "*" matches anything, every other
// character (a typed "%", "_" or "\" too) itself, and the text is a prefix.
std::wstring BancheFilterPattern(const wxString& text);

// The filters in force as " WHERE <column> LIKE ? ESCAPE '\' AND ..." (empty without any) and the
// values of its markers. An empty filter text is no condition.
struct BancheCondition {
    wxString where;
    std::vector<SqlParam> values;
};
BancheCondition BancheWhere(const wxString (&filters)[kBancheColumns]);

// The list's SQL, sorted by column `sorted` (unsorted when -1), and its count's. On PostgreSQL
// the column sorts by its lowered text (db::TextSortKeySql): the same order, the name's served by
// the index Banche_Banca_Testo. On MariaDB each column's order is served by an index of its own
// (both ways), a window's keys read from it first (db::ListWindowSql).
wxString BancheListSql(const BancheCondition& condition, int sorted, bool ascending,
                       db::Engine engine = db::Engine::SQLite);
wxString BancheCountSql(const BancheCondition& condition);

using CBancheListSet = db::CCommand<shvw::CBoundValues<db::CAccessor<ANAGRAFICHE::_CBancheSetAccessor>>>;

// The list as the dialog reads it: the count from its COUNT query, the rows a window at a time
// (the list's SQL with LIMIT and OFFSET), so that a large table opens and scrolls at the cost of
// the rows shown, and a bank is found by stepping over the keys alone.
class CBancheList {
public:
    static constexpr long kWindow = 100;

    // Counts the rows and reads the first window; S_OK or the failing result (a failed count
    // gives 0 rows).
    HRESULT Open(db::CSession& session, const BancheCondition& condition, int sorted, bool ascending);
    void Close();
    bool IsOpen() const { return m_session != nullptr; }
    long GetCount() const { return m_count; }
    // Puts the record on list row nRow, reading the window around it when it is not read yet.
    bool MoveTo(long nRow);
    const CBancheListSet& Record() const { return m_set; }
    // The list row of bank `id`, -1 when it is not listed.
    long Find(LONG id);

private:
    HRESULT ReadWindow(long first);

    db::CSession* m_session = nullptr;
    wxString m_sql;
    wxString m_window; // m_sql for a window of rows, LIMIT ? OFFSET ?
    std::vector<SqlParam> m_values;
    long m_count = 0;
    long m_first = -1; // the window's first list row, -1 before one is read
    long m_rows = 0;
    CBancheListSet m_set;
};
