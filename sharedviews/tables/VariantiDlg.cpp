#include "tables/VariantiDlg.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "TreeCtrlEx.h"
#include "data/VariantiSet.h"
#include "win/msgbox.h"

#include <wx/textctrl.h>

namespace {

const wchar_t* const kPrincipali =
    L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDDitta = ? AND IDParent = ? "
    L"ORDER BY Descrizione";
const wchar_t* const kSecondarie =
    L"SELECT Descrizione, IDDitta, IDParent, IDVariante FROM Varianti WHERE IDParent = ? AND IDVariante > ? "
    L"ORDER BY Descrizione";

} // namespace

CVariantiDlg::CVariantiDlg(wxWindow* parent)
    : CTreeTableDialog(parent, IDD, L"Gestione Varianti", IDC_AIUTO, kHelpMovie)
{
    // Its rows are written only by its own commands.
    m_bOwnWritesOnly = true;
    CreateControls(IDC_TREE_VARIANTI, IDC_DESCRIZIONE,
                   {{ID_SECONDARIA, L"Se&condaria", TTI_INSERT, L"Inserisci Variante Secondaria (Ctrl+K)"},
                    {ID_PRINCIPALE, L"&Principale", TTI_INSERT, L"Inserisci Variante Principale (Ctrl+Ins)"},
                    {ID_SALVA_NODO, L"&Salva", TTI_SAVE, L"Salva Variante (Ctrl+S)"},
                    {ID_ELIMINA_NODO, L"&Elimina", TTI_DELETE, L"Elimina Variante (Ctrl+Canc)"}});
    Bind(wxEVT_INIT_DIALOG, &CVariantiDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, &CVariantiDlg::OnOK, this, wxID_OK);
}

void CVariantiDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    shvw::CWaitCursor wait;
    // The draft first, so that it keeps the rows as the tree shows them.
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        CallAfter([this] { EndModal(wxID_CANCEL); });
    }
    FillTree();
}

void CVariantiDlg::FillTree()
{
    const LONG wanted = m_nIDVariante;
    wxTreeItemId chosen;
    shvw::CBoundQuery principals;
    // Queries that cannot be read add nothing.
    if (shvw::OpenBound(principals, m_session, kPrincipali, {m_nIDDitta, LONG{0}}) == S_OK) {
        for (HRESULT hr = principals.MoveFirst(); hr == S_OK; hr = principals.MoveNext()) {
            std::wstring text;
            LONG id = 0;
            // A principal without a description is left out with its secondary variants.
            if (principals.GetValue(1, text) != DBSTATUS_S_OK || principals.GetValue(4, id) != DBSTATUS_S_OK)
                continue;
            const wxTreeItemId principal = AddItem(wxTreeItemId(), text, id, kImage, false);
            if (id == wanted)
                chosen = principal;
            shvw::CBoundQuery secondaries;
            if (shvw::OpenBound(secondaries, m_session, kSecondarie, {id, LONG{0}}) != S_OK)
                continue;
            for (HRESULT hs = secondaries.MoveFirst(); hs == S_OK; hs = secondaries.MoveNext()) {
                std::wstring name;
                LONG key = 0;
                if (secondaries.GetValue(4, key) != DBSTATUS_S_OK)
                    continue;
                secondaries.GetValue(1, name);
                const wxTreeItemId item = AddItem(principal, name, key, kImage, false);
                if (key == wanted) {
                    chosen = item;
                    m_pTree->Expand(principal);
                }
            }
        }
    }
    SelectAfterFill(chosen, wanted);
}

bool CVariantiDlg::IsPrincipal(const wxTreeItemId& item) const
{
    return item.IsOk() && m_pTree->GetItemParent(item) == m_pTree->GetRootItem();
}

bool CVariantiDlg::AcceptsChildren(const wxTreeItemId& item) const
{
    return IsPrincipal(item);
}

void CVariantiDlg::OnTool(int id)
{
    switch (id) {
    case ID_SECONDARIA: OnAddVar(); break;
    case ID_PRINCIPALE: OnAddVarP(); break;
    case ID_SALVA_NODO: RenameSelected(L"Selezionare una variante!"); break;
    case ID_ELIMINA_NODO: OnDelVar(); break;
    }
}

void CVariantiDlg::OnAddVar()
{
    wxString text;
    if (!ReadDescrizione(text))
        return;
    const wxTreeItemId selected = GetSelectedItem();
    if (!IsPrincipal(selected)) {
        RefuseToTree(L"Selezionare una variante principale!");
        return;
    }
    AddVariant(selected);
}

void CVariantiDlg::OnAddVarP()
{
    wxString text;
    if (ReadDescrizione(text))
        AddVariant(wxTreeItemId());
}

void CVariantiDlg::AddVariant(const wxTreeItemId& principal)
{
    const wxString text = m_pDescrizione->GetValue();
    LONG id = 0;
    const LONG parentKey = principal.IsOk() ? GetItemKey(principal) : 0;
    if (Write([&] {
            return InsertRow<TABELLE::CVariantiSet>(&TABELLE::CVariantiSet::m_IDVariante, m_nIDDitta, parentKey, text,
                                                    id);
        }) != S_OK)
        return;
    const wxTreeItemId item = AddItem(principal, text, id, kImage, false);
    if (principal.IsOk())
        m_pTree->Expand(principal);
    SelectItem(item);
}

HRESULT CVariantiDlg::WriteRow(LONG key, const wxString& text)
{
    return RenameRow<TABELLE::CVariantiSet>(m_nIDDitta, key, text);
}

void CVariantiDlg::OnDelVar()
{
    const wxTreeItemId item = GetSelectedItem();
    if (!item.IsOk()) {
        RefuseToTree(L"Selezionare una variante!");
        return;
    }
    if (AfxMessageBox(wxString::Format(L"Eliminare definitivamente '%s' e tutte le sue varianti secondarie?",
                                       m_pTree->GetItemText(item)),
                      MB_ICONQUESTION | MB_YESNO, this) == IDNO)
        return;
    // One statement for the variant and its secondary variants: a failure takes back both.
    const LONG id = GetItemKey(item);
    if (Write([&] {
            return shvw::ExecuteBound(m_session, L"DELETE FROM Varianti WHERE IDParent = ? OR IDVariante = ?",
                                      {id, id});
        }) != S_OK)
        return;
    m_pTree->DeleteItemEx(item);
    FollowSelection();
}

void CVariantiDlg::OnOK(wxCommandEvent&)
{
    if (HasDraft()) {
        CommitAndClose(); // the draft written back, or the dialog stays as the user left it
        return;
    }
    // The variant handed back is read again before the commit: one deleted elsewhere is refused.
    if (LandChanges() != Landing::Done) {
        // The dialog stays open; a transaction the engine has already ended is no longer ours.
        ForgetEndedTransaction();
        return;
    }
    EndModal(wxID_OK);
}

void CVariantiDlg::OnDeletesRefused()
{
    // The tree as stored again: a variant chosen and deleted elsewhere goes.
    const LONG selected = m_nIDVariante;
    m_pTree->DeleteAllItemsEx();
    m_pTree->AddRoot(wxString());
    m_nIDVariante = selected;
    const db::CDraftTables::CShowing showing(m_session);
    FillTree();
}

db::DraftSetup CVariantiDlg::DraftSetup() const
{
    // A variant made here may sit under another one made here.
    db::DraftSetup setup;
    setup.tables = {"Varianti"};
    setup.references = {{"Varianti", "IDParent", "Varianti", "", 0}};
    return setup;
}

void CVariantiDlg::OnLanded()
{
    m_nIDVariante = StoredKey("Varianti", m_nIDVariante);
}
