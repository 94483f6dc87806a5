// The designer tools: they turn the template view's mouse events into edits of the template
// document. One tool object per tool shape lives as long as the library; the view forwards
// each event to the tool of the current shape. Flags: 1 left button, 4 Shift, 8 Ctrl; points
// in the view's client coordinates.
#pragma once

#include "win/gdidesc.h"

#include <wx/gdicmn.h>

class CDrawPoly;
class CModelliView;

enum DrawShape : int {
    DRAW_SELECTION = 0,
    DRAW_LINE = 1,
    DRAW_RECT = 2,
    DRAW_ROUNDRECT = 3,
    DRAW_ELLIPSE = 4,
    DRAW_TEXT = 5,
    DRAW_FIELD = 6,
    DRAW_POLYGON = 7,
};

constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;

class CDrawTool {
public:
    explicit CDrawTool(DrawShape shape);
    virtual ~CDrawTool() = default;

    virtual void OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point);
    virtual void OnLButtonDblClk(CModelliView* pView, UINT nFlags, const wxPoint& point);
    virtual void OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point);
    virtual void OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point);
    virtual bool OnEditProperties(CModelliView* pView);
    virtual void OnCancel();

    // The tool of the shape, or null.
    static CDrawTool* FindTool(int shape);
    // Every tool forgets what it was drawing (and the current shape is the selection again):
    // what a tool holds may be about to leave the document.
    static void CancelAll();

    DrawShape m_drawShape;

    // What every tool shares.
    static DrawShape c_drawShape;
    static wxPoint c_down;
    static UINT c_nDownFlags;
    static wxPoint c_last;
};

// The shape being drawn, set by the view's drawing commands and back to selection after each.
DrawShape GetCurrentDrawShape();
void SetCurrentDrawShape(DrawShape shape);

enum SelectMode { selNone, selNetSelect, selMove, selSize };

class CSelectTool : public CDrawTool {
public:
    CSelectTool();
    void OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonDblClk(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    bool OnEditProperties(CModelliView* pView) override;

    static SelectMode c_selectMode;
    static int c_nDragHandle;
    static POINT c_lastDoc;
};

class CRectTool : public CDrawTool {
public:
    explicit CRectTool(DrawShape shape);
    void OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonDblClk(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
};

class CPolyTool : public CDrawTool {
public:
    CPolyTool();
    void OnLButtonDown(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonDblClk(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnLButtonUp(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnMouseMove(CModelliView* pView, UINT nFlags, const wxPoint& point) override;
    void OnCancel() override;

    CDrawPoly* m_pDrawObj = nullptr;
};
