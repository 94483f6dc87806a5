// The geometry of template shapes: handles and their cursors, hit tests, intersections of each
// shape, the roundness handle, polygon points and moves, clones, and the document mapping.
#include "DocMapping.h"
#include "DrawGeometry.h"
#include "DrawObj.h"
#include "ModelliDoc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One unit per pixel, the document origin at device (0, 0): a handle square is 6 units wide.
const CDocMapping kUnitMapping;

std::unique_ptr<CDrawRect> Shape(SHAPE_KIND kind, RECT position)
{
    auto obj = std::make_unique<CDrawRect>(position);
    obj->m_nShape = kind;
    return obj;
}

TEST(DrawGeometry, HandlesAndCursorsPerKind)
{
    // Drawn from the lower left to the upper right, not ordered: left < right, top > bottom.
    const RECT pos{-100, 50, 100, -50};
    struct Row {
        SHAPE_KIND kind;
        int count;
    };
    for (Row row : {Row{SHAPE_RECTANGLE, 8}, Row{SHAPE_ROUNDRECT, 9}, Row{SHAPE_ELLIPSE, 8}, Row{SHAPE_LINE, 2},
                    Row{SHAPE_TEXT, 8}, Row{SHAPE_FIELD, 8}}) {
        auto obj = Shape(row.kind, pos);
        EXPECT_EQ(obj->GetHandleCount(), row.count) << row.kind;
    }

    auto rect = Shape(SHAPE_RECTANGLE, pos);
    const POINT expected[8] = {{-100, 50}, {0, 50}, {100, 50}, {100, 0}, {100, -50}, {0, -50}, {-100, -50}, {-100, 0}};
    const HandleCursor cursors[8] = {HandleCursor::SizeNWSE, HandleCursor::SizeNS, HandleCursor::SizeNESW,
                                     HandleCursor::SizeWE,   HandleCursor::SizeNWSE, HandleCursor::SizeNS,
                                     HandleCursor::SizeNESW, HandleCursor::SizeWE};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(rect->GetHandle(n), expected[n - 1]) << n;
        EXPECT_EQ(rect->GetHandleCursor(n), cursors[n - 1]) << n;
    }
    // Any other number is handle 1.
    EXPECT_EQ(rect->GetHandle(0), expected[0]);
    EXPECT_EQ(rect->GetHandle(12), expected[0]);
    // The centre handles truncate towards the first corner.
    auto odd = Shape(SHAPE_RECTANGLE, RECT{0, 0, 5, -5});
    EXPECT_EQ(odd->GetHandle(2), (POINT{2, 0}));
    EXPECT_EQ(odd->GetHandle(4), (POINT{5, -2}));

    // A line's second handle is its second corner, with that corner's cursor and move.
    auto line = Shape(SHAPE_LINE, pos);
    EXPECT_EQ(line->GetHandle(2), (POINT{100, -50}));
    EXPECT_EQ(line->GetHandleCursor(2), HandleCursor::SizeNWSE);
    line->MoveHandleTo(2, POINT{120, -70});
    EXPECT_EQ(line->m_position, (RECT{-100, 50, 120, -70}));

    // The roundness handle sits half the roundness inside the top-right corner.
    auto round = Shape(SHAPE_ROUNDRECT, pos);
    EXPECT_EQ(round->GetHandle(9), (POINT{100 - 8, 50 - 8}));
    EXPECT_EQ(round->GetHandleCursor(9), HandleCursor::Roundness);

    auto poly = std::make_unique<CDrawPoly>(RECT{});
    poly->AddPoint(POINT{1, 2});
    poly->AddPoint(POINT{30, 40});
    EXPECT_EQ(poly->GetHandleCount(), 2);
    EXPECT_EQ(poly->GetHandle(2), (POINT{30, 40}));
    EXPECT_EQ(poly->GetHandleCursor(1), HandleCursor::Arrow);
}

TEST(DrawGeometry, MoveHandleChangesTheSidesOfTheTable)
{
    const RECT pos{0, 100, 200, 0};
    struct Row {
        int handle;
        RECT after;
    } rows[] = {
        {1, {10, 20, 200, 0}}, {2, {0, 20, 200, 0}},  {3, {0, 20, 10, 0}},  {4, {0, 100, 10, 0}},
        {5, {0, 100, 10, 20}}, {6, {0, 100, 200, 20}}, {7, {10, 100, 200, 20}}, {8, {10, 100, 200, 0}},
    };
    for (const Row& row : rows) {
        auto obj = Shape(SHAPE_RECTANGLE, pos);
        obj->MoveHandleTo(row.handle, POINT{10, 20});
        EXPECT_EQ(obj->m_position, row.after) << row.handle;
    }
}

TEST(DrawGeometry, HitTestSelectedFindsHandlesOtherwiseThePosition)
{
    auto obj = Shape(SHAPE_RECTANGLE, RECT{0, 100, 200, 0});
    // Not selected: inside by x ≥ left, x < right, y ≤ top, y > bottom.
    EXPECT_EQ(obj->HitTest(POINT{0, 100}, kUnitMapping, false), 1);
    EXPECT_EQ(obj->HitTest(POINT{199, 1}, kUnitMapping, false), 1);
    EXPECT_EQ(obj->HitTest(POINT{200, 50}, kUnitMapping, false), 0);
    EXPECT_EQ(obj->HitTest(POINT{50, 0}, kUnitMapping, false), 0);
    // Selected: the 7-pixel squares around the handles.
    EXPECT_EQ(obj->HitTest(POINT{0, 100}, kUnitMapping, true), 1);
    EXPECT_EQ(obj->HitTest(POINT{102, 98}, kUnitMapping, true), 2);
    EXPECT_EQ(obj->HitTest(POINT{203, 50}, kUnitMapping, true), 0);
    EXPECT_EQ(obj->HitTest(POINT{197, 3}, kUnitMapping, true), 5);
    EXPECT_EQ(obj->HitTest(POINT{50, 50}, kUnitMapping, true), 0);
    // The squares stay 7 pixels at another resolution: 3 pixels at 300 dpi are 1 unit.
    const CDocMapping fine(300, 300, wxPoint(0, 0));
    EXPECT_EQ(obj->HitTest(POINT{0, 101}, fine, true), 1);
    EXPECT_EQ(obj->HitTest(POINT{3, 100}, fine, true), 0);
}

TEST(DrawGeometry, IntersectionsFollowEachShape)
{
    const RECT box{-100, 100, 100, -100};
    auto at = [](LONG x, LONG y) { return RECT{x, y, x + 1, y + 1}; };

    // A corner of the box lies outside an ellipse and a round rectangle's corner, inside a
    // rectangle and a text field.
    for (SHAPE_KIND kind : {SHAPE_RECTANGLE, SHAPE_TEXT, SHAPE_FIELD})
        EXPECT_TRUE(Shape(kind, box)->Intersects(at(-95, 95))) << kind;
    EXPECT_FALSE(Shape(SHAPE_ELLIPSE, box)->Intersects(at(-95, 95)));
    EXPECT_TRUE(Shape(SHAPE_ELLIPSE, box)->Intersects(at(0, 95)));
    EXPECT_TRUE(Shape(SHAPE_ELLIPSE, box)->Intersects(at(-99, 0)));
    EXPECT_FALSE(Shape(SHAPE_ELLIPSE, box)->Intersects(at(100, 0))); // the right edge is outside
    auto round = Shape(SHAPE_ROUNDRECT, box);
    round->m_roundness = POINT{80, 80};
    EXPECT_FALSE(round->Intersects(at(-99, 98)));
    EXPECT_TRUE(round->Intersects(at(-90, 60)));
    EXPECT_TRUE(round->Intersects(at(-99, 0)));
    // A larger rectangle reaching into the ellipse from its corner touches it.
    EXPECT_TRUE(Shape(SHAPE_ELLIPSE, box)->Intersects(RECT{-120, 120, -60, 60}));
    EXPECT_FALSE(Shape(SHAPE_ELLIPSE, box)->Intersects(RECT{-120, 120, -80, 80}));
    // Nothing outside the bounding box.
    EXPECT_FALSE(Shape(SHAPE_RECTANGLE, box)->Intersects(at(150, 0)));

    // A line from the lower left to the upper right is hit along that diagonal only.
    auto rising = Shape(SHAPE_LINE, RECT{-100, -100, 100, 100});
    EXPECT_TRUE(rising->Intersects(at(50, 50)));
    EXPECT_TRUE(rising->Intersects(at(-80, -80)));
    EXPECT_FALSE(rising->Intersects(at(50, -50)));
    EXPECT_FALSE(rising->Intersects(at(-60, 60)));
    auto falling = Shape(SHAPE_LINE, RECT{-100, 100, 100, -100});
    EXPECT_TRUE(falling->Intersects(at(50, -50)));
    EXPECT_FALSE(falling->Intersects(at(50, 50)));
    // The band is half the pen width plus 2.5 units to each side.
    auto flat = Shape(SHAPE_LINE, RECT{-100, 0, 100, 0});
    EXPECT_TRUE(flat->Intersects(at(0, 2)));
    EXPECT_FALSE(flat->Intersects(at(0, 4)));
    flat->m_logpen.lopnWidth = POINT{11, 11};
    EXPECT_TRUE(flat->Intersects(at(0, 6)));
}

TEST(DrawGeometry, PlainRegionFunctions)
{
    EXPECT_EQ(NormalizedRect(RECT{5, 9, -5, -9}), (RECT{-5, -9, 5, 9}));
    EXPECT_TRUE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{9, 9, 20, 20}));
    EXPECT_FALSE(RectsIntersect(RECT{0, 0, 10, 10}, RECT{10, 0, 20, 10}));
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(RectTouchesPolygon(RECT{5, 5, 6, 6}, square, 4));
    EXPECT_FALSE(RectTouchesPolygon(RECT{10, 5, 11, 6}, square, 4)); // right edge outside
    EXPECT_TRUE(RectTouchesPolygon(RECT{-5, -5, 20, 20}, square, 4));
    EXPECT_TRUE(RectTouchesPolygon(RECT{8, -5, 30, 3}, square, 4));
    // Alternate fill: the inner square of a star-like double loop is outside.
    const POINT twice[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    EXPECT_TRUE(RectTouchesPolygon(RECT{3, 8, 4, 9}, twice, 10));
    EXPECT_FALSE(RectTouchesPolygon(RECT{15, 15, 16, 16}, twice, 10));
}

TEST(DrawGeometry, RoundnessHandleStopsAtTheCentreAndTheFarEdge)
{
    struct Row {
        POINT drag;
        POINT roundness;
    } rows[] = {
        {{150, 80}, {100, 40}},   // inside the limits
        {{-50, -90}, {200, 100}}, // past the centre: held at the centre
        {{500, 500}, {2, 2}},     // past the far edge: one unit inside
    };
    for (const Row& row : rows) {
        auto round = Shape(SHAPE_ROUNDRECT, RECT{0, 0, 200, 100});
        round->MoveHandleTo(9, row.drag);
        EXPECT_EQ(round->m_roundness, row.roundness) << row.drag.x << "," << row.drag.y;
        EXPECT_EQ(round->m_position, (RECT{0, 0, 200, 100}));
    }
}

TEST(DrawGeometry, PolygonPointsRepeatsGrowthAndMoves)
{
    CDrawPoly poly(RECT{});
    poly.AddPoint(POINT{0, 0});
    poly.AddPoint(POINT{0, 0});
    EXPECT_EQ(poly.GetPointCount(), 1);
    EXPECT_EQ(poly.GetAllocatedCount(), 10);
    for (int i = 1; i <= 9; ++i)
        poly.AddPoint(POINT{i * 10, i * 5});
    EXPECT_EQ(poly.GetPointCount(), 10);
    EXPECT_EQ(poly.GetAllocatedCount(), 10);
    poly.AddPoint(POINT{200, -40});
    EXPECT_EQ(poly.GetPointCount(), 11);
    EXPECT_EQ(poly.GetAllocatedCount(), 20);
    // The bounds: least x and y first.
    EXPECT_EQ(poly.m_position, (RECT{0, -40, 200, 45}));

    // A move shifts by the change of the first corner; a larger rectangle does not stretch.
    poly.MoveTo(RECT{10, -30, 900, 900});
    EXPECT_EQ(poly.GetPoints()[0], (POINT{10, 10}));
    EXPECT_EQ(poly.GetPoints()[10], (POINT{210, -30}));
    EXPECT_EQ(poly.m_position, (RECT{10, -30, 900, 900}));

    // Moving a point recomputes the bounds.
    poly.MoveHandleTo(11, POINT{300, -100});
    EXPECT_EQ(poly.m_position, (RECT{10, -100, 300, 55}));
}

TEST(DrawGeometry, ClonesCopyWhatEachKindKeeps)
{
    CModelliDoc doc;
    auto field = Shape(SHAPE_FIELD, RECT{1, 2, 3, 4});
    field->m_strText = "Ragione sociale";
    field->m_nIDStampa = 17;
    field->m_nCategoria = 27;
    field->m_bBrush = TRUE;
    field->m_logpen.lopnWidth = POINT{4, 4};
    field->m_roundness = POINT{5, 6};
    field->m_nRow = 3;
    auto* copy = static_cast<CDrawRect*>(field->Clone(&doc));
    ASSERT_EQ(doc.GetObjects().size(), 1u);
    EXPECT_EQ(doc.GetObjects()[0], copy);
    EXPECT_EQ(copy->m_pDocument, &doc);
    EXPECT_EQ(copy->m_nShape, SHAPE_FIELD);
    EXPECT_EQ(copy->m_strText, "Ragione sociale");
    EXPECT_EQ(copy->m_nIDStampa, 17);
    EXPECT_EQ(copy->m_nCategoria, 0);
    EXPECT_EQ(copy->m_bBrush, TRUE);
    EXPECT_EQ(copy->m_logpen.lopnWidth.x, 4);
    EXPECT_EQ(copy->m_roundness, (POINT{5, 6}));
    EXPECT_TRUE(copy->m_bNew);
    EXPECT_EQ(copy->m_position, (RECT{1, 2, 3, 4}));

    CDrawObj base(RECT{1, 2, 3, 4});
    base.m_strText = "x";
    base.m_nCategoria = 5;
    std::unique_ptr<CDrawObj> baseCopy(base.Clone(nullptr));
    EXPECT_FALSE(baseCopy->m_bNew);
    EXPECT_EQ(baseCopy->m_strText, "x");
    EXPECT_EQ(baseCopy->m_nCategoria, 0);

    CDrawPoly poly(RECT{});
    for (POINT p : {POINT{0, 0}, POINT{5, 5}, POINT{9, 0}})
        poly.AddPoint(p);
    std::unique_ptr<CDrawPoly> polyCopy(static_cast<CDrawPoly*>(poly.Clone(nullptr)));
    EXPECT_EQ(polyCopy->GetPointCount(), 3);
    EXPECT_EQ(polyCopy->GetAllocatedCount(), 10);
    EXPECT_EQ(polyCopy->GetPoints()[1], (POINT{5, 5}));
    EXPECT_NE(polyCopy->GetPoints(), poly.GetPoints());
}

TEST(DrawGeometry, DocumentObjectAtFindsTheTopmost)
{
    CModelliDoc doc;
    auto* below = new CDrawRect(RECT{0, 100, 100, 0});
    auto* above = new CDrawRect(RECT{50, 100, 150, 0});
    doc.Add(below);
    doc.Add(above);
    EXPECT_EQ(doc.ObjectAt(POINT{60, 50}), above);
    EXPECT_EQ(doc.ObjectAt(POINT{10, 50}), below);
    EXPECT_EQ(doc.ObjectAt(POINT{500, 50}), nullptr);
    EXPECT_TRUE(doc.IsModified());
    doc.Remove(above);
    EXPECT_EQ(doc.ObjectAt(POINT{60, 50}), below);
    delete above;
}

TEST(DocMapping, DocumentToDeviceAndBack)
{
    // An A4 page at 72 dpi, its top-left corner at device (10, 20).
    const CDocMapping m = CDocMapping::ForPage(SIZE{827, 1169}, 72, 72, wxPoint(10, 20));
    EXPECT_EQ(m.DocToDevice(0, 0), wxPoint(10 + 298, 20 + 421));
    EXPECT_EQ(m.DocToDevice(100, -100), wxPoint(10 + 298 + 72, 20 + 421 + 72));
    EXPECT_EQ(m.DeviceToDoc(wxPoint(10 + 298 + 72, 20 + 421 + 72)), (POINT{100, -100}));
    const wxRect r = m.DocToDevice(RECT{100, -100, -100, 100});
    EXPECT_EQ(r, wxRect(10 + 298 - 72, 20 + 421 - 72, 144, 144));
    // Scrolling moves everything up and left.
    CDocMapping scrolled = m;
    scrolled.SetScroll(wxPoint(5, 7));
    EXPECT_EQ(scrolled.DocToDevice(0, 0), wxPoint(10 + 298 - 5, 20 + 421 - 7));
    EXPECT_EQ(scrolled.DeviceToDoc(scrolled.DocToDevice(POINT{250, -300})), (POINT{250, -300}));
    // A font 0.25 inch high is 18 pixels at 72 dpi, 75 at 300.
    EXPECT_EQ(m.FontPixelHeight(-25), 18);
    EXPECT_EQ(CDocMapping(300, 300, wxPoint()).FontPixelHeight(25), 75);
    EXPECT_EQ(MulDiv(-7, 1, 2), -4);
    EXPECT_EQ(MulDiv(7, 1, 2), 4);
}

} // namespace
