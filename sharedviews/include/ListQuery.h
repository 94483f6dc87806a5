// The query of a register list (the program's plants and spare parts, the library's customers
// and the other registers) made from its column layout: the WHERE part (the list's own
// condition and the active filters, every value bound) and the ORDER BY part (the sorted column,
// on the file database the four sort clicks before the last one as tie-breakers), built apart so
// that the count, the list and a search share them. The table's key is always the last sort
// key, so that the order is total and pages of rows read by key line up.
#pragma once

#include "Lookups.h"
#include "db/Provider.h"
#include "utl/Filter.h"
#include "win/object.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace listquery {

// A text bound to the query.
SqlParam TextParam(const wxString& text);

// Reads a comparison typed in a filter field (ParseFilterText) with the values it needs: false
// for a text of no known form, a missing value, or a BETWEEN without its second value.
bool ParseComparison(const wxString& text, int filterType, FILTER_OP& op, FilterValue& first, FilterValue& second);

// A column's filter as SQL with its bound values (empty when the text gives no filter), and the
// condition the layout file keeps.
struct Filter {
    std::string sql;
    std::vector<SqlParam> params;
    wxString fileCondition;
};

// A text column's filter: a prefix pattern, "*" standing for any text.
Filter PrefixFilter(const char* column, const wxString& text);
// The same compared with ESCAPE '\': a typed "%", "_" or "\" matches itself, "*" is the one
// wild card. The layout keeps the condition as a literal with its apostrophes doubled.
Filter EscapedPrefixFilter(const char* column, const wxString& text);

// A typed column's filter from the header pop-up's text ("MAGGIORE di #1.234,50#" …):
// FILTER_CURRENCY bound as a decimal amount, FILTER_REAL as a number, FILTER_INTEGER as an
// integer. Empty for a text of no known form, or a BETWEEN without its second value.
Filter ComparisonFilter(const char* column, int filterType, const wxString& text);

// The remembered sort clicks: the last slot written (0 none) and the five slots (-1000 empty).
struct SortSlots {
    int last = 0;
    std::array<int, 5> slot{-1000, -1000, -1000, -1000, -1000};
};

// A key of the ORDER BY part: what it sorts on and which way.
struct SortTerm {
    std::string expression; // "Codice", "lower(CAST(NomeTit AS text))"
    bool ascending = true;
    bool operator==(const SortTerm&) const = default;
};

struct Query {
    std::string where;   // " WHERE <key> > ? ..."
    std::string orderBy; // " ORDER BY ... <key> ASC"
    std::vector<SortTerm> order; // the keys of orderBy in turn (empty when the query was made by hand)
    std::vector<SqlParam> params; // the values of the WHERE part (the ORDER BY part has none)
    int primary = -1;    // layout index of the sorted column, -1 none
    // Where each filter's condition (" AND ...") starts in the WHERE part, in turn, after its
    // leading condition (the company, the period); none in a query made by hand.
    std::vector<size_t> filterStarts;
    // The FROM of the statements that count the rows and read their keys in the list's order
    // (Columns::orderedFrom); empty: the list's own.
    std::string orderedFrom;
    // The FROM that counts the rows (the key's order's orderedFrom: a count needs no order, and
    // an order by a joined text reads the join only to place its keys); empty: orderedFrom's.
    std::string countedFrom;
};

// The length of the WHERE part's leading conditions that name no column of `table` ("AppFatture"):
// the leading condition and the filters' conditions up to the first that names one; 0 when the
// leading condition names one.
size_t LeadingConditionsWithout(const Query& query, const std::string& table);

// What a descriptor's sort state means. The program's lists keep 0 not sorted, 1 descending,
// 2 ascending, and every sorted shown column sorts in layout order; the library's register
// lists keep 0 ascending, 1 descending, 2 not sorted, and the last sorted shown column wins.
enum class SortStates { Program, Library };

// What a list's fixed column table gives the query.
struct Columns {
    int count = 0;               // layout indexes 0 .. count - 1
    const char* key = nullptr;   // "IDImpianto"
    std::string where;           // " WHERE IDImpianto > ? AND TipoImp = 0"
    std::function<const char*(int)> name;                  // the column a layout index sorts on
    std::function<Filter(int, const wxString&)> makeFilter; // a layout index's filter text
    std::vector<SqlParam> whereParams{LONG(0)}; // the values of where's placeholders (one 0 by default)
    SortStates sortStates = SortStates::Program;
    // A condition that one column's filter takes the place of (the first-note journal's
    // period, which its date filter replaces): added after `where` unless the filter of column
    // `replacedBy` is active and gives a condition, and left out of a search in that column.
    std::string replaceable{};           // " AND (PrimaNota.Data BETWEEN ? AND ?)"
    std::vector<SqlParam> replaceableParams{};
    int replacedBy = -1;
    // The ORDER BY key of a layout index sorted up (true) or down, where the list orders by
    // something other than `name` (a key its engine compares more cheaply, in the same order);
    // null, or no function, orders by `name`.
    std::function<const char*(int, bool)> sortKey{};
    // The FROM that counts the list and reads its keys sorted by a layout index (-1: by the key
    // alone) up (true) or down under the WHERE part given (the filters applied or not), where the
    // engine must be told the index that gives that order (its planner, reaching the company's
    // rows by another index, would sort them all) or is better not given joins that add no row;
    // empty, or no function, the list's own.
    std::function<std::string(int, bool, const std::string&)> orderedFrom{};
};

// The WHERE part (with its values) of the list: the list's own condition and the active
// filters of the shown descriptors, each rebuilt from its filter text.
Query BuildWhere(const Columns& columns, const CObArray& layout);
// The ORDER BY part of the list: the sorted column (its index in *primary, -1 none), then
// (secondaryKeys: the file database) the remembered sort clicks, then the key.
std::string BuildOrder(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots,
                       int* primary = nullptr, std::vector<SortTerm>* terms = nullptr);
// The list's query: BuildWhere and BuildOrder together.
Query BuildQuery(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots);
// A search in the list's order for the rows whose column `index` matches `text` as its filter
// would, the other filters left out: the list's own condition, that column's filter, the
// list's ORDER BY. Empty `where` when the text gives no condition.
Query BuildSearch(const Columns& columns, const CObArray& layout, int index, const wxString& text);

} // namespace listquery
