/*
 * Turns a column layout into WHERE and ORDER BY text with a parallel list of values. BuildQuery
 * walks the descriptors once, takes the SQL of active filters from the list's makeFilter, and then
 * appends the tie-breaking keys. Bind hands the values over by position, so their order must match
 * that of the placeholders.
 */
#include "core/ListQuery.h"

#include "utl/ListObject.h"

#include <algorithm>

namespace listquery {

namespace {

void AppendKey(std::string& order, const char* column, bool ascending)
{
    order += order.empty() ? " ORDER BY " : ", ";
    order += column;
    order += ascending ? " ASC" : " DESC";
}

} // namespace

Param TextParam(const wxString& text)
{
    Param p;
    p.kind = Param::Kind::Text;
    p.text = text.utf8_string();
    return p;
}

HRESULT Bind(db::Statement& st, const std::vector<Param>& params)
{
    // Placeholders count from 1. The first failure ends the binding and is returned, leaving the
    // later ones unbound.
    int i = 0;
    for (const Param& p : params) {
        ++i;
        HRESULT hr = S_OK;
        switch (p.kind) {
        case Param::Kind::Int: hr = st.BindInt(i, p.number); break;
        case Param::Kind::Text: hr = st.BindText(i, p.text); break;
        case Param::Kind::Date: hr = st.BindDate(i, p.date); break;
        case Param::Kind::Real: hr = st.BindDouble(i, p.real); break;
        case Param::Kind::Currency: hr = st.BindCurrency(i, p.number); break;
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

Filter PrefixFilter(const char* column, const wxString& text)
{
    wxString pattern = text;
    // "ab*c" becomes "ab%c", and the "%" added below makes it match any text that begins that way.
    pattern.Replace("*", "%");
    Filter f;
    f.sql = std::string(column) + " LIKE ?";
    f.params = {TextParam(pattern + "%")};
    // The layout file keeps the condition as text; the query itself never uses it.
    wxString quoted = pattern;
    quoted.Replace("'", "''");
    f.fileCondition = wxString(column) + " LIKE '" + quoted + "%'";
    return f;
}

Query BuildQuery(const Columns& columns, const CObArray& layout, bool secondaryKeys, const SortSlots& slots)
{
    Query q;
    q.where = columns.where;
    // An Int of 0 for the placeholder already in columns.where; it must precede the filters'
    // values.
    q.params.push_back(Param{});
    const int n = static_cast<int>(std::min<INT_PTR>(layout.GetSize(), columns.count));
    for (int i = 0; i < n; ++i) {
        const auto* column = static_cast<const CListObject*>(layout[i]);
        if (!column || !column->m_bVisible)
            continue;
        if (column->m_bFilterActive) {
            // Built again from the filter text: the condition kept in the file is never run.
            Filter f = columns.makeFilter(i, column->m_strFilterText);
            if (!f.sql.empty()) {
                q.where += " AND " + f.sql;
                q.params.insert(q.params.end(), f.params.begin(), f.params.end());
            }
        }
        if (column->m_nSort > 0) {
            // An m_nSort of 2 sorts ascending, any other positive value descending.
            AppendKey(q.orderBy, columns.name(i), column->m_nSort == 2);
            q.primary = i;
        }
    }
    // Going back from the last click, the four clicks before it break the ties.
    if (secondaryKeys && q.primary >= 0 && slots.last > 0 && slots.last <= 5) {
        // The five slots form a ring: with last = 2 the walk visits 1, 5, 4, 3.
        int s = slots.last;
        for (int k = 0; k < 4; ++k) {
            s = s == 1 ? 5 : s - 1;
            const int value = slots.slot[static_cast<size_t>(s - 1)];
            // The sign holds the direction and the size the column: -3 is column 3 descending.
            // Empty slots and the primary column are passed over.
            const int index = value < 0 ? -value : value;
            if (value > -1000 && index < columns.count && index != q.primary)
                AppendKey(q.orderBy, columns.name(index), value > 0);
        }
    }
    q.orderBy += q.orderBy.empty() ? " ORDER BY " : ", ";
    q.orderBy += columns.key;
    q.orderBy += " ASC";
    return q;
}

} // namespace listquery
