/*
 * Builds the parts of an SQL query for a list from its column descriptors and the user's layout:
 * conditions, bound values and the ORDER BY clause. BuildQuery joins the results of BuildWhere,
 * which turns active filters into conditions, and BuildOrder, which turns sort marks and recent
 * clicks into keys; BuildSearch serves a search in a single column. The filter helpers put typed
 * text and numbers into parameters, so values must be appended in the order of their question
 * marks. A Filter with empty sql means that the text gave no condition, and callers test for that.
 */
#include "ListQuery.h"

#include "BoundQuery.h"

#include "utl/Filter.h"
#include "utl/ListObject.h"

#include <algorithm>

namespace listquery {

namespace {

// Clause and optional term list grow together, so both hold the same keys in the same order.
void AppendKey(std::string& order, std::vector<SortTerm>* terms, const char* column, bool ascending)
{
    if (terms)
        terms->push_back({column, ascending});
    order += order.empty() ? " ORDER BY " : ", ";
    order += column;
    order += ascending ? " ASC" : " DESC";
}

// Null for a hidden column as well as for an empty slot, so hidden columns neither filter nor
// sort. The cast is unchecked: the layout must hold only CListObject entries.
const CListObject* Shown(const CObArray& layout, int i)
{
    const auto* column = static_cast<const CListObject*>(layout[i]);
    return column && column->m_bVisible ? column : nullptr;
}

// Counts the columns known to both sides, hidden ones included, so that a layout of another length
// is not read past its end.
int ShownCount(const Columns& columns, const CObArray& layout)
{
    return static_cast<int>(std::min<INT_PTR>(layout.GetSize(), columns.count));
}

const char* SortKey(const Columns& columns, int index, bool ascending)
{
    const char* key = columns.sortKey ? columns.sortKey(index, ascending) : nullptr;
    return key ? key : columns.name(index);
}

// The sort state of a descriptor as (sorted, ascending).
bool IsSorted(const Columns& columns, int state, bool* ascending)
{
    // Library states: 0 is ascending, 1 descending, the rest unsorted. Program states: 2 is
    // ascending, other positive values descending, 0 and below unsorted.
    if (columns.sortStates == SortStates::Library) {
        *ascending = state == 0;
        return state == 0 || state == 1;
    }
    *ascending = state == 2;
    return state > 0;
}

SqlParam TypedParam(int filterType, const FilterValue& value)
{
    switch (filterType) {
    case FILTER_CURRENCY: return value.cyVal;
    case FILTER_INTEGER: return std::int64_t{value.lVal};
    default: return value.dblVal;
    }
}

// A number as the layout file's conditions always wrote it: "%.12f" with a decimal point.
wxString FileNumber(int filterType, const FilterValue& value)
{
    if (filterType == FILTER_INTEGER)
        return wxString::Format("%ld", value.lVal);
    wxString text = wxString::Format("%.12f", filterType == FILTER_CURRENCY ? value.cyVal.ToDouble() : value.dblVal);
    // The locale may give a decimal comma: "12,500000000000" becomes "12.500000000000".
    text.Replace(",", ".");
    return text;
}

} // namespace

SqlParam TextParam(const wxString& text)
{
    return text.ToStdWstring();
}

// True only for a complete comparison: a known operator, a first value and, for BETWEEN, a second
// one. ComparisonFilter relies on this when it uses op as an index.
bool ParseComparison(const wxString& text, int filterType, FILTER_OP& op, FilterValue& first, FilterValue& second)
{
    return ParseFilterText(text, filterType, op, first, second) && op >= FILTER_LESS && op <= FILTER_BETWEEN &&
           !first.IsEmpty() && (op != FILTER_BETWEEN || !second.IsEmpty());
}

// A typed star matches any run of characters and a % closes the pattern: "ro*i" binds "ro%i%".
Filter PrefixFilter(const char* column, const wxString& text)
{
    wxString pattern = text;
    pattern.Replace("*", "%");
    Filter f;
    f.sql = std::string(column) + " LIKE ?";
    f.params = {TextParam(pattern + "%")};
    // The layout file keeps the condition as text; the query itself never uses it.
    wxString quoted = pattern;
    // Only the text form needs doubled quotes: L'Aquila is written 'L''Aquila%' there, while the
    // bound value keeps its single quote.
    quoted.Replace("'", "''");
    f.fileCondition = wxString(column) + " LIKE '" + quoted + "%'";
    return f;
}

// Keeps the file condition made by PrefixFilter and replaces only the statement and its value.
Filter EscapedPrefixFilter(const char* column, const wxString& text)
{
    Filter f = PrefixFilter(column, text);
    f.sql = std::string(column) + " LIKE ? ESCAPE '\\'";
    f.params = {TextParam(wxString(shvw::LikePattern(text.ToStdWstring())))};
    return f;
}

Filter ComparisonFilter(const char* column, int filterType, const wxString& text)
{
    Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ParseComparison(text, filterType, op, first, second))
        return f;
    // Indexed by op, so FILTER_LESS must be 0 and the next four operators must keep this order.
    static const char* const kOps[] = {"<", "<=", "=", ">", ">="};
    const wxString name = column;
    if (op == FILTER_BETWEEN) {
        f.sql = std::string("(") + column + " BETWEEN ? AND ?)";
        f.params = {TypedParam(filterType, first), TypedParam(filterType, second)};
        f.fileCondition = "(" + name + " BETWEEN " + FileNumber(filterType, first) + " AND " +
                          FileNumber(filterType, second) + ")";
    } else {
        f.sql = std::string(column) + " " + kOps[op] + " ?";
        f.params.push_back(TypedParam(filterType, first));
        f.fileCondition = name + " " + kOps[op] + " " + FileNumber(filterType, first);
    }
    return f;
}

Query BuildWhere(const Columns& columns, const CObArray& layout)
{
    Query q;
    q.where = columns.where;
    q.params = columns.whereParams;
    const int n = ShownCount(columns, layout);
    if (!columns.replaceable.empty()) {
        const CListObject* replacing = columns.replacedBy >= 0 && columns.replacedBy < n
                                           ? Shown(layout, columns.replacedBy)
                                           : nullptr;
        // The replaceable condition gives way only to a filter that yields SQL; an active filter
        // with unusable text leaves it in place.
        if (!replacing || !replacing->m_bFilterActive ||
            columns.makeFilter(columns.replacedBy, replacing->m_strFilterText).sql.empty()) {
            q.where += columns.replaceable;
            q.params.insert(q.params.end(), columns.replaceableParams.begin(), columns.replaceableParams.end());
        }
    }
    for (int i = 0; i < n; ++i) {
        const CListObject* column = Shown(layout, i);
        if (!column || !column->m_bFilterActive)
            continue;
        // Built again from the filter text: the condition kept in the file is never run.
        Filter f = columns.makeFilter(i, column->m_strFilterText);
        if (!f.sql.empty()) {
            // Marks where this condition begins, its " AND " included, so that
            // LeadingConditionsWithout can cut the text there.
            q.filterStarts.push_back(q.where.size());
            q.where += " AND " + f.sql;
            q.params.insert(q.params.end(), f.params.begin(), f.params.end());
        }
    }
    return q;
}

std::string BuildOrder(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots,
                       int* primary, std::vector<SortTerm>* terms)
{
    std::string order;
    if (terms)
        terms->clear();
    int sorted = -1;
    bool sortedAscending = true;
    const int n = ShownCount(columns, layout);
    for (int i = 0; i < n; ++i) {
        const CListObject* column = Shown(layout, i);
        bool ascending = true;
        if (!column || !IsSorted(columns, column->m_nSort, &ascending))
            continue;
        // With Program states each sorted column adds a key, in layout order; with Library states
        // only the last one found does, after the loop.
        if (columns.sortStates == SortStates::Program)
            AppendKey(order, terms, SortKey(columns, i, ascending), ascending);
        sorted = i;
        sortedAscending = ascending;
    }
    if (columns.sortStates == SortStates::Library && sorted >= 0)
        AppendKey(order, terms, SortKey(columns, sorted, sortedAscending), sortedAscending);
    // Going back from the last click, the four clicks before it break the ties.
    if (secondaryKeys && sorted >= 0 && slots.last > 0 && slots.last <= 5) {
        int s = slots.last;
        for (int k = 0; k < 4; ++k) {
            // The five slots form a ring: with last = 2 the slots read are 1, 5, 4 and 3.
            s = s == 1 ? 5 : s - 1;
            const int value = slots.slot[static_cast<size_t>(s - 1)];
            // The sign carries the direction: 3 is column 3 ascending, -3 the same column
            // descending.
            const int index = value < 0 ? -value : value;
            if (value > -1000 && index < columns.count && index != sorted)
                AppendKey(order, terms, SortKey(columns, index, value > 0), value > 0);
        }
    }
    // Closes every order, so rows that tie on the other keys still come in a definite order as
    // long as this key is unique.
    AppendKey(order, terms, columns.key, true);
    if (primary)
        *primary = sorted;
    return order;
}

Query BuildQuery(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots)
{
    Query q = BuildWhere(columns, layout);
    q.orderBy = BuildOrder(columns, layout, secondaryKeys, slots, &q.primary, &q.order);
    if (columns.orderedFrom && !q.order.empty()) {
        q.orderedFrom = columns.orderedFrom(q.primary, q.order.front().ascending, q.where);
        // Without a primary column the source above was already asked for with -1 and ascending,
        // so it serves for counting too.
        q.countedFrom = q.primary < 0 ? q.orderedFrom : columns.orderedFrom(-1, true, q.where);
    }
    return q;
}

// Other columns' filters are left out, while the layout's sort marks still apply. A wrong index or
// unusable text gives an empty Query.
Query BuildSearch(const Columns& columns, const CObArray& layout, int index, const wxString& text)
{
    Query q;
    const Filter f = index >= 0 && index < columns.count ? columns.makeFilter(index, text) : Filter{};
    if (f.sql.empty())
        return q;
    q.where = columns.where;
    q.params = columns.whereParams;
    if (index != columns.replacedBy) {
        q.where += columns.replaceable;
        q.params.insert(q.params.end(), columns.replaceableParams.begin(), columns.replaceableParams.end());
    }
    q.filterStarts.push_back(q.where.size());
    q.where += " AND " + f.sql;
    q.params.insert(q.params.end(), f.params.begin(), f.params.end());
    q.orderBy = BuildOrder(columns, layout, false, SortSlots{}, &q.primary, &q.order);
    return q;
}

// Length of the leading part of where that does not name the table. With filters starting at 20
// and 40 in a text of 60, a table first named between 20 and 40 gives 20, one named nowhere gives
// 60.
size_t LeadingConditionsWithout(const Query& query, const std::string& table)
{
    const std::string named = table + ".";
    size_t start = 0;
    for (size_t i = 0; i <= query.filterStarts.size(); ++i) {
        const size_t end = i < query.filterStarts.size() ? query.filterStarts[i] : query.where.size();
        if (query.where.substr(start, end - start).find(named) != std::string::npos)
            return start;
        start = end;
    }
    return query.where.size();
}

} // namespace listquery
