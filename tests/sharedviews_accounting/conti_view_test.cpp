// The accounts view in a real window over a company seeded as the companies dialog seeds it,
// on both engines.
#include "ContiViewFixture.h"
#include "Gui.h"
#include "TestFrame.h"

#include "ViewProtocol.h"
#include "accounting/ContiView.h"
#include "data/ContoTexts.h"
#include "data/SeedDitta.h"
#include "win/profile.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/vscroll.h>

#include <memory>

namespace {

using Item = CContiView::Item;

class ContiView : public contitest::ContiViewFixture {};

TEST_P(ContiView, TheSeededChartOpensWithTheFirstTwoLevelsAndCompleteCodes)
{
    Seed();
    // A fourth level under CASSA: its parent stays collapsed.
    const long cassa = Find(L"CASSA", Find(L"ATTIVO", Find(L"PATRIMONIALE", 0)));
    ASSERT_GT(cassa, 0);
    Conto(L"001", L"CASSA SEDE", cassa);
    GetAppProfile().WriteProfileString("Application", "AzActive", "Ditta di Prova");
    GetAppProfile().WriteProfileString("Application", "Application", "Zorbenta");
    GetAppProfile().WriteProfileString("Application", "AppName", "prova");

    CContiView& view = Open();
    EXPECT_EQ(view.GetColumns(), (std::vector<wxString>{"Conto", "Codice", "Descrizione", "Dare", "Avere", "Saldo"}));
    EXPECT_EQ(view.GetWidths(), (conti::Widths{150, 100, 200, 100, 100, 100}));
    ASSERT_EQ(m_frame->GetMessages().size(), 1u);
    EXPECT_EQ(m_frame->GetMessages()[0].message, WM_UPDATENUMBER);
    EXPECT_EQ(m_frame->GetMessages()[0].wParam, WPARAM(VIEW_KIND_CONTI));
    EXPECT_EQ(m_frame->GetMessages()[0].lParam, LPARAM(0));
    EXPECT_EQ(Send(WM_UPDATETITLE), 1);
    EXPECT_EQ(m_frame->GetTitle(), "Piano dei Conti - Ditta di Prova - Zorbenta ( prova )");

    CContiTree& tree = view.GetTree();
    // 20 seeded accounts, the fourth level and the placeholder.
    EXPECT_EQ(Send(WM_UPDATENUMBER), 22);
    EXPECT_FALSE(tree.GetFirstRoot()->HasTexts());
    EXPECT_EQ(view.GetFirstVisible(), tree.GetFirstRoot());
    for (Item* item = tree.GetNextVisible(tree.GetFirstRoot()); item; item = tree.GetNextVisible(item)) {
        SCOPED_TRACE(item->GetText(0).ToStdString());
        const int depth = CContiTree::GetDepth(item);
        EXPECT_EQ(item->IsExpanded(), item->HasChildren() && depth < 2);
        EXPECT_EQ(item->GetText(1), GetContoCodice(item->GetData(), &m_session, 1));
        const long nature = view.GetItemType(item) & 0xFFFF;
        EXPECT_EQ(item->GetImage(), item->HasChildren() && depth < 2 ? CContiView::HierarchyIcon(nature)
                                                                      : CContiView::SingleIcon(nature));
    }
    Item* top = tree.GetNextVisible(tree.GetFirstRoot());
    EXPECT_EQ(top->GetText(0), "PATRIMONIALE");
    EXPECT_EQ(top->GetText(1), "1000");
    EXPECT_EQ(top->GetText(3), "0,00");
    Item* cassaItem = view.FindItem(cassa);
    ASSERT_NE(cassaItem, nullptr);
    EXPECT_EQ(cassaItem->GetText(1), "1000.02.01");
    EXPECT_FALSE(cassaItem->IsExpanded());
    EXPECT_EQ(cassaItem->GetImage(), CContiView::SingleIcon(1));
    EXPECT_EQ(CContiView::HierarchyIcon(1), 4); // green for "Patrimoniale Attivo"
    EXPECT_EQ(CContiView::HierarchyIcon(2), 7);
    EXPECT_EQ(CContiView::HierarchyIcon(5), 1);

    // A second initial update changes nothing; a refill shows rows written since.
    view.OnInitialUpdate();
    EXPECT_EQ(Send(WM_UPDATENUMBER), 22);
    Conto(L"9000", L"NUOVO", 0);
    EXPECT_EQ(Send(WM_UPDATEALLDATA), 1);
    EXPECT_EQ(Send(WM_UPDATENUMBER), 23);
    EXPECT_EQ(tree.GetRoots().back()->GetText(0), "NUOVO");
    EXPECT_EQ(m_frame->GetMessages().size(), 1u); // the refill does not report
}

TEST_P(ContiView, EachModeShowsItsOwnTreeTitlesAndIcons)
{
    Seed();
    for (int mode = 2; mode <= 5; ++mode) {
        Conto(std::to_wstring(mode), L"RADICE " + std::to_wstring(mode), 0, mode - 1, 1, 1);
        const long top = Find((L"RADICE " + std::to_wstring(mode)).c_str(), 0);
        Conto(L"01", L"FIGLIO", top, mode - 1, 1, 1);
    }
    GetAppProfile().WriteProfileInt("Lists", "ColRic21", 130);
    const wxString titles[] = {"", "Conto", "Centro di Costo", "Riclassificazione", "Riclassificazione",
                               "Riclassificazione"};
    for (int mode = 2; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        CContiView& view = Open(mode);
        EXPECT_EQ(view.GetColumns()[0], titles[mode]);
        EXPECT_EQ(view.HasIcons(), mode == 2);
        EXPECT_EQ(view.GetWidths()[1], mode == 4 ? 130 : 100);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[1]->GetText(0), wxString::Format("RADICE %d", mode));
        EXPECT_EQ(shown[2]->GetText(1), wxString::Format("%d.01", mode));
        // Types are kept only for the chart: the parent gets the blue folder.
        EXPECT_EQ(view.GetItemType(shown[1]), 0);
        EXPECT_EQ(shown[1]->GetImage(), CContiView::HierarchyIcon(0));
    }
    EXPECT_EQ(CContiView::ColumnKey(1, 0), "ColConto0");
    EXPECT_EQ(CContiView::ColumnKey(2, 5), "ColCentro5");
    EXPECT_EQ(CContiView::ColumnKey(5, 3), "ColRic33");
    EXPECT_EQ(CContiView::ColumnKey(6, 0), "");
}

TEST_P(ContiView, NavigationAnswersOverCharts)
{
    struct Step {
        UINT message;
        LRESULT answer;
        const char* selected; // name of the selection afterwards, "" none
    };
    // No accounts: only the header row, and nothing to navigate.
    {
        CContiView& view = Open();
        EXPECT_EQ(Send(WM_UPDATENUMBER), 1);
        EXPECT_EQ(Shown().size(), 1u);
        for (UINT message : {WM_RECORDFIRST, WM_RECORDPREV, WM_RECORDNEXT, WM_RECORDLAST, WM_UPDATERECORDFIRST,
                             WM_UPDATERECORDPREV, WM_UPDATERECORDNEXT, WM_UPDATERECORDLAST, WM_UPDATERECORDOPEN})
            EXPECT_EQ(Send(message), 0) << message;
        EXPECT_EQ(view.GetSelected(), nullptr);
    }
    // One account: still fewer than three items.
    const long a = Conto(L"1", L"A", 0);
    Open();
    EXPECT_EQ(Send(WM_RECORDFIRST), 0);
    EXPECT_EQ(Send(WM_UPDATERECORDLAST), 0);
    // Several: A (B, C), D.
    Conto(L"1", L"B", a);
    Conto(L"2", L"C", a);
    Conto(L"2", L"D", 0);
    CContiView& view = Open();
    const Step steps[] = {
        {WM_UPDATERECORDFIRST, 0, ""}, {WM_UPDATERECORDLAST, 0, ""}, {WM_RECORDNEXT, 1, ""},
        {WM_RECORDLAST, 1, ""},        {WM_RECORDFIRST, 1, "A"},     {WM_UPDATERECORDFIRST, 0, "A"},
        {WM_UPDATERECORDNEXT, 1, "A"}, {WM_RECORDPREV, 1, "A"},      {WM_RECORDNEXT, 1, "B"},
        {WM_UPDATERECORDPREV, 1, "B"}, {WM_RECORDLAST, 1, "D"},      {WM_UPDATERECORDLAST, 0, "D"},
        {WM_RECORDNEXT, 1, "D"},       {WM_RECORDLAST, 1, "D"},      {WM_RECORDPREV, 1, "C"},
        {WM_UPDATERECORDOPEN, 1, "C"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Send(step.message), step.answer) << step.message - WM_USER;
        EXPECT_EQ(view.GetSelected() ? view.GetSelected()->GetText(0) : wxString(), step.selected)
            << step.message - WM_USER;
    }
}

TEST_P(ContiView, BrokenChainsFollowTheBreakRuleAndUnreachedRowsAreNotShown)
{
    const long top = Conto(L"1000", L"TOP", 0);
    const long nullCode = Conto(L"", L"SENZA CODICE", top);
    const long child = Conto(L"01", L"SOTTO", nullCode);
    const long foreign = Conto(L"7000", L"ALTRA DITTA", 0, 0, 2);
    const long stray = Conto(L"05", L"ORFANO", foreign); // its parent is another company's
    const long otherTree = Conto(L"8", L"CENTRO", 0, 1);
    const long mixed = Conto(L"09", L"MISTO", otherTree); // its parent is another tree's
    CContiView& view = Open();
    EXPECT_EQ(view.GetCodix(nullCode), "");
    EXPECT_EQ(view.GetCodix(child), "01");
    EXPECT_EQ(view.GetCodix(stray), "05");
    EXPECT_EQ(view.GetCodix(mixed), "09");
    ASSERT_NE(view.FindItem(child), nullptr);
    EXPECT_EQ(view.FindItem(child)->GetText(1), "01");
    EXPECT_EQ(view.FindItem(nullCode)->GetText(1), "");
    EXPECT_EQ(view.FindItem(stray), nullptr);
    EXPECT_EQ(view.FindItem(mixed), nullptr);
    EXPECT_EQ(view.FindItem(foreign), nullptr);
    EXPECT_EQ(Send(WM_UPDATENUMBER), 4);
}

TEST_P(ContiView, WidthsAreKeptPerModeAndBadOnesOpenAtTheMinimum)
{
    Open(2);
    m_view->OnMouseMove({0, 0}); // not resizing: nothing happens
    Close();
    CProfile& profile = GetAppProfile();
    EXPECT_EQ(profile.GetProfileInt("Lists", "ColCentro2", -1), 200);
    profile.WriteProfileInt("Lists", "ColConto0", -40);
    profile.WriteProfileInt("Lists", "ColConto1", 999999);
    profile.WriteProfileInt("Lists", "ColConto2", 260);
    CContiView& view = Open(1);
    EXPECT_EQ(view.GetWidths(), (conti::Widths{101, 20, 260, 100, 100, 100}));
}

// The pixel at (x, y) of a row painted into a bitmap, as "rgb(r, g, b)".
wxString Pixel(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_CSS_SYNTAX);
}

wxString Css(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_CSS_SYNTAX);
}

TEST_P(ContiView, APaintedRowShowsItsTintsUnlessSelected)
{
    const long a = Conto(L"1", L"A", 0, 0, 1, 1);
    Conto(L"1", L"B", a);
    CContiView& view = Open();
    Item* item = view.FindItem(a);
    ASSERT_NE(item, nullptr);
    const int height = view.GetRowHeight();
    wxBitmap bitmap(800, height, 24);
    const auto paint = [&](bool header) {
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        view.PaintRow(dc, item, wxRect(0, 0, 800, height), header);
    };
    paint(false);
    // Tints: column 1 at 150..250, 3 at 450..550, 4, 5; column 2 keeps the window colour.
    EXPECT_EQ(Pixel(bitmap, 152, 1), Css(wxColour(248, 248, 248)));
    EXPECT_EQ(Pixel(bitmap, 452, 1), Css(wxColour(255, 240, 245)));
    EXPECT_EQ(Pixel(bitmap, 552, 1), Css(wxColour(248, 250, 240)));
    EXPECT_EQ(Pixel(bitmap, 652, 1), Css(wxColour(245, 252, 255)));
    EXPECT_EQ(Pixel(bitmap, 352, 1), Css(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    // The glyph (expanded, dark) at x 0..12 from top + 3, the green folder at 12 from top + 1.
    const wxImage image = bitmap.ConvertToImage();
    bool glyph = false, icon = false;
    for (int y = 3; y < 15 && y < height; ++y)
        for (int x = 0; x < 12; ++x)
            glyph |= image.GetRed(x, y) == 64 && image.GetGreen(x, y) == 64;
    for (int y = 1; y < 17 && y < height; ++y)
        for (int x = 12; x < 28; ++x)
            icon |= image.GetGreen(x, y) == 150 && image.GetRed(x, y) == 30;
    EXPECT_TRUE(glyph);
    EXPECT_TRUE(icon);

    view.SelectItem(item);
    paint(false);
    const wxString highlight = Css(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    for (int x : {152, 352, 452, 552, 652})
        EXPECT_EQ(Pixel(bitmap, x, 1), highlight) << x;

    paint(true);
    EXPECT_EQ(Pixel(bitmap, 150, height / 2), Css(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
}

// The user's keys, clicks and drags on the window. Expansion and collapse happen only here.
TEST_P(ContiView, KeysClicksAndDragsActAsTheUserExpects)
{
    Seed();
    CContiView& view = Open();
    m_frame->Raise();
    testenv::PumpEvents();
    wxWindow* window = view.GetWindow();
    const int h = view.GetRowHeight();
    const auto screen = [window](int x, int y) { return window->ClientToScreen(wxPoint(x, y)); };
    wxUIActionSimulator sim;
    // No click makes a double click with the one before, however quickly it follows it.
    testenv::SingleClicks singleClicks;
    const auto click = [&](int x, int y) {
        sim.MouseMove(screen(x, y));
        testenv::PumpEvents();
        sim.MouseClick();
        testenv::PumpEvents();
    };
    const auto name = [&view] { return view.GetSelected() ? view.GetSelected()->GetText(0) : wxString(); };
    CContiTree& tree = view.GetTree();

    // A click on the placeholder at the top selects the first account.
    click(60, h / 2);
    EXPECT_EQ(name(), "PATRIMONIALE");
    Item* top = view.GetSelected();

    // Down moves to PASSIVO (code 01); left collapses it, right expands it, neither moves.
    window->SetFocus();
    sim.Char(WXK_DOWN);
    testenv::PumpEvents();
    ASSERT_EQ(name(), "PASSIVO");
    Item* passivo = view.GetSelected();
    sim.Char(WXK_LEFT);
    testenv::PumpEvents();
    EXPECT_FALSE(passivo->IsExpanded());
    EXPECT_EQ(view.GetSelected(), passivo);
    sim.Char(WXK_RIGHT);
    testenv::PumpEvents();
    EXPECT_TRUE(passivo->IsExpanded());
    // Left on a leaf does nothing and stays there.
    sim.Char(WXK_DOWN);
    testenv::PumpEvents();
    ASSERT_EQ(name(), "FORNITORI");
    sim.Char(WXK_LEFT);
    testenv::PumpEvents();
    EXPECT_EQ(name(), "FORNITORI");
    EXPECT_TRUE(passivo->IsExpanded());

    // The glyph of row 1 (PATRIMONIALE, depth 0) toggles it.
    click(5, h + 8);
    EXPECT_FALSE(top->IsExpanded());
    click(5, h + 8);
    EXPECT_TRUE(top->IsExpanded());

    // A double click on PASSIVO's label (row 2, depth 1) toggles it; on the columns it does not.
    const int labelX = view.GetIndent() + 30 + 4;
    sim.MouseMove(screen(labelX, 2 * h + h / 2));
    testenv::PumpEvents();
    testenv::DoubleClick();
    EXPECT_FALSE(passivo->IsExpanded());
    sim.MouseMove(screen(400, 2 * h + h / 2));
    testenv::PumpEvents();
    testenv::DoubleClick();
    EXPECT_FALSE(passivo->IsExpanded());

    // Dragging column 1's border (x 250) to 300 widens it by 50; to 160 (a width of 10) keeps it.
    const auto drag = [&](int from, int to) {
        sim.MouseMove(screen(from, h / 2));
        testenv::PumpEvents();
        sim.MouseDown();
        testenv::PumpEvents();
        EXPECT_GE(view.GetResizeColumn(), 0);
        sim.MouseMove(screen(to, h / 2));
        testenv::PumpEvents();
        sim.MouseUp();
        testenv::PumpEvents();
        EXPECT_EQ(view.GetResizeColumn(), -1);
    };
    drag(250, 300);
    EXPECT_EQ(view.GetWidths()[1], 150);
    drag(300, 160);
    EXPECT_EQ(view.GetWidths()[1], 150);

    // Narrower than the strip: the range is the strip, and the host's bar mirrors it.
    m_frame->SetSize(500, 300);
    testenv::PumpEvents();
    drag(150, 200); // the tree column, 200 wide now
    const int total = conti::TotalWidth(view.GetWidths());
    EXPECT_EQ(total, 850);
    EXPECT_EQ(view.GetScroll().max, total);
    EXPECT_EQ(m_pane->GetScrollRange(wxHORIZONTAL), total + 1);
    EXPECT_EQ(m_pane->GetScrollThumb(wxHORIZONTAL), window->GetClientSize().x);
    // A scroll to the right end moves columns 1 to 5 and leaves the tree column.
    view.OnHScroll(conti::RightEnd, 0);
    EXPECT_EQ(view.GetScroll().pos, view.GetScroll().Limit());
    EXPECT_EQ(m_pane->GetScrollPos(wxHORIZONTAL), view.GetScroll().pos);
    EXPECT_EQ(conti::ColumnLeft(view.GetWidths(), 0, view.GetScroll().pos), 0);

    // Scrolled down, a click on the header row selects the row under it and brings it out.
    view.OnHScroll(conti::LeftEnd, 0);
    static_cast<wxVScrolledWindow*>(window)->ScrollToRow(3);
    testenv::PumpEvents();
    ASSERT_EQ(view.GetScrollRow(), 3);
    Item* under = tree.GetVisibleItem(3);
    click(60, h / 2);
    EXPECT_EQ(view.GetSelected(), under);
    EXPECT_EQ(view.GetScrollRow(), 2);
}

SHVW_ENGINES(ContiView);

} // namespace
