#include "tables/CategorieDlg.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "TreeCtrlEx.h"
#include "data/CausaliSet.h"
#include "data/FamArtSet.h"
#include "tables/RecordText.h"
#include "tables/SceltaCausali.h"
#include "win/msgbox.h"

#include <wx/textctrl.h>

namespace {

const wchar_t* const kPrincipali = L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDDitta = ? "
                                   L"AND IDParent = ? ORDER BY Descrizione";
const wchar_t* const kFigli = L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDParent = ? AND "
                              L"IDFamArt > ? ORDER BY Descrizione";

} // namespace

CCategorieDlg::CCategorieDlg(wxWindow* parent)
    : CTreeTableDialog(parent, IDD, L"Gestione Categorie Articoli", IDC_AIUTO, kHelpMovie)
{
    // Its rows are written only by its own commands (the links to causals only after the
    // category's insert went in).
    m_bOwnWritesOnly = true;
    CreateControls(IDC_TREE_CATEGORIE, IDC_DESCRIZIONE,
                   {{ID_SECONDARIA, L"&Secondaria", TTI_INSERT, L"Inserisci Categoria Secondaria (Ctrl+K)"},
                    {ID_PRINCIPALE, L"&Principale", TTI_INSERT, L"Inserisci Categoria Principale (Ctrl+Ins)"},
                    {ID_SALVA_NODO, L"&Salva", TTI_SAVE, L"Salva Categoria (Ctrl+S)"},
                    {ID_ELIMINA_NODO, L"&Elimina", TTI_DELETE, L"Elimina Categoria (Ctrl+Canc)"}});
    Bind(wxEVT_INIT_DIALOG, &CCategorieDlg::OnInitDialog, this);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CommitAndClose(); }, wxID_OK);
}

void CCategorieDlg::OnInitDialog(wxInitDialogEvent& event)
{
    event.Skip();
    shvw::CWaitCursor wait;
    const HRESULT hr = StartTransaction();
    if (hr != S_OK) {
        GetOleError(hr);
        CallAfter([this] { EndModal(wxID_CANCEL); });
        return;
    }
    FillTree();
}

void CCategorieDlg::FillTree()
{
    const LONG wanted = m_nIDFamArt;
    wxTreeItemId chosen;
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, kPrincipali, {m_nIDDitta, LONG{0}}) == S_OK) {
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            std::wstring text;
            LONG id = 0;
            // A category without a description is left out with its sub-tree.
            if (query.GetValue(1, text) != DBSTATUS_S_OK || query.GetValue(3, id) != DBSTATUS_S_OK)
                continue;
            const wxTreeItemId item = AddItem(wxTreeItemId(), text, id, kImageMain, true);
            if (id == wanted)
                chosen = item;
            InsertChildren(item, chosen);
        }
    }
    SelectAfterFill(chosen, wanted);
}

void CCategorieDlg::InsertChildren(const wxTreeItemId& item, wxTreeItemId& chosen)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, kFigli, {GetItemKey(item), LONG{0}}) != S_OK)
        return;
    std::vector<wxTreeItemId> children;
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        std::wstring text;
        LONG id = 0;
        if (query.GetValue(1, text) != DBSTATUS_S_OK || query.GetValue(3, id) != DBSTATUS_S_OK)
            continue;
        const wxTreeItemId child = AddItem(item, text, id, kImageSecondary, true);
        if (id == m_nIDFamArt) {
            chosen = child;
            m_pTree->Expand(item);
        }
        children.push_back(child);
    }
    query.Close();
    for (const wxTreeItemId& child : children)
        InsertChildren(child, chosen);
}

void CCategorieDlg::OnTool(int id)
{
    wxString text;
    switch (id) {
    case ID_SECONDARIA:
        if (!ReadDescrizione(text))
            return;
        if (!GetSelectedItem().IsOk()) {
            RefuseToTree(L"Selezionare una categoria principale!");
            return;
        }
        AddCategory(GetSelectedItem());
        break;
    case ID_PRINCIPALE:
        if (ReadDescrizione(text))
            AddCategory(wxTreeItemId());
        break;
    case ID_SALVA_NODO: RenameSelected(L"Selezionare una categoria!"); break;
    case ID_ELIMINA_NODO: OnDelCat(); break;
    }
}

void CCategorieDlg::AddCategory(const wxTreeItemId& parent)
{
    const wxString text = m_pDescrizione->GetValue();
    LONG id = 0;
    const LONG parentKey = parent.IsOk() ? GetItemKey(parent) : 0;
    if (Write([&] {
            return InsertRow<TABELLE::CFamArtSet>(&TABELLE::CFamArtSet::m_IDFamArt, m_nIDDitta, parentKey, text, id);
        }) != S_OK)
        return;
    const wxTreeItemId item = AddItem(parent, text, id, parent.IsOk() ? kImageSecondary : kImageMain, true);
    if (parent.IsOk())
        m_pTree->Expand(parent);
    SelectItem(item);
    ChooseCausals(id);
}

void CCategorieDlg::ChooseCausals(LONG id)
{
    std::vector<LONG> ids;
    std::vector<int> flags;
    CSceltaCausali choice(nullptr);
    TABELLE::CCausaliSet set;
    set.m_IDDittaParam = m_nIDDitta;
    set.m_TipoParam = 1;
    if (set.Open(m_session) == S_OK)
        for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext()) {
            ids.push_back(set.m_IDCausale);
            choice.m_arrDescrizioni.push_back(GetTextColumn(set.m_Descrizione, set.m_DescrizioneStatus));
        }
    set.Close();
    if (ids.empty())
        return;
    flags.assign(ids.size(), 0);
    choice.m_pArrIDCausali = &ids;
    choice.m_pArrScelte = &flags;
    if (choice.ShowModal() != wxID_OK)
        return;
    // A link that cannot be written is passed over: the category stays.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (flags[i])
            shvw::ExecuteBound(m_session, L"INSERT INTO CatInMov (IDFamArt, IDCausale) VALUES(?, ?)", {id, ids[i]});
}

HRESULT CCategorieDlg::WriteRow(LONG key, const wxString& text)
{
    return RenameRow<TABELLE::CFamArtSet>(m_nIDDitta, key, text);
}

bool CCategorieDlg::IsUsed(LONG id, bool& used)
{
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, m_session, L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND IDFamArt = ?",
                        {m_nIDDitta, id}) != S_OK)
        return false;
    used = used || query.MoveFirst() == S_OK;
    return true;
}

bool CCategorieDlg::VerifyChildren(LONG id, std::vector<LONG>& keys, bool& used)
{
    if (keys.empty()) {
        keys.push_back(id);
        if (!IsUsed(id, used))
            return false;
    }
    std::vector<LONG> children;
    if (!shvw::ReadIds(m_session, L"SELECT IDFamArt FROM FamArt WHERE IDParent = ? AND IDFamArt > ?", {id, LONG{0}},
                       children))
        return false;
    keys.insert(keys.end(), children.begin(), children.end());
    for (LONG child : children)
        if (!IsUsed(child, used) || !VerifyChildren(child, keys, used))
            return false;
    return true;
}

void CCategorieDlg::OnDelCat()
{
    const wxTreeItemId item = GetSelectedItem();
    if (!item.IsOk()) {
        RefuseToTree(L"Selezionare una categoria valida!");
        return;
    }
    std::vector<LONG> keys;
    bool used = false;
    {
        shvw::CWaitCursor wait;
        // A check that cannot run is told by Read and refuses.
        const HRESULT hr = Read([&] {
            keys.clear();
            used = false;
            return VerifyChildren(GetItemKey(item), keys, used) ? S_OK : m_session.Failed(E_FAIL);
        });
        if (hr != S_OK)
            return;
    }
    if (used) {
        AfxMessageBox(L"Impossibile eliminare la categoria in quanto usata negli articoli!", MB_OK, this);
        return;
    }
    if (AfxMessageBox(wxString::Format(L"Eliminare definitivamente '%s' e tutte le sue categorie secondarie?",
                                       m_pTree->GetItemText(item)),
                      MB_ICONQUESTION | MB_YESNO, this) != IDYES)
        return;
    // One statement for the whole sub-tree: a failure takes back every row of it.
    wxString sql = L"DELETE FROM FamArt WHERE IDFamArt IN (";
    std::vector<SqlParam> values;
    for (LONG key : keys) {
        sql += values.empty() ? L"?" : L", ?";
        values.emplace_back(key);
    }
    sql += L")";
    if (Write([&] { return shvw::ExecuteBound(m_session, sql.wc_str(), values); }) != S_OK)
        return;
    m_pTree->DeleteItemEx(item);
    FollowSelection();
}

db::DraftSetup CCategorieDlg::DraftSetup() const
{
    // A category made here may sit under another one made here, and take its causals with it.
    db::DraftSetup setup;
    setup.tables = {"FamArt", "CatInMov"};
    setup.references = {{"FamArt", "IDParent", "FamArt", "", 0}, {"CatInMov", "IDFamArt", "FamArt", "", 0}};
    return setup;
}

void CCategorieDlg::OnLanded()
{
    m_nIDFamArt = StoredKey("FamArt", m_nIDFamArt);
}
