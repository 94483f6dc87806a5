#include "warehouse/ArticoliList.h"

#include "db/Dialect.h"
#include "db/ExpressionSql.h"
#include "framework/BoundQuery.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/ListObject.h"

namespace warehouse {

using listquery::TextParam;

namespace {

const char* const kColumnNames[kColumns] = {"Codice", "Descrizione", "ScortaMin", "Prezzo",   "Marca",
                                            "Fornitore", "Carichi", "Scarichi", "Giacenza", "Riordino"};

// The page and search statements read IDArticolo, IDUM, then the data columns in table order.
constexpr int kUnitCol = 1;
constexpr int kFirstDataCol = 2;

wxString Text(db::Statement& st, int col)
{
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

Filter MakeTypedFilter(int index, const wxString& text)
{
    return listquery::ComparisonFilter(kColumnNames[index], FilterType(index), text);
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

const char* ServerSortKey(int index, bool)
{
    // The server's text columns ignore case by lowering both sides of every comparison, most of
    // the time of sorting the articles; each text lowered once (db::TextSortKeySql) gives the
    // same order, the code's, the list's first, read from its index (Articoli_Codice_Testo).
    static const std::array<std::string, kColumns> lowered = [] {
        std::array<std::string, kColumns> keys;
        for (int i = 0; i < kColumns; ++i)
            if (FilterType(i) == FILTER_TEXT)
                keys[static_cast<size_t>(i)] = db::TextSortKeySql(db::Engine::PostgreSQL, kColumnNames[i]);
        return keys;
    }();
    if (!ColumnName(index) || lowered[static_cast<size_t>(index)].empty())
        return nullptr;
    return lowered[static_cast<size_t>(index)].c_str();
}

Query BuildQuery(const CObArray& layout, bool fileDatabase, const SortSlots& slots)
{
    static const std::string where = " WHERE IDArticolo > ?";
    static const listquery::Columns file{
        .count = kColumns, .key = "IDArticolo", .where = where, .name = ColumnName, .makeFilter = MakeFilter};
    static const listquery::Columns server{.count = kColumns, .key = "IDArticolo", .where = where,
                                           .name = ColumnName, .makeFilter = MakeFilter, .sortKey = ServerSortKey};
    return listquery::BuildQuery(fileDatabase ? file : server, layout, fileDatabase, slots);
}

HRESULT UpdateGiacenze(const db::CSession& session)
{
    if (!session.IsOpen())
        return E_UNEXPECTED;
    // Only the four stock columns are written, so that what another workstation changed in
    // the other columns meanwhile (a description, the photo) stays.
    // Each article's two sums are read once; an article without movements gets 0. The server
    // adds its single-precision quantities in double precision (db::RealSumSql).
    static const std::string kSql =
        "UPDATE Articoli SET Carichi = s.Caricato, Scarichi = s.Scaricato, Giacenza = s.Caricato - s.Scaricato, "
        "Riordino = s.Caricato - s.Scaricato - COALESCE(Articoli.ScortaMin, 0) "
        "FROM (SELECT a.IDArticolo AS Chiave, "
        "COALESCE((SELECT " +
        db::RealSumSql(db::Engine::PostgreSQL, "c.Qt") +
        " FROM SottoCarichi c WHERE c.IDArticolo = a.IDArticolo), 0) AS Caricato, "
        "COALESCE((SELECT " +
        db::RealSumSql(db::Engine::PostgreSQL, "u.Qt") +
        " FROM Scarichi u WHERE u.IDArticolo = a.IDArticolo), 0) AS Scaricato "
        "FROM Articoli a) s "
        "WHERE s.Chiave = Articoli.IDArticolo";
    // The file joins the sums to the articles by storing them all first and then finding each
    // article's again: two and a half times the work of taking them row by row, as here.
    static const char* const kSqliteSql =
        "UPDATE Articoli SET (Carichi, Scarichi, Giacenza, Riordino) = "
        "(SELECT s.Caricato, s.Scaricato, s.Caricato - s.Scaricato, s.Caricato - s.Scaricato - "
        "COALESCE(Articoli.ScortaMin, 0) FROM (SELECT "
        "COALESCE((SELECT SUM(c.Qt) FROM SottoCarichi c WHERE c.IDArticolo = Articoli.IDArticolo), 0) AS Caricato, "
        "COALESCE((SELECT SUM(u.Qt) FROM Scarichi u WHERE u.IDArticolo = Articoli.IDArticolo), 0) AS Scaricato) s)";
    db::Connection& connection = *session.GetConnection();
    const bool own = !connection.InTransaction();
    if (own && FAILED(connection.BeginTransaction(db::Isolation::ReadCommitted)))
        return session.Failed(E_FAIL);
    const HRESULT hr = connection.Execute(connection.engine() == db::Engine::SQLite ? std::string_view(kSqliteSql)
                                                                                         : std::string_view(kSql));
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
    std::unique_ptr<db::Statement> st;
    if (FAILED(shvw::RunBound(GetSession(), "SELECT IDUM, Sigla FROM UnMis WHERE IDUM > ?", {LONG(0)}, st)))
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

std::string CArticoliList::PageSelect() const
{
    return SelectList();
}

void CArticoliList::ReadRow(db::Statement& st, Row& row)
{
    for (int i = 0; i < kColumns; ++i)
        row.text[static_cast<size_t>(i)] = CellText(st, i, *this);
}

std::string CArticoliList::FindSelect(int) const
{
    return SelectList();
}

wxString CArticoliList::FoundText(db::Statement& st, int index)
{
    return CellText(st, index, *this);
}

} // namespace warehouse
