// The geometry of the accounts view's rows, without a window: where each column lies at a
// horizontal offset (the tree column never moves), the header's separators and title boxes,
// the item rows' glyph, icon, text boxes and cell tints, the border hit test of the header,
// the width limits of a drag and the rules of the column offset's scroll state.
#pragma once

#include "win/types.h"

#include <vector>

namespace conti {

// Widths in pixels, index 0 the tree column.
using Widths = std::vector<int>;

// The column offset: the strip of columns 1 and up scrolls by pos pixels.
struct ScrollState {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    // The furthest position that still fills a page.
    int Limit() const;
    // Whether there is anything to scroll (a host's bar is shown enabled only then).
    bool CanScroll() const { return page != 0 && page + min < max; }
};

// The codes of a horizontal scroll notification, as the host turns its bar's events into them.
enum ScrollCode { LineLeft = 0, LineRight = 1, PageLeft = 2, PageRight = 3, ThumbPosition = 4, ThumbTrack = 5,
                  LeftEnd = 6, RightEnd = 7, EndScroll = 8 };

constexpr int kBorderSlack = 10;   // pointer distance that still grabs a border, either side
constexpr int kMinWidth = 20;      // a column is wider than this
constexpr int kMinTreeWidth = 100; // the tree column is wider than this
constexpr int kLineStep = 10;      // pixels of one line of horizontal scrolling
constexpr int kGlyphSize = 12;

int TotalWidth(const Widths& widths);
// Left and right edge of column i; columns 1 and up are shifted left by the offset.
int ColumnLeft(const Widths& widths, int column, int offset);
int ColumnRight(const Widths& widths, int column, int offset);

// The column whose right border lies within kBorderSlack of x (first match), -1 for none.
// Only the header row is asked.
int BorderHit(const Widths& widths, int x, int offset);
// Drag of column's right border to x: the width it gets, or its old width when the new one
// is too narrow.
int DraggedWidth(const Widths& widths, int column, int x, int offset);
// A width read from the profile: below the limits, or absurdly wide, it is the smallest allowed.
int StoredWidth(int column, int value);

// After a drag: a strip wider than the client scrolls over its total (position kept), else
// the range is the client width and the position 0.
void AfterResize(ScrollState& state, int total, int clientWidth);
// After a column was added: a strip wider than the client gets the range of its total, the
// page of the client and position 0; otherwise the state is left.
void AfterColumnAdded(ScrollState& state, int total, int clientWidth);
// The position a notification leads to (thumb codes take thumbPos).
int ScrollTo(const ScrollState& state, int code, int thumbPos, int clientWidth);

// ---- the header row ----
struct HeaderCell {
    int separator = 0;      // x of the separator at the column's right border
    bool drawSeparator = true;
    int left = 0, right = 0; // title box
    bool drawTitle = true;
};
std::vector<HeaderCell> HeaderCells(const Widths& widths, int rowLeft, int offset);

// ---- item rows ----
struct RowBoxes {
    int backLeft = 0, backRight = 0; // the selection or window fill
    int glyphX = 0, iconX = 0;       // glyph at top + 3, icon at top + 1
    int textLeft = 0, textRight = 0; // column 0's text
};
RowBoxes ItemBoxes(const Widths& widths, int rowLeft, int level, int indent, int offset);

struct CellBox {
    int left = 0, right = 0; // text box; a tint spans 3 pixels more either side
    bool drawText = true;
    bool tinted = false;     // only for an unselected row
    COLORREF tint = 0;
};
// Columns 1 and up of an item row (index 0 of the result is column 1).
std::vector<CellBox> ItemCells(const Widths& widths, int offset, bool selected);
// The tint of column i, 0 for an untinted column.
COLORREF ColumnTint(int column);

// Whether (x, y) falls in the glyph box of an item at depth, whose row starts at (left, top).
bool InGlyph(int x, int y, int left, int top, int depth, int indent);

} // namespace conti
