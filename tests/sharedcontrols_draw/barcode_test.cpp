// EAN bar codes: check digits, the symbol's layout at each module width, and a drawn symbol
// read back by a real bar-code decoder.
#include "BarCodeWnd.h"

#include "Gui.h"
#include "TestEnv.h"
#include "TestFrame.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// A twelve- or seven-digit string gives its check digit as a character; other lengths, a letter or
// a blank give the null character, which is distinct from '0'. For 400638133393 the digits count
// 1, 3, 1, 3 and so on from the left and sum to 89, so 1 completes the ten. Seven digits begin
// with weight 3: 9638507 sums to 86 and gives 4.
TEST(BarCodeCheckDigit, ValidCodesAndRefusedOnes)
{
    struct Case {
        const char* data;
        char check;
    } cases[] = {
        {"400638133393", '1'}, {"590123412345", '7'}, {"800123456789", '7'}, {"000000000000", '0'},
        {"9638507", '4'},      {"4017072", '5'},      {"5512345", '7'},
        {"4006381333", 0},     {"4006381333931", 0},  {"", 0},             {"40063813339a", 0}, {"96385 7", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CBarCodeWnd::CharControl(c.data), c.check) << c.data;
}

TEST(BarCodeTables, AreTheStandardsAndStayInside)
{
    // Set C is set A inverted; set B is set C read backwards.
    for (int d = 0; d < 10; ++d)
        for (int m = 0; m < 7; ++m) {
            // The getters return one module as a bool, so being unequal for each module means that
            // one set is the inverse of the other.
            EXPECT_NE(CBarCodeWnd::GetA(d, m), CBarCodeWnd::GetC(d, m));
            EXPECT_EQ(CBarCodeWnd::GetB(d, m), CBarCodeWnd::GetC(d, 6 - m));
        }
    // Zero in set A is 0001101: its last module is dark and its first is light.
    EXPECT_TRUE(CBarCodeWnd::GetA(0, 6));
    EXPECT_FALSE(CBarCodeWnd::GetA(0, 0));
    // True stands for set B. Positions count from 0, so in AABABB position 2 is a B and position 3
    // an A.
    EXPECT_TRUE(CBarCodeWnd::GetType(1, 2)); // first digit 1: AABABB
    EXPECT_FALSE(CBarCodeWnd::GetType(1, 3));
    // A digit, module or position outside its table reads as false, one step past either end
    // included.
    EXPECT_FALSE(CBarCodeWnd::GetA(10, 0));
    EXPECT_FALSE(CBarCodeWnd::GetC(-1, 0));
    EXPECT_FALSE(CBarCodeWnd::GetB(0, 7));
    EXPECT_FALSE(CBarCodeWnd::GetType(0, 6));
}

TEST(BarCodeSetters, RefuseWrongCodesAndSteps)
{
    CBarCodeWnd code;
    EXPECT_TRUE(code.SetCodix("400638133393"));
    // The thirteenth digit is calculated, so a full code is refused. A refusal also empties the
    // stored code; the one accepted before does not survive it.
    EXPECT_FALSE(code.SetCodix("4006381333931"));
    EXPECT_EQ(code.GetCodix(), "");
    EXPECT_TRUE(code.SetCodix("9638507"));
    EXPECT_FALSE(code.SetCodix("963850x"));
    EXPECT_EQ(code.GetCodix(), "");
    // An empty code is accepted as "no symbol", and Layout then yields neither bars nor digits.
    EXPECT_TRUE(code.SetCodix(""));
    std::vector<CBarCodeWnd::Bar> bars;
    std::vector<CBarCodeWnd::Digit> digits;
    code.Layout(wxRect(0, 0, 300, 100), bars, digits);
    EXPECT_TRUE(bars.empty());
    EXPECT_TRUE(digits.empty());

    EXPECT_EQ(code.GetStep(), 1);
    // Unlike a refused code, a refused step leaves the previous value in force.
    EXPECT_FALSE(code.SetStep(0));
    EXPECT_FALSE(code.SetStep(-2));
    EXPECT_EQ(code.GetStep(), 1);
    EXPECT_TRUE(code.SetStep(3));
    EXPECT_EQ(code.GetStep(), 3);
}

// The modules of the symbol as a string of 0 and 1, read back from the bars' x positions.
std::string Modules(const std::vector<CBarCodeWnd::Bar>& bars, int left, int step, int count)
{
    std::string modules(count, '0');
    for (const auto& bar : bars) {
        // Bars begin 10 pixels right of the rectangle's left edge. With left 5 and step 2, a bar
        // at x 19 has offset 4 and is module 2.
        const int offset = bar.x - left - 10;
        EXPECT_EQ(offset % step, 0);
        // Each bar sets a single character, so a wide dark stripe matches the expected string only
        // if Layout returns one bar for each of its modules.
        if (offset >= 0 && offset / step < count)
            modules[offset / step] = '1';
    }
    return modules;
}

TEST(BarCodeLayout, BarsAndDigitsOfBothSymbolsAtStepsOneAndTwo)
{
    // The modules of the standard's examples, guards included.
    const std::string ean13 = "101" "0001101" "0100111" "0101111" "0111101" "0001001" "0110011" "01010"
                              "1000010" "1000010" "1000010" "1110100" "1000010" "1100110" "101";
    const std::string ean8 = "101" "0001011" "0101111" "0111101" "0110111" "01010"
                             "1001110" "1110010" "1000100" "1011100" "101";
    // 4006381333931 and 96385074, drawn at left 5, top 3, bottom (exclusive) 103.
    const wxRect rect(5, 3, 400, 100);
    // Guards end 10 pixels above the bottom and data bars 20 above it. The digits use that strip:
    // their boxes start at B - 20 and are 15 high.
    const int L = 5, T = 3, B = 103;
    for (short step : {1, 2}) {
        SCOPED_TRACE(step);
        CBarCodeWnd code;
        code.SetStep(step);
        std::vector<CBarCodeWnd::Bar> bars;
        std::vector<CBarCodeWnd::Digit> digits;

        code.SetCodix("400638133393");
        code.Layout(rect, bars, digits);
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(bars.front(), (CBarCodeWnd::Bar{L + 10, T + 2, B - 10})); // start guard
        EXPECT_EQ(bars.back(), (CBarCodeWnd::Bar{L + 10 + 94 * step, T + 2, B - 10}));
        EXPECT_EQ(bars[2], (CBarCodeWnd::Bar{L + 10 + 6 * step, T + 2, B - 20})); // first data bar of '0' (0001011... set A)
        // 95 modules are 3 for the start guard, 6 × 7 for the left half, 5 for the middle guard, 6
        // × 7 for the right half and 3 for the end guard. The right half therefore starts at
        // module 50, and its last digit at 50 + 5 × 7 = 85.
        EXPECT_EQ(Modules(bars, L, step, 95), ean13);
        ASSERT_EQ(digits.size(), 13u);
        // The first of the thirteen digits has no bars of its own: it shows only in the choice of
        // sets A and B for the left half. Its text stands left of the start guard, in a box whose
        // width does not grow with the step.
        EXPECT_EQ(digits[0], (CBarCodeWnd::Digit{wxRect(L + 2, B - 20, 8, 15), '4'}));
        EXPECT_EQ(digits[1], (CBarCodeWnd::Digit{wxRect(L + 10 + 3 * step + 2, B - 20, 7 * step, 15), '0'}));
        EXPECT_EQ(digits[7], (CBarCodeWnd::Digit{wxRect(L + 10 + 50 * step, B - 20, 7 * step, 15), '3'}));
        EXPECT_EQ(digits[12], (CBarCodeWnd::Digit{wxRect(L + 10 + 85 * step, B - 20, 7 * step, 15), '1'}));

        code.SetCodix("9638507");
        // The vectors still hold the thirteen-digit symbol here, so the count of 8 below also
        // requires Layout to replace their contents, not append to them.
        code.Layout(rect, bars, digits);
        EXPECT_EQ(bars.front(), (CBarCodeWnd::Bar{L + 10, T + 2, B - 10}));
        EXPECT_EQ(bars.back(), (CBarCodeWnd::Bar{L + 10 + 66 * step, T + 2, B - 10}));
        // 3 + 4 × 7 + 5 + 4 × 7 + 3 = 67 modules, with the right half starting at module 36.
        EXPECT_EQ(Modules(bars, L, step, 67), ean8);
        ASSERT_EQ(digits.size(), 8u);
        EXPECT_EQ(digits[0], (CBarCodeWnd::Digit{wxRect(L + 10 + 3 * step, B - 20, 7 * step, 15), '9'}));
        EXPECT_EQ(digits[4], (CBarCodeWnd::Digit{wxRect(L + 10 + 36 * step, B - 20, 7 * step, 15), '5'}));
        EXPECT_EQ(digits[7], (CBarCodeWnd::Digit{wxRect(L + 10 + 57 * step, B - 20, 7 * step, 15), '4'}));
    }
}

// Draws the code at step 2 on white, as a printout would, and decodes the picture.
std::string DrawAndDecode(const wxString& data, const std::string& name)
{
    CBarCodeWnd code;
    code.SetStep(2);
    EXPECT_TRUE(code.SetCodix(data));
    // At step 2 the longer symbol is 190 pixels wide and starts at 20 + 10 = 30, so it ends at 220
    // and leaves white on its right too.
    wxBitmap picture(300, 120);
    {
        // The inner scope ends the device context, which releases the bitmap before it is saved.
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(*wxNORMAL_FONT);
        // A quiet zone of the standard's width left of the symbol.
        code.Draw(dc, wxRect(20, 10, 260, 100));
    }
    const std::string file = testenv::SavePicture(picture, name);
    EXPECT_FALSE(file.empty());
    wxArrayString output, errors;
    // The call waits for the decoder and collects its output lines; the result is its exit code,
    // or -1 if it could not be started.
    const long rc = wxExecute(wxString::Format("zbarimg --quiet --raw \"%s\"", file), output, errors, wxEXEC_SYNC);
    EXPECT_EQ(rc, 0) << "zbarimg is installed by the setup script";
    return output.empty() ? std::string() : output[0].ToStdString();
}

TEST(BarCodeDrawing, IsReadBackWithItsCheckDigit)
{
    // The code goes in without its last digit, so the extra digit in the expected text must come
    // from the bars that were drawn.
    EXPECT_EQ(DrawAndDecode("400638133393", "barcode-ean13"), "4006381333931");
    EXPECT_EQ(DrawAndDecode("590123412345", "barcode-ean13-b"), "5901234123457");
    EXPECT_EQ(DrawAndDecode("9638507", "barcode-ean8"), "96385074");
}

TEST(BarCodeDrawing, BarsAreOneModuleWide)
{
    CBarCodeWnd code;
    code.SetStep(2);
    code.SetCodix("9638507");
    wxBitmap picture(200, 80);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        code.Draw(dc, wxRect(0, 0, 200, 80));
    }
    const wxImage image = picture.ConvertToImage();
    // Row 30 crosses both guards and data bars, as the data bars run down to 80 - 20 = 60. The
    // threshold of 128 splits black from white.
    auto black = [&](int x) { return image.GetRed(x, 30) < 128; };
    // Start guard 101 at x = 10: bars at 10–11 and 14–15, a gap at 12–13.
    EXPECT_FALSE(black(9));
    EXPECT_TRUE(black(10));
    EXPECT_TRUE(black(11));
    EXPECT_FALSE(black(12));
    EXPECT_FALSE(black(13));
    EXPECT_TRUE(black(14));
    EXPECT_TRUE(black(15));
    EXPECT_FALSE(black(16));
    // Guards reach lower than the data bars.
    EXPECT_TRUE(image.GetRed(10, 80 - 11) < 128);
    EXPECT_FALSE(image.GetRed(24, 80 - 11) < 128);
}

// As a page control the window takes the place of the page's framed static.
TEST(BarCodeWindow, TakesThePlaceOfTheStaticAndPaints)
{
    testenv::CTestFrame frame;
    auto* placeholder = new wxStaticText(&frame, 1234, "", wxPoint(15, 20), wxSize(260, 110));
    const wxRect rect = placeholder->GetRect();
    // The window is created on the heap because its parent deletes its child windows.
    auto* code = new CBarCodeWnd;
    ASSERT_TRUE(code->CreateOverStatic(&frame, 1234));
    EXPECT_EQ(code->GetId(), 1234);
    EXPECT_EQ(code->GetRect(), rect);
    // The lookup by id now finds the new window, so dialog code that addresses the control by
    // number reaches it.
    EXPECT_EQ(frame.FindWindow(1234), code);
    EXPECT_TRUE(code->SetCodix("400638133393"));
    code->Refresh();
    code->Update();
    testenv::PumpEvents();

    CBarCodeWnd other;
    // No control of the frame has the id 4321, so there is no place to take over and creation is
    // refused.
    EXPECT_FALSE(other.CreateOverStatic(&frame, 4321));

    wxBitmap picture(code->GetClientSize());
    {
        wxMemoryDC dc(picture);
        // A new bitmap has undefined contents, so it is cleared in the window's own background
        // colour before drawing.
        dc.SetBackground(wxBrush(code->GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(frame.GetFont());
        code->Draw(dc, wxRect(code->GetClientSize()));
    }
    EXPECT_FALSE(testenv::SavePicture(picture, "barcode-window").empty());
}

} // namespace
