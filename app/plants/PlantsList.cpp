#include "plants/PlantsList.h"

#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/ListObject.h"

#include <algorithm>

namespace plants {

using listquery::Bind;
using listquery::TextParam;

namespace {

// The fixed column table: what each layout index shows, sorts and filters on.
const char* const kSortColumns[kColumns] = {
    "NomeTit", "CognomeTit", "RagSocTit", "CapTit", "ComuneTit", "ProvinciaTit", "TelefonoTit", "NomeOcc",
    "CognomeOcc", "RagSocOcc", "CapOcc", "ComuneOcc", "ProvinciaOcc", "TelefonoOcc", "NomeTR", "CognomeTR",
    "RagSocTR", "CapTR", "ComuneTR", "ProvinciaTR", "CodFiscTR", "TelefonoTR", "Matricola", "Caldaia",
    "Costruttore", "Modello", "CodiceImpianto", "CellulareTit", "CellulareOcc", "CellulareTR", "NomeAmm",
    "CognomeAmm", "RagSocAmm", "CellulareAmm", "IndirizzoTit", "IndirizzoOcc", "DataInstallazione", "DataRealizzo"};

constexpr int kOwnerAddress = 34;
constexpr int kOccupantAddress = 35;

// The columns a cell of a layout index is made of, in the order CellText reads them.
std::string CellColumns(int index)
{
    if (index == kOwnerAddress)
        return "TipoIndTit, IndirizzoTit, NumCivTit";
    if (index == kOccupantAddress)
        return "TipoIndOcc, IndirizzoOcc, NumCivOcc";
    return kSortColumns[index];
}

int CellColumnCount(int index)
{
    return index == kOwnerAddress || index == kOccupantAddress ? 3 : 1;
}

wxString Text(db::Statement& st, int col)
{
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

// A cell from the columns at `col` (CellColumns(index)); " " when all is null.
wxString CellText(db::Statement& st, int index, int col)
{
    if (CellColumnCount(index) == 3) {
        wxString text;
        if (!st.IsNull(col))
            text = Text(st, col);
        if (!st.IsNull(col + 1)) {
            if (!text.empty())
                text += ' ';
            text += Text(st, col + 1);
        }
        if (text.empty())
            return " ";
        if (!st.IsNull(col + 2))
            text += ", " + Text(st, col + 2);
        return text;
    }
    if (st.IsNull(col))
        return " ";
    if (IsDateColumn(index)) {
        DBTIMESTAMP stamp;
        if (!st.GetDate(col, stamp))
            return " ";
        DBDATE day;
        day.year = stamp.year;
        day.month = stamp.month;
        day.day = stamp.day;
        return FormatDate(DBDateToOleDate(day));
    }
    return Text(st, col);
}

Param DateParam(DATE date)
{
    Param p;
    p.kind = Param::Kind::Date;
    const COleDateTime when(date);
    p.date.year = static_cast<std::int16_t>(when.GetYear());
    p.date.month = static_cast<std::uint16_t>(when.GetMonth());
    p.date.day = static_cast<std::uint16_t>(when.GetDay());
    return p;
}

wxString DayText(DATE date)
{
    const COleDateTime when(date);
    return wxString::Format("%02d/%02d/%04d", when.GetDay(), when.GetMonth(), when.GetYear());
}

Filter MakeDateFilter(const char* column, const wxString& text)
{
    Filter f;
    FILTER_OP op = FILTER_UNRECOGNISED;
    FilterValue first, second;
    if (!ParseFilterText(text, FILTER_DATE, op, first, second) || first.IsEmpty() ||
        (op == FILTER_BETWEEN && second.IsEmpty()))
        return f;
    static const char* const kOps[] = {"<", "<=", "=", ">", ">="};
    const wxString name = column;
    if (op == FILTER_BETWEEN) {
        f.sql = std::string("(") + column + " BETWEEN ? AND ?)";
        f.params = {DateParam(first.date), DateParam(second.date)};
        f.fileCondition = "(" + name + " BETWEEN #" + DayText(first.date) + "# AND #" + DayText(second.date) + "#)";
    } else {
        f.sql = std::string(column) + " " + kOps[op] + " ?";
        f.params = {DateParam(first.date)};
        f.fileCondition = name + " " + kOps[op] + " #" + DayText(first.date) + "#";
    }
    return f;
}

} // namespace

const char* SortColumn(int index)
{
    return index >= 0 && index < kColumns ? kSortColumns[index] : nullptr;
}

bool IsDateColumn(int index)
{
    return index == 36 || index == 37;
}

Filter MakeFilter(int index, const wxString& text)
{
    if (!SortColumn(index) || text.empty())
        return {};
    if (IsDateColumn(index))
        return MakeDateFilter(kSortColumns[index], text);
    return listquery::PrefixFilter(kSortColumns[index], text);
}

Query BuildQuery(const CObArray& layout, bool secondaryKeys, const SortSlots& slots)
{
    static const listquery::Columns columns{kColumns, "IDImpianto", " WHERE IDImpianto > ? AND TipoImp = 0",
                                            SortColumn, MakeFilter};
    return listquery::BuildQuery(columns, layout, secondaryKeys, slots);
}

long CPlantsList::Count(const Query& query)
{
    if (!m_session.IsOpen())
        return 0;
    std::unique_ptr<db::Statement> st;
    if (FAILED(m_session.GetConnection()->Prepare("SELECT COUNT(IDImpianto) FROM Impianti" + query.where, st)) ||
        FAILED(Bind(*st, query.params)) || FAILED(st->Execute()) || st->MoveNext() != S_OK || st->IsNull(0))
        return 0;
    return static_cast<long>(st->GetInt(0));
}

HRESULT CPlantsList::Open(const Query& query)
{
    if (!m_session.IsOpen())
        return E_UNEXPECTED;
    std::unique_ptr<db::Statement> st;
    HRESULT hr = m_session.GetConnection()->Prepare("SELECT IDImpianto FROM Impianti" + query.where + query.orderBy, st);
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

void CPlantsList::Close()
{
    m_keys.clear();
    DropPages();
}

void CPlantsList::DropPages()
{
    m_pages.clear();
    m_rowOfKey.clear();
    m_found.clear();
    m_findStatement.reset();
    m_findIndex = -1;
    m_findComplete = false;
}

long CPlantsList::GetPlantId(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_keys[static_cast<size_t>(row)] : 0;
}

int CPlantsList::FindPlant(long id) const
{
    if (id <= 0)
        return -1;
    if (m_rowOfKey.empty())
        for (int i = 0; i < GetRowCount(); ++i)
            m_rowOfKey.emplace(m_keys[static_cast<size_t>(i)], i);
    const auto it = m_rowOfKey.find(static_cast<std::int32_t>(id));
    return it == m_rowOfKey.end() ? -1 : it->second;
}

bool CPlantsList::ReadPage(int page, Page& out)
{
    if (!m_session.IsOpen())
        return false;
    if (!m_pageStatement) {
        std::string sql = "SELECT IDImpianto";
        for (int i = 0; i < 34; ++i)
            sql += std::string(", ") + kSortColumns[i];
        sql += ", TipoIndTit, IndirizzoTit, NumCivTit, TipoIndOcc, IndirizzoOcc, NumCivOcc, DataInstallazione, "
               "DataRealizzo, CatImp, Potenza FROM Impianti WHERE IDImpianto IN (?";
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
    for (int i = 0; i < kPageRows; ++i)
        st.BindInt(i + 1, i < count ? m_keys[static_cast<size_t>(first + i)] : 0);
    if (FAILED(st.Execute()))
        return false;
    out.rows.assign(static_cast<size_t>(count), Row{});
    std::vector<bool> read(static_cast<size_t>(count), false);
    HRESULT hr;
    while ((hr = st.MoveNext()) == S_OK) {
        const std::int32_t key = static_cast<std::int32_t>(st.GetInt(0));
        // The page's keys are few: find the row among them.
        int at = -1;
        for (int i = 0; i < count && at < 0; ++i)
            if (m_keys[static_cast<size_t>(first + i)] == key)
                at = i;
        if (at < 0)
            continue;
        Row& row = out.rows[static_cast<size_t>(at)];
        for (int i = 0; i < 34; ++i)
            row.text[static_cast<size_t>(i)] = CellText(st, i, 1 + i);
        row.text[kOwnerAddress] = CellText(st, kOwnerAddress, 35);
        row.text[kOccupantAddress] = CellText(st, kOccupantAddress, 38);
        row.text[36] = CellText(st, 36, 41);
        row.text[37] = CellText(st, 37, 42);
        const bool category1 = !st.IsNull(43) && st.GetInt(43) == 1;
        const bool powerful = !st.IsNull(44) && st.GetDouble(44) >= 35.0;
        row.icon = category1 || powerful ? 1 : 0;
        read[static_cast<size_t>(at)] = true;
    }
    st.Close();
    if (FAILED(hr))
        return false;
    // A plant deleted since the load shows blank cells.
    for (int i = 0; i < count; ++i)
        if (!read[static_cast<size_t>(i)])
            out.rows[static_cast<size_t>(i)].text.fill(" ");
    out.ok = true;
    return true;
}

const Row* CPlantsList::RowAt(int row)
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

wxString CPlantsList::GetCellText(int row, int index)
{
    const Row* r = index >= 0 && index < kColumns ? RowAt(row) : nullptr;
    return r ? r->text[static_cast<size_t>(index)] : wxString(" ");
}

int CPlantsList::GetIcon(int row)
{
    const Row* r = RowAt(row);
    return r ? r->icon : 0;
}

void CPlantsList::ReadText()
{
    db::Statement& st = *m_findStatement;
    const std::int32_t key = static_cast<std::int32_t>(st.GetInt(0));
    // The same order as the keys unless the table changed since the load.
    const int i = static_cast<int>(m_found.size());
    const int row = i < GetRowCount() && m_keys[static_cast<size_t>(i)] == key ? i : FindPlant(key);
    m_found.emplace_back(row, CellText(st, m_findIndex, 1).Lower());
}

int CPlantsList::FindText(int index, const wxString& text)
{
    if (text.empty() || index < 0 || index >= kColumns || !m_session.IsOpen())
        return -1;
    if (index != m_findIndex) {
        m_found.clear();
        m_findComplete = false;
        m_findIndex = index;
        const std::string sql = "SELECT IDImpianto, " + CellColumns(index) + " FROM Impianti" + m_query.where + m_query.orderBy;
        if (FAILED(m_session.GetConnection()->Prepare(sql, m_findStatement)) || FAILED(Bind(*m_findStatement, m_query.params)))
            m_findStatement.reset();
    }
    const wxString wanted = text.Lower();
    for (const auto& [row, cell] : m_found)
        if (row >= 0 && cell.find(wanted) != wxString::npos)
            return row;
    if (m_findComplete || !m_findStatement || FAILED(m_findStatement->Execute()))
        return -1;
    // On from the rows read before: the statement is not kept open between searches, since
    // an open read holds the file database against the other workstations' writes.
    db::Statement& st = *m_findStatement;
    HRESULT hr = S_OK;
    for (size_t skip = m_found.size(); skip > 0 && (hr = st.MoveNext()) == S_OK; --skip) {
    }
    int result = -1;
    while (hr == S_OK && (hr = st.MoveNext()) == S_OK) {
        ReadText();
        const auto& [row, cell] = m_found.back();
        if (row >= 0 && cell.find(wanted) != wxString::npos) {
            result = row;
            break;
        }
    }
    m_findComplete = hr != S_OK;
    st.Close();
    return result;
}

} // namespace plants
