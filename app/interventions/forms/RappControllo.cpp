/*
 * Draws the one-page energy efficiency control report, type 1, with dotted blanks where a value is
 * missing. LoadReportRecords gathers the plant and, depending on the job's mode and the page kind,
 * the visit, its maintainer and the burner; Draw stops before it touches the canvas when that
 * fails. PageDrawer then works down the page from header to signatures, and its sections share the
 * canvas with its current font and pen. The free drawing functions take their position as a
 * parameter, and several rely on the font or pen the caller selected. The y coordinates grow more
 * negative down the page.
 */
#include "interventions/forms/RappControllo.h"

#include "core/MaintenanceInterval.h"
#include "interventions/forms/FormCanvas.h"
#include "utl/Format.h"
#include "win/folders.h"

#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <memory>

namespace forms {

namespace {

// Colour of the dotted lines that stand in for missing notes in SectionG; the signature lines use
// the default dotted pen instead.
const wxColour kGrey(126, 126, 126);

// Builds a CResponsible from one family of plant columns: X is the suffix pasted onto the column
// names, so Amm reads m_CognomeAmm with m_CognomeAmmStatus, and T is the title. The initialisers
// are positional, so their order has to follow the members of CResponsible.
#define PERSON_OF(s, X, T)                                                                                          \
    CResponsible                                                                                                    \
    {                                                                                                               \
        CResponsible::T, ColumnText(s.m_Cognome##X, s.m_Cognome##X##Status),                                       \
            ColumnText(s.m_Nome##X, s.m_Nome##X##Status), ColumnText(s.m_CodFisc##X, s.m_CodFisc##X##Status),       \
            ColumnText(s.m_RagSoc##X, s.m_RagSoc##X##Status), ColumnText(s.m_PartIva##X, s.m_PartIva##X##Status),   \
            ColumnText(s.m_TipoInd##X, s.m_TipoInd##X##Status), ColumnText(s.m_Indirizzo##X, s.m_Indirizzo##X##Status), \
            ColumnText(s.m_NumCiv##X, s.m_NumCiv##X##Status), ColumnText(s.m_Comune##X, s.m_Comune##X##Status),     \
            ColumnText(s.m_Provincia##X, s.m_Provincia##X##Status)                                                  \
    }

} // namespace

// The flags are tried in a fixed order and the first one set wins: administrator, third party,
// occupant. A plant with both the administrator and the occupant flag set is therefore reported
// under the administrator. The owner needs no flag and is the fallback, so a person is always
// returned, possibly with empty texts.
CResponsible ChooseResponsible(const CImpiantiSet& s)
{
    if (FlagSet(s.m_AmmDiverso, s.m_AmmDiversoStatus))
        return PERSON_OF(s, Amm, Administrator);
    if (FlagSet(s.m_TerzoResponsabile, s.m_TerzoResponsabileStatus))
        return PERSON_OF(s, TR, ThirdParty);
    if (FlagSet(s.m_Occupante, s.m_OccupanteStatus))
        return PERSON_OF(s, Occ, Occupant);
    return PERSON_OF(s, Tit, Owner);
}

#undef PERSON_OF

// A null column counts as not set. The status has to be tested as well, because the bound value
// means nothing when the column is null.
bool FlagSet(short value, DBSTATUS status)
{
    return status == DBSTATUS_S_OK && value != 0;
}

// Fills r for one page entry and returns false when a record the page cannot do without is
// missing: the visit in intervention mode, the plant, or the burner on a burner page. A missing
// maintainer is tolerated. After a false return r may be partly filled, so the caller must not
// draw from it.
bool LoadReportRecords(const db::CSession& session, const CPlantsPrintJob& job, int index, bool burnerPage,
                       CReportRecords& r)
{
    // The burner list is checked as well as the entry count, since it is a separate public vector
    // that is indexed below and again in CountReportPage.
    if (index < 0 || index >= job.GetEntryCount() || index >= static_cast<int>(job.m_arrPageBurners.size()))
        return false;
    r.intervention = job.m_bInterventionMode;
    r.burner = burnerPage;
    // Outside intervention mode the page id is the plant itself; in intervention mode it is the
    // visit, and the plant id is replaced below by the one the visit refers to.
    long plantId = job.m_arrPageIds[index];
    if (r.intervention) {
        r.visit = std::make_unique<CInterventiSet>();
        r.visit->m_IDInterventoParam = job.m_arrPageIds[index];
        // Comparing with S_OK instead of testing for failure also rejects an empty rowset, for
        // which OLE DB returns the success code DB_S_ENDOFROWSET. A visit with a null plant id is
        // refused too, because there would be no plant to load.
        if (r.visit->OpenRowset(session) != S_OK || r.visit->MoveFirst() != S_OK ||
            r.visit->m_IDImpiantoStatus != DBSTATUS_S_OK)
            return false;
        plantId = r.visit->m_IDImpianto;
        if (r.visit->m_IDManutentoreStatus == DBSTATUS_S_OK) {
            auto maintainer = std::make_unique<CManutentoriSet>();
            maintainer->m_IDManutentoreParam = r.visit->m_IDManutentore;
            // The maintainer is handed over only once its row has been read, so a non-null
            // r.maintainer means its columns can be used. Otherwise TechnicianLine falls back to
            // the dotted line.
            if (maintainer->OpenRowset(session) == S_OK && maintainer->MoveFirst() == S_OK)
                r.maintainer = std::move(maintainer);
        }
    }
    r.plant = std::make_unique<CImpiantiSet>();
    r.plant->m_IDImpiantoParam = static_cast<LONG>(plantId);
    if (r.plant->OpenRowset(session) != S_OK || r.plant->MoveFirst() != S_OK)
        return false;
    if (burnerPage) {
        r.generator = std::make_unique<CBruciatoriSet>();
        // The parameter member named after the plant carries the burner id here: the SQL passed to
        // OpenRowset replaces the default selection, and its single placeholder is compared with
        // IDBruciatore.
        r.generator->m_IDImpiantoParam = static_cast<LONG>(job.m_arrPageBurners[index]);
        if (r.generator->OpenRowset(session, L"SELECT * FROM Bruciatori WHERE IDBruciatore = ?") != S_OK ||
            r.generator->MoveFirst() != S_OK)
            return false;
    }
    return true;
}

// Works out the numbers for "Pagina: x di y". It needs records that LoadReportRecords accepted for
// the same index, since it dereferences the plant and reads the burner list without a range check.
// Without a visit, or when the visit's group is null, CountPage is told that there is no group.
CPageCounter CountReportPage(const db::CSession& session, const CPlantsPrintJob& job, int index,
                             const CReportRecords& records)
{
    const CInterventiSet* visit = records.Visit();
    return CountPage(session, records.burner, records.intervention,
                     !visit || visit->m_IDGruppoStatus != DBSTATUS_S_OK, visit ? visit->m_IDGruppo : 0,
                     records.plant->m_IDImpianto, job.m_arrPageBurners[index]);
}

// Returns the index of the treatment box to tick, in the order of the labels in
// DrawWaterTreatment, or -1 for none. A stored 2 ticks "Filtrazione", for example. The answer
// counts only when the plant provides the service concerned, heating or hot water, so a value left
// in the visit for a service the plant lacks is not printed.
int TreatmentChoice(const CReportRecords& records, const CFormSettings& settings, bool hotWater)
{
    const CInterventiSet* v = records.Visit();
    const CImpiantiSet& p = *records.plant;
    // A stampaAcqua of 1 suppresses the answers, not the section: the labels and empty boxes are
    // still drawn.
    if (!v || settings.stampaAcqua == 1)
        return -1;
    if (hotWater)
        return FlagSet(p.m_AcquaCalda, p.m_AcquaCaldaStatus) && v->m_TrattACSStatus == DBSTATUS_S_OK ? v->m_TrattACS
                                                                                                       : -1;
    return FlagSet(p.m_Riscaldamento, p.m_RiscaldamentoStatus) && v->m_TrattRiscaldamentoStatus == DBSTATUS_S_OK
               ? v->m_TrattRiscaldamento
               : -1;
}

// Returns the last line of the disclaimer, ending either in the due date or in a dotted date. The
// date needs a visit with a date, the stampaData setting at 1 and a non-null interval on the
// plant; if one of these is missing, or a date turns out invalid, the dots are printed.
wxString RecommendedSentence(const CReportRecords& records, const CFormSettings& settings)
{
    const CInterventiSet* v = records.Visit();
    const CImpiantiSet& p = *records.plant;
    const wxString sentence = wxString::FromUTF8(
        "tempo, a provvedere alla loro risoluzione dandone notizia all’operatore incaricato. Si raccomanda un "
        "intervento manutentivo entro il ");
    if (v && v->m_DataInterventoStatus == DBSTATUS_S_OK && settings.stampaData == 1 &&
        p.m_AnniVerStatus == DBSTATUS_S_OK) {
        const COleDateTime visit = DBDateToOleDate(v->m_DataIntervento);
        if (visit.IsValid()) {
            // The customer is given the day the firm's own lists (due list, reminder, agenda)
            // hold the plant due.
            const COleDateTime due = maint::DueDate(visit, p.m_AnniVer);
            if (due.IsValid())
                return sentence + due.Format("%d/%m/%Y");
        }
    }
    return sentence + "....../......./...........";
}

// Arrival and departure are filled in independently. With an arrival but no departure, the line
// shows the arrival time, " /" and then dots; without a visit both halves are dots.
wxString ArrivalText(const CInterventiSet* v)
{
    const wxString label = wxString::FromUTF8("Orario di arrivo/partenza presso l’impianto ");
    if (!v)
        return label + "........../..........";
    const wxString arrival = FormatFormTime(v->m_OraArrivo, v->m_OraArrivoStatus);
    const wxString departure = FormatFormTime(v->m_OraPartenza, v->m_OraPartenzaStatus);
    return label + (arrival.empty() ? wxString("........../") : arrival + " /") + " " +
           (departure.empty() ? wxString("..........") : departure);
}

// The technician comes from the first source available: the job's own texts, then the visit's
// maintainer, then a dotted line. The second member of the result marks the dotted line, which
// DrawTechnician places differently.
CTechnicianLine TechnicianLine(const CPlantsPrintJob& job, int index, const CReportRecords& records)
{
    // The test is on the whole list, not on this page's entry: once the job has technician texts,
    // an empty or absent one prints the bare label and the maintainer is not consulted.
    if (!job.m_arrTechnicians.empty()) {
        wxString text = "Nome e Cognome " + job.TechnicianOf(index);
        // The first marker found decides. "P: Rossi" becomes "Nome e Cognome Rossi". Without "P:",
        // a dash keeps only what follows it, so "12 - Rossi" becomes "Rossi" and the label goes
        // too. An "A:" with neither of the others clears the whole line.
        if (text.Contains("P:"))
            text.Replace("P: ", "");
        else if (text.Contains("-"))
            text = text.AfterFirst('-').Trim(true).Trim(false);
        else if (text.Contains("A:"))
            text.clear();
        return {LimitText(text, 40), false};
    }
    if (records.Visit() && records.maintainer) {
        const CManutentoriSet& m = *records.maintainer;
        wxString text = "Nome e Cognome ";
        // Firm, first name and surname are joined, and empty parts are skipped so that they leave
        // no extra spaces between the others.
        for (const wxString& part : {ColumnText(m.m_RagSoc, m.m_RagSocStatus), ColumnText(m.m_Nome, m.m_NomeStatus),
                                     ColumnText(m.m_Cognome, m.m_CognomeStatus)})
            if (!part.empty())
                text += " " + part;
        return {text, false};
    }
    return {"Nome e Cognome ...................................................", true};
}

namespace {

// A column's text, or nothing when it is null.
std::optional<wxString> GeneratorColumn(const wchar_t* value, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return std::nullopt;
    return wxString(value);
}

} // namespace

// Identity and powers come from the burner row when there is one, otherwise from the plant's own
// columns; the two sources are not mixed, so a null burner column is not filled in from the plant.
// Null becomes an empty optional, which prints as dots, whereas a column holding an empty string
// counts as present and prints the label with nothing after it.
CGeneratorData GeneratorData(const CImpiantiSet& p, const CBruciatoriSet* g)
{
    CGeneratorData data;
    if (g) {
        data.maker = GeneratorColumn(g->m_CostruttoreGen, g->m_CostruttoreGenStatus);
        data.model = GeneratorColumn(g->m_ModelloGen, g->m_ModelloGenStatus);
        data.serial = GeneratorColumn(g->m_MatricolaGen, g->m_MatricolaGenStatus);
        data.hearthPower = GeneratorColumn(g->m_PotenzaFocGen, g->m_PotenzaFocGenStatus);
        data.usefulPower = GeneratorColumn(g->m_PotenzaTermGen, g->m_PotenzaTermGenStatus);
    } else {
        data.maker = GeneratorColumn(p.m_Costruttore, p.m_CostruttoreStatus);
        data.model = GeneratorColumn(p.m_Modello, p.m_ModelloStatus);
        data.serial = GeneratorColumn(p.m_Matricola, p.m_MatricolaStatus);
        data.hearthPower = GeneratorColumn(p.m_PotFoc, p.m_PotFocStatus);
        data.usefulPower = GeneratorColumn(p.m_PotUtile, p.m_PotUtileStatus);
    }
    return data;
}

// A stored "24" gives "Pot.term. nominale max al focolare 24 (kW)". The column is text and goes in
// as it stands, without rounding.
wxString HearthPowerText(const CGeneratorData& data)
{
    return data.hearthPower ? wxString::Format("Pot.term. nominale max al focolare %s (kW)", *data.hearthPower)
                            : wxString("Pot.term. nominale max al focolare ....... (kW)");
}

wxString UsefulPowerText(const CGeneratorData& data)
{
    return data.usefulPower ? wxString::Format("Pot.term. nominale utile %s (kW)", *data.usefulPower)
                            : wxString("Pot.term. nominale utile ....... (kW)");
}

// Prints two lines, at y and y - 40. The first starts at x 200 to leave room for the "Impianto:"
// heading, and the second stops short of x 1600, where SectionA adds the staircase and flat
// number.
void DrawPlantSite(CFormCanvas& c, const CImpiantiSet& p, int y)
{
    // A null power prints as 0, not as dots.
    const double potenza = p.m_PotenzaStatus == DBSTATUS_S_OK ? p.m_Potenza : 0.0;
    c.Text(200, y, wxString::Format("di Potenza termica nominale totale max ... %s (kW)", FormatNumber(potenza, 0)));
    // The limit applies to the finished text, so the label uses up part of it. It keeps a long
    // town name from running into the province at x 1800.
    c.Text(1000, y, LimitText(wxString::Format("sito nel Comune... %s", ColumnText(p.m_ComuneOcc, p.m_ComuneOccStatus)), 50));
    c.Text(1800, y, LimitText(wxString::Format("Prov. %s", ColumnText(p.m_ProvinciaOcc, p.m_ProvinciaOccStatus)), 11));
    c.Text(50, y - 40,
           LimitText(wxString::Format("Indirizzo... %s %s, N.%s", ColumnText(p.m_TipoIndOcc, p.m_TipoIndOccStatus),
                                      ColumnText(p.m_IndirizzoOcc, p.m_IndirizzoOccStatus),
                                      ColumnText(p.m_NumCivOcc, p.m_NumCivOccStatus)),
                     70));
    c.Text(1100, y - 40, wxString::Format("Palazzo... %s", ColumnText(p.m_Palazzo, p.m_PalazzoStatus)));
}

// Takes three lines, at y, y - 40 and y - 80. The first starts at x 450, to the right of the
// heading that SectionA prints on the same line.
void DrawResponsiblePerson(CFormCanvas& c, const CResponsible& person, int y)
{
    c.Text(450, y, wxString::Format("Cognome... %s", person.cognome));
    c.Text(1000, y, wxString::Format("Nome... %s", person.nome));
    c.Text(1500, y, wxString::Format("C.F. %s", person.codFisc));
    c.Text(50, y - 40, wxString::Format("Ragione Sociale... %s", person.ragSoc));
    c.Text(1500, y - 40, wxString::Format("P.IVA %s", person.partIva));
    c.Text(50, y - 80, wxString::Format("Indirizzo... %s %s, N.%s", person.tipoInd, person.indirizzo, person.numCiv));
    c.Text(1100, y - 80, LimitText(wxString::Format("Comune... %s", person.comune), 50));
    c.Text(1800, y - 80, LimitText(wxString::Format("Prov. %s", person.provincia), 11));
}

// Ticks the box of the title that ChooseResponsible picked. It returns one of the four titles
// listed here, so exactly one box is ticked, even for a plant with several flags set.
void DrawResponsibilityTitles(CFormCanvas& c, CResponsible::Title title, int y)
{
    const struct {
        int box;
        const char* label;
        CResponsible::Title title;
    } titles[] = {{450, "Proprietario", CResponsible::Owner},
                  {750, "Occupante", CResponsible::Occupant},
                  {1000, "Amministratore Condominio", CResponsible::Administrator},
                  {1550, "Terzo Responsabile", CResponsible::ThirdParty}};
    for (const auto& t : titles) {
        c.CheckBox(t.box, y, title == t.title);
        c.Text(t.box + 40, y, wxString::FromUTF8(t.label));
    }
}

void DrawMaintenanceFirm(CFormCanvas& c, const CFormSettings& settings, int y)
{
    wxString firm = wxString::Format("Ragione Sociale... %s", settings.ragSoc);
    // The person is added only when the first name is filled in, giving for example "Ragione
    // Sociale... Termo di Anna Bianchi"; a surname alone is not printed.
    if (!settings.nome.empty())
        firm += wxString::Format(" di %s %s", settings.nome, settings.cognome);
    c.Text(400, y, firm);
    c.Text(1500, y, wxString::Format("P.IVA %s", settings.partIva));
    c.Text(50, y - 40, wxString::Format("Indirizzo... %s %s, N.%s", settings.via, settings.indirizzo, settings.numCiv));
    c.Text(1100, y - 40, LimitText(wxString::Format("Comune... %s", settings.comune), 50));
    c.Text(1800, y - 40, LimitText(wxString::Format("Prov. %s", settings.provincia), 11));
}

// Draws the hardness on line y, with the heating treatment boxes beside it and the hot water boxes
// at hotWaterY. Without a visit the hardness is dotted and both treatment choices are -1, so the
// boxes stay empty. The small font is still selected on return.
void DrawWaterTreatment(CFormCanvas& c, const CReportRecords& r, const CFormSettings& settings, int y, int hotWaterY,
                        const wxFont& body, const wxFont& small)
{
    const CInterventiSet* v = r.Visit();
    c.SetFont(body);
    if (v)
        c.Text(50, y,
               LimitText(wxString::Format(wxString::FromUTF8("Durezza totale dell'acqua: %s (°fr)"),
                                          ColumnText(v->m_DurezzaAcqua, v->m_DurezzaAcquaStatus)),
                         40));
    else
        c.Text(50, y, wxString::FromUTF8("Durezza totale dell'acqua: ........ (°fr)"));
    c.SetFont(small);
    c.Text(600, y, "Trattamento in riscaldamento:");
    c.Text(600, hotWaterY, "Trattamento in ACS:");
    // Box positions and labels run in parallel, and their index is the value stored in the visit.
    // Reordering the labels would change the meaning of existing records.
    const int boxes[] = {970, 1190, 1340, 1520, 1750};
    const char* labels[] = {"Non richiesto", "Assente", "Filtrazione", "Addolcimento", "Condiz.chimico"};
    const int heating = TreatmentChoice(r, settings, false);
    const int hotWater = TreatmentChoice(r, settings, true);
    for (const auto& [lineY, value] : {std::pair(y, heating), std::pair(hotWaterY, hotWater)}) {
        for (int i = 0; i < 5; ++i) {
            // A choice of -1, or a stored value beyond 4, matches no index and leaves the whole
            // line unticked.
            c.CheckBox(boxes[i], lineY, value == i);
            c.Text(boxes[i] + 40, lineY, labels[i]);
        }
    }
}

// Draws the Si, No and Nc boxes for choices 0, 1 and 2, spaced 60 apart: with x at 1800 they stand
// at 1800, 1860 and 1920. Other choices, such as -1 for no answer, leave all three empty. Callers
// print the column headings themselves at matching positions.
void DrawThreeBoxes(CFormCanvas& c, int x, int y, int choice)
{
    for (int i = 0; i < 3; ++i)
        c.CheckBox(x + 60 * i, y, choice == i);
}

void DrawGeneratorIdentity(CFormCanvas& c, const CGeneratorData& data, bool burnerPage, int y)
{
    c.Text(50, y, data.maker ? wxString::Format(burnerPage ? "Fabbricante..... %s" : "Fabbricante... %s", *data.maker)
                             : wxString("Fabbricante......................"));
    c.Text(50, y - 50, data.model ? wxString::Format("Modello..... %s", *data.model)
                                  : wxString("Modello.........................."));
    c.Text(50, y - 100, data.serial ? wxString::Format("Matricola..... %s", *data.serial)
                                    : wxString("Matricola.........................."));
}

// The fuel is stored as free text, so it is matched in lower case against the known names.
// Whatever else is stored, an empty string included, ticks "Altro", and its text is printed below
// that box. A null fuel ticks nothing.
void DrawFuel(CFormCanvas& c, const CImpiantiSet& p, int y, const wxFont& body, const wxFont& small)
{
    wxString fuel;
    int fuelBox = -1; // 0 GPL, 1 natural gas, 2 gas oil, 3 other
    if (p.m_CombustibileStatus == DBSTATUS_S_OK) {
        fuel = wxString(p.m_Combustibile).Lower();
        if (fuel == "gpl")
            fuelBox = 0;
        else if (fuel == "gas di rete o naturale" || fuel == "gas di rete")
            fuelBox = 1;
        else if (fuel == "gasolio")
            fuelBox = 2;
        else
            fuelBox = 3;
    }
    c.SetFont(body);
    c.Text(50, y, "Combustibile:");
    const struct {
        int x, y;
        const char* label;
    } fuels[] = {{280, y, "GPL"}, {470, y, "Gas naturale"}, {280, y - 50, "Gasolio"}, {470, y - 50, "Altro......"}};
    for (int i = 0; i < 4; ++i) {
        c.CheckBox(fuels[i].x, fuels[i].y, fuelBox == i);
        c.Text(fuels[i].x + 45, fuels[i].y, fuels[i].label);
    }
    // The text printed here is the lower-cased copy used for the comparison, not the spelling
    // stored in the plant. It goes 30 below the second row of boxes, so the caller has to leave
    // that space free.
    if (fuelBox == 3) {
        c.SetFont(small);
        c.Text(515, y - 80, LimitText(fuel, 20));
    }
}

// The draught type belongs to the plant and is printed even without a visit; the flue depression
// is a reading taken on the visit and turns to dots without one.
void DrawFlue(CFormCanvas& c, const CImpiantiSet& p, const CInterventiSet* v, int y, int depressionY,
              const wxFont& body, const wxFont& small)
{
    int flue = -1;
    // Only "naturale", in whatever case, counts as natural; another non-null text ticks "Forzata".
    // Null leaves -1 and both boxes empty.
    if (p.m_TiraggioStatus == DBSTATUS_S_OK)
        flue = wxString(p.m_Tiraggio).Lower() == "naturale" ? 0 : 1;
    c.SetFont(small);
    c.Text(50, y, wxString::FromUTF8("Modalità di evacuazione fumi:"));
    c.CheckBox(440, y, flue == 0);
    c.Text(485, y, "Naturale");
    c.CheckBox(600, y, flue == 1);
    c.Text(645, y, "Forzata");
    c.SetFont(body);
    if (v && v->m_DepressioneFumoStatus == DBSTATUS_S_OK)
        c.Text(50, depressionY,
               LimitText(wxString::Format("Depressione nel canale da fumo... %s (Pa)",
                                          ColumnText(v->m_DepressioneFumo, v->m_DepressioneFumoStatus)),
                         54));
    else
        c.Text(50, depressionY, "Depressione nel canale da fumo ...................(Pa)");
}

// Prints the note on one line, cut with an ellipsis at x 1980, or rules a line at lineY when there
// is no note. The line uses the pen the caller selected. The font is changed only when there is a
// text, so callers must select their own font again afterwards.
void DrawNote(CFormCanvas& c, int left, int y, int lineY, const wchar_t* value, DBSTATUS status, const wxFont& small)
{
    if (value && status == DBSTATUS_S_OK) {
        c.SetFont(small);
        c.TextInRect(left, y, 1980, y - 45, wxString(value), kSingleLine | kWordBreak | kEndEllipsis);
    } else {
        c.Line(left, lineY, 1980, lineY);
    }
}

// Prints three lines in the caller's font, the last one with the two boxes. It switches to the
// solid pen and leaves it selected.
void DrawWorkingStatement(CFormCanvas& c, const CInterventiSet* v, int y)
{
    c.Text(50, y, wxString::FromUTF8("Il tecnico dichiara, in riferimento ai punti A,B,C,D,E (sopra menzionati), "
                                     "che l’apparecchio può essere messo in servizio ed usato"));
    c.Text(50, y - 40, wxString::FromUTF8("normalmente ai fini dell’efficienza energetica senza compromettere la "
                                          "sicurezza delle persone, degli animali e dei beni."));
    c.Text(50, y - 80, wxString::FromUTF8("L’impianto può funzionare"));
    // SectionG arrives here with the grey dotted pen of the note lines still selected.
    c.SetPen(CFormCanvas::SolidPen());
    // Without this test a null answer could be taken for a No. When the answer is unknown, both
    // boxes stay empty.
    const bool known = v && v->m_FunzionanteStatus == DBSTATUS_S_OK;
    c.CheckBox(450, y - 85, known && v->m_Funzionante != 0);
    c.Text(495, y - 85, "Si");
    c.CheckBox(550, y - 85, known && v->m_Funzionante == 0);
    c.Text(595, y - 85, "No");
}

// The three lines form one running text: the second ends in "entro breve" and the sentence from
// RecommendedSentence carries on with "tempo, ...". Changing the wording of one means checking the
// other.
void DrawDisclaimer(CFormCanvas& c, const CReportRecords& r, const CFormSettings& settings, int y, const wxFont& small)
{
    c.SetFont(small);
    c.Text(50, y, wxString::FromUTF8("Il tecnico declina altresì ogni responsabilità per sinistri a persone, "
                                     "animali o cose derivanti da manomissioni dell’impianto o dell’apparecchio "
                                     "da parte di terzi,"));
    c.Text(50, y - 40, wxString::FromUTF8("ovvero da carenza di manutenzione successiva. In presenza di carenze "
                                          "riscontrate e non eliminate, il responsabile dell’impianto si impegna, "
                                          "entro breve"));
    c.Text(50, y - 80, RecommendedSentence(r, settings));
}

void DrawTechnician(CFormCanvas& c, const CPlantsPrintJob& job, int index, const CReportRecords& r, int y, int bottom)
{
    const CTechnicianLine line = TechnicianLine(job, index, r);
    // The dotted line has a fixed length and is drawn as it is. A real name can be long, so it is
    // confined to a rectangle ending at x 2000 and cut there with an ellipsis.
    if (line.placeholder)
        c.Text(600, y, line.text);
    else
        c.TextInRect(600, y, 2000, bottom, line.text, kSingleLine | kEndEllipsis);
}

// The labels keep the caller's font. The dotted pen stays selected on return, which suits its
// place as the last thing drawn on the page.
void DrawSignatures(CFormCanvas& c, int y, int lineY)
{
    c.Text(50, y, "Firma leggibile del tecnico");
    c.Text(1000, y, "Firma leggibile, per presa visione, del responsabile dell'impianto");
    c.SetPen(CFormCanvas::DottedPen());
    c.Line(50, lineY, 800, lineY);
    c.Line(1000, lineY, 1900, lineY);
}

namespace {

// Draws one report page, a method per section. It holds references and raw pointers into the
// records, the job and the settings, so these have to outlive it; Draw keeps the records beside it
// on the stack. MakeFonts must run first, and the sections are meant to run in page order because
// pen changes carry over from one to the next.
class PageDrawer {
public:
    // Dereferences the plant, so LoadReportRecords must have succeeded. The visit pointer stays
    // null outside intervention mode, and the burner pointer stays null on pages of small plants;
    // the sections test these two pointers rather than the mode.
    PageDrawer(CFormCanvas& canvas, const CReportRecords& r, const CPlantsPrintJob& job, const CFormSettings& settings,
               CRappControllo::Layout layout)
        : c(canvas), r(r), job(job), settings(settings), logo(layout == CRappControllo::Layout::Logo),
          v(r.intervention ? r.visit.get() : nullptr), p(*r.plant), g(r.burner ? r.generator.get() : nullptr)
    {
    }

    // The logo layout takes a smaller title, 40 against 45: there the title starts at x 500, to
    // the right of the picture, instead of at the left margin.
    void MakeFonts()
    {
        CFormFont record(100);
        base = c.CreateFont(record);
        small = c.CreateFont(record.SetHeight(35));
        title = c.CreateFont(record.SetHeight(logo ? 40 : 45).SetWeight(700));
        heading = c.CreateFont(record.SetHeight(36));
    }

    // Prints the form's name and the page number. The plain layout returns early; the logo layout
    // is about 50 deeper, which the sections below make up for with their offset d.
    void Header(const CPageCounter& counter, const wxString& logoFile)
    {
        const wxString page = wxString::Format("Pagina: %d di %d", counter.page, counter.count);
        if (!logo) {
            c.SetFont(base);
            c.TextInRect(50, -30, 1950, -60, "ALLEGATO II ( Art. 2 )", kSingleLine | kRight | kVCenter);
            c.SetFont(title);
            c.TextInRect(50, -60, 1700, -110,
                         "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA TIPO 1 ( gruppi termici )", kSingleLine);
            c.SetFont(base);
            c.TextInRect(1750, -90, 2000, -140, page, kSingleLine | kEndEllipsis);
            return;
        }
        if (!logoFile.empty() && wxFileName::FileExists(logoFile)) {
            wxLogNull quiet; // a file that is no image just leaves the corner empty
            wxImage image;
            // wxBITMAP_TYPE_ANY tries the registered image handlers, so the contents decide the
            // format and not the file's extension. The picture is placed in a fixed rectangle
            // whatever its own size.
            if (image.LoadFile(logoFile, wxBITMAP_TYPE_ANY) && image.IsOk())
                c.Image(image, 50, -30, 385, -195);
        }
        c.SetFont(base);
        c.TextInRect(1600, -50, 1950, -100, "ALLEGATO II ( Art. 2 )", kSingleLine | kRight | kVCenter);
        c.SetFont(title);
        c.TextInRect(500, -50, 1650, -100, "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA", kSingleLine);
        c.TextInRect(500, -100, 1950, -150, "TIPO 1 ( gruppi termici )", kSingleLine);
        c.SetFont(base);
        c.TextInRect(1750, -120, 2000, -170, page, kSingleLine | kEndEllipsis);
    }

    void SectionA()
    {
        // Moves the section down in the logo layout to clear the taller header. The shift shrinks
        // from section to section, 50 here, then 40, 20 and 10, by narrowing the gaps between
        // them; from section E on, both layouts use the same positions.
        const int d = logo ? -50 : 0;
        c.SetFont(heading);
        c.Text(50, -150 + d, "A. DATI IDENTIFICATIVI");
        c.SetFont(base);
        c.Text(600, -150 + d, wxString::Format("Codice catasto......... %s", ColumnText(p.m_CodCat, p.m_CodCatStatus)));
        c.SetFont(heading);
        c.Text(50, -190 + d, "Impianto:");
        c.SetFont(base);
        DrawPlantSite(c, p, -190 + d);
        // Completes the second line of DrawPlantSite, which that function prints 40 below the y it
        // is given: -190 - 40 = -230.
        c.Text(1600, -230 + d, wxString::Format("Scala %s", ColumnText(p.m_Scala, p.m_ScalaStatus)));
        c.Text(1800, -230 + d, wxString::Format("Interno %s", ColumnText(p.m_InternoOcc, p.m_InternoOccStatus)));
        c.SetFont(heading);
        c.Text(50, -270 + d, "Responsabile dell'impianto:");

        const CResponsible person = ChooseResponsible(p);
        c.SetFont(base);
        DrawResponsiblePerson(c, person, -270 + d);

        // This pen serves the sections that follow as well: none of them selects another before
        // SectionG, so the frame and columns of the combustion table depend on this call.
        c.SetPen(CFormCanvas::SolidPen());
        c.SetFont(heading);
        c.Text(50, -400 + d, "Titolo di responsabilità:");
        c.SetFont(base);
        DrawResponsibilityTitles(c, person.title, -400 + d);

        c.SetFont(heading);
        c.Text(50, -450 + d, "Impresa manutentrice:");
        c.SetFont(base);
        DrawMaintenanceFirm(c, settings, -450 + d);
    }

    // Four documents, two per side, with Si and No boxes only. The answers come from the visit;
    // without one all the boxes stay empty.
    void SectionB()
    {
        const int d = logo ? -40 : 0;
        c.SetFont(heading);
        c.Text(50, -550 + d, "B. DOCUMENTAZIONE TECNICA A CORREDO");
        c.SetFont(base);
        for (int x : {850, 1800})
            c.Text(x, -550 + d, "Si");
        for (int x : {950, 1900})
            c.Text(x, -550 + d, "No");
        struct Row {
            const char* label;
            int x, y, yes, no;
            int choice;
        };
        // This section has no Nc box, so a result of 0 ticks Si and whatever else YesNoChoice
        // returns ticks No. Only a missing visit gives -1 and leaves both boxes empty.
        const auto choice = [&](int yesNo) { return v ? (yesNo == 0 ? 0 : 1) : -1; };
        const Row rows[] = {
            {"Dichiarazione di Conformità presente", 50, -600, 850, 950, v ? choice(YesNoChoice(v->m_DichConf, v->m_DichConfStatus)) : -1},
            {"Libretto impianto presente", 50, -650, 850, 950, v ? choice(YesNoChoice(v->m_LibImp, v->m_LibImpStatus)) : -1},
            {"Libretti uso/manutenzione generatore presenti", 1050, -600, 1800, 1900,
             v ? choice(YesNoChoice(v->m_LibUso, v->m_LibUsoStatus)) : -1},
            {"Libretto compilato in tutte le sue parti", 1050, -650, 1800, 1900,
             v ? choice(YesNoChoice(v->m_LibCompilato, v->m_LibCompilatoStatus)) : -1},
        };
        for (const Row& row : rows) {
            c.Text(row.x, row.y + d, wxString::FromUTF8(row.label));
            c.CheckBox(row.yes, row.y + d, row.choice == 0);
            c.CheckBox(row.no, row.y + d, row.choice == 1);
        }
    }

    void SectionC()
    {
        // In the logo layout the heading moves from -720 to -740 and the two lines below it move
        // by the same 20.
        const int d = logo ? -20 : 0;
        c.SetFont(heading);
        c.Text(50, -720 + d, "C. TRATTAMENTO DELL'ACQUA");
        DrawWaterTreatment(c, r, settings, -770 + d, -820 + d, base, small);
    }

    // Eight checks in two columns of four, with Si, No and Nc boxes to the right of each column.
    void SectionD()
    {
        const int d = logo ? -10 : 0;
        c.SetFont(heading);
        c.Text(50, -870 + d, "D. CONTROLLO DELL'IMPIANTO");
        c.SetFont(base);
        for (int x : {800, 1800}) {
            c.Text(x, -870 + d, "Si");
            // The headings stand at 0, 55 and 120 from x, close to the boxes that DrawThreeBoxes
            // puts at 0, 60 and 120. Moving one set means moving the other.
            c.Text(x + 55, -870 + d, "No");
            c.Text(x + 120, -870 + d, "Nc");
        }
        struct Row {
            const char* label;
            int x, y;
            bool smallFont;
            int choice;
        };
        // The test of v in here does not make the calls below safe to shorten: their arguments
        // read v->m_... before the lambda runs, so the outer "v ?" in each row is what prevents a
        // null dereference.
        const auto yn = [&](const auto& value, DBSTATUS status) { return v ? YesNoChoice(value, status) : -1; };
        const Row rows[] = {
            {"Per installazione interna: in locale idoneo", 50, -920, false,
             v ? yn(v->m_IdoLocInst, v->m_IdoLocInstStatus) : -1},
            {"Per installazione esterna: generatori idonei", 50, -970, false,
             v ? yn(v->m_GenIdonei, v->m_GenIdoneiStatus) : -1},
            {"Aperture ventilazione/aerazione libere da ostruzioni", 50, -1020, true,
             v ? yn(v->m_ApVentLib, v->m_ApVentLibStatus) : -1},
            {"Adeguate dimensioni aperture di ventilazione/aerazione", 50, -1070, true,
             v ? yn(v->m_AdApVent, v->m_AdApVentStatus) : -1},
            {"Canale da fumo o condotti di scarico idonei (esame visivo)", 1000, -920, true,
             v ? yn(v->m_ScarIdonei, v->m_ScarIdoneiStatus) : -1},
            {"Sistema di regolazione temperatura ambiente funzionante", 1000, -970, true,
             v ? yn(v->m_RegTempAmb, v->m_RegTempAmbStatus) : -1},
            {"Assenza di perdite di combustibile liquido", 1000, -1020, false,
             v ? yn(v->m_AssCombustibile, v->m_AssCombustibileStatus) : -1},
            {"Idonea tenuta dell’impianto interno e raccordi con il generatore", 1000, -1070, true,
             v ? yn(v->m_TenutaImp, v->m_TenutaImpStatus) : -1},
        };
        for (const Row& row : rows) {
            c.SetFont(row.smallFont ? small : base);
            c.Text(row.x, row.y + d, wxString::FromUTF8(row.label));
            // The label's x tells the column: rows at 50 get their boxes at 800, the others at
            // 1800. A row placed at a different x would land in the right-hand group.
            DrawThreeBoxes(c, row.x == 50 ? 800 : 1800, row.y + d, row.choice);
        }
    }

    // Draws the generator's identity on the left and its type, powers and six checks on the right.
    // The left side below -1350 is left free for Services, which fills it next.
    void SectionE()
    {
        c.SetFont(heading);
        // The unit code follows the page kind: the burner's own code on a burner page, the plant's
        // otherwise.
        c.Text(50, -1150,
               wxString::Format("E. CONTROLLO E VERIFICA ENERGETICA DEL GRUPPO TERMICO GT %s",
                                g ? ColumnText(g->m_Codice, g->m_CodiceStatus) : ColumnText(p.m_CodGruppo, p.m_CodGruppoStatus)));
        c.SetFont(base);
        if (p.m_DataInstallazioneStatus == DBSTATUS_S_OK)
            c.Text(1500, -1150, wxString::Format("Data installazione..... %s",
                                                 FormatFormDate(p.m_DataInstallazione, p.m_DataInstallazioneStatus)));
        else
            c.Text(1500, -1150, "Data installazione...........");

        const CGeneratorData generator = GeneratorData(p, g);
        DrawGeneratorIdentity(c, generator, g != nullptr, -1200);

        // The category is used directly as an index into the four boxes below, so 1 ticks "Gruppo
        // termico modulare". Null becomes -1 and ticks none.
        const int catImp = p.m_CatImpStatus == DBSTATUS_S_OK ? p.m_CatImp : -1;
        const struct {
            int x, y;
            const char* label;
        } groups[] = {{800, -1200, "Gruppo termico singolo"},
                      {1300, -1200, "Gruppo termico modulare"},
                      {800, -1250, "Tubo / nastro radiante"},
                      {1300, -1250, "Generatore d’aria calda"}};
        for (int i = 0; i < 4; ++i) {
            c.CheckBox(groups[i].x, groups[i].y, catImp == i);
            c.Text(groups[i].x + 45, groups[i].y, wxString::FromUTF8(groups[i].label));
        }
        c.Text(800, -1300, HearthPowerText(generator));
        c.Text(1480, -1300, UsefulPowerText(generator));
        c.Text(1800, -1350, "Si");
        c.Text(1860, -1350, "No");
        c.Text(1920, -1350, "Nc");

        const auto yn = [&](const auto& value, DBSTATUS status) { return v ? YesNoChoice(value, status) : -1; };
        // Swaps Si and No and passes Nc and "no answer" through. It is needed for the backflow
        // row, whose label asks about the presence of a fault: a column answered Si, meaning the
        // draught is in order, has to appear as No.
        const auto inverted = [](int choice) { return choice == 0 ? 1 : choice == 1 ? 0 : choice; };
        const struct {
            const char* label;
            int y;
            int choice;
        } checks[] = {
            {"Dispositivi di comando e regolazione funzionanti correttamente", -1390,
             v ? yn(v->m_Dispositivi, v->m_DispositiviStatus) : -1},
            {"Dispositivi di sicurezza non manomessi e/o cortocircuitati", -1440,
             v ? yn(v->m_DispSicManomessi, v->m_DispSicManomessiStatus) : -1},
            {"Valvola di sicurezza alla sovrapressione a scarico libero", -1490, v ? yn(v->m_Valvola, v->m_ValvolaStatus) : -1},
            {"Controllato e pulito lo scambiatore lato fumi", -1540, v ? yn(v->m_Scambiatore, v->m_ScambiatoreStatus) : -1},
            {"Presenza riflusso dei prodotti della combustione", -1590,
             v ? inverted(yn(v->m_TiraggioNaturale, v->m_TiraggioNaturaleStatus)) : -1},
            {"Risultati controllo, secondo UNI 10389-1, conformi alla legge", -1640,
             v ? yn(v->m_UNI10389, v->m_UNI10389Status) : -1},
        };
        for (const auto& check : checks) {
            c.Text(800, check.y, wxString::FromUTF8(check.label));
            DrawThreeBoxes(c, 1800, check.y, check.choice);
        }
        // Backflow: the forced draught marks its box too, so two marks can appear.
        if (v) {
            // For example, natural answered Si and forced answered No become No and Si: the loop
            // above has ticked the box at 1860, and this adds a mark at 1800. With no answer for
            // the forced draught the result is negative and nothing is added.
            const int forced = inverted(yn(v->m_TiraggioForzato, v->m_TiraggioForzatoStatus));
            if (forced >= 0)
                c.CheckMark(1800 + 60 * forced, -1590);
        }
    }

    // Fills the left side beside the checks of section E with the plant's services, fuel and flue.
    // Services and fuel come from the plant, so they are printed without a visit too; only the
    // flue depression depends on one.
    void Services()
    {
        c.SetFont(small);
        c.CheckBox(50, -1390, FlagSet(p.m_Riscaldamento, p.m_RiscaldamentoStatus));
        c.Text(95, -1390, "Climatizzazione invernale");
        c.CheckBox(470, -1390, FlagSet(p.m_AcquaCalda, p.m_AcquaCaldaStatus));
        c.Text(515, -1390, "Produzione ACS");

        // The fuel block reaches down to the free text at -1470 - 80 = -1550, which leaves 40
        // before the flue line at -1590.
        DrawFuel(c, p, -1470, base, small);
        DrawFlue(c, p, v, -1590, -1640, base, small);
    }

    // Draws a framed table of nine readings, headers above values. Without a visit the values turn
    // into dotted blanks, so the frame and the headers are the same in both cases.
    void CombustionTable()
    {
        c.Box(50, -1690, 1980, -1850);
        // Eight dividers make nine columns. The cells below repeat these positions with a margin
        // of 5, for example 255 to 495 between the lines at 250 and 500, so a moved divider needs
        // its two neighbouring cells changed as well.
        for (int x : {250, 500, 700, 900, 1150, 1350, 1550, 1800})
            c.Line(x, -1690, x, -1850);
        const auto text = [&](const wchar_t* value, DBSTATUS status) {
            return status == DBSTATUS_S_OK ? wxString(value) : wxString();
        };
        struct Cell {
            const char* header;
            unsigned format;
            int left, right;
            bool smallFont;
            wxString value; // empty: the blank text
            const char* blank;
            int valueRight;
        };
        // Adds the unit only to a value that exists. An empty value has to stay empty, because
        // that is what selects the dotted blank below; otherwise a missing temperature would print
        // as a lone unit.
        const auto fmt = [](const char* f, const wxString& value) {
            return value.empty() ? wxString() : wxString::Format(wxString::FromUTF8(f), value);
        };
        // A flue temperature stored as "120" prints "120 °C", and a null one prints the dots with
        // the unit. Readings passed without fmt, such as O2 and CO2, print as stored, and their
        // percent sign appears only in the blank. "Modulo termico" has an empty blank, so its cell
        // stays bare when the value is missing.
        const Cell cells[] = {
            {"Temperatura Fumi", kCenter | kWordBreak, 55, 245, false, v ? fmt("%s °C", text(v->m_TempFumi, v->m_TempFumiStatus)) : wxString(),
             ".............°C", 245},
            {"Temp.Aria comburente", kCenter | kWordBreak, 255, 495, false,
             v ? fmt("%s °C", text(v->m_TempAmb, v->m_TempAmbStatus)) : wxString(), "................°C", 495},
            {"O2", kCenter, 505, 695, false, v ? text(v->m_O2, v->m_O2Status) : wxString(), "..............%", 695},
            {"CO2", kCenter, 705, 895, false, v ? text(v->m_CO2, v->m_CO2Status) : wxString(), "..............%", 895},
            {"Bacharach", kCenter, 905, 1145, false, v ? text(v->m_Bacharach, v->m_BacharachStatus) : wxString(),
             "...../...../....", 1145},
            {"CO corretto", kCenter | kWordBreak, 1155, 1345, false, v ? fmt("%s (ppm)", text(v->m_CO, v->m_COStatus)) : wxString(),
             "..........(ppm)", 1345},
            {"Rendimento di combustione", kCenter | kWordBreak, 1355, 1545, true,
             v ? text(v->m_RendCombPotNom, v->m_RendCombPotNomStatus) : wxString(), "..............%", 1545},
            {"Rendimento minimo di legge", kCenter | kWordBreak, 1555, 1795, true,
             v ? text(v->m_RendLegge, v->m_RendLeggeStatus) : wxString(), ".................%", 1795},
            {"Modulo termico", kCenter | kWordBreak, 1805, 1975, false,
             v ? text(v->m_ModTermico, v->m_ModTermicoStatus) : wxString(), "", 1995},
        };
        for (const Cell& cell : cells) {
            c.SetFont(cell.smallFont ? small : base);
            c.TextInRect(cell.left, -1700, cell.right, -1815, wxString::FromUTF8(cell.header), cell.format);
        }
        c.SetFont(base);
        // A second pass, so that all values use the base font: the headers of the two efficiency
        // columns are set in the small one.
        for (const Cell& cell : cells) {
            const wxString value = cell.value.empty() ? wxString::FromUTF8(cell.blank) : cell.value;
            c.TextInRect(cell.left, -1800, cell.valueRight, -1845, value, kCenter);
        }
    }

    // Lists four possible improvements with one box each. The list starts on the line where the
    // introduction ends, -1970, to the right of its last words.
    void SectionF()
    {
        c.SetFont(heading);
        c.Text(50, -1870, "F. CHECK-LIST");
        c.SetFont(small);
        c.Text(50, -1920,
               wxString::FromUTF8("Elenco di possibili interventi, dei quali va valutata la convenienza economica, che "
                                  "qualora applicabili all’impianto, potrebbero comportare un miglioramento"));
        c.Text(50, -1970, "della prestazione energetica:");
        const struct {
            int y;
            const char* label;
            bool smallFont;
            bool checked;
        } items[] = {
            {-1970, "L’adozione di valvole termostatiche sui corpi scaldanti", false,
             v && FlagSet(v->m_AdozValvole, v->m_AdozValvoleStatus)},
            {-2020, "L’isolamento della rete di distribuzione nei locali non riscaldati", false,
             v && FlagSet(v->m_IsolRete, v->m_IsolReteStatus)},
            {-2070, "L’introduzione di un sistema di trattamento dell’acqua sanitaria e per riscaldamento, ove assente",
             false, v && FlagSet(v->m_IntroSistema, v->m_IntroSistemaStatus)},
            {-2120,
             "La sostituzione di un sistema di regolazione on/off con un sistema programmabile su più livelli di "
             "temperatura.",
             true, v && FlagSet(v->m_SostSistema, v->m_SostSistemaStatus)},
        };
        for (const auto& item : items) {
            c.SetFont(item.smallFont ? small : base);
            c.CheckBox(500, item.y, item.checked);
            c.Text(545, item.y, wxString::FromUTF8(item.label));
        }
    }

    // Prints the three notes, the technician's statement, the disclaimer, the date and times, and
    // the signatures. The index is needed only to find this page's technician text in the job.
    void SectionG(int index)
    {
        // Has to precede the notes, because DrawNote rules its blank line with the current pen.
        c.SetPen(CFormCanvas::DottedPen(kGrey));
        c.SetFont(heading);
        c.Text(50, -2170, "OSSERVAZIONI:");
        // Without a visit a null text and a null status are passed, so DrawNote takes the same
        // path as for an empty column and rules the line.
        DrawNote(c, 320, -2170, -2205, v ? v->m_Osservazioni : nullptr, v ? v->m_OsservazioniStatus : DBSTATUS_S_ISNULL, small);
        // DrawNote may have left the small font selected, so the heading font is chosen again
        // before each title.
        c.SetFont(heading);
        c.Text(50, -2220, "RACCOMANDAZIONI:");
        DrawNote(c, 410, -2220, -2250, v ? v->m_Raccomandazioni : nullptr,
                 v ? v->m_RaccomandazioniStatus : DBSTATUS_S_ISNULL, small);
        c.SetFont(heading);
        c.Text(50, -2270, "PRESCRIZIONI:");
        DrawNote(c, 310, -2270, -2300, v ? v->m_Prescrizioni : nullptr, v ? v->m_PrescrizioniStatus : DBSTATUS_S_ISNULL, small);

        c.SetFont(heading);
        // Comes after the last note because it changes the pen to solid. Its lines are printed in
        // the heading font selected just above.
        DrawWorkingStatement(c, v, -2320);
        DrawDisclaimer(c, r, settings, -2450, small);
        c.SetFont(base);
        if (v)
            c.Text(50, -2600, wxString::Format("Data del presente controllo %s",
                                               FormatFormDate(v->m_DataIntervento, v->m_DataInterventoStatus)));
        else
            c.Text(50, -2600, "Data del presente controllo ..../...../......");
        // ArrivalText handles a missing visit itself, so it stays outside the branch above and
        // shares the line with the date.
        c.Text(1000, -2600, ArrivalText(v));
        c.Text(50, -2680, "Tecnico che ha effettuato il controllo:");
        DrawTechnician(c, job, index, r, -2680, -2730);
        DrawSignatures(c, -2780, -2880);
    }

private:
    CFormCanvas& c;
    const CReportRecords& r;
    const CPlantsPrintJob& job;
    const CFormSettings& settings;
    bool logo;
    // Null means the form is printed without a visit; the sections then leave answers unticked and
    // readings dotted.
    const CInterventiSet* v; // the visit, intervention mode only
    const CImpiantiSet& p;
    const CBruciatoriSet* g; // the burner, burner pages only
    // Not usable until MakeFonts has run.
    wxFont base, small, title, heading;
};

} // namespace

// The path of the logo is settled here, but whether the file exists is checked at each drawing, so
// a logo added or removed later takes effect on the next page drawn.
CRappControllo::CRappControllo(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& settings,
                               Layout layout)
    : m_session(session), m_job(job), m_settings(settings), m_layout(layout), m_logoFile(DefaultLogoFile())
{
}

wxString CRappControllo::DefaultLogoFile()
{
    return wxFileName(GetUserDataFolder("Velmora", "Brivolta"), "logo.jpg").GetFullPath();
}

// Draws one page and returns false, with nothing drawn, when the index is out of range or a needed
// record cannot be read. The records are loaded again for each call, so a page can be drawn
// repeatedly and in whatever order.
bool CRappControllo::Draw(wxDC& dc, int index, bool burnerPage) const
{
    CReportRecords records;
    if (!LoadReportRecords(m_session, m_job, index, burnerPage, records))
        return false;
    // Only after a successful load: the counter reads the plant and the burner list without checks
    // of its own.
    const CPageCounter counter = CountReportPage(m_session, m_job, index, records);

    CFormCanvas canvas(dc);
    PageDrawer page(canvas, records, m_job, m_settings, m_layout);
    page.MakeFonts();
    page.Header(counter, m_logoFile);
    page.SectionA();
    page.SectionB();
    page.SectionC();
    page.SectionD();
    page.SectionE();
    // Follows SectionE because the two share the same band of the page, Services on the left and
    // the checks on the right.
    page.Services();
    page.CombustionTable();
    page.SectionF();
    page.SectionG(index);
    return true;
}

} // namespace forms
