// The small toolbars of the article card's list pages: 16 × 16 images with their labels to the
// right, control id 100, on the page's background.
#pragma once

#include "tables/TableDialog.h"

#include <vector>

class wxToolBar;
class wxWindow;

wxToolBar* CreateTextToolBar(wxWindow* parent, const std::vector<TableTool>& tools);
