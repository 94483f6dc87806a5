/*
 * Shows the causals as a two-level tree and stores the chosen one in the document's record.
 * OnInitDialog fills the tree once, and ends the sheet if the reading fails or finds nothing. An
 * item carries two longs, its group's kind and its causal's id, both 0 on a heading; the Next
 * button, a double click, Enter and the validation go by them. The saving exchange also notes
 * whether the choice replaced a different causal, and OnQuerySiblings lets the other pages read or
 * set that flag.
 */
#include "docpages/FirstMov.h"

#include "Lookups.h"
#include "PropSheetEx.h"
#include "docpages/DocCausals.h"
#include "win/msgbox.h"

#include <wx/artprov.h>
#include <wx/sizer.h>

using namespace docpages;

CFirstMov::CFirstMov() : CDocPage(IDD, "Causali") {}

void CFirstMov::BuildControls()
{
    m_tcCausali = new CTreeCtrlEx(this, IDC_TREE_CAUSALI, wxDefaultPosition, wxSize(420, 300),
                                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(m_tcCausali, 1, wxEXPAND | wxALL, 7);
    SetSizer(main);
    m_tcCausali->Bind(wxEVT_TREE_SEL_CHANGED, &CFirstMov::OnTvnSelchanged, this);
    m_tcCausali->Bind(wxEVT_TREE_ITEM_ACTIVATED, &CFirstMov::OnNMDblclk, this);
    m_tcCausali->Bind(wxEVT_TREE_ITEM_EXPANDED, &CFirstMov::OnTvnItemexpanded, this);
    m_tcCausali->Bind(wxEVT_TREE_ITEM_COLLAPSED, &CFirstMov::OnTvnItemexpanded, this);
    m_tcCausali->Bind(wxEVT_KEY_DOWN, &CFirstMov::OnTreeKeyDown, this);
}

void CFirstMov::OnInitDialog()
{
    // Folder closed and open, a delivery note's and an invoice's causal.
    m_ilCausali = std::make_unique<wxImageList>(16, 16, true, 4);
    // The order of these four gives the image indices that FillTree and OnTvnItemexpanded use.
    for (const char* art : {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_NORMAL_FILE, wxART_REPORT_VIEW})
        m_ilCausali->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
    // SetImageList, unlike AssignImageList, does not take the list over: m_ilCausali must keep it
    // alive while the tree uses it.
    m_tcCausali->SetImageList(m_ilCausali.get());
    SetKeys({});
    m_tcCausali->AddRoot(wxString());
    if (!FillTree()) {
        CancelSheet();
        return;
    }
    // A hidden root is not counted, so 0 means that no heading was added.
    if (m_tcCausali->GetCount() == 0) {
        AfxMessageBox("Nessuna causale definita!", MB_ICONINFORMATION, this);
        CancelSheet();
    }
}

bool CFirstMov::FillTree()
{
    const MOVIMENTI::DocumentColumns* record = Record();
    if (!record)
        return false;
    const bool hasParty = record->m_IDDaStatus == DBSTATUS_S_OK;
    std::vector<CausalGroup> groups;
    if (!ReadCausalGroups(m_session, m_lIDDitta, IsInvoice(), hasParty, m_nCliFor, groups)) {
        GetOleError(E_FAIL);
        return false;
    }
    const wxTreeItemId root = m_tcCausali->GetRootItem();
    for (const CausalGroup& group : groups) {
        const wxTreeItemId heading = m_tcCausali->AppendItem(root, group.caption, IMG_GROUP_CLOSED, IMG_GROUP_CLOSED);
        m_tcCausali->SetItemDataEx(heading, 0, 0);
        m_tcCausali->SetItemBold(heading);
        for (const CausalItem& causal : group.items) {
            const wxTreeItemId item = m_tcCausali->AppendItem(heading, causal.text, group.image, group.image);
            m_tcCausali->SetItemDataEx(item, group.kind, causal.id);
        }
        // A heading can be expanded only once it has children. The event this raises also changes
        // its closed folder to the open one.
        m_tcCausali->Expand(heading);
    }
    return true;
}

void CFirstMov::CancelSheet()
{
    CPropSheetEx* sheet = GetSheet();
    if (!sheet)
        return;
    // The page starts before the sheet's loop does: end it once the loop runs.
    sheet->CallAfter([sheet] {
        // EndModal is valid only inside the modal loop, so the state is tested when the call runs,
        // not when it is queued.
        if (sheet->IsModal())
            sheet->EndModal(wxID_CANCEL);
    });
}

long CFirstMov::CausalOf(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return 0;
    long first = 0, second = 0;
    m_tcCausali->GetItemDataEx(item, first, second);
    return second;
}

BOOL CFirstMov::OnSetActive()
{
    UpdateData(false);
    PostWizardButtons(CausalOf(m_tcCausali->GetSelection()) > 0 ? PSWIZB_NEXT : 0, true);
    return CDocPage::OnSetActive();
}

void CFirstMov::DoDataExchange(CDataExchange* pDX)
{
    pDX->PrepareCtrl(IDC_TREE_CAUSALI);
    if (!pDX->m_bSaveAndValidate)
        return;
    const wxTreeItemId selected = m_tcCausali->GetSelection();
    if (!selected.IsOk())
        pDX->Fail();
    long first = 0, second = 0;
    m_tcCausali->GetItemDataEx(selected, first, second);
    if (first == 0 && second == 0) {
        AfxMessageBox("Causale non valida, selezionare una causale valida!", MB_OK, this);
        pDX->Fail();
    }
    MOVIMENTI::DocumentColumns* record = Record();
    // The code counts on Fail not returning: the lines below use the record without another test.
    if (!record)
        pDX->Fail();
    // With 12 stored, choosing 15 sets the flag and choosing 12 again clears it. A record that had
    // no causal yet leaves the flag as it was.
    if (record->m_IDCausaleStatus == DBSTATUS_S_OK)
        m_bCausaleCambiata = record->m_IDCausale != second;
    record->m_IDCausale = second;
    record->m_IDCausaleStatus = DBSTATUS_S_OK;
}

LRESULT CFirstMov::OnQuerySiblings(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    // Here lParam is the address of an int to fill; for QUERYSIB_SETCAUSALE it is the new value
    // itself.
    case QUERYSIB_CAUSALE:
        *reinterpret_cast<int*>(lParam) = m_bCausaleCambiata ? 1 : 0;
        return 1;
    case QUERYSIB_SETCAUSALE:
        m_bCausaleCambiata = lParam != 0;
        return 1;
    default: return 0;
    }
}

void CFirstMov::OnTvnSelchanged(wxTreeEvent& event)
{
    PostWizardButtons(CausalOf(event.GetItem()) > 0 ? PSWIZB_NEXT : 0, true);
}

void CFirstMov::OnNMDblclk(wxTreeEvent& event)
{
    if (CausalOf(m_tcCausali->GetSelection()) > 0) {
        if (CPropSheetEx* sheet = GetSheet())
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
        return;
    }
    // A heading only opens or closes.
    const wxTreeItemId item = event.GetItem();
    // Toggle raises the expanded or collapsed event, through which OnTvnItemexpanded changes the
    // folder's image.
    if (item.IsOk() && m_tcCausali->ItemHasChildren(item))
        m_tcCausali->Toggle(item);
}

void CFirstMov::OnTreeKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key != WXK_RETURN && key != WXK_NUMPAD_ENTER) {
        event.Skip();
        return;
    }
    // Enter presses Next once, on a causal only: let through, it would also activate the item
    // (Next) and then reach the sheet's default button, going on twice or finishing the wizard.
    if (CausalOf(m_tcCausali->GetSelection()) > 0)
        if (CPropSheetEx* sheet = GetSheet())
            SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
}

void CFirstMov::OnTvnItemexpanded(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // Causals keep the image of their group; only headings change theirs.
    if (!item.IsOk() || CausalOf(item) > 0)
        return;
    const int image = event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED ? IMG_GROUP_OPEN : IMG_GROUP_CLOSED;
    m_tcCausali->SetItemImage(item, image, wxTreeItemIcon_Normal);
    // A selected item is drawn with an image of its own, so both are set or a selected heading
    // would keep the old folder.
    m_tcCausali->SetItemImage(item, image, wxTreeItemIcon_Selected);
}
