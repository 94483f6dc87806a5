// The table dialogs' shared pieces that record pages use on their own: the icon-only toolbar
// beside a field, its command reaching the page.
#include "Gui.h"
#include "tables/TableDialog.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtest/gtest.h>

namespace {

// Builds a field with its toolbar on a real dialog, checks placement and the single tool's look,
// then sends a synthetic click to see it climb to the dialog.
TEST(FieldToolBar, SitsFivePixelsRightOfItsFieldWithImagesOnly)
{
    wxDialog page(nullptr, wxID_ANY, L"Pagina");
    auto* field = new wxTextCtrl(&page, 3101);
    wxToolBar* tools = CreateFieldToolBar(&page, 3102, {{1125, L"&Banca", TTI_TABLE, L"Gestione Banche (Ctrl+H)"}});
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(PlaceBesideField(field, tools), 0, wxEXPAND | wxALL, 10);
    page.SetSizerAndFit(top);
    page.Show();
    testenv::PumpEvents();

    // GetRight() is the last pixel inside the field, hence the + 1: a field at x 10, 100 wide,
    // ends at 109 and puts the toolbar at 115.
    EXPECT_EQ(tools->GetPosition().x, field->GetRect().GetRight() + 1 + 5);
    // Fatal on mismatch, because GetToolByPos(0) is dereferenced below.
    ASSERT_EQ(tools->GetToolsCount(), 1u);
    EXPECT_TRUE(tools->GetToolByPos(0)->GetLabel().empty());
    EXPECT_EQ(tools->GetToolShortHelp(1125), L"Gestione Banche (Ctrl+H)");
    EXPECT_TRUE(tools->GetToolByPos(0)->GetNormalBitmap().IsOk());

    int clicked = 0;
    page.Bind(wxEVT_TOOL, [&](wxCommandEvent& e) { clicked = e.GetId(); });
    wxCommandEvent click(wxEVT_TOOL, 1125);
    click.SetEventObject(tools);
    // Command events propagate to parents, so the handler bound on the page receives it.
    tools->ProcessWindowEvent(click);
    EXPECT_EQ(clicked, 1125);
}

} // namespace
