#include "plants/PlantsList.h"

#include "db/ExpressionSql.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "utl/ListObject.h"

namespace plants {

using listquery::TextParam;

namespace {

// The fixed column table: what each layout index shows, sorts and filters on.
const char* const kSortColumns[kColumns] = {
    "NomeTit", "CognomeTit", "RagSocTit", "CapTit", "ComuneTit", "ProvinciaTit", "TelefonoTit", "NomeOcc",
    "CognomeOcc", "RagSocOcc", "CapOcc", "ComuneOcc", "ProvinciaOcc", "TelefonoOcc", "NomeTR", "CognomeTR",
    "RagSocTR", "CapTR", "ComuneTR", "ProvinciaTR", "CodFiscTR", "TelefonoTR", "Matricola", "Caldaia",
    "Costruttore", "Modello", "CodiceImpianto", "CellulareTit", "CellulareOcc", "CellulareTR", "NomeAmm",
    "CognomeAmm", "RagSocAmm", "CellulareAmm", "IndirizzoTit", "IndirizzoOcc", "DataInstallazione", "DataRealizzo"};

constexpr int kOwnerName = 0;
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

SqlParam DateParam(DATE date)
{
    const COleDateTime when(date);
    DBTIMESTAMP day{};
    day.year = static_cast<std::int16_t>(when.GetYear());
    day.month = static_cast<std::uint16_t>(when.GetMonth());
    day.day = static_cast<std::uint16_t>(when.GetDay());
    return day;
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

const char* ServerSortKey(int index, bool)
{
    // The server's text columns ignore case by lowering both sides of every comparison, which
    // is most of the time of sorting a large register; lowering each text once
    // (db::TextSortKeySql) gives the same order. The owner's name, the list's first order, is
    // read so from its index (Impianti_NomeTit_Testo), the type-to-find's surnames in that order
    // as well.
    static const std::array<std::string, kColumns> lowered = [] {
        std::array<std::string, kColumns> keys;
        for (int i = 0; i < kColumns; ++i)
            if (!IsDateColumn(i))
                keys[static_cast<size_t>(i)] = db::TextSortKeySql(db::Engine::PostgreSQL, kSortColumns[i]);
        return keys;
    }();
    if (!SortColumn(index) || lowered[static_cast<size_t>(index)].empty())
        return nullptr;
    return lowered[static_cast<size_t>(index)].c_str();
}

namespace {

// The file engine walks the owner's-name index for any order that starts with the name, and
// then reads each plant it needs through it: right for the list's first order alone (the keys
// come from the index, no plant is read), slower than one pass over the table and a sort when a
// filter leaves few plants (every plant is read through the index to be tested) or further sort
// keys need every plant's row. There the name is written "+NomeTit": the same order, in the
// column's own collation, that the engine does not read from the index.
const char* FileUnindexedSortKey(int index, bool)
{
    return index == kOwnerName ? "+NomeTit" : nullptr;
}

// Whether the owner's-name index alone gives the file query's rows in order: no filter, and
// the order the name and the key (the index holds both: ties of a name going down are put in
// order among themselves, no plant read).
bool IndexGivesOrder(const Query& q, const std::string& where)
{
    return q.where == where && q.order.size() == 2 && q.order[0].expression == SortColumn(kOwnerName);
}

} // namespace

Query BuildQuery(const CObArray& layout, bool fileDatabase, const SortSlots& slots)
{
    static const std::string where = " WHERE IDImpianto > ? AND TipoImp = 0";
    static const listquery::Columns file{.count = kColumns, .key = "IDImpianto", .where = where,
                                         .name = SortColumn, .makeFilter = MakeFilter};
    static const listquery::Columns fileUnindexed{.count = kColumns, .key = "IDImpianto", .where = where,
                                                  .name = SortColumn, .makeFilter = MakeFilter,
                                                  .sortKey = FileUnindexedSortKey};
    static const listquery::Columns server{.count = kColumns, .key = "IDImpianto", .where = where,
                                           .name = SortColumn, .makeFilter = MakeFilter, .sortKey = ServerSortKey};
    if (!fileDatabase)
        return listquery::BuildQuery(server, layout, false, slots);
    Query q = listquery::BuildQuery(file, layout, true, slots);
    if (!q.order.empty() && q.order[0].expression == SortColumn(kOwnerName) && !IndexGivesOrder(q, where))
        q.orderBy = listquery::BuildOrder(fileUnindexed, layout, true, slots, &q.primary, &q.order);
    return q;
}

long CPlantsList::Count(const Query& query)
{
    // On the file the key's condition draws the engine to walk the wide table in key order, when
    // every plant passes it; written "+IDImpianto" it is no longer a range of the key, and the
    // engine counts through the owner's-name index, which holds the key and the kind (a fifth of
    // the time at 100,000 plants). The same rows are counted.
    static const std::string keyed = " WHERE IDImpianto > ?";
    long count = -1;
    if (GetSession().GetEngine() == db::Engine::SQLite && query.where.starts_with(keyed)) {
        Query unkeyed = query;
        unkeyed.where = " WHERE +IDImpianto > ?" + query.where.substr(keyed.size());
        count = CountRows(unkeyed);
    } else {
        count = CountRows(query);
    }
    return count < 0 ? 0 : count;
}

std::string CPlantsList::PageSelect() const
{
    std::string sql = "SELECT IDImpianto";
    for (int i = 0; i < 34; ++i)
        sql += std::string(", ") + kSortColumns[i];
    return sql + ", TipoIndTit, IndirizzoTit, NumCivTit, TipoIndOcc, IndirizzoOcc, NumCivOcc, DataInstallazione, "
                 "DataRealizzo, CatImp, Potenza";
}

void CPlantsList::ReadRow(db::Statement& st, Row& row)
{
    for (int i = 0; i < 34; ++i)
        row.text[static_cast<size_t>(i)] = CellText(st, i, 1 + i);
    row.text[kOwnerAddress] = CellText(st, kOwnerAddress, 35);
    row.text[kOccupantAddress] = CellText(st, kOccupantAddress, 38);
    row.text[36] = CellText(st, 36, 41);
    row.text[37] = CellText(st, 37, 42);
    const bool category1 = !st.IsNull(43) && st.GetInt(43) == 1;
    const bool powerful = !st.IsNull(44) && st.GetDouble(44) >= 35.0;
    row.icon = category1 || powerful ? 1 : 0;
}

int CPlantsList::GetIcon(int row)
{
    const Row* r = RowAt(row);
    return r ? r->icon : 0;
}

std::string CPlantsList::FindSelect(int index) const
{
    return "SELECT IDImpianto, " + CellColumns(index);
}

wxString CPlantsList::FoundText(db::Statement& st, int index)
{
    return CellText(st, index, 1);
}

// The cells CellText makes of one stored text as it is (" " for none).
bool CPlantsList::FoundStoredText(db::Statement& st, int index, std::string_view& text)
{
    if (CellColumnCount(index) != 1 || IsDateColumn(index))
        return false;
    text = st.IsNull(1) ? std::string_view(" ") : st.GetText(1);
    return true;
}

} // namespace plants
