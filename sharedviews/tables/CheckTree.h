// A tree whose items carry check boxes as state images (unchecked, checked), and the rule of a
// click on one: the item takes the opposite state and every descendant follows it; going up,
// a check checks every ancestor, and an uncheck unchecks each ancestor none of whose children
// stays checked.
#pragma once

#include <wx/treebase.h>

#include <memory>

class wxImageList;
class wxTreeCtrl;
class wxWindow;

enum CheckTreeState { CHECKTREE_UNCHECKED = 0, CHECKTREE_CHECKED = 1 };

// The two state images, drawn by the platform's renderer at the window's size.
std::unique_ptr<wxImageList> CreateCheckStateImages(wxWindow* window);

bool IsTreeItemChecked(const wxTreeCtrl& tree, const wxTreeItemId& item);
void SetTreeItemChecked(wxTreeCtrl& tree, const wxTreeItemId& item, bool checked);
// The click on the item's check box, with its propagation.
void ToggleTreeItemCheck(wxTreeCtrl& tree, const wxTreeItemId& item);
