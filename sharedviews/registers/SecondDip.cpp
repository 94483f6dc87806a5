/*
 * Moves an employee's working data, account, notes and photo between the record m_pSet points to
 * and the page's controls. The working time goes first through its own exchange, which can refuse
 * a save, and the account is left to m_conto, which creates, fills and exchanges its own row. The
 * kind of employee governs the commission field: ApplyTipo enables or empties it after each load
 * and each choice by the user. BuildControls has to run before the other methods, which use the
 * controls it creates.
 */
#include "registers/SecondDip.h"

#include "ComboBoxExExt.h"
#include "DdxRecord.h"
#include "FotoWnd.h"
#include "PropSheetEx.h"
#include "registers/EmployeeHours.h"
#include "tables/TableDialog.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"
#include "win/msgbox.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

CSecondDip::CSecondDip() : CCardPage(IDD, "Dati Lavoro e Note"), m_conto(*this, kAssociaDipendenti) {}

void CSecondDip::BuildControls()
{
    // A maxChars of 0 sets no limit. The limit of 15 for the two insurance codes matches the
    // length given to their exchange.
    auto edit = [this](int id, int maxChars = 0) {
        auto* e = new wxTextCtrl(this, id);
        if (maxChars)
            e->SetMaxLength(maxChars);
        return e;
    };
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* grid = FieldGrid();
    m_pOreLav = new wxTimePickerCtrl(this, IDC_DATETIMEPICKER_ORELAV);
    AddField(grid, Label("Ore Lavoro:"), m_pOreLav);
    AddField(grid, Label("Stipendio Orario Lordo:"), edit(IDC_EDIT_STIPENDIO));
    AddField(grid, Label("Codice INPS:"), edit(IDC_EDIT_INPS, 15));
    AddField(grid, Label("Codice INAIL:"), edit(IDC_EDIT_INAIL, 15));
    m_pTipo = new wxChoice(this, IDC_COMBO_TIPO);
    // The order matters: ApplyTipo compares the selected index with kTipoAgente, so "Agente" has
    // to stay third, at index 2. A new kind can only be added at the end.
    for (const wchar_t* name : {L"Impiegato", L"Operaio", L"Agente"})
        m_pTipo->Append(name);
    AddField(grid, Label("Tipo:"), m_pTipo);
    auto* provvigione = edit(IDC_EDIT_PROVVIGIONE);
    AddField(grid, Label("Provvigione:", IDC_STATIC_PROVVIGIONE), provvigione);
    // The commission starts disabled, as no kind is selected yet; ApplyTipo enables it for an
    // agent.
    FindWindow(IDC_STATIC_PROVVIGIONE)->Disable();
    provvigione->Disable();
    top->Add(grid, 1, wxALIGN_TOP | wxRIGHT, 10);
    auto* foto = new wxBoxSizer(wxVERTICAL);
    foto->Add(Label("Foto:"), 0, wxBOTTOM, 2);
    foto->Add(new CFotoWnd(this, IDC_STATIC_FOTO, wxDefaultPosition, FromDIP(wxSize(140, 105))), 0);
    top->Add(foto, 0);
    main->Add(top, 0, wxEXPAND | wxBOTTOM, 8);

    main->Add(m_conto.CreateRow(IDC_EDIT_CODCONTO, IDC_COMBOBOXEX_CONTO, ID_NEW_CONTO, ID_OPEN_CONTO), 0,
              wxEXPAND | wxBOTTOM, 8);

    main->Add(Label("Note:"), 0, wxBOTTOM, 2);
    main->Add(new wxTextCtrl(this, IDC_EDIT_NOTES, wxString(), wxDefaultPosition, wxSize(-1, FromDIP(90)),
                             wxTE_MULTILINE | wxVSCROLL),
              1, wxEXPAND);
    EndLayout(main);

    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyTipo(); }, IDC_COMBO_TIPO);
    SetKeys({{'N', ID_NEW_CONTO}, {'O', ID_OPEN_CONTO}});
    UpdateToolTips();
}

void CSecondDip::OnInitDialog()
{
    if (!m_pSet)
        return;
    // The guard is off while the account row is filled, so the writes to its controls do not count
    // as the user's.
    m_bGuard = false;
    m_conto.Init(m_pSet->m_IDConto, m_pSet->m_IDContoStatus);
    m_bGuard = true;
}

// On loading, a record without working hours shows kDefaultDay; the record itself gets that value
// only when the page is saved. On saving, the picker's time is turned back into a number and its
// status set to valid.
void CSecondDip::ExchangeOreLav(CDataExchange* pDX)
{
    auto& d = *m_pSet;
    pDX->PrepareCtrl(IDC_DATETIMEPICKER_ORELAV);
    if (!pDX->m_bSaveAndValidate) {
        const employees::ClockTime t =
            employees::ToClock(d.m_OreLavStatus == DBSTATUS_S_OK ? d.m_OreLav : employees::kDefaultDay);
        m_pOreLav->SetTime(t.hours, t.minutes, t.seconds);
        return;
    }
    employees::ClockTime t;
    // No return follows Fail here or below, so the code counts on Fail leaving the exchange;
    // otherwise an unread time would be stored.
    if (!m_pOreLav->GetTime(&t.hours, &t.minutes, &t.seconds))
        pDX->Fail("Impossibile ottenere le ore di lavoro!");
    const double value = employees::FromClock(t);
    // A time that gives zero or less is refused with a message, so this page cannot store a day
    // without working hours.
    if (value <= 0) {
        AfxMessageBox("Immettere un valore delle ore di lavoro valido!", MB_OK | MB_ICONINFORMATION, this);
        pDX->Fail();
    }
    d.m_OreLav = value;
    d.m_OreLavStatus = DBSTATUS_S_OK;
}

void CSecondDip::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    // Lives until the end of the method, so it also covers the ApplyTipo call that closes a load.
    const CLoadGuard loading(*this, !pDX->m_bSaveAndValidate);
    // Comes first, so a refused working time stops the save before another field of the record is
    // written.
    ExchangeOreLav(pDX);
    DDX_OleDBCurrency(pDX, IDC_EDIT_STIPENDIO, d.m_Stipendio, d.m_StipendioStatus, 1);
    DDX_OleDBText(pDX, IDC_EDIT_INPS, d.m_INPS, d.m_INPSLength, d.m_INPSStatus, 15, TRUE);
    DDX_OleDBText(pDX, IDC_EDIT_INAIL, d.m_INAIL, d.m_INAILLength, d.m_INAILStatus, 15, TRUE);
    DDX_OleDBComboShort(pDX, IDC_COMBO_TIPO, d.m_Tipo, d.m_TipoStatus);
    DDX_OleDBFloat(pDX, IDC_EDIT_PROVVIGIONE, d.m_Provvigione, d.m_ProvvigioneStatus, 1, TRUE);
    m_conto.Exchange(pDX, d.m_IDConto, d.m_IDContoStatus);
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTES, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    DDX_OleDBFoto(pDX, IDC_STATIC_FOTO, d.m_Foto, d.m_FotoLength, d.m_FotoStatus);
    // Has to follow the exchange of kind and commission: it reads the kind just loaded and clears
    // a commission stored for someone who is not an agent.
    if (!pDX->m_bSaveAndValidate)
        ApplyTipo();
}

// Emptying the edit means that a save finds no commission for the other kinds. Going from agent to
// another kind and back therefore loses the typed value. ChangeValue is used because it raises no
// text event.
void CSecondDip::ApplyTipo()
{
    const bool agent = m_pTipo->GetSelection() == kTipoAgente;
    FindWindow(IDC_STATIC_PROVVIGIONE)->Enable(agent);
    auto* provvigione = static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_PROVVIGIONE));
    provvigione->Enable(agent);
    if (!agent)
        provvigione->ChangeValue(wxString());
}

BOOL CSecondDip::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CCardPage::OnSetActive();
}

wxString CSecondDip::ToolTipText(int id) const
{
    switch (id) {
    case ID_NEW_CONTO: return "Nuovo conto (Ctrl+N)";
    case ID_OPEN_CONTO: return "Visualizza conto (Ctrl+O)";
    default: return wxString();
    }
}
