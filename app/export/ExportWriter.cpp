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

namespace {

constexpr std::size_t kFlushBytes = std::size_t{1} << 20;

} // namespace

// The fields of one table: one statement keyed by the plant (Impianti, Bruciatori) or by the
// visit (any other table), run at most once per visit.
struct CExportWriter::Group {
    std::string table;
    std::string key;
    bool byPlant = false;
    std::vector<std::string> columns;
    std::unique_ptr<db::Statement> statement;
    bool ran = false;   // run for the current visit
    bool ok = false;    // the run worked
    bool onRow = false; // and gave a row
};

struct CExportWriter::Field {
    const CRowModel* row = nullptr;
    Group* group = nullptr; // null: the table or column is not in the schema
    int column = -1;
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
        m_fields.push_back(field);
    }

    const auto& connection = m_session.GetConnection();
    for (auto& group : m_groups) {
        std::string sql = "SELECT ";
        for (std::size_t i = 0; i < group->columns.size(); ++i)
            sql += (i ? ", " : "") + db::QuoteIdentifier(group->columns[i]);
        sql += " FROM " + db::QuoteIdentifier(group->table) + " WHERE " + db::QuoteIdentifier(group->key) + " = ?";
        if (FAILED(connection->Prepare(sql, group->statement)))
            group->statement.reset();
    }
}

bool CExportWriter::ReadPlant(LONG visit, LONG& plant, int& category)
{
    // A visit deleted meanwhile has no plant: another visit's plant must never stand in.
    if (!m_visitGroup || !RunGroup(*m_visitGroup, visit, 0) || !m_visitGroup->onRow ||
        m_visitGroup->statement->IsNull(m_plantColumn)) {
        m_error = wxString::Format("the plant of visit %ld cannot be read", static_cast<long>(visit));
        return false;
    }
    plant = static_cast<LONG>(m_visitGroup->statement->GetInt(m_plantColumn));

    category = 0;
    if (m_plantGroup && RunGroup(*m_plantGroup, visit, plant) && m_plantGroup->onRow) {
        db::Statement& st = *m_plantGroup->statement;
        if (!st.IsNull(m_categoryColumn)) {
            const db::DBTYPE type = st.Column(m_categoryColumn).type;
            if (type == db::DBTYPE_I2)
                category = static_cast<std::int16_t>(st.GetInt(m_categoryColumn));
            else if (type == db::DBTYPE_I4)
                category = static_cast<std::int32_t>(st.GetInt(m_categoryColumn));
        }
    }
    return true;
}

bool CExportWriter::RunGroup(Group& group, LONG visit, LONG plant)
{
    if (group.ran)
        return group.ok;
    group.ran = true;
    group.ok = group.statement && SUCCEEDED(group.statement->BindInt(1, group.byPlant ? plant : visit)) &&
               SUCCEEDED(group.statement->Execute());
    group.onRow = false;
    if (group.ok) {
        // The first row the engine gives (a plant's first burner).
        const HRESULT hr = group.statement->MoveNext();
        group.ok = SUCCEEDED(hr);
        group.onRow = hr == S_OK;
    }
    return group.ok;
}

bool CExportWriter::FieldValue(Field& field, LONG visit, LONG plant, wxString& value)
{
    value.clear();
    const CRowModel& row = *field.row;
    if (CRowModel::IsSpecial(row.IDCampo)) {
        // The legal nature: a person with a company name is a legal person. A query that
        // fails gives an empty value and the export goes on.
        if (field.group && RunGroup(*field.group, visit, plant) && field.group->onRow)
            value = exportfmt::FormatSpeciale(!field.group->statement->IsNull(field.column), row.Formato);
        return true;
    }
    if (!field.group || !RunGroup(*field.group, visit, plant)) {
        m_error = wxString::Format("the field %s.%s cannot be read", row.TabOriginale, row.Originale);
        return false;
    }
    if (!field.group->onRow)
        return true;
    db::Statement& st = *field.group->statement;
    const int col = field.column;
    if (st.IsNull(col))
        return true;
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
    Prepare();

    const bool xml = kind == ExportKind::Xml;
    const wxString separator(CExportTemplate::SeparatorChar(m_model.m_nSeparatore));
    auto encode = [kind](std::string& out, const wxString& text) {
        if (kind == ExportKind::Other)
            exportfmt::AppendUtf16(out, text);
        else
            exportfmt::AppendLatin1(out, text);
    };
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
    std::string element;
    wxString line;
    wxString value;
    for (std::size_t i = 0; i < visits.size() && !failed && !writeFailed; ++i) {
        for (auto& group : m_groups)
            group->ran = false;
        LONG plant = 0;
        int category = 0;
        if (!ReadPlant(visits[i], plant, category)) {
            failed = true;
            break;
        }
        element.clear();
        line.clear();
        bool first = true;
        if (xml)
            element += "<Manutenzione>\r\n";
        for (Field& field : m_fields) {
            // Annex F rows belong to the larger plants (category 1), the others to the rest.
            if ((field.row->Allegato == CRowModel::ALLEGATO_F) != (category == 1))
                continue;
            if (!FieldValue(field, visits[i], plant, value)) {
                failed = true;
                break;
            }
            if (xml) {
                const bool special = CRowModel::IsSpecial(field.row->IDCampo);
                const wxString table = special ? CRowModel::kSpeciale : field.row->TabOriginale;
                const wxString column =
                    special ? wxString::Format("%ld", static_cast<long>(field.row->IDCampo)) : field.row->Originale;
                element += '<';
                exportfmt::AppendXmlName(element, table);
                element += ">\r\n<";
                exportfmt::AppendXmlName(element, column);
                element += '>';
                exportfmt::AppendXmlText(element, value);
                element += "</";
                exportfmt::AppendXmlName(element, column);
                element += ">\r\n</";
                exportfmt::AppendXmlName(element, table);
                element += ">\r\n";
            } else {
                if (!first)
                    line += separator;
                // Quoted where the value would otherwise break the line into other fields, as
                // it will be written: a character the one-byte kinds turn into "?" may be the
                // separator.
                line += CsvField(kind == ExportKind::Other ? value : exportfmt::Latin1Range(value), separator[0]);
                first = false;
            }
        }
        // A visit is written whole or not at all.
        if (failed)
            break;
        if (xml) {
            element += "</Manutenzione>\r\n";
            out += element;
        } else if (!line.empty()) {
            encode(out, line);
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
