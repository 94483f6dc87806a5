// The page-counter strip, the progress dialog and the tree grid's row pictures, in real
// windows under Xvfb.
#include "ElabDlg.h"
#include "GridEx.h"
#include "InfoWizard.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

using CTreeItem = CSuperGridTree::CTreeItem;

class StripHost : public testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "scheda", wxPoint(40, 40), wxSize(420, 200));
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
    }
    wxFrame* frame = nullptr;
};

// The strip as painted: its client area drawn into a bitmap.
wxImage Paint(CInfoWizard& strip)
{
    const wxSize size = strip.GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        strip.Draw(dc);
    }
    return bitmap.ConvertToImage();
}

bool Equal(const wxImage& image, int x, int y, const wxColour& c)
{
    return image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue();
}

bool Same(const wxImage& image, int x, int y, const wxColour& c)
{
    const bool same = image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue();
    if (!same)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(image.GetRed(x, y)) << " " << int(image.GetGreen(x, y))
                      << " " << int(image.GetBlue(x, y)) << ", not " << c.GetAsString(wxC2S_HTML_SYNTAX);
    return same;
}

// Columns and rows holding text pixels (neither background nor frame).
wxRect TextBounds(const wxImage& image)
{
    const wxColour back = CInfoWizard::SolidColour(wxSYS_COLOUR_INFOBK);
    int left = image.GetWidth(), right = -1, top = image.GetHeight(), bottom = -1;
    for (int y = 2; y < image.GetHeight() - 2; ++y)
        for (int x = 2; x < image.GetWidth() - 2; ++x)
            if (!Equal(image, x, y, back)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

TEST_F(StripHost, PageCounterShowsSchedaNDiMCentredInBoldOnTheInfoColour)
{
    auto* page = new wxPanel(frame);
    auto* strip = new CInfoWizard(page, 658, wxPoint(10, 10), wxSize(360, 26));
    frame->Show();
    testenv::PumpEvents();

    EXPECT_EQ(strip->GetText(), "Scheda 0 di 0");
    EXPECT_EQ(strip->GetStripFont().GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_NEAR(strip->GetStripFont().GetFractionalPointSize(), 10.0, 0.5);
    const wxImage empty = Paint(*strip);
    EXPECT_TRUE(TextBounds(empty).width > 0);

    strip->SetCurrentPage(3, 8);
    EXPECT_EQ(strip->GetText(), "Scheda 3 di 8");
    strip->Refresh();
    strip->Update();
    const wxImage image = Paint(*strip);
    testenv::SavePicture(wxBitmap(image), "info_wizard_3_di_8");

    // The frame in the shadow colour one pixel in, the info colour inside it.
    const wxColour shadow = CInfoWizard::SolidColour(wxSYS_COLOUR_BTNSHADOW);
    EXPECT_TRUE(Same(image, 1, 1, shadow));
    EXPECT_TRUE(Same(image, image.GetWidth() - 2, image.GetHeight() - 2, shadow));
    EXPECT_TRUE(Same(image, 2, 2, CInfoWizard::SolidColour(wxSYS_COLOUR_INFOBK)));
    EXPECT_TRUE(Same(image, 0, 0, *wxWHITE)); // the outer pixel is left to the page
    // The text is centred both ways.
    const wxRect text = TextBounds(image);
    ASSERT_GT(text.width, 40);
    // Some text pixel has the info text colour (blended edges aside).
    bool textColour = false;
    const wxColour ink = CInfoWizard::SolidColour(wxSYS_COLOUR_INFOTEXT);
    for (int y = text.y; y <= text.GetBottom() && !textColour; ++y)
        for (int x = text.x; x <= text.GetRight() && !textColour; ++x)
            textColour = Equal(image, x, y, ink);
    EXPECT_TRUE(textColour);
    const int leftGap = text.x - 1, rightGap = image.GetWidth() - 2 - text.GetRight();
    EXPECT_LE(std::abs(leftGap - rightGap), 3) << leftGap << " " << rightGap;
    const int topGap = text.y - 1, bottomGap = image.GetHeight() - 2 - text.GetBottom();
    EXPECT_LE(std::abs(topGap - bottomGap), 4) << topGap << " " << bottomGap;
    // "Scheda 3 di 8" is wider than "Scheda 0 di 0" by nothing: same digits count.
    EXPECT_NEAR(text.width, TextBounds(empty).width, 3);

    // Too narrow for the text: it ends with an ellipsis and stays inside the frame.
    strip->SetSize(60, 26);
    const wxImage narrow = Paint(*strip);
    const wxRect cut = TextBounds(narrow);
    EXPECT_GE(cut.x, 2);
    EXPECT_LE(cut.GetRight(), narrow.GetWidth() - 3);
}

TEST_F(StripHost, ProgressDialogShowsItsTextsAndAdvancesByPositionAndStep)
{
    frame->Show();
    CElabDlg dlg(frame);
    ASSERT_TRUE(dlg.Create(CElabDlg::IDD, frame));
    dlg.SetTitle("Brivolta");
    dlg.SetTitleLine("Contabilizzazione Movimento N.12 del 01/02/2025");
    dlg.SetMessageLine("Attendere il completamento dell'operazione, potrebbero occorrere alcuni secondi!");
    dlg.SetRange(0, 100);
    dlg.SetPos(0);
    dlg.SetStep(100 / 3);
    dlg.Show();
    dlg.Refresh();
    dlg.Update();
    testenv::PumpEvents();

    EXPECT_EQ(dlg.GetTitle(), "Brivolta");
    ASSERT_TRUE(dlg.FindWindow(CElabDlg::IDC_TITLE));
    ASSERT_TRUE(dlg.FindWindow(CElabDlg::IDC_TEXT));
    auto* gauge = dynamic_cast<wxGauge*>(dlg.FindWindow(CElabDlg::IDC_PROGRESS));
    ASSERT_TRUE(gauge);
    EXPECT_EQ(dlg.m_Title->GetLabelText(), "Contabilizzazione Movimento N.12 del 01/02/2025");
    wxString explanation = dlg.m_Text->GetLabelText();
    explanation.Replace("\n", " ");
    EXPECT_EQ(explanation, "Attendere il completamento dell'operazione, potrebbero occorrere alcuni secondi!");
    // The title line sits above the explanation, the bar below both.
    EXPECT_LT(dlg.m_Title->GetPosition().y, dlg.m_Text->GetPosition().y);
    EXPECT_LT(dlg.m_Text->GetPosition().y, gauge->GetPosition().y);

    EXPECT_EQ(gauge->GetValue(), 0);
    dlg.StepIt();
    EXPECT_EQ(gauge->GetValue(), 33);
    dlg.StepIt();
    dlg.StepIt();
    EXPECT_EQ(dlg.GetPos(), 99);
    EXPECT_EQ(gauge->GetValue(), 99);
    dlg.SetPos(40);
    EXPECT_EQ(gauge->GetValue(), 40);
    dlg.SetPos(500);
    EXPECT_EQ(dlg.GetPos(), 100);
    // A range that does not start at 0 shows the share of it.
    dlg.SetRange(50, 150);
    dlg.SetPos(75);
    EXPECT_EQ(gauge->GetRange(), 100);
    EXPECT_EQ(gauge->GetValue(), 25);
    dlg.Hide();
    dlg.Destroy();
}

CItemInfo* Row(const wxString& text, int kind)
{
    auto* info = new CItemInfo;
    info->SetItemText(text);
    info->m_nItemKind = kind;
    info->SetImage(kind == 1 ? 1 : 0);
    return info;
}

TEST_F(StripHost, TreeGridPicturesFollowOpenAndClosedNodes)
{
    auto* grid = new CGridEx;
    grid->Create(frame, 2001, wxPoint(0, 0), wxSize(400, 180));
    grid->InsertColumn(0, "Conto", LVCFMT_LEFT, 200);
    frame->Show();

    // root (kind 1) > a (kind 0) > a1 (kind 1) > leaf; root > b (kind 1, no children)
    CTreeItem* root = grid->InsertRootItem(Row("Radice", 1));
    CTreeItem* a = grid->InsertItem(root, Row("A", 0));
    CTreeItem* a1 = grid->InsertItem(a, Row("A1", 1));
    CTreeItem* leaf = grid->InsertItem(a1, Row("Foglia", 0));
    CTreeItem* b = grid->InsertItem(root, Row("B", 1));
    auto image = [&](CTreeItem* node) { return grid->GetData(node)->GetImage(); };

    // As the grid does it: the hook first, then the rows.
    auto expand = [&](CTreeItem* node) {
        const int row = grid->NodeToIndex(node);
        ASSERT_TRUE(grid->OnItemExpanding(node, row));
        grid->Expand(node, row);
    };
    expand(root);
    EXPECT_EQ(image(root), 3);
    expand(a);
    EXPECT_EQ(image(a), 2);
    expand(a1);
    EXPECT_EQ(image(a1), 3);
    EXPECT_EQ(image(leaf), 0); // never expanded: untouched
    EXPECT_EQ(image(b), 1);

    // Collapsing the root closes it and its open descendants, each with its own kind's picture.
    ASSERT_TRUE(grid->OnCollapsing(root));
    grid->Collapse(root);
    EXPECT_EQ(image(root), 1);
    EXPECT_EQ(image(a), 0);
    EXPECT_EQ(image(a1), 1);
    EXPECT_EQ(image(leaf), 0);
    EXPECT_EQ(image(b), 1);

    // Collapsing a middle node leaves the nodes outside it alone.
    expand(root);
    expand(a);
    expand(a1);
    ASSERT_TRUE(grid->OnCollapsing(a));
    grid->Collapse(a);
    EXPECT_EQ(image(a), 0);
    EXPECT_EQ(image(a1), 1);
    EXPECT_EQ(image(root), 3);
}

} // namespace
