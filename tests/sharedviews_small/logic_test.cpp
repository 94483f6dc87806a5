// The plain rules of the small shared windows: sizes and font descriptions, the template names
// of the print chooser, the colour picker's texts, key table, names and custom colours, the
// values an edited list cell keeps and the help-video address.
#include "ColourPickerXP.h"
#include "HelpVideo.h"
#include "ListEditEx.h"
#include "PrintTemplate.h"
#include "framework/ColourPopupXP.h"
#include "framework/PropTesto.h"

#include "win/gdi.h"
#include "win/profile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The product is divided and rounded to the nearest whole number, halves going away from zero: -13
// * 72 / 96 = -9.75 gives -10, and 1 / 2 gives 1 while -1 / 2 gives -1. A zero divisor returns -1,
// which a caller cannot tell from a genuine -1.
TEST(GdiDescriptions, MulDivRoundsHalfAwayFromZero)
{
    struct Case {
        int a, b, c, out;
    } cases[] = {
        {-13, 72, 96, -10}, {13, 72, 96, 10}, {-16, 72, 96, -12}, {10, 96, 72, 13}, {1, 1, 2, 1}, {-1, 1, 2, -1}, {5, 5, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out) << c.a << " " << c.b << " " << c.c;
}

// Bold starts at a weight of 700, so 699 adds no line and 900 adds the same one as 700. The style
// lines keep a fixed order after size and face, and a style that does not apply leaves no gap.
TEST(FontDescription, WeightItalicAndUnderlineEachAddALine)
{
    struct Case {
        LONG weight;
        BYTE italic, underline;
        const char* text;
    } cases[] = {
        {400, 0, 0, "  10\r\n  Arial"},
        {700, 0, 0, "  10\r\n  Arial\r\n  Grassetto"},
        {900, 1, 0, "  10\r\n  Arial\r\n  Grassetto\r\n  Corsivo"},
        {699, 0, 1, "  10\r\n  Arial\r\n  Sottolineato"},
        {700, 1, 1, "  10\r\n  Arial\r\n  Grassetto\r\n  Corsivo\r\n  Sottolineato"},
    };
    for (const Case& c : cases) {
        LOGFONTW lf;
        lf.lfHeight = -13; // 10 points at 96 pixels per inch
        lf.lfWeight = c.weight;
        lf.lfItalic = c.italic;
        lf.lfUnderline = c.underline;
        SetFaceName(lf, "Arial");
        EXPECT_EQ(FontDescription(lf, 96), c.text);
    }
    // Weight, italic and underline are left as LOGFONTW starts them, and no style line may appear.
    // The height gives 16 * 72 / 96 = 12 points.
    LOGFONTW big;
    big.lfHeight = -16;
    SetFaceName(big, "Liberation Serif");
    EXPECT_EQ(FontDescription(big, 96), "  12\r\n  Liberation Serif");
}

// The name is cut by position: what follows the last slash, less five characters. "Clienti A.tram"
// becomes "Clienti A", and a dot in a folder name has no effect. A path is refused when its last
// slash is missing or comes first, or when fewer than five characters follow it; exactly five is
// accepted and gives an empty name.
TEST(PrintTemplateNames, NameIsWhatFollowsTheLastSlashWithoutTheExtension)
{
    struct Case {
        const char* path;
        bool listed;
        const char* name;
    } cases[] = {
        {"/home/u/Modelli/Clienti A.tram", true, "Clienti A"},
        {"/Clienti.tram", false, ""},          // the only slash is the first character
        {"Clienti.tram", false, ""},           // no slash
        {"/a/b.c/Lista.tram", true, "Lista"},
        {"/a/x", false, ""},                   // shorter than the extension
        {"/dir/.tram", true, ""},
        {"/a/b/c/Nome.trax", true, "Nome"},    // the last five characters go, whatever they are
    };
    for (const Case& c : cases) {
        wxString name;
        EXPECT_EQ(TemplateNameOf(c.path, name), c.listed) << c.path;
        // After a refusal the content of name is not part of the contract, so it is compared for
        // accepted paths alone.
        if (c.listed) {
            EXPECT_EQ(name, c.name) << c.path;
        }
    }
}

// A colour in the table shows its name, and alwaysRGB adds the components in brackets; a colour
// outside it shows the components whatever the flag. The letters of rgbText label the three values
// in turn, so the single letter "X" leaves the second and third without one.
TEST(ColourPicker, ComboTexts)
{
    struct Case {
        COLORREF colour;
        bool alwaysRGB;
        const char* rgbText;
        const char* text;
    } cases[] = {
        {CLR_DEFAULT, false, "RGB", "Automatico"},
        {RGB(255, 0, 0), false, "RGB", "Rosso"},
        {RGB(255, 0, 0), true, "RGB", "Rosso (R:255 G:0 B:0)"},
        {RGB(1, 2, 3), false, "RGB", "R:1 G:2 B:3"},
        {RGB(1, 2, 3), true, "RGB", "R:1 G:2 B:3"},
        {RGB(1, 2, 3), false, "X", "X:1  :2  :3"},
        {RGB(230, 230, 250), false, "RVB", "Lavanda"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CColourPickerXP::ComboText(c.colour, "Automatico", c.alwaysRGB, c.rgbText), c.text);
}

TEST(ColourPicker, TableHoldsFortyNamedColoursInOrder)
{
    // Fatal on failure, because the lookups below go up to index 39.
    ASSERT_EQ(CColourPickerXP::GetTableSize(), 40);
    EXPECT_EQ(CColourPickerXP::GetTableName(0), "Nero");
    EXPECT_EQ(CColourPickerXP::GetTableColour(16), RGB(255, 0, 0));
    EXPECT_EQ(CColourPickerXP::GetTableName(16), "Rosso");
    EXPECT_EQ(CColourPickerXP::GetTableName(23), "Grigio - 50");
    EXPECT_EQ(CColourPickerXP::GetTableName(39), "Bianco");
    // The search returns the position in the table, or -1 for a colour that is not there.
    EXPECT_EQ(CColourPickerXP::FindTableColour(RGB(64, 224, 208)), 28);
    EXPECT_EQ(CColourPickerXP::FindTableColour(RGB(1, 2, 3)), -1);
}

TEST(ColourPicker, NamesFromStringsAreCutAt255Characters)
{
    const wxString longName(L'à', 300);
    // String ids run on from the first argument: entry 0 asks for 500 and entry 16 for 516. Entry
    // 1 gets false for 501 and stays "Marrone".
    CColourPickerXP::SetColoursName(500, [&](UINT id, wxString& text) {
        if (id == 500) {
            text = longName;
            return true;
        }
        if (id == 516) {
            text = "Rosso vivo";
            return true;
        }
        return false; // a missing string keeps the built-in name
    });
    EXPECT_EQ(CColourPickerXP::GetTableName(0), wxString(L'à', 255));
    EXPECT_EQ(CColourPickerXP::GetTableName(16), "Rosso vivo");
    EXPECT_EQ(CColourPickerXP::GetTableName(1), "Marrone");
    // The names are shared by the whole process, so the built-in ones are restored here; other
    // tests expect "Rosso" and "Nero".
    CColourPickerXP::SetColoursName(0);
    EXPECT_EQ(CColourPickerXP::GetTableName(0), "Nero");
    EXPECT_EQ(CColourPickerXP::GetTableName(16), "Rosso");
}

TEST(ColourPicker, KeyTableOfThePalette)
{
    // The palette is a ring: colours 0 to 39, then the custom box, then the default box, then 0
    // again. Down and Up move by a row of eight, so 3 goes to 11, while 35 + 8 = 43 runs past the
    // end and lands on custom. Right and Left move by one.
    constexpr int D = CColourPopupXP::DEFAULT_BOX_VALUE, C = CColourPopupXP::CUSTOM_BOX_VALUE,
                  N = CColourPopupXP::INVALID_COLOUR;
    struct Case {
        int from, key;
        // A box that is not present is skipped. Down from 35 goes to custom, without it to
        // default, and without both to 0.
        bool hasDefault, hasCustom;
        // Coming back from an extra box lands on 0 or 39; the column is not remembered. From
        // INVALID_COLOUR, Down starts at default and Up at custom when those boxes exist.
        int to;
    } cases[] = {
        // Down
        {3, WXK_DOWN, true, true, 11}, {35, WXK_DOWN, true, true, C}, {35, WXK_DOWN, true, false, D},
        {35, WXK_DOWN, false, false, 0}, {D, WXK_DOWN, true, true, 0}, {C, WXK_DOWN, true, true, D},
        {C, WXK_DOWN, false, true, 0}, {N, WXK_DOWN, true, true, D},
        // Up
        {11, WXK_UP, true, true, 3}, {3, WXK_UP, true, true, D}, {3, WXK_UP, false, true, C},
        {3, WXK_UP, false, false, 39}, {D, WXK_UP, true, true, C}, {D, WXK_UP, true, false, 39},
        {C, WXK_UP, true, true, 39}, {N, WXK_UP, true, true, C}, {N, WXK_UP, true, false, 39},
        // Right
        {7, WXK_RIGHT, true, true, 8}, {39, WXK_RIGHT, true, true, C}, {39, WXK_RIGHT, true, false, D},
        {39, WXK_RIGHT, false, false, 0}, {D, WXK_RIGHT, true, true, 0}, {C, WXK_RIGHT, true, true, D},
        {N, WXK_RIGHT, false, true, 0},
        // Left
        {8, WXK_LEFT, true, true, 7}, {0, WXK_LEFT, true, true, D}, {0, WXK_LEFT, false, true, C},
        {0, WXK_LEFT, false, false, 39}, {D, WXK_LEFT, true, true, C}, {C, WXK_LEFT, true, true, 39},
        {N, WXK_LEFT, true, true, C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CColourPopupXP::NavigateKey(c.from, c.key, 40, c.hasDefault, c.hasCustom), c.to)
            << "from " << c.from << " key " << c.key << " default " << c.hasDefault << " custom " << c.hasCustom;
}

TEST(ColourPicker, CustomColoursAreSixtyFourBytesOrSixteenWhites)
{
    COLORREF colours[16];
    // Nothing has been stored yet, which must give sixteen whites.
    CColourPickerXP::LoadCustomColours(colours);
    for (COLORREF c : colours)
        EXPECT_EQ(c, RGB(255, 255, 255));

    COLORREF mine[16];
    for (int i = 0; i < 16; ++i)
        mine[i] = RGB(i, 2 * i, 3 * i);
    CColourPickerXP::SaveCustomColours(mine);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(GetAppProfile().GetProfileBinary("Application", "Colors", bytes));
    ASSERT_EQ(bytes.size(), 64u);
    // Colour 5 begins at byte 20 and is RGB(5, 10, 15). The bytes lie in the order red, green,
    // blue, zero, and the three differ so that a swapped channel would show.
    EXPECT_EQ(bytes[4 * 5 + 0], 5);
    EXPECT_EQ(bytes[4 * 5 + 1], 10);
    EXPECT_EQ(bytes[4 * 5 + 2], 15);
    EXPECT_EQ(bytes[4 * 5 + 3], 0);
    CColourPickerXP::LoadCustomColours(colours);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colours[i], mine[i]);

    // Any other length is no list of sixteen colours.
    const BYTE shortValue[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The array still holds the sixteen colours just loaded, so a value of the wrong length must
    // overwrite them with white rather than leave them alone.
    GetAppProfile().WriteProfileBinary("Application", "Colors", shortValue, sizeof shortValue);
    CColourPickerXP::LoadCustomColours(colours);
    for (COLORREF c : colours)
        EXPECT_EQ(c, RGB(255, 255, 255));
}

// Type 0 keeps the text as typed, spaces included. Type 1 keeps the whole part, so "12,7" gives
// "12", and text without a number gives "0". Type 2 writes a decimal comma and points between
// thousands, yet reads the point in "1.5" as a decimal sign. Other types return false, and the
// caller keeps the old cell.
TEST(ListEditCells, ValueTypes)
{
    struct Case {
        int type;
        const char* typed;
        bool stored;
        const char* value;
    } cases[] = {
        {0, " 12,50 x", true, " 12,50 x"},
        {1, "12,7", true, "12"},
        {1, "abc", true, "0"},
        {2, "1234,5", true, "1.234,5"},
        {2, "1.5", true, "1,5"},
        {2, "", true, "0"},
        {3, "12", false, ""},
        {0xFFFF, "12", false, ""},
    };
    for (const Case& c : cases) {
        wxString value;
        EXPECT_EQ(CListEditEx::CellValue(c.type, c.typed, value), c.stored) << c.type << " " << c.typed;
        if (c.stored) {
            EXPECT_EQ(value, c.value) << c.type << " " << c.typed;
        }
    }
}

TEST(HelpVideo, PageOnTheMakersSite)
{
    // Must come before the writes below: with no server recorded, the address is built on a
    // built-in site.
    EXPECT_EQ(HelpVideoAddress(5), "https://aggiornamenti.velmora.it/video/viewmovie.php?idmovie=5");
    GetAppProfile().WriteProfileString("Update", "Server", "http://127.0.0.1:8080/");
    // The setting ends in a slash and the path begins with one, but the address holds a single
    // slash between them.
    EXPECT_EQ(HelpVideoAddress(1), "http://127.0.0.1:8080/video/viewmovie.php?idmovie=1");
    // A setting that is no web address opens nothing.
    GetAppProfile().WriteProfileString("Update", "Server", "file:///etc");
    EXPECT_EQ(HelpVideoAddress(5), "");
    GetAppProfile().WriteProfileString("Update", "Server", "");
    EXPECT_EQ(HelpVideoAddress(5), "");
}

} // namespace
