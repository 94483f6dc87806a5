#include "articles/ArticleToolBar.h"

#include "utl/ControlHelpers.h"

#include <wx/toolbar.h>

wxToolBar* CreateTextToolBar(wxWindow* parent, const std::vector<TableTool>& tools)
{
    auto* toolbar = new wxToolBar(parent, CTableDialog::IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                                  wxTB_FLAT | wxTB_HORIZONTAL | wxTB_NODIVIDER | wxTB_NOALIGN | wxTB_TEXT |
                                      wxTB_HORZ_LAYOUT);
    toolbar->SetToolBitmapSize(wxSize(16, 16));
    for (const TableTool& tool : tools)
        toolbar->AddTool(tool.id, wxStripMenuCodes(tool.text), GetTableToolImage(tool.image), tool.tip);
    toolbar->Realize();
    // Its natural size from the start: GTK lays out a toolbar left at the default size before
    // its page places it, and squeezes its overflow button below its minimum height.
    toolbar->SetSize(toolbar->GetBestSize());
    ToolBarCustomDraw(toolbar, 1);
    return toolbar;
}
