#include "SharedModel.h"

#include "core/records/TemplateDatabase.h"
#include "data/schema/SharedSchema.h"

#include <stdexcept>

namespace sharedmodel {

namespace {

// The first `width` characters of a UTF-8 text.
std::string CutUtf8(const std::string& text, int width)
{
    size_t i = 0;
    for (int n = 0; i < text.size() && n < width; ++n)
        do
            ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
    return text.substr(0, i);
}

// The file's texts as the values its table's columns take: numbers for the numeric columns,
// texts cut to the column's width.
schema::BaseRows Typed(schema::BaseRows rows)
{
    const shschema::TableDef* table = shschema::FindTable(rows.table);
    if (!table)
        throw std::runtime_error("no shared table " + rows.table);
    std::vector<const shschema::ColumnDef*> columns;
    for (const auto& name : rows.columns) {
        columns.push_back(table->Column(name));
        if (!columns.back())
            throw std::runtime_error(rows.table + " has no column " + name);
    }
    for (auto& row : rows.rows)
        for (size_t i = 0; i < row.size(); ++i) {
            const auto* text = std::get_if<std::string>(&row[i]);
            if (!text)
                continue;
            if (columns[i]->type == shschema::ColumnType::Text) {
                row[i] = CutUtf8(*text, columns[i]->size);
            } else {
                size_t used = 0;
                const double number = std::stod(*text, &used);
                if (used != text->size())
                    throw std::runtime_error(rows.table + "." + columns[i]->name + ": not a number: " + *text);
                row[i] = number;
            }
        }
    return rows;
}

} // namespace

std::vector<schema::BaseRows> SharedBaseRows(const std::filesystem::path& appData,
                                             const std::filesystem::path& sharedData, std::vector<std::string>& notes)
{
    std::vector<schema::BaseRows> out;
    // The towns and names as the main template has them (Zona, rcx and rcy stay null).
    for (auto& rows : schema::MainBaseRows(appData))
        if (rows.table == "Comuni" || rows.table == "Nomi" || rows.table == "Cognomi")
            out.push_back(Typed(std::move(rows)));
    const std::pair<std::filesystem::path, const char*> files[] = {
        {appData / "codistat.tsv", "CodIstat"},
        {sharedData / "cambi.tsv", "Cambi"},
        {sharedData / "stampe.tsv", "Stampe"},
    };
    for (const auto& [file, table] : files) {
        if (!std::filesystem::exists(file)) {
            notes.push_back(std::string(table) + " left empty: no " + file.string());
            continue;
        }
        out.push_back(Typed(schema::LoadTsvRows(file, table)));
    }
    notes.push_back("Banche left empty: there is no open list of banks");
    return out;
}

bool FillSharedModel(db::CSession& session, const std::vector<schema::BaseRows>& rows, std::string& error)
{
    const auto why = [&](const char* what) {
        const auto& records = session.GetErrorRecords();
        error = std::string(what) + (records.empty() ? "" : ": " + records.front().message);
        return false;
    };
    if (FAILED(shschema::CreateSharedTables(session)))
        return why("cannot create the shared tables");
    if (FAILED(records::InsertBaseRows(session, rows)))
        return why("cannot insert the base rows");
    return true;
}

} // namespace sharedmodel
