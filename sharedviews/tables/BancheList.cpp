/*
 * Reads the banks through a window of rows that moves over a filtered, sorted query, so a long
 * list never needs all its records loaded at once. BancheWhere turns the filter texts into
 * conditions with bound values, from which Open builds the count and the window statement. MoveTo
 * then loads the window around a row when needed and places the record on it. Open must come
 * first: without a session MoveTo and Find report failure.
 */
#include "tables/BancheList.h"

#include "framework/BoundQuery.h"

#include "db/ExpressionSql.h"
#include "db/Utf8.h"

// Indexed by list column. The names go straight into the SQL text, so they must stay fixed column
// names.
const wchar_t* const kBancheColumnName[kBancheColumns] = {L"Banca", L"Agenzia", L"Comune", L"ABI", L"CAB"};

namespace {
// The record's columns, as the list reads them.
const wchar_t* const kSelect = L"SELECT IDBanca, Banca, Agenzia, ABI, CAB, Indirizzo, Comune, Cin";
} // namespace

std::wstring BancheFilterPattern(const wxString& text)
{
    // Cut before the pattern is made, so the limit counts typed characters and not what
    // LikePattern may add.
    std::wstring typed = text.ToStdWstring();
    if (typed.size() > kBancheMaxFilter)
        typed.resize(kBancheMaxFilter);
    return shvw::LikePattern(typed);
}

BancheCondition BancheWhere(const wxString (&filters)[kBancheColumns])
{
    BancheCondition condition;
    // An empty values list marks the first condition, so each value is added after its text. With
    // "Roma" in column 2 and "123" in column 3 the result is WHERE Comune LIKE ? and ABI LIKE ?,
    // joined by AND, with the values in that order.
    for (int i = 0; i < kBancheColumns; ++i) {
        if (filters[i].empty())
            continue;
        condition.where += condition.values.empty() ? L" WHERE " : L" AND ";
        condition.where += wxString(kBancheColumnName[i]) + L" LIKE ? ESCAPE '\\'";
        condition.values.emplace_back(BancheFilterPattern(filters[i]));
    }
    return condition;
}

wxString BancheListSql(const BancheCondition& condition, int sorted, bool ascending, db::Engine engine)
{
    wxString sql = kSelect + wxString(L" FROM Banche") + condition.where;
    // A sorted value outside the columns, such as -1, adds no ORDER BY.
    if (sorted >= 0 && sorted < kBancheColumns)
        sql += L" ORDER BY " + wxString::FromUTF8(db::TextSortKeySql(engine, db::ToUtf8(kBancheColumnName[sorted]))) +
               (ascending ? L" ASC" : L" DESC");
    return sql;
}

wxString BancheCountSql(const BancheCondition& condition)
{
    return L"SELECT COUNT(IDBanca) FROM Banche" + condition.where;
}

HRESULT CBancheList::Open(db::CSession& session, const BancheCondition& condition, int sorted, bool ascending)
{
    Close();
    m_session = &session;
    m_sql = BancheListSql(condition, sorted, ascending, session.GetEngine());
    // Ties in the sorted column keep one order from window to window.
    m_sql += sorted >= 0 ? L", IDBanca" : L" ORDER BY IDBanca";
    // Taken from m_sql so that the windows and Find, which reuses m_sql, number the rows alike.
    const wxString order = m_sql.Mid(m_sql.Find(L" ORDER BY "));
    m_window = wxString::FromUTF8(db::ListWindowSql(session.GetEngine(), wxString(kSelect).utf8_string(), "Banche", "IDBanca",
                                                    condition.where.utf8_string(), order.utf8_string()));
    m_values = condition.values;
    // The count is a single number, so ReadIds can read it as if it were a key. If that fails the
    // list counts as empty.
    std::vector<LONG> counted;
    const bool countRead =
        shvw::ReadIds(session, BancheCountSql(condition).wc_str(), condition.values, counted) && !counted.empty();
    m_count = countRead ? counted[0] : 0;
    return ReadWindow(0);
}

void CBancheList::Close()
{
    m_set.Close();
    m_session = nullptr;
    m_count = 0;
    m_first = -1;
    m_rows = 0;
}

HRESULT CBancheList::ReadWindow(long first)
{
    m_set.Close();
    // Cleared before the read, so a failed one leaves no window and the next MoveTo tries again.
    m_first = -1;
    m_rows = 0;
    std::vector<SqlParam> values = m_values;
    // The row limit and then the offset follow the filter values, since parameters are bound by
    // position.
    values.emplace_back(static_cast<LONG>(kWindow));
    values.emplace_back(static_cast<LONG>(first));
    m_set.BindValues(values);
    const HRESULT hr = m_set.Open(*m_session, m_window.wc_str());
    if (hr != S_OK)
        return hr;
    std::int64_t rows = 0;
    m_set.GetRowCount(rows);
    m_first = first;
    m_rows = static_cast<long>(rows);
    return S_OK;
}

// The start is nRow rounded down to a multiple of half a window. If kWindow were 200, row 250
// would load from row 200, and be row 50 within the window.
bool CBancheList::MoveTo(long nRow)
{
    if (!m_session || nRow < 0 || nRow >= m_count)
        return false;
    // Windows start every half window, so that the rows of one screen lie in one of them.
    if ((m_first < 0 || nRow < m_first || nRow >= m_first + m_rows) &&
        ReadWindow(nRow / (kWindow / 2) * (kWindow / 2)) != S_OK)
        return false;
    return m_set.MoveToRow(nRow - m_first) == S_OK;
}

long CBancheList::Find(LONG id)
{
    if (!m_session || id < 1)
        return -1;
    // The keys alone, in the list's order.
    const wxString sql = L"SELECT IDBanca" + m_sql.Mid(m_sql.Find(L" FROM Banche"));
    shvw::CBoundQuery keys;
    if (shvw::OpenBound(keys, *m_session, sql.wc_str(), m_values) != S_OK)
        return -1;
    long row = 0;
    // The keys come with the list's filters and order, so counting from 0 gives the list row. A
    // bank the filters exclude ends the loop and gives -1.
    for (HRESULT hr = keys.MoveFirst(); hr == S_OK; hr = keys.MoveNext(), ++row) {
        LONG key = 0;
        if (keys.GetValue(1, key) == DBSTATUS_S_OK && key == id)
            return row;
    }
    return -1;
}
