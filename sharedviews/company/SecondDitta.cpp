/*
 * Builds the page for a company's bank, billing address and register data, and moves it to and
 * from the record m_pDitta points to. BuildControls creates the fields, links the type-ahead edits
 * with one another and hands them the session. DoDataExchange then runs in either direction over
 * those same controls, so the page must be built before an exchange. The two tool handlers open
 * the bank and town choices and pass on m_bBancaOnly or m_bComFattOnly, the flags that narrow an
 * exchange to that one key.
 */
#include "company/SecondDitta.h"

#include "DdxRecord.h"
#include "EditSel.h"
#include "tables/BancheDialog.h"
#include "ui/EditStyle.h"
#include "utl/DdxOleDB.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// The two style arguments are different kinds of flag: editStyle goes to SetEditStyle after
// creation and 0 skips that call, while style is the wxTextCtrl's own window style. The billing
// province uses both, ES_UPPERCASE and wxTE_READONLY. The parent window owns the control, so the
// pointer is not to be deleted.
wxTextCtrl* Edit(wxWindow* parent, int id, long editStyle = 0, long style = 0)
{
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style);
    if (editStyle)
        SetEditStyle(edit, editStyle);
    return edit;
}

// Returns the CEditSel itself so that BuildControls can keep it in a member for the linking and
// for the exchange.
CEditSel* TypeAhead(wxWindow* parent, int id, long editStyle = 0)
{
    auto* edit = new CEditSel(parent, id);
    if (editStyle)
        SetEditStyle(edit, editStyle);
    return edit;
}

} // namespace

CSecondDitta::CSecondDitta() : CDittaPage(IDD, "Fatturazione ed Altro") {}

// Every control is created before the linking near the end, because LinkBanks is given the
// read-only bank boxes through FindWindow, which finds only what already exists.
void CSecondDitta::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    const auto add = &CDittaPage::AddField;

    auto* banca = new wxStaticBoxSizer(wxVERTICAL, this, " Banca ");
    auto* ban = FieldGrid();
    m_pBanca = TypeAhead(this, IDC_EDIT_BANCA);
    add(ban, Label("&Denom.:"), FieldWithTool(m_pBanca, ID_GEST_BANCA, TTI_FIND));
    add(ban, Label("C&onto/IBAN:"), Edit(this, IDC_EDIT_CONTO, ES_UPPERCASE));
    m_pABI = TypeAhead(this, IDC_EDIT_ABI, ES_NUMBER);
    add(ban, Label("&ABI:"), m_pABI);
    m_pCAB = TypeAhead(this, IDC_EDIT_CAB, ES_NUMBER);
    add(ban, Label("&CAB:"), m_pCAB);
    add(ban, Label("Cin:"), Edit(this, IDC_EDIT_CIN, 0, wxTE_READONLY));
    add(ban, Label("Agenzia:"), Edit(this, IDC_EDIT_AGENZIA, 0, wxTE_READONLY));
    add(ban, Label("I&ndirizzo:"), Edit(this, IDC_EDIT_INDBANCA, 0, wxTE_READONLY));
    m_pComBanca = TypeAhead(this, IDC_EDIT_COMBANCA);
    add(ban, Label("Com&une:"), m_pComBanca);
    banca->Add(ban, 1, wxEXPAND | wxALL, 4);
    main->Add(banca, 0, wxEXPAND | wxBOTTOM, 6);

    auto* fatt = new wxStaticBoxSizer(wxVERTICAL, this, " Fatturazione ");
    auto* fat = FieldGrid();
    add(fat, Label("Indiri&zzo:"), Edit(this, IDC_EDIT_INDFATT));
    m_pComFatt = TypeAhead(this, IDC_EDIT_COMFATT);
    add(fat, Label("Comun&e:"), FieldWithTool(m_pComFatt, ID_GEST_COMUNE, TTI_FIND));
    m_pCAPFatt = TypeAhead(this, IDC_EDIT_CAPFATT, ES_NUMBER);
    add(fat, Label("C.A.&P.:"), m_pCAPFatt);
    // Kept in a local because both the town and the postcode edit are pointed at this box further
    // down.
    auto* prov = Edit(this, IDC_EDIT_PROVFATT, ES_UPPERCASE, wxTE_READONLY);
    add(fat, Label("Prov.:"), prov);
    auto* mesi = new wxBoxSizer(wxHORIZONTAL);
    auto* mesiEdit = Edit(this, IDC_EDIT_MESIIVA, ES_NUMBER, wxTE_RIGHT);
    mesiEdit->SetMinSize(wxSize(FromDIP(50), -1));
    m_pSpin = new wxSpinButton(this, IDC_SPIN_MESIIVA, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_pSpin->SetRange(0, 60);
    mesi->Add(mesiEdit, 0, wxALIGN_CENTER_VERTICAL);
    mesi->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL);
    fat->Add(Label("Mesi ogni li&quidazione I.v.a.:"), 0, wxALIGN_CENTER_VERTICAL);
    // Added without wxEXPAND, so the narrow edit and its spin button keep their own width instead
    // of filling the column.
    fat->Add(mesi, 0);
    fatt->Add(fat, 1, wxEXPAND | wxALL, 4);
    main->Add(fatt, 0, wxEXPAND | wxBOTTOM, 6);

    auto* altri = new wxStaticBoxSizer(wxVERTICAL, this, " Altri Dati ");
    auto* alt = FieldGrid();
    add(alt, Label("Num. I&scr. R.E.A.:"), Edit(this, IDC_EDIT_REA));
    add(alt, Label("Ca&mera di Commercio:"), Edit(this, IDC_EDIT_CAMCOM, ES_NUMBER));
    add(alt, Label("Num. Iscr. &Trib.:"), Edit(this, IDC_EDIT_TRIB));
    add(alt, Label("Capita&le Sociale:"), Edit(this, IDC_EDIT_CAPSOC, ES_NUMBER));
    altri->Add(alt, 1, wxEXPAND | wxALL, 4);
    main->Add(altri, 0, wxEXPAND);
    EndLayout(main);

    // The spin button moves the months in their edit, which is what is exchanged.
    m_pSpin->Bind(wxEVT_SPIN, [mesiEdit](wxSpinEvent& e) { mesiEdit->ChangeValue(wxString::Format("%d", e.GetPosition())); });
    // Typed months go the other way, to the spin button. ChangeValue raises no wxEVT_TEXT, so
    // neither the spin handler nor the correction here sets this one off again. Typing 75 leaves
    // 60 in the edit and 60 on the spin button; text that is no number, an empty edit included,
    // leaves the spin button where it was.
    mesiEdit->Bind(wxEVT_TEXT, [this, mesiEdit](wxCommandEvent& e) {
        e.Skip();
        long months = 0;
        if (mesiEdit->GetValue().ToLong(&months)) {
            if (months > 60) { // the spin's range bounds what is typed
                mesiEdit->ChangeValue("60");
                // Replacing the text moves the caret, so it is put back at the end, where the user
                // was typing.
                mesiEdit->SetInsertionPointEnd();
                months = 60;
            }
            m_pSpin->SetValue(static_cast<int>(months));
        }
    });

    // Banks by name, ABI, CAB and town, each filling the others.
    CEditSel::LinkBanks(m_pBanca, m_pABI, m_pCAB, m_pComBanca, FindWindow(IDC_EDIT_AGENZIA),
                        FindWindow(IDC_EDIT_INDBANCA), FindWindow(IDC_EDIT_CIN));
    // The billing town and postcode edits name each other as partner and share the one province
    // box. The postcode edit also gets its own kind of search; the town edit keeps its default.
    m_pCAPFatt->m_nSearch = CEditSel::kComuniCAP;
    m_pComFatt->m_pEdit1 = m_pCAPFatt;
    m_pComFatt->m_pWnd1 = prov;
    m_pCAPFatt->m_pEdit1 = m_pComFatt;
    m_pCAPFatt->m_pWnd1 = prov;
    // These are all six type-ahead edits of the page; one added later belongs in this list too.
    // m_session is read here, so it must be set before the page is built.
    for (CEditSel* edit : {m_pBanca, m_pABI, m_pCAB, m_pComBanca, m_pComFatt, m_pCAPFatt})
        edit->SetSession(m_session);

    Bind(wxEVT_TOOL, &CSecondDitta::OnGestBanca, this, ID_GEST_BANCA);
    Bind(wxEVT_TOOL, &CSecondDitta::OnGestComune, this, ID_GEST_COMUNE);
    // The letters must agree with the shortcuts that ToolTipText shows.
    SetKeys({{'M', ID_GEST_COMUNE}, {'H', ID_GEST_BANCA}});
    UpdateToolTips();
}

void CSecondDitta::DoDataExchange(CDataExchange* pDX)
{
    if (!m_pDitta)
        return;
    auto& d = *m_pDitta;
    wxWindow* prov = FindWindow(IDC_EDIT_PROVFATT);
    // The bank flag is tested first and wins if both are set. A narrowed exchange leaves the other
    // fields alone, so what the user has typed there and not yet saved is not overwritten by the
    // record.
    if (m_bBancaOnly) {
        DDX_OleDBBanche(pDX, d.m_IDBanca, d.m_IDBancaStatus, m_session, m_pBanca, m_pABI, m_pCAB,
                        FindWindow(IDC_EDIT_AGENZIA), FindWindow(IDC_EDIT_INDBANCA), m_pComBanca, FindWindow(IDC_EDIT_CIN));
    } else if (m_bComFattOnly) {
        DDX_OleDBComuni(pDX, d.m_IDComFatt, d.m_IDComFattStatus, m_session, m_pComFatt, m_pCAPFatt, prov);
    } else {
        DDX_OleDBBanche(pDX, d.m_IDBanca, d.m_IDBancaStatus, m_session, m_pBanca, m_pABI, m_pCAB,
                        FindWindow(IDC_EDIT_AGENZIA), FindWindow(IDC_EDIT_INDBANCA), m_pComBanca, FindWindow(IDC_EDIT_CIN));
        DDX_OleDBText(pDX, IDC_EDIT_INDFATT, d.m_IndirFatt, d.m_IndirFattLength, d.m_IndirFattStatus, 150, TRUE, FALSE);
        DDX_OleDBComuni(pDX, d.m_IDComFatt, d.m_IDComFattStatus, m_session, m_pComFatt, m_pCAPFatt, prov);
        DDX_OleDBText(pDX, IDC_EDIT_REA, d.m_REA, d.m_REALength, d.m_REAStatus, 15, TRUE, FALSE);
        DDX_OleDBText(pDX, IDC_EDIT_TRIB, d.m_Trib, d.m_TribLength, d.m_TribStatus, 15, TRUE, FALSE);
        DDX_OleDBText(pDX, IDC_EDIT_CAMCOM, d.m_CamCom, d.m_CamComLength, d.m_CamComStatus, 15, TRUE, FALSE);
        DDX_OleDBCurrency(pDX, IDC_EDIT_CAPSOC, d.m_CapSoc, d.m_CapSocStatus, 1);
        DDX_OleDBText(pDX, IDC_EDIT_CONTO, d.m_ContoBanca, d.m_ContoBancaLength, d.m_ContoBancaStatus, 27, TRUE, FALSE);
        DDX_OleDBShort(pDX, IDC_EDIT_MESIIVA, d.m_MesiIva, d.m_MesiIvaStatus, FALSE, 1);
        // A company without a stored period shows 3 months. Only the controls are set here; the
        // record keeps its status.
        if (!pDX->m_bSaveAndValidate) {
            const bool none = d.m_MesiIvaStatus != DBSTATUS_S_OK;
            if (none)
                static_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_MESIIVA))->ChangeValue("3");
            // ChangeValue sent no text event, so the spin button is set separately; otherwise its
            // next click would count from an old position.
            m_pSpin->SetValue(none ? 3 : d.m_MesiIva);
        }
    }
    if (pDX->m_bSaveAndValidate)
        CheckHoursAndMonths(pDX, true, false);
}

// The dialog starts from the bank now in the edit. Its choice is taken only on OK and with a
// record to put it in.
void CSecondDitta::OnGestBanca(wxCommandEvent&)
{
    CBancheDialog dialog;
    dialog.m_session = m_session;
    dialog.m_nIDBanca = m_pBanca->m_nID;
    if (dialog.ShowModal() == wxID_OK && m_pDitta)
        TakePicked(m_pBanca, dialog.m_nIDBanca, m_pDitta->m_IDBanca, m_pDitta->m_IDBancaStatus, m_bBancaOnly);
}

void CSecondDitta::OnGestComune(wxCommandEvent&)
{
    if (m_pDitta)
        PickComune(m_pComFatt, m_pDitta->m_IDComFatt, m_pDitta->m_IDComFattStatus, m_bComFattOnly);
}

wxString CSecondDitta::ToolTipText(int id) const
{
    switch (id) {
    case ID_GEST_COMUNE: return "Visualizza comuni (Ctrl+M)";
    case ID_GEST_BANCA: return "Visualizza banche (Ctrl+H)";
    default: return wxString();
    }
}
