/*
 * Shows the flue and appliance questions and exchanges them with the intervention record. Both
 * draught groups start disabled; DoDataExchange reads the plant's record and enables and exchanges
 * the one that fits its draught kind. It therefore needs m_pSet and a positive m_nIDImpianto, and
 * the radio ids in it must match those given in BuildControls.
 */
#include "interventions/ManThird.h"

#include "DdxRecord.h"
#include "core/records/ImpiantiSet.h"
#include "core/records/InterventiSet.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <memory>

CManThird::CManThird() : CManPage(IDD, "Combustione", 3, 3, 10, IDC_STRIP) {}

void CManThird::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* flue = Group(" 4. CONTROLLO EVACUAZIONE DEI PRODOTTI DELLA COMBUSTIONE  ");
    wxFlexGridSizer* g1 = Grid();
    Question(g1, "&L'apparecchio scarica in camino singolo.........................", 624, 625, 626);
    Question(g1, "L'&apparecchio scarica in canna coll. ramificata.................", 627, 628, 629);
    Question(g1, "L'a&pparecchio scarica a parete...................................", 630, 631, 632);
    // Ids 633 to 635 are the natural draught group and 636 to 638 the forced one; the loop below
    // disables these six radios.
    Question(g1, "Pe&r apparecchio a tiraggio naturale: non esistono i riflussi dei \nfumi nei locali...", 633, 634,
             635);
    Question(g1, "P&er apparecchi a tiraggio forzato: assenza di perdite dai\ncondotti di scarico...", 636, 637, 638);
    flue->Add(g1, 0, wxEXPAND | wxALL, 4);
    main->Add(flue, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* appliance = Group(" 5. CONTROLLO DELL'APPARECCHIO ( 1 - 2 ) ");
    wxFlexGridSizer* g2 = Grid();
    Question(g2, "&Ugelli del bruciatore principale e del bruciatore pilota (se esiste)\npuliti...", 639, 640, 641);
    Question(g2, "&Dispositivo rompitiraggio - antivento privo di evidenti tracce di\ndeterioramento, ossidazione e/o "
                 "corrosione...",
             642, 643, 644);
    Question(g2, "Controllato e pulito lo sca&mbiatore lato fumi..................", 645, 646, 647);
    // The ids continue at 652 after 647, because 648 is the id of the strip.
    Question(g2, "A&ccensione e funzionamento regolari..........................", 652, 653, 654);
    Question(g2, "Dispositivi di comando e re&golazione funzionanti correttamente", 655, 656, 657);
    appliance->Add(g2, 0, wxEXPAND | wxALL, 4);
    main->Add(appliance, 0, wxEXPAND);
    // The draught groups are enabled by the plant's draught kind.
    for (int id = 633; id <= 638; ++id)
        FindWindow(id)->Disable();
    EndLayout(main);
}

void CManThird::DoDataExchange(CDataExchange* pDX)
{
    // Without a plant key the draught kind cannot be looked up, so the whole exchange is left out,
    // not just the draught questions.
    if (!m_pSet || m_nIDImpianto <= 0)
        return;
    CInterventiSet& s = *m_pSet;
// Takes the first of three consecutive ids: OPT3(624, CaminoSingolo) covers 624 for Si, 625 for No
// and 626 for Nc.
#define OPT3(a, name)                                                                                                  \
    DDX_OleDBOptions(pDX, a, a + 1, a + 2, s.m_##name, s.m_##name##Length, s.m_##name##Status, kSi, kNo, kNc, 2)
    OPT3(624, CaminoSingolo);
    OPT3(627, AppCannaRamificata);
    OPT3(630, ScaricoParete);

    auto plant = std::make_unique<CImpiantiSet>();
    plant->m_IDImpiantoParam = m_nIDImpianto;
    // If the plant cannot be read or its draught kind is null, both groups stay disabled and
    // neither draught column is touched, while the other questions are still exchanged.
    if (plant->OpenRowset(m_session) == S_OK && plant->MoveFirst() == S_OK && plant->m_TiraggioStatus == DBSTATUS_S_OK) {
        // The comparison ignores case, so "Naturale" and "NATURALE" both match. Any other value
        // that is not null counts as forced draught.
        if (wxString(plant->m_Tiraggio).Lower() == "naturale") {
            for (int id = 633; id <= 635; ++id)
                FindWindow(id)->Enable();
            OPT3(633, TiraggioNaturale);
        } else {
            for (int id = 636; id <= 638; ++id)
                FindWindow(id)->Enable();
            OPT3(636, TiraggioForzato);
        }
    }
    OPT3(639, Ugelli);
    OPT3(642, Rompitiraggio);
    OPT3(645, Scambiatore);
    OPT3(652, AccFunz);
    OPT3(655, Dispositivi);
#undef OPT3
    // On loading, a branched flue question with no stored answer is preset to No (628). It follows
    // the OPT3 calls so that they cannot overwrite the preset.
    if (!pDX->m_bSaveAndValidate && s.m_AppCannaRamificataStatus != DBSTATUS_S_OK)
        static_cast<wxRadioButton*>(FindWindow(628))->SetValue(true);
}
