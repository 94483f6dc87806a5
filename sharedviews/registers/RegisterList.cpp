#include "registers/RegisterList.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/currency.h"

namespace registers {

CRegisterRows::CRegisterRows(const ListDef& def) : CPagedRows(def.from, def.key), m_def(def) {}

listquery::Columns CRegisterRows::QueryColumns(long idDitta) const
{
    listquery::Columns columns;
    columns.count = ColumnCount();
    columns.key = m_def.key;
    columns.where = std::string(" WHERE ") + m_def.company + " = ?";
    listquery::Param company;
    company.number = idDitta;
    columns.whereParams = {company};
    columns.name = [this](int index) { return m_def.columns[static_cast<size_t>(index)].name; };
    columns.makeFilter = [this](int index, const wxString& text) { return MakeFilter(index, text); };
    columns.sortStates = listquery::SortStates::Library;
    return columns;
}

listquery::Filter CRegisterRows::MakeFilter(int index, const wxString& text) const
{
    if (index < 0 || index >= ColumnCount() || text.empty())
        return {};
    const ListColumn& column = m_def.columns[static_cast<size_t>(index)];
    if (column.filterType == FILTER_TEXT)
        return listquery::PrefixFilter(column.name, text);
    return listquery::ComparisonFilter(column.name, column.filterType, text);
}

int CRegisterRows::FirstFound(const listquery::Query& search)
{
    if (search.where.empty() || !GetSession().IsOpen())
        return -1;
    std::unique_ptr<db::Statement> st;
    // Only the first row in list order is wanted: the engine need not read the others.
    const std::string sql = std::string("SELECT TOP 1 ") + m_def.key + " FROM " + m_def.from + search.where + search.orderBy;
    if (FAILED(GetSession().GetConnection()->Prepare(sql, st)) || FAILED(listquery::Bind(*st, search.params)) ||
        FAILED(st->Execute()) || st->MoveNext() != S_OK)
        return -1;
    const long id = static_cast<long>(st->GetInt(0));
    st->Close();
    return RowOf(id);
}

std::string CRegisterRows::PageSelect() const
{
    std::string sql = std::string("SELECT ") + m_def.key;
    for (const ListColumn& column : m_def.columns) {
        sql += std::string(", ") + column.name;
        if (column.alsoSelect)
            sql += std::string(", ") + column.alsoSelect;
    }
    return sql;
}

std::string CRegisterRows::FindSelect(int index) const
{
    const ListColumn& column = m_def.columns[static_cast<size_t>(index)];
    return std::string("SELECT ") + m_def.key + ", " + column.name +
           (column.alsoSelect ? std::string(", ") + column.alsoSelect : std::string());
}

wxString CRegisterRows::FoundText(db::Statement& st, int index)
{
    return Cell(st, 1, index);
}

void CRegisterRows::ReadRow(db::Statement& st, Row& row)
{
    int col = 1;
    for (int i = 0; i < ColumnCount(); ++i) {
        row.text[static_cast<size_t>(i)] = Cell(st, col, i);
        col += m_def.columns[static_cast<size_t>(i)].alsoSelect ? 2 : 1;
    }
}

wxString CRegisterRows::Cell(db::Statement& st, int col, int index) const
{
    if (m_def.columns[static_cast<size_t>(index)].format)
        return m_def.columns[static_cast<size_t>(index)].format(st, col);
    if (m_def.columns[static_cast<size_t>(index)].filterType == FILTER_CURRENCY)
        return FormatCurrency(COleCurrency::FromScaled(st.IsNull(col) ? 0 : st.GetCurrency(col)), wxString());
    if (st.IsNull(col))
        return " ";
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

} // namespace registers
