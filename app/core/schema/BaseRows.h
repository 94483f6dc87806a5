// The base rows that the shipped template databases hold: municipalities, first names and
// surnames, units of measure, the export field catalogue and the VAT rates.
//
// Each set is a table, a column list and rows of values, so that a tool inserts them with
// one prepared statement (InsertSql) and bound parameters. Texts are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace schema {

// Null, a text or a number.
using BaseValue = std::variant<std::monostate, std::string, double>;

struct BaseRows {
    std::string table;
    std::vector<std::string> columns;
    std::vector<std::vector<BaseValue>> rows;
};

// "INSERT INTO <table> (<columns>) VALUES (?, ...)": one parameter per column.
std::string InsertSql(const BaseRows& rows);

// One municipality of the reference file.
struct ComuneRow {
    std::string name;          // Comune
    std::string province;      // Provincia, the two-letter abbreviation
    std::string cadastralCode; // CF, the four-character code of the municipality
    std::string postcode;      // CAP, the general postcode (GeneralPostcode)
    std::string region;        // Regione
};

// The one postcode kept for a town that has several (space-separated): its general code,
// the one ending in "00", when it has one; otherwise the lowest. Empty for an empty list.
std::string GeneralPostcode(std::string_view postcodes);

// Reads the municipalities file (tab-separated, a header naming the columns nome, sigla,
// codice_catastale, cap, regione). Throws std::runtime_error when the file cannot be read
// or a line lacks a field.
std::vector<ComuneRow> LoadComuni(const std::filesystem::path& file);

// Reads a list of names, one a line (blank lines skipped). Throws std::runtime_error when
// the file cannot be read.
std::vector<std::string> LoadNames(const std::filesystem::path& file);

// Reads a tab-separated table whose header names the columns (blank lines skipped) as rows
// of `table`: every value a text, an empty field null. Throws std::runtime_error when the
// file cannot be read or a line has more fields than the header.
BaseRows LoadTsvRows(const std::filesystem::path& file, const std::string& table);

// One row of the export field catalogue (table Campi): a column of the program and the
// category and name under which the template editor shows it.
struct CampoDef {
    const char* tabOriginale;
    const char* originale;
    const char* tabUtente;
    const char* utente;
};
const std::vector<CampoDef>& FieldCatalogue();

// The base rows of the program's template database (Comuni, Campi, Nomi, Cognomi, UnMis),
// read from the reference files in dataDir (comuni.tsv, nomi.txt, cognomi.txt).
std::vector<BaseRows> MainBaseRows(const std::filesystem::path& dataDir);
// The base rows of the earlier product's template database: the same and Iva, whose rows
// the upgrade to version 14 copies.
std::vector<BaseRows> LegacyBaseRows(const std::filesystem::path& dataDir);

} // namespace schema
