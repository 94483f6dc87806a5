/*
 * Draws one page of a regional variant of the control report for thermal groups, on a canvas whose
 * y runs downwards in negative tenths of a millimetre. CRappControlloLomb::Draw loads the shared
 * records, adds the visit's optional regional row, counts the pages, and only then hands
 * everything to a LombPage, which lives for that one page. LombPage works from top to bottom at
 * fixed coordinates, borrowing the blocks the control reports share and adding the regional tables
 * itself. Its methods pass fonts and pen to one another through the canvas, so their order
 * matters. Where there is no visit or no regional row, the grid and labels are still printed and
 * the values stay blank or dotted, to be completed by hand.
 */
#include "interventions/forms/RappControlloLomb.h"

#include "core/records/InterventiLombSet.h"
#include "interventions/forms/FormCanvas.h"
#include "interventions/forms/RappControllo.h"
#include "utl/Format.h"

#include <wx/dc.h>

#include <memory>

namespace forms {

namespace {

// Colour of the dotted pen that Closing selects for its writing lines.
const wxColour kGrey(126, 126, 126);

// The regional row's columns, for pointers to them.
using LombColumns = _CInterventiLombSetAccessor;

// Labels with accented letters, a degree sign or a typographic apostrophe must go through here:
// wxString's plain conversion from char follows the current locale and could garble them. Pure
// ASCII labels may be passed directly.
wxString U(const char* text)
{
    return wxString::FromUTF8(text);
}

// The visit's regional row, when it has one.
std::unique_ptr<CInterventiLombSet> LoadRegionalRow(const db::CSession& session, const CInterventiSet& visit)
{
    // The key goes into the parameter member before OpenRowset, which binds it to the "?" of the
    // query. An empty result makes MoveFirst return an end-of-rowset code that still counts as
    // success in COM terms, hence the comparison with S_OK rather than a SUCCEEDED test. A failed
    // query and a visit without a row both give null, and the page is then printed with empty
    // regional tables.
    auto row = std::make_unique<CInterventiLombSet>();
    row->m_IDInterventoLombParam = visit.m_IDIntervento;
    if (row->OpenRowset(session, L"SELECT * FROM InterventiLomb WHERE IDIntervento = ?") != S_OK ||
        row->MoveFirst() != S_OK)
        return nullptr;
    return row;
}

// A cell of a table: its x range and its text.
struct Cell {
    // Page coordinates in 0.1 mm, so 55 to 345 is a cell 29 mm wide. The cells usually stay 5
    // units inside the ruled lines so that text does not touch them.
    int left, right;
    wxString text;
};

class LombPage {
public:
    // The records must have been loaded successfully, because the plant is dereferenced here
    // without a test. The visit, the burner and the regional row may each be null, and the methods
    // below test them before use.
    LombPage(CFormCanvas& canvas, const CReportRecords& r, const CInterventiLombSet* regional,
             const CPlantsPrintJob& job, const CFormSettings& settings)
        : c(canvas), r(r), job(job), settings(settings), v(r.Visit()), p(*r.plant), g(r.Generator()), lomb(regional)
    {
    }

    // MakeFonts has to come first, and Header before any section, since Header is what creates the
    // heading font. SectionA selects the pen that the later tables rely on, and Closing changes
    // it, so Closing stays last. MakeUpWater and TreatmentProducts share one frame and belong
    // together.
    void Draw(const CPageCounter& counter, int index)
    {
        MakeFonts();
        Header(counter);
        SectionA();
        SectionB();
        SectionC();
        MakeUpWater();
        TreatmentProducts();
        SectionD();
        Generator();
        GroupChecks();
        Services();
        CombustionTable();
        RegionalResults();
        SectionF();
        Closing(index);
    }

private:
    // Creates the fonts that serve the whole page, plus the title font that only Header uses. The
    // heading font is not made here: its record is kept in headingRecord and Header builds the
    // font from it.
    void MakeFonts()
    {
        CFormFont record(90);
        body = c.CreateFont(record);
        small = c.CreateFont(record.SetHeight(30));
        table = c.CreateFont(record.SetHeight(28));
        title = c.CreateFont(record.SetHeight(35).SetWeight(700));
        headingRecord = record;
    }

    // A title or section heading in the heading colour.
    void Heading(int x, int y, const wxString& text)
    {
        // Only the colour is set, for the duration of this call; the font is whatever the caller
        // has selected. That is how SectionB and SectionD print their "Si" and "No" column heads
        // through here in the body font.
        CTextColour colour(c, CFormCanvas::HeadingColour());
        c.Text(x, y, text);
    }

    // A text value of the visit's regional row, empty when there is none or it is null.
    template <size_t N>
    wxString Regional(wchar_t (LombColumns::*column)[N], DBSTATUS LombColumns::*status) const
    {
        // Value and status come as pointers to members, so the test for a missing row sits here
        // once instead of in each cell. N is deduced from the column, which lets columns of
        // different lengths share this method.
        return lomb ? ColumnText(lomb->*column, lomb->*status) : wxString();
    }

    // The cells' texts centred on one line between top and bottom.
    void Row(const std::vector<Cell>& cells, int top, int bottom, unsigned format)
    {
        for (const Cell& cell : cells)
            c.TextInRect(cell.left, top, cell.right, bottom, cell.text, format);
    }

    // Prints the two title lines and the page counter, then exchanges the title font for the
    // heading font. The body font is selected before the title font is dropped, so the canvas is
    // no longer using it at that point.
    void Header(const CPageCounter& counter)
    {
        c.SetFont(title);
        c.TextInRect(50, -30, 1950, -60, "ALLEGATO 3A - Rapporto di controllo per Gruppi Termici", kSingleLine | kVCenter);
        {
            CTextColour colour(c, CFormCanvas::HeadingColour());
            c.TextInRect(50, -70, 1700, -110, "RAPPORTO DI CONTROLLO TIPO 1A ( gruppi termici )", kSingleLine);
        }
        c.SetFont(body);
        // The counter has 250 units of width; a longer text is cut with an ellipsis instead of
        // running off the page.
        c.TextInRect(1750, -70, 2000, -110, wxString::Format("Pagina: %d di %d", counter.page, counter.count),
                     kSingleLine | kEndEllipsis);
        // The title font gives way to the headings' one, a unit taller.
        title = wxFont();
        heading = c.CreateFont(headingRecord.SetHeight(36));
    }

    void SectionA()
    {
        c.SetFont(heading);
        Heading(50, -120, "A. DATI IDENTIFICATIVI");
        c.SetFont(body);
        // A plant without a code leaves just the dots after "Targa", to be filled in by hand.
        c.Text(600, -120, wxString::Format("Targa......... %s", ColumnText(p.m_CodiceImpianto, p.m_CodiceImpiantoStatus)));
        c.SetFont(heading);
        c.Text(50, -160, "Impianto:");
        c.SetFont(body);
        DrawPlantSite(c, p, -160);
        // These three complete the second line of DrawPlantSite, which lies 40 below the first:
        // -160 - 40 = -200. Moving the block means moving them too.
        c.Text(1400, -200, wxString::Format("Scala %s", ColumnText(p.m_Scala, p.m_ScalaStatus)));
        c.Text(1600, -200, wxString::Format("Piano %s", ColumnText(p.m_PianoOcc, p.m_PianoOccStatus)));
        c.Text(1800, -200, wxString::Format("Interno %s", ColumnText(p.m_InternoOcc, p.m_InternoOccStatus)));
        c.SetFont(heading);
        c.Text(50, -240, "Responsabile dell'impianto:");

        // Chosen once and used twice, so the printed names and the checked title box always refer
        // to the same person. The three lines fall at -240, -280 and -320, clear of the titles at
        // -370.
        const CResponsible person = ChooseResponsible(p);
        c.SetFont(body);
        DrawResponsiblePerson(c, person, -240);

        // The page's first boxes follow, and the tables further down draw their lines without
        // selecting a pen of their own, so this one must be set before them.
        c.SetPen(CFormCanvas::SolidPen());
        c.SetFont(heading);
        c.Text(50, -370, U("Titolo di responsabilità:"));
        c.SetFont(body);
        DrawResponsibilityTitles(c, person.title, -370);

        c.SetFont(heading);
        c.Text(50, -420, "Impresa manutentrice:");
        c.SetFont(body);
        DrawMaintenanceFirm(c, settings, -420);
    }

    void SectionB()
    {
        c.SetFont(heading);
        Heading(50, -510, "B. DOCUMENTAZIONE TECNICA A CORREDO");
        c.SetFont(body);
        for (const auto& [x, text] : {std::pair(850, "Si"), std::pair(950, "No"), std::pair(1800, "Si"), std::pair(1900, "No")})
            Heading(x, -510, text);
        // Two boxes: "si" checks "Si", anything else (null too) "No".
        const auto yesNo = [&](const auto& value, DBSTATUS status) {
            // A result of 0 stays 0 and every other result becomes 1, so on a visit page one of
            // the two boxes is always checked. Without a visit the result is -1, which checks
            // neither.
            return v ? (YesNoChoice(value, status) == 0 ? 0 : 1) : -1;
        };
        // Each row tests v before calling yesNo, because the arguments themselves read the visit's
        // columns and would dereference a null pointer on a blank page.
        const struct {
            const char* label;
            int x, y, yes;
            int choice;
        } rows[] = {
            {"Dichiarazione di Conformità presente", 50, -550, 850, v ? yesNo(v->m_DichConf, v->m_DichConfStatus) : -1},
            {"Libretto impianto presente", 50, -590, 850, v ? yesNo(v->m_LibImp, v->m_LibImpStatus) : -1},
            {"Libretti uso/manutenzione generatore presenti", 1050, -550, 1800,
             v ? yesNo(v->m_LibUso, v->m_LibUsoStatus) : -1},
            {"Libretto compilato in tutte le sue parti", 1050, -590, 1800,
             v ? yesNo(v->m_LibCompilato, v->m_LibCompilatoStatus) : -1},
        };
        for (const auto& row : rows) {
            c.Text(row.x, row.y, U(row.label));
            c.CheckBox(row.yes, row.y, row.choice == 0);
            // The "No" box stands 100 to the right of "Si", which puts it under its column head:
            // 850 and 950 on the left, 1800 and 1900 on the right.
            c.CheckBox(row.yes + 100, row.y, row.choice == 1);
        }
    }

    void SectionC()
    {
        c.SetFont(heading);
        Heading(50, -640, "C. TRATTAMENTO DELL'ACQUA");
        // Heating goes on the line at -680 and hot water 40 below it, leaving the table frame to
        // start at -770.
        DrawWaterTreatment(c, r, settings, -680, -720, body, small);
    }

    // The make-up water readings of the regional row.
    void MakeUpWater()
    {
        // One frame encloses this table and the one TreatmentProducts completes. The readings take
        // -770 to -900, with rules at -800 and -850 below the column heads and between the two
        // rows; the products take the rest, down to -1030.
        c.Box(50, -770, 1980, -1030);
        c.Line(50, -900, 1980, -900);
        c.Line(350, -850, 1980, -850);
        c.Line(350, -770, 350, -900);
        // Belongs to the lower table: it separates the two product rows, -930 to -980 and -980 to
        // -1030.
        c.Line(50, -980, 1980, -980);
        // The columns are 407 wide counted back from the right edge: 1980, 1573, 1166, 759. The
        // first one, starting at 350, gets the remaining 409.
        for (int x : {1573, 1166, 759})
            c.Line(x, -770, x, -900);
        c.Line(350, -800, 1980, -800);
        c.SetFont(small);
        // This label spans the height of all three lines of the table, so it is the one cell here
        // that wraps its words.
        c.TextInRect(55, -775, 345, -895, U("Acqua di reintegro nel circuito dell’impianto termico"),
                     kCenter | kVCenter | kWordBreak);
        const unsigned format = kCenter | kVCenter | kSingleLine;
        Row({{355, 755, "Esercizio"}, {760, 1160, "Lettura iniziale (l)"}, {1170, 1570, "Lettura finale (l)"},
             {1575, 1975, "Consumo totale (l)"}},
            -775, -797, format);
        // The grid and the column heads are already drawn, so a page without a regional row keeps
        // an empty table to write in.
        if (!lomb)
            return;
        using L = LombColumns;
        c.SetFont(body);
        // The numbers in the column names run on from table to table: Esercizio1 and 2 belong
        // here, 3 and 4 to the products, 5 and 6 to the fuel, 7 and 8 to the electricity. Consumo,
        // Unit and the Lettura columns are numbered on in the same way, so a suffix is not the row
        // number.
        Row({{355, 755, Regional(&L::m_Esercizio1, &L::m_Esercizio1Status)},
             {760, 1160, Regional(&L::m_LetturaInit1, &L::m_LetturaInit1Status)},
             {1170, 1570, Regional(&L::m_LetturaEnd1, &L::m_LetturaEnd1Status)},
             {1575, 1975, Regional(&L::m_Consumo1, &L::m_Consumo1Status)}},
            -805, -845, format);
        Row({{355, 755, Regional(&L::m_Esercizio2, &L::m_Esercizio2Status)},
             {760, 1160, Regional(&L::m_LetturaInit2, &L::m_LetturaInit2Status)},
             {1170, 1570, Regional(&L::m_LetturaEnd2, &L::m_LetturaEnd2Status)},
             {1575, 1975, Regional(&L::m_Consumo2, &L::m_Consumo2Status)}},
            -855, -895, format);
    }

    // The water-treatment products of the regional row and their circuits.
    void TreatmentProducts()
    {
        c.Line(50, -930, 1980, -930);
        // Six columns of 255 units fill the width from 450 to 1980: 450 + 6 * 255 = 1980. The box
        // positions below use the same step.
        for (int x : {450, 705, 960, 1215, 1470, 1725})
            c.Line(x, -900, x, -1030);
        c.SetFont(small);
        const unsigned format = kCenter | kVCenter | kSingleLine;
        Row({{55, 445, "Nome prodotto trattamento acqua"},
             {455, 700, "Esercizio"},
             {710, 955, U("Quantità consumata")},
             {965, 1210, U("Unità di misura")},
             {1220, 1465, "Circuito imp. termico"},
             {1475, 1720, "Circuito ACS"},
             {1725, 1975, "Altri ausiliari"}},
            -905, -925, format);
        using L = LombColumns;
        // Gives the circuit's column from 0 to 2, or -1 when the row is missing or the value is
        // null. A number outside 0 to 2 matches no box, so nothing is checked.
        const auto circuit = [&](LONG L::*value, DBSTATUS L::*status) {
            return lomb && lomb->*status == DBSTATUS_S_OK ? static_cast<int>(lomb->*value) : -1;
        };
        const int circuits[] = {circuit(&L::m_Circuito1, &L::m_Circuito1Status),
                                circuit(&L::m_Circuito2, &L::m_Circuito2Status)};
        // Drawn before the test for the regional row, so the blank form has its six empty boxes
        // too. A value of 1 in the first row checks the box at 1325 + 255 = 1580, y -940, under
        // "Circuito ACS".
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 3; ++i)
                c.CheckBox(1325 + 255 * i, row == 0 ? -940 : -990, circuits[row] == i);
        if (!lomb)
            return;
        // These values stay in the small font of the column heads, unlike the readings above,
        // which switch to the body font.
        Row({{55, 445, Regional(&L::m_TrattAcqua1, &L::m_TrattAcqua1Status)},
             {455, 700, Regional(&L::m_Esercizio3, &L::m_Esercizio3Status)},
             {710, 955, Regional(&L::m_Qt1, &L::m_Qt1Status)},
             {965, 1210, Regional(&L::m_Unit1, &L::m_Unit1Status)}},
            -935, -975, format);
        Row({{55, 445, Regional(&L::m_TrattAcqua2, &L::m_TrattAcqua2Status)},
             {455, 700, Regional(&L::m_Esercizio4, &L::m_Esercizio4Status)},
             {710, 955, Regional(&L::m_Qt2, &L::m_Qt2Status)},
             {965, 1210, Regional(&L::m_Unit2, &L::m_Unit2Status)}},
            -985, -1025, format);
    }

    void SectionD()
    {
        c.SetFont(heading);
        Heading(50, -1040, "D. CONTROLLO DELL'IMPIANTO");
        c.SetFont(body);
        for (int x : {800, 1800}) {
            Heading(x, -1040, "Si");
            Heading(x + 55, -1040, "No");
            Heading(x + 120, -1040, "Nc");
        }
        // The choice is passed on unchanged, in the order of DrawThreeBoxes: 0 "Si", 1 "No", 2
        // "Nc". Unlike in SectionB, a missing answer is not turned into "No"; -1 leaves all three
        // boxes empty.
        const auto yn = [&](const auto& value, DBSTATUS status) { return v ? YesNoChoice(value, status) : -1; };
        // The font is picked row by row because a label has limited room before its boxes: 750
        // units in the left column, 800 in the right one.
        const struct {
            const char* label;
            int x, y;
            bool smallFont;
            int choice;
        } rows[] = {
            {"Per installazione interna: in locale idoneo", 50, -1080, false,
             v ? yn(v->m_IdoLocInst, v->m_IdoLocInstStatus) : -1},
            {"Per installazione esterna: generatori idonei", 50, -1120, false,
             v ? yn(v->m_GenIdonei, v->m_GenIdoneiStatus) : -1},
            {"Aperture ventilazione/aerazione libere da ostruzioni", 50, -1160, true,
             v ? yn(v->m_ApVentLib, v->m_ApVentLibStatus) : -1},
            {"Adeguate dimensioni aperture di ventilazione/aerazione", 50, -1200, true,
             v ? yn(v->m_AdApVent, v->m_AdApVentStatus) : -1},
            {"Canale da fumo o condotti di scarico idonei (esame visivo)", 1000, -1080, true,
             v ? yn(v->m_ScarIdonei, v->m_ScarIdoneiStatus) : -1},
            {"Sistema di regolazione temperatura ambiente funzionante", 1000, -1120, true,
             v ? yn(v->m_RegTempAmb, v->m_RegTempAmbStatus) : -1},
            {"Idonea tenuta dell’impianto interno e raccordi con il generatore", 1000, -1160, true,
             v ? yn(v->m_TenutaImp, v->m_TenutaImpStatus) : -1},
            {"Assenza di perdite di combustibile liquido", 1000, -1200, false,
             v ? yn(v->m_AssCombustibile, v->m_AssCombustibileStatus) : -1},
        };
        for (const auto& row : rows) {
            c.SetFont(row.smallFont ? small : body);
            c.Text(row.x, row.y, U(row.label));
            // The box column follows from the label's x: exactly 50 means the boxes at 800, any
            // other value those at 1800. Shifting a left-hand label therefore requires changing
            // this test as well.
            DrawThreeBoxes(c, row.x == 50 ? 800 : 1800, row.y, row.choice);
        }
    }

    void Generator()
    {
        c.SetFont(heading);
        // On a burner page the group's code comes from the burner, otherwise from the plant.
        Heading(50, -1250, wxString::Format("E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT %s",
                                            g ? ColumnText(g->m_Codice, g->m_CodiceStatus)
                                              : ColumnText(p.m_CodGruppo, p.m_CodGruppoStatus)));
        c.SetFont(body);
        // The installation date is the plant's on burner pages as well; without one the dots are
        // printed for writing.
        if (p.m_DataInstallazioneStatus == DBSTATUS_S_OK)
            c.Text(1500, -1250, wxString::Format("Data installazione..... %s",
                                                 FormatFormDate(p.m_DataInstallazione, p.m_DataInstallazioneStatus)));
        else
            c.Text(1500, -1250, "Data installazione...........");

        // Read once for both the identity block and the two power texts below, so they describe
        // the same generator. The identity takes the left edge of the lines at -1300, -1350 and
        // -1400, and the rest of this method fills those same lines from x 600 on.
        const CGeneratorData generator = GeneratorData(p, g);
        DrawGeneratorIdentity(c, generator, g != nullptr, -1300);

        c.SetFont(small);
        // The plant's category is the index of the box: 2 checks "Tubo/nastro radiante" at 1300.
        // Null becomes -1 and, like a number above 3, checks none.
        const int catImp = p.m_CatImpStatus == DBSTATUS_S_OK ? p.m_CatImp : -1;
        const struct {
            int x;
            const char* label;
        } groups[] = {{600, "Gruppo termico singolo"},
                      {950, "Gruppo termico modulare"},
                      {1300, "Tubo/nastro radiante"},
                      {1600, "Generatore d’aria calda"}};
        for (int i = 0; i < 4; ++i) {
            c.CheckBox(groups[i].x, -1300, catImp == i);
            c.Text(groups[i].x + 45, -1300, U(groups[i].label));
        }
        int kind = -1; // 0 traditional, 1 condensing, 2 another text
        // Case is ignored but the whole text must match, so "A Condensazione" gives 1, while a
        // longer wording that merely contains it gives 2. A null column leaves kind at -1 and all
        // three boxes empty.
        if (p.m_AltroLombStatus == DBSTATUS_S_OK) {
            const wxString text = wxString(p.m_AltroLomb).Lower();
            kind = text == "tradizionale" ? 0 : text == "a condensazione" ? 1 : 2;
        }
        const struct {
            int x;
            const char* label;
        } kinds[] = {{600, "Tradizionale"}, {900, "A condensazione"}, {1200, "Altro....................."}};
        for (int i = 0; i < 3; ++i) {
            c.CheckBox(kinds[i].x, -1350, kind == i);
            c.Text(kinds[i].x + 45, -1350, kinds[i].label);
        }
        if (kind == 2)
            c.Text(1245, -1350, wxString::Format("Altro - %s", wxString(p.m_AltroLomb)));

        c.SetFont(body);
        c.Text(600, -1400, HearthPowerText(generator));
        c.Text(1250, -1400, UsefulPowerText(generator));
    }

    void GroupChecks()
    {
        c.SetFont(body);
        // These heads share the line of the power texts and stand 60 apart, exactly above the
        // boxes DrawThreeBoxes places from 1800.
        Heading(1800, -1400, "Si");
        Heading(1860, -1400, "No");
        Heading(1920, -1400, "Nc");
        const auto yn = [&](const auto& value, DBSTATUS status) { return v ? YesNoChoice(value, status) : -1; };
        // The backflow row has a fixed -1, so the loop draws its three boxes empty; its marks are
        // added afterwards from two columns instead of one.
        const struct {
            const char* label;
            int y;
            int choice;
        } checks[] = {
            {"Dispositivi di comando e regolazione funzionanti correttamente", -1440,
             v ? yn(v->m_Dispositivi, v->m_DispositiviStatus) : -1},
            {"Dispositivi di sicurezza non manomessi e/o cortocircuitati", -1480,
             v ? yn(v->m_DispSicManomessi, v->m_DispSicManomessiStatus) : -1},
            {"Valvola di sicurezza alla sovrapressione a scarico libero", -1520, v ? yn(v->m_Valvola, v->m_ValvolaStatus) : -1},
            {"Controllato e pulito lo scambiatore lato fumi", -1560, v ? yn(v->m_Scambiatore, v->m_ScambiatoreStatus) : -1},
            {"Presenza riflusso dei prodotti della combustione", -1600, -1},
            {"Risultati controllo, secondo UNI 10389-1, conformi alla legge", -1640,
             v ? yn(v->m_UNI10389, v->m_UNI10389Status) : -1},
        };
        for (const auto& check : checks) {
            c.Text(800, check.y, check.label);
            DrawThreeBoxes(c, 1800, check.y, check.choice);
        }
        // Backflow is asked the other way round; each draught that has a value marks its own
        // box, so two marks can appear on the row.
        if (v) {
            // Swaps "Si" and "No" and leaves "Nc" and a missing value as they are. A natural
            // draught of 1 becomes 0 and marks x 1800; a forced draught of 0 becomes 1 and marks x
            // 1860. The marks go on top of the boxes, so this must run after the loop above.
            const auto inverted = [](int choice) { return choice == 0 ? 1 : choice == 1 ? 0 : choice; };
            for (const int draught : {inverted(yn(v->m_TiraggioNaturale, v->m_TiraggioNaturaleStatus)),
                                      inverted(yn(v->m_TiraggioForzato, v->m_TiraggioForzatoStatus))})
                if (draught >= 0)
                    c.CheckMark(1800 + 60 * draught, -1600);
        }
    }

    void Services()
    {
        // This block fills the left side of the band whose right side, from x 800, GroupChecks has
        // already used. The services are the plant's own flags, so they are checked on blank pages
        // too.
        c.SetFont(small);
        c.Text(50, -1450, "Servizi:");
        c.CheckBox(140, -1450, FlagSet(p.m_Riscaldamento, p.m_RiscaldamentoStatus));
        c.Text(180, -1450, "Climatizzazione invernale");
        c.CheckBox(470, -1450, FlagSet(p.m_AcquaCalda, p.m_AcquaCaldaStatus));
        c.Text(515, -1450, "Produzione ACS");

        DrawFuel(c, p, -1500, body, small);
        // The visit may be null here; the draught mode comes from the plant and only the
        // depression needs a visit.
        DrawFlue(c, p, v, -1600, -1640, body, small);
    }

    void CombustionTable()
    {
        // Ten vertical rules make eleven columns, each with its head above -1730 and its value
        // below. The cells array further down must keep the same order and x ranges.
        c.Box(50, -1690, 1980, -1790);
        c.Line(50, -1730, 1980, -1730);
        for (int x : {230, 450, 650, 750, 850, 1000, 1200, 1350, 1520, 1700})
            c.Line(x, -1690, x, -1790);

        // A value with its unit, or the placeholder when the column is null.
        const auto value = [](const wxString& text, bool known, const char* format, const char* suffix,
                              const char* placeholder) {
            // The suffix is appended after formatting so that a percent sign never enters the
            // format string, where it would start a conversion: "12.5" with "%s" and " %" gives
            // "12.5 %". Format and placeholder go through U because some contain the degree sign.
            return known ? wxString::Format(U(format), text) + suffix : U(placeholder);
        };
        const auto visit = [&](const auto& column, DBSTATUS status, const char* format, const char* suffix,
                               const char* placeholder) {
            const bool known = v && status == DBSTATUS_S_OK;
            return value(known ? wxString(column) : wxString(), known, format, suffix, placeholder);
        };
        using L = LombColumns;
        // Regional() would not do here, since its empty text does not tell whether the placeholder
        // is due. The parameter type accepts only columns of exactly 21 characters; one of another
        // length does not compile.
        const auto regional = [&](wchar_t(L::*column)[21], DBSTATUS L::*status, const char* format,
                                  const char* placeholder) {
            const bool known = lomb && lomb->*status == DBSTATUS_S_OK;
            return value(known ? wxString(lomb->*column) : wxString(), known, format, "", placeholder);
        };
        // Gives the table below a record to name its columns on, whichever kind of page this is.
        // The visit lambda tests v first, so without a visit each of these cells gets its
        // placeholder.
        const CInterventiSet& s = v ? *v : noVisit;
        const struct {
            int left, right;
            const char* header;
            wxString text;
        } cells[] = {
            {55, 225, "Modulo termico", visit(s.m_ModTermico, s.m_ModTermicoStatus, "%s", "", "..........")},
            {235, 445, "Temperatura Fumi", visit(s.m_TempFumi, s.m_TempFumiStatus, "%s °C", "", "........°C")},
            {455, 645, "Temp.Aria Comb.", visit(s.m_TempAmb, s.m_TempAmbStatus, "%s °C", "", "........°C")},
            {655, 745, "O2", visit(s.m_O2, s.m_O2Status, "%s", " %", "....%")},
            {755, 845, "CO2", visit(s.m_CO2, s.m_CO2Status, "%s", " %", "....%")},
            {855, 995, "Bacharach", visit(s.m_Bacharach, s.m_BacharachStatus, "%s", "", ".../.../...")},
            {1005, 1195, "CO fumi secchi", regional(&L::m_COSecco, &L::m_COSeccoStatus, "%s (ppm)", "......(ppm)")},
            {1205, 1345, "CO corretto", visit(s.m_CO, s.m_COStatus, "%s (ppm)", "", "......(ppm)")},
            {1355, 1515, "Portata Comb.", regional(&L::m_Portata, &L::m_PortataStatus, "%s (m3/h)", "......(m3/h)")},
            {1515, 1695, "Rend. di comb.", visit(s.m_RendCombPotNom, s.m_RendCombPotNomStatus, "%s", " %", ".........%")},
            {1705, 1975, "Rend. minimo di legge", visit(s.m_RendLegge, s.m_RendLeggeStatus, "%s", " %", "..........%")},
        };
        // Heads and values are drawn in two passes, so the font changes once and not at every
        // cell.
        c.SetFont(table);
        for (const auto& cell : cells)
            c.TextInRect(cell.left, -1695, cell.right, -1725, cell.header, kCenter | kSingleLine);
        c.SetFont(small);
        for (const auto& cell : cells)
            c.TextInRect(cell.left, -1735, cell.right, -1785, cell.text, kCenter | kBottom | kSingleLine);
    }

    // The regional yes/no results, the fuel and the electricity consumption.
    void RegionalResults()
    {
        // Only the left, bottom and right sides are drawn; the bottom edge of the combustion table
        // closes the frame at the top.
        c.Line(50, -1790, 50, -2100);
        c.Line(50, -2100, 1980, -2100);
        c.Line(1977, -1787, 1977, -2100);

        c.SetFont(small);
        using L = LombColumns;
        // Mind the two meanings of 0: in the database 0 is "no", while in the result 0 is the "Si"
        // box. A non-zero value gives 0, a stored 0 gives 1, and a null or a missing row gives -1,
        // which checks neither.
        const auto choice = [&](short L::*value, DBSTATUS L::*status) {
            return lomb && lomb->*status == DBSTATUS_S_OK ? (lomb->*value != 0 ? 0 : 1) : -1;
        };
        const struct {
            int x;
            const char* label;
            int underline; // the line that makes "<" or ">" read "less or equal", "greater or equal"; 0 none
            int boxes;
            int choice;
        } results[] = {
            {55, "Rispetta l'indice di Bacharach", 0, 390, choice(&L::m_RispettaBach, &L::m_RispettaBachStatus)},
            {650, "CO fumi secchi e senz'aria < 1.000 ppm", 945, 1100, choice(&L::m_COFumi, &L::m_COFumiStatus)},
            {1400, "Rendimento > rendimento minimo", 1535, 1800, choice(&L::m_Rendimento, &L::m_RendimentoStatus)},
        };
        for (const auto& result : results) {
            c.Text(result.x, -1800, result.label);
            // The stroke is placed by fixed coordinates under the sign inside the label, for
            // instance from 945 to 965. Changing the label, its x or the small font means
            // measuring it again.
            if (result.underline)
                c.Line(result.underline, -1825, result.underline + 20, -1825);
            c.CheckBox(result.boxes, -1800, result.choice == 0);
            c.Text(result.boxes + 40, -1800, "Si");
            c.CheckBox(result.boxes + 80, -1800, result.choice == 1);
            c.Text(result.boxes + 120, -1800, "No");
        }

        // Fuel table: heads between -1840 and -1870, then two rows of 50 down to -1970, where the
        // electricity table begins.
        for (int y : {-1840, -1870, -1920, -1970})
            c.Line(50, y, 1980, y);
        // Runs down through both tables, separating their first column; the verticals that follow
        // stop at -1970 because the electricity columns are divided differently.
        c.Line(350, -1840, 350, -2100);
        for (int x : {570, 840, 1110, 1380, 1650})
            c.Line(x, -1840, x, -1970);
        const unsigned format = kCenter | kVCenter | kSingleLine;
        Row({{55, 345, "Combustibile"},
             {355, 565, U("Unità di misura")},
             {575, 835, "Esercizio"},
             {845, 1105, "Acquisti"},
             {1115, 1375, "Scorta o lettura iniziale"},
             {1385, 1645, "Scorta o lettura finale"},
             {1655, 1975, "Consumo"}},
            -1845, -1865, format);
        // A block and not an early return, because the electricity grid below must be drawn even
        // without a regional row.
        if (lomb) {
            c.SetFont(body);
            Row({{55, 345, Regional(&L::m_Combustibile1, &L::m_Combustibile1Status)},
                 {355, 565, Regional(&L::m_Unit3, &L::m_Unit3Status)},
                 {575, 835, Regional(&L::m_Esercizio5, &L::m_Esercizio5Status)},
                 {845, 1105, Regional(&L::m_Acquisti1, &L::m_Acquisti1Status)},
                 {1115, 1375, Regional(&L::m_ScortaInit1, &L::m_ScortaInit1Status)},
                 {1385, 1645, Regional(&L::m_ScortaEnd1, &L::m_ScortaEnd1Status)},
                 {1655, 1975, Regional(&L::m_Consumo3, &L::m_Consumo3Status)}},
                -1875, -1915, format);
            Row({{55, 345, Regional(&L::m_Combustibile2, &L::m_Combustibile2Status)},
                 {355, 565, Regional(&L::m_Unit4, &L::m_Unit4Status)},
                 {575, 835, Regional(&L::m_Esercizio6, &L::m_Esercizio6Status)},
                 {845, 1105, Regional(&L::m_Acquisti2, &L::m_Acquisti2Status)},
                 {1115, 1375, Regional(&L::m_ScortaInit2, &L::m_ScortaInit2Status)},
                 {1385, 1645, Regional(&L::m_ScortaEnd2, &L::m_ScortaEnd2Status)},
                 {1655, 1975, Regional(&L::m_Consumo4, &L::m_Consumo4Status)}},
                -1925, -1965, format);
        }

        c.Line(350, -2000, 1980, -2000);
        c.Line(350, -2050, 1980, -2050);
        for (int x : {725, 1135, 1540})
            c.Line(x, -1970, x, -2100);
        // Restores the small font after the fuel values, which were written in the body font; the
        // electricity values below keep it as well.
        c.SetFont(small);
        c.TextInRect(55, -1955, 345, -2090, U("Elettricità"), format);
        Row({{355, 720, "Esercizio"},
             {730, 1130, "Lettura iniziale (kWh)"},
             {1140, 1535, "Lettura finale (kWh)"},
             {1545, 1975, "Consumo totale (kWh)"}},
            -1975, -1995, format);
        if (!lomb)
            return;
        Row({{355, 720, Regional(&L::m_Esercizio7, &L::m_Esercizio7Status)},
             {730, 1130, Regional(&L::m_LetturaInit3, &L::m_LetturaInit3Status)},
             {1140, 1535, Regional(&L::m_LetturaEnd3, &L::m_LetturaEnd3Status)},
             {1545, 1975, Regional(&L::m_Consumo5, &L::m_Consumo5Status)}},
            -2005, -2045, format);
        Row({{355, 720, Regional(&L::m_Esercizio8, &L::m_Esercizio8Status)},
             {730, 1130, Regional(&L::m_LetturaInit4, &L::m_LetturaInit4Status)},
             {1140, 1535, Regional(&L::m_LetturaEnd4, &L::m_LetturaEnd4Status)},
             {1545, 1975, Regional(&L::m_Consumo6, &L::m_Consumo6Status)}},
            -2055, -2095, format);
    }

    void SectionF()
    {
        c.SetFont(heading);
        Heading(50, -2110, "F. CHECK-LIST");
        c.SetFont(small);
        c.Text(50, -2150, U("Elenco di possibili interventi, dei quali va valutata la convenienza economica, che "
                            "qualora applicabili all’impianto, potrebbero comportare un miglioramento"));
        // The sentence ends on the line where the first two items stand, which is why those start
        // at 380 and 1100 instead of at the left margin.
        c.Text(50, -2190, "della prestazione energetica:");
        // The ticks come only from the visit: v is tested before its columns are read, and a blank
        // page shows four empty boxes.
        const struct {
            int x, y;
            const char* label;
            bool checked;
        } items[] = {
            {380, -2190, "L’adozione di valvole termostatiche sui corpi scaldanti",
             v && FlagSet(v->m_AdozValvole, v->m_AdozValvoleStatus)},
            {1100, -2190, "L’isolamento della rete di distribuzione nei locali non riscaldati",
             v && FlagSet(v->m_IsolRete, v->m_IsolReteStatus)},
            {380, -2230, "L’introduzione di un sistema di trattamento dell’acqua sanitaria e per riscaldamento, ove assente",
             v && FlagSet(v->m_IntroSistema, v->m_IntroSistemaStatus)},
            {380, -2270,
             "La sostituzione di un sistema di regolazione on/off con un sistema programmabile su più livelli di "
             "temperatura.",
             v && FlagSet(v->m_SostSistema, v->m_SostSistemaStatus)},
        };
        for (const auto& item : items) {
            c.CheckBox(item.x, item.y, item.checked);
            c.Text(item.x + 45, item.y, U(item.label));
        }
    }

    // A note of the visit in its rectangle, or the empty writing line.
    void Note(const char* label, int y, int left, int lineY, const wchar_t* value, DBSTATUS status)
    {
        // Left is where the note's text begins, to the right of its label, and lineY is the height
        // of the empty writing line. On a page without a visit the value passed is null, which
        // makes DrawNote draw that line whatever the status says.
        c.SetFont(heading);
        Heading(50, y, label);
        DrawNote(c, left, y, lineY, v ? value : nullptr, status, small);
    }

    void Closing(int index)
    {
        const CInterventiSet& s = v ? *v : noVisit;
        // Has to precede the notes, whose empty lines are drawn with the current pen.
        c.SetPen(CFormCanvas::DottedPen(kGrey));
        Note("OSSERVAZIONI:", -2320, 320, -2355, s.m_Osservazioni, s.m_OsservazioniStatus);
        Note("RACCOMANDAZIONI:", -2370, 410, -2400, s.m_Raccomandazioni, s.m_RaccomandazioniStatus);
        Note("PRESCRIZIONI:", -2420, 310, -2450, s.m_Prescrizioni, s.m_PrescrizioniStatus);

        // DrawWorkingStatement uses the font it finds, so the heading font is selected for it
        // here.
        c.SetFont(heading);
        DrawWorkingStatement(c, v, -2470);
        // Its three lines fall at -2600, -2640 and -2680, just above the date at -2720. The body
        // font is selected again afterwards for the closing lines.
        DrawDisclaimer(c, r, settings, -2600, small);
        c.SetFont(body);
        // The dotted date is for pages completed on site. A visit page prints this line only when
        // the visit has a date.
        if (!v)
            c.Text(50, -2720, "Data del presente controllo ..../...../......");
        else if (v->m_DataInterventoStatus == DBSTATUS_S_OK)
            c.Text(50, -2720, wxString::Format("Data del presente controllo %s",
                                               FormatFormDate(v->m_DataIntervento, v->m_DataInterventoStatus)));
        c.Text(1000, -2720, ArrivalText(v));
        c.Text(50, -2760, "Tecnico che ha effettuato il controllo:");
        // The index is that of the job's entry, needed because the job may supply its own
        // technician's text. The rectangle ends at -2800, where the signature labels begin.
        DrawTechnician(c, job, index, r, -2760, -2800);
        DrawSignatures(c, -2800, -2880);
    }

    // Members are initialised in this order, whatever the order of the constructor's list, and
    // none of the borrowed objects is released here.
    CFormCanvas& c;
    const CReportRecords& r;
    const CPlantsPrintJob& job;
    const CFormSettings& settings;
    const CInterventiSet* v; // the visit, intervention pages only
    const CImpiantiSet& p;
    const CBruciatoriSet* g;        // the burner, burner pages only
    const CInterventiLombSet* lomb; // the visit's regional row, when it has one
    // Stands in for the visit where there is none; read only behind v.
    const CInterventiSet noVisit{};
    // The starting value is replaced by MakeFonts before Header reads the record.
    CFormFont headingRecord{90};
    wxFont body, small, table, title, heading;
};

} // namespace

CRappControlloLomb::CRappControlloLomb(const db::CSession& session, const CPlantsPrintJob& job,
                                       const CFormSettings& settings)
    : m_session(session), m_job(job), m_settings(settings)
{
}

// Reads all data before touching the device context: when the records cannot be loaded it returns
// false and dc is unchanged. A missing regional row is no failure, and the page is drawn with
// those tables empty.
bool CRappControlloLomb::Draw(wxDC& dc, int index, bool burnerPage) const
{
    CReportRecords records;
    if (!LoadReportRecords(m_session, m_job, index, burnerPage, records))
        return false;
    // Declared outside the test so that the row lives until the page is drawn; LombPage keeps only
    // a plain pointer to it. It stays null on pages without a visit.
    std::unique_ptr<CInterventiLombSet> regional;
    if (const CInterventiSet* visit = records.Visit())
        regional = LoadRegionalRow(m_session, *visit);
    const CPageCounter counter = CountReportPage(m_session, m_job, index, records);

    CFormCanvas canvas(dc);
    // The page object is a temporary that ends with this statement, while the records, the
    // regional row and the canvas it refers to last until the method returns.
    LombPage(canvas, records, regional.get(), m_job, m_settings).Draw(counter, index);
    return true;
}

} // namespace forms
