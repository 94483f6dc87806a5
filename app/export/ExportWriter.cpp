#include "export/ExportWriter.h"

#include "db/Dialect.h"
#include "db/Provider.h"
#include "db/Utf8.h"
#include "export/ExportTemplate.h"
#include "export/RowModel.h"
#include "utl/Csv.h"
#include "win/durable.h"
#include "win/nocase.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// Keys bound to each statement: thousands of rows a round trip, so that a loaded server's
// latency is paid a few dozen times an export, well below every engine's limit of parameters
// (32,766 on the file, 65,535 on the servers).
constexpr int kBatchKeys = 4096;
// Visits whose rows are read together before they are written.
constexpr std::size_t kBatchVisits = 8192;

} // namespace

// The fields of one table: one statement keyed by the plant (Impianti, Bruciatori) or by the
// visit (any other table), run once per batch of visits over the keys of the batch. Each key
// keeps its first row (a plant's first burner), with the values of the fields of this table
// already formatted and encoded as the file holds them: a plant's values are made once for all
// its visits, and a visit's line or element is only their bytes put together. A plant's rows
// are kept for the whole export, so that a plant visited in many batches is read once.
struct CExportWriter::GroupRow {
    std::vector<std::string> values; // one a field of the table, in the group's `fields` order
    LONG number = 0;              // the visit's plant (Interventi), the plant's category (Impianti)
    bool known = false;           // the visit's plant column holds a value
};

struct CExportWriter::Group {
    using Row = GroupRow;
    std::string table;
    std::string key;
    bool byPlant = false;
    std::vector<std::string> columns;
    std::vector<std::size_t> fields; // the template's fields read from this table
    std::string counter;             // the table's own counter key, when it has one
    std::unique_ptr<db::Statement> statement;
    bool ok = false; // the batch's run worked
    std::unordered_map<LONG, Row> rows;
    std::unordered_set<LONG> absent; // keys read without a row (kept with the rows by plant)

    const Row* Find(LONG key) const
    {
        const auto it = rows.find(key);
        return it == rows.end() ? nullptr : &it->second;
    }
};

struct CExportWriter::Field {
    const CRowModel* row = nullptr;
    Group* group = nullptr; // null: the table or column is not in the schema
    int column = -1;
    std::size_t slot = 0; // its place among the group's values
    std::string open, close; // the element's tags around the value (xml)
};

CExportWriter::CExportWriter(const db::CSession& session, const CExportTemplate& model)
    : m_session(session), m_model(model)
{
}

CExportWriter::~CExportWriter() = default;

void CExportWriter::Prepare()
{
    m_groups.clear();
    m_fields.clear();
    m_visitGroup = m_plantGroup = nullptr;
    m_plantColumn = m_categoryColumn = -1;
    std::vector<db::SchemaTable> tables;
    if (FAILED(m_session.GetTables(tables)))
        tables.clear();
    std::map<std::string, std::vector<db::SchemaColumn>> columnsOf;
    auto findTable = [&](const wxString& name) -> const db::SchemaTable* {
        const std::string wanted = name.utf8_string();
        const auto t = std::find_if(tables.begin(), tables.end(),
                                    [&](const db::SchemaTable& x) { return EqualsNoCase(x.name, wanted); });
        return t == tables.end() ? nullptr : &*t;
    };
    auto findColumn = [&](const db::SchemaTable& table, const wxString& name) -> const db::SchemaColumn* {
        auto it = columnsOf.find(table.name);
        if (it == columnsOf.end()) {
            std::vector<db::SchemaColumn> columns;
            if (FAILED(m_session.GetColumns(db::FromUtf8(table.name).c_str(), columns)))
                columns.clear();
            it = columnsOf.emplace(table.name, std::move(columns)).first;
        }
        const std::string wanted = name.utf8_string();
        const auto c = std::find_if(it->second.begin(), it->second.end(),
                                    [&](const db::SchemaColumn& x) { return EqualsNoCase(x.name, wanted); });
        return c == it->second.end() ? nullptr : &*c;
    };
    // The group of a table read by the plant or by the visit, and a column's place in it.
    auto groupOf = [&](const wxString& tableName, const wxString& columnName, bool byPlant, int& column) -> Group* {
        const db::SchemaTable* table = findTable(tableName);
        const db::SchemaColumn* c = table ? findColumn(*table, columnName) : nullptr;
        const db::SchemaColumn* key = table ? findColumn(*table, byPlant ? "IDImpianto" : "IDIntervento") : nullptr;
        if (!c || !key)
            return nullptr;
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const std::unique_ptr<Group>& x) {
            return x->table == table->name && x->byPlant == byPlant;
        });
        if (g == m_groups.end()) {
            auto group = std::make_unique<Group>();
            group->table = table->name;
            group->key = key->name;
            // Of a key's rows the first is the one with the lowest counter, as a lookup of that key
            // alone finds it on either engine (a plant's first burner).
            for (const db::SchemaColumn& other : columnsOf[table->name])
                if (other.autoKey && other.name != key->name)
                    group->counter = other.name;
            group->byPlant = byPlant;
            m_groups.push_back(std::move(group));
            g = std::prev(m_groups.end());
        }
        auto& columns = (*g)->columns;
        const auto at = std::find(columns.begin(), columns.end(), c->name);
        column = static_cast<int>(at - columns.begin());
        if (at == columns.end())
            columns.push_back(c->name);
        return g->get();
    };

    // The visit's plant and the plant's category come with the visit's and the plant's own
    // statements, so that each table is read once per visit.
    m_visitGroup = groupOf("Interventi", "IDImpianto", false, m_plantColumn);
    m_plantGroup = groupOf("Impianti", "CatImp", true, m_categoryColumn);

    for (const auto& row : m_model.m_rows) {
        Field field;
        field.row = row.get();
        const bool special = CRowModel::IsSpecial(row->IDCampo);
        const wxString tableName = special ? wxString("Impianti") : row->TabOriginale;
        const wxString columnName = special ? CRowModel::SpecialColumn(row->IDCampo) : row->Originale;
        // Which key the table is read by goes by the name exactly as the template spells it.
        const bool byPlant = special || tableName == "Impianti" || tableName == "Bruciatori";
        field.group = groupOf(tableName, columnName, byPlant, field.column);
        if (m_kind == ExportKind::Xml) {
            // The element of a special field is named by its code, inside "Speciale".
            const wxString table = special ? CRowModel::kSpeciale : row->TabOriginale;
            const wxString column = special ? wxString::Format("%ld", static_cast<long>(row->IDCampo)) : row->Originale;
            std::string tableName8, columnName8;
            exportfmt::AppendXmlName(tableName8, table);
            exportfmt::AppendXmlName(columnName8, column);
            field.open = "<" + tableName8 + ">\r\n<" + columnName8 + ">";
            field.close = "</" + columnName8 + ">\r\n</" + tableName8 + ">\r\n";
        }
        if (field.group) {
            field.slot = field.group->fields.size();
            field.group->fields.push_back(m_fields.size());
        }
        m_fields.push_back(field);
    }

    // The key first, then the table's columns.
    const auto& connection = m_session.GetConnection();
    for (auto& group : m_groups) {
        std::string sql = "SELECT " + db::QuoteIdentifier(group->key);
        for (const std::string& column : group->columns)
            sql += ", " + db::QuoteIdentifier(column);
        sql += " FROM " + db::QuoteIdentifier(group->table) + " WHERE " + db::QuoteIdentifier(group->key) + " IN (?";
        for (int i = 1; i < kBatchKeys; ++i)
            sql += ", ?";
        sql += ")";
        if (!group->counter.empty())
            sql += " ORDER BY " + db::QuoteIdentifier(group->key) + ", " + db::QuoteIdentifier(group->counter);
        if (FAILED(connection->Prepare(sql, group->statement)))
            group->statement.reset();
    }
}

bool CExportWriter::RunGroup(Group& group, const std::vector<LONG>& batch)
{
    // A visit's table is read for each batch anew; a plant's only for the plants not read yet.
    std::vector<LONG> unread;
    if (group.byPlant)
        for (LONG key : batch)
            if (!group.rows.count(key) && !group.absent.count(key))
                unread.push_back(key);
    const std::vector<LONG>& keys = group.byPlant ? unread : batch;
    if (!group.byPlant)
        group.rows.clear();
    group.ok = group.statement != nullptr;
    db::Statement* st = group.statement.get();
    for (std::size_t first = 0; group.ok && first < keys.size(); first += kBatchKeys) {
        // Places past the last key repeat the first, which changes nothing found.
        for (int i = 0; i < kBatchKeys && group.ok; ++i) {
            const std::size_t at = first + static_cast<std::size_t>(i);
            group.ok = SUCCEEDED(st->BindInt(i + 1, keys[at < keys.size() ? at : first]));
        }
        group.ok = group.ok && SUCCEEDED(st->Execute());
        HRESULT hr = S_OK;
        while (group.ok && (hr = st->MoveNext()) == S_OK) {
            const LONG key = static_cast<LONG>(st->GetInt(0));
            // The first row the engine gives for a key, as a lookup of that key alone reads it.
            auto [it, added] = group.rows.try_emplace(key);
            if (added)
                ReadGroupRow(group, *st, it->second);
        }
        group.ok = group.ok && SUCCEEDED(hr);
        st->Close();
    }
    if (group.ok && group.byPlant)
        for (LONG key : keys)
            if (!group.rows.count(key))
                group.absent.insert(key);
    // A batch whose run failed finds no row (the rows read before it stay for the batches after).
    if (!group.ok && !group.byPlant)
        group.rows.clear();
    return group.ok;
}

void CExportWriter::ReadGroupRow(const Group& group, db::Statement& st, GroupRow& row)
{
    // The statement's columns follow the key.
    if (&group == m_visitGroup && !st.IsNull(m_plantColumn + 1)) {
        row.number = static_cast<LONG>(st.GetInt(m_plantColumn + 1));
        row.known = true;
    }
    if (&group == m_plantGroup && !st.IsNull(m_categoryColumn + 1)) {
        const db::DBTYPE type = st.Column(m_categoryColumn + 1).type;
        if (type == db::DBTYPE_I2)
            row.number = static_cast<std::int16_t>(st.GetInt(m_categoryColumn + 1));
        else if (type == db::DBTYPE_I4)
            row.number = static_cast<std::int32_t>(st.GetInt(m_categoryColumn + 1));
    }
    row.values.resize(group.fields.size());
    for (std::size_t i = 0; i < group.fields.size(); ++i) {
        const Field& field = m_fields[group.fields[i]];
        row.values[i] = Encode(FormatValue(*field.row, st, field.column + 1));
    }
}

std::string CExportWriter::Encode(const wxString& value) const
{
    std::string bytes;
    switch (m_kind) {
    case ExportKind::Xml:
        exportfmt::AppendXmlText(bytes, value);
        break;
    case ExportKind::Other:
        exportfmt::AppendUtf16(bytes, CsvField(value, m_separator));
        break;
    case ExportKind::Csv:
    case ExportKind::Txt: {
        // Quoted where the value would otherwise break the line into other fields, as it is
        // written: a character the code page lacks becomes "?", which may be the separator. The
        // separators are all ASCII, so a look at the bytes finds the same characters.
        exportfmt::AppendWindows1252(bytes, value);
        const char separator = static_cast<char>(m_separator.GetValue());
        if (bytes.find_first_of(std::string_view("\"\r\n", 3)) == std::string::npos &&
            bytes.find(separator) == std::string::npos)
            break;
        std::string quoted = "\"";
        for (char c : bytes) {
            quoted += c;
            if (c == '"')
                quoted += '"';
        }
        quoted += '"';
        bytes = std::move(quoted);
        break;
    }
    }
    return bytes;
}

void CExportWriter::ReadBatch(const std::vector<LONG>& visits)
{
    // The visits first: they give the plants that the plant's tables are read by.
    std::vector<LONG> plants;
    if (m_visitGroup && RunGroup(*m_visitGroup, visits)) {
        std::unordered_set<LONG> seen;
        for (LONG visit : visits)
            if (const Group::Row* row = m_visitGroup->Find(visit); row && row->known && seen.insert(row->number).second)
                plants.push_back(row->number);
    }
    // A table that cannot be read fails the first visit that uses one of its fields.
    for (auto& group : m_groups)
        if (group.get() != m_visitGroup)
            RunGroup(*group, group->byPlant ? plants : visits);
}

bool CExportWriter::ReadPlant(LONG visit, LONG& plant, int& category)
{
    // A visit deleted meanwhile has no plant: another visit's plant must never stand in. The
    // plant is read from the visit's row only when that column holds a value.
    const Group::Row* row = m_visitGroup && m_visitGroup->ok ? m_visitGroup->Find(visit) : nullptr;
    if (!row || !row->known) {
        m_error = wxString::Format("the plant of visit %ld cannot be read", static_cast<long>(visit));
        return false;
    }
    plant = row->number;
    category = 0;
    if (m_plantGroup && m_plantGroup->ok)
        if (const Group::Row* p = m_plantGroup->Find(plant))
            category = static_cast<int>(p->number);
    return true;
}

wxString CExportWriter::FormatValue(const CRowModel& row, db::Statement& st, int col)
{
    if (CRowModel::IsSpecial(row.IDCampo))
        // The legal nature: a person with a company name is a legal person.
        return exportfmt::FormatSpeciale(!st.IsNull(col), row.Formato);
    wxString value;
    if (st.IsNull(col))
        return value;
    switch (st.Column(col).type) {
    case db::DBTYPE_I2:
        value = exportfmt::FormatIntero(static_cast<std::int16_t>(st.GetInt(col)), row.Formato);
        break;
    case db::DBTYPE_I4:
        value = exportfmt::FormatIntero(static_cast<std::int32_t>(st.GetInt(col)), row.Formato);
        break;
    case db::DBTYPE_R4:
        value = exportfmt::FormatDecimale(static_cast<float>(st.GetDouble(col)), row.Formato);
        break;
    case db::DBTYPE_R8:
        value = exportfmt::FormatDecimale(st.GetDouble(col), row.Formato);
        break;
    case db::DBTYPE_CY:
        value = exportfmt::FormatValuta(st.GetCurrency(col));
        break;
    case db::DBTYPE_DATE:
    case db::DBTYPE_DBDATE:
    case db::DBTYPE_DBTIMESTAMP: {
        DBTIMESTAMP date;
        if (st.GetDate(col, date))
            value = exportfmt::FormatData(date, row.Formato);
        break;
    }
    case db::DBTYPE_BOOL:
        value = exportfmt::FormatVeroFalso(st.GetInt(col) != 0, row.Formato);
        break;
    case db::DBTYPE_STR:
    case db::DBTYPE_WSTR:
    case db::DBTYPE_BSTR: {
        const std::string_view text = st.GetText(col);
        value = exportfmt::TagliaTesto(wxString::FromUTF8(text.data(), text.size()), row.Formato);
        break;
    }
    default:
        break;
    }
    return value;
}

bool CExportWriter::FieldValue(const Field& field, LONG visit, LONG plant, const std::string*& value)
{
    static const std::string kEmpty;
    value = &kEmpty;
    const CRowModel& row = *field.row;
    const Group* group = field.group;
    const Group::Row* found = group && group->ok ? group->Find(group->byPlant ? plant : visit) : nullptr;
    if (CRowModel::IsSpecial(row.IDCampo)) {
        // A query that fails gives an empty value and the export goes on.
        if (found)
            value = &found->values[field.slot];
        return true;
    }
    if (!group || !group->ok) {
        m_error = wxString::Format("the field %s.%s cannot be read", row.TabOriginale, row.Originale);
        return false;
    }
    if (found)
        value = &found->values[field.slot];
    return true;
}

CExportWriter::Result CExportWriter::Write(const std::vector<LONG>& visits, const wxString& path, ExportKind kind)
{
    m_visitsWritten = 0;
    m_error.clear();
    CDurableFile file(path);
    if (!file.IsOpen()) {
        m_error = file.GetError();
        return Result::CannotCreate;
    }
    m_kind = kind;
    m_separator = CExportTemplate::SeparatorChar(m_model.m_nSeparatore);
    Prepare();

    const bool xml = kind == ExportKind::Xml;
    std::string separator;
    if (kind == ExportKind::Other)
        exportfmt::AppendUtf16(separator, wxString(m_separator));
    else
        exportfmt::AppendWindows1252(separator, wxString(m_separator));
    const std::string lineEnd = kind == ExportKind::Other ? std::string("\n\0", 2) : std::string("\r\n");

    std::string out;
    bool writeFailed = false;
    auto flush = [&] {
        if (!writeFailed && !out.empty() && !file.Write(out.data(), out.size()))
            writeFailed = true;
        out.clear();
    };
    if (xml)
        out += "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n";

    bool failed = false;
    std::string line; // a visit's line or element, added to the file once whole
    const std::string* value = nullptr;
    for (std::size_t i = 0; i < visits.size() && !failed && !writeFailed; ++i) {
        if (i % kBatchVisits == 0)
            ReadBatch(std::vector<LONG>(visits.begin() + static_cast<std::ptrdiff_t>(i),
                                        visits.begin() + static_cast<std::ptrdiff_t>(std::min(i + kBatchVisits, visits.size()))));
        LONG plant = 0;
        int category = 0;
        if (!ReadPlant(visits[i], plant, category)) {
            failed = true;
            break;
        }
        line.clear();
        bool first = true;
        if (xml)
            line += "<Manutenzione>\r\n";
        for (const Field& field : m_fields) {
            // Annex F rows belong to the larger plants (category 1), the others to the rest.
            if ((field.row->Allegato == CRowModel::ALLEGATO_F) != (category == 1))
                continue;
            if (!FieldValue(field, visits[i], plant, value)) {
                failed = true;
                break;
            }
            if (xml) {
                line += field.open;
                line += *value;
                line += field.close;
            } else {
                if (!first)
                    line += separator;
                line += *value;
                first = false;
            }
        }
        // A visit is written whole or not at all.
        if (failed)
            break;
        if (xml) {
            line += "</Manutenzione>\r\n";
            out += line;
        } else if (!line.empty()) {
            out += line;
            if (i + 1 < visits.size())
                out += lineEnd;
        }
        ++m_visitsWritten;
        if (out.size() >= kFlushBytes)
            flush();
    }
    if (xml)
        out += "</Database>";
    flush();
    if (writeFailed || !file.Commit()) {
        if (m_error.empty())
            m_error = file.GetError();
        file.Abandon();
        return Result::WriteFailed;
    }
    return failed ? Result::QueryFailed : Result::Ok;
}
