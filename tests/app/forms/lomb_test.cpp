// The regional control report 1A drawn from a small database: every text at its place in the
// PDF (pdftotext -bbox) in its size, the headings in their colour, every mark in its box at
// 254 dpi, the regional blocks from the visit's regional row only, the closing block's rules,
// the blank page, and the plants view's dispatch of print type 3.
#include "interventions/forms/FormJob.h"
#include "interventions/forms/RappControlloLomb.h"
#include "plants/ImpiantiView.h"
#include "win/profile.h"

#include "FormsFixture.h"
#include "FormsTestKit.h"
#include "PdfText.h"
#include "ReportFixture.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

using formstest::Decoded;
using formstest::ExpectMarks;
using formstest::InterventionJob;
using formstest::Mark;
using formstest::Px;
using formstest::Py;
using formstest::WordAt;
using forms::CRappControlloLomb;

namespace {

// Builds the text of a set of words in reading order. It takes the vector by value, so sorting
// leaves the caller's list alone. Tops more than 2 points apart count as different lines and sort
// downwards; closer tops count as one line and sort left to right. No words gives an empty string,
// which the tests use to assert that a place is blank.
wxString Joined(std::vector<const testenv::PdfWord*> words)
{
    // The 2 point tolerance lets words of different font sizes on the same line, whose tops differ
    // slightly, stay in left-to-right order. Plain sorting on yMin would scatter them.
    std::stable_sort(words.begin(), words.end(), [](auto* a, auto* b) {
        return std::abs(a->yMin - b->yMin) > 2.0 ? a->yMin < b->yMin : a->xMin < b->xMin;
    });
    wxString text;
    for (const auto* w : words)
        text += (text.empty() ? "" : " ") + Decoded(w->text);
    return text;
}

// The words of the line whose top is at form y, from form x up to (not including) toX.
wxString LineText(const testenv::PdfPage& page, int x, int y, int toX = 2100)
{
    std::vector<const testenv::PdfWord*> words;
    // Both limits are shifted left by the same 1 point, so a word that starts exactly at x belongs
    // to this range and one that starts at toX belongs to the next. Neighbouring ranges such as 50
    // to 600 and 600 to 2100 therefore share no word. Only the start of a word counts; its end may
    // run past toX.
    for (const auto& w : page.words)
        if (std::abs(w.yMin - Py(y)) < 2.0 && w.xMin >= Px(x) - 1.0 && w.xMin < Px(toX) - 1.0)
            words.push_back(&w);
    return Joined(words);
}

// The words whose centre lies in the form rectangle, line by line.
wxString CellText(const testenv::PdfPage& page, int left, int top, int right, int bottom)
{
    std::vector<const testenv::PdfWord*> words;
    // Testing the centre rather than the whole box keeps a word whose box slightly overhangs the
    // cell's rule. Form y runs downwards into negative numbers while the PDF's y grows downwards,
    // so Py(top) is the smaller bound: callers pass top -775 and bottom -895, in that order.
    for (const auto& w : page.words) {
        const double cx = (w.xMin + w.xMax) / 2, cy = (w.yMin + w.yMax) / 2;
        if (cx > Px(left) && cx < Px(right) && cy > Py(top) && cy < Py(bottom))
            words.push_back(&w);
    }
    return Joined(words);
}

// The page in colour at 254 dpi, without anti-aliasing: every pixel is the ink's own colour.
wxImage RenderColour(const wxString& pdf)
{
    // CreateTempFileName also creates the file. Only its unique name is wanted, because pdftoppm
    // appends ".png" to the root it is given, so the empty file is removed at once.
    const wxString root = wxFileName::CreateTempFileName("lombpage");
    wxRemoveFile(root);
    // The options ask for page 1 alone, and -singlefile keeps the page number out of the output
    // name, so the result is exactly root + ".png". The array must end in a null pointer, and pdf
    // and root must outlive the call because it holds pointers into them.
    const wchar_t* argv[] = {L"pdftoppm", L"-r", L"254", L"-png", L"-aa", L"no", L"-aaVector", L"no", L"-singlefile",
                             L"-f", L"1", L"-l", L"1", pdf.wc_str(), root.wc_str(), nullptr};
    wxImage image;
    // The call waits for the tool and dispatches no events meanwhile. If the exit code is not 0,
    // the image stays invalid, which is why callers assert IsOk() before counting pixels.
    if (wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS) == 0) {
        // Handlers are global to the process, so the PNG one is added only when it is not
        // registered yet. wxImage takes ownership of the new object.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        image.LoadFile(root + ".png", wxBITMAP_TYPE_PNG);
    }
    wxRemoveFile(root + ".png");
    return image;
}

// Pixel counts for one rectangle. White paper and any other colour add to neither count.
struct Inks {
    int heading = 0, black = 0;
};

// The heading-coloured and the black pixels inside a form rectangle.
Inks InksIn(const wxImage& image, int left, int top, int right, int bottom)
{
    // One form unit is one pixel at 254 dpi, so form coordinates serve as pixel indexes once y is
    // negated: top -70 and bottom -110 scan rows 70 to 109. Clamping to the image size keeps a
    // rectangle that reaches beyond the page from reading outside it.
    Inks inks;
    for (int y = std::max(0, -top); y < std::min(image.GetHeight(), -bottom); ++y)
        for (int x = std::max(0, left); x < std::min(image.GetWidth(), right); ++x) {
            // Heading ink is red below 40 with green within 131 to 169 and blue within 120 to 158.
            // Black needs all three below 60, so no pixel can satisfy both tests.
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (r < 40 && std::abs(g - 150) < 20 && std::abs(b - 139) < 20)
                ++inks.heading;
            else if (r < 60 && g < 60 && b < 60)
                ++inks.black;
        }
    return inks;
}

// Shared setup for the tests that draw the report directly. The usual path is a change to db or
// settings, then Write or WriteVisit, which produces the PDF, then checks on the returned words or
// on a rendering of that same PDF. A later write has to come before the next rendering, or the
// picture shows the earlier state.
class LombTest : public formstest::ReportFixture {
protected:
    LombTest() : ReportFixture("lomb.pdf") {}

    // Extends the base data after the base has set it up. The regional row mixes 1, 0 and NULL in
    // its three result columns and fills its second lines only in part, so that marked, unmarked
    // and blank places can be told apart. Numbers go in as text, such as '1.200,5', and are
    // expected on the page in that same form.
    void SetUp() override
    {
        ReportFixture::SetUp();
        // 'Pompa di calore' is not one of the named kinds of generator, so this plant takes the
        // third box and has its text printed beside it. TG-77 and floor 2 are looked for in the
        // heading lines.
        db.Exec("UPDATE Impianti SET CodiceImpianto = 'TG-77', PianoOcc = '2', AltroLomb = 'Pompa di calore' "
                "WHERE IDImpianto = " +
                std::to_string(db.smallPlant));
        db.Exec("UPDATE Impianti SET AltroLomb = 'TRADIZIONALE' WHERE IDImpianto = " + std::to_string(db.largePlant));
        // The small plant's visit has its regional row; readings kept as typed.
        db.Exec("INSERT INTO InterventiLomb (IDIntervento, COSecco, Portata, RispettaBach, COFumi, Rendimento, "
                "Esercizio1, LetturaInit1, LetturaEnd1, Consumo1, Esercizio2, TrattAcqua1, Esercizio3, Qt1, Unit1, "
                "Circuito1, TrattAcqua2, Circuito2, Combustibile1, Unit3, Esercizio5, Acquisti1, ScortaInit1, "
                "ScortaEnd1, Consumo3, Esercizio7, LetturaInit3, LetturaEnd3, Consumo5, Consumo6) VALUES (" +
                std::to_string(db.smallVisit) +
                ", '35', '2,4', 1, 0, NULL, '2023/24', '1.200,5', '1.260', '59,5', '2024/25', 'Polifosfati', "
                "'2024', '2', 'kg', 1, 'Filmante', 2, 'Metano', 'Sm3', '2024', '0', '100', '900', '800', '2023', "
                "'500', '750', '250', '9')");
    }

    // Runs the job through the fixture's writer with a fresh report for each callback, so changes
    // made to settings or the database beforehand apply. The result of Draw is dropped on purpose:
    // a page that fails to load still takes its place in the PDF, as an empty page.
    std::vector<testenv::PdfPage> Write(const forms::CPlantsPrintJob& job)
    {
        return WriteJob(job, [&](wxDC& dc, int page, bool burnerPage) {
            CRappControlloLomb(db.session, job, settings).Draw(dc, page, burnerPage);
        });
    }

    // Writes a job of one page and hands back its words. A function that returns a value cannot
    // use ASSERT, so a wrong page count is recorded with EXPECT and an empty page is returned.
    // Later lookups then fail as ordinary checks instead of indexing an empty vector.
    testenv::PdfPage WriteVisit(long visit, long burner = 0, int kind = forms::kPlantPage)
    {
        const auto pages = Write(InterventionJob(visit, burner, kind));
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? testenv::PdfPage{} : pages[0];
    }

    // Tuples hold x, y, toX and the expected UTF-8 text. The position is streamed into the failure
    // message, since the loop would otherwise hide which entry failed.
    void ExpectLines(const testenv::PdfPage& p, const std::vector<std::tuple<int, int, int, const char*>>& lines)
    {
        for (const auto& [x, y, toX, text] : lines)
            EXPECT_EQ(LineText(p, x, y, toX), wxString::FromUTF8(text)) << x << ", " << y;
    }

    // Tuples hold left, top, right, bottom and the expected text. An empty text asserts that no
    // word has its centre in the rectangle, which may span several cells at once.
    void ExpectCells(const testenv::PdfPage& p, const std::vector<std::tuple<int, int, int, int, const char*>>& cells)
    {
        for (const auto& [l, t, r, b, text] : cells)
            EXPECT_EQ(CellText(p, l, t, r, b), wxString::FromUTF8(text)) << l << ", " << t;
    }

};

// Compares a complete visit page word by word. Since a line is found by its start and its y within
// 2 points, a text that moves fails just as one that changes does.
TEST_F(LombTest, VisitWithRegionalRowPrintsEveryTextAtItsPlace)
{
    const testenv::PdfPage p = WriteVisit(db.smallVisit);
    // On a shared row, toX is the x where the next text begins, so an overlong value or a shifted
    // label shows up in one of the two ranges. Dots and spaces are compared exactly. "Nessuna %s"
    // expects the percent sign to reach the page untouched, which would fail if stored text were
    // used as a format string.
    ExpectLines(p, {
                       {50, -70, 1700, "RAPPORTO DI CONTROLLO TIPO 1A ( gruppi termici )"},
                       {1750, -70, 2100, "Pagina: 1 di 1"},
                       {50, -120, 600, "A. DATI IDENTIFICATIVI"},
                       {600, -120, 2100, "Targa......... TG-77"},
                       {50, -160, 200, "Impianto:"},
                       {200, -160, 1000, "di Potenza termica nominale totale max ... 24,5 (kW)"},
                       {1000, -160, 1800, "sito nel Comune... Bergamo"},
                       {1800, -160, 2100, "Prov. BG"},
                       {50, -200, 1100, "Indirizzo... Via Roma, N.12"},
                       {1100, -200, 1400, "Palazzo... B"},
                       {1400, -200, 1600, "Scala C"},
                       {1600, -200, 1800, "Piano 2"},
                       {1800, -200, 2100, "Interno 4"},
                       {450, -240, 1000, "Cognome... Rossi"},
                       {1000, -240, 1500, "Nome... Mario"},
                       {1500, -240, 2100, "C.F. RSSMRA70A01A794Z"},
                       {50, -320, 1100, "Indirizzo... Piazza Dante, N.3"},
                       {1100, -320, 1800, "Comune... Bergamo"},
                       {490, -370, 750, "Proprietario"},
                       {400, -420, 1500, "Ragione Sociale... Termo Srl di Paolo Gialli"},
                       {1500, -420, 2100, "P.IVA 01234567890"},
                       {50, -460, 1100, "Indirizzo... Via Milano, N.5"},
                       {50, -510, 800, "B. DOCUMENTAZIONE TECNICA A CORREDO"},
                       {50, -550, 800, "Dichiarazione di Conformità presente"},
                       {50, -680, 600, "Durezza totale dell'acqua: 15 (°fr)"},
                       {600, -720, 950, "Trattamento in ACS:"},
                       {50, -1040, 800, "D. CONTROLLO DELL'IMPIANTO"},
                       {1000, -1160, 1800, "Idonea tenuta dell’impianto interno e raccordi con il generatore"},
                       {50, -1250, 1500, "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT G1"},
                       {1500, -1250, 2100, "Data installazione..... 10/05/2015"},
                       {50, -1300, 600, "Fabbricante... Riello"},
                       {50, -1350, 600, "Modello..... R20"},
                       {50, -1400, 600, "Matricola..... M123"},
                       {1645, -1300, 2100, "Generatore d’aria calda"},
                       {600, -1400, 1250, "Pot.term. nominale max al focolare 26,5 (kW)"},
                       {1250, -1400, 1800, "Pot.term. nominale utile 24 (kW)"},
                       {800, -1600, 1800, "Presenza riflusso dei prodotti della combustione"},
                       {180, -1450, 470, "Climatizzazione invernale"},
                       {515, -1580, 800, "metano bio"},
                       {50, -1640, 800, "Depressione nel canale da fumo... 12 (Pa)"},
                       {55, -1800, 390, "Rispetta l'indice di Bacharach"},
                       {650, -1800, 1100, "CO fumi secchi e senz'aria < 1.000 ppm"},
                       {1400, -1800, 1800, "Rendimento > rendimento minimo"},
                       {50, -2110, 800, "F. CHECK-LIST"},
                       {425, -2270, 2100, "La sostituzione di un sistema di regolazione on/off con un sistema programmabile "
                                          "su più livelli di temperatura."},
                       {320, -2320, 2000, "Tutto regolare"},
                       {410, -2370, 2000, ""},
                       {310, -2420, 2000, "Nessuna %s"},
                       {50, -2550, 450, "L’impianto può funzionare"},
                       {50, -2720, 1000, "Data del presente controllo 01/03/2024"},
                       {1000, -2720, 2100, "Orario di arrivo/partenza presso l’impianto 09:15 / 10:40"},
                       {50, -2760, 600, "Tecnico che ha effettuato il controllo:"},
                       {600, -2760, 2100, "Nome e Cognome Luca Bianchi"},
                       {1000, -2800, 2100, "Firma leggibile, per presa visione, del responsabile dell'impianto"},
                   });
    // Only the end of the long sentence is compared. The visit is dated 01/03/2024, and the next
    // check falls 365 days later, on 01/03/2025.
    EXPECT_TRUE(LineText(p, 50, -2680).EndsWith("entro il 01/03/2025")) << LineText(p, 50, -2680);
    // "Altro - " and the stored text over the label of the third kind.
    const wxString other = LineText(p, 1245, -1350);
    // The two texts are drawn over one another, so sorting their words by x can interleave them.
    // Checking the start and the end avoids depending on the order in between.
    EXPECT_TRUE(other.StartsWith("Altro") && other.EndsWith("- Pompa di calore")) << other;

    // The values are the ones stored in SetUp, unchanged: "1.200,5" keeps its separators and a
    // stored '0' prints as "0" instead of leaving the cell blank. Columns left out of the insert
    // are NULL and must give empty cells, as in the second water line, which has the year 2024/25
    // and nothing after it.
    ExpectCells(p, {
                       // The make-up water and the treatment products.
                       {55, -775, 345, -895, "Acqua di reintegro nel circuito dell’impianto termico"},
                       {760, -775, 1160, -797, "Lettura iniziale (l)"},
                       {355, -805, 755, -845, "2023/24"},
                       {760, -805, 1160, -845, "1.200,5"},
                       {1170, -805, 1570, -845, "1.260"},
                       {1575, -805, 1975, -845, "59,5"},
                       {355, -855, 755, -895, "2024/25"},
                       {760, -855, 1975, -895, ""},
                       {55, -905, 445, -925, "Nome prodotto trattamento acqua"},
                       {1725, -905, 1975, -925, "Altri ausiliari"},
                       {55, -935, 445, -975, "Polifosfati"},
                       {455, -935, 700, -975, "2024"},
                       {710, -935, 955, -975, "2"},
                       {965, -935, 1210, -975, "kg"},
                       {55, -985, 445, -1025, "Filmante"},
                       {455, -985, 1210, -1025, ""},
                       // The combustion test.
                       {55, -1695, 225, -1725, "Modulo termico"},
                       {1005, -1695, 1195, -1725, "CO fumi secchi"},
                       {1355, -1695, 1515, -1725, "Portata Comb."},
                       {1705, -1695, 1975, -1725, "Rend. minimo di legge"},
                       {55, -1735, 225, -1785, "1"},
                       {235, -1735, 445, -1785, "180 °C"},
                       {455, -1735, 645, -1785, "20 °C"},
                       {655, -1735, 745, -1785, "3,5 %"},
                       {755, -1735, 845, -1785, "10,2 %"},
                       {855, -1735, 995, -1785, "1"},
                       {1005, -1735, 1195, -1785, "35 (ppm)"},
                       {1205, -1735, 1345, -1785, "50 (ppm)"},
                       {1355, -1735, 1515, -1785, "2,4 (m3/h)"},
                       {1515, -1735, 1695, -1785, "92 %"},
                       {1705, -1735, 1975, -1785, "88 %"},
                       // Fuel and electricity.
                       {1115, -1845, 1375, -1865, "Scorta o lettura iniziale"},
                       {55, -1875, 345, -1915, "Metano"},
                       {355, -1875, 565, -1915, "Sm3"},
                       {575, -1875, 835, -1915, "2024"},
                       {845, -1875, 1105, -1915, "0"},
                       {1115, -1875, 1375, -1915, "100"},
                       {1385, -1875, 1645, -1915, "900"},
                       {1655, -1875, 1975, -1915, "800"},
                       {55, -1925, 1975, -1965, ""},
                       {55, -1955, 345, -2090, "Elettricità"},
                       {1545, -1975, 1975, -1995, "Consumo totale (kWh)"},
                       {355, -2005, 720, -2045, "2023"},
                       {730, -2005, 1130, -2045, "500"},
                       {1140, -2005, 1535, -2045, "750"},
                       {1545, -2005, 1975, -2045, "250"},
                       {355, -2055, 1535, -2095, ""},
                       {1545, -2055, 1975, -2095, "9"},
                   });

    // The wrapped label is centred in its cell both ways; a value sits on its cell's bottom.
    double top = 1e9, bottom = -1e9;
    // Collects the vertical extent of the label over all its lines. If no word lies in the cell,
    // the starting values make bottom - top hugely negative and the height check below fails, so a
    // vanished label cannot pass.
    for (const auto& w : p.words) {
        const double cx = (w.xMin + w.xMax) / 2, cy = (w.yMin + w.yMax) / 2;
        if (cx > Px(55) && cx < Px(345) && cy > Py(-775) && cy < Py(-895)) {
            top = std::min(top, w.yMin);
            bottom = std::max(bottom, w.yMax);
        }
    }
    EXPECT_GT(bottom - top, 2 * 30 * formstest::kPointsPerUnit); // wrapped on more than one line
    // The cell runs from -775 to -895, so its middle is (-775 - 895) / 2 = -835.
    EXPECT_NEAR((top + bottom) / 2, Py(-835), 1.5);
    // "180" is the flue temperature in the cell from -1735 to -1785. Its lower edge has to meet
    // the cell's lower edge within 1.5 points, unlike the label above, which is centred.
    const testenv::PdfWord* hot = p.Find("180");
    ASSERT_NE(hot, nullptr);
    EXPECT_NEAR(hot->yMax, Py(-1785), 1.5);

    // Sizes: body 9 pt, small 30, table 28, title 35 and heading 36 units.
    struct Size {
        // One word stands for its font; points is the expected height of its box in the PDF, not
        // the nominal size.
        const testenv::PdfWord* word;
        double points;
    };
    // The body font is given in points, the others in form units, hence the two ways of computing
    // the height. For the body, 9 * 1.107 gives 9.963 points.
    const Size sizes[] = {{WordAt(p, 600, -120), 9 * 1.107},
                          {WordAt(p, 600, -680), 30 * formstest::kPointsPerUnit},
                          {p.Find("Modulo"), 28 * formstest::kPointsPerUnit},
                          {p.Find("ALLEGATO"), 35 * formstest::kPointsPerUnit},
                          {WordAt(p, 50, -70), 35 * formstest::kPointsPerUnit},
                          {WordAt(p, 50, -120), 36 * formstest::kPointsPerUnit},
                          {WordAt(p, 50, -2470), 36 * formstest::kPointsPerUnit}};
    for (const Size& s : sizes) {
        // Find and WordAt may come back empty-handed, so the pointer is checked before it is read.
        // The first missing word ends the test.
        ASSERT_NE(s.word, nullptr);
        EXPECT_NEAR(s.word->yMax - s.word->yMin, s.points, 0.4) << s.word->text;
    }
    // The annex line is centred vertically on its 30 units.
    EXPECT_NEAR((p.Find("ALLEGATO")->yMin + p.Find("ALLEGATO")->yMax) / 2, Py(-45), 1.0);
}

// Samples headings and ordinary text alternately down the page. A colour that is not put back
// after a heading would show in the next black area, and a heading drawn without its colour would
// show as black ink.
TEST_F(LombTest, HeadingsAreDrawnInTheirColourAndTheBlackComesBack)
{
    // The returned words are not needed; the call is made for the PDF it leaves behind, which is
    // rendered next.
    WriteVisit(db.smallVisit);
    const wxImage image = RenderColour(pdf);
    ASSERT_TRUE(image.IsOk());
    // A rectangle in form units, the ink expected in it, and a label for the failure message.
    struct Area {
        int left, top, right, bottom;
        bool heading;
        const char* what;
    };
    // Rectangles stop short of the next row, for example -120 to -158 with the next text at -160,
    // because one pixel of a neighbour's ink would break the check for zero. They also keep
    // heading and black text on the same row apart, as with "A." and "Targa".
    const Area areas[] = {
        {50, -30, 900, -60, false, "annex line"},
        {50, -70, 1000, -110, true, "title"},
        {1750, -70, 2000, -110, false, "page counter"},
        {50, -120, 550, -158, true, "A."},
        {600, -120, 900, -156, false, "Targa"},
        {50, -160, 190, -198, false, "Impianto:"},
        {50, -510, 800, -548, true, "B."},
        {850, -510, 1000, -545, true, "Si No"},
        {50, -550, 600, -585, false, "B's first question"},
        {50, -640, 550, -678, true, "C."},
        {50, -1040, 550, -1078, true, "D."},
        {920, -1040, 960, -1075, true, "Nc"},
        {50, -1250, 1400, -1288, true, "E."},
        {1800, -1400, 1960, -1435, true, "Si No Nc of E"},
        {800, -1440, 1700, -1475, false, "E's first check"},
        {50, -2110, 400, -2148, true, "F."},
        {50, -2320, 310, -2358, true, "OSSERVAZIONI:"},
        {50, -2370, 400, -2408, true, "RACCOMANDAZIONI:"},
        {50, -2420, 300, -2458, true, "PRESCRIZIONI:"},
        {320, -2320, 900, -2358, false, "the note"},
        {50, -2470, 1000, -2508, false, "closing declaration"},
    };
    // Both conditions are needed. More than 50 pixels of the right ink proves that the text was
    // drawn, and none of the other ink proves that nothing was drawn there in the wrong colour.
    for (const Area& a : areas) {
        const Inks inks = InksIn(image, a.left, a.top, a.right, a.bottom);
        if (a.heading) {
            EXPECT_GT(inks.heading, 50) << a.what;
            EXPECT_EQ(inks.black, 0) << a.what;
        } else {
            EXPECT_EQ(inks.heading, 0) << a.what;
            EXPECT_GT(inks.black, 50) << a.what;
        }
    }
}

// Checks the boxes of the same visit page. Unmarked boxes are listed beside the marked ones,
// because a mark in the wrong column, or in two columns, would otherwise go unnoticed.
TEST_F(LombTest, VisitWithRegionalRowMarksItsBoxes)
{
    WriteVisit(db.smallVisit);
    const wxImage image = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(image.IsOk());
    // Entries are x, y and whether the box must be marked. NULL is treated differently by block:
    // in B it falls to the "No" box, while in D, in F and in the regional results it leaves the
    // boxes unmarked. A change to the shared handling of NULL would therefore surface here.
    ExpectMarks(image, {
                           // Title of responsibility: the owner.
                           {450, -370, true}, {750, -370, false}, {1000, -370, false}, {1550, -370, false},
                           // B: "SI", "no", null (the "No" box), "Si".
                           {850, -550, true}, {950, -550, false}, {850, -590, false}, {950, -590, true},
                           {1800, -550, false}, {1900, -550, true}, {1800, -590, true}, {1900, -590, false},
                           // C: heating 2 "Filtrazione", hot water 4 "Condiz.chimico".
                           {970, -680, false}, {1340, -680, true}, {1750, -680, false}, {970, -720, false},
                           {1750, -720, true},
                           // The products' circuits: 1 the hot water's, 2 the others'.
                           {1325, -940, false}, {1580, -940, true}, {1835, -940, false}, {1325, -990, false},
                           {1580, -990, false}, {1835, -990, true},
                           // D: si, no, nc, null; Si, NO, si, another text.
                           {800, -1080, true}, {860, -1120, true}, {920, -1160, true}, {800, -1200, false},
                           {860, -1200, false}, {920, -1200, false}, {1800, -1080, true}, {1860, -1120, true},
                           {1800, -1160, true}, {1920, -1200, true}, {1860, -1200, false},
                           // Group type 0; another kind of generator.
                           {600, -1300, true}, {950, -1300, false}, {1300, -1300, false}, {1600, -1300, false},
                           {600, -1350, false}, {900, -1350, false}, {1200, -1350, true},
                           // E's checks; backflow natural "no" and forced "si" both marked.
                           {1800, -1440, true}, {1860, -1480, true}, {1920, -1520, true}, {1800, -1560, true},
                           {1800, -1600, true}, {1860, -1600, true}, {1920, -1600, false}, {1800, -1640, true},
                           // Services, an unknown fuel, natural flue.
                           {140, -1450, true}, {470, -1450, true}, {280, -1500, false}, {470, -1500, false},
                           {280, -1550, false}, {470, -1550, true}, {440, -1600, true}, {600, -1600, false},
                           // Regional results: 1, 0, null.
                           {390, -1800, true}, {470, -1800, false}, {1100, -1800, false}, {1180, -1800, true},
                           {1800, -1800, false}, {1880, -1800, false},
                           // F: 1, 0, 1, null.
                           {380, -2190, true}, {1100, -2190, false}, {380, -2230, true}, {380, -2270, false},
                           // Working: yes.
                           {450, -2555, true}, {550, -2555, false},
                       });
    // The short lines under "<" and ">".
    EXPECT_GT(formstest::DarkPixels(image, 947, -1823, 963, -1827), 12);
    // The window is 16 by 4 units, that is 64 pixels. More than 12 dark ones show that a stroke
    // passes through, which turns ">" into "greater than or equal"; the window before it does the
    // same for "<".
    EXPECT_GT(formstest::DarkPixels(image, 1537, -1823, 1553, -1827), 12);
}

// The page has to be printed in full when the regional row is absent, with its labels, its headers
// and the visit's own values in place. Only what comes from that row may go blank or fall back to
// dots.
TEST_F(LombTest, VisitWithoutRegionalRowLeavesTheRegionalBlocksEmpty)
{
    // SetUp has already inserted the row, so it is taken out here before the page is written.
    db.Exec("DELETE FROM InterventiLomb");
    const testenv::PdfPage p = WriteVisit(db.smallVisit);
    // The two CO cells show where the values come from: 1005 to 1195 held the regional 35 and now
    // has dots, while 1205 to 1345 still prints 50 from the visit. Blank tables are checked with
    // wide rectangles that cover several cells.
    ExpectCells(p, {
                       {1005, -1735, 1195, -1785, "......(ppm)"},
                       {1355, -1735, 1515, -1785, "......(m3/h)"},
                       {1205, -1735, 1345, -1785, "50 (ppm)"},
                       {355, -805, 1975, -895, ""},
                       {55, -935, 1210, -1025, ""},
                       {55, -1875, 1975, -1965, ""},
                       {355, -2005, 1975, -2095, ""},
                       // The labels and headers are all there.
                       {760, -775, 1160, -797, "Lettura iniziale (l)"},
                       {1545, -1975, 1975, -1995, "Consumo totale (kWh)"},
                   });
    // Expects the six product circuit boxes and the six result boxes to be empty. With no row, no
    // answer is given, so the "No" side must stay unmarked too.
    std::vector<Mark> marks;
    for (int x : {1325, 1580, 1835})
        for (int y : {-940, -990})
            marks.push_back({x, y, false});
    for (int x : {390, 470, 1100, 1180, 1800, 1880})
        marks.push_back({x, -1800, false});
    marks.push_back({1340, -680, true}); // the visit's own marks stay
    ExpectMarks(formstest::RenderPage(pdf, 1), marks);

    // A burner page of a visit without its documents row is printed all the same; the page
    // counter of a visit group, of no group and of group 0.
    struct Case {
        long visit, burner;
        const char* counter;
    };
    // The counter follows the visit's place in its group: the second of two gives "2 di 2". A
    // visit with no group and one with group 0 both give "0 di 0", not "1 di 1".
    for (const Case& c : {Case{db.groupVisit2, db.burner2, "Pagina: 2 di 2"}, Case{db.groupVisit1, db.burner1, "Pagina: 1 di 2"},
                          Case{db.ungroupedVisit, db.burner2, "Pagina: 0 di 0"},
                          Case{db.zeroGroupVisit, db.burner1, "Pagina: 0 di 0"}}) {
        const testenv::PdfPage page = WriteVisit(c.visit, c.burner, forms::kBurnerPage);
        EXPECT_EQ(LineText(page, 1750, -70), c.counter) << c.visit;
        // The heading has to name the burner requested for the page, whichever visit it is paired
        // with. The label ends in "GT" and the stored code follows, so code GT1 reads "GT GT1".
        EXPECT_EQ(LineText(page, 50, -1250, 1500),
                  c.burner == db.burner1 ? "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT GT1"
                                         : "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT GT2");
    }
}

// In plant mode the ids are plants and no visit is read. Visit values are expected as dotted
// placeholders to be filled in by hand, and only facts about the plant or burner may be printed or
// marked.
TEST_F(LombTest, PlantPagesPrintPlaceholdersAndOnlyThePlantsMarks)
{
    forms::CPlantsPrintJob job;
    job.SetPlantMode();
    // The first page describes the plant as a whole, with burner 0, and the second describes one
    // burner. Both go into one job so that a single PDF covers the two kinds.
    job.AddPage(db.smallPlant, 0, forms::kPlantPage);
    job.AddPage(db.largePlant, db.burner1, forms::kBurnerPage);
    const auto pages = Write(job);
    // An ASSERT is needed because the pages are indexed below. The vector counts from 0 while
    // RenderPage counts from 1: pages[1] is rendered as page 2.
    ASSERT_EQ(pages.size(), 2u);
    const testenv::PdfPage& p = pages[0];
    // The placeholders differ in their number of dots from one field to the next, and the
    // comparison is exact. The notes line is the exception here: it stays empty, with no dots.
    ExpectLines(p, {
                       {1750, -70, 2100, "Pagina: 1 di 1"},
                       {50, -680, 600, "Durezza totale dell'acqua: ........ (°fr)"},
                       {50, -1640, 800, "Depressione nel canale da fumo ...................(Pa)"},
                       {320, -2320, 2000, ""},
                       {50, -2720, 1000, "Data del presente controllo ..../...../......"},
                       {1000, -2720, 2100, "Orario di arrivo/partenza presso l’impianto ........../.........."},
                       {600, -2760, 2100, "Nome e Cognome ..................................................."},
                   });
    EXPECT_TRUE(LineText(p, 50, -2680).EndsWith("entro il ....../......./...........")) << LineText(p, 50, -2680);
    // In the combustion row the unit is printed after the dots, so the sheet is ready for
    // handwriting. The water and fuel tables stay blank without dots.
    ExpectCells(p, {
                       {55, -1735, 225, -1785, ".........."},
                       {235, -1735, 445, -1785, "........°C"},
                       {455, -1735, 645, -1785, "........°C"},
                       {655, -1735, 745, -1785, "....%"},
                       {755, -1735, 845, -1785, "....%"},
                       {855, -1735, 995, -1785, ".../.../..."},
                       {1005, -1735, 1195, -1785, "......(ppm)"},
                       {1205, -1735, 1345, -1785, "......(ppm)"},
                       {1355, -1735, 1515, -1785, "......(m3/h)"},
                       {1515, -1735, 1695, -1785, ".........%"},
                       {1705, -1735, 1975, -1785, "..........%"},
                       {355, -805, 1975, -895, ""},
                       {55, -1875, 1975, -1965, ""},
                   });
    const wxImage image = formstest::RenderPage(pdf, 1);
    ASSERT_TRUE(image.IsOk());
    // The plant's own marks: owner, group type 0, another kind, both services, fuel, flue.
    std::vector<Mark> marks = {{450, -370, true},   {600, -1300, true},  {1200, -1350, true}, {140, -1450, true},
                               {470, -1450, true},  {470, -1550, true},  {440, -1600, true}};
    // From here on the loops add the boxes that belong to a visit, all expected empty: 8 for
    // section B, 10 for water treatment, 6 for the product circuits, 24 for D, 18 for E, 6 results
    // and 6 for F and the closing answer. With the 7 plant marks that makes 85 boxes.
    for (int x : {850, 950, 1800, 1900})
        for (int y : {-550, -590})
            marks.push_back({x, y, false});
    for (int x : {970, 1190, 1340, 1520, 1750})
        for (int y : {-680, -720})
            marks.push_back({x, y, false});
    for (int x : {1325, 1580, 1835})
        for (int y : {-940, -990})
            marks.push_back({x, y, false});
    for (int x : {800, 860, 920, 1800, 1860, 1920})
        for (int y : {-1080, -1120, -1160, -1200})
            marks.push_back({x, y, false});
    for (int x : {1800, 1860, 1920})
        for (int y : {-1440, -1480, -1520, -1560, -1600, -1640})
            marks.push_back({x, y, false});
    for (int x : {390, 470, 1100, 1180, 1800, 1880})
        marks.push_back({x, -1800, false});
    for (const auto& [x, y] : {std::pair(380, -2190), std::pair(1100, -2190), std::pair(380, -2230),
                               std::pair(380, -2270), std::pair(450, -2555), std::pair(550, -2555)})
        marks.push_back({x, y, false});
    ExpectMarks(image, marks);

    // The large plant's burner page: the administrator, the burner's generator, "TRADIZIONALE"
    // in capitals checks the first kind, GPL and the forced flue.
    const testenv::PdfPage& b = pages[1];
    // The maker's label has five dots here and three on the small plant's page, so the two
    // expected texts are not interchangeable. The installation date ends in dots with no value
    // after them, and the counter reads "1 di 2" where the small plant's page had "1 di 1".
    ExpectLines(b, {
                       {1750, -70, 2100, "Pagina: 1 di 2"},
                       {450, -240, 1000, "Cognome... Verdi"},
                       {50, -1250, 1500, "E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT GT1"},
                       {50, -1300, 600, "Fabbricante..... Viessmann"},
                       {600, -1400, 1250, "Pot.term. nominale max al focolare 60 (kW)"},
                       {1250, -1400, 1800, "Pot.term. nominale utile 55 (kW)"},
                       {1500, -1250, 2100, "Data installazione..........."},
                   });
    ExpectMarks(formstest::RenderPage(pdf, 2), {{1000, -370, true}, {450, -370, false}, {950, -1300, true},
                                                {600, -1350, true}, {1200, -1350, false}, {280, -1500, true},
                                                {600, -1600, true}, {140, -1450, true}, {470, -1450, false}});
}

// Covers the end of the page: the date of the next check, the visit's date and times, and the
// technician's name. The cases run against the same visit, so each one sets again whatever it
// depends on.
TEST_F(LombTest, ClosingBlockFollowsTheDateAndTechnicianRules)
{
    const std::string visit = std::to_string(db.smallVisit), plant = std::to_string(db.smallPlant);
    struct DateCase {
        // These two strings are pasted into SQL as they stand, so a date carries its own quotes
        // and NULL has none.
        const char* date;   // DataIntervento, or null
        const char* anniVer;
        // With 0, the next date gives way to dots even though it could be computed; the visit's
        // own date is still printed.
        int stampaData;
        const char* sentenceEnd;
        const char* dateLine;
    };
    // The next date is counted in days, not calendar years. With 2, 01/01/2023 plus 730 days is
    // 31/12/2024, one day short of two years because 2024 is a leap year. With 60, the date lies
    // 183 days ahead: 15/03/2023 becomes 14/09/2023. With 0 it is the visit's date itself, while
    // NULL gives dots, so the two must not be merged.
    const DateCase cases[] = {
        {"'2023-03-15 00:00:00'", "0", 1, "entro il 15/03/2023", "Data del presente controllo 15/03/2023"},
        {"'2023-03-15 00:00:00'", "60", 1, "entro il 14/09/2023", "Data del presente controllo 15/03/2023"},
        {"'2023-01-01 00:00:00'", "2", 1, "entro il 31/12/2024", "Data del presente controllo 01/01/2023"},
        {"'2024-06-10 00:00:00'", "1", 1, "entro il 10/06/2025", "Data del presente controllo 10/06/2024"},
        {"'2024-06-10 00:00:00'", "NULL", 1, "entro il ....../......./...........", "Data del presente controllo 10/06/2024"},
        {"'2024-06-10 00:00:00'", "1", 0, "entro il ....../......./...........", "Data del presente controllo 10/06/2024"},
        {"NULL", "1", 1, "entro il ....../......./...........", ""},
    };
    // The date, the interval and the setting are all written again for each case, so none is
    // inherited from the one before.
    for (const DateCase& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.anniVer);
        db.Exec(std::string("UPDATE Interventi SET DataIntervento = ") + c.date + " WHERE IDIntervento = " + visit);
        db.Exec(std::string("UPDATE Impianti SET AnniVer = ") + c.anniVer + " WHERE IDImpianto = " + plant);
        settings.stampaData = c.stampaData;
        const testenv::PdfPage p = WriteVisit(db.smallVisit);
        EXPECT_TRUE(LineText(p, 50, -2680).EndsWith(c.sentenceEnd)) << LineText(p, 50, -2680);
        // A visit without a date loses the whole line, label included. That differs from the plant
        // pages, where the label is printed with dots.
        EXPECT_EQ(LineText(p, 50, -2720, 1000), c.dateLine);
    }

    // The two times are independent: a missing arrival becomes dots while the departure, 10:40, is
    // still printed.
    db.Exec("UPDATE Interventi SET OraArrivo = NULL WHERE IDIntervento = " + visit);
    EXPECT_EQ(LineText(WriteVisit(db.smallVisit), 1000, -2720),
              wxString::FromUTF8("Orario di arrivo/partenza presso l’impianto ........../ 10:40"));

    // The technician text given to the job and the line expected from x 600.
    struct TechnicianCase {
        const char* technician;
        const char* line;
    };
    // The form of the text decides the line. A number and a dash are stripped and the name stands
    // alone, "P: " gives the name behind its label, and "A: " prints nothing at all.
    const TechnicianCase technicians[] = {
        {"12 - Luigi Verdi", "Luigi Verdi"},
        {"P: Mario Rossi", "Nome e Cognome Mario Rossi"},
        {"A: Giovanni", ""},
    };
    for (const TechnicianCase& t : technicians) {
        // A new job for each case keeps the technician list at one entry, in step with its single
        // page.
        forms::CPlantsPrintJob job = InterventionJob(db.smallVisit);
        job.m_arrTechnicians.push_back(t.technician);
        const auto pages = Write(job);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(LineText(pages[0], 600, -2760), t.line) << t.technician;
        // The caption on the left must remain even when the name is withheld, as it is for "A:
        // Giovanni".
        EXPECT_EQ(LineText(pages[0], 50, -2760, 600), "Tecnico che ha effettuato il controllo:");
    }
}

TEST_F(LombTest, WaterTreatmentMarksFollowStampaAcquaAndThePlantsServices)
{
    // With 1, both treatment marks disappear, but the product circuit mark at 1580 stays because
    // it comes from the regional row.
    settings.stampaAcqua = 1;
    WriteVisit(db.smallVisit);
    ExpectMarks(formstest::RenderPage(pdf, 1), {{1340, -680, false}, {1750, -720, false}, {1580, -940, true}});
    // With 0 the marks return, subject to the services of the plant. After AcquaCalda is cleared,
    // the heating mark at 1340 is back, while the hot water mark at 1750 and the service box at
    // 470 stay empty.
    settings.stampaAcqua = 0;
    db.Exec("UPDATE Impianti SET AcquaCalda = 0 WHERE IDImpianto = " + std::to_string(db.smallPlant));
    WriteVisit(db.smallVisit);
    ExpectMarks(formstest::RenderPage(pdf, 1), {{1340, -680, true}, {1750, -720, false}, {470, -1450, false}});
}

// Checks two things about a page with no data: Draw reports false, and the PDF still gets a page,
// without any words.
TEST_F(LombTest, PageThatCannotBeLoadedIsBlank)
{
    forms::CPlantsPrintJob job = InterventionJob(db.smallVisit);
    // Only the return value matters here, so a small bitmap is enough to draw on.
    wxBitmap bitmap(100, 100);
    wxMemoryDC dc(bitmap);
    // The report is built once and the job is changed afterwards. The later checks reach the
    // changed job only if the report refers to the caller's object, so it has to stay alive as
    // long as the report does.
    const CRappControlloLomb report(db.session, job, settings);
    // The job has one page, index 0, so 1 lies just past the end and -1 just before the start.
    EXPECT_FALSE(report.Draw(dc, 1, false));
    EXPECT_FALSE(report.Draw(dc, -1, false));
    job.m_arrPageBurners.clear(); // the lists out of step: no page to read
    EXPECT_FALSE(report.Draw(dc, 0, true));
    job = InterventionJob(99999);
    EXPECT_FALSE(report.Draw(dc, 0, false));
    // The same unknown visit goes through the writer, which ignores the false result. One empty
    // page is expected, so the pages after a failed one would keep their numbers.
    const auto pages = Write(job);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].words.empty());
    // A burner that does not exist.
    job = InterventionJob(db.groupVisit1, 99999, forms::kBurnerPage);
    EXPECT_FALSE(report.Draw(dc, 0, true));
}

// ---- the plants view's dispatch -----------------------------------------------------------

class LombViewTest : public testing::Test {
protected:
    // The profile is global and is filled before the view is attached and used. Its values stand
    // in for the settings object that the other tests pass directly. The view gets only the
    // database session; its other arguments are null, so no window is involved.
    void SetUp() override
    {
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "RagSoc", "Termo Srl");
        GetAppProfile().WriteProfileInt("Settings", "StampaAcqua", 1);
        view.Attach(nullptr, nullptr, db.session, nullptr);
    }
    // Clears the global profile so that its values do not leak into tests that run later in the
    // same process.
    void TearDown() override { SetAppProfile(nullptr); }

    // The order of these members matters. The path is built from db.dir, so db must come first,
    // and destruction in reverse order removes the view before the database whose session it was
    // given.
    formstest::FormsDb db;
    wxString pdf = wxString((db.dir / "view.pdf").string());
    CImpiantiView view;
};

// Goes through the view instead of calling the report, to show that the print type selects this
// form and that the view passes the company name and the water setting on from the profile.
TEST_F(LombViewTest, PrintTypeThreeDrawsTheRegionalReportWithTheProfilesValues)
{
    // This fixture does not share LombTest's setup, so the regional row is created here. Only the
    // CO value is filled, and only for the first of the two visits.
    db.Exec("INSERT INTO InterventiLomb (IDIntervento, COSecco) VALUES (" + std::to_string(db.smallVisit) + ", '41')");
    forms::CPlantsPrintJob& job = view.GetPrintJob();
    job.SetInterventionMode();
    job.m_nPrintType = forms::kPrintRappControlloLomb;
    job.AddPage(db.smallVisit, 0, forms::kPlantPage);
    job.AddPage(db.groupVisit1, db.burner1, forms::kBurnerPage);
    wxString error;
    // On failure the view's own error text is shown, and the test stops before it tries to read a
    // PDF that may not exist.
    ASSERT_TRUE(view.WriteFormJobPdf(pdf, &error)) << error;
    const auto pages = testenv::ReadPdfWords(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(LineText(pages[0], 50, -70, 1700), "RAPPORTO DI CONTROLLO TIPO 1A ( gruppi termici )");
    // "Termo Srl" comes from the profile's RagSoc; the direct tests expect a longer name from
    // their settings.
    EXPECT_EQ(LineText(pages[0], 400, -420, 1500), "Ragione Sociale... Termo Srl");
    EXPECT_EQ(CellText(pages[0], 1005, -1735, 1195, -1785), "41 (ppm)");
    EXPECT_EQ(LineText(pages[1], 1750, -70), "Pagina: 1 di 2");
    // The second visit has no regional row, so its cell shows dots. If the first page's 41
    // appeared here, data would be carried over between pages.
    EXPECT_EQ(CellText(pages[1], 1005, -1735, 1195, -1785), "......(ppm)");
    // StampaAcqua 1 from the profile: no treatment mark.
    ExpectMarks(formstest::RenderPage(pdf, 1), {{1340, -680, false}, {1750, -720, false}, {450, -370, true}});
}

} // namespace
