#include "core/WritingWindows.h"

#include "agenda/AppuntamentiView.h"
#include "interventions/CaldLomb.h"
#include "interventions/ListOut.h"
#include "interventions/ManEight.h"
#include "interventions/ManFifth.h"
#include "interventions/ManFifthFrigo.h"
#include "interventions/ManFirst.h"
#include "interventions/ManFourth.h"
#include "interventions/ManNine.h"
#include "interventions/ManOther.h"
#include "interventions/ManSecond.h"
#include "interventions/ManSeven.h"
#include "interventions/ManSixth.h"
#include "interventions/ManThird.h"
#include "interventions/ManutentoriDialog.h"
#include "interventions/ScarichiDlg.h"
#include "interventions/VisitSheet.h"
#include "plants/AmministratorePage.h"
#include "plants/ConformeDlg.h"
#include "plants/ImpExPage.h"
#include "plants/ImpFDialog.h"
#include "plants/ImpFoto.h"
#include "plants/ImpiantiView.h"
#include "plants/ImpiantoPage.h"
#include "plants/MainFrame.h"
#include "plants/OccupantePage.h"
#include "plants/ProprietarioPage.h"
#include "plants/ResponsabilePage.h"
#include "warehouse/ArticoliDialog.h"
#include "warehouse/CarichiDlg.h"
#include "warehouse/ListMov.h"
#include "warehouse/MagazzinoView.h"
#include "warehouse/UnMisDlg.h"

// The library's list (shared views), not this header: it shares the name.
#include <WritingWindows.h>

namespace {

using F = shvw::WindowFamily;
using shvw::Writer;

// The program's windows write the program's own database, whose tables Articoli, UnMis and Comuni
// are not the shared database's of the same names: the entries are marked so when registered. The
// deletes' uses here are those the windows' own in-use checks look for.
std::vector<shvw::WritingWindow> ProgramWindows()
{
    return {
        // ---- Plants: the view stores the plant sheet's record and deletes plants with what
        // hangs on them; the pages fill the record; the burners' dialog writes its own rows.
        Writer<CImpiantiView>(F::View, {{"Impianti", {}}, {"Bruciatori", {}}}, {"Impianti"}, {},
                              {{"Impianti", "IDImpianto", {}},
                               {"Bruciatori", "IDBruciatore", {}},
                               {"Interventi", "IDIntervento", {}},
                               {"InterventiF", "IDInterventoF", {}},
                               {"InterventiLomb", "IDInterventoLomb", {}},
                               {"Scarichi", "IDScarico", {}}}),
        // The plant's note, stored from the note pane as the selection moves.
        Writer<CMainFrame>(F::View, {{"Impianti", {"Note"}}}, {"Impianti"}),
        Writer<CImpiantoPage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CProprietarioPage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<COccupantePage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CResponsabilePage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CAmministratorePage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CImpExPage>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CImpFoto>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        Writer<CConformeDlg>(F::ProgramSheet, {{"Impianti", {}}}, {"Impianti"}),
        // A burner's delete leaves its visits in place: they keep the burner's key.
        Writer<CImpFDialog>(F::ProgramDialog, {{"Bruciatori", {}}}, {"Bruciatori"}, {},
                            {{"Bruciatori", "IDBruciatore", {}}}),
        // ---- Visits: the sheet writes the visit, its documentation, regional data and spare
        // parts at Finish or OK; the pages fill them; the list deletes visits.
        Writer<CVisitSheet>(F::ProgramSheet,
                            {{"Interventi", {}}, {"InterventiF", {}}, {"InterventiLomb", {}}, {"Scarichi", {}}},
                            {"Interventi", "InterventiF", "InterventiLomb", "Scarichi"},
                            {{"Interventi", "IDManutentore", "Manutentori"}, {"Interventi", "IDBruciatore", "Bruciatori"}},
                            {{"Scarichi", "IDScarico", {}}}),
        Writer<CManFirst>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManSecond>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManThird>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManFourth>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManFifth>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManFifthFrigo>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManSixth>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"},
                          {{"Interventi", "IDManutentore", "Manutentori"}}),
        Writer<CManSeven>(F::ProgramSheet, {{"InterventiF", {}}}, {"InterventiF"}),
        Writer<CManEight>(F::ProgramSheet, {{"InterventiF", {}}}, {"InterventiF"}),
        Writer<CManNine>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CManOther>(F::ProgramSheet, {{"Interventi", {}}}, {"Interventi"}),
        Writer<CScarichiDlg>(F::ProgramSheet, {{"Scarichi", {}}}, {"Scarichi"},
                             {{"Scarichi", "IDArticolo", "Articoli"}, {"Scarichi", "IDUM", "UnMis"}},
                             {{"Scarichi", "IDScarico", {}}}),
        Writer<CCaldLomb>(F::ProgramDialog, {{"InterventiLomb", {}}}, {"InterventiLomb"}),
        Writer<CListOut>(F::View, {{"Interventi", {}}, {"Articoli", {"Scarichi", "Giacenza"}}}, {"Interventi"}, {},
                         {{"Interventi", "IDIntervento", {}},
                          {"InterventiF", "IDInterventoF", {}},
                          {"InterventiLomb", "IDInterventoLomb", {}},
                          {"Scarichi", "IDScarico", {}}}),
        Writer<CManutentoriDialog>(F::ProgramDialog, {{"Manutentori", {}}}, {"Manutentori"}, {},
                                   {{"Manutentori", "IDManutentore", {{"Interventi", "IDManutentore", "interventi"}}}}),
        // ---- Warehouse.
        Writer<CMagazzinoView>(F::View,
                               {{"Articoli", {}}, {"Carichi", {}}, {"SottoCarichi", {}}}, {"Articoli"}, {},
                               {{"Articoli", "IDArticolo", {}}, {"Carichi", "IDCarico", {}},
                                {"SottoCarichi", "IDSottoCarichi", {}}}),
        Writer<CArticoliDialog>(F::ProgramDialog, {{"Articoli", {}}}, {"Articoli"}, {{"Articoli", "IDUM", "UnMis"}}),
        Writer<CCarichiDlg>(F::ProgramDialog, {{"Carichi", {}}, {"SottoCarichi", {}}}, {"Carichi", "SottoCarichi"},
                            {{"SottoCarichi", "IDArticolo", "Articoli"}, {"SottoCarichi", "IDUM", "UnMis"}},
                            {{"SottoCarichi", "IDSottoCarichi", {}}}),
        Writer<CListMov>(F::View, {{"Carichi", {}}, {"SottoCarichi", {}}}, {"Carichi"}, {},
                         {{"Carichi", "IDCarico", {}}, {"SottoCarichi", "IDSottoCarichi", {}}}),
        Writer<CUnMisDlg>(F::ProgramDialog, {{"UnMis", {}}}, {"UnMis"}, {},
                          {{"UnMis", "IDUM",
                            {{"Articoli", "IDUM", "articoli"},
                             {"SottoCarichi", "IDUM", "movimenti di magazzino"},
                             {"Scarichi", "IDUM", "movimenti di magazzino"}}}}),
        // ---- Agenda.
        Writer<CAppuntamentiView>(F::View, {{"Appuntamenti", {}}}, {"Appuntamenti"}, {},
                                  {{"Appuntamenti", "IDAppuntamento", {}}}),
    };
}

} // namespace

void RegisterProgramWritingWindows()
{
    std::vector<shvw::WritingWindow> windows = ProgramWindows();
    for (shvw::WritingWindow& window : windows)
        window.database = shvw::WindowDatabase::Program;
    shvw::RegisterWritingWindows(windows);
}
