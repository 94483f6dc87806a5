// The declarations of conformity: the plants view's declaration job written to PDF and read
// back (texts at their form points), rendered at 254 dpi for the crossed boxes and the writing
// lines; and the crossed box itself on a bitmap.
#include "interventions/forms/DichConf.h"
#include "interventions/forms/FormCanvas.h"
#include "plants/ImpiantiView.h"
#include "win/profile.h"

#include "FormsFixture.h"
#include "FormsTestKit.h"
#include "PdfText.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <map>
#include <string>

using formstest::DarkPixels;
using formstest::LineText;

namespace {

// Decodes the literal explicitly as UTF-8, so accented letters and the curly apostrophe of the
// expected texts do not depend on the locale's encoding, as a plain conversion from char would.
wxString U(const char* text)
{
    return wxString::FromUTF8(text);
}

// Both diagonals of the 40 x 40 box at (x, y): ink near each of their quarter points.
bool Crossed(const wxImage& page, int x, int y)
{
    // Form y falls towards the bottom of the page, hence the subtraction of dy. The points (10,
    // 10) and (30, 30) lie on one diagonal, the other two on the second, so a single stroke leaves
    // two windows without ink and fails. For the box at (100, -550) the first window runs from
    // (107, -547 - 10) to (114, -564), around the point (110, -560).
    for (const auto& [dx, dy] : {std::pair(10, 10), std::pair(30, 10), std::pair(10, 30), std::pair(30, 30)})
        if (DarkPixels(page, x + dx - 3, y - dy + 3, x + dx + 4, y - dy - 4) == 0)
            return false;
    return true;
}

// Ink inside the box, clear of its border.
int Inside(const wxImage& page, int x, int y)
{
    // The margin of about 3 units on each side keeps the border's own ink out of the count, so an
    // uncrossed box must give exactly 0.
    return DarkPixels(page, x + 3, y - 3, x + 38, y - 38);
}

// Ink of a writing line at y between x 1900 and 2000, clear of any text of the page.
int LineTail(const wxImage& page, int y)
{
    // The band reaches from 2 units above y to 3 below it, which absorbs rounding of the line's
    // position. The writing lines tested here lie 30 units below the form point of the text that
    // takes their place: the one of the text at -850 is looked for at -880.
    return DarkPixels(page, 1900, y + 2, 2000, y - 3);
}

// A text of exactly n characters, accented letters among them, ending with "Z".
wxString Filler(size_t n)
{
    // The pattern has 25 characters but 27 bytes in UTF-8, so a text built from it tells a count
    // of characters from a count of bytes. It is repeated up to n - 1 characters and "Z" fills the
    // last place; n must be at least 1.
    const wxString pattern = U("caldaia più efficiente è ");
    wxString text;
    while (text.length() + 1 < n)
        text += pattern[text.length() % pattern.length()];
    // A blank before the "Z" would make it a word of its own. Filler(59) stops at 58 characters,
    // the last being the blank after the third "caldaia", and so ends in "caldaiaxZ" with its
    // length unchanged.
    if (text.EndsWith(" "))
        text.Last() = 'x';
    return text + "Z";
}

// A drawn text as pdftotext gives it back: its words joined by single blanks.
wxString Trimmed(const wxString& text)
{
    // The escape character 0 turns off wxSplit's treatment of backslashes. Runs of blanks, and
    // blanks left at either end where a text was cut, give empty pieces that are skipped; a text
    // of blanks alone becomes empty, which is what an empty line reads as.
    wxString words;
    for (const wxString& word : wxSplit(text, ' ', 0))
        if (!word.empty())
            words += (words.empty() ? "" : " ") + word;
    return words;
}

// GoogleTest builds a new fixture for each test, so database, view and print job start afresh
// every time. The profile is global instead: SetUp installs a new one and TearDown removes it, or
// one test's firm data would reach the next.
class DeclarationTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        view.Attach(nullptr, nullptr, db.session, nullptr);

        // The owner's company name, a kind of work of the list, the building's use and a
        // mixture of set, cleared and null boxes.
        db.Exec(
            "INSERT INTO Impianti (CatImp, Potenza, NomeTit, CognomeTit, RagSocTit, TipoIndTit, IndirizzoTit, "
            "NumCivTit, CapTit, ComuneTit, ProvinciaTit, NomeOcc, CognomeOcc, TipoIndOcc, IndirizzoOcc, NumCivOcc, "
            "Scala, InternoOcc, ComuneOcc, ProvinciaOcc, Descrizione, Inteso, Adibito, Progetto, DescProgetto, "
            "Normativa, DescNormativa, CompAdatti, ImpSicurezza, Progetto57, RelMat, SchemaImp, DichConf, "
            "Certificato, AttConf, AllFac1, AllFac2) VALUES (0, 24, 'Mario', 'Rossi', 'Immobiliare Sole Srl', "
            "'Piazza', 'Dante', '3', '24121', 'Bergamo', 'BG', 'Anna', 'Neri', 'Via', 'Roma', '12', 'B', '4', "
            "'Bergamo', 'BG', 'Caldaia murale a condensazione', 'Nuovo Impianto', 1, 1, 'Ing. Carlo Bassi', NULL, '" +
            std::string(Standards().utf8_str()) + "', 0, 1, 1, NULL, 1, 0, 1, NULL, '" +
            std::string(Filler(100).utf8_str()) + "', NULL)");
        // Taken before the second insert, after which the last row would be the other plant.
        full = db.LastId("Impianti", "IDImpianto");

        // Another kind of work, the owner by name, the occupant's company, a use outside the list.
        db.Exec("INSERT INTO Impianti (CatImp, Potenza, NomeTit, CognomeTit, RagSocOcc, PianoOcc, Inteso, Adibito, "
                "AllFac1) VALUES (0, 24, 'Mario', 'Rossi', 'Bar Centrale', '2', 'Sostituzione caldaia', 7, "
                "'Certificato di collaudo')");
        other = db.LastId("Impianti", "IDImpianto");
    }
    void TearDown() override { SetAppProfile(nullptr); }

    // 22 characters and 150 of filler, 172 in all: long enough to fill both lines of the standards
    // and be cut. The text is pasted into an SQL literal between single quotes, so it must not
    // contain an apostrophe; the same holds for Filler.
    static wxString Standards() { return "UNI 7129, UNI 10683 e " + Filler(150); }

    void SetFirm(const std::map<std::string, std::string>& values)
    {
        // Keys not named in the map keep what they had, so a test that leaves one out gets the
        // firm without that value. The values must be written before Write() is called, as the job
        // is printed there.
        for (const auto& [key, value] : values)
            GetAppProfile().WriteProfileString("Settings", key, wxString::FromUTF8(value));
    }

    // The declaration job of these plants, written to PDF and read back.
    std::vector<testenv::PdfPage> Write(const std::vector<long>& plants)
    {
        // The job belongs to the view and outlives the call. Without Clear() a second Write() in
        // the same test would add its plants to those of the first and the page counts would no
        // longer match.
        forms::CPlantsPrintJob& job = view.GetPrintJob();
        job.Clear();
        job.SetDeclarationMode();
        for (long plant : plants)
            job.AddPage(plant, 0, forms::kBurnerPage);
        wxString error;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The callers stop instead, by asserting the number of pages before they index
        // them. Each call writes to the same path, so a later RenderPage(pdf, ...) sees the pages
        // of the latest call.
        EXPECT_TRUE(view.WriteFormJobPdf(pdf, &error)) << error;
        return testenv::ReadPdfWords(pdf);
    }

    // The order of these members matters: the path is built from the directory of db, and the
    // view, destroyed before db, never holds a session that is already gone.
    formstest::FormsDb db;
    wxString pdf = wxString((db.dir / "declarations.pdf").string());
    CImpiantiView view;
    long full = 0, other = 0;
};

TEST_F(DeclarationTest, EachPlantGivesItsDeclarationThenItsNotesInTheVariantOfTheQualification)
{
    const long missing = 987654; // a plant that cannot be read: an empty page, its notes still follow
    for (const char* qualifica : {"", "Responsabile ufficio tecnico"}) {
        SCOPED_TRACE(qualifica);
        const bool office = *qualifica != 0;
        GetAppProfile().WriteProfileString("Settings", "Qualifica", qualifica);
        // Each plant gives two pages, so the four plants give eight: declarations at the even
        // indices 0, 2, 4 and 6, notes at the odd ones. Index 2 belongs to the missing plant and
        // is checked apart, as a page without words.
        const auto pages = Write({full, missing, other, db.smallPlant});
        ASSERT_EQ(pages.size(), 8u);
        for (size_t i : {0u, 4u, 6u}) {
            SCOPED_TRACE(i);
            const testenv::PdfPage& p = pages[i];
            EXPECT_EQ(LineText(p, 1800, -50), office ? "Allegato II" : "Allegato I");
            EXPECT_EQ(LineText(p, 1580, -100), U("(DI CUI ALL’ARTICOLO 7)"));
            EXPECT_EQ(LineText(p, 150, -200), U("DICHIARAZIONE DI CONFORMITÀ DELL'IMPIANTO ALLA REGOLA D'ARTE"));
            EXPECT_EQ(LineText(p, 100, -650), "esecutrice dell'impianto (descrizione schematica):" +
                                                  wxString(i == 0 ? " Caldaia murale a condensazione" : ""));
            // The heading stands at a different x in each variant; the last argument bounds the
            // search on the right.
            EXPECT_EQ(LineText(p, office ? 1000 : 950, -1300, office ? 1200 : 1000), "DICHIARA");
            EXPECT_EQ(LineText(p, 100, -2650), "Data");
        }
        EXPECT_TRUE(pages[2].words.empty());
        for (size_t i : {1u, 3u, 5u, 7u}) {
            EXPECT_EQ(LineText(pages[i], 100, -2050), "per pulizia, disinfezione, ecc.") << i;
            // The line at -2150 belongs to the notes of Allegato I; in the office variant that
            // place must be empty.
            EXPECT_EQ(LineText(pages[i], 100, -2150).empty(), office) << i;
        }

        // The firm's block of the variant, with empty values for a profile without the firm's data.
        const testenv::PdfPage& p = pages[0];
        EXPECT_EQ(LineText(p, 100, -300), "Il sottoscritto");
        if (office) {
            EXPECT_EQ(LineText(p, 100, -350), "Qualifica Responsabile ufficio tecnico");
            EXPECT_EQ(LineText(p, 100, -400),
                      U("responsabile dell’Ufficio tecnico interno dell'impresa non installatrice (ragione sociale)"));
            // With no firm data the fixed labels remain and the words are joined by single blanks,
            // so "settore" is followed directly by "con sede in", and "in" by "n.".
            EXPECT_EQ(LineText(p, 100, -500), "operante nel settore con sede in n.");
            EXPECT_EQ(LineText(p, 100, -550), "comune ( prov. ) tel.");
            EXPECT_EQ(LineText(p, 100, -600), "fax E-mail box");
            // Two signature headings share the line at -2600. The limit of 1350, where the second
            // begins, keeps it out of the first reading; the other variant does the same with
            // 1500.
            EXPECT_EQ(LineText(p, 800, -2600, 1350), "Il dichiarante");
            EXPECT_EQ(LineText(p, 1350, -2600), U("Il legale rappresentante dell’impresa"));
            EXPECT_EQ(LineText(p, 100, -2750), "");
        } else {
            EXPECT_EQ(LineText(p, 100, -350), "titolare o legale rappresentante dell'impresa (ragione sociale)");
            EXPECT_EQ(LineText(p, 100, -500), "part. IVA");
            EXPECT_EQ(LineText(p, 150, -550),
                      "iscritta nel registro delle imprese (D.P.R. 7/12/1995, n. 581) della camera C.I.A.A. di");
            EXPECT_EQ(LineText(p, 150, -600),
                      "iscritta all'albo Provinciale delle imprese artigiane (l. 8/8/1985, n. 443) di n.");
            EXPECT_EQ(LineText(p, 700, -2600, 1500), "Il responsabile tecnico");
            EXPECT_EQ(LineText(p, 1500, -2600), "Il dichiarante");
            EXPECT_EQ(
                LineText(p, 100, -2750),
                U("AVVERTENZE PER IL COMMITTENTE: responsabilità del committente o del proprietario, art. 8 (10)"));
            const wxImage page = formstest::RenderPage(pdf, 1);
            ASSERT_TRUE(page.IsOk());
            // With neither the chamber nor the Albo filled in the profile, both registration boxes
            // stay uncrossed.
            EXPECT_EQ(Inside(page, 100, -550), 0);
            EXPECT_EQ(Inside(page, 100, -600), 0);
        }
    }
}

TEST_F(DeclarationTest, InstallersDeclarationFromTheFirmAndThePlant)
{
    // The chamber of commerce is left without a value while Albo has one, so of the two
    // registration boxes the one at -550 must stay empty and the one at -600 be crossed.
    SetFirm({{"Nome", "Luigi"},
             {"Cognome", "Verdi"},
             {"RagSoc", "Termo Srl"},
             {"Settore", "termoidraulico"},
             {"Via", "Via"},
             {"Indirizzo", "Garibaldi"},
             {"NumCiv", "8"},
             {"Comune", "Bergamo"},
             {"Provincia", "BG"},
             {"Telefono", "035 123456"},
             {"PartIva", "01234567890"},
             {"Albo", "Bergamo"},
             {"NumAlbo", "4455"}});
    const auto pages = Write({full});
    ASSERT_EQ(pages.size(), 2u);
    const testenv::PdfPage& p = pages[0];
    // The label has 58 characters and the standards 172, 230 together. The first line takes 110
    // and the second the next 93, up to 203; the remaining 27 are replaced by dots, with the
    // form's semicolon after them.
    const wxString standards = "seguito la normativa tecnica applicabile all'impiego (3): " + Standards();
    struct Line {
        int x, y;
        wxString text;
    };
    const Line lines[] = {
        {100, -300, "Il sottoscritto Luigi Verdi"},
        {100, -350, "titolare o legale rappresentante dell'impresa (ragione sociale) Termo Srl"},
        {100, -400, "operante nel settore termoidraulico con sede in Via Garibaldi n. 8"},
        {100, -450, "comune Bergamo ( prov. BG ) tel. 035 123456"},
        {100, -500, "part. IVA 01234567890"},
        {150, -550, "iscritta nel registro delle imprese (D.P.R. 7/12/1995, n. 581) della camera C.I.A.A. di"},
        {150, -600, "iscritta all'albo Provinciale delle imprese artigiane (l. 8/8/1985, n. 443) di Bergamo n. 4455"},
        {100, -800, "Inteso come: nuovo impianto trasformazione ampliamento manutenzione straordinaria"},
        {100, -850, "altro (1)"},
        {100, -1000,
         "commissionato da: Immobiliare Sole Srl installato nei locali siti nel comune di Bergamo (prov. BG)"},
        {100, -1050, "Via Roma n. 12 scala B interno 4"},
        {100, -1100, U("di proprietà di (nome, cognome, o ragione sociale e indirizzo) Immobiliare Sole Srl")},
        {100, -1150, "Piazza Dante n. 3 - 24121 Bergamo (BG)"},
        {100, -1200, "in edificio adibito ad uso: industriale civile commercio altri usi"},
        {150, -1500, "rispettato il progetto redatto ai sensi dell'art. 5 da (2): Ing. Carlo Bassi"},
        {150, -1550, Trimmed(standards.Left(110))},
        {100, -1600, Trimmed(standards.Mid(110, 93) + "...;")},
        {100, -1840, "Allegati obbligatori:"},
        {100, -2240, "Allegati facoltativi (9):"},
        {100, -2300, Trimmed(Filler(100).Left(93) + "...")},
        {950, -2420, "DECLINA"},
    };
    for (const Line& line : lines)
        EXPECT_EQ(LineText(p, line.x, line.y), line.text) << line.y;

    // Sizes: body 10 pt, large 12 pt, the title and the subheadings by their cell heights.
    const auto height = [&](const char* word) { return p.Find(word)->yMax - p.Find(word)->yMin; };
    // The tolerance is narrow enough to tell the fonts apart: the body's cell is 11.07 pt, the
    // large one's 13.28 pt, while the 36 units of the subheadings come to about 10.2 pt.
    EXPECT_NEAR(height("Inteso"), 10 * 1.107, 0.5);
    EXPECT_NEAR(height("DECLINA"), 12 * 1.107, 0.5);
    EXPECT_NEAR(height("DICHIARAZIONE"), 55 * formstest::kPointsPerUnit, 0.5);
    EXPECT_NEAR(height("obbligatori:"), 36 * formstest::kPointsPerUnit, 0.5);

    const wxImage page = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(page.IsOk());
    struct Box {
        int x, y;
        bool crossed;
    };
    // Adibito is 1 and crosses the second of the four uses, at x 950. A null column and a 0 must
    // look the same on paper: a box with its border and nothing inside.
    const Box boxes[] = {
        {100, -550, false},   {100, -600, true},                         // CIAA empty, Albo filled
        {350, -800, true},    {750, -800, false},   {1150, -800, false}, // "Nuovo Impianto" in any case
        {1500, -800, false},  {100, -850, false},   {550, -1200, false}, {950, -1200, true},
        {1350, -1200, false}, {1700, -1200, false}, {100, -1500, true},  {100, -1550, false},
        {100, -1650, false},  {100, -1700, true},                                             // 1, null, 0, 1
        {100, -1900, true},   {100, -1950, false},  {100, -2000, true},  {100, -2050, false}, // 1, null, 1, 0
        {100, -2100, true},   {100, -2150, false},                                            // 1, null
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(testing::Message() << box.x << ", " << box.y);
        // The border of every box: its left edge.
        EXPECT_GE(DarkPixels(page, box.x - 1, box.y - 3, box.x + 2, box.y - 37), 34);
        // A crossed box needs both strokes and an uncrossed one no ink at all, so half a cross
        // fails whichever way the box is expected.
        if (box.crossed)
            EXPECT_TRUE(Crossed(page, box.x, box.y));
        else
            EXPECT_EQ(Inside(page, box.x, box.y), 0);
    }
    // The line of "altro (1)" under a kind of the list; no standards line under a long text;
    // the second optional attachment's writing line.
    EXPECT_GT(LineTail(page, -880), 15);
    EXPECT_EQ(LineTail(page, -1630), 0);
    EXPECT_GT(DarkPixels(page, 100, -2378, 850, -2383), 150);
    // The writing line of an optional attachment ends near x 850, unlike those of the upper part,
    // which run on to the right where LineTail looks for them.
    EXPECT_EQ(DarkPixels(page, 860, -2370, 2000, -2390), 0);
}

TEST_F(DeclarationTest, AnotherKindOfWorkAndTheOwnerByName)
{
    const auto pages = Write({other});
    ASSERT_EQ(pages.size(), 2u);
    const testenv::PdfPage& p = pages[0];
    // Read from x 300, past the printed "altro (1)" that starts at x 100 on the same line.
    EXPECT_EQ(LineText(p, 300, -850), "Sostituzione caldaia");
    // The owner's names take the place of the occupant's company; no town of the site.
    EXPECT_EQ(LineText(p, 100, -1000), "commissionato da: Mario Rossi installato nei locali");
    EXPECT_EQ(LineText(p, 100, -1050), "piano 2");
    EXPECT_EQ(LineText(p, 100, -1100), U("di proprietà di (nome, cognome, o ragione sociale e indirizzo) Mario Rossi"));
    // This plant has no address for its owner, so the whole line disappears, without stray commas,
    // dashes or brackets.
    EXPECT_EQ(LineText(p, 100, -1150), "");
    EXPECT_EQ(LineText(p, 150, -1500), "rispettato il progetto redatto ai sensi dell'art. 5 da (2):");
    EXPECT_EQ(LineText(p, 150, -1550), "seguito la normativa tecnica applicabile all'impiego (3):");
    EXPECT_EQ(LineText(p, 100, -2300), "Certificato di collaudo");

    const wxImage page = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(page.IsOk());
    EXPECT_TRUE(Crossed(page, 100, -850));
    // The kind of work is not one of the list, so it crosses "altro (1)" and none of the four
    // boxes above.
    for (int x : {350, 750, 1150, 1500})
        EXPECT_EQ(Inside(page, x, -800), 0) << x;
    // Adibito is 7, beyond the four uses: no box is crossed, not even the last.
    for (int x : {550, 950, 1350, 1700})
        EXPECT_EQ(Inside(page, x, -1200), 0) << x;
    // The kind of work is written in this place, so its writing line is left out; the same rule
    // leaves the first attachment without one below.
    EXPECT_EQ(LineTail(page, -880), 0);
    // No description: both of its writing lines; a short standards text: its line.
    EXPECT_GT(LineTail(page, -730), 15);
    EXPECT_GT(LineTail(page, -780), 15);
    EXPECT_GT(LineTail(page, -1630), 15);
    EXPECT_EQ(DarkPixels(page, 600, -2320, 850, -2340), 0); // past the first attachment's text
    EXPECT_GT(DarkPixels(page, 100, -2378, 850, -2383), 150);
}

TEST_F(DeclarationTest, LongTextsSplitByCharactersNotBytes)
{
    const wxString label = "esecutrice dell'impianto (descrizione schematica): ";
    struct Case {
        size_t length; // of the whole text
        int lines;     // 1, 2 or 3 lines
    };
    // The lengths sit on both sides of each limit. Up to 110 characters fill one line and up to
    // 220 two lines of 110. From 221 the second line takes only 96, so the third starts at
    // character 206: 15 characters of 221, 34 of 240.
    for (const Case c : {Case{110, 1}, Case{111, 2}, Case{220, 2}, Case{221, 3}, Case{240, 3}}) {
        SCOPED_TRACE(c.length);
        // The label has 51 characters, so the length of a case must be greater or the unsigned
        // subtraction wraps round. At 110 the filler's 59 characters include four accented
        // letters, 114 bytes in all: a split by bytes would already spill onto a second line.
        const wxString text = label + Filler(c.length - label.length());
        ASSERT_EQ(text.length(), c.length);
        db.Exec("UPDATE Impianti SET Descrizione = '" + std::string(Filler(c.length - label.length()).utf8_str()) +
                "' WHERE IDImpianto = " + std::to_string(full));
        const auto pages = Write({full});
        ASSERT_EQ(pages.size(), 2u);
        const testenv::PdfPage& p = pages[0];
        EXPECT_EQ(LineText(p, 100, -650), Trimmed(text.Left(110)));
        EXPECT_EQ(LineText(p, 100, -700), Trimmed(c.lines == 1   ? wxString()
                                                  : c.lines == 2 ? text.Mid(110)
                                                                 : text.Mid(110, 96)));
        EXPECT_EQ(LineText(p, 100, -750), Trimmed(c.lines == 3 ? text.Mid(206) : wxString()));
        const wxImage page = formstest::RenderPage(pdf, 1);
        ASSERT_TRUE(page.IsOk());
        // An unused line of the description shows its writing line instead: both for one line of
        // text, the lower one for two, none for three.
        EXPECT_EQ(LineTail(page, -730) > 0, c.lines == 1);
        EXPECT_EQ(LineTail(page, -780) > 0, c.lines < 3);
    }

    // The office's line, 124 characters at most on one line.
    GetAppProfile().WriteProfileString("Settings", "Qualifica", "Perito industriale");
    const wxString office =
        U("responsabile dell’Ufficio tecnico interno dell'impresa non installatrice (ragione sociale) ");
    for (size_t length : {124u, 125u}) {
        SCOPED_TRACE(length);
        // The office's label has 91 characters, which leaves 33 for a firm name that just fits.
        // With 34 the cut falls inside the last word, and its "Z" goes alone to the line at -450,
        // taking the place of the writing line at -480.
        const wxString firm = Filler(length - office.length());
        GetAppProfile().WriteProfileString("Settings", "RagSoc", firm);
        const auto pages = Write({full});
        ASSERT_EQ(pages.size(), 2u);
        const wxString text = office + firm;
        EXPECT_EQ(LineText(pages[0], 100, -400), Trimmed(text.Left(124)));
        EXPECT_EQ(LineText(pages[0], 100, -450), Trimmed(text.Mid(124)));
        const wxImage page = formstest::RenderPage(pdf, 1);
        ASSERT_TRUE(page.IsOk());
        EXPECT_EQ(LineTail(page, -480) > 0, length == 124);
    }
}

TEST_F(DeclarationTest, APageOutsideTheJobDrawsNothing)
{
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetDeclarationMode();
    job.AddPage(full, 0, forms::kBurnerPage);
    const forms::CFormSettings firm;
    wxBitmap bitmap(300, 300);
    wxMemoryDC dc(bitmap);
    // The job holds one plant, so 0 is its sole valid index. The index counts plants and not
    // printed sheets: 1 is refused although the PDF of one plant has two pages.
    for (int index : {-1, 1}) {
        EXPECT_FALSE(forms::CDichConf(db.session, job, firm, forms::CDichConf::Variant::AllegatoI).Draw(dc, index));
        EXPECT_FALSE(forms::CDichConf(db.session, job, firm, forms::CDichConf::Variant::AllegatoII).Draw(dc, index));
    }
    // The same call with a valid index succeeds, which shows that the index is what made the
    // others fail.
    EXPECT_TRUE(forms::CDichConf(db.session, job, firm, forms::CDichConf::Variant::AllegatoI).Draw(dc, 0));
}

TEST(CrossBoxTest, TheBoxAndItsTwoDiagonals)
{
    wxBitmap bitmap(120, 60, 24);
    {
        // The inner block ends the canvas and then the DC before the bitmap is converted: the
        // canvas still needs the DC to give its tools back, and the bitmap should no longer be
        // selected into a DC when it is read.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        forms::CFormCanvas canvas(dc);
        forms::CrossBox(canvas, 10, -10, true);
        forms::CrossBox(canvas, 70, -10, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    // Lines may be smoothed into grey: anything clearly not white is ink.
    const auto dark = [&](int x, int y) { return image.GetRed(x, y) < 200; };
    // Accepts ink one pixel above or below, since rounding and smoothing may shift a slanted line.
    const auto nearDark = [&](int x, int y) { return dark(x, y) || dark(x, y - 1) || dark(x, y + 1); };
    // No mapping is set, so one form unit is one pixel and form y -10 is pixel row 10. The crossed
    // box spans 10 to 50 both ways: at i = 20 both diagonals meet at (30, 30). The two pixels next
    // to each corner are left out.
    for (int i = 2; i <= 38; ++i) {
        EXPECT_TRUE(nearDark(10 + i, 10 + i)) << i;                     // top-left to bottom-right
        EXPECT_TRUE(nearDark(50 - i, 10 + i)) << i;                     // top-right to bottom-left
        EXPECT_TRUE(nearDark(10, 10 + i) && nearDark(70, 10 + i)) << i; // left edges
    }
    // Away from the diagonals the crossed box is white inside; the other box is white throughout.
    EXPECT_FALSE(dark(30, 14));
    EXPECT_FALSE(dark(14, 30));
    // The second box spans x 70 to 110 and y 10 to 50; 3 pixels are left out on each side for its
    // border. ASSERT stops at the first dark pixel instead of reporting up to 1225 of them.
    for (int y = 13; y <= 47; ++y)
        for (int x = 73; x <= 107; ++x)
            ASSERT_FALSE(dark(x, y)) << x << ", " << y;
}

} // namespace
