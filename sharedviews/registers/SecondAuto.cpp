/*
 * Lays out a card page with a vehicle's recurring charges and moves their values between the
 * controls and the record in m_pSet. SpinEdit builds each number field as an edit and a spin
 * button that follow each other through events, while DoDataExchange exchanges just the edits with
 * the record. OnInitDialog gives the spin buttons their starting positions, and the account row is
 * left to m_conto. Without a record both of these methods do nothing, so m_pSet has to be assigned
 * before the page is initialised.
 */
#include "registers/SecondAuto.h"

#include "ComboBoxExExt.h"
#include "PropSheetEx.h"
#include "tables/TableDialog.h"
#include "ui/DatePickerNone.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <limits>

CSecondAuto::CSecondAuto() : CCardPage(IDD, "Tasse ed Olio"), m_conto(*this, kAssociaAutomezzi) {}

// The edit holds the value and the spin button only steps it, kept together by two handlers. The
// returned sizer belongs to no window yet, so the caller must add it to a layout. Capturing raw
// pointers works because both controls are children of this page.
wxSizer* CSecondAuto::SpinEdit(int editId, int spinId)
{
    auto* edit = new wxTextCtrl(this, editId, wxString(), wxDefaultPosition, wxSize(FromDIP(60), -1), wxTE_RIGHT);
    SetEditStyle(edit, ES_NUMBER);
    auto* spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The top is the largest short, 32767, the type SetSpin takes, so no position reached with the
    // arrows exceeds it.
    spin->SetRange(0, std::numeric_limits<short>::max());
    // ChangeValue sends no wxEVT_TEXT, so stepping the spin button does not run the edit's handler
    // below.
    spin->Bind(wxEVT_SPIN, [edit](wxSpinEvent& e) { edit->ChangeValue(wxString::Format("%d", e.GetPosition())); });
    // Typing moves the spin button too, so the arrows go on from the typed number: after typing
    // 12, one step up gives 13.
    edit->Bind(wxEVT_TEXT, [edit, spin](wxCommandEvent& e) {
        e.Skip();
        long number = 0;
        // Text that is empty or out of range leaves the spin button where it was. Typing 40000
        // sets it to 4, 40, 400 and 4000, and the last digit is then ignored because 40000 is
        // above 32767.
        if (edit->GetValue().ToLong(&number) && number >= spin->GetMin() && number <= spin->GetMax())
            spin->SetValue(static_cast<int>(number));
    });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(spin, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

void CSecondAuto::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto group = [this](const wxString& title, int dateId, const wxString& label, wxSizer* field) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, this, title);
        auto* grid = FieldGrid();
        AddField(grid, Label("Data Prima Volta:"), new CDatePickerNone(this, dateId));
        AddField(grid, Label(label), field);
        box->Add(grid, 1, wxEXPAND | wxALL, 4);
        return box;
    };
    main->Add(group(" Bollo ", IDC_DATETIMEPICKER_DATABOLLO, "Mesi Durata:",
                    SpinEdit(IDC_EDIT_MESIBOLLO, IDC_SPIN_MESIBOLLO)),
              0, wxEXPAND | wxBOTTOM, 6);
    main->Add(group(" Assicurazione ", IDC_DATETIMEPICKER_DATAASS, "Mesi Durata:",
                    SpinEdit(IDC_EDIT_MESIASS, IDC_SPIN_MESIASS)),
              0, wxEXPAND | wxBOTTOM, 6);
    // The kilometres have no spin button; the edit is wrapped in a sizer because group takes a
    // sizer as its field.
    auto* km = new wxBoxSizer(wxHORIZONTAL);
    km->Add(new wxTextCtrl(this, IDC_EDIT_KMCAMBIOOLIO, wxString(), wxDefaultPosition, wxSize(FromDIP(90), -1),
                           wxTE_RIGHT));
    main->Add(group(" Cambio Olio e Filtro ", IDC_DATETIMEPICKER_DATACAMBIOOLIO, "Km. per Successivo:", km), 0,
              wxEXPAND | wxBOTTOM, 6);

    auto* revisione = new wxStaticBoxSizer(wxVERTICAL, this, " Revisione ");
    auto* rev = FieldGrid();
    AddField(rev, Label("Anni Prima Volta:"), SpinEdit(IDC_EDIT_ANNIPRIMAREV, IDC_SPIN_ANNIPRIMAREV));
    AddField(rev, Label("Anni Successive:"), SpinEdit(IDC_EDIT_ANNIDOPOREV, IDC_SPIN_ANNIDOPOREV));
    revisione->Add(rev, 1, wxEXPAND | wxALL, 4);
    main->Add(revisione, 0, wxEXPAND | wxBOTTOM, 6);

    main->Add(new wxCheckBox(this, IDC_CHECK_DISMESSO, "Dismesso"), 0, wxBOTTOM, 8);

    main->Add(m_conto.CreateRow(IDC_EDIT_CODCONTO, IDC_COMBOBOXEX_CONTO, ID_NEW_CONTO, ID_OPEN_CONTO), 0,
              wxEXPAND);
    EndLayout(main);

    SetKeys({{'N', ID_NEW_CONTO}, {'O', ID_OPEN_CONTO}});
    UpdateToolTips();
}

// A value whose status is not DBSTATUS_S_OK is ignored and the spin button keeps its position. The
// id must be that of a spin button already made by BuildControls, since the window found is cast
// and used without a test.
void CSecondAuto::SetSpin(int spinId, short value, DBSTATUS status)
{
    if (status == DBSTATUS_S_OK)
        static_cast<wxSpinButton*>(FindWindow(spinId))->SetValue(value);
}

void CSecondAuto::OnInitDialog()
{
    if (!m_pSet)
        return;
    const auto& d = *m_pSet;
    SetSpin(IDC_SPIN_MESIBOLLO, d.m_MesiBollo, d.m_MesiBolloStatus);
    SetSpin(IDC_SPIN_MESIASS, d.m_MesiAss, d.m_MesiAssStatus);
    SetSpin(IDC_SPIN_ANNIPRIMAREV, d.m_AnniPrimaRev, d.m_AnniPrimaRevStatus);
    SetSpin(IDC_SPIN_ANNIDOPOREV, d.m_AnniDopoRev, d.m_AnniDopoRevStatus);
    // The guard is down only while the account field takes its first value. A return or exception
    // added between these lines would leave it down.
    m_bGuard = false;
    m_conto.Init(d.m_IDConto, d.m_IDContoStatus);
    m_bGuard = true;
}

// The same calls serve both directions, loading and saving, as pDX decides. Each value travels
// with its status, which is how a null column is told from a zero.
void CSecondAuto::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATABOLLO, d.m_DataBollo, d.m_DataBolloStatus, TRUE);
    DDX_OleDBShort(pDX, IDC_EDIT_MESIBOLLO, d.m_MesiBollo, d.m_MesiBolloStatus, TRUE, 1);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATAASS, d.m_DataAss, d.m_DataAssStatus, TRUE);
    DDX_OleDBShort(pDX, IDC_EDIT_MESIASS, d.m_MesiAss, d.m_MesiAssStatus, TRUE, 1);
    DDX_OleDBDate(pDX, IDC_DATETIMEPICKER_DATACAMBIOOLIO, d.m_DataCambioOlio, d.m_DataCambioOlioStatus, TRUE);
    DDX_OleDBFloat(pDX, IDC_EDIT_KMCAMBIOOLIO, d.m_KmCambioOlio, d.m_KmCambioOlioStatus, 0, TRUE);
    DDX_OleDBShort(pDX, IDC_EDIT_ANNIPRIMAREV, d.m_AnniPrimaRev, d.m_AnniPrimaRevStatus, TRUE, 1);
    DDX_OleDBShort(pDX, IDC_EDIT_ANNIDOPOREV, d.m_AnniDopoRev, d.m_AnniDopoRevStatus, TRUE, 1);
    DDX_OleDBCheck(pDX, IDC_CHECK_DISMESSO, d.m_Dismesso, d.m_DismessoStatus);
    // The account's id and status are exchanged by the field object that built the row, not by a
    // control id here.
    m_conto.Exchange(pDX, d.m_IDConto, d.m_IDContoStatus);
}

BOOL CSecondAuto::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CCardPage::OnSetActive();
}

wxString CSecondAuto::ToolTipText(int id) const
{
    switch (id) {
    case ID_NEW_CONTO: return "Nuovo Conto (Ctrl+N)";
    case ID_OPEN_CONTO: return "Visualizza Conto (Ctrl+O)";
    default: return wxString();
    }
}
