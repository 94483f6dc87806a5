/*
 * Turns column widths into pixel positions for a header and item rows in which the first column
 * stays put while the others slide left by a scroll offset. Borders are running sums of the
 * widths; title boxes, text boxes, hit tests and drag results are derived from those sums.
 * AfterResize and AfterColumnAdded change the ScrollState handed to them, ScrollTo only returns a
 * position, and the rest work purely from their arguments.
 */
#include "ContiLayout.h"

#include <algorithm>
#include <numeric>

namespace conti {

namespace {

// Wider than any screen: a stored width beyond this is a damaged value.
constexpr int kAbsurdWidth = 10000;

int SumBefore(const Widths& widths, int column)
{
    // ColumnRight asks for column + 1, so the clamp must allow one past the last index, which
    // gives the full total.
    return std::accumulate(widths.begin(), widths.begin() + std::clamp(column, 0, static_cast<int>(widths.size())), 0);
}

} // namespace

int ScrollState::Limit() const
{
    // With max 750 and page 400 the last position is 750 - 399 = 351. A page larger than the range
    // yields min, so the result is never below min.
    return std::max(min, max - std::max(page - 1, 0));
}

int TotalWidth(const Widths& widths)
{
    return std::accumulate(widths.begin(), widths.end(), 0);
}

int ColumnLeft(const Widths& widths, int column, int offset)
{
    // With widths 150, 100, 200 and offset 30, column 2 starts at 250 - 30 = 220.
    return SumBefore(widths, column) - (column >= 1 ? offset : 0);
}

int ColumnRight(const Widths& widths, int column, int offset)
{
    return SumBefore(widths, column + 1) - (column >= 1 ? offset : 0);
}

int BorderHit(const Widths& widths, int x, int offset)
{
    // Scrolling can bring a sliding border into the tree column's grab zone; counting up from 0
    // gives the tree column the hit.
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        const int border = ColumnRight(widths, column, offset);
        if (x >= border - kBorderSlack && x <= border + kBorderSlack)
            return column;
    }
    return -1;
}

int DraggedWidth(const Widths& widths, int column, int x, int offset)
{
    // The column must be a valid index; it is not checked here.
    const int old = widths[static_cast<size_t>(column)];
    if (column == 0)
        return x > kMinTreeWidth ? x : old;
    // Adding the offset undoes the scrolling: x 300, offset 30 and 250 pixels of earlier columns
    // give a width of 80.
    const int width = x + offset - SumBefore(widths, column);
    return width > kMinWidth ? width : old;
}

int StoredWidth(int column, int value)
{
    const int least = column == 0 ? kMinTreeWidth + 1 : kMinWidth;
    // A huge value falls back to the least width instead of being capped: 20000 for the tree
    // column becomes 101.
    return value < least || value > kAbsurdWidth ? least : value;
}

void AfterResize(ScrollState& state, int total, int clientWidth)
{
    if (clientWidth < total) {
        state.min = 0;
        state.max = total;
    } else {
        state.min = 0;
        state.max = clientWidth;
        state.pos = 0;
    }
    // The page is left as it was, and the position is pulled back if a narrower total lowered the
    // limit.
    state.pos = std::clamp(state.pos, state.min, state.Limit());
}

void AfterColumnAdded(ScrollState& state, int total, int clientWidth)
{
    if (clientWidth < total) {
        state.min = 0;
        state.max = total;
        state.page = clientWidth;
        state.pos = 0;
    }
}

int ScrollTo(const ScrollState& state, int code, int thumbPos, int clientWidth)
{
    int pos = state.pos;
    switch (code) {
    case LineLeft: pos -= kLineStep; break;
    case LineRight: pos += kLineStep; break;
    case PageLeft: pos -= clientWidth; break;
    case PageRight: pos += clientWidth; break;
    case LeftEnd: return state.min;
    case RightEnd: return state.Limit();
    case ThumbPosition:
    case ThumbTrack: pos = thumbPos; break;
    // EndScroll lands here too and moves nothing.
    default: return state.pos;
    }
    return std::clamp(pos, state.min, state.Limit());
}

std::vector<HeaderCell> HeaderCells(const Widths& widths, int rowLeft, int offset)
{
    std::vector<HeaderCell> cells;
    if (widths.empty())
        return cells;
    const int x0 = rowLeft + widths[0];
    HeaderCell tree;
    tree.separator = x0;
    tree.left = rowLeft + 10;
    tree.right = x0 - 5;
    cells.push_back(tree);
    int border = x0;
    for (size_t i = 1; i < widths.size(); ++i) {
        const int x = border + widths[i];
        HeaderCell cell;
        cell.separator = x - offset;
        cell.drawSeparator = cell.separator > x0;
        // The title starts no further left than the fixed border allows: widths 150 and 100 with
        // offset 40 give max(120, 160) = 160.
        cell.left = std::max(border - offset + 10, x0 + 10);
        cell.right = x - offset - 5;
        cell.drawTitle = cell.right > x0;
        cells.push_back(cell);
        // The running border stays unscrolled; the offset is subtracted only when a cell is made.
        border = x;
    }
    return cells;
}

RowBoxes ItemBoxes(const Widths& widths, int rowLeft, int level, int indent, int offset)
{
    RowBoxes boxes;
    const int start = level * indent + rowLeft;
    boxes.backLeft = start + 29;
    boxes.backRight = TotalWidth(widths) - offset;
    boxes.glyphX = start;
    boxes.iconX = start + 12;
    boxes.textLeft = start + 30;
    // The right edge ignores the level, so deeper items get a narrower text box.
    boxes.textRight = (widths.empty() ? 0 : widths[0]) - 3;
    return boxes;
}

COLORREF ColumnTint(int column)
{
    switch (column) {
    case 1: return RGB(248, 248, 248);
    case 3: return RGB(255, 240, 245);
    case 4: return RGB(248, 250, 240);
    case 5: return RGB(245, 252, 255);
    default: return 0;
    }
}

std::vector<CellBox> ItemCells(const Widths& widths, int offset, bool selected)
{
    std::vector<CellBox> cells;
    if (widths.empty())
        return cells;
    const int width0 = widths[0];
    int border = width0;
    for (size_t i = 1; i < widths.size(); ++i) {
        const int x = border + widths[i];
        CellBox cell;
        cell.left = std::max(border - offset + 3, width0 + 2);
        cell.right = x - offset - 3;
        cell.drawText = cell.right > width0;
        cell.tint = ColumnTint(static_cast<int>(i));
        // A column hidden behind the tree column must not be tinted, or it would paint over it.
        cell.tinted = !selected && cell.drawText && cell.tint != 0;
        cells.push_back(cell);
        border = x;
    }
    return cells;
}

bool InGlyph(int x, int y, int left, int top, int depth, int indent)
{
    const int gx = depth * indent + left;
    return x >= gx && x < gx + kGlyphSize && y >= top + 3 && y < top + 15;
}

} // namespace conti
