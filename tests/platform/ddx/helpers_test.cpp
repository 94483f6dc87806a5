// Drawing and control helpers on real device contexts and windows.
#include "utl/Color.h"
#include "utl/ControlHelpers.h"
#include "utl/DrawButton.h"
#include "utl/MouseMgr.h"
#include "utl/PenDC.h"

#include "Gui.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/odcombo.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// The whole bitmap is converted on each call, which suits a few probes per test but not a scan. x
// and y must lie inside the bitmap, and the callers close their wxMemoryDC first so that the
// bitmap is no longer selected when it is read.
COLORREF PixelAt(const wxBitmap& bmp, int x, int y)
{
    const wxImage img = bmp.ConvertToImage();
    return RGB(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

TEST(PenDC, SelectsAOnePixelPenAndRestoresTheOldOne)
{
    wxBitmap bmp(20, 20);
    wxMemoryDC dc(bmp);
    // The old pen differs from the expected one in colour, width (3 against 1) and style, so a
    // restore that missed one of them would show.
    const wxPen old(*wxGREEN, 3, wxPENSTYLE_DOT);
    dc.SetPen(old);
    {
        CPenDC pen(dc, RGB(200, 10, 20));
        EXPECT_EQ(ToColorRef(dc.GetPen().GetColour()), RGB(200, 10, 20));
        EXPECT_EQ(dc.GetPen().GetWidth(), 1);
        EXPECT_EQ(dc.GetPen().GetStyle(), wxPENSTYLE_SOLID);
        // Changing the colour halfway replaces the selected pen a second time. The restore must
        // still bring back the green pen, not the first one made by the helper.
        pen.Color(RGB(1, 2, 3));
        EXPECT_EQ(ToColorRef(dc.GetPen().GetColour()), RGB(1, 2, 3));
    }
    EXPECT_EQ(dc.GetPen().GetColour(), *wxGREEN);
    EXPECT_EQ(dc.GetPen().GetWidth(), 3);
    EXPECT_EQ(dc.GetPen().GetStyle(), wxPENSTYLE_DOT);
}

TEST(DrawButton, PaintsTheArrowAndTheFaceOfItsState)
{
    // With 17 by 20 pixels the middle probed below is (8, 10), on the arrow, while (3, 3) falls on
    // the face beside it.
    const wxRect rect(0, 0, 17, 20);
    const COLORREF highlight = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    const COLORREF face = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // DBS_HOT alone turns the face into the highlight colour adjusted by 70; adding DBS_INACTIVE
    // brings the plain face back, so inactive wins over hot. The 0x5000 bits give the highlight
    // adjusted by 30.
    struct Case {
        DWORD style;
        COLORREF faceColor;
    } cases[] = {
        {0x0802, face},
        {0x0802 | DBS_HOT, AdjustColor(highlight, 70, 0)},
        {0x0802 | DBS_HOT | DBS_INACTIVE, face},
        {0x0802 | 0x5000, AdjustColor(highlight, 30, 0)},
        {0x0902, face},
        {kDrawButtonDefault, face},
    };
    for (const auto& c : cases) {
        // Each case gets a new bitmap, so no pixel of the case before can satisfy the checks.
        wxBitmap bmp(rect.width, rect.height, 24);
        {
            wxMemoryDC dc(bmp);
            // A black ground makes an unpainted face visible, as long as the theme's own face
            // colour is not black.
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            CDrawButton(c.style, rect).Draw(dc, RGB(255, 0, 0));
        }
        EXPECT_EQ(PixelAt(bmp, 3, 3), c.faceColor) << std::hex << c.style;
        // The arrow's middle, in the colour asked for.
        EXPECT_EQ(PixelAt(bmp, rect.width / 2, rect.height / 2), RGB(255, 0, 0)) << std::hex << c.style;
    }

    // The system colours draw a disabled arrow grey.
    wxBitmap bmp(rect.width, rect.height, 24);
    {
        wxMemoryDC dc(bmp);
        // No arrow colour is passed here, so the style decides it. The same 0x0902 in the table
        // above came out red because an explicit colour wins over the disabled grey.
        CDrawButton(0x0902, rect).Draw(dc);
    }
    EXPECT_EQ(PixelAt(bmp, rect.width / 2, rect.height / 2), ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));

    // The right and bottom edges are outside: a width of 17 covers x from 0 to 16 and a height of
    // 20 covers y from 0 to 19, so (16, 19) is the last point inside and x = 17 is the first one
    // out.
    EXPECT_TRUE(CDrawButton(0, rect).PtInRect(wxPoint(16, 19)));
    EXPECT_FALSE(CDrawButton(0, rect).PtInRect(wxPoint(17, 5)));
}

class HelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "Prova", wxPoint(50, 50), wxSize(300, 200));
        panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
        edit = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(150, 10), wxSize(100, 30));
        // NotifyDataChanged posts to the application's top window, so the frame has to be
        // registered as such before a test binds its handler there.
        wxTheApp->SetTopWindow(frame);
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // Destroying a frame is deferred to the event loop; pumping here completes it, so that the
        // next test does not start with this window still around. The panel and the text control
        // go with their parent.
        frame->Destroy();
        testenv::PumpEvents();
    }
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxTextCtrl* edit = nullptr;
};

TEST_F(HelpersTest, MouseMgrFollowsHoverAndRepaints)
{
    CMouseMgr mouse;
    mouse.Init(panel);
    EXPECT_FALSE(mouse.MouseOver());

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(panel);
    // The handlers run inside this call, so the state can be checked at once, with no real pointer
    // involved.
    panel->ProcessWindowEvent(enter);
    EXPECT_TRUE(mouse.MouseOver());

    // Leaving with the pointer elsewhere ends the hover.
    ASSERT_FALSE(panel->GetScreenRect().Contains(wxGetMousePosition()));
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    leave.SetEventObject(panel);
    panel->ProcessWindowEvent(leave);
    EXPECT_FALSE(mouse.MouseOver());

    // A child reporting a move counts as the control.
    mouse.OnMouseMove(edit);
    EXPECT_TRUE(mouse.MouseOver());
}

TEST_F(HelpersTest, MouseMgrLetsGoOfItsWindow)
{
    {
        CMouseMgr mouse;
        mouse.Init(panel);
    }
    // The tracker is gone: the window's events must not reach it.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(panel);
    panel->ProcessWindowEvent(enter);
    // Getting here without a crash is the result: a handler still bound to the panel would have
    // run on the destroyed tracker.
    SUCCEED();
}

TEST_F(HelpersTest, NotifyDataChangedReachesTheTopWindowAfterTheCaller)
{
    std::vector<WPARAM> kinds;
    frame->Bind(wxEVT_VMR_MESSAGE, [&](VmrMessageEvent& e) { kinds.push_back(e.GetWParam()); }, WM_DATACHANGED);
    // The values go out in descending order, so the final comparison proves that the posting order
    // is kept and not just that both arrived.
    NotifyDataChanged(7);
    NotifyDataChanged(4);
    EXPECT_TRUE(kinds.empty()); // posted, not sent
    ASSERT_TRUE(testenv::PumpUntil([&] { return kinds.size() == 2; }));
    EXPECT_EQ(kinds, (std::vector<WPARAM>{7, 4}));
}

TEST_F(HelpersTest, IsWndActiveFollowsTheTopWindowAndVisibility)
{
    EXPECT_FALSE(IsWndActive(nullptr));
    edit->SetFocus();
    // Focus is granted by the window system some time after the request, hence the wait instead of
    // a direct check.
    EXPECT_TRUE(testenv::PumpUntil([&] { return IsWndActive(edit); }, std::chrono::seconds(3)));
    EXPECT_TRUE(IsWndActive(panel)); // same top window as the focus
    edit->Hide();
    EXPECT_FALSE(IsWndActive(edit));
    edit->Show();

    auto* other = new wxFrame(nullptr, wxID_ANY, "Altra");
    EXPECT_FALSE(IsWndActive(other)); // never shown
    other->Destroy();
}

// A pop-up that sizes to its widest entry: the widest in pixels, not in characters, found among
// thousands of entries without measuring each.
TEST_F(HelpersTest, ComboDropWidthFitsTheWidestEntryInPixels)
{
    // The minimum popup width is a protected member of the toolkit's class; deriving is the way to
    // read it back.
    struct Combo : wxOwnerDrawnComboBox {
        using wxOwnerDrawnComboBox::wxOwnerDrawnComboBox;
        int PopupMinWidth() const { return m_widthMinPopup; }
    };
    auto* combo = new Combo(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);
    wxArrayString texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back(wxString::Format("Cliente %d", i));
    texts.push_back("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"); // longest in characters
    texts.push_back("WWWWWWWWWWWWWWWWWWWWWWWWWW");                   // widest in pixels
    combo->Append(texts);
    SetComboDropWidth(combo);
    wxClientDC dc(combo);
    dc.SetFont(combo->GetFont());
    const int wide = dc.GetTextExtent(texts.Last()).x;
    // Guards the premise: if the font made the row of i's as wide as the W's, the test could not
    // tell pixels from characters.
    ASSERT_GT(wide, dc.GetTextExtent(texts[texts.size() - 2]).x);
    // Room for both edges, the scroll bar and 8 spare pixels. With an edge of 2 and a bar of 15,
    // for instance, the popup must be 4 + 15 + 8 = 27 pixels wider than the text.
    const int margins = 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X, combo) +
                        wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, combo) + 8;
    EXPECT_EQ(combo->PopupMinWidth(), wide + margins);
    combo->Destroy();
}

} // namespace
