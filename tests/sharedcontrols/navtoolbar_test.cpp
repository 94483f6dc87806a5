// The navigation toolbar's images for the display's colour depth.
#include "NavToolBar.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <set>

namespace {

// Gathers the distinct colours of the visible pixels, packed as 0xRRGGBB, so pure red becomes
// 0xFF0000. Fully transparent pixels are skipped because the RGB stored under them never shows.
std::set<unsigned long> Colours(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    std::set<unsigned long> colours;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (!image.HasAlpha() || image.GetAlpha(x, y) > 0)
                colours.insert((image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y));
    return colours;
}

TEST(NavToolBar, ImagesFollowTheColourDepth)
{
    // The two depths fall on either side of the depth < 16 test below, so both sets of images get
    // loaded.
    for (int depth : {24, 8}) {
        std::array<wxBitmap, 4> images, disabled;
        CNavToolBar::LoadImages(depth, images, disabled);
        for (int n = 0; n < 4; ++n) {
            ASSERT_TRUE(images[n].IsOk()) << n;
            ASSERT_TRUE(disabled[n].IsOk()) << n;
            EXPECT_EQ(images[n].GetSize(), wxSize(16, 16));
            // Compares sets of colours, not pixels: a disabled image that only rearranged the same
            // colours would fail here.
            EXPECT_NE(Colours(images[n]), Colours(disabled[n]));
            if (depth < 16) {
                // Only the sixteen colours of such a display.
                const std::set<unsigned long> palette = {
                    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
                // Only the enabled images are held to the palette; the disabled ones need only
                // differ from them.
                for (unsigned long colour : Colours(images[n]))
                    EXPECT_TRUE(palette.count(colour)) << std::hex << colour;
            }
        }
    }
}

} // namespace
