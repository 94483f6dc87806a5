/*
 * Keeps a tree's check marks in the state image of each item, so the tree control itself is the
 * only store. ToggleTreeItemCheck reads the clicked item's state, writes the opposite, lets
 * SetSubtree carry it down and then walks up the parents. The images from CreateCheckStateImages
 * must sit in the tree's state image list for the marks to show.
 */
#include "tables/CheckTree.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/treectrl.h>

std::unique_ptr<wxImageList> CreateCheckStateImages(wxWindow* window)
{
    const wxSize size(16, 16);
    auto images = std::make_unique<wxImageList>(size.x, size.y, true, 2);
    // The order fixes the image indices: 0 is the empty box and 1 the checked one, matching
    // CHECKTREE_UNCHECKED and CHECKTREE_CHECKED.
    for (int state : {0, int(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), state);
        // The bitmap must leave the memory DC before the image list copies it.
        dc.SelectObject(wxNullBitmap);
        images->Add(bitmap);
    }
    return images;
}

bool IsTreeItemChecked(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    return tree.GetItemState(item) == CHECKTREE_CHECKED;
}

void SetTreeItemChecked(wxTreeCtrl& tree, const wxTreeItemId& item, bool checked)
{
    tree.SetItemState(item, checked ? CHECKTREE_CHECKED : CHECKTREE_UNCHECKED);
}

namespace {

void SetSubtree(wxTreeCtrl& tree, const wxTreeItemId& item, bool checked)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie)) {
        SetTreeItemChecked(tree, child, checked);
        SetSubtree(tree, child, checked);
    }
}

bool AnyChildChecked(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        if (IsTreeItemChecked(tree, child))
            return true;
    return false;
}

} // namespace

void ToggleTreeItemCheck(wxTreeCtrl& tree, const wxTreeItemId& item)
{
    const bool checked = !IsTreeItemChecked(tree, item);
    SetTreeItemChecked(tree, item, checked);
    SetSubtree(tree, item, checked);
    const wxTreeItemId root = tree.GetRootItem();
    const bool hiddenRoot = tree.HasFlag(wxTR_HIDE_ROOT);
    // Going upwards matters, since each parent is judged on children already updated. With A and B
    // checked under P, unchecking A leaves P checked; unchecking B then clears P, and P's own
    // parent is looked at next. A hidden root is no visible item and ends the walk.
    for (wxTreeItemId up = tree.GetItemParent(item); up.IsOk() && !(hiddenRoot && up == root);
         up = tree.GetItemParent(up)) {
        if (checked)
            SetTreeItemChecked(tree, up, true);
        else if (IsTreeItemChecked(tree, up) && !AnyChildChecked(tree, up))
            SetTreeItemChecked(tree, up, false);
    }
}
