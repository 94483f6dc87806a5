// The plain geometry behind the hit tests of template shapes, in document units. A region
// holds the unit squares ("pixels") whose centres lie inside the shape, so, as in GDI, the
// right and bottom edges of a rectangle are the first units outside it.
#pragma once

#include "win/gdidesc.h"

#include <array>
#include <cstddef>

// A copy with left ≤ right and top ≤ bottom (numerically).
RECT NormalizedRect(const RECT& rc);
// The two rectangles, each ordered, share at least one unit square.
bool RectsIntersect(const RECT& a, const RECT& b);

// The ordered rectangle `rc` touches the rounded rectangle `bounds` whose corners are
// rounded by an ellipse of width w and height h (0 × 0: a plain rectangle; the whole size:
// an ellipse).
bool RectTouchesRoundRect(const RECT& rc, const RECT& bounds, LONG w, LONG h);
bool RectTouchesEllipse(const RECT& rc, const RECT& bounds);
// The ordered rectangle touches the polygon region of the points (alternate fill: a point
// inside an odd number of times is inside).
bool RectTouchesPolygon(const RECT& rc, const POINT* pts, std::size_t n);
// The point lies inside the polygon by the alternate rule.
bool PtInPolygon(double x, double y, const POINT* pts, std::size_t n);

// The band around a line as drawn, from (left, top) to (right, bottom) of its position,
// half a pen width plus 2.5 units to each side.
std::array<POINT, 4> LineBand(const RECT& position, const LOGPEN& pen);

// The point lies in a rectangle kept with its top above its bottom (x ≥ left, x < right,
// y ≤ top, y > bottom).
bool PtInDocRect(const POINT& pt, const RECT& rc);
