/*
 * Shows five three-way checks of the flue channels and four improvement check boxes, and moves
 * them to and from the record in m_pSet. Button and box ids are the only link between the layout
 * and the exchange, so both methods must use the same numbers. Without a record the exchange does
 * nothing.
 */
#include "interventions/ManNine.h"

#include "DdxRecord.h"
#include "core/records/InterventiSet.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

CManNine::CManNine() : CManPage(IDD, "Miglioramenti", 6, 6, 30, IDC_STRIP) {}

void CManNine::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* flue = Group(" 3.  ESAME VISIVO DEI CANALI DA FUMO ");
    wxFlexGridSizer* g = Grid();
    Question(g, "&Pendenza corretta....................................................", 633, 634, 635);
    Question(g, "&Sezioni corrette.......................................................", 636, 637, 638);
    Question(g, "&Curve corrette........................................................", 639, 640, 641);
    Question(g, "&Lunghezza corretta..................................................", 642, 643, 644);
    Question(g, "&Buono stato di conservazione......................................", 645, 646, 647);
    flue->Add(g, 0, wxEXPAND | wxALL, 4);
    main->Add(flue, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* list = Group("F3.  CHECK- LIST ");
    // The texts hold typographic apostrophes and accents, hence the conversion from UTF-8 when
    // each box is made.
    const char* const texts[] = {
        "L’&adozione di valvole termostatiche sui corpi scaldanti",
        "L’&isolamento della rete di distribuzione nei locali non riscaldati",
        "L’i&ntroduzione di un sistema di trattamento dell’acqua sanitaria e per riscaldamento, ove assente",
        "La sos&tituzione di un sist. di regolazione on/off con un sist. programmabile su più livelli di temp."};
    // Box i gets id 648 + i, so the order of the texts decides the column: the first, 648, is
    // AdozValvole and the last, 651, SostSistema.
    for (int i = 0; i < 4; ++i)
        list->Add(new wxCheckBox(this, 648 + i, wxString::FromUTF8(texts[i])), 0, wxALL, 3);
    main->Add(list, 0, wxEXPAND);
    EndLayout(main);
}

void CManNine::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
// OPT3(633, Pendenza) ties buttons 633, 634 and 635 to the three members of that column.
// CManFirst::FillOutcome presets these five columns for a new intervention.
#define OPT3(a, name)                                                                                                  \
    DDX_OleDBOptions(pDX, a, a + 1, a + 2, s.m_##name, s.m_##name##Length, s.m_##name##Status, kSi, kNo, kNc, 2)
    OPT3(633, Pendenza);
    OPT3(636, Sezioni);
    OPT3(639, Curve);
    OPT3(642, Lunghezza);
    OPT3(645, BuonoStato);
#undef OPT3
    DDX_OleDBCheck(pDX, 648, s.m_AdozValvole, s.m_AdozValvoleStatus);
    DDX_OleDBCheck(pDX, 649, s.m_IsolRete, s.m_IsolReteStatus);
    DDX_OleDBCheck(pDX, 650, s.m_IntroSistema, s.m_IntroSistemaStatus);
    DDX_OleDBCheck(pDX, 651, s.m_SostSistema, s.m_SostSistemaStatus);
}
