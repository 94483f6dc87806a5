#include "DrawGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

RECT NormalizedRect(const RECT& rc)
{
    return RECT{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                std::max(rc.top, rc.bottom)};
}

bool RectsIntersect(const RECT& a, const RECT& b)
{
    const RECT na = NormalizedRect(a);
    const RECT nb = NormalizedRect(b);
    return std::max(na.left, nb.left) < std::min(na.right, nb.right) &&
           std::max(na.top, nb.top) < std::min(na.bottom, nb.bottom);
}

namespace {

// The least distance from a unit-square centre p + 0.5 (p0 ≤ p < p1) to the interval [lo, hi].
double NearestCentreDistance(LONG p0, LONG p1, double lo, double hi)
{
    const double first = p0 + 0.5;
    const double last = p1 - 0.5;
    auto distance = [&](double c) { return std::max({lo - c, 0.0, c - hi}); };
    double best = std::numeric_limits<double>::infinity();
    // The distance is convex and flat on [lo, hi]: the best centre is a neighbour of either
    // end of the interval, or an end of the range.
    for (double v : {lo, hi}) {
        for (double c : {std::floor(v - 0.5) + 0.5, std::ceil(v - 0.5) + 0.5})
            best = std::min(best, distance(std::clamp(c, first, last)));
    }
    return best;
}

} // namespace

bool RectTouchesRoundRect(const RECT& rcIn, const RECT& boundsIn, LONG w, LONG h)
{
    const RECT rc = NormalizedRect(rcIn);
    const RECT bounds = NormalizedRect(boundsIn);
    const LONG x0 = std::max(rc.left, bounds.left);
    const LONG x1 = std::min(rc.right, bounds.right);
    const LONG y0 = std::max(rc.top, bounds.top);
    const LONG y1 = std::min(rc.bottom, bounds.bottom);
    if (x0 >= x1 || y0 >= y1)
        return false;
    // The rounded rectangle is every point whose scaled distance to its core (the rectangle
    // inset by the corner radii) is at most 1; the distance splits into x and y parts, so the
    // nearest unit square is found axis by axis.
    const double a = std::min<double>(std::abs(w), bounds.right - bounds.left) / 2.0;
    const double b = std::min<double>(std::abs(h), bounds.bottom - bounds.top) / 2.0;
    const double dx = NearestCentreDistance(x0, x1, bounds.left + a, bounds.right - a);
    const double dy = NearestCentreDistance(y0, y1, bounds.top + b, bounds.bottom - b);
    if ((a == 0 && dx > 0) || (b == 0 && dy > 0))
        return false;
    const double sx = a == 0 ? 0 : dx / a;
    const double sy = b == 0 ? 0 : dy / b;
    return sx * sx + sy * sy <= 1.0;
}

bool RectTouchesEllipse(const RECT& rc, const RECT& bounds)
{
    const RECT n = NormalizedRect(bounds);
    return RectTouchesRoundRect(rc, n, n.right - n.left, n.bottom - n.top);
}

bool PtInPolygon(double x, double y, const POINT* pts, std::size_t n)
{
    bool inside = false;
    for (std::size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
        const double xi = pts[i].x, yi = pts[i].y, xj = pts[j].x, yj = pts[j].y;
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

namespace {

// The segment meets the closed box (Liang-Barsky clipping).
bool SegmentMeetsBox(double x1, double y1, double x2, double y2, double l, double t, double r, double b)
{
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - l, r - x1, y1 - t, b - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double u = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, u);
        else
            t1 = std::min(t1, u);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

bool RectTouchesPolygon(const RECT& rcIn, const POINT* pts, std::size_t n)
{
    const RECT rc = NormalizedRect(rcIn);
    if (n < 3 || rc.left >= rc.right || rc.top >= rc.bottom)
        return false;
    // The box of the unit-square centres the rectangle covers.
    const double l = rc.left + 0.5, r = rc.right - 0.5, t = rc.top + 0.5, b = rc.bottom - 0.5;
    for (double x : {l, r})
        for (double y : {t, b})
            if (PtInPolygon(x, y, pts, n))
                return true;
    for (std::size_t i = 0; i < n; ++i) {
        const POINT& p = pts[i];
        const POINT& q = pts[(i + 1) % n];
        if (SegmentMeetsBox(p.x, p.y, q.x, q.y, l, t, r, b)) {
            // An edge through the box: some centre beside it is inside, unless the box is one
            // centre lying on the edge itself.
            if (l < r || t < b || PtInPolygon(l, t, pts, n))
                return true;
        }
    }
    return false;
}

std::array<POINT, 4> LineBand(const RECT& position, const LOGPEN& pen)
{
    const LONG x1 = position.left, y1 = position.top, x2 = position.right, y2 = position.bottom;
    const LONG px = (pen.lopnWidth.x + 5) / 2;
    const LONG py = (pen.lopnWidth.y + 5) / 2;
    const LONG dx = x2 - x1, dy = y2 - y1;
    const LONG k = ((dx > 0 && dy < 0) || (dx < 0 && dy > 0)) ? -1 : 1;
    return {POINT{x1 - px, y1 + k * py}, POINT{x1 + px, y1 - k * py}, POINT{x2 + px, y2 - k * py},
            POINT{x2 - px, y2 + k * py}};
}

bool PtInDocRect(const POINT& pt, const RECT& rc)
{
    return pt.x >= rc.left && pt.x < rc.right && pt.y <= rc.top && pt.y > rc.bottom;
}
