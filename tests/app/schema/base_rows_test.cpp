/*
 * Follows the rows a new database starts with from the reference files to the tables that receive
 * them. The loaders run first on the program's data files and on small files written to a
 * temporary directory. The base rows are then held against the schema definitions, inserted into
 * SQLite databases created from those definitions, and read back with plain SQL. The last test
 * queries the columns named by the field catalogue in a freshly created database, where preparing
 * the statement already shows whether a column exists.
 */
#include "SqlTestDb.h"

#include "TestEnv.h"
#include "core/schema/BaseRows.h"
#include "core/schema/Schema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <stdexcept>

using namespace schema;

namespace {

std::filesystem::path DataDir()
{
    return testenv::SourceDir() / "app" / "res" / "data";
}

// Counts lines without using the loaders, so that it can serve as a check on them. A final line
// end adds no line: "a\nb\n" and "a\nb" both give 2, while a blank line in between counts.
size_t LineCount(const std::filesystem::path& file)
{
    std::ifstream in(file);
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a character.
// "Vallée" takes 7 bytes, of which one is a continuation, so the result is 6.
size_t CodePoints(const std::string& utf8)
{
    size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

TEST(GeneralPostcode, PrefersTheCodeEndingInZeroZeroElseTheLowest)
{
    // The codes may come in any order, with spaces or tabs around them: "15122 15121" gives 15121.
    // The result stays text, so 00118 keeps its leading zeros, and an empty list gives an empty
    // code.
    const std::pair<const char*, const char*> cases[] = {
        {"35031", "35031"},
        {"20121 20100 20122", "20100"},
        {"15122 15121", "15121"},
        {"38020 38013", "38013"},
        {"00118 00119 00120", "00118"},
        {"  40121\t40122 ", "40121"},
        {"", ""},
    };
    for (const auto& [list, general] : cases)
        EXPECT_EQ(GeneralPostcode(list), general) << list;
}

TEST(ReferenceData, ComuniHoldEveryMunicipalityWithItsGeneralPostcode)
{
    const auto comuni = LoadComuni(DataDir() / "comuni.tsv");
    ASSERT_EQ(comuni.size(), 7904u);
    const auto find = [&](const std::string& name) {
        for (const auto& c : comuni)
            if (c.name == name)
                return c;
        // An exception that leaves the test body is reported by gtest as a failure, so the missing
        // name appears in the output.
        throw std::runtime_error(name + " missing");
    };
    const auto roma = find("Roma");
    EXPECT_EQ(roma.province, "RM");
    EXPECT_EQ(roma.cadastralCode, "H501");
    EXPECT_EQ(roma.postcode, "00118");
    EXPECT_EQ(roma.region, "Lazio");
    EXPECT_EQ(find("Bologna").postcode, "40121");
    EXPECT_EQ(find("Abano Terme").postcode, "35031");
    EXPECT_EQ(find("Aosta").region, "Valle d'Aosta/Vallée d'Aoste");

    // Each line must yield one name; a line dropped by the loader would make the two counts
    // differ.
    EXPECT_EQ(LoadNames(DataDir() / "nomi.txt").size(), LineCount(DataDir() / "nomi.txt"));
    EXPECT_EQ(LoadNames(DataDir() / "cognomi.txt").size(), LineCount(DataDir() / "cognomi.txt"));
}

TEST(ReferenceData, UnreadableFilesAreReported)
{
    testenv::TempDir dir;
    EXPECT_THROW(LoadComuni(dir / "missing.tsv"), std::runtime_error);
    EXPECT_THROW(LoadNames(dir / "missing.txt"), std::runtime_error);

    // The first text lacks the codice_catastale column, the second has three fields under a header
    // of five, and the third has no header at all.
    const std::pair<const char*, const char*> broken[] = {
        {"no header column", "nome\tsigla\tcap\tregione\nRoma\tRM\t00118\tLazio\n"},
        {"short line", "nome\tsigla\tcodice_catastale\tcap\tregione\nRoma\tRM\tH501\n"},
        {"empty", ""},
    };
    for (const auto& [what, text] : broken) {
        testenv::WriteFile(dir / "c.tsv", text);
        EXPECT_THROW(LoadComuni(dir / "c.tsv"), std::runtime_error) << what;
    }
    // Windows line ends, a byte-order mark, blank lines and reordered columns are fine.
    testenv::WriteFile(dir / "c.tsv", "\xEF\xBB\xBF" "cap\tnome\tsigla\tregione\tcodice_catastale\r\n"
                                      "20121 20100\tMilano\tMI\tLombardia\tF205\r\n\r\n");
    const auto comuni = LoadComuni(dir / "c.tsv");
    ASSERT_EQ(comuni.size(), 1u);
    // In this header cap comes first and nome second, so the values are right only if the columns
    // are found by name. The list "20121 20100" is reduced to 20100.
    EXPECT_EQ(comuni[0].name, "Milano");
    EXPECT_EQ(comuni[0].cadastralCode, "F205");
    EXPECT_EQ(comuni[0].postcode, "20100");
}

// Every base value fits the column it goes into, in both templates.
TEST(BaseRows, FitTheirColumns)
{
    for (const auto* tables : {&MainSchema(), &LegacySchema()}) {
        // The address tells which schema this pass covers, which relies on MainSchema returning
        // the same object at every call.
        const auto sets = tables == &MainSchema() ? MainBaseRows(DataDir()) : LegacyBaseRows(DataDir());
        for (const auto& set : sets) {
            const TableDef* table = FindTable(*tables, set.table);
            ASSERT_NE(table, nullptr) << set.table;
            ASSERT_FALSE(set.rows.empty()) << set.table;
            for (size_t i = 0; i < set.columns.size(); ++i) {
                const ColumnDef* column = table->Column(set.columns[i]);
                ASSERT_NE(column, nullptr) << set.table << "." << set.columns[i];
                // Base rows must leave the key out, so that the database numbers it.
                EXPECT_FALSE(table->IsKey(*column)) << set.table;
                for (const auto& row : set.rows) {
                    // The width is checked before row[i] is read, as a shorter row would be
                    // indexed past its end.
                    ASSERT_EQ(row.size(), set.columns.size()) << set.table;
                    if (const auto* text = std::get_if<std::string>(&row[i])) {
                        EXPECT_EQ(column->bind, BindKind::Text) << set.table << "." << column->name;
                        EXPECT_FALSE(text->empty()) << set.table << "." << column->name;
                        // The size limit is in characters, not bytes, so an accented letter counts
                        // once. Numbers and nulls skip these checks.
                        EXPECT_LE(CodePoints(*text), static_cast<size_t>(column->size))
                            << set.table << "." << column->name << ": " << *text;
                    }
                }
            }
        }
    }
}

TEST(BaseRows, InsertIntoTheTemplates)
{
    testenv::TempDir dir;
    SqliteTestDb main(dir / "main.db");
    ASSERT_EQ(ExecAll(main, CreateSchemaSql(db::Engine::SQLite)), "");
    const auto mainRows = MainBaseRows(DataDir());
    std::set<std::string> tables;
    for (const auto& set : mainRows) {
        ASSERT_EQ(main.Insert(set), "") << set.table;
        tables.insert(set.table);
    }
    EXPECT_EQ(tables, (std::set<std::string>{"Comuni", "Campi", "Nomi", "Cognomi", "UnMis"}));
    EXPECT_EQ(main.Query("SELECT COUNT(*) FROM Comuni"), Rows{{"7904"}});
    // 'roma' finds the row stored as 'Roma' only if the column compares without regard to case.
    // Zona is not among the values supplied and reads as null.
    EXPECT_EQ(main.Query("SELECT Provincia, CF, CAP, Regione, Zona FROM Comuni WHERE Comune = 'roma'"),
              (Rows{{"RM", "H501", "00118", "Lazio", "<null>"}}));
    EXPECT_EQ(main.Query("SELECT COUNT(*) FROM Nomi"), Rows{{std::to_string(LineCount(DataDir() / "nomi.txt"))}});
    EXPECT_EQ(main.Query("SELECT COUNT(*) FROM Cognomi"),
              Rows{{std::to_string(LineCount(DataDir() / "cognomi.txt"))}});
    EXPECT_EQ(main.Query("SELECT COUNT(*) FROM UnMis WHERE Sigla IN ('PZ', 'KG', 'M', 'L', 'CF')"), Rows{{"5"}});
    EXPECT_EQ(main.Query("SELECT COUNT(*) FROM Iva"), Rows{{"0"}});

    // The earlier template also carries the VAT rates that the upgrade to 14 copies.
    SqliteTestDb legacy(dir / "legacy.db");
    ASSERT_EQ(ExecAll(legacy, CreateSchemaSql(db::Engine::SQLite, LegacySchema(), kLegacyTemplateVersion)), "");
    for (const auto& set : LegacyBaseRows(DataDir()))
        ASSERT_EQ(legacy.Insert(set), "") << set.table;
    // SQLite writes a real number with its decimal point, so 22 reads as "22.0". The single
    // expected row also means that just one description contains 22.
    EXPECT_EQ(legacy.Query("SELECT Valore FROM Iva WHERE Descrizione LIKE '%22%'"), Rows{{"22.0"}});
    EXPECT_EQ(legacy.Query("SELECT COUNT(*) FROM Campi"), main.Query("SELECT COUNT(*) FROM Campi"));
}

// The export reads each catalogue field with "SELECT <column> FROM <table> WHERE ...", by
// plant for plants and burners and by visit otherwise; every field must be one it can read.
TEST(FieldCatalogue, EveryFieldIsAColumnTheExportCanRead)
{
    testenv::TempDir dir;
    SqliteTestDb db(dir / "main.db");
    ASSERT_EQ(ExecAll(db, CreateSchemaSql(db::Engine::SQLite)), "");

    const auto& catalogue = FieldCatalogue();
    EXPECT_LT(catalogue.size(), 1000u); // ids from 1000 on are the special fields
    std::set<std::pair<std::string, std::string>> columns;
    for (const auto& f : catalogue) {
        const TableDef* table = FindTable(MainSchema(), f.tabOriginale);
        ASSERT_NE(table, nullptr) << f.tabOriginale;
        const ColumnDef* column = table->Column(f.originale);
        ASSERT_NE(column, nullptr) << f.tabOriginale << "." << f.originale;
        EXPECT_FALSE(table->IsKey(*column)) << f.originale;
        EXPECT_NE(column->bind, BindKind::Bytes) << f.originale;
        EXPECT_NE(std::string(f.tabUtente), "Speciale");
        // insert reports false for a pair already in the set, so two catalogue fields may not name
        // the same table and column.
        EXPECT_TRUE(columns.insert({f.tabOriginale, f.originale}).second) << f.tabOriginale << "." << f.originale;

        const std::string tab = f.tabOriginale;
        // A field outside these two tables is filtered by IDIntervento, so its table must have
        // that column as well as the field itself.
        const bool byPlant = tab == "Impianti" || tab == "Bruciatori";
        const std::string sql = "SELECT " + std::string(f.originale) + " FROM " + tab + " WHERE " +
                                (byPlant ? "IDImpianto = 1" : "IDIntervento = 1");
        // Query throws when the statement cannot be prepared, which is where an unknown column
        // shows, so no rows are needed.
        EXPECT_NO_THROW(db.Query(sql)) << sql;
    }
}

} // namespace
