// The export writer on both engines: the bytes of each output kind (golden), the value of
// each column kind through the template's Formato, the annexes by plant category, and the
// failures that stop an export with the earlier visits kept.
#include "ExportDb.h"

#include "PgTest.h"
#include "TestEnv.h"
#include "export/ExportTemplate.h"
#include "export/ExportWriter.h"
#include "export/RowModel.h"

#include <gtest/gtest.h>
#include <wx/strconv.h>

#include <filesystem>

namespace fs = std::filesystem;
using exportdlgtest::ExportDb;
using R = CExportWriter::Result;

namespace {

// The one-byte kinds' bytes as the system's own Windows-1252 converter gives them, "?" for a
// character the code page lacks.
std::string Windows1252(const char* utf8)
{
    // The converter of the library is used so that the expected bytes do not come from the code
    // under test.
    wxCSConv cp1252("CP1252");
    std::string out;
    for (wxUniChar c : wxString::FromUTF8(utf8)) {
        // Characters are converted one at a time, so one that cannot be converted affects itself
        // alone; its buffer does not have length 1 and gives "?".
        const wxCharBuffer bytes = wxString(c).mb_str(cp1252);
        out += bytes.length() == 1 ? std::string(bytes.data(), 1) : std::string("?");
    }
    return out;
}

// Writes one unit for each character, low byte first. That holds up to U+FFFF, which the texts
// passed here do not exceed.
std::string Utf16(const char* utf8)
{
    std::string out;
    for (wxUniChar c : wxString::FromUTF8(utf8)) {
        out += static_cast<char>(c.GetValue() & 0xFF);
        out += static_cast<char>(c.GetValue() >> 8);
    }
    return out;
}

// The user's names are set equal to the original ones, so the expected XML can be built from a
// single pair of names. The order of the calls is the order of the fields in a line.
void AddRow(CExportTemplate& t, const char* table, const char* column, const char* formato, LONG allegato)
{
    auto row = std::make_unique<CRowModel>();
    row->TabOriginale = table;
    row->Originale = column;
    row->TabUtente = table;
    row->Utente = column;
    row->Formato = wxString::FromUTF8(formato);
    row->Allegato = allegato;
    t.m_rows.push_back(std::move(row));
}

// A special row has a code instead of a table and column; the writer works out its value from the
// plant and picks the text with Formato.
void AddSpecial(CExportTemplate& t, LONG code, const char* formato, LONG allegato)
{
    auto row = std::make_unique<CRowModel>();
    row->SetSpecial(code);
    row->Formato = formato;
    row->Allegato = allegato;
    t.m_rows.push_back(std::move(row));
}

// The template most cases use: texts, a date, currency, a real for annex G, the first burner
// for annex F and the owner's legal nature.
CExportTemplate StandardTemplate()
{
    // Plants of category 0 use the rows for both annexes and for G, six fields in all. Plants of
    // category 1 use just the rows marked for F, so here their line is the burner's serial number
    // alone.
    CExportTemplate t;
    AddRow(t, "Impianti", "NomeTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Impianti", "RagSocOcc", "100", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Interventi", "DataIntervento", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Interventi", "Totale", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Impianti", "Potenza", "", CRowModel::ALLEGATO_G);
    AddRow(t, "Bruciatori", "Matricola", "10", CRowModel::ALLEGATO_F);
    AddSpecial(t, 1000, "G - F", CRowModel::ALLEGATO_ENTRAMBI);
    return t;
}

// The company name holds double quotes: quoted, its quotes doubled.
const char* const kLine10 = "Niccolò Œ;\"Èlite & <Soci> \"\"A\"\" 'B'\";20261214;1234,5;24.50;F";
// Visit 12 is on the same plant as visit 10, so just the date and the total differ. A total of
// 70000 ten-thousandths is written as "7".
const char* const kLine12 = "Niccolò Œ;\"Èlite & <Soci> \"\"A\"\" 'B'\";20261216;7;24.50;F";

// Expects one table element around one column element for each field, with no merging of
// neighbouring fields of the same table. The value must be escaped already.
std::string XmlField(const char* table, const char* column, const char* value)
{
    return std::string("<") + table + ">\r\n<" + column + ">" + value + "</" + column + ">\r\n</" + table + ">\r\n";
}

// The special row appears under "Speciale" with "_1000" as its column, since an element name may
// not begin with a digit.
std::string XmlVisitOfPlant1(const char* date, const char* totale)
{
    return "<Manutenzione>\r\n" + XmlField("Impianti", "NomeTit", "Niccolò Œ") +
           XmlField("Impianti", "RagSocOcc", "Èlite &amp; &lt;Soci&gt; &quot;A&quot; &apos;B&apos;") +
           XmlField("Interventi", "DataIntervento", date) + XmlField("Interventi", "Totale", totale) +
           XmlField("Impianti", "Potenza", "24.50") + XmlField("Speciale", "_1000", "F") + "</Manutenzione>\r\n";
}

// Runs each test on a database with the standard rows and writes into a temporary folder. Write
// keeps the number of visits written in m_written, because the writer itself is gone when it
// returns.
class WriterTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        // The PostgreSQL requirement is checked before ExportDb is built, so no connection is
        // tried ahead of it.
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        m_db = std::make_unique<ExportDb>(GetParam());
        ASSERT_TRUE(m_db->ok()) << m_db->error();
        ASSERT_TRUE(m_db->AddStandardRows());
    }

    R Write(const CExportTemplate& t, const std::vector<LONG>& visits, const std::string& name)
    {
        CExportWriter writer(m_db->session(), t);
        const wxString path = wxString::FromUTF8((m_dir.path() / name).string());
        // The kind follows from the extension of the name, so a test selects the encoding and
        // layout by what it calls the file.
        const R result = writer.Write(visits, path, ExportKindOfPath(path));
        m_written = writer.VisitsWritten();
        return result;
    }
    std::string Read(const std::string& name) const { return testenv::ReadFile(m_dir.path() / name); }
    // Only the named files are left in the folder (no temporary file beside them).
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<ExportDb> m_db;
    testenv::TempDir m_dir{"export"};
    int m_written = 0;
};

} // namespace

TEST_P(WriterTest, GoldenTextFiles)
{
    const CExportTemplate t = StandardTemplate();
    ASSERT_EQ(Write(t, {10, 11, 12}, "out.csv"), R::Ok);
    // Visit 11 is on a category 1 plant and gives just "B-1". Line ends stand between the lines,
    // with none after the last.
    const std::string csv = Windows1252(kLine10) + "\r\nB-1\r\n" + Windows1252(kLine12);
    EXPECT_EQ(Read("out.csv"), csv);
    ASSERT_EQ(Write(t, {10, 11, 12}, "out.txt"), R::Ok);
    EXPECT_EQ(Read("out.txt"), csv);

    // Any other extension, "CSV" in capitals too: UTF-16LE with LF.
    const std::string dat = Utf16(kLine10) + std::string("\n\0", 2) + Utf16("B-1") + std::string("\n\0", 2) +
                            Utf16(kLine12);
    ASSERT_EQ(Write(t, {10, 11, 12}, "out.dat"), R::Ok);
    EXPECT_EQ(Read("out.dat"), dat);
    // This name differs from "out.csv" in case alone. The two are separate files on a
    // case-sensitive file system, as the list of four files below expects.
    ASSERT_EQ(Write(t, {10, 11, 12}, "OUT.CSV"), R::Ok);
    EXPECT_EQ(Read("OUT.CSV"), dat);
    // Capitals sort before small letters by character code, so "OUT.CSV" comes first.
    EXPECT_EQ(Files(), (std::vector<std::string>{"OUT.CSV", "out.csv", "out.dat", "out.txt"}));
}

TEST_P(WriterTest, GoldenXmlIsWellFormed)
{
    const CExportTemplate t = StandardTemplate();
    ASSERT_EQ(Write(t, {10, 11, 12}, "out.xml"), R::Ok);
    // The file closes with the Database end tag and no line end after it, while each visit's end
    // tag is followed by CR LF.
    const std::string expected = "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n" +
                                 XmlVisitOfPlant1("20261214", "1234,5") + "<Manutenzione>\r\n" +
                                 XmlField("Bruciatori", "Matricola", "B-1") + "</Manutenzione>\r\n" +
                                 XmlVisitOfPlant1("20261216", "7") + "</Database>";
    EXPECT_EQ(Read("out.xml"), expected);
    // The golden text could itself hold a mistake, so an independent parser also reads the file;
    // status 0 means it is well formed.
    const std::string check = "xmllint --noout '" + (m_dir.path() / "out.xml").string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST_P(WriterTest, SeparatorEmptyValuesAndLineEnds)
{
    // One visit, two used fields, the second empty: the value and one separator, no line end.
    CExportTemplate t;
    AddRow(t, "Impianti", "NomeTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Impianti", "RagSocTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    ASSERT_EQ(Write(t, {10}, "one.csv"), R::Ok);
    // The empty second value still gets its separator, so the number of columns stays the same.
    EXPECT_EQ(Read("one.csv"), Windows1252("Niccolò Œ;"));

    // A category-1 plant with only annex G rows writes no line; in XML an empty element.
    t.m_nSeparatore = 7;
    // Both rows are marked ALLEGATO_ENTRAMBI, which a category 1 plant does not use. Visit 11
    // therefore leaves neither a line nor a line end, and the file starts with visit 10.
    ASSERT_EQ(Write(t, {11, 10}, "g.csv"), R::Ok);
    EXPECT_EQ(Read("g.csv"), Windows1252("Niccolò Œ|"));
    // XML differs here: the visit without fields still gets its Manutenzione element.
    ASSERT_EQ(Write(t, {11}, "g.xml"), R::Ok);
    EXPECT_EQ(Read("g.xml"), "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n<Manutenzione>\r\n"
                             "</Manutenzione>\r\n</Database>");
}

TEST_P(WriterTest, ValuesOfEachKind)
{
    // Each case writes one column with one Formato and gives the text expected for visit 10 on
    // plant 1 and for visit 11 on plant 2.
    struct Case {
        const char* table;
        const char* column;
        const char* formato;
        const char* plant1;
        const char* plant2;
    };
    // One case keeps a pointer into this string, so it must outlive the list of cases and not
    // change.
    const std::string note300(300, 'n');
    const std::vector<Case> cases = {
        {"Impianti", "AnniVer", "", "2", "1"},
        {"Impianti", "AnniVer", "%03d anni", "002 anni", "001 anni"},
        {"Impianti", "CatImp", "", "0", "1"},
        {"Impianti", "Potenza", "", "24.50", "120.00"},
        {"Impianti", "Potenza", "%.1f kW", "24.5 kW", "120.0 kW"},
        {"Impianti", "Potenza", "%s", "24.50", "120.00"},
        {"Impianti", "Potenza", "%n", "24.50", "120.00"},
        {"Impianti", "Potenza", "%f%f", "24.50", "120.00"},
        {"Interventi", "Totale", "%d", "1234,5", ""},
        {"Impianti", "DataInstallazione", "", "20200305", ""},
        {"Impianti", "DataInstallazione", "%d/%m/%Y", "05/03/2020", ""},
        {"Impianti", "Occupante", "", "V", "F"},
        {"Impianti", "Occupante", "Sì - No", "Sì", "No"},
        {"Impianti", "Occupante", "-Sì No", "V", "F"},
        {"Impianti", "NomeTit", "5", "Nicco", ""},
        {"Impianti", "NomeTit", "", "", ""},
        {"Impianti", "Note", "300", note300.c_str(), ""},
        {"Impianti", "Note", "", "", ""},
        {"Impianti", "RagSocTit", "100", "", "Nord S.r.l."},
        {"Bruciatori", "Matricola", "100", "", "B-1"},
    };
    for (const Case& c : cases) {
        CExportTemplate t;
        // The row is added twice because the categories read different marks: plant 1 takes the
        // ENTRAMBI row and plant 2 the F row. Each visit thus writes the value once.
        AddRow(t, c.table, c.column, c.formato, CRowModel::ALLEGATO_ENTRAMBI);
        AddRow(t, c.table, c.column, c.formato, CRowModel::ALLEGATO_F);
        ASSERT_EQ(Write(t, {10, 11}, "v.dat"), R::Ok) << c.column;
        // An empty value as the only field gives no line, so plant 1 then leaves no line end. If
        // plant 1 has a value, the line end follows it even when plant 2 adds nothing.
        const std::string expected =
            Utf16(c.plant1) + (std::string(c.plant1).empty() ? std::string() : std::string("\n\0", 2)) + Utf16(c.plant2);
        EXPECT_EQ(Read("v.dat"), expected) << c.column << " " << c.formato;
    }
}

namespace {

// A delimited file to read back: its path, the encoding to decode it with and its separator.
struct Delimited {
    fs::path file;
    // The name of a Python codec, passed on to open() as it is.
    const char* encoding;
    // Narrowed to one char for the command line, so it has to be an ASCII character.
    wxUniChar separator;
};

// The fields of each file as Python's csv module reads them, all files in one run of the
// interpreter (its start is most of the time a run takes).
std::vector<std::vector<std::vector<wxString>>> ReadBack(const std::vector<Delimited>& files)
{
    // Each file takes three arguments: path, encoding and separator. Files, rows and fields come
    // back divided by the control characters 1D, 1E and 1F, because the fields themselves hold
    // separators and line breaks. The empty newline setting keeps CR LF and LF inside quoted
    // fields unchanged.
    std::string command =
        "python3 -c 'import csv, sys\n"
        "a = sys.argv[1:]\n"
        "out = []\n"
        "for i in range(0, len(a), 3):\n"
        "    with open(a[i], encoding=a[i + 1], newline=\"\") as f:\n"
        "        out.append(\"\\x1e\".join(\"\\x1f\".join(r) for r in csv.reader(f, delimiter=a[i + 2])))\n"
        "sys.stdout.buffer.write(\"\\x1d\".join(out).encode(\"utf-8\"))'";
    // Path and separator are put in single quotes because characters such as ";" and "|" would
    // otherwise end the command or start a pipe.
    for (const Delimited& d : files)
        command += " '" + d.file.string() + "' " + d.encoding + " '" +
                   std::string(1, static_cast<char>(d.separator.GetValue())) + "'";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // The bytes are appended by count, since the buffer has no terminating zero.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        // Closing the pipe waits for Python and gives its status, so a script that failed is
        // reported along with its command.
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    std::vector<std::vector<std::vector<wxString>>> read;
    // The zero as the escape character turns off wxSplit's usual backslash handling, which could
    // change the fields.
    for (const wxString& file : wxSplit(wxString::FromUTF8(out), '\x1d', '\0')) {
        auto& rows = read.emplace_back();
        for (const wxString& row : wxSplit(file, '\x1e', '\0')) {
            rows.emplace_back();
            for (const wxString& field : wxSplit(row, '\x1f', '\0'))
                rows.back().push_back(field);
        }
    }
    return read;
}

} // namespace

TEST_P(WriterTest, DelimitedFilesReadBackIntoTheTemplatesFieldsWithEverySeparator)
{
    // Observations holding every separator, quotes and line breaks (CR LF and LF alone).
    // The euro sign and the dash are in the one-byte kinds' code page, "Ł" is not.
    const char* const note10 = "Caldaia; pulita, \"ok\". Nota: vedi? sì! a|b – 95 € Ł\r\nseconda riga";
    // The same note as a one-byte file can hold it: the "Ł" has become "?", while the euro sign
    // and the dash survive.
    const char* const oneByte10 = "Caldaia; pulita, \"ok\". Nota: vedi? sì! a|b – 95 € ?\r\nseconda riga";
    // An opening quote, a lone LF, a lone CR and an odd number of quotes: a quote left undoubled
    // or a field left unquoted would break the row apart.
    const char* const note12 = "\"Citazione\" iniziale\nriga\rfine\"";
    // The notes hold no apostrophe, so they can stand in the SQL literal without escaping.
    ASSERT_TRUE(m_db->Exec(std::string("UPDATE Interventi SET Osservazioni = '") + note10 +
                           "' WHERE IDIntervento = 10"));
    ASSERT_TRUE(m_db->Exec(std::string("UPDATE Interventi SET Osservazioni = '") + note12 +
                           "' WHERE IDIntervento = 12"));
    CExportTemplate t;
    AddRow(t, "Impianti", "NomeTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    // A limit of 255 is longer than either note, so a difference found on reading back is not due
    // to cutting.
    AddRow(t, "Interventi", "Osservazioni", "255", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Interventi", "DataIntervento", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Interventi", "Totale", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Impianti", "Potenza", "", CRowModel::ALLEGATO_ENTRAMBI);
    // The one-byte kinds write Windows-1252, "?" for a character it lacks.
    auto expected = [&](const char* first) {
        // Just the first note depends on the encoding; all characters of the second are in the
        // one-byte code page.
        return std::vector<std::vector<wxString>>{
            {wxString::FromUTF8("Niccolò Œ"), wxString::FromUTF8(first), "20261214", "1234,5", "24.50"},
            {wxString::FromUTF8("Niccolò Œ"), wxString::FromUTF8(note12), "20261216", "7", "24.50"},
        };
    };
    struct Kind {
        std::string name;
        const char* encoding;
        const char* note;
    };
    const Kind kinds[] = {{"r.csv", "cp1252", oneByte10}, {"r.txt", "cp1252", oneByte10},
                          {"r.dat", "utf-16-le", note10}};
    std::vector<Delimited> written;
    // Remembers which kind each file had, in step with written. The pointers lead into the kinds
    // array, which lives to the end of the test.
    std::vector<const Kind*> kindOf;
    // Eight separators times three kinds give 24 files.
    for (LONG index = 0; index < 8; ++index) {
        t.m_nSeparatore = index;
        for (const Kind& k : kinds) {
            // The index goes in front of the name so that no file replaces another; all of them
            // must still exist when Python reads them together.
            const std::string name = std::to_string(index) + k.name;
            ASSERT_EQ(Write(t, {10, 12}, name), R::Ok) << name;
            written.push_back({m_dir.path() / name, k.encoding, CExportTemplate::SeparatorChar(index)});
            kindOf.push_back(&k);
        }
    }
    const auto read = ReadBack(written);
    // The loop below uses one index for three lists, so their sizes must agree before it starts.
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], expected(kindOf[i]->note)) << written[i].file.filename();

    // Values that need no quoting are written as before, byte for byte.
    CExportTemplate plain;
    AddRow(plain, "Impianti", "NomeTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(plain, "Interventi", "DataIntervento", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(plain, "Interventi", "Totale", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(plain, "Impianti", "Potenza", "", CRowModel::ALLEGATO_ENTRAMBI);
    ASSERT_EQ(Write(plain, {10, 12}, "plain.csv"), R::Ok);
    // Dates, amounts and the name hold no semicolon, quote or line break, so they stand bare; the
    // comma in "1234,5" is no reason to quote when the separator is ";".
    EXPECT_EQ(Read("plain.csv"), Windows1252("Niccolò Œ;20261214;1234,5;24.50\r\nNiccolò Œ;20261216;7;24.50"));
    plain.m_nSeparatore = 7;
    ASSERT_EQ(Write(plain, {10, 12}, "plain.dat"), R::Ok);
    EXPECT_EQ(Read("plain.dat"), Utf16("Niccolò Œ|20261214|1234,5|24.50") + std::string("\n\0", 2) +
                                     Utf16("Niccolò Œ|20261216|7|24.50"));
}

// AnniVer is 2 for plant 1 and 1 for plant 2, so the digit in each field tells the plant, and the
// letter put in by Formato tells the row.
TEST_P(WriterTest, AnnexesAndLegalNatureByCategory)
{
    CExportTemplate t;
    AddRow(t, "Impianti", "AnniVer", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Impianti", "AnniVer", "G%d", CRowModel::ALLEGATO_G);
    AddRow(t, "Impianti", "AnniVer", "F%d", CRowModel::ALLEGATO_F);
    AddSpecial(t, 1000, "", CRowModel::ALLEGATO_ENTRAMBI);
    // "GF" has no hyphen, so its first character stands for true and its second for false; plant 1
    // gets "G" for this code and "F" for code 1000.
    AddSpecial(t, 1001, "GF", CRowModel::ALLEGATO_ENTRAMBI);
    AddSpecial(t, 1000, "G - F", CRowModel::ALLEGATO_F);
    AddSpecial(t, 1003, "", CRowModel::ALLEGATO_F);
    ASSERT_EQ(Write(t, {10, 11}, "a.csv"), R::Ok);
    // Category 0: both and annex G rows; category 1: annex F rows only.
    EXPECT_EQ(Read("a.csv"), "2;G2;F;G\r\nF1;G;F");
}

TEST_P(WriterTest, UnknownColumnOrForeignTableStopsWithTheEarlierVisits)
{
    // The two catalogue tables really exist, each on its own engine, where a plain query would
    // succeed. They must fail like a missing column, as must a table name that carries further
    // SQL.
    for (const auto& [table, column] : std::vector<std::pair<const char*, const char*>>{
             {"Impianti", "NonEsiste"}, {"sqlite_master", "name"}, {"pg_class", "relname"}, {"Impianti; DROP", "x"}}) {
        CExportTemplate t;
        AddRow(t, "Impianti", "AnniVer", "", CRowModel::ALLEGATO_ENTRAMBI);
        // The bad row is marked for annex F, so visits 10 and 12 do not use it and the failure
        // comes at visit 11, on the category 1 plant.
        AddRow(t, table, column, "", CRowModel::ALLEGATO_F);
        ASSERT_EQ(Write(t, {10, 12, 11, 10}, "bad.xml"), R::QueryFailed) << table;
        // Two of the four visits were written; the last one, a repeat of visit 10, comes after the
        // failure and is not reached.
        EXPECT_EQ(m_written, 2);
        // The end tag of Database is written on failure too, so the earlier visits remain in a
        // well-formed file.
        EXPECT_EQ(Read("bad.xml"), "<?xml version='1.0' encoding='UTF-8'?>\r\n\r\n<Database>\r\n" +
                                       ("<Manutenzione>\r\n" + XmlField("Impianti", "AnniVer", "2") +
                                        "</Manutenzione>\r\n") +
                                       ("<Manutenzione>\r\n" + XmlField("Impianti", "AnniVer", "2") +
                                        "</Manutenzione>\r\n") +
                                       "</Database>");
        ASSERT_EQ(Write(t, {10, 12, 11, 10}, "bad.csv"), R::QueryFailed);
        // The line end after visit 12 stays, because it was not the last visit asked for.
        EXPECT_EQ(Read("bad.csv"), "2\r\n2\r\n");
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"bad.csv", "bad.xml"}));
    // Interventi-keyed columns read by the plant key fail too: the table lacks IDIntervento.
    CExportTemplate t;
    AddRow(t, "Bruciatori", "IDIntervento", "", CRowModel::ALLEGATO_ENTRAMBI);
    // The first visit fails here, and the table alone is not at fault: Bruciatori is accepted
    // elsewhere with a column it has.
    EXPECT_EQ(Write(t, {10}, "key.csv"), R::QueryFailed);
}

TEST_P(WriterTest, VisitDeletedMeanwhileStopsThere)
{
    const CExportTemplate t = StandardTemplate();
    // The id stays in the list given to Write while its row is gone, as when somebody deletes a
    // visit after it was listed.
    ASSERT_TRUE(m_db->Exec("DELETE FROM Interventi WHERE IDIntervento = 11"));
    ASSERT_EQ(Write(t, {10, 11, 12}, "del.csv"), R::QueryFailed);
    // Visit 12 still exists but is not written: a missing visit ends the export and is not
    // skipped. The line end shows that more visits were due.
    EXPECT_EQ(Read("del.csv"), Windows1252(kLine10) + "\r\n");
}

// More visits and plants than one statement takes keys and than one batch of visits, a plant
// visited in several batches: every line still holds its own visit's, its own plant's and its
// plant's first burner's values, in the order asked, and a visit asked twice is written twice.
TEST_P(WriterTest, ManyVisitsAreReadInBatches)
{
    // Makes 5100 plants, 100 to 5199, each named "P" and its number, so that a name read for the
    // wrong plant shows up in the comparison.
    ASSERT_TRUE(m_db->Exec("INSERT INTO Impianti (IDImpianto, NomeTit, CatImp, AnniVer) WITH RECURSIVE n(i) AS "
                           "(SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 5199) SELECT i, 'P' || i, 0, 1 FROM n"));
    // Makes 9000 visits, 1000 to 9999, with the visit's own number as its total. The plant is 100
    // + i % 5100: visits 1807 and 6907 both fall on plant 1907, because 6907 - 5100 = 1807.
    ASSERT_TRUE(m_db->Exec("INSERT INTO Interventi (IDIntervento, IDImpianto, Totale, Pulizia, Controllo, Esportato) "
                           "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                           "SELECT i, 100 + i % 5100, i, 0, 0, 0 FROM n"));
    // Plant 1907, visited at the start and at the end, has two burners; its first is written.
    ASSERT_TRUE(m_db->Exec("INSERT INTO Bruciatori (IDBruciatore, IDImpianto, Matricola) VALUES (10, 1907, 'PRIMO')"));
    ASSERT_TRUE(m_db->Exec("INSERT INTO Bruciatori (IDBruciatore, IDImpianto, Matricola) VALUES (11, 1907, 'SECONDO')"));
    // A burner on the neighbouring plant shows whether values slip from one plant to the next.
    ASSERT_TRUE(m_db->Exec("INSERT INTO Bruciatori (IDBruciatore, IDImpianto, Matricola) VALUES (12, 1908, 'ALTRO')"));
    CExportTemplate t;
    AddRow(t, "Impianti", "NomeTit", "100", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Interventi", "Totale", "", CRowModel::ALLEGATO_ENTRAMBI);
    AddRow(t, "Bruciatori", "Matricola", "30", CRowModel::ALLEGATO_ENTRAMBI);
    // The plants without a burner expect an empty last field, which still has its separator before
    // it.
    auto burner = [](LONG plant) { return plant == 1907 ? "PRIMO" : plant == 1908 ? "ALTRO" : ""; };
    std::vector<LONG> visits;
    std::vector<std::string> lines;
    // The visits are asked for from the highest id down, so rows written in the order of the
    // database would not match.
    for (LONG v = 9999; v >= 1000; --v) {
        visits.push_back(v);
        lines.push_back("P" + std::to_string(100 + v % 5100) + ";" + std::to_string(v) + ";" + burner(100 + v % 5100));
    }
    // Visit 10 of the standard rows has a low id and comes near the end, which breaks the
    // descending order.
    visits.push_back(10);
    lines.push_back(Windows1252("Niccolò Œ;1234,5;"));
    // Visit 1500 is already in the list, so a lookup that used up a row on first use would fail
    // here. Its plant is 100 + 1500 = 1600, without burners.
    visits.push_back(1500);
    lines.push_back("P" + std::to_string(100 + 1500 % 5100) + ";1500;");
    std::string expected;
    // CR LF goes before each line but the first, so the text ends without a line end, as the
    // writer's file does.
    for (const std::string& line : lines)
        expected += (expected.empty() ? "" : "\r\n") + line;
    ASSERT_EQ(Write(t, visits, "many.csv"), R::Ok);
    // The repeated visit counts again: 9000 + 2 = 9002.
    EXPECT_EQ(m_written, static_cast<int>(visits.size()));
    EXPECT_EQ(Read("many.csv"), expected);
}

TEST_P(WriterTest, FileThatCannotBeCreated)
{
    const CExportTemplate t = StandardTemplate();
    // The folder "missing" does not exist and the writer is not to create it; the result differs
    // from a failed query so that the caller can tell them apart.
    EXPECT_EQ(Write(t, {10}, "missing/out.csv"), R::CannotCreate);
    EXPECT_TRUE(Files().empty());
}

// Each test runs once for each engine against the same expected bytes, so a difference between the
// engines' values fails one of the two runs.
INSTANTIATE_TEST_SUITE_P(Engines, WriterTest, testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const testing::TestParamInfo<db::Engine>& info) {
                             // The text becomes the end of the test's name, where GoogleTest
                             // accepts letters, digits and underscores.
                             return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
                         });
