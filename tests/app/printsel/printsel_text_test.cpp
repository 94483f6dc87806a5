// The due-maintenance list's plain rules: the refresh's period check, the technician texts, the
// order of the rows and the exported files.
#include "interventions/PrintSelect.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <filesystem>

namespace {

// The limit is a full 24 hours of elapsed time, not a change of date: 5 May 10:00 to 6 May 9:00
// crosses midnight but is 23 hours and is refused, while 10:00 to 10:00 the next day passes. An
// end equal to the start or before it counts as too short as well.
TEST(PrintSelPeriod, ARangeShorterThanOneDayIsRefused)
{
    struct Case {
        COleDateTime start, end;
        bool tooShort;
    };
    const Case cases[] = {
        {COleDateTime(2011, 5, 5, 10, 0, 0), COleDateTime(2011, 5, 5, 18, 0, 0), true},
        {COleDateTime(2011, 5, 5, 10, 0, 0), COleDateTime(2011, 5, 5, 10, 0, 0), true},
        {COleDateTime(2011, 5, 6, 10, 0, 0), COleDateTime(2011, 5, 5, 10, 0, 0), true},
        {COleDateTime(2011, 5, 5, 10, 0, 0), COleDateTime(2011, 5, 6, 9, 0, 0), true},
        {COleDateTime(2011, 5, 5, 10, 0, 0), COleDateTime(2011, 5, 6, 10, 0, 0), false},
        {COleDateTime(2011, 5, 5, 10, 0, 0), COleDateTime(2011, 5, 12, 10, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printsel::IsPeriodTooShort(c.start, c.end), c.tooShort)
            << c.start.Format("%d/%m %H:%M") << " - " << c.end.Format("%d/%m %H:%M");
}

// A person counts when both first name and surname are present; half a name is treated as no
// person at all. That is why firm plus "Luca" gives the firm's text alone, and a lone "Neri" gives
// an empty text. TechnicianForFile works on the finished text: it drops a leading "P: " or "A: "
// and leaves the combined form as it is.
TEST(PrintSelTechnician, TheTextOfAMaintainerAndItsFileForm)
{
    using O = std::optional<wxString>;
    struct Case {
        O ragSoc, nome, cognome;
        wxString text, file;
    };
    const Case cases[] = {
        {std::nullopt, O("Luca"), O("Neri"), "P: Luca Neri", "Luca Neri"},
        {O("Alfa S.n.c."), O("Luca"), O("Neri"), "Alfa S.n.c. - Luca Neri", "Alfa S.n.c. - Luca Neri"},
        {O("Alfa S.n.c."), std::nullopt, std::nullopt, "A: Alfa S.n.c.", "Alfa S.n.c."},
        {O("Alfa S.n.c."), O("Luca"), std::nullopt, "A: Alfa S.n.c.", "Alfa S.n.c."},
        {std::nullopt, std::nullopt, O("Neri"), "", ""},
    };
    for (const Case& c : cases) {
        const wxString text = printsel::TechnicianText(c.ragSoc, c.nome, c.cognome);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(printsel::TechnicianForFile(text), c.file);
    }
}

// Pages are matched to plants by id, not by position: page three is plant 9 and takes the third
// entry's text, although plant 8 stands between them. The result has one entry per page, so a
// plant with an empty text still holds its place.
TEST(PrintSelTechnician, EachPageOfTheJobGetsItsPlantsText)
{
    // A large plant of two burner pages, a plant the job left out, a small plant of one page.
    const std::vector<std::pair<long, wxString>> plants = {{7, "P: Luca Neri"}, {8, "A: Termica"}, {9, ""}};
    EXPECT_EQ(printsel::TechniciansByPage({7, 7, 9}, plants), (std::vector<wxString>{"P: Luca Neri", "P: Luca Neri", ""}));
    EXPECT_TRUE(printsel::TechniciansByPage({}, plants).empty());
}

// The maintenance date goes into date5 alone and its text column stays empty, so a sort that
// compared the texts would leave these rows as they were. A date of 0 stands for a plant without a
// visit.
printsel::Row MakeRow(LONG id, const wxString& name, DATE date5 = 0)
{
    printsel::Row r;
    r.idImpianto = id;
    r.texts[printsel::kColOccupante] = name;
    r.date5 = date5;
    return r;
}

std::vector<LONG> Ids(const std::vector<printsel::Row>& rows)
{
    std::vector<LONG> ids;
    for (const auto& r : rows)
        ids.push_back(r.idImpianto);
    return ids;
}

TEST(PrintSelSort, DatesAsDatesTextsByCodeEqualRowsKeepTheirOrder)
{
    const DATE march2010 = COleDateTime(2010, 3, 10, 0, 0, 0).m_dt, may2009 = COleDateTime(2009, 5, 5, 0, 0, 0).m_dt,
               dec2010 = COleDateTime(2010, 12, 1, 0, 0, 0).m_dt;
    std::vector<printsel::Row> rows = {MakeRow(1, "b", march2010), MakeRow(2, "B", 0), MakeRow(3, "a", dec2010),
                                       MakeRow(4, "b", may2009), MakeRow(5, "a", march2010)};
    // As texts "10/03/2010" would come after "01/12/2010"; as dates it comes before.
    printsel::SortRows(rows, printsel::kColUltimaManutenzione, true);
    // Row 2 has no date, so its 0 comes before May 2009; rows 1 and 5 share March 2010 and stay in
    // the order they were in.
    EXPECT_EQ(Ids(rows), (std::vector<LONG>{2, 4, 1, 5, 3}));
    printsel::SortRows(rows, printsel::kColUltimaManutenzione, false);
    // Descending is not the ascending list turned round: that would put 5 before 1, but equal rows
    // keep their order here too.
    EXPECT_EQ(Ids(rows), (std::vector<LONG>{3, 1, 5, 4, 2}));
    // By character code: capitals first; equal names keep the order they had.
    printsel::SortRows(rows, printsel::kColOccupante, true);
    EXPECT_EQ(Ids(rows), (std::vector<LONG>{2, 3, 5, 1, 4}));
    printsel::SortRows(rows, printsel::kColOccupante, false);
    EXPECT_EQ(Ids(rows), (std::vector<LONG>{1, 4, 3, 5, 2}));
}

// The separator is a semicolon, so the comma in "Via Roma, 12" needs no quotes. A semicolon, a
// quote, a line feed or a carriage return does, and quotes inside the field are doubled.
TEST(PrintSelFiles, CsvFieldsAreQuotedOnlyWhenTheyWouldBreakTheLine)
{
    EXPECT_EQ(printsel::CsvField("Rossi Mario"), "Rossi Mario");
    EXPECT_EQ(printsel::CsvField("Alfa; Beta"), "\"Alfa; Beta\"");
    EXPECT_EQ(printsel::CsvField("Via \"Roma\""), "\"Via \"\"Roma\"\"\"");
    EXPECT_EQ(printsel::CsvField("riga\nnuova"), "\"riga\nnuova\"");
    EXPECT_EQ(printsel::CsvField("a\rb"), "\"a\rb\"");

    std::array<wxString, printsel::kCsvFields> fields = {"Rossi; Mario", "Via Roma, 12", "Milano", "02",
                                                         "Cod:1", "10/03/2010", "Mai effettuata", "Luca Neri"};
    // A data line ends with a semicolon after its eighth field, while the heading line does not.
    EXPECT_EQ(printsel::CsvText({fields}),
              "Occupante;Indirizzo;Comune;Telefono;Caldaia;Ultima_Manutenzione;Ultima_Prova_Fumi;"
              "Manutentore_Assegnato\n"
              "\"Rossi; Mario\";Via Roma, 12;Milano;02;Cod:1;10/03/2010;Mai effettuata;Luca Neri;\n");
    EXPECT_EQ(printsel::TextLine(fields),
              "Rossi; Mario - Via Roma, 12 - Milano - 02 - Cod:1 - 10/03/2010 - Mai effettuata - Luca Neri");
}

TEST(PrintSelFiles, TheTextFilesHeadings)
{
    const std::vector<wxString> lines = {"uno", "due"};
    EXPECT_EQ(printsel::TextFileText(lines, COleDateTime(2011, 3, 5, 14, 0, 0), COleDateTime(2011, 3, 12, 9, 0, 0)),
              "Velmora Brivolta\n\nDa 05/03/2011 a 12/03/2011\nLista dei clienti da ispezionare\n\n\nuno\ndue\n");
    // The reminder's heading takes a start and works out the end itself: 5 March plus 15 days is
    // 20 March.
    EXPECT_EQ(printsel::ReminderTextFileText(lines, COleDateTime(2011, 3, 5, 14, 0, 0), "https://example.test/software/brivolta.php"),
              "Velmora Brivolta\nhttps://example.test/software/brivolta.php\n\nDa 05/03/2011 a 20/03/2011\n"
              "Lista dei clienti da ispezionare\n\n\nuno\ndue\n");
}

TEST(PrintSelFiles, WrittenInUtf8OrNotAtAll)
{
    testenv::TempDir dir("printsel");
    const wxString path = wxString::FromUTF8((dir.path() / "Brivolta.csv").string());
    const wxString text = wxString::FromUTF8("Città;Forlì\n");
    ASSERT_TRUE(printsel::WriteFile(path, text, nullptr));
    // Read in binary mode, so that the comparison sees the line ending exactly as it was written.
    wxFFile file(path, "rb");
    wxString read;
    ASSERT_TRUE(file.ReadAll(&read, wxConvUTF8));
    EXPECT_EQ(read, text);

    // A folder that does not exist: an error, and nothing left behind.
    const auto missing = dir.path() / "manca";
    wxString error;
    EXPECT_FALSE(printsel::WriteFile(wxString::FromUTF8((missing / "Brivolta.csv").string()), text, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(missing));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    // The one entry is the file written first; a temporary file left by either call would raise
    // the count.
    EXPECT_EQ(files, 1u);
}

} // namespace
