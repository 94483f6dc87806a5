// The tree form of the table dialogs: a two-key tree in place of the list, one description field,
// four commands under the tree (add under the selected node, add at the root, rename, delete) with
// their Ctrl shortcuts, and the same transaction, buttons and help as the list dialogs.
#pragma once

#include "tables/RecordText.h"
#include "tables/TableDialog.h"

#include <wx/treebase.h>

#include <memory>
#include <vector>

class CTreeCtrlEx;
class wxTextCtrl;

// The eight 16 × 16 images of the library's trees, on light grey: 0 a main category, 1 a secondary
// category, 3 a variant.
std::unique_ptr<wxImageList> CreateTableTreeImages();

class CTreeTableDialog : public CTableDialog {
public:
    enum {
        ID_SECONDARIA = 1124,
        ID_PRINCIPALE = 1125,
        ID_SALVA_NODO = 1126,
        ID_ELIMINA_NODO = 1127,
    };
    static constexpr int kDescrizioneMax = 100;

    ~CTreeTableDialog() override;

    // The tree is filled as the dialog opens: each node's text is what the user sees of its row,
    // and what a rename replaces, so the rows are kept as shown as the fill reads them.
    void InitDialog() override;

    CTreeCtrlEx* GetTree() const { return m_pTree; }
    wxTextCtrl* GetDescrizione() const { return m_pDescrizione; }
    // The key an item carries (0 for none).
    LONG GetItemKey(const wxTreeItemId& item) const;
    // The item carrying `key` below `parent` (the whole tree for an invalid one); invalid when none.
    wxTreeItemId FindItem(LONG key, const wxTreeItemId& parent = wxTreeItemId()) const;

protected:
    CTreeTableDialog(wxWindow* parent, int id, const wxString& title, int helpId, int helpMovie);

    // The tree, the four tools in the order given (ids 1124 to 1127), the field and the buttons.
    void CreateControls(int treeId, int editId, const std::vector<TableTool>& tools);

    // A new item under `parent` (the root for an invalid one): appended, or in the place its text
    // takes among its siblings without regard to case.
    wxTreeItemId AddItem(const wxTreeItemId& parent, const wxString& text, LONG key, int image, bool sorted);
    // The field's text; empty refuses with "Inserire un valore valido!" and focuses the field.
    bool ReadDescrizione(wxString& text);
    // The selected item; invalid when none (the hidden root never counts).
    wxTreeItemId GetSelectedItem() const;
    // After the tree is filled: the node handed in (`chosen`), or with none handed in (`wanted`
    // below 1) the first node at the root; the field and tools follow.
    void SelectAfterFill(const wxTreeItemId& chosen, LONG wanted);
    // Rename: the field's text onto the selected node after the question, written by WriteRow
    // through Write. `none` refuses without a selection.
    void RenameSelected(const wchar_t* none);
    virtual HRESULT WriteRow(LONG key, const wxString& text) = 0;
    // The row of a tree table through its record set: inserted under `parent` (the new key read
    // back into `key`), or its description rewritten. Each is one write for Write.
    template <class TSet>
    HRESULT InsertRow(LONG TSet::*keyColumn, LONG ditta, LONG parent, const wxString& text, LONG& key);
    template <class TSet>
    HRESULT RenameRow(LONG ditta, LONG key, const wxString& text);
    // A refusal that sends the focus to the tree.
    void RefuseToTree(const wchar_t* message);
    // Selects an item and shows it; the selection handler follows.
    void SelectItem(const wxTreeItemId& item);

    // The selection changed: the field and the tools follow, and the dialog's current key is
    // the selected node's (0 with none).
    virtual void SetCurrentKey(LONG key) = 0;
    // Whether "Se&condaria" may add under this item.
    virtual bool AcceptsChildren(const wxTreeItemId& item) const = 0;
    void OnRefresh() override {}
    wxString RowName(LONG key) const override;

    CTreeCtrlEx* m_pTree = nullptr;
    wxTextCtrl* m_pDescrizione = nullptr;
    std::unique_ptr<wxImageList> m_treeImages;

    // The field and the tools after the selection (or after the selected item's text changed).
    void FollowSelection();

private:
    void OnSelChanged(wxTreeEvent& event);
};

template <class TSet>
HRESULT CTreeTableDialog::InsertRow(LONG TSet::*keyColumn, LONG ditta, LONG parent, const wxString& text, LONG& key)
{
    TSet set;
    set.m_IDDittaParam = 0;
    set.KeyParam() = 0; // an empty rowset to insert into
    HRESULT hr = set.OpenRowset(m_session);
    if (hr == S_OK) {
        SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, text);
        set.m_IDDitta = ditta;
        set.m_IDDittaStatus = DBSTATUS_S_OK;
        set.m_IDParent = parent;
        set.m_IDParentStatus = DBSTATUS_S_OK;
        hr = set.Insert(1);
    }
    if (hr == S_OK)
        hr = set.GetData(0);
    key = set.*keyColumn;
    set.Close();
    return hr == S_OK || FAILED(hr) ? hr : E_FAIL;
}

template <class TSet>
HRESULT CTreeTableDialog::RenameRow(LONG ditta, LONG key, const wxString& text)
{
    TSet set;
    set.m_IDDittaParam = ditta;
    set.KeyParam() = key;
    HRESULT hr = set.OpenRowset(m_session);
    if (hr == S_OK)
        hr = set.MoveFirst();
    if (hr == S_OK) {
        SetTextColumn(set.m_Descrizione, set.m_DescrizioneLength, set.m_DescrizioneStatus, text);
        hr = set.SetData(1);
    }
    set.Close();
    // A row deleted meanwhile is no row to move to.
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}
