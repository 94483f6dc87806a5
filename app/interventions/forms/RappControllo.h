// The control report "RAPPORTO DI CONTROLLO DI EFFICIENZA ENERGETICA TIPO 1 ( gruppi
// termici )": one page per burner of a plant (or the plant itself), filled in from a visit
// (intervention mode) or blank from the plant alone, to be completed on site (plant mode).
// Two layouts: the plain one and the one with the firm's logo in the top-left corner, whose
// header differs and whose upper sections stand a little lower.
#pragma once

#include "core/records/BruciatoriSet.h"
#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiSet.h"
#include "core/records/ManutentoriSet.h"
#include "db/Session.h"
#include "interventions/forms/FormValues.h"
#include "interventions/forms/PlantsPrintJob.h"

#include <wx/font.h>
#include <wx/string.h>

#include <memory>
#include <optional>

class wxDC;

namespace forms {

class CFormCanvas;

// ---- what the control reports share ----

// Everything one page of a control report reads: the visit (intervention pages), its plant,
// the page's burner (burner pages) and the visit's maintainer when it is known.
struct CReportRecords {
    bool intervention = false;
    bool burner = false;
    std::unique_ptr<CInterventiSet> visit;
    std::unique_ptr<CImpiantiSet> plant;
    std::unique_ptr<CBruciatoriSet> generator;
    std::unique_ptr<CManutentoriSet> maintainer; // null when unknown

    // The visit on intervention pages, else null.
    const CInterventiSet* Visit() const { return intervention ? visit.get() : nullptr; }
    // The burner on burner pages, else null.
    const CBruciatoriSet* Generator() const { return burner ? generator.get() : nullptr; }
};

// Reads the records of the job's entry index. False when the index is outside the job or a
// record the page needs cannot be read (the page is then left blank). The visit's documents
// row is not required: nothing of it is printed.
bool LoadReportRecords(const db::CSession& session, const CPlantsPrintJob& job, int index, bool burnerPage,
                       CReportRecords& records);

// The page counter of the loaded page.
CPageCounter CountReportPage(const db::CSession& session, const CPlantsPrintJob& job, int index,
                             const CReportRecords& records);

// A flag column: set when it has a value other than 0.
bool FlagSet(short value, DBSTATUS status);

// The plant's responsible person, by the suffix its flags choose.
struct CResponsible {
    enum Title { Owner, Occupant, ThirdParty, Administrator };
    Title title = Owner;
    wxString cognome, nome, codFisc, ragSoc, partIva, tipoInd, indirizzo, numCiv, comune, provincia;
};
CResponsible ChooseResponsible(const CImpiantiSet& plant);

// The box of the water-treatment row (0 "Non richiesto" ... 4 "Condiz.chimico") the visit
// checks, -1 for none: only on intervention pages, not with StampaAcqua 1, and only for a
// service the plant has.
int TreatmentChoice(const CReportRecords& records, const CFormSettings& settings, bool hotWater);

// The closing sentence with the recommended date of the next maintenance, or its dotted form
// (no visit date, StampaData not 1, no AnniVer). The date is the one the due-maintenance list,
// the reminder and the agenda hold the plant due on: the shared maintenance interval.
wxString RecommendedSentence(const CReportRecords& records, const CFormSettings& settings);
// "Orario di arrivo/partenza presso l’impianto " with the visit's times or their dots.
wxString ArrivalText(const CInterventiSet* visit);

// The technician of the closing block: the job's text, the visit's maintainer or the dotted
// placeholder, which is drawn at the line's point instead of into its rectangle.
struct CTechnicianLine {
    wxString text;
    bool placeholder = false;
};
CTechnicianLine TechnicianLine(const CPlantsPrintJob& job, int index, const CReportRecords& records);

// The generator's data: the burner's columns on a burner page, the plant's on the others;
// empty where that column is null.
struct CGeneratorData {
    std::optional<wxString> maker, model, serial, hearthPower, usefulPower;
};
CGeneratorData GeneratorData(const CImpiantiSet& plant, const CBruciatoriSet* burner);
// "Pot.term. nominale max al focolare ... (kW)" and "Pot.term. nominale utile ... (kW)".
wxString HearthPowerText(const CGeneratorData& data);
wxString UsefulPowerText(const CGeneratorData& data);

// ---- the blocks both control reports draw alike; y is the block's first line ----

// The plant's power, town and address (two lines 40 apart).
void DrawPlantSite(CFormCanvas& c, const CImpiantiSet& plant, int y);
// The responsible person's names, tax codes and address (three lines 40 apart).
void DrawResponsiblePerson(CFormCanvas& c, const CResponsible& person, int y);
// The four boxes of the responsibility title, the person's checked.
void DrawResponsibilityTitles(CFormCanvas& c, CResponsible::Title title, int y);
// The maintenance firm of the settings (two lines 40 apart).
void DrawMaintenanceFirm(CFormCanvas& c, const CFormSettings& settings, int y);
// The water hardness and the treatment boxes of heating (y) and hot water (hotWaterY).
void DrawWaterTreatment(CFormCanvas& c, const CReportRecords& records, const CFormSettings& settings, int y,
                        int hotWaterY, const wxFont& body, const wxFont& small);
// Three boxes "Si", "No", "Nc" 60 apart; choice 0, 1 or 2 checks one, -1 none.
void DrawThreeBoxes(CFormCanvas& c, int x, int y, int choice);
// Fabbricante, Modello and Matricola of the generator (three lines 50 apart).
void DrawGeneratorIdentity(CFormCanvas& c, const CGeneratorData& data, bool burnerPage, int y);
// The fuel's boxes (two lines 50 apart) and another fuel's name below them.
void DrawFuel(CFormCanvas& c, const CImpiantiSet& plant, int y, const wxFont& body, const wxFont& small);
// The flue's draught mode at y and the visit's flue depression at depressionY.
void DrawFlue(CFormCanvas& c, const CImpiantiSet& plant, const CInterventiSet* visit, int y, int depressionY,
              const wxFont& body, const wxFont& small);
// A note of the visit in its rectangle, or the empty writing line when there is none.
void DrawNote(CFormCanvas& c, int left, int y, int lineY, const wchar_t* value, DBSTATUS status,
              const wxFont& small);
// The technician's statement that the plant may work, with its Si/No boxes (in the current font).
void DrawWorkingStatement(CFormCanvas& c, const CInterventiSet* visit, int y);
// The disclaimer and the recommended next maintenance (three lines 40 apart).
void DrawDisclaimer(CFormCanvas& c, const CReportRecords& records, const CFormSettings& settings, int y,
                    const wxFont& small);
// The technician's line of the closing block, its rectangle from y down to bottom.
void DrawTechnician(CFormCanvas& c, const CPlantsPrintJob& job, int index, const CReportRecords& records, int y,
                    int bottom);
// The two signature labels at y and their dotted lines at lineY.
void DrawSignatures(CFormCanvas& c, int y, int lineY);

class CRappControllo {
public:
    enum class Layout { Plain, Logo };

    CRappControllo(const db::CSession& session, const CPlantsPrintJob& job, const CFormSettings& settings,
                   Layout layout = Layout::Plain);

    // The logo layout's image; by default "logo.jpg" in the per-user data folder.
    void SetLogoFile(const wxString& file) { m_logoFile = file; }
    static wxString DefaultLogoFile();

    // Draws the page of the job's entry index on dc (logical unit 0.1 mm, see FormCanvas).
    // False, with nothing drawn, when the index is outside the job or the page's records
    // cannot be read.
    bool Draw(wxDC& dc, int index, bool burnerPage) const;

private:
    const db::CSession& m_session;
    const CPlantsPrintJob& m_job;
    const CFormSettings& m_settings;
    Layout m_layout;
    wxString m_logoFile;
};

} // namespace forms
