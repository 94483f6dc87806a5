// The banks dialog's list: its rowset (the bank's record over a statement whose markers are the
// filters in force) and its SQL, composed once for the list and its count. Kept apart so that
// the tests and the benchmark read the rows the same way the dialog does.
#pragma once

#include "framework/BoundQuery.h"
#include "data/BancheSet.h"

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

// The list's SQL, sorted by column `sorted` (unsorted when -1), and its count's.
wxString BancheListSql(const BancheCondition& condition, int sorted, bool ascending);
wxString BancheCountSql(const BancheCondition& condition);

using CBancheListSet = db::CCommand<shvw::CBoundValues<db::CAccessor<ANAGRAFICHE::_CBancheSetAccessor>>>;

// Opens the list rowset (scrollable, read by position) and counts its rows with the COUNT
// query; S_OK or the failing result. `count` is 0 when the count cannot be read.
HRESULT OpenBancheList(CBancheListSet& list, db::CSession& session, const BancheCondition& condition, int sorted,
                       bool ascending, long& count);

// The position of bank `id` in the open list of `count` rows, -1 when it is not listed: one pass
// over the rowset, no statement run again.
int FindBancaRow(CBancheListSet& list, LONG id, long count);
