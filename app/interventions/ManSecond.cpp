/*
 * Shows the documentation and plant questions as rows of radios and moves the answers between them
 * and the intervention record. BuildControls gives each radio a literal id, and DoDataExchange
 * names the same ids again next to the record's columns, so the two lists have to be changed
 * together. Without a record the page is shown but exchanges nothing.
 */
#include "interventions/ManSecond.h"

#include "DdxRecord.h"
#include "core/records/InterventiSet.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

CManSecond::CManSecond() : CManPage(IDD, "Controllo Impianto", 2, 2, 9, IDC_STRIP) {}

void CManSecond::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* docs = Group(" B. DOCUMENTAZIONE TECNICA A CORREDO ");
    wxFlexGridSizer* g1 = Grid();
    // Two ids make a Si/No question; these four rows have no Nc and are exchanged through OPT2.
    Question(g1, wxString::FromUTF8("&Dichiarazione di Conformità presente.........................."), 620, 621);
    Question(g1, "&Libretto impianto presente.......................................", 622, 623);
    Question(g1, "L&ibretti uso/manutenzione generatore presenti..............", 624, 625);
    Question(g1, "Li&bretto compilato in tutte le sue parti.........................", 626, 627);
    docs->Add(g1, 0, wxEXPAND | wxALL, 4);
    main->Add(docs, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* plant = Group(" D. CONTROLLO DELL'IMPIANTO ");
    wxFlexGridSizer* g2 = Grid();
    Question(g2, "&Per installazione interna: in locale idoneo.....................", 628, 629, 630);
    Question(g2, "P&er installazione esterna: generatori idonei..................", 631, 632, 633);
    // The ids jump from 633 to 640 here, since 634 is already the id of the page's strip.
    Question(g2, "&Aperture ventilazione/aerazione libere da ostruzioni.......", 640, 641, 642);
    Question(g2, "Ade&guate dimensioni aperture ventilazione/areazione.....", 643, 644, 645);
    Question(g2, "&Canale da fumo o condotti di scarico idonei ( esame visivo )..", 646, 647, 648);
    Question(g2, "&Sistema di regolazione temperatura ambiente funzionante...", 649, 650, 651);
    Question(g2, "Asse&nza di perdite di combustibile liquido....................", 652, 653, 654);
    Question(g2, wxString::FromUTF8("Id&onea tenuta dell’impianto int. e raccordi con il generatore"), 655, 656, 657);
    plant->Add(g2, 0, wxEXPAND | wxALL, 4);
    main->Add(plant, 0, wxEXPAND);
    EndLayout(main);
}

void CManSecond::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
// The name is pasted into three members: DichConf gives m_DichConf, m_DichConfLength and
// m_DichConfStatus. The 0 in place of a third id matches the missing Nc radio.
#define OPT2(a, b, name) DDX_OleDBOptions(pDX, a, b, 0, s.m_##name, s.m_##name##Length, s.m_##name##Status, kSi, kNo, "", 2)
// Only the first id is passed, so a question's three radios need consecutive ids: OPT3(640,
// ApVentLib) covers 640, 641 and 642, in the order Si, No, Nc.
#define OPT3(a, name)                                                                                                  \
    DDX_OleDBOptions(pDX, a, a + 1, a + 2, s.m_##name, s.m_##name##Length, s.m_##name##Status, kSi, kNo, kNc, 2)
    OPT2(620, 621, DichConf);
    OPT2(622, 623, LibImp);
    OPT2(624, 625, LibUso);
    OPT2(626, 627, LibCompilato);
    OPT3(628, IdoLocInst);
    OPT3(631, GenIdonei);
    OPT3(640, ApVentLib);
    OPT3(643, AdApVent);
    OPT3(646, ScarIdonei);
    OPT3(649, RegTempAmb);
    OPT3(652, AssCombustibile);
    OPT3(655, TenutaImp);
#undef OPT2
#undef OPT3
}
