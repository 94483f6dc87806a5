// The departments and shelves of the warehouses dialog: the tree, its commands and its label
// edits (a name is typed in place).
#include "warehouses/MagazziniDlg.h"

#include "Lookups.h"
#include "data/MagazziniSet.h"
#include "data/RepartiSet.h"
#include "framework/BoundQuery.h"
#include "tables/RecordText.h"
#include "ui/ListCtrl.h"
#include "warehouses/MagChecks.h"
#include "warehouses/MagazziniImages.h"
#include "warehouses/RepartiRows.h"
#include "win/msgbox.h"

#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>

namespace {

using warehouses::ReadReparti;
using warehouses::RepartoRow;

// A tree item's key: the department's or shelf's row, 0 while it has none.
class RepartoKey : public wxTreeItemData {
public:
    explicit RepartoKey(LONG key) : m_key(key) {}
    LONG m_key;
};

bool Contains(const wxTreeCtrl& tree, const wxTreeItemId& parent, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk(); child = tree.GetNextChild(parent, cookie))
        if (child == item || Contains(tree, child, item))
            return true;
    return false;
}

} // namespace

LONG CMagazziniDlg::GetItemKey(const wxTreeItemId& item) const
{
    const auto* data = item.IsOk() ? static_cast<RepartoKey*>(m_pTree->GetItemData(item)) : nullptr;
    return data ? data->m_key : 0;
}

wxTreeItemId CMagazziniDlg::FindReparto(LONG key, const wxTreeItemId& parent) const
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_pTree->GetFirstChild(parent, cookie); child.IsOk();
         child = m_pTree->GetNextChild(parent, cookie)) {
        if (GetItemKey(child) == key)
            return child;
        const wxTreeItemId below = FindReparto(key, child);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

wxTreeItemId CMagazziniDlg::AppendItem(const wxTreeItemId& parent, const wxString& text, int image, LONG key)
{
    return m_pTree->AppendItem(parent, text, image, image, new RepartoKey(key));
}

void CMagazziniDlg::FillReparti(LONG idMagazzino, LONG)
{
    m_pTree->DeleteChildren(m_pTree->GetRootItem());
    m_hCommandItem = wxTreeItemId();
    if (!m_pRecord)
        return;
    std::vector<RepartoRow> rows;
    if (!ReadReparti(m_session,
                     L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti "
                     L"WHERE IDMagazzino = ? AND IDParent = 0 ORDER BY IDReparto",
                     idMagazzino, rows)) {
        GetOleError(E_FAIL);
        return;
    }
    std::vector<LONG> shown;
    for (const RepartoRow& row : rows) {
        if (IsRepartoDeleted(row.key))
            continue; // deleted at OK, with what is under it
        shown.push_back(row.key);
        InsertChildren(AppendItem(m_pTree->GetRootItem(), row.descrizione, MAG_IMG_SHELF, row.key), row.key, shown);
    }
}

void CMagazziniDlg::InsertChildren(const wxTreeItemId& parent, LONG idReparto, std::vector<LONG>& shown)
{
    std::vector<RepartoRow> rows;
    if (!ReadReparti(m_session,
                     L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDParent = ? "
                     L"ORDER BY IDReparto",
                     idReparto, rows))
        return;
    for (const RepartoRow& row : rows) {
        // Parent links that loop (damaged data) would add the same rows for ever.
        if (std::find(shown.begin(), shown.end(), row.key) != shown.end() || IsRepartoDeleted(row.key))
            continue;
        shown.push_back(row.key);
        const wxTreeItemId item = AppendItem(parent, row.descrizione, MAG_IMG_SHELF, row.key);
        m_pTree->SetItemImage(parent, MAG_IMG_HOUSE);
        m_pTree->SetItemImage(parent, MAG_IMG_HOUSE, wxTreeItemIcon_Selected);
        InsertChildren(item, row.key, shown);
    }
}

void CMagazziniDlg::OnSelChanged(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    m_hCommandItem = item.IsOk() && item != m_pTree->GetRootItem() ? item : wxTreeItemId();
    EnableTreeTools(m_pTreeBar->GetToolEnabled(ID_ADD_ROOT), m_hCommandItem.IsOk());
}

void CMagazziniDlg::OnItemExpanded(wxTreeEvent& event)
{
    const int image = event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED ? MAG_IMG_OPEN : MAG_IMG_HOUSE;
    m_pTree->SetItemImage(event.GetItem(), image);
    m_pTree->SetItemImage(event.GetItem(), image, wxTreeItemIcon_Selected);
}

wxMenu* CMagazziniDlg::CreateTreeMenu(const wxTreeItemId& item)
{
    if (m_pList->GetItemCount() == 0)
        return nullptr;
    m_hCommandItem = item.IsOk() && item != m_pTree->GetRootItem() ? item : wxTreeItemId();
    auto* menu = new wxMenu;
    menu->Append(ID_ADD_ROOT, L"Nuovo &Reparto");
    menu->Append(ID_ADD_REP, L"Nuovo &Scaffale");
    menu->Append(ID_DEL_REP, L"&Elimina Reparto o Scaffale");
    menu->Append(ID_UPT_REP, L"&Modifica Reparto o Scaffale");
    for (int id : {ID_ADD_REP, ID_DEL_REP, ID_UPT_REP})
        menu->Enable(id, m_hCommandItem.IsOk());
    return menu;
}

void CMagazziniDlg::OnRightClick(wxTreeEvent& event)
{
    std::unique_ptr<wxMenu> menu(CreateTreeMenu(event.GetItem()));
    if (menu)
        PopupMenu(menu.get());
}

void CMagazziniDlg::EditItem(const wxTreeItemId& item)
{
    m_hEditItem = item;
    m_pTree->EnsureVisible(item);
    if (wxTextCtrl* editor = m_pTree->EditLabel(item))
        AttachEditor(editor);
}

void CMagazziniDlg::AttachEditor(wxTextCtrl* editor)
{
    m_pLabelEdit = editor;
    // A department's name is at most its column's length.
    editor->SetMaxLength(kRepartoMax);
    m_strEditText = editor->GetValue();
    // The name is the editor's text however the edit ends, Esc included: kept as it changes.
    editor->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        if (m_pLabelEdit)
            m_strEditText = m_pLabelEdit->GetValue();
    });
}

void CMagazziniDlg::OnAddRoot()
{
    if (!m_pRecord)
        return;
    EditItem(AppendItem(m_pTree->GetRootItem(), wxString(), MAG_IMG_HOUSE, 0));
}

void CMagazziniDlg::OnAddRep()
{
    if (!m_pRecord || !m_hCommandItem.IsOk())
        return;
    const wxTreeItemId parent = m_hCommandItem;
    const wxTreeItemId item = AppendItem(parent, wxString(), MAG_IMG_SHELF, 0);
    m_pTree->Expand(parent);
    m_hCommandItem = wxTreeItemId();
    EditItem(item);
}

void CMagazziniDlg::OnUptRep()
{
    const wxTreeItemId item = m_pTree->GetSelection();
    if (item.IsOk() && item != m_pTree->GetRootItem())
        EditItem(item);
}

void CMagazziniDlg::OnBeginLabel(wxTreeEvent& event)
{
    if (!m_hEditItem.IsOk()) {
        // An edit the user started on the selected item: its editor exists once the tree made it.
        const wxTreeItemId selected = m_pTree->GetSelection();
        if (selected.IsOk() && selected != m_pTree->GetRootItem()) {
            m_hEditItem = selected;
            CallAfter([this] {
                wxTextCtrl* editor = m_pTree->GetEditControl();
                if (m_hEditItem.IsOk() && !m_pLabelEdit && editor)
                    AttachEditor(editor);
            });
        }
    }
    event.Allow();
}

void CMagazziniDlg::OnEndLabel(wxTreeEvent& event)
{
    // Only this dialog changes an item's text.
    event.Veto();
    if (!m_hEditItem.IsOk() || !m_pLabelEdit) {
        m_hEditItem = wxTreeItemId();
        m_pLabelEdit = nullptr;
        return;
    }
    const wxTreeItemId item = m_hEditItem;
    const wxString name = m_strEditText;
    m_hEditItem = wxTreeItemId();
    m_pLabelEdit = nullptr;
    // The tree is still closing its editor: the item changes once it is done.
    CallAfter([this, item, name] { EndLabel(item, name); });
}

void CMagazziniDlg::EndLabel(wxTreeItemId item, const wxString& name)
{
    if (!Contains(*m_pTree, m_pTree->GetRootItem(), item))
        return; // the tree was filled again meanwhile
    if (name.empty()) {
        if (m_pTree->GetItemText(item).empty())
            m_pTree->Delete(item);
        return;
    }
    if (!m_bInserting && GetSelected() < 0) {
        m_pTree->Delete(item);
        return;
    }
    LONG key = GetItemKey(item);
    if (key != 0) {
        if (Write([&] { return RenameReparto(key, name); }) != S_OK)
            return;
    } else {
        bool pending = false;
        if (Write([&] { return InsertReparto(item, name, key, pending); }) != S_OK) {
            m_pTree->Delete(item);
            return;
        }
        static_cast<RepartoKey*>(m_pTree->GetItemData(item))->m_key = key;
        if (pending)
            m_pending.push_back(key);
    }
    m_pTree->SetItemText(item, name);
    m_pTree->SelectItem(item);
}

HRESULT CMagazziniDlg::RenameReparto(LONG key, const wxString& name)
{
    TABELLE::CRepartiSet set;
    set.m_IDMagazzinoParam = key;
    HRESULT hr =
        set.OpenRowset(m_session, L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti WHERE IDReparto = ?");
    if (hr == S_OK)
        hr = set.MoveFirst();
    if (hr == S_OK) {
        SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, name);
        hr = set.SetData(1);
    }
    set.Close();
    // A department deleted meanwhile is no row to move to.
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

HRESULT CMagazziniDlg::InsertReparto(const wxTreeItemId& item, const wxString& name, LONG& key, bool& pending)
{
    TABELLE::CRepartiSet set;
    set.m_IDMagazzinoParam = 0; // an empty rowset to insert into
    HRESULT hr = set.OpenRowset(m_session);
    if (hr != S_OK)
        return hr;
    const wxTreeItemId parent = m_pTree->GetItemParent(item);
    set.m_IDParent = parent == m_pTree->GetRootItem() ? 0 : GetItemKey(parent);
    set.m_IDParentStatus = DBSTATUS_S_OK;
    pending = false;
    if (!m_bInserting) {
        set.m_IDMagazzino = GetRowData(GetSelected());
        set.m_IDMagazzinoStatus = DBSTATUS_S_OK;
    } else if (m_pRecord->m_IDMagazzinoStatus != DBSTATUS_S_OK) {
        set.m_IDMagazzinoStatus = DBSTATUS_S_ISNULL;
        pending = true;
    } else {
        set.m_IDMagazzino = m_pRecord->m_IDMagazzino;
        set.m_IDMagazzinoStatus = DBSTATUS_S_OK;
    }
    SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, name);
    hr = set.Insert(1);
    if (hr == S_OK) {
        hr = set.GetData(0);
        if (hr != S_OK)
            set.Delete(); // the row inserted for it goes again
    }
    key = set.m_IDReparto;
    set.Close();
    return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
}

bool CMagazziniDlg::IsRepartoDeleted(LONG key) const
{
    return std::find(m_deletedReparti.begin(), m_deletedReparti.end(), key) != m_deletedReparti.end();
}

void CMagazziniDlg::OnDelRep()
{
    static constexpr const wchar_t* kDomanda =
        L"Si desidera eliminare il reparto o scaffale selezionato e tutti i sotto-reparti?";
    static constexpr const wchar_t* kUsato = L"Reparto o scaffale utilizzato, eliminare tutti i movimenti e riprovare!";
    const wxTreeItemId item = m_pTree->GetSelection();
    if (!item.IsOk() || item == m_pTree->GetRootItem())
        return;
    const LONG key = GetItemKey(item);
    if (key == 0) {
        // An item whose row was never made: only the tree has it.
        if (AfxMessageBox(kDomanda, MB_ICONQUESTION | MB_YESNO, this) == IDYES)
            m_pTree->Delete(item);
        return;
    }
    // The delete lands at OK, with the rest of the dialog's work: there the department and
    // everything under it are locked and checked again, since another workstation may have
    // stored a document naming one of them meanwhile. Here the question comes first and the
    // check after it; a department found in use keeps its (then empty) pending delete.
    // The checks hold the company, not the dialog: inside another window's draft they run again
    // when that draft lands, on the department and what was under it, gone from the table by then.
    const TableUseRecheck uses = [idDitta = m_nIDDitta](db::CSession& session, LONG id, const wxString&,
                                                        const db::DraftRows& deleted, wxString& message) -> HRESULT {
        std::vector<LONG> reparti = magazzini::RepartiTolti(deleted);
        reparti.insert(reparti.begin(), id);
        switch (magazzini::VerificaReparti(session, idDitta, reparti)) {
        case magazzini::Uso::Usato: message = kUsato; return S_FALSE;
        case magazzini::Uso::Fallito: return session.Failed(E_FAIL);
        case magazzini::Uso::Libero: break;
        }
        return S_OK;
    };
    auto refused = std::make_shared<bool>(false);
    const TableDelete what{
        L"Reparti", L"IDReparto",
        [this, refused, uses](LONG id, const wxString& name, wxString& message) -> HRESULT {
            if (*refused || !m_bLanding)
                return S_OK;
            const HRESULT hr = magazzini::LockReparti(m_session, id);
            return FAILED(hr) ? hr : uses(m_session, id, name, {}, message);
        },
        [this, refused](LONG id) { return *refused ? S_OK : magazzini::DeleteReparto(m_session, id); }, uses};
    if (!DeleteAtOk(key, m_pTree->GetItemText(item), kDomanda, what))
        return;
    shvw::CWaitCursor wait;
    if (!magazzini::VerifyReparto(m_session, m_nIDDitta, key)) {
        *refused = true;
        AfxMessageBox(kUsato, MB_OK, this);
        return;
    }
    m_deletedReparti.push_back(key);
    m_pTree->Delete(item);
}

namespace warehouses {

bool ReadReparti(db::CSession& session, const wchar_t* sql, LONG param, std::vector<RepartoRow>& rows)
{
    TABELLE::CRepartiSet set;
    set.m_IDMagazzinoParam = param;
    if (set.Open(session, sql) != S_OK)
        return false;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        if (set.m_DescrizioneStatus == DBSTATUS_S_OK)
            rows.push_back({shvw::Text(set.m_Descrizione), set.m_IDReparto});
    set.Close();
    return true;
}

} // namespace warehouses
