#include "registers/RegisterList.h"

#include "framework/BoundQuery.h"

#include "db/DateText.h"
#include "db/ExpressionSql.h"
#include "db/SchemaDef.h"
#include "data/schema/ExpressionIndexes.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/currency.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace registers {

SqlParam IntParam(long value)
{
    return std::int64_t{value};
}

SqlParam DayParam(const SYSTEMTIME& day, bool endOfDay)
{
    DBTIMESTAMP stamp{};
    stamp.year = static_cast<std::int16_t>(day.wYear);
    stamp.month = day.wMonth;
    stamp.day = day.wDay;
    if (endOfDay) {
        stamp.hour = 23;
        stamp.minute = 59;
        stamp.second = 59;
    }
    return stamp;
}

SqlParam DayParam(DATE date, bool endOfDay)
{
    const COleDateTime d(date);
    SYSTEMTIME day{};
    day.wYear = static_cast<WORD>(d.GetYear());
    day.wMonth = static_cast<WORD>(d.GetMonth());
    day.wDay = static_cast<WORD>(d.GetDay());
    return DayParam(day, endOfDay);
}

SqlParam OpenDay()
{
    SYSTEMTIME day{};
    day.wYear = 1800;
    day.wMonth = day.wDay = 1;
    return DayParam(day, false);
}

namespace {

// The filter's operator and days; false for a text that is not a complete date filter.
bool ReadDateFilter(const wxString& text, FILTER_OP& op, FilterValue& first, FilterValue& second)
{
    return ParseFilterText(text, FILTER_DATE, op, first, second) && !first.IsEmpty() &&
           op >= FILTER_LESS && op <= FILTER_BETWEEN && (op != FILTER_BETWEEN || !second.IsEmpty());
}

const char* const kDateOps[] = {" < ", " <= ", " = ", " > ", " >= "};

} // namespace

std::string DatePair(const char* column, const wxString& text, bool active, std::vector<SqlParam>& params,
                     bool greaterFromDayStart)
{
    const std::string c = column;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!active || !ReadDateFilter(text, op, first, second)) {
        params.push_back(OpenDay());
        params.push_back(OpenDay());
        return " AND (" + c + " > ? OR " + c + " IS NULL) AND (" + c + " > ? OR " + c + " IS NULL)";
    }
    if (op == FILTER_BETWEEN) {
        params.push_back(DayParam(first.date, false));
        params.push_back(DayParam(second.date, true));
        return " AND (" + c + " BETWEEN ? AND ?)";
    }
    const bool endOfDay = op == FILTER_LESS_EQUAL || (op == FILTER_GREATER && !greaterFromDayStart);
    params.push_back(DayParam(first.date, endOfDay));
    params.push_back(DayParam(first.date, endOfDay));
    return " AND " + c + kDateOps[op] + "? AND " + c + kDateOps[op] + "?";
}

namespace {

// A date filter's comparison with its days bound, the operator written twice: every day from
// its start, or (lastSecond) to 23:59:59 for "MINORE o UGUALE a" and "MAGGIORE di"; a range
// always takes both whole days. Empty for a text that is not a date filter.
listquery::Filter DayComparison(const char* column, const wxString& text, bool lastSecond)
{
    listquery::Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ReadDateFilter(text, op, first, second))
        return f;
    const std::string c = column;
    if (op == FILTER_BETWEEN) {
        f.sql = "(" + c + " BETWEEN ? AND ?)";
        f.params = {DayParam(first.date, false), DayParam(second.date, true)};
    } else {
        const bool endOfDay = lastSecond && (op == FILTER_LESS_EQUAL || op == FILTER_GREATER);
        f.sql = "(" + c + kDateOps[op] + "? AND " + c + kDateOps[op] + "?)";
        f.params = {DayParam(first.date, endOfDay), DayParam(first.date, endOfDay)};
    }
    return f;
}

} // namespace

listquery::Filter DateSearch(const char* column, const wxString& text)
{
    return DayComparison(column, text, false);
}

listquery::Filter PeriodDateFilter(const char* column, const wxString& text)
{
    listquery::Filter f = DayComparison(column, text, true);
    if (!f.sql.empty())
        f.fileCondition = text;
    return f;
}

void SetReplaceablePeriod(listquery::Columns& columns, const char* column, int dateIndex, const SYSTEMTIME& from,
                          const SYSTEMTIME& to)
{
    const auto bound = [](const SYSTEMTIME& t) {
        DBTIMESTAMP stamp{};
        COleDateTime(t).GetAsDBTIMESTAMP(stamp);
        return SqlParam(stamp);
    };
    columns.replaceable = std::string(" AND (") + column + " BETWEEN ? AND ?)";
    columns.replaceableParams = {bound(from), bound(to)};
    columns.replacedBy = dateIndex;
}

listquery::Filter KindFilter(const char* column, const wchar_t* const* names, int count, const wxString& text)
{
    const wxString wanted = text.Lower();
    const std::string c = column;
    listquery::Filter f;
    wxString condition;
    int matched = 0;
    for (int kind = 0; kind < count; ++kind) {
        if (wxString(names[kind]).Lower().Find(wanted) == wxNOT_FOUND)
            continue;
        f.sql += (matched ? " OR " : "") + c + " = ?";
        f.params.push_back(IntParam(kind));
        condition += wxString::Format("%s%s = %d", matched ? " OR " : "", column, kind);
        ++matched;
    }
    if (matched == 0) {
        // The text stays in the filter bar; no row is of a kind it does not name.
        f.sql = c + " IS NULL AND " + c + " IS NOT NULL";
        return f;
    }
    if (matched > 1) {
        f.sql = "(" + f.sql + ")";
        condition = "(" + condition + ")";
    }
    f.fileCondition = condition;
    return f;
}

std::unique_ptr<db::Statement> RunBound(const db::CSession& session, const std::string& sql,
                                        const std::vector<SqlParam>& params)
{
    std::unique_ptr<db::Statement> st;
    if (!session.IsOpen() || FAILED(shvw::RunBound(session, sql, params, st)))
        return nullptr;
    return st;
}

namespace {

// A stored text as wxString::FromUTF8 makes it. A list reads thousands of cells a screen, most
// of them plain ASCII: those are widened here byte by byte, without the toolkit's two passes of
// its converter; any other byte, or a text too long for the buffer, goes to the toolkit.
void AssignStoredText(std::string_view v, wxString& out)
{
    constexpr std::size_t kShort = 256;
    if (v.size() > kShort) {
        out = wxString::FromUTF8(v.data(), v.size());
        return;
    }
    wchar_t wide[kShort];
    for (std::size_t i = 0; i < v.size(); ++i) {
        const auto b = static_cast<unsigned char>(v[i]);
        if (b == 0 || b >= 0x80) {
            out = wxString::FromUTF8(v.data(), v.size());
            return;
        }
        wide[i] = static_cast<wchar_t>(b);
    }
    out.assign(wide, v.size());
}

wxString StoredText(std::string_view v)
{
    wxString text;
    AssignStoredText(v, text);
    return text;
}

// Whether every column `sql` names with a table ("Comuni.Comune") is one of `table`'s.
bool NamesOnly(const std::string& sql, const std::string& table)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t dot = sql.find('.'); dot != std::string::npos; dot = sql.find('.', dot + 1)) {
        std::size_t start = dot;
        while (start > 0 && word(sql[start - 1]))
            --start;
        if (sql.compare(start, dot - start, table) != 0)
            return false;
    }
    return true;
}

// Where `table` is first named as a whole word in `from`, npos when it is not.
std::size_t FirstTableName(const std::string& from, const std::string& table)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = from.find(table); at != std::string::npos; at = from.find(table, at + 1))
        if ((at == 0 || !word(from[at - 1])) && (at + table.size() == from.size() || !word(from[at + table.size()])))
            return at;
    return std::string::npos;
}

// `s` without the spaces at either end.
std::string Trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// How `from` joins `joined` to the list's table `table`: "LEFT JOIN joined ON table.x = joined.y"
// gives `own` "table.x" and `other` "joined.y"; false for any other join.
bool LeftJoinOn(const std::string& from, const std::string& table, const std::string& joined, std::string& own,
                std::string& other)
{
    const std::string join = " LEFT JOIN " + joined + " ON ";
    const std::size_t at = from.find(join);
    if (at == std::string::npos)
        return false;
    const std::size_t start = at + join.size();
    const std::size_t end = std::min({from.find(')', start), from.find(" LEFT JOIN ", start), from.size()});
    const std::string condition = Trimmed(std::string_view(from).substr(start, end - start));
    const std::size_t equals = condition.find(" = ");
    if (equals == std::string::npos)
        return false;
    own = Trimmed(std::string_view(condition).substr(0, equals));
    other = Trimmed(std::string_view(condition).substr(equals + 3));
    if (other.starts_with(table + "."))
        std::swap(own, other);
    const auto column = [](const std::string& name, const std::string& of) {
        return name.starts_with(of + ".") && name.size() > of.size() + 1 &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(of.size() + 1), name.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
               });
    };
    return column(own, table) && column(other, joined);
}

// The list's own table `table` with the table it joins, `joined`, read as the place of each of its
// rows in the order of `column` (its texts in the column's collation, texts equal in it sharing a
// place; a null text none), under the joined table's own names: the list's ORDER BY on that
// column then sorts the list's rows by small numbers, not the whole join by its texts, and
// places them as before (nulls first going up, ties by the list's key). `hint` follows the list's
// table. Empty where `from` does not join `joined` so (LeftJoinOn).
std::string PlacedJoinFrom(const std::string& from, const std::string& table, const std::string& hint,
                           const std::string& joined, const std::string& column)
{
    std::string own, other;
    if (!LeftJoinOn(from, table, joined, own, other))
        return {};
    const std::string key = other.substr(joined.size() + 1);
    return table + hint + " LEFT JOIN (SELECT Testi." + key + ", CASE WHEN Testi." + column +
           " IS NULL THEN NULL ELSE DENSE_RANK() OVER (ORDER BY Testi." + column + ") END AS " + column + " FROM " +
           joined + " AS Testi) AS " + joined + " ON " + own + " = " + other;
}

} // namespace

wxString ColumnText(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return wxString();
    return StoredText(st.GetText(col));
}

wxString ColumnDate(db::Statement& st, int col)
{
    DBTIMESTAMP stamp{};
    DATE date = 0;
    if (st.IsNull(col) || !st.GetDate(col, stamp) || !db::TimestampToOleDate(stamp, date))
        return wxString();
    return FormatDate(date);
}

CRegisterRows::CRegisterRows(const ListDef& def)
    : CPagedRows(def.from, def.key, static_cast<int>(def.columns.size())), m_def(def), m_emptyText(def.emptyText)
{
    if (def.joinedOnKey)
        SetJoinedOnKey(def.joinedOnKey, def.joinedKey);
    if (def.periodIndex)
        SetPeriodIndex(def.periodIndex);
}

listquery::Columns CRegisterRows::QueryColumns(long idDitta) const
{
    listquery::Columns columns;
    columns.count = ColumnCount();
    columns.key = m_def.key;
    columns.where = std::string(" WHERE ") + m_def.company + " = ?";
    columns.whereParams = {IntParam(idDitta)};
    columns.name = [this](int index) { return m_def.columns[static_cast<size_t>(index)].name; };
    columns.makeFilter = [this](int index, const wxString& text) { return MakeFilter(index, text); };
    columns.sortStates = listquery::SortStates::Library;
    // On the server a text column sorts by its text lowered once (db::TextSortKeySql): the same
    // order, case ignored, without lowering both texts at every comparison of the sort.
    if (GetSession().IsOpen() && GetSession().GetEngine() == db::Engine::PostgreSQL) {
        auto keys = std::make_shared<std::vector<std::string>>(m_def.columns.size());
        for (std::size_t i = 0; i < m_def.columns.size(); ++i)
            if (m_def.columns[i].filterType == FILTER_TEXT)
                (*keys)[i] = db::TextSortKeySql(db::Engine::PostgreSQL, m_def.columns[i].name);
        columns.sortKey = [keys](int index, bool) -> const char* {
            if (index < 0 || static_cast<std::size_t>(index) >= keys->size() || (*keys)[static_cast<size_t>(index)].empty())
                return nullptr;
            return (*keys)[static_cast<std::size_t>(index)].c_str();
        };
    }
    // On MariaDB a sort by a text of the list's own table reads the index of that order, where no
    // filter applies (a filter's own index finds fewer rows sooner); the keys of a list whose
    // joins add no row are read from its own table alone where nothing names another, from an
    // index that holds them (the joins' columns would have it read every row whole). A sort by a
    // text of a joined table reads that table's rows as their places in the text's order
    // (PlacedJoinFrom): sorting a hundred thousand rows of the whole join by their texts went to
    // a table on disk and took seconds. The list's keys then come from the index that holds them
    // by the joined table's key, where no filter applies.
    if (GetSession().IsOpen() && GetSession().GetEngine() == db::Engine::MariaDB) {
        const std::string key = m_def.key;
        const std::string table = key.substr(0, key.find('.'));
        const std::string from = m_def.from;
        const std::string unfiltered = columns.where;
        columns.orderedFrom = [this, table, from, unfiltered](int index, bool ascending, const std::string& where) {
            const bool alone = m_def.joinsAddNoRow && NamesOnly(where, table);
            const std::string name =
                index >= 0 && static_cast<std::size_t>(index) < m_def.columns.size()
                    ? std::string(m_def.columns[static_cast<std::size_t>(index)].name)
                    : std::string();
            const std::size_t dot = name.find('.');
            if (dot != std::string::npos && name.compare(0, dot, table) != 0) {
                // A condition on a joined table's column needs the list's own joins, its texts too;
                // so does a list counted before its keys are read, which finds a row's place by
                // comparing its texts.
                if (!alone || m_def.countedRows ||
                    m_def.columns[static_cast<std::size_t>(index)].filterType != FILTER_TEXT)
                    return std::string();
                const std::string joined = name.substr(0, dot);
                // Unfiltered, the keys come from the index that holds them by the joined key.
                std::string hint, own, other;
                if (where == unfiltered && LeftJoinOn(from, table, joined, own, other))
                    hint = db::OrderIndexHintSql(
                        db::Engine::MariaDB,
                        shschema::JoinOrderIndexName(db::Engine::MariaDB, table, own.substr(table.size() + 1)));
                return PlacedJoinFrom(from, table, hint, joined, name.substr(dot + 1));
            }
            if (index < 0 && where == unfiltered && !m_def.periodIndex && alone)
                return table + CompanyIndexHint(table);
            if (index < 0 || where != unfiltered)
                return alone ? table : std::string();
            if (dot == std::string::npos)
                return std::string();
            const std::string hint = db::OrderIndexHintSql(
                db::Engine::MariaDB, shschema::TextOrderIndexName(db::Engine::MariaDB, table, name.substr(dot + 1), ascending));
            if (hint.empty())
                return alone ? table : std::string();
            if (alone)
                return table + hint;
            // The hint follows the table's first name in the FROM ("(Clienti LEFT JOIN ...").
            const std::size_t at = FirstTableName(from, table);
            return at == std::string::npos ? std::string() : std::string(from).insert(at + table.size(), hint);
        };
    }
    return columns;
}

std::string CRegisterRows::CompanyIndexHint(const std::string& table) const
{
    // The index of the company's column, "Clienti_IDDitta", holds a company's keys (the table's
    // primary key) in order in a few pages. MariaDB's planner was seen reading the whole table for
    // the count, and walking its primary key for the keys, over a hundred thousand rows on one
    // connection while another took the index at the same moment: named. Looked up once a list;
    // a table without it, none.
    if (m_companyIndex.empty()) {
        std::string name(m_def.company);
        const bool own = name.starts_with(table + ".");
        if (own)
            name[table.size()] = '_';
        db::CSession session(GetSession());
        m_companyIndex = own && db::HasIndex(session, name) ? db::OrderIndexHintSql(db::Engine::MariaDB, name) : " ";
    }
    return m_companyIndex == " " ? std::string() : m_companyIndex;
}

listquery::Filter CRegisterRows::MakeFilter(int index, const wxString& text) const
{
    if (index < 0 || index >= ColumnCount() || text.empty())
        return {};
    if (m_def.makeFilter)
        return m_def.makeFilter(index, text);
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
    if (FAILED(GetSession().GetConnection()->Prepare(sql, st)) || FAILED(shvw::BindParams(*st, search.params)) ||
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
    return sql + m_def.extraColumns;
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

const wxString& CRegisterRows::CellText(int row, int index)
{
    const Row* r = index >= 0 && index < ColumnCount() ? RowAt(row) : nullptr;
    return r ? r->text[static_cast<size_t>(index)] : m_emptyText;
}

int CRegisterRows::ImageOf(int row)
{
    const Row* r = RowAt(row);
    return r ? r->image : -1;
}

void CRegisterRows::ReadRow(db::Statement& st, Row& row)
{
    if (m_def.readRow) {
        m_def.readRow(st, ColumnCount(), row);
        return;
    }
    int col = 1;
    for (int i = 0; i < ColumnCount(); ++i) {
        const ListColumn& column = m_def.columns[static_cast<size_t>(i)];
        wxString& text = row.text[static_cast<size_t>(i)];
        // A stored text goes straight into the row's string, the commonest cell of all; the
        // others are swapped in: the toolkit's string has no move assignment, and a copy costs
        // an allocation a cell.
        if (!m_def.cell && !column.pairText && column.format == CellFormat::ByFilter && column.filterType == FILTER_TEXT) {
            if (st.IsNull(col))
                text = m_emptyText;
            else
                AssignStoredText(st.GetText(col), text);
        } else {
            wxString cell = Cell(st, col, i);
            text.swap(cell);
        }
        col += column.alsoSelect ? 2 : 1;
    }
    if (m_def.rowImage)
        row.image = m_def.rowImage(st, ColumnCount());
}

wxString CRegisterRows::Cell(db::Statement& st, int col, int index) const
{
    if (m_def.cell)
        return m_def.cell(st, col, index);
    const ListColumn& column = m_def.columns[static_cast<size_t>(index)];
    if (column.pairText)
        return column.pairText(st, col);
    if (column.format != CellFormat::ByFilter && st.IsNull(col))
        return L" ";
    switch (column.format) {
    case CellFormat::Integer: {
        // Formatted narrow: the column's own pattern, a fixed text of the list's definition.
        char text[80];
        std::snprintf(text, sizeof text, column.pattern, static_cast<int>(st.GetInt(col)));
        return wxString::FromUTF8(text);
    }
    case CellFormat::Date: {
        DBTIMESTAMP t{};
        return st.GetDate(col, t) ? FormatDate(COleDateTime(t)) : wxString(" ");
    }
    case CellFormat::Amount:
        return FormatCurrency(COleCurrency::FromScaled(st.GetCurrency(col)), wxString());
    case CellFormat::Blank:
        return L" ";
    case CellFormat::ByFilter:
        break;
    }
    if (column.filterType == FILTER_CURRENCY && !(m_def.blankNullAmounts && st.IsNull(col)))
        return FormatCurrency(COleCurrency::FromScaled(st.IsNull(col) ? 0 : st.GetCurrency(col)), wxString());
    if (st.IsNull(col))
        return m_emptyText;
    if (column.filterType == FILTER_DATE) {
        DBTIMESTAMP stamp{};
        DATE date = 0;
        return st.GetDate(col, stamp) && db::TimestampToOleDate(stamp, date) ? FormatDate(date) : wxString(" ");
    }
    return StoredText(st.GetText(col));
}

} // namespace registers
