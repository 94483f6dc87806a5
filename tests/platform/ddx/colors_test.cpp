/*
 * Checks the colour arithmetic of AdjustColor, GetAccentColor, GetAccentColorEx and BlendColor on
 * COLORREF values. The tests do not depend on one another; most of them share kHighlight and two
 * measures taken from the strongest and weakest channel, Lightness and Spread. Where the exact
 * result matters, a table pairs inputs with the expected colour. Elsewhere the checks compare
 * order or allow a small difference, so that rounding does not break them.
 */
#include "utl/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Adds the strongest and the weakest channel, which is twice the HSL lightness on a scale of 0 to
// 510. kHighlight gives 215 + 0 = 215.
int Lightness(COLORREF c)
{
    return std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) + std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
}

// Zero exactly when the three channels are equal, that is for a grey.
int Spread(COLORREF c)
{
    return std::max({GetRValue(c), GetGValue(c), GetBValue(c)}) - std::min({GetRValue(c), GetGValue(c), GetBValue(c)});
}

constexpr COLORREF kHighlight = RGB(0, 120, 215);

TEST(AdjustColor, PositiveLightensNegativeDarkensKeepingTheHue)
{
    for (int p : {5, 30, 50, 85, 95}) {
        const COLORREF light = AdjustColor(kHighlight, p, 0);
        const COLORREF dark = AdjustColor(kHighlight, -p, 0);
        EXPECT_GT(Lightness(light), Lightness(kHighlight)) << p;
        EXPECT_LT(Lightness(dark), Lightness(kHighlight)) << p;
        // Still a blue: blue the strongest channel, red the weakest.
        EXPECT_GE(GetBValue(light), GetGValue(light)) << p;
        EXPECT_GE(GetGValue(light), GetRValue(light)) << p;
        EXPECT_GE(GetBValue(dark), GetGValue(dark)) << p;
    }
    // Stronger percentages go further.
    EXPECT_GT(Lightness(AdjustColor(kHighlight, 95, 0)), Lightness(AdjustColor(kHighlight, 85, 0)));
    EXPECT_EQ(AdjustColor(kHighlight, 0, 0), kHighlight);
}

TEST(AdjustColor, EdgesAndBounds)
{
    // Percentages beyond 100 either way act as 100. Half of 255 is 127.5 and rounds up to 128; 2
    // percent off white leaves 249.9, which rounds to 250, where cutting off the fraction would
    // give 249.
    struct Case {
        COLORREF color;
        int percent;
        COLORREF expected;
    } cases[] = {
        {kHighlight, 100, RGB(255, 255, 255)}, {kHighlight, -100, RGB(0, 0, 0)},
        {kHighlight, 250, RGB(255, 255, 255)}, {kHighlight, -250, RGB(0, 0, 0)},
        {RGB(0, 0, 0), -50, RGB(0, 0, 0)},     {RGB(255, 255, 255), 50, RGB(255, 255, 255)},
        {RGB(0, 0, 0), 50, RGB(128, 128, 128)}, {RGB(255, 255, 255), -50, RGB(128, 128, 128)},
        {RGB(255, 255, 255), -2, RGB(250, 250, 250)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustColor(c.color, c.percent, 0), c.expected) << std::hex << c.color << " " << std::dec << c.percent;
}

TEST(AdjustColor, SecondPercentChangesSaturationButNeverTintsAGrey)
{
    EXPECT_LT(Spread(AdjustColor(kHighlight, 0, -70)), Spread(kHighlight));
    EXPECT_EQ(Spread(AdjustColor(kHighlight, 0, -100)), 0);
    const COLORREF muted = RGB(100, 120, 140);
    EXPECT_GT(Spread(AdjustColor(muted, 0, 70)), Spread(muted));
    for (int p2 : {-70, 5, 70})
        EXPECT_EQ(Spread(AdjustColor(RGB(240, 240, 240), 40, p2)), 0) << p2;
}

TEST(AccentColor, OppositeHueAndAWarmToneForGrey)
{
    const COLORREF accent = GetAccentColor(kHighlight);
    EXPECT_GT(GetRValue(accent), GetGValue(accent));
    EXPECT_GT(GetGValue(accent), GetBValue(accent));
    EXPECT_LE(std::abs(Lightness(accent) - Lightness(kHighlight)), 2);
    // The opposite of the opposite hue is the first one again; 2 per channel leaves room for
    // rounding on the way there and back.
    const COLORREF back = GetAccentColor(accent);
    EXPECT_LE(std::abs(GetRValue(back) - GetRValue(kHighlight)), 2);
    EXPECT_LE(std::abs(GetGValue(back) - GetGValue(kHighlight)), 2);
    EXPECT_LE(std::abs(GetBValue(back) - GetBValue(kHighlight)), 2);

    const COLORREF grey = GetAccentColor(RGB(240, 240, 240));
    EXPECT_GT(GetRValue(grey), GetBValue(grey));
    // So that the hot-button fill of a grey face still shows a colour.
    EXPECT_GT(Spread(AdjustColor(grey, 40, 70)), 0);

    // The second accent stays near the colour: blue turns towards cyan, not to orange.
    const COLORREF ex = GetAccentColorEx(kHighlight);
    EXPECT_GT(GetGValue(ex), GetRValue(ex));
    EXPECT_GT(GetBValue(ex), GetRValue(ex));
    EXPECT_NE(ex, kHighlight);
}

TEST(BlendColor, ChannelByChannelClamped)
{
    // The percentage is the share of the first colour: red in the second row is 200 * 0.7 + 100 *
    // 0.3 = 170. A share of 150 acts as 100 and one of -50 as 0.
    struct Case {
        COLORREF first, second;
        int percent;
        COLORREF expected;
    } cases[] = {
        {RGB(255, 0, 0), RGB(0, 0, 255), 80, RGB(204, 0, 51)},
        {RGB(200, 100, 50), RGB(100, 100, 100), 70, RGB(170, 100, 65)},
        {RGB(1, 2, 3), RGB(4, 5, 6), 100, RGB(1, 2, 3)},
        {RGB(1, 2, 3), RGB(4, 5, 6), 0, RGB(4, 5, 6)},
        {RGB(255, 0, 128), RGB(0, 255, 128), 150, RGB(255, 0, 128)},
        {RGB(255, 0, 128), RGB(0, 255, 128), -50, RGB(0, 255, 128)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlendColor(c.first, c.second, c.percent), c.expected) << c.percent;
}

} // namespace
