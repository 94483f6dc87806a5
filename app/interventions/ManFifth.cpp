/*
 * Shows and stores the combustion test of an intervention, with three free notes below it. One
 * check box governs the measured values: while it is clear they are disabled, and clearing it
 * empties them. Loading and saving both go through DoDataExchange, while OnRendComb reacts to the
 * user and can copy the values of an earlier test into the fields. The smoke number depends on the
 * plant's fuel as well, which is read from the database whenever it is needed.
 */
#include "interventions/ManFifth.h"

#include "core/records/InterventiSet.h"
#include "core/records/ProvaFumiSet.h"
#include "framework/BoundQuery.h"
#include "plants/PageRows.h"
#include "utl/DdxOleDB.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

// The fields that follow the check box. The three notes are left out, so they stay editable
// without a test.
const int kValues[] = {CManFifth::IDC_TEMPFUMI, CManFifth::IDC_TEMPAMB,      CManFifth::IDC_O2,
                       CManFifth::IDC_CO2,      CManFifth::IDC_BACHARACH,    CManFifth::IDC_CO,
                       CManFifth::IDC_NOX,      CManFifth::IDC_TIRAGGIO,     CManFifth::IDC_MODTERMICO,
                       CManFifth::IDC_RENDCOMBPOTNOM, CManFifth::IDC_RENDLEGGE};

} // namespace

CManFifth::CManFifth() : CManPage(IDD, "Prova Fumi", 5, 5, 12, IDC_STRIP)
{
    // Bound on the page by id, which works before the box exists: its command event propagates up
    // to the parent.
    Bind(wxEVT_CHECKBOX, &CManFifth::OnRendComb, this, IDC_RENDCOMB);
}

void CManFifth::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    wxStaticBoxSizer* test = Group("          7. CONTROLLO DEL RENDIMENTO DI COMBUSTIONE ");
    test->Add(new wxCheckBox(this, IDC_RENDCOMB, wxString()), 0, wxALL, 3);
    auto edit = [this](int id) { return new wxTextCtrl(this, id); };
    CPageRows rows(this);
    rows.Line(wxString::FromUTF8("&Temperatura fumi ( °C )......................"), edit(IDC_TEMPFUMI));
    rows.Line(wxString::FromUTF8("Te&mperatura aria combustione ( °C )........"), edit(IDC_TEMPAMB));
    rows.Line("&O2 ( % )..........", edit(IDC_O2)).Also("&CO2 ( % ).......", edit(IDC_CO2));
    rows.Line(wxString::FromUTF8("&Bacharach ( N°  )..............................."), edit(IDC_BACHARACH));
    rows.Line("CO ( &ppm ).......", edit(IDC_CO)).Also("NO&x ( ppm ).....", edit(IDC_NOX));
    rows.Line("Tira&ggio ( Pa )....", edit(IDC_TIRAGGIO)).Also("Mo&dulo termico...", edit(IDC_MODTERMICO));
    rows.Line("&Rendimento combustione ( % )...................", edit(IDC_RENDCOMBPOTNOM));
    rows.Line("Rendimento minimo di &legge ( % )................", edit(IDC_RENDLEGGE));
    test->Add(rows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(test, 0, wxEXPAND | wxBOTTOM, 6);

    wxStaticBoxSizer* notes = Group(" NOTE ");
    CPageRows noteRows(this);
    noteRows.Line("O&sservazioni...........", edit(IDC_OSSERVAZIONI));
    noteRows.Line("Raccoma&ndazioni.....", edit(IDC_RACCOMANDAZIONI));
    noteRows.Line("Prescri&zioni............", edit(IDC_PRESCRIZIONI));
    notes->Add(noteRows.GetSizer(), 0, wxEXPAND | wxALL, 4);
    main->Add(notes, 0, wxEXPAND);
    // The starting state matches a clear check box; a loaded record or a click then enables the
    // fields.
    for (int id : kValues)
        FindWindow(id)->Disable();
    EndLayout(main);
}

// Compares the first 50 characters without regard to case, so "GASOLIO" matches but a longer text
// such as "gasolio agricolo" does not. A failed query or a null fuel counts as not gas oil.
bool CManFifth::IsGasolio() const
{
    std::unique_ptr<db::Statement> st =
        shvw::QueryBound(m_session, "SELECT Combustibile FROM Impianti WHERE IDImpianto = ?", {m_nIDImpianto});
    if (!st || st->IsNull(0))
        return false;
    return wxString::FromUTF8(std::string(st->GetText(0))).Left(50).Lower() == "gasolio";
}

void CManFifth::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    CInterventiSet& s = *m_pSet;
    const bool store = pDX->m_bSaveAndValidate;
    DDX_OleDBCheck(pDX, IDC_RENDCOMB, s.m_RendComb, s.m_RendCombStatus);
    bool gasolio = false;
    // A null check box column leaves the enabled state as it was. For a checked test, the loop
    // first enables every value and the fuel then decides on the smoke number alone.
    if (!store && s.m_RendCombStatus == DBSTATUS_S_OK) {
        for (int id : kValues)
            FindWindow(id)->Enable(s.m_RendComb != 0);
        if (s.m_RendComb != 0) {
            gasolio = IsGasolio();
            FindWindow(IDC_BACHARACH)->Enable(gasolio);
        }
    }
    // When saving, the fuel is looked up only if the record has its plant; otherwise gasolio stays
    // false and the smoke number gets TRUE as its flag below.
    if (store && s.m_IDImpiantoStatus == DBSTATUS_S_OK)
        gasolio = IsGasolio();

    const bool checked = static_cast<wxCheckBox*>(FindWindow(IDC_RENDCOMB))->GetValue();
    // Traced: box clear gives TRUE; box checked with FumoBianco 0, the default, gives FALSE; box
    // checked with another value gives TRUE.
    const BOOL flag = !checked || GetAppProfile().GetProfileInt("Settings", "FumoBianco", 0) != 0;
    const BOOL bachFlag = gasolio ? flag : TRUE;
// One name yields the buffer, its length and its status: VALUE(IDC_O2, O2, flag) uses m_O2,
// m_O2Length and m_O2Status.
#define VALUE(id, name, f) DDX_OleDBText(pDX, id, s.m_##name, s.m_##name##Length, s.m_##name##Status, 10, f, TRUE)
    VALUE(IDC_TEMPFUMI, TempFumi, flag);
    VALUE(IDC_TEMPAMB, TempAmb, flag);
    VALUE(IDC_O2, O2, flag);
    VALUE(IDC_CO2, CO2, flag);
    VALUE(IDC_BACHARACH, Bacharach, bachFlag);
    VALUE(IDC_CO, CO, flag);
    VALUE(IDC_NOX, NOx, flag);
    VALUE(IDC_TIRAGGIO, Tiraggio, flag);
    VALUE(IDC_MODTERMICO, ModTermico, flag);
    VALUE(IDC_RENDCOMBPOTNOM, RendCombPotNom, flag);
    VALUE(IDC_RENDLEGGE, RendLegge, flag);
#undef VALUE
    DDX_OleDBText(pDX, IDC_OSSERVAZIONI, s.m_Osservazioni, s.m_OsservazioniLength, s.m_OsservazioniStatus, 255, TRUE);
    DDX_OleDBText(pDX, IDC_RACCOMANDAZIONI, s.m_Raccomandazioni, s.m_RaccomandazioniLength,
                  s.m_RaccomandazioniStatus, 255, TRUE);
    DDX_OleDBText(pDX, IDC_PRESCRIZIONI, s.m_Prescrizioni, s.m_PrescrizioniLength, s.m_PrescrizioniStatus, 255, TRUE);
    // Runs after the exchange, to blank what it may have put in the controls. With the box clear
    // the fuel is not looked up on loading, so the smoke number is blanked then too, even on a
    // gas-oil plant.
    if (!store) {
        if (s.m_RendComb != 0 && s.m_TiraggioStatus != DBSTATUS_S_OK)
            static_cast<wxTextCtrl*>(FindWindow(IDC_TIRAGGIO))->ChangeValue(wxString());
        if (!gasolio)
            static_cast<wxTextCtrl*>(FindWindow(IDC_BACHARACH))->ChangeValue(wxString());
    }
}

void CManFifth::OnRendComb(wxCommandEvent&)
{
    const bool gasolio = IsGasolio();
    const bool checked = static_cast<wxCheckBox*>(FindWindow(IDC_RENDCOMB))->GetValue();
    // Checking the box enables eleven fields on a gas-oil plant and ten on others. This has to
    // precede the copying below, which skips disabled fields.
    for (int id : kValues)
        FindWindow(id)->Enable(checked && (id != IDC_BACHARACH || gasolio));
    if (!checked) {
        for (int id : kValues)
            static_cast<wxTextCtrl*>(FindWindow(id))->ChangeValue(wxString());
        return;
    }
    // The earlier values are copied unless CombData is 1; the default 0 copies them.
    if (GetAppProfile().GetProfileInt("Settings", "CombData", 0) != 1) {
        CProvaFumiSet earlier;
        SetEarlierTestParams(earlier, 0);
        // Both calls must return exactly S_OK. With any other code the fields keep their content
        // and only the focus moves.
        if (earlier.OpenRowset(m_session) == S_OK && earlier.MoveFirst() == S_OK) {
            // Writes an earlier value only into an enabled field, which keeps a smoke number off a
            // plant without gas oil. A null or empty value leaves the field alone unless ifEmpty
            // offers a replacement.
            auto put = [this](int id, const wchar_t* value, DBSTATUS status, const wxString& ifEmpty = wxString()) {
                auto* edit = static_cast<wxTextCtrl*>(FindWindow(id));
                if (!edit->IsEnabled())
                    return;
                const wxString text = status == DBSTATUS_S_OK ? wxString(value) : wxString();
                if (!text.empty())
                    edit->ChangeValue(text);
                else if (!ifEmpty.empty())
                    edit->ChangeValue(ifEmpty);
            };
            put(IDC_TEMPFUMI, earlier.m_TempFumi, earlier.m_TempFumiStatus);
            put(IDC_TEMPAMB, earlier.m_TempAmb, earlier.m_TempAmbStatus);
            put(IDC_O2, earlier.m_O2, earlier.m_O2Status);
            put(IDC_CO2, earlier.m_CO2, earlier.m_CO2Status);
            put(IDC_BACHARACH, earlier.m_Bacharach, earlier.m_BacharachStatus);
            put(IDC_CO, earlier.m_CO, earlier.m_COStatus);
            // The one value with a replacement: an earlier test without NOx puts "-" here, but
            // when no earlier test is found nothing is written.
            put(IDC_NOX, earlier.m_NOx, earlier.m_NOxStatus, "-");
            put(IDC_TIRAGGIO, earlier.m_Tiraggio, earlier.m_TiraggioStatus);
            put(IDC_MODTERMICO, earlier.m_ModTermico, earlier.m_ModTermicoStatus);
            put(IDC_RENDCOMBPOTNOM, earlier.m_RendCombPotNom, earlier.m_RendCombPotNomStatus);
            put(IDC_RENDLEGGE, earlier.m_RendLegge, earlier.m_RendLeggeStatus);
        }
    }
    FindWindow(IDC_TEMPFUMI)->SetFocus();
}
