/*
 * Implements the drawable objects of a document: how they are stored, painted, hit, dragged by
 * handles, edited and cloned. CDrawObj holds the bounds, pen, brush, font and text and does the
 * common work; CDrawRect and CDrawPoly override handles, hit testing and painting for their own
 * geometry. Coordinates are kept in document units and go through a CDocMapping only when painting
 * or when handles need a fixed pixel size. A change to the geometry is bracketed by invalidation,
 * so that the old and the new area are both repainted, and then marks the document as modified.
 */
#include "DrawObj.h"

#include "DocMapping.h"
#include "DrawDefaults.h"
#include "DrawGeometry.h"
#include "ModelliDoc.h"
#include "ModelliView.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

IMPLEMENT_SERIAL(CDrawObj, CObject, 0)
IMPLEMENT_SERIAL(CDrawRect, CDrawObj, 0)
IMPLEMENT_SERIAL(CDrawPoly, CDrawObj, 0)
IMPLEMENT_SERIAL(CDrawOleObj, CDrawObj, 0)
IMPLEMENT_SERIAL(CModelliItem, CObject, 0)

namespace {

wxColour ColourOf(COLORREF c)
{
    return wxColour(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A font height of 0 asks for the device's default: 12 points.
constexpr LONG kDefaultFontHeight = -17;

// The height an object's font is made at (document units).
LONG FontHeightOf(const LOGFONTW& lf)
{
    // Twelve points are 12 * 100 / 72 = 16.67 units, hence 17; the negative sign makes it the
    // character height, as LOGFONT defines it.
    return lf.lfHeight != 0 ? lf.lfHeight : kDefaultFontHeight;
}

// Whether a font of the object's height can be made at all: beyond the largest size any face
// is made at (the screen's font path refuses it too), the height is a damaged value.
bool FontHeightInRange(const LOGFONTW& lf)
{
    // Works on a copy, so that a stored height of 0 is judged as the default and the object keeps
    // its 0.
    LOGFONTW sized = lf;
    sized.lfHeight = FontHeightOf(lf);
    return LogFontPointSize(sized, 100) <= kMaxFontPoints; // document units: 100 to the inch
}

wxPen PenOf(BOOL bPen, const LOGPEN& logpen, const CDocMapping& mapping)
{
    if (!bPen)
        return *wxTRANSPARENT_PEN;
    // The width is kept to at least one pixel, so a thin line does not vanish at a low resolution:
    // 1 unit at 40 dpi rounds to 0 and is raised to 1.
    return MakePen(logpen, std::max(1, std::abs(mapping.WidthToDevice(logpen.lopnWidth.x))));
}

wxBrush BrushOf(BOOL bBrush, const LOGBRUSH& logbrush)
{
    return bBrush ? MakeBrush(logbrush) : *wxTRANSPARENT_BRUSH;
}

// Words wrapped to the width by the DC's text extents, paragraph breaks kept; a word wider
// than the line stands alone on its line.
std::vector<wxString> WrapWords(wxDC& dc, const wxString& text, int width)
{
    // Runs of spaces and tabs collapse to one space, because a line is rebuilt from its words.
    // With room for "one two" only, "one two three" pushes "one two" when the third word makes the
    // candidate too wide, and "three" is left to start the next line.
    std::vector<wxString> lines;
    wxString paragraph;
    auto wrap = [&](const wxString& para) {
        wxString line;
        wxString word;
        auto flushWord = [&] {
            if (word.empty())
                return;
            const wxString candidate = line.empty() ? word : line + " " + word;
            // An empty line always accepts the word, however wide; without this test an overlong
            // word would push a blank line before itself.
            if (!line.empty() && dc.GetTextExtent(candidate).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            word.clear();
        };
        for (wxUniChar c : para) {
            if (c == ' ' || c == '\t')
                flushWord();
            else
                word += c;
        }
        flushWord();
        // Pushed even when empty, so a blank paragraph still takes up a line's height in DrawText.
        lines.push_back(line);
    };
    for (wxUniChar c : text) {
        // Dropped so that a CR LF pair counts as one break.
        if (c == '\r')
            continue;
        if (c == '\n') {
            wrap(paragraph);
            paragraph.clear();
        } else {
            paragraph += c;
        }
    }
    // The text after the last break has no newline to trigger its wrapping; empty text therefore
    // yields one empty line.
    wrap(paragraph);
    return lines;
}

} // namespace

wxCursor MakeHandleCursor(HandleCursor cursor)
{
    switch (cursor) {
    case HandleCursor::SizeNWSE: return wxCursor(wxCURSOR_SIZENWSE);
    case HandleCursor::SizeNS: return wxCursor(wxCURSOR_SIZENS);
    case HandleCursor::SizeNESW: return wxCursor(wxCURSOR_SIZENESW);
    case HandleCursor::SizeWE: return wxCursor(wxCURSOR_SIZEWE);
    case HandleCursor::Arrow: return wxCursor(wxCURSOR_ARROW);
    case HandleCursor::Roundness: break;
    }
    // The roundness cursor: a cross over a rounded corner.
    wxBitmap bitmap(32, 32, 24);
    {
        // The inner block ends the memory DC's life before ConvertToImage reads the bitmap, which
        // must no longer be selected into a DC by then.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawLine(15, 4, 15, 27);
        dc.DrawLine(4, 15, 27, 15);
        dc.DrawArc(26, 26, 16, 16, 26, 16);
    }
    wxImage image = bitmap.ConvertToImage();
    // White is the background cleared above, so masking it leaves only the black strokes visible.
    // The hotspot is the point (15, 15) where the two lines cross.
    image.SetMaskColour(255, 255, 255);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 15);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 15);
    return wxCursor(image);
}

// ---- CDrawObj -------------------------------------------------------------------------------

CDrawObj::CDrawObj()
{
    // An object created for loading is not new: PropertiesToEdit must show its own stored values
    // and not the document's current defaults.
    m_bNew = false;
}

// The inside-frame pen style chosen here matters in CDrawRect::Draw, which shrinks the box for
// wide pens of that style. The fill starts as the system's window colour, or white without a
// toolkit.
CDrawObj::CDrawObj(const RECT& position) : m_position(position)
{
    m_logpen.lopnStyle = PS_INSIDEFRAME;
    m_logpen.lopnWidth = POINT{1, 1};
    m_logpen.lopnColor = RGB(0, 0, 0);
    m_logbrush.lbStyle = BS_SOLID;
    m_logbrush.lbColor = SystemColor(wxSYS_COLOUR_WINDOW, RGB(255, 255, 255));
    m_logbrush.lbHatch = 0;
    m_clrText = RGB(0, 0, 0);
}

CDrawObj::~CDrawObj() = default;

// The order and width of the fields are the storage format. ReadBase must mirror it exactly, since
// nothing marks where a field begins; adding, removing or reordering one here alone would shift
// every value read after it.
void CDrawObj::WriteBase(CArchive& ar) const
{
    for (LONG v : {m_position.left, m_position.top, m_position.right, m_position.bottom})
        ar.WriteLong(v);
    ar.WriteWord(static_cast<WORD>(m_bPen));
    ar << m_logpen;
    ar.WriteWord(static_cast<WORD>(m_bBrush));
    ar << m_logbrush;
    ar.WriteDWord(m_clrText);
    ar << m_logfont;
    ar.WriteStringWide(m_strText);
    ar.WriteLong(m_nIDStampa);
    ar.WriteLong(m_nCategoria);
}

void CDrawObj::ReadBase(CArchive& ar)
{
    // The document comes from the archive and is not stored with the object. Invalidate and
    // SetModifiedFlag depend on it and do nothing while it is null.
    m_pDocument = static_cast<CModelliDoc*>(ar.m_pDocument);
    m_bNew = false;
    for (LONG* v : {&m_position.left, &m_position.top, &m_position.right, &m_position.bottom})
        *v = ar.ReadLong();
    m_bPen = ar.ReadWord();
    ar >> m_logpen;
    m_bBrush = ar.ReadWord();
    ar >> m_logbrush;
    m_clrText = ar.ReadDWord();
    ar >> m_logfont;
    m_strText = ar.ReadStringAny();
    m_nIDStampa = ar.ReadLong();
    m_nCategoria = ar.ReadLong();
}

// Derived classes call this first and then handle their own fields, so the base block precedes
// theirs in both directions.
void CDrawObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        WriteBase(ar);
    else
        ReadBase(ar);
}

void CDrawObj::Invalidate()
{
    if (!m_pDocument)
        return;
    // The hint lives on the stack, so it is valid only while UpdateAllViews runs.
    CDrawObjHint hint(1, this);
    m_pDocument->UpdateAllViews(nullptr, &hint);
}

// With a view, only that view is told to repaint; a null view means all views of the document.
void CDrawObj::InvalidateIn(CModelliView* pView)
{
    if (pView)
        pView->InvalObj(this);
    else
        Invalidate();
}

void CDrawObj::SetModifiedFlag()
{
    if (m_pDocument)
        m_pDocument->Modify(true);
}

RECT CDrawObj::GetHandleRect(int nHandle, const CDocMapping& mapping) const
{
    // Going to pixels and back keeps the grab area the same size on the screen at any resolution:
    // 6 pixels are 6 units at 100 dpi but about 3 at 200. The result has its top above its bottom
    // in document terms, as PtInDocRect expects.
    const wxPoint pt = mapping.DocToDevice(GetHandle(nHandle));
    return mapping.DeviceToDoc(wxRect(pt.x - 3, pt.y - 3, 6, 6));
}

int CDrawObj::GetHandleCount() const
{
    return 8;
}

// Handles are numbered from 1 at the left/top corner and run top middle, right/top, right middle,
// right/bottom, bottom middle, left/bottom, left middle. GetHandleCursor and MoveHandleTo rely on
// the same numbering. Numbers outside 2 to 8 give the left/top corner.
POINT CDrawObj::GetHandle(int nHandle) const
{
    const RECT& r = m_position;
    const LONG xc = r.left + (r.right - r.left) / 2;
    const LONG yc = r.top + (r.bottom - r.top) / 2;
    switch (nHandle) {
    case 2: return POINT{xc, r.top};
    case 3: return POINT{r.right, r.top};
    case 4: return POINT{r.right, yc};
    case 5: return POINT{r.right, r.bottom};
    case 6: return POINT{xc, r.bottom};
    case 7: return POINT{r.left, r.bottom};
    case 8: return POINT{r.left, yc};
    default: return POINT{r.left, r.top};
    }
}

HandleCursor CDrawObj::GetHandleCursor(int nHandle) const
{
    switch (nHandle) {
    case 2:
    case 6: return HandleCursor::SizeNS;
    case 3:
    case 7: return HandleCursor::SizeNESW;
    case 4:
    case 8: return HandleCursor::SizeWE;
    default: return HandleCursor::SizeNWSE;
    }
}

// Changes this object alone; unlike ApplyProperties it leaves the document's default pen as it
// was.
void CDrawObj::SetLineColor(COLORREF color)
{
    m_logpen.lopnColor = color;
    Invalidate();
    SetModifiedFlag();
}

void CDrawObj::SetFillColor(COLORREF color)
{
    m_logbrush.lbColor = color;
    Invalidate();
    SetModifiedFlag();
}

void CDrawObj::Draw(wxDC&, const CDocMapping&) {}

void CDrawObj::DrawTracker(wxDC& dc, const CDocMapping& mapping, TrackerState state)
{
    if (state != selected && state != active)
        return;
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    wxDCBrushChanger brush(dc, *wxBLACK_BRUSH);
    // The handle count and positions come from the derived class, so lines, rounded rectangles and
    // polygons need no tracker of their own. Seven pixels starting 3 before the point centre the
    // square on it.
    for (int n = 1; n <= GetHandleCount(); ++n) {
        const wxPoint pt = mapping.DocToDevice(GetHandle(n));
        dc.DrawRectangle(pt.x - 3, pt.y - 3, 7, 7);
    }
}

void CDrawObj::MoveTo(const RECT& position, CModelliView* pView)
{
    // A drag that ends where it began neither repaints nor marks the document as modified.
    if (position == m_position)
        return;
    // Called while m_position still holds the old bounds, then again after the change; without the
    // first call the old image could stay on the screen.
    InvalidateIn(pView);
    m_position = position;
    InvalidateIn(pView);
    SetModifiedFlag();
}

// The result depends on bSelected. A selected object returns the number of the handle hit, or 0
// when none is, even if the point lies inside its bounds. An unselected one returns 1 for a point
// inside the bounds and 0 otherwise, so 1 does not always mean handle 1.
int CDrawObj::HitTest(POINT point, const CDocMapping& mapping, bool bSelected)
{
    if (bSelected) {
        for (int n = 1; n <= GetHandleCount(); ++n)
            if (PtInDocRect(point, GetHandleRect(n, mapping)))
                return n;
        return 0;
    }
    return PtInDocRect(point, m_position) ? 1 : 0;
}

bool CDrawObj::Intersects(const RECT& rect)
{
    return RectsIntersect(rect, m_position);
}

void CDrawObj::MoveHandleTo(int nHandle, POINT point, CModelliView* pView)
{
    // Only the edges belonging to the handle move; the opposite ones stay fixed. The result is not
    // normalized, so dragging the right edge past the left one leaves right < left. Code that
    // needs ordered edges calls NormalizedRect, while a line keeps its direction this way.
    RECT position = m_position;
    switch (nHandle) {
    case 2: position.top = point.y; break;
    case 3: position.right = point.x; position.top = point.y; break;
    case 4: position.right = point.x; break;
    case 5: position.right = point.x; position.bottom = point.y; break;
    case 6: position.bottom = point.y; break;
    case 7: position.left = point.x; position.bottom = point.y; break;
    case 8: position.left = point.x; break;
    default: position.left = point.x; position.top = point.y; break;
    }
    MoveTo(position, pView);
}

void CDrawObj::OnOpen(CModelliView* pView)
{
    OnEditProperties(pView);
}

CDrawObjProps CDrawObj::PropertiesToEdit() const
{
    CDrawObjProps values;
    // A new object starts from the document's current pen, brush and font, which ApplyProperties
    // last stored there. The text has no such default and is taken from the object in both cases.
    if (m_bNew && m_pDocument) {
        values.bPen = m_pDocument->m_bPen;
        values.logpen = m_pDocument->m_logpen;
        values.bBrush = m_pDocument->m_bBrush;
        values.logbrush = m_pDocument->m_logbrush;
        values.logfont = m_pDocument->m_logfont;
        values.clrText = m_pDocument->m_clrText;
    } else {
        values.bPen = m_bPen;
        values.logpen = m_logpen;
        values.bBrush = m_bBrush;
        values.logbrush = m_logbrush;
        values.logfont = m_logfont;
        values.clrText = m_clrText;
    }
    values.strText = m_strText;
    return values;
}

// Besides changing the object, this makes the values the document's defaults for the next new
// object. With bText false, the text, text colour and font are left alone in both places, so
// editing a plain shape does not disturb the font used for texts.
void CDrawObj::ApplyProperties(const CDrawObjProps& values, bool bText)
{
    m_bPen = values.bPen;
    m_logpen = values.logpen;
    m_bBrush = values.bBrush;
    m_logbrush = values.logbrush;
    if (bText) {
        m_strText = values.strText;
        m_clrText = values.clrText;
        m_logfont = values.logfont;
    }
    if (!m_pDocument)
        return;
    m_pDocument->m_bPen = values.bPen;
    m_pDocument->m_logpen = values.logpen;
    m_pDocument->m_bBrush = values.bBrush;
    m_pDocument->m_logbrush = values.logbrush;
    if (bText) {
        m_pDocument->m_clrText = values.clrText;
        m_pDocument->m_logfont = values.logfont;
    }
    m_pDocument->Modify(true);
    m_pDocument->UpdateAllViews();
}

bool CDrawObj::OnEditProperties(CModelliView* pView)
{
    const bool bText = m_nShape == SHAPE_TEXT || m_nShape == SHAPE_FIELD;
    CDrawObjProps values = PropertiesToEdit();
    // A dialog that returns false leaves the object and the document untouched, yet the method
    // still returns true.
    if (!ShowDrawObjPropertiesDialog(values, bText, pView ? pView->GetFrame() : nullptr))
        return true;
    ApplyProperties(values, bText);
    return true;
}

// Copies only pen and brush. The bounds go through the clone's constructor, and what else is
// carried over is decided by each Clone.
void CDrawObj::CopyBaseTo(CDrawObj& clone) const
{
    clone.m_bPen = m_bPen;
    clone.m_logpen = m_logpen;
    clone.m_bBrush = m_bBrush;
    clone.m_logbrush = m_logbrush;
}

CDrawObj* CDrawObj::Clone(CModelliDoc* pDoc)
{
    auto* clone = new CDrawObj(m_position);
    CopyBaseTo(*clone);
    clone->m_logfont = m_logfont;
    clone->m_strText = m_strText;
    clone->m_clrText = m_clrText;
    clone->m_nIDStampa = m_nIDStampa;
    // The category is not inherited, while m_nIDStampa is; CDrawRect::Clone does the same.
    clone->m_nCategoria = 0;
    clone->m_bNew = false;
    // With a null document the clone is only returned, and the caller holds the sole pointer to
    // it.
    if (pDoc)
        pDoc->Add(clone);
    return clone;
}

void CDrawObj::Remove()
{
    // The object must have been created with new, and nobody may use a pointer to it afterwards.
    // Nothing here takes it off a list, so the caller has to do that.
    delete this;
}

// ---- CDrawRect ------------------------------------------------------------------------------

CDrawRect::CDrawRect() = default;

CDrawRect::CDrawRect(const RECT& position) : CDrawObj(position)
{
    m_nShape = SHAPE_RECTANGLE;
    m_roundness = POINT{16, 16};
    m_logfont = DefaultGuiFont();
    m_clrText = SystemColor(wxSYS_COLOUR_WINDOWTEXT, RGB(0, 0, 0));
}

void CDrawRect::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        // The shape kind follows the base block as a 16-bit word. Its numeric values are thus part
        // of the storage format, and renumbering SHAPE_KIND would turn stored shapes into others.
        ar.WriteWord(static_cast<WORD>(m_nShape));
        ar.WriteLong(m_roundness.x);
        ar.WriteLong(m_roundness.y);
    } else {
        m_nShape = static_cast<SHAPE_KIND>(ar.ReadWord());
        m_roundness.x = ar.ReadLong();
        m_roundness.y = ar.ReadLong();
    }
}

int CDrawRect::GetHandleCount() const
{
    // A line has 2 handles, a rounded rectangle 9 (the extra one sets the roundness) and the other
    // shapes 8.
    if (m_nShape == SHAPE_LINE)
        return 2;
    return CDrawObj::GetHandleCount() + (m_nShape == SHAPE_ROUNDRECT ? 1 : 0);
}

POINT CDrawRect::GetHandle(int nHandle) const
{
    // A line's second end is the right/bottom corner, handle 5 in the base numbering. The same
    // translation is made in GetHandleCursor and MoveHandleTo, and the three must agree.
    if (m_nShape == SHAPE_LINE && nHandle == 2)
        nHandle = 5;
    else if (m_nShape == SHAPE_ROUNDRECT && nHandle == 9)
        return POINT{std::max(m_position.left, m_position.right) - m_roundness.x / 2,
                     std::max(m_position.top, m_position.bottom) - m_roundness.y / 2};
    return CDrawObj::GetHandle(nHandle);
}

HandleCursor CDrawRect::GetHandleCursor(int nHandle) const
{
    if (m_nShape == SHAPE_LINE && nHandle == 2)
        nHandle = 5;
    else if (m_nShape == SHAPE_ROUNDRECT && nHandle == 9)
        return HandleCursor::Roundness;
    return CDrawObj::GetHandleCursor(nHandle);
}

void CDrawRect::MoveHandleTo(int nHandle, POINT point, CModelliView* pView)
{
    if (m_nShape == SHAPE_LINE && nHandle == 2) {
        nHandle = 5;
    } else if (m_nShape == SHAPE_ROUNDRECT && nHandle == 9) {
        const RECT n = NormalizedRect(m_position);
        // The handle may move from the middle of the box to one unit short of its edge. The outer
        // std::max keeps the upper limit from falling below the lower one in a box without width,
        // where std::clamp would otherwise be undefined.
        const LONG x = std::clamp(point.x, n.left + (n.right - n.left) / 2, std::max(n.left + (n.right - n.left) / 2, n.right - 1));
        const LONG y = std::clamp(point.y, n.top + (n.bottom - n.top) / 2, std::max(n.top + (n.bottom - n.top) / 2, n.bottom - 1));
        // The inverse of GetHandle, which places the handle half the roundness inside the edge:
        // with the right edge at 200, dragging to x = 180 stores 40, and the handle is then found
        // at 200 - 20 = 180.
        m_roundness = POINT{2 * (n.right - x), 2 * (n.bottom - y)};
        InvalidateIn(pView);
        SetModifiedFlag();
        return;
    }
    CDrawObj::MoveHandleTo(nHandle, point, pView);
}

bool CDrawRect::Intersects(const RECT& rect)
{
    const RECT given = NormalizedRect(rect);
    const RECT position = NormalizedRect(m_position);
    // A line's band reaches beyond its bounds, which have no height when it is level (or no
    // width when upright): only the band decides, or such a line could never be hit.
    if (m_nShape != SHAPE_LINE && !RectsIntersect(given, position))
        return false;
    switch (m_nShape) {
    case SHAPE_ROUNDRECT: return RectTouchesRoundRect(given, position, m_roundness.x, m_roundness.y);
    case SHAPE_ELLIPSE: return RectTouchesEllipse(given, position);
    case SHAPE_LINE: {
        // Takes the raw m_position, not the normalized copy, because the slope matters: a line
        // from (0, 100) to (100, 0) would normalize to (0, 0) to (100, 100), the other diagonal.
        const auto band = LineBand(m_position, m_logpen);
        return RectTouchesPolygon(given, band.data(), band.size());
    }
    default: return true;
    }
}

void CDrawRect::Draw(wxDC& dc, const CDocMapping& mapping)
{
    // Pen, brush and font first: an object one of them cannot be made for is not drawn at all.
    // Only texts and fields make their font; the others need only know it could be made.
    if (!FontHeightInRange(m_logfont))
        return;
    const bool bText = m_nShape == SHAPE_TEXT || m_nShape == SHAPE_FIELD;
    wxFont font;
    // Without text no font is made; font then stays invalid, and the IsOk test further down skips
    // DrawText.
    if (bText && !m_strText.empty()) {
        font = MakeFont(m_logfont, mapping.FontPixelHeight(FontHeightOf(m_logfont)));
        if (!font.IsOk())
            return;
    }
    const wxPen pen = PenOf(m_bPen, m_logpen, mapping);
    const wxBrush brush = BrushOf(m_bBrush, m_logbrush);
    if (!pen.IsOk() || !brush.IsOk())
        return;
    wxDCPenChanger penChanger(dc, pen);
    wxDCBrushChanger brushChanger(dc, brush);

    wxRect rc = mapping.DocToDevice(m_position);
    // An inside-frame pen stays within the shape's bounds.
    if (m_bPen && m_logpen.lopnStyle == PS_INSIDEFRAME && pen.GetWidth() > 1)
        rc.Deflate(pen.GetWidth() / 2);
    switch (m_nShape) {
    case SHAPE_RECTANGLE: dc.DrawRectangle(rc); break;
    case SHAPE_ROUNDRECT: {
        const int rx = std::abs(mapping.WidthToDevice(m_roundness.x));
        const int ry = std::abs(mapping.HeightToDevice(m_roundness.y));
        // The roundness is the full width and height of the corner ellipse, so half of it is the
        // radius. wxWidgets takes a single radius, so the smaller side decides: 16 by 16 units at
        // 200 dpi are 32 pixels, radius 16. The absolute values matter because a negative radius
        // would be read as a proportion of the box.
        dc.DrawRoundedRectangle(rc, std::min(rx, ry) / 2.0);
        break;
    }
    case SHAPE_ELLIPSE: dc.DrawEllipse(rc); break;
    case SHAPE_LINE: {
        // Shortened by half the pen width at each end, so that a wide pen ends at the corners.
        RECT r = m_position;
        const LONG wx = m_logpen.lopnWidth.x, wy = m_logpen.lopnWidth.y;
        if (r.bottom < r.top) {
            r.top -= wy / 2;
            r.bottom += (wy + 1) / 2;
        } else {
            r.top += (wy + 1) / 2;
            r.bottom -= wy / 2;
        }
        if (r.right < r.left) {
            r.left -= wx / 2;
            r.right += (wx + 1) / 2;
        } else {
            r.left += (wx + 1) / 2;
            r.right -= wx / 2;
        }
        dc.DrawLine(mapping.DocToDevice(r.left, r.top), mapping.DocToDevice(r.right, r.bottom));
        break;
    }
    case SHAPE_TEXT:
    case SHAPE_FIELD:
        // The frame and fill come first, then the picture, then the text, so each is painted over
        // the one before.
        dc.DrawRectangle(rc);
        // A picture field (a photo, the logo) fills its box with the picture, upright: the
        // box is already in device rows top down.
        if (m_pImage && m_pImage->IsOk() && rc.width > 0 && rc.height > 0)
            dc.DrawBitmap(wxBitmap(m_pImage->Scale(rc.width, rc.height, wxIMAGE_QUALITY_HIGH)), rc.GetTopLeft());
        if (font.IsOk())
            DrawText(dc, mapping, font);
        break;
    default: break;
    }
}

void CDrawRect::DrawText(wxDC& dc, const CDocMapping& mapping, const wxFont& font) const
{
    // The font must be selected before WrapWords and GetCharHeight, which measure with whatever
    // font the DC holds.
    wxDCFontChanger fontChanger(dc, font);
    wxDCTextColourChanger colourChanger(dc, ColourOf(m_clrText));
    const int oldMode = dc.GetBackgroundMode();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

    RECT r = NormalizedRect(m_position);
    // Two units of margin keep the text off the left and right borders; the wrapping width shrinks
    // with them.
    r.left += 2;
    r.right -= 2;
    wxRect box = mapping.DocToDevice(r);
    if (box.width > 0 && box.height > 0) {
        // The clip is pushed and popped on the graphics context where there is one: the DC's
        // own clipping, once removed, falls back to the DC's size, which a PDF page does not have.
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        if (gc) {
            gc->PushState();
            gc->Clip(box.x, box.y, box.width, box.height);
        } else {
            dc.SetClippingRegion(box);
        }
        const int lineHeight = dc.GetCharHeight();
        int y = box.y;
        for (const wxString& line : WrapWords(dc, m_strText, box.width)) {
            // GetBottom is the last row inside the box, so this stops at the first line starting
            // below it. A line that starts inside but does not fit is still drawn and cut by the
            // clip.
            if (y >= box.GetBottom() + 1)
                break;
            if (!line.empty())
                dc.DrawText(line, box.x, y);
            y += lineHeight;
        }
        if (gc)
            gc->PopState();
        else
            dc.DestroyClippingRegion();
    }
    dc.SetBackgroundMode(oldMode);
}

CDrawObj* CDrawRect::Clone(CModelliDoc* pDoc)
{
    auto* clone = new CDrawRect(m_position);
    CopyBaseTo(*clone);
    clone->m_nShape = m_nShape;
    clone->m_roundness = m_roundness;
    clone->m_logfont = m_logfont;
    clone->m_strText = m_strText;
    clone->m_clrText = m_clrText;
    clone->m_nIDStampa = m_nIDStampa;
    clone->m_nCategoria = 0;
    if (pDoc)
        pDoc->Add(clone);
    return clone;
}

// ---- CDrawPoly ------------------------------------------------------------------------------

CDrawPoly::CDrawPoly()
{
    // Serialize does not store the shape kind of a polygon, so the constructors have to set it.
    m_bPen = TRUE;
    m_bBrush = FALSE;
    m_nShape = SHAPE_POLYGON;
}

CDrawPoly::CDrawPoly(const RECT& position) : CDrawObj(position)
{
    m_bPen = TRUE;
    m_bBrush = FALSE;
    m_nShape = SHAPE_POLYGON;
}

void CDrawPoly::Serialize(CArchive& ar)
{
    CDrawObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteWord(static_cast<WORD>(m_nPoints));
        ar.WriteWord(static_cast<WORD>(m_nAllocPoints));
        for (int i = 0; i < m_nPoints; ++i) {
            ar.WriteLong(m_points[i].x);
            ar.WriteLong(m_points[i].y);
        }
        return;
    }
    const int nPoints = ar.ReadWord();
    // The allocated count is read even though only the points follow, since it stands between them
    // and the point count.
    const int nAlloc = ar.ReadWord();
    // Both counts are 16-bit, so the array stays small whatever the file says; a count above
    // the allocated one makes room for every point instead of writing past the array.
    std::vector<POINT> points(static_cast<std::size_t>(std::max(nPoints, nAlloc)));
    for (int i = 0; i < nPoints; ++i) {
        points[i].x = ar.ReadLong();
        points[i].y = ar.ReadLong();
    }
    // The members change only after all points have been read into the local array, and together,
    // so the counts always match the array.
    m_points = std::move(points);
    m_nPoints = nPoints;
    m_nAllocPoints = static_cast<int>(m_points.size());
}

int CDrawPoly::GetHandleCount() const
{
    return m_nPoints;
}

POINT CDrawPoly::GetHandle(int nHandle) const
{
    if (m_nPoints == 0)
        return POINT{m_position.left, m_position.top};
    // Handles are the vertices, numbered from 1. An unknown number falls back to the first vertex,
    // where MoveHandleTo ignores it.
    if (nHandle < 1 || nHandle > m_nPoints)
        nHandle = 1;
    return m_points[nHandle - 1];
}

HandleCursor CDrawPoly::GetHandleCursor(int) const
{
    return HandleCursor::Arrow;
}

void CDrawPoly::MoveHandleTo(int nHandle, POINT point, CModelliView* pView)
{
    if (nHandle < 1 || nHandle > m_nPoints || m_points[nHandle - 1] == point)
        return;
    m_points[nHandle - 1] = point;
    RecalcBounds(pView);
    // Needed besides RecalcBounds, which repaints only when the bounds change: moving a vertex
    // within them alters the shape but not the box.
    InvalidateIn(pView);
    SetModifiedFlag();
}

void CDrawPoly::AddPoint(POINT point, CModelliView* pView)
{
    if (m_nPoints >= kMaxPoints)
        return;
    if (m_nPoints == m_nAllocPoints) {
        // Room grows ten points at a time up to kMaxPoints: when 10 slots are full, the 11th point
        // makes it 20.
        m_nAllocPoints = std::min(m_nAllocPoints + 10, kMaxPoints);
        m_points.resize(static_cast<std::size_t>(m_nAllocPoints), POINT{});
    }
    // A point equal to the last one is ignored, so repeated reports of one position do not pile up
    // vertices.
    if (m_nPoints > 0 && m_points[m_nPoints - 1] == point)
        return;
    m_points[m_nPoints++] = point;
    if (!RecalcBounds(pView))
        InvalidateIn(pView);
    SetModifiedFlag();
}

void CDrawPoly::DropLastPoint(CModelliView* pView)
{
    if (m_nPoints == 0)
        return;
    // Invalidated while the bounds still include the point about to go. When no point is left,
    // RecalcBounds returns early and m_position keeps its last value.
    InvalidateIn(pView);
    --m_nPoints;
    RecalcBounds(pView);
}

// Returns true only if the bounds changed, in which case the old and new areas have been
// invalidated already; AddPoint uses this to avoid a further repaint. Top receives the smallest y
// and bottom the largest.
bool CDrawPoly::RecalcBounds(CModelliView* pView)
{
    if (m_nPoints == 0)
        return false;
    RECT bounds{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (int i = 1; i < m_nPoints; ++i) {
        bounds.left = std::min(bounds.left, m_points[i].x);
        bounds.right = std::max(bounds.right, m_points[i].x);
        bounds.top = std::min(bounds.top, m_points[i].y);
        bounds.bottom = std::max(bounds.bottom, m_points[i].y);
    }
    if (bounds == m_position)
        return false;
    InvalidateIn(pView);
    m_position = bounds;
    InvalidateIn(pView);
    return true;
}

void CDrawPoly::MoveTo(const RECT& position, CModelliView* pView)
{
    if (position == m_position)
        return;
    InvalidateIn(pView);
    // The shift is taken from left and top alone, and the points are moved, not scaled. The new
    // rectangle must therefore have the old size, or m_position would no longer enclose the
    // points.
    const LONG dx = position.left - m_position.left;
    const LONG dy = position.top - m_position.top;
    for (int i = 0; i < m_nPoints; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
    m_position = position;
    InvalidateIn(pView);
    SetModifiedFlag();
}

bool CDrawPoly::Intersects(const RECT& rect)
{
    return RectTouchesPolygon(NormalizedRect(rect), m_points.data(), static_cast<std::size_t>(m_nPoints));
}

void CDrawPoly::Draw(wxDC& dc, const CDocMapping& mapping)
{
    const wxPen pen = PenOf(m_bPen, m_logpen, mapping);
    const wxBrush brush = BrushOf(m_bBrush, m_logbrush);
    if (!pen.IsOk() || !brush.IsOk() || m_nPoints < 2)
        return;
    wxDCPenChanger penChanger(dc, pen);
    wxDCBrushChanger brushChanger(dc, brush);
    std::vector<wxPoint> device;
    device.reserve(static_cast<std::size_t>(m_nPoints));
    for (int i = 0; i < m_nPoints; ++i)
        device.push_back(mapping.DocToDevice(m_points[i]));
    // The odd-even rule matches PtInPolygon, which toggles at every crossing, so the holes of a
    // self-crossing polygon are unfilled and count as outside there too.
    dc.DrawPolygon(static_cast<int>(device.size()), device.data(), 0, 0, wxODDEVEN_RULE);
}

CDrawObj* CDrawPoly::Clone(CModelliDoc* pDoc)
{
    auto* clone = new CDrawPoly(m_position);
    CopyBaseTo(*clone);
    // The vector is copied by value, so editing the clone's vertices leaves the original's alone.
    // The counts must go with it, as they describe that array.
    clone->m_points = m_points;
    clone->m_nPoints = m_nPoints;
    clone->m_nAllocPoints = m_nAllocPoints;
    if (pDoc)
        pDoc->Add(clone);
    return clone;
}

// ---- CDrawOleObj, CModelliItem --------------------------------------------------------------

CDrawOleObj::CDrawOleObj() = default;

CDrawOleObj::CDrawOleObj(const RECT& position) : CDrawObj(position) {}

CDrawOleObj::~CDrawOleObj()
{
    // The object owns its client item; a null pointer is fine for delete.
    delete m_pClientItem;
}

void CDrawOleObj::Serialize(CArchive& ar)
{
    // Thrown before the base fields are read, so loading never yields a half-filled embedded
    // object. Storing writes the base block, the extent and then the item.
    if (!ar.IsStoring())
        throw CEmbeddedObjectException();
    CDrawObj::Serialize(ar);
    ar.WriteLong(m_extent.cx);
    ar.WriteLong(m_extent.cy);
    ar.WriteObject(m_pClientItem);
}

void CDrawOleObj::Draw(wxDC&, const CDocMapping&) {}

// Callers going through CDrawObj::Clone have to be ready for this null, and no document receives
// anything.
CDrawObj* CDrawOleObj::Clone(CModelliDoc*)
{
    // Embedded items have no counterpart here; nothing makes such an object to clone.
    return nullptr;
}

void CModelliItem::Serialize(CArchive& ar)
{
    // Storing writes no data of the item's own, and loading one ends in the same exception as its
    // container object.
    if (!ar.IsStoring())
        throw CEmbeddedObjectException();
}
