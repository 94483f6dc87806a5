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

#include <set>

namespace {

const wchar_t* const kPrincipali = L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDDitta = ? "
                                   L"AND IDParent = ? ORDER BY Descrizione";
const wchar_t* const kFigli = L"SELECT Descrizione, IDDitta, IDFamArt, IDParent FROM FamArt WHERE IDParent = ? AND "
                              L"IDFamArt > ? ORDER BY Descrizione";
const wchar_t* const kUsata = L"Impossibile eliminare la categoria in quanto usata negli articoli!";

// The category and every category below it as stored now, the category first; each once, also
// where damaged parent links loop. False when a level cannot be read.
bool ReadSubTree(db::CSession& session, LONG id, std::vector<LONG>& keys)
{
    keys.assign(1, id);
    std::set<LONG> seen{id};
    for (std::size_t next = 0; next < keys.size(); ++next) {
        std::vector<LONG> children;
        if (!shvw::ReadIds(session, L"SELECT IDFamArt FROM FamArt WHERE IDParent = ? AND IDFamArt > ?",
                           {keys[next], LONG{0}}, children))
            return false;
        for (LONG child : children)
            if (seen.insert(child).second)
                keys.push_back(child);
    }
    return true;
}

// Whether an article of the company names one of the categories: S_FALSE with the message, S_OK
// when none does, the failure of a query that cannot run.
HRESULT FindArticle(db::CSession& session, LONG ditta, const std::vector<LONG>& keys, wxString& message)
{
    for (LONG key : keys) {
        shvw::CBoundQuery query;
        const HRESULT hr = shvw::OpenBound(query, session,
                                           L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? AND IDFamArt = ?",
                                           {ditta, key});
        if (hr != S_OK)
            return FAILED(hr) ? hr : E_FAIL;
        if (query.MoveFirst() == S_OK) {
            message = kUsata;
            return S_FALSE;
        }
    }
    return S_OK;
}

// The category with its whole sub-tree as stored when the delete runs (a category added below it
// meanwhile goes too), in one statement: a failure takes back every row of it.
HRESULT DeleteSubTree(db::CSession& session, LONG id)
{
    std::vector<LONG> keys;
    if (!ReadSubTree(session, id, keys))
        return session.Failed(E_FAIL);
    wxString sql = L"DELETE FROM FamArt WHERE IDFamArt IN (";
    std::vector<SqlParam> values;
    for (LONG key : keys) {
        sql += values.empty() ? L"?" : L", ?";
        values.emplace_back(key);
    }
    sql += L")";
    return shvw::ExecuteBound(session, sql.wc_str(), values);
}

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
            // One whose delete waits for OK stays out, with its sub-tree.
            if (IsDeletePending(id))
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
        if (query.GetValue(1, text) != DBSTATUS_S_OK || query.GetValue(3, id) != DBSTATUS_S_OK || IsDeletePending(id))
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

void CCategorieDlg::OnDelCat()
{
    const wxTreeItemId item = GetSelectedItem();
    if (!item.IsOk()) {
        RefuseToTree(L"Selezionare una categoria valida!");
        return;
    }
    // The checks hold the company, not the dialog: at OK they run again over the sub-tree as it is
    // then, and inside a card's draft again when the card lands, the sub-tree gone by then.
    const TableUseRecheck uses = [ditta = m_nIDDitta](db::CSession& session, LONG id, const wxString&,
                                                      const db::DraftRows& deleted, wxString& message) -> HRESULT {
        std::vector<LONG> keys;
        if (!ReadSubTree(session, id, keys))
            return session.Failed(E_FAIL);
        if (const auto gone = deleted.find("FamArt"); gone != deleted.end())
            for (const std::int64_t key : gone->second)
                keys.push_back(static_cast<LONG>(key));
        return FindArticle(session, ditta, keys, message);
    };
    const TableDelete what{
        L"FamArt", L"IDFamArt",
        [this, uses](LONG id, const wxString& name, wxString& message) { return uses(m_session, id, name, {}, message); },
        [this](LONG id) { return DeleteSubTree(m_session, id); }, uses};
    const wxString name = m_pTree->GetItemText(item);
    {
        shvw::CWaitCursor wait;
        // A use found is told; the delete waits for OK.
        if (!DeleteAtOk(GetItemKey(item), name,
                        wxString::Format(L"Eliminare definitivamente '%s' e tutte le sue categorie secondarie?", name),
                        what))
            return;
    }
    m_pTree->DeleteItemEx(item);
    FollowSelection();
}

void CCategorieDlg::OnDeletesRefused()
{
    // The tree as stored again: a category whose delete was refused comes back, one chosen and
    // deleted elsewhere goes.
    const LONG selected = m_nIDFamArt;
    m_pTree->DeleteAllItemsEx();
    m_pTree->AddRoot(wxString());
    m_nIDFamArt = selected;
    const db::CDraftTables::CShowing showing(m_session);
    FillTree();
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
