/*
 * Produces the base rows as table, columns and values, partly from text files and partly from
 * lists held in the code. The file loaders share ReadLines and SplitTabs, which settle line ends,
 * the byte-order mark and blanks before any field is looked at. The row builders then pair the
 * values with column names by position, and MainBaseRows and LegacyBaseRows gather the sets. A
 * loader's exception passes straight through them, so a caller gets the full list or none.
 */
#include "core/schema/BaseRows.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace schema {

namespace {

std::string_view Trim(std::string_view s)
{
    // The result is a view into the caller's text and lives no longer than it; a text of blanks
    // alone becomes empty.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The file's lines without line ends (and without a leading byte-order mark).
std::vector<std::string> ReadLines(const std::filesystem::path& file)
{
    // Binary mode keeps a carriage return in the line, so it is stripped by hand below and files
    // with either line end read alike.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    // Left in place, the mark would become part of the first header name and the column lookup
    // would miss it.
    if (!lines.empty() && lines.front().rfind("\xEF\xBB\xBF", 0) == 0)
        lines.front().erase(0, 3);
    return lines;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(std::string(Trim(field)));
    // getline gives no field after a final tab: "a" and a tab yields one field, and this adds the
    // empty second one. Without it a line whose last column is empty would seem too short to
    // LoadComuni.
    if (!line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

BaseValue TextOrNull(const std::string& s)
{
    // The program stores an empty text as null, never as an empty string.
    if (s.empty())
        return std::monostate{};
    return s;
}

BaseRows SingleColumn(const char* table, const char* column, const std::vector<std::string>& values)
{
    // Values skip TextOrNull here, so callers must pass no empty text; LoadNames already drops
    // blank lines.
    BaseRows rows{table, {column}, {}};
    for (const auto& v : values)
        rows.rows.push_back({v});
    return rows;
}

BaseRows ComuniRows(const std::vector<ComuneRow>& comuni)
{
    // Zona (the climate zone) is not in the reference data and stays null.
    BaseRows rows{"Comuni", {"Comune", "Provincia", "CF", "CAP", "Regione"}, {}};
    // The values follow the order of the column list above; the two must change together.
    for (const auto& c : comuni)
        rows.rows.push_back({TextOrNull(c.name), TextOrNull(c.province), TextOrNull(c.cadastralCode),
                             TextOrNull(c.postcode), TextOrNull(c.region)});
    return rows;
}

BaseRows UnMisRows()
{
    // The units a spare-parts store counts in: pieces, number, pack, pair, kit, weight,
    // length, area and volume.
    return SingleColumn("UnMis", "Sigla", {"PZ", "NR", "CF", "CP", "KIT", "KG", "G", "M", "MQ", "L"});
}

BaseRows CampiRows()
{
    BaseRows rows{"Campi", {"TabOriginale", "Originale", "TabUtente", "Utente"}, {}};
    for (const auto& f : FieldCatalogue())
        rows.rows.push_back({std::string(f.tabOriginale), std::string(f.originale), std::string(f.tabUtente),
                             std::string(f.utente)});
    return rows;
}

BaseRows IvaRows()
{
    // The Italian rates: ordinary, the two reduced ones, the minimum, and exempt operations.
    BaseRows rows{"Iva", {"Descrizione", "Valore"}, {}};
    // The rate is a double, so it is bound as a number, unlike the texts.
    const std::pair<const char*, double> rates[] = {
        {"Aliquota ordinaria 22%", 22.0}, {"Aliquota ridotta 10%", 10.0}, {"Aliquota ridotta 5%", 5.0},
        {"Aliquota minima 4%", 4.0},      {"Esente", 0.0},
    };
    for (const auto& [description, rate] : rates)
        rows.rows.push_back({std::string(description), rate});
    return rows;
}

} // namespace

std::string InsertSql(const BaseRows& rows)
{
    // For Iva with Descrizione and Valore this gives "INSERT INTO Iva (Descrizione, Valore) VALUES
    // (?, ?)". The column order therefore fixes the order in which a row's values are bound.
    std::string names, params;
    for (size_t i = 0; i < rows.columns.size(); ++i) {
        names += (i ? ", " : "") + rows.columns[i];
        params += i ? ", ?" : "?";
    }
    return "INSERT INTO " + rows.table + " (" + names + ") VALUES (" + params + ")";
}

std::string GeneralPostcode(std::string_view postcodes)
{
    std::vector<std::string> codes;
    std::istringstream in{std::string(postcodes)};
    for (std::string code; in >> code;)
        codes.push_back(code);
    if (codes.empty())
        return {};
    // The sort compares text, which equals numeric order for codes of the same length and keeps
    // leading zeros. "20121 20100 20122" gives 20100 by its ending; "00042 00041" has no such
    // ending and gives 00041.
    std::sort(codes.begin(), codes.end());
    for (const auto& code : codes)
        if (code.size() >= 2 && code.compare(code.size() - 2, 2, "00") == 0)
            return code;
    return codes.front();
}

std::vector<ComuneRow> LoadComuni(const std::filesystem::path& file)
{
    const auto lines = ReadLines(file);
    if (lines.empty())
        throw std::runtime_error(file.string() + ": empty file");
    const auto header = SplitTabs(lines.front());
    // Columns are found by exact name, so the file may order them freely and carry others besides.
    auto column = [&](const char* name) {
        const auto it = std::find(header.begin(), header.end(), name);
        if (it == header.end())
            throw std::runtime_error(file.string() + ": no column " + name);
        return static_cast<size_t>(it - header.begin());
    };
    const size_t name = column("nome"), province = column("sigla"), code = column("codice_catastale"),
                 postcodes = column("cap"), region = column("regione");
    // The highest index used plus one: if the five columns sit at 0, 1, 2, 4 and 6, a line needs
    // at least 7 fields.
    const size_t needed = std::max({name, province, code, postcodes, region}) + 1;

    std::vector<ComuneRow> comuni;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty())
            continue;
        const auto f = SplitTabs(lines[i]);
        // The size is tested first, which keeps f[name] and the reads below within bounds. Only
        // the name must be filled; the other fields may be empty and become null in ComuniRows.
        if (f.size() < needed || f[name].empty())
            throw std::runtime_error(file.string() + ": line " + std::to_string(i + 1) + " lacks a field");
        comuni.push_back({f[name], f[province], f[code], GeneralPostcode(f[postcodes]), f[region]});
    }
    return comuni;
}

std::vector<std::string> LoadNames(const std::filesystem::path& file)
{
    std::vector<std::string> names;
    // The name is a view into the line, so it is copied into the result.
    for (const auto& line : ReadLines(file))
        if (const auto name = Trim(line); !name.empty())
            names.emplace_back(name);
    return names;
}

BaseRows LoadTsvRows(const std::filesystem::path& file, const std::string& table)
{
    const auto lines = ReadLines(file);
    if (lines.empty())
        throw std::runtime_error(file.string() + ": empty file");
    BaseRows rows{table, SplitTabs(lines.front()), {}};
    for (size_t i = 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty())
            continue;
        auto fields = SplitTabs(lines[i]);
        if (fields.size() > rows.columns.size())
            throw std::runtime_error(file.string() + ": line " + std::to_string(i + 1) + " has too many fields");
        // Pads a short line with empty fields, which become null: under three columns, a line with
        // two values gets a null third. Each row thus has one value per column, as the insert
        // expects.
        fields.resize(rows.columns.size());
        std::vector<BaseValue> row;
        for (const auto& f : fields)
            row.push_back(TextOrNull(f));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BaseRows> MainBaseRows(const std::filesystem::path& dataDir)
{
    return {
        ComuniRows(LoadComuni(dataDir / "comuni.tsv")),
        CampiRows(),
        SingleColumn("Nomi", "Nome", LoadNames(dataDir / "nomi.txt")),
        SingleColumn("Cognomi", "Cognome", LoadNames(dataDir / "cognomi.txt")),
        UnMisRows(),
    };
}

std::vector<BaseRows> LegacyBaseRows(const std::filesystem::path& dataDir)
{
    // Starts from the main sets and appends Iva, so a set added there appears here too.
    auto rows = MainBaseRows(dataDir);
    rows.push_back(IvaRows());
    return rows;
}

} // namespace schema
