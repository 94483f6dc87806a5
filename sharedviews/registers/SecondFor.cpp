/*
 * Exchanges a supplier's bank, account, registration data and notes between the record m_pSet
 * points to and the page's controls. CreateBanca builds the bank's fields and fills m_bank, the
 * set of edits that the exchange and the bank choice then share. OnGestBanca hands m_bBancaOnly to
 * PickBanca, and while that flag is set DoDataExchange transfers the bank alone. Without a record
 * both do nothing.
 */
#include "registers/SecondFor.h"

#include "EditSel.h"
#include "PropSheetEx.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

CSecondFor::CSecondFor() : CCardPage(IDD, "Banca, Note ed Altro") {}

void CSecondFor::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(CreateBanca({IDC_EDIT_BANCA, IDC_EDIT_CONTO, IDC_EDIT_ABI, IDC_EDIT_CAB, IDC_EDIT_CIN, IDC_EDIT_AGENZIA,
                           IDC_EDIT_INDBANCA, IDC_EDIT_COMBANCA},
                          ID_GEST_BANCA, m_bank),
              0, wxEXPAND | wxBOTTOM, 6);

    auto* altri = new wxStaticBoxSizer(wxVERTICAL, this, " Altri Dati ");
    auto* alt = FieldGrid();
    // Used for the fields that take digits only; the other registration numbers accept letters
    // too.
    auto digits = [this](int id) {
        auto* edit = new wxTextCtrl(this, id);
        SetEditStyle(edit, ES_NUMBER);
        return edit;
    };
    AddField(alt, Label("Num. I&scr. R.E.A.:"), new wxTextCtrl(this, IDC_EDIT_REA));
    AddField(alt, Label("Ca&mera di commercio:"), digits(IDC_EDIT_CAMCOM));
    AddField(alt, Label("Num. Isc&r. Trib.:"), new wxTextCtrl(this, IDC_EDIT_TRIB));
    AddField(alt, Label("Ca&pitale Sociale:"), digits(IDC_EDIT_CAPSOC));
    altri->Add(alt, 1, wxEXPAND | wxALL, 4);
    main->Add(altri, 0, wxEXPAND | wxBOTTOM, 6);

    auto* note = new wxTextCtrl(this, IDC_EDIT_NOTE, wxString(), wxDefaultPosition, wxSize(-1, 110),
                                wxTE_MULTILINE | wxVSCROLL);
    main->Add(note, 1, wxEXPAND);
    EndLayout(main);
    m_notes.Attach(note, "Inserire le note sul fornitore qui...\r\nPer andare a nuova riga basta premere INVIO.");

    Bind(wxEVT_TOOL, &CSecondFor::OnGestBanca, this, ID_GEST_BANCA);
    // F1 gives the page's help, as the sheet's Help button does.
    const wxAcceleratorEntry entries[] = {{wxACCEL_NORMAL, WXK_F1, ID_HELP}, {wxACCEL_CTRL, 'H', ID_GEST_BANCA}};
    // The table is set here directly because F1 has no Ctrl modifier. The count has to match the
    // array: a third entry needs a 3, or it is left out.
    SetAcceleratorTable(wxAcceleratorTable(2, entries));
    UpdateToolTips();
}

void CSecondFor::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pSet)
        return;
    auto& d = *m_pSet;
    ExchangeBanca(pDX, d.m_IDBanca, d.m_IDBancaStatus, m_bank);
    // Leaving here keeps whatever has been typed in the other fields but not yet saved; a full
    // load would overwrite it with the record's values. The account number comes after this point,
    // so choosing a bank does not touch it either.
    if (m_bBancaOnly)
        return;
    DDX_OleDBText(pDX, IDC_EDIT_REA, d.m_REA, d.m_REALength, d.m_REAStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_TRIB, d.m_Trib, d.m_TribLength, d.m_TribStatus, 15, TRUE, FALSE);
    DDX_OleDBText(pDX, IDC_EDIT_CAMCOM, d.m_CamCom, d.m_CamComLength, d.m_CamComStatus, 15, TRUE, FALSE);
    DDX_OleDBCurrency(pDX, IDC_EDIT_CAPSOC, d.m_CapSoc, d.m_CapSocStatus, 1);
    DDX_OleDBText(pDX, IDC_EDIT_CONTO, d.m_ContoBanca, d.m_ContoBancaLength, d.m_ContoBancaStatus, 27, TRUE, FALSE);
    // BeforeSave has to run before the memo exchange reads the edit and AfterLoad after it has
    // written the edit, so that the hint is not mistaken for a note.
    if (pDX->m_bSaveAndValidate)
        m_notes.BeforeSave();
    DDX_OleDBMemo(pDX, IDC_EDIT_NOTE, d.m_Notes, d.m_NotesLength, d.m_NotesStatus);
    if (!pDX->m_bSaveAndValidate)
        m_notes.AfterLoad(d.m_NotesStatus != DBSTATUS_S_OK);
}

BOOL CSecondFor::OnSetActive()
{
    // This page is in the middle of the wizard, so it offers Next. The message is posted and takes
    // effect once the activation has finished.
    if (CPropSheetEx* sheet = GetSheet(); sheet && sheet->IsWizard())
        PostMessage(sheet, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(PSWIZB_BACK | PSWIZB_NEXT));
    return CCardPage::OnSetActive();
}

wxString CSecondFor::ToolTipText(int id) const
{
    return id == ID_GEST_BANCA ? wxString("Visualizza banche (Ctrl+H)") : wxString();
}

void CSecondFor::OnGestBanca(wxCommandEvent&)
{
    if (m_pSet)
        PickBanca(m_bank, m_pSet->m_IDBanca, m_pSet->m_IDBancaStatus, m_bBancaOnly);
}
