/*
 * Assembles the base rows of the shared database and writes them through a session. SharedBaseRows
 * takes three tables from the main template's rows, adds map positions to the towns when a marker
 * file is given, and reads three more tables from their own files; every table passes through
 * Typed, which fits its texts to the shared schema. FillSharedModel then creates the tables and
 * inserts those rows. Bad input raises an exception, whereas a missing optional file or an
 * unplaced province only adds a line to the notes.
 */
#include "SharedModel.h"

#include "core/records/TemplateDatabase.h"
#include "data/schema/SharedSchema.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace sharedmodel {

namespace {

// The first `width` characters of a UTF-8 text.
std::string CutUtf8(const std::string& text, int width)
{
    // Each outer step passes one lead byte and its continuation bytes (10xxxxxx), so the cut never
    // splits a character: "Forlì" at width 5 keeps all 6 bytes, at width 4 it becomes "Forl".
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
    // Resolved once for the whole table; the cell at index i of a row belongs to columns[i], so
    // rows must not be longer than the header.
    std::vector<const shschema::ColumnDef*> columns;
    for (const auto& name : rows.columns) {
        columns.push_back(table->Column(name));
        if (!columns.back())
            throw std::runtime_error(rows.table + " has no column " + name);
    }
    for (auto& row : rows.rows)
        for (size_t i = 0; i < row.size(); ++i) {
            // Cells that hold no text, such as nulls and the marker positions, pass through
            // unchanged.
            const auto* text = std::get_if<std::string>(&row[i]);
            if (!text)
                continue;
            if (columns[i]->type == shschema::ColumnType::Text) {
                row[i] = CutUtf8(*text, columns[i]->size);
            } else {
                // stod stops quietly at the first character it cannot use, so the count is
                // compared with the length: "12x" uses 2 of 3 characters and is refused.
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

std::map<std::string, std::pair<int, int>> LoadProvinceMarkers(const std::filesystem::path& file)
{
    const schema::BaseRows rows = schema::LoadTsvRows(file, "Comuni");
    // The exact order is required because the cells below are read by position.
    if (rows.columns != std::vector<std::string>{"Provincia", "rcx", "rcy"})
        throw std::runtime_error(file.string() + ": the header is not Provincia, rcx, rcy");
    std::map<std::string, std::pair<int, int>> markers;
    for (const auto& row : rows.rows) {
        const auto* code = std::get_if<std::string>(&row[0]);
        const auto* x = std::get_if<std::string>(&row[1]);
        const auto* y = std::get_if<std::string>(&row[2]);
        int px = 0, py = 0;
        // Positions are pixels of the picture: they must fit the columns' 16 bits.
        const auto number = [](const std::string& text, int& value) {
            size_t used = 0;
            // stoi throws on text without a number and on overflow; both become a refusal, so the
            // caller can name the file. "12.5" is refused as well, since only 2 of its 4
            // characters are used.
            try {
                value = std::stoi(text, &used);
            } catch (const std::exception&) {
                return false;
            }
            return used == text.size() && value >= 0 && value <= 32767;
        };
        if (!code || !x || !y || !number(*x, px) || !number(*y, py))
            throw std::runtime_error(file.string() + ": a line lacks a province or a position in pixels");
        // A province listed twice keeps its last position.
        markers[*code] = {px, py};
    }
    return markers;
}

void AddProvinceMarkers(schema::BaseRows& comuni, const std::map<std::string, std::pair<int, int>>& markers,
                        std::vector<std::string>& notes)
{
    const auto province = std::find(comuni.columns.begin(), comuni.columns.end(), "Provincia");
    if (province == comuni.columns.end())
        throw std::runtime_error("the towns' rows have no Provincia");
    // Kept as an index because the push_backs below may invalidate the iterator.
    const size_t column = static_cast<size_t>(province - comuni.columns.begin());
    comuni.columns.push_back("rcx");
    comuni.columns.push_back("rcy");
    // A set names each unplaced province once, in sorted order, however many towns it has.
    std::set<std::string> unplaced;
    for (auto& row : comuni.rows) {
        const auto* code = std::get_if<std::string>(&row[column]);
        const auto it = code ? markers.find(*code) : markers.end();
        // A row without a code has the end iterator, so the first test shields the dereference.
        // "EE" gets no position even if the marker list has one.
        if (it == markers.end() || *code == "EE") {
            if (code && *code != "EE")
                unplaced.insert(*code);
            // Both cells are appended even when empty, so that every row stays aligned with the
            // two added columns.
            row.emplace_back();
            row.emplace_back();
            continue;
        }
        // Stored as numbers, which Typed leaves alone.
        row.emplace_back(static_cast<double>(it->second.first));
        row.emplace_back(static_cast<double>(it->second.second));
    }
    for (const auto& code : unplaced)
        notes.push_back("province " + code + " has no marker position");
}

std::vector<schema::BaseRows> SharedBaseRows(const std::filesystem::path& appData,
                                             const std::filesystem::path& sharedData, std::vector<std::string>& notes,
                                             const std::filesystem::path& markers)
{
    std::vector<schema::BaseRows> out;
    // The towns and names as the main template has them (Zona stays null; rcx and rcy too
    // without a marker list).
    for (auto& rows : schema::MainBaseRows(appData)) {
        if (rows.table != "Comuni" && rows.table != "Nomi" && rows.table != "Cognomi")
            continue;
        // Done before Typed, so that the added columns are checked against the shared schema too.
        if (rows.table == "Comuni" && !markers.empty())
            AddProvinceMarkers(rows, LoadProvinceMarkers(markers), notes);
        out.push_back(Typed(std::move(rows)));
    }
    const std::pair<std::filesystem::path, const char*> files[] = {
        {appData / "codistat.tsv", "CodIstat"},
        {sharedData / "cambi.tsv", "Cambi"},
        {sharedData / "stampe.tsv", "Stampe"},
    };
    for (const auto& [file, table] : files) {
        // Only absence is tolerated; a file that exists but does not fit its table raises an
        // exception.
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
    // Call this straight after the failing step, as it reads the session's current error records.
    // It returns false so that the caller can report and leave in one statement.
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
