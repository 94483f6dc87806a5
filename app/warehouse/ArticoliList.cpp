#include "warehouse/ArticoliList.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/ListObject.h"

#include <algorithm>

namespace warehouse {

using listquery::Bind;
using listquery::TextParam;

namespace {

const char* const kColumnNames[kColumns] = {"Codice", "Descrizione", "ScortaMin", "Prezzo",   "Marca",
                                            "Fornitore", "Carichi", "Scarichi", "Giacenza", "Riordino"};

// The page and search statements read IDArticolo, IDUM, then the data columns in table order.
constexpr int kIdCol = 0;
constexpr int kUnitCol = 1;
constexpr int kFirstDataCol = 2;

wxString Text(db::Statement& st, int col)
{
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

Param TypedParam(int index, const FilterValue& value)
{
    Param p;
    if (index == Prezzo) {
        p.kind = Param::Kind::Currency;
        p.number = static_cast<CURRENCY>(value.cyVal).int64;
    } else {
        p.kind = Param::Kind::Real;
        p.real = value.dblVal;
    }
    return p;
}

double ValueOf(int index, const FilterValue& value)
{
    return index == Prezzo ? value.cyVal.ToDouble() : value.dblVal;
}

// A number as the layout file's conditions always wrote it: "%.12f" with a decimal point.
wxString FileNumber(double value)
{
    wxString text = wxString::Format("%.12f", value);
    text.Replace(",", ".");
    return text;
}

Filter MakeTypedFilter(int index, const wxString& text)
{
    Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ParseFilterText(text, FilterType(index), op, first, second) || op < FILTER_LESS || op > FILTER_BETWEEN ||
        first.IsEmpty() || (op == FILTER_BETWEEN && second.IsEmpty()))
        return f;
    static const char* const kOps[] = {"<", "<=", "=", ">", ">="};
    const wxString name = kColumnNames[index];
    if (op == FILTER_BETWEEN) {
        f.sql = std::string("(") + kColumnNames[index] + " BETWEEN ? AND ?)";
        f.params = {TypedParam(index, first), TypedParam(index, second)};
        f.fileCondition = "(" + name + " BETWEEN " + FileNumber(ValueOf(index, first)) + " AND " +
                          FileNumber(ValueOf(index, second)) + ")";
    } else {
        f.sql = std::string(kColumnNames[index]) + " " + kOps[op] + " ?";
        f.params = {TypedParam(index, first)};
        f.fileCondition = name + " " + kOps[op] + " " + FileNumber(ValueOf(index, first));
    }
    return f;
}

std::string SelectList()
{
    std::string sql = "SELECT IDArticolo, IDUM";
    for (const char* name : kColumnNames)
        sql += std::string(", ") + name;
    return sql;
}

} // namespace

const char* ColumnName(int index)
{
    return index >= 0 && index < kColumns ? kColumnNames[index] : nullptr;
}

int FilterType(int index)
{
    if (index == Prezzo)
        return FILTER_CURRENCY;
    return IsQuantity(index) ? FILTER_REAL : FILTER_TEXT;
}

bool IsQuantity(int index)
{
    return index == ScortaMin || (index >= Carichi && index <= Riordino);
}

Filter MakeFilter(int index, const wxString& text)
{
    if (!ColumnName(index) || text.empty())
        return {};
    if (FilterType(index) != FILTER_TEXT)
        return MakeTypedFilter(index, text);
    return listquery::PrefixFilter(kColumnNames[index], text);
}

Query BuildQuery(const CObArray& layout, bool secondaryKeys, const SortSlots& slots)
{
    static const listquery::Columns columns{kColumns, "IDArticolo", " WHERE IDArticolo > ?", ColumnName, MakeFilter};
    return listquery::BuildQuery(columns, layout, secondaryKeys, slots);
}

std::unique_ptr<db::Statement> Run(const db::CSession& session, const std::string& sql, const std::vector<Param>& params)
{
    std::unique_ptr<db::Statement> st;
    if (!session.IsOpen() || FAILED(session.GetConnection()->Prepare(sql, st)) || FAILED(Bind(*st, params)) ||
        FAILED(st->Execute()))
        return nullptr;
    return st;
}

HRESULT UpdateGiacenze(const db::CSession& session)
{
    if (!session.IsOpen())
        return E_UNEXPECTED;
    // Only the four stock columns are written, so that what another workstation changed in
    // the other columns meanwhile (a description, the photo) stays.
    // Each article's two sums are read once; an article without movements gets 0.
    static const char* const kSql =
        "UPDATE Articoli SET Carichi = s.Caricato, Scarichi = s.Scaricato, Giacenza = s.Caricato - s.Scaricato, "
        "Riordino = s.Caricato - s.Scaricato - COALESCE(Articoli.ScortaMin, 0) "
        "FROM (SELECT a.IDArticolo AS Chiave, "
        "COALESCE((SELECT SUM(c.Qt) FROM SottoCarichi c WHERE c.IDArticolo = a.IDArticolo), 0) AS Caricato, "
        "COALESCE((SELECT SUM(u.Qt) FROM Scarichi u WHERE u.IDArticolo = a.IDArticolo), 0) AS Scaricato "
        "FROM Articoli a) s "
        "WHERE s.Chiave = Articoli.IDArticolo";
    db::Connection& connection = *session.GetConnection();
    const bool own = !connection.InTransaction();
    if (own && FAILED(connection.BeginTransaction(db::Isolation::ReadCommitted)))
        return session.Failed(E_FAIL);
    const HRESULT hr = connection.Execute(kSql);
    if (!own)
        return FAILED(hr) ? session.Failed(hr) : S_OK;
    if (FAILED(hr)) {
        session.Failed(hr);
        connection.Rollback();
        return hr;
    }
    const HRESULT committed = connection.Commit();
    if (FAILED(committed)) {
        session.Failed(committed);
        connection.Rollback();
    }
    return committed;
}

// ---- the rows -----------------------------------------------------------------------------

namespace {

// A cell of data column `index` from a statement that reads the SelectList columns.
wxString CellText(db::Statement& st, int index, const CArticoliList& list)
{
    const int col = kFirstDataCol + index;
    if (st.IsNull(col))
        return " ";
    if (index == Prezzo)
        return FormatCurrency(COleCurrency::FromScaled(st.GetCurrency(col)), wxString());
    if (IsQuantity(index)) {
        const wxString unit = st.IsNull(kUnitCol) ? wxString() : list.UnitText(static_cast<long>(st.GetInt(kUnitCol)));
        return unit + " " + FormatNumber(st.GetDouble(col), 0);
    }
    return Text(st, col);
}

} // namespace

void CArticoliList::LoadUnits()
{
    m_units.clear();
    DropPages();
    auto st = Run(m_session, "SELECT IDUM, Sigla FROM UnMis WHERE IDUM > ?", {Param{}});
    if (!st)
        return;
    while (st->MoveNext() == S_OK)
        if (!st->IsNull(0) && !st->IsNull(1))
            m_units[static_cast<long>(st->GetInt(0))] = Text(*st, 1);
}

wxString CArticoliList::UnitText(long idum) const
{
    const auto it = m_units.find(idum);
    return it == m_units.end() ? wxString() : it->second;
}

long CArticoliList::Count(const Query& query)
{
    auto st = Run(m_session, "SELECT COUNT(IDArticolo) FROM Articoli" + query.where, query.params);
    if (!st || st->MoveNext() != S_OK || st->IsNull(0))
        return -1;
    return static_cast<long>(st->GetInt(0));
}

HRESULT CArticoliList::Open(const Query& query)
{
    if (!m_session.IsOpen())
        return E_UNEXPECTED;
    std::unique_ptr<db::Statement> st;
    HRESULT hr = m_session.GetConnection()->Prepare("SELECT IDArticolo FROM Articoli" + query.where + query.orderBy, st);
    if (SUCCEEDED(hr))
        hr = Bind(*st, query.params);
    if (SUCCEEDED(hr))
        hr = st->Execute();
    if (FAILED(hr))
        return m_session.Failed(hr);
    std::vector<std::int32_t> keys;
    while ((hr = st->MoveNext()) == S_OK)
        keys.push_back(static_cast<std::int32_t>(st->GetInt(0)));
    if (FAILED(hr))
        return m_session.Failed(hr);
    Close();
    m_query = query;
    m_keys = std::move(keys);
    return S_OK;
}

void CArticoliList::Close()
{
    m_keys.clear();
    DropPages();
}

void CArticoliList::DropPages()
{
    m_pages.clear();
    m_rowOfKey.clear();
    m_found.clear();
    m_findIndex = -1;
    m_findComplete = false;
}

long CArticoliList::GetIDArticolo(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_keys[static_cast<size_t>(row)] : 0;
}

int CArticoliList::FindArticolo(long id) const
{
    if (id <= 0)
        return -1;
    if (m_rowOfKey.empty())
        for (int i = 0; i < GetRowCount(); ++i)
            m_rowOfKey.emplace(m_keys[static_cast<size_t>(i)], i);
    const auto it = m_rowOfKey.find(static_cast<std::int32_t>(id));
    return it == m_rowOfKey.end() ? -1 : it->second;
}

bool CArticoliList::ReadPage(int page, Page& out)
{
    if (!m_session.IsOpen())
        return false;
    if (!m_pageStatement) {
        std::string sql = SelectList() + " FROM Articoli WHERE IDArticolo IN (?";
        for (int i = 1; i < kPageRows; ++i)
            sql += ", ?";
        sql += ")";
        if (FAILED(m_session.GetConnection()->Prepare(sql, m_pageStatement))) {
            m_pageStatement.reset();
            return false;
        }
    }
    db::Statement& st = *m_pageStatement;
    const int first = page * kPageRows;
    const int count = std::min(kPageRows, GetRowCount() - first);
    std::unordered_map<std::int32_t, int> at;
    for (int i = 0; i < kPageRows; ++i) {
        const std::int32_t key = i < count ? m_keys[static_cast<size_t>(first + i)] : 0;
        st.BindInt(i + 1, key);
        if (i < count)
            at.emplace(key, i);
    }
    if (FAILED(st.Execute()))
        return false;
    out.rows.assign(static_cast<size_t>(count), Row{});
    // An article deleted since the load shows blank cells.
    for (Row& row : out.rows)
        row.text.fill(" ");
    HRESULT hr;
    while ((hr = st.MoveNext()) == S_OK) {
        const auto it = at.find(static_cast<std::int32_t>(st.GetInt(kIdCol)));
        if (it == at.end())
            continue;
        Row& row = out.rows[static_cast<size_t>(it->second)];
        for (int i = 0; i < kColumns; ++i)
            row.text[static_cast<size_t>(i)] = CellText(st, i, *this);
    }
    st.Close();
    if (FAILED(hr))
        return false;
    out.ok = true;
    return true;
}

const Row* CArticoliList::RowAt(int row)
{
    if (row < 0 || row >= GetRowCount())
        return nullptr;
    const int page = row / kPageRows;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        // A few screens' worth is plenty; scrolling far away starts afresh.
        if (m_pages.size() >= 64)
            m_pages.clear();
        Page p;
        ReadPage(page, p);
        it = m_pages.emplace(page, std::move(p)).first;
    }
    if (!it->second.ok) {
        // Try again next time: the database may be back.
        m_pages.erase(it);
        return nullptr;
    }
    return &it->second.rows[static_cast<size_t>(row % kPageRows)];
}

wxString CArticoliList::GetCellText(int row, int index)
{
    const Row* r = index >= 0 && index < kColumns ? RowAt(row) : nullptr;
    return r ? r->text[static_cast<size_t>(index)] : wxString(" ");
}

int CArticoliList::FindText(int index, const wxString& text)
{
    if (text.empty() || index < 0 || index >= kColumns || !m_session.IsOpen())
        return -1;
    if (index != m_findIndex || !m_findComplete) {
        // The column's texts of the whole list, read once per load and column, in list order.
        m_found.clear();
        m_findIndex = index;
        m_findComplete = false;
        auto st = Run(m_session, SelectList() + " FROM Articoli" + m_query.where + m_query.orderBy, m_query.params);
        if (!st)
            return -1;
        HRESULT hr;
        int i = 0;
        while ((hr = st->MoveNext()) == S_OK) {
            const std::int32_t key = static_cast<std::int32_t>(st->GetInt(kIdCol));
            // The same order as the keys unless the table changed since the load.
            const int row = i < GetRowCount() && m_keys[static_cast<size_t>(i)] == key ? i : FindArticolo(key);
            m_found.emplace_back(row, CellText(*st, index, *this).Lower());
            ++i;
        }
        st->Close();
        if (FAILED(hr)) {
            m_found.clear();
            return -1;
        }
        m_findComplete = true;
    }
    const wxString wanted = text.Lower();
    for (const auto& [row, cell] : m_found)
        if (row >= 0 && cell.find(wanted) != wxString::npos)
            return row;
    return -1;
}

} // namespace warehouse
