/*
 * Builds and drives a dialog that edits a table shown as a tree. CreateControls comes first,
 * because the other methods use the tree, the field and the toolbar without a null check. AddItem
 * and SelectAfterFill serve the fill, and each item carries its row key as item data, which
 * GetItemKey and FindItem read back. Selection changes run through FollowSelection, which sets the
 * field and the tools and passes the key to the derived class by SetCurrentKey. A rename goes from
 * the field to the database and only then to the tree, so a failed write leaves the old name on
 * screen.
 */
#include "tables/TreeTableDialog.h"

#include "Lookups.h"
#include "TreeCtrlEx.h"
#include "db/DraftTables.h"
#include "win/msgbox.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

// Background of the images, later turned into their transparent part. Anything drawn in exactly
// this grey would vanish too.
const wxColour kMask(192, 192, 192);

void DrawFolder(wxDC& dc, const wxColour& colour)
{
    dc.SetPen(wxPen(wxColour(96, 80, 0)));
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(1, 3, 6, 3);
    // The body comes second and overlaps the tab's last row (y = 5), so the two outlines join.
    dc.DrawRectangle(1, 5, 14, 9);
}

void DrawVariant(wxDC& dc)
{
    const wxColour colours[3] = {wxColour(200, 0, 0), wxColour(0, 150, 0), wxColour(0, 64, 200)};
    dc.SetPen(wxPen(wxColour(64, 64, 64)));
    // The centres fall at (4, 10), (8, 5) and (12, 10). With radius 3 the circles overlap a little
    // and stay inside the 16 pixels.
    for (int i = 0; i < 3; ++i) {
        dc.SetBrush(wxBrush(colours[i]));
        dc.DrawCircle(4 + i * 4, i == 1 ? 5 : 10, 3);
    }
}

} // namespace

std::unique_ptr<wxImageList> CreateTableTreeImages()
{
    auto images = std::make_unique<wxImageList>(16, 16, true, 8);
    // Indices 2 and 4 to 7 get no drawing but are still added as wholly transparent images.
    // Leaving them out would shift the variant away from index 3.
    for (int i = 0; i < 8; ++i) {
        wxBitmap bitmap(16, 16, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(kMask));
        dc.Clear();
        if (i == 0)
            DrawFolder(dc, wxColour(240, 200, 60));
        else if (i == 1)
            DrawFolder(dc, wxColour(250, 230, 150));
        else if (i == 3)
            DrawVariant(dc);
        // The bitmap has to leave the device context before the mask is made from it and before it
        // is copied into the list.
        dc.SelectObject(wxNullBitmap);
        bitmap.SetMask(new wxMask(bitmap, kMask));
        images->Add(bitmap);
    }
    return images;
}

CTreeTableDialog::CTreeTableDialog(wxWindow* parent, int id, const wxString& title, int helpId, int helpMovie)
    : CTableDialog(parent, id, title, helpId, helpMovie)
{
}

// Defined where wxImageList is a complete type, which the unique_ptr needs to delete it.
CTreeTableDialog::~CTreeTableDialog() = default;

void CTreeTableDialog::InitDialog()
{
    // Named so that it lives until the base call returns. An unnamed temporary would be gone
    // before the fill starts.
    const db::CDraftTables::CShowing showing(m_session);
    CTableDialog::InitDialog();
}

void CTreeTableDialog::CreateControls(int treeId, int editId, const std::vector<TableTool>& tools)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pTree = new CTreeCtrlEx(this, treeId, wxDefaultPosition, wxSize(360, 260),
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    // The root is hidden but must exist: AddItem and FindItem fall back to it when given no
    // parent.
    m_pTree->AddRoot(wxString());
    m_treeImages = CreateTableTreeImages();
    // SetImageList does not take ownership, which is why m_treeImages keeps the list.
    m_pTree->SetImageList(m_treeImages.get());
    top->Add(m_pTree, 1, wxEXPAND | wxALL, 7);
    top->Add(CreateToolBar(tools), 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 5);
    // These three act on a selected node, and none is selected yet. ID_PRINCIPALE stays enabled
    // because adding at the root needs no selection.
    for (int tool : {ID_SECONDARIA, ID_SALVA_NODO, ID_ELIMINA_NODO})
        m_pToolBar->EnableTool(tool, false);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, L"&Descrizione:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_pDescrizione = new wxTextCtrl(this, editId);
    m_pDescrizione->SetMaxLength(kDescrizioneMax);
    row->Add(m_pDescrizione, 1, wxEXPAND);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 7);
    top->Add(CreateButtons(), 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);

    wxAcceleratorEntry entries[4];
    entries[0].Set(wxACCEL_CTRL, 'K', ID_SECONDARIA);
    entries[1].Set(wxACCEL_CTRL, WXK_INSERT, ID_PRINCIPALE);
    entries[2].Set(wxACCEL_CTRL, 'S', ID_SALVA_NODO);
    entries[3].Set(wxACCEL_CTRL, WXK_DELETE, ID_ELIMINA_NODO);
    SetAcceleratorTable(wxAcceleratorTable(4, entries));
    // The accelerator's command comes as a menu event, whatever the button's state.
    for (int tool : {ID_SECONDARIA, ID_PRINCIPALE, ID_SALVA_NODO, ID_ELIMINA_NODO})
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnTool(event.GetId()); }, tool);
    Bind(wxEVT_TREE_SEL_CHANGED, &CTreeTableDialog::OnSelChanged, this, treeId);
}

LONG CTreeTableDialog::GetItemKey(const wxTreeItemId& item) const
{
    if (!item.IsOk())
        return 0;
    long key = 0, unused = 0;
    // The item data is a pair of longs. AddItem stores the key in the first and 0 in the second.
    m_pTree->GetItemDataEx(item, key, unused);
    return static_cast<LONG>(key);
}

// Searches depth first and returns the first match, without testing `parent` itself. With node 1
// holding child 5, followed by node 2, a search for 2 visits 1, 5 and 2. The recursive calls
// always pass a valid child, so the fallback to the root applies only to the outer call.
wxTreeItemId CTreeTableDialog::FindItem(LONG key, const wxTreeItemId& parent) const
{
    const wxTreeItemId from = parent.IsOk() ? parent : m_pTree->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_pTree->GetFirstChild(from, cookie); child.IsOk();
         child = m_pTree->GetNextChild(from, cookie)) {
        if (GetItemKey(child) == key)
            return child;
        const wxTreeItemId below = FindItem(key, child);
        if (below.IsOk())
            return below;
    }
    return wxTreeItemId();
}

wxTreeItemId CTreeTableDialog::AddItem(const wxTreeItemId& parent, const wxString& text, LONG key, int image,
                                       bool sorted)
{
    const wxTreeItemId under = parent.IsOk() ? parent : m_pTree->GetRootItem();
    // Counts direct children only, so without sorting, or when no sibling sorts later, the item is
    // appended.
    size_t before = m_pTree->GetChildrenCount(under, false);
    if (sorted) {
        size_t index = 0;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = m_pTree->GetFirstChild(under, cookie); child.IsOk();
             child = m_pTree->GetNextChild(under, cookie), ++index)
            if (m_pTree->GetItemText(child).CmpNoCase(text) > 0) {
                before = index;
                break;
            }
    }
    const wxTreeItemId item = m_pTree->InsertItem(under, before, text, image, image);
    m_pTree->SetItemDataEx(item, key, 0);
    return item;
}

bool CTreeTableDialog::ReadDescrizione(wxString& text)
{
    text = m_pDescrizione->GetValue();
    if (!text.empty())
        return true;
    AfxMessageBox(L"Inserire un valore valido!", MB_OK | MB_ICONINFORMATION, this);
    m_pDescrizione->SetFocus();
    return false;
}

wxTreeItemId CTreeTableDialog::GetSelectedItem() const
{
    const wxTreeItemId item = m_pTree->GetSelection();
    // The hidden root is filtered out so that callers never rename or delete it as if it were a
    // row.
    return item.IsOk() && item != m_pTree->GetRootItem() ? item : wxTreeItemId();
}

// When `wanted` names a key but `chosen` is invalid, or the tree is empty, nothing gets selected
// here. FollowSelection still runs, so with no selection the field is cleared, the tools are
// disabled and the current key becomes 0.
void CTreeTableDialog::SelectAfterFill(const wxTreeItemId& chosen, LONG wanted)
{
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_pTree->GetFirstChild(m_pTree->GetRootItem(), cookie);
    if (chosen.IsOk())
        SelectItem(chosen);
    else if (first.IsOk() && wanted < 1)
        SelectItem(first);
    else
        FollowSelection();
}

void CTreeTableDialog::RenameSelected(const wchar_t* none)
{
    wxString text;
    if (!ReadDescrizione(text))
        return;
    const wxTreeItemId item = GetSelectedItem();
    // A shortcut can send its command while the button is disabled, so the missing selection has
    // to be caught here too.
    if (!item.IsOk()) {
        RefuseToTree(none);
        return;
    }
    if (AfxMessageBox(wxString::Format(L"Assegnare '%s' come nuovo nome di '%s'?", text, m_pTree->GetItemText(item)),
                      MB_ICONQUESTION | MB_YESNO, this) == IDNO)
        return;
    const LONG key = GetItemKey(item);
    if (Write([&] { return WriteRow(key, text); }) != S_OK)
        return;
    // The field already holds this text, so no FollowSelection is needed.
    m_pTree->SetItemText(item, text);
}

void CTreeTableDialog::RefuseToTree(const wchar_t* message)
{
    AfxMessageBox(message, MB_OK | MB_ICONINFORMATION, this);
    m_pTree->SetFocus();
}

void CTreeTableDialog::SelectItem(const wxTreeItemId& item)
{
    m_pTree->SelectItem(item);
    m_pTree->EnsureVisible(item);
    // Selecting an item that is already selected raises no change event, so the field and tools
    // are updated explicitly. For a new item the handler may have done so already, and
    // SetCurrentKey must bear being called twice.
    FollowSelection();
}

void CTreeTableDialog::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    FollowSelection();
}

void CTreeTableDialog::FollowSelection()
{
    const wxTreeItemId item = GetSelectedItem();
    const bool selected = item.IsOk();
    // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
    // typing.
    m_pDescrizione->ChangeValue(selected ? m_pTree->GetItemText(item) : wxString());
    // The order matters: AcceptsChildren is asked only about a valid item.
    m_pToolBar->EnableTool(ID_SECONDARIA, selected && AcceptsChildren(item));
    m_pToolBar->EnableTool(ID_SALVA_NODO, selected);
    m_pToolBar->EnableTool(ID_ELIMINA_NODO, selected);
    // No row is read here: the node's text, kept as shown when the tree was filled, is what the
    // field takes.
    SetCurrentKey(selected ? GetItemKey(item) : 0);
}

wxString CTreeTableDialog::RowName(LONG key) const
{
    // Keys below 1 stand for no row and are not searched for. A key that no item carries gives an
    // empty name as well.
    const wxTreeItemId item = key > 0 ? FindItem(key) : wxTreeItemId();
    return item.IsOk() ? m_pTree->GetItemText(item) : wxString();
}
