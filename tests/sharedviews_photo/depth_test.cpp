// The empty box's placeholder picture needs a screen of 24 bits or more; on a shallower one the
// box shows "Immagine" on the button face. The 16-bit case runs this test program again on a
// 16-bit Xvfb screen of its own.
#include "FotoWnd.h"
#include "PhotoTestDlg.h"

#include "Gui.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kChild = "BRIVOLTA_FOTO_DEPTH_CHILD";

bool Near(const wxColour& a, const wxColour& b)
{
    // A 16-bit screen keeps 5 or 6 bits of each channel.
    return std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 && std::abs(a.Blue() - b.Blue()) <= 8;
}

// The colour inside an empty box, near its top-left corner (clear of the texts).
wxColour EmptyBoxColour()
{
    auto* frame = new testenv::CTestFrame;
    auto* dlg = new phototest::CPhotoTestDlg(frame);
    dlg->Show();
    testenv::PumpEvents();
    const wxImage painted = phototest::Painted(dlg->foto->GetClientSize(),
                                               [&](wxDC& dc, const wxSize&) { dlg->foto->Draw(dc); });
    const wxColour colour = phototest::ColourAt(painted, 6, 30);
    dlg->Destroy();
    frame->Destroy();
    testenv::PumpEvents();
    return colour;
}

const wxColour kPlaceholder(0xDC, 0xE6, 0xF0); // the backdrop of the placeholder picture

TEST(FotoDepth, PlaceholderOnADeepScreenImmagineOnAShallowOne)
{
    if (std::getenv(kChild)) {
        ASSERT_EQ(wxDisplayDepth(), 16);
        const wxColour colour = EmptyBoxColour();
        EXPECT_TRUE(Near(colour, wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE))) << colour.GetAsString().ToStdString();
        EXPECT_FALSE(Near(colour, kPlaceholder));
        return;
    }
    ASSERT_GE(wxDisplayDepth(), 24);
    const wxColour deep = EmptyBoxColour();
    EXPECT_TRUE(Near(deep, kPlaceholder)) << deep.GetAsString().ToStdString();

    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    std::string command = kChild;
    command += "=1 xvfb-run -a -s '-screen 0 640x480x16' '";
    command.append(self, static_cast<size_t>(n));
    command += "' --gtest_filter=FotoDepth.PlaceholderOnADeepScreenImmagineOnAShallowOne";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
