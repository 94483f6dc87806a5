/*
 * Shows the three-way checks of the appliance and the plant and moves them between radio buttons
 * and text columns. BuildControls and DoDataExchange are tied by the button ids alone: a
 * question's three ids here must be the consecutive ids given to its column there. The check of
 * the electric lines differs, as it lives in the optional record m_pSetF and is a number, so
 * ExchangeLines handles it on its own.
 */
#include "interventions/ManFourth.h"

#include "DdxRecord.h"
#include "core/records/InterventiFSet.h"
#include "core/records/InterventiSet.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CManFourth::CManFourth() : CManPage(IDD, "Verifica Energetica", 4, 4, 11, IDC_STRIP) {}

void CManFourth::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* appliance = Group(" 5. CONTROLLO DELL'APPARECCHIO ( 2 - 2 ) ");
    wxFlexGridSizer* g1 = Grid();
    Question(g1, "&Assenza di perdite e ossidazioni dai/sui raccordi..................", 627, 628, 629);
    Question(g1, "&Valvola di sicurezza contro la sovrapressione a scarico libero...", 630, 631, 632);
    Question(g1, "Vaso di &espansione carico............................................", 633, 634, 635);
    Question(g1, "&Dispositivi di sicurezza non manomessi e/o circuitati..............", 636, 637, 638);
    Question(g1, "&Organi soggetti a sollecitazioni termiche integri e senza segni di\nusura e/o deformazioni...", 639,
             640, 641);
    Question(g1, "&Circuito aria pulito e libero da qualsiasi impedimento.............", 642, 643, 644);
    Question(g1, "&Guarnizione di accoppiamento al generatore integra..............", 645, 646, 647);
    Question(g1, "&Risultati controllo, secondo UNI 10389-1, conformi alla legge...", 651, 652, 653);
    appliance->Add(g1, 0, wxEXPAND | wxALL, 4);
    main->Add(appliance, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* plant = Group(" 6. CONTROLLO DELL'IMPIANTO ");
    wxFlexGridSizer* g2 = Grid();
    // The captions passed here are only what the user sees; DoDataExchange stores this answer as
    // "P", "N" or "Na".
    Question(g2, "Controllo assenza f&ughe di gas......................................", 654, 655, 656, kSi, kNo,
             kNc);
    Question(g2, "Veri&fica visiva coibentazione.........................................", 657, 658, 659);
    Question(g2, "Ver&ifica efficienza evacuazione fumi................................", 660, 661, 662);
    plant->Add(g2, 0, wxEXPAND | wxALL, 4);
    auto* lines = new wxBoxSizer(wxHORIZONTAL);
    lines->Add(new wxStaticText(this, IDC_LINEE_LABEL, "E&same visivo linee elettriche........................................"),
               1, wxALIGN_CENTER_VERTICAL);
    // The group flag starts a new set here; without it these buttons would join the choice of the
    // question created before them.
    lines->Add(new wxRadioButton(this, 663, kSi, wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxLEFT, 8);
    lines->Add(new wxRadioButton(this, 664, kNo), 0, wxLEFT, 8);
    lines->Add(new wxRadioButton(this, 665, kNc), 0, wxLEFT, 8);
    plant->Add(lines, 0, wxEXPAND | wxALL, 4);
    main->Add(plant, 0, wxEXPAND);
    EndLayout(main);
}

void CManFourth::OnInitDialog()
{
    CManPage::OnInitDialog();
    // Without the form F record there is nothing to load or save, so the row is cleared and
    // greyed, label included.
    if (!m_pSetF) {
        for (int id = 663; id <= 665; ++id) {
            static_cast<wxRadioButton*>(FindWindow(id))->SetValue(false);
            FindWindow(id)->Disable();
        }
        FindWindow(IDC_LINEE_LABEL)->Disable();
    }
}

// Three buttons stand for a nullable number: 663 is 1, 664 is 0, and 665 is null.
void CManFourth::ExchangeLines(CDataExchange* pDX)
{
    if (!m_pSetF)
        return;
    CInterventiFSet& f = *m_pSetF;
    auto radio = [this](int id) { return static_cast<wxRadioButton*>(FindWindow(id)); };
    if (pDX->m_bSaveAndValidate) {
        // With neither yes nor no chosen only the status changes; the old number stays in the
        // buffer but no longer counts.
        if (radio(663)->GetValue() || radio(664)->GetValue()) {
            f.m_EsameLineeElettriche = radio(663)->GetValue() ? 1 : 0;
            f.m_EsameLineeElettricheStatus = DBSTATUS_S_OK;
        } else {
            f.m_EsameLineeElettricheStatus = DBSTATUS_S_ISNULL;
        }
        return;
    }
    // The status is tested before the number, which means nothing for a null column. Any non-zero
    // number loads as yes, not just the 1 written above.
    if (f.m_EsameLineeElettricheStatus != DBSTATUS_S_OK)
        radio(665)->SetValue(true);
    else
        radio(f.m_EsameLineeElettriche != 0 ? 663 : 664)->SetValue(true);
}

void CManFourth::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
// The first id stands for the whole triple: OPT3(627, Ossidazioni, ...) covers buttons 627, 628
// and 629 and pastes the name into the value, length and status members of that column.
#define OPT3(a, name, t1, t2, t3)                                                                                      \
    DDX_OleDBOptions(pDX, a, a + 1, a + 2, s.m_##name, s.m_##name##Length, s.m_##name##Status, t1, t2, t3, 2)
    OPT3(627, Ossidazioni, kSi, kNo, kNc);
    OPT3(630, Valvola, kSi, kNo, kNc);
    OPT3(633, Vaso, kSi, kNo, kNc);
    OPT3(636, DispSicManomessi, kSi, kNo, kNc);
    OPT3(639, Organi, kSi, kNo, kNc);
    OPT3(642, CircAria, kSi, kNo, kNc);
    OPT3(645, Guarnizione, kSi, kNo, kNc);
    OPT3(651, UNI10389, kSi, kNo, kNc);
    // The codes equal those CManFirst::FillOutcome writes for a new intervention, so the two
    // places must change together.
    OPT3(654, AssFughe, "P", "N", "Na");
    OPT3(657, VerificaVisiva, "P", "N", "Na");
    OPT3(660, EffEvacFumi, "P", "N", "Na");
#undef OPT3
    ExchangeLines(pDX);
}
