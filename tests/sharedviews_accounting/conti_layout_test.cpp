// The accounts view's row geometry: column spans at several offsets, the header's separators and
// titles that stop at the tree column, the border hit test, the drag limits, the stored widths
// and the column offset's scroll rules.
#include "accounting/ContiLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace conti;

const Widths kDefault{150, 100, 200, 100, 100, 100};

TEST(ContiLayout, ColumnSpansMoveWithTheOffsetButTheTreeColumnStays)
{
    struct Case {
        int offset, column, left, right;
    };
    const Case cases[] = {
        {0, 0, 0, 150},     {0, 1, 150, 250},   {0, 5, 650, 750},
        {150, 0, 0, 150},   {150, 1, 0, 100},   {150, 2, 100, 300}, {150, 5, 500, 600},
        {40, 1, 110, 210},  {40, 3, 410, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " column " << c.column);
        EXPECT_EQ(ColumnLeft(kDefault, c.column, c.offset), c.left);
        EXPECT_EQ(ColumnRight(kDefault, c.column, c.offset), c.right);
    }
    EXPECT_EQ(TotalWidth(kDefault), 750);
}

TEST(ContiLayout, HeaderSeparatorsAndTitlesStopAtTheTreeColumn)
{
    const auto still = HeaderCells(kDefault, 0, 0);
    ASSERT_EQ(still.size(), 6u);
    EXPECT_EQ(still[0].left, 10);
    EXPECT_EQ(still[0].right, 145);
    EXPECT_EQ(still[0].separator, 150);
    EXPECT_EQ(still[1].left, 160);
    EXPECT_EQ(still[1].right, 245);
    EXPECT_EQ(still[1].separator, 250);
    EXPECT_TRUE(still[1].drawTitle && still[1].drawSeparator);

    // Offset 150: column 1 (150..250) now spans 0..100, under the tree column: no separator, no title.
    const auto moved = HeaderCells(kDefault, 0, 150);
    EXPECT_FALSE(moved[1].drawSeparator);
    EXPECT_FALSE(moved[1].drawTitle);
    // Column 2 spans 100..300: its separator is drawn, its title box starts right of the tree column.
    EXPECT_EQ(moved[2].separator, 300);
    EXPECT_TRUE(moved[2].drawSeparator);
    EXPECT_EQ(moved[2].left, 160);
    EXPECT_EQ(moved[2].right, 295);
    EXPECT_TRUE(moved[2].drawTitle);

    // A title whose box ends exactly on the border is left out.
    const auto edge = HeaderCells(kDefault, 0, 95);
    EXPECT_EQ(edge[1].right, 150);
    EXPECT_FALSE(edge[1].drawTitle);
}

TEST(ContiLayout, ItemBoxesAndTints)
{
    const RowBoxes row = ItemBoxes(kDefault, 0, 2, 19, 0);
    EXPECT_EQ(row.glyphX, 38);
    EXPECT_EQ(row.iconX, 50);
    EXPECT_EQ(row.textLeft, 68);
    EXPECT_EQ(row.textRight, 147);
    EXPECT_EQ(row.backLeft, 67);
    EXPECT_EQ(row.backRight, 750);
    EXPECT_EQ(ItemBoxes(kDefault, 0, 0, 19, 150).backRight, 600);

    const auto cells = ItemCells(kDefault, 0, false);
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].left, 153);
    EXPECT_EQ(cells[0].right, 247);
    EXPECT_TRUE(cells[0].tinted);
    EXPECT_EQ(cells[0].tint, RGB(248, 248, 248));
    EXPECT_FALSE(cells[1].tinted); // the description is never tinted
    EXPECT_EQ(cells[2].tint, RGB(255, 240, 245));
    EXPECT_EQ(cells[3].tint, RGB(248, 250, 240));
    EXPECT_EQ(cells[4].tint, RGB(245, 252, 255));
    for (const CellBox& cell : ItemCells(kDefault, 0, true))
        EXPECT_FALSE(cell.tinted);

    // Cut at the tree column: the text goes, and so does the tint.
    const auto cut = ItemCells(kDefault, 150, false);
    EXPECT_FALSE(cut[0].drawText);
    EXPECT_FALSE(cut[0].tinted);
    EXPECT_EQ(cut[1].left, 152);
    EXPECT_EQ(cut[1].right, 297);
    EXPECT_TRUE(cut[1].drawText);
}

TEST(ContiLayout, BorderHitIsTenPixelsEitherSideAndFirstMatchWins)
{
    struct Case {
        int x, offset, column;
    };
    const Case cases[] = {
        {150, 0, 0}, {140, 0, 0}, {160, 0, 0}, {139, 0, -1}, {161, 0, -1}, {250, 0, 1}, {260, 0, 1},
        {750, 0, 5}, {100, 150, 1}, {150, 150, 0}, {300, 150, 2}, {89, 150, -1}, {125, 150, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BorderHit(kDefault, c.x, c.offset), c.column) << "x " << c.x << " offset " << c.offset;
    // Two borders 15 pixels apart: the left one wins in the overlap.
    EXPECT_EQ(BorderHit(Widths{150, 15, 100}, 158, 0), 0);
}

TEST(ContiLayout, DragKeepsTheWidthLimits)
{
    EXPECT_EQ(DraggedWidth(kDefault, 1, 200, 0), 50);
    EXPECT_EQ(DraggedWidth(kDefault, 1, 170, 0), 100); // 20 is not enough
    EXPECT_EQ(DraggedWidth(kDefault, 1, 171, 0), 21);
    EXPECT_EQ(DraggedWidth(kDefault, 1, 100, 150), 100 + 150 - 150);
    EXPECT_EQ(DraggedWidth(kDefault, 0, 100, 0), 150);
    EXPECT_EQ(DraggedWidth(kDefault, 0, 101, 90), 101); // the tree column ignores the offset

    struct Case {
        int column, stored, read;
    };
    const Case cases[] = {{0, 150, 150}, {0, 100, 101}, {0, -5, 101}, {1, 19, 20}, {1, 20, 20},
                          {2, -300, 20}, {3, 2000000, 20}, {4, 0, 20}};
    for (const Case& c : cases)
        EXPECT_EQ(StoredWidth(c.column, c.stored), c.read) << c.column << " " << c.stored;
}

TEST(ContiLayout, ScrollRangeFollowsTheStripAndTheClient)
{
    ScrollState state;
    AfterColumnAdded(state, 750, 500);
    EXPECT_EQ(state.max, 750);
    EXPECT_EQ(state.page, 500);
    EXPECT_EQ(state.Limit(), 251);
    EXPECT_TRUE(state.CanScroll());

    state.pos = 200;
    AfterResize(state, 800, 500); // still wider: position kept
    EXPECT_EQ(state.max, 800);
    EXPECT_EQ(state.pos, 200);
    AfterResize(state, 450, 500); // narrower than the client: range is the client, position 0
    EXPECT_EQ(state.max, 500);
    EXPECT_EQ(state.pos, 0);
    EXPECT_FALSE(state.CanScroll());

    ScrollState strip{0, 750, 500, 100};
    struct Case {
        int code, thumb, pos;
    };
    const Case cases[] = {{LineLeft, 0, 90}, {LineRight, 0, 110}, {PageLeft, 0, 0}, {PageRight, 0, 251},
                          {LeftEnd, 0, 0},   {RightEnd, 0, 251},  {ThumbTrack, 42, 42}, {ThumbPosition, 900, 251},
                          {EndScroll, 7, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollTo(strip, c.code, c.thumb, 500), c.pos) << "code " << c.code;
}

TEST(ContiLayout, GlyphBox)
{
    EXPECT_TRUE(InGlyph(19, 3, 0, 0, 1, 19));
    EXPECT_TRUE(InGlyph(30, 14, 0, 0, 1, 19));
    EXPECT_FALSE(InGlyph(31, 10, 0, 0, 1, 19));
    EXPECT_FALSE(InGlyph(20, 2, 0, 0, 1, 19));
    EXPECT_FALSE(InGlyph(20, 15, 0, 0, 1, 19));
}

} // namespace
