/*
 * Shows and stores the temperature test of a refrigeration circuit, with three free notes. It has
 * no columns of its own for the readings: they go into the intervention columns that the smoke
 * test page uses for its values. A check box enables the readings, and clearing it empties them.
 * DoDataExchange moves the record to and from the controls, and OnRendComb, on a click, fills the
 * fields from an earlier test if there is one.
 */
#include "interventions/ManFifthFrigo.h"

#include "core/records/InterventiSet.h"
#include "core/records/ProvaFumiSet.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {
// The readings that follow the check box; the notes, 697 to 699, are not among them and stay
// enabled.
const int kValues[] = {687, 688, 689, 690, 691, 692, 693, 694, CManFifthFrigo::IDC_NUMCIRCUITO};
}

CManFifthFrigo::CManFifthFrigo() : CManPage(IDD, "Prova Temperature", 5, 5, 30, IDC_STRIP)
{
    Bind(wxEVT_CHECKBOX, &CManFifthFrigo::OnRendComb, this, IDC_RENDCOMB);
}

void CManFifthFrigo::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* test = Group("          7. CONTROLLO DELLE TEMPERATURE DEL CIRCUITO ");
    test->Add(new wxCheckBox(this, IDC_RENDCOMB, wxString()), 0, wxALL, 3);
    auto edit = [this](int id) { return new wxTextCtrl(this, id); };
    CPageRows rows(this);
    rows.Line(wxString::FromUTF8("&Surriscaldamento ( °C )..............................."), edit(687));
    rows.Line(wxString::FromUTF8("S&ottoraffreddamento ( °C )..........................."), edit(688));
    rows.Line(wxString::FromUTF8("&Temperatura di condensazione ( °C )..............."), edit(689));
    rows.Line(wxString::FromUTF8("T&emperatura di evaporazione ( °C )................"), edit(690));
    rows.Line(wxString::FromUTF8("Temperatura  in ingresso lato esterno ( °C )......"), edit(691));
    rows.Line(wxString::FromUTF8("Temperatura in uscita lato esterno ( °C )........."), edit(692));
    rows.Line(wxString::FromUTF8("Te&mperatura in ingresso lato utenze ( °C )......."), edit(693));
    rows.Line(wxString::FromUTF8("Temperature in uiscita lato utenze ( °C )..........."), edit(694));
    rows.Line("Numero circuito.......................................", edit(IDC_NUMCIRCUITO));
    test->Add(rows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(test, 0, wxEXPAND | wxBOTTOM, 6);
    wxStaticBoxSizer* notes = Group(" NOTE ");
    CPageRows noteRows(this);
    noteRows.Line("Osse&rvazioni...........", edit(697));
    noteRows.Line("Raccoma&ndazioni.....", edit(698));
    noteRows.Line("Prescri&zioni............", edit(699));
    notes->Add(noteRows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(notes, 0, wxEXPAND);
    // Keeps the readings closed until a record with the box set is loaded or the user checks it.
    for (int id : kValues)
        FindWindow(id)->Disable();
    EndLayout(main);
}

void CManFifthFrigo::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
    DDX_OleDBCheck(pDX, IDC_RENDCOMB, s.m_RendComb, s.m_RendCombStatus);
    // Only loading changes the enabled state, and only when the column is not null.
    if (!pDX->m_bSaveAndValidate && s.m_RendCombStatus == DBSTATUS_S_OK)
        for (int id : kValues)
            FindWindow(id)->Enable(s.m_RendComb != 0);
// The names are those of the shared columns, not of the readings: VALUE(687, TempFumi) keeps the
// superheat in m_TempFumi, and 691, the inlet temperature on the outer side, goes to m_Bacharach.
// Anything that reads these columns has to know the kind of plant first. Unlike on the smoke test
// page, the last argument is TRUE whether or not the box is checked.
#define VALUE(id, name) DDX_OleDBText(pDX, id, s.m_##name, s.m_##name##Length, s.m_##name##Status, 10, TRUE)
    VALUE(687, TempFumi);
    VALUE(688, TempAmb);
    VALUE(689, O2);
    VALUE(690, CO2);
    VALUE(691, Bacharach);
    VALUE(692, CO);
    VALUE(693, NOx);
    VALUE(694, Tiraggio);
    VALUE(IDC_NUMCIRCUITO, ModTermico);
#undef VALUE
    DDX_OleDBText(pDX, 697, s.m_Osservazioni, s.m_OsservazioniLength, s.m_OsservazioniStatus, 255, TRUE);
    DDX_OleDBText(pDX, 698, s.m_Raccomandazioni, s.m_RaccomandazioniLength, s.m_RaccomandazioniStatus, 255, TRUE);
    DDX_OleDBText(pDX, 699, s.m_Prescrizioni, s.m_PrescrizioniLength, s.m_PrescrizioniStatus, 255, TRUE);
}

void CManFifthFrigo::OnRendComb(wxCommandEvent&)
{
    const bool checked = static_cast<wxCheckBox*>(FindWindow(IDC_RENDCOMB))->GetValue();
    for (int id : kValues)
        FindWindow(id)->Enable(checked);
    // Emptying the fields means that the next save does not carry readings of a test that was
    // switched off.
    if (!checked) {
        for (int id : kValues)
            static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString());
        return;
    }
    CProvaFumiSet earlier;
    // Passes 1 where the smoke test page passes 0. Because both kinds of test share the columns,
    // the wrong value could offer flue gas figures as circuit temperatures.
    SetEarlierTestParams(earlier, 1);
    // Anything but S_OK, from opening or from the first move, leaves the fields as they are.
    if (earlier.OpenRowset(m_session) != S_OK || earlier.MoveFirst() != S_OK)
        return;
    // Null and empty earlier values are skipped, so they never erase text. No check for disabled
    // fields is needed, as all nine were enabled above.
    auto put = [this](int id, const wchar_t* value, DBSTATUS status) {
        if (status == DBSTATUS_S_OK && value[0] != L'\0')
            static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(value);
    };
    // These pairs repeat the id and column pairs of DoDataExchange; a change to one list has to be
    // made in the other, or an earlier reading would land in the wrong field.
    put(687, earlier.m_TempFumi, earlier.m_TempFumiStatus);
    put(688, earlier.m_TempAmb, earlier.m_TempAmbStatus);
    put(689, earlier.m_O2, earlier.m_O2Status);
    put(690, earlier.m_CO2, earlier.m_CO2Status);
    put(691, earlier.m_Bacharach, earlier.m_BacharachStatus);
    put(692, earlier.m_CO, earlier.m_COStatus);
    put(693, earlier.m_NOx, earlier.m_NOxStatus);
    put(694, earlier.m_Tiraggio, earlier.m_TiraggioStatus);
    put(IDC_NUMCIRCUITO, earlier.m_ModTermico, earlier.m_ModTermicoStatus);
}
