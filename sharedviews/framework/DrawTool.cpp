/*
 * Mouse tools for drawing and editing shapes in a view: one selects, moves and resizes, one draws
 * the box-like shapes, one draws polygons. Each tool enters itself in a list at construction, and
 * FindTool looks it up by shape. The drag state is static and shared, so a drawing tool can create
 * its object on the press, put the selection tool's state into resize mode, and let that tool's
 * move handler stretch the object. A press must therefore come before the moves and the release
 * that rely on its state. When a shape is finished or cancelled, the current shape goes back to
 * DRAW_SELECTION.
 */
#include "DrawTool.h"

#include "BoundQuery.h"
#include "DrawObj.h"
#include "ModelliDoc.h"
#include "ModelliView.h"

#include "win/hostapp.h"

#include <wx/app.h>
#include <wx/cursor.h>

#include <vector>

namespace {

// Every tool, in construction order; each one enters itself.
std::vector<CDrawTool*>& Tools()
{
    // A local static is built on the first call, so the list exists when the constructors of the
    // file-scope tools below run during static initialization.
    static std::vector<CDrawTool*> tools;
    return tools;
}

// The list holds plain pointers to these objects, which live until the program ends. The other two
// tools also call selectTool directly to resize and select.
CSelectTool selectTool;
CRectTool lineTool(DRAW_LINE);
CRectTool rectTool(DRAW_RECT);
CRectTool roundRectTool(DRAW_ROUNDRECT);
CRectTool ellipseTool(DRAW_ELLIPSE);
CRectTool textTool(DRAW_TEXT);
CRectTool fieldTool(DRAW_FIELD);
CPolyTool polyTool;

// The corners may come in any order: a drag from (50,40) to (20,70) gives the origin (20,40) and
// the size 30 by 30.
wxRect NormalizedClientRect(const wxPoint& a, const wxPoint& b)
{
    return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
}

// SendMessage returns only after the window has handled the message; without a main window nothing
// is sent.
void SendToMainWindow(UINT message)
{
    if (wxWindow* main = HostMainWindow())
        SendMessage(main, message, 0, 0);
}

// The catalogue's first field for the template's entity and form: the data field's id, name and
// category; false (all left as they are) when the query fails or yields no row.
bool FirstPrintField(db::CSession& session, TEMPLATE_KIND kind, LONG& id, wxString& name, LONG& category)
{
    if (!session.IsOpen())
        return false;
    // Rows with Tipo 0 match every entity and rows with SottoTipo 3 every form. The ORDER BY
    // decides which row counts as the first. The two markers are filled in order: entity, then
    // form.
    static const wchar_t* const sql = L"SELECT IDStampa, Nome, NCat FROM Stampe WHERE (Tipo = ? OR Tipo = 0) AND "
                                      L"(SottoTipo = ? OR SottoTipo = 3) \t\t\t\t\tORDER BY Categoria, Nome";
    shvw::CBoundQuery query;
    if (shvw::OpenBound(query, session, sql, {LONG(TemplateEntity(kind)), LONG(TemplateForm(kind))}) != S_OK)
        return false;
    if (query.MoveFirst() != S_OK)
        return false;
    LONG value = 0;
    // Columns count from 1 in SELECT order. A column that can't be read becomes 0 or an empty
    // text, and the row still counts as found.
    id = query.GetValue(1, value) == DBSTATUS_S_OK ? value : 0;
    std::wstring text;
    name = query.GetValue(2, text) == DBSTATUS_S_OK ? wxString(text) : wxString();
    short ncat = 0;
    category = query.GetValue(3, ncat) == DBSTATUS_S_OK ? ncat : 0;
    return true;
}

} // namespace

DrawShape CDrawTool::c_drawShape = DRAW_SELECTION;
// c_down and c_last are in client coordinates, while CSelectTool::c_lastDoc is in document
// coordinates; the two kinds must not be mixed.
wxPoint CDrawTool::c_down;
UINT CDrawTool::c_nDownFlags = 0;
wxPoint CDrawTool::c_last;

// CRectTool and CPolyTool write these three as well, to start a resize without going through
// CSelectTool::OnLButtonDown. Handle 0 means that no handle was hit.
SelectMode CSelectTool::c_selectMode = selNone;
int CSelectTool::c_nDragHandle = 0;
POINT CSelectTool::c_lastDoc;

DrawShape GetCurrentDrawShape()
{
    return CDrawTool::c_drawShape;
}

void SetCurrentDrawShape(DrawShape shape)
{
    CDrawTool::c_drawShape = shape;
}

// ---- CDrawTool ------------------------------------------------------------------------------

CDrawTool::CDrawTool(DrawShape shape) : m_drawShape(shape)
{
    Tools().push_back(this);
}

// Returns nullptr when no tool has the shape, so callers must check.
CDrawTool* CDrawTool::FindTool(int shape)
{
    for (CDrawTool* tool : Tools())
        if (tool->m_drawShape == shape)
            return tool;
    return nullptr;
}

void CDrawTool::CancelAll()
{
    for (CDrawTool* tool : Tools())
        tool->OnCancel();
}

// Keeps the press position, against which the release is compared to tell a click from a drag.
void CDrawTool::OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    pView->CaptureMouse();
    c_nDownFlags = nFlags;
    c_down = point;
    c_last = point;
}

void CDrawTool::OnLButtonDblClk(CModelliView*, UINT, const wxPoint&) {}

void CDrawTool::OnLButtonUp(CModelliView* pView, UINT, const wxPoint& point)
{
    pView->ReleaseMouse();
    // A release on exactly the pressed pixel is a click and ends the current tool; after a drag
    // the shape is left as it is.
    if (point == c_down)
        c_drawShape = DRAW_SELECTION;
}

// Shows the sizing cursor only over an object that is already selected. Recording c_last matters
// too: the selection rectangle is closed with it on release.
void CDrawTool::OnMouseMove(CModelliView* pView, UINT, const wxPoint& point)
{
    c_last = point;
    const POINT p = pView->ClientToDoc(point);
    CModelliDoc* doc = pView->GetModelliDoc();
    CDrawObj* obj = doc ? doc->ObjectAt(p) : nullptr;
    pView->SetViewCursor(wxCursor(obj && pView->IsSelected(obj) ? wxCURSOR_SIZING : wxCURSOR_ARROW));
}

bool CDrawTool::OnEditProperties(CModelliView*)
{
    return true;
}

void CDrawTool::OnCancel()
{
    c_drawShape = DRAW_SELECTION;
}

// ---- CSelectTool ----------------------------------------------------------------------------

CSelectTool::CSelectTool() : CDrawTool(DRAW_SELECTION) {}

// Tries three things in order: a handle of the single selected object, then an object under the
// pointer, then a selection rectangle. The handle goes first so that an object can be resized even
// where another one lies at the same point.
void CSelectTool::OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    const POINT p = pView->ClientToDoc(point);
    CModelliDoc* doc = pView->GetModelliDoc();
    c_selectMode = selNone;

    const std::vector<CDrawObj*>& selection = pView->GetSelection();
    if (selection.size() == 1) {
        const int handle = selection.front()->HitTest(p, pView->GetMapping(), true);
        if (handle != 0) {
            c_selectMode = selSize;
            c_nDragHandle = handle;
        }
    }
    if (c_selectMode == selNone && doc) {
        if (CDrawObj* obj = doc->ObjectAt(p)) {
            c_selectMode = selMove;
            // An object that is already selected keeps the whole selection, so that several
            // objects can be dragged together.
            if (!pView->IsSelected(obj))
                pView->Select(obj, (nFlags & MK_SHIFT) != 0);
            // Ctrl: the drag moves the selection and leaves copies where it was.
            if (nFlags & MK_CONTROL)
                pView->CloneSelection();
        }
    }
    if (c_selectMode == selNone) {
        // With Shift the existing selection is kept when the rectangle starts.
        if (!(nFlags & MK_SHIFT))
            pView->Select(nullptr, false);
        c_selectMode = selNetSelect;
        pView->DrawNetRect(wxRect(point, wxSize(0, 0)));
    }
    // The first move measures its offset from here.
    c_lastDoc = p;
    CDrawTool::OnLButtonDown(pView, nFlags, point);
}

// With Shift, the object under the pointer leaves the selection; otherwise the object opens, but
// only if it is the only one selected.
void CSelectTool::OnLButtonDblClk(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    const std::vector<CDrawObj*>& selection = pView->GetSelection();
    if (nFlags & MK_SHIFT) {
        CModelliDoc* doc = pView->GetModelliDoc();
        if (CDrawObj* obj = doc ? doc->ObjectAt(pView->ClientToDoc(point)) : nullptr)
            pView->Deselect(obj);
    } else if (selection.size() == 1) {
        CDrawObj* obj = selection.front();
        obj->m_bNew = false;
        obj->OnOpen(pView);
    }
    CDrawTool::OnLButtonDblClk(pView, nFlags, point);
}

void CSelectTool::OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    // This test must precede the base call at the end, which releases the capture.
    if (pView->HasCapture()) {
        if (c_selectMode == selNetSelect) {
            pView->DrawNetRect(wxRect());
            // The rectangle ends at the last recorded move, not at the release point; the empty
            // rectangle above is drawn first to end the net display.
            pView->SelectWithinRect(NormalizedClientRect(c_down, c_last), true);
        } else if (c_selectMode != selNone) {
            if (CModelliDoc* doc = pView->GetModelliDoc())
                doc->UpdateAllViews(pView);
        }
    }
    SendToMainWindow(WM_MODELLOCHANGED);
    CDrawTool::OnLButtonUp(pView, nFlags, point);
}

// Without the capture only the cursor changes. With it, the move stretches the selection rectangle
// or moves or resizes the selected objects, depending on the mode set by the press.
void CSelectTool::OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    const std::vector<CDrawObj*>& selection = pView->GetSelection();
    if (!pView->HasCapture()) {
        if (c_drawShape == DRAW_SELECTION && selection.size() == 1) {
            const int handle = selection.front()->HitTest(pView->ClientToDoc(point), pView->GetMapping(), true);
            if (handle != 0) {
                pView->SetViewCursor(MakeHandleCursor(selection.front()->GetHandleCursor(handle)));
                return;
            }
        }
        // When a drawing tool forwards its moves here, the current shape is not DRAW_SELECTION,
        // and the cursor that tool has set is left alone.
        if (c_drawShape == DRAW_SELECTION)
            CDrawTool::OnMouseMove(pView, nFlags, point);
        return;
    }

    if (c_selectMode == selNetSelect) {
        pView->DrawNetRect(NormalizedClientRect(c_down, point));
        CDrawTool::OnMouseMove(pView, nFlags, point);
        return;
    }

    const POINT p = pView->ClientToDoc(point);
    // The offset since the previous move, not since the press: from (100,50) to (103,48) it is
    // (3,-2), so a left edge at 10 goes to 13 and a top at 20 to 18. c_lastDoc must advance after
    // each move, or the offsets would add up twice.
    const POINT delta{p.x - c_lastDoc.x, p.y - c_lastDoc.y};
    // A copy: moving an object may repaint, and nothing here changes the selection.
    const std::vector<CDrawObj*> objects = selection;
    for (CDrawObj* obj : objects) {
        if (c_selectMode == selMove) {
            RECT position = obj->m_position;
            position.left += delta.x;
            position.right += delta.x;
            position.top += delta.y;
            position.bottom += delta.y;
            obj->MoveTo(position, pView);
        } else if (c_nDragHandle != 0) {
            // A handle goes to the pointer's absolute position, so the offset plays no part here.
            obj->MoveHandleTo(c_nDragHandle, p, pView);
        }
    }
    c_lastDoc = p;

    if (c_selectMode == selSize && c_drawShape == DRAW_SELECTION) {
        c_last = point;
        if (!objects.empty())
            pView->SetViewCursor(MakeHandleCursor(objects.front()->GetHandleCursor(c_nDragHandle)));
        return;
    }
    c_last = point;
    if (c_drawShape == DRAW_SELECTION)
        CDrawTool::OnMouseMove(pView, nFlags, point);
}

bool CSelectTool::OnEditProperties(CModelliView* pView)
{
    if (pView->GetSelection().size() == 1)
        pView->GetSelection().front()->OnEditProperties(pView);
    return true;
}

// ---- CRectTool ------------------------------------------------------------------------------

CRectTool::CRectTool(DrawShape shape) : CDrawTool(shape) {}

// Adds an object of zero size at the press point, with the document's current pen, brush and font,
// and selects it. The following moves then stretch it through the selection tool.
void CRectTool::OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    CDrawTool::OnLButtonDown(pView, nFlags, point);
    CModelliDoc* doc = pView->GetModelliDoc();
    if (!doc)
        return;
    const POINT p = pView->ClientToDoc(point);
    auto* obj = new CDrawRect(RECT{p.x, p.y, p.x, p.y});
    obj->m_bBrush = doc->m_bBrush;
    obj->m_bPen = doc->m_bPen;
    obj->m_logbrush = doc->m_logbrush;
    obj->m_logfont = doc->m_logfont;
    obj->m_logpen = doc->m_logpen;
    obj->m_clrText = doc->m_clrText;
    switch (m_drawShape) {
    case DRAW_LINE: obj->m_nShape = SHAPE_LINE; break;
    case DRAW_ROUNDRECT: obj->m_nShape = SHAPE_ROUNDRECT; break;
    case DRAW_ELLIPSE: obj->m_nShape = SHAPE_ELLIPSE; break;
    case DRAW_TEXT:
        obj->m_nShape = SHAPE_TEXT;
        obj->m_strText = "Campo di testo";
        break;
    case DRAW_FIELD: {
        obj->m_nShape = SHAPE_FIELD;
        LONG id = 0;
        LONG category = 0;
        wxString name;
        // If no field is found, the object is still added, with the id, text and category it was
        // constructed with.
        if (FirstPrintField(pView->GetSession(), doc->m_nTemplateKind, id, name, category)) {
            obj->m_nIDStampa = id;
            obj->m_strText = name;
            obj->m_nCategoria = category;
        }
        break;
    }
    // DRAW_RECT has no case of its own and ends here.
    default: obj->m_nShape = SHAPE_RECTANGLE; break;
    }
    doc->Add(obj);
    pView->Select(obj);

    // Puts the selection tool in the state it would have after a press on handle 1, so its move
    // handler drags that handle of the new object.
    CSelectTool::c_selectMode = selSize;
    CSelectTool::c_nDragHandle = 1;
    CSelectTool::c_lastDoc = p;
}

void CRectTool::OnLButtonDblClk(CModelliView*, UINT, const wxPoint&) {}

void CRectTool::OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    if (point == c_down) {
        // A click draws nothing: the new object goes, and the click selects what lies there.
        if (!pView->GetSelection().empty()) {
            // The press selected the new object, so it is taken from the end of the selection. The
            // pointer is fetched before the removal and used until the last call.
            CDrawObj* obj = pView->GetSelection().back();
            if (CModelliDoc* doc = pView->GetModelliDoc())
                doc->Remove(obj);
            pView->InvalObj(nullptr);
            obj->Remove();
        }
        selectTool.OnLButtonDown(pView, nFlags, point);
        selectTool.OnLButtonUp(pView, nFlags, point);
    } else {
        // The first release ends the resize. The press and release that follow replay a click at
        // the end point: after a drag from (10,10) to (60,40), c_down becomes (60,40) and the
        // usual selection rules run there.
        selectTool.OnLButtonUp(pView, nFlags, point);
        selectTool.OnLButtonDown(pView, nFlags, point);
        selectTool.OnLButtonUp(pView, nFlags, point);
    }
    c_drawShape = DRAW_SELECTION;
}

// The cursor is set before forwarding, since the selection tool leaves it alone while a drawing
// shape is current. Before the press there is no capture, and the forwarded call does nothing
// more.
void CRectTool::OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    pView->SetViewCursor(m_drawShape == DRAW_TEXT ? CModelliView::LibraryCursor(3031) : wxCursor(wxCURSOR_CROSS));
    selectTool.OnMouseMove(pView, nFlags, point);
}

// ---- CPolyTool ------------------------------------------------------------------------------

CPolyTool::CPolyTool() : CDrawTool(DRAW_POLYGON) {}

// The first press creates the polygon, later ones add a point, and a press exactly on the first
// point closes it. The last point is always a loose one that follows the pointer until the next
// press fixes it.
void CPolyTool::OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    CDrawTool::OnLButtonDown(pView, nFlags, point);
    CModelliDoc* doc = pView->GetModelliDoc();
    if (!doc)
        return;
    const POINT p = pView->ClientToDoc(point);

    if (!m_pDrawObj) {
        pView->CaptureMouse();
        m_pDrawObj = new CDrawPoly(RECT{p.x, p.y, p.x, p.y});
        m_pDrawObj->m_bBrush = doc->m_bBrush;
        m_pDrawObj->m_bPen = doc->m_bPen;
        m_pDrawObj->m_logbrush = doc->m_logbrush;
        m_pDrawObj->m_logpen = doc->m_logpen;
        m_pDrawObj->m_bNew = false;
        m_pDrawObj->m_nShape = SHAPE_POLYGON;
        doc->Add(m_pDrawObj);
        pView->Select(m_pDrawObj);
        m_pDrawObj->AddPoint(p, pView);
    } else if (m_pDrawObj->GetPointCount() > 0 && m_pDrawObj->GetPoints()[0] == p) {
        // Back on the first point: the polygon is closed (the rubber-band point goes).
        pView->ReleaseMouse();
        m_pDrawObj->DropLastPoint(pView);
        // A press at A, a move and a press back at A leave only A once the loose point is dropped,
        // so the object is removed. With A and B fixed, two points remain and it is kept.
        if (m_pDrawObj->GetPointCount() < 2) {
            doc->Remove(m_pDrawObj);
            pView->InvalObj(nullptr);
            m_pDrawObj->Remove();
        } else {
            pView->InvalObj(m_pDrawObj);
        }
        m_pDrawObj = nullptr;
        c_drawShape = DRAW_SELECTION;
        // Must return here: the code below would use the pointer that has just been cleared.
        return;
    }

    // Two adjacent points are never equal: the new one starts one unit to the right.
    const POINT moved{p.x + 1, p.y};
    // A first press at (100,50) adds (100,50) and then (101,50). The handle number equals the
    // point count, so the drag applies to the point added last.
    m_pDrawObj->AddPoint(moved, pView);
    CSelectTool::c_selectMode = selSize;
    CSelectTool::c_nDragHandle = m_pDrawObj->GetPointCount();
    CSelectTool::c_lastDoc = moved;
}

// The base version is deliberately not called: it would release the capture and, after a click
// without movement, switch back to selection.
void CPolyTool::OnLButtonUp(CModelliView*, UINT, const wxPoint&)
{
    // The capture stays until the polygon is closed or finished.
}

void CPolyTool::OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point)
{
    // With the button up, the selection tool drags the loose last point, which gives the
    // rubber-band line between presses.
    if (!m_pDrawObj || !(nFlags & MK_LBUTTON)) {
        pView->SetViewCursor(wxCursor(wxCURSOR_CROSS));
        selectTool.OnMouseMove(pView, nFlags, point);
        return;
    }
    // Freehand: every position with the button held becomes a point.
    const POINT p = pView->ClientToDoc(point);
    m_pDrawObj->AddPoint(p, pView);
    // The handle follows the newest point, so that after the button is released the rubber band
    // goes on from there.
    CSelectTool::c_nDragHandle = m_pDrawObj->GetPointCount();
    CSelectTool::c_lastDoc = p;
    c_last = point;
    pView->SetViewCursor(CModelliView::LibraryCursor(3040));
}

// Finishes the polygon without closing it on the first point. The object stays in the document;
// the tool only forgets its pointer.
void CPolyTool::OnLButtonDblClk(CModelliView* pView, UINT, const wxPoint&)
{
    pView->ReleaseMouse();
    if (m_pDrawObj) {
        const int n = m_pDrawObj->GetPointCount();
        const POINT* pts = m_pDrawObj->GetPoints();
        if (n > 2) {
            const POINT& last = pts[n - 1];
            const POINT& before = pts[n - 2];
            // The first click of the double-click has left a loose point equal to its neighbour or
            // one unit to its right. With (80,40) and (81,40) at the end, 81 - 1 is 80 and the
            // rows match, so the last is dropped. Two points or fewer are left untouched.
            if (last == before || (last.x - 1 == before.x && last.y == before.y)) {
                m_pDrawObj->DropLastPoint(pView);
                pView->InvalObj(m_pDrawObj);
            }
        }
    }
    m_pDrawObj = nullptr;
    c_drawShape = DRAW_SELECTION;
}

// Forgets the unfinished polygon without removing it from the document, so the next press starts a
// new one instead of extending it.
void CPolyTool::OnCancel()
{
    m_pDrawObj = nullptr;
    CDrawTool::OnCancel();
}
